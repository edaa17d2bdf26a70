/*
 * Builds two separate sentences on funds for development. One picks its wording by the sign of
 * earnings plus non-cash charges; the other scales revenue to a year, raises the turnover count
 * and states the days and money that frees. Neither touches anything but Text.
 */
#include "narrative/development_funds.h"

#include "narrative/narrative_numbers.h"
#include "analysis/delphi_format.h"

#include <cmath>

using namespace narrative;

void WriteNewDisposableFunds(const NarrativeSettings &Settings, const QString &Label, QString &Text, double NetProfit,
                             double NonCashCharges)
{
    const NumberSettings &n = Settings.numbers;
    const long double total = (long double)NetProfit + NonCashCharges;
    if (total > 0) {
        Text = Label + "企业新创造的可动用资金总额为" + FormatAmount(double(total), n) + n.moneyUnitLabel
             + "。说明在没有外部资金来源的情况下，" + "企业用于投资发展的资金如果不超过这一数额，则不会给企业生产经营活动带来不利影响，"
             + "反之，如果企业的新增投资规模超过这一数额，则在没有其它外部资金来源的情况下，"
             + "必然占用生产经营活动资金,引起营运资本的减少，将会引起经营活动的资金紧张。";
    } else if (NetProfit > 0 && NonCashCharges < 0) {
        // The sum is zero or below here, so the sentence names the profit itself: 100 with charges
        // of -130 reports 100, not 30.
        Text = Label + "企业拿出" + FormatAmount(NetProfit, n) + n.moneyUnitLabel
             + "的资金用于新项目的投资，不会给企业的生产经营带来不利影响。";
    } else {
        Text = Label + "企业亏损运转，不但没有为企业提供发展资金，而且使企业经营资金减少"
             + FormatAmount(double(std::fabs(total)), n) + n.moneyUnitLabel + "。";
    }
}

void WriteTurnoverSavings(const NarrativeSettings &Settings, const QString &PeriodKind, QString &Text,
                          double AverageCurrentAssets, double Revenue, double TurnoverGain)
{
    int k = 0;
    if (PeriodKind == u"年")
        k = 1;
    else if (PeriodKind == u"年中")
        k = 2;
    else if (PeriodKind == u"季")
        k = 4;
    else if (PeriodKind == u"月")
        k = 12;
    // R and C are divisors below, so neither may be zero.
    if (k == 0 || Revenue == 0 || AverageCurrentAssets == 0)
        return;
    const long double R = (long double)Revenue * k;
    const long double C = AverageCurrentAssets;
    const long double N = TurnoverGain + R / C;
    if (N == 0)
        return;
    // With C 500, R 1000 and a gain of 0.5 the count goes from 2 to 2.5: 360 × (0.5 - 0.4) = 36
    // days, and 500 - 1000 / 2.5 = 100 freed.
    const long double days = 360 * (C / R - 1 / N);
    const long double freed = C - R / N;
    const NumberSettings &n = Settings.numbers;
    Text = "在加速企业流动资产周转速度方面，如果使公司流动资产周转速度提高" + FloatToStrGeneral(TurnoverGain)
         + "次，则流动资产占用缩短" + NumberText(days, n) + "天，" + "由此而节约资金" + AmountText(freed, n)
         + "，可用于企业今后发展。";
}
