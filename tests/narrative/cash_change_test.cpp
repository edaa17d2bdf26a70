/*
 * Checks the cash flow sentences: sufficiency of operating cash, the changes of the net flows,
 * stability of receipts and wages, the gap between cash and profit, and free cash flow. Paragraphs
 * assembled from the phrase library are compared with what its functions return for the same
 * figures, so wording is fixed here only for the texts written out in full. Incoming text shows
 * whether a function appends, replaces or keeps.
 */
#include "narrative/cash_change.h"
#include "narrative/phrase_library.h"
#include "verdict_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

namespace {

TEST(OperatingCashSufficiency, SentencesInOrder)
{
    QString text = u("前文");
    // The negative operating cash of -50, the debt of 0 and the coverage of 0.8 each bring one
    // sentence, in this order, after the incoming text. The depreciation share of 0.1 brings none.
    WriteOperatingCashSufficiency(settingsIn(), text, 0.1, 0, 0, 0, 0.8, -50, 0);
    EXPECT_EQ(text, u("前文公司当期经营活动缺乏创造现金的能力，需要依靠投资活动或融资活动来弥补其经营活动的现金亏空。经营现金是不充足的。"
                      "公司本期无付息负债。"
                      "从近三年情况来看，企业经营活动创造的现金流量不能满足企业资本性投资、存货投资与现金股利支付的需要，这些支出的满足还需要依靠外部融资解决。"));

    // A quarter's rate as it is, the years its pace takes as given.
    text.clear();
    // The repayment period printed is the 1 passed in, not 1 / 0.25 = 4, so the function must not
    // derive it from the rate.
    WriteOperatingCashSufficiency(settingsIn(), text, 0.25, 2.5, 0.25, 1, 1.5, 80, 300);
    EXPECT_EQ(text, u("在公司经营活动所创造的现金净流量中，有25.00% 的现金来自于折旧资金，表明折旧对公司成本和现金流量的影响较大。"
                      "从当期经营活动创造的现金流量来看，公司依靠经营活动创造的现金来偿还有息债务约需要2.50年，而公司债务偿还率为25.00%，"
                      "按照本期债务偿还速度，还债期为1.00年。"
                      "从近三年情况来看，企业经营活动创造的现金流量能够满足企业资本性投资、存货投资与现金股利支付的需要。"));

    // A repayment rate of 0 is never divided by; no coverage figure, no sentence.
    text.clear();
    // A depreciation share of 0.2 is still silent, whereas 0.25 above was told. With positive cash
    // and existing debt nothing else is left to say.
    WriteOperatingCashSufficiency(settingsIn(), text, 0.2, 2.5, 0, 0, 0, 80, 300);
    EXPECT_EQ(text, QString());
}

TEST(NetCashFlowChanges, FourLinesWithoutGap)
{
    const TParam t = {0.1, 0.3, -0.1, -0.3};
    // Builds one expected line through the library; the last argument picks the kind of flow, 0 to
    // 3 in the order of the paragraph.
    const auto line = [&](const char *name, const TParam &values, int kind) {
        QString s;
        DescribeCashFlowChange(settingsIn(), u(name), Labels, values, t, kind, s);
        return s;
    };
    QString text = u("前文");
    // The investing figures are passed before the operating ones, yet the operating line is
    // printed first. Swapping the two arguments would compile and only show up in the text. The
    // empty string before the output is the gap text, which must not leave a blank line behind.
    WriteNetCashFlowChanges(settingsIn(), Labels, {}, {50, 40}, {-30, -20}, {120, 100}, {-40, -40}, t, t, t, t, {},
                            text);
    EXPECT_EQ(text, line("现金及现金等价物净额", {50, 40}, 0) + u("\r    ")
                        + line("经营活动产生的现金流量净额", {120, 100}, 1) + u("\r    ")
                        + line("投资活动产生的现金流量净额", {-30, -20}, 2) + u("\r    ")
                        + line("筹资活动产生的现金流量净额", {-40, -40}, 3));
    EXPECT_EQ(text.count(u'\r'), 3);
}

TEST(CashTotalChange, ProfitChangeSentenceOfTheTotal)
{
    const TParam t = {0.1, 0.3, -0.1, -0.3};
    QString expected;
    DescribeProfitChange(settingsIn(), u("现金流入"), Labels, {1200, 1000}, t, expected);
    QString text = u("前文");
    WriteCashTotalChange(settingsIn(), Labels, {}, u("现金流入"), {1200, 1000}, t, text);
    EXPECT_EQ(text, expected);
    // Without this check the comparison above would also pass if both functions wrote nothing.
    EXPECT_FALSE(text.isEmpty());
}

TEST(StabilityOfReceiptsAndWages, BandsMarkersAndGuard)
{
    // The rate is (current - 100) / 100. A rise exactly on a limit stays in the milder band, 150
    // being an ordinary increase, while a fall on a limit takes the stronger one, 50 being a large
    // decrease.
    const TParam t = {0.25, 0.5, -0.25, -0.5};
    const struct {
        double current;
        const char *receipts, *wages;
    } cases[] = {
        {175, "有较大幅度增加，公司经营活动现金流入的稳定性提高。", "有较大幅度增加，现金流出的刚性明显增强。"},
        {150, "有所增加，经营活动现金流入的稳定性有所增强。", "有所增加，公司现金流出的刚性增加。"},      // on T1
        {125, "基本不变，公司经营活动现金流入基本稳定。", "基本不变，刚性现金支出基本稳定。"},            // on T0
        {75, "@有所减少，经营活动现金流入的稳定性下降。", "@有所减少，公司现金流出的刚性有所下降。"},      // on T2
        {60, "@有所减少，经营活动现金流入的稳定性下降。", "@有所减少，公司现金流出的刚性有所下降。"},
        {50, "@有较大幅度减少，经营活动现金流入的稳定性明显下降。", "@有较大幅度减少，公司现金流出的刚性明显下降。"}, // on T3
        {100, "基本不变，公司经营活动现金流入基本稳定。", "基本不变，刚性现金支出基本稳定。"},
    };
    for (const bool diagnosis : {false, true}) {
        for (const auto &c : cases) {
            QString text;
            WriteSalesCashReceiptsChange(settingsFor(diagnosis), Labels, {c.current, 100}, t, text);
            EXPECT_EQ(text, shown(u("2009年，营业收到的现金") + u(c.receipts), diagnosis)) << c.current;
            WriteWagePaymentsChange(settingsFor(diagnosis), Labels, {c.current, 100}, t, text);
            EXPECT_EQ(text, shown(u("2009年，工资性支出") + u(c.wages), diagnosis)) << c.current;
        }
        // Neither function may touch the text when the previous value is 0, so one string passes
        // through both.
        QString kept = u("前文");
        WriteSalesCashReceiptsChange(settingsFor(diagnosis), Labels, {100, 0}, t, kept);
        WriteWagePaymentsChange(settingsFor(diagnosis), Labels, {100, 0}, t, kept);
        EXPECT_EQ(kept, u("前文"));
    }
}

// Wraps the long argument list. Cash and profit are each passed twice from one value so that they
// cannot disagree, and the three nines must leave no trace in the expected texts. T0 = 0.25 limits
// the distance between the rates, T1 = 0.125 the relative distance between cash and profit: 90
// against 100 gives 0.1 and counts as close, 60 gives 0.4.
QString gapText(double S, double profitRate, double cashRate, double profit, double cash, double v112, double v113,
                double v114, bool diagnosis = false)
{
    QString text;
    WriteCashFlowProfitGap(settingsFor(diagnosis), Labels, S, profitRate, cashRate, 9, 9, 9, profit, cash, v112, v113,
                           v114, cash, profit, {0.25, 0.125, 0, 0}, text);
    return text;
}

TEST(CashFlowProfitGap, ExplainsTheDifferenceByWorkingCapital)
{
    // A positive inventory or receivables figure reads as a decrease that brings cash, a negative
    // one as an increase that ties it up. For payables the wording is reversed: -2 is a decrease.
    const QString head = u("2009年经营活动现金净流量的变化与营业利润的变化不同步，经营活动现金净流量为60.00万元，营业利润为100.00万元。");
    // Rates within T0 of each other.
    EXPECT_EQ(gapText(80, 0.25, 0.0625, 100, 60, 5, -3, -2), u("2009年经营活动现金净流量的变化情况基本正常。"));
    // Cash and profit close to each other.
    EXPECT_EQ(gapText(80, 0.25, -0.5, 100, 90, 5, -3, -2),
              u("2009年经营活动现金净流量的变化与营业利润的变化不同步，经营活动现金净流量为90.00万元，营业利润为100.00万元。"
                "经营活动现金净流量与当年营业利润相比，差异不大。"));
    // After one pass of exchanges: inventory, payables, receivables.
    EXPECT_EQ(gapText(80, 0.25, -0.5, 100, 60, 5, -3, -2),
              QString(head + u("主要是因为应付项目减少2.00万元、应收项目增加3.00万元，给经营活动现金流量的变化产生消极影响，"
                               "但存货减少5.00万元，这在一定程度上增加了经营活动现金净流量。")));
    // S = 80 lies above the cash flow of 60, so the unfavourable items lead. They run by
    // descending signed value, -1, -2, -3, which puts the smallest amount first. With no
    // favourable item the closing clause is left out.
    EXPECT_EQ(gapText(80, 0.25, -0.5, 100, 60, -1, -3, -2),
              QString(head + u("主要是因为存货增加1.00万元、应付项目减少2.00万元、应收项目增加3.00万元，给经营活动现金流量的变化产生消极影响。")));
    // S not above the cash flow: the favourable list first. Payables of 0 count as an increase.
    EXPECT_EQ(gapText(50, 0.25, -0.5, 100, 60, 4, 6, 0),
              QString(head + u("主要是因为应收项目减少6.00万元、存货减少4.00万元、应付项目增加0.00万元，给经营活动现金流量的变化产生积极影响。")));
    // The items are ordered 6, 1, -4, and the negative inventory figure moves into the closing
    // clause.
    EXPECT_EQ(gapText(50, 0.25, -0.5, 100, 60, -4, 6, 1),
              QString(head + u("主要是因为应收项目减少6.00万元、应付项目增加1.00万元，给经营活动现金流量的变化产生积极影响，"
                               "但存货增加4.00万元，这在一定程度上减少了经营活动现金净流量。")));
    // A current operating profit of 0: the relative difference cannot be formed, the items explain it.
    EXPECT_EQ(gapText(50, -1, 0.5, 0, 60, 4, 6, 1),
              u("2009年经营活动现金净流量的变化与营业利润的变化不同步，经营活动现金净流量为60.00万元，营业利润为0.00万元。"
                "主要是因为应收项目减少6.00万元、存货减少4.00万元、应付项目增加1.00万元，给经营活动现金流量的变化产生积极影响。"));
    // No marker: a diagnosis report keeps it.
    EXPECT_EQ(gapText(80, 0.25, 0.0625, 100, 60, 5, -3, -2, true), u("2009年经营活动现金净流量的变化情况基本正常。"));
}

TEST(FreeCashFlow, CreatedOrLostAndTheEffectOfExpansion)
{
    const TParam t = {0.25, 0.5, -0.25, -0.5};
    // A change from -40 to -60 must read as a decrease, although -20 divided by the signed -40
    // would give +0.5. Negative amounts are printed as a word and a magnitude. Here a rate exactly
    // on T2 counts as unchanged: 75 against 100.
    const struct {
        double free, after;
        const char *text;
    } cases[] = {
        {100, 150, "通过企业的经营努力，2009年创造的自由现金流量为100.00万元。2009年经营活动扩大后，企业可支配的自由现金流量为150.00万元。"
                   "当期经营活动的扩大带来现金流量的增加，表明现金管理效率提高。"},
        {100, 100, "通过企业的经营努力，2009年创造的自由现金流量为100.00万元。2009年经营活动扩大后，企业可支配的自由现金流量为100.00万元。"
                   "当期经营活动的扩大，没有给企业的自由现金流量带来多大影响，表明经营活动平稳开展。"},
        {100, 75, "通过企业的经营努力，2009年创造的自由现金流量为100.00万元。2009年经营活动扩大后，企业可支配的自由现金流量为75.00万元。"
                  "当期经营活动的扩大，没有给企业的自由现金流量带来多大影响，表明经营活动平稳开展。"}, // on T2
        {100, -20, "通过企业的经营努力，2009年创造的自由现金流量为100.00万元。2009年经营活动扩大后，企业可支配的自由现金流量为负20.00万元。"
                   "当期经营活动的扩大使企业可支配的现金降低，表明现金管理效率下降。"},
        {-40, -60, "2009年企业经营活动，不但没有给企业带来自由现金流量，而且使企业现金净流失40.00万元。"
                   "2009年经营活动扩大后，企业可支配的自由现金流量为负60.00万元。当期经营活动的扩大使企业可支配的现金降低，表明现金管理效率下降。"},
    };
    for (const auto &c : cases) {
        QString text;
        WriteFreeCashFlow(settingsIn(), Labels, c.free, c.after, t, text);
        EXPECT_EQ(text, u(c.text)) << c.free << " / " << c.after;
    }
    QString kept = u("前文");
    // Free cash flow of 0 is neither created nor lost and offers no base for a rate, so nothing is
    // written.
    WriteFreeCashFlow(settingsIn(), Labels, 0, 10, t, kept);
    EXPECT_EQ(kept, u("前文"));
}

} // namespace
