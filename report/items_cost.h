#pragma once

// The analysis items of the cost chapter: the composition and change of the total costs (成本费用总额,
// the sum of the "4015__" and "4145__" items) and their causes, the change of operating cost and of
// the three period expenses, and the efficiency of administrative and selling expenses.
//
// Every figure comes from the income table; an item that has nothing to say leaves Text as it came.

#include "analysis/analysis_context.h"

#include <QString>

// 成本费用总额 of period k for CurCorpCode.
double TotalCosts(int K, const TAnalysisContext &Context = analysisContext());

void GetCostCompositionText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetTotalCostChangeText(QString &Text, TAnalysisContext &Context = analysisContext());
// Without any blank: ASCII spaces and the full-width blank (U+3000) are removed.
void GetTotalCostDriversText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetOperatingCostChangeText(QString &Text, TAnalysisContext &Context = analysisContext());
// The three expense items write nothing when the comparison period has no such expense.
void GetSellingExpenseChangeText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetAdminExpenseChangeText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetFinancialExpenseChangeText(QString &Text, TAnalysisContext &Context = analysisContext());
// Exhibit buffer: 401003, 414502, 420100.
void GetAdminExpenseEfficiencyText(QString &Text, TAnalysisContext &Context = analysisContext());
// Exhibit buffer: 401003, 414506, 420100.
void GetSellingExpenseEfficiencyText(QString &Text, TAnalysisContext &Context = analysisContext());
