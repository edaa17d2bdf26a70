/*
 * Pins the wording of the shared phrase functions that compare a profit, a cash flow or an amount
 * with the previous period. Table rows name the function, its kind code, the values and the
 * thresholds; expectCases sends each row through run and compares the whole text. The result
 * depends first on zeros and signs, then on the band the rate falls into, and for cash flows and
 * amounts also on the kind. Separate tests cover money units, number pictures, the rounding of the
 * rate and ClassifyRate, which sorts a rate into a band.
 */
#include "narrative/phrase_library.h"
#include "narrative_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

namespace {

// Tells run which library function a row is meant for.
enum Fn { Profit, Cash, Amount };

struct PhraseCase {
    Fn fn;
    // Passed on for Cash and Amount rows; Profit rows carry a 0 that is not used.
    int kind;
    const char *item;
    double cur;
    double prev;
    // Small bound before large bound on each side, the order of Usual: moderate rise, large rise,
    // moderate fall, large fall.
    TParam thresholds;
    const char *text; // nullptr: no sentence, the incoming text stays
};

QString run(const PhraseCase &c, const NarrativeSettings &s, const QString &incoming)
{
    QString text = incoming;
    const QString item = u(c.item);
    // Current value first, previous second. Labels has the same order, so swapping one without the
    // other would attach the amounts to the wrong years.
    const TParam values = {c.cur, c.prev};
    // The functions differ in signature, since DescribeProfitChange takes no kind. A new Fn value
    // needs a case here, otherwise its rows return the incoming text and pass wherever no sentence
    // is expected.
    switch (c.fn) {
    case Profit: DescribeProfitChange(s, item, Labels, values, c.thresholds, text); break;
    case Cash: DescribeCashFlowChange(s, item, Labels, values, c.thresholds, c.kind, text); break;
    case Amount: DescribeAmountChange(s, item, Labels, values, c.thresholds, c.kind, text); break;
    }
    return text;
}

// The comparison is exact, so the blanks that some sentences carry after the full stop belong to
// the expected wording.
void expectCases(const std::vector<PhraseCase> &cases)
{
    const NarrativeSettings s = settingsIn();
    for (const PhraseCase &c : cases) {
        const QString incoming = u("前文");
        const QString expected = c.text ? u(c.text) : incoming;
        // The row is printed on failure because the reported source position is the same for all
        // rows.
        EXPECT_EQ(run(c, s, incoming), expected) << c.item << " " << c.cur << " / " << c.prev << " kind " << c.kind;
    }
}

} // namespace

TEST(DescribeProfitChange, BandsOfTwoProfitsAndTwoLosses)
{
    // 120 after 100 is a rate of 0.2, above 0.05 but not above 0.3, so a moderate rise. Two losses
    // divide by the size of the previous one: −90 after −100 gives 0.1, a smaller loss, and −20
    // after −10 gives −1, still told in points. At −250 after −100 the rate is −1.5 and the
    // wording changes to 1.50倍.
    expectCases({
        {Profit, 0, "实现利润", 120, 100, Usual, "2009年实现利润为120.00万元，与2008年的100.00万元相比有所增长，增长20.00%。"},
        {Profit, 0, "实现利润", 250, 100, Usual, "2009年实现利润为250.00万元，与2008年的100.00万元相比成倍增长，增长1.50倍。"},
        // A rate of exactly 1 is still a large rise; the multiple band starts above it.
        {Profit, 0, "实现利润", 200, 100, Usual, "2009年实现利润为200.00万元，与2008年的100.00万元相比有较大增长，增长100.00%。"},
        // On a bound: ValueOne and ValueTwo are strict, ValueThree and ValueFour are not.
        {Profit, 0, "实现利润", 125, 100, Dyadic, "2009年实现利润为125.00万元，与2008年的100.00万元相比变化不大,变化幅度为25.00%。"},
        {Profit, 0, "实现利润", 150, 100, Dyadic, "2009年实现利润为150.00万元，与2008年的100.00万元相比有所增长，增长50.00%。"},
        {Profit, 0, "实现利润", 75, 100, Dyadic, "2009年实现利润为75.00万元，与2008年的100.00万元相比变化不大,变化幅度为25.00%。"},
        {Profit, 0, "实现利润", 50, 100, Dyadic, "2009年实现利润为50.00万元，与2008年的100.00万元相比有所下降，下降50.00%。"},
        {Profit, 0, "实现利润", 40, 100, Dyadic, "2009年实现利润为40.00万元，与2008年的100.00万元相比有较大幅度下降，下降60.00%。"},
        // Two losses: a rising rate is a shrinking loss, told in points.
        {Profit, 0, "实现利润", -50, -100, Usual, "2009年实现利润为负50.00万元，与2008年负100.00万元相比亏损有较大幅度减少，减少50.00个百分点。"},
        {Profit, 0, "实现利润", -90, -100, Usual, "2009年实现利润为负90.00万元，与2008年负100.00万元相比亏损有所减少，减少10.00个百分点。"},
        {Profit, 0, "实现利润", -125, -100, Dyadic, "2009年实现利润为负125.00万元，与2008年负100.00万元相比变化不大,变化幅度为25.00个百分点。"},
        {Profit, 0, "实现利润", -130, -100, Dyadic, "2009年实现利润为负130.00万元，与2008年负100.00万元相比亏损有所增加，增加30.00个百分点。"},
        {Profit, 0, "实现利润", -20, -10, Usual, "2009年实现利润为负20.00万元，与2008年负10.00万元相比亏损有较大幅度增加，增加100.00个百分点。"},
        {Profit, 0, "实现利润", -250, -100, Usual, "2009年实现利润为负250.00万元，与2008年负100.00万元相比亏损成倍增加，增加1.50倍。"},
    });
}

