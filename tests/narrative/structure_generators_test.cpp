/*
 * Checks the wording of the asset and liability structure texts: summaries of main items, verdicts
 * on the asset mix, ratios to sales and year-on-year change. Inputs are small round amounts, so
 * the shares in the expected sentences can be worked out by hand. Text starts as a seed word or
 * empty; a generator that writes replaces it, while a zero divisor leaves it untouched. Several
 * tests run in normal and diagnosis mode, where diagnosis keeps a text only if it holds an
 * unfavourable finding and otherwise empties it. Such findings carry an @ in the expected strings,
 * which is stripped before comparing.
 */
#include "narrative/structure_generators.h"
#include "narrative_test_util.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

using namespace narrative_test;

namespace {

QString summary(const NarrativeSettings &s, const TParam &nonCurrentValues, const QStringList &nonCurrentNames,
                double currentAssets = 600, double nonCurrentAssets = 400)
{
    QString text = u("前文");
    // The current items are fixed at 300, 150 and 90 of 600, hence 50%, 25% and 15% under the
    // default total. The 150 before them is the net value of fixed assets, which the non-current
    // list may need.
    WriteAssetSummary(s, {u("甲公司")}, Labels, 1000, currentAssets, nonCurrentAssets, 150, {300, 150, 90},
                      nonCurrentValues, {u("存货"), u("应收账款"), u("货币资金")}, nonCurrentNames, text);
    return text;
}

} // namespace

TEST(WriteAssetSummary, NamesTheMainItemsAndTellsGrossFixedAssetsByTheirNetValue)
{
    const QString head = u("甲公司2009年资产总额为1,000.00万元，其中流动资产为600.00万元，主要分布在存货、应收账款、货币资金等环节，"
                           "分别占公司流动资产合计的50.00%、25.00%和15.00%。非流动资产为400.00万元，主要分布在");
    const NarrativeSettings s = settingsIn();
    // The gross amount of 200 is not used for the share: the item is renamed to net value and
    // counted as 150, so 150 / 400 = 37.50%. The other item keeps its own 100 / 400 = 25.00%.
    EXPECT_EQ(summary(s, {200, 100}, {u("固定资产原价"), u("长期投资")}),
              head + u("固定资产净值和长期投资，分别占公司非流动资产的37.50%、25.00%。"));
    // The replacement also works in second place, where 250 again becomes 150. The items keep the
    // order they were passed in.
    EXPECT_EQ(summary(s, {200, 250}, {u("长期投资"), u("固定资产原价")}),
              head + u("长期投资和固定资产净值，分别占公司非流动资产的50.00%、37.50%。"));
    // A second share shown as 0.00% names one item only.
    EXPECT_EQ(summary(s, {200, 0}, {u("长期投资"), u("无形资产")}), head + u("长期投资，占公司非流动资产的50.00%。"));
    EXPECT_EQ(summary(s, {200, 0.01}, {u("长期投资"), u("无形资产")}), head + u("长期投资，占公司非流动资产的50.00%。"));

    // With three decimals the zero share reads "0.000%" and both items are named.
    NarrativeSettings three = settingsIn();
    three.numbers.floatPattern = u("##,#0.000");
    EXPECT_TRUE(summary(three, {200, 0}, {u("长期投资"), u("无形资产")})
                    .endsWith(u("长期投资和无形资产，分别占公司非流动资产的50.000%、0.000%。")));

    // Either subtotal at zero stops the whole summary, not just its own half; the last check of
    // this test does the same for non-current assets.
    EXPECT_EQ(summary(s, {200, 100}, {u("a"), u("b")}, 0, 400), u("前文"));

    // Missing or zero items are left out of both lists, never named empty or at 0.00%.
    const auto composition = [&](const TParam &values, const QStringList &names, const QStringList &nonCurrentNames) {
        // Starts from an empty text, so the results compare without a seed. The non-current values
        // stay 200 and 100, which means an item disappears there through its empty name, not
        // through its amount.
        QString text;
        WriteAssetSummary(s, {u("甲公司")}, Labels, 1000, 600, 400, 150, values, {200, 100}, names, nonCurrentNames,
                          text);
        return text;
    };
    const QString total = u("甲公司2009年资产总额为1,000.00万元，其中流动资产为600.00万元");
    const QString tail = u("。非流动资产为400.00万元，主要分布在长期投资和无形资产，分别占公司非流动资产的50.00%、25.00%。");
    // A gap closes up with names and shares still paired: dropping the middle item leaves 300 /
    // 600 = 50% and 90 / 600 = 15%. A single item loses the words for a list and for respective
    // shares, and no item at all drops the clause.
    const std::tuple<TParam, QStringList, QString> currents[] = {
        {{300, 150, 0}, {u("存货"), u("货币资金"), u("")},
         u("，主要分布在存货、货币资金等环节，分别占公司流动资产合计的50.00%和25.00%")},
        {{300, 0, 90}, {u("存货"), u("应收账款"), u("货币资金")},
         u("，主要分布在存货、货币资金等环节，分别占公司流动资产合计的50.00%和15.00%")},
        {{300, 0, 0}, {u("存货"), u(""), u("")}, u("，主要分布在存货，占公司流动资产合计的50.00%")},
        {{0, 0, 0}, {u(""), u(""), u("")}, u("")},
    };
    for (const auto &[values, names, middle] : currents)
        EXPECT_EQ(composition(values, names, {u("长期投资"), u("无形资产")}), total + middle + tail);
    EXPECT_EQ(composition({0, 0, 0}, {u(""), u(""), u("")}, {u("长期投资"), u("")}),
              total + u("。非流动资产为400.00万元，主要分布在长期投资，占公司非流动资产的50.00%。"));
    // Without a named item on either side the sentences stop after the two amounts.
    EXPECT_EQ(composition({0, 0, 0}, {u(""), u(""), u("")}, {u(""), u("")}), total + u("。非流动资产为400.00万元。"));
    EXPECT_EQ(summary(s, {200, 100}, {u("a"), u("b")}, 600, 0), u("前文"));
}

