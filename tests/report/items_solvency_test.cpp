// The solvency and debt items on a small company of their own.
#include "ratio_items_fixture.h"

#include "narrative/breakeven_risk.h"
#include "narrative/mixes.h"
#include "narrative/ratio_phrases.h"
#include "narrative/solvency.h"
#include "report/items_solvency.h"

// Checks the solvency and debt texts by storing a few balance and income cells, choosing the
// periods with Use, running an item and comparing what it wrote. The expected text is either a
// literal or the output of the narrative writer for figures worked out by hand, which pins both
// the cells an item reads and the order in which it passes them. Every change of cells is followed
// by another Use before an item runs again. The suite is repeated for each value of testEngines().
class SolvencyItemsTest : public RatioItemsTest {
protected:
    // Current ratios come from 110100 over 210100: 600/300 = 2.0, 500/400 = 1.25 and 450/300 =
    // 1.5, newest year first. Parameter 2016 holds the thresholds of the current ratio and 2017
    // those of the quick ratio.
    void ThreeYears()
    {
        Cells("db_zich", "2012", {{"100100", 2000}, {"110100", 600}, {"210100", 300}, {"115001", 100}, {"116001", 20}});
        Cells("db_zich", "2011", {{"100100", 1800}, {"110100", 500}, {"210100", 400}, {"115001", 150}, {"116001", 10}});
        // With no 115001 or 116001 to take off, the quick ratio of 2010 equals its current ratio,
        // 1.5.
        Cells("db_zich", "2010", {{"100100", 1500}, {"110100", 450}, {"210100", 300}});
        Param("2016", {0.1, 0.05, -0.05, -0.1});
        Param("2017", {0.2, 0.1, -0.1, -0.2});
    }
};

TEST_P(SolvencyItemsTest, CurrentAndQuickRatiosNeedEveryPeriodsLiabilities)
{
    ThreeYears();
    Use("2012年", {"2011年", "2010年"});
    QString current, quick;
    GetCurrentRatioChangeText(current);
    GetQuickRatioChangeText(quick);

    QString expectedCurrent, expectedQuick;
    DescribeRatioChange(Settings(), "流动比率", Labels(), {2.0L, 1.25L, 1.5L}, {0.1L, 0.05L, -0.05L, -0.1L},
                        expectedCurrent);
    // Quick assets are 110100 less 115001 and 116001: 600 - 100 - 20 = 480 and 500 - 150 - 10 =
    // 340.
    DescribeRatioChange(Settings(), "速动比率", Labels(), {480.0L / 300, 340.0L / 400, 1.5L},
                        {0.2L, 0.1L, -0.1L, -0.2L}, expectedQuick);
    EXPECT_FALSE(expectedCurrent.isEmpty());
    EXPECT_EQ(current, expectedCurrent);
    EXPECT_EQ(quick, expectedQuick);

    // No current liabilities in the second comparison period: neither ratio is told at all.
    Cells("db_zich", "2010", {{"210100", 0}});
    Use("2012年", {"2011年", "2010年"});
    current.clear();
    quick.clear();
    GetCurrentRatioChangeText(current);
    GetQuickRatioChangeText(quick);
    EXPECT_EQ(current, "");
    EXPECT_EQ(quick, "");
}

TEST_P(SolvencyItemsTest, PaymentAbilityJoinsCashAndOutlook)
{
    // Cash of 200 + 50 + 10 = 260 covers the 100 + 60 = 160 that is due, and the profit is
    // positive, so both sentences turn out favourable.
    Cells("db_zich", "2012", {{"100100", 2000}, {"111001", 200}, {"111002", 50}, {"111005", 10}, {"211001", 100},
                              {"211002", 60}});
    Cells("db_lir", "2012", {{"420100", 80}});
    Use("2012年", {"2011年"});
    QString text;
    GetPaymentAbilityText(text);
    EXPECT_EQ(text, "从支付能力来看，乙公司2012年是有现金支付能力的。 "
                    "从发展角度来看，按照当前资产的周转速度和盈利水平，公司有能力偿还短期借款。");

    // Cash below loans and notes, and a loss the cash cannot make up for.
    Cells("db_zich", "2012", {{"211001", 250}});
    // The debts are now 250 + 60 = 310 against the same cash of 260. The text still holds the
    // first answer, so the item has to replace it, not append to it.
    Cells("db_lir", "2012", {{"420100", -200}});
    Use("2012年", {"2011年"});
    GetPaymentAbilityText(text);
    EXPECT_EQ(text, "从支付能力来看，乙公司2012年的日常现金支付资金比较紧张，主要依靠短期借款。"
                    "从发展角度来看，按照当前资产的周转速度和盈利水平，公司短期债务的偿还没有充足的资金保证，"
                    "需要依靠借新债还旧债。");
}

