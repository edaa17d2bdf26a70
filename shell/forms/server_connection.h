#pragma once

#include <QString>

#include <optional>

// Asked once, when a new database is created: the first administrator's password.
// MORVEX_ADMIN_PASSWORD gives it without a dialog; nullopt when the user cancels.
std::optional<QString> AskAdminPassword();

// Starts the application server on the database Morvex.ini names (the embedded file when it
// names none) unless it runs already. Throws appserver::ServerError.
void StartServer();

// Ends the running server, when there is one.
void StopServer();

// Points the server at another database: a running server switches (and keeps the old database
// when the new one cannot be opened), a stopped one starts on it. A new database is created
// with the schema, asking for the administrator's password. Throws appserver::ServerError.
void ConnectServer(const QString &connectionString);

// Opens the database on its own, reads its user list and closes it again; the running server
// is left as it is and nothing is created. Throws appserver::ServerError.
void ProbeConnection(const QString &connectionString);

// What the connection dialog offers: the embedded SQLite file or a PostgreSQL server.
struct ConnectionChoice {
    bool embedded = true;
    QString file;       // SQLite
    QString host;       // PostgreSQL; empty = libpq's default (local socket)
    QString port;       // empty = libpq's default
    QString database;
    QString user;       // empty = libpq's default
};

// The connection string for a choice. Throws appserver::ServerError when the choice cannot be
// written as one (no file or database name, a bad port, a value holding ';' or outer blanks).
QString BuildConnectionString(const ConnectionChoice &choice);
