/*
 * Ranks groups of balance sheet amounts by size, words the two largest, and judges the ability to
 * pay interest from a net position and from profit. Both mix functions build four group figures,
 * get the top two values from firstAndSecond and find the groups again by comparing values. The
 * first-place sentence is assigned to Text and the second-place one appended, so this order must
 * stay. Functions that write an "@" pass the finished Text to ApplyProblemMarker as their last
 * step.
 */
#include "narrative/mixes.h"

#include "narrative/narrative_numbers.h"
#include "narrative/problem_marker.h"

#include <array>
#include <utility>

using namespace narrative;

namespace {

// First and second of the four values after the exchange sort (largest first).
std::pair<long double, long double> firstAndSecond(std::array<long double, 4> v)
{
    // The array is a by-value copy, so sorting leaves the caller's figures alone. Equal values
    // fill both places: 40, 40, 15 and 5 give 40 and 40.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (v[j] > v[i])
                std::swap(v[i], v[j]);
    return {v[0], v[1]};
}

} // namespace

void WriteCurrentAssetMix(const NarrativeSettings &Settings, QString &Text, double Cash, double TradingAssets,
                          double Receivables, double OtherReceivables, double Inventory, double OtherOperatingAssets,
                          double DoubtfulAssets, double DoubtfulAssets2, double DoubtfulAssets3, double CurrentAssets,
                          double NotesPayable, double ShortTermLoans, double NotesReceivable)
{
    const long double ca = CurrentAssets;
    if (ca == 0)
        return;
    const NumberSettings &n = Settings.numbers;
    // These sums are later compared with first and second by exact equality, so rounding or
    // recomputing one of them in between would break the match.
    const long double M = (long double)Cash + TradingAssets + NotesReceivable;
    const long double R = (long double)Receivables + OtherReceivables;
    const long double O = (long double)Inventory + OtherOperatingAssets;
    const long double D = (long double)DoubtfulAssets + DoubtfulAssets3 + DoubtfulAssets2;
    const long double loansAndNotes = (long double)ShortTermLoans + NotesPayable;
    const auto P = [&n](long double x) { return PercentText(x * 100, n); };
    const auto [first, second] = firstAndSecond({M, R, O, D});

    const QString receivablesText = "公司流动资产中被别人占用的、应当收回的资产数额较大，约占公司流动资产的" + P(R / ca)
                                  + "，应当加强应收款项管理，关注应收款项的质量。";
    const QString operatingText = "公司营业环节占用的资金数额较大，约占公司流动资产的" + P(O / ca)
                                + "，说明市场销售情况的变化会对公司资产的质量和价值带来较大影响，要密切关注公司产品的销售前景和增值能力。";

    // Separate assignments, not an else chain: on a tie for first place the last match in the
    // order M, R, O, D replaces the earlier ones.
    if (M == first)
        Text = "公司持有的货币性资产数额较大，约占流动资产的" + P(M / ca) + "，表明公司的支付能力和应变能力较强。"
             + (M >= loansAndNotes ? QStringLiteral("但应当关注货币性资产的投向。")
                                   : QStringLiteral("不过，公司的货币性资产主要来自于短期借款及应付票据，应当对偿债风险给予关注。"));
    if (R == first)
        Text = receivablesText;
    if (O == first)
        Text = operatingText;
    if (D == first)
        Text = "公司不良资产的占比例较大，约占公司流动资产的" + P(D / ca)
             + "，因此，注意公司盈利的真实性，关注今后公司消化不良资产的能力。";

    // The share leaves out NotesReceivable although the ranking includes it. Cash 15,
    // TradingAssets 3 and NotesReceivable 10 in CurrentAssets of 100 rank as 28, but the share is
    // 0.18 and the second-place sentence is not written.
    const long double monetaryShare = ((long double)Cash + TradingAssets) / ca;
    if (M == second && monetaryShare > 0.2L)
        Text += "公司持有的货币性资产数额较大，约占流动资产的" + P(monetaryShare) + "，表明公司的支付能力和应变能力较强。"
              + (M >= loansAndNotes ? QStringLiteral("但应当关注货币资金的投向。")
                                    : QStringLiteral("但这种应变能力主要是由短期借款及应付票据来支持的，应当对偿债风险给予关注。"));
    if (R == second && R / ca > 0.2L)
        Text += receivablesText;
    if (O == second && O / ca > 0.3L)
        Text += operatingText;
    if (D == second && D / ca > 0.05L)
        Text += "公司不良资产的占比例较大，约占公司流动资产的" + P(D / ca)
              + "，注意公司盈利的真实性，关注今后公司消化不良资产的能力。";
}

