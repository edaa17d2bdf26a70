#pragma once

// What the current assets and the current liabilities of the analysis period are mostly made of,
// and the ability to pay interest (in the short term from the net monetary position, and from
// profit by the interest coverage multiple). Amounts in 万元; Text comes first.

#include "narrative/narrative_settings.h"

#include <QString>

// Ranks monetary assets (Cash + TradingAssets + NotesReceivable), receivables (Receivables +
// OtherReceivables), operating funds (Inventory + OtherOperatingAssets) and doubtful assets (the
// three doubtful items) and tells the largest group and, when its share is large enough, the second.
// No text when CurrentAssets is 0. No problem marker.
void WriteCurrentAssetMix(const NarrativeSettings &Settings, QString &Text, double Cash, double TradingAssets,
                          double Receivables, double OtherReceivables, double Inventory, double OtherOperatingAssets,
                          double DoubtfulAssets, double DoubtfulAssets2, double DoubtfulAssets3, double CurrentAssets,
                          double NotesPayable, double ShortTermLoans, double NotesReceivable);

// Ranks the shares of operating liabilities, loans and notes, income-distribution liabilities and
// other payables in CurrentLiabilities. No text when CurrentLiabilities is 0. Problem-marker rule,
// first marker.
void WriteCurrentLiabilityMix(const NarrativeSettings &Settings, QString &Text, double AccountsPayable,
                              double AdvanceReceipts, double ShortTermLoans, double NotesPayable, double Dividends,
                              double Taxes, double Item212005, double Wages, double OtherPayables,
                              double CurrentLiabilities);

// NetMonetary: 111001 + 119004 + 111005 - 211001 - 211002. Problem-marker rule, first marker.
void WriteShortTermInterestAbility(const NarrativeSettings &Settings, QString &Text, double NetMonetary);

// The interest coverage multiple (TotalProfit + Interest) / Interest, told when the interest is at
// least 1e-9 and the profit positive; otherwise why it cannot be told. No problem marker.
void WriteInterestCoverage(const NarrativeSettings &Settings, QString &Text, double TotalProfit, double Interest);
