/*
 * Checks three paragraph writers on profit and revenue by comparing the Chinese text they leave in
 * a QString. Figures go in as pairs with the current period first, and most texts start as "前文",
 * so a result also shows whether the writer replaced, extended or left alone what was there. The
 * profit sources and the revenue and cost comparison are tested with small tables. The revenue and
 * profit matrix has one large table, run in normal and diagnosis reports, with afterMarkerRule
 * supplying the expected text, and separate tests for bounds, zero divisors and the incoming text.
 */
#include "narrative/profit_revenue.h"
#include "narrative_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

namespace {

// What a first-marker generator returns for a sentence written with its marker.
QString afterMarkerRule(const QString &sentence, bool diagnosis)
{
    // The marker is searched for anywhere in the sentence, not just at its start: one matrix row
    // begins with a space before '@', and that space must survive. A sentence without a marker
    // becomes empty in a diagnosis report and stays whole in a normal one. An empty sentence gives
    // an empty result in both.
    const qsizetype at = sentence.indexOf(u'@');
    if (at < 0)
        return diagnosis ? QString() : sentence;
    QString s = sentence;
    // Removes a single character, so a later marker would stay in the text, as the first-marker
    // form requires. From here on the report kind no longer matters: a marked sentence reads the
    // same in both.
    s.remove(at, 1);
    return s;
}

QString sources(const TParam &total, double op, double inv, double nonOp, double adj, double subsidy)
{
    QString text = u("前文");
    // The previous value of each source is 0 throughout, so the expected sentences depend on the
    // current sources and on the two totals. Only the total needs a real previous figure, because
    // a zero there suppresses the sentence.
    WriteProfitSources(settingsIn(), {}, Labels, total, {op, 0}, {inv, 0}, {nonOp, 0}, {adj, 0}, {subsidy, 0}, text);
    return text;
}

} // namespace

