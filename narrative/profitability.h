#pragma once

// The profitability chapter: the summary of the return ratios, the change of the return on equity,
// on total assets and of the cost-profit ratios, and the returns on operating assets and outside
// investments against the cost of debt. Amounts in 万元; value pairs hold the analysis period in
// entry 0 and the comparison period in entry 1; threshold arrays are ValueOne to ValueFour of the
// analysis code named. Returns are not annualised except in WriteInvestmentVsOperatingReturn.

#include "narrative/narrative_settings.h"

#include <QString>
#include <QStringList>

// The return ratios of the analysis period, the operating assets and their return, and the return
// on outside investment (LongTermInvestment: every invested asset, 111002 + 121100 + 117001) when
// it shows as more than 0.00 %. No text when Revenue,
// AverageTotalAssets, AverageEquity, CostTotal or OperatingAssets is zero. PeriodKind is not read.
void WriteProfitabilitySummary(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                               const QString &Period, long double NetProfit, long double TotalProfit,
                               long double OperatingProfit, long double LongTermInvestment, long double Revenue,
                               long double AverageEquity, long double CostTotal, long double OperatingAssets,
                               long double AverageTotalAssets, long double InterestExpense,
                               long double InvestmentIncome, QString &Text);
// Its two sentences, which it runs together: the return ratios, and the operating assets with their
// return and that of the outside investments.
QString ProfitabilityReturns(const NarrativeSettings &Settings, const QString &Subject, const QString &Period,
                             long double NetProfit, long double TotalProfit, long double OperatingProfit,
                             long double Revenue, long double AverageEquity, long double CostTotal,
                             long double AverageTotalAssets, long double InterestExpense);
QString ProfitabilityOfOperatingAssets(const NarrativeSettings &Settings, long double OperatingProfit,
                                       long double LongTermInvestment, long double OperatingAssets,
                                       long double InvestmentIncome);

// The change of NetProfit / AverageEquity (thresholds of 2024), with a warning when a high return
// rests on a debt ratio above ValueOne of 2025 and the return is above ValueOne of 2026. Two
// negative figures in a period make the ratio meaningless, which is said instead. PeriodKind and
// Subject are not read.
void WriteReturnOnEquityChange(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                               const QStringList &Labels, const TParam &NetProfit, const TParam &AverageEquity,
                               const TParam &TotalAssets, const TParam &TotalLiabilities,
                               const TParam &Thresholds2026, const TParam &Thresholds2025,
                               const TParam &Thresholds2024, QString &Text);

// The change of (Profit + InterestExpense) / AverageTotalAssets (thresholds of 2031).
void WriteReturnOnAssetsChange(const NarrativeSettings &Settings, const QString &PeriodKind, const QStringList &Labels,
                               const TParam &Profit, const TParam &InterestExpense, const TParam &AverageTotalAssets,
                               const TParam &Thresholds, QString &Text);

// The change of TotalProfit / CostTotal (2034) and, when PeriodExpenses is non-zero in both
// periods, of TotalProfit / PeriodExpenses (2035). Subject is not read.
void WriteCostProfitRatioChange(const NarrativeSettings &Settings, const QString &Subject, const QStringList &Labels,
                                const TParam &TotalProfit, const TParam &CostTotal, const TParam &PeriodExpenses,
                                const TParam &Thresholds2034, const TParam &Thresholds2035, QString &Text);

// The returns on operating assets (thresholds of 2029) and on outside investment (2030), the latter
// on every invested asset (121100 + 111002 + 117001), which the operating assets then leave out. The pairs are items 133001, 116001 + 146003,
// total assets, 132001, 121100, 111002, 117001, investment income 425001 and operating profit
// 420100. PeriodKind is not read.
void WriteOperatingAndInvestmentReturns(const NarrativeSettings &Settings, const QString &PeriodKind,
                                        const QStringList &Subjects, const QStringList &Labels,
                                        const TParam &Item133001, const TParam &Items116001And146003,
                                        const TParam &TotalAssets, const TParam &Item132001,
                                        const TParam &LongTermInvestment, const TParam &Item111002,
                                        const TParam &Item117001, const TParam &InvestmentIncome,
                                        const TParam &OperatingProfit, const TParam &Thresholds2029,
                                        const TParam &Thresholds2030, QString &Text);
// Its two parts, which it runs together: the operating assets' return (with Subjects[0] in front),
// and the outside investments' on the invested assets; each empty where a base is 0.
QString OperatingAssetsReturnChange(const NarrativeSettings &Settings, const QStringList &Subjects,
                                   const QStringList &Labels, const TParam &OperatingAssets,
                                   const TParam &OperatingProfit, const TParam &Thresholds2029);
QString InvestmentReturnChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &Invested,
                               const TParam &InvestmentIncome, const TParam &Thresholds2030);

// Annualised returns on outside investment (on every invested asset, 111002 + LongTermInvestment +
// 117001) and on operating assets (which leave those out) against the loan rate (financial expenses
// over loans).
// First-marker rule. No text when the invested assets or the loans are zero, when the operating-asset base is zero (unless the investment return is zero, which is
// said), or for an unknown period kind.
void WriteInvestmentVsOperatingReturn(const NarrativeSettings &Settings, const QString &PeriodKind, QString &Text,
                                      long double InvestmentIncome, long double Item111002,
                                      long double LongTermInvestment, long double Item117001, long double OperatingProfit,
                                      long double TotalAssets, long double Item116001, long double Item133001,
                                      long double Item132001, long double Item146003, long double FinancialExpenses,
                                      long double ShortTermLoans, long double LongTermLiabilities);
