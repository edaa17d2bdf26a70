#pragma once

// Tables of the funds-coordination and operating-risk chapters: the change of the working capital
// and of the long-term sources and uses of funds (b020), of the operating current assets and
// liabilities (b021, two tables), and the break-even and risk coefficients of each period (b022).

#include "exhibits/table_frame.h"

#include <QList>

#include <optional>

// b020 "营运资本增减变化表": growth table from the balance sheet; std::nullopt when switched off.
std::optional<TExhibitTable> MakeWorkingCapitalChangeTable(TAnalysisContext &Context = analysisContext());
void BuildWorkingCapitalChangeTable();

// b021 "经营性资产增减变化表" and "经营性负债增减变化表", each reading only its own items (the
// liabilities' rest reads 流动负债合计, the assets' 流动资产合计); std::nullopt when switched off.
std::optional<TExhibitTable> MakeOperatingAssetTable(TAnalysisContext &Context = analysisContext());
std::optional<TExhibitTable> MakeOperatingLiabilityTable(TAnalysisContext &Context = analysisContext());
void BuildOperatingAssetTable();
void BuildOperatingLiabilityTable();

// b022 "经营风险指标表": growth layout whose cells are indicator values (no money unit).
// std::nullopt when switched off or when an indicator of a period the table uses cannot be
// computed (a zero divisor).
std::optional<TExhibitTable> MakeOperatingRiskTable(TAnalysisContext &Context = analysisContext());
void BuildOperatingRiskTable();