TEST(WriteProfitSources, NamesTheLargestShareAndTheNearPairs)
{
    // A source counts by its share of the total. In the first row 60 and 58 of 100 are shares of
    // 0.60 and 0.58, close enough for the second sentence to join the first. In a loss both signs
    // are negative, so -120 of -100 is a share of 1.2 and the largest, while a profit of 20 has a
    // share of -0.2. Operating profit then picks the ending; with investments causing the loss, an
    // operating profit of 0 gets the same ending as a loss.
    const struct {
        TParam total;
        double op, inv, nonOp, adj, subsidy;
        const char *text;
    } cases[] = {
        // Operating profit largest and investment income within 5 %: both sentences stand.
        {{100, 80}, 60, 58, 0, 0, 0, "实现利润主要来自于内部经营业务，公司盈利基础比较可靠。内部经营业务盈利和对外投资取得的收益。"},
        {{100, 80}, 90, 10, 0, 0, 0, "实现利润主要来自于内部经营业务，公司盈利基础比较可靠。"},
        {{100, 80}, -20, 120, 0, 0, 0, "实现利润主要来自于对外投资所取得的收益，但公司的经营业务处于亏损状态，经营形势并不理想。"},
        {{100, 80}, 0, 0, 100, 0, 0, "实现利润主要来自于营业外收入,盈利基础并不牢靠。"},
        {{100, 80}, -10, 0, 0, 110, 0, "实现利润主要来自于以前年度损益调整，但公司的经营业务处于亏损状态，公司盈利基础并不牢靠。"},
        {{100, 80}, 10, 0, 0, 0, 90, "实现利润主要来自于补贴收入。"},
        {{100, 80}, -10, 0, 0, 0, 110, "实现利润主要来自于补贴收入，但公司的经营业务处于亏损状态，公司盈利基础并不牢靠。"},
        {{100, 80}, 0, 50, 50, 0, 0, "实现利润主要来自于对外投资取得的收益和营业外收入。"},
        // Losses: the largest positive share is the largest contributor to the loss.
        {{-100, 50}, 20, 0, -120, 0, 0, "公司亏损的主要原因是营业外支出过大。而公司的经营业务是赢利的，盈利情况的改善是有基础的。 "},
        {{-100, 50}, -20, 0, -80, 0, 0, "公司亏损的主要原因是营业外支出过大造成，公司的经营业务也是亏损的。"},
        {{-100, 50}, -100, 0, 0, 0, 0, "公司亏损的主要原因是内部经营业务，应当加强经营业务的管理。 "},
        {{-100, 50}, 10, -110, 0, 0, 0, "公司亏损的主要原因是对外投资亏损。由于公司的经营业务是赢利的，如果加强对外投资的管理，盈利情况是有可能改善的。"},
        {{-100, 50}, 0, -100, 0, 0, 0, "公司亏损的主要原因是对外投资亏损。公司的经营业务也是亏损的。"},
        {{-100, 50}, 5, 0, 0, -105, 0, "公司亏损的主要原因是以前年度损益调整造成的。而公司的经营业务是赢利的。 "},
        {{-100, 50}, -50, 0, -50, 0, 0, "公司亏损的主要原因是内部经营业务盈利和营业外支出过大。 "},
        {{-100, 50}, 0, -50, 0, -50, 0, "公司亏损的主要原因是对外投资亏损和以前年度损益调整。"},
        // A subsidy cannot cause a loss: its share may be the largest, yet nothing is named.
        {{-100, 50}, 0, 0, 0, 0, -100, "公司亏损的主要原因是"},
        // A zero total profit in either period: no sentence.
        {{0, 80}, 60, 40, 0, 0, 0, nullptr},
        {{100, 0}, 60, 40, 0, 0, 0, nullptr},
    };
    for (const auto &c : cases) {
        // A null text stands for "nothing written": the incoming text must come back untouched. In
        // the other rows the expected sentence has no "前文" in front, so the writer must replace
        // what it was given.
        const QString expected = c.text ? u(c.text) : u("前文");
        EXPECT_EQ(sources(c.total, c.op, c.inv, c.nonOp, c.adj, c.subsidy), expected) << c.op << " " << c.inv;
    }
}

TEST(WriteRevenueCostChange, TellsBothChangesAndTheVerdict)
{
    QString text = u("前文");
    // This writer appends, so "前文" stays in front. Revenue goes from 100 to 120, a rise of 20.00%,
    // and costs from 80 to 90, a rise of 12.50%. Both grow, revenue faster, which selects the
    // verdict of improved profitability.
    WriteRevenueCostChange(settingsIn(), {}, Labels, {10, 10}, {120, 100}, {}, {90, 80}, {}, text);
    EXPECT_EQ(text, u("前文从营业收入和成本的变化情况来看，2009年的营业收入为120.00万元，比2008年的100.00万元增长20.00%，"
                      "营业成本为90.00万元，比2008年的80.00万元增加12.50%，"
                      "营业收入和营业成本同时增长，但营业收入增长幅度大于营业成本，表明公司经营业务盈利能力提高。"));

    // Needed because the writer appends: without it the first paragraph would stand before the
    // second one and the comparison would fail.
    text.clear();
    WriteRevenueCostChange(settingsIn(), {}, Labels, {10, 10}, {100, 100}, {}, {70, 80}, {}, text);
    EXPECT_EQ(text, u("从营业收入和成本的变化情况来看，2009年的营业收入为100.00万元，比2008年的100.00万元无变化。"
                      "营业成本为70.00万元，比2008年的80.00万元下降12.50%，"
                      "营业收入不变，而营业成本下降，表明公司经营业务盈利能力提高。"));
}

