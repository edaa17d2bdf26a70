// The budget-detail chapters run from the report panel's choices on the sample company's detail
// budgets, to the page, .docx and .pptx.
#include "report_fixture.h"

#include "ooxml_probe.h"
#include "exhibits/chart_request.h"
#include "exhibits/charts/chart_host.h"
#include "report/budget_detail_chapters.h"
#include "shell/data_module.h"

namespace {

class BudgetDetailChaptersTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        RegisterBudgetDetailChapters();
        ConnectTableCharts();
    }
    void TearDown() override
    {
        SetChartDrawer({});
        ReportDbTest::TearDown();
    }
    ReportOutcome Run(const QString &Kind, TReportTarget Target, const QString &PeriodKind = QStringLiteral("年终"),
                      const QString &Analysis = QStringLiteral("2012年"), const QString &Compare = QStringLiteral("2011年"))
    {
        ReportRequest r = YearEndRequest(Target);
        r.PeriodKind = PeriodKind;
        r.YearListText = Analysis;
        r.AnalysisEntry = Analysis;
        r.CompareEntries = {Compare};
        reportRunState().BudgetReportKind = Kind;
        RecordingProgress progress;
        return RunReport(r, progress, nullptr);
    }
};

TEST_P(BudgetDetailChaptersTest, OneChapterOnThePageNumberedByTheRun)
{
    const ReportOutcome outcome = Run(QStringLiteral("3"), TReportTarget::Html);
    ASSERT_EQ(outcome.Status, ReportStatus::Finished);
    const QStringList lines = ReportPageTexts();
    EXPECT_TRUE(lines.contains("一、销售费用预算明细执行情况分析")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("1.销售费用分析"));
    EXPECT_FALSE(lines.join('|').contains("二、"));
}

TEST_P(BudgetDetailChaptersTest, AllChaptersInTheDocumentAndOnSlidesAndOtherCompaniesKeepTheirMarks)
{
    Tdm::ExecSQL("insert into db_lirf_list (Fd_selfID, fd_ParaentID, fd_code, fd_name, fd_comcode, Fd_checked) "
                 "values (1, 0, 'x01', '别家的项目', 'R009', 'a')");
    const ReportOutcome word = Run(QStringLiteral("100"), TReportTarget::Word, QStringLiteral("月份"),
                                   QStringLiteral("2012年05月"), QStringLiteral("2012年04月"));
    ASSERT_EQ(word.SavedFiles.size(), 1);
    QStringList paragraphs;
    for (const ProbeBlock &b : ReadDocxFile(word.SavedFiles[0]).body)
        if (!b.isTable)
            paragraphs << b.paragraph.text().trimmed();
    const QStringList expected{"一、收入预算分析", "(一)华信机械有限公司分单位收入预算分析", "1.数控机床收入分析",
                               "(二)华信机械有限公司分项目收入预算分析", "二、成本预算分析",
                               "三、销售费用预算明细执行情况分析", "四、管理费用预算明细执行情况分析",
                               "五、财务费用预算明细执行情况分析", "六、自定义费用费用预算明细执行情况分析"};
    qsizetype at = -1;
    for (const QString &e : expected) {
        const qsizetype next = paragraphs.indexOf(e, at + 1);
        EXPECT_GT(next, at) << e.toStdString();
        at = std::max(at, next);
    }
    // The company's revenue items are marked; another company's marks stay.
    const dataset::DataSet marks =
        Tdm::OpenSQL("select fd_code, Fd_checked from db_lirf_list where fd_comcode = '100001' order by fd_code");
    for (int r = 0; r < marks.rowCount(); ++r)
        EXPECT_EQ(marks.asString(r, 1), marks.asString(r, 0).startsWith('p') ? "a" : "") << marks.asString(r, 0).toStdString();
    EXPECT_EQ(Tdm::OpenSQL("select Fd_checked from db_lirf_list where fd_comcode = 'R009'").asString(0, 0), "a");

    const ReportOutcome slides = Run(QStringLiteral("100"), TReportTarget::Ppt);
    ASSERT_EQ(slides.SavedFiles.size(), 1);
    QStringList titles;
    int pictures = 0;
    for (const ProbeSlide &s : ReadPptxFile(slides.SavedFiles[0]).slides) {
        titles << s.title.join(' ');
        pictures += s.pictures;
    }
    EXPECT_TRUE(titles.join('|').contains("三、销售费用预算明细执行情况分析"));
    EXPECT_GT(pictures, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, BudgetDetailChaptersTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
