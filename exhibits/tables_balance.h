#pragma once

// The tables of the asset-structure and capital-structure chapters, from the balance sheet
// (period-end balances, never a cumulative table): total assets, current assets and liabilities
// with equity broken into parts with their shares (b005, b006, b008), and the growth of the main
// asset items, the liabilities and owners' equity (b007, b009, b010).

#include "exhibits/table_frame.h"

#include <optional>

// b005 "资产构成表".
std::optional<TExhibitTable> MakeAssetStructureTable(TAnalysisContext &Context = analysisContext());
void BuildAssetStructureTable();

// b006 "流动资产构成表".
std::optional<TExhibitTable> MakeCurrentAssetStructureTable(TAnalysisContext &Context = analysisContext());
void BuildCurrentAssetStructureTable();

// b007 "主要资产项目变化情况表".
std::optional<TExhibitTable> MakeMainAssetChangeTable(TAnalysisContext &Context = analysisContext());
void BuildMainAssetChangeTable();

// b008 "负债及权益构成表".
std::optional<TExhibitTable> MakeLiabilityEquityStructureTable(TAnalysisContext &Context = analysisContext());
void BuildLiabilityEquityStructureTable();

// b009 "负债变化情况表".
std::optional<TExhibitTable> MakeLiabilityChangeTable(TAnalysisContext &Context = analysisContext());
void BuildLiabilityChangeTable();

// b010 "所有者权益变化表".
std::optional<TExhibitTable> MakeEquityChangeTable(TAnalysisContext &Context = analysisContext());
void BuildEquityChangeTable();
