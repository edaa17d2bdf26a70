/*
 * Pins the exact Chinese wording that four generators produce for margins, ratios, the drivers of
 * a ratio and the items behind a change in a total. The tables pair current and previous values
 * with the whole expected sentence, so a shift in a band, a rounding step or the punctuation fails
 * a case. Text usually starts as a seed word that shows what became of it. In the first three
 * suites a written sentence replaces the seed, and inputs that yield no sentence leave it alone.
 * The item list is instead appended to it, and equal totals empty it.
 */
#include "narrative/ratio_phrases.h"
#include "narrative_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

TEST(DescribePercentChange, BandsOfPointsAndSignCases)
{
    // Bounds run rise, large rise, fall, large fall, as fractions, so 0.01 is one percentage
    // point. 0.253 - 0.231 = 0.022 lies between 0.01 and 0.05 and gets the middle wording; 0.30 -
    // 0.20 = 0.10 passes 0.05 and gets the large one; 0.20 - 0.205 = -0.005 crosses neither side
    // and prints no amount.
    const TParam points = {0.01, 0.05, -0.01, -0.05};
    // Bounds that are binary fractions, so a rounded difference can fall just below one.
    const TParam fine = {0.015625, 0.05, -0.015625, -0.05};
    // The signs choose the ending as well as the band: a rise between two negative margins adds
    // that profitability is still negative, a fall adds that results worsened, and an unchanged
    // pair adds neither.
    const struct {
        double cur, prev;
        TParam thresholds;
        const char *text;
    } cases[] = {
        {0.253, 0.231, points, "2009年销售利润率为25.30%，与2008年的23.10%相比有所提高，提高2.20个百分点。"},
        {0.30, 0.20, points, "2009年销售利润率为30.00%，与2008年的20.00%相比有较大幅度的提高，提高10.00个百分点。"},
        {0.20, 0.205, points, "2009年销售利润率为20.00%，与2008年的20.50%相比变化不大。"},
        {0.20, 0.22, points, "2009年销售利润率为20.00%，与2008年的22.00%相比有所降低，降低2.00个百分点。"},
        {0.10, 0.20, points, "2009年销售利润率为10.00%，与2008年的20.00%相比有较大幅度的降低，降低10.00个百分点。"},
        // The difference is rounded to four decimals first: 0.01564 becomes 0.0156, below the bound.
        {0.26564, 0.25, fine, "2009年销售利润率为26.56%，与2008年的25.00%相比变化不大。"},
        {0.26572, 0.25, fine, "2009年销售利润率为26.57%，与2008年的25.00%相比有所提高，提高1.57个百分点。"},
        // Two negative margins.
        {-0.02, -0.04, points, "2009年销售利润率为-2.00%，与2008年的-4.00%相比有所提高，提高2.00个百分点，但盈利水平仍然为负。"},
        {-0.02, -0.12, points, "2009年销售利润率为-2.00%，与2008年的-12.00%相比有较大幅度的提高，提高10.00个百分点，但盈利水平仍然为负。"},
        {-0.06, -0.04, points, "2009年销售利润率为-6.00%，与2008年的-4.00%相比有所降低，降低2.00个百分点，效益进一步下降。"},
        {-0.10, -0.04, points, "2009年销售利润率为-10.00%，与2008年的-4.00%相比有较大幅度的降低，降低6.00个百分点，效益进一步下降。"},
        {-0.04, -0.04, points, "2009年销售利润率为-4.00%，与2008年的-4.00%相比变化不大。"},
        // Opposite signs or a zero: the plain two-value sentence.
        {-0.02, 0.03, points, "2009年销售利润率为-2.00%，2008年为3.00%。"},
        {0, 0.03, points, "2009年销售利润率为0.00%，2008年为3.00%。"},
        {0, 0, points, "2009年销售利润率为0.00%，2008年为0.00%。"},
    };
    for (const auto &c : cases) {
        QString text = u("前文");
        DescribePercentChange(settingsIn(), u("销售利润率"), Labels, {c.cur, c.prev}, c.thresholds, text);
        // Both inputs go into the failure message because the cases share one loop and have no
        // names of their own.
        EXPECT_EQ(text, u(c.text)) << c.cur << " / " << c.prev;
    }
}

