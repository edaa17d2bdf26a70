#pragma once

// The analysis items of the asset-structure chapter: the composition of assets, the asset type,
// the composition of current assets, the change of total assets and its causes, the verdict on the
// structure, the asset items against sales and the change of the structure.
//
// Balance figures from db_zich, revenue and operating profit from the income table; an item that
// has nothing to say leaves Text as it came.

#include "analysis/analysis_context.h"

#include <QString>

// Own operating assets of period k (100100 less investments and the other listed items).
double OwnOperatingAssets(int K, TAnalysisContext &Context = analysisContext(), const QString &Company = QString());
// The operating base beside the invested one (111002 + 121100 + 117001): own operating assets less
// 117001 too, so that no asset is in both bases.
double OperatingAssetsBesideInvestments(int K, TAnalysisContext &Context = analysisContext(),
                                        const QString &Company = QString());

void GetAssetCompositionText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetAssetTypeText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetCurrentAssetMixText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetTotalAssetsChangeText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetTotalAssetsDriversText(QString &Text, TAnalysisContext &Context = analysisContext());
// Exhibit buffer: 401003, 420100, 113001, 113002, 110100, 100100, 111001, 115001.
void GetAssetStructureVerdictText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetAssetToSalesRatiosText(QString &Text, TAnalysisContext &Context = analysisContext());
// Exhibit buffer: 110100, 121001, 131903, 115001, 113001, 111002. Nothing at all when the own
// operating assets of period 0 or 1 are zero.
void GetAssetStructureChangeText(QString &Text, TAnalysisContext &Context = analysisContext());
