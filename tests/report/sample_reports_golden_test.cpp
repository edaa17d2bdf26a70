// Every report kind and module of the panel, written for the fixture company in each period kind,
// compared line by line with the texts kept under tests/fixtures/report_golden: a change of a
// sentence, a cell or a refusal anywhere in the sample's reports shows here, on both engines
// against one reference. MORVEX_UPDATE_GOLDEN=1 writes the references anew (SQLite cases only).
#include "report_fixture.h"

#include "exhibits/charts/chart_host.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "report/forms/report_run_form.h"
#include "report/report_templates.h"
#include "shell/current_user.h"
#include "shell/data_module.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

struct GoldenReport {
    const char *Name; // the reference file's name
    TReportKind Kind;
    int Module; // a module run when not 0
};

struct GoldenPeriods {
    const char *PeriodKind;
    const char *Analysis;
    QStringList Compare;
};

const GoldenPeriods kPeriods[] = {
    {"年终", "2012年", {"2011年", "2010年"}},
    {"中期", "2012年下半年", {"2012年上半年"}},
    {"季度", "2012年02季度", {"2012年01季度"}},
    {"月份", "2012年06月", {"2012年05月"}},
    {"月份累计", "2012年05月", {"2012年04月", "2012年03月"}},
};

const GoldenReport kReports[] = {
    {"conclusion", TReportKind::Conclusion, 0},
    {"diagnosis", TReportKind::Diagnosis, 0},
    {"management", TReportKind::Management, 0},
    {"financial_condition", TReportKind::FinancialCondition, 0},
    {"four_abilities", TReportKind::FourAbilities, 0},
    {"operating_results", TReportKind::OperatingResults, 0},
    {"operating_risk", TReportKind::OperatingRisk, 0},
    {"cash_flow", TReportKind::CashFlow, 0},
    {"free", TReportKind::Free, 0},
    {"main_budget", TReportKind::MainBudget, 0},
    {"module_01_profit", TReportKind::None, 1},
    {"module_03_cost", TReportKind::None, 3},
    {"module_05_asset_structure", TReportKind::None, 5},
    {"module_06_capital_structure", TReportKind::None, 6},
    {"module_07_solvency", TReportKind::None, 7},
    {"module_08_profitability", TReportKind::None, 8},
    {"module_09_turnover", TReportKind::None, 9},
    {"module_10_growth", TReportKind::None, 10},
    {"module_11_coordination", TReportKind::None, 11},
    {"module_12_risk", TReportKind::None, 12},
    {"module_13_cash_flow", TReportKind::None, 13},
};

