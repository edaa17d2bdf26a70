#pragma once

// How real the booked revenue and profit are: how much of the revenue stayed in new receivables,
// operating profit less the profit share of the new receivables and less the bad assets, and where
// the booked profit comes from. The analysis item calls the three in this order and joins their
// texts, so one may end with "，" and the next continue the sentence. Amounts in 万元, current
// period unless said otherwise. Each keeps Text as it came when its guard fails.

#include "narrative/narrative_settings.h"

#include <QString>
#include <QStringList>

// SalesCash 611001; Receivables 113001 (entry 0 current, entry 1 previous); Revenue 401003. Assigns,
// then appends. Nothing when Revenue is 0.
void WriteRevenueQuality(const NarrativeSettings &Settings, const QStringList &Labels, double SalesCash,
                         const TParam &Receivables, double Revenue, QString &Text);

// Appends. NewReceivables: 113001 current - previous; BusinessProfit 410100; BadAssets 116001 +
// 146003; CostTotal 401504 + 401505 + 414502 + 414593 + 414506. OperatingCash, TotalProfit,
// InvestmentIncome and OperatingProfitAgain are not read; RevenueAgain (the same revenue) divides the
// new receivables. Nothing unless OperatingProfit, Revenue, RevenueAgain and CostTotal are non-zero.
void WriteAdjustedOperatingProfit(const NarrativeSettings &Settings, const QStringList &Labels, QString &Text,
                                  double OperatingProfit, double OperatingCash, double NewReceivables,
                                  double BusinessProfit, double Revenue, double BadAssets, double CostTotal,
                                  double TotalProfit, double InvestmentIncome, double OperatingProfitAgain,
                                  double RevenueAgain);

// SourceName: the main non-recurring source ("营业外收支业务", "补贴收入" or "以前年度调整");
// NonRecurring: 427001 - 427501 + 426001. Assigns the source sentence (when the total profit is
// positive), then appends the untrue-part sentences. Nothing unless TotalProfit, Revenue and CostTotal
// are non-zero.
void WriteProfitSourceReliability(const NarrativeSettings &Settings, const QStringList &Labels,
                                  const QString &SourceName, double TotalProfit, double OperatingProfit,
                                  double InvestmentIncome, double NonRecurring, double NewReceivables, double Revenue,
                                  double BusinessProfit, double BadAssets, double CostTotal, QString &Text);
// Its untrue-part sentences alone, which weigh the new receivables (empty where it appends none).
QString ProfitWithoutUntrueParts(const NarrativeSettings &Settings, double TotalProfit, double OperatingProfit,
                                 double InvestmentIncome, double NewReceivables, double Revenue, double BusinessProfit,
                                 double BadAssets, double CostTotal);
