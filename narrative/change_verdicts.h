#pragma once

// Verdicts on how two related figures moved together between the comparison period and the
// analysis period: investment income against the investment base, short-term solvency against
// turnover and earnings, inventory and receivables against sales, the funds tied up in the operating
// cycle, and total assets against revenue.
//
// Pairs hold the analysis period in entry 0 and the comparison period in entry 1; band arrays are
// ValueOne to ValueFour (B0..B3) of an analysis code. Each verdict replaces Text; a problem verdict
// carries "@" and every generator ends with the problem-marker rule (first marker). Where a guard
// fails Text keeps what it held.

#include "narrative/narrative_settings.h"

#include <QString>

// InvestmentBase: 111002 + 121100 + 117001; IncomeBands of analysis code "2044", ReturnBands "2030".
// A zero or negative base or a zero previous income gives the return of the period alone (appended)
// or "对外投资或投资收益为零。".
void WriteInvestmentReturnChange(const NarrativeSettings &Settings, const TParam &InvestmentIncome,
                                 const TParam &InvestmentBase, const TParam &IncomeBands,
                                 const TParam &ReturnBands, QString &Text);

// CurrentAssetDays: days of current assets against revenue; Earnings: the item's operating-earnings
// measure. An unchanged current ratio gives no text.
void WriteShortTermSolvencyChange(const NarrativeSettings &Settings, const TParam &CurrentRatio,
                                  const TParam &CurrentAssetDays, const TParam &Earnings, QString &Text);

// Inventory: average inventory. No text when an inventory or the previous sales are 0.
void WriteInventoryChangeVerdict(const NarrativeSettings &Settings, const TParam &Sales, const TParam &Inventory,
                                 const TParam &SalesBands, const TParam &InventoryBands, QString &Text);

// Only the closing sentence on profit reaches the text, so the bands are not read. No text when a
// revenue or receivables value is 0 or the turnover did not change.
void WriteReceivablesChangeVerdict(const NarrativeSettings &Settings, const TParam &Revenue,
                                   const TParam &Receivables, const TParam &Profit, const TParam &RevenueBands,
                                   const TParam &ReceivablesBands, QString &Text);

// Arrays of all periods, entries 0 and 1 read; Bands of analysis code "2045". A rate on a bound
// takes the band below it (1 is a large rise, -1 a multiple fall).
void WriteOperatingOccupancyChange(const NarrativeSettings &Settings, const TParam &Inventory, const TParam &Cost,
                                   const TParam &Receivables, const TParam &Revenue, const TParam &Bands,
                                   QString &Text);

// Bands of analysis code "2046" (B0 and B1 read). No text when average total assets or the previous
// revenue are 0.
void WriteAssetGrowthVsRevenue(const NarrativeSettings &Settings, const TParam &Revenue,
                               const TParam &AverageTotalAssets, const TParam &Bands, QString &Text);
