/*
 * Turns balance-sheet and income figures into the solvency texts: items are read by code, combined
 * into sums, ratios and days, and passed to the narrative writers for wording. Some texts look at
 * period 0 alone, the current and quick ratio run over every period of the analysis, and the
 * reliability check pairs period 0 with period 1 of the comparison company. PairCompany and
 * PairInterest also serve the profitability items, so a change to them moves figures in another
 * chapter too.
 */
#include "report/items_solvency.h"

#include "narrative/breakeven_risk.h"
#include "narrative/change_verdicts.h"
#include "narrative/mixes.h"
#include "narrative/ratio_phrases.h"
#include "narrative/solvency.h"
#include "report/item_frame.h"
#include "report/items_profit.h"
#include "analysis/delphi_format.h"

#include <QStringList>

#include <functional>

namespace ratio_items {

// Any K other than 0 gives the comparison company, not just 1. When CompareCorpCode equals
// CurCorpCode, a pair becomes two periods of one company.
QString PairCompany(int K, const TAnalysisContext &Context)
{
    return K == 0 ? Context.CurCorpCode : Context.CompareCorpCode;
}

double PairInterest(int K, TAnalysisContext &Context)
{
    const QString income = IncomeTable(Context);
    const QString company = PairCompany(K, Context);
    const double interest = PeriodValue(income, K, QStringLiteral("450000"), Context, company);
    // The test amounts to interest below 2e-10, so negative interest counts as absent too: 0 and
    // -5 both lead to 414593, while 3 is returned as it is.
    if (interest - 1e-10 < 1e-10)
        return PeriodValue(income, K, QStringLiteral("414593"), Context, company);
    return interest;
}

} // namespace ratio_items

using namespace ratio_items;

namespace {

// Both payment texts take their cash from this sum, which keeps them on one figure.
double Cash(int K, TAnalysisContext &Context, const QString &Company = QString())
{
    return PeriodValue(Balance, K, QStringLiteral("111001"), Context, Company)
        + PeriodValue(Balance, K, QStringLiteral("111002"), Context, Company)
        + PeriodValue(Balance, K, QStringLiteral("111005"), Context, Company);
}

// Counterpart of Cash on the debt side: the short-term loans 211001 plus 211002, again shared by
// both payment texts.
double LoansAndNotes(int K, TAnalysisContext &Context, const QString &Company = QString())
{
    return PeriodValue(Balance, K, QStringLiteral("211001"), Context, Company)
        + PeriodValue(Balance, K, QStringLiteral("211002"), Context, Company);
}

// A ratio of two balance items in every period; false when the divisor is 0 in any of them.
bool RatioPerPeriod(TAnalysisContext &Context, const std::function<double(int)> &Numerator, TParam &Ratios)
{
    // Cleared first because the loop appends. After a false return the list may hold the ratios of
    // the earlier periods, so callers must not use it then.
    Ratios.clear();
    // The bound is inclusive: period 0 is the current one and the comparison periods follow, so a
    // count of 2 gives three ratios.
    for (int k = 0; k <= Context.ComparePeriodCount; ++k) {
        const double liabilities = PeriodValue(Balance, k, QStringLiteral("210100"), Context);
        if (liabilities == 0)
            return false;
        Ratios << Numerator(k) / liabilities;
    }
    return true;
}

} // namespace

void GetPaymentAbilityText(QString &Text, TAnalysisContext &Context)
{
    // Two texts: the payment ability needs the balance sheet alone, the outlook the operating profit
    // too; one left out for a figure it lacks leaves the other.
    const TItemText ability = [](QString &T, TAnalysisContext &C) {
        WritePaymentAbility(ItemNarrativeSettings(C), C.CurCorpName, C.PeriodLabels[0], T, Cash(0, C),
                            LoansAndNotes(0, C));
    };
    const TItemText outlook = [](QString &T, TAnalysisContext &C) {
        // Cash and loans are read again instead of being shared with the first text, so each text
        // depends on its own reads. The operating profit is what this one needs in addition.
        const double cash = Cash(0, C);
        const double loans = LoansAndNotes(0, C);
        const double operatingProfit = PeriodValue(IncomeTable(C), 0, QStringLiteral("420100"), C);
        WriteShortDebtRepaymentOutlook(ItemNarrativeSettings(C), C.PeriodKindWord, C.CurCorpName, T, operatingProfit,
                                       cash, loans);
    };
    Text = JoinItemTexts({ability, outlook}, Context);
}

