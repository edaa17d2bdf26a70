#pragma once

// Whether an expense grew in step with the business: administrative expenses weighed against
// revenue and operating profit, selling expenses against revenue. Three growth figures are sorted
// into bands and pick one sentence of a fixed verdict matrix.
//
// Pairs hold the analysis period in entry 0 and the comparison period in entry 1 (万元); band
// arrays are ValueOne to ValueFour (B0..B3). Subject is not read. A zero denominator among the
// growth figures leaves Text as it came. Both end with the problem-marker rule (first marker).

#include "narrative/narrative_settings.h"

#include <QString>
#include <QStringList>

#include <functional>

// AE administrative expenses, R revenue, OP operating profit; RatioBands of analysis code "2055"
// (change of AE / R), RevenueBands "2000", ProfitBands "2056". Text: the ratio-change sentence of
// DescribePercentChange followed by the verdict (or by what Text held when the matrix has none).
void WriteAdminExpenseEfficiency(const NarrativeSettings &Settings, const QString &Subject, const QStringList &Labels,
                                 const TParam &AE, const TParam &R, const TParam &OP, const TParam &RatioBands,
                                 const TParam &RevenueBands, const TParam &ProfitBands, QString &Text);
// Its two parts before the marker rule: the change of the ratio to revenue, which reads no profit,
// and the verdict (empty where the matrix has none). Revenues and OP[1] not 0.
QString AdminExpenseRatioChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &AE,
                                const TParam &R, const TParam &RatioBands);
QString AdminExpenseVerdict(const TParam &AE, const TParam &R, const TParam &OP, const TParam &RatioBands,
                            const TParam &RevenueBands, const TParam &ProfitBands);

// R revenue, SE selling expenses, OP operating profit; RevenueBands "2000", ExpenseBands "2011",
// RatioBands "2056" (change of SE / R). Text: the analysis period's label and the verdict with the
// revenue growth in it; no label in front of an empty text.
void WriteSellingExpenseEfficiency(const NarrativeSettings &Settings, const QString &Subject,
                                   const QStringList &Labels, const TParam &R, const TParam &SE, const TParam &OP,
                                   const TParam &RevenueBands, const TParam &ExpenseBands, const TParam &RatioBands,
                                   QString &Text);
// The same with the operating profit read only where the verdict weighs it (revenue falling).
void WriteSellingExpenseEfficiency(const NarrativeSettings &Settings, const QString &Subject,
                                   const QStringList &Labels, const TParam &R, const TParam &SE,
                                   const std::function<TParam()> &OP, const TParam &RevenueBands,
                                   const TParam &ExpenseBands, const TParam &RatioBands, QString &Text);
