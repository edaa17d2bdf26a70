#include "narrative/solvency.h"
#include "narrative_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

namespace {

} // namespace

TEST(WritePaymentAbility, CashAgainstShortLoansAndNotes)
{
    for (bool diagnosis : {false, true}) {
        QString text = u("前文");
        WritePaymentAbility(mode(diagnosis), u("甲公司"), u("2009年"), text, 100, 100);
        EXPECT_EQ(text, diagnosis ? QString() : u("从支付能力来看，甲公司2009年是有现金支付能力的。 "));
        WritePaymentAbility(mode(diagnosis), u("甲公司"), u("2009年"), text, 99, 100);
        EXPECT_EQ(text, u("从支付能力来看，甲公司2009年的日常现金支付资金比较紧张，主要依靠短期借款。"));
    }
}

TEST(WriteShortDebtRepaymentOutlook, AYearsProfitPlusCashAgainstTheDebt)
{
    const QString able = u("从发展角度来看，按照当前资产的周转速度和盈利水平，公司有能力偿还短期借款。");
    const QString unable = u("从发展角度来看，按照当前资产的周转速度和盈利水平，公司短期债务的偿还没有充足的资金保证，需要依靠借新债还旧债。");
    // Profit 10 a period, cash 100, debt 125: a factor above 2.5 covers it. A month's own profit
    // is a twelfth of a year's whichever month it is; a running one covers the months to date.
    const struct {
        const char *kind;
        int months;
        bool cumulative, covered;
    } cases[] = {
        {"年", 12, false, false}, {"年中", 12, false, false}, {"季", 12, false, true},
        {"月", 12, true, false},  {"月", 3, true, true},       {"月", 6, true, false},
        {"月", 6, false, true},   {"月", 12, false, true},
    };
    for (const auto &c : cases)
        for (bool diagnosis : {false, true}) {
            QString text = u("前文");
            NarrativeSettings settings = mode(diagnosis, c.months);
            settings.cumulativeMode = c.cumulative;
            WriteShortDebtRepaymentOutlook(settings, u(c.kind), {}, text, 10, 100, 125);
            EXPECT_EQ(text, c.covered ? (diagnosis ? QString() : able) : unable)
                << c.kind << c.months << (c.cumulative ? " 累计" : "");
        }

    // No month count in cumulative mode or an unknown kind: no scale, no text.
    QString text = u("前文");
    NarrativeSettings noMonths = mode(false, 0);
    noMonths.cumulativeMode = true;
    WriteShortDebtRepaymentOutlook(noMonths, u("月"), {}, text, 10, 100, 125);
    WriteShortDebtRepaymentOutlook(mode(false), u("周"), {}, text, 10, 100, 125);
    EXPECT_EQ(text, u("前文"));
}

namespace {

// Bounds: current ratio 1 and 2, quick ratio 0.5 (with negative net cash) and 1 (with positive).
const TParam SolvencyBounds = {1.0, 0.5, 2.0, 1.0};

QString verdict(double cash, double loans, double currentAssets, double inventory, double item116001 = 0,
                double currentLiabilities = 100)
{
    QString text = u("前文");
    WriteShortTermSolvencyVerdict(settingsIn(), SolvencyBounds, text, cash, 0, 0, loans, 0, currentAssets,
                                  currentLiabilities, inventory, item116001);
    return text;
}

} // namespace