// The page as lines of text: a table row's cells joined by " | ", tags and links dropped.
QStringList PageLines()
{
    static const QRegularExpression cellEnd(QStringLiteral("</t[dh]>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rowEnd(QStringLiteral("</tr>|<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression picture(QStringLiteral("<img [^>]*>"), QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    const TOut2Html *page = reportOutput().HtmlWriter.get();
    if (!page)
        return out;
    for (QString line : page->BodyLines()) {
        line.replace(picture, QStringLiteral("[图]"));
        line.replace(cellEnd, QStringLiteral(" | "));
        line.replace(rowEnd, QStringLiteral("\n"));
        line.remove(tag);
        line.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
        line.remove(QStringLiteral("(返回)"));
        for (QString part : line.split(u'\n')) {
            part = part.trimmed();
            if (part.endsWith(u'|'))
                part.chop(1);
            part = part.trimmed();
            if (!part.isEmpty())
                out << part;
        }
    }
    return out;
}

QString ReferencePath(const char *Name)
{
    return TestFixturesDir() + QStringLiteral("/report_golden/") + QString::fromUtf8(Name) + QStringLiteral(".txt");
}

} // namespace

class SampleReportsGoldenTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        ConnectTableCharts();
        RegisterReportForms();
        Tdm::ExecSQL("update db_shitu set fd_zhibiao = 'A'");
        Tdm::ExecSQL("update db_zhibiao set fd_zhibiao = 'A'");
        FillSubPeriodsOf2012();
        // Every content right, so that 结论报告 writes every chapter.
        for (size_t r = 1; r < CurUser().Rights.size(); ++r)
            CurUser().Rights[r] = true;
        // 图文报告 writes the chapters its model ticks: all of them.
        for (int code : {1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
            const TNewCiXu chapter = LoadModuleTemplate(code);
            for (int i = 0; i < chapter.Count(); ++i)
                m_ticked << TTemplateItem{QString::number(chapter.Codes[i] * 1000 + chapter.Sections[i]), chapter.Titles[i]};
        }
    }

    // Writes the report in every period kind and compares it with its reference.
    void Check(const GoldenReport &Report);

    // The report in every period kind, as the lines of its reference.
    QStringList Write(const GoldenReport &Report)
    {
        QStringList out;
        for (const GoldenPeriods &p : kPeriods) {
            ReportRequest request = YearEndRequest(TReportTarget::Html);
            request.Kind = Report.Kind;
            request.PeriodKind = QString::fromUtf8(p.PeriodKind);
            request.YearListText = QString::fromUtf8(p.Analysis);
            request.AnalysisEntry = QString::fromUtf8(p.Analysis);
            request.CompareEntries = p.Compare;
            reportRunState() = TReportRunState{};
            if (Report.Module) {
                reportRunState().ActiveModule = Report.Module;
                reportRunState().ReportTopicCode = QString::number(Report.Module);
                request.ModuleButtonDown = true;
            }
            reportOutput().HtmlWriter.reset();
            m_questions.clear();
            RecordingProgress progress;
            const ReportOutcome outcome = RunReport(request, progress, nullptr);
            out << QStringLiteral("==== %1 %2 : %3").arg(request.PeriodKind, request.AnalysisEntry, p.Compare.join(u','));
            out << (outcome.Status == ReportStatus::Finished ? QStringLiteral("finished") : QStringLiteral("stopped"));
            if (outcome.Message)
                out << QStringLiteral("message: ") + outcome.Message->Text;
            for (const QString &q : m_questions)
                out << QStringLiteral("question: ") + q;
            if (outcome.Status == ReportStatus::Finished)
                out << PageLines();
        }
        return out;
    }
};

void SampleReportsGoldenTest::Check(const GoldenReport &report)
{
    const QStringList lines = Write(report);
    const QString path = ReferencePath(report.Name);
    if (qEnvironmentVariableIntValue("MORVEX_UPDATE_GOLDEN") == 1) {
        if (GetParam() != appserver::Engine::SQLite)
            return;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) << path.toStdString();
        file.write((lines.join(u'\n') + u'\n').toUtf8());
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text))
        << path.toStdString() << ": no reference; MORVEX_UPDATE_GOLDEN=1 writes it";
    const QStringList expected = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The first line that differs, with its period, is what a reader needs.
    QString period;
    const qsizetype n = std::min(expected.size(), lines.size());
    qsizetype at = 0;
    for (; at < n && expected[at] == lines[at]; ++at)
        if (lines[at].startsWith(QStringLiteral("====")))
            period = lines[at];
    if (at < n || expected.size() != lines.size())
        ADD_FAILURE() << report.Name << " differs from its reference at line " << at + 1 << " (" << period.toStdString()
                      << ")\n expected: " << (at < expected.size() ? expected[at].toStdString() : "<end>")
                      << "\n   actual: " << (at < lines.size() ? lines[at].toStdString() : "<end>");
}

TEST_P(SampleReportsGoldenTest, Conclusion) { Check(kReports[0]); }
TEST_P(SampleReportsGoldenTest, Diagnosis) { Check(kReports[1]); }
TEST_P(SampleReportsGoldenTest, Management) { Check(kReports[2]); }
TEST_P(SampleReportsGoldenTest, FinancialCondition) { Check(kReports[3]); }
TEST_P(SampleReportsGoldenTest, FourAbilities) { Check(kReports[4]); }
TEST_P(SampleReportsGoldenTest, OperatingResults) { Check(kReports[5]); }
TEST_P(SampleReportsGoldenTest, OperatingRisk) { Check(kReports[6]); }
TEST_P(SampleReportsGoldenTest, CashFlow) { Check(kReports[7]); }
TEST_P(SampleReportsGoldenTest, Free) { Check(kReports[8]); }
TEST_P(SampleReportsGoldenTest, MainBudget) { Check(kReports[9]); }
TEST_P(SampleReportsGoldenTest, Module01Profit) { Check(kReports[10]); }
TEST_P(SampleReportsGoldenTest, Module03Cost) { Check(kReports[11]); }
TEST_P(SampleReportsGoldenTest, Module05AssetStructure) { Check(kReports[12]); }
TEST_P(SampleReportsGoldenTest, Module06CapitalStructure) { Check(kReports[13]); }
TEST_P(SampleReportsGoldenTest, Module07Solvency) { Check(kReports[14]); }
TEST_P(SampleReportsGoldenTest, Module08Profitability) { Check(kReports[15]); }
TEST_P(SampleReportsGoldenTest, Module09Turnover) { Check(kReports[16]); }
TEST_P(SampleReportsGoldenTest, Module10Growth) { Check(kReports[17]); }
TEST_P(SampleReportsGoldenTest, Module11Coordination) { Check(kReports[18]); }
TEST_P(SampleReportsGoldenTest, Module12Risk) { Check(kReports[19]); }
TEST_P(SampleReportsGoldenTest, Module13CashFlow) { Check(kReports[20]); }

INSTANTIATE_TEST_SUITE_P(Engines, SampleReportsGoldenTest, ::testing::ValuesIn(testEngines()), EngineParamName());
