#pragma once

// The server engine's client library beside Qt's driver, for what the driver does not tell: whether
// the server has closed the connection. Internal to the library.

#include <QString>

#include <optional>

class QSqlDatabase;
struct pg_conn;

namespace appserver {

// The client library's connection behind the driver's, or null when it has none.
pg_conn *PostgresConnection(const QSqlDatabase &Db);

// The connection's state when it stands idle between statements: empty while it is usable, else
// the client library's words on how it ended. What the server sent meanwhile is read (a restarted
// server says goodbye and closes its end); never waits.
std::optional<QString> PostgresClosedWhileIdle(const QSqlDatabase &Db);

// Whether the client library has given the connection up (after a statement failed on it).
bool PostgresConnectionBroken(const QSqlDatabase &Db);

} // namespace appserver
