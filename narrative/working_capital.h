#pragma once

// Verdicts of the capital-coordination chapter: the working-capital need of operations against
// revenue, and the working capital against the fixed assets with the net monetary position read
// for the effect on liquidity. Pairs hold the analysis period in entry 0 and the comparison period
// in entry 1 (万元); only ValueOne (T) of the thresholds is read. No problem marker; Text keeps
// what it held when a previous value is 0 or no case holds.

#include "narrative/narrative_settings.h"

#include <QString>

// Need: (110100 - 111001 - 111002 - 111005) - (210100 - 211001 - 211002); Thresholds "2003".
void WriteWorkingCapitalNeedVsSales(const NarrativeSettings &Settings, const TParam &Revenue, const TParam &Need,
                                    const TParam &Thresholds, QString &Text);

// WorkingCapital: 110100 - 210100; NetMonetary: 111001 + 111002 + 111005 - 211001 - 211002;
// FixedAssets: 131904; Thresholds "2000".
void WriteInvestmentStructureChange(const NarrativeSettings &Settings, const TParam &WorkingCapital,
                                    const TParam &NetMonetary, const TParam &FixedAssets, const TParam &Thresholds,
                                    QString &Text);
