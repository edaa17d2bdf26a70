/*
 * Turns income-statement figures into judgement sentences by three independent routes. The first
 * divides each profit component by the total and lets the largest share choose the wording. The
 * second writes out both periods' revenue and cost and picks a verdict from the direction and size
 * of the two changes. The third converts two growth rates into a row and a column of fixed
 * sentence tables, with the growth of receivables choosing between two versions of some cells.
 * They share no state beyond the caller's Text, which the first replaces, the second extends and
 * the third does either to.
 */
#include "narrative/profit_revenue.h"

#include "narrative/narrative_numbers.h"
#include "narrative/problem_marker.h"

#include <algorithm>
#include <cmath>

using namespace narrative;

namespace {

// ---- profit sources --------------------------------------------------------------------------

struct Shares {
    // Each profit component divided by the current total, in the order operating, investment,
    // non-operating, prior-year and subsidy; m is the largest of the five. WriteProfitSources
    // fills them and sets m last.
    long double o, i, n, p, s, m;
    // Tells whether a share is about as large as the leader, within a factor of 1.05. Against a
    // leader of 0.50, a share of 0.48 passes (0.504) and 0.47 does not (0.4935).
    bool near(long double x) const { return x * 1.05L >= m; }
};

// Later matches overwrite earlier ones, so a sentence naming two sources beats one naming a single
// source, and the last matching pair wins. Shares of 0.50 for investment and 0.48 for operations
// first select the investment sentence, then the one naming both. The result is empty when
// operations lead with no other close, because the caller has already named them.
QString profitClosing(const Shares &s, long double operatingProfit)
{
    const bool opOk = operatingProfit >= 0;
    QString c;
    // The exact comparison works because m is a copy of one of these shares, not a recomputed
    // value.
    if (s.i == s.m)
        c = opOk ? QStringLiteral("对外投资所取得的收益。") : QStringLiteral("对外投资所取得的收益，但公司的经营业务处于亏损状态，经营形势并不理想。");
    if (s.n == s.m)
        c = opOk ? QStringLiteral("营业外收入,盈利基础并不牢靠。") : QStringLiteral("营业外收入。但公司的经营业务处于亏损状态，盈利基础并不稳定。");
    if (s.p == s.m)
        c = opOk ? QStringLiteral("以前年度损益调整,盈利基础并不牢靠。")
                 : QStringLiteral("以前年度损益调整，但公司的经营业务处于亏损状态，公司盈利基础并不牢靠。");
    if (s.s == s.m)
        c = opOk ? QStringLiteral("补贴收入。") : QStringLiteral("补贴收入，但公司的经营业务处于亏损状态，公司盈利基础并不牢靠。");
    if (s.near(s.o) && s.near(s.i))
        c = QStringLiteral("内部经营业务盈利和对外投资取得的收益。");
    if (s.near(s.o) && s.near(s.n))
        c = QStringLiteral("内部经营业务盈利和营业外收入。");
    if (s.near(s.i) && s.near(s.n))
        c = QStringLiteral("对外投资取得的收益和营业外收入。");
    if (s.near(s.o) && s.near(s.p))
        c = QStringLiteral("内部经营业务盈利和以前年度损益调整。");
    if (s.near(s.i) && s.near(s.p))
        c = QStringLiteral("对外投资取得的收益和以前年度损益调整。");
    if (s.near(s.n) && s.near(s.p))
        c = QStringLiteral("营业外收入和以前年度损益调整。");
    return c;
}

// Overwrites in the same order as profitClosing. The shares were divided by a negative total, so a
// component that lost money has a positive share and the largest share marks the biggest cause:
// with a total of -100, an operating loss of 70 gives 0.7 and an investment gain of 10 gives -0.1.
QString lossClosing(const Shares &s, long double operatingProfit)
{
    const bool opProfit = operatingProfit > 0;
    QString c;
    if (s.o == s.m)
        c = QStringLiteral("内部经营业务，应当加强经营业务的管理。 ");
    if (s.i == s.m)
        c = opProfit ? QStringLiteral("对外投资亏损。由于公司的经营业务是赢利的，如果加强对外投资的管理，盈利情况是有可能改善的。")
                     : QStringLiteral("对外投资亏损。公司的经营业务也是亏损的。");
    if (s.n == s.m)
        c = opProfit ? QStringLiteral("营业外支出过大。而公司的经营业务是赢利的，盈利情况的改善是有基础的。 ")
                     : QStringLiteral("营业外支出过大造成，公司的经营业务也是亏损的。");
    if (s.p == s.m)
        c = opProfit ? QStringLiteral("以前年度损益调整造成的。而公司的经营业务是赢利的。 ")
                     : QStringLiteral("以前年度损益调整造成的。公司的经营业务也是亏损的。 ");
    if (s.near(s.o) && s.near(s.i))
        c = QStringLiteral("内部经营业务亏损和对外投资亏损。");
    if (s.near(s.o) && s.near(s.n))
        c = QStringLiteral("内部经营业务盈利和营业外支出过大。 ");
    if (s.near(s.i) && s.near(s.n))
        c = QStringLiteral("对外投资亏损和营业外支出过大。");
    if (s.near(s.o) && s.near(s.p))
        c = QStringLiteral("内部经营业务亏损和以前年度损益调整。");
    if (s.near(s.i) && s.near(s.p))
        c = QStringLiteral("对外投资亏损和以前年度损益调整。");
    if (s.near(s.n) && s.near(s.p))
        c = QStringLiteral("营业外支出过大和以前年度损益调整。");
    return c;
}

// ---- revenue against profit ------------------------------------------------------------------

// One cell: the sentence when receivables grew at most half as much as revenue, and the one when
// they grew more (nullptr: the same sentence either way). A null first sentence: no sentence.
struct Cell {
    // Holds UTF-8 literals, converted to QString only for the one cell chosen. A leading "@" marks
    // a problem sentence and is removed by the marker step before the text is returned.
    const char *holds;
    const char *fails = nullptr;
};

using Row = Cell[5];

// Both profits positive, by profit band p > P2, P1 < p < P2, P3 < p < P1, P4 < p < P3, p < P4.
const Row BothProfitRows[5] = {
    {{"总之，在销售收入快速增长的同时，营业利润也迅猛增加，经营业务开展得很好。",
      "@总之，在销售收入快速增长的同时，营业利润也迅猛增加，但这主要是应收账款的贡献，应当关注应收账款的质量。"},
     {"在市场份额增长的同时，营业利润大幅度的增长，经营业务开展得很好。",
      "@在市场份额增长的同时，营业利润大幅度的增长，但这主是应收账款的贡献，应当关注应收账款的质量。"},
     {"在营业收入变化不大的情况下营业利润大幅度上升，公司压缩成本费用支出的各项政策执行得比较成功。"},
     {"@在营业收入下降的情况下营业利润却大幅度的上升，公司压缩成本费用支出的各项政策执行的非常有效，但也要注意市场份额下降的不利影响。"},
     {"@在营业收入大幅度下降的情况下，营业利润却大幅度上升，公司压缩成本费用开支的各项政策是正确的，但营业收入大幅度下降是不利的，应当引起高度重视。"}},
    {{"在销售收入快速增长的同时，营业利润也有所增长，公司扩大市场销售的战略是成功的，经营业务开展良好。",
      "@在销售收入快速增长的同时，营业利润也有所增长，但这种增长主要是应收账款增长的贡献。"},
     {"在市场份额增长的同时，营业利润也有所增长，公司经营业务在稳步发展。",
      "@在市场份额增长的同时，营业利润也有所增长，但这种增长主要是应收账款增长的贡献。"},
     {"在营业收入变化不大的情况下使经营业务利润有所增长，公司经营业务正常开展。"},
     {"@在营业收入下降的情况下经营利润却有所上升，公司通过压缩成本费用支出取得了较好成绩，但也要注意营业收入下降带来的不利影响。"},
     {"@在销售收入大幅度下降的情况下，营业利润却有所增长，公司所执行的降低成本费用开支的各项政策是正确的，但也要注意营业收入大幅度下降带来的不利影响。"}},
    {{"@在销售收入快速增长的情况下，营业利润却没有相应的增长，公司应注意在市场销售业绩喜人的背后所隐藏的风险和危机。"},
     {"@在市场份额扩大的情况下，营业利润却没有相应的增长，应注意增收不增利所隐藏的经营风险。"},
     {"营业收入和营业利润均没有较大变化，公司经营业绩水平基本保持不变。"},
     {" @公司在减收的情况下营业利润却并没有明显降低，公司成本费用支出控制较好，但要注意营业收入下降带来的不利影响。"},
     {"在营业收入大幅度下降的情况下，营业利润却没有出现相应的下降，公司在收入减少的情况下有效地执行了压缩成本费用开支的战略，实现了减收不减利，但也要注意营业收入大幅度下降带来的不利影响。"}},
    {{"@在销售收入快速增长的情况下，营业利润却有所下降，公司应注意在市场销售业绩迅速上升背后所隐藏的经营压力和风险。"},
     {"@在市场份额扩大的情况下，营业利润却有所下降，应注意增收减利所隐藏的经营风险。 "},
     {"@营业收入增长不大，营业利润却有所下降，公司经营管理有所放松，应当加强管理特别是成本费用管理。"},
     {"@在营业收入下降的同时营业利润也在下降，公司减收减利，经营业务开展得不理想，应进一步查明原因。"},
     {"@在营业收入大幅度下降的情况下，营业利润也有所下降，公司在收入大幅度下降的情况下及时采取了压缩成本费用开支的战略，但未能完全消除收入急剧下降所带来的不利影响。"}},
    {{"@在销售收入快速增长的情况下，营业利润却出现了较大幅度的下降，公司未能处理好扩大市场份额和提高盈利水平之间所存在的矛盾，应尽快采取措施处理市场扩展所带来的经营危机。"},
     {"@在市场份额扩大的情况下，营业利润却出现了较大幅度的下降，公司未能在销售规模扩大的同时提高利润水平，应注意增收减利所隐藏的经营风险。 "},
     {"营业收入增长不大，营业利润却大幅度下降，公司成本费用支出增长过快，应注意加强企业内部管理特别是成本费用管理。"},
     {"@在营业收入下降的同时利润大幅度下降，经营业务开展得很不理想，应进一步查明原因。"},
     {"@在营业收入大幅度下降的同时经营利润也大幅度下降，公司经营业务开展得很不理想，应查明原因。"}},
};

// Two losses: 0 < p < 1, p > 1, −1 < p < 0.
const Row BothLossRows[3] = {
    {{nullptr},
     {"@在市场份额有所扩大的同时，经营亏损却进一步增加，公司以自己亏损来争夺市场份额的战略面临市场竞争形势变化的严峻考验。 "},
     {"@营业收入增长不大，经营亏损却继续增加，公司经营形势不很理想，应注意加强企业内部管理特别是成本费用管理。"},
     {"@营业收入下降，经营亏损继续增加，公司经营形势进一步恶化，应迅速查明原因，采取果断措施。"},
     {"@营业收入大幅度下降，经营亏损继续增加，公司经营形势进一步恶化，应迅速调整经营战略。"}},
    {{"@在销售收入快速增长的同时，经营亏损却成倍增加，公司以亏损来换取市场份额的经营战略损失较大，企业的经营风险大大增加，应密切关注市场形势的变化。"},
     {"@在市场份额有所扩大的同时，经营亏损却成倍增加，公司以亏损换市场的战略面临市场竞争的严峻考验。"},
     {"@营业收入增长不大，经营亏损却成倍增加，公司经营形势很不理想，应查明原因，采 取果断措施。"},
     {"@营业收入有所下降，经营亏损却成倍增加，公司经营形势进一步恶化，应迅速查明原因，调整经营战略。"},
     {"@营业收入大幅度下降，经营亏损也成倍增加，公司经营形势进一步恶化，应迅速调整经营战略。"}},
    {{"@在销售收入快速增长的情况下，经营亏损得到了有效遏制，公司经营管理有方，但应当进一步努力以消灭亏损。"},
     {"@市场份额有所扩大，亏损减少，公司经营管理有方，但应当继续努力以消灭亏损。"},
     {"@营业收入增长不大，亏损下降，公司降低成本费用开支的政策取得了一定成效，但应当继续努力。"},
     {"@营业收入有所下降，亏损也相应地下降，公司所采取的减亏政策取得了一定效果，但却带来了营业收入下降的不利影响 。"},
     {nullptr}},
};

// A profit after a loss: −1.5 < p < −1, p < −1.5.
const Row TurnaroundRows[2] = {
    {{"在销售收入快速增长的同时，实现了扭亏增盈，公司经营管理有方，企业发展前景良好。",
      "@在销售收入快速增长的同时，实现了扭亏增盈，但这种扭亏增盈，主要是应收账款迅速增长的贡献。"},
     {"在市场份额有所扩大的同时，实现了扭亏增盈，公司经营管理有方，企业发展前景良好。 "},
     {"营业收入变化不大，但公司却实现了扭亏增盈，公司降低成本费用开支的政策取得预期效果，为企业的进一步发展创造了有利条件。"},
     {"营业收入有所下降，但经营亏损局面完全扭转，公司所采取的减亏政策取得了预期效果，但要注意营业收入下降带来的不利影响。"},
     {"@营业收入大幅度下降，但经营亏损局面却完全扭转，公司所采取的减亏政策是有效的，但营业收入的大幅度下降也是非常不利的。"}},
    {{"在销售收入快速增长的同时，公司在扭亏的基础上实现了较大幅度的利润增长，公司经营状况发生了质的飞跃，企业发展前景良好。",
      "@在销售收入快速增长的同时，公司在扭亏的基础上实现了较大幅度的利润增长，但这种扭亏增收主要是应收账款迅速增长的贡献。"},
     {"在市场份额有所扩大的同时，公司实现了扭亏增盈，并且实现利润有较大幅度的增长。公司经营管理有方，企业发展前景良好。",
      "@在市场份额有所扩大的同时，公司实现了扭亏增盈，并且实现利润有较大幅度的增长。但这种增长主要是应收账款迅速增长的贡献。"},
     {"营业收入变化不大，但公司在扭亏的基础上实现了较大幅度的利润增长，公司降低成本费用开支的政策取得良好的效果，为企业的进一步发展创造了良好条件。"},
     {"营业收入有所下降，但公司却实现了扭亏增盈，并且实现利润有较大幅度的增长，公司所采取的减亏政策取得了很好效果，但要注意营业收入下降的不利影响。"},
     {"营业收入大幅度下降，但公司却实现了扭亏增盈，并且实现利润有较大幅度的增长，公司所采取的减亏政策是富有成效的，但营业收入的大幅度下降也是应当引起重视的。"}},
};

// A loss after a profit: −2 < p < −1, p < −2.
const Row NewLossRows[2] = {
    {{"@在销售收入快速增长的同时，公司却出现了经营亏损，公司以亏损来换取市场份额，经营风险大大增加，应密切关注市场竞争形势的变化。"},
     {"@在市场份额有所扩大的同时，公司却出现了经营亏损，公司以自己的亏损来争夺市场份额，这一战略面临市场竞争的严峻考验。"},
     {"@营业收入增长不大，公司却出现了经营亏损，公司的经营形势不很理想，应注意加强企业内部管理特别是成本费用管理。"},
     {"@营业收入下降，公司出现了经营亏损，经营形势进一步恶化，应进一步分析查明原因，采取措施。"},
     {"@营业收入大幅度下降，公司出现经营亏损，公司经营形势恶化，应迅速调整经营战略。"}},
    {{"@在销售收入快速增长的同时，也出现了较大幅度的经营亏损，公司以亏损来换取市场份额的经营战略损失较大，企业的经营风险大大增加。"},
     {"@在市场份额有所扩大的同时，出现了较大幅度的经营亏损，公司以亏损换市场的战略面临市场竞争的严峻考验。"},
     {"@营业收入增长不大，却出现了较大幅度的经营亏损，公司经营状况的发展不太令人满意，应当查明原因采取必要措施。"},
     {"@在营业收入下降的同时，出现了较大幅度的经营亏损，公司经营形势迅速恶化，应尽快查明原因，调整经营战略。"},
     {"@营业收入大幅度下降，公司也出现了较大幅度的经营亏损，公司经营形势迅速恶化，应尽快调整经营战略。"}},
};

// Column 0..4 of a rate against four thresholds, all bounds strict; −1 on a bound.
int strictBand(long double x, const TParam &t)
{
    // The result indexes both the rows of BothProfitRows and the cells of a Row, so the tables
    // must keep this order, from large rise to large fall. With thresholds 0.25, 0.5, -0.25 and
    // -0.5, a rate of 0.6 gives 0, 0.3 gives 1, 0 gives 2 and -0.3 gives 3, while exactly 0.25
    // gives -1. Callers must test for -1 before indexing.
    const long double t1 = t.value(0), t2 = t.value(1), t3 = t.value(2), t4 = t.value(3);
    if (x > t2)
        return 0;
    if (t1 < x && x < t2)
        return 1;
    if (t3 < x && x < t1)
        return 2;
    if (t4 < x && x < t3)
        return 3;
    if (x < t4)
        return 4;
    return -1;
}

// Both ends are excluded, so a rate exactly on a limit selects no row.
bool between(long double x, long double low, long double high)
{
    return low < x && x < high;
}

} // namespace

