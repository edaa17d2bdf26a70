// The preview of a user-defined budget subject on SQLite: an income item over twelve months, its
// eight figures of the analysis period, the monthly matrix and the period table (8 + 96 + 96
// evaluations, one query each, nothing cached), then its text and the grid of page 1.
#include "analysis/analysis_context.h"
#include "appserver/interfaces.h"
#include "bench_database.h"
#include "budget/budget_object_exhibits.h"
#include "budget/budget_objects.h"
#include "factor/factor_periods.h"

#include <benchmark/benchmark.h>

namespace {

const QString kBudgetCompany = QStringLiteral("Y01");

// Item 401003 of 2011 and 2012 in the income statement and its running-total and budget tables.
void fillBudgetFamily()
{
    auto data = appserver::CoAnalyseData::Create();
    for (const char *table : {"db_lir", "db_lirc", "db_liry", "db_liryc"}) {
        dataset::DataSet rows = data->OpenSQL(QStringLiteral("select * from %1 where 1 = 0").arg(QLatin1String(table)));
        for (const char *year : {"2011", "2012"}) {
            const int r = rows.appendRow();
            rows.setValue(r, QStringLiteral("fd_code"), QStringLiteral("401003"));
            rows.setValue(r, QStringLiteral("fd_name"), QStringLiteral("营业收入"));
            rows.setValue(r, QStringLiteral("fd_date"), QLatin1String(year));
            rows.setValue(r, QStringLiteral("fd_comcode"), kBudgetCompany);
            rows.setValue(r, QStringLiteral("fd_flag"), QStringLiteral("1"));
            rows.setValue(r, QStringLiteral("fd_year"), 12000);
            for (int m = 1; m <= 12; ++m)
                rows.setValue(r, QStringLiteral("fd_month%1").arg(m), 900 + m * 17.5);
        }
        data->ApplyData(QLatin1String(table), rows);
    }
}

void BM_BudgetSubjectPreview(benchmark::State &state)
{
    BenchDatabase db(QStringLiteral("budget.sqlite"), kBudgetCompany, QStringLiteral("预算公司"));
    fillBudgetFamily();
    TAnalysisContext context;
    context.ApplyShownDefaults();
    context.CurCorpCode = kBudgetCompany;
    context.CurCorpName = QStringLiteral("预算公司");
    context.SetMoneyUnit(QStringLiteral("元"));
    QStringList months;
    for (int m = 12; m >= 1; --m)
        months << QStringLiteral("2012年%1月").arg(m, 2, 10, QLatin1Char('0'));

    TBudgetSubject item;
    item.Code = QStringLiteral("401003");
    item.Name = QStringLiteral("营业收入");
    item.Table = {QStringLiteral("利润表"), QStringLiteral("db_lir"), QStringLiteral("db_lir_list1")};
    TBudgetFlags flags;
    flags.fill(QStringLiteral("1"));

    for (auto _ : state) {
        LoadFactorPeriods(months, QStringLiteral("月份"), context);
        const TBudgetObjectAnalysis analysis = EvaluateBudgetSubject(item, context);
        const QString text = BudgetAnalysisText(analysis, flags, context);
        const Tbiao grid = BudgetAnalysisGrid(analysis, 0, context);
        if (analysis.Figures[4] == 0 || grid.size() != 13)
            state.SkipWithError("no preview");
        benchmark::DoNotOptimize(text.size() + grid.size());
    }
    state.counters["evaluations"] = 8 + 96 + 96;
}

} // namespace

BENCHMARK(BM_BudgetSubjectPreview)->Unit(benchmark::kMillisecond);
