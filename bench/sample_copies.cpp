/*
 * Fills a benchmark database with many companies by copying one fixture company's rows inside the
 * database, so that the statement rows are not carried through this process one by one. One of the
 * StartBenchServer overloads has to come first, because the copying runs on the database the
 * running AppServer holds. The codes then travel as a single list parameter, which SQL unfolds
 * into rows and joins with the sample's rows.
 */
#include "sample_copies.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/sql_driver.h"
#include "shell/data_module.h"
#include "test_database.h"
#include "sample_company.h"

#include <QCoreApplication>

void StartBenchServer(const QString &File)
{
    appserver::ConnectionSettings s;
    s.engine = appserver::Engine::SQLite;
    s.database = File;
    appserver::OpenOptions options;
    options.adminPasswordPrompt = [] { return std::optional<QString>(QStringLiteral("bench")); };
    appserver::AppServer::start(s, options);
}

std::unique_ptr<TestDatabase> StartBenchServer(appserver::Engine Engine, const QString &File)
{
    // Null means only that there is nothing to own: the SQLite server goes on running and the
    // caller ends it with AppServer::shutdown.
    if (Engine == appserver::Engine::SQLite) {
        StartBenchServer(File);
        return nullptr;
    }
    // A variable that is set but empty counts as no server too.
    if (qEnvironmentVariableIsEmpty("MORVEX_TEST_PG"))
        throw std::runtime_error("no PostgreSQL server: run through scripts/bench");
    if (!qEnvironmentVariableIsSet("MORVEX_TEST_BINARY_DIR"))
        qputenv("MORVEX_TEST_BINARY_DIR", (QCoreApplication::applicationDirPath() + QStringLiteral("/..")).toUtf8());
    auto db = std::make_unique<TestDatabase>(appserver::Engine::PostgreSQL);
    db->start();
    return db;
}

QStringList SampleCopyCodes(int Count)
{
    QStringList codes;
    codes.reserve(Count);
    // Padded to six digits: 42 gives "S000042". A Count of 0 gives an empty list.
    for (int c = 1; c <= Count; ++c)
        codes << QStringLiteral("S%1").arg(c, 6, 10, QLatin1Char('0'));
    return codes;
}

qint64 AddSampleCopies(const QStringList &Codes, const QStringList &Tables)
{
    if (!qEnvironmentVariableIsSet("MORVEX_TEST_BINARY_DIR"))
        qputenv("MORVEX_TEST_BINARY_DIR", (QCoreApplication::applicationDirPath() + QStringLiteral("/..")).toUtf8());
    // The company's row in corp tells whether the fixture is already loaded, so later calls on the
    // same database skip it.
    if (Tdm::OpenSQL(QStringLiteral("select count(*) from corp where CorpCode = '100001'")).asInteger(0, 0) == 0)
        LoadFixtureFolder(ReportFixtureFolder());
    appserver::Database &db = appserver::AppServer::database();
    const QString list = appserver::SqlDriver::textListParameter(Codes);
    // The codes with their places in the list, as rows "value" and "key".
    const QString codes = db.engine() == appserver::Engine::SQLite
                              ? QStringLiteral("json_each(?)")
                              : QStringLiteral("json_array_elements_text(cast(? as json)) with ordinality j(value, key)");
    db.execute(QStringLiteral("insert into corp (CorpCode, CorpName, OrgID, userid, VocationID, Virtual, ParentCorpID) "
                           "select value, '复制公司' || value, 0, -1, 1, 1, 0 from %1").arg(codes),
            {list});
    qint64 rows = 0;
    const QStringList tables = Tables.isEmpty() ? QStringList{QStringLiteral("db_zich"), QStringLiteral("db_lir"),
                                                              QStringLiteral("db_xianj")}
                                                : Tables;
    for (const QString &table : tables) {
        QStringList columns = db.tableColumns(table);
        // Without id in the column list the database numbers the new rows itself; copied ids would
        // repeat the sample's.
        columns.removeIf([](const QString &c) { return c.compare(QStringLiteral("id"), Qt::CaseInsensitive) == 0; });
        // Built in the order of columns, so that the select lines up with the insert: fd_code,
        // fd_comcode becomes s.fd_code, j.value.
        QStringList selected;
        for (const QString &c : columns)
            selected << (c.compare(QStringLiteral("fd_comcode"), Qt::CaseInsensitive) == 0 ? QStringLiteral("j.value")
                                                                                          : QStringLiteral("s.") + c);
        // Company after company, each one's rows together, as imports store them.
        db.execute(QStringLiteral("insert into %1 (%2) select %3 from %4 %5 cross join %1 s "
                                  "where s.fd_comcode = '100001' order by j.key, s.id")
                    .arg(table, columns.join(u','), selected.join(u','), codes,
                         db.engine() == appserver::Engine::SQLite ? QStringLiteral("j") : QString()),
                {list});
        // Worked out, not counted from the insert: 450 sample rows and 100 codes give 45000. This
        // holds only while 100001 itself is not among Codes.
        rows += db.query(QStringLiteral("select count(*) from %1 where fd_comcode = '100001'").arg(table)).asInteger(0, 0)
                * Codes.size();
    }
    return rows;
}