void WriteProfitSources(const NarrativeSettings &Settings, const QStringList &Names, const QStringList &Labels,
                        const TParam &TotalProfit, const TParam &OperatingProfit, const TParam &InvestmentIncome,
                        const TParam &NonOperatingResult, const TParam &PriorYearAdjustment,
                        const TParam &SubsidyIncome, QString &Text)
{
    Q_UNUSED(Settings);
    Q_UNUSED(Names);
    Q_UNUSED(Labels);
    const long double total = TotalProfit.value(0);
    // The current total is the divisor below; the previous one serves only as a condition and
    // enters no calculation.
    if (total == 0 || TotalProfit.value(1) == 0)
        return;
    // Dividing by the signed total lets one rule serve profit and loss: whatever pushed the result
    // in its actual direction gets a positive share. The last member is a placeholder until the
    // maximum is known.
    Shares s{OperatingProfit.value(0) / total,    InvestmentIncome.value(0) / total,
             NonOperatingResult.value(0) / total, PriorYearAdjustment.value(0) / total,
             SubsidyIncome.value(0) / total,      0};
    s.m = std::max({s.o, s.i, s.n, s.p, s.s});
    const long double op = OperatingProfit.value(0);
    if (total > 0) {
        Text = QStringLiteral("实现利润主要来自于");
        // profitClosing has no sentence for operations as the sole source, so it is added here.
        if (s.o == s.m)
            Text += QStringLiteral("内部经营业务，公司盈利基础比较可靠。");
        Text += profitClosing(s, op);
    } else {
        Text = QStringLiteral("公司亏损的主要原因是") + lossClosing(s, op);
    }
}

