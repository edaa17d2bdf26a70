#pragma once

// Items of the coordination chapter (long-term funding, operating funds, cash payment ability and
// the overall coordination across two periods), of the development chapter (funds newly created
// by the company, savings from a faster current-asset turnover) and the operating-risk
// (break-even) text of the risk chapter.

#include "analysis/analysis_context.h"

#include <QString>

void GetLongTermFundingCoordinationText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetOperatingFundingCoordinationText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetCashPaymentAbilityText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetOverallCoordinationText(QString &Text, TAnalysisContext &Context = analysisContext());
// No text when the first comparison period is not earlier than the analysis period.
void GetSelfDevelopmentText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetTurnoverSavingsText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetOperatingRiskText(QString &Text, TAnalysisContext &Context = analysisContext());

// Fixed and variable costs of period 0: the five cost items 401504, 401505, 414502, 414593 and
// 414506 times the fixed and variable shares of the company's Db_Cost rows, paired by row order.
struct TCostSplit {
    double Fixed = 0;
    double Variable = 0;
};
TCostSplit CostSplit(TAnalysisContext &Context = analysisContext());
