#include "test_database.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/interfaces.h"
#include "appserver/schema_def.h"
#include "appserver/seed_data.h"
#include "appserver/sql_driver.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

using namespace appserver;

namespace {

bool postgresAvailable()
{
    return !qEnvironmentVariable("MORVEX_TEST_PG").isEmpty();
}

// Runs one statement on the server's maintenance database.
void adminExec(const QString &sql)
{
    const ConnectionSettings admin = ConnectionSettings::parse(qEnvironmentVariable("MORVEX_TEST_PG"));
    const QString name = QStringLiteral("morvex-test-admin");
    {
        QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name)
                                                       : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(admin.host);
        db.setPort(admin.port);
        db.setUserName(admin.user);
        db.setDatabaseName(admin.database);
        if (!db.isOpen() && !db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw std::runtime_error(q.lastError().text().toStdString());
    }
}

} // namespace

std::vector<Engine> testEngines()
{
    std::vector<Engine> engines{Engine::SQLite};
    if (postgresAvailable())
        engines.push_back(Engine::PostgreSQL);
    return engines;
}

std::string engineName(Engine engine)
{
    return engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

TestDatabase::TestDatabase(Engine engine)
{
    if (engine == Engine::SQLite) {
        m_settings.engine = Engine::SQLite;
        m_settings.database = m_home.filePath(QStringLiteral("MorvexKVRN.sqlite"));
        return;
    }
    static QAtomicInt counter;
    m_pgName = QStringLiteral("morvex_t_%1_%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(counter.fetchAndAddRelaxed(1));
    adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(m_pgName));
    m_settings = ConnectionSettings::parse(qEnvironmentVariable("MORVEX_TEST_PG"));
    m_settings.database = m_pgName;
}

TestDatabase::~TestDatabase()
{
    AppServer::shutdown();
    if (!m_pgName.isEmpty()) {
        try {
            adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
        } catch (...) {
        }
    }
}

void TestDatabase::start()
{
    OpenOptions options;
    options.adminPasswordPrompt = [] { return std::optional<QString>(adminPassword()); };
    AppServer::start(m_settings, options);
}

void TestDatabase::rewindAndRestart(int Version)
{
    Database &db = AppServer::database();
    for (const TableDef &t : schemaTables()) {
        if (t.since > Version) {
            if (db.tableExists(t.name))
                db.execute(QStringLiteral("DROP TABLE ") + SqlDriver::quoteIdentifier(t.name));
            continue;
        }
        for (const IndexDef &i : t.indexes)
            if (i.since > Version)
                db.execute(QStringLiteral("DROP INDEX IF EXISTS ") + SqlDriver::quoteIdentifier(i.name));
        for (const ColumnDef &c : t.columns)
            if (c.since > Version)
                db.execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                               .arg(SqlDriver::quoteIdentifier(t.name), SqlDriver::quoteIdentifier(c.name)));
    }
    db.execute(QStringLiteral("delete from morvex_schema where version > ?"), {Version});
    // A new database records only the version it was made at; the older one records its own.
    if (db.schemaVersion() < Version)
        db.execute(QStringLiteral("insert into morvex_schema (version, applied) values (?, ?)"),
                   {Version, QStringLiteral("rewound")});
    AppServer::shutdown();
    start();
}

void SetStatementCells(const QString &Table, const QString &Company, const QString &Year,
                       std::initializer_list<std::pair<const char *, double>> Values, const QString &Column)
{
    auto data = appserver::CoAnalyseData::Create();
    for (const auto &[code, value] : Values) {
        const QString c = QString::fromLatin1(code);
        const bool exists =
            data->OpenSQL(QStringLiteral("select count(*) from %1 where fd_comcode = ? and fd_date = ? and fd_code = ?")
                              .arg(Table),
                          {Company, Year, c})
                .asInteger(0, 0)
            > 0;
        if (!exists)
            data->ExecSQL(QStringLiteral("insert into %1 (fd_comcode, fd_date, fd_code, fd_name, fd_flag) "
                                         "values (?, ?, ?, ?, '1')")
                              .arg(Table),
                          {Company, Year, c, c});
        data->ExecSQL(QStringLiteral("update %1 set %2 = ? where fd_comcode = ? and fd_date = ? and fd_code = ?")
                          .arg(Table, Column),
                      {value, Company, Year, c});
    }
}

void LoadFixtureFolder(const QString &Folder)
{
    const QDir dir(Folder);
    const QStringList files = dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        throw std::runtime_error("no fixture files in " + Folder.toStdString());
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + f.fileName().toStdString());
        const appserver::SeedTable seed = appserver::parseSeedTable(QFileInfo(name).completeBaseName(), f.readAll());
        dataset::DataSet rows;
        for (const QString &c : seed.columns)
            rows.addField(c, dataset::FieldType::String);
        for (const QVariantList &r : seed.rows)
            rows.appendRow(r);
        appserver::AppServer::database().insertRows(seed.table, rows);
    }
}
