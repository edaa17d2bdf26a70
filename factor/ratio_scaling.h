#pragma once

// How a ratio object (type "3x") is shown: its values are scaled by its type (a percentage × 100,
// turnover days × the days of the period, amounts per quantity into the money unit ...) and a
// rise or fall of it is told with the type's own verbs. Only the object row is scaled, never the
// factor rows.

#include "analysis/analysis_context.h"
#include "factor/object_formula.h"

#include <QString>

struct TRatioScaling {
    long double Factor = 1;
    // Half-years, quarters or months into the year of the analysis period for the cumulative
    // types "38" and "39" outside year ends, else 0.
    int PeriodMultiplier = 0;
    QString Up = QStringLiteral("增加");
    QString Down = QStringLiteral("减少");
};

// The scaling of a type for the context's period kind, money unit and analysis period label. A
// period kind other than 年, 年中, 季, 月 (and for "34" a money unit other than the four) scales
// by 0; a type that is no ratio type by 1.
TRatioScaling RatioObjectScaling(const QString &TypeCode, const TAnalysisContext &Context);

// The object row (the last) of a factor table with its values, changes and effects multiplied.
void ScaleObjectRow(Tbiao &Table, long double Factor);

// The number of periods of a factor table (3n + 1 columns).
int FactorTablePeriods(const Tbiao &Table);
