#pragma once

// The operating-capability chapter: total-asset turnover, the turnover days of single items, the
// operating cycle and the cash cycle, each comparing the analysis period (entry 0 of the arrays)
// with the comparison period (entry 1); later entries are not read. Flows are the period's own
// (revenue, operating cost), balances the period's average balances. A period's flow times the
// factor k (1 "年", 2 "年中", 4 "季", 12 "月") is a year's; the cumulative twins use 12 / Months
// for "月". Day counts are balance × 360 / (k × flow), told with NumberFormat. No text for an
// unknown period kind or a Months that is not positive.

#include "narrative/narrative_settings.h"

#include <QString>
#include <QStringList>

// Turnover count and days of total assets. No text when a revenue or an average is zero.
void WriteTotalAssetTurnover(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                             const QStringList &Labels, const TParam &Revenue, const TParam &AverageTotalAssets,
                             QString &Text);
void WriteTotalAssetTurnoverCumulative(const NarrativeSettings &Settings, const QString &PeriodKind,
                                       const QString &Subject, const QStringList &Labels, const TParam &Revenue,
                                       const TParam &AverageTotalAssets, int Months, QString &Text);

// Days of one balance against one flow in both periods and how they moved. No text when a flow is
// zero.
void DescribeTurnoverDays(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                          const QString &ItemName, const QStringList &Labels, const TParam &Flows,
                          const TParam &Balances, QString &Text);
void DescribeTurnoverDaysCumulative(const NarrativeSettings &Settings, const QString &PeriodKind,
                                    const QString &Subject, const QString &ItemName, const QStringList &Labels,
                                    const TParam &Flows, const TParam &Balances, int Months, QString &Text);

// DescribeTurnoverDays (its cumulative twin when Cumulative is set) with the item's name.
void WriteFixedAssetTurnoverDays(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                                 const QStringList &Labels, const TParam &Flows, const TParam &Balances,
                                 bool Cumulative, int Months, QString &Text);
void WriteCurrentAssetTurnoverDays(const NarrativeSettings &Settings, const QString &PeriodKind,
                                   const QString &Subject, const QStringList &Labels, const TParam &Flows,
                                   const TParam &Balances, bool Cumulative, int Months, QString &Text);
void WriteInventoryTurnoverDays(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                                const QStringList &Labels, const TParam &Flows, const TParam &Balances,
                                bool Cumulative, int Months, QString &Text);
void WriteReceivableTurnoverDays(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                                 const QStringList &Labels, const TParam &Flows, const TParam &Balances,
                                 bool Cumulative, int Months, QString &Text);
void WritePayableTurnoverDays(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                              const QStringList &Labels, const TParam &Flows, const TParam &Balances,
                              bool Cumulative, int Months, QString &Text);

// Inventory days (against Cost) plus receivable days (against Revenue), less payable days (against
// Cost); a negative cash cycle means payables fund operations. No text when a cost or revenue is
// zero.
void WriteCashCycle(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                    const QStringList &Labels, const TParam &Inventory, const TParam &Cost,
                    const TParam &Receivables, const TParam &Payables, const TParam &Revenue, QString &Text);
void WriteCashCycleCumulative(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                              const QStringList &Labels, const TParam &Inventory, const TParam &Cost,
                              const TParam &Receivables, const TParam &Payables, const TParam &Revenue, int Months,
                              QString &Text);

// Inventory days plus receivable days. No text when a cost or revenue is zero.
void WriteOperatingCycle(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                         const QStringList &Labels, const TParam &Inventory, const TParam &Cost,
                         const TParam &Receivables, const TParam &Revenue, QString &Text);
void WriteOperatingCycleCumulative(const NarrativeSettings &Settings, const QString &PeriodKind,
                                   const QString &Subject, const QStringList &Labels, const TParam &Inventory,
                                   const TParam &Cost, const TParam &Receivables, const TParam &Revenue, int Months,
                                   QString &Text);
