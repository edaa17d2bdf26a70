// Every report kind, module and budget-detail report of the sample company in a year, a quarter, a
// month and cumulative months: the sample's periods hold every main statement, so no kind is
// refused; its detail tables hold year ends only, so a budget-detail report of another period is,
// naming them, rather than state their figures as 0. With MORVEX_REPORT_DUMP naming a folder, each
// page's text and its pictures' digests and copies are left there (one folder per engine), to
// compare the reports written before and after a change.
#include "report_fixture.h"

#include "exhibits/charts/chart_host.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "report/advisory_chapters.h"
#include "report/budget_detail_chapters.h"
#include "report/budget_report.h"
#include "report/conclusion_report.h"
#include "report/detail_chapters.h"
#include "report/diagnosis_report.h"
#include "report/expense_chapters.h"
#include "report/forms/report_run_form.h"
#include "report/forms/view_report.h"
#include "report/four_abilities_report.h"
#include "report/indicator_report.h"
#include "report/report_run.h"
#include "report/report_templates.h"
#include "shell/data_module.h"

#include <QCryptographicHash>
#include <QHash>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

// One run of the test. The entries are built by position, so a field added or moved here shifts
// the values in SampleReports.
struct SampleReport {
    QString Name;
    TReportKind Kind = TReportKind::None;
    int Module = 0;       // a module run when not 0
    QString BudgetDetail; // a budget-detail report of this kind when not empty
    bool View = false;      // 视图报告 alone
    bool Indicators = false; // 指标报告 alone
};

// Gives 10 kinds, 12 modules, 7 budget details and the 2 single reports: 31 entries, and over the
// four periods 124 runs for each engine.
QList<SampleReport> SampleReports()
{
    QList<SampleReport> out{
        {"结论报告", TReportKind::Conclusion},       {"问题诊断", TReportKind::Diagnosis},
        {"管理水平", TReportKind::Management},       {"财务状况", TReportKind::FinancialCondition},
        {"四大能力", TReportKind::FourAbilities},    {"经营成果", TReportKind::OperatingResults},
        {"经营风险", TReportKind::OperatingRisk},    {"现金流量", TReportKind::CashFlow},
        {"图文报告", TReportKind::Free},             {"主表预算", TReportKind::MainBudget},
    };
    // Kind stays None here, so the module number alone tells these runs apart. Numbers 2 and 4 are
    // left out.
    for (int module : {1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})
        out << SampleReport{QStringLiteral("模块") + QString::number(module), TReportKind::None, module};
    // The same string goes to BudgetReportKind and is the key in DetailTablesOf, so a kind added
    // here needs its tables there too.
    for (const char *kind : {"1", "2", "3", "4", "5", "6", "100"})
        out << SampleReport{QStringLiteral("明细表预算") + QLatin1String(kind), TReportKind::None, 0, QLatin1String(kind)};
    // The empty fourth value keeps BudgetDetail empty, so the test expects these two to finish in
    // all four periods instead of being refused.
    out << SampleReport{"视图报告", TReportKind::None, 0, {}, true} << SampleReport{"指标报告", TReportKind::None, 0, {}, false, true};
    return out;
}

struct SamplePeriods {
    QString Name, Kind, Analysis;
    QStringList Compare;
};

// Built once and returned by reference. The test compares Kind with 年终 and 月份累计 to choose what it
// expects, so the spelling matters; Name becomes the subfolder of the dump. Compare runs from the
// nearest earlier period backwards.
const QList<SamplePeriods> &Periods()
{
    static const QList<SamplePeriods> periods{
        {"年", "年终", "2012年", {"2011年", "2010年"}},
        {"季", "季度", "2012年02季度", {"2012年01季度"}},
        {"月", "月份", "2012年03月", {"2012年02月"}},
        {"累计", "月份累计", "2012年05月", {"2012年04月", "2012年03月"}},
    };
    return periods;
}

// The actual detail tables a budget-detail report of the kind reads.
QString DetailTablesOf(const QString &Kind)
{
    // The names go word for word into the expected message, so their order and the 、 between them
    // count. Kind 3 in 2012年02季度 expects 2012年02季度销售费用表数据为空，请先输入数据！. An unlisted kind gives an
    // empty string.
    static const QHash<QString, QString> tables{
        {"1", "利润明细表、收入明细表"}, {"2", "利润明细表、成本明细表"}, {"3", "销售费用表"}, {"4", "管理费用表"},
        {"5", "财务费用表"}, {"6", "自定义项目表"},
        {"100", "利润明细表、收入明细表、成本明细表、销售费用表、管理费用表、财务费用表、自定义项目表"}};
    return tables.value(Kind);
}

// The page's text and its pictures' digests.
QStringList PageRecord()
{
    // The texts come first, one line for each picture after them; with no HTML writer the texts
    // are the whole record.
    QStringList out = ReportPageTexts();
    const TOut2Html *page = reportOutput().HtmlWriter.get();
    if (!page)
        return out;
    const QDir pictures(page->PictureFolder());
    // Sorted by name, so the records of two dumps line up when compared. A picture that can't be
    // opened gets no line.
    for (const QString &name : pictures.entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name)) {
        QFile file(pictures.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            out << name + u' ' + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
    }
    return out;
}

} // namespace