TEST(DescribeProfitChange, TurnaroundsLossesZerosAndNoChange)
{
    // Zeros and changes of sign are worded without a rate. After a previous 0 the amount is stated
    // alone and keeps its minus sign, as in −70.00, whereas the comparing sentences write 负. Two
    // zeros give no sentence, although they are equal as well, so the wording for no change needs
    // values other than 0.
    expectCases({
        {Profit, 0, "实现利润", 80, -20, Usual, "2008年实现利润亏损20.00万元，2009年扭亏为盈，盈利80.00万元。"},
        // New loss: beyond twice the previous profit it is the large one.
        {Profit, 0, "实现利润", -30, 20, Usual, "2009年实现利润为负30.00万元，与2008年的20.00万元相比，2009年出现较大幅度亏损，亏损30.00万元。 "},
        {Profit, 0, "实现利润", -20, 20, Usual, "2009年实现利润为负20.00万元，与2008年的20.00万元相比，2009年出现亏损，亏损20.00万元。 "},
        {Profit, 0, "实现利润", -10, 20, Usual, "2009年实现利润为负10.00万元，与2008年的20.00万元相比，2009年出现亏损，亏损10.00万元。 "},
        {Profit, 0, "实现利润", 0, 50, Usual, "2008年实现利润为50.00万元，2009年实现利润为零。 "},
        {Profit, 0, "实现利润", 0, -50, Usual, "2008年实现利润为负50.00万元，2009年实现了盈亏平衡。 "},
        {Profit, 0, "实现利润", 70, 0, Usual, "2009年实现利润为70.00万元。"},
        {Profit, 0, "实现利润", -70, 0, Usual, "2009年实现利润为-70.00万元。"},
        {Profit, 0, "实现利润", 0, 0, Usual, nullptr},
        {Profit, 0, "实现利润", 100, 100, Usual, "2009年实现利润为100.00万元，与2008年相比没有变化。"},
        // An unchanged loss is still a loss.
        {Profit, 0, "实现利润", -100, -100, Usual, "2009年实现利润为负100.00万元，与2008年相比没有变化。"},
    });
}

