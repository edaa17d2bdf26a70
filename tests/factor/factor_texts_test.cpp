// The analysis texts of additive, multiplicative and ratio objects.
#include "factor_fixture.h"

#include "factor/factor_texts.h"

namespace {

// Mild and strong limit for a rise, then for a fall. These fractions are exact in binary, so a
// rate such as 125 against 100 lands precisely on its limit.
const TParam Bands{0.25, 0.5, -0.25, -0.5};

// The text starts as a marker word, so a call that writes nothing can be told from one that writes
// an empty text. The sign goes through UTF-8 because units such as 次 are not Latin-1; the numbers
// are plain digits.
QString change(const char *current, const char *compare, const TParam &T = Bands, const char *sign = "次")
{
    QString text = QStringLiteral("untouched");
    DescribeObjectChange(QStringLiteral("甲公司"), QStringLiteral("周转"), QString::fromLatin1(current),
                         QString::fromLatin1(compare), QStringLiteral("2012年"), QStringLiteral("2011年"), T,
                         QString::fromUtf8(sign), text, NumberSettings{});
    return text;
}

// The sorted factor table and its split, as the analysis form hands them to the texts.
Tbiao sorted(Tbiao Table)
{
    SortFactorRows(Table, 5, true);
    return Table;
}

// The kind word and the labels decide how many days a ratio in 天 is multiplied by. No money unit
// is set here: the 万元 in the expected texts comes from the context's defaults.
TAnalysisContext ratioContext(const char *kind, const char *label0, const char *label1)
{
    TAnalysisContext ctx;
    ctx.ApplyShownDefaults();
    ctx.PeriodKindWord = QString::fromUtf8(kind);
    ctx.PeriodLabels[0] = QString::fromUtf8(label0);
    ctx.PeriodLabels[1] = QString::fromUtf8(label1);
    return ctx;
}

} // namespace

TEST(ObjectChange, EachBandAndARateOnAThresholdInTheMilderOne)
{
    // The comparison is 100 throughout, so the rate can be read off the value. 150 and 125 sit
    // exactly on a limit and must take the milder phrase; 50 and 75 do the same on the way down.
    const struct {
        const char *current;
        const char *phrase;
    } cases[] = {
        {"160", "大幅度增加，增加60.00%。"},   {"150", "有较大幅度增加，增加50.00%。"},
        {"130", "有较大幅度增加，增加30.00%。"}, {"125", "有所幅度增加，增加25.00%。"},
        {"110", "有所幅度增加，增加10.00%。"},   {"100", "没有变化。"},
        {"90", "有所幅度下降，下降10.00%。"},    {"75", "有所幅度下降，下降25.00%。"},
        {"60", "有较大幅度下降，下降40.00%。"},  {"50", "有较大幅度下降，下降50.00%。"},
        {"40", "大幅度下降，下降60.00%。"},
    };
    // Appending .00 to the integer works because the case values are whole numbers. The company
    // name passed by the helper does not appear in the sentence, which opens with the period.
    for (const auto &c : cases)
        EXPECT_EQ(change(c.current, "100"), QStringLiteral("2012年周转为") + QString::number(QString(c.current).toInt())
                                                + QStringLiteral(".00次，与2011年的100.00次相比")
                                                + QString::fromUtf8(c.phrase))
            << c.current;
}

TEST(ObjectChange, PercentObjectsInPointsMoneyInTheUnitAndNothingWithoutAComparison)
{
    // The band is chosen by the difference in points: 0.03 is under 0.1 and reads as the mildest
    // rise. Judged by the relative change, 0.03 / 0.12 = 0.25, it would fall in the middle band.
    EXPECT_EQ(change("0.15", "0.12", {0.1, 0.3, -0.1, -0.3}, "%"),
              QStringLiteral("2012年周转为15.00%，与2011年的12.00%相比有所幅度增加，增加3.00%。"));
    QString text;
    NumberSettings yuan;
    yuan.moneyUnitLabel = QStringLiteral("元");
    DescribeObjectChange(QString(), QStringLiteral("成本"), QStringLiteral("1.6"), QStringLiteral("1"),
                         QStringLiteral("2012年"), QStringLiteral("2011年"), Bands, QStringLiteral("￥"), text, yuan);
    EXPECT_EQ(text, QStringLiteral("2012年成本为16,000.00元，与2011年的10,000.00元相比大幅度增加，增加60.00%。"));
    // A comparison of 0 gives no rate, so the text passed in must stay as it was.
    EXPECT_EQ(change("120", "0"), QStringLiteral("untouched"));
}

