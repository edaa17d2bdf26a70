/*
 * Supplies the turnover items with two kinds of series, flows from the income table and average
 * balances, both indexed by period, and passes them to writers for days, cycles and causes of
 * change. Days divide a balance by a flow, so the days and causes items stop and leave Text alone
 * when the flow is 0 in period 0 or 1. WriteDays and Drivers hold the argument lists these items
 * share. The report kind and the cumulative mode choose between writers, and two of the causes
 * items also set the exhibit codes.
 */
#include "report/items_turnover.h"

#include "narrative/change_verdicts.h"
#include "narrative/ratio_phrases.h"
#include "narrative/turnover.h"
#include "report/item_frame.h"
#include "report/items_solvency.h"

#include <QStringList>

#include <algorithm>

using namespace ratio_items;

namespace {

// Slots passed per period: the periods of the run, and at least the pair 0 and 1.
int PeriodSlots(const TAnalysisContext &Context)
{
    // At least two slots, because the zero tests and comparisons look at index 1 even in a run
    // without comparison periods: a count of 0 gives 2 slots, a count of 3 gives 4.
    return std::max(Context.ComparePeriodCount + 1, 2);
}

// An income-table item per period for CurCorpCode.
TParam Flow(const char *Code, TAnalysisContext &Context)
{
    const QString income = IncomeTable(Context);
    TParam out;
    // Same bound as in Average, so the flow and the balance of a period sit at the same index.
    for (int k = 0; k < PeriodSlots(Context); ++k)
        out << PeriodValue(income, k, QString::fromLatin1(Code), Context);
    return out;
}

// Revenue of the fixed-asset items: periods 0 and 1, period 1 of the comparison company.
TParam RevenuePair(TAnalysisContext &Context)
{
    // Holds two entries whatever the number of periods, unlike Flow, and takes the second from the
    // comparison company.
    const QString income = IncomeTable(Context);
    return {PeriodValue(income, 0, QStringLiteral("401003"), Context, PairCompany(0, Context)),
            PeriodValue(income, 1, QStringLiteral("401003"), Context, PairCompany(1, Context))};
}

// Cuts the eleven-slot array to the periods in use. The index is not checked, so
// ComparePeriodCount must not exceed 10.
TParam Average(const char *Code, TAnalysisContext &Context)
{
    const std::array<double, 11> avg = AverageBalances(QString::fromLatin1(Code), Context);
    TParam out;
    for (int k = 0; k < PeriodSlots(Context); ++k)
        out << avg[size_t(k)];
    return out;
}

// An index the list lacks reads as 0, so a list with fewer than two entries also counts as having
// a zero.
bool PairHasZero(const TParam &Values)
{
    return Values.value(0) == 0 || Values.value(1) == 0;
}

// Covers period 0 up to the last comparison period. With no comparison periods it looks at period
// 0 alone and says nothing about index 1, which is where it differs from PairHasZero.
bool AnyPeriodZero(const TParam &Values, const TAnalysisContext &Context)
{
    for (int k = 0; k <= Context.ComparePeriodCount; ++k)
        if (Values.value(k) == 0)
            return true;
    return false;
}

using DaysWriter = void (*)(const NarrativeSettings &, const QString &, const QString &, const QStringList &,
                            const TParam &, const TParam &, bool, int, QString &);

// One call for all writers with the DaysWriter signature. Cumulative mode and the number of months
// go along, so such a writer needs no separate cumulative variant.
void WriteDays(DaysWriter Writer, const TParam &Flows, const TParam &Balances, QString &Text,
               const TAnalysisContext &Context)
{
    Writer(ItemNarrativeSettings(Context), Context.PeriodKindWord, Context.CurCorpName, ItemPeriodLabels(Context), Flows, Balances,
           Context.CumulativeMode, Context.PeriodMonths, Text);
}

// The causes of a change of turnover days, by the change of the average balance and of the flow.
QString Drivers(const QString &RatioName, const QString &BalanceName, const QString &BalanceCode,
                const QString &FlowName, const QString &FlowCode, const TParam &Balances, const TParam &Flows,
                const TAnalysisContext &Context)
{
    QString t;
    // The balance is the numerator, since days grow with the balance and shrink as the flow grows.
    // BalanceCode and FlowCode are threshold parameters such as 2038 and 2010, not item codes.
    DescribeRatioDrivers(ItemNarrativeSettings(Context), RatioName, ItemPeriodLabels(Context), BalanceName, FlowName, Balances, Flows,
                         ThresholdParam(BalanceCode, Context), ThresholdParam(FlowCode, Context), RatioDriverDays, t);
    return t;
}

} // namespace

