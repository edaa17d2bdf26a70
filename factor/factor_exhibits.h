#pragma once

// The display tables and charts of an analysis object from its factor table. A display table is a
// Tbiao whose row 0 holds the column titles; a chart is asked of the renderer (TChartYS) through
// DrawRequestedChart and comes back as its picture (null when no drawer is installed or the
// renderer draws nothing).

#include "analysis/analysis_context.h"
#include "factor/object_formula.h"

#include <QImage>
#include <QString>

class TOutputWord;

// Additive object: the factors that raised it (with 增加项小计), those that did not change (不变项小计)
// and those that lowered it (减少项小计), then 合计. Subtotals and the total add the factors with
// the sign they have in the formula, so 合计 is the object itself.
Tbiao AdditiveFactorTable(const Tbiao &Table, const TFactorSplit &Split, int PeriodCount,
                          const TAnalysisContext &Context = analysisContext());

// Multiplicative object: every factor's values, change and influence on the object (its effect
// less the object's comparison value), then the object. Table after ScaleMoneyRows.
Tbiao MultiplicativeFactorTable(const Tbiao &Table, int PeriodCount, const TAnalysisContext &Context = analysisContext());

// Ratio object: numerator, denominator and the scaled object over the analysis and comparison
// period. For types "38" and "39" the period multiplier goes to Context.PeriodMonths.
Tbiao RatioFactorTable(const Tbiao &Table, const QString &TypeCode, TAnalysisContext &Context = analysisContext());

// Bars a reader still tells apart on the chart picture.
constexpr int ReadableFactorBars = 20;

// Waterfall of an additive object: each factor's change of pair 0 (negated after "-") floating on
// the running total of those before it. Table of at least two factors. Of more than
// ReadableFactorBars factors the largest (by size, either sign) keep their bars in their order and
// the others are summed into one last bar "其余N项", so the chart stays readable and ends where
// the object does.
QImage AdditiveFactorChart(const Tbiao &Table, const TAnalysisContext &Context = analysisContext());

// One factor (row 0) beside the object (row 1) over the periods, the object on the right axis;
// both scaled by UnitSign (the money unit, × 100 for a percentage).
QImage MultiplicativeFactorChart(const Tbiao &TwoRowTable, int PeriodCount, const QString &UnitSign,
                                 const TAnalysisContext &Context = analysisContext());

// The scaled ratio from the oldest period to the analysis period as a line.
QImage RatioFactorChart(const Tbiao &Table, int PeriodCount, const QString &TypeCode,
                        TAnalysisContext &Context = analysisContext());

// A display table into the Word document as it stands (rows of only zero values left out).
void WriteFactorTableToWord(const Tbiao &Table, TOutputWord &Word, const QString &Caption);