TEST(RatioText, DaysOfAMonthAreTheRatioTimesThirtyAndLengthen)
{
    TAnalysisContext ctx = ratioContext("月", "2012年03月", "2011年03月");
    const Tbiao t = FactorTableOf(QStringLiteral("应收账款[￥]<利润表><当期>/营业收入[￥]<利润表><当期>"),
                                  {QStringLiteral("030/100"), QStringLiteral("020/100")}, QStringLiteral("应收账款周转天数"),
                                  QStringLiteral("天"));
    // 30/100 and 20/100 times 30 days give 9.00 and 6.00. The tags in angle brackets are kept out
    // of the names, and the unchanged denominator gets no sentence of its own, just a place in the
    // closing comparison.
    EXPECT_EQ(RatioFactorText(t, QStringLiteral("31"), ctx),
              QStringLiteral("2012年03月应收账款周转天数为9.00天，与2011年03月6.00天相比延长3.00天。"
                             "2012年03月应收账款周转天数比2011年03月延长的主要原因是："
                             "2012年03月应收账款为30.00万元，与2011年03月的20.00万元相比，增加了50.00%。"
                             "应收账款增长而营业收入不变。"));

    const Tbiao shorter = FactorTableOf(QStringLiteral("应收账款[￥]/营业收入[￥]"),
                                        {QStringLiteral("020/100"), QStringLiteral("030/100")},
                                        QStringLiteral("天数"), QStringLiteral("天"));
    // With the values swapped the days go from 9.00 to 6.00, and the wording turns from 延长 to 缩短.
    EXPECT_TRUE(RatioFactorText(shorter, QStringLiteral("31"), ctx).startsWith(
        QStringLiteral("2012年03月天数为6.00天，与2011年03月9.00天相比缩短3.00天。")));
}

TEST(RatioText, CumulativeDaysOfTheSecondQuarterAreTheRatioTimes180)
{
    TAnalysisContext ctx = ratioContext("季", "2012年02季度", "2011年02季度");
    const Tbiao t = FactorTableOf(QStringLiteral("存货[￥]/营业成本[￥]<利润累计表><当期>"),
                                  {QStringLiteral("030/100"), QStringLiteral("020/100")}, QStringLiteral("存货周转天数"),
                                  QStringLiteral("天"));
    // Up to the end of the second quarter six months have passed, 6 * 30 = 180 days: 0.3 gives
    // 54.00 and 0.2 gives 36.00.
    EXPECT_TRUE(RatioFactorText(t, QStringLiteral("38"), ctx)
                    .startsWith(QStringLiteral("2012年02季度存货周转天数为54.00天，与2011年02季度36.00天相比延长18.00天。")));
}

TEST(RatioText, FactorSentencesAndWhichOfNumeratorAndDenominatorDroveIt)
{
    TAnalysisContext ctx = ratioContext("年", "2012年", "2011年");
    const auto text = [&ctx](const char *current, const char *compare, const char *display = "A[次]/B[次]") {
        return RatioFactorText(FactorTableOf(QString::fromUtf8(display), {QString::fromLatin1(current),
                                                                          QString::fromLatin1(compare)},
                                             QStringLiteral("比"), QStringLiteral("倍")),
                               QStringLiteral("33"), ctx);
    };
    // From 10 to -5 the numerator fell by one and a half times itself.
    EXPECT_TRUE(text("0-5/1", "010/1").contains(QStringLiteral("2012年A为-5.00次，与2011年的10.00次相比，减少了1.50倍。")));
    // Both rose, the numerator faster.
    EXPECT_TRUE(text("0120/110", "0100/100")
                    .endsWith(QStringLiteral("A和B同时增长，但A的增长速度快于B的增长速度。")));
    // The numerator fell by 20 % and the denominator by 5 %; the sizes of the falls are compared,
    // so the numerator is the faster one.
    EXPECT_TRUE(text("080/95", "0100/100").endsWith(QStringLiteral("A和B同时下降，但A的下降速度快于B。")));
    // A money numerator that fell ends its sentence with "；"; a percent one is told in points.
    EXPECT_TRUE(text("080/100", "0100/100", "A[￥]/B[%]")
                    .contains(QStringLiteral("2012年A为80.00万元，与2011年的100.00万元相比，减少了20.00%；")));
    // An unchanged ratio yields this one sentence and nothing about its factors, hence the
    // comparison of the whole text.
    EXPECT_EQ(text("050/100", "050/100"), QStringLiteral("2012年比为0.50倍，与2011年0.50倍相等。"));
    // Without the denominator's comparison value the text ends after the numerator.
    EXPECT_TRUE(text("030/10", "020/0").endsWith(QStringLiteral("相比，增加了50.00%。")));
}

// An empty subclass gives these tests a suite name of their own, which the instantiation at the
// end of the file refers to.
class FactorTextDbTest : public FactorDbTest {};

