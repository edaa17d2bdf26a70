// The profit, profit-quality and growth-trend items on a small company of their own.
#include "items_rows.h"

#include "narrative/phrase_library.h"
#include "narrative/profit_quality.h"
#include "narrative/profit_revenue.h"
#include "narrative/ratio_phrases.h"
#include "report/item_frame.h"
#include "report/items_profit.h"
#include "report/trend_text.h"

#include <functional>

namespace {

// Builds a threshold list of 11 entries, the four bounds first and zeros after them, for the cases
// that hand DescribeProfitChange a longer list than the plain four-entry ones used further down.
TParam Thr11(double a, double b, double c, double d)
{
    TParam t(11, 0.0L);
    t[0] = a;
    t[1] = b;
    t[2] = c;
    t[3] = d;
    return t;
}

} // namespace

// Checks the profit, profit quality and growth items by the same comparison: the item reads seeded
// rows, the writer gets hand-worked figures, and the texts must match. The seeded years are built
// to disagree in telling ways: the comparison company differs from the company's own 2011, the
// 2011 operating profit does not follow from its items, and the 2010 equity is zero. UseCompany
// comes before changes to the context, such as CompareCorpCode, and again after changes to the
// tables.
class ProfitItemsTest : public ItemsDbTest {
protected:
    void SetUp() override
    {
        ItemsDbTest::SetUp();
        // The 2012 items explain the operating profit fully once 401501 is left out: 1000 - 600 -
        // 50 - 80 - 100 - 20 = 150, the value of 420100. The drivers test relies on this.
        Rows("db_lir", "2012",
             {{"401003:一、营业收入", 1000}, {"401504:减：营业成本", 600}, {"401505:营业税金及附加", 50},
              {"401501:其他业务支出", 10}, {"414506:销售费用", 80}, {"414502:管理费用", 100}, {"414593:财务费用", 20},
              {"410100", 350}, {"420100", 150}, {"425001:投资收益", 30}, {"427001", 12}, {"427501", 7},
              {"426001", 3}, {"428081", 2}, {"430100", 188}, {"440100", 140}});
        // Here the items make 800 - 500 - 40 - 60 - 90 - 0 = 110 while 420100 says 70. The gap of
        // 40 is intended and appears as 其他项目 in the drivers text.
        Rows("db_lir", "2011",
             {{"401003:一、营业收入", 800}, {"401504:减：营业成本", 500}, {"401505:营业税金及附加", 40},
              {"414506:销售费用", 60}, {"414502:管理费用", 90}, {"414593:财务费用", 0}, {"410100", 260},
              {"420100", 70}, {"425001:投资收益", 0}, {"427001", 5}, {"427501", 5}, {"430100", 75}, {"440100", 56}});
        Rows("db_lir", "2010", {{"401003", 700}, {"440100", 40}});
        Rows("db_zich", "2012", {{"113001", 200}, {"212001", 90}, {"115001", 300}, {"116001", 4}, {"146003", 6},
                                 {"320100", 900}, {"100100", 2000}});
        Rows("db_zich", "2011", {{"113001", 150}, {"212001", 80}, {"115001", 250}, {"320100", 800}, {"100100", 1800}});
        Rows("db_zich", "2010", {{"320100", 0}, {"100100", 1500}});
        Rows("db_xianj", "2012", {{"611001", 900}});
        // The comparison company of the items that read period 1 for it.
        Rows("db_lir", "2011", {{"430100", 90}, {"420100", 95}, {"425001", 8}, {"427001", 9}, {"427501", 1}, {"401003", 850}}, Other);
        Rows("db_zich", "2011", {{"113001", 120}}, Other);
        Threshold("2001", 0.1, 0.3, -0.1, -0.3);
        Threshold("2003", 0.05, 0.2, -0.05, -0.2);
        Threshold("2004", 0.1, 0.5, -0.1, -0.5);
        Threshold("2005", 0.2, 0.6, -0.2, -0.6);
        Threshold("2006", 0.1, 0.2, -0.1, -0.2);
        Threshold("2007", 0.1, 0.3, -0.1, -0.3);
        Threshold("2021", 0.1, 0.3, -0.1, -0.3);
    }
};