TEST(WriteRevenueCostChange, VerdictForEveryDirectionPair)
{
    // Where both figures move the same way, the rates decide, not the amounts. Revenue 100 to 110
    // is 10% and costs 80 to 100 are 25%, so costs grew faster. The pairs 120/100 and 96/80 are
    // both 20%, and 80/100 and 64/80 both -20%, which reach the "equal" verdicts.
    const struct {
        double r0, r1, c0, c1;
        const char *verdict;
    } cases[] = {
        {120, 100, 70, 80, "营业收入增加，而营业成本下降，表明公司经营业务盈利能力明显提高。"},
        {120, 100, 80, 80, "营业收入增加，而营业成本不变，表明公司经营业务盈利能力提高。"},
        {110, 100, 100, 80, "营业收入和营业成本同时增长，但营业成本增长幅度大于营业收入，表明公司经营业务盈利能力下降。"},
        {120, 100, 96, 80, "营业收入和营业成本同时增长，且营业成本增长幅度等于营业收入的增长幅度，公司经营业务盈利能力与上期持平。"},
        {120, 100, 90, 80, "营业收入和营业成本同时增长，但营业收入增长幅度大于营业成本，表明公司经营业务盈利能力提高。"},
        {100, 100, 70, 80, "营业收入不变，而营业成本下降，表明公司经营业务盈利能力提高。"},
        {100, 100, 80, 80, "营业收入不变，而营业成本不变，表明公司经营业务盈利能力与上期持平。"},
        {100, 100, 90, 80, "营业收入不变，而营业成本上升，表明公司经营业务盈利能力下降。"},
        {90, 100, 90, 80, "营业收入下降，而营业成本上升，表明公司经营业务盈利能力明显下降。"},
        {90, 100, 80, 80, "营业收入下降，而营业成本不变，表明公司经营业务盈利能力下降。"},
        {80, 100, 76, 80, "营业收入和营业成本同时下降，但营业收入下降幅度大于营业成本，表明公司经营业务盈利能力下降。"},
        {80, 100, 64, 80, "营业收入和营业成本同时下降，且营业收入下降幅度等于营业成本，表明公司经营业务盈利能力与上期持平。"},
        {95, 100, 64, 80, "营业收入和营业成本同时下降，但营业成本下降幅度大于营业收入，表明公司经营业务盈利能力提高。"},
    };
    for (const auto &c : cases) {
        QString text = u("前文");
        WriteRevenueCostChange(settingsIn(), {}, Labels, {5, 5}, {c.r0, c.r1}, {}, {c.c0, c.c1}, {}, text);
        // Only the opening and the verdict are compared, since the amounts between them change
        // with each row. The opening check includes "前文", so it also confirms that the paragraph
        // was appended.
        EXPECT_TRUE(text.startsWith(u("前文从营业收入和成本的变化情况来看，"))) << c.r0 << " " << c.c0;
        EXPECT_TRUE(text.endsWith(u(c.verdict))) << c.r0 << " " << c.c0 << ": " << text.toStdString();
    }
}

TEST(WriteRevenueCostChange, NeedsPositiveMarginsAndNonZeroPreviousFigures)
{
    // Each row breaks one condition and keeps the others valid: a current margin of exactly 0, a
    // negative previous margin, then a previous revenue and a previous cost of 0, which could not
    // serve as divisors for the rates.
    const struct {
        TParam margin, revenue, cost;
    } cases[] = {
        {{0, 10}, {120, 100}, {90, 80}},
        {{10, -1}, {120, 100}, {90, 80}},
        {{10, 10}, {120, 0}, {90, 80}},
        {{10, 10}, {120, 100}, {90, 0}},
    };
    for (const auto &c : cases) {
        QString text = u("前文");
        WriteRevenueCostChange(settingsIn(), {}, Labels, c.margin, c.revenue, {}, c.cost, {}, text);
        EXPECT_EQ(text, u("前文"));
    }
}

