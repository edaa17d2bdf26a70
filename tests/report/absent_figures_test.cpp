// A report states no 0 for a figure the database does not hold: a period whose statement holds
// nothing, or whose total an import left without a figure, is refused by every kind that reads it,
// with the period, the statement and what to give; nothing is written then.
#include "report_fixture.h"

#include "exhibits/charts/chart_host.h"
#include "output/report_output.h"
#include "platform/home_folder.h"
#include "report/advisory_chapters.h"
#include "report/conclusion_report.h"
#include "report/detail_chapters.h"
#include "report/diagnosis_report.h"
#include "report/four_abilities_report.h"
#include "report/report_run.h"
#include "shell/data_module.h"
#include "analysis/item_values.h"

#include <QFile>

namespace {

struct Kind {
    const char *Name;
    TReportKind Report;
    int Module; // a module run when not 0
};

// Kinds of every writer: whole reports, a template walk, modules.
const Kind Kinds[] = {
    {"结论报告", TReportKind::Conclusion, 0}, {"问题诊断", TReportKind::Diagnosis, 0},
    {"四大能力", TReportKind::FourAbilities, 0}, {"管理水平", TReportKind::Management, 0},
    {"实现利润", TReportKind::None, 1},        {"营运能力", TReportKind::None, 9},
    {"杜邦分析", TReportKind::None, 14},
};

class AbsentFiguresTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        ConnectTableCharts();
        RegisterAdvisoryChapters();
        RegisterDetailChapters();
        RegisterConclusionReport();
        RegisterDiagnosisReport();
        RegisterFourAbilitiesReport();
        GrantEveryRight();
    }

    ReportOutcome Run(const Kind &K, const char *PeriodKind, const char *Analysis, const QStringList &Compare,
                      TReportTarget Target = TReportTarget::Html)
    {
        RecordingProgress progress;
        const ReportOutcome outcome = RunReport(
            PeriodsRequest(K.Report, K.Module, QString::fromUtf8(PeriodKind), QString::fromUtf8(Analysis), Compare, Target),
            progress, nullptr);
        reportRunState().ActiveModule = 0;
        reportRunState().ReportTopicCode.clear();
        return outcome;
    }

    // Every kind is refused with Text, on the page and in Word, and nothing is written.
    void ExpectRefusedByEveryKind(const char *PeriodKind, const char *Analysis, const QStringList &Compare,
                                  const QString &Text)
    {
        for (const Kind &k : Kinds)
            for (const TReportTarget target : {TReportTarget::Html, TReportTarget::Word}) {
                SCOPED_TRACE(std::string(k.Name) + (target == TReportTarget::Html ? " page" : " Word"));
                QFile::remove(platform::homePath("html/report.html"));
                const ReportOutcome outcome = Run(k, PeriodKind, Analysis, Compare, target);
                EXPECT_EQ(outcome.Status, ReportStatus::Stopped);
                ASSERT_TRUE(outcome.Message.has_value());
                EXPECT_EQ(outcome.Message->Text, Text);
                EXPECT_EQ(outcome.Message->Caption, QStringLiteral("提示窗"));
                EXPECT_TRUE(outcome.SavedFiles.isEmpty());
                EXPECT_FALSE(QFile::exists(platform::homePath("html/report.html")));
            }
    }

    static void SetNull(const char *Table, const char *Year, const char *Column, const char *Code = nullptr)
    {
        Tdm::ExecSQL(QStringLiteral("update %1 set %2 = null where fd_comcode = ? and fd_date = ?")
                             .arg(QLatin1String(Table), QLatin1String(Column))
                         + (Code ? QStringLiteral(" and fd_code = ?") : QString()),
                     Code ? QVariantList{FixtureCode, QString::fromLatin1(Year), QString::fromLatin1(Code)}
                          : QVariantList{FixtureCode, QString::fromLatin1(Year)});
    }
};

