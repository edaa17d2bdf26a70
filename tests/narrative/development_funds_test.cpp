#include "narrative/development_funds.h"
#include "verdict_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

namespace {

TEST(NewDisposableFunds, ThreeSentences)
{
    const struct {
        double profit, nonCash;
        const char *text;
    } cases[] = {
        {1200, 300,
         "2009年企业新创造的可动用资金总额为1,500.00万元。说明在没有外部资金来源的情况下，企业用于投资发展的资金如果不超过这一数额，"
         "则不会给企业生产经营活动带来不利影响，反之，如果企业的新增投资规模超过这一数额，则在没有其它外部资金来源的情况下，"
         "必然占用生产经营活动资金,引起营运资本的减少，将会引起经营活动的资金紧张。"},
        {100, -100, "2009年企业拿出100.00万元的资金用于新项目的投资，不会给企业的生产经营带来不利影响。"},
        {-50, 20, "2009年企业亏损运转，不但没有为企业提供发展资金，而且使企业经营资金减少30.00万元。"},
        {0, 0, "2009年企业亏损运转，不但没有为企业提供发展资金，而且使企业经营资金减少0.00万元。"},
    };
    for (const auto &c : cases) {
        QString text = u("前文");
        WriteNewDisposableFunds(settingsIn(), u("2009年"), text, c.profit, c.nonCash);
        EXPECT_EQ(text, u(c.text)) << c.profit;
    }
    // In 元 the amount is converted.
    QString text;
    WriteNewDisposableFunds(settingsIn("元"), u("2009年"), text, 100, -100);
    EXPECT_EQ(text, u("2009年企业拿出1,000,000.00元的资金用于新项目的投资，不会给企业的生产经营带来不利影响。"));
}

TEST(TurnoverSavings, DaysAndMoneyFreed)
{
    QString text;
    // A quarter: yearly revenue 400 on current assets of 100, one turn more: 5 turns, 18 days, 20 freed.
    WriteTurnoverSavings(settingsIn(), u("季"), text, 100, 100, 1);
    EXPECT_EQ(text, u("在加速企业流动资产周转速度方面，如果使公司流动资产周转速度提高1次，则流动资产占用缩短18.00天，"
                      "由此而节约资金20.00万元，可用于企业今后发展。"));
    // The rise is written in the shortest form; a year: 2 turns become 2.5.
    WriteTurnoverSavings(settingsIn(), u("年"), text, 500, 1000, 0.5);
    EXPECT_EQ(text, u("在加速企业流动资产周转速度方面，如果使公司流动资产周转速度提高0.5次，则流动资产占用缩短36.00天，"
                      "由此而节约资金100.00万元，可用于企业今后发展。"));

    // No revenue, no current assets, an unknown period kind, or a new turnover count of 0: nothing.
    const struct {
        const char *kind;
        double assets, revenue, gain;
    } guards[] = {{"季", 100, 0, 1}, {"季", 0, 100, 1}, {"周", 100, 100, 1}, {"年", 100, 100, -1}};
    for (const auto &g : guards) {
        QString kept = u("前文");
        WriteTurnoverSavings(settingsIn(), u(g.kind), kept, g.assets, g.revenue, g.gain);
        EXPECT_EQ(kept, u("前文")) << g.kind << " " << g.gain;
    }
}

} // namespace
