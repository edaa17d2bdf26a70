/*
 * Checks the functions that turn plain figures into conclusion sentences, without a database or
 * cached statements. They take the text by reference and replace it when there is something to
 * say. Where a divisor is 0 or no rule applies, the text keeps its old content, which the tests
 * detect by starting from 前文. Most tests walk a table of figures and expected sentences, and the
 * bounds for shares are passed in as arguments, so a case can sit exactly on one.
 */
#include "narrative/conclusion_builders.h"
#include "narrative_test_util.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace narrative_test;

namespace {

// Fixes the company, period and unit so that a case varies only in its five amounts. The text
// starts as 前文 to show when the function writes nothing.
QString profitSources(double total, double op, double inv, double nonOp, double adj)
{
    QString text = u("前文");
    WriteConclusionProfitSources(settingsIn(), u("甲"), u("2009年"), text, total, op, inv, nonOp, adj);
    return text;
}

} // namespace

TEST(WriteConclusionProfitSources, ComponentsThenSourceOrCause)
{
    // In each row the four components add up to the total. A component of 0 gets no clause, a
    // positive total is followed by its main source and a negative one by its main cause. A
    // negative total is written with 负, while negative components keep the minus sign.
    const struct {
        double total, op, inv, nonOp, adj;
        const char *text;
    } cases[] = {
        {100, 80, 20, 0, 0, "甲公司2009年的实现利润为100.00万元，营业利润为80.00万元，投资收益为20.00万元，实现利润主要来自于内部经营业务盈利，公司盈利基础比较可靠。"},
        // 48 × 1.05 ≥ 50: the pair replaces the single source.
        {98, 50, 48, 0, 0, "甲公司2009年的实现利润为98.00万元，营业利润为50.00万元，投资收益为48.00万元，实现利润主要来自于内部经营业务盈利和对外投资取得的收益。"},
        {100, -10, 120, -10, 0, "甲公司2009年的实现利润为100.00万元，营业利润为-10.00万元，投资收益为120.00万元，营业外利润为-10.00万元，实现利润主要来自于对外投资所取得的收益，但公司的经营业务处于亏损状态，经营形势并不理想。"},
        {100, 20, 0, 80, 0, "甲公司2009年的实现利润为100.00万元，营业利润为20.00万元，营业外利润为80.00万元，实现利润主要来自于营业外收入,盈利基础并不牢靠。"},
        {100, 0, 0, 0, 100, "甲公司2009年的实现利润为100.00万元，以前年度损益调整为100.00万元，实现利润主要来自于以前年度损益调整,盈利基础并不牢靠。"},
        {-100, 30, 0, -130, 0, "甲公司2009年的实现利润为负100.00万元，营业利润为30.00万元，营业外利润为-130.00万元，公司亏损的主要原因是营业外支出过大。而公司的经营业务是赢利的，盈利情况的改善是有可能的。 "},
        {-100, -100, 0, 0, 0, "甲公司2009年的实现利润为负100.00万元，营业利润为-100.00万元，公司亏损的主要原因是内部经营业务亏损，应当加强经营业务的管理。 "},
        {-100, 0, -100, 0, 0, "甲公司2009年的实现利润为负100.00万元，投资收益为-100.00万元，公司亏损的主要原因是对外投资亏损。公司的经营业务也是亏损的。"},
        {-100, 10, 0, 0, -110, "甲公司2009年的实现利润为负100.00万元，营业利润为10.00万元，以前年度损益调整为-110.00万元，公司亏损的主要原因是以前年度损益调整造成的。而公司的经营业务是赢利的。 "},
        // Equal shares: the first in order is the largest, the pair test names both.
        {-100, 0, -50, -50, 0, "甲公司2009年的实现利润为负100.00万元，投资收益为-50.00万元，营业外利润为-50.00万元，公司亏损的主要原因是对外投资亏损和营业外支出过大。"},
        {0, 10, 0, -10, 0, "前文"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(profitSources(c.total, c.op, c.inv, c.nonOp, c.adj), u(c.text)) << c.total << " " << c.op;
}

TEST(ConclusionCostBuilders, OperatingResultsCostTotalAndComposition)
{
    const NarrativeSettings s = settingsIn();
    QString text;
    // The last two arguments are ratios, not amounts: 0.4 prints as 40.00% and 0.23406 rounds to
    // 23.41%.
    WriteConclusionOperatingResults(s, u("甲"), u("2009年"), text, 1000, 600, 0.4, 0.23406);
    EXPECT_EQ(text, u("甲2009年的营业收入为1,000.00万元，营业成本为600.00万元，营业毛利率为40.00%，营业利润为23.41%。"));
    // With a cost of 0 the text stops after the revenue clause, and the ratios 1 and 0.2 do not
    // appear.
    WriteConclusionOperatingResults(s, u("甲"), u("2009年"), text, 1000, 0, 1, 0.2);
    EXPECT_EQ(text, u("甲2009年的营业收入为1,000.00万元，"));

    text = u("前文");
    WriteConclusionCostTotal(s, u("2009年"), text, 800, 1000);
    EXPECT_EQ(text, u("2009年公司的成本费用总额为800.00万元，占营业收入的80.00%。"));
    text = u("前文");
    // Either a cost or a revenue of 0 leaves the text alone. One check covers both calls, since a
    // write by either would have replaced 前文.
    WriteConclusionCostTotal(s, u("2009年"), text, 0, 1000);
    WriteConclusionCostTotal(s, u("2009年"), text, 800, 0);
    EXPECT_EQ(text, u("前文"));

    // The arguments after the text are operating cost, revenue, then selling, administrative and
    // financial expense. The administrative 0 gets no clause.
    WriteConclusionCostComposition(s, text, 600, 1000, 100, 0, 50);
    EXPECT_EQ(text, u("从成本构成来看，营业成本为600.00万元，占营业收入的60.00%；销售费用为100.00万元，占营业收入的10.00%；"
                      "财务费用为50.00万元，占营业收入的5.00%。"));
    // The closing full stop belongs to the financial expense clause, so without that expense the
    // text ends on a semicolon.
    WriteConclusionCostComposition(s, text, 600, 1000, 0, 70, 0);
    EXPECT_EQ(text, u("从成本构成来看，营业成本为600.00万元，占营业收入的60.00%；管理费用为70.00万元，占营业收入的7.00%；"));
    text = u("前文");
    WriteConclusionCostComposition(s, text, 600, 0, 0, 70, 0);
    EXPECT_EQ(text, u("前文"));
}

TEST(WriteConclusionCostFlexibility, ShareOfRigidCostAgainstStrictBounds)
{
    const QStringList names = {u("营业成本"), u("管理费用"), u("销售费用")};
    // The share of rigid cost picks the sentence: 0.90 is above the upper bound 0.75, 0.20 is
    // below the lower bound 0.25, and 0.50 lies between them and lists the three names. An empty
    // name still gets its semicolon.
    const struct {
        double rigid, total;
        QStringList names;
        const char *text;
    } cases[] = {
        {90, 100, names, "公司的成本绝大多数是难以压缩的，经营业务的盈利空间较小。"},
        {20, 100, names, "公司的成本的可伸缩性较大，经营业务的盈利空间和盈利潜力较大。"},
        {50, 100, names, "在公司成本中，所占比例最高的项目依次是：营业成本；管理费用；销售费用；"},
        {50, 100, {u("营业成本"), QString(), QString()}, "在公司成本中，所占比例最高的项目依次是：营业成本；；；"},
        // On a bound (0.75 and 0.25 are exact): no sentence.
        {75, 100, names, "前文"},
        {25, 100, names, "前文"},
        {50, 0, names, "前文"},
    };
    for (const auto &c : cases) {
        QString text = u("前文");
        WriteConclusionCostFlexibility(settingsIn(), c.names, text, c.rigid, c.total, 0.75, 0.25);
        EXPECT_EQ(text, u(c.text)) << c.rigid;
    }
}

TEST(WriteConclusionBalanceSheet, PlainTwoDecimalAmountsInTenThousands)
{
    // The report unit is 元, yet the sentence keeps the stored 万元 without grouping.
    QString text;
    // Interest-bearing debt is the short-term loans plus the long-term part with its sign: 1200 -
    // 300 = 900, and 900 / 12345.6 gives 7.29%.
    WriteConclusionBalanceSheet(settingsIn("元"), text, 12345.6, 6000, 3000, 6345.6, 5000, 4000, 1000, 3000, 1200, -300);
    EXPECT_EQ(text, u("资产总额为12345.60万元，负债总额为6000.00万元，资本金为3000.00万元，所有者权益为6345.60万元，"
                      "资产负债率为48.60%。在资产总额中，流动资产为5000.00万元,占资产总额的40.50%；"
                      "固定资产为4000.00万元，占资产总额的32.40%；长期投资为1000.00万元，占资产总额的8.10%，"
                      "在负债总额中，流动负债为3000.00万元，占负债和权益总额的24.30%；短期借款为1200.00万元，"
                      "长期负债为-300.00万元，付息负债合计占资金来源总额的7.29%。  "));

    text = u("前文");
    // The first call has total assets of 0. The second has liabilities of 100 and equity of -100,
    // so their sum, the divisor for the share of current liabilities, is 0.
    WriteConclusionBalanceSheet(settingsIn(), text, 0, 100, 1, 1, 1, 1, 1, 1, 1, 1);
    WriteConclusionBalanceSheet(settingsIn(), text, 100, 100, 1, -100, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(text, u("前文"));
}

TEST(ConclusionStructureBuilders, AssetTypeAndCapitalStructure)
{
    const NarrativeSettings s = settingsIn();
    const struct {
        double fixed, total, current, investment;
        const char *text;
    } types[] = {
        {60, 100, 30, 10, "从资产构成来看，公司流动资产所占比例较低，公司属于资本密集型企业。"},
        {20, 100, 70, 10, "从资产构成来看，公司流动资产所占比例较高，流动资产的质量和周转效率对公司的经营状况起决定性作用。"},
        // A later rule that holds replaces the earlier one.
        {60, 100, 10, 30, "从资产构成来看，公司长期投资所占比例较大，属集团控股型企业，企业的被投资企业及集团公司的发展战略对企业的发展特别重要。"},
        {50, 100, 25, 25, "前文"}, // every share on its bound
        {60, 0, 30, 10, "前文"},
    };
    for (const auto &c : types) {
        QString text = u("前文");
        // In the third row fixed assets at 60% and investment at 30% both exceed their bounds, and
        // only the investment sentence remains.
        WriteConclusionAssetType(s, text, c.fixed, c.total, c.current, c.investment, 0.5, 0.5, 0.25);
        EXPECT_EQ(text, u(c.text)) << c.fixed << " " << c.current;
    }

    // Liabilities of 80% exceed 0.75 and 20% fall below 0.25. Both bounds are strict, so exactly
    // 75% gives no sentence.
    const struct {
        double total, liabilities;
        const char *text;
    } structures[] = {
        {100, 80, "在企业所使用的资金中，债权人资金所占比例较大，公司负债经营压力较大。"},
        {100, 20, "在企业所使用的资金中，出资人资金所占比例较大，企业资金实力雄厚、抗风险能力较强。"},
        {100, 50, "前文"},
        {100, 75, "前文"},
        {0, 75, "前文"},
    };
    for (const auto &c : structures) {
        QString text = u("前文");
        WriteConclusionCapitalStructure(s, text, c.total, c.liabilities, 0.75, 0.25);
        EXPECT_EQ(text, u(c.text)) << c.liabilities;
    }
}

TEST(WriteConclusionTurnover, DaysUseThePeriodFactor)
{
    const NarrativeSettings s = settingsIn();
    QString text;
    // A quarter counts 90 days: turnover is 200 / 400 = 0.50, inventory 50 / 100 × 90 = 45 days,
    // receivables 20 / 200 × 90 = 9 days, and the cycle is their sum, 54. The 999 does not show in
    // the sentence.
    WriteConclusionTurnover(s, u("季"), u("甲"), u("2009年03季度"), 200, 400, 50, 100, 20, 999, text);
    EXPECT_EQ(text, u("甲2009年03季度季总资产的周转次数为0.50，存货周转天数为45.00天，应收账款的回收天数为9.00天，营业周期为54.00天"));
    // A year counts 360 days: 150 / 600 × 360 and 250 / 1000 × 360 both give 90.
    WriteConclusionTurnover(s, u("年"), u("甲"), u("2009年"), 1000, 2000, 150, 600, 250, 0, text);
    EXPECT_EQ(text, u("甲2009年年总资产的周转次数为0.50，存货周转天数为90.00天，应收账款的回收天数为90.00天，营业周期为180.00天"));

    // The first three rows set one divisor to 0 each: revenue, total assets, cost. The last uses
    // 周, a period kind for which no sentence is written.
    for (const auto &[kind, revenue, assets, cost] : {std::tuple{"年", 0.0, 1.0, 1.0}, std::tuple{"年", 1.0, 0.0, 1.0},
                                                      std::tuple{"年", 1.0, 1.0, 0.0}, std::tuple{"周", 1.0, 1.0, 1.0}}) {
        text = u("前文");
        WriteConclusionTurnover(s, u(kind), u("甲"), u("2009年"), revenue, assets, 1, cost, 1, 0, text);
        EXPECT_EQ(text, u("前文")) << kind << " " << revenue << " " << assets << " " << cost;
    }
}