TEST(WriteLiabilitySummary, LoansOnlyWhenPositive)
{
    const NarrativeSettings s = settingsIn();
    QString text;
    // Total assets are 1000, and so are liabilities plus equity, 600 + 400. Interest-bearing debt
    // is 100 + 150 + 50 = 300, or 30%; the last 50 counts in that sum without a clause of its own.
    WriteLiabilitySummary(s, {u("甲公司")}, Labels, 1000, 600, 300, 400, 400, 100, 150, 50, text);
    EXPECT_EQ(text, u("甲公司2009年负债总额为600.00万元，资本金为300.00万元，所有者权益为400.00万元，资产负债率为60.00%。"
                      "在负债总额中，流动负债为400.00万元，占负债和权益总额的40.00%；短期借款为100.00万元，"
                      "长期负债为150.00万元，付息负债合计占资金来源总额的30.00%。  "));
    // A loan clause that is left out still counts in the sum: 0 - 5 + 20 = 15, or 1.50% of 1000.
    // The text is not reset before this call, so the check also shows that the old summary is
    // replaced.
    WriteLiabilitySummary(s, {u("甲公司")}, Labels, 1000, 600, 300, 400, 400, 0, -5, 20, text);
    EXPECT_EQ(text, u("甲公司2009年负债总额为600.00万元，资本金为300.00万元，所有者权益为400.00万元，资产负债率为60.00%。"
                      "在负债总额中，流动负债为400.00万元，占负债和权益总额的40.00%；付息负债合计占资金来源总额的1.50%。  "));

    text = u("前文");
    WriteLiabilitySummary(s, {u("甲公司")}, Labels, 0, 600, 300, 400, 400, 0, 0, 0, text);
    // Equity of -600 cancels the liabilities of 600, and their sum is a divisor just as total
    // assets are.
    WriteLiabilitySummary(s, {u("甲公司")}, Labels, 1000, 600, 300, -600, 400, 0, 0, 0, text);
    EXPECT_EQ(text, u("前文"));
}

