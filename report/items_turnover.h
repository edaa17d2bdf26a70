#pragma once

// Items of the operating-capability chapter: turnover days of inventory, receivables, payables,
// current, fixed and total assets with the causes of their change, the cash cycle, the operating
// cycle and the verdict on the funds tied up in operations. The days themselves are counted by the
// generators; the items hand them flows, average balances and the period facts.

#include "analysis/analysis_context.h"

#include <QString>

void GetInventoryTurnoverDaysText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetInventoryTurnoverDriversText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetReceivableTurnoverDaysText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetReceivableTurnoverDriversText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetPayableTurnoverDaysText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetPayableTurnoverDriversText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetCashCycleText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetOperatingCycleText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetOperatingCycleVerdictText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetCurrentAssetTurnoverDaysText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetCurrentAssetTurnoverDriversText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetTotalAssetTurnoverText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetTotalAssetTurnoverDriversText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetFixedAssetTurnoverDaysText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetFixedAssetTurnoverDriversText(QString &Text, TAnalysisContext &Context = analysisContext());
// Runs before the fixed-asset turnover sections; it leaves only CurTableName (the income table).
void PrepareTurnoverChartData(TAnalysisContext &Context = analysisContext());