void GetInventoryTurnoverDaysText(QString &Text, TAnalysisContext &Context)
{
    const TParam cost = Flow("401504", Context);
    const TParam inventory = Average("115001", Context);
    // The inventory must be non-zero in period 1, while an inventory of 0 in period 0 goes
    // through.
    if (PairHasZero(cost) || inventory.value(1) == 0)
        return;
    WriteDays(&WriteInventoryTurnoverDays, cost, inventory, Text, Context);
}

void GetReceivableTurnoverDaysText(QString &Text, TAnalysisContext &Context)
{
    const TParam revenue = Flow("401003", Context);
    // Revenue alone is tested because it is the divisor; average receivables of 0 simply amount to
    // 0 days.
    if (PairHasZero(revenue))
        return;
    WriteDays(&WriteReceivableTurnoverDays, revenue, Average("113001", Context), Text, Context);
}

void GetPayableTurnoverDaysText(QString &Text, TAnalysisContext &Context)
{
    // Payables are measured against the cost 401504, as inventory is, and not against revenue.
    const TParam cost = Flow("401504", Context);
    if (PairHasZero(cost))
        return;
    WriteDays(&WritePayableTurnoverDays, cost, Average("212001", Context), Text, Context);
}

void GetCurrentAssetTurnoverDaysText(QString &Text, TAnalysisContext &Context)
{
    const TParam revenue = Flow("401003", Context);
    // Both tests are needed: the second reaches the older periods, and the first still covers
    // period 1 when there are no comparison periods.
    if (PairHasZero(revenue) || AnyPeriodZero(revenue, Context))
        return;
    WriteDays(&WriteCurrentAssetTurnoverDays, revenue, Average("110100", Context), Text, Context);
}

void GetFixedAssetTurnoverDaysText(QString &Text, TAnalysisContext &Context)
{
    // Takes the revenue pair in place of Flow, so period 1 is that of the comparison company.
    // GetFixedAssetTurnoverDriversText does the same, which keeps days and causes on one revenue.
    const TParam revenue = RevenuePair(Context);
    if (PairHasZero(revenue))
        return;
    WriteDays(&WriteFixedAssetTurnoverDays, revenue, Average("131903", Context), Text, Context);
}

void GetInventoryTurnoverDriversText(QString &Text, TAnalysisContext &Context)
{
    const TParam cost = Flow("401504", Context);
    const TParam inventory = Average("115001", Context);
    // Same condition as in GetInventoryTurnoverDaysText, so the causes appear for the same data as
    // the days they explain.
    if (PairHasZero(cost) || inventory.value(1) == 0)
        return;
    const TParam thr2006 = ThresholdParam(QStringLiteral("2006"), Context);
    const TParam thr2038 = ThresholdParam(QStringLiteral("2038"), Context);
    // The conclusion report gets the verdict alone; other reports get the causes first and the
    // verdict after them, which is why the verdict is written to its own string.
    if (ConclusionReportChosen()) {
        WriteInventoryChangeVerdict(ItemNarrativeSettings(Context), cost, inventory, thr2006, thr2038, Text);
    } else {
        QString verdict;
        WriteInventoryChangeVerdict(ItemNarrativeSettings(Context), cost, inventory, thr2006, thr2038, verdict);
        Text = Drivers(QStringLiteral("存货周转天数"), QStringLiteral("平均存货"), QStringLiteral("2038"),
                       QStringLiteral("营业成本"), QStringLiteral("2010"), inventory, cost, Context)
            + verdict;
    }
    // Set for both kinds of report, but not after the early return, which leaves the exhibit codes
    // as they were.
    SetExhibitItemCodes({QStringLiteral("115001"), QStringLiteral("401003"), QStringLiteral("401504")});
}