void WriteCurrentLiabilityMix(const NarrativeSettings &Settings, QString &Text, double AccountsPayable,
                              double AdvanceReceipts, double ShortTermLoans, double NotesPayable, double Dividends,
                              double Taxes, double Item212005, double Wages, double OtherPayables,
                              double CurrentLiabilities)
{
    const long double cl = CurrentLiabilities;
    if (cl == 0)
        return;
    const NumberSettings &n = Settings.numbers;
    const long double g1 = ((long double)AccountsPayable + AdvanceReceipts) / cl;
    const long double g2 = ((long double)ShortTermLoans + NotesPayable) / cl;
    const long double g3 = ((long double)Dividends + Taxes + Item212005 + Wages) / cl;
    const long double g4 = (long double)OtherPayables / cl;
    const auto P = [&n](long double x) { return PercentText(x * 100, n); };
    const auto [first, second] = firstAndSecond({g1, g2, g3, g4});

    if (g2 == first)
        Text = "@公司短期借款及应付票据所占比例较大，约占流动负债的" + P(g2) + "，表明公司的偿债压力较大。";
    if (g1 == first)
        Text = "公司经营活动派生的负债资金数额较多，约占流动负债的" + P(g1) + "，资金成本相对较低。";
    if (g3 == first)
        Text = "公司来自于收入分配性的负债较大，约占流动负债的" + P(g3) + "。";
    if (g4 == first)
        Text = "@公司来自于非经营性应付款项的资金数额较大，约占流动负债的" + P(g4) + "，经营风险较大。";

    // Second place has no minimum share here, unlike in the asset mix, and its sentences carry no
    // "@" even for the groups that have one in first place.
    if (g2 == second)
        Text += "公司短期借款及应付票据所占比例较大，约占流动负债的" + P(g2) + "。";
    if (g1 == second)
        Text += "公司经营活动派生的负债资金数额较多，约占流动负债的" + P(g1) + "。";
    if (g3 == second)
        Text += "公司来自于收入分配性的负债较大，约占流动负债的" + P(g3) + "。";
    if (g4 == second)
        Text += "公司来自于非经营性应付款项的资金数额较大，约占流动负债的" + P(g4) + "。";
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::First);
}

void WriteShortTermInterestAbility(const NarrativeSettings &Settings, QString &Text, double NetMonetary)
{
    // A net position of exactly zero gets the difficulty sentence.
    Text = NetMonetary > 0
             ? QStringLiteral("从短期来看，公司拥有支付利息的能力。")
             : QStringLiteral("从短期来看，@公司经营活动的资金主要依靠短期借款，短期来看全部偿还短期债务本息会有一定困难。");
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::First);
}

void WriteInterestCoverage(const NarrativeSettings &Settings, QString &Text, double TotalProfit, double Interest)
{
    const long double interest = Interest;
    if (interest == 0) {
        Text = QStringLiteral("本期财务费用为零，无法进行长期付息能力判断。");
        return;
    }
    // Zero is already handled, so this takes negative interest and also positive amounts under
    // 1e-9, which keeps tiny divisors out of the division below.
    if (interest < 1e-9L) {
        Text = QStringLiteral("本期财务费用为负，无法进行长期付息能力判断。");
        return;
    }
    if (TotalProfit <= 0) {
        Text = QStringLiteral("本期亏损，利息支出没有保障。");
        return;
    }
    // Profit 300 and interest 100 give (300 + 100) / 100 = 4, which already counts as strong;
    // profit 290 gives 3.9 and the low verdict. This sentence is appended, while the early exits
    // above replace Text.
    const long double c = (TotalProfit + interest) / interest;
    Text += "从盈利情况来看，公司盈利对利息的保障倍数为" + NumberText(c, Settings.numbers) + "倍。"
          + (c < 4 ? QStringLiteral("公司盈利能力对利息的保障程度偏低。")
                   : QStringLiteral("从实现利润和利息的关系来看，公司盈利能力较强，利息支付有保证。"));
}
