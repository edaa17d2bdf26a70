/*
 * Checks the Chinese sentences written about three cash ratios and about cash received against
 * cash due. Each test hands a writer its figures, for the ratios the current period first and the
 * comparison period second, and compares the whole resulting text. The sentence that states a
 * ratio and its change is built in the expectation by the same library function, through
 * percentChange, so those cases test which name, figures and bounds reach it; two literal texts
 * pin its wording. Cases that start from 前文 show whether a writer keeps, replaces or places the
 * incoming text.
 */
#include "narrative/cash_ratios.h"
#include "narrative/ratio_phrases.h"
#include "verdict_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

namespace {

const QStringList Subjects = {QStringLiteral("甲公司")};
// The order is rise, large rise, fall, large fall, measured on the difference of two ratios and
// not on relative growth. All four are binary fractions, so a case can sit exactly on a bound:
// 0.50 - 0.5625 is -0.0625 without rounding.
const TParam Change = {0.0625, 0.125, -0.0625, -0.125};

QString percentChange(const char *name, long double r0, long double r1, const TParam &t = Change)
{
    QString s;
    DescribePercentChange(settingsIn(), u(name), Labels, {r0, r1}, t, s);
    return s;
}

TEST(SalesCashCollection, LevelAndChange)
{
    // Sales are 100 in both periods, so a cash figure is the ratio in percent. 95 against 75 gives
    // 0.95 - 0.75 = 0.20, above 0.125, the marked improvement; 80 against 70 gives 0.10, between
    // 0.0625 and 0.125, the moderate one.
    const struct {
        double cash0, cash1;
        const char *level, *change;
    } cases[] = {
        {96, 96, "销售活动回收现金的能力很强，销售含金量很高。", "与上期相比，2009年公司的销售收现没有发生多大变化。"},
        {95, 75, "销售活动回收现金的能力较强，销售含金量较高。", "从变化情况来看，公司2009年的现金回收能力明显提高。"},
        {80, 70, "销售活动回收现金的能力较弱，销售含金量较低。", "从变化情况来看，公司2009年的销售收现能力有所提高。"},
        {70, 90, "销售活动回收现金的能力很弱，销售含金量很低。", "从变化情况来看，公司2009年的销售收现能力有较大幅度的下降。"},
        {50, 60, "销售活动回收现金的能力很差，销售含金量很差。", "从变化情况来看，公司2009年的销售收现能力有所下降。"},
        // A change on a bound is not beyond it.
        {50, 56.25, "销售活动回收现金的能力很差，销售含金量很差。", "与上期相比，2009年公司的销售收现没有发生多大变化。"},
    };
    for (const auto &c : cases) {
        QString text;
        // Five different levels are expected under the same {9, 9, 9, 9}, so that argument does
        // not decide the level.
        WriteSalesCashCollection(settingsIn(), Subjects, Labels, {100, 100}, {c.cash0, c.cash1}, {9, 9, 9, 9}, Change,
                                 text);
        EXPECT_EQ(text, QString(u("从经营活动现金流入情况来看，甲公司2009年") + u(c.level)
                                + percentChange("销售收现率", c.cash0 / 100, c.cash1 / 100) + u(c.change)))
            << c.cash0;
    }
    QString text;
    WriteSalesCashCollection(settingsIn(), Subjects, Labels, {100, 100}, {90, 80}, {}, Change, text);
    EXPECT_EQ(text, u("从经营活动现金流入情况来看，甲公司2009年销售活动回收现金的能力较强，销售含金量较高。"
                      "2009年销售收现率为90.00%，与2008年的80.00%相比有所提高，提高10.00个百分点。"
                      "从变化情况来看，公司2009年的销售收现能力有所提高。"));
    // No problem marker: a diagnosis report keeps the text as it is.
    QString diagnosisText;
    WriteSalesCashCollection(settingsFor(true), Subjects, Labels, {100, 100}, {90, 80}, {}, Change, diagnosisText);
    EXPECT_EQ(diagnosisText, text);
    // Zero sales in either period leave no pair of ratios to compare, so the incoming text must
    // come back untouched.
    for (const TParam &revenue : {TParam{0, 100}, TParam{100, 0}}) {
        QString kept = u("前文");
        WriteSalesCashCollection(settingsIn(), Subjects, Labels, revenue, {90, 80}, {}, Change, kept);
        EXPECT_EQ(kept, u("前文"));
    }
}

TEST(CashGenerationAbility, LevelChangeAndSigns)
{
    // A change sentence is expected only when both flows have the same sign: 1 after -5 and 0
    // after 10 get none. For two outflows the difference is worded as cash used up: -5 after -30
    // gives -0.05 + 0.30 = 0.25, beyond 0.125, a large decrease in use.
    const struct {
        double cash0, cash1;
        const char *level, *change;
    } cases[] = {
        {15, 15, "表明公司经营活动创造现金的能力很强，\"造血\"功能很强。", "\"造血\"功能没发生多大变化。"},
        {10, 40, "表明公司经营活动创造现金的能力较强，\"造血\"功能较强。", "经营活动的\"造血\"功能趋于降低。"},
        {5, 1, "表明公司经营活动创造现金的能力较弱，\"造血\"功能较弱。", "\"造血\"功能没发生多大变化。"},
        {2, 10, "表明公司经营活动创造现金的能力较弱，\"造血\"功能较弱。", "经营活动的\"造血\"功能趋于下降。"},
        {1, -5, "表明公司经营活动创造现金的能力很弱，\"造血\"功能很弱。", ""},
        {30, 10, "表明公司经营活动创造现金的能力很强，\"造血\"功能很强。", "经营活动的\"造血\"功能趋于提高。"},
        {20, 10, "表明公司经营活动创造现金的能力很强，\"造血\"功能很强。", "经营活动的\"造血\"功能趋于加强。"},
        {0, 10, "", ""},
        // Two negative cash flows.
        {-5, -30, "表明公司经营活动缺乏创造现金的能力，需要\"输血\"维持。", "经营活动耗费的现金大幅度减少。"},
        {-5, -15, "表明公司经营活动缺乏创造现金的能力，需要\"输血\"维持。", "经营活动耗费的现金有所减少。"},
        {-30, -5, "表明公司经营活动缺乏创造现金的能力，需要\"输血\"维持。", "经营活动耗费的现金大幅度增加。"},
        {-15, -5, "表明公司经营活动缺乏创造现金的能力，需要\"输血\"维持。", "经营活动花费的现金有所增加。"},
        {-5, -5, "表明公司经营活动缺乏创造现金的能力，需要\"输血\"维持。", "\"造血\"功能没发生多大变化。"},
    };
    const NarrativeSettings s = settingsIn();
    for (const auto &c : cases) {
        QString text;
        WriteCashGenerationAbility(s, Subjects, Labels, {100, 100}, {c.cash0, c.cash1}, {}, Change, text);
        // FormatPercent gets the percent figure itself, 15 for 15 out of 100, while percentChange
        // gets the fraction 0.15.
        const QString share = FormatPercent(c.cash0, s.numbers);
        EXPECT_EQ(text, QString(u("从经营活动现金净流量来看，在销售收入中，现金利润占销售收入的") + share + u("。") + u(c.level)
                                + percentChange("销售现金收益率", c.cash0 / 100, c.cash1 / 100) + u(c.change)))
            << c.cash0 << " / " << c.cash1;
    }
    QString kept = u("前文");
    WriteCashGenerationAbility(s, Subjects, Labels, {100, 0}, {5, 5}, {}, Change, kept);
    EXPECT_EQ(kept, u("前文"));
}

// The return is the period's own in every period kind, unscaled, the figure 现金盈利能力指标 gives.
TEST(AssetCashReturn, ThePeriodsOwnReturnAndChange)
{
    const TParam t = {0.03125, 0.125, -0.03125, -0.125};
    const struct {
        const char *kind;
        double flow0, flow1;
        long double r0, r1;
        const char *change;
    } cases[] = {
        {"年", 30, 10, 0.3, 0.1, "从变化情况来看，公司2009年总资产净现率明显提高。"},
        {"年中", 10, 5, 0.1, 0.05, "从变化情况来看，公司2009年总资产净现率有所提高。"},
        {"季", 5, 10, 0.05, 0.1, "从变化情况来看，公司2009年总资产净现率有所下降。"},
        {"月", 5, 6, 0.05, 0.06, "与上期相比，2009年总资产净现率没有发生多大变化。"},
        {"年", 11, 10, 0.11, 0.1, "与上期相比，2009年总资产净现率没有发生多大变化。"},
    };
    for (const auto &c : cases) {
        QString text;
        WriteAssetCashReturn(settingsIn(), u(c.kind), Subjects, Labels, {100, 100}, {c.flow0, c.flow1}, t, text);
        EXPECT_EQ(text, QString(percentChange("资产现金报酬率", c.r0, c.r1, t) + u(c.change))) << c.kind;
    }
    EXPECT_EQ(percentChange("资产现金报酬率", 0.11, 0.1, t),
              u("2009年资产现金报酬率为11.00%，与2008年的10.00%相比变化不大。"));

    // Months to date: the return of the months the figures cover, as the table gives it.
    NarrativeSettings cumulative = settingsIn();
    cumulative.cumulativeMode = true;
    cumulative.periodMonths = 6;
    QString text;
    // 60 / 1200 = 0.05 and 30 / 1200 = 0.025 differ by 0.025, inside the 0.03125 bound. Scaling
    // six months up to a year would give 0.10 and 0.05, a difference past the bound, and the
    // expected change sentence would no longer match.
    WriteAssetCashReturn(cumulative, u("月"), Subjects, Labels, {1200, 1200}, {60, 30}, t, text);
    EXPECT_EQ(text, QString(percentChange("资产现金报酬率", 0.05, 0.025, t) + u("与上期相比，2009年总资产净现率没有发生多大变化。")));

    // Zero total assets, an unknown kind: nothing.
    QString kept = u("前文");
    WriteAssetCashReturn(settingsIn(), u("年"), Subjects, Labels, {100, 0}, {10, 5}, t, kept);
    WriteAssetCashReturn(settingsIn(), u("周"), Subjects, Labels, {100, 100}, {10, 5}, t, kept);
    EXPECT_EQ(kept, u("前文"));
}

TEST(OperatingCashRecovery, VerdictOrIncomingText)
{
    const TParam t = {0.125, 0.25, -0.125, -0.25};
    const char *head = "2009年甲公司经营活动应当得到的现金为%1万元，而实际得到的现金为%2万元，";
    // The verdict weighs actual / due - 1: 140 against 100 gives 0.40, above 0.25, and 80 gives
    // -0.20, between -0.25 and -0.125.
    const struct {
        double actual;
        const char *text;
    } cases[] = {
        {140, "表明本期经营活动收回了较大数量的由过去经营业务创造的现金，经营业务的管理效率明显提高。"},
        {120, "表明本期经营活动收回了一部分由过去经营业务创造的现金，经营业务的管理效率提高。"},
        {60, "表明本期经营活动创造的收益有相当大部分被经营环节所占用，经营环节的管理效率急待提高。"},
        {80, "表明本期经营活动创造的收益有一部分被经营环节所占用，经营业务的管理效率有待提高。"},
        {100, "经营活动的收现情况良好。"},
        {125, "经营活动的收现情况良好。"}, // on T1
        {75, "经营活动的收现情况良好。"},  // on T3
    };
    for (const auto &c : cases) {
        QString text = u("前文");
        WriteOperatingCashRecovery(settingsIn(), Subjects, Labels, {c.actual, 100, 1, 2, 3}, t, text);
        EXPECT_EQ(text, QString(u(head).arg(u("100.00"), QString::number(c.actual) + u(".00")) + u(c.text))) << c.actual;
    }
    // With nothing due there is no ratio to judge: the head is still written and the incoming text
    // follows it, whereas the cases above replace that text.
    QString text = u("前文");
    WriteOperatingCashRecovery(settingsIn(), Subjects, Labels, {50, 0}, t, text);
    EXPECT_EQ(text, u("2009年甲公司经营活动应当得到的现金为0.00万元，而实际得到的现金为50.00万元，前文"));
}

} // namespace
