// The three-period trend paragraph: which sentences a movement earns and how they read.
#include "report/trend_text.h"

#include "analysis/analysis_context.h"

#include <gtest/gtest.h>

namespace {

// Values of the analysis period and the two before it; the rates as the callers form them.
In_Paramer Trend(double V0, double V1, double V2, const QString &Word = QStringLiteral("年"))
{
    In_Paramer p;
    p.Values[0] = V0;
    p.Values[1] = V1;
    p.Values[2] = V2;
    p.Rates[0] = V1 != 0 ? (V0 - V1) / V1 : 0;
    p.Rates[1] = V2 != 0 ? (V1 - V2) / V2 : 0;
    p.Thresholds = {0.05, 0.3, -0.05, -0.3};
    p.Labels[0] = QStringLiteral("2012年");
    p.Labels[1] = QStringLiteral("2011年");
    p.Labels[2] = QStringLiteral("2010年");
    p.CompanyName = QStringLiteral("甲公司");
    p.ItemName = QStringLiteral("销售收入");
    p.PeriodWord = Word;
    return p;
}

TAnalysisContext Context()
{
    TAnalysisContext c;
    c.ApplyShownDefaults();
    return c;
}

QString Describe(const In_Paramer &P, const TAnalysisContext &C = Context())
{
    QString text = QStringLiteral("left over");
    DescribeThreePeriodTrend(P, text, C);
    return text;
}

const QString Fallback132 =
    QStringLiteral("甲公司2012年销售收入为132.00万元，从这三年来的变化情况来看，销售收入基本保持稳定，没有较大变化。");

} // namespace

TEST(ThreePeriodTrendTest, GrowthBands)
{
    const struct {
        double v0, v1, v2;
        const char *expected;
    } cases[] = {
        // 10 % then 20 %.
        {132, 110, 100,
         "从这三年来看，甲公司的销售收入持续增长。2012年销售收入为132.00万元，比2011年增长20.00%，"
         "这一增长速度是在2011年增长10.00%的基础上取得的。"},
        // 40 % then 50 %.
        {210, 140, 100,
         "从这三年来看，甲公司的销售收入持续快速增长。2012年销售收入为210.00万元，比2011年增长50.00%，"
         "这一增长速度是在2011年取得了较大幅度增长的基础上取得的。说明销售收入的增长是有基础的。"},
        // 20 % then 10 %.
        {132, 120, 100,
         "从这三年来看，甲公司的销售收入一直保持增长态势，但2012年的增长速度比2011年有所下降。"
         "2012年的销售收入为132.00万元，比2011年增长10.00%，低于2011年20.00%的增长速度。"},
        // A sharp fall after a large rise, then after a moderate one.
        {84, 140, 100,
         "甲公司2012年销售收入为84.00万元，比2011年有较大幅度的下降，下降40.00%。而2011年公司销售收入比2010年增长40.00%。"
         "表明从这三年来看，公司销售收入很不稳定，并且增减波动幅度过大，应当查明原因。"},
        {72, 120, 100,
         "甲公司2012年销售收入为72.00万元，比2011年有较大幅度的下降，下降40.00%。而2011年公司销售收入比2010年增长20.00%。"
         "从这三年情况看，公司销售收入并不稳定。"},
        // Both steps inside the stable band: two sentences.
        {103.02, 102, 100,
         "甲公司2012年销售收入为103.02万元，从2012年2011年2010年的变化情况来看，销售收入基本保持稳定，没有较大变化。 "
         "甲公司2012年的销售收入为103.02万元，从2012年2011年2010年的情况来看，销售收入基本保持稳定，没有较大变化。 "},
        // A loss in every period that shrank 20 % and then 25 %: growth, told with the loss wording.
        {-60, -80, -100,
         "从这三年来看，甲公司的销售收入亏损持续减少。2012年销售收入为负-60.00万元, 比2011年增长25.00%，"
         "这一增长速度是在2011年增长20.00%的基础上取得的。"},
        // Turned from loss to profit, then fell; the rate prints without its sign.
        {80, 100, -50,
         "甲公司2012年销售收入为80.00万元，销售收入下降20.00%。从这三年来看，公司已扭亏为盈，但盈利情况还不太稳定。 "},
        {0, -30, -20, "甲公司2012年出现盈亏平衡, 而2011年亏损-30.00万元，2010年亏损-20.00万元。表明公司基本扭亏。 "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Describe(Trend(c.v0, c.v1, c.v2)), QString::fromUtf8(c.expected)) << c.v0 << " " << c.v1;
}

TEST(ThreePeriodTrendTest, FallbackWhenNoRuleHolds)
{
    // Equal growth in both steps.
    EXPECT_EQ(Describe(Trend(121, 110, 100)),
              "甲公司2012年销售收入为121.00万元，从这三年来的变化情况来看，销售收入基本保持稳定，没有较大变化。");
    // Break-even after a profit and a loss: no mixed-sign sentence.
    EXPECT_EQ(Describe(Trend(0, 50, -20)),
              "甲公司2012年销售收入为0.00万元，从这三年来的变化情况来看，销售收入基本保持稳定，没有较大变化。");
    // A zero the callers never pass: no division, the fallback.
    In_Paramer p = Trend(132, 0, 0);
    EXPECT_EQ(Describe(p), Fallback132);
}

TEST(ThreePeriodTrendTest, UnitAndPeriodWord)
{
    TAnalysisContext c = Context();
    c.SetMoneyUnit(QStringLiteral("千元"));
    const QString text = Describe(Trend(132, 110, 100, QStringLiteral("期")), c);
    EXPECT_TRUE(text.startsWith(QStringLiteral("从这三期来看，"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("销售收入为1,320.00千元，"))) << text.toStdString();
}

// An amount rounds as every shown figure does, half away from zero on its decimal value: 132.005,
// a double just below, reads 132.01 as in the table beside the text.
TEST(ThreePeriodTrendTest, AmountsRoundAsTheTablesDo)
{
    const QString text = Describe(Trend(132.005, 110, 100));
    EXPECT_TRUE(text.contains(QStringLiteral("2012年销售收入为132.01万元"))) << text.toStdString();
}
