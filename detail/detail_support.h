#pragma once

// What the detail analyses share: the sentence settings of the running report and the
// thresholds of parameter "2003" the change sentences are told by.

#include "analysis/analysis_context.h"
#include "narrative/narrative_settings.h"

#include <QString>

#include <optional>

struct TDetailRun;
struct TGrossMarginItem;

// Numbers, labels and modes of the analysis context; the problem-only mode of 问题诊断.
NarrativeSettings DetailNarrativeSettings(const TAnalysisContext &Context);
// ValueOne..ValueFour of "2003" for the company; ParamCodes[0] becomes "2003" as for every read.
TParam ChangeThresholds(TAnalysisContext &Context);

// The comparison sentence of an item of the company (its name, current and previous value):
// an amount, or a ratio held as a fraction told in points.
QString CompanyChangeSentence(const QString &ItemName, long double Current, long double Previous, bool Ratio,
                              TAnalysisContext &Context);
// The same sentence of another subject (a member unit), by the company's thresholds of "2003".
QString ChangeSentence(const QString &Subject, const QString &ItemName, long double Current, long double Previous,
                       bool Ratio, TAnalysisContext &Context);

// The revenue and cost tables of a gross margin: the revenue and cost details for the revenue
// list in the gross-margin chapter, else the profit breakdown for both.
struct TMarginTables {
    QString Revenue;
    QString Cost;
};
TMarginTables MarginTables(const QString &ListTable, const TDetailRun &Run);
// Whether both tables hold rows of the company (CurCorpCode when Company is empty) in period k: a
// margin of a period without them has no figure.
bool MarginPeriodHasRows(const TMarginTables &Tables, int K, const TAnalysisContext &Context,
                         const QString &Company = QString());
// A company's gross margin of period k (CurCorpCode when Company is empty), or its rate (a
// fraction); no rate without revenue.
std::optional<double> GrossMargin(const TGrossMarginItem &Item, const TMarginTables &Tables, bool IsRate, int K,
                                  TAnalysisContext &Context, const QString &Company = QString());
