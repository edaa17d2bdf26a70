/*
 * Words turnover speed, turnover days and the operating and cash cycles for an analysis and a
 * comparison period. The public functions are thin: they choose between a single period and a
 * cumulative one by passing no month count or a set one, and the internal writers do the rest.
 * Those turn the choice into a yearly factor through factorOf, compute day counts with days() and
 * build the sentence. When there is no factor or a flow is zero they return before touching Text.
 * No state is kept, and entry 0 of the value pairs is the analysis period throughout.
 */
#include "narrative/turnover.h"

#include "narrative/generator_support.h"
#include "narrative/narrative_numbers.h"

#include <cmath>
#include <optional>

using namespace narrative;

namespace {

// A set month count selects the cumulative factor, even if the count is 0; an unset one selects
// the factor of the period kind. An empty result means that no day count can be given, and callers
// must test it before use.
std::optional<long double> factorOf(const QString &PeriodKind, std::optional<int> Months)
{
    return Months ? CumulativePeriodFactor(PeriodKind, *Months) : PeriodFactor(PeriodKind);
}

// Days that the yearly flow needs to turn the balance over, on a 360-day year. A balance of 100
// with a monthly flow of 50 and k = 12 gives 36000 / 600 = 60 days. Neither k nor flow may be
// zero; the callers test both.
long double days(long double balance, long double k, long double flow)
{
    return balance * 360 / (k * flow);
}

// "…L0比L1延长/缩短 n天。" after two day counts; nothing when they are equal.
QString dayShift(const NumberSettings &num, const QString &l0, const QString &l1, long double d0, long double d1)
{
    // The larger count is always the minuend, so the printed difference is positive and the
    // wording alone tells the direction. This also holds for negative counts.
    if (d0 > d1)
        return l0 + "比" + l1 + "延长" + NumberText(d0 - d1, num) + "天。";
    if (d0 < d1)
        return l0 + "比" + l1 + "缩短" + NumberText(d1 - d0, num) + "天。";
    return QString();
}

void totalAssetTurnover(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                        const QStringList &Labels, const TParam &Revenue, const TParam &Average,
                        std::optional<int> Months, QString &Text)
{
    const auto k = factorOf(PeriodKind, Months);
    const long double r0 = Revenue.value(0), r1 = Revenue.value(1), a0 = Average.value(0), a1 = Average.value(1);
    // The averages are tested as well as the revenues, because the turnover count divides by them.
    // The day count alone would need only the revenues.
    if (!k || r0 == 0 || r1 == 0 || a0 == 0 || a1 == 0)
        return;
    const NumberSettings &num = Settings.numbers;
    const QString l0 = LabelAt(Labels, 0), l1 = LabelAt(Labels, 1);
    // Count and days mirror each other, as days are 360 divided by the count. Revenue 100, k = 12
    // and average assets 600 give 2 turns and 180 days; revenue 80 and average 640 before that
    // give 1.5 turns and 240 days, so turnover sped up from 240 to 180 days.
    const long double c0 = *k * r0 / a0, c1 = *k * r1 / a1;
    const long double d0 = days(a0, *k, r0), d1 = days(a1, *k, r1);
    QString t = Subject + l0 + "总资产周转次数为" + NumberText(c0, num) + "次，";
    if (c1 < c0)
        t += "比" + l1 + "周转速度加快，" + "周转天数从" + NumberText(d1, num) + "天缩短到" + NumberText(d0, num) + "天。";
    else if (c1 > c0)
        t += "比" + l1 + "周转速度放慢，" + "周转天数从" + NumberText(d1, num) + "天延长到" + NumberText(d0, num) + "天。";
    else
        t += "周转天数为" + NumberText(d0, num) + "天。";
    Text = t;
}

void turnoverDays(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                  const QString &ItemName, const QStringList &Labels, const TParam &Flows, const TParam &Balances,
                  std::optional<int> Months, QString &Text)
{
    // One factor serves both periods, so they have to be of the same kind and, when cumulative,
    // cover the same number of months.
    const auto k = factorOf(PeriodKind, Months);
    const long double f0 = Flows.value(0), f1 = Flows.value(1);
    // Only the flows are divisors. A zero balance is accepted and told as 0 days.
    if (!k || f0 == 0 || f1 == 0)
        return;
    const NumberSettings &num = Settings.numbers;
    const QString l0 = LabelAt(Labels, 0), l1 = LabelAt(Labels, 1);
    const long double d0 = days(Balances.value(0), *k, f0), d1 = days(Balances.value(1), *k, f1);
    Text = Subject + l0 + ItemName + "为" + NumberText(d0, num) + "天，" + l1 + "为" + NumberText(d1, num) + "天，"
         + dayShift(num, l0, l1, d0, d1);
}

// Inventory and receivable days of period i, less payable days when Payables is given.
long double cycle(long double k, int i, const TParam &Inventory, const TParam &Cost, const TParam &Receivables,
                  const TParam *Payables, const TParam &Revenue)
{
    // Inventory is measured against cost and receivables against revenue, each with its own days()
    // call, since the two flows differ. Day counts can be added where the balances could not.
    long double y = days(Inventory.value(i), k, Cost.value(i)) + days(Receivables.value(i), k, Revenue.value(i));
    // The null pointer makes the difference between the operating cycle and the cash cycle. With
    // 60 inventory days, 45 receivable days and 30 payable days the operating cycle is 105 and the
    // cash cycle 75. The result is negative when payables outlast the other two.
    if (Payables)
        y -= days(Payables->value(i), k, Cost.value(i));
    return y;
}

// Both cycles divide by cost and revenue in both periods, so one zero among the four suppresses
// the whole sentence. Balances are not tested.
bool flowsPresent(const TParam &Cost, const TParam &Revenue)
{
    return Cost.value(0) != 0 && Cost.value(1) != 0 && Revenue.value(0) != 0 && Revenue.value(1) != 0;
}

void operatingCycle(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                    const QStringList &Labels, const TParam &Inventory, const TParam &Cost, const TParam &Receivables,
                    const TParam &Revenue, std::optional<int> Months, QString &Text)
{
    const auto k = factorOf(PeriodKind, Months);
    if (!k || !flowsPresent(Cost, Revenue))
        return;
    const NumberSettings &num = Settings.numbers;
    const QString l0 = LabelAt(Labels, 0), l1 = LabelAt(Labels, 1);
    // No payables are passed, so this count is not reduced by supplier credit.
    const long double y0 = cycle(*k, 0, Inventory, Cost, Receivables, nullptr, Revenue);
    const long double y1 = cycle(*k, 1, Inventory, Cost, Receivables, nullptr, Revenue);
    Text = Subject + l0 + "营业周期为" + NumberText(y0, num) + "天，" + l1 + "为" + NumberText(y1, num) + "天，"
         + dayShift(num, l0, l1, y0, y1);
}

void cashCycle(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
               const QStringList &Labels, const TParam &Inventory, const TParam &Cost, const TParam &Receivables,
               const TParam &Payables, const TParam &Revenue, std::optional<int> Months, QString &Text)
{
    const auto k = factorOf(PeriodKind, Months);
    if (!k || !flowsPresent(Cost, Revenue))
        return;
    const NumberSettings &num = Settings.numbers;
    const QString l0 = LabelAt(Labels, 0), l1 = LabelAt(Labels, 1);
    const long double z0 = cycle(*k, 0, Inventory, Cost, Receivables, &Payables, Revenue);
    const long double z1 = cycle(*k, 1, Inventory, Cost, Receivables, &Payables, Revenue);
    // A negative cycle means that payables finance the operations, so it is worded instead of
    // printed as days. For two negative cycles the sizes are compared: from -20 before to -5 now
    // the dependence eased, from -5 to -20 it grew. If both are negative and equal, no branch
    // applies and Text stays as it was.
    if (z0 >= 0 && z1 >= 0)
        Text = Subject + l0 + "现金周转天数为" + NumberText(z0, num) + "天，" + l1 + "为" + NumberText(z1, num) + "天，"
             + dayShift(num, l0, l1, z0, z1);
    else if (z0 < 0 && z1 >= 0)
        Text = Subject + l0 + "经营活动所需要的资金主要来自于应付账款。 ";
    else if (z0 < 0 && z1 < 0 && std::fabs(z1) > std::fabs(z0))
        Text = Subject + l0 + "经营活动所需要的资金主要来自于应付账款，但与" + l1 + "相比依赖程度减轻。";
    else if (z0 < 0 && z1 < 0 && std::fabs(z1) < std::fabs(z0))
        Text = Subject + l0 + "经营活动所需要的资金主要来自于应付账款，但与" + l1 + "相比依赖程度加重。";
    else if (z0 >= 0 && z1 < 0)
        Text = Subject + l0 + "现金周转天数为" + NumberText(z0, num) + "天，而" + l1 + "经营活动所需要的资金主要来自于应付账款。";
}

} // namespace

