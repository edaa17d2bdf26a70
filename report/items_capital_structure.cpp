/*
 * Builds the texts on liabilities and equity from balance figures: composition, changes of the
 * totals and the causes behind them. Most functions read their figures by code, fetch thresholds
 * where the wording depends on them and pass both to one writer, which fills Text. The summary
 * instead joins two deferred parts, and the causes are left to DescribeBalanceTotalDrivers. Two
 * items set the exhibit item codes after writing.
 */
#include "report/items_capital_structure.h"

#include "narrative/breakeven_risk.h"
#include "narrative/mixes.h"
#include "narrative/solvency.h"
#include "narrative/structure_generators.h"
#include "report/balance_total_changes.h"
#include "report/item_frame.h"
#include "report/items_profit.h"

namespace {

// Index 0 is the analysis period and index 1 the comparison company's period 1; the change writers
// take the pair in that order.
TParam comparedPair(const char *Code, TAnalysisContext &Context)
{
    return {BalanceValue(0, Code, Context), BalanceValue(1, Code, Context, Context.CompareCorpCode)};
}

} // namespace

void GetLiabilityEquitySummaryText(QString &Text, TAnalysisContext &Context)
{
    const QString &c = Context.CompareCorpCode;
    // Fixes period 0 and the comparison company for each read of this item, so all its figures
    // share one source.
    const auto v = [&](const char *Code) { return BalanceValue(0, Code, Context, c); };
    const double assets = v("100100"), liabilities = v("200100"), equity = v("320100");
    // Liabilities plus equity is the base of the composition and can be zero without either being
    // so: 100 of liabilities with equity of -100 gives 0, and Text stays as it came.
    if (assets == 0 || liabilities + equity == 0)
        return;
    const NarrativeSettings settings = ItemNarrativeSettings(Context);
    // The totals, and what the liabilities are made of, each on its own figures.
    Text = JoinItemTexts({[&](QString &Out, TAnalysisContext &) {
                              Out = LiabilitySummaryTotals(settings, Subjects(Context), ItemPeriodLabels(Context), assets,
                                                           liabilities, v("321001"), equity);
                          },
                          [&](QString &Out, TAnalysisContext &) {
                              const double current = v("210100"), loans = v("211001"), longTerm = v("220100");
                              // The two 223 items are taken out of 213001: 90 less 20 and 10
                              // leaves 60. The difference is not held at zero, so it can turn
                              // negative.
                              const double otherInterestBearing = v("213001") - v("223001") - v("223002");
                              Out = LiabilitySummaryComposition(settings, liabilities + equity, current, loans, longTerm,
                                                                otherInterestBearing);
                          }},
                         Context);
}

void GetCurrentLiabilityMixText(QString &Text, TAnalysisContext &Context)
{
    const auto v = [&](const char *Code) { return BalanceValue(0, Code, Context); };
    // Matched by position, and the codes are not in numerical order; the total 210100 comes last.
    WriteCurrentLiabilityMix(ItemNarrativeSettings(Context), Text, v("212001"), v("212002"), v("211001"), v("211002"),
                             v("212006"), v("212007"), v("212005"), v("212004"), v("212008"), v("210100"));
    SetExhibitItemCodes({QStringLiteral("211001"), QStringLiteral("212001"), QStringLiteral("211002"),
                         QStringLiteral("212008"), QStringLiteral("212007"), QStringLiteral("212002"),
                         QStringLiteral("210100")});
}

void GetTotalLiabilitiesChangeText(QString &Text, TAnalysisContext &Context)
{
    WriteTotalLiabilitiesChange(ItemNarrativeSettings(Context), ItemPeriodLabels(Context),
                                comparedPair("200100", Context), ThresholdParam(QStringLiteral("2020"), Context), Text);
}

void GetLiabilityScaleChangeText(QString &Text, TAnalysisContext &Context)
{
    WriteLiabilityScaleChange(ItemNarrativeSettings(Context), comparedPair("200100", Context),
                              ThresholdParam(QStringLiteral("2020"), Context), Text);
    SetExhibitItemCodes({QStringLiteral("200100"), QStringLiteral("211001"), QStringLiteral("212001"),
                         QStringLiteral("212008"), QStringLiteral("210100"), QStringLiteral("220100")});
}

void GetTotalLiabilitiesDriversText(QString &Text, TAnalysisContext &Context)
{
    DescribeBalanceTotalDrivers(QStringLiteral("200100"), QStringLiteral("负债总额"), Context, Text);
}

void GetOwnersEquityChangeText(QString &Text, TAnalysisContext &Context)
{
    // Both periods are read without naming a company, whereas comparedPair names the comparison
    // company for period 1. Putting that helper in here could change which figure is compared.
    WriteOwnersEquityChange(ItemNarrativeSettings(Context), ItemPeriodLabels(Context),
                            {BalanceValue(0, "320100", Context), BalanceValue(1, "320100", Context)}, ThresholdParam(QStringLiteral("2021"), Context),
                            Text);
}

void GetOwnersEquityDriversText(QString &Text, TAnalysisContext &Context)
{
    DescribeBalanceTotalDrivers(QStringLiteral("320100"), QStringLiteral("所有者权益"), Context, Text);
}
