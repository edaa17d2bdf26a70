/*
 * Compares two periods' figures and chooses a ready-written Chinese verdict for them. A writer
 * typically reads its pairs through at, guards its divisors against 0, forms growth rates or
 * turnovers, tests them and replaces the text, which then goes through finish. In the investment
 * verdict several tests can hold and the last one wins, so the order of its ifs is part of the
 * rule. Where no test holds, the text passed in stays and still goes through finish.
 */
#include "narrative/change_verdicts.h"

#include "narrative/narrative_numbers.h"
#include "narrative/problem_marker.h"
#include "narrative/verdict_bands.h"

#include <cmath>

using namespace narrative;
using namespace narrative::bands;

namespace {

// An entry past the end of the array reads as 0, which the zero guards of the callers then catch
// where the figure is a divisor. The value is narrowed to double before the long double arithmetic
// starts.
long double at(const TParam &Values, int Index)
{
    return double(Values.value(Index));
}

// Has to come after the verdict is set, because the marker rule works on the finished text and the
// verdicts carry their "@" into it.
void finish(const NarrativeSettings &Settings, QString &Text)
{
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::First);
}

// Sentences of one income-growth block, by the rules g > R0, g > R1, g < R2, g < R3, R2 < g < R0.
struct ReturnBlock {
    const char *above0;
    const char *above1;
    const char *below2;
    const char *below3;
    const char *between;
};

constexpr ReturnBlock IncomeUp = {
    "对外投资业务的盈利能力提高。", "对外投资业务的盈利能力有较大幅度的提高。",
    "@尽管投资收益有所增长，但对外投资业务的盈利能力有所下降。",
    "@尽管投资收益有所增长，但对外投资业务的盈利能力有较大幅度的下降。",
    "@尽管投资收益有所增长，但对外投资业务的盈利能力并没有明显提高。"};
constexpr ReturnBlock IncomeUpStrongly = {
    "对外投资业务的盈利能力提高。", "对外投资业务的盈利能力明显提高。",
    "@尽管投资收益有较大幅度的增长，但对外投资业务的盈利能力有所下降。",
    "@尽管投资收益有较大幅度的增长，但对外投资业务的盈利能力有较大幅度的下降。",
    "@尽管投资收益有较大幅度的增长，但相对来看，对外投资业务的盈利能力并没有提高。"};
// Falling income can still go with a better return, so the first two sentences speak of the base
// shrinking faster: income from 100 to 80 on a base from 1000 to 500 lifts the return from 0.10 to
// 0.16.
constexpr ReturnBlock IncomeDown = {
    "但对外投资总额的下降幅度快于投资收益的下降幅度。相对来看，对外投资业务的盈利能力有所提高。",
    "但对外投资总额的下降幅度快于投资收益的下降幅度。相对来看，对外投资业务的盈利能力有所提高。",
    "@对外投资总额同时下降，但下降幅度慢于投资收益，致使对外投资业务的盈利能力有所下降。",
    "@对外投资业务的盈利能力明显下降。", "对外投资总额同时下降，对外投资业务的盈利能力变化不大。"};
constexpr ReturnBlock IncomeDownStrongly = {
    "尽管对外投资收益有较大幅度的下降，但与对外投资总额变化相对来看，本期对外投资业务的盈利能力有所提高。",
    "尽管对外投资收益有较大幅度的下降，但与对外投资总额变化相对来看，本期对外投资的盈利能力有较大幅度的提高。",
    "@对外投资业务的盈利能力有所下降。", "@对外投资业务的盈利能力明显下降。",
    "尽管对外投资收益有较大幅度的下降，但与对外投资总额变化相对来看，对外投资业务的盈利能力变化不大。"};
constexpr ReturnBlock IncomeFlat = {
    "尽管投资收益变化不大，但与对外投资总额变化相对来看，对外投资业务的盈利能力有所增加。",
    "尽管投资收益变化不大，但与对外投资总额变化相对来看，对外投资业务的盈利能力明显提高。",
    "@尽管投资收益变化不大，但与对外投资总额变化相对来看，对外投资业务的盈利能力有所下降。",
    "@尽管投资收益变化不大，但与对外投资总额变化相对来看，对外投资业务的盈利能力有较大幅度的下降。",
    "对外投资业务的盈利能力也没有明显的变化。"};