void GetCurrentRatioChangeText(QString &Text, TAnalysisContext &Context)
{
    TParam ratios;
    // Example: 300 of current assets over 200 of current liabilities gives 1.5. One period with
    // liabilities of 0 ends the item and leaves Text as it came.
    if (!RatioPerPeriod(Context, [&](int k) { return PeriodValue(Balance, k, QStringLiteral("110100"), Context); },
                        ratios))
        return;
    DescribeRatioChange(ItemNarrativeSettings(Context), QStringLiteral("流动比率"), ItemPeriodLabels(Context), ratios,
                        ThresholdParam(QStringLiteral("2016"), Context), Text);
}

void GetQuickRatioChangeText(QString &Text, TAnalysisContext &Context)
{
    const auto quickAssets = [&](int k) {
        // Current assets less 115001 and 116001: 300 - 80 - 20 = 200, which over liabilities of
        // 200 gives 1.
        return PeriodValue(Balance, k, QStringLiteral("110100"), Context)
            - PeriodValue(Balance, k, QStringLiteral("115001"), Context)
            - PeriodValue(Balance, k, QStringLiteral("116001"), Context);
    };
    TParam ratios;
    if (!RatioPerPeriod(Context, quickAssets, ratios))
        return;
    DescribeRatioChange(ItemNarrativeSettings(Context), QStringLiteral("速动比率"), ItemPeriodLabels(Context), ratios,
                        ThresholdParam(QStringLiteral("2017"), Context), Text);
}

void GetShortTermSolvencyChangeText(QString &Text, TAnalysisContext &Context)
{
    // Emptied before the guards, so a zero divisor yields an empty text and not whatever the
    // caller had in it.
    Text.clear();
    const QString income = IncomeTable(Context);
    const std::array<double, 11> avgCurrent = AverageBalancesTo(1, QStringLiteral("110100"), Context);
    TParam ratio, days, adjusted;
    for (int k = 0; k < 2; ++k) {
        const QString company = PairCompany(k, Context);
        const double current = PeriodValue(Balance, k, QStringLiteral("110100"), Context, company);
        const double liabilities = PeriodValue(Balance, k, QStringLiteral("210100"), Context, company);
        const double receivables = PeriodValue(Balance, k, QStringLiteral("113001"), Context, company);
        const double operatingProfit = PeriodValue(income, k, QStringLiteral("420100"), Context, company);
        const double revenue = PeriodValue(income, k, QStringLiteral("401003"), Context, company);
        // Both values are divisors below. The test comes before any append, and a zero in either
        // period drops the whole text, since the writer compares two complete pairs.
        if (liabilities == 0 || revenue == 0)
            return;
        ratio << current / liabilities;
        // The days go on as the report would print them.
        const long double d = avgCurrent[size_t(k)] * 360.0L / (revenue * Context.PeriodsPerYear);
        // Formatting and parsing back rounds the value. An average of 100 on quarterly revenue of
        // 300 with four periods a year gives 100 * 360 / (300 * 4) = 30 days; with a two-decimal
        // format, 30.126 would go on as 30.13.
        days << StrToFloatDelphi(FormatDelphi(Context.NumberFormat, d));
        // Takes away the profit share lying in the receivables, at the period's own margin: profit
        // 100 on revenue 1000 with receivables of 200 leaves 100 - 0.1 * 200 = 80.
        adjusted << operatingProfit - operatingProfit / revenue * receivables;
    }
    WriteShortTermSolvencyChange(ItemNarrativeSettings(Context), ratio, days, adjusted, Text);
}

