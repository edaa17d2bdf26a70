/*
 * Checks the sentences that compare an item with its prior period through THistoryCon1, plus the
 * rate and token helpers of THistory. Inputs go in through setters, then a Describe method works
 * out the change and writes the text; values set once stay for later calls. The helper describe
 * builds a new object for each table row so that rows cannot affect one another, while the reuse
 * test relies on state carried from call to call. Rows that expect no sentence are compared with
 * the seed 前文.
 */
#include "narrative/history_con.h"
#include "narrative_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

namespace {

const TParam Falling = {0.3, 0.1, -0.1, -0.3};

struct Comparison {
    double cur, prev;
    // Switches to loss wording such as 亏损 or 扭亏增盈. The caller decides this; it does not follow
    // from the sign of the values.
    bool loss;
    TParam thresholds;
    const char *text; // nullptr: the incoming text stays
};

QString describe(const Comparison &c, const NarrativeSettings &s = settingsIn())
{
    THistoryCon1 h(s);
    h.SetSubject(u("甲公司"));
    h.SetItemName(u("营业收入"));
    h.SetCurPeriodText(u("2009年"));
    h.SetPriorPeriodText(u("2008年"));
    h.SetCurValue(c.cur);
    h.SetPriorValue(c.prev);
    h.SetLossFlag(c.loss);
    h.SetThresholds(c.thresholds);
    // Seeded so that a replaced text can be told from an untouched one.
    QString text = u("前文");
    h.Describe(text);
    return text;
}

void expectComparisons(const std::vector<Comparison> &cases)
{
    for (const Comparison &c : cases)
        EXPECT_EQ(describe(c), c.text ? u(c.text) : u("前文")) << c.cur << " / " << c.prev << " loss " << c.loss;
}

} // namespace

TEST(THistoryCon1, TwoPositiveValues)
{
    // The rate is the change divided by the prior value: 150 gives 0.5, 95 gives −0.05, 80 gives
    // −0.2. From a rate of 1 up the rise is told as a multiple, so 250 gives 1.50倍 instead of
    // 150.00%.
    expectComparisons({
        {150, 100, false, Falling, "甲公司2009年营业收入为150.00万元，与2008年的100.00万元相比，有较大幅度增长，增长了50.00%。"},
        {250, 100, false, Falling, "甲公司2009年营业收入为250.00万元，与2008年的100.00万元相比，成倍增长，增长了1.50倍。"},
        // A rate of exactly 1 is already a multiple.
        {200, 100, false, Falling, "甲公司2009年营业收入为200.00万元，与2008年的100.00万元相比，成倍增长，增长了1.00倍。"},
        {115, 100, false, Falling, "甲公司2009年营业收入为115.00万元，与2008年的100.00万元相比，有所增长，增长了15.00%。"},
        {100, 100, false, Falling, "甲公司2009年营业收入为100.00万元，与2008年的100.00万元相比，没有变化。"},
        {95, 100, false, Falling, "甲公司2009年营业收入为95.00万元，与2008年的100.00万元相比，变化不大，变化了5.00个百分点。"},
        {80, 100, false, Falling, "甲公司2009年营业收入为80.00万元，与2008年的100.00万元相比，有所下降，降低了20.00%。"},
        {50, 100, false, Falling, "甲公司2009年营业收入为50.00万元，与2008年的100.00万元相比，有较大幅度的下降，下降率为50.00%。"},
        // ValueOne is tested first, so with the phrase library's order 0.2 is a large rise.
        {120, 100, false, Usual, "甲公司2009年营业收入为120.00万元，与2008年的100.00万元相比，有较大幅度增长，增长了20.00%。"},
        // Every bound is greater-or-equal.
        {150, 100, false, {0.5, 0.25, -0.25, -0.5}, "甲公司2009年营业收入为150.00万元，与2008年的100.00万元相比，有较大幅度增长，增长了50.00%。"},
        {125, 100, false, {0.5, 0.25, -0.25, -0.5}, "甲公司2009年营业收入为125.00万元，与2008年的100.00万元相比，有所增长，增长了25.00%。"},
        {75, 100, false, {0.5, 0.25, -0.25, -0.5}, "甲公司2009年营业收入为75.00万元，与2008年的100.00万元相比，变化不大，变化了25.00个百分点。"},
        {50, 100, false, {0.5, 0.25, -0.25, -0.5}, "甲公司2009年营业收入为50.00万元，与2008年的100.00万元相比，有所下降，降低了50.00%。"},
    });
}