// 2012's 应收账款 came without a number (a #DIV/0! of the workbook), so the import left 流动资产合计
// without a figure, and pre-processing makes no 应收账款净额 of it either: no 流动资产 0.00, 流动比率
// 0.00 or 速动资产 made of nothing in any kind that states them.
TEST_P(AbsentFiguresTest, ATotalAnImportLeftWithoutAFigureStopsEveryKind)
{
    SetNull("db_zich", "2012", "fd_year", "113904");
    SetNull("db_zich", "2012", "fd_year", "110100");
    ExpectRefusedByEveryKind("年终", "2012年", {"2011年", "2010年"},
                             QStringLiteral("2012年资产负债表的应收账款净额、流动资产合计没有数据（应收账款没有数值）。"
                                            "请在写数据中填上应收账款，或直接填上应收账款净额、流动资产合计。"));
    // A kind that states nothing of the current assets is written.
    EXPECT_EQ(Run({"成本分析", TReportKind::None, 3}, "年终", "2012年", {"2011年", "2010年"}).Status,
              ReportStatus::Finished);

    // In a comparison period the same, naming it; a total whose items are all given but which has
    // no figure asks for the total alone.
    Tdm::ExecSQL("update db_zich set fd_year = 3100 where fd_code = '113904' and fd_date = '2012'");
    Tdm::ExecSQL("update db_zich set fd_year = 8280 where fd_code = '110100' and fd_date = '2012'");
    SetNull("db_zich", "2011", "fd_year", "110100");
    const ReportOutcome management = Run(Kinds[3], "年终", "2012年", {"2011年", "2010年"});
    EXPECT_EQ(management.Status, ReportStatus::Stopped);
    ASSERT_TRUE(management.Message);
    EXPECT_EQ(management.Message->Text, QStringLiteral("2011年资产负债表的流动资产合计没有数据。请在写数据中填上流动资产合计。"));
    // Given its figure again, the year is reported.
    Tdm::ExecSQL("update db_zich set fd_year = 7465 where fd_code = '110100' and fd_date = '2011'");
    EXPECT_EQ(Run(Kinds[3], "年终", "2012年", {"2011年", "2010年"}).Status, ReportStatus::Finished);
}

// A quarter with a balance sheet and no flows, and a month with a balance sheet only, have no
// profit of 0 or revenue fallen by 100 %: every kind that reads the income statement refuses them.
TEST_P(AbsentFiguresTest, APeriodWithoutFlowsStopsEveryKindThatReadsThem)
{
    FillSubPeriodsOf2012();
    for (const char *table : {"db_lir", "db_xianj"}) {
        SetNull(table, "2012", "fd_quarter4");
        SetNull(table, "2012", "fd_month5");
    }
    ExpectRefusedByEveryKind("季度", "2012年04季度", {"2012年03季度"},
                             QStringLiteral("2012年04季度利润表数据为空，请先输入数据！"));
    // Named with every stated period it holds nothing in.
    ExpectRefusedByEveryKind("月份", "2012年06月", {"2012年05月", "2012年04月"},
                             QStringLiteral("2012年05月利润表数据为空，请先输入数据！"));
    SetNull("db_lir", "2012", "fd_month4");
    ExpectRefusedByEveryKind("月份", "2012年06月", {"2012年05月", "2012年04月"},
                             QStringLiteral("2012年05月、2012年04月利润表数据为空，请先输入数据！"));
    // The periods around them are reported.
    EXPECT_EQ(Run(Kinds[2], "季度", "2012年03季度", {"2012年02季度"}).Status, ReportStatus::Finished);
}

// A comparison year without a cash-flow statement stops the kinds that read the cash flows; a
// kind that reads none of them is written.
TEST_P(AbsentFiguresTest, AYearWithoutACashFlowStatementStopsWhatReadsIt)
{
    Tdm::ExecSQL("delete from db_xianj where fd_date = '2011'");
    const QStringList compare{"2011年", "2010年"};
    const ReportOutcome cash = Run({"现金流量", TReportKind::CashFlow, 0}, "年终", "2012年", compare);
    EXPECT_EQ(cash.Status, ReportStatus::Stopped);
    ASSERT_TRUE(cash.Message);
    EXPECT_EQ(cash.Message->Text, QStringLiteral("2011年现金流量表数据为空，请先输入数据！"));
    EXPECT_EQ(Run({"实现利润", TReportKind::None, 1}, "年终", "2012年", compare).Status, ReportStatus::Finished);
}

// A figure read where a writer's own handler takes what the reader throws (a chart that costs
// the report its picture only) stops the run all the same.
TEST_P(AbsentFiguresTest, AGapAWriterSwallowedStillStopsTheRun)
{
    SetNull("db_lir", "2010", "fd_year");
    bool read = false;
    reportParts().WholeReports[TReportKind::Conclusion] = [&read](TReportRun &Run) {
        try {
            GetItemValue("db_lir", "2010", FixtureCode, "401003", "fd_year", Run.Context);
        } catch (...) {
            read = true;
        }
        Run.Writer.AddParagraph(QStringLiteral("营业收入为0.00万元"));
    };
    const ReportOutcome outcome = Run(Kinds[0], "年终", "2012年", {"2011年", "2010年"}, TReportTarget::Word);
    EXPECT_TRUE(read);
    EXPECT_EQ(outcome.Status, ReportStatus::Stopped);
    ASSERT_TRUE(outcome.Message);
    EXPECT_EQ(outcome.Message->Text, QStringLiteral("2010年利润表数据为空，请先输入数据！"));
    EXPECT_TRUE(outcome.SavedFiles.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, AbsentFiguresTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
