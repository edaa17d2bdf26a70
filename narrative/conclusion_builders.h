#pragma once

// Sentences of the conclusion report, the report of one period without comparison periods. Each
// builder takes figures of the analysis period (万元) and sometimes bounds (fractions: 0.6 is
// 60 %), assigns its sentence to Text, and leaves Text as it came where it makes none. None
// writes the problem marker.

#include "narrative/narrative_settings.h"

#include <QString>
#include <QStringList>

// Where the profit comes from, or why there is a loss, with the non-zero components named.
// No sentence when TotalProfit is zero.
void WriteConclusionProfitSources(const NarrativeSettings &Settings, const QString &Subject, const QString &Period,
                                  QString &Text, long double TotalProfit, long double OperatingProfit,
                                  long double InvestmentIncome, long double NonOperatingResult,
                                  long double PriorYearAdjustment);

// Revenue, and with a non-zero Cost the cost and the two margins (fractions).
void WriteConclusionOperatingResults(const NarrativeSettings &Settings, const QString &Subject, const QString &Period,
                                     QString &Text, long double Revenue, long double Cost, long double GrossMargin,
                                     long double OperatingMargin);

// The cost total and its share of revenue; needs both non-zero.
void WriteConclusionCostTotal(const NarrativeSettings &Settings, const QString &Period, QString &Text,
                              long double TotalCost, long double Revenue);

// Each non-zero cost line with its share of revenue; needs a non-zero Revenue.
void WriteConclusionCostComposition(const NarrativeSettings &Settings, QString &Text, long double Cost,
                                    long double Revenue, long double SellingExpenses, long double AdminExpenses,
                                    long double FinancialExpenses);

// How much of the cost can be cut: RigidCost's share of TotalCost against the two bounds (strict);
// between them the three largest cost items (Names[0..2]) are listed.
void WriteConclusionCostFlexibility(const NarrativeSettings &Settings, const QStringList &Names, QString &Text,
                                    long double RigidCost, long double TotalCost, long double UpperShare,
                                    long double LowerShare);

// Balance-sheet summary; its amounts are always told in 万元 with two decimals.
void WriteConclusionBalanceSheet(const NarrativeSettings &Settings, QString &Text, long double TotalAssets,
                                 long double TotalLiabilities, long double Capital, long double OwnersEquity,
                                 long double CurrentAssets, long double FixedAssets, long double LongTermInvestment,
                                 long double CurrentLiabilities, long double ShortTermLoans, long double LongTermDebt);

// Asset type by the shares of fixed assets, current assets and long-term investment (a later rule
// that holds replaces an earlier one). No sentence when TotalAssets is zero.
void WriteConclusionAssetType(const NarrativeSettings &Settings, QString &Text, long double FixedAssets,
                              long double TotalAssets, long double CurrentAssets, long double LongTermInvestment,
                              long double FixedShareBound, long double CurrentShareBound,
                              long double InvestmentShareBound);

// Whose money the company works with, by the debt ratio. No sentence when TotalAssets is zero.
void WriteConclusionCapitalStructure(const NarrativeSettings &Settings, QString &Text, long double TotalAssets,
                                     long double TotalLiabilities, long double HighDebtBound,
                                     long double LowDebtBound);

// Total-asset turnover, inventory and receivable days and the operating cycle. No sentence when
// AverageTotalAssets, Cost or Revenue is zero, or for a period kind other than the four words.
// Payables is accepted and not used.
void WriteConclusionTurnover(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                             const QString &Period, long double Revenue, long double AverageTotalAssets,
                             long double AverageInventory, long double Cost, long double AverageReceivables,
                             long double Payables, QString &Text);
