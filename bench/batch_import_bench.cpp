// The batch import (ZP3数据导入) of a folder of 50 workbooks, each the balance sheet of a company new
// to the database, on SQLite and on PostgreSQL (the server scripts/bench starts); the statements a
// run sends. Each run starts from a database without those companies.
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "office/xlsx_workbook.h"
#include "sample_copies.h"
#include "shell/current_user.h"
#include "statements/batch_import.h"
#include "test_database.h"
#include "test_home.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace appserver;

namespace {

// Serves both as the number of files written and as the number of companies each run must add.
constexpr int kWorkbooks = 50;

// A 2007-template balance sheet of December 2012 for the company, in 元, its lines named by the
// template's captions.
void SaveBalanceSheet(const QString &Path, const QString &Company)
{
    // The figures agree with each other: 1234567 + 300000 + 7300000 = 8834567 current assets, and
    // with 5400000 non-current assets 14234567 in total. Liabilities of 3580000 and equity of
    // 10654567 come to the same sum. A changed line needs its totals changed with it.
    const std::pair<const char *, double> lines[] = {
        {"货币资金", 1234567},      {"应收账款", 300000},        {"存货", 7300000},
        {"流动资产合计", 8834567},  {"固定资产", 5000000},       {"无形资产", 400000},
        {"非流动资产合计", 5400000}, {"资产合计", 14234567},      {"短期借款", 2500000},
        {"应付账款", 80000},        {"流动负债合计", 2580000},   {"长期借款", 1000000},
        {"非流动负债合计", 1000000}, {"负债合计", 3580000},       {"实收资本（或股本）", 8000000},
        {"未分配利润", 2654567},    {"所有者权益合计", 10654567},
        {"负债和所有者权益(或股东权益)合计", 14234567},
    };
    office::XlsxWorkbook book;
    office::XlsxSheet &sheet = book.addSheet(QStringLiteral("Sheet1"));
    sheet.setRowTexts(1, 1, {QStringLiteral("资产负债表")});
    sheet.setRowTexts(2, 1, {QStringLiteral("单位名称"), Company});
    sheet.setRowTexts(3, 1, {QStringLiteral("报表期间"), QStringLiteral("201212"), QString(), QStringLiteral("企业类新准则2007版")});
    // The empty second text puts the closing balance heading in column 3, where the figures are
    // written below.
    sheet.setRowTexts(7, 1, {QStringLiteral("资产"), QString(), QStringLiteral("期末余额")});
    int row = 8;
    for (const auto &[name, figure] : lines) {
        sheet.setText(row, 1, QString::fromUtf8(name));
        // The row advances only here, after the caption is written, so caption and figure share a
        // row. The 18 lines fill rows 8 to 25.
        sheet.setNumber(row++, 3, figure);
    }
    book.save(Path);
}

void BM_BatchImport(benchmark::State &state, Engine engine)
{
    // Declared first and so destroyed last: the folder with the SQLite file outlives the server
    // object.
    ScopedTestHome home;
    const std::unique_ptr<TestDatabase> server = StartBenchServer(engine, home.filePath(QStringLiteral("bench.sqlite")));
    CurUser() = FuserInf{};
    CurUser().Id = 1;
    CurUser().OrgId = 1;
    QTemporaryDir folder;
    // The files are named 001.xlsx to 050.xlsx, and each holds a different company name, so each
    // adds a company of its own.
    for (int i = 1; i <= kWorkbooks; ++i)
        SaveBalanceSheet(folder.filePath(QStringLiteral("%1.xlsx").arg(i, 3, 10, QLatin1Char('0'))),
                         QStringLiteral("批量导入公司%1").arg(i));
    const QStringList files = statements::ListImportWorkbooks(folder.path(), false);
    Database &db = AppServer::database();
    double statements = 0;
    for (auto _ : state) {
        // Clearing the tables is kept out of the time. Without it the second run would meet the
        // companies the first one added and no longer measure new ones.
        state.PauseTiming();
        for (const char *table : {"corp", "CorpTable", "corpParameters", "db_shitu", "db_zhibiao", "db_zich"})
            db.execute(QStringLiteral("delete from ") + QLatin1String(table));
        // Taken after the deletes, so they are not counted as statements of the import.
        const quint64 before = db.statementsSent();
        state.ResumeTiming();
        const statements::ImportRunResult result = statements::BatchImport(statements::ImportLayout::ZP3, {}).run(files);
        state.PauseTiming();
        statements += double(db.statementsSent() - before);
        // Both the import's own count and the rows in corp must be 50; a run that passed over
        // workbooks would otherwise look fast.
        if (result.workbooks != kWorkbooks || db.query(QStringLiteral("select count(*) from corp")).asInteger(0, 0) != kWorkbooks)
            state.SkipWithError("not every workbook added its company");
        // The next pass begins by pausing the timer, so it has to be running again when this one
        // ends.
        state.ResumeTiming();
    }
    // The average for one run: 3000 statements over three runs are shown as 1000.
    state.counters["statements"] = statements / double(state.iterations());
    // The user is shared by the process, so the next benchmark finds the default one again.
    CurUser() = FuserInf{};
    AppServer::shutdown();
}

} // namespace

BENCHMARK_CAPTURE(BM_BatchImport, sqlite, Engine::SQLite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_BatchImport, pg, Engine::PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(3);
