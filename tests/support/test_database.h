#pragma once

#include "appserver/connection_string.h"
#include "sample_company.h"
#include "test_home.h"

#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace appserver {
class Database;
}

// The engines a data-layer test runs on: SQLite always, PostgreSQL when the test command
// has started a server (MORVEX_TEST_PG holds its connection string).
std::vector<appserver::Engine> testEngines();
std::string engineName(appserver::Engine engine);

// Loads every *.tsv of Folder (seed-file form) into the running database, each into the table its
// file is named after, in file-name order.
void LoadFixtureFolder(const QString &Folder);

// Runs one statement on a database of a PostgreSQL server (Server names it), the values bound.
void AdminExec(const appserver::ConnectionSettings &Server, const QString &Sql, const QVariantList &Params = {});

// Where the test programs of one build keep what they make once for all (empty outside ctest), and
// the way to make a thing there once: whoever holds Marker's lock makes it, the others wait and
// find it. Whether it is there.
QString TestTemplateFolder();
bool MakeOnceForBuild(const QString &Folder, const QString &Marker, const std::function<void()> &Make);

// A new, empty database of the given engine for one test; dropped again afterwards.
// start() opens it as the running application server (schema and seed rows created).
class TestDatabase {
public:
    explicit TestDatabase(appserver::Engine engine);
    // A PostgreSQL database on another server than the test command's (Server: its maintenance
    // database).
    explicit TestDatabase(const appserver::ConnectionSettings &Server);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const appserver::ConnectionSettings &settings() const
    {
        ensureCreated();
        return m_settings;
    }
    static QString adminPassword() { return QStringLiteral("Test-Admin-密码1"); }
    // A connection of another program (another desktop) to this database, which must exist.
    std::unique_ptr<appserver::Database> openAnother() const;
    void start();
    // Takes the running database back to an older schema version, as an older program left it:
    // tables, columns and indexes of later versions dropped, their version rows deleted. Rows
    // that later upgrade steps wrote stay. Then the server is started again, which runs the
    // ladder up to the current version.
    void rewindAndRestart(int Version);

private:
    // An empty server database, for a test that opens it on its own; start() copies the template
    // instead, which saves making one only to drop it.
    void ensureCreated() const;
    void onServer(const appserver::ConnectionSettings &Server);

    ScopedTestHome m_home;
    appserver::ConnectionSettings m_server;
    bool m_ownServer = false;
    appserver::ConnectionSettings m_settings;
    QString m_pgName;
    mutable bool m_created = false;
    bool m_started = false;
};

// gtest parameter name printer for engine-parameterised suites.
struct EngineParamName {
    template <class ParamType>
    std::string operator()(const ::testing::TestParamInfo<ParamType> &info) const
    {
        return engineName(info.param);
    }
};

// How many connections to the database of Watch (PostgreSQL) wait for a lock, and whether Count of
// them come to wait within a minute: a race ordered by what the server shows, not by sleeps.
int LockWaits(appserver::Database &Watch);
bool LockWaitsReach(appserver::Database &Watch, int Count);

// A company record with that id (corp.id) in the running database, as Morvex stores one; later
// records take ids above it.
void InsertCompanyRecord(qint64 Id, const QString &Code, const QString &Name);

// Sets cells of one period column of a statement table for a company and year through the running
// server; a row missing for a code is added (its name is the code).
void SetStatementCells(const QString &Table, const QString &Company, const QString &Year,
                       std::initializer_list<std::pair<const char *, double>> Values,
                       const QString &Column = QStringLiteral("fd_year"));

