#pragma once

// Tables of the company's development: the trend of equity, profit and sales (b024) and the
// growth indicators of the four-abilities report (no code, no gate).

#include "exhibits/table_frame.h"

#include <optional>

// b024 "发展趋势表": growth table; std::nullopt when switched off.
std::optional<TExhibitTable> MakeDevelopmentTrendTable(TAnalysisContext &Context = analysisContext());
void BuildDevelopmentTrendTable();

// "发展能力指标": growth fractions of revenue, net profit and equity, and the net profit of each
// shown period; std::nullopt when a growth rate of a shown period has a zero base.
std::optional<TExhibitTable> MakeDevelopmentCapabilityTable(TAnalysisContext &Context = analysisContext());
void BuildDevelopmentCapabilityTable();
