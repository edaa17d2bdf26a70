#pragma once

// Change sentences of figures that are not plain amounts: a percentage, a ratio, the drivers of a
// ratio, and the items that raised or lowered a total. Arguments follow the change-sentence phrase
// library: Labels[0]/[1] name the current/previous period, value arrays hold the current value in
// entry 0 and the previous in entry 1, thresholds are ValueOne to ValueFour, Text comes last.

#include "narrative/narrative_settings.h"

#include <QString>
#include <QStringList>

// Bands of a difference (no multiple band): strict above ValueOne and ValueTwo, not strict at
// ValueThree and ValueFour.
enum class DifferenceBand { LargeRise, Rise, SmallChange, Fall, LargeFall };
DifferenceBand ClassifyDifference(long double Difference, double T1, double T2, double T3, double T4);

// Values are fractions (0.253 is 25.3 %); thresholds bound the difference (0.01 is one point).
void DescribePercentChange(const NarrativeSettings &Settings, const QString &ItemName,
                           const QStringList &Labels, const TParam &Values, const TParam &Thresholds,
                           QString &Text);

// Values are ratio values (a current ratio of 1.52); only two positive values give a sentence.
void DescribeRatioChange(const NarrativeSettings &Settings, const QString &ItemName,
                         const QStringList &Labels, const TParam &Values, const TParam &Thresholds,
                         QString &Text);

enum RatioDriverKind {
    RatioDriverLevel = 1, // "提高" / "下降"
    RatioDriverDays = 2,  // "延长" / "缩短"
};

// Why a ratio numerator / denominator rose or fell. Writes its opening, then appends the
// numerator's and denominator's profit-change sentences and a closing on their speeds. Text keeps
// what it held when a divisor is zero or the ratio did not change.
void DescribeRatioDrivers(const NarrativeSettings &Settings, const QString &RatioName,
                          const QStringList &Labels, const QString &NumeratorName,
                          const QString &DenominatorName, const TParam &NumeratorValues,
                          const TParam &DenominatorValues, const TParam &NumeratorThresholds,
                          const TParam &DenominatorThresholds, int Kind, QString &Text);

// Number of slots the item arrays of DescribeItemContributions hold.
inline constexpr int ContributionSlots = 31;

// Which items raised and which lowered a total. Totals[0]/[1] are the total's current/previous
// value; PlusNames/PlusChanges are items whose rise raises the total, MinusNames/MinusChanges
// items whose rise lowers it (changes current − previous, in 万元; empty names are unused slots).
// Appends to Text; equal totals clear it. Names is accepted and not read.
void DescribeItemContributions(const NarrativeSettings &Settings, const QString &TotalName,
                               const QStringList &Labels, const QStringList &Names,
                               const TParam &Totals, const TParam &PlusChanges,
                               const TParam &MinusChanges, const QStringList &PlusNames,
                               const QStringList &MinusNames, QString &Text);
// The same lists of the items that raised and lowered the total, without the sums over them nor
// what their balance made of the total: for a total one of whose items has no change to tell.
void DescribeItemChanges(const NarrativeSettings &Settings, const QString &TotalName, const TParam &Totals,
                         const TParam &PlusChanges, const TParam &MinusChanges, const QStringList &PlusNames,
                         const QStringList &MinusNames, QString &Text);