// The single-period form: without a month count the factor comes from PeriodKind alone.
void WriteTotalAssetTurnover(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                             const QStringList &Labels, const TParam &Revenue, const TParam &AverageTotalAssets,
                             QString &Text)
{
    totalAssetTurnover(Settings, PeriodKind, Subject, Labels, Revenue, AverageTotalAssets, std::nullopt, Text);
}

// Passing the plain int makes the optional set, which is what selects the cumulative factor.
void WriteTotalAssetTurnoverCumulative(const NarrativeSettings &Settings, const QString &PeriodKind,
                                       const QString &Subject, const QStringList &Labels, const TParam &Revenue,
                                       const TParam &AverageTotalAssets, int Months, QString &Text)
{
    totalAssetTurnover(Settings, PeriodKind, Subject, Labels, Revenue, AverageTotalAssets, Months, Text);
}

void DescribeTurnoverDays(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                          const QString &ItemName, const QStringList &Labels, const TParam &Flows,
                          const TParam &Balances, QString &Text)
{
    turnoverDays(Settings, PeriodKind, Subject, ItemName, Labels, Flows, Balances, std::nullopt, Text);
}

// ItemName goes into the sentence as given; Flows and Balances decide what is measured.
void DescribeTurnoverDaysCumulative(const NarrativeSettings &Settings, const QString &PeriodKind,
                                    const QString &Subject, const QString &ItemName, const QStringList &Labels,
                                    const TParam &Flows, const TParam &Balances, int Months, QString &Text)
{
    turnoverDays(Settings, PeriodKind, Subject, ItemName, Labels, Flows, Balances, Months, Text);
}

