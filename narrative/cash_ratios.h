#pragma once

// Cash ratios of the analysis period judged on a fixed scale, and their change against the
// comparison period judged with the company's thresholds: sales cash collection (销售收现率), cash
// generated per unit of revenue (销售现金收益率), net cash flow over total assets (资产现金报酬率), and
// the operating cash that came in against what operations should have brought.
//
// Value arrays: entry 0 the analysis period, entry 1 the comparison period (万元). Subjects[0] is the
// company name, Labels the period labels. Text keeps what it held when nothing is written.

#include "narrative/narrative_settings.h"
#include "analysis/analysis_context.h"

#include <QString>
#include <QStringList>

// Revenue 401003, SalesCash 611001; LevelThresholds ("2008") are not read; ChangeThresholds "2056".
// Nothing when a revenue is 0.
void WriteSalesCashCollection(const NarrativeSettings &Settings, const QStringList &Subjects,
                              const QStringList &Labels, const TParam &Revenue, const TParam &SalesCash,
                              const TParam &LevelThresholds, const TParam &ChangeThresholds, QString &Text);

// Revenue 401003, OperatingCash 610100; LevelThresholds ("2008") are not read; ChangeThresholds
// "2027". Nothing when a revenue is 0.
void WriteCashGenerationAbility(const NarrativeSettings &Settings, const QStringList &Subjects,
                                const QStringList &Labels, const TParam &Revenue, const TParam &OperatingCash,
                                const TParam &LevelThresholds, const TParam &ChangeThresholds, QString &Text);

// The two parts of each of the two texts above, which they run together: what the analysis period's
// figures say (nothing when its revenue is 0), and the change against the period before (nothing
// when a revenue is 0).
void WriteSalesCashCollectionLevel(const NarrativeSettings &Settings, const QStringList &Subjects, const QStringList &Labels,
                                   long double Revenue, long double SalesCash, QString &Text);
void WriteSalesCashCollectionChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &Revenue,
                                    const TParam &SalesCash, const TParam &ChangeThresholds, QString &Text);
void WriteCashGenerationLevel(const NarrativeSettings &Settings, long double Revenue, long double OperatingCash,
                              QString &Text);
void WriteCashGenerationChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &Revenue,
                               const TParam &OperatingCash, const TParam &ChangeThresholds, QString &Text);

// PeriodKind: "年", "年中", "季" or "月"; the return is the period's own, in cumulative mode too;
// Subjects are not read; TotalAssets 100100, NetCashFlow 600100, Thresholds "2031". Nothing when a
// total assets value is 0 or the period kind is none of the four.
void WriteAssetCashReturn(const NarrativeSettings &Settings, const QString &PeriodKind, const QStringList &Subjects,
                          const QStringList &Labels, const TParam &TotalAssets, const TParam &NetCashFlow,
                          const TParam &Thresholds, QString &Text);

// Values: [0] the actual operating cash (611100 - 612100), [1] the cash operations should have
// brought; further entries not read. Thresholds "2000". With [1] = 0 the amounts are followed by
// what Text held instead of a verdict.
void WriteOperatingCashRecovery(const NarrativeSettings &Settings, const QStringList &Subjects,
                                const QStringList &Labels, const TParam &Values, const TParam &Thresholds,
                                QString &Text);