void GetReceivableTurnoverDriversText(QString &Text, TAnalysisContext &Context)
{
    const TParam revenue = Flow("401003", Context);
    if (PairHasZero(revenue))
        return;
    const TParam receivables = Average("113001", Context);
    const TParam thr2006 = ThresholdParam(QStringLiteral("2006"), Context);
    const TParam thr2041 = ThresholdParam(QStringLiteral("2041"), Context);
    // The verdict weighs the operating profit, which the causes of the change do not read.
    const auto verdict = [&](QString &Out, TAnalysisContext &) {
        // Operating profit is read inside the verdict, so in the joined form a missing figure
        // costs the verdict and not the causes.
        WriteReceivablesChangeVerdict(ItemNarrativeSettings(Context), revenue, receivables, Flow("420100", Context), thr2006,
                                      thr2041, Out);
    };
    if (ConclusionReportChosen()) {
        // There is a single text here, so it is written straight to Text without the join.
        verdict(Text, Context);
    } else {
        Text = JoinItemTexts({[&](QString &Out, TAnalysisContext &) {
                                  Out = Drivers(QStringLiteral("应收账款周转天数"), QStringLiteral("平均应收账款"),
                                                QStringLiteral("2041"), QStringLiteral("营业收入"), QStringLiteral("2006"),
                                                receivables, revenue, Context);
                              },
                              verdict},
                             Context);
    }
    // The codes name the three items the verdict weighs: receivables, revenue and operating
    // profit.
    SetExhibitItemCodes({QStringLiteral("113001"), QStringLiteral("401003"), QStringLiteral("420100")});
}

void GetPayableTurnoverDriversText(QString &Text, TAnalysisContext &Context)
{
    const TParam cost = Flow("401504", Context);
    if (PairHasZero(cost))
        return;
    // In the Drivers calls, items measured on cost pass 2010 for the flow and items measured on
    // revenue pass 2006; the other parameter belongs to the balance.
    Text = Drivers(QStringLiteral("应付账款周转天数"), QStringLiteral("平均应付账款"), QStringLiteral("2042"),
                   QStringLiteral("营业成本"), QStringLiteral("2010"), Average("212001", Context), cost, Context);
}

void GetCurrentAssetTurnoverDriversText(QString &Text, TAnalysisContext &Context)
{
    const TParam revenue = Flow("401003", Context);
    // Looks at periods 0 and 1 alone, so a zero in an older period removes the text of
    // GetCurrentAssetTurnoverDaysText but not this one.
    if (PairHasZero(revenue))
        return;
    Text = Drivers(QStringLiteral("流动资产周转天数"), QStringLiteral("平均流动资产"), QStringLiteral("2040"),
                   QStringLiteral("营业收入"), QStringLiteral("2006"), Average("110100", Context), revenue, Context);
}

void GetFixedAssetTurnoverDriversText(QString &Text, TAnalysisContext &Context)
{
    const TParam revenue = RevenuePair(Context);
    if (PairHasZero(revenue))
        return;
    // Average fixed assets come from 131903, the same item the days are worked out on.
    Text = Drivers(QStringLiteral("固定资产周转天数"), QStringLiteral("平均固定资产"), QStringLiteral("2039"),
                   QStringLiteral("营业收入"), QStringLiteral("2006"), Average("131903", Context), revenue, Context);
}

void GetTotalAssetTurnoverDriversText(QString &Text, TAnalysisContext &Context)
{
    const TParam revenue = Flow("401003", Context);
    if (PairHasZero(revenue))
        return;
    // Parameter 2033 also weighs average total assets in GetReturnOnAssetsDriversText, so a change
    // to its value affects both chapters.
    Text = Drivers(QStringLiteral("总资产周转天数"), QStringLiteral("平均总资产"), QStringLiteral("2033"),
                   QStringLiteral("营业收入"), QStringLiteral("2006"), Average("100100", Context), revenue, Context);
}

