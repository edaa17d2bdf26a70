#pragma once

// What the detail analyses share: the sentence settings of the running report and the
// thresholds of parameter "2003" the change sentences are told by.

#include "analysis/analysis_context.h"
#include "narrative/narrative_settings.h"

#include <QString>

// Numbers, labels and modes of the analysis context; the problem-only mode of 问题诊断.
NarrativeSettings DetailNarrativeSettings(const TAnalysisContext &Context);
// ValueOne..ValueFour of "2003" for the company; ParamCodes[0] becomes "2003" as for every read.
TParam ChangeThresholds(TAnalysisContext &Context);

// The comparison sentence of an item of the company (its name, current and previous value):
// an amount, or a ratio held as a fraction told in points.
QString CompanyChangeSentence(const QString &ItemName, long double Current, long double Previous, bool Ratio,
                              TAnalysisContext &Context);
