#pragma once

// Several items of a statement side by side over the periods: grouped bars of their values
// (comparison charts), of their period-on-period increments (increment charts), the increment
// tables b042 to b044, and the two composite exhibits of the detailed text report: the growth
// rates of the profit items (t059, chart and table) and the liability items (t065, two charts and
// a table).
//
// An increment of period p is its value less that of period p + 1, so only periods
// 0 .. ComparePeriodCount − 1 have one; the increment charts and tables show no others (a table
// column for the oldest period read would only repeat that period's value).

#include "exhibits/table_frame.h"

#include <optional>

// Comparison charts: the items' values, periods 0 .. ComparePeriodCount.
void DrawCashFlowComparisonChart();             // t057 "现金流量对比图"
void DrawAssetItemComparisonChart();            // t062 "资产构成各项对比图"
void DrawCurrentAssetItemComparisonChart();     // t063 "流动资产构成各项对比图"
void DrawCurrentLiabilityItemComparisonChart(); // t064 "流动负债各项对比图"
void DrawCostItemComparisonChart();             // t084 "成本各项构成对比图"

// Increment charts: periods 0 .. ComparePeriodCount − 1.
void DrawAssetItemIncrementChart();            // t089 "资产构成各项增量对比图"
void DrawCurrentAssetItemIncrementChart();     // t090 "流动资产构成各项增量对比图"
void DrawCurrentLiabilityItemIncrementChart(); // t091 "流动负债各项增量对比图"

// Increment tables (indicator kind): one record per item, an amount cell per period that has an
// increment, at most three. Nothing when the table is switched off or no period has an increment.
std::optional<TExhibitTable> MakeAssetItemIncrementTable(TAnalysisContext &Context = analysisContext());
std::optional<TExhibitTable> MakeCurrentAssetItemIncrementTable(TAnalysisContext &Context = analysisContext());
std::optional<TExhibitTable> MakeCurrentLiabilityItemIncrementTable(TAnalysisContext &Context = analysisContext());
void BuildAssetItemIncrementTable();            // b042
void BuildCurrentAssetItemIncrementTable();     // b043
void BuildCurrentLiabilityItemIncrementTable(); // b044

// t059: growth rates (per cent, against the signed value of the period before; 0 where that is 0)
// of revenue and four costs, the first four as bars, all five in the table "利润各项增减率表".
void DrawProfitItemGrowthChart();

// t065: "负债各项对比图" handed straight to the writer of the running report, then
// "负债各项增量对比图", whose picture is left for the caller, and the table "负债各项增量表".
// Ends after the first chart when its picture cannot be handed over.
void DrawLiabilityItemCharts();
