#pragma once

// The profit chapter's judgement sentences on the income statement: where the profit (or the loss)
// comes from, how revenue moved against cost, and whether operating profit grew with sales or only
// with receivables. Value arrays hold the current value in entry 0 and the previous in entry 1
// (万元); threshold arrays hold ValueOne to ValueFour; Labels[0]/[1] name the two periods.

#include "narrative/narrative_settings.h"

#include <QString>
#include <QStringList>

// Names the main source of the current total profit, or the main cause of a loss. No sentence when
// the current or the previous total profit is zero. Names and Labels are accepted and not read.
// Assigns Text.
void WriteProfitSources(const NarrativeSettings &Settings, const QStringList &Names, const QStringList &Labels,
                        const TParam &TotalProfit, const TParam &OperatingProfit, const TParam &InvestmentIncome,
                        const TParam &NonOperatingResult, const TParam &PriorYearAdjustment,
                        const TParam &SubsidyIncome, QString &Text);

// Both periods' revenue and cost with their changes, then a verdict on the operating business.
// Needs a positive Margin in both periods and non-zero previous revenue and cost. Names, Other and
// Thresholds are accepted and not read. Appends to Text.
void WriteRevenueCostChange(const NarrativeSettings &Settings, const QStringList &Names, const QStringList &Labels,
                            const TParam &Margin, const TParam &Revenue, const TParam &Other, const TParam &Cost,
                            const TParam &Thresholds, QString &Text);

// The growth of operating profit (420100) judged against the growth of revenue (401003) and of
// receivables (113001), by the revenue and profit thresholds the caller passes (the profit item
// passes those of codes 2007 and 2003, in that order).
// Problem sentences are marked; the marker rule (first marker) runs before return, except when a
// previous value is zero and nothing is written.
void WriteRevenueProfitMatrix(const NarrativeSettings &Settings, const TParam &OperatingProfit, const TParam &Revenue,
                              const TParam &Receivables, const TParam &RevenueThresholds,
                              const TParam &ProfitThresholds, QString &Text);