TEST(DescribeRatioChange, ShownValuesDecideTheBand)
{
    // These bounds apply to the plain difference, not to a growth rate. 1234.5 against 1000 is a
    // rate of 0.2345, which would stay under 0.3, but the difference of 234.50 is above it and
    // gets the large wording.
    const TParam t = {0.1, 0.3, -0.1, -0.3};
    const struct {
        double cur, prev;
        const char *text; // nullptr: the incoming text stays
    } cases[] = {
        {1.52, 1.50, "2009年流动比率为1.52，与2008年的1.50相比略有增长。"},
        {1.48, 1.50, "2009年流动比率为1.48，与2008年的1.50相比略有下降。"},
        {1.50, 1.50, "2009年流动比率为1.50，与2008年的1.50相比基本没有变化。"},
        // Rounded as NumberFormat shows them: 1.504 and 1.496 are both 1.50.
        {1.504, 1.496, "2009年流动比率为1.50，与2008年的1.50相比基本没有变化。"},
        // A difference on ValueOne is not above it.
        {1.60, 1.50, "2009年流动比率为1.60，与2008年的1.50相比略有增长。"},
        {1.70, 1.50, "2009年流动比率为1.70，与2008年的1.50相比有所增长，增长了0.20。"},
        {2.00, 1.50, "2009年流动比率为2.00，与2008年的1.50相比有较大增长，增长了0.50。"},
        {1.30, 1.50, "2009年流动比率为1.30，与2008年的1.50相比有所下降，下降了0.20。"},
        {1.00, 1.50, "2009年流动比率为1.00，与2008年的1.50相比有较大下降，下降了0.50。"},
        {1234.5, 1000, "2009年流动比率为1,234.50，与2008年的1,000.00相比有较大增长，增长了234.50。"},
        {-1.0, 1.5, nullptr},
        {1.5, 0, nullptr},
        {0.001, 1.5, nullptr}, // shown as 0.00
    };
    for (const auto &c : cases) {
        QString text = u("前文");
        DescribeRatioChange(settingsIn(), u("流动比率"), Labels, {c.cur, c.prev}, t, text);
        // A null expectation stands for the seed: a negative, zero or shown-as-zero value must
        // leave the text as it came in.
        EXPECT_EQ(text, c.text ? u(c.text) : u("前文")) << c.cur << " / " << c.prev;
    }
}

TEST(DescribeRatioDrivers, ReasonsForARiseOrFall)
{
    // Here the bounds are growth rates, used for numerator and denominator alike: 120 against 100
    // is 0.20, inside 0.05 to 0.3; 150 is 0.50, above 0.3; 60 is -0.40, below -0.3.
    const TParam t = {0.05, 0.3, -0.05, -0.3};
    const char *const n120 = "2009年利润为120.00万元，与2008年的100.00万元相比有所增长，增长20.00%。";
    // The opening verb follows the ratio, not its parts: 90/80 = 1.125 against 100/100 = 1 is a
    // rise although both parts fell. A closing comparison of speeds needs both parts to move the
    // same way. An unchanged numerator is mentioned, an unchanged denominator is not. Kind 2 swaps
    // the verbs for lengthening and shortening and keeps the reasons.
    const struct {
        double curN, prevN, curD, prevD;
        int kind;
        QString text; // "前文" when the incoming text stays
    } cases[] = {
        {120, 100, 100, 100, 1, u("2009年销售利润率比2008年提高的主要原因是：") + u(n120)},
        {150, 100, 110, 100, 1,
         u("2009年销售利润率比2008年提高的主要原因是：2009年利润为150.00万元，与2008年的100.00万元相比有较大增长，增长50.00%。"
           "2009年收入为110.00万元，与2008年的100.00万元相比有所增长，增长10.00%。利润增长速度快于收入的增长速度，致使销售利润率提高。")},
        {100, 100, 80, 100, 1,
         u("2009年销售利润率比2008年提高的主要原因是：利润变化不大。2009年收入为80.00万元，与2008年的100.00万元相比有所下降，下降20.00%。")},
        {90, 100, 80, 100, 1,
         u("2009年销售利润率比2008年提高的主要原因是：2009年利润为90.00万元，与2008年的100.00万元相比有所下降，下降10.00%。"
           "2009年收入为80.00万元，与2008年的100.00万元相比有所下降，下降20.00%。利润下降速度慢于收入的下降速度，致使销售利润率提高。")},
        // Opposite movements: the two change sentences without a closing.
        {120, 100, 90, 100, 1,
         u("2009年销售利润率比2008年提高的主要原因是：") + u(n120) + u("2009年收入为90.00万元，与2008年的100.00万元相比有所下降，下降10.00%。")},
        {80, 100, 100, 100, 1,
         u("2009年销售利润率比2008年下降的主要原因是：2009年利润为80.00万元，与2008年的100.00万元相比有所下降，下降20.00%。")},
        {60, 100, 90, 100, 1,
         u("2009年销售利润率比2008年下降的主要原因是：2009年利润为60.00万元，与2008年的100.00万元相比有较大幅度下降，下降40.00%。"
           "2009年收入为90.00万元，与2008年的100.00万元相比有所下降，下降10.00%。利润下降速度快于收入的下降速度，致使销售利润率下降。")},
        {110, 100, 150, 100, 1,
         u("2009年销售利润率比2008年下降的主要原因是：2009年利润为110.00万元，与2008年的100.00万元相比有所增长，增长10.00%。"
           "2009年收入为150.00万元，与2008年的100.00万元相比有较大增长，增长50.00%。利润增加速度慢于收入的增长速度，致使销售利润率下降。")},
        {100, 100, 120, 100, 1,
         u("2009年销售利润率比2008年下降的主要原因是：利润变化不大。2009年收入为120.00万元，与2008年的100.00万元相比有所增长，增长20.00%。")},
        {100, 100, 120, 100, 2,
         u("2009年销售利润率比2008年缩短的主要原因是：利润变化不大。2009年收入为120.00万元，与2008年的100.00万元相比有所增长，增长20.00%。")},
        {120, 100, 100, 100, 2, u("2009年销售利润率比2008年延长的主要原因是：") + u(n120)},
        // Unchanged ratio, or a zero divisor: nothing.
        {120, 100, 120, 100, 1, u("前文")},
        {120, 0, 100, 100, 1, u("前文")},
        {120, 100, 100, 0, 1, u("前文")},
        {120, 100, 0, 100, 1, u("前文")},
    };
    for (const auto &c : cases) {
        QString text = u("前文");
        // Numerator names and values come before those of the denominator; swapping the pairs
        // would reverse the direction. Growth in both parts is not enough for a text: 120/120
        // equals 100/100, so the seed stays.
        DescribeRatioDrivers(settingsIn(), u("销售利润率"), Labels, u("利润"), u("收入"), {c.curN, c.prevN},
                             {c.curD, c.prevD}, t, t, c.kind, text);
        EXPECT_EQ(text, c.text) << c.curN << "/" << c.prevN << " over " << c.curD << "/" << c.prevD;
    }
}

