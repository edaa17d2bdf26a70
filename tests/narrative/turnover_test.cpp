/*
 * Checks the Chinese sentences written about turnover counts, turnover days, operating cycles and
 * cash cycles, comparing whole strings. Amounts go in as pairs with the current period first, are
 * scaled to a year by a factor taken from the period kind or the month count, and come back
 * through a QString reference. That text usually starts as a sentinel, so one comparison shows
 * either that the sentence replaced it or that the generator declined and left it alone.
 */
#include "narrative/turnover.h"
#include "narrative_test_util.h"

#include <gtest/gtest.h>

#include <utility>

using namespace narrative_test;

namespace {

// A negative month count selects the plain generator, so 0 can still reach the cumulative one as
// an input under test.
QString turnover(const char *kind, const TParam &revenue, const TParam &assets, int months = -1)
{
    QString text = u("前文");
    if (months < 0)
        WriteTotalAssetTurnover(settingsIn(), u(kind), u("甲公司"), Labels, revenue, assets, text);
    else
        WriteTotalAssetTurnoverCumulative(settingsIn(), u(kind), u("甲公司"), Labels, revenue, assets, months, text);
    return text;
}

} // namespace

TEST(WriteTotalAssetTurnover, CountAndDaysByThePeriodFactor)
{
    // A quarter scales by 4: 100 × 4 / 200 = 2.00 turns and 360 / 2.00 = 180 days, against 100 × 4
    // / 250 = 1.60 turns and 225 days before.
    EXPECT_EQ(turnover("季", {100, 100}, {200, 250}),
              u("甲公司2009年总资产周转次数为2.00次，比2008年周转速度加快，周转天数从225.00天缩短到180.00天。"));
    EXPECT_EQ(turnover("季", {100, 100}, {250, 200}),
              u("甲公司2009年总资产周转次数为1.60次，比2008年周转速度放慢，周转天数从180.00天延长到225.00天。"));
    EXPECT_EQ(turnover("季", {100, 100}, {200, 200}), u("甲公司2009年总资产周转次数为2.00次，周转天数为180.00天。"));
    // The same amounts with factor 1 for a year give 100 / 200 = 0.50 turns and 720 days; the
    // month below uses 12, giving 6.00 turns and 60 days.
    EXPECT_EQ(turnover("年", {100, 100}, {200, 200}), u("甲公司2009年总资产周转次数为0.50次，周转天数为720.00天。"));
    EXPECT_EQ(turnover("月", {100, 100}, {200, 200}), u("甲公司2009年总资产周转次数为6.00次，周转天数为60.00天。"));

    // Cumulative: the first three months scale like a quarter; equal counts also tell the days.
    EXPECT_EQ(turnover("月", {100, 100}, {200, 250}, 3), turnover("季", {100, 100}, {200, 250}));
    EXPECT_EQ(turnover("月", {100, 100}, {200, 200}, 3), u("甲公司2009年总资产周转次数为2.00次，周转天数为180.00天。"));
    // For this kind the month count makes no difference: the cumulative call must match the plain
    // one.
    EXPECT_EQ(turnover("年中", {100, 100}, {200, 250}, 3), turnover("年中", {100, 100}, {200, 250}));

    // A zero in either period, on either side of the ratio, leaves the text as it was.
    for (const auto &[revenue, assets] : {std::pair<TParam, TParam>{{0, 100}, {200, 200}},
                                          std::pair<TParam, TParam>{{100, 0}, {200, 200}},
                                          std::pair<TParam, TParam>{{100, 100}, {0, 200}},
                                          std::pair<TParam, TParam>{{100, 100}, {200, 0}}})
        EXPECT_EQ(turnover("年", revenue, assets), u("前文"));
    EXPECT_EQ(turnover("周", {100, 100}, {200, 200}), u("前文"));
    EXPECT_EQ(turnover("月", {100, 100}, {200, 200}, 0), u("前文"));
}

