/*
 * Gives each test a database of its own on SQLite or PostgreSQL, and helpers to fill, age and
 * watch it. The constructor only settles names and settings; start() copies a template when there
 * is one, makes an empty database otherwise, and then starts AppServer on it. Templates are made
 * once under a lock file shared by all test processes, and a marker file says that one is
 * complete. The destructor shuts AppServer down before it drops the database.
 */
#include "test_database.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/interfaces.h"
#include "appserver/schema_def.h"
#include "appserver/seed_data.h"
#include "appserver/sql_driver.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <chrono>
#include <functional>
#include <thread>
#include <stdexcept>

using namespace appserver;

namespace {

// The variable is both the switch for PostgreSQL tests and the connection string that testServer()
// parses.
bool postgresAvailable()
{
    return !qEnvironmentVariable("MORVEX_TEST_PG").isEmpty();
}

ConnectionSettings testServer()
{
    return ConnectionSettings::parse(qEnvironmentVariable("MORVEX_TEST_PG"));
}

void adminExec(const QString &sql)
{
    AdminExec(testServer(), sql);
}

// A new database costs its whole schema, the seed rows and the administrator's password hash:
// most of a data-layer test's time. The first test of a test program makes one and keeps it as a
// template beside the build, named after the program and its build time, so a rebuilt program
// never meets a template of older code; the other tests copy it. Off outside ctest (no build
// folder in the environment).
QString templateKey()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return QStringLiteral("%1_%2")
        .arg(program.completeBaseName())
        .arg(program.lastModified().toMSecsSinceEpoch());
}

// Used for the templates and for the tests' own starts alike, so a copied database has the
// password a test expects.
OpenOptions testOpenOptions()
{
    OpenOptions options;
    options.adminPasswordPrompt = [] { return std::optional<QString>(TestDatabase::adminPassword()); };
    return options;
}

} // namespace

// An empty result tells the callers to do without templates and build everything afresh.
QString TestTemplateFolder()
{
    const QString build = qEnvironmentVariable("MORVEX_TEST_BINARY_DIR");
    return build.isEmpty() ? QString() : build + QStringLiteral("/test-templates");
}

void AdminExec(const ConnectionSettings &Server, const QString &Sql, const QVariantList &Params)
{
    // A connection of its own each time: the test may stop the server between two calls.
    const QString name = QStringLiteral("morvex-test-admin");
    // Kept outside the block so that the error is thrown only after the connection has been
    // removed.
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(Server.host);
        db.setPort(Server.port);
        db.setUserName(Server.user);
        db.setDatabaseName(Server.database);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            // The driver prepares by PREPARE, which takes no CREATE or DROP.
            QSqlQuery q(db);
            // Without parameters the statement goes out directly; with them it is prepared, bound
            // in order and then executed.
            bool done = Params.isEmpty() ? q.exec(Sql) : q.prepare(Sql);
            for (const QVariant &v : Params)
                q.addBindValue(v);
            done = done && (Params.isEmpty() || q.exec());
            if (!done)
                failure = q.lastError().text();
        }
        db.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed, which the
    // block above sees to. The removal also frees the fixed name for the next call.
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

// Looks for the marker, takes the lock and looks again. The marker is written only after Make
// returns: if Make throws, the exception passes through, the lock is released and the next caller
// tries anew. False means that the lock or the marker could not be had.
bool MakeOnceForBuild(const QString &Folder, const QString &Marker, const std::function<void()> &Make)
{
    if (QFileInfo::exists(Marker))
        return true;
    QDir().mkpath(Folder);
    QLockFile lock(Marker + QStringLiteral(".lock"));
    // In milliseconds: a lock older than two minutes may be taken over even if its owner still
    // runs, so Make has to stay well below that.
    lock.setStaleLockTime(120000);
    if (!lock.lock())
        return false;
    // Another process may have finished the work while this one waited for the lock.
    if (QFileInfo::exists(Marker))
        return true;
    Make();
    QFile done(Marker);
    return done.open(QIODevice::WriteOnly);
}

