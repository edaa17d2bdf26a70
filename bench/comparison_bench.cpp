// 企业间比较: the grid of the three sample companies (tests/fixtures/report_company and
// peer_companies) × the first ten common indicators × the twelve months of 2012 on SQLite, every
// cell valued from its formula with its items read from the database.
#include "analysis/analysis_context.h"
#include "analysis/statement_snapshot.h"
#include "appserver/app_server.h"
#include "comparison/comparison_grid.h"
#include "indicators/indicator_values.h"
#include "test_database.h"
#include "bench_fixtures.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace appserver;

namespace {

struct ComparedCompanies {
    ScopedTestHome home;

    ComparedCompanies()
    {
        if (!qEnvironmentVariableIsSet("MORVEX_TEST_BINARY_DIR"))
            qputenv("MORVEX_TEST_BINARY_DIR", (QCoreApplication::applicationDirPath() + QStringLiteral("/..")).toUtf8());
        ConnectionSettings s;
        s.engine = Engine::SQLite;
        s.database = home.filePath(QStringLiteral("bench.sqlite"));
        OpenOptions options;
        options.adminPasswordPrompt = [] { return std::optional<QString>(QStringLiteral("bench")); };
        AppServer::start(s, options);
        LoadFixtureFolder(ReportFixtureFolder());
        LoadFixtureFolder(TestFixturesDir() + QStringLiteral("/peer_companies"));
        SaveSnapshot(TSnapshotKind::Actual,
                     QueryStatementSnapshot(SnapshotTables(TSnapshotKind::Actual, false),
                                            {QStringLiteral("100001"), QStringLiteral("100002"), QStringLiteral("100003")}));
    }
    ~ComparedCompanies() { AppServer::shutdown(); }
};

void BM_ComparisonGrid(benchmark::State &state)
{
    KeptFixture<ComparedCompanies>();
    TAnalysisContext &context = analysisContext();
    context.ApplyShownDefaults();
    TComparisonChoice choice;
    choice.Companies = {{QStringLiteral("100001"), QStringLiteral("华信机械有限公司")},
                        {QStringLiteral("100002"), QStringLiteral("宏达精密制造有限公司")},
                        {QStringLiteral("100003"), QStringLiteral("东方重工股份有限公司")}};
    for (int m = 12; m >= 1; --m)
        choice.Periods << ComparisonPeriodOf(QStringLiteral("2012年%1月").arg(m, 2, 10, QLatin1Char('0')));
    for (const TIndicatorRow &row : IndicatorRows(QStringLiteral("yunsuan")).mid(0, 10))
        choice.Indicators << TComparisonIndicator{row.Name, row.Code, row.Tag};
    qint64 cells = 0;
    for (auto _ : state) {
        const TComparisonGrid grid = ComputeComparisonGrid(choice, context);
        cells += qint64(grid.RowCount() - 1) * 12;
    }
    if (choice.Indicators.size() != 10)
        state.SkipWithError("the common indicators are missing");
    state.SetItemsProcessed(cells);
}

} // namespace

BENCHMARK(BM_ComparisonGrid)->Unit(benchmark::kMillisecond)->Iterations(5);
