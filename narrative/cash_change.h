#pragma once

// Cash-flow sentences of the change between the comparison period and the analysis period: whether
// operating cash covers debt service and investment, the four net cash-flow lines, total inflow or
// outflow, the stability of sales receipts and the rigidity of wage payments, why net operating cash
// flow moved differently from operating profit, and the free cash flow.
//
// Value arrays: entry 0 the analysis period, entry 1 the comparison period (万元). Thresholds are
// ValueOne to ValueFour (T0..T3) of the named analysis code; Labels the period labels.

#include "narrative/narrative_settings.h"
#include "analysis/analysis_context.h"

#include <QString>
#include <QStringList>

// Appends. DepreciationShare 720103 / 610100; DebtPaybackYears (211001 + 220100) / (k × 610100), k
// the periods in a year; DebtRepaymentRate and DebtRepaymentYears the period's rate of repayment
// and the years its pace takes, as 现金偿债能力指标 gives them (TDebtRepayment); ThreeYearCoverage 0
// when too few periods; OperatingCash 610100; InterestBearingDebt 211001 + 220100 - 223001 - 223002
// + 213001.
void WriteOperatingCashSufficiency(const NarrativeSettings &Settings, QString &Text, double DepreciationShare,
                                   double DebtPaybackYears, double DebtRepaymentRate, double DebtRepaymentYears,
                                   double ThreeYearCoverage, double OperatingCash, double InterestBearingDebt);

// The four net flows 600100, 620100, 610100, 630100 with the thresholds of "2057" to "2060", one line
// each (lines end with "\r", the three after the first indented by four blanks). ProfitGap (the text
// of GetOperatingCashVsProfitText), when not empty, is a line of its own after the operating line.
// Subjects is not read.
void WriteNetCashFlowChanges(const NarrativeSettings &Settings, const QStringList &Labels,
                             const QStringList &Subjects, const TParam &NetCash, const TParam &Investing,
                             const TParam &Operating, const TParam &Financing, const TParam &ThresholdsNet,
                             const TParam &ThresholdsOperating, const TParam &ThresholdsInvesting,
                             const TParam &ThresholdsFinancing, const QString &ProfitGap, QString &Text);

// ItemName "现金流入" or "现金流出"; the profit-change sentence of the total. Subjects is not read.
void WriteCashTotalChange(const NarrativeSettings &Settings, const QStringList &Labels, const QStringList &Subjects,
                          const QString &ItemName, const TParam &Values, const TParam &Thresholds, QString &Text);

// Values: |611100| (sales receipts) or |612503| (wage payments); Thresholds "2000". Text keeps what
// it held when the previous value is 0. Problem-marker rule, first marker.
void WriteSalesCashReceiptsChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &Values,
                                  const TParam &Thresholds, QString &Text);
void WriteWagePaymentsChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &Values,
                             const TParam &Thresholds, QString &Text);

// As GetOperatingCashVsProfitText passes them: S the sum of the current items 720100..720111, the
// rates of operating profit and of net operating cash flow, the ratios of 720112..720114 (not read),
// the current operating profit and net operating cash flow, the current 720112 (inventory), 720113
// (receivables), 720114 (payables), the two figures again (not read); Thresholds "2000". With an
// operating profit of 0 the relative difference cannot be formed, and the items are explained.
void WriteCashFlowProfitGap(const NarrativeSettings &Settings, const QStringList &Labels, double S,
                            double ProfitRate, double CashRate, double Ratio112, double Ratio113, double Ratio114,
                            double OperatingProfit, double OperatingCash, double V112, double V113, double V114,
                            double OperatingCashAgain, double OperatingProfitAgain, const TParam &Thresholds,
                            QString &Text);

// FreeCash and the free cash flow left after the expansion of operations; Thresholds "2008".
// Nothing when FreeCash is 0.
void WriteFreeCashFlow(const NarrativeSettings &Settings, const QStringList &Labels, double FreeCash,
                       double FreeCashAfterExpansion, const TParam &Thresholds, QString &Text);
