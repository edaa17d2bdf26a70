/*
 * Checks the sentences written about break-even point, operating safety, debt risk, financing
 * effect and liability growth, with figures chosen so that ratios land inside a band or exactly on
 * its limit. Each test runs once as a normal and once as a diagnosis report. Where the two reports
 * may differ, the expected text goes through shown() together with the mode, so one table serves
 * both. Many calls start from a text already filled, which reveals whether a generator replaces
 * it, extends it or leaves it alone.
 */
#include "narrative/breakeven_risk.h"
#include "verdict_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

namespace {

// The limits are not in ascending order: T1 = 0.5 is the highest, then T0 = 0.25, T2 = 0.125 and
// T3 = 0.0625. All are exact in binary, so a margin can hit a limit precisely.
const TParam Safety = {0.25, 0.5, 0.125, 0.0625};
const char *const Loss = "甲公司2009年的经营业务经营成本大于经营收入，公司亏损运转，经营业务很不安全，经营风险较大。";

class BreakEvenAndDebt : public ::testing::TestWithParam<bool> {
protected:
    bool diagnosis() const { return GetParam(); }
    NarrativeSettings settings() const { return settingsFor(GetParam()); }
};

// Sales and revenue 10 000, variable cost 6 000: the fixed cost sets the break-even point 2.5 × F and
// the safety margin 1 - F / 4 000.
TEST_P(BreakEvenAndDebt, BreakEvenSafetyBands)
{
    // The three-argument arg() fills the markers in one pass, so the percent sign inside an
    // inserted value is not scanned again.
    const char *head = "甲公司2009年盈亏平衡点的营业收入为%1万元，表示当公司该期营业收入超过这一数值时公司会有盈利，"
                       "低于这一数值时公司会亏损。营业安全水平为%2，表示公司当期经营业务收入下降只要不超过%3万元，公司仍然会有盈利。";
    // With F = 3250 the contribution share is 0.4, the point 3250 / 0.4 = 8125 and the margin 1875
    // / 10000 = 18.75%, between T2 and T0. F = 3625 gives 9.375%, between T3 and T2, and prints as
    // 9.38%.
    const struct {
        double fixed;
        const char *bep, *margin, *reserve, *verdict;
    } cases[] = {
        {1000, "2,500.00", "75.00%", "7,500.00", "从营业安全水平来看，公司承受销售下降打击的能力较强，经营业务的安全水平较高。"},
        {2500, "6,250.00", "37.50%", "3,750.00", "从营业安全水平来看，公司有较强的承受销售下降打击的能力，经营业务是比较安全的。"},
        {3250, "8,125.00", "18.75%", "1,875.00", "@从营业安全水平来看，公司有一定的承受销售下降打击的能力，但营业安全水平并不太高。"},
        {3625, "9,062.50", "9.38%", "937.50", "@从营业安全水平来看，公司承受销售下降打击的能力较低，经营风险较大。"},
        {3875, "9,687.50", "3.13%", "312.50", "@从营业安全水平来看，公司承受销售下降打击的能力较差，经营风险较大。"},
        {3000, "7,500.00", "25.00%", "2,500.00", ""}, // margin on T0: no verdict
    };
    for (const auto &c : cases) {
        QString text;
        WriteBreakEvenAnalysis(settings(), u("甲公司"), u("2009年"), 6000, 10000, 10000, c.fixed, 0, Safety, text);
        const QString expected = u(head).arg(u(c.bep), u(c.margin), u(c.reserve)) + u(c.verdict);
        EXPECT_EQ(text, shown(expected, diagnosis())) << c.fixed;
    }
}

TEST_P(BreakEvenAndDebt, BreakEvenAtOrBelowThePointAndLosses)
{
    // At a fixed cost of 4000 the point equals the revenue of 10000. From there on the safety
    // margin sentence is dropped and a statement about reaching or missing the point takes its
    // place.
    const QString head = u("甲公司2009年盈亏平衡点的营业收入为10,000.00万元，表示当公司该期营业收入超过这一数值时公司会有盈利，"
                           "低于这一数值时公司会亏损。");
    QString text;
    WriteBreakEvenAnalysis(settings(), u("甲公司"), u("2009年"), 6000, 10000, 10000, 4000, 0, Safety, text);
    EXPECT_EQ(text, shown(head + u("@公司当期经营业务收入已达到盈亏平衡点。"), diagnosis()));

    text.clear();
    WriteBreakEvenAnalysis(settings(), u("甲公司"), u("2009年"), 6000, 10000, 10000, 5000, 0, Safety, text);
    EXPECT_EQ(text, shown(u("甲公司2009年盈亏平衡点的营业收入为12,500.00万元，表示当公司该期营业收入超过这一数值时公司会有盈利，"
                            "低于这一数值时公司会亏损。@公司当期经营业务收入未达到盈亏平衡点，经营业务不安全，经营风险较大。"),
                          diagnosis()));

    // Variable cost above revenue: the loss sentence, which has no marker.
    text = u("前文");
    // Variable cost 1500 exceeds revenue 1000 although sales are 2000, so the loss is judged
    // against revenue. The loss sentence replaces the text that was there.
    WriteBreakEvenAnalysis(settings(), u("甲公司"), u("2009年"), 1500, 1000, 2000, 100, 0, Safety, text);
    EXPECT_EQ(text, shown(Loss, diagnosis()));

    // No contribution margin (also once the other variable cost is counted) or no revenue: nothing.
    const double guards[][5] = {{6000, 10000, 6000, 100, 0}, {6000, 0, 10000, 100, 0}, {6000, 10000, 10000, 100, 4000}};
    // The second row has variable cost above a revenue of 0 and still writes nothing, so the
    // revenue guard has to come before the loss test.
    for (const auto &g : guards) {
        QString kept = u("前文");
        WriteBreakEvenAnalysis(settings(), u("甲公司"), u("2009年"), g[0], g[1], g[2], g[3], g[4], Safety, kept);
        EXPECT_EQ(kept, u("前文"));
    }
}

TEST_P(BreakEvenAndDebt, BreakEvenBriefHasNoMarker)
{
    // In the first loss row the contribution share is (2000 - 1500) / 2000 = 0.25, and 100 / 0.25
    // gives the 400 needed. In the last row 1500 + 600 exceeds sales of 2000, so no such figure
    // can be named.
    const struct {
        double variable, revenue, sales, fixed, other;
        const char *text; // the same in both modes
    } cases[] = {
        {6000, 10000, 10000, 3250, 0,
         "甲公司2009年盈亏平衡点为8,125.00万元。从营业安全水平来看，公司有一定的承受销售下降打击的能力，但营业安全水平并不太高。"},
        {6000, 10000, 10000, 1000, 0,
         "甲公司2009年盈亏平衡点为2,500.00万元。从营业安全水平来看，公司承受销售下降打击的能力较强，经营业务的安全水平较高。"},
        // At the break-even point the margin 0 falls in the lowest band.
        {6000, 10000, 10000, 4000, 0,
         "甲公司2009年盈亏平衡点为10,000.00万元。从营业安全水平来看，公司承受销售下降打击的能力较差，经营风险较大。"},
        // Below it the margin is negative and still told.
        {6000, 10000, 10000, 5000, 0,
         "甲公司2009年盈亏平衡点为12,500.00万元。从营业安全水平来看，公司承受销售下降打击的能力较差，经营风险较大。"},
        // A loss: the revenue needed is added only while variable costs stay below sales.
        {1500, 1000, 2000, 100, 0,
         "甲公司2009年的经营业务经营成本大于经营收入，公司亏损运转，经营业务很不安全，经营风险较大。公司要想实现盈亏平衡，必须使当期的营业收入达到400.00万元。"},
        {2500, 1000, 2000, 100, 0, Loss},
        {1500, 1000, 2000, 100, 600, Loss},
    };
    for (const auto &c : cases) {
        QString text = u("前文");
        WriteBreakEvenBrief(settings(), u("甲公司"), u("2009年"), c.variable, c.revenue, c.sales, c.fixed, c.other,
                            Safety, text);
        EXPECT_EQ(text, u(c.text)) << c.fixed;
    }
    // The third row has sales of 0 with a variable cost of -50. The difference is then +50, so a
    // check on the contribution alone would let it through to a division by sales.
    const double guards[][5] = {{6000, 10000, 6000, 100, 0}, {6000, 0, 10000, 100, 0}, {-50, 100, 0, 100, 0},
                                {6000, 10000, 10000, 100, 4000}};
    for (const auto &g : guards) {
        QString kept = u("前文");
        WriteBreakEvenBrief(settings(), u("甲公司"), u("2009年"), g[0], g[1], g[2], g[3], g[4], Safety, kept);
        EXPECT_EQ(kept, u("前文"));
    }
}

TEST_P(BreakEvenAndDebt, DebtRiskCoefficient)
{
    const TParam t = {100, 500};
    const char *head = "从资本结构和资金成本来看，甲公司2009年的付息负债为%1万元，实际借款利率水平为%2，公司的财务风险系数为%3。"
                       "从公司当期资本结构、借款利率和盈利水平三者的关系来看，";
    // The debt is long-term debt plus loans. The coefficient works out as profit / (interest +
    // profit) × (debt + equity) / equity: the first row gives 0.5 × 400 / 100 = 2, the third 0.5 ×
    // 1100 / 1000 = 0.55. Above 1 more debt pays, exactly 1 is neutral, between 0 and 1 it lowers
    // profit, and negative equity turns the sign.
    const struct {
        double interest, profit, longTerm, loans, equity;
        const char *debt, *rate, *e, *verdict;
    } cases[] = {
        {50, 50, 200, 100, 100, "300.00", "16.67%", "2.00", "公司增加负债能够给企业带来利润的增加，负债经营可行。"},
        {50, 50, 60, 40, 100, "100.00", "50.00%", "1.00", "增加负债不会增加公司利润也不会降低公司利润，公司处于筹资无差别点。"},
        {50, 50, 60, 40, 1000, "100.00", "50.00%", "0.55", "公司增加负债不会增加公司的盈利水平，相反会降低公司现在的盈利水平。"},
        {50, 50, 150, 50, -100, "200.00", "25.00%", "-0.50", "增加负债不会给公司带来利润的增加，相反会带来亏损。"},
        // No profit: a coefficient of 0 and the negative effect, a problem sentence.
        {50, 0, 200, 100, 100, "300.00", "16.67%", "0.00", "@企业负债经营为负效应，负债越多风险越大，增加负债不可行。"},
    };
    for (const auto &c : cases) {
        QString text;
        WriteDebtRiskAnalysis(settings(), u("甲公司"), u("2009年"), c.interest, c.profit, c.longTerm, c.loans, c.equity,
                              1000, 500, t, text);
        EXPECT_EQ(text, shown(u(head).arg(u(c.debt), u(c.rate), u(c.e)) + u(c.verdict), diagnosis())) << c.e;
    }
    // The texts that end the generator early stand in a diagnosis report too.
    const struct {
        double interest, profit, longTerm, loans, equity;
        const char *text;
    } early[] = {
        {50, 50, 100, -100, 100, "本公司无付息负债，不存在负债经营风险。"},
        {-1, 50, 200, 100, 100, "公司财务费用小于0或缺乏利息支出数据，无法进行负债经营风险判断。"},
        {50, -10, 200, 100, 100, "公司净利润为负，负债经营是否可行，取决于能否扭亏为盈。"},
        {50, 50, 200, 100, 0, "前文"},  // no equity
        {50, -50, 200, 100, 100, "前文"}, // interest + profit = 0
    };
    // The last row has a net loss of -50 but must not get the loss sentence: interest + profit is
    // 0, and that guard wins. The first three texts replace the incoming one.
    for (const auto &c : early) {
        QString text = u("前文");
        WriteDebtRiskAnalysis(settings(), u("甲公司"), u("2009年"), c.interest, c.profit, c.longTerm, c.loans, c.equity,
                              1000, 500, t, text);
        EXPECT_EQ(text, u(c.text));
    }
}

TEST_P(BreakEvenAndDebt, DebtFinancingEffect)
{
    const TParam t = {100, 500};
    // Revenue 1 000, gross profit 500: the margin over interest is 1 000 - 2 × interest.
    const struct {
        // Without the flag the sentence is appended and the margin is compared with 100 and 500:
        // interest 100 leaves 800, 300 leaves 400, 480 leaves 40. With the flag the text is
        // replaced and the coefficient decides: equity 300 against debt 300 gives 0.5 × 600 / 300
        // = 1, the neutral point.
        double interest, profit, equity, gross;
        bool flag;
        const char *text;
    } cases[] = {
        {100, 50, 100, 500, false, "前文从实现利润和负债资金成本的关系来看,公司负债经营的风险较小。"},
        {300, 50, 100, 500, false, "前文从实现利润和负债资金成本的关系来看,公司负债经营有一定风险。"},
        {480, 50, 100, 500, false, "前文从实现利润和负债资金成本的关系来看,公司负债经营的风险非常大。"},
        {250, 50, 100, 500, false, "前文从实现利润和负债资金成本的关系来看,"}, // margin on T1
        {50, 50, 300, 500, true, "从资本结构和资金成本来看，增加负债不会增加公司利润也不会降低公司利润，公司处于筹资无差别点。"},
        {50, 50, 100, 500, true, "从资本结构和资金成本来看，公司增加负债能够给企业带来利润的增加，负债经营可行。"},
        {50, -10, 100, 500, true, "公司净利润为负，负债经营是否可行，取决于能否扭亏为盈。"},
        {50, -10, 100, 500, false, "前文"},
        {50, 0, 100, 500, true, "前文"},
        {50, 50, 0, 500, true, "前文"},
        {50, -50, 100, 500, true, "前文"},
        {50, 50, 100, 0, false, "前文"},
    };
    // A net loss is told only with the flag set; without it the incoming text stays as it was.
    for (const auto &c : cases) {
        QString text = u("前文");
        // Interest-bearing debt 300 (200 long-term, 100 loans).
        WriteDebtFinancingEffect(settings(), u("甲公司"), u("2009年"), c.interest, c.profit, 200, 100, c.equity, 1000,
                                 c.gross, t, c.flag, text);
        EXPECT_EQ(text, u(c.text)) << c.interest << " " << c.flag;
    }
}

TEST_P(BreakEvenAndDebt, LiabilityScaleBandsAndBounds)
{
    const char *doubled = "@公司负债规模成倍增加，负债压力成倍增加。";
    const char *large = "@公司负债规模有较大幅度增加，负债压力有较大幅度的提高。";
    const char *rise = "@公司负债规模有所增加，负债压力有所提高。";
    const char *flat = "公司负债规模变化不大；";
    const char *fall = "公司负债规模有所减少，负债压力有所下降。";
    const char *largeFall = "公司负债规模有较大幅度的减少，负债压力有较大幅度的下降。";
    const char *halved = "公司负债规模成倍减少，负债压力成倍下降。";
    // A rate on a limit falls into the lower of the two neighbouring bands: 0.5 is still an
    // ordinary rise and 0.25 still flat, but -0.25 is already a fall and -0.5 a large one. The
    // same holds at 1 and -1.
    const struct {
        double r;
        const char *text;
    } cases[] = {
        {1.5, doubled}, {1, large}, {0.75, large}, {0.5, rise}, {0.375, rise}, {0.25, flat}, {0, flat},
        {-0.25, fall}, {-0.375, fall}, {-0.5, largeFall}, {-0.75, largeFall}, {-1, halved}, {-1.5, halved},
    };
    for (const auto &c : cases) {
        QString text;
        // The current value is built back from the rate, so r = 0.375 passes 137.5 against 100,
        // and r = -1.5 passes a negative -50.
        WriteLiabilityScaleChange(settings(), {100 * (1 + c.r), 100}, {0.25, 0.5, -0.25, -0.5}, text);
        EXPECT_EQ(text, shown(c.text, diagnosis())) << c.r;
    }
    QString text = u("前文");
    // A previous value of 0 gives no rate, so nothing is written.
    WriteLiabilityScaleChange(settings(), {100, 0}, {0.25, 0.5, -0.25, -0.5}, text);
    EXPECT_EQ(text, u("前文"));
}

INSTANTIATE_TEST_SUITE_P(Modes, BreakEvenAndDebt, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Diagnosis" : "Normal"; });

} // namespace