namespace {

// The SQLite template file, or empty when there is none to use.
QString sqliteTemplate()
{
    const QString folder = TestTemplateFolder();
    if (folder.isEmpty())
        return {};
    const QString file = folder + QStringLiteral("/") + templateKey() + QStringLiteral(".sqlite");
    const bool ready = MakeOnceForBuild(folder, file + QStringLiteral(".done"), [&] {
        // Templates of earlier builds of this program go (not this build's lock, which is held).
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        for (const QFileInfo &old : QDir(folder).entryInfoList({program + QStringLiteral("_*")}, QDir::Files))
            if (!old.fileName().startsWith(templateKey() + u'.'))
                QFile::remove(old.filePath());
        ScopedTestHome home;
        ConnectionSettings s;
        s.engine = Engine::SQLite;
        s.database = home.filePath(QStringLiteral("template.sqlite"));
        AppServer::start(s, testOpenOptions());
        // Shut down before the copy, so that no connection of the server is still writing to the
        // file.
        AppServer::shutdown();
        // Copied under another name and renamed: a reader never sees half a file.
        const QString part = file + QStringLiteral(".part");
        // Neither copy nor rename replaces an existing file, and a run cut off before its marker
        // may have left both.
        QFile::remove(part);
        QFile::remove(file);
        if (!QFile::copy(s.database, part) || !QFile::rename(part, file))
            throw std::runtime_error("cannot write the test template " + file.toStdString());
    });
    return ready ? file : QString();
}

// The PostgreSQL template database of this test program, or empty.
QString postgresTemplate()
{
    const QString folder = TestTemplateFolder();
    if (folder.isEmpty())
        return {};
    // The server's connection string is part of the hash, because a marker in the build folder
    // says nothing about another server. Sixteen digits make a name of 27 characters, well within
    // PostgreSQL's limit of 63.
    const QByteArray key = QCryptographicHash::hash(
        (templateKey() + qEnvironmentVariable("MORVEX_TEST_PG")).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    const QString name = QStringLiteral("morvex_tpl_") + QString::fromLatin1(key);
    const bool ready = MakeOnceForBuild(folder, folder + QStringLiteral("/") + name + QStringLiteral(".done"), [&] {
        // Removes what a run cut off before its marker may have left under this name.
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name));
        ConnectionSettings s = ConnectionSettings::parse(qEnvironmentVariable("MORVEX_TEST_PG"));
        s.database = name;
        AppServer::start(s, testOpenOptions());
        // PostgreSQL refuses to copy a database that still has sessions, so the template must be
        // left without any.
        AppServer::shutdown();
    });
    return ready ? name : QString();
}

} // namespace

// SQLite is in the list on every machine; PostgreSQL joins it only when a test server is
// configured.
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
    onServer(testServer());
}

// Marks the server as the test's own, so start() leaves out the template, which lives on the
// server of MORVEX_TEST_PG.
TestDatabase::TestDatabase(const ConnectionSettings &Server)
{
    onServer(Server);
    m_ownServer = true;
}

