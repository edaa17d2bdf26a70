// The preview of a factor analysis on SQLite: an additive object of ten income items evaluated
// over twelve months (one query per operand and period, 120 in all), its factor table built and
// sorted, then the text (with the company's thresholds) or the table of the preview. At scale:
// objects of 10 to 3,000 items in the 因素分析 window as a person uses it, the program's chart
// drawing installed: 预览 on the chart tab, the text and table tabs, then 输出word.
#include "appserver/app_server.h"
#include "appserver/interfaces.h"
#include "analysis/analysis_context.h"
#include "factor/analysis_objects.h"
#include "factor/factor_analysis.h"
#include "factor/factor_periods.h"
#include "factor/forms/factor_analysis_dialog.h"
#include "output/word_writer.h"
#include "platform/message_box.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "shell/forms/office_settings.h"
#include "bench_database.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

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

// What a user waits for with an object of N items in the window, each step to its repaint: 预览
// (the evaluation and the chart, the tab shown first), the text tab, the table tab, and 输出word
// (evaluated again, as the button does, and written).
void BM_FactorAnalysisWindow(benchmark::State &state)
{
    const int factors = int(state.range(0));
    FactorBenchDatabase db(factors);
    Office = MicrosoftOfficeSuite();
    CurUser() = FuserInf{};
    CurUser().Id = 1;
    analysisContext() = TAnalysisContext{};
    analysisContext().ApplyShownDefaults();
    analysisContext().CurCorpCode = kCompany;
    analysisContext().CurCorpName = QStringLiteral("基准公司");
    platform::MessageRecorder messages;
    double previewMs = 0, textMs = 0, tableMs = 0, wordMs = 0;
    for (auto _ : state) {
        FactorAnalysisDialog form(1, {QStringLiteral("2012年")});
        form.show();
        auto *tree = form.findChild<QTreeWidget *>(QStringLiteral("tw_Source"));
        tree->setCurrentItem(tree->topLevelItem(0));
        Q_EMIT tree->itemClicked(tree->topLevelItem(0), 0);
        form.findChild<QComboBox *>(QStringLiteral("cj_cbbox"))->setCurrentText(QStringLiteral("月份"));
        for (const char *list : {"cybox", "clbox"}) {
            auto *boxes = form.findChild<QListWidget *>(QString::fromLatin1(list));
            for (int i = 0; i < boxes->count(); ++i)
                boxes->item(i)->setCheckState(Qt::Checked);
        }
        form.findChild<QPushButton *>(QStringLiteral("ck_button"))->click();
        QApplication::processEvents();
        auto *tabs = form.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        QElapsedTimer clock;
        const auto lap = [&clock] {
            QApplication::processEvents();
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            clock.restart();
            return ms;
        };
        clock.start();
        form.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
        const double preview = lap();
        tabs->setCurrentIndex(0);
        const double text = lap();
        tabs->setCurrentIndex(2);
        const double table = lap();
        messages.queueAnswer(platform::MsgButton::No); // the saved file is not opened
        form.findChild<QPushButton *>(QStringLiteral("BitBtn5"))->click();
        const double word = lap();
        state.SetIterationTime((preview + text + table + word) / 1e3);
        previewMs += preview;
        textMs += text;
        tableMs += table;
        wordMs += word;
        if (!form.previewed() || messages.last().text.indexOf(QStringLiteral(".docx")) < 0) {
            state.SkipWithError("no preview or no Word file");
            break;
        }
        messages.clear();
    }
    Office = TOffice{};
    const double n = double(state.iterations());
    state.counters["preview_ms"] = previewMs / n;
    state.counters["text_ms"] = textMs / n;
    state.counters["table_ms"] = tableMs / n;
    state.counters["word_ms"] = wordMs / n;
    state.counters["queries"] = factors * 12;
}

} // namespace

BENCHMARK(BM_FactorAnalysisWindow)->Arg(10)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_FactorPreviewText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FactorPreviewTable)->Unit(benchmark::kMillisecond);