namespace {

// Revenue 1000 before; the current revenue puts the rate into V1..V5 of thresholds Usual.
const double RevenueNow[5] = {1500, 1100, 1000, 900, 500};

// The profit rate p in the table's headings is the change divided by the previous profit with its
// sign. A loss growing from -100 to -150 gives -50 / -100 = 0.5, and a turn from -100 to 20 gives
// 120 / -100 = -1.2. The same p can therefore mean opposite things: 100 to 50 and -100 to -50 both
// give -0.5. That is why rows are grouped by the signs of both profits before p is looked at.
struct MatrixCell {
    double profitNow, profitBefore;
    int column;         // V1..V5 as 0..4
    bool receivablesUp; // receivables grew by more than half the revenue increase
    const char *sentence; // with its marker; nullptr: no sentence
};

// One row per cell. Profit thresholds are Usual: ±0.05, ±0.3.
const MatrixCell MatrixCells[] = {
    // Both profits positive, p > P2 (p = 0.5).
    {150, 100, 0, false, "总之，在销售收入快速增长的同时，营业利润也迅猛增加，经营业务开展得很好。"},
    {150, 100, 0, true, "@总之，在销售收入快速增长的同时，营业利润也迅猛增加，但这主要是应收账款的贡献，应当关注应收账款的质量。"},
    {150, 100, 1, false, "在市场份额增长的同时，营业利润大幅度的增长，经营业务开展得很好。"},
    {150, 100, 1, true, "@在市场份额增长的同时，营业利润大幅度的增长，但这主是应收账款的贡献，应当关注应收账款的质量。"},
    {150, 100, 2, false, "在营业收入变化不大的情况下营业利润大幅度上升，公司压缩成本费用支出的各项政策执行得比较成功。"},
    {150, 100, 3, false, "@在营业收入下降的情况下营业利润却大幅度的上升，公司压缩成本费用支出的各项政策执行的非常有效，但也要注意市场份额下降的不利影响。"},
    {150, 100, 4, false, "@在营业收入大幅度下降的情况下，营业利润却大幅度上升，公司压缩成本费用开支的各项政策是正确的，但营业收入大幅度下降是不利的，应当引起高度重视。"},
    // P1 < p < P2 (p = 0.1).
    {110, 100, 0, false, "在销售收入快速增长的同时，营业利润也有所增长，公司扩大市场销售的战略是成功的，经营业务开展良好。"},
    {110, 100, 0, true, "@在销售收入快速增长的同时，营业利润也有所增长，但这种增长主要是应收账款增长的贡献。"},
    {110, 100, 1, false, "在市场份额增长的同时，营业利润也有所增长，公司经营业务在稳步发展。"},
    {110, 100, 1, true, "@在市场份额增长的同时，营业利润也有所增长，但这种增长主要是应收账款增长的贡献。"},
    {110, 100, 2, false, "在营业收入变化不大的情况下使经营业务利润有所增长，公司经营业务正常开展。"},
    {110, 100, 3, false, "@在营业收入下降的情况下经营利润却有所上升，公司通过压缩成本费用支出取得了较好成绩，但也要注意营业收入下降带来的不利影响。"},
    {110, 100, 4, false, "@在销售收入大幅度下降的情况下，营业利润却有所增长，公司所执行的降低成本费用开支的各项政策是正确的，但也要注意营业收入大幅度下降带来的不利影响。"},
    // P3 < p < P1 (p = 0).
    {100, 100, 0, false, "@在销售收入快速增长的情况下，营业利润却没有相应的增长，公司应注意在市场销售业绩喜人的背后所隐藏的风险和危机。"},
    {100, 100, 1, false, "@在市场份额扩大的情况下，营业利润却没有相应的增长，应注意增收不增利所隐藏的经营风险。"},
    {100, 100, 2, false, "营业收入和营业利润均没有较大变化，公司经营业绩水平基本保持不变。"},
    {100, 100, 3, false, " @公司在减收的情况下营业利润却并没有明显降低，公司成本费用支出控制较好，但要注意营业收入下降带来的不利影响。"},
    {100, 100, 4, false, "在营业收入大幅度下降的情况下，营业利润却没有出现相应的下降，公司在收入减少的情况下有效地执行了压缩成本费用开支的战略，实现了减收不减利，但也要注意营业收入大幅度下降带来的不利影响。"},
    // P4 < p < P3 (p = −0.1).
    {90, 100, 0, false, "@在销售收入快速增长的情况下，营业利润却有所下降，公司应注意在市场销售业绩迅速上升背后所隐藏的经营压力和风险。"},
    {90, 100, 1, false, "@在市场份额扩大的情况下，营业利润却有所下降，应注意增收减利所隐藏的经营风险。 "},
    {90, 100, 2, false, "@营业收入增长不大，营业利润却有所下降，公司经营管理有所放松，应当加强管理特别是成本费用管理。"},
    {90, 100, 3, false, "@在营业收入下降的同时营业利润也在下降，公司减收减利，经营业务开展得不理想，应进一步查明原因。"},
    {90, 100, 4, false, "@在营业收入大幅度下降的情况下，营业利润也有所下降，公司在收入大幅度下降的情况下及时采取了压缩成本费用开支的战略，但未能完全消除收入急剧下降所带来的不利影响。"},
    // p < P4 (p = −0.5).
    {50, 100, 0, false, "@在销售收入快速增长的情况下，营业利润却出现了较大幅度的下降，公司未能处理好扩大市场份额和提高盈利水平之间所存在的矛盾，应尽快采取措施处理市场扩展所带来的经营危机。"},
    {50, 100, 1, false, "@在市场份额扩大的情况下，营业利润却出现了较大幅度的下降，公司未能在销售规模扩大的同时提高利润水平，应注意增收减利所隐藏的经营风险。 "},
    {50, 100, 2, false, "营业收入增长不大，营业利润却大幅度下降，公司成本费用支出增长过快，应注意加强企业内部管理特别是成本费用管理。"},
    {50, 100, 3, false, "@在营业收入下降的同时利润大幅度下降，经营业务开展得很不理想，应进一步查明原因。"},
    {50, 100, 4, false, "@在营业收入大幅度下降的同时经营利润也大幅度下降，公司经营业务开展得很不理想，应查明原因。"},
    // Two losses, 0 < p < 1 (the loss grew by half).
    {-150, -100, 0, false, nullptr},
    {-150, -100, 1, false, "@在市场份额有所扩大的同时，经营亏损却进一步增加，公司以自己亏损来争夺市场份额的战略面临市场竞争形势变化的严峻考验。 "},
    {-150, -100, 2, false, "@营业收入增长不大，经营亏损却继续增加，公司经营形势不很理想，应注意加强企业内部管理特别是成本费用管理。"},
    {-150, -100, 3, false, "@营业收入下降，经营亏损继续增加，公司经营形势进一步恶化，应迅速查明原因，采取果断措施。"},
    {-150, -100, 4, false, "@营业收入大幅度下降，经营亏损继续增加，公司经营形势进一步恶化，应迅速调整经营战略。"},
    // Two losses, p > 1.
    {-250, -100, 0, false, "@在销售收入快速增长的同时，经营亏损却成倍增加，公司以亏损来换取市场份额的经营战略损失较大，企业的经营风险大大增加，应密切关注市场形势的变化。"},
    {-250, -100, 1, false, "@在市场份额有所扩大的同时，经营亏损却成倍增加，公司以亏损换市场的战略面临市场竞争的严峻考验。"},
    {-250, -100, 2, false, "@营业收入增长不大，经营亏损却成倍增加，公司经营形势很不理想，应查明原因，采 取果断措施。"},
    {-250, -100, 3, false, "@营业收入有所下降，经营亏损却成倍增加，公司经营形势进一步恶化，应迅速查明原因，调整经营战略。"},
    {-250, -100, 4, false, "@营业收入大幅度下降，经营亏损也成倍增加，公司经营形势进一步恶化，应迅速调整经营战略。"},
    // Two losses, −1 < p < 0 (the loss shrank).
    {-50, -100, 0, false, "@在销售收入快速增长的情况下，经营亏损得到了有效遏制，公司经营管理有方，但应当进一步努力以消灭亏损。"},
    {-50, -100, 1, false, "@市场份额有所扩大，亏损减少，公司经营管理有方，但应当继续努力以消灭亏损。"},
    {-50, -100, 2, false, "@营业收入增长不大，亏损下降，公司降低成本费用开支的政策取得了一定成效，但应当继续努力。"},
    {-50, -100, 3, false, "@营业收入有所下降，亏损也相应地下降，公司所采取的减亏政策取得了一定效果，但却带来了营业收入下降的不利影响 。"},
    {-50, -100, 4, false, nullptr},
    // Profit after a loss, −1.5 < p < −1.
    {20, -100, 0, false, "在销售收入快速增长的同时，实现了扭亏增盈，公司经营管理有方，企业发展前景良好。"},
    {20, -100, 0, true, "@在销售收入快速增长的同时，实现了扭亏增盈，但这种扭亏增盈，主要是应收账款迅速增长的贡献。"},
    {20, -100, 1, true, "在市场份额有所扩大的同时，实现了扭亏增盈，公司经营管理有方，企业发展前景良好。 "},
    {20, -100, 2, false, "营业收入变化不大，但公司却实现了扭亏增盈，公司降低成本费用开支的政策取得预期效果，为企业的进一步发展创造了有利条件。"},
    {20, -100, 3, false, "营业收入有所下降，但经营亏损局面完全扭转，公司所采取的减亏政策取得了预期效果，但要注意营业收入下降带来的不利影响。"},
    {20, -100, 4, false, "@营业收入大幅度下降，但经营亏损局面却完全扭转，公司所采取的减亏政策是有效的，但营业收入的大幅度下降也是非常不利的。"},
    // Profit after a loss, p < −1.5.
    {80, -100, 0, false, "在销售收入快速增长的同时，公司在扭亏的基础上实现了较大幅度的利润增长，公司经营状况发生了质的飞跃，企业发展前景良好。"},
    {80, -100, 0, true, "@在销售收入快速增长的同时，公司在扭亏的基础上实现了较大幅度的利润增长，但这种扭亏增收主要是应收账款迅速增长的贡献。"},
    {80, -100, 1, false, "在市场份额有所扩大的同时，公司实现了扭亏增盈，并且实现利润有较大幅度的增长。公司经营管理有方，企业发展前景良好。"},
    {80, -100, 1, true, "@在市场份额有所扩大的同时，公司实现了扭亏增盈，并且实现利润有较大幅度的增长。但这种增长主要是应收账款迅速增长的贡献。"},
    {80, -100, 2, false, "营业收入变化不大，但公司在扭亏的基础上实现了较大幅度的利润增长，公司降低成本费用开支的政策取得良好的效果，为企业的进一步发展创造了良好条件。"},
    {80, -100, 3, false, "营业收入有所下降，但公司却实现了扭亏增盈，并且实现利润有较大幅度的增长，公司所采取的减亏政策取得了很好效果，但要注意营业收入下降的不利影响。"},
    {80, -100, 4, false, "营业收入大幅度下降，但公司却实现了扭亏增盈，并且实现利润有较大幅度的增长，公司所采取的减亏政策是富有成效的，但营业收入的大幅度下降也是应当引起重视的。"},
    // Loss after a profit, −2 < p < −1.
    {-50, 100, 0, false, "@在销售收入快速增长的同时，公司却出现了经营亏损，公司以亏损来换取市场份额，经营风险大大增加，应密切关注市场竞争形势的变化。"},
    {-50, 100, 1, false, "@在市场份额有所扩大的同时，公司却出现了经营亏损，公司以自己的亏损来争夺市场份额，这一战略面临市场竞争的严峻考验。"},
    {-50, 100, 2, false, "@营业收入增长不大，公司却出现了经营亏损，公司的经营形势不很理想，应注意加强企业内部管理特别是成本费用管理。"},
    {-50, 100, 3, false, "@营业收入下降，公司出现了经营亏损，经营形势进一步恶化，应进一步分析查明原因，采取措施。"},
    {-50, 100, 4, false, "@营业收入大幅度下降，公司出现经营亏损，公司经营形势恶化，应迅速调整经营战略。"},
    // Loss after a profit, p < −2.
    {-150, 100, 0, false, "@在销售收入快速增长的同时，也出现了较大幅度的经营亏损，公司以亏损来换取市场份额的经营战略损失较大，企业的经营风险大大增加。"},
    {-150, 100, 1, false, "@在市场份额有所扩大的同时，出现了较大幅度的经营亏损，公司以亏损换市场的战略面临市场竞争的严峻考验。"},
    {-150, 100, 2, false, "@营业收入增长不大，却出现了较大幅度的经营亏损，公司经营状况的发展不太令人满意，应当查明原因采取必要措施。"},
    {-150, 100, 3, false, "@在营业收入下降的同时，出现了较大幅度的经营亏损，公司经营形势迅速恶化，应尽快查明原因，调整经营战略。"},
    {-150, 100, 4, false, "@营业收入大幅度下降，公司也出现了较大幅度的经营亏损，公司经营形势迅速恶化，应尽快调整经营战略。"},
};

QString matrix(double profitNow, double profitBefore, double revenueNow, TParam receivables, bool diagnosis,
               const TParam &revenueThresholds = Usual, const QString &incoming = QString(),
               const TParam &profitThresholds = Usual)
{
    NarrativeSettings s = settingsIn();
    s.problemDiagnosisMode = diagnosis;
    QString text = incoming;
    // Previous revenue is fixed at 1000, so a current figure of 1100 is a rate of 0.1. Revenue and
    // profit have separate threshold sets, which lets a test put one rate on a bound while the
    // other stays well inside its range.
    WriteRevenueProfitMatrix(s, {profitNow, profitBefore}, {revenueNow, 1000}, receivables, revenueThresholds,
                             profitThresholds, text);
    return text;
}

} // namespace