// Runs the tests in order and lets the last one that holds set the text. With R1 above R0, a g
// over both ends with above1; with R3 below R2, a g under both ends with below3. The comparisons
// are strict, so a g equal to R0 or R2 does not count as between.
void applyReturnBlock(const ReturnBlock &Block, long double g, const Bounds &R, QString &Text)
{
    if (g > R[0])
        Text = QString::fromUtf8(Block.above0);
    if (g > R[1])
        Text = QString::fromUtf8(Block.above1);
    if (g < R[2])
        Text = QString::fromUtf8(Block.below2);
    if (g < R[3])
        Text = QString::fromUtf8(Block.below3);
    if (R[2] < g && g < R[0])
        Text = QString::fromUtf8(Block.between);
}

} // namespace

void WriteInvestmentReturnChange(const NarrativeSettings &Settings, const TParam &InvestmentIncome,
                                 const TParam &InvestmentBase, const TParam &IncomeBands,
                                 const TParam &ReturnBands, QString &Text)
{
    const long double inc0 = at(InvestmentIncome, 0), inc1 = at(InvestmentIncome, 1);
    const long double base0 = at(InvestmentBase, 0), base1 = at(InvestmentBase, 1);
    // Comparing returns needs both bases and the earlier income. The period's own return divides
    // by base0 alone, so it can still be given when just the comparison figures are missing.
    if (base0 == 0 || base1 == 0 || inc1 == 0 || base0 < 0) {
        if (base0 != 0)
            Text += "对外投资的收益率为" + PercentText(RoundedAsText(inc0 / base0 * 100, 2), Settings.numbers) + "。";
        else
            Text = QStringLiteral("对外投资或投资收益为零。");
        finish(Settings, Text);
        return;
    }
    // g is a difference of two returns, while f is a relative change, so the two band arrays are
    // on different scales. Income from 100 to 120 on an unchanged base of 1000 gives g = 0.12 -
    // 0.10 = 0.02 and f = 0.2.
    const long double g = inc0 / base0 - inc1 / base1;
    const long double f = (inc0 - inc1) / std::fabs(inc1);
    const Bounds I = BoundsOf(IncomeBands);
    const Bounds R = BoundsOf(ReturnBands);
    // The income growth f picks the block and g picks the sentence in it. An f beyond the outer
    // bound passes the inner test too, and as g is the same in both calls, the stronger block
    // replaces the milder sentence. An income of exactly 0 enters neither branch.
    if (inc0 > 0) {
        if (f > I[0])
            applyReturnBlock(IncomeUp, g, R, Text);
        if (f > I[1])
            applyReturnBlock(IncomeUpStrongly, g, R, Text);
        if (f < I[2])
            applyReturnBlock(IncomeDown, g, R, Text);
        if (f < I[3])
            applyReturnBlock(IncomeDownStrongly, g, R, Text);
        if (I[2] < f && f < I[0])
            applyReturnBlock(IncomeFlat, g, R, Text);
    } else if (inc0 < 0) {
        // For a loss the sign of g decides without bands: a return going from -0.05 to -0.08 gives
        // g = -0.03, a deeper loss.
        if (g < 0)
            Text = QStringLiteral("@对外投资业务缺乏盈利能力，并且亏损程度加剧。");
        else if (g > 0)
            Text = QStringLiteral("@对外投资业务缺乏盈利能力，但亏损程度减轻。");
        else
            Text = QStringLiteral("对外投资业务缺乏盈利能力。");
    }
    finish(Settings, Text);
}

