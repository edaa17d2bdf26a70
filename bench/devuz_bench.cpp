// DevUz's sheet copy on SQLite: a workbook of 300 rows by 30 columns (an item name and 29
// amounts a row) read, its rows shaped and stored in the scratch table.
#include "appserver/app_server.h"
#include "devuz/scratch_table.h"
#include "devuz/sheet_copy.h"
#include "office/workbook_reader.h"
#include "office/xlsx_workbook.h"
#include "test_home.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

void BM_DevUzCopySheet(benchmark::State &state)
{
    ScopedTestHome home;
    std::optional<appserver::ConnectionSettings> previous;
    if (appserver::AppServer::isRunning())
        previous = appserver::AppServer::database().settings();
    appserver::ConnectionSettings s;
    s.engine = appserver::Engine::SQLite;
    s.database = home.filePath(QStringLiteral("devuz.sqlite"));
    appserver::OpenOptions options;
    options.adminPasswordPrompt = [] { return std::optional<QString>(QStringLiteral("bench")); };
    appserver::AppServer::start(s, options);

    const QString path = home.filePath(QStringLiteral("sheet.xlsx"));
    office::XlsxWorkbook book;
    office::XlsxSheet &sheet = book.addSheet(QStringLiteral("资产负债表"));
    for (int r = 1; r <= 300; ++r) {
        sheet.setText(r, 1, QStringLiteral("项目%1").arg(r));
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
    table.drop();
    appserver::AppServer::shutdown();
    if (previous)
        appserver::AppServer::start(*previous);
}

} // namespace

BENCHMARK(BM_DevUzCopySheet)->Unit(benchmark::kMillisecond);