TEST(WriteShortTermSolvencyVerdict, EveryRuleAndTheGapsBetweenThem)
{
    const char *crisis = "公司缺乏短期偿债能力，并且出现了支付危机。";
    const char *tight = "公司拥有偿债能力，但经营业务活动出现了资金紧张。";
    const char *lacking = "公司缺乏短期偿债能力。";
    const char *able = "公司拥有短期偿债能力。";
    const struct {
        double cash, loans, currentAssets, inventory, item116001;
        const char *text;
    } cases[] = {
        {50, 100, 80, 60, 0, crisis},    // net cash < 0, current ratio 0.8, quick 0.2
        {50, 100, 150, 120, 0, crisis},  // current 1.5, quick 0.3
        {50, 100, 150, 50, 0, tight},    // current 1.5, quick 1.0
        {50, 100, 250, 200, 0, tight},   // current 2.5
        {200, 100, 80, 0, 0, lacking},   // net cash > 0, current 0.8
        {200, 100, 150, 100, 0, lacking}, // current 1.5, quick 0.5
        {200, 100, 150, 20, 0, able},    // current 1.5, quick 1.3
        {200, 100, 150, 20, 40, lacking}, // 116001 leaves the quick assets too: quick 0.9
        {200, 100, 250, 240, 0, able},   // current 2.5
        // A ratio on a needed bound, or no net cash position: no rule holds.
        {200, 100, 100, 0, 0, "前文"},
        {50, 100, 150, 100, 0, "前文"},
        {100, 100, 150, 20, 0, "前文"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(verdict(c.cash, c.loans, c.currentAssets, c.inventory, c.item116001), u(c.text))
            << c.cash << " " << c.currentAssets << " " << c.inventory;
    EXPECT_EQ(verdict(200, 100, 150, 20, 0, 0), u("前文"));

    // All three cash items and both borrowing items form the net position.
    QString text;
    WriteShortTermSolvencyVerdict(settingsIn(), SolvencyBounds, text, 50, 30, 30, 60, 40, 250, 100, 0, 0);
    EXPECT_EQ(text, u(able));
    WriteShortTermSolvencyVerdict(settingsIn(), SolvencyBounds, text, 50, 30, 30, 60, 60, 250, 100, 0, 0);
    EXPECT_EQ(text, u(tight));
}

TEST(WriteBorrowingFeasibility, LeverageEffectOrLoss)
{
    const struct {
        double profit, shortLoans, longTerm, equity, financial;
        const char *text;
    } cases[] = {
        {100, 200, 100, 300, 20, "增加借款会提高公司的盈利水平，增加负债可行。"},
        {100, 0, 0, 300, 20, "增加借款会降低公司盈利水平，并有可能带来亏损，增加负债不可行。"},
        {-50, 200, 100, 300, 10, "亏损运转，增加负债会增加公司的资金成本，增加负债是否可行主要取决于公司未来能否扭亏为盈。"},
        {0, 200, 100, 300, 10, "亏损运转，增加负债会增加公司的资金成本，增加负债是否可行主要取决于公司未来能否扭亏为盈。"},
        // Financial expenses + profit zero: no sentence, not the loss sentence.
        {-10, 200, 100, 300, 10, "前文"},
        {100, 200, 100, 0, 20, "前文"},
    };
    for (const auto &c : cases) {
        QString text = u("前文");
        WriteBorrowingFeasibility(settingsIn(), text, c.profit, c.shortLoans, c.longTerm, c.equity, c.financial);
        EXPECT_EQ(text, u(c.text)) << c.profit;
    }
}

TEST(LiabilityAndEquityChange, ItemNamesAndWordings)
{
    QString text;
    WriteTotalLiabilitiesChange(settingsIn(), Labels, {120, 100}, Usual, text);
    EXPECT_EQ(text, u("2009年负债总额为120.00万元，与2008年的100.00万元相比有所增长，增长20.00%。"));
    WriteOwnersEquityChange(settingsIn(), Labels, {120, 100}, Usual, text);
    EXPECT_EQ(text, u("2009年所有者权益为120.00万元，与2008年的100.00万元相比有所增长，增长20.00%。"));
    // Equity takes the plain wording for two negative values.
    WriteOwnersEquityChange(settingsIn(), Labels, {-50, -80}, Usual, text);
    EXPECT_EQ(text, u("2009年所有者权益为-50.00万元，与2008年的-80.00万元相比增加30.00万元。"));
}
