#pragma once

#include <QString>

#include <stdexcept>

namespace appserver {

// Every failure of the server layer reaches the caller as this exception, carrying the
// database's own message; callers show it (or catch it) as the program's error handler does.
class ServerError : public std::runtime_error {
public:
    explicit ServerError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// The engine's failure in words for the user: the reason in Chinese, then the engine's own text in
// brackets. NativeCode: SQLite's (extended) result code as a number, PostgreSQL's five-character
// SQLSTATE; empty when there is none.
QString DatabaseErrorText(const QString &NativeCode, const QString &EngineText);

} // namespace appserver