TEST_P(FactorTextDbTest, AdditiveTextTellsRaisersLowerersAndTheNet)
{
    // AdditiveFactorText takes no context, so the company and period labels in its text come from
    // the shared analysisContext() that the fixture fills. The rows are sorted before they are
    // split, and both groups refer to that sorted table.
    const auto additive = [](const char *display, const char *current, const char *compare, const char *units = "￥") {
        const Tbiao t = sorted(FactorTableOf(QString::fromUtf8(display),
                                             {QString::fromLatin1(current), QString::fromLatin1(compare)},
                                             QStringLiteral("成本费用"), QString::fromUtf8(units)));
        const TFactorSplit split = SplitFactorRows(t, 2);
        return AdditiveFactorText(t, split.Raised, split.Lowered, 2);
    };

    // The object rises from 150 to 180, and the two raisers account for all of it: 20 + 10 = 30.
    // With no lowering factor the sentence about reductions must be missing altogether.
    const QString allUp = additive("营业成本[￥]+销售费用[￥]", "0120+60", "0100+50");
    EXPECT_TRUE(allUp.startsWith(QStringLiteral("甲公司2012年成本费用为180.00万元，与2011年的150.00万元相比，"))) << allUp.toStdString();
    EXPECT_TRUE(allUp.endsWith(QStringLiteral("具体来说，以下项目的变动使成本费用增加：营业成本增加20.00万元，"
                                              "销售费用增加10.00万元，共计增加30.00万元。总的来说，使成本费用增加30.00万元。")))
        << allUp.toStdString();
    EXPECT_FALSE(allUp.contains(QStringLiteral("以下项目的变动使成本费用减少")));

    // Both years give 50: income raises the object by 10 and cost, itself rising, lowers it by 10.
    // A net of zero is worded as a reduction of 0.00.
    const QString even = additive("收入[￥]-成本[￥]", "0110-60", "0100-50");
    EXPECT_TRUE(even.endsWith(QStringLiteral("以下项目的变动使成本费用减少：成本增加10.00万元，共计减少10.00万元。"
                                             "总的来说，使成本费用减少0.00万元。")))
        << even.toStdString();

    const QString mixed = additive("毛利率[%]+周转[次]", "00.2+3", "00.15+5.5", "%");
    // Factors are told in their own units but each group's sum in the object's, here percent: 0.2
    // - 0.15 is 5.00%, while 周转 falls by 2.5次 and its sum reads 250.00%.
    EXPECT_TRUE(mixed.contains(QStringLiteral("毛利率增加5.00%，共计增加5.00%。"))) << mixed.toStdString();
    EXPECT_TRUE(mixed.contains(QStringLiteral("周转减少2.5次，共计减少250.00%。"))) << mixed.toStdString();

    const QString single = additive("收入[￥]", "0110", "0100");
    EXPECT_FALSE(single.isEmpty());
    // With a single factor there is nothing to break down, so both the detail and the closing
    // sentence drop out.
    EXPECT_FALSE(single.contains(QStringLiteral("具体来说")) || single.contains(QStringLiteral("总的来说")));
}

TEST_P(FactorTextDbTest, MultiplicativeTextGivesEachContributingFactorItsRateAndAmount)
{
    const Tbiao t = sorted(FactorTableOf(QStringLiteral("单价[￥]*数量[吨]*系数[次]"),
                                         {QStringLiteral("02*30*1"), QStringLiteral("02.5*20*1")},
                                         QStringLiteral("销售额")));
    // The object goes from 2.5 * 20 = 50 to 2 * 30 = 60, a rate of 0.20 within the mild band.
    // Quantity contributes 10 * 2.5 = 25 and price -0.5 * 20 = -10, the larger effect first; 系数
    // did not change and is not named.
    EXPECT_EQ(MultiplicativeFactorText(t, 2),
              QStringLiteral("2012年销售额为60.00万元，与2011年的50.00万元相比有所幅度增加，增加20.00%。"
                             "引起销售额变化的主要原因是：2012年数量增长50.00%，使销售额增加25.00万元；"
                             "单价减少20.00%，使销售额减少10.00万元。"));

    // No comparison value for the object and none for a factor: nothing to tell.
    const Tbiao zero = sorted(FactorTableOf(QStringLiteral("A[￥]*B[次]*C[次]"),
                                            {QStringLiteral("02*3*4"), QStringLiteral("01*0*2")}));
    // The comparison is 1 * 0 * 2 = 0, so the object has no rate. B alone has an effect, 1 * 3 * 2
    // = 6, but its own comparison value is 0 as well; A and C are multiplied by that 0.
    EXPECT_EQ(MultiplicativeFactorText(zero, 2), QString());
}

// Runs the TEST_P bodies once for each engine that testEngines() returns; the fixture hands the
// engine to its database through GetParam(). Without this line they would not run.
INSTANTIATE_TEST_SUITE_P(Engines, FactorTextDbTest, ::testing::ValuesIn(testEngines()), EngineParamName());
