/*
 * Pins the exact Chinese wording of the cost sentences: the change of single cost items, the
 * make-up of total cost, and the verdict on cost level against revenue. The writers take the text
 * by reference and the tests compare the result, so the seed 前文 reveals whether a writer replaces,
 * extends or leaves what came in. Value pairs hold the current period first and the previous one
 * second, in the order of Labels. The verdict tests mostly go through costLevel, while
 * percentSentence builds the first half of the expected text.
 */
#include "narrative/cost_structure.h"
#include "narrative/ratio_phrases.h"
#include "narrative_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

TEST(CostChangeFamily, PlacesTheChangeSentenceOfItsItem)
{
    const NarrativeSettings s = settingsIn();
    QString text = u("前文");
    // The total-cost writer drops the seed and opens with the subject. The rate (120 − 100) / 100
    // = 0.2 lies between the Usual bounds 0.05 and 0.3, hence the moderate growth wording.
    WriteTotalCostChange(s, u("甲公司"), Labels, {120, 100}, Usual, text);
    EXPECT_EQ(text, u("甲公司2009年成本费用总额为120.00万元，与2008年的100.00万元相比有所增长，增长20.00%。"));
    // No sentence without a previous value: the subject stands alone.
    WriteTotalCostChange(s, u("甲公司"), Labels, {120, 0}, Usual, text);
    EXPECT_EQ(text, u("甲公司"));

    text = u("前文");
    // Unlike the total, this writer appends to the incoming text and leaves the subject argument
    // out of the sentence.
    WriteOperatingCostChange(s, u("不读"), Labels, {120, 100}, Usual, text);
    EXPECT_EQ(text, u("前文2009年营业成本为120.00万元，与2008年的100.00万元相比有所增长，增长20.00%。"));
    // The text is not reset before this call: a previous value of 0 must add nothing to the
    // sentence already there.
    WriteOperatingCostChange(s, u("不读"), Labels, {120, 0}, Usual, text);
    EXPECT_EQ(text, u("前文2009年营业成本为120.00万元，与2008年的100.00万元相比有所增长，增长20.00%。"));

    // The expense lines use the financing wording of negative amounts.
    text = u("前文");
    WriteSellingExpenseChange(s, {}, Labels, {-30, 50}, Usual, text);
    EXPECT_EQ(text, u("前文2009年销售费用为负30.00万元，表明理财活动为公司创造收益。"));
    text.clear();
    WriteAdminExpenseChange(s, {}, Labels, {50, 100}, Usual, text);
    EXPECT_EQ(text, u("2009年管理费用为50.00万元，与2008年的100.00万元相比有较大幅度下降，下降50.00%。"));
}

TEST(CostChangeFamily, FinancialExpenseAtOrBelowZeroIsOnlyStated)
{
    const NarrativeSettings s = settingsIn();
    QString text = u("前文");
    // A negative amount keeps its minus sign here instead of 负, and the previous 30 plays no part.
    WriteFinancialExpenseChange(s, {}, Labels, {-12, 30}, Usual, text);
    EXPECT_EQ(text, u("前文本期财务费用为-12.00万元。"));
    text.clear();
    WriteFinancialExpenseChange(s, {}, Labels, {0, 30}, Usual, text);
    EXPECT_EQ(text, u("本期财务费用为0.00万元。"));
    text.clear();
    WriteFinancialExpenseChange(s, {}, Labels, {120, 100}, Usual, text);
    EXPECT_EQ(text, u("2009年财务费用为120.00万元，与2008年的100.00万元相比有所增长，增长20.00%。"));
}

TEST(WriteCostComposition, ListsTheNonZeroPartsWithTheirShares)
{
    const NarrativeSettings s = settingsIn();
    QString text = u("前文");
    // Shares are part / total, as in 30 / 200 = 15.00%. The sixth value, 999, must not reach the
    // text, and zero parts after the first are skipped.
    WriteCostComposition(s, u("公司"), Labels, 200, {120, 30, 0, 10, 0, 999}, text);
    EXPECT_EQ(text, u("2009年公司成本费用总额为200.00万元，其中：营业成本为120.00万元，占成本总额的60.00%；"
                      "销售费用为30.00万元，占成本总额的15.00%；财务费用为10.00万元，占成本总额的5.00%；"));

    // The first part is written even at 0. The text of the call before is replaced.
    WriteCostComposition(s, u("公司"), Labels, 200, {0, 0, 40, 0, 8}, text);
    EXPECT_EQ(text, u("2009年公司成本费用总额为200.00万元，其中：营业成本为0.00万元，占成本总额的0.00%；"
                      "管理费用为40.00万元，占成本总额的20.00%；营业税金及附加为8.00万元，占成本总额的4.00%。"));

    text = u("前文");
    WriteCostComposition(s, u("公司"), Labels, 0, {120, 30}, text);
    EXPECT_EQ(text, u("前文"));
}

