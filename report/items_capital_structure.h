#pragma once

// The analysis items of the capital-structure chapter: the composition of liabilities and equity
// and of current liabilities, the change of total liabilities and its scale and causes, the change
// of owners' equity and its causes. All figures from db_zich.

#include "analysis/analysis_context.h"

#include <QString>

void GetLiabilityEquitySummaryText(QString &Text, TAnalysisContext &Context = analysisContext());
// Exhibit buffer: 211001, 212001, 211002, 212008, 212007, 212002, 210100.
void GetCurrentLiabilityMixText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetTotalLiabilitiesChangeText(QString &Text, TAnalysisContext &Context = analysisContext());
// Exhibit buffer: 200100, 211001, 212001, 212008, 210100, 220100.
void GetLiabilityScaleChangeText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetTotalLiabilitiesDriversText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetOwnersEquityChangeText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetOwnersEquityDriversText(QString &Text, TAnalysisContext &Context = analysisContext());
