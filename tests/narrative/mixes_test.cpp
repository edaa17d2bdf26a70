/*
 * Checks the sentences on how current assets and current liabilities are made up, and on the
 * ability to pay interest. The two mix writers add their inputs into groups, describe the largest
 * group and then the second one if its share qualifies, so a row is built to steer which groups
 * take those places. Shares are taken of a total that is passed in separately, and a total of 0
 * leaves the text alone. The liability and interest cases run in normal and in problem-only mode.
 */
#include "narrative/mixes.h"
#include "verdict_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

namespace {

// Gives names to a long positional argument list. Unset amounts are 0 and current is 1000, so an
// amount of 200 is a share of 20%. Designated initializers must follow declaration order, so
// moving a field breaks the calls that name it.
struct AssetMix {
    double cash = 0, trading = 0, receivables = 0, otherReceivables = 0, inventory = 0, otherOperating = 0;
    double doubtful = 0, doubtful2 = 0, doubtful3 = 0, current = 1000, notesPayable = 0, loans = 0, notesReceivable = 0;
};

QString assetMix(const AssetMix &m, const char *before = "")
{
    QString text = u(before);
    // The fields share one type, so two swapped arguments would still compile and just land in the
    // wrong group.
    WriteCurrentAssetMix(settingsIn(), text, m.cash, m.trading, m.receivables, m.otherReceivables, m.inventory,
                         m.otherOperating, m.doubtful, m.doubtful2, m.doubtful3, m.current, m.notesPayable, m.loans,
                         m.notesReceivable);
    return text;
}

const char *const MonetaryCovered =
    "公司持有的货币性资产数额较大，约占流动资产的50.00%，表明公司的支付能力和应变能力较强。但应当关注货币性资产的投向。";
// The number in this name and the next is the share written in the sentence; a row can use the
// constant when its group comes to exactly that share.
const char *const Receivables30 =
    "公司流动资产中被别人占用的、应当收回的资产数额较大，约占公司流动资产的30.00%，应当加强应收款项管理，关注应收款项的质量。";
const char *const Operating40 =
    "公司营业环节占用的资金数额较大，约占公司流动资产的40.00%，说明市场销售情况的变化会对公司资产的质量和价值带来较大影响，要密切关注公司产品的销售前景和增值能力。";

// The groups are sums: 300 + 100 + 100 makes monetary assets 500, or 50%. They are weighed against
// loans plus notes payable: 500 against 400 + 100 still counts as covered, 500 against 300 + 300
// as mostly borrowed. The second-place bounds are strict, 20% for monetary assets and receivables,
// 30% for operating funds and 5% for doubtful assets.
TEST(CurrentAssetMix, LargestGroupAndALargeEnoughSecond)
{
    // Monetary assets (cash, trading assets and notes receivable) largest, covering loans and notes.
    EXPECT_EQ(assetMix({.cash = 300, .trading = 100, .receivables = 100, .inventory = 50, .current = 1000,
                        .notesPayable = 100, .loans = 400, .notesReceivable = 100}),
              u(MonetaryCovered));
    // ... and mostly borrowed.
    EXPECT_EQ(assetMix({.cash = 500, .receivables = 100, .current = 1000, .notesPayable = 300, .loans = 300}),
              u("公司持有的货币性资产数额较大，约占流动资产的50.00%，表明公司的支付能力和应变能力较强。"
                "不过，公司的货币性资产主要来自于短期借款及应付票据，应当对偿债风险给予关注。"));
    // Operating funds largest, receivables second above a fifth.
    EXPECT_EQ(assetMix({.receivables = 200, .otherReceivables = 100, .inventory = 300, .otherOperating = 100}),
              QString(u(Operating40) + u(Receivables30)));
    // Receivables second at exactly a fifth: the first sentence alone.
    EXPECT_EQ(assetMix({.receivables = 200, .inventory = 400}),
              u("公司营业环节占用的资金数额较大，约占公司流动资产的40.00%，说明市场销售情况的变化会对公司资产的质量和价值带来较大影响，要密切关注公司产品的销售前景和增值能力。"));
    // Monetary second: told by cash and trading assets alone, and only above a fifth.
    EXPECT_EQ(assetMix({.cash = 150, .trading = 100, .receivables = 300, .loans = 100}),
              QString(u(Receivables30) + u("公司持有的货币性资产数额较大，约占流动资产的25.00%，表明公司的支付能力和应变能力较强。但应当关注货币资金的投向。")));
    // The share is 25% as in the case before, but loans of 300 exceed the cash of 250, which
    // brings the warning about borrowed funds.
    EXPECT_EQ(assetMix({.cash = 250, .receivables = 300, .loans = 300}),
              QString(u(Receivables30) + u("公司持有的货币性资产数额较大，约占流动资产的25.00%，表明公司的支付能力和应变能力较强。"
                                           "但这种应变能力主要是由短期借款及应付票据来支持的，应当对偿债风险给予关注。")));
    // Notes receivable lift the monetary group to 250 and into second place, yet the share tested
    // is 100 / 1000 = 10%, so no second sentence follows.
    EXPECT_EQ(assetMix({.cash = 100, .receivables = 300, .notesReceivable = 150}), u(Receivables30));
    // Operating second needs more than 30 %.
    EXPECT_EQ(assetMix({.receivables = 400, .inventory = 300}),
              u("公司流动资产中被别人占用的、应当收回的资产数额较大，约占公司流动资产的40.00%，应当加强应收款项管理，关注应收款项的质量。"));
    // Doubtful assets largest, and second above 5 %.
    EXPECT_EQ(assetMix({.inventory = 100, .doubtful = 200, .doubtful2 = 50, .doubtful3 = 50}),
              u("公司不良资产的占比例较大，约占公司流动资产的30.00%，因此，注意公司盈利的真实性，关注今后公司消化不良资产的能力。"));
    // 60 / 1000 = 6% passes the bound. In second place the doubtful sentence lacks the 因此 it has
    // in first place.
    EXPECT_EQ(assetMix({.inventory = 400, .doubtful = 60}),
              QString(u(Operating40) + u("公司不良资产的占比例较大，约占公司流动资产的6.00%，注意公司盈利的真实性，关注今后公司消化不良资产的能力。")));
}

// In the tie below, the negative otherOperating brings operating funds to 400 − 100 = 300, level
// with receivables.
TEST(CurrentAssetMix, EqualGroupsAndNoCurrentAssets)
{
    // Every group 0: all match the largest, the doubtful sentence stands, no share passes its bound.
    EXPECT_EQ(assetMix({}, "前文"),
              u("公司不良资产的占比例较大，约占公司流动资产的0.00%，因此，注意公司盈利的真实性，关注今后公司消化不良资产的能力。"));
    // Two equal largest groups: the later one stands; both are second too, each with its own bound
    // (receivables above 20 %, operating funds not above 30 %).
    EXPECT_EQ(assetMix({.receivables = 300, .inventory = 400, .otherOperating = -100}),
              QString(u("公司营业环节占用的资金数额较大，约占公司流动资产的30.00%，说明市场销售情况的变化会对公司资产的质量和价值带来较大影响，"
                        "要密切关注公司产品的销售前景和增值能力。")
                      + u(Receivables30)));
    EXPECT_EQ(assetMix({.cash = 500, .current = 0}, "前文"), u("前文"));
}

TEST(CurrentLiabilityMix, LargestAndSecondByShare)
{
    const struct {
        // The groups are payable with advance, loans with notes, the four amounts from dividends
        // to wages, and other by itself. Four times 100 thus makes 40% and ranks above an other of
        // 300.
        double payable, advance, loans, notes, dividends, taxes, item212005, wages, other;
        const char *text;
    } cases[] = {
        {100, 100, 300, 100, 0, 0, 0, 0, 0,
         "@公司短期借款及应付票据所占比例较大，约占流动负债的40.00%，表明公司的偿债压力较大。"
         "公司经营活动派生的负债资金数额较多，约占流动负债的20.00%。"},
        {300, 100, 200, 0, 0, 0, 0, 0, 100,
         "公司经营活动派生的负债资金数额较多，约占流动负债的40.00%，资金成本相对较低。"
         "公司短期借款及应付票据所占比例较大，约占流动负债的20.00%。"},
        {0, 0, 0, 0, 100, 100, 100, 100, 300,
         "公司来自于收入分配性的负债较大，约占流动负债的40.00%。公司来自于非经营性应付款项的资金数额较大，约占流动负债的30.00%。"},
        {100, 0, 0, 0, 0, 0, 0, 0, 500,
         "@公司来自于非经营性应付款项的资金数额较大，约占流动负债的50.00%，经营风险较大。"
         "公司经营活动派生的负债资金数额较多，约占流动负债的10.00%。"},
    };
    for (const bool diagnosis : {false, true}) {
        for (const auto &c : cases) {
            QString text;
            // Shares refer to the 1000 passed last, not to the sum of the parts: the first row
            // adds up to 600, yet loans and notes are 400 / 1000 = 40.00%.
            WriteCurrentLiabilityMix(settingsFor(diagnosis), text, c.payable, c.advance, c.loans, c.notes, c.dividends,
                                     c.taxes, c.item212005, c.wages, c.other, 1000);
            // One text serves both modes; shown derives from it what the given mode has to
            // produce.
            EXPECT_EQ(text, shown(c.text, diagnosis)) << c.text;
        }
    }
    QString text = u("前文");
    WriteCurrentLiabilityMix(settingsIn(), text, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0);
    EXPECT_EQ(text, u("前文"));
}

TEST(InterestAbility, ShortTermAndCoverage)
{
    for (const bool diagnosis : {false, true}) {
        QString text;
        // A positive third argument is good news, so problem-only mode leaves the text empty.
        WriteShortTermInterestAbility(settingsFor(diagnosis), text, 10);
        EXPECT_EQ(text, diagnosis ? QString() : u("从短期来看，公司拥有支付利息的能力。"));
        // The text still holds the result of the call above and must be replaced. At 0 the
        // sentence is a problem and appears in both modes.
        WriteShortTermInterestAbility(settingsFor(diagnosis), text, 0);
        EXPECT_EQ(text, u("从短期来看，公司经营活动的资金主要依靠短期借款，短期来看全部偿还短期债务本息会有一定困难。"));
    }

    // Coverage is (profit + interest) / interest: (30 + 10) / 10 = 4.00 is enough, (20 + 10) / 10
    // = 3.00 is rated low. A profit of 0 already counts as a loss.
    const struct {
        double profit, interest;
        const char *text;
    } cases[] = {
        {100, 0, "本期财务费用为零，无法进行长期付息能力判断。"},
        {100, -5, "本期财务费用为负，无法进行长期付息能力判断。"},
        {100, 1e-10, "本期财务费用为负，无法进行长期付息能力判断。"},
        {0, 10, "本期亏损，利息支出没有保障。"},
        {30, 10, "前文从盈利情况来看，公司盈利对利息的保障倍数为4.00倍。从实现利润和利息的关系来看，公司盈利能力较强，利息支付有保证。"},
        {20, 10, "前文从盈利情况来看，公司盈利对利息的保障倍数为3.00倍。公司盈利能力对利息的保障程度偏低。"},
    };
    for (const bool diagnosis : {false, true}) {
        for (const auto &c : cases) {
            // The seed shows a difference between the branches: a coverage figure is appended to
            // it, while the sentences without one replace it. The mode changes neither.
            QString text = u("前文");
            WriteInterestCoverage(settingsFor(diagnosis), text, c.profit, c.interest);
            EXPECT_EQ(text, u(c.text)) << c.profit << " / " << c.interest;
        }
    }
}

} // namespace