void GetShortTermInterestText(QString &Text, TAnalysisContext &Context)
{
    const auto v = [&](const char *code) { return PeriodValue(Balance, 0, QString::fromLatin1(code), Context); };
    // Funds less loans and notes, with the sign kept: 50 + 10 + 5 - 40 - 15 = 10, and a negative
    // result means the debts are larger.
    const double net = v("111001") + v("119004") + v("111005") - v("211001") - v("211002");
    WriteShortTermInterestAbility(ItemNarrativeSettings(Context), Text, net);
}

void GetInterestCoverageText(QString &Text, TAnalysisContext &Context)
{
    const double profit = PeriodValue(IncomeTable(Context), 0, QStringLiteral("430100"), Context);
    const double interest = InterestValue(0, Context);
    // Profit and interest go in separately, interest of 0 included; no quotient is formed here.
    WriteInterestCoverage(ItemNarrativeSettings(Context), Text, profit, interest);
}

void GetDebtRiskText(bool Mode, QString &Text, TAnalysisContext &Context)
{
    const QString income = IncomeTable(Context);
    const auto in = [&](const char *code) { return PeriodValue(income, 0, QString::fromLatin1(code), Context); };
    const auto bs = [&](const char *code) { return PeriodValue(Balance, 0, QString::fromLatin1(code), Context); };
    const double interest = InterestValue(0, Context);
    const double profit = in("430100");
    const double revenue = in("401003");
    const double item410100 = in("410100");
    // Two items are taken out of the long-term liabilities and 213001 is added: 500 - 30 - 20 + 60
    // = 510. Short-term loans are kept apart because both writers take them as their own argument.
    const double longTermDebt = bs("220100") - bs("223001") - bs("223002") + bs("213001");
    const double shortTermLoans = bs("211001");
    const double equity = bs("320100");
    const TParam thr2 = ThresholdParam(QStringLiteral("2048"), Context, 2);
    const NarrativeSettings settings = ItemNarrativeSettings(Context);
    QString t;
    // The report kind picks the writer. Both get the same figures and thresholds, but Mode reaches
    // the first one alone, so in the other report it has no effect.
    if (ConclusionReportChosen())
        WriteDebtFinancingEffect(settings, Context.CurCorpName, Context.PeriodLabels[0], interest, profit, longTermDebt,
                                 shortTermLoans, equity, revenue, item410100, thr2, Mode, t);
    else
        WriteDebtRiskAnalysis(settings, Context.CurCorpName, Context.PeriodLabels[0], interest, profit, longTermDebt,
                              shortTermLoans, equity, revenue, item410100, thr2, t);
    // The text is built in a local string and assigned at the end, so a writer that adds nothing
    // leaves Text empty, not as it came.
    Text = t;
}

void GetShortTermSolvencyVerdictText(QString &Text, TAnalysisContext &Context)
{
    const auto bs = [&](const char *code) { return PeriodValue(Balance, 0, QString::fromLatin1(code), Context); };
    // The order 1025, 1024, 1026, 1023 is positional for the writer; sorting the codes would hand
    // it the wrong limits.
    const TParam params{CorpParamValue(QStringLiteral("1025"), Context), CorpParamValue(QStringLiteral("1024"), Context),
                        CorpParamValue(QStringLiteral("1026"), Context),
                        CorpParamValue(QStringLiteral("1023"), Context)};
    WriteShortTermSolvencyVerdict(ItemNarrativeSettings(Context), params, Text, bs("111001"), bs("111002"), bs("111005"),
                                  bs("211001"), bs("211002"), bs("110100"), bs("210100"), bs("115001"), bs("116001"));
}

void GetBorrowingFeasibilityText(QString &Text, TAnalysisContext &Context)
{
    const QString income = IncomeTable(Context);
    const double profit = PeriodValue(income, 0, QStringLiteral("430100"), Context);
    const double financialExpenses = PeriodValue(income, 0, QStringLiteral("414593"), Context);
    const auto bs = [&](const char *code) { return PeriodValue(Balance, 0, QString::fromLatin1(code), Context); };
    // Expenses come straight from 414593 here, without the choice between 450000 and 414593 that
    // PairInterest makes.
    WriteBorrowingFeasibility(ItemNarrativeSettings(Context), Text, profit, bs("211001"), bs("220100"), bs("320100"),
                              financialExpenses);
}
