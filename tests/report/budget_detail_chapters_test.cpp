// The budget-detail chapters run from the report panel's choices on the sample company's detail
// budgets, to the page, .docx and .pptx.
#include "report_fixture.h"

#include "ooxml_probe.h"
#include "exhibits/chart_request.h"
#include "exhibits/charts/chart_host.h"
#include "report/budget_detail_chapters.h"
#include "shell/data_module.h"

#include <QHash>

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
    // The company's rows of the profit breakdown marked for the analysis.
    static QStringList MarkedItems()
    {
        const dataset::DataSet marks = Tdm::OpenSQL(
            "select fd_code from db_lirf_list where fd_comcode = '100001' and Fd_checked = 'a' order by fd_code");
        QStringList codes;
        for (int r = 0; r < marks.rowCount(); ++r)
            codes << marks.asString(r, 0);
        return codes;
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

// A budget or last year's figure that is not there is no bar of 0 and no label in an item's chart,
// nor a series of 0 named in the legend of its monthly chart: the sample's administrative expenses
// have no months of 2011 and no budget of a quarter.
TEST_P(BudgetDetailChaptersTest, AnItemsChartsLeaveOutTheFiguresThatAreNotThere)
{
    FillSubPeriodsOf2012();
    // The periods' own actual figures (the sample keeps the year's alone; without them the report is
    // refused).
    Tdm::ExecSQL("update db_guanlify set fd_month5 = fd_year / 12, fd_month6 = fd_year / 12, fd_quarter2 = fd_year / 4 "
                 "where fd_date = '2012'");
    QHash<QString, QStringList> labels, series;
    SetChartDrawer([&](const TChartRequest &R) {
        labels[R.Title] = R.Labels;
        series[R.Title] = R.SeriesNames;
        return QImage(4, 4, QImage::Format_RGB32);
    });
    const struct {
        const char *kind, *analysis, *compare;
        QStringList bars, monthly;
    } cases[] = {
        {"年终", "2012年", "2011年", {"本期实际", "本期预算", "上年同期"}, {}},
        {"月份", "2012年06月", "2012年05月", {"本期实际", "本期预算"}, {"实际数", "预算数"}},
        {"季度", "2012年02季度", "2012年01季度", {"本期实际"}, {"实际数", "预算数"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.analysis);
        labels.clear();
        series.clear();
        const QString analysis = QString::fromUtf8(c.analysis);
        ASSERT_EQ(Run(QStringLiteral("4"), TReportTarget::Html, QString::fromUtf8(c.kind), analysis,
                      QString::fromUtf8(c.compare))
                      .Status,
                  ReportStatus::Finished);
        EXPECT_EQ(labels.value("华信机械有限公司" + analysis + "管理费用实际对比图"), c.bars);
        EXPECT_EQ(series.value("华信机械有限公司" + analysis + "管理费用实际预算对比图"), c.monthly);
    }
}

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
    // May's own actual figures of every detail table (the sample keeps the year's alone).
    for (const char *table : {"db_lirf", "db_shouru", "db_chengben", "db_yingyefy", "db_guanlify", "db_caiwufy", "db_common"})
        Tdm::ExecSQL(QStringLiteral("update %1 set fd_month5 = fd_year / 12 where fd_date = '2012'").arg(QLatin1String(table)));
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
    // The last chapter, the cost one, leaves the company's cost items marked; another company's marks stay.
    EXPECT_EQ(MarkedItems(), (QStringList{"401504", "c01", "c02"}));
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

// Each chapter analyses its own items: the revenue chapter the revenue items and the products with
// the figures db_shouru holds, the cost chapter the cost items (营业成本 and its product costs, here
// budgeted low enough for the rules to take them) and nothing of the revenue.
TEST_P(BudgetDetailChaptersTest, RevenueAndCostChaptersAnalyseTheirOwnItemsWithTheirFigures)
{
    Tdm::ExecSQL("update db_lirfy set fd_year = 14000 where fd_comcode = '100001' and fd_date = '2012' and fd_code = '401504'");
    Tdm::ExecSQL("update db_lirfy set fd_year = 8000 where fd_comcode = '100001' and fd_date = '2012' and fd_code = 'c01'");
    ASSERT_EQ(Run(QStringLiteral("1"), TReportTarget::Html).Status, ReportStatus::Finished);
    EXPECT_EQ(MarkedItems(), (QStringList{"p01", "p0101", "p0102", "p02"}));
    const QStringList revenue = ReportPageTexts();
    const QStringList products = Between(revenue, "(二)" + QStringLiteral("华信机械有限公司分项目收入预算分析"));
    ASSERT_GT(products.size(), 2) << revenue.join('\n').toStdString();
    EXPECT_EQ(products[1], "1.主营产品分析");
    EXPECT_TRUE(products[2].contains("2012年华信机械有限公司主营产品为13,796.00万元，同比增加2,296.00万元"))
        << products[2].toStdString();

    ASSERT_EQ(Run(QStringLiteral("2"), TReportTarget::Html).Status, ReportStatus::Finished);
    EXPECT_EQ(MarkedItems(), (QStringList{"401504", "c01", "c02"}));
    const QStringList cost = ReportPageTexts();
    const QStringList byUnit = Between(cost, "(一)" + QStringLiteral("华信机械有限公司分单位成本预算分析"), "(二)");
    ASSERT_GT(byUnit.size(), 2) << cost.join('\n').toStdString();
    EXPECT_EQ(byUnit[1], "1.营业成本分析");
    EXPECT_TRUE(byUnit.contains("（1）数控机床成本分析")) << byUnit.join('\n').toStdString();
    EXPECT_FALSE(byUnit.join('\n').contains("收入")) << byUnit.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, BudgetDetailChaptersTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
