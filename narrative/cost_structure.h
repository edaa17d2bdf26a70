#pragma once

// The cost chapter's sentences: the change of the total cost and of each cost and expense line,
// the composition of the total cost, and the cost level against revenue. Labels[0]/[1] name the
// current/previous period; value arrays hold the current value in entry 0 and the previous in
// entry 1 (万元); thresholds are ValueOne to ValueFour.

#include "narrative/narrative_settings.h"

#include <QString>
#include <QStringList>

// Text := Subject followed by the change sentence of "成本费用总额" (Subject alone when there is
// none).
void WriteTotalCostChange(const NarrativeSettings &Settings, const QString &Subject, const QStringList &Labels,
                          const TParam &Values, const TParam &Thresholds, QString &Text);

// The following append their change sentence (nothing when there is none); Subject is not read.
void WriteOperatingCostChange(const NarrativeSettings &Settings, const QString &Subject, const QStringList &Labels,
                              const TParam &Values, const TParam &Thresholds, QString &Text);
void WriteSellingExpenseChange(const NarrativeSettings &Settings, const QString &Subject, const QStringList &Labels,
                               const TParam &Values, const TParam &Thresholds, QString &Text);
void WriteAdminExpenseChange(const NarrativeSettings &Settings, const QString &Subject, const QStringList &Labels,
                             const TParam &Values, const TParam &Thresholds, QString &Text);
// A current value of zero or below (interest income exceeding interest paid) is stated, not
// compared.
void WriteFinancialExpenseChange(const NarrativeSettings &Settings, const QString &Subject,
                                 const QStringList &Labels, const TParam &Values, const TParam &Thresholds,
                                 QString &Text);

// The total cost and its parts with their shares. Parts: operating cost, selling, administrative
// and financial expenses, taxes and surcharges (a sixth entry is not read). A zero part other than
// the operating cost is left out. No sentence when Total is zero; assigns Text.
void WriteCostComposition(const NarrativeSettings &Settings, const QString &Subject, const QStringList &Labels,
                          long double Total, const TParam &Parts, QString &Text);

// Operating cost against operating revenue in both periods: the percent sentence of the cost ratio
// followed by a verdict on the cost amount (CostThresholds) and ratio (RatioThresholds). A rising
// cost level is a problem (first-marker rule). No sentence when a revenue is zero. Names is not
// read.
void WriteCostLevelVerdict(const NarrativeSettings &Settings, const QStringList &Names, const QStringList &Labels,
                           const TParam &Cost, const TParam &Revenue, const TParam &CostThresholds,
                           const TParam &RatioThresholds, QString &Text);