TEST_P(ProfitItemsTest, ChangeItemsReadPeriodOneForTheComparisonCompany)
{
    UseCompany();
    // Has to come after UseCompany, which prepares the context. Period 0 stays with the analysed
    // company; only period 1 is taken from the other one.
    analysisContext().CompareCorpCode = Other;
    using Item = void (*)(QString &, TAnalysisContext &);
    const struct {
        Item item;
        const char *name;
        double current, prior;
        TParam thresholds;
    } cases[] = {
        {GetTotalProfitText, "实现利润", 188, 90, Thr11(0.1, 0.3, -0.1, -0.3)},
        {GetOperatingProfitText, "营业利润", 150, 95, Thr11(0.05, 0.2, -0.05, -0.2)},
        {GetInvestmentIncomeText, "投资收益", 30, 8, Thr11(0.1, 0.5, -0.1, -0.5)},
        // The non-operating result is income less expense in each period.
        {GetNonOperatingProfitText, "营业外利润", 5, 8, Thr11(0.2, 0.6, -0.2, -0.6)},
    };
    for (const auto &c : cases) {
        QString expected;
        DescribeProfitChange(Settings(), QString::fromUtf8(c.name), Labels(), {c.current, c.prior}, c.thresholds,
                             expected);
        ASSERT_FALSE(expected.isEmpty()) << c.name;
        QString text;
        c.item(text, analysisContext());
        EXPECT_EQ(text, expected) << c.name;
    }
}

TEST_P(ProfitItemsTest, OperatingProfitDriversSplitRaisingAndLoweringItems)
{
    UseCompany();
    QString text;
    GetOperatingProfitDriversText(text);

    // List A: revenue-like items, list B: cost-like items, each by the 2011 value, largest first;
    // 401501 is no item of 营业利润. The company keeps the old format (主营业务利润 among its rows), whose
    // 营业利润 holds no 投资收益. 2011's 营业利润 is 40 below what its items make: what they leave
    // unexplained is told as 其他项目, so that the text adds up to the change of 80.
    TParam changesA(ContributionSlots, 0.0L), changesB(ContributionSlots, 0.0L);
    QStringList namesA(ContributionSlots, QString()), namesB(ContributionSlots, QString());
    namesA[0] = "营业收入", changesA[0] = 200;
    // The unexplained part goes from -40 in 2011 to 0 in 2012, a change of +40. With it the text
    // balances: 200 + 40 raised, 100 + 10 + 20 + 10 + 20 = 160 lowered, which leaves the 80
    // between 70 and 150.
    namesA[1] = "其他项目", changesA[1] = 40;
    // Ordered by the 2011 amounts 500, 90, 60, 40 and 0, not by the size of the change; 销售费用
    // changed more than 管理费用 and still comes after it.
    const char *b[] = {"营业成本", "管理费用", "销售费用", "营业税金及附加", "财务费用"};
    const double bChanges[] = {100, 10, 20, 10, 20};
    for (int i = 0; i < 5; ++i) {
        namesB[i] = QString::fromUtf8(b[i]);
        changesB[i] = bChanges[i];
    }
    QString expected;
    DescribeItemContributions(Settings(), "营业利润", Labels(), Subjects(), {150, 70}, changesA, changesB, namesA, namesB,
                              expected);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(text.contains("增加项与减少项相抵，使营业利润增长80.00万元。")) << text.toStdString();
    EXPECT_FALSE(text.contains("其他业务支出")) << text.toStdString();
    EXPECT_FALSE(text.contains("投资收益")) << text.toStdString();
}

TEST_P(ProfitItemsTest, RevenueCostAuthenticityAndSources)
{
    UseCompany();
    analysisContext().CompareCorpCode = Other;
    const TParam t2006{0.1, 0.2, -0.1, -0.2}, t2007{0.1, 0.3, -0.1, -0.3}, t2003{0.05, 0.2, -0.05, -0.2};

    // Both periods for the analysed company, whatever CompareCorpCode is.
    QString expected, text;
    WriteRevenueCostChange(Settings(), Subjects(), Labels(), {350, 260}, {1000, 800}, {150, 70}, {600, 500}, t2006,
                           expected);
    GetRevenueCostChangeText(text);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);

    expected.clear(), text.clear();
    WriteProfitSources(Settings(), Subjects(), Labels(), {188, 75}, {150, 70}, {30, 0}, {5, 0}, {2, 0}, {3, 0},
                       expected);
    GetProfitSourcesText(text);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);

    // Period 1 of the comparison company; revenue thresholds first.
    expected.clear(), text.clear();
    // Operating profit, revenue and receivables each set the company's 2012 against the other
    // company's 2011: 150 to 95, 1000 to 850 and 200 to 120.
    WriteRevenueProfitMatrix(Settings(), {150, 95}, {1000, 850}, {200, 120}, t2007, t2003, expected);
    GetProfitAuthenticityText(text);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);
    // The matrix item ran last, so the exhibit buffer must hold its three codes and nothing from
    // the two items before it.
    EXPECT_EQ(exhibitBuffer().ExhibitItemCount, 3);
    EXPECT_EQ(exhibitBuffer().ExhibitItemCodes, QStringList({"401003", "420100", "113001"}));
}