void WriteShortTermSolvencyChange(const NarrativeSettings &Settings, const TParam &CurrentRatio,
                                  const TParam &CurrentAssetDays, const TParam &Earnings, QString &Text)
{
    const long double ratio0 = at(CurrentRatio, 0), ratio1 = at(CurrentRatio, 1);
    if (ratio0 == ratio1)
        return;
    const long double days0 = at(CurrentAssetDays, 0), days1 = at(CurrentAssetDays, 1);
    // Unchanged earnings count as not up.
    const bool earningsUp = at(Earnings, 0) > at(Earnings, 1);
    // More days mean slower turnover, so index 0 is the slower case and index 1 the faster one.
    const int days = days0 > days1 ? 0 : days0 < days1 ? 1 : 2; // up, down, equal

    // [ratio up / down][days up / down / equal][earnings up / not up]
    static const char *const verdicts[2][3][2] = {
        {{"公司短期偿债能力有所提高，这种提高是在资产的盈利水平有所提高但资产的周转速度并没有提高的情况下取得的，是可靠的。",
          "@公司短期偿债能力有所提高，但这种提高是在流动资产周转速度放慢、经营业务创造的现金净流入量下降的情况下实现的，可能是不可靠的。"},
         {"公司短期偿债能力提高，这是由公司流动资产周转速度加快、经营活动创造的现金净流量增加引起的，是可靠的。",
          "@公司短期偿债能力有所提高，但这种提高主要是由长期性资金来源的增加或应收账款的增加带来的，因此只是账面运作上的提高，是不可靠的。"},
         {"公司的短期偿债能力有所提高。", "@公司的短期偿债能力有所提高，但公司的长期偿债能力下降，偿债压力增加。"}},
        {{"@公司短期偿债压力增加。",
          "@公司短期偿债能力下降，主要是由经营业务萎缩、资产周转速度放慢、经营业务创造现金的能力下降引起的。"},
         {"公司短期偿债压力增加，但公司经营业务创造现金的能力并没有下降。",
          "@公司偿债压力增加，主要是由经营业务创造现金的能力下降引起的，表明流动负债所占资金来源的比例提高。"},
         {"@公司短期偿债压力增加，但公司经营业务创造现金的能力并没有下降，表明偿债能力的下降是公司流动负债所占比例提高的结果。",
          "@公司偿债压力增加，主要是由经营业务创造现金的能力下降引起的。"}}};
    // The guard above has ruled out equal ratios, so two rows are enough. A ratio from 1.2 to 1.5
    // with days from 180 to 200 and earnings from 40 to 50 reads verdicts[0][0][0].
    Text = QString::fromUtf8(verdicts[ratio0 > ratio1 ? 0 : 1][days][earningsUp ? 0 : 1]);
    finish(Settings, Text);
}

void WriteInventoryChangeVerdict(const NarrativeSettings &Settings, const TParam &Sales, const TParam &Inventory,
                                 const TParam &SalesBands, const TParam &InventoryBands, QString &Text)
{
    const long double sales0 = at(Sales, 0), sales1 = at(Sales, 1);
    const long double inv0 = at(Inventory, 0), inv1 = at(Inventory, 1);
    // Without previous sales there is no sales growth to weigh the inventory against.
    if (inv0 == 0 || inv1 == 0 || sales1 == 0)
        return;
    const long double s = (sales0 - sales1) / std::fabs(sales1);
    const long double v = (inv0 - inv1) / inv1;
    const Bounds S = BoundsOf(SalesBands);
    const Bounds V = BoundsOf(InventoryBands);
    const long double turnover0 = sales0 / inv0, turnover1 = sales1 / inv1;
    const auto set = [&Text](const char *t) { Text = QString::fromUtf8(t); };
    // The direction of the turnover chooses the branch, then both growth rates choose the
    // sentence. Sales from 100 to 130 on a steady inventory of 50 raise the turnover from 2 to 2.6
    // with s = 0.3 and v = 0, the first case if 0.3 is above S0 and 0 lies between V2 and V0. With
    // S2 below S0 and V2 below V0 the cases exclude each other, so their order does not matter.
    if (turnover1 < turnover0) {
        if (s > S[0] && V[2] < v && v < V[0])
            set("收入增长而存货没有多大变化，存货水平未出现不合理增长。");
        if (s > S[0] && v > V[0] && s > v)
            set("收入和存货均在增长，但收入增长快于存货，存货水平趋于合理。");
        if (s > S[0] && v < V[2])
            set("@公司产供销体系的效率提高，存货水平下降。");
        // Both fall, but inventory falls further, as with s = -0.2 and v = -0.4.
        if (s < S[2] && v < V[2] && s > v)
            set("公司在努力降低存货资金占用水平。");
        if (S[2] < s && s < S[0] && v < V[2])
            set("公司在努力降低存货资金占用水平，提高资金使用效率。");
    } else if (turnover1 > turnover0) {
        if (s < S[2] && V[2] < v && v < V[0])
            set("@公司存货增加，存货周转速度下降。");
        if (s < S[2] && v < V[2] && s < v)
            set("@公司存货水平下降，周转速度放慢。");
        if (s < S[2] && v > V[0])
            set("@公司存货水平提高，资金占用增加，产供销体系的营运效率下降。");
        if (s > S[0] && v > V[0] && s < v)
            set("@存货相对水平增加，产供销体系的效率下降。");
        if (S[2] < s && s < S[0] && v > V[0])
            set("@存货水平增加，产供销营运效率下降。");
    }
    finish(Settings, Text);
}

