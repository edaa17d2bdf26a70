// The preview of a factor analysis on SQLite: an additive object of ten income items evaluated
// over twelve months (one query per operand and period, 120 in all), its factor table built and
// sorted, then the text (with the company's thresholds) or the table of the preview. At scale:
// objects of 10, 100 and 1,000 items, evaluated, their three views and their Word report.
#include "appserver/app_server.h"
#include "appserver/interfaces.h"
#include "analysis/analysis_context.h"
#include "factor/analysis_objects.h"
#include "factor/factor_analysis.h"
#include "factor/factor_periods.h"
#include "output/word_writer.h"
#include "shell/data_module.h"
#include "bench_database.h"

#include <benchmark/benchmark.h>

#include <optional>

using namespace appserver;

namespace {

constexpr int kFactors = 10;
const QString kCompany = QStringLiteral("B01");

// The benchmark's database with the company, its thresholds and the object of Factors items.
class FactorBenchDatabase {
public:
    explicit FactorBenchDatabase(int Factors = kFactors)
    {
        const QString id = Tdm::OpenSQL(QStringLiteral("select id from corp where CorpCode = ?"), {kCompany}).asString(0, 0);
        Tdm::ExecSQL(QStringLiteral("insert into corpParameters (CorpID, ParamCode, ValueOne, ValueTwo, ValueThree, "
                                    "ValueFour) values (?, '2003', '0.05', '0.2', '-0.05', '-0.2')"),
                     {id});
        auto data = CoAnalyseData::Create();
        dataset::DataSet rows = data->OpenSQL(QStringLiteral("select * from db_lir where 1 = 0"));
        QStringList coded;
        QStringList display;
        for (int f = 0; f < Factors; ++f) {
            const QString code = QString::number(401001 + f);
            const int r = rows.appendRow();
            rows.setValue(r, QStringLiteral("fd_code"), code);
            rows.setValue(r, QStringLiteral("fd_name"), QStringLiteral("项目%1").arg(f));
            rows.setValue(r, QStringLiteral("fd_date"), QStringLiteral("2012"));
            rows.setValue(r, QStringLiteral("fd_comcode"), kCompany);
            rows.setValue(r, QStringLiteral("fd_flag"), QStringLiteral("1"));
            for (int m = 1; m <= 12; ++m)
                rows.setValue(r, QStringLiteral("fd_month%1").arg(m), 100 + (f * 7919 % 613) * 0.37 + m * 3.5 + (f % 3) * m);
            coded << code + QStringLiteral("@db_lir<basep>");
            display << QStringLiteral("项目%1[￥]<利润表><当期>").arg(f);
        }
        data->ApplyData(QStringLiteral("db_lir"), rows);

        TAnalysisObject object;
        object.Name = QStringLiteral("十项合计");
        object.CodedFormula = coded.join(u'+');
        object.DisplayFormula = display.join(u'+');
        object.Units = QStringLiteral("￥");
        object.Type = QStringLiteral("10");
        object.UserId = QStringLiteral("1");
        Code = InsertAnalysisObject(object);
        DisplayFormula = object.DisplayFormula;
    }
    QString Code;
    QString DisplayFormula;

private:
    BenchDatabase m_db{QStringLiteral("factor.sqlite"), kCompany, QStringLiteral("基准公司")};
};

void monthContext(TAnalysisContext &context)
{
    context.ApplyShownDefaults();
    context.CurCorpCode = kCompany;
    context.CurCorpName = QStringLiteral("基准公司");
    context.SetMoneyUnit(QStringLiteral("元"));
    QStringList months;
    for (int m = 12; m >= 1; --m)
        months << QStringLiteral("2012年%1月").arg(m, 2, 10, QLatin1Char('0'));
    LoadFactorPeriods(months, QStringLiteral("月份"), context);
}

void runPreview(benchmark::State &state, TFactorPart Part)
{
    FactorBenchDatabase db;
    TAnalysisContext context;
    monthContext(context);
    for (auto _ : state) {
        const TFactorAnalysis analysis =
            EvaluateFactorAnalysis(db.Code, QStringLiteral("十项合计"), db.DisplayFormula, 1, context);
        const TFactorView view = FactorPartView(analysis, Part, 0, context);
        if (!view.Shown || analysis.FactorCount() != kFactors)
            state.SkipWithError("no preview");
        benchmark::DoNotOptimize(view.Text.size() + view.Grid.size());
    }
    state.counters["queries"] = kFactors * 12;
}

void BM_FactorPreviewText(benchmark::State &state)
{
    runPreview(state, TFactorPart::Text);
}

void BM_FactorPreviewTable(benchmark::State &state)
{
    runPreview(state, TFactorPart::Table);
}

// What a user waits for with an object of N items: the evaluation, the text, the chart and the
// table of the preview, and the Word report of the three parts.
void BM_FactorAnalysisAtScale(benchmark::State &state)
{
    const int factors = int(state.range(0));
    FactorBenchDatabase db(factors);
    TAnalysisContext context;
    monthContext(context);
    TWordWriterSettings settings;
    settings.Soft = QStringLiteral("word");
    settings.Word = QStringLiteral("word.application");
    for (auto _ : state) {
        const TFactorAnalysis analysis =
            EvaluateFactorAnalysis(db.Code, QStringLiteral("十项合计"), db.DisplayFormula, 1, context);
        for (TFactorPart part : {TFactorPart::Text, TFactorPart::Chart, TFactorPart::Table})
            if (!FactorPartView(analysis, part, 0, context).Shown || analysis.FactorCount() != factors)
                state.SkipWithError("no preview");
        TReportOutput output;
        TOutputWord word(settings, output);
        const TFactorReport report = WriteFactorReport(analysis, {}, word, QDateTime::currentDateTime(), context);
        if (report.SavedPath.isEmpty())
            state.SkipWithError("no report");
    }
    state.counters["queries"] = factors * 12;
}

} // namespace

BENCHMARK(BM_FactorAnalysisAtScale)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_FactorPreviewText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FactorPreviewTable)->Unit(benchmark::kMillisecond);
