#pragma once

// Risk verdicts: the operating risk told by the break-even point and the safety margin of sales (a
// full and a brief form), the financial risk told by the financial risk coefficient of the capital
// structure, whether more borrowing pays, and the change of total liabilities.
//
// Amounts in 万元; threshold arrays are ValueOne to ValueFour (T0..T3) of the named analysis code.
// Text comes last; a failed guard leaves it as it came.

#include "narrative/narrative_settings.h"

#include <QString>

// Subject: the company; Period: the analysis period's label. V variable cost, R revenue, S sales
// revenue, F fixed cost, X other variable cost; Thresholds of analysis code "2047". No text when
// S - V, S - V - X or R is 0. Problem-marker rule, first marker.
void WriteBreakEvenAnalysis(const NarrativeSettings &Settings, const QString &Subject, const QString &Period,
                            double VariableCost, double Revenue, double SalesRevenue, double FixedCost,
                            double OtherVariableCost, const TParam &Thresholds, QString &Text);

// The brief form: no problem marker. No text when S - V, S - V - X, R or S is 0.
void WriteBreakEvenBrief(const NarrativeSettings &Settings, const QString &Subject, const QString &Period,
                         double VariableCost, double Revenue, double SalesRevenue, double FixedCost,
                         double OtherVariableCost, const TParam &Thresholds, QString &Text);

// I interest, P total profit, L interest-bearing long-term debt, B short-term loans, E equity;
// Revenue, GrossProfit and Thresholds are not read. The texts for no debt, a negative interest and a
// loss end the generator before the problem-marker rule.
void WriteDebtRiskAnalysis(const NarrativeSettings &Settings, const QString &Subject, const QString &Period,
                           double Interest, double TotalProfit, double LongTermDebt, double ShortTermLoans,
                           double Equity, double Revenue, double GrossProfit, const TParam &Thresholds,
                           QString &Text);

// Whether more borrowing pays. Flag: the chapter on the feasibility of more borrowing; without it
// the margin of revenue over interest is judged against T0 and T1 of "2048" and appended. Subject
// and Period are not read; no problem marker.
void WriteDebtFinancingEffect(const NarrativeSettings &Settings, const QString &Subject, const QString &Period,
                              double Interest, double TotalProfit, double LongTermDebt, double ShortTermLoans,
                              double Equity, double Revenue, double GrossProfit, const TParam &Thresholds,
                              bool Flag, QString &Text);

// Values: total liabilities, entry 0 the analysis period, entry 1 the comparison period; Thresholds
// of "2020". A growth on a bound takes the band below it.
void WriteLiabilityScaleChange(const NarrativeSettings &Settings, const TParam &Values, const TParam &Thresholds,
                               QString &Text);