namespace {

// Bridges the flag and month count of the item writers to the optional that turnoverDays expects.
// Months is ignored when Cumulative is false. The optional is spelled out because a plain int and
// std::nullopt have no common type for the conditional.
void itemDays(const char *ItemName, const NarrativeSettings &Settings, const QString &PeriodKind,
              const QString &Subject, const QStringList &Labels, const TParam &Flows, const TParam &Balances,
              bool Cumulative, int Months, QString &Text)
{
    turnoverDays(Settings, PeriodKind, Subject, QString::fromUtf8(ItemName), Labels, Flows, Balances,
                 Cumulative ? std::optional<int>(Months) : std::nullopt, Text);
}

} // namespace

// This and the four item writers after it differ only in the name they print. The name does not
// pick the figures, so the caller must pass the flow that belongs to the item.
void WriteFixedAssetTurnoverDays(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                                 const QStringList &Labels, const TParam &Flows, const TParam &Balances,
                                 bool Cumulative, int Months, QString &Text)
{
    itemDays("固定资产周转天数", Settings, PeriodKind, Subject, Labels, Flows, Balances, Cumulative, Months, Text);
}

void WriteCurrentAssetTurnoverDays(const NarrativeSettings &Settings, const QString &PeriodKind,
                                   const QString &Subject, const QStringList &Labels, const TParam &Flows,
                                   const TParam &Balances, bool Cumulative, int Months, QString &Text)
{
    itemDays("流动资产周转天数", Settings, PeriodKind, Subject, Labels, Flows, Balances, Cumulative, Months, Text);
}

void WriteInventoryTurnoverDays(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                                const QStringList &Labels, const TParam &Flows, const TParam &Balances,
                                bool Cumulative, int Months, QString &Text)
{
    itemDays("存货周转天数", Settings, PeriodKind, Subject, Labels, Flows, Balances, Cumulative, Months, Text);
}

void WriteReceivableTurnoverDays(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                                 const QStringList &Labels, const TParam &Flows, const TParam &Balances,
                                 bool Cumulative, int Months, QString &Text)
{
    itemDays("应收账款周转天数", Settings, PeriodKind, Subject, Labels, Flows, Balances, Cumulative, Months, Text);
}

// The cash cycle sets payables against cost; passing cost as Flows here keeps the two day counts
// comparable.
void WritePayableTurnoverDays(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                              const QStringList &Labels, const TParam &Flows, const TParam &Balances,
                              bool Cumulative, int Months, QString &Text)
{
    itemDays("应付账款周转天数", Settings, PeriodKind, Subject, Labels, Flows, Balances, Cumulative, Months, Text);
}

// Five value pairs of the same type follow each other, so the compiler does not notice swapped
// arguments. Payables stand before Revenue.
void WriteCashCycle(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                    const QStringList &Labels, const TParam &Inventory, const TParam &Cost,
                    const TParam &Receivables, const TParam &Payables, const TParam &Revenue, QString &Text)
{
    cashCycle(Settings, PeriodKind, Subject, Labels, Inventory, Cost, Receivables, Payables, Revenue, std::nullopt,
              Text);
}

void WriteCashCycleCumulative(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                              const QStringList &Labels, const TParam &Inventory, const TParam &Cost,
                              const TParam &Receivables, const TParam &Payables, const TParam &Revenue, int Months,
                              QString &Text)
{
    cashCycle(Settings, PeriodKind, Subject, Labels, Inventory, Cost, Receivables, Payables, Revenue, Months, Text);
}

// Takes no payables; otherwise the figures are those of WriteCashCycle, in the same order.
void WriteOperatingCycle(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                         const QStringList &Labels, const TParam &Inventory, const TParam &Cost,
                         const TParam &Receivables, const TParam &Revenue, QString &Text)
{
    operatingCycle(Settings, PeriodKind, Subject, Labels, Inventory, Cost, Receivables, Revenue, std::nullopt, Text);
}

void WriteOperatingCycleCumulative(const NarrativeSettings &Settings, const QString &PeriodKind,
                                   const QString &Subject, const QStringList &Labels, const TParam &Inventory,
                                   const TParam &Cost, const TParam &Receivables, const TParam &Revenue, int Months,
                                   QString &Text)
{
    operatingCycle(Settings, PeriodKind, Subject, Labels, Inventory, Cost, Receivables, Revenue, Months, Text);
}