TEST(DescribeItemContributions, ListsRaisingAndLoweringItems)
{
    const QStringList plusNames = {u("一、营业收入"), u("投资收益"), QString()};
    const QStringList minusNames = {u("营业成本"), u("管理费用"), QString()};
    const TParam plus = {100, -20, 999}; // the unnamed slot is not read
    // A minus item works against the total, so its fall of 5 belongs with the raising items and
    // its rise of 30 with the lowering ones.
    const TParam minus = {-5, 30, 999};
    QString text = u("前文");
    // Raising items give 100 + 5 = 105, lowering items 30 + 20 = 50, and the net 55 matches 200 -
    // 145. Reading an unnamed 999 would upset these sums.
    DescribeItemContributions(settingsIn(), u("利润总额"), Labels, {}, {200, 145}, plus, minus, plusNames, minusNames, text);
    EXPECT_EQ(text, u("前文具体来说，以下项目的变动使利润总额增加：营业收入增加100.00万元，营业成本减少5.00万元，共计增加105.00万元；"
                      "以下项目的变动使利润总额减少：管理费用增加30.00万元，投资收益减少20.00万元，共计减少50.00万元。"
                      "增加项与减少项相抵，使利润总额增长55.00万元。"));

    // The direction follows the totals even when the item sums say otherwise.
    text.clear();
    // The totals fall by 45, but the printed amount is still 55, the net of the item sums; only
    // the verb comes from the totals.
    DescribeItemContributions(settingsIn(), u("利润总额"), Labels, {}, {100, 145}, plus, minus, plusNames, minusNames, text);
    EXPECT_TRUE(text.endsWith(u("增加项与减少项相抵，使利润总额下降55.00万元。"))) << text.toStdString();

    text = u("前文");
    // With nothing on the lowering side, both its sentence and the closing that offsets the two
    // sides are left out.
    DescribeItemContributions(settingsIn(), u("利润总额"), Labels, {}, {200, 100}, {100}, {}, {u("营业收入")}, {}, text);
    EXPECT_EQ(text, u("前文具体来说，以下项目的变动使利润总额增加：营业收入增加100.00万元，共计增加100.00万元。"));

    text.clear();
    // Amounts are scaled to the display unit: 30 in units of ten thousand yuan reads 300.00 in
    // thousands. The lead-in phrase belongs to the raising sentence, so a text with lowering items
    // alone starts without it.
    DescribeItemContributions(settingsIn("千元"), u("利润总额"), Labels, {}, {70, 100}, {}, {30}, {}, {u("管理费用")}, text);
    EXPECT_EQ(text, u("以下项目的变动使利润总额减少：管理费用增加300.00千元，共计减少300.00千元。"));

    // Equal totals clear the text; no listed change keeps it.
    text = u("前文");
    DescribeItemContributions(settingsIn(), u("利润总额"), Labels, {}, {100, 100}, plus, minus, plusNames, minusNames, text);
    EXPECT_EQ(text, QString());
    text = u("前文");
    // The totals differ here, so the text is not cleared; the zero changes simply give nothing to
    // list.
    DescribeItemContributions(settingsIn(), u("利润总额"), Labels, {}, {100, 90}, {0}, {0}, {u("营业收入")}, {u("营业成本")}, text);
    EXPECT_EQ(text, u("前文"));
}

TEST(DescribeItemContributions, ReadsThirtyOneSlots)
{
    QStringList names(32, QString());
    TParam changes(32, 0);
    // Index 30 is the last slot read. If index 31 were read too, its 50 would be listed and the
    // sum would be 60 instead of 10.
    names[30] = u("其他收益");
    changes[30] = 10;
    names[31] = u("第三十二项");
    changes[31] = 50;
    QString text;
    DescribeItemContributions(settingsIn(), u("利润总额"), Labels, {}, {200, 100}, changes, {}, names, {}, text);
    EXPECT_EQ(text, u("具体来说，以下项目的变动使利润总额增加：其他收益增加10.00万元，共计增加10.00万元。"));
}