TEST(WriteAssetTypeVerdict, ConclusionSentenceAndNoneWithoutTotalAssets)
{
    QString text = u("前文");
    WriteAssetTypeVerdict(settingsIn(), text, 10, 0, 10, 10, 0.1, 0.1, 0.1);
    EXPECT_EQ(text, u("前文"));
    // Against the total of 100, only the 70 has a share, 0.7, above any of the three bounds; 10
    // and 5 stay below even the 0.25.
    WriteAssetTypeVerdict(settingsIn(), text, 10, 100, 70, 5, 0.5, 0.5, 0.25);
    EXPECT_EQ(text, u("从资产构成来看，公司流动资产所占比例较高，流动资产的质量和周转效率对公司的经营状况起决定性作用。"));
}

namespace {

// The eleven values of one period: receivables, other receivables, inventory, 622501, fixed
// assets, 146003 + 116001, revenue, fixed-asset cost, long-term investment, 141001, total assets.
TParam period(double receivables, double other, double inventory, double fixed, double revenue, double fixedCost)
{
    // The slots held at 7 are equal in both periods, so no expected sentence rests on a change in
    // them.
    return {receivables, other, inventory, 7, fixed, 7, revenue, fixedCost, 7, 7, 7};
}

} // namespace

TEST(WriteAssetToSalesRatios, ShiftsOfTheRatiosAndTheAgeOfFixedAssets)
{
    const NarrativeSettings s = settingsIn();
    // Items are judged by their ratio to revenue: receivables go from 200 / 1000 = 0.20 to 0.30
    // and count as high, while inventory falling from 0.25 to 0.20 counts as reasonable. Other
    // receivables are mentioned only when they rose. Net over cost of fixed assets is set against
    // the bound: 60 / 100 = 0.6 is above 0.05, 3 / 100 = 0.03 below. A zero revenue in either
    // year, or a zero current cost, writes nothing.
    const struct {
        TParam current, previous, thresholds;
        const char *text;
    } cases[] = {
        {period(300, 120, 200, 60, 1000, 100), period(200, 50, 250, 1, 1000, 1), {0.05},
         "从资产各项目与营业收入的比例关系来看，2009年应收账款所占比例较高。其他应收款所占比例过高。存货所占比例基本合理。固定资产投入使用时间不长。"},
        {period(200, 50, 350, 3, 1000, 100), period(200, 50, 250, 1, 1000, 1), {0.05},
         "从资产各项目与营业收入的比例关系来看，2009年应收账款所占比例基本合理。存货所占比例过高。固定资产趋于老化。"},
        // Net over cost exactly on the bound: nothing on fixed assets.
        {period(200, 50, 250, 50, 1000, 100), period(200, 50, 250, 1, 1000, 1), {0.5},
         "从资产各项目与营业收入的比例关系来看，2009年应收账款所占比例基本合理。存货所占比例基本合理。"},
        {period(300, 120, 200, 60, 0, 100), period(200, 50, 250, 1, 1000, 1), {0.05}, "前文"},
        {period(300, 120, 200, 60, 1000, 100), period(200, 50, 250, 1, 0, 1), {0.05}, "前文"},
        {period(300, 120, 200, 60, 1000, 0), period(200, 50, 250, 1, 1000, 1), {0.05}, "前文"},
    };
    for (const auto &c : cases) {
        QString text = u("前文");
        WriteAssetToSalesRatios(s, u("2009年"), c.thresholds, c.current, c.previous, text);
        EXPECT_EQ(text, u(c.text));
    }
}

namespace {

// Each pair holds the current value first, then the previous one. An @ in the expected text marks
// a finding that makes diagnosis mode keep the whole text, unmarked sentences included.
struct ChangeCase {
    TParam inventory, receivables, otherReceivables, prepayments, currentAssets, revenue, assetReturn;
    const char *written; // with its markers
};

QString structureChange(const ChangeCase &c, bool diagnosis)
{
    QString text = u("前文");
    // Other receivables are passed before prepayments, but the text reports prepayments first. The
    // 0.05 is the band for a change in an item's ratio to revenue.
    WriteAssetStructureChange(mode(diagnosis), u("不读"), Labels, c.inventory, c.receivables, c.otherReceivables,
                              c.prepayments, c.currentAssets, c.revenue, c.assetReturn, 0.05, text);
    return text;
}

} // namespace