TEST(WriteRevenueProfitMatrix, EveryCellInNormalAndDiagnosisReports)
{
    for (const MatrixCell &c : MatrixCells) {
        const double revenue = RevenueNow[c.column];
        // Up 400 is more than half of any revenue increase here; a fall of 400 is always within.
        const TParam receivables = c.receivablesUp ? TParam{500, 100} : TParam{-300, 100};
        // A cell without a sentence becomes an empty string, which afterMarkerRule returns as
        // empty for both report kinds, so such cells need no branch of their own.
        const QString sentence = c.sentence ? u(c.sentence) : QString();
        for (bool diagnosis : {false, true}) {
            // Each cell runs in both report kinds because the marker shows only in the difference.
            // A marked sentence must appear in both without its '@', and an unmarked one must
            // vanish from the diagnosis report. A marker lost or added in the writer would pass
            // the normal run and fail the diagnosis run.
            EXPECT_EQ(matrix(c.profitNow, c.profitBefore, revenue, receivables, diagnosis),
                      afterMarkerRule(sentence, diagnosis))
                << c.profitNow << " / " << c.profitBefore << " V" << c.column + 1 << " receivables up "
                << c.receivablesUp << " diagnosis " << diagnosis;
        }
    }
}

TEST(WriteRevenueProfitMatrix, ReceivablesTestIsHalfTheRevenueIncrease)
{
    // Revenue +500: receivables +250 still holds, +251 fails.
    EXPECT_EQ(matrix(150, 100, 1500, {350, 100}, false),
              u("总之，在销售收入快速增长的同时，营业利润也迅猛增加，经营业务开展得很好。"));
    // One unit over the limit: 351 - 100 = 251 against half of 500. The sentence that credits
    // receivables carries a marker in the table, but here it is expected without one, since a
    // normal report also drops it.
    EXPECT_EQ(matrix(150, 100, 1500, {351, 100}, false),
              u("总之，在销售收入快速增长的同时，营业利润也迅猛增加，但这主要是应收账款的贡献，应当关注应收账款的质量。"));
}

