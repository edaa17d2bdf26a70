#pragma once

#include "appserver/connection_string.h"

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

// What the database of a string holds, found without creating or changing anything (an older
// schema is brought up to date, as any opening does).
enum class DatabaseState {
    Ready,   // Morvex's tables with at least one company
    Empty,   // Morvex's tables without any company
    New,     // no SQLite file yet, or a database without Morvex's tables: opening it creates them
};
// Throws appserver::ServerError when the database cannot be opened.
DatabaseState ProbeDatabaseState(const QString &connectionString);

// The database of a string in words for the user: "本机数据库文件 …" or "PostgreSQL 服务器 … 上的数据库 …".
QString DescribeConnection(const appserver::ConnectionSettings &settings);

// What the connection dialog offers: the embedded SQLite file or a PostgreSQL server.
struct ConnectionChoice {
    bool embedded = true;
    QString file;       // SQLite
    QString host;       // PostgreSQL; empty = libpq's default (local socket)
    QString port;       // empty = libpq's default
    QString database;
    QString user;       // empty = libpq's default
    QString options;    // PostgreSQL: libpq options of the string the dialog started from, kept as they were
};

// The choice that gives back the settings' string.
ConnectionChoice ChoiceOf(const appserver::ConnectionSettings &settings);

// The connection string for a choice. Throws appserver::ServerError when the choice cannot be
// written as one (no file or database name, a bad port, a value holding ';' or outer blanks).
QString BuildConnectionString(const ConnectionChoice &choice);