void TestDatabase::onServer(const ConnectionSettings &Server)
{
    static QAtomicInt counter;
    // The process id keeps parallel test programs apart and the counter the databases within one:
    // process 4711 makes morvex_t_4711_0, then morvex_t_4711_1.
    m_pgName = QStringLiteral("morvex_t_%1_%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(counter.fetchAndAddRelaxed(1));
    // Kept with its original database name: CREATE and DROP run from there, since a database
    // cannot be dropped from a session inside it.
    m_server = Server;
    m_settings = Server;
    m_settings.database = m_pgName;
}

// Does nothing for SQLite, where m_pgName is empty, nor when the database has been made already.
void TestDatabase::ensureCreated() const
{
    if (m_pgName.isEmpty() || m_created)
        return;
    AdminExec(m_server, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(m_pgName));
    m_created = true;
}

TestDatabase::~TestDatabase()
{
    AppServer::shutdown();
    if (m_created) {
        // A destructor must not throw, and the server may be stopped by now; the database then
        // stays behind.
        try {
            AdminExec(m_server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
        } catch (...) {
        }
    }
}

std::unique_ptr<appserver::Database> TestDatabase::openAnother() const
{
    appserver::OpenOptions existing;
    // A missing database must not be made here: the second connection is meant for the one the
    // test already has.
    existing.createIfMissing = false;
    return appserver::Database::open(settings(), existing);
}

void TestDatabase::start()
{
    // A first start takes the database from the template; a later one (after a rewind) keeps it.
    if (!m_started) {
        m_started = true;
        if (m_settings.engine == Engine::SQLite) {
            const QString made = sqliteTemplate();
            // A file that is already there is kept.
            if (!made.isEmpty() && !QFileInfo::exists(m_settings.database))
                QFile::copy(made, m_settings.database);
        } else if (const QString made = m_ownServer ? QString() : postgresTemplate(); !made.isEmpty()) {
            // ensureCreated() may have made an empty database under this name earlier; it has to
            // go before the copy can take the name.
            if (m_created)
                adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
            // Set before the CREATE, so the destructor also cleans up after one that failed
            // halfway; its DROP ... IF EXISTS does not mind a missing database.
            m_created = true;
            adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_pgName, made));
        }
    }
    // Takes effect when no template was used; after a copy m_created is already set.
    ensureCreated();
    AppServer::start(m_settings, testOpenOptions());
}

// Turns the running database back into one of schema version Version and starts on it again. With
// Version 3, a table since 4 is dropped whole, while a table since 2 loses only its indexes and
// columns since 4 or later. The server must be running when this is called.
void TestDatabase::rewindAndRestart(int Version)
{
    Database &db = AppServer::database();
    for (const TableDef &t : schemaTables()) {
        if (t.since > Version) {
            if (db.tableExists(t.name))
                db.execute(QStringLiteral("DROP TABLE ") + SqlDriver::quoteIdentifier(t.name));
            continue;
        }
        // Indexes go before columns, because SQLite refuses to drop a column that an index still
        // uses.
        for (const IndexDef &i : t.indexes)
            if (i.since > Version)
                db.execute(QStringLiteral("DROP INDEX IF EXISTS ") + SqlDriver::quoteIdentifier(SqlDriver::indexName(t, i)));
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
    // m_started is still set, so no template is copied over the database and AppServer meets the
    // older schema.
    start();
}

// Sets one column for several codes of a company and year. A missing row is inserted first, with
// its code as its name, so the update finds a row either way and other columns of an existing row
// stay as they are.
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


// An id written explicitly does not move the counter that hands out new ones, so that counter is
// brought up to date afterwards; otherwise a later insert could be given an id already in use.
void InsertCompanyRecord(qint64 Id, const QString &Code, const QString &Name)
{
    appserver::Database &db = appserver::AppServer::database();
    db.execute(QStringLiteral("insert into corp (id, CorpCode, CorpName, OrgID, userid, VocationID, Virtual) "
                              "values (?, ?, ?, 0, -1, 0, 1)"),
               {Id, Code, Name});
    // Records added later take ids above it.
    for (const appserver::TableDef &t : appserver::schemaTables())
        if (t.name.compare(QStringLiteral("corp"), Qt::CaseInsensitive) == 0)
            for (const QString &sql : db.driver().resyncIdentity(t))
                db.query(sql);
}

// Counts lock requests not yet granted in the database Watch is connected to. It reads
// PostgreSQL's system views, so it works on that engine only.
int LockWaits(appserver::Database &Watch)
{
    return int(Watch
                   .query(QStringLiteral("select count(*) from pg_locks l join pg_stat_activity a on a.pid = l.pid "
                                         "where not l.granted and a.datname = current_database()"))
                   .asInteger(0, 0));
}

// Lets a test go on once other sessions are really blocked, instead of sleeping for a guessed
// time. It asks every 5 milliseconds for up to 60 seconds, and the caller has to check the result,
// since running out of time only returns false.
bool LockWaitsReach(appserver::Database &Watch, int Count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (LockWaits(Watch) >= Count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