void GetTotalAssetTurnoverText(QString &Text, TAnalysisContext &Context)
{
    const TParam revenue = Flow("401003", Context);
    const TParam assets = Average("100100", Context);
    // A zero revenue in any period of the run drops the whole item, the comparison of growth
    // included.
    if (AnyPeriodZero(revenue, Context))
        return;
    const NarrativeSettings settings = ItemNarrativeSettings(Context);
    QString t2, t3;
    // Cumulative figures cover a varying number of months, so that writer takes PeriodMonths in
    // addition.
    if (Context.CumulativeMode)
        WriteTotalAssetTurnoverCumulative(settings, Context.PeriodKindWord, Context.CurCorpName, ItemPeriodLabels(Context),
                                          revenue, assets, Context.PeriodMonths, t2);
    else
        WriteTotalAssetTurnover(settings, Context.PeriodKindWord, Context.CurCorpName, ItemPeriodLabels(Context), revenue,
                                assets, t2);
    WriteAssetGrowthVsRevenue(settings, revenue, assets, ThresholdParam(QStringLiteral("2046"), Context), t3);
    // The turnover sentence comes first and the comparison of asset and revenue growth follows;
    // together they replace what Text held.
    Text = t2 + t3;
}

// Needs both flows, since inventory and payables turn over against cost and receivables against
// revenue. By the usual definition, 60 inventory days plus 45 receivable days less 30 payable days
// make a cycle of 75. No zero test is made before the writers are called.
void GetCashCycleText(QString &Text, TAnalysisContext &Context)
{
    const TParam cost = Flow("401504", Context);
    const TParam revenue = Flow("401003", Context);
    const TParam inventory = Average("115001", Context);
    const TParam receivables = Average("113001", Context);
    const TParam payables = Average("212001", Context);
    if (Context.CumulativeMode)
        WriteCashCycleCumulative(ItemNarrativeSettings(Context), Context.PeriodKindWord, Context.CurCorpName, ItemPeriodLabels(Context),
                                 inventory, cost, receivables, payables, revenue, Context.PeriodMonths, Text);
    else
        WriteCashCycle(ItemNarrativeSettings(Context), Context.PeriodKindWord, Context.CurCorpName, ItemPeriodLabels(Context), inventory,
                       cost, receivables, payables, revenue, Text);
}

void GetOperatingCycleText(QString &Text, TAnalysisContext &Context)
{
    const TParam cost = Flow("401504", Context);
    const TParam revenue = Flow("401003", Context);
    const TParam inventory = Average("115001", Context);
    const TParam receivables = Average("113001", Context);
    // The report kind is asked first, so in a conclusion report the cumulative mode makes no
    // difference to which writer runs.
    if (ConclusionReportChosen())
        WriteOperatingOccupancyChange(ItemNarrativeSettings(Context), inventory, cost, receivables, revenue,
                                      ThresholdParam(QStringLiteral("2045"), Context), Text);
    else if (Context.CumulativeMode)
        WriteOperatingCycleCumulative(ItemNarrativeSettings(Context), Context.PeriodKindWord, Context.CurCorpName, ItemPeriodLabels(Context),
                                      inventory, cost, receivables, revenue, Context.PeriodMonths, Text);
    else
        WriteOperatingCycle(ItemNarrativeSettings(Context), Context.PeriodKindWord, Context.CurCorpName, ItemPeriodLabels(Context), inventory,
                            cost, receivables, revenue, Text);
}

// Gives the text of the conclusion branch of GetOperatingCycleText in any kind of report; keep the
// arguments of the two calls alike.
void GetOperatingCycleVerdictText(QString &Text, TAnalysisContext &Context)
{
    const TParam cost = Flow("401504", Context);
    const TParam revenue = Flow("401003", Context);
    WriteOperatingOccupancyChange(ItemNarrativeSettings(Context), Average("115001", Context), cost, Average("113001", Context),
                                  revenue, ThresholdParam(QStringLiteral("2045"), Context), Text);
}

// Works through a side effect on Context: whatever reads CurTableName after this call finds the
// income table there, so the call has to come before the chart is drawn.
void PrepareTurnoverChartData(TAnalysisContext &Context)
{
    // The turnover chart reads its own figures; of the item's reads only the table of the last
    // one (revenue) outlives it.
    Context.CurTableName = IncomeTable(Context);
}
