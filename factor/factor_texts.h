#pragma once

// The analysis texts of an analysis object from its factor table: how the object changed from
// the comparison period (PeriodLabels[1]) to the analysis period (PeriodLabels[0]), and which
// factors drove it. Additive and multiplicative objects are placed in bands by the company's
// thresholds of analysis code "2003"; ratio objects are told in their own scale without them.
//
// Unit signs: "￥" a money amount held in 万元 (shown in the money unit), "%" or "％" a ratio held
// as a fraction (shown × 100), any other text written after the number.

#include "analysis/analysis_context.h"
#include "analysis/number_format.h"
#include "factor/object_formula.h"

#include <QString>

// One sentence on the change of an object, or Text untouched when the comparison value is 0.
// Subject is not read. A rate on a threshold joins the band nearer zero.
void DescribeObjectChange(const QString &Subject, const QString &Name, const QString &CurrentValue,
                          const QString &CompareValue, const QString &PeriodLabel, const QString &ComparePeriodLabel,
                          const TParam &Thresholds, const QString &UnitSign, QString &Text,
                          const NumberSettings &Numbers);

// Additive object: the change sentence, then the factors that raised it and those that lowered it
// with their totals, and the net effect. Table sorted descending by effect; Raised and Lowered
// from SplitFactorRows.
QString AdditiveFactorText(const Tbiao &Table, const Tbiao &Raised, const Tbiao &Lowered, int PeriodCount,
                           TAnalysisContext &Context = analysisContext());

// Multiplicative object: the change sentence and, for every factor whose comparison value is not
// 0 and whose effect is not nil, its rate and what it did to the object. Empty when the object
// has neither a comparison value nor a contributing factor.
QString MultiplicativeFactorText(const Tbiao &Table, int PeriodCount, TAnalysisContext &Context = analysisContext());

// Ratio object (type "30" .. "39"): the change in the object's scale, the change of numerator
// (row 0) and denominator (row 1) and which of them drove it. Table in formula order.
QString RatioFactorText(const Tbiao &Table, const QString &TypeCode, const TAnalysisContext &Context = analysisContext());
