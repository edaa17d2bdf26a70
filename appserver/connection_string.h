#pragma once

#include <QString>

namespace appserver {

enum class Engine { SQLite, PostgreSQL };

// The connection string kept in Morvex.ini [Server Link] and handed to IRdms:
//   "Driver=QSQLITE;Database=/path/MorvexKVRN.sqlite"
//   "Driver=QPSQL;Host=localhost;Port=5432;Database=morvexkvrn;User=morvex"
// Keys are case-insensitive. It never carries a password: PostgreSQL takes one from libpq's
// password file or environment, so a "Password" key is refused.
struct ConnectionSettings {
    Engine engine = Engine::SQLite;
    QString database;   // SQLite: file path; PostgreSQL: database name
    QString host;
    int port = 0;       // 0 = libpq default
    QString user;
    QString options;    // extra libpq options, passed through

    static ConnectionSettings parse(const QString &text); // throws ServerError
    QString toString() const;
    QString driverName() const;

    // The embedded default: MorvexKVRN.sqlite in the home folder.
    static ConnectionSettings embeddedDefault();
};

} // namespace appserver
