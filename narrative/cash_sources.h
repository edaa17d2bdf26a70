#pragma once

// Where the period's cash came from and where it went: the largest inflow and outflow items, the
// largest and second-largest inflow sources (and how an operating cash gap or the debts were
// covered), how the operating, investing and financing activities fund each other, and the largest
// outflow category. Amounts are the analysis period's, in 万元.

#include "narrative/narrative_settings.h"

#include <QString>
#include <QStringList>

// InflowNames/OutflowNames: up to four item names, largest first, empty for missing ones. Appends.
void WriteLargestCashItems(const NarrativeSettings &Settings, const QStringList &Labels,
                           const QStringList &InflowNames, const QStringList &OutflowNames, QString &Text);

// Thresholds: T0 = ValueOne, T1 = ValueTwo of analysis code "2043". TotalInflow: the inflow
// subtotals ("6_1100"); the nets 610100, 630100, 620100; the sources 611001, 621001 + 621004,
// 631001, 631003 and 621002. Text keeps what it held when TotalInflow is 0; a ratio whose divisor is
// 0 leaves its clause out.
void WriteCashInflowSources(const NarrativeSettings &Settings, const TParam &Thresholds, QString &Text,
                            double TotalInflow, double OperatingNet, double FinancingNet, double InvestingNet,
                            double SalesReceipts, double Disposals, double Absorbed, double Borrowings,
                            double InvestmentIncome);

// The nets 620100, 610100, 630100 and 600100; T: ValueOne of "2037". Nothing when Financing is 0.
// Problem-marker rule, every marker.
void WriteActivityFundingBalance(const NarrativeSettings &Settings, const QStringList &Labels,
                                 const QStringList &Subjects, double Investing, double Operating, double Financing,
                                 double NetCash, double T, QString &Text);

// TotalOutflow: the outflow subtotals ("6_2100"); the seven categories as the analysis item sums
// them; Other is not read. Nothing when TotalOutflow is 0.
void WriteLargestCashOutflow(const NarrativeSettings &Settings, QString &Text, double TotalOutflow, double Purchases,
                             double Wages, double Taxes, double AssetPurchases, double ExternalInvestment,
                             double DebtRepayment, double ProfitDistribution, double Other);
