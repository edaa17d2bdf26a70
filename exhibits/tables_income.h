#pragma once

// The tables of the profit and cost chapters: realised profit and its sources with their growth
// (b002), and the costs and expenses as shares of their own total (b003) and of operating revenue
// (b004). All three read the income statement of the current company, the cumulative one in
// cumulative mode.

#include "exhibits/table_frame.h"

#include <optional>

// b002 "实现利润增减变化表": growth table of revenue, profit and the sources of profit.
std::optional<TExhibitTable> MakeProfitChangeTable(TAnalysisContext &Context = analysisContext());
void BuildProfitChangeTable();

// b003 "成本构成表(占成本费用总额的比例)": structure table on the total of the 4015/4145 families.
std::optional<TExhibitTable> MakeCostStructureTable(TAnalysisContext &Context = analysisContext());
void BuildCostStructureTable();

// b004 "成本构成变化情况表(占营业收入的比例)": structure table on operating revenue.
std::optional<TExhibitTable> MakeCostToRevenueTable(TAnalysisContext &Context = analysisContext());
void BuildCostToRevenueTable();
