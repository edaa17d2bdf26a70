#pragma once

// Items of the profitability chapter: the summary of profitability, the returns of operating
// assets and of outside investments, the return on equity, on assets and the cost-profit ratio,
// each with the causes of its change.

#include "analysis/analysis_context.h"

#include <QString>

void GetProfitabilitySummaryText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetOperatingAndInvestmentReturnText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetInvestmentReturnChangeText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetInvestmentVsOperatingReturnText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetReturnOnEquityText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetReturnOnEquityDriversText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetReturnOnAssetsText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetReturnOnAssetsDriversText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetCostProfitRatioText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetCostProfitRatioDriversText(QString &Text, TAnalysisContext &Context = analysisContext());

// Total assets of period k (0 or 1) averaged with those at the end of the period before it (not
// the previous comparison period): the mean when both are non-zero, else the one that is.
double AverageTotalAssetsByPriorPeriod(int K, TAnalysisContext &Context = analysisContext());
