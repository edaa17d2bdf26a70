/*
 * Checks verdicts that weigh the change of one figure against another: income against return,
 * solvency against turnover and cash, inventory, receivables and assets against sales. Pairs hold
 * the current value first and the comparison value second. Most tests are tables in which each row
 * lands in one branch of the writer and names its full text, with @ before a sentence that tells a
 * problem; shown() converts that text for the report mode, and the fixture runs each test in both
 * modes. Further cases use zero or equal figures, where most writers must leave the incoming text
 * as it was.
 */
#include "narrative/change_verdicts.h"
#include "verdict_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

namespace {

// Rise, large rise, fall, large fall. The table growths such as 0.375 and 0.75 are chosen to lie
// between or beyond these bounds, so small rounding in a quotient cannot move a row into another
// band.
const TParam Bands = {0.25, 0.5, -0.25, -0.5};

// Every case is checked in a normal and in a problem-diagnosis report.
class ChangeVerdicts : public ::testing::TestWithParam<bool> {
protected:
    bool diagnosis() const { return GetParam(); }
    NarrativeSettings settings() const { return settingsFor(GetParam()); }
};

TEST_P(ChangeVerdicts, InvestmentReturnMatrix)
{
    // These bounds differ from Bands on purpose of the check: a return change of 0.1875 is a rise
    // here but would count as no change under Bands, so swapping the two arguments makes rows
    // fail.
    const TParam returnBands = {0.125, 0.25, -0.125, -0.25};
    // Income growth f picks the block (the later block wins), return change g the rule (the later
    // rule wins). Previous income 1 on a base of 1; the current base makes the return change.
    const struct {
        // The rows form a full grid, five bands of f by five bands of g, because each combination
        // has its own branch even where two share a wording.
        double f, g;
        const char *text;
    } cases[] = {
        {0.375, 0.1875, "对外投资业务的盈利能力提高。"},
        {0.375, 0.5, "对外投资业务的盈利能力有较大幅度的提高。"},
        {0.375, -0.1875, "@尽管投资收益有所增长，但对外投资业务的盈利能力有所下降。"},
        {0.375, -0.5, "@尽管投资收益有所增长，但对外投资业务的盈利能力有较大幅度的下降。"},
        {0.375, 0, "@尽管投资收益有所增长，但对外投资业务的盈利能力并没有明显提高。"},
        {0.75, 0.1875, "对外投资业务的盈利能力提高。"},
        {0.75, 0.5, "对外投资业务的盈利能力明显提高。"},
        {0.75, -0.1875, "@尽管投资收益有较大幅度的增长，但对外投资业务的盈利能力有所下降。"},
        {0.75, -0.5, "@尽管投资收益有较大幅度的增长，但对外投资业务的盈利能力有较大幅度的下降。"},
        {0.75, 0, "@尽管投资收益有较大幅度的增长，但相对来看，对外投资业务的盈利能力并没有提高。"},
        {-0.375, 0.1875, "但对外投资总额的下降幅度快于投资收益的下降幅度。相对来看，对外投资业务的盈利能力有所提高。"},
        {-0.375, 0.5, "但对外投资总额的下降幅度快于投资收益的下降幅度。相对来看，对外投资业务的盈利能力有所提高。"},
        {-0.375, -0.1875, "@对外投资总额同时下降，但下降幅度慢于投资收益，致使对外投资业务的盈利能力有所下降。"},
        {-0.375, -0.5, "@对外投资业务的盈利能力明显下降。"},
        {-0.375, 0, "对外投资总额同时下降，对外投资业务的盈利能力变化不大。"},
        {-0.75, 0.1875, "尽管对外投资收益有较大幅度的下降，但与对外投资总额变化相对来看，本期对外投资业务的盈利能力有所提高。"},
        {-0.75, 0.5, "尽管对外投资收益有较大幅度的下降，但与对外投资总额变化相对来看，本期对外投资的盈利能力有较大幅度的提高。"},
        {-0.75, -0.1875, "@对外投资业务的盈利能力有所下降。"},
        {-0.75, -0.5, "@对外投资业务的盈利能力明显下降。"},
        {-0.75, 0, "尽管对外投资收益有较大幅度的下降，但与对外投资总额变化相对来看，对外投资业务的盈利能力变化不大。"},
        {0, 0.1875, "尽管投资收益变化不大，但与对外投资总额变化相对来看，对外投资业务的盈利能力有所增加。"},
        {0, 0.5, "尽管投资收益变化不大，但与对外投资总额变化相对来看，对外投资业务的盈利能力明显提高。"},
        {0, -0.1875, "@尽管投资收益变化不大，但与对外投资总额变化相对来看，对外投资业务的盈利能力有所下降。"},
        {0, -0.5, "@尽管投资收益变化不大，但与对外投资总额变化相对来看，对外投资业务的盈利能力有较大幅度的下降。"},
        {0, 0, "对外投资业务的盈利能力也没有明显的变化。"},
    };
    for (const auto &c : cases) {
        const double income0 = 1 + c.f;
        // Solves for the base that yields the wanted return change. For f = 0.375 and g = -0.5 the
        // income is 1.375 and the base 1.375 / 0.5 = 2.75, a return of 0.5 after 1. As the earlier
        // return is 1, the difference and the relative change are the same number.
        const double base0 = income0 / (1 + c.g);
        QString text;
        WriteInvestmentReturnChange(settings(), {income0, 1}, {base0, 1}, Bands, returnBands, text);
        EXPECT_EQ(text, shown(c.text, diagnosis())) << c.f << " / " << c.g;
    }
}

TEST_P(ChangeVerdicts, InvestmentReturnLossesAndMissingFigures)
{
    const TParam returnBands = {0.125, 0.25, -0.125, -0.25};
    // Two kinds of outcome need the incoming text to tell them apart. Where only the current
    // return can be given, 3 / 12 = 25.00%, the sentence is appended to 前文; where the current base
    // is zero, the sentence replaces it.
    const struct {
        TParam income, base;
        const char *before, *text;
    } cases[] = {
        // A loss: the return change tells whether it deepened.
        {{-2, 1}, {1, 1}, "", "@对外投资业务缺乏盈利能力，并且亏损程度加剧。"},
        {{-1, -2}, {1, 1}, "", "@对外投资业务缺乏盈利能力，但亏损程度减轻。"},
        {{-1, -1}, {1, 1}, "", "对外投资业务缺乏盈利能力。"},
        // No current income: no verdict.
        {{0, 1}, {1, 1}, "前文", "前文"},
        // The return of the period alone, appended, where a change cannot be formed.
        {{3, 0}, {12, 10}, "前文", "前文对外投资的收益率为25.00%。"},
        {{3, 1}, {-12, 10}, "前文", "前文对外投资的收益率为-25.00%。"},
        {{3, 1}, {12, 0}, "", "对外投资的收益率为25.00%。"},
        {{3, 1}, {0, 10}, "前文", "对外投资或投资收益为零。"},
    };
    for (const auto &c : cases) {
        QString text = u(c.before);
        WriteInvestmentReturnChange(settings(), c.income, c.base, Bands, returnBands, text);
        const bool kept = u(c.before) == u(c.text); // no verdict: the marker rule still runs
        EXPECT_EQ(text, kept ? shown(c.before, diagnosis()) : shown(c.text, diagnosis())) << c.text;
    }
}

TEST_P(ChangeVerdicts, ShortTermSolvencyByRatioDaysAndEarnings)
{
    // A lower number of days means faster turnover, so 70 after 80 is an improvement. The rows
    // cover ratio up or down, days up, down or equal, and earnings up or not; equal earnings, 4
    // after 4, count as not increased.
    const struct {
        TParam ratio, days, earnings;
        const char *text;
    } cases[] = {
        {{2, 1}, {90, 80}, {5, 4}, "公司短期偿债能力有所提高，这种提高是在资产的盈利水平有所提高但资产的周转速度并没有提高的情况下取得的，是可靠的。"},
        {{2, 1}, {90, 80}, {4, 4}, "@公司短期偿债能力有所提高，但这种提高是在流动资产周转速度放慢、经营业务创造的现金净流入量下降的情况下实现的，可能是不可靠的。"},
        {{2, 1}, {70, 80}, {5, 4}, "公司短期偿债能力提高，这是由公司流动资产周转速度加快、经营活动创造的现金净流量增加引起的，是可靠的。"},
        {{2, 1}, {70, 80}, {3, 4}, "@公司短期偿债能力有所提高，但这种提高主要是由长期性资金来源的增加或应收账款的增加带来的，因此只是账面运作上的提高，是不可靠的。"},
        {{2, 1}, {80, 80}, {5, 4}, "公司的短期偿债能力有所提高。"},
        {{2, 1}, {80, 80}, {3, 4}, "@公司的短期偿债能力有所提高，但公司的长期偿债能力下降，偿债压力增加。"},
        {{1, 2}, {90, 80}, {5, 4}, "@公司短期偿债压力增加。"},
        {{1, 2}, {90, 80}, {3, 4}, "@公司短期偿债能力下降，主要是由经营业务萎缩、资产周转速度放慢、经营业务创造现金的能力下降引起的。"},
        {{1, 2}, {70, 80}, {5, 4}, "公司短期偿债压力增加，但公司经营业务创造现金的能力并没有下降。"},
        {{1, 2}, {70, 80}, {3, 4}, "@公司偿债压力增加，主要是由经营业务创造现金的能力下降引起的，表明流动负债所占资金来源的比例提高。"},
        {{1, 2}, {80, 80}, {5, 4}, "@公司短期偿债压力增加，但公司经营业务创造现金的能力并没有下降，表明偿债能力的下降是公司流动负债所占比例提高的结果。"},
        {{1, 2}, {80, 80}, {3, 4}, "@公司偿债压力增加，主要是由经营业务创造现金的能力下降引起的。"},
    };
    for (const auto &c : cases) {
        QString text;
        WriteShortTermSolvencyChange(settings(), c.ratio, c.days, c.earnings, text);
        EXPECT_EQ(text, shown(c.text, diagnosis())) << c.text;
    }
    // An unchanged ratio ends the matter even though days and earnings both moved. The expectation
    // bypasses shown(), so the text must be the same in both modes.
    QString text = u("前文");
    WriteShortTermSolvencyChange(settings(), {1.5, 1.5}, {90, 80}, {5, 4}, text);
    EXPECT_EQ(text, u("前文"));
}

TEST_P(ChangeVerdicts, InventoryAgainstSales)
{
    // Sales and inventory of 100 in the comparison period; the growths s and v make the current ones.
    const struct {
        // When both move the same way, the faster one decides: sales +1 with inventory +0.75 reads
        // as a reasonable level, while +0.75 with +1 reads as lower efficiency. The same holds for
        // falls, -0.375 against -0.75 and the reverse.
        double s, v;
        const char *text;
    } cases[] = {
        {0.5, 0, "收入增长而存货没有多大变化，存货水平未出现不合理增长。"},
        {1, 0.75, "收入和存货均在增长，但收入增长快于存货，存货水平趋于合理。"},
        {0.5, -0.5, "@公司产供销体系的效率提高，存货水平下降。"},
        {-0.375, -0.75, "公司在努力降低存货资金占用水平。"},
        {0, -0.5, "公司在努力降低存货资金占用水平，提高资金使用效率。"},
        {-0.5, 0, "@公司存货增加，存货周转速度下降。"},
        {-0.75, -0.375, "@公司存货水平下降，周转速度放慢。"},
        {-0.5, 0.5, "@公司存货水平提高，资金占用增加，产供销体系的营运效率下降。"},
        {0.75, 1, "@存货相对水平增加，产供销体系的效率下降。"},
        {0, 0.5, "@存货水平增加，产供销营运效率下降。"},
    };
    for (const auto &c : cases) {
        QString text;
        WriteInventoryChangeVerdict(settings(), {100 * (1 + c.s), 100}, {100 * (1 + c.v), 100}, Bands, Bands, text);
        EXPECT_EQ(text, shown(c.text, diagnosis())) << c.s << " / " << c.v;
    }
    // Zero inventory or zero previous sales: no growth to weigh, the text stays.
    for (const auto &[sales, inventory] : {std::pair<TParam, TParam>{{150, 100}, {0, 100}},
                                           {{150, 100}, {100, 0}},
                                           {{150, 0}, {100, 100}}}) {
        QString text = u("前文");
        WriteInventoryChangeVerdict(settings(), sales, inventory, Bands, Bands, text);
        EXPECT_EQ(text, u("前文"));
    }
}

TEST_P(ChangeVerdicts, ReceivablesTurnoverAndProfit)
{
    // Turnover is revenue over receivables: 200 / 50 = 4 after 100 / 50 = 2 is faster, the
    // mirrored rows slower. The profit pair then picks the wording, and its sign matters: -5 after
    // -10 is a smaller loss, not a profit that rose.
    const struct {
        TParam revenue, receivables, profit;
        const char *text;
    } cases[] = {
        {{200, 100}, {50, 50}, {20, 10}, "公司在加速应收账款周转的同时，盈利水平提高。"},
        {{200, 100}, {50, 50}, {10, 10}, "公司的应收账款周转速度加快。"},
        {{200, 100}, {50, 50}, {-5, -10}, "公司在加速应收账款周转的同时，使经营亏损下降，公司的经营管理有方。"},
        {{200, 100}, {50, 50}, {-10, -5}, "公司应收账款周转加速，但公司的经营亏损却没有相应的下降。"},
        {{100, 200}, {50, 50}, {20, 10}, "@尽管公司的应收账款周转速度下降，但经营业务的盈利水平却有所提高，要关注盈利水平的真实性。"},
        {{100, 200}, {50, 50}, {0, 10}, "@在公司应收账款周转速度下降的同时，盈利能力也在下降。"},
        {{100, 200}, {50, 50}, {-5, -10}, "@公司应收账款的周转速度下降，要注意经营业务减亏的真实性。"},
        {{100, 200}, {50, 50}, {-10, -10}, "@公司应收账款的周转速度下降。"},
    };
    for (const auto &c : cases) {
        QString text;
        WriteReceivablesChangeVerdict(settings(), c.revenue, c.receivables, c.profit, Bands, Bands, text);
        EXPECT_EQ(text, shown(c.text, diagnosis())) << c.text;
    }
    // In the first pair revenue and receivables both double, 200 / 100 and 100 / 50, so turnover
    // stays at 2 and there is nothing to tell. The other two have a zero in the comparison period.
    for (const auto &[revenue, receivables] : {std::pair<TParam, TParam>{{200, 100}, {100, 50}}, // same turnover
                                               {{200, 0}, {50, 50}},
                                               {{200, 100}, {50, 0}}}) {
        QString text = u("前文");
        WriteReceivablesChangeVerdict(settings(), revenue, receivables, {1, 0}, Bands, Bands, text);
        EXPECT_EQ(text, u("前文"));
    }
}

TEST_P(ChangeVerdicts, OperatingOccupancyBandsAndBounds)
{
    const char *opening = "从存货、应收账款、应付账款三者占用资金数量及其周转速度的关系来看，";
    const char *doubled = "@公司经营活动的资金占用成倍增加，营运能力成倍下降。";
    const char *large = "@公司经营活动的资金占用有较大幅度的增加，营运能力明显下降。";
    const char *rise = "@公司经营活动的资金占用增加，营运能力下降。";
    const char *flat = "公司经营活动的资金占用变化不大，营运能力变化不明显。";
    const char *fall = "公司经营活动的资金占用有所下降，营运能力有所提高。";
    const char *largeFall = "公司经营活动的资金占用有较大幅度的下降，营运能力明显提高。";
    const char *halved = "公司经营活动的资金占用成倍减少，营运能力成倍提高。";
    // r is the relative growth of the occupancy. The bounds are strict upwards, so exactly 0.25 is
    // still flat, but inclusive downwards, so exactly -0.25 is already a fall.
    const struct {
        double r;
        const char *verdict;
    } cases[] = {
        {1.5, doubled}, {0.75, large}, {0.375, rise}, {0, flat}, {-0.375, fall}, {-0.75, largeFall},
        // On a bound: the band below it, never the multiple change of the other direction.
        {1, large}, {0.5, rise}, {0.25, flat}, {-0.25, fall}, {-0.5, largeFall},
    };
    for (const auto &c : cases) {
        // Inventory / cost × 360 with cost 360 and no receivables: the occupancy is the inventory.
        const double o0 = 100 * (1 + c.r);
        QString text;
        WriteOperatingOccupancyChange(settings(), {o0, 100}, {360, 360}, {0, 0}, {1, 1}, Bands, text);
        EXPECT_EQ(text, shown(u(opening) + u(c.verdict), diagnosis())) << c.r;
    }
    // A rate of -1 or below needs a negative previous occupancy.
    QString negative;
    // 100 / -100 - 1 = -2, which reaches the wording for a multiple decrease although the amount
    // itself rose from -100 to 100.
    WriteOperatingOccupancyChange(settings(), {100, -100}, {360, 360}, {0, 0}, {1, 1}, Bands, negative);
    EXPECT_EQ(negative, shown(u(opening) + u(halved), diagnosis()));
    // Receivables count with revenue: 360 × 10 / 36 = 100 days in each period.
    QString text;
    WriteOperatingOccupancyChange(settings(), {0, 0}, {1, 1}, {10, 10}, {36, 36}, Bands, text);
    EXPECT_EQ(text, shown(u(opening) + u(flat), diagnosis()));
    // No occupancy now: the opening alone.
    text.clear();
    // The rate would be -1 here, yet a current occupancy of zero is caught earlier and no verdict
    // follows the opening.
    WriteOperatingOccupancyChange(settings(), {0, 100}, {360, 360}, {0, 0}, {1, 1}, Bands, text);
    EXPECT_EQ(text, shown(opening, diagnosis()));
    // Zero cost, revenue or previous occupancy: nothing.
    for (const auto &[inventory, cost, revenue] :
         {std::tuple<TParam, TParam, TParam>{{100, 100}, {0, 360}, {1, 1}},
          {{100, 100}, {360, 360}, {1, 0}},
          {{100, 0}, {360, 360}, {1, 1}}}) {
        // Here even the opening is absent, unlike the case of zero current occupancy. The zero
        // revenue stops the writer although receivables are zero too.
        QString kept = u("前文");
        WriteOperatingOccupancyChange(settings(), inventory, cost, {0, 0}, revenue, Bands, kept);
        EXPECT_EQ(kept, u("前文"));
    }
}

TEST_P(ChangeVerdicts, AssetGrowthAgainstRevenue)
{
    const TParam bands = {0.25, -0.25, -0.5, -0.75}; // B0 bounds a large rise, B1 a large fall of turnover
    // Previous revenue and average total assets 100.
    const struct {
        // With 100 as each previous figure, turnover was 1, and the current one is revenue /
        // assets: 50 / 90 = 0.56 is a fall of 0.44, past -0.25, while 85 / 95 = 0.89 is a fall of
        // about 0.11 and gets the milder wording. Direction needs no minimum size: 101 against 99
        // already counts as revenue up and assets down.
        double revenue, assets;
        const char *text;
    } cases[] = {
        {150, 100, "公司在资产规模没有多大变化的情况下使营业收入有大幅度增长，表明公司经营业务有较大幅度的发展，总资产周转速度有较大幅度的提高。"},
        {110, 100, "公司在资产规模没有多大变化的情况下使营业收入有所增长，表明公司经营业务有所发展，总资产周转速度有所提高。"},
        {200, 120, "公司在资产规模增长的同时，营业收入有较大幅度增长，表明公司经营业务有较大幅度的扩张，总资产周转速度有较大幅度的提高。"},
        {130, 120, "公司在资产规模增长的同时，营业收入有较大幅度增长，表明公司经营业务进一步扩张，总资产周转速度有所提高。"},
        {150, 80, "公司的资产规模有较大幅度的下降，但营业收入却有较大幅度的提高，表明公司在压缩资金占用、收缩战线的同时，使经营业务得到迅速发展，公司总资产的周转有较大幅度的提高。"},
        {101, 99, "公司的资产规模下降，但营业收入却有所提高，表明公司在压缩资金占用、收缩战线的同时，使经营业务得到有效发展，公司总资产的周转速度提高。"},
        {90, 50, "表明公司在收缩战线、进行结构性调整的同时，提高了公司资产的营运效率。"},
        {100, 80, "公司在营业收入没有多大变化的情况下降低了资金占用，提高了营运效率。"},
        {90, 100, "@公司总资产的周转速度下降。"},
        {50, 90, "@公司在收缩战线的同时使营业收入有较大幅度的下降，致使公司总资产的周转速度有较大幅度的下降。"},
        {85, 95, "@公司在收缩战线的同时使营业收入下降，致使公司总资产的周转速度下降。"},
        {50, 110, "@公司资产规模有较大幅度的增长但营业收入却没有相应的增长，公司总资产的周转速度有较大幅度的下降。"},
        {95, 105, "@公司资产规模有较大幅度的增长但营业收入却没有相应的增长，公司总资产的周转速度下降。"},
        {110, 200, "@公司资产规模有较大幅度的扩大，但营业收入没有相应的增长，致使公司总资产的周转速度下降。"},
        {110, 120, "@公司资产规模有所扩大，但营业收入没有相应的增长，致使公司总资产的周转速度下降。"},
        {100, 120, "@公司在资产规模扩大的同时经营收入并没有明显提高，公司总资产的周转速度下降。"},
    };
    for (const auto &c : cases) {
        QString text;
        WriteAssetGrowthVsRevenue(settings(), {c.revenue, 100}, {c.assets, 100}, bands, text);
        EXPECT_EQ(text, shown(c.text, diagnosis())) << c.revenue << " / " << c.assets;
    }
    // Nothing changed; zero assets; zero previous revenue.
    for (const auto &[revenue, assets] : {std::pair<TParam, TParam>{{100, 100}, {100, 100}},
                                          {{100, 100}, {0, 100}},
                                          {{100, 0}, {100, 100}}}) {
        QString text = u("前文");
        WriteAssetGrowthVsRevenue(settingsIn(), revenue, assets, bands, text);
        EXPECT_EQ(text, u("前文"));
    }
}

// Bool() supplies false and true, and the lambda makes the mode part of each test's name, so a
// failure shows which report kind it came from. The TEST_P bodies above run only through this
// instantiation.
INSTANTIATE_TEST_SUITE_P(Modes, ChangeVerdicts, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Diagnosis" : "Normal"; });

} // namespace
