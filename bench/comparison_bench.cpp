// 企业间比较: the grid of the three sample companies (tests/fixtures/report_company and
// peer_companies) × the first ten common indicators × the twelve months of 2012, every cell valued
// from its formula with its items read from the database. At scale: the form with N companies of
// realistic statements, every one ticked in turn, then a year ticked. Each on SQLite and on
// PostgreSQL (the server scripts/bench starts).
#include "analysis/analysis_context.h"
#include "analysis/statement_snapshot.h"
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "comparison/comparison_grid.h"
#include "indicators/indicator_values.h"
#include "test_database.h"
#include "comparison/forms/comparison_chart_window.h"
#include "comparison/forms/comparison_dialog.h"
#include "platform/message_box.h"
#include "sample_copies.h"
#include "shell/company_tree.h"
#include "shell/data_module.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

using namespace appserver;

namespace {

// The destructor shuts the server down before the members go, and home, declared first, is removed
// last, after everything that may use files in it.
struct ComparedCompanies {
    ScopedTestHome home;
    std::unique_ptr<TestDatabase> server;

    explicit ComparedCompanies(Engine engine)
    {
        // A directory given from outside is kept; otherwise the parent of the program's folder is
        // used. It is set before the server and the fixtures are asked for.
        if (!qEnvironmentVariableIsSet("MORVEX_TEST_BINARY_DIR"))
            qputenv("MORVEX_TEST_BINARY_DIR", (QCoreApplication::applicationDirPath() + QStringLiteral("/..")).toUtf8());
        server = StartBenchServer(engine, home.filePath(QStringLiteral("bench.sqlite")));
        LoadFixtureFolder(ReportFixtureFolder());
        LoadFixtureFolder(TestFixturesDir() + QStringLiteral("/peer_companies"));
        // The snapshot is taken from the statements just loaded, so it has to follow both fixture
        // folders.
        SaveSnapshot(TSnapshotKind::Actual,
                     QueryStatementSnapshot(SnapshotTables(TSnapshotKind::Actual, false),
                                            {QStringLiteral("100001"), QStringLiteral("100002"), QStringLiteral("100003")}));
    }
    ~ComparedCompanies() { AppServer::shutdown(); }
};

// The choice of companies, periods and indicators is made before the loop; only the computing of
// the grid is timed.
void BM_ComparisonGrid(benchmark::State &state, Engine engine)
{
    ComparedCompanies companies(engine);
    TAnalysisContext &context = analysisContext();
    context.ApplyShownDefaults();
    TComparisonChoice choice;
    choice.Companies = {{QStringLiteral("100001"), QStringLiteral("华信机械有限公司")},
                        {QStringLiteral("100002"), QStringLiteral("宏达精密制造有限公司")},
                        {QStringLiteral("100003"), QStringLiteral("东方重工股份有限公司")}};
    // From December down to January, with the month in two digits: "2012年12月" first, "2012年01月"
    // last.
    for (int m = 12; m >= 1; --m)
        choice.Periods << ComparisonPeriodOf(QStringLiteral("2012年%1月").arg(m, 2, 10, QLatin1Char('0')));
    // mid gives fewer than ten rows without complaint when the list is short; the check after the
    // loop catches that.
    for (const TIndicatorRow &row : IndicatorRows(QStringLiteral("yunsuan")).mid(0, 10))
        choice.Indicators << TComparisonIndicator{row.Name, row.Code, row.Tag};
    qint64 cells = 0;
    double statements = 0;
    for (auto _ : state) {
        const quint64 before = AppServer::database().statementsSent();
        const TComparisonGrid grid = ComputeComparisonGrid(choice, context);
        statements += double(AppServer::database().statementsSent() - before);
        // One row is taken off as the heading and each other row counts for twelve months: a grid
        // of 31 rows adds 30 × 12 = 360 cells.
        cells += qint64(grid.RowCount() - 1) * 12;
    }
    // With fewer indicators the grid would be smaller and its time not comparable with other runs.
    if (choice.Indicators.size() != 10)
        state.SkipWithError("the common indicators are missing");
    state.counters["statements"] = statements / double(state.iterations());
    state.SetItemsProcessed(cells);
}

// N companies copied from the sample, listed in the company cache the form reads.
struct ManyCompared {
    ScopedTestHome home;
    std::unique_ptr<TestDatabase> server;
    ManyCompared(Engine engine, int Count)
    {
        // The order is fixed: the server first, then the copies, then the cache file, which is
        // written from the corp rows the copies added. The form must be made after that, since it
        // reads the file.
        server = StartBenchServer(engine, home.filePath(QStringLiteral("bench.sqlite")));
        AddSampleCopies(SampleCopyCodes(Count));
        Tdm::OpenSQL(QStringLiteral("select * from corp where CorpCode like 'S%' order by id")).saveToFile(CorpsCachePath());
    }
    ~ManyCompared() { AppServer::shutdown(); }
};

void BM_CompareManyCompanies(benchmark::State &state, Engine engine)
{
    ManyCompared sample(engine, int(state.range(0)));
    // Looked at after the loop, where a single recorded message is enough to fail the benchmark.
    platform::MessageRecorder messages;
    double ticking = 0, grid = 0, second = 0, gridStatements = 0, secondStatements = 0;
    int rows = 0;
    for (auto _ : state) {
        // A new form for every pass, so no tick from the pass before remains. Making and showing
        // it counts in the benchmark's total time but in none of the three phases timed below.
        ComparisonDialog form;
        form.show();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < form.ListBox1->count(); ++i)
            form.ListBox1->item(i)->setCheckState(Qt::Checked);
        // Work the ticks have queued runs here, inside the phase that caused it; otherwise it
        // would be charged to a later one.
        QApplication::processEvents();
        ticking += double(t.nsecsElapsed()) / 1e6;
        // Both names are looked up in both trees, and a tree without the name is passed over. The
        // indicators are chosen after the ticking time is taken and before the statement count and
        // the clock start for the grid, so their cost falls in neither.
        for (QTreeWidget *tree : {form.tw_yunsuan, form.Tw_lir})
            for (const QString &name : {QStringLiteral("流动比率"), QStringLiteral("营业收入")})
                if (const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly); !found.isEmpty())
                    Q_EMIT tree->itemDoubleClicked(found[0], 0);
        const quint64 before = AppServer::database().statementsSent();
        t.restart();
        // With companies and indicators chosen, ticking the first year is what the grid phase
        // measures.
        for (int i = 0; i < form.cybox->count(); ++i)
            if (form.cybox->item(i)->text() == QStringLiteral("2012年"))
                form.cybox->item(i)->setCheckState(Qt::Checked);
        QApplication::processEvents();
        grid += double(t.nsecsElapsed()) / 1e6;
        // Ends the first count and starts the second: readings of 100, 160 and 175 give 60
        // statements for the first year and 15 for the second.
        const quint64 afterGrid = AppServer::database().statementsSent();
        gridStatements += double(afterGrid - before);
        rows = form.StringGrid1->rowCount();
        // 2012 stays ticked, so this phase measures adding a year to a grid that already has one.
        t.restart();
        for (int i = 0; i < form.cybox->count(); ++i)
            if (form.cybox->item(i)->text() == QStringLiteral("2011年"))
                form.cybox->item(i)->setCheckState(Qt::Checked);
        QApplication::processEvents();
        second += double(t.nsecsElapsed()) / 1e6;
        secondStatements += double(AppServer::database().statementsSent() - afterGrid);
    }
    // A message is reported before the row count, as it may explain missing rows. With 250
    // companies the grid needs at least 251 rows, one more than the companies.
    if (!messages.isEmpty())
        state.SkipWithError(messages.last().text.toStdString().c_str());
    else if (rows <= state.range(0))
        state.SkipWithError("companies missing from the grid");
    state.counters["tick_ms"] = ticking / double(state.iterations());
    state.counters["grid_ms"] = grid / double(state.iterations());
    // The rows of the last pass as they stand, not an average like the counters around it.
    state.counters["grid_rows"] = rows;
    state.counters["second_year_ms"] = second / double(state.iterations());
    state.counters["grid_statements"] = gridStatements / double(state.iterations());
    state.counters["second_statements"] = secondStatements / double(state.iterations());
}

} // namespace

BENCHMARK_CAPTURE(BM_CompareManyCompanies, sqlite, Engine::SQLite)
    ->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
// On wall time, because the work of a database server in its own process would not show in this
// program's processor time.
BENCHMARK_CAPTURE(BM_CompareManyCompanies, pg, Engine::PostgreSQL)
    ->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK_CAPTURE(BM_ComparisonGrid, sqlite, Engine::SQLite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ComparisonGrid, pg, Engine::PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(5);
