#pragma once

// Analysis items of cash-flow effectiveness and sufficiency, working capital and the need for
// operating funds, current and quick ratio, the cost level and the return on internal operating
// assets; the table "现金流入流出对比表" and the per-period cash totals of the cash-flow chapter.
//
// Values are read for CurCorpCode unless an item says otherwise; income figures from db_lirc in
// cumulative mode (else db_lir), cash figures from db_xianjc (else db_xianj), balances from
// db_zich. An item with nothing to say leaves Text as it came.

#include "analysis/analysis_context.h"

#include <QString>

void GetFreeCashFlowText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetSalesCashCollectionText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetCashGenerationText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetAssetCashReturnText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetOperatingCashRecoveryText(QString &Text, TAnalysisContext &Context = analysisContext());
// Also sets PeriodsPerYear from PeriodKindWord. The three-year adequacy is 0 with fewer than three
// comparison periods or when the three periods' uses sum to 0.
void GetCashSufficiencyText(QString &Text, TAnalysisContext &Context = analysisContext());

// The five largest inflow and outflow items of the analysis period; nothing in the indicator
// report or when either list has fewer than five items.
void GetLargestCashItemsText(QString &Text, TAnalysisContext &Context = analysisContext());
// Into the active report writer when table 37 is switched on and both lists have five items.
void WriteCashInOutComparisonTable(TAnalysisContext &Context = analysisContext());
// cashFlowState().CashChangeTotals[k] = 610100 + 620100 + 630100 for every period k.
void LoadCashFlowTotals(TAnalysisContext &Context = analysisContext());

void GetInvestmentStructureChangeText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetWorkingCapitalChangeText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetWorkingCapitalNeedVsSalesText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetWorkingCapitalNeedChangeText(QString &Text, TAnalysisContext &Context = analysisContext());

void GetCurrentRatioDriversText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetQuickRatioDriversText(QString &Text, TAnalysisContext &Context = analysisContext());
// Verdicts on the ratio of period 0 against the company's bounds; no text when any period's
// current liabilities are 0.
void GetCurrentRatioLevelText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetQuickRatioLevelText(QString &Text, TAnalysisContext &Context = analysisContext());

// Leaves the exhibit buffer holding 401003 and 401504.
void GetOperatingCostLevelText(QString &Text, TAnalysisContext &Context = analysisContext());
// Period 1 read for CompareCorpCode.
void GetOperatingAssetReturnDriversText(QString &Text, TAnalysisContext &Context = analysisContext());