TEST(WriteRevenueProfitMatrix, RatesOnABoundAndZeroDivisors)
{
    // Revenue rate exactly ValueOne (0.25) of the dyadic set: no column.
    EXPECT_EQ(matrix(110, 100, 1250, {100, 100}, false, Dyadic), QString());
    // Two losses with p exactly 1: no row; a diagnosis report gets nothing either.
    EXPECT_EQ(matrix(-200, -100, 1100, {100, 100}, false), QString());
    EXPECT_EQ(matrix(-200, -100, 1100, {100, 100}, true), QString());
    // Profit rate exactly on P1 and on P2 of the dyadic set: no row.
    EXPECT_EQ(matrix(125, 100, 1100, {100, 100}, false, Usual, QString(), Dyadic), QString());
    // p is (150 - 100) / 100 = 0.5. The dyadic bounds are exact in binary, so the rate lands
    // precisely on the bound and rounding cannot push it into a neighbouring row. The expected
    // empty text shows that the comparisons are strict on both sides.
    EXPECT_EQ(matrix(150, 100, 1100, {100, 100}, false, Usual, QString(), Dyadic), QString());
    // p = 0.3 lies between the dyadic bounds 0.25 and 0.5, so the second row applies. This shows
    // that the empty results above come from hitting a bound and not from the threshold set
    // itself.
    EXPECT_EQ(matrix(130, 100, 1100, {100, 100}, false, Usual, QString(), Dyadic),
              u("在市场份额增长的同时，营业利润也有所增长，公司经营业务在稳步发展。"));
    // A zero current profit has no row at all.
    EXPECT_EQ(matrix(0, 100, 1100, {100, 100}, false), QString());

    // A zero previous revenue or profit: the incoming text stays, even in a diagnosis report.
    NarrativeSettings diag = settingsIn();
    // Diagnosis mode makes this the stricter check: "前文" has no marker, so applying the marker
    // rule to it would empty it. The writer has to leave on a zero divisor before that rule is
    // reached.
    diag.problemDiagnosisMode = true;
    QString text = u("前文");
    WriteRevenueProfitMatrix(diag, {150, 100}, {1500, 0}, {100, 100}, Usual, Usual, text);
    EXPECT_EQ(text, u("前文"));
    // text is reused without a reset, since the call before must have left it as "前文". This time
    // the previous profit is the zero divisor and the previous revenue is valid.
    WriteRevenueProfitMatrix(diag, {150, 0}, {1500, 1000}, {100, 100}, Usual, Usual, text);
    EXPECT_EQ(text, u("前文"));
}

// Whether the incoming text survives depends on the cell. With p = 0.5 and revenue up 10%, the
// sentence follows "前文"; with the same p and revenue up 50%, it replaces it. With p = 0.1 the 10%
// column replaces it too. A caller that has already collected text must allow for both.
TEST(WriteRevenueProfitMatrix, FirstRowAppendsFromV2On)
{
    EXPECT_EQ(matrix(150, 100, 1100, {-300, 100}, false, Usual, u("前文")),
              u("前文在市场份额增长的同时，营业利润大幅度的增长，经营业务开展得很好。"));
    EXPECT_EQ(matrix(150, 100, 1500, {-300, 100}, false, Usual, u("前文")),
              u("总之，在销售收入快速增长的同时，营业利润也迅猛增加，经营业务开展得很好。"));
    EXPECT_EQ(matrix(110, 100, 1100, {-300, 100}, false, Usual, u("前文")),
              u("在市场份额增长的同时，营业利润也有所增长，公司经营业务在稳步发展。"));
}