// Builds the whole passage in a local string and appends it once, so a failed guard leaves Text
// unchanged. Revenue of 1200 after 1000 reads as a 20 % rise and cost of 900 after 800 as 12.5 %;
// as cost grew more slowly, the verdict is better earning power.
void WriteRevenueCostChange(const NarrativeSettings &Settings, const QStringList &Names, const QStringList &Labels,
                            const TParam &Margin, const TParam &Revenue, const TParam &Other, const TParam &Cost,
                            const TParam &Thresholds, QString &Text)
{
    Q_UNUSED(Names);
    Q_UNUSED(Other);
    Q_UNUSED(Thresholds);
    const NumberSettings &n = Settings.numbers;
    const long double r0 = Revenue.value(0), r1 = Revenue.value(1);
    const long double c0 = Cost.value(0), c1 = Cost.value(1);
    if (!(Margin.value(0) > 0 && Margin.value(1) > 0) || r1 == 0 || c1 == 0)
        return;
    const QString l0 = LabelAt(Labels, 0), l1 = LabelAt(Labels, 1);

    QString t = QStringLiteral("从营业收入和成本的变化情况来看，") + l0 + "的营业收入为" + AmountText(r0, n) + "，" + "比" + l1 + "的"
              + AmountText(r1, n);
    // Each branch subtracts the smaller value from the larger, so the percentage carries no minus
    // sign and the verb alone gives the direction. The equal case ends its sentence; the others
    // end in a comma.
    if (r0 > r1)
        t += "增长" + PercentText((r0 - r1) / r1 * 100, n) + "，";
    else if (r0 == r1)
        t += QStringLiteral("无变化。");
    else
        t += "下降" + PercentText((r1 - r0) / r1 * 100, n) + "，";
    t += "营业成本为" + AmountText(c0, n) + "，比" + l1 + "的" + AmountText(c1, n);
    if (c0 > c1)
        t += "增加" + PercentText((c0 - c1) / c1 * 100, n) + "，";
    else if (c0 == c1)
        t += QStringLiteral("无变化。");
    else
        t += "下降" + PercentText((c1 - c0) / c1 * 100, n) + "，";

    // Signed rates, compared only when revenue and cost move the same way. A larger rc is the
    // unfavourable case in both directions: when both rise, cost grew faster; when both fall, say
    // rr -0.2 and rc -0.1, revenue dropped more than cost.
    const long double rr = (r0 - r1) / r1, rc = (c0 - c1) / c1;
    const int rev = r0 > r1 ? 1 : (r0 == r1 ? 0 : -1);
    const int cost = c0 > c1 ? 1 : (c0 == c1 ? 0 : -1);
    // The nine combinations of the two directions are all covered, the final else being the case
    // where both fall, so the pointer is set before it is converted below.
    const char *verdict = nullptr;
    if (rev == 1 && cost == -1)
        verdict = "营业收入增加，而营业成本下降，表明公司经营业务盈利能力明显提高。";
    else if (rev == 1 && cost == 0)
        verdict = "营业收入增加，而营业成本不变，表明公司经营业务盈利能力提高。";
    else if (rev == 1 && cost == 1)
        verdict = rc > rr   ? "营业收入和营业成本同时增长，但营业成本增长幅度大于营业收入，表明公司经营业务盈利能力下降。"
                : rc == rr ? "营业收入和营业成本同时增长，且营业成本增长幅度等于营业收入的增长幅度，公司经营业务盈利能力与上期持平。"
                           : "营业收入和营业成本同时增长，但营业收入增长幅度大于营业成本，表明公司经营业务盈利能力提高。";
    else if (rev == 0 && cost == -1)
        verdict = "营业收入不变，而营业成本下降，表明公司经营业务盈利能力提高。";
    else if (rev == 0 && cost == 0)
        verdict = "营业收入不变，而营业成本不变，表明公司经营业务盈利能力与上期持平。";
    else if (rev == 0 && cost == 1)
        verdict = "营业收入不变，而营业成本上升，表明公司经营业务盈利能力下降。";
    else if (rev == -1 && cost == 1)
        verdict = "营业收入下降，而营业成本上升，表明公司经营业务盈利能力明显下降。";
    else if (rev == -1 && cost == 0)
        verdict = "营业收入下降，而营业成本不变，表明公司经营业务盈利能力下降。";
    else
        verdict = rc > rr   ? "营业收入和营业成本同时下降，但营业收入下降幅度大于营业成本，表明公司经营业务盈利能力下降。"
                : rc == rr ? "营业收入和营业成本同时下降，且营业收入下降幅度等于营业成本，表明公司经营业务盈利能力与上期持平。"
                           : "营业收入和营业成本同时下降，但营业成本下降幅度大于营业收入，表明公司经营业务盈利能力提高。";
    Text += t + QString::fromUtf8(verdict);
}