TEST(WriteAssetStructureChange, ItemSentencesAndOverallVerdict)
{
    // Zero amounts give a ratio of zero in both years whatever the revenue, which keeps an item
    // silent.
    const TParam same = {0, 0};
    // The band is an absolute difference of ratios: 300 / 1000 against 200 / 1000 is 0.10 and is
    // reported, while 150 / 1100 against 100 / 1000 is about 0.036 and is not. The overall verdict
    // compares growth rates instead, so those same receivables, up 50% against revenue up 10%,
    // still cast doubt on the better return.
    const ChangeCase cases[] = {
        {{300, 200}, {100, 100}, {20, 80}, {50, 50}, {800, 600}, {1000, 1000}, {0.1, 0.08},
         "2009年与2008年相比，2009年@存货出现不合理增长。@其他应收款占收入的比例下降。总体来看，流动资产增长快于营业收入增长，资产的盈利能力增加。因此与2008年相比，资产结构趋于改善。"},
        {{300, 200}, {300, 200}, {200, 100}, {200, 100}, {600, 600}, {1000, 1000}, {0.1, 0.1},
         "2009年与2008年相比，2009年@存货出现不合理增长。@应收账款出现过快增长。@预付货款增长过快。@其他应收款增长过快。总体来看，与2008年相比，资产结构没有明显的恶化或改善情况。"},
        {{100, 200}, {100, 200}, {100, 200}, {0, 100}, {600, 600}, {1000, 1000}, {0.1, 0.1},
         "2009年与2008年相比，2009年@存货占销售收入的比例明显下降。@应收账款占销售收入的比例下降。@预付货款占收入的比例下降。@其他应收款占收入的比例下降。总体来看，与2008年相比，资产结构没有明显的恶化或改善情况。"},
        // No item outside the band: the text starts with the overall verdict.
        {same, same, same, same, {600, 600}, {1000, 1000}, {0.1, 0.1}, "总体来看，与2008年相比，资产结构没有明显的恶化或改善情况。"},
        // A ratio that rose only because revenue fell is no growth of the item.
        {{150, 200}, same, same, same, {300, 600}, {500, 1000}, {0.1, 0.1}, "总体来看，与2008年相比，资产结构没有明显的恶化或改善情况。"},
        {same, same, same, same, {800, 600}, {1000, 1000}, {0.08, 0.1},
         "总体来看，流动资产增长快于营业收入增长，@资产的盈利能力并没有提高。因此与2008年相比，资产结构趋于恶化。"},
        {same, {150, 100}, same, same, {900, 600}, {1100, 1000}, {0.1, 0.08},
         "总体来看，流动资产增长快于营业收入增长，@资产的盈利能力有所提高，但应收账款增长过快，盈利真实性值得怀疑。因此与2008年相比，资产结构并没有优化。"},
        {same, same, same, same, {800, 600}, {1000, 1000}, {0.1, 0.08}, "总体来看，流动资产增长快于营业收入增长，"},
        {same, same, same, same, {500, 600}, {1000, 1000}, {0.1, 0.08},
         "总体来看，流动资产增长慢于营业收入增长，并且资产的盈利能力有所提高。因此与2008年相比，资产结构趋于改善。"},
        {same, same, same, same, {500, 600}, {1000, 1000}, {0.1, 0.1},
         "总体来看，流动资产增长慢于营业收入增长，@资产的盈利能力没有提高。因此与2008年相比，资产结构趋于恶化。"},
    };
    for (const auto &c : cases) {
        const QString written = u(c.written);
        QString normal = written;
        normal.remove(u'@');
        EXPECT_EQ(structureChange(c, false), normal) << c.written;
        // Diagnosis mode does not pick out the marked sentences: it gives the full normal text or
        // an empty one, and the seed is gone in both cases.
        EXPECT_EQ(structureChange(c, true), written.contains(u'@') ? normal : QString()) << c.written;
    }
}

