// 趋势分析 of every common indicator over the twelve months of 2012 of the sample company 100001
// (tests/fixtures/report_company) on SQLite: the changes of the grid's rows, each indicator valued
// once per period from its formula.
#include "analysis/analysis_context.h"
#include "analysis/statement_snapshot.h"
#include "appserver/app_server.h"
#include "indicators/indicator_periods.h"
#include "indicators/indicator_values.h"
#include "test_database.h"
#include "bench_fixtures.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace appserver;

namespace {

struct SampleCompany {
    ScopedTestHome home;

    SampleCompany()
    {
        // The fixtures are found through the build folder, which holds this program's folder.
        if (!qEnvironmentVariableIsSet("MORVEX_TEST_BINARY_DIR"))
            qputenv("MORVEX_TEST_BINARY_DIR", (QCoreApplication::applicationDirPath() + QStringLiteral("/..")).toUtf8());
        ConnectionSettings s;
        s.engine = Engine::SQLite;
        s.database = home.filePath(QStringLiteral("bench.sqlite"));
        OpenOptions options;
        options.adminPasswordPrompt = [] { return std::optional<QString>(QStringLiteral("bench")); };
        AppServer::start(s, options);
        LoadFixtureFolder(ReportFixtureFolder());
        CacheGroupStatements({QStringLiteral("100001")}, false);
    }
    ~SampleCompany() { AppServer::shutdown(); }
};

void BM_TrendCommonIndicators(benchmark::State &state)
{
    KeptFixture<SampleCompany>();
    TAnalysisContext &context = analysisContext();
    context.ApplyShownDefaults();
    context.CurCorpCode = QStringLiteral("100001");
    QStringList months;
    for (int m = 12; m >= 1; --m)
        months << QStringLiteral("2012年%1月").arg(m, 2, 10, QLatin1Char('0'));
    FillPanelContext(QStringLiteral("月份"), months, context);
    const QList<TIndicatorRow> rows = IndicatorRows(QStringLiteral("yunsuan"));
    qint64 cells = 0;
    for (auto _ : state) {
        // As the window computes its grid: what the periods lack read once for all the rows.
        const TIndicatorGapScope gaps(context);
        for (const TIndicatorRow &row : rows)
            cells += TrendCells(row, false, context).size();
    }
    if (rows.size() != 18)
        state.SkipWithError("the common indicators are missing");
    state.counters["rows"] = double(rows.size());
    state.SetItemsProcessed(cells);
}

} // namespace

BENCHMARK(BM_TrendCommonIndicators)->Unit(benchmark::kMillisecond)->Iterations(5);