TEST(DescribeCashFlowChange, OutflowsTurnaroundsAndKinds)
{
    // The kind picks the noun and the turnaround sentence: 0 is the total net flow, 1 operating, 2
    // investing, 3 financing. For two outflows the rate measures the outflow itself: −150 after
    // −100 is (150 − 100) / 100 = 0.5, a larger outflow, and −20 after −100 is −0.8. A tripled
    // outflow reads 200.00%, not 2.00倍. For kind 3, a change from 60 to −40 is told as a decrease
    // of 60 + 40 = 100.
    expectCases({
        {Cash, 1, "经营活动现金净流量", 120, 100, Usual, "2009年经营活动现金净流量为120.00万元，与2008年的100.00万元相比有所增长，增长20.00%。"},
        // Two outflows are banded on the turned rate, every band with a percentage.
        {Cash, 1, "经营活动现金净流量", -150, -100, Usual, "2009年经营活动现金净流量为负150.00万元，与2008年负100.00万元相比现金净亏空有较大幅度增加，增加50.00%。"},
        {Cash, 0, "现金净流量", -300, -100, Usual, "2009年现金净流量为负300.00万元，与2008年负100.00万元相比现金净亏空成倍增加，增加200.00%。"},
        {Cash, 2, "投资活动现金净流量", -150, -100, Usual, "2009年投资活动现金净流量为负150.00万元，与2008年负100.00万元相比投资有较大幅度增加，增加50.00%。"},
        {Cash, 3, "筹资活动现金净流量", -20, -100, Usual, "2009年筹资活动现金净流量为负20.00万元，与2008年负100.00万元相比资金流出有较大幅度减少，减少80.00%。"},
        {Cash, 3, "筹资活动现金净流量", -98, -100, Usual, "2009年筹资活动现金净流量为负98.00万元，与2008年负100.00万元相比资金流出变化不大,变化幅度为2.00%。"},
        {Cash, 0, "现金净流量", 80, -20, Usual, "2008年现金净亏空20.00万元，2009年扭亏为盈，现金净增加80.00万元。"},
        {Cash, 1, "经营活动现金净流量", 80, -20, Usual, "2008年经营活动现金净亏空20.00万元，2009年扭亏为盈，现金净增加80.00万元。"},
        {Cash, 2, "投资活动现金净流量", 80, -20, Usual, "2009年投资活动净收回现金80.00万元，2008年投资活动现金净支出20.00万元。"},
        {Cash, 3, "筹资活动现金净流量", 80, -20, Usual, "2009年筹资活动带来资金80.00万元。"},
        {Cash, 1, "经营活动现金净流量", -40, 60, Usual, "2009年经营活动现金净流量为负40.00万元，与2008年的60.00万元相比，2009年出现现金净亏空，亏空40.00万元。 "},
        {Cash, 2, "投资活动现金净流量", -40, 60, Usual, "2009年投资活动现金净流量为负40.00万元，与2008年的60.00万元相比，2009年投资活动现金净支出40.00万元。 "},
        // Financing tells the decrease of the net flow, not the outflow.
        {Cash, 3, "筹资活动现金净流量", -40, 60, Usual, "2009年筹资活动现金净流量为负40.00万元，与2008年的60.00万元相比，2009年筹资活动减少现金100.00万元。 "},
        {Cash, 0, "现金净流量", 0, 50, Usual, "2008年现金净流量为50.00万元，2009年现金净流量为零。 "},
        {Cash, 0, "现金净流量", 0, -50, Usual, "2008年现金净流量为负50.00万元，2009年现金净流量为零。 "},
        {Cash, 0, "现金净流量", -70, 0, Usual, "2009年现金净流量为-70.00万元。"},
        {Cash, 0, "现金净流量", 60, 60, Usual, "2009年现金净流量为60.00万元，与2008年相比没有变化。"},
        // An unchanged net outflow keeps its sign, as the sample's quarters of 2012 have it.
        {Cash, 2, "投资活动产生的现金流量净额", -624.99, -624.99, Usual, "2009年投资活动产生的现金流量净额为负624.99万元，与2008年相比没有变化。"},
        {Cash, 0, "现金净流量", 0, 0, Usual, nullptr},
    });
}

TEST(DescribeAmountChange, GeneralWording)
{
    // The kinds 100 and −1 both give the general wording. A rate of −0.1, between the two fall
    // bounds, reads as little change here, where DescribeProfitChange would say a moderate fall.
    // As soon as a value is negative the change is told in money: −50 after −80 is an increase of
    // 30.00. A 0 in either period gives no sentence.
    expectCases({
        {Amount, 100, "营业成本", 120, 100, Usual, "2009年营业成本为120.00万元，与2008年的100.00万元相比有所增长，增长20.00%。"},
        {Amount, 100, "营业成本", 180, 100, Usual, "2009年营业成本为180.00万元，与2008年的100.00万元相比有较大增长，增长80.00%。"},
        {Amount, -1, "营业成本", 250, 100, Usual, "2009年营业成本为250.00万元，与2008年的100.00万元相比成倍增长，增长1.50倍。"},
        // Between ValueThree and ValueOne the rule sets no word: the direction decides.
        {Amount, 100, "营业成本", 102, 100, Usual, "2009年营业成本为102.00万元，与2008年的100.00万元相比增长不大，增长幅度为2.00%。"},
        {Amount, 100, "营业成本", 98, 100, Usual, "2009年营业成本为98.00万元，与2008年的100.00万元相比下降不大，下降幅度为2.00%。"},
        {Amount, 100, "营业成本", 90, 100, Usual, "2009年营业成本为90.00万元，与2008年的100.00万元相比变化不大，变化幅度为10.00%。"},
        {Amount, 100, "营业成本", 50, 100, Usual, "2009年营业成本为50.00万元，与2008年的100.00万元相比有较大幅度下降，下降50.00%。"},
        {Amount, 100, "营业成本", 100, 100, Usual, "2009年营业成本为100.00万元，与2008年相比无变化。"},
        {Amount, 100, "营业成本", -50, -80, Usual, "2009年营业成本为-50.00万元，与2008年的-80.00万元相比增加30.00万元。"},
        {Amount, 100, "营业成本", -80, -50, Usual, "2009年营业成本为-80.00万元，与2008年的-50.00万元相比减少30.00万元。"},
        {Amount, 100, "营业成本", -50, -50, Usual, "2009年营业成本为-50.00万元，与2008年的-50.00万元相比无变化。"},
        {Amount, 100, "营业成本", 30, -50, Usual, "2009年营业成本为30.00万元，与2008年的-50.00万元相比增加80.00万元。"},
        {Amount, 100, "营业成本", -30, 50, Usual, "2009年营业成本为-30.00万元，与2008年的50.00万元相比减少80.00万元。"},
        {Amount, 100, "营业成本", 0, 50, Usual, nullptr},
        {Amount, 100, "营业成本", 50, 0, Usual, nullptr},
    });
}