TEST(THistoryCon1, TwoNegativeValuesDependOnTheLossFlag)
{
    // The rate divides by the size of the prior value, so it rises when a loss shrinks: (−40 +
    // 100) / 100 = 0.6. With the flag this reads as a smaller loss, without it as an increase, and
    // the figure is 60.00 points both times.
    expectComparisons({
        {-40, -100, true, Falling, "甲公司2009年营业收入为-40.00万元，与2008年的-100.00万元相比，亏损有较大幅度的减少，减少了60.00个百分点。"},
        {-40, -100, false, Falling, "甲公司2009年营业收入为-40.00万元，与2008年的-100.00万元相比，有较大幅度增加，增加了60.00个百分点。"},
        {-85, -100, true, Falling, "甲公司2009年营业收入为-85.00万元，与2008年的-100.00万元相比，亏损有所减少，减少了15.00个百分点。"},
        {-85, -100, false, Falling, "甲公司2009年营业收入为-85.00万元，与2008年的-100.00万元相比，有所增加，增加了15.00个百分点。"},
        {-100, -100, true, Falling, "甲公司2009年营业收入为-100.00万元，与2008年的-100.00万元相比，变化不大，变化幅度为0.00个百分点。"},
        {-120, -100, true, Falling, "甲公司2009年营业收入为-120.00万元，与2008年的-100.00万元相比，亏损有所增加，增加了20.00个百分点。"},
        {-120, -100, false, Falling, "甲公司2009年营业收入为-120.00万元，与2008年的-100.00万元相比，有所减少，减少了20.00个百分点。"},
        {-150, -100, true, Falling, "甲公司2009年营业收入为-150.00万元，与2008年的-100.00万元相比，亏损有较大幅度增加，增加了50.00个百分点。"},
        {-150, -100, false, Falling, "甲公司2009年营业收入为-150.00万元，与2008年的-100.00万元相比，有较大幅度的减少，减少了50.00个百分点。"},
        // -1 belongs to the window above it.
        {-200, -100, true, Falling, "甲公司2009年营业收入为-200.00万元，与2008年的-100.00万元相比，亏损有较大幅度增加，增加了100.00个百分点。"},
        {-250, -100, true, Falling, "甲公司2009年营业收入为-250.00万元，与2008年的-100.00万元相比，亏损成倍增加，增加了1.50倍。"},
        {-250, -100, false, Falling, "甲公司2009年营业收入为-250.00万元，与2008年的-100.00万元相比，成倍减少，减少了1.50倍。"},
    });
}

TEST(THistoryCon1, ZerosTurnaroundsAndLosses)
{
    // With a zero or a change of sign the sentences state amounts instead of a percentage. Without
    // the flag, −20 to 80 is an increase of 80 + 20 = 100. With it, a loss of 30 after a profit of
    // 20 is called large, while a loss of 20 is not.
    expectComparisons({
        {80, 0, false, Falling, "甲公司2008年营业收入为零，2009年有所增长，增长到80.00万元。"},
        {-30, 0, false, Falling, "甲公司2008年的营业收入为零，2009年的营业收入为-30.00万元，与2008年相比有所下降，下降了30.00万元。"},
        {80, -20, true, Falling, "甲公司2008年营业收入为-20.00万元，本期扭亏增盈，盈利80.00万元。"},
        {80, -20, false, Falling, "甲公司2009年营业收入为80.00万元，与上期相比增加100.00万元。"},
        {0, 50, true, Falling, "甲公司2008年营业收入为50.00万元，本期为零。"},
        {0, 0, false, Falling, "甲公司2009年和2008年营业收入均为零。"},
        {0, -50, true, Falling, "甲公司2008年营业收入为-50.00万元，本期实现了盈亏平衡。"},
        {0, -50, false, Falling, "甲公司2008年营业收入为-50.00万元，本期为零。"},
        {-30, 20, true, Falling, "甲公司营业收入本期出现较大幅度亏损，亏损30.00万元。"},
        {-20, 20, true, Falling, "甲公司营业收入本期出现亏损，亏损20.00万元。"},
        {-30, 20, false, Falling, "甲公司营业收入本期出现下降，与上期相比下降50.00万元。"},
        // Anything but four thresholds gives no sentence.
        {150, 100, false, {0.3, 0.1, -0.1}, nullptr},
        {150, 100, false, {0.3, 0.1, -0.1, -0.3, -0.5}, nullptr},
    });
}