void WriteReceivablesChangeVerdict(const NarrativeSettings &Settings, const TParam &Revenue,
                                   const TParam &Receivables, const TParam &Profit, const TParam &,
                                   const TParam &, QString &Text)
{
    const long double rev0 = at(Revenue, 0), rev1 = at(Revenue, 1);
    const long double rec0 = at(Receivables, 0), rec1 = at(Receivables, 1);
    if (rev0 == 0 || rev1 == 0 || rec0 == 0 || rec1 == 0)
        return;
    const long double turnover0 = rev0 / rec0, turnover1 = rev1 / rec1;
    if (turnover0 == turnover1)
        return;
    const long double profit0 = at(Profit, 0), profit1 = at(Profit, 1);
    // A profit of 0 counts as profitable and an unchanged one as not better. For losses, better
    // means a smaller loss: -50 after -80 is not profitable but better.
    const bool profitable = profit0 >= 0;
    const bool better = profit0 > profit1;
    const char *t;
    if (turnover0 > turnover1) {
        if (profitable)
            t = better ? "公司在加速应收账款周转的同时，盈利水平提高。" : "公司的应收账款周转速度加快。";
        else
            t = better ? "公司在加速应收账款周转的同时，使经营亏损下降，公司的经营管理有方。"
                       : "公司应收账款周转加速，但公司的经营亏损却没有相应的下降。";
    } else {
        if (profitable)
            t = better ? "@尽管公司的应收账款周转速度下降，但经营业务的盈利水平却有所提高，要关注盈利水平的真实性。"
                       : "@在公司应收账款周转速度下降的同时，盈利能力也在下降。";
        else
            t = better ? "@公司应收账款的周转速度下降，要注意经营业务减亏的真实性。" : "@公司应收账款的周转速度下降。";
    }
    Text = QString::fromUtf8(t);
    finish(Settings, Text);
}

void WriteOperatingOccupancyChange(const NarrativeSettings &Settings, const TParam &Inventory, const TParam &Cost,
                                   const TParam &Receivables, const TParam &Revenue, const TParam &Bands,
                                   QString &Text)
{
    const long double cost0 = at(Cost, 0), cost1 = at(Cost, 1);
    const long double rev0 = at(Revenue, 0), rev1 = at(Revenue, 1);
    if (cost0 == 0 || cost1 == 0 || rev0 == 0 || rev1 == 0)
        return;
    // Days of inventory against cost plus days of receivables against revenue, on a 360-day year.
    // Inventory 200 on cost 1200 is 60 days and receivables 100 on revenue 1800 is 20 days, so the
    // sum is 80; after 64 days before, the rate below is 0.25.
    const long double o0 = 360 * at(Inventory, 0) / cost0 + 360 * at(Receivables, 0) / rev0;
    const long double o1 = 360 * at(Inventory, 1) / cost1 + 360 * at(Receivables, 1) / rev1;
    if (o1 == 0)
        return;
    // Assigned after the guards, so a failed guard leaves the earlier text whole.
    Text = QStringLiteral("从存货、应收账款、应付账款三者占用资金数量及其周转速度的关系来看，");
    if (o0 > 0) {
        static const char *const verdicts[7] = {
            "@公司经营活动的资金占用成倍增加，营运能力成倍下降。",
            "@公司经营活动的资金占用有较大幅度的增加，营运能力明显下降。",
            "@公司经营活动的资金占用增加，营运能力下降。",
            "公司经营活动的资金占用变化不大，营运能力变化不明显。",
            "公司经营活动的资金占用有所下降，营运能力有所提高。",
            "公司经营活动的资金占用有较大幅度的下降，营运能力明显提高。",
            "公司经营活动的资金占用成倍减少，营运能力成倍提高。"};
        const long double r = (o0 - o1) / o1;
        // The band number counts from 1, hence the minus 1. The table must keep its order from the
        // multiple rise down to the multiple fall.
        Text += QString::fromUtf8(verdicts[MultipleBandOf(r, BoundsOf(Bands)) - 1]);
    }
    finish(Settings, Text);
}