TEST_P(SolvencyItemsTest, ShortTermSolvencyChangeComparesDaysAsPrinted)
{
    // Current-asset days 198.18 against 198.40: apart with two decimals, equal with none.
    Cells("db_zich", "2012", {{"100100", 2000}, {"110100", 601}, {"210100", 300}, {"113001", 90}});
    Cells("db_zich", "2011", {{"100100", 1800}, {"110100", 500}, {"210100", 400}, {"113001", 60}});
    // 2010 is not a period of the report, but its balance opens 2011: the average (500 + 492) / 2
    // = 496 gives 496 * 360 / 900 = 198.40 days. For 2012 it is 550.5 * 360 / 1000 = 198.18.
    Cells("db_zich", "2010", {{"100100", 1500}, {"110100", 492}});
    Cells("db_lir", "2012", {{"420100", 80}, {"401003", 1000}});
    Cells("db_lir", "2011", {{"420100", 50}, {"401003", 900}});
    TAnalysisContext &ctx = Use("2012年", {"2011年"});
    QString text;
    GetShortTermSolvencyChangeText(text);
    EXPECT_EQ(text, "公司短期偿债能力提高，这是由公司流动资产周转速度加快、经营活动创造的现金净流量增加引起的，是可靠的。");

    // Without decimals both day counts print as 198, so faster turnover can no longer be named as
    // a cause and the shorter sentence is expected.
    ctx.NumberFormat = "%18.0f";
    GetShortTermSolvencyChangeText(text);
    EXPECT_EQ(text, "公司的短期偿债能力有所提高。");

    // No revenue in the comparison period: the text is emptied, not left as it was.
    Cells("db_lir", "2011", {{"401003", 0}});
    Use("2012年", {"2011年"});
    text = "left over";
    GetShortTermSolvencyChangeText(text);
    EXPECT_EQ(text, "");
}

TEST_P(SolvencyItemsTest, InterestItemsFallBackToFinancialExpenses)
{
    Cells("db_zich", "2012", {{"100100", 2000}, {"111001", 200}, {"119004", 30}, {"111005", 10}, {"211001", 100},
                              {"211002", 60}});
    // 450000 is zero, so the interest is taken from 414593: (200 + 12) / 12 = 17.67 times.
    Cells("db_lir", "2012", {{"430100", 200}, {"414593", 12}, {"450000", 0}});
    Use("2012年", {"2011年"});
    QString coverage, shortTerm;
    GetInterestCoverageText(coverage);
    GetShortTermInterestText(shortTerm);
    EXPECT_TRUE(coverage.contains("从盈利情况来看，公司盈利对利息的保障倍数为17.67倍。")) << coverage.toStdString();
    QString expected;
    // Cash here includes 119004 as well: 200 + 30 + 10 less the debts of 100 and 60 leaves 80.
    WriteShortTermInterestAbility(Settings(), expected, 200 + 30 + 10 - 100 - 60);
    EXPECT_EQ(shortTerm, expected);
}

TEST_P(SolvencyItemsTest, DebtRiskTellsTheConclusionReportTheFinancingEffect)
{
    Cells("db_zich", "2012", {{"100100", 3000}, {"220100", 500}, {"223001", 50}, {"223002", 30}, {"213001", 20},
                              {"211001", 100}, {"320100", 800}});
    Cells("db_lir", "2012", {{"430100", 200}, {"414593", 12}, {"401003", 1000}, {"410100", 300}});
    Param("2048", {0.3, 0.1, 0.7, 0.9});
    Use("2012年", {"2011年"});
    // Only the first two values of parameter 2048 go into the expected texts.
    const TParam thr2{0.3L, 0.1L};

    QString text = "left over", expected;
    GetDebtRiskText(true, text);
    // The 440 is 220100 less 223001 and 223002 plus 213001: 500 - 50 - 30 + 20. The short-term
    // loan of 211001 is passed separately as 100.
    WriteDebtRiskAnalysis(Settings(), Name, "2012年", 12, 200, 440, 100, 800, 1000, 300, thr2, expected);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);

    // While this object lives the item writes the financing effect in place of the full analysis,
    // and its flag is handed on to the writer, so both values are tried.
    ConclusionRun run;
    for (bool mode : {true, false}) {
        QString effect;
        WriteDebtFinancingEffect(Settings(), Name, "2012年", 12, 200, 440, 100, 800, 1000, 300, thr2, mode, effect);
        GetDebtRiskText(mode, text);
        EXPECT_EQ(text, effect) << mode;
    }
}

TEST_P(SolvencyItemsTest, SinglePeriodVerdictsReadTheirParameters)
{
    Cells("db_zich", "2012", {{"100100", 3000}, {"111001", 20}, {"111002", 5}, {"111005", 5}, {"211001", 100},
                              {"211002", 20}, {"110100", 500}, {"210100", 400}, {"115001", 200}, {"116001", 10},
                              {"220100", 300}, {"320100", 900}});
    Cells("db_lir", "2012", {{"430100", 150}, {"414593", 30}});
    // The four limits differ so that a mix-up would show; the writer takes them in the order 1025,
    // 1024, 1026, 1023.
    Param("1025", {1.0});
    Param("1024", {0.8});
    Param("1026", {2.0});
    Param("1023", {1.5});
    Use("2012年", {"2011年"});
    QString verdict, feasibility, expectedVerdict, expectedFeasibility;
    GetShortTermSolvencyVerdictText(verdict);
    GetBorrowingFeasibilityText(feasibility);
    // Net cash is 20 + 5 + 5 - 100 - 20 = -90, the current ratio 500/400 = 1.25 and the quick
    // ratio (500 - 200 - 10) / 400 = 0.725.
    WriteShortTermSolvencyVerdict(Settings(), {1.0L, 0.8L, 2.0L, 1.5L}, expectedVerdict, 20, 5, 5, 100, 20, 500, 400,
                                  200, 10);
    WriteBorrowingFeasibility(Settings(), expectedFeasibility, 150, 100, 300, 900, 30);
    // Net cash below zero and a current ratio of 1.25 between 1.0 and 2.0.
    EXPECT_EQ(verdict, "公司缺乏短期偿债能力，并且出现了支付危机。");
    EXPECT_EQ(verdict, expectedVerdict);
    EXPECT_FALSE(expectedFeasibility.isEmpty());
    EXPECT_EQ(feasibility, expectedFeasibility);
}

INSTANTIATE_TEST_SUITE_P(Engines, SolvencyItemsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
