#pragma once

// The change sentences of one figure between two periods: a profit, a net cash flow, any other
// amount. Each names both values and tells the change against the item's four thresholds.
//
// Common arguments: ItemName is the caption in the sentence; Labels[0] and Labels[1] name the
// current and the previous period; Values[0] and Values[1] are the current and previous value in
// 万元; Thresholds are ValueOne to ValueFour of the item's analysis code (0.1 means 10 %). Text gets
// the whole sentence; where no sentence is made it keeps what it held.

#include "narrative/narrative_settings.h"

#include <QString>
#include <QStringList>

// Bands of a rate of change, in the order they are tested.
enum class ChangeBand { MultipleRise, LargeRise, Rise, SmallChange, Fall, LargeFall, MultipleFall };

// ValueOne bounds a rise and ValueTwo a large rise (both strict), ±1 a multiple change; ValueThree
// and ValueFour bound the small change and the fall (not strict). Thresholds out of order make a
// band empty; every rate still gets one.
ChangeBand ClassifyRate(long double Rate, double T1, double T2, double T3, double T4);

// A profit figure, with the wording for losses, turnarounds and break-even.
void DescribeProfitChange(const NarrativeSettings &Settings, const QString &ItemName,
                          const QStringList &Labels, const TParam &Values, const TParam &Thresholds,
                          QString &Text);

// Kinds of DescribeCashFlowChange.
enum CashFlowKind { CashFlowNetChange = 0, CashFlowOperating = 1, CashFlowInvesting = 2, CashFlowFinancing = 3 };

// A net cash-flow line; Kind picks the wording of the activity.
void DescribeCashFlowChange(const NarrativeSettings &Settings, const QString &ItemName,
                            const QStringList &Labels, const TParam &Values, const TParam &Thresholds,
                            int Kind, QString &Text);

// Kinds of DescribeAmountChange; any other value (callers pass 100 or -1) gives the plain wording.
enum AmountKind { AmountFinancingIncome = 0, AmountWorkingCapital = 2, AmountWorkingCapitalNeed = 3, AmountPlain = 100 };

// Any other amount.
void DescribeAmountChange(const NarrativeSettings &Settings, const QString &ItemName,
                          const QStringList &Labels, const TParam &Values, const TParam &Thresholds,
                          int Kind, QString &Text);