void WriteAssetGrowthVsRevenue(const NarrativeSettings &Settings, const TParam &Revenue,
                               const TParam &AverageTotalAssets, const TParam &Bands, QString &Text)
{
    const long double rev0 = at(Revenue, 0), rev1 = at(Revenue, 1);
    const long double a0 = at(AverageTotalAssets, 0), a1 = at(AverageTotalAssets, 1);
    // The relative change of the turnover needs a previous turnover other than 0.
    if (a0 == 0 || a1 == 0 || rev1 == 0)
        return;
    const long double rg = (rev0 - rev1) / std::fabs(rev1);
    const long double ag = (a0 - a1) / a1;
    const long double turnover0 = rev0 / a0, turnover1 = rev1 / a1;
    // For positive figures 1 + t equals (1 + rg) / (1 + ag). Revenue from 100 to 130 and assets
    // from 200 to 220 give rg = 0.3, ag = 0.1 and t of about 0.18.
    const long double t = (turnover0 - turnover1) / turnover1;
    const Bounds B = BoundsOf(Bands);
    const bool revUp = rev0 > rev1, revDown = rev0 < rev1, revSame = rev0 == rev1;
    const bool aUp = a0 > a1, aDown = a0 < a1, aSame = a0 == a1;
    const auto set = [&Text](const char *s) { Text = QString::fromUtf8(s); };
    // Within a branch the directions of revenue and assets choose the sentence, and t chooses
    // between its strong and mild wording. Same means exactly equal, not within a band. An
    // unchanged turnover enters neither branch.
    if (turnover0 > turnover1) {
        if (revUp && aSame)
            set(t > B[0] ? "公司在资产规模没有多大变化的情况下使营业收入有大幅度增长，表明公司经营业务有较大幅度的发展，总资产周转速度有较大幅度的提高。"
                         : "公司在资产规模没有多大变化的情况下使营业收入有所增长，表明公司经营业务有所发展，总资产周转速度有所提高。");
        if (revUp && aUp && rg > ag)
            set(t > B[0] ? "公司在资产规模增长的同时，营业收入有较大幅度增长，表明公司经营业务有较大幅度的扩张，总资产周转速度有较大幅度的提高。"
                         : "公司在资产规模增长的同时，营业收入有较大幅度增长，表明公司经营业务进一步扩张，总资产周转速度有所提高。");
        // No growth comparison is needed here, as revenue and assets move in opposite directions.
        if (revUp && aDown)
            set(t > B[0] ? "公司的资产规模有较大幅度的下降，但营业收入却有较大幅度的提高，表明公司在压缩资金占用、收缩战线的同时，使经营业务得到迅速发展，公司总资产的周转有较大幅度的提高。"
                         : "公司的资产规模下降，但营业收入却有所提高，表明公司在压缩资金占用、收缩战线的同时，使经营业务得到有效发展，公司总资产的周转速度提高。");
        if (revDown && aDown && rg > ag)
            set("表明公司在收缩战线、进行结构性调整的同时，提高了公司资产的营运效率。");
        if (revSame && aDown)
            set("公司在营业收入没有多大变化的情况下降低了资金占用，提高了营运效率。");
    } else if (turnover0 < turnover1) {
        if (revDown && aSame)
            set("@公司总资产的周转速度下降。");
        if (revDown && aDown && rg < ag)
            set(t < B[1] ? "@公司在收缩战线的同时使营业收入有较大幅度的下降，致使公司总资产的周转速度有较大幅度的下降。"
                         : "@公司在收缩战线的同时使营业收入下降，致使公司总资产的周转速度下降。");
        if (revDown && aUp)
            set(t < B[1] ? "@公司资产规模有较大幅度的增长但营业收入却没有相应的增长，公司总资产的周转速度有较大幅度的下降。"
                         : "@公司资产规模有较大幅度的增长但营业收入却没有相应的增长，公司总资产的周转速度下降。");
        if (revUp && aUp && rg < ag)
            set(t < B[1] ? "@公司资产规模有较大幅度的扩大，但营业收入没有相应的增长，致使公司总资产的周转速度下降。"
                         : "@公司资产规模有所扩大，但营业收入没有相应的增长，致使公司总资产的周转速度下降。");
        if (revSame && aUp)
            set("@公司在资产规模扩大的同时经营收入并没有明显提高，公司总资产的周转速度下降。");
    }
    finish(Settings, Text);
}