// Picks the table by the signs of the current and previous operating profit, the row by the profit
// rate p and the column by the revenue rate g. The ranges of p differ from table to table because
// its meaning changes with those signs.
void WriteRevenueProfitMatrix(const NarrativeSettings &Settings, const TParam &OperatingProfit, const TParam &Revenue,
                              const TParam &Receivables, const TParam &RevenueThresholds,
                              const TParam &ProfitThresholds, QString &Text)
{
    const long double r0 = Revenue.value(0), r1 = Revenue.value(1);
    const long double p0 = OperatingProfit.value(0), p1 = OperatingProfit.value(1);
    if (r1 == 0 || p1 == 0)
        return;
    // The absolute divisor keeps a rise positive even when the previous revenue is negative.
    const long double g = (r0 - r1) / std::fabs(r1);
    // Signed divisor: with two losses a positive rate means the loss grew.
    const long double p = (p0 - p1) / p1;
    // True when receivables grew by at most half the revenue growth. With revenue up 200,
    // receivables up 80 pass (100 >= 80) and up 120 fail. The result matters only in cells that
    // hold a second sentence, which all lie in the two columns for rising revenue.
    const bool receivablesOk = (r0 - r1) / 2 >= Receivables.value(0) - Receivables.value(1);
    const int column = strictBand(g, RevenueThresholds);

    const Row *row = nullptr;
    bool appends = false;
    if (p0 > 0 && p1 > 0) {
        // The profit thresholds apply only while both periods show a profit; the other tables use
        // fixed limits.
        const int band = strictBand(p, ProfitThresholds);
        if (band >= 0)
            row = &BothProfitRows[band];
        appends = band == 0 && column >= 1; // the first row's cells V2..V5 append
    } else if (p0 < 0 && p1 < 0) {
        // Previous -100 and current -150 give p = 0.5, a loss that grew by half; current -250
        // gives 1.5, a loss more than doubled; current -60 gives -0.4, a loss that shrank.
        if (between(p, 0, 1))
            row = &BothLossRows[0];
        else if (p > 1)
            row = &BothLossRows[1];
        else if (between(p, -1, 0))
            row = &BothLossRows[2];
    } else if (p0 > 0 && p1 < 0) {
        // A turnaround puts p below -1. From -100 to 20 it is -1.2; from -100 to 80 it is -1.8, so
        // the second row means the new profit exceeds half of the old loss.
        if (between(p, -1.5L, -1))
            row = &TurnaroundRows[0];
        else if (p < -1.5L)
            row = &TurnaroundRows[1];
    } else if (p0 < 0 && p1 > 0) {
        // A new loss also puts p below -1. From 100 to -50 it is -1.5; from 100 to -150 it is
        // -2.5, so the second row means the loss exceeds the former profit.
        if (between(p, -2, -1))
            row = &NewLossRows[0];
        else if (p < -2)
            row = &NewLossRows[1];
    }
    // No sentence is chosen when a rate lies on a bound or the current profit is exactly zero,
    // since no sign branch accepts zero. Text then reaches the marker step as it came in.
    if (row && column >= 0) {
        const Cell &cell = (*row)[column];
        // Two cells are empty: a moderately growing loss with fast-growing revenue, and a
        // shrinking loss with sharply falling revenue.
        if (cell.holds) {
            const QString sentence = QString::fromUtf8(receivablesOk || !cell.fails ? cell.holds : cell.fails);
            if (appends)
                Text += sentence;
            else
                Text = sentence;
        }
    }
    // Runs on the whole Text, including what the caller passed in. In diagnosis mode a text
    // without a marker is emptied here even if no sentence was chosen above.
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::First);
}