// Registers the chapters and reports in SetUp, then lets Run produce one page at a time, which
// stays in reportOutput() for the test to read.
class SampleReportsTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        ConnectTableCharts();
        RegisterConclusionReport();
        RegisterBudgetReport();
        RegisterBudgetDetailChapters();
        RegisterDetailChapters();
        RegisterExpenseChapters(HostExpenseCharts());
        RegisterFourAbilitiesReport();
        RegisterDiagnosisReport();
        RegisterViewReport();
        RegisterIndicatorReport();
        RegisterAdvisoryChapters();
        GrantEveryRight();
        for (int code : {1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
            const TNewCiXu chapter = LoadModuleTemplate(code);
            // Code and section are packed into one number, code 5 with section 2 giving 5002,
            // which stays unambiguous while sections are below 1000. Module 14 is run but isn't in
            // this list.
            for (int i = 0; i < chapter.Count(); ++i)
                m_ticked << TTemplateItem{QString::number(chapter.Codes[i] * 1000 + chapter.Sections[i]), chapter.Titles[i]};
        }
        FillSubPeriodsOf2012();
    }

    // Part of a run's choice travels in the request and part in the shared reportRunState(), so
    // the shared part is set before RunReport and cleared after it.
    ReportOutcome Run(const SampleReport &Report, const SamplePeriods &Periods)
    {
        TReportRunState &state = reportRunState();
        ReportRequest request = PeriodsRequest(Report.Kind, Report.Module, Periods.Kind, Periods.Analysis, Periods.Compare);
        // Set for every run, to an empty string when the report is no budget detail, so the kind
        // of an earlier run can't carry over.
        state.BudgetReportKind = Report.BudgetDetail;
        request.ViewReportState = Report.View;
        request.IndicatorReportState = Report.Indicators;
        RecordingProgress progress;
        const ReportOutcome outcome = RunReport(request, progress, nullptr);
        // The state outlives this call, so it is reset before the next of the 124 runs. The
        // written page isn't touched here, and PageRecord reads it afterwards.
        state.BudgetReportKind.clear();
        state.ActiveModule = 0;
        state.ReportTopicCode.clear();
        return outcome;
    }
};

// Runs each report in each period, checks the outcome and, when a dump folder is set, writes the
// record. The EXPECT checks let the loops go on after a mismatch, so one pass shows every failing
// pair.
TEST_P(SampleReportsTest, EveryKindIsWrittenForTheSamplesPeriods)
{
    const QString dump = qEnvironmentVariable("MORVEX_REPORT_DUMP");
    // An unset or empty variable leaves the folder empty and the test only checks. The engine's
    // name in the path keeps one engine's dump from overwriting another's.
    const QString folder = dump.isEmpty() ? QString() : dump + u'/' + QString::fromStdString(engineName(GetParam()));
    for (const SamplePeriods &periods : Periods()) {
        for (const SampleReport &report : SampleReports()) {
            const ReportOutcome outcome = Run(report, periods);
            const QString label = periods.Name + u'/' + report.Name;
            // Status and message lead the record of a refused report as well, so a change in a
            // refusal also shows between two dumps.
            QStringList record{QStringLiteral("status ") + QString::number(int(outcome.Status)),
                               QStringLiteral("message ") + (outcome.Message ? outcome.Message->Text : QString())};
            const std::string said = outcome.Message ? outcome.Message->Text.toStdString() : "";
            if (!report.BudgetDetail.isEmpty() && periods.Kind != u"年终") {
                EXPECT_EQ(outcome.Status, ReportStatus::Stopped) << label.toStdString();
                // A missing message is compared as an empty string, which fails the check instead
                // of dereferencing nothing.
                EXPECT_EQ(outcome.Message ? outcome.Message->Text : QString(),
                          periods.Analysis + DetailTablesOf(report.BudgetDetail) + QStringLiteral("数据为空，请先输入数据！"));
            } else if (report.Kind != TReportKind::MainBudget || periods.Kind != u"月份累计") { // reads no running months
                // The main budget in cumulative months meets neither branch: its status is
                // recorded but not checked. Of the 124 runs, 21 must stop (7 details in 3 periods)
                // and 102 must finish.
                EXPECT_EQ(outcome.Status, ReportStatus::Finished) << label.toStdString() << ' ' << said;
            }
            if (outcome.Status == ReportStatus::Finished)
                record << PageRecord();
            if (folder.isEmpty())
                continue;
            // The label already holds the period's name, as in 年/结论报告, so that subfolder must
            // exist before the file is opened. A failure here ends the test for this engine.
            ASSERT_TRUE(QDir().mkpath(folder + u'/' + periods.Name));
            QFile file(folder + u'/' + label + QStringLiteral(".txt"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The temporary stream flushes into the file when the statement ends.
            QTextStream(&file) << record.join(u'\n') << u'\n';
            if (outcome.Status == ReportStatus::Finished && reportOutput().HtmlWriter) {
                const QDir pictures(reportOutput().HtmlWriter->PictureFolder());
                // The pictures go into a folder beside the text file and of the same name without
                // .txt.
                const QString copies = folder + u'/' + label;
                QDir().mkpath(copies);
                for (const QString &name : pictures.entryList({QStringLiteral("*.bmp")}, QDir::Files))
                    QFile::copy(pictures.filePath(name), copies + u'/' + name);
            }
        }
    }
}

// The parameter picks the engine and, through engineName, the dump's folder.
INSTANTIATE_TEST_SUITE_P(Engines, SampleReportsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