// Days are balance × 360 / (flow × factor), so 100 against 360 is 100 days and against 720 is 50.
// A zero balance is a valid 0 days, while a zero flow in either period writes nothing.
TEST(DescribeTurnoverDays, BothPeriodsAndTheShift)
{
    const NarrativeSettings s = settingsIn();
    const struct {
        TParam flows, balances;
        const char *text;
    } cases[] = {
        {{360, 720}, {100, 100}, "甲公司2009年存货周转天数为100.00天，2008年为50.00天，2009年比2008年延长50.00天。"},
        {{720, 360}, {100, 100}, "甲公司2009年存货周转天数为50.00天，2008年为100.00天，2009年比2008年缩短50.00天。"},
        {{360, 360}, {100, 100}, "甲公司2009年存货周转天数为100.00天，2008年为100.00天，"},
        {{360, 360}, {0, 100}, "甲公司2009年存货周转天数为0.00天，2008年为100.00天，2009年比2008年缩短100.00天。"},
        {{0, 360}, {100, 100}, "前文"},
        {{360, 0}, {100, 100}, "前文"},
        // Only entries 0 and 1 are read.
        {{360, 720, 0}, {100, 100, 5}, "甲公司2009年存货周转天数为100.00天，2008年为50.00天，2009年比2008年延长50.00天。"},
    };
    for (const auto &c : cases) {
        QString text = u("前文");
        DescribeTurnoverDays(s, u("年"), u("甲公司"), u("存货周转天数"), Labels, c.flows, c.balances, text);
        EXPECT_EQ(text, u(c.text));
    }
}

TEST(ItemTurnoverDays, NamesAndTheCumulativeFactor)
{
    using Generator = void (*)(const NarrativeSettings &, const QString &, const QString &, const QStringList &,
                               const TParam &, const TParam &, bool, int, QString &);
    // One table can drive these generators because they share a signature; only the item name in
    // the sentence differs.
    const std::pair<Generator, const char *> generators[] = {
        {WriteFixedAssetTurnoverDays, "固定资产周转天数"},
        {WriteCurrentAssetTurnoverDays, "流动资产周转天数"},
        {WriteInventoryTurnoverDays, "存货周转天数"},
        {WriteReceivableTurnoverDays, "应收账款周转天数"},
        {WritePayableTurnoverDays, "应付账款周转天数"},
    };
    for (const auto &[generate, name] : generators) {
        QString text;
        // Six cumulative months: k = 2.
        generate(settingsIn(), u("月"), u("甲公司"), Labels, {360, 360}, {100, 50}, true, 6, text);
        // 100 × 360 / (360 × 2) = 50 days now, and 50 × 360 / 720 = 25 before.
        EXPECT_EQ(text, u("甲公司2009年") + u(name) + u("为50.00天，2008年为25.00天，2009年比2008年延长25.00天。"));
        // Plain months: k = 12, whatever Months says.
        generate(settingsIn(), u("月"), u("甲公司"), Labels, {360, 360}, {100, 50}, false, 6, text);
        // The shift comes from the unrounded days: 8.333 − 4.167 = 4.167 prints as 4.17, whereas
        // subtracting the printed figures would give 4.16.
        EXPECT_EQ(text, u("甲公司2009年") + u(name) + u("为8.33天，2008年为4.17天，2009年比2008年延长4.17天。"));
    }
}

namespace {

QString cashCycle(const TParam &payables, const char *kind = "年", int months = -1)
{
    QString text = u("前文");
    // With flows of 360 and the yearly factor 1, each balance equals its number of days, so a
    // payables argument of 20 simply takes 20 days off the cycle.
    const TParam inventory = {90, 60}, cost = {360, 360}, receivables = {50, 50}, revenue = {360, 360};
    if (months < 0)
        WriteCashCycle(settingsIn(), u(kind), u("甲公司"), Labels, inventory, cost, receivables, payables, revenue, text);
    else
        WriteCashCycleCumulative(settingsIn(), u(kind), u("甲公司"), Labels, inventory, cost, receivables, payables,
                                 revenue, months, text);
    return text;
}

} // namespace