TEST(THistoryCon1, MoneyUnitAndReuseForTheNextItem)
{
    // Input amounts are in 万元, so under 元 the value 150 is written as 1,500,000.00.
    THistoryCon1 h(settingsIn("元"));
    h.SetSubject(u("乙"));
    h.SetItemName(u("利润"));
    h.SetCurPeriodText(u("本年"));
    h.SetPriorPeriodText(u("上年"));
    h.SetThresholds(Falling);
    h.SetCurValue(150);
    h.SetPriorValue(100);
    QString text;
    h.Describe(text);
    EXPECT_EQ(text, u("乙本年利润为1,500,000.00元，与上年的1,000,000.00元相比，有较大幅度增长，增长了50.00%。"));
    // Describe leaves the rate in Rise. The exact comparison works because 50 / 100 has an exact
    // binary form.
    EXPECT_EQ(h.Rise, 0.5L);

    // The loss wording follows the flag of the current call only.
    h.SetLossFlag(true);
    // Subject, item, period texts and thresholds remain from above; just the flag and the two
    // values change.
    h.SetCurValue(-120);
    h.SetPriorValue(-100);
    h.Describe(text);
    EXPECT_EQ(h.LossText, u("亏损"));
    h.SetLossFlag(false);
    h.Describe(text);
    // The second call has to clear the word that the first one stored in LossText.
    EXPECT_EQ(h.LossText, QString());
    EXPECT_EQ(text, u("乙本年利润为-1,200,000.00元，与上年的-1,000,000.00元相比，有所减少，减少了20.00个百分点。"));
}

TEST(THistoryCon1, PointsAndRatioSentences)
{
    // No thresholds are set on this object: the points and ratio sentences do without them,
    // whereas Describe writes nothing unless it has four.
    THistoryCon1 h(settingsIn());
    h.SetSubject(u("甲公司"));
    h.SetItemName(u("毛利率"));
    h.SetCurPeriodText(u("2009年"));
    h.SetPriorPeriodText(u("2008年"));

    const struct {
        double cur, prev;
        const char *text;
    } points[] = {
        {110, 100, "甲公司毛利率增长了10.00个百分点。"},
        {90, 100, "甲公司毛利率减少了10.00个百分点。"},
        {100, 100, "前文"},
        {50, 0, "甲公司毛利率增长了100.00个百分点。"}, // the rate of a zero previous value is 1
    };
    // Points here are the relative rate times 100: (110 − 100) / 100 gives 10.00. Equal values
    // leave the text alone.
    for (const auto &c : points) {
        h.SetCurValue(c.cur);
        h.SetPriorValue(c.prev);
        QString text = u("前文");
        h.DescribePointsChange(text);
        EXPECT_EQ(text, u(c.text)) << c.cur;
    }

    // The ratio sentence uses its own fixed picture, whatever FloatPattern says.
    NarrativeSettings oneDecimal = settingsIn();
    oneDecimal.numbers.floatPattern = u("##,#0.0");
    THistoryCon1 r(oneDecimal);
    r.SetSubject(u("甲公司"));
    r.SetItemName(u("毛利率"));
    r.SetCurPeriodText(u("2009年"));
    r.SetPriorPeriodText(u("2008年"));
    const struct {
        double cur, prev;
        const char *text;
    } ratios[] = {
        {0.25, 0.20, "甲公司2009年毛利率为25.00%，与2008年的20.00% 相比有所增长，增长5.00个百分点。"},
        {0.18, 0.20, "甲公司2009年毛利率为18.00%，与2008年的20.00% 相比有所下降，下降2.00个百分点。"},
        {0.20, 0.20, "甲公司2009年毛利率与2008年比没有变化。"},
        {0, 0, ""}, // cleared, not kept
    };
    // Points here are the plain difference of two ratios: 0.25 − 0.20 gives 5.00, although the
    // relative growth is 25%.
    for (const auto &c : ratios) {
        r.SetCurValue(c.cur);
        r.SetPriorValue(c.prev);
        QString text = u("前文");
        r.DescribeRatioChange(text);
        EXPECT_EQ(text, u(c.text)) << c.cur;
    }
}

TEST(THistory, RateAndTokenTexts)
{
    // Rate divides by the size of the prior value, so −150 after −100 is −0.5. A prior value of 0
    // gives 1, even when the current value is negative.
    THistory h;
    EXPECT_EQ(h.Rate(150, 100), 0.5L);
    EXPECT_EQ(h.Rate(-150, -100), -0.5L);
    EXPECT_EQ(h.Rate(-30, 0), 1.0L);
    // RateText reads the stored Rise, while ValueText works on the number passed in. A token that
    // belongs to the other method gives an empty string, and trailing zeros are dropped: 25, not
    // 25.00.
    h.Rise = -0.25L;
    EXPECT_EQ(h.RateText(u("RISE")), u("-0.25"));
    EXPECT_EQ(h.RateText(u("ABS(RISE)*100")), u("25"));
    EXPECT_EQ(h.RateText(u("RISE*100")), u("-25"));
    EXPECT_EQ(h.RateText(u("X")), QString());
    EXPECT_EQ(h.ValueText(u("ABS(X)"), -12.5L), u("12.5"));
    EXPECT_EQ(h.ValueText(u("X"), -12.5L), u("-12.5"));
    EXPECT_EQ(h.ValueText(u("RISE"), 1), QString());
}