TEST(DescribeAmountChange, KindWordings)
{
    // Kinds 0, 2 and 3 replace the general wording where negative values carry a meaning of their
    // own. Kind 0 reads a negative expense as income, so −50 after −100 is income down by half,
    // and −300 is income up by 2.00倍. Kind 2 tells of a funding gap in words without a rate: −90
    // after −100 eases it, −50 eases it greatly. Kind 3 reads a negative need as funds created by
    // operations. For kind 0 the item name matters too: 财务费用 becomes 理财活动 in the turnaround
    // sentence, while 利息支出 is kept.
    expectCases({
        // Kind 0: a negative expense is income from financing.
        {Amount, 0, "财务费用", -50, -100, Usual, "2009年财务费用为负50.00万元，与2008年负100.00万元相比理财活动收益有较大幅度下降，下降50.00%。   "},
        {Amount, 0, "财务费用", -300, -100, Usual, "2009年财务费用为负300.00万元，与2008年负100.00万元相比理财活动收益成倍增加，增加2.00倍。"},
        {Amount, 0, "财务费用", -110, -100, Dyadic, "2009年财务费用为负110.00万元，与2008年负100.00万元相比变化不大，变化幅度为10.00%。   "},
        {Amount, 0, "财务费用", -125, -100, Dyadic, "2009年财务费用为负125.00万元，与2008年负100.00万元相比无变化。25.00%。   "},
        {Amount, 0, "财务费用", -30, 50, Usual, "2009年财务费用为负30.00万元，表明理财活动为公司创造收益。"},
        {Amount, 0, "财务费用", 0, 50, Usual, "2009年财务费用为零。"},
        {Amount, 0, "财务费用", 30, -50, Usual, "2008年理财活动带来收益50.00万元，2009年融资活动由创造收益转化为支付费用，支付30.00万元。  "},
        {Amount, 0, "利息支出", 30, -50, Usual, "2008年利息支出带来收益50.00万元，2009年融资活动由创造收益转化为支付费用，支付30.00万元。  "},
        {Amount, 0, "财务费用", 120, 100, Usual, "2009年财务费用为120.00万元，与2008年的100.00万元相比有所增长，增长20.00%。"},
        // Kind 2: working capital.
        {Amount, 2, "营运资本", -50, -100, Usual, "2009年营运资本为负50.00万元，与2008年负100.00万元相比，长期性资金缺口有较大程度的缓解。"},
        {Amount, 2, "营运资本", -90, -100, Usual, "2009年营运资本为负90.00万元，与2008年负100.00万元相比，长期性资金缺口有所缓解。"},
        {Amount, 2, "营运资本", -300, -100, Usual, "2009年营运资本为负300.00万元，与2008年负100.00万元相比，长期性资金缺口成倍增加。"},
        {Amount, 2, "营运资本", 30, -50, Usual, "2009年营运资本为30.00万元，与2008年的-50.00万元相比增加80.00万元。"},
        // Kind 3: working-capital need.
        {Amount, 3, "营运资金需求", -100, -100, Usual, "2009年营运资金需求为负100.00万元，与2008年负100.00万元相比，变化不大。"},
        {Amount, 3, "营运资金需求", -20, -100, Usual, "2009年营运资金需求为负20.00万元，与2008年负100.00万元相比，经营活动为企业创造的资金大幅度下降。"},
        {Amount, 3, "营运资金需求", -120, -100, Usual, "2009年营运资金需求为负120.00万元，与2008年负100.00万元相比，经营活动创造的资金有所增加。"},
        {Amount, 3, "营运资金需求", 30, -50, Usual, "2008年营运资金需求为负50.00万元，2009年营运资金需求30.00万元。经营活动由创造营运资金转化为需要营运资金。"},
        {Amount, 3, "营运资金需求", -30, 50, Usual, "2009年营运资金需求为负30.00万元，2008年营运资金需求为50.00万元。经营活动由需要营运资金转化为不需要营运资金。"},
        {Amount, 3, "营运资金需求", 0, 50, Usual, "2009年营运资金需求为零。"},
        {Amount, 3, "营运资金需求", 0, 0, Usual, nullptr},
    });
}

