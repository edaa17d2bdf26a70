#pragma once

// The asset-structure chapter: the summary of assets and of liabilities, the asset type, the asset
// items against sales, the change of the structure and the verdict on it, and the change of total
// assets. Amounts in 万元; Labels[0]/[1] name the analysis/comparison period; value pairs hold the
// analysis period in entry 0 and the comparison period in entry 1.

#include "narrative/narrative_settings.h"

#include <QString>
#include <QStringList>

#include <functional>

// Total, current and non-current assets and where they mainly sit: the three largest current items
// and the two largest non-current items with their shares. A non-current item named "固定资产原价"
// is told as "固定资产净值" with FixedAssetsNet's share. The items of either family without a figure
// (Unranked) are named after those with N/A, as the ranking cannot place them. No text when
// CurrentAssets or NonCurrentAssets is zero.
void WriteAssetSummary(const NarrativeSettings &Settings, const QStringList &Subjects, const QStringList &Labels,
                       long double TotalAssets, long double CurrentAssets, long double NonCurrentAssets,
                       long double FixedAssetsNet, const TParam &CurrentPartValues,
                       const TParam &NonCurrentPartValues, const QStringList &CurrentPartNames,
                       const QStringList &NonCurrentPartNames, QString &Text, const QStringList &CurrentUnranked = {},
                       const QStringList &NonCurrentUnranked = {});

// Liabilities, capital, equity, the debt ratio, current liabilities and the interest-bearing share.
// OtherInterestBearing is 213001 − 223001 − 223002. No text when TotalAssets or TotalLiabilities +
// OwnersEquity is zero.
void WriteLiabilitySummary(const NarrativeSettings &Settings, const QStringList &Subjects, const QStringList &Labels,
                           long double TotalAssets, long double TotalLiabilities, long double Capital,
                           long double OwnersEquity, long double CurrentLiabilities, long double ShortTermLoans,
                           long double LongTermLiabilities, long double OtherInterestBearing, QString &Text);
// Its two sentences, which it runs together: the totals and the debt ratio, and what the
// liabilities are made of (Sources: liabilities and equity).
QString LiabilitySummaryTotals(const NarrativeSettings &Settings, const QStringList &Subjects, const QStringList &Labels,
                               long double TotalAssets, long double TotalLiabilities, long double Capital,
                               long double OwnersEquity);
QString LiabilitySummaryComposition(const NarrativeSettings &Settings, long double Sources, long double CurrentLiabilities,
                                    long double ShortTermLoans, long double LongTermLiabilities,
                                    long double OtherInterestBearing);

// The conclusion report's asset-type sentence (parameters 1001, 1002, 1003 as the three bounds).
void WriteAssetTypeVerdict(const NarrativeSettings &Settings, QString &Text, long double FixedAssets,
                           long double TotalAssets, long double CurrentAssets, long double LongTermInvestment,
                           long double FixedShareBound, long double CurrentShareBound,
                           long double InvestmentShareBound);

// Positions in the eleven values of one period passed to WriteAssetToSalesRatios.
enum AssetToSalesItem {
    SalesReceivables = 0,      // 113001
    SalesOtherReceivables = 1, // 113002
    SalesInventory = 2,        // 115001
    SalesCashFlowItem = 3,     // 622501
    SalesFixedAssets = 4,      // 131903
    SalesDoubtful = 5,         // 146003 + 116001
    SalesRevenue = 6,          // 401003
    SalesFixedAssetCost = 7,   // 131904
    SalesLongTermInvestment = 8, // 121100
    SalesItem141001 = 9,       // 141001
    SalesTotalAssets = 10,     // 100100
};

// Receivables, other receivables and inventory against revenue (the change of each ratio against
// Thresholds[0]) and the age of the fixed assets (net over cost against the same bound). Current
// and Previous hold the eleven values of AssetToSalesItem. No text when a revenue or the current
// fixed-asset cost is zero.
void WriteAssetToSalesRatios(const NarrativeSettings &Settings, const QString &Label, const TParam &Thresholds,
                             const TParam &Current, const TParam &Previous, QString &Text);
// Its opening before the sentences, and one of its sentences: SalesReceivables,
// SalesOtherReceivables or SalesInventory (the item and revenue of both periods) or
// SalesFixedAssets (the analysis period's net value and cost); empty where it says nothing.
QString AssetToSalesOpening(const QString &Label);
QString AssetToSalesSentence(AssetToSalesItem Item, const TParam &Thresholds, const TParam &Current, const TParam &Previous);

// Which asset items grew out of line with revenue (band ±Bound, ValueOne of code 2014) and how the
// structure moved overall. Every-marker rule. No text when CurrentAssets[0], Revenue[0] or
// Revenue[1] is zero.
void WriteAssetStructureChange(const NarrativeSettings &Settings, const QString &Subject, const QStringList &Labels,
                               const TParam &Inventory, const TParam &Receivables, const TParam &OtherReceivables,
                               const TParam &Prepayments, const TParam &CurrentAssets, const TParam &Revenue,
                               const TParam &OperatingAssetReturn, long double Bound, QString &Text);
// Its parts before the marker rule, which it runs together: the opening in front of the first item
// sentence, the sentence of item Item (0 inventory, 1 receivables, 2 prepayments, 3 other
// receivables; empty within the band), and the verdict on the whole, which calls OperatingAssetReturn
// only where the current assets did not move with revenue, and Receivables only where they outgrew
// it while the asset return rose.
QString AssetStructureChangeOpening(const QStringList &Labels);
QString AssetStructureItemChange(int Item, const TParam &Values, const TParam &Revenue, long double Bound);
QString AssetStructureOverallChange(const QStringList &Labels, const TParam &CurrentAssets, const TParam &Revenue,
                                    const std::function<TParam()> &OperatingAssetReturn,
                                    const std::function<TParam()> &Receivables, long double Bound);

// Verdict on the asset structure of the analysis period. Thresholds: parameters 1017, 1018, 1019,
// 1016 (not read), 1012. First-marker rule. No text when Revenue, CurrentAssets or TotalAssets is
// zero. Unused is accepted and not read.
void WriteAssetStructureVerdict(const NarrativeSettings &Settings, const QStringList &Labels,
                                long double AverageReceivables, long double Inventory, long double OtherReceivables,
                                long double OperatingProfit, long double Unused, long double CurrentAssets,
                                long double Revenue, long double TotalAssets, long double MonetaryAssets,
                                long double ShortLoansAndNotes, const TParam &Thresholds, QString &Text);

// The change sentence of "总资产" (thresholds of code 2036).
void WriteTotalAssetsChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &Values,
                            const TParam &Thresholds, QString &Text);