TEST(WriteOperatingCycle, InventoryAndReceivableDays)
{
    const NarrativeSettings s = settingsIn();
    QString text = u("前文");
    // Inventory days plus receivable days: 90 + 50 = 140 now, 60 + 50 = 110 before. The text is
    // not reset between these calls, so each one must replace the previous sentence.
    WriteOperatingCycle(s, u("年"), u("甲公司"), Labels, {90, 60}, {360, 360}, {50, 50}, {360, 360}, text);
    EXPECT_EQ(text, u("甲公司2009年营业周期为140.00天，2008年为110.00天，2009年比2008年延长30.00天。"));
    WriteOperatingCycle(s, u("年"), u("甲公司"), Labels, {60, 90}, {360, 360}, {50, 50}, {360, 360}, text);
    EXPECT_EQ(text, u("甲公司2009年营业周期为110.00天，2008年为140.00天，2009年比2008年缩短30.00天。"));
    // Three cumulative months scale by 4, so 140 and 110 days become 35 and 27.5.
    WriteOperatingCycleCumulative(s, u("月"), u("甲公司"), Labels, {90, 60}, {360, 360}, {50, 50}, {360, 360}, 3, text);
    EXPECT_EQ(text, u("甲公司2009年营业周期为35.00天，2008年为27.50天，2009年比2008年延长7.50天。"));

    // One sentinel passes through three calls that must decline: no previous cost, no current
    // revenue, and a month count of 0.
    text = u("前文");
    WriteOperatingCycle(s, u("年"), u("甲公司"), Labels, {90, 60}, {360, 0}, {50, 50}, {360, 360}, text);
    WriteOperatingCycle(s, u("年"), u("甲公司"), Labels, {90, 60}, {360, 360}, {50, 50}, {0, 360}, text);
    WriteOperatingCycleCumulative(s, u("月"), u("甲公司"), Labels, {90, 60}, {360, 360}, {50, 50}, {360, 360}, 0, text);
    EXPECT_EQ(text, u("前文"));
}

TEST(WriteCashCycle, DaysOrDependenceOnPayables)
{
    // Inventory and receivable days are 140 now and 110 before.
    EXPECT_EQ(cashCycle({20, 20}), u("甲公司2009年现金周转天数为120.00天，2008年为90.00天，2009年比2008年延长30.00天。"));
    // The current cycle is 140 − 200 = −60 days; a negative cycle is worded as funding by payables
    // instead of as days.
    EXPECT_EQ(cashCycle({200, 20}), u("甲公司2009年经营活动所需要的资金主要来自于应付账款。 "));
    // Both cycles are negative, −60 now and −190 before, so dependence has eased; the next case,
    // −160 after −40, has it growing.
    EXPECT_EQ(cashCycle({200, 300}), u("甲公司2009年经营活动所需要的资金主要来自于应付账款，但与2008年相比依赖程度减轻。"));
    EXPECT_EQ(cashCycle({300, 150}), u("甲公司2009年经营活动所需要的资金主要来自于应付账款，但与2008年相比依赖程度加重。"));
    // Only the previous cycle is negative (110 − 300), so the current days are given and the
    // earlier period is described in words.
    EXPECT_EQ(cashCycle({20, 300}), u("甲公司2009年现金周转天数为120.00天，而2008年经营活动所需要的资金主要来自于应付账款。"));
    // Two negative cycles of equal size: no text.
    EXPECT_EQ(cashCycle({200, 170}), u("前文"));
    EXPECT_EQ(cashCycle({20, 20}, "月", 3), cashCycle({20, 20}, "季"));
    EXPECT_EQ(cashCycle({20, 20}, "月", 0), u("前文"));

    QString text = u("前文");
    // Zero current cost here and zero previous revenue in the next call each stop the sentence.
    WriteCashCycle(settingsIn(), u("年"), u("甲公司"), Labels, {1, 1}, {0, 1}, {1, 1}, {1, 1}, {1, 1}, text);
    WriteCashCycle(settingsIn(), u("年"), u("甲公司"), Labels, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 0}, text);
    EXPECT_EQ(text, u("前文"));
}
