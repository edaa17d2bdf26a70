// Inserting and reading back 100,000 statement rows through IAnalyseData, on SQLite and
// (when MORVEX_TEST_PG names a server) on PostgreSQL.
#include "appserver/app_server.h"
#include "appserver/interfaces.h"
#include "test_home.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

using namespace appserver;

namespace {

constexpr int kRows = 100000;

dataset::DataSet makeRows(const dataset::DataSet &shape)
{
    dataset::DataSet rows = shape;
    const int code = rows.fieldIndex("fd_code"), name = rows.fieldIndex("fd_name"), date = rows.fieldIndex("fd_date"),
              com = rows.fieldIndex("fd_comcode"), flag = rows.fieldIndex("fd_flag");
    for (int i = 0; i < kRows; ++i) {
        const int r = rows.appendRow();
        rows.setValue(r, code, QString::number(100000 + i % 900));
        rows.setValue(r, name, QStringLiteral("项目%1").arg(i % 900));
        rows.setValue(r, date, QString::number(2000 + i / 5000));
        rows.setValue(r, com, QStringLiteral("C%1").arg(i % 50, 3, 10, QLatin1Char('0')));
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
    options.adminPasswordPrompt = [] { return std::optional<QString>(QStringLiteral("bench")); };
    AppServer::start(settings, options);
}

void runInsertAndRead(benchmark::State &state, const ConnectionSettings &settings)
{
    startServer(settings);
    auto data = CoAnalyseData::Create();
    const dataset::DataSet rows = makeRows(data->OpenSQL("select * from db_lir where 1=0"));
    for (auto _ : state) {
        data->ExecSQL("delete from db_lir");
        data->ApplyData("db_lir", rows);
        const dataset::DataSet back = data->OpenSQL("select * from db_lir");
        if (back.rowCount() != kRows)
            state.SkipWithError("rows lost");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    AppServer::shutdown();
}

void BM_SQLite(benchmark::State &state)
{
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
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "bench-admin");
        db.setHostName(admin.host);
        db.setPort(admin.port);
        db.setUserName(admin.user);
        db.setDatabaseName(admin.database);
        db.open();
        QSqlQuery(db).exec("DROP DATABASE IF EXISTS morvex_bench WITH (FORCE)");
        QSqlQuery(db).exec("CREATE DATABASE morvex_bench");
    }
    ConnectionSettings s = admin;
    s.database = "morvex_bench";
    runInsertAndRead(state, s);
}

} // namespace

BENCHMARK(BM_SQLite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(3);
