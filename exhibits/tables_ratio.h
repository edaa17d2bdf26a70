#pragma once

// The ratio indicator tables of the solvency, profitability and operating-capability chapters
// (b011, b013, b017, b018) and their collectors, which leave the same indicators in the exhibit
// buffer for the problem-diagnosis report instead of writing a table.
//
// Only the shown periods 0..min(ComparePeriodCount, 2) are computed, so an older comparison period,
// which no cell shows, cannot take a table away. A collector whose table is switched off or
// cannot be computed empties the buffer (count 0, no names): the diagnosis table that follows then
// writes nothing rather than the figures another item left there.

#include "exhibits/table_frame.h"
#include "analysis/analysis_context.h"

#include <optional>

// b011 "偿债能力指标表": current, quick and debt ratio and interest cover. std::nullopt when the
// table is off, or current liabilities or total assets are 0 in a shown period. No interest at
// all gives an interest cover of 0, not a missing table.
std::optional<TExhibitTable> MakeSolvencyTable(TAnalysisContext &Context = analysisContext());
void BuildSolvencyTable();
// The four b011 rows; a period from the first failing one on keeps 0.
void CollectSolvencyIndicators(TAnalysisContext &Context = analysisContext(), TExhibitBuffer &Buffer = exhibitBuffer());

// b013 "盈利能力指标表(%)": margins and returns in per cent, not annualised. std::nullopt when the
// table is off, or revenue, the cost total or an average balance is 0 in a shown period.
std::optional<TExhibitTable> MakeProfitabilityTable(TAnalysisContext &Context = analysisContext());
void BuildProfitabilityTable();
// b013 rows 1 to 4 (the gross margin is not kept).
void CollectProfitabilityIndicators(TAnalysisContext &Context = analysisContext(),
                                    TExhibitBuffer &Buffer = exhibitBuffer());

// b017 "资产周转速度表 单位(天)": asset days and the cash cycle, rounded to the report's decimals.
// std::nullopt when the table is off or revenue is 0 in a shown period; no operating cost leaves
// the inventory and payable days of that period at 0.
std::optional<TExhibitTable> MakeAssetTurnoverTable(TAnalysisContext &Context = analysisContext());
void BuildAssetTurnoverTable();
void CollectAssetTurnoverIndicators(TAnalysisContext &Context = analysisContext(),
                                    TExhibitBuffer &Buffer = exhibitBuffer());

// b018 "营运能力指标表 单位(天)": inventory, receivable and payable days and the operating cycle.
// std::nullopt when the table is off or revenue or operating cost is 0 in a shown period.
std::optional<TExhibitTable> MakeOperatingCapabilityTable(TAnalysisContext &Context = analysisContext());
void BuildOperatingCapabilityTable();
void CollectOperatingCapabilityIndicators(TAnalysisContext &Context = analysisContext(),
                                          TExhibitBuffer &Buffer = exhibitBuffer());