TEST(WriteAssetStructureChange, ZeroDivisorsWriteNothing)
{
    const TParam x = {100, 100};
    // The zeros are current assets this year, revenue this year and revenue last year, one at a
    // time. The items are nonzero, so only the divisor can stop the text.
    const std::pair<TParam, TParam> zeros[] = {{{0, 600}, {1000, 1000}}, {{600, 600}, {0, 1000}}, {{600, 600}, {1000, 0}}};
    for (const auto &[currentAssets, revenue] : zeros) {
        const ChangeCase c{x, x, x, x, currentAssets, revenue, {0.1, 0.1}, ""};
        EXPECT_EQ(structureChange(c, false), u("前文"));
    }
}

TEST(WriteAssetStructureVerdict, FirstRuleThatHolds)
{
    // Bounds: receivable days 90, other-receivables share 0.1, margin 0.05, (1016 unread), inventory
    // share 0.4. Revenue 3600 makes the receivable days a tenth of the receivables.
    const TParam bounds = {90, 0.1, 0.05, 999, 0.4};
    // Rules are tried in order. Receivables of 1000 mean 100 days, over 90; a profit of 100 is a
    // margin of about 0.028, under 0.05, and 360 is 0.1, over it. Inventory of 500 is half of the
    // current assets of 1000, over 0.4. The rows that report a shortage of funds have monetary
    // 100, below the 200 passed after it; the others have 300. The last row meets no earlier rule
    // and gets the general sentence.
    const struct {
        double receivables, inventory, other, profit, monetary;
        const char *sentence;
    } cases[] = {
        {1000, 100, 200, 100, 300, "@公司资产不合理占用的数额较大，资产的盈利能力较低，资产结构不太合理，应当根据企业历史数据，参照行业最优水平优化资产结构。"},
        {1000, 100, 50, 100, 100, "@企业资金不合理占用数额较大，企业经营活动资金紧张，资产结构不太合理。"},
        {100, 500, 50, 100, 100, "@企业存货所占比例较大，经营活动资金缺乏，资产结构并不合理。"},
        {1000, 100, 50, 360, 300, "公司不合理资金占用项目较少，资产的盈力能力较强，资产结构合理。  "},
        {100, 100, 50, 360, 300, "公司资产结构基本合理。"},
    };
    for (const auto &c : cases)
        for (bool diagnosis : {false, true}) {
            QString text = u("前文");
            WriteAssetStructureVerdict(mode(diagnosis), Labels, c.receivables, c.inventory, c.other, c.profit, 0, 1000,
                                       3600, 2000, c.monetary, 200, bounds, text);
            // The year label is written in front of the sentence, so it is added here and not
            // repeated in the table. Unmarked verdicts are expected to be empty in diagnosis mode.
            QString expected = u("2009年") + u(c.sentence);
            if (expected.contains(u'@'))
                expected.remove(u'@');
            else if (diagnosis)
                expected.clear();
            EXPECT_EQ(text, expected) << c.sentence << " diagnosis " << diagnosis;
        }

    // Each tuple sets one divisor to zero and the other two to 1, so each guard is tested alone.
    for (const auto &[currentAssets, revenue, totalAssets] : {std::tuple{0.0, 1.0, 1.0}, std::tuple{1.0, 0.0, 1.0},
                                                              std::tuple{1.0, 1.0, 0.0}}) {
        QString text = u("前文");
        WriteAssetStructureVerdict(settingsIn(), Labels, 1, 1, 1, 1, 0, currentAssets, revenue, totalAssets, 1, 1,
                                   bounds, text);
        EXPECT_EQ(text, u("前文"));
    }
}

TEST(WriteTotalAssetsChange, ChangeSentenceOfTotalAssets)
{
    QString text = u("前文");
    WriteTotalAssetsChange(settingsIn(), Labels, {120, 100}, Usual, text);
    EXPECT_EQ(text, u("2009年总资产为120.00万元，与2008年的100.00万元相比有所增长，增长20.00%。"));
    text = u("前文");
    // A previous value of zero allows no growth rate, so the seed stays.
    WriteTotalAssetsChange(settingsIn(), Labels, {120, 0}, Usual, text);
    EXPECT_EQ(text, u("前文"));
}