namespace {

// Runs the verdict against a fixed previous ratio of 0.5. The two threshold lists differ in unit:
// the first bounds the cost difference in money, the second the ratio difference, where 0.02 means
// 2 points.
QString costLevel(double cost, double revenue, bool diagnosis, const QString &incoming = QString())
{
    NarrativeSettings s = settingsIn();
    s.problemDiagnosisMode = diagnosis;
    QString text = incoming;
    // Previous period: cost 500 of revenue 1000.
    WriteCostLevelVerdict(s, {}, Labels, {cost, 500}, {revenue, 1000}, {10, 30, -10, -30}, {0.02, 0.05, -0.02, -0.05},
                          text);
    return text;
}

// The previous ratio 0.5 and the bounds must match those in costLevel, or the expected first
// sentence no longer fits the verdict it precedes.
QString percentSentence(double cost, double revenue)
{
    QString text;
    DescribePercentChange(settingsIn(), u("营业成本占营业收入"), Labels, {cost / revenue, 0.5},
                          {0.02, 0.05, -0.02, -0.05}, text);
    return text;
}

} // namespace

TEST(WriteCostLevelVerdict, EveryCellAfterThePercentSentence)
{
    // This case spells out the percent sentence. The table takes it from the library itself and
    // would not notice a change in its wording.
    EXPECT_EQ(costLevel(600, 1000, false),
              u("2009年营业成本占营业收入为60.00%，与2008年的50.00%相比有较大幅度的提高，提高10.00个百分点。"
                "营业成本水平有所增长，应当加强营业成本控制，降低营业成本水平。"));

    // Rows: cost +100, unchanged, −100 against U1 = 10 and U3 = −10; columns: the ratio rose by
    // more than 2 points, stayed within ±2, fell by more.
    const struct {
        double cost, revenue;
        // A leading @ marks a problem verdict, one that is kept in problem-only mode.
        const char *cell;
    } cases[] = {
        {600, 1000, "@营业成本水平有所增长，应当加强营业成本控制，降低营业成本水平。"},
        {600, 1200, "营业成本费用水平基本稳定，没有发生较大变化。"},
        {600, 1500, "营业成本费用水平下降，企业内部成本控制措施得力，水平提高。"},
        {500, 800, "@营业成本绝对数保持稳定，但成本费用消耗的相对水平有所提高，企业应当加强成本控制，降低成本消耗。"},
        {500, 1000, "营业成本水平与上期相比没有发生多大变化。"},
        {500, 1250, "营业成本控制水平有所提高。"},
        {400, 500, "@经营业务单位收入的成本消耗水平提高。应当扩大销售收入，加强成本控制，降低成本消耗。"},
        {400, 800, "营业成本的消耗水平没有发生多大变化。"},
        {400, 1000, "营业成本控制水平提高。"},
    };
    for (const auto &c : cases) {
        const QString cell = u(c.cell);
        const bool problem = cell.startsWith(u'@');
        const QString normal = percentSentence(c.cost, c.revenue) + (problem ? cell.mid(1) : cell);
        EXPECT_EQ(costLevel(c.cost, c.revenue, false), normal) << c.cost << " / " << c.revenue;
        // Problem-only mode keeps a problem verdict together with its percent sentence; the other
        // cells leave an empty text.
        EXPECT_EQ(costLevel(c.cost, c.revenue, true), problem ? normal : QString()) << c.cost << " / " << c.revenue;
    }
}

TEST(WriteCostLevelVerdict, BoundsWithoutACellAndZeroRevenue)
{
    // d = U1 exactly: no cell, the percent sentence goes in front of the incoming text.
    EXPECT_EQ(costLevel(510, 1020, false, u("前文")), percentSentence(510, 1020) + u("前文"));
    // Without a cell, problem-only mode clears even the incoming text.
    EXPECT_EQ(costLevel(510, 1020, true, u("前文")), QString());

    NarrativeSettings s = settingsIn();
    QString text = u("前文");
    // A revenue of 0 in either period leaves no ratio to compare, so the text stays as it was.
    WriteCostLevelVerdict(s, {}, Labels, {600, 500}, {0, 1000}, Usual, Usual, text);
    EXPECT_EQ(text, u("前文"));
    WriteCostLevelVerdict(s, {}, Labels, {600, 500}, {1000, 0}, Usual, Usual, text);
    EXPECT_EQ(text, u("前文"));
    // A negative revenue is taken by its size.
    text.clear();
    // −1000 counts as 1000, so the ratio is 0.6 and the verdict is that of the first table row.
    WriteCostLevelVerdict(s, {}, Labels, {600, 500}, {-1000, 1000}, {10, 30, -10, -30}, {0.02, 0.05, -0.02, -0.05},
                          text);
    EXPECT_TRUE(text.endsWith(u("营业成本水平有所增长，应当加强营业成本控制，降低营业成本水平。")));
}
