// The detail budget report of one item list on the sample company: depth, rules, marks and the
// exhibits of a year and of a month.
#include "budget_fixture.h"

#include "budget/budget_detail_exhibits.h"
#include "budget/detail_budget_report.h"

namespace {

// Every call as one line: "H3:", "L:", "P:" with the text, "C:" with the chart's title, "T:" with
// the table's title.
class DetailWriter final : public TReportWriter {
public:
    bool IsHtml() const override { return true; }
    void BeginDocument(const QString &, const QString &) override {}
    void AddHeading1(const QString &T) override { Calls << "H1:" + T; }
    void AddHeading2(const QString &T) override { Calls << "H2:" + T; }
    void AddHeading3(const QString &T) override { Calls << "H3:" + T; }
    void AddLeadText(const QString &T) override { Calls << "L:" + T; }
    void AddParagraph(const QString &T) override { Calls << "P:" + T; }
    void AddChart(const QImage &P) override { Calls << "C:" + P.text(QStringLiteral("Title")); }
    void AddTable(const QString &, const QStringList &, const dataset::DataSet &, const QString &) override {}
    void AddGroupedTable(const QString &, const QStringList &, const QStringList &, const dataset::DataSet &,
                         const QString &) override
    {
    }
    void AddGroupedKeyTable(const QString &, const QStringList &, const QStringList &, const dataset::DataSet &,
                            const QString &) override
    {
    }
    void AddChangeTable(const QString &T, const QStringList &, const QStringList &, const dataset::DataSet &, int) override
    {
        Calls << "T:" + T;
    }
    void AddBudgetTable(const QString &T, const QStringList &, const QStringList &S, const dataset::DataSet &D,
                        int) override
    {
        Calls << "T:" + T;
        SubHeaders << S.size();
        Rows << D;
    }
    void AddWideGroupedTable(const QString &, const QStringList &, const QStringList &, int,
                             const dataset::DataSet &) override
    {
    }
    void AddTextTable(const QString &, const QStringList &, const QList<QStringList> &) override {}
    QStringList Headings() const
    {
        QStringList out;
        for (const QString &c : Calls)
            if (c.startsWith("H3:"))
                out << c.mid(3);
        return out;
    }
    QStringList Calls;
    QList<int> SubHeaders;
    QList<dataset::DataSet> Rows;
};

class DetailBudgetReportTest : public BudgetDbTest {
protected:
    void SetUp() override
    {
        BudgetDbTest::SetUp();
        SetChartDrawer([this](const TChartRequest &Request) {
            Charts << Request;
            QImage picture(2, 2, QImage::Format_RGB32);
            picture.setText(QStringLiteral("Title"), Request.Title);
            return picture;
        });
    }
    static void Rules(std::initializer_list<std::pair<const char *, const char *>> On)
    {
        Tdm::ExecSQL(QStringLiteral("update db_BaoGaoSheZhiys set Flag = ? where fd_comcode = ?"), {0, SampleCode});
        for (const auto &[code, threshold] : On)
            Tdm::ExecSQL(QStringLiteral("update db_BaoGaoSheZhiys set Flag = ?, Fd_SheZhi = ? where fd_comcode = ? and fd_code = ?"),
                         {1, QLatin1String(threshold), SampleCode, QLatin1String(code)});
    }
    DetailWriter Report(const char *List)
    {
        DetailWriter w;
        DetailBudgetReport(w, QLatin1String(List), {});
        return w;
    }
};

TEST_P(DetailBudgetReportTest, YearReportOfDepthThreeWithRulesOneAndTwo)
{
    DetailPeriods("年终", "2012年", {"2011年"});
    const DetailWriter w = Report("db_guanlify_list");
    // 414502 above its budget; of its children 管理人员工资 above (rule 1), 差旅费 without budget
    // (kept by rule 1), 折旧费 below (rule 2); 办公费 on budget is left out.
    EXPECT_EQ(w.Headings(), QStringList({"    1.管理费用分析", "    （1）管理人员工资分析", "    （2）差旅费分析",
                                         "    （3）折旧费分析"}));
    // A year: one chart an item, no monthly or running-total exhibits; the child tables of 管理费用.
    EXPECT_EQ(w.Calls.mid(0, 6), QStringList({"H3:    1.管理费用分析", "L:管理费用预算分析",
                                               "P:" + w.Calls.value(2).mid(2), "C:华信机械有限公司2012年管理费用实际对比图",
                                               "T:预算执行情况表", "T:与上年同期对比表"}));
    EXPECT_TRUE(w.Calls.value(2).startsWith("P:2012年华信机械有限公司管理费用为1,400.00万元，完成当期预算的116.67%"))
        << w.Calls.value(2).toStdString();
    EXPECT_EQ(w.SubHeaders.value(0), 3);
    EXPECT_FALSE(w.Calls.join('|').contains("累计"));
    // The budget table's rows are the children, eight fields each.
    ASSERT_EQ(w.Rows.value(0).rowCount(), 4);
    EXPECT_EQ(w.Rows[0].asString(0, 0), "管理人员工资");
    EXPECT_EQ(w.Rows[0].asString(0, 5), "17.14%");
    EXPECT_EQ(w.Rows[0].fieldCount(), 8);
    EXPECT_EQ(w.Rows[0].asString(3, 5), "N/A"); // 差旅费 has no budget

    // All six output flags off: headings, lead text and empty sentences, nothing else.
    Tdm::ExecSQL("update db_BaoGaoSheZhiys set Fd_SheZhi = '0' where fd_comcode = '100001' and fd_code in "
                 "('14','15','16','17','18','19')");
    const DetailWriter quiet = Report("db_guanlify_list");
    for (const QString &call : quiet.Calls)
        EXPECT_TRUE(call.startsWith("H3:") || call.startsWith("L:") || call == "P:") << call.toStdString();
}

TEST_P(DetailBudgetReportTest, RulesAreAUnionAndZeroBudgetsFollowTheRule)
{
    DetailPeriods("年终", "2012年", {"2011年"});
    Rules({{"2", "90"}, {"5", "10"}});
    // 销售费用 grew 10.77%; 广告费 is below budget and grew, 运输费 grew: 广告费 once, first.
    EXPECT_EQ(Report("db_yingyefy_list").Headings(),
              QStringList({"    1.销售费用分析", "    （1）广告费分析", "    （2）运输费分析"}));
    const QStringList withoutBudget{QStringLiteral("41450204")};
    EXPECT_EQ(SelectItemsByRule(withoutBudget, {}, QStringLiteral("db_guanlify"), 1, 110), withoutBudget);
    EXPECT_TRUE(SelectItemsByRule(withoutBudget, {}, QStringLiteral("db_guanlify"), 2, 90).isEmpty());
    EXPECT_TRUE(SelectItemsByRule(withoutBudget, {}, QStringLiteral("db_guanlify"), 13, 90).isEmpty());
}

TEST_P(DetailBudgetReportTest, UnmarkedProfitBreakdownItemsAreNeitherAnalysedNorDescendedInto)
{
    DetailPeriods("年终", "2012年", {"2011年"});
    // p0102 is marked but its parent p01 is not; p02 is marked and below budget.
    Tdm::ExecSQL("update db_lirf_list set Fd_checked = 'a' where fd_comcode = '100001' and fd_code in ('p0102', 'p02')");
    EXPECT_EQ(Report("db_lirf_list").Headings(), QStringList({"    1.通用机械收入分析"}));
    // Without a depth setting nothing is analysed.
    Tdm::ExecSQL("update db_BaoGaoSheZhiys set Fd_SheZhi = '三' where fd_comcode = '100001' and fd_name = '分析层次'");
    EXPECT_TRUE(Report("db_lirf_list").Calls.isEmpty());
    EXPECT_THROW(Report("db_zich"), std::invalid_argument);
}

TEST_P(DetailBudgetReportTest, MonthReportWithItsChartsAndRunningTotals)
{
    DetailPeriods("月份", "2012年05月", {"2012年04月"});
    const DetailWriter w = Report("db_guanlify_list");
    const QStringList first = w.Calls.mid(0, w.Calls.indexOf("H3:    （1）管理人员工资分析"));
    EXPECT_TRUE(first.contains("C:华信机械有限公司2012年05月管理费用实际预算对比图"));
    EXPECT_TRUE(first.contains("C:华信机械有限公司2012年05月管理费用累计对比图"));
    EXPECT_TRUE(first.contains("T:累计预算执行情况表"));
    EXPECT_TRUE(first.contains("T:与上年同期累计对比表"));
    EXPECT_EQ(w.SubHeaders.value(0), 5);
    // The monthly chart: twelve months of the actual and the budget series; 2011 has no month of
    // the expenses, so no series of last year reads 0 every month.
    const TChartRequest &monthly = Charts[0];
    EXPECT_EQ(monthly.SeriesNames, QStringList({"实际数", "预算数"}));
    EXPECT_EQ(monthly.Labels.size(), 12);
    EXPECT_NEAR(double(monthly.Data[1][4]), 100, 1e-9);
}

TEST_P(DetailBudgetReportTest, AnAbsentAnnualBudgetReadsAsNoFigure)
{
    Tdm::ExecSQL(QStringLiteral("update db_guanlifyy set fd_year = null where fd_comcode = ? and fd_code = ?"),
                 {SampleCode, QStringLiteral("41450201")});
    DetailPeriods("月份", "2012年05月", {"2012年04月"});
    const DetailWriter w = Report("db_guanlify_list");
    QStringList annual;
    for (const dataset::DataSet &table : w.Rows)
        for (int r = 0; r < table.rowCount(); ++r)
            if (table.value(r, 0).toString() == u"管理人员工资" && table.fieldCount() == 8)
                annual << table.value(r, 6).toString() + " " + table.value(r, 7).toString();
    // Its month budget is there, its year's is not: N/A and no completion, not 0.00.
    ASSERT_FALSE(annual.isEmpty());
    for (const QString &cell : annual)
        EXPECT_EQ(cell, "N/A N/A");
}

TEST_P(DetailBudgetReportTest, RunningTotalChartReadsTheYearBeforeTheAnalysisYear)
{
    // Without a running total of May 2011 there is no bar of last year, rather than one of 0.
    DetailPeriods("月份", "2012年05月", {"2012年04月"});
    ItemCumulativeChart(SampleCode, SampleName, QStringLiteral("p01"), QStringLiteral("数控机床收入"),
                        QStringLiteral("db_lirf"));
    EXPECT_EQ(Charts.last().Labels, QStringList({"本期累计", "年预算", "累计预算"}));
    EXPECT_EQ(Charts.last().Data[0].size(), 3);
    EXPECT_NEAR(double(Charts.last().Data[0][1]), 12000, 1e-9);

    SetStatementCells("db_lirfc", SampleCode, "2011", {{"p01", 4000}}, "fd_month5");
    // May against April: the comparison year is the analysis year, last year's bar still 2011.
    DetailPeriods("月份", "2012年05月", {"2012年04月"});
    ItemCumulativeChart(SampleCode, SampleName, QStringLiteral("p01"), QStringLiteral("数控机床收入"),
                        QStringLiteral("db_lirf"));
    const TChartRequest &chart = Charts.last();
    EXPECT_EQ(chart.Labels, QStringList({"本期累计", "上年同期累计", "年预算", "累计预算"}));
    EXPECT_NEAR(double(chart.Data[0][0]), 5750, 1e-9);
    EXPECT_NEAR(double(chart.Data[0][1]), 4000, 1e-9);
    EXPECT_NEAR(double(chart.Data[0][2]), 12000, 1e-9);
    EXPECT_NEAR(double(chart.Data[0][3]), 5000, 1e-9);

    // Nor a bar of an annual or running budget that is not stored: the sample budgets no running
    // total of a quarter, and here no year of p01 either.
    const auto quarterLabels = [] {
        DetailPeriods("季度", "2012年02季度", {"2012年01季度"});
        ItemCumulativeChart(SampleCode, SampleName, QStringLiteral("p01"), QStringLiteral("数控机床收入"),
                            QStringLiteral("db_lirf"));
    };
    quarterLabels();
    EXPECT_EQ(Charts.last().Labels, QStringList({"本期累计", "年预算"}));
    Tdm::ExecSQL("update db_lirfy set fd_year = null where fd_comcode = ? and fd_code = 'p01'", {SampleCode});
    quarterLabels();
    EXPECT_EQ(Charts.last().Labels, QStringList({"本期累计"}));
    EXPECT_EQ(Charts.last().Data[0].size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, DetailBudgetReportTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
