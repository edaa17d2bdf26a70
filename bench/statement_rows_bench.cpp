// Inserting and reading back 100,000 statement rows through IAnalyseData, on SQLite and
// (when MORVEX_TEST_PG names a server) on PostgreSQL; one small select or update by its key, as
// the analyses send them by the thousand, on both.
#include "appserver/app_server.h"
#include "appserver/interfaces.h"
#include "sample_copies.h"
#include "test_database.h"
#include "test_home.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

using namespace appserver;

namespace {

constexpr int kRows = 100000;

dataset::DataSet makeRows(const dataset::DataSet &shape)
{
    // The shape comes from a select that matches no row, so this copy brings the table's columns
    // and the loop adds every row.
    dataset::DataSet rows = shape;
    // Looked up once before the loop; the month columns and fd_year are set by name instead.
    const int code = rows.fieldIndex("fd_code"), name = rows.fieldIndex("fd_name"), date = rows.fieldIndex("fd_date"),
              com = rows.fieldIndex("fd_comcode"), flag = rows.fieldIndex("fd_flag");
    for (int i = 0; i < kRows; ++i) {
        const int r = rows.appendRow();
        rows.setValue(r, code, QString::number(100000 + i % 900));
        rows.setValue(r, name, QStringLiteral("项目%1").arg(i % 900));
        // Each item once a company and year, as the statement tables' key allows.
        rows.setValue(r, date, QString::number(2000 + i / 45000));
        // The company moves on after 900 items and starts again after 50, just as the year moves
        // on at 45,000 (900 x 50), so code, company and year never repeat together. The last row,
        // i = 99999, is item 100099 of C011 in 2002.
        rows.setValue(r, com, QStringLiteral("C%1").arg(i / 900 % 50, 3, 10, QLatin1Char('0')));
        rows.setValue(r, flag, QStringLiteral("1"));
        for (int m = 1; m <= 12; ++m)
            rows.setValue(r, QStringLiteral("fd_month%1").arg(m), (i * 13 + m) / 100.0);
        rows.setValue(r, QStringLiteral("fd_year"), i / 7.0);
    }
    return rows;
}

void startServer(const ConnectionSettings &settings)
{
    OpenOptions options;
    // The prompt is answered in code, so the start does not wait for a person.
    options.adminPasswordPrompt = [] { return std::optional<QString>(QStringLiteral("bench")); };
    AppServer::start(settings, options);
}

void runInsertAndRead(benchmark::State &state, const ConnectionSettings &settings)
{
    startServer(settings);
    auto data = CoAnalyseData::Create();
    // Built before the loop, so making the rows is not timed.
    const dataset::DataSet rows = makeRows(data->OpenSQL("select * from db_lir where 1=0"));
    for (auto _ : state) {
        // Each round writes the same keys, so the table is emptied first; the delete counts in the
        // measured time.
        data->ExecSQL("delete from db_lir");
        data->ApplyData("db_lir", rows);
        const dataset::DataSet back = data->OpenSQL("select * from db_lir");
        if (back.rowCount() != kRows)
            state.SkipWithError("rows lost");
    }
    // A row counts once per round although it is both written and read back: three rounds give
    // 300,000 items.
    state.SetItemsProcessed(state.iterations() * kRows);
    AppServer::shutdown();
}

void BM_SQLite(benchmark::State &state)
{
    // Declared first, so the folder outlives the server, which runInsertAndRead shuts down before
    // it returns.
    ScopedTestHome home;
    ConnectionSettings s;
    s.engine = Engine::SQLite;
    s.database = home.filePath("bench.sqlite");
    runInsertAndRead(state, s);
}

void BM_PostgreSQL(benchmark::State &state)
{
    const QString pg = qEnvironmentVariable("MORVEX_TEST_PG");
    if (pg.isEmpty()) {
        state.SkipWithError("MORVEX_TEST_PG not set");
        return;
    }
    ConnectionSettings admin = ConnectionSettings::parse(pg);
    {
        // A connection of its own to the named database, since PostgreSQL cannot drop the database
        // a session is connected to.
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "bench-admin");
        db.setHostName(admin.host);
        db.setPort(admin.port);
        db.setUserName(admin.user);
        db.setDatabaseName(admin.database);
        db.open();
        // FORCE ends sessions still open on the old database, which would otherwise make the drop
        // fail; the create needs the name free.
        QSqlQuery(db).exec("DROP DATABASE IF EXISTS morvex_bench WITH (FORCE)");
        QSqlQuery(db).exec("CREATE DATABASE morvex_bench");
    }
    // Host, port and user stay as given; only the database changes.
    ConnectionSettings s = admin;
    s.database = "morvex_bench";
    runInsertAndRead(state, s);
}

// One item of one company and year, among 900 items of 20 companies, read or written by its key.
void BM_SmallStatement(benchmark::State &state, Engine engine, bool write)
{
    ScopedTestHome home;
    const std::unique_ptr<TestDatabase> server = StartBenchServer(engine, home.filePath("bench.sqlite"));
    auto data = CoAnalyseData::Create();
    dataset::DataSet rows = data->OpenSQL("select * from db_lir where 1=0");
    // 18,000 is 900 items times 20 companies. The rows are appended empty first, then filled by
    // index.
    for (int i = 0; i < 18000; ++i)
        rows.appendRow({});
    for (int i = 0; i < 18000; ++i) {
        rows.setValue(i, "fd_code", QString::number(400100 + i % 900));
        rows.setValue(i, "fd_name", QStringLiteral("项目%1").arg(i % 900));
        rows.setValue(i, "fd_date", QStringLiteral("2012"));
        rows.setValue(i, "fd_comcode", QStringLiteral("C%1").arg(i / 900, 3, 10, QLatin1Char('0')));
        rows.setValue(i, "fd_flag", QStringLiteral("1"));
        rows.setValue(i, "fd_year", i / 7.0);
    }
    data->ApplyData("db_lir", rows);
    int n = 0;
    for (auto _ : state) {
        // 20 divides 900, so the keys repeat after 900 rounds and each item meets one company
        // only: n = 21 asks for 400121 of C001. Every such pair was loaded above.
        const QVariantList key{QString::number(400100 + n % 900), QStringLiteral("C%1").arg(n % 20, 3, 10, QLatin1Char('0')),
                               QStringLiteral("2012")};
        if (write) {
            // The new value goes before the key because its placeholder comes first.
            data->ExecSQL("update db_lir set fd_month1 = ? where fd_code = ? and fd_comcode = ? and fd_date = ?",
                          QVariantList{n * 0.5} + key);
        } else if (data->OpenSQL("select fd_year from db_lir where fd_code = ? and fd_comcode = ? and fd_date = ? order by id", key)
                       .rowCount() != 1) {
            // Leaving by break rather than return still reaches the shutdown below.
            state.SkipWithError("no row");
            break;
        }
        ++n;
    }
    AppServer::shutdown();
}

} // namespace

BENCHMARK(BM_SQLite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(3);
// The last argument picks the statement: false selects, true updates. 20,000 rounds pass over the
// 900 keys about 22 times.
BENCHMARK_CAPTURE(BM_SmallStatement, select_sqlite, Engine::SQLite, false)->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK_CAPTURE(BM_SmallStatement, select_pg, Engine::PostgreSQL, false)->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK_CAPTURE(BM_SmallStatement, update_sqlite, Engine::SQLite, true)->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK_CAPTURE(BM_SmallStatement, update_pg, Engine::PostgreSQL, true)->Unit(benchmark::kMicrosecond)->Iterations(20000);
