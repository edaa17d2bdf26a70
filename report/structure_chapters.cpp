// Chapter 5 (资产结构) and chapter 6 (资本结构) of the advisory reports: balance-sheet chapters,
// whose periods keep their plain labels also in cumulative mode.
#include "report/advisory_chapters.h"

#include "exhibits/tables_balance.h"
#include "report/chapter_sections.h"
#include "report/items_asset_structure.h"
#include "report/items_capital_structure.h"

// The chapter is plain data: each entry holds a section number, its text generators and its charts
// and tables. The generators and table builders are handed over by name and none is called here,
// so this function needs no report figures when it runs. To change what a section contains, edit
// its entry.
void RegisterAssetStructureChapter()
{
    using C = TReportChart;
    // The two inner lists have different roles: functions that write paragraphs come first,
    // exhibits second. Section 4 has text only and so passes an empty second list. SectionTable
    // takes either a builder function or a TIncrementTable value.
    RegisterStandardSections(
        5, {
               {1,
                {GetAssetCompositionText},
                {SectionChart(C::AssetStructure), SectionChart(C::AssetItemComparison),
                 SectionChart(C::AssetItemIncrement), SectionTable(TIncrementTable::AssetItems),
                 SectionTable(BuildAssetStructureTable)}},
               {2,
                {GetCurrentAssetMixText, GetAssetTypeText},
                {SectionChart(C::CurrentAssetStructure), SectionChart(C::CurrentAsset),
                 SectionTable(BuildCurrentAssetStructureTable), SectionChart(C::CurrentAssetItemComparison),
                 SectionChart(C::CurrentAssetItemIncrement), SectionTable(TIncrementTable::CurrentAssetItems)}},
               {3, {GetTotalAssetsChangeText}, {SectionChart(C::TotalAsset), SectionChart(C::FixedAsset)}},
               {4, {GetTotalAssetsDriversText}, {}},
               {5,
                {GetAssetToSalesRatiosText, GetAssetStructureVerdictText},
                {SectionChart(C::InventoryToRevenue), SectionChart(C::ReceivablesToRevenue),
                 SectionChart(C::OtherReceivablesToRevenue)}},
               {6, {GetAssetStructureChangeText}, {SectionTable(BuildMainAssetChangeTable)}},
           });
}

// Built like chapter 5, with the same entry layout, so a change to that layout touches both
// functions.
void RegisterCapitalStructureChapter()
{
    using C = TReportChart;
    // Sections 3 and 5 deal with the change in liabilities and in equity and carry the exhibits;
    // the driver sections 4 and 6 that follow them are text only. Keep each pair adjacent when
    // renumbering.
    RegisterStandardSections(
        6, {
               {1,
                {GetLiabilityEquitySummaryText},
                {SectionChart(C::LiabilityEquityStructure), SectionTable(BuildLiabilityEquityStructureTable)}},
               {2,
                {GetCurrentLiabilityMixText},
                {SectionChart(C::CurrentLiability), SectionChart(C::ShortTermLoan),
                 SectionChart(C::CurrentLiabilityItemComparison), SectionChart(C::CurrentLiabilityItemIncrement),
                 SectionTable(TIncrementTable::CurrentLiabilityItems), SectionChart(C::AccountsPayable),
                 SectionChart(C::OtherPayables)}},
               {3,
                {GetTotalLiabilitiesChangeText, GetLiabilityScaleChangeText},
                {SectionTable(BuildLiabilityChangeTable), SectionChart(C::LongTermLiability)}},
               {4, {GetTotalLiabilitiesDriversText}, {}},
               {5,
                {GetOwnersEquityChangeText},
                {SectionChart(C::Equity), SectionChart(C::UndistributedProfit), SectionTable(BuildEquityChangeTable)}},
               {6, {GetOwnersEquityDriversText}, {}},
           });
}