TEST_P(ProfitItemsTest, ProfitQualityJoinsItsThreeParts)
{
    const struct {
        double income, expense, subsidy;
        // The expected word matches the largest of the non-operating result, the subsidy and zero,
        // where zero means 以前年度调整 and the subsidy wins a tie. The four cases compare 5, 3, 0, then
        // -5, -3, 0, then -5, 0, 0, then -5, -6, 0.
        const char *word;
    } cases[] = {{12, 7, 3, "营业外收支业务"}, {0, 5, -3, "以前年度调整"}, {0, 5, 0, "补贴收入"}, {0, 5, -6, "以前年度调整"}};
    // An investment loss and a small operating share make the source word part of the text.
    Tdm::ExecSQL("delete from db_lir where fd_code in ('420100', '425001') and fd_date = '2012'");
    Tdm::ExecSQL("delete from db_zich where fd_code = '113001' and fd_date = '2011'");
    Rows("db_lir", "2012", {{"420100", 90}, {"425001", -30}});
    Rows("db_zich", "2011", {{"113001", 100}});
    for (const auto &c : cases) {
        Tdm::ExecSQL("delete from db_lir where fd_code in ('427001', '427501', '426001') and fd_date = '2012'");
        Rows("db_lir", "2012", {{"427001", c.income}, {"427501", c.expense}, {"426001", c.subsidy}});
        UseCompany();
        // The text lives in shared state. Planting an old value shows that the preparation
        // replaces it and does not append, since the final comparison allows the three parts only.
        otherProfitText() = "from an earlier run";
        PrepareProfitQualityText();

        QString t1, t2, t3;
        WriteRevenueQuality(Settings(), Labels(), 900, {200, 100}, 1000, t1);
        // Costs 600 + 50 + 100 + 20 + 80, bad assets 4 + 6, new receivables 100.
        WriteAdjustedOperatingProfit(Settings(), Labels(), t2, 90, 0, 100, 350, 1000, 10, 850, 188, -30, 90, 1000);
        const double other = c.income - c.expense + c.subsidy;
        WriteProfitSourceReliability(Settings(), Labels(), QString::fromUtf8(c.word), 188, 90, -30, other, 100, 1000,
                                     350, 10, 850, t3);
        ASSERT_FALSE(t1.isEmpty());
        ASSERT_FALSE(t2.isEmpty());
        EXPECT_EQ(otherProfitText(), t1 + t2 + t3) << c.word;
        // Also guards the third part, which has no check of its own for being empty: the source
        // word must be in the joined text.
        EXPECT_TRUE(otherProfitText().contains(QString::fromUtf8(c.word))) << c.word;
    }
}

TEST_P(ProfitItemsTest, GrowthTrendsNeedThreePeriodsAndNonZeroDivisors)
{
    UseCompany(true);
    const struct {
        void (*item)(QString &, TAnalysisContext &);
        const char *name;
        std::array<double, 3> values;
        std::array<double, 4> thresholds;
    } cases[] = {
        {GetSalesGrowthTrendText, "销售收入", {1000, 800, 700}, {0.1, 0.3, -0.1, -0.3}},
        {GetNetProfitGrowthTrendText, "净利润", {140, 56, 40}, {0.1, 0.3, -0.1, -0.3}},
    };
    for (const auto &c : cases) {
        In_Paramer p;
        for (int k = 0; k < 3; ++k) {
            p.Values[size_t(k)] = c.values[size_t(k)];
            p.Labels[size_t(k)] = analysisContext().PeriodLabels[size_t(k)];
        }
        // Growth of each period over the one before it: for sales 200 / 800 = 0.25 and 100 / 700 =
        // 0.143, for net profit 84 / 56 = 1.5 and 16 / 40 = 0.4.
        p.Rates[0] = (c.values[0] - c.values[1]) / c.values[1];
        p.Rates[1] = (c.values[1] - c.values[2]) / c.values[2];
        p.Thresholds = c.thresholds;
        p.CompanyName = "乙公司";
        p.ItemName = QString::fromUtf8(c.name);
        p.PeriodWord = "年";
        QString expected, text;
        DescribeThreePeriodTrend(p, expected);
        ASSERT_FALSE(expected.isEmpty());
        c.item(text, analysisContext());
        EXPECT_EQ(text, expected) << c.name;
    }

    // Equity of 2010 is 0: no text even with three periods.
    QString text = "kept";
    GetEquityGrowthTrendText(text);
    EXPECT_EQ(text, "kept");

    // Two periods: the item says it needs three, unless the divisor is zero.
    UseCompany(false);
    GetSalesGrowthTrendText(text);
    // The notice replaces the earlier content of the string, which was still the preset word at
    // this point.
    EXPECT_EQ(text, "本分析需要三期数据。");
    // Without 2011 revenue the first growth rate would divide by zero. The empty result shows that
    // this case wins over the notice about three periods, although only two are loaded.
    Tdm::ExecSQL("delete from db_lir where fd_code = '401003' and fd_date = '2011'");
    UseCompany(false);
    text.clear();
    GetSalesGrowthTrendText(text);
    EXPECT_EQ(text, "");
}

INSTANTIATE_TEST_SUITE_P(Engines, ProfitItemsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
