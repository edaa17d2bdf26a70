#pragma once

// Development-capacity sentences: the money the period's own earnings put at the company's free
// disposal for investment, and what a faster current-asset turnover would free. Amounts in 万元.

#include "narrative/narrative_settings.h"

#include <QString>

// Label: the analysis period's label. NonCashCharges: the period's non-cash charges as the analysis
// item works them out. Always writes one of its three sentences (amounts not trimmed).
void WriteNewDisposableFunds(const NarrativeSettings &Settings, const QString &Label, QString &Text, double NetProfit,
                             double NonCashCharges);

// PeriodKind: "年", "年中", "季" or "月" (the yearly revenue is Revenue × 1, 2, 4, 12).
// AverageCurrentAssets: mean of 110100 over the period; TurnoverGain: the rise of the yearly turnover
// count to be shown (company parameter "1021"). Text keeps what it held when revenue or current
// assets are 0, the period kind is none of the four, or the new turnover count would be 0.
void WriteTurnoverSavings(const NarrativeSettings &Settings, const QString &PeriodKind, QString &Text,
                          double AverageCurrentAssets, double Revenue, double TurnoverGain);