TEST(PhraseLibrary, AmountsFollowTheMoneyUnitAndRatesDoNot)
{
    // The values are in 万元. 120 becomes 1,200,000.00元 or 1,200.00千元, and as 0.012亿元 it is shown as
    // 0.01. There both years read 0.01, yet the growth stays 20.00% because the rate comes from
    // the unconverted values.
    const TParam values = {120, 100};
    const struct {
        const char *unit;
        const char *text;
    } cases[] = {
        {"元", "2009年实现利润为1,200,000.00元，与2008年的1,000,000.00元相比有所增长，增长20.00%。"},
        {"千元", "2009年实现利润为1,200.00千元，与2008年的1,000.00千元相比有所增长，增长20.00%。"},
        {"万元", "2009年实现利润为120.00万元，与2008年的100.00万元相比有所增长，增长20.00%。"},
        {"亿元", "2009年实现利润为0.01亿元，与2008年的0.01亿元相比有所增长，增长20.00%。"},
        // An unknown unit word leaves the number out.
        {"美元", "2009年实现利润为美元，与2008年的美元相比有所增长，增长20.00%。"},
    };
    for (const auto &c : cases) {
        QString text;
        DescribeProfitChange(settingsIn(c.unit), u("实现利润"), Labels, values, Usual, text);
        EXPECT_EQ(text, u(c.text)) << c.unit;
    }

    // One decimal: the pictures and NumberFormat decide the shown digits.
    NarrativeSettings one = settingsIn();
    // The pattern and the format are set together so that amounts, multiples and points all come
    // out with one decimal: 250.0, 1.5倍 and 50.0.
    one.numbers.floatPattern = u("##,#0.0");
    one.numbers.numberFormat = u("%18.1f");
    QString text;
    DescribeProfitChange(one, u("实现利润"), Labels, {250, 100}, Usual, text);
    EXPECT_EQ(text, u("2009年实现利润为250.0万元，与2008年的100.0万元相比成倍增长，增长1.5倍。"));
    // The text still holds the sentence from the call above, so this also shows that it is
    // replaced rather than extended.
    DescribeProfitChange(one, u("实现利润"), Labels, {-50, -100}, Usual, text);
    EXPECT_EQ(text, u("2009年实现利润为负50.0万元，与2008年负100.0万元相比亏损有较大幅度减少，减少50.0个百分点。"));
}

TEST(PhraseLibrary, RateIsRoundedToTwoDecimalsBeforeTheMultiple)
{
    // r = 1.23496: the shown percentage is 123.50, so the multiple is 1.235 shown as 1.24 (the
    // unrounded rate would show 1.23).
    QString text;
    // The third decimal of the input matters: with 223.50 the rate would be 1.235 from the start,
    // and the test could not tell whether it had been rounded first.
    DescribeProfitChange(settingsIn(), u("实现利润"), Labels, {223.496, 100}, Usual, text);
    EXPECT_EQ(text, u("2009年实现利润为223.50万元，与2008年的100.00万元相比成倍增长，增长1.24倍。"));
}

TEST(ClassifyRate, TestOrderWithThresholdsOutOfOrder)
{
    // ValueTwo below ValueOne: every rate above ValueOne is at least a large rise.
    EXPECT_EQ(ClassifyRate(0.2L, 0.1, 0.05, -0.1, -0.3), ChangeBand::LargeRise);
    // The limit of 1 for a multiple is fixed and does not depend on the thresholds passed in.
    EXPECT_EQ(ClassifyRate(1.5L, 0.1, 0.05, -0.1, -0.3), ChangeBand::MultipleRise);
    // The multiple band opens strictly below −1, so −1.0 is still a large fall and −1.01 is not.
    EXPECT_EQ(ClassifyRate(-1.0L, 0.1, 0.3, -0.1, -0.3), ChangeBand::LargeFall);
    EXPECT_EQ(ClassifyRate(-1.01L, 0.1, 0.3, -0.1, -0.3), ChangeBand::MultipleFall);
}
