#pragma once

#include <QString>

#include <stdexcept>

namespace appserver {

// Every failure of the server layer reaches the caller as this exception, carrying the
// database's own message; callers show it (or catch it) as the program's error handler does.
class ServerError : public std::runtime_error {
public:
    explicit ServerError(const QString &message, quint64 connectionEnd = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_connectionEnd(connectionEnd) {}
    const QString &message() const noexcept { return m_message; }
    // The end of a connection to the server that the error comes from: one number for every error
    // met until the connection is open again, none (0) for any other error.
    quint64 connectionEnd() const noexcept { return m_connectionEnd; }

private:
    QString m_message;
    quint64 m_connectionEnd;
};

// A database that could not be opened: the message says so, reason() says why in words for the
// user, with the server's own text after it.
class ConnectionFailed : public ServerError {
public:
    ConnectionFailed(const QString &Message, const QString &Reason, quint64 ConnectionEnd = 0)
        : ServerError(Message, ConnectionEnd), m_reason(Reason) {}
    const QString &reason() const noexcept { return m_reason; }

private:
    QString m_reason;
};

// The engine's failure in words for the user: the reason in Chinese, then the engine's own text in
// brackets. NativeCode: SQLite's (extended) result code as a number, PostgreSQL's five-character
// SQLSTATE; empty when there is none.
QString DatabaseErrorText(const QString &NativeCode, const QString &EngineText);

// Why the server engine's client could not connect, from its text (which carries no code): the
// reason in Chinese, then the text in brackets, without any password a connection option holds.
QString ConnectionFailureText(const QString &EngineText);

// Why a connection ended under the program (the server stopped or ended its session), in words for
// the user, with the server's or its client's own text in brackets when there is one. The state the
// driver appends to that text ("(57P01)", or "()" without one) is left out.
QString ConnectionEndText(const QString &EngineText);

} // namespace appserver
