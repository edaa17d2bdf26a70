// DevUz's sheet copy on SQLite: a workbook of 300 rows by 30 columns (an item name and 29
// amounts a row) read, its rows shaped and stored in the scratch table.
#include "appserver/app_server.h"
#include "devuz/item_matcher.h"
#include "devuz/scratch_table.h"
#include "devuz/statement_import.h"
#include "devuz/sheet_copy.h"
#include "office/workbook_reader.h"
#include "office/xlsx_workbook.h"
#include "test_home.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

// Each pass reads the file again, shapes its rows and fills the table; the server, the workbook
// and the empty table are prepared once, outside the time.
void BM_DevUzCopySheet(benchmark::State &state)
{
    ScopedTestHome home;
    // The server is one for the whole process, so the settings of a running one are remembered
    // here and it is started again with them at the end.
    std::optional<appserver::ConnectionSettings> previous;
    if (appserver::AppServer::isRunning())
        previous = appserver::AppServer::database().settings();
    appserver::ConnectionSettings s;
    s.engine = appserver::Engine::SQLite;
    s.database = home.filePath(QStringLiteral("devuz.sqlite"));
    appserver::OpenOptions options;
    // A request for the administrator's password is answered by code, so the start does not wait
    // for a person.
    options.adminPasswordPrompt = [] { return std::optional<QString>(QStringLiteral("bench")); };
    appserver::AppServer::start(s, options);

    const QString path = home.filePath(QStringLiteral("sheet.xlsx"));
    office::XlsxWorkbook book;
    office::XlsxSheet &sheet = book.addSheet(QStringLiteral("资产负债表"));
    for (int r = 1; r <= 300; ++r) {
        sheet.setText(r, 1, QStringLiteral("项目%1").arg(r));
        // Every cell gets a figure from its place: row 2, column 3 holds 2 × 1000.25 + 3 = 2003.5.
        // That makes 300 × 29 = 8700 amounts.
        for (int c = 2; c <= 30; ++c)
            sheet.setNumber(r, c, r * 1000.25 + c);
    }
    book.save(path);

    devuz::TScratchTable table;
    table.create();
    for (auto _ : state) {
        const office::Workbook read = office::ReadWorkbook(path);
        const devuz::TSheetRows rows = devuz::CopySheetRows(read.sheets.first());
        table.fill(rows.Rows);
        benchmark::DoNotOptimize(table.count());
    }
    // The table is dropped while its own database still runs; only then is the server stopped and
    // the earlier one brought back.
    table.drop();
    appserver::AppServer::shutdown();
    if (previous)
        appserver::AppServer::start(*previous);
}

// The matching pass: a template of 60 items against a sheet of 300 rows, most of which no item
// takes, so nearly every item tries every row (about 18,000 matcher calls).
void BM_DevUzMatchItems(benchmark::State &state)
{
    static const char *const known[] = {"货币资金", "应收账款", "其他应收款", "预付账款", "存货", "流动资产合计",
                                        "长期投资合计", "固定资产原价", "减：累计折旧", "固定资产净值", "无形资产",
                                        "资产总计", "短期借款", "应付账款", "预收账款", "应付工资", "应交税金",
                                        "其他应付款", "流动负债合计", "长期借款", "负债合计", "实收资本",
                                        "资本公积", "盈余公积", "未分配利润", "所有者权益合计", "负债及所有者权益"};
    QList<QPair<QString, QString>> items;
    for (int i = 0; i < 60; ++i) {
        // The 27 captions come first, then 33 invented names from "其他项目27" to "其他项目59", which
        // appear in no row of the sheet.
        const QString name = i < int(std::size(known)) ? QString::fromUtf8(known[i]) : QStringLiteral("其他项目%1").arg(i);
        items.append({QString::number(100000 + i), name});
    }
    QStringList rows;
    // Every twentieth row holds a caption, so rows 0, 20 and so on to 280 carry the first 15 of
    // them; row 40 holds the third. The spaces around the caption make the matcher deal with
    // untrimmed text. The other 285 rows are filler.
    for (int r = 0; r < 300; ++r)
        rows << (r % 20 == 0 && r / 20 < int(std::size(known)) ? QStringLiteral("  %1 ").arg(QString::fromUtf8(known[r / 20]))
                                                                : QStringLiteral("明细行%1：说明").arg(r));
    int matched = 0;
    for (auto _ : state) {
        const devuz::TMatchPass pass = devuz::MatchItems(items, rows, QStringLiteral("资产负债表"));
        // The input is the same in every pass, so the count of the last one stands for all.
        matched = int(pass.CodesByName.size());
        benchmark::DoNotOptimize(matched);
    }
    state.counters["matched"] = matched;
}

} // namespace

// No number of iterations is set for these two, so the library chooses it from the time a pass
// takes.
BENCHMARK(BM_DevUzCopySheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DevUzMatchItems)->Unit(benchmark::kMillisecond);
