#pragma once

#include "appserver/connection_string.h"

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL server of one test's own, which the test stops and starts as an administrator does
// (pg_ctl), listening on a socket in a folder of its own only. Its data folder is a copy of one
// made once per build (making one takes seconds). The superuser connects without a password; the
// user PasswordUser() needs Password().
class PrivatePgServer {
public:
    // Started; a failure to start fails the test at once (ADD_FAILURE, and running() is false).
    PrivatePgServer();
    // Stopped at once, its folder removed.
    ~PrivatePgServer();
    PrivatePgServer(const PrivatePgServer &) = delete;
    PrivatePgServer &operator=(const PrivatePgServer &) = delete;

    // The server's programs are there and the test command runs PostgreSQL tests.
    static bool available();

    bool running() const { return m_running; }
    // A stop as a routine restart begins it: every session is ended, the server says so to its
    // clients first (pg_ctl -m fast stop).
    void stop();
    void start();

    // The connection to a database of the server as the given user.
    appserver::ConnectionSettings settings(const QString &Database = QStringLiteral("postgres"),
                                           const QString &User = QStringLiteral("postgres")) const;
    static QString PasswordUser() { return QStringLiteral("morvex_pw"); }
    static QString Password() { return QStringLiteral("Sekret-pw7"); }

private:
    QTemporaryDir m_folder;
    bool m_running = false;
};
