// Chapters 9 (营运能力), 10 (发展能力), 11 (经营协调) and 12 (经营风险) of the advisory reports.
#include "report/advisory_chapters.h"

#include "exhibits/tables_operating.h"
#include "exhibits/tables_ratio.h"
#include "report/chapter_sections.h"
#include "report/items_development_risk.h"
#include "report/items_liquidity.h"
#include "report/items_profit.h"
#include "report/items_solvency.h"
#include "report/items_turnover.h"

// Only hands the section list over; the texts and tables are named here, not produced. Most
// subjects take two neighbouring sections, the turnover figure first and its drivers second, so
// insert or renumber them as pairs.
void RegisterTurnoverChapter()
{
    using C = TReportChart;
    // The driver sections 2, 4, 6, 11, 13 and 15 are text only. Tables appear just in section 8,
    // for operating capability, and section 12, for asset turnover, each placed after a chart in
    // its list.
    RegisterStandardSections(
        9, {
               {1, {GetInventoryTurnoverDaysText}, {SectionChart(C::InventoryTurnoverDays)}},
               {2, {GetInventoryTurnoverDriversText}, {}},
               {3, {GetReceivableTurnoverDaysText}, {SectionChart(C::ReceivablesTurnoverDays)}},
               {4, {GetReceivableTurnoverDriversText}, {}},
               {5, {GetPayableTurnoverDaysText}, {SectionChart(C::PayablesTurnoverDays)}},
               {6, {GetPayableTurnoverDriversText}, {}},
               {7, {GetCashCycleText}, {}},
               {8,
                {GetOperatingCycleText},
                {SectionChart(C::OperatingCycle), SectionTable(BuildOperatingCapabilityTable)}},
               {9, {GetOperatingCycleVerdictText}, {}},
               {10, {GetCurrentAssetTurnoverDaysText}, {}},
               {11, {GetCurrentAssetTurnoverDriversText}, {}},
               {12,
                {GetTotalAssetTurnoverText},
                {SectionChart(C::AssetTurnoverDays), SectionTable(BuildAssetTurnoverTable)}},
               {13, {GetTotalAssetTurnoverDriversText}, {}},
               {14, {GetFixedAssetTurnoverDaysText}, {}},
               {15, {GetFixedAssetTurnoverDriversText}, {}},
           });
}

// Five sections with one text generator each; the exhibits are charts only.
void RegisterGrowthChapter()
{
    using C = TReportChart;
    // Sections 1, 2 and 5 pass an empty exhibit list and so consist of their text alone.
    RegisterStandardSections(10, {
                                     {1, {GetSalesGrowthTrendText}, {}},
                                     {2, {GetNetProfitGrowthTrendText}, {}},
                                     {3, {GetEquityGrowthTrendText}, {SectionChart(C::NetProfit)}},
                                     {4, {GetSelfDevelopmentText}, {SectionChart(C::AvailableFunds)}},
                                     {5, {GetTurnoverSavingsText}, {}},
                                 });
}

// Unlike the other chapters here, every section carries at least one chart or table.
void RegisterCoordinationChapter()
{
    using C = TReportChart;
    // Sections 2 and 4 list two generators each, so a section's text can be put together from
    // several functions without a wrapper that joins them.
    RegisterStandardSections(
        11, {
                {1, {GetLongTermFundingCoordinationText}, {SectionTable(BuildWorkingCapitalChangeTable)}},
                {2,
                 {GetWorkingCapitalChangeText, GetInvestmentStructureChangeText},
                 {SectionChart(C::WorkingCapital)}},
                {3,
                 {GetOperatingFundingCoordinationText},
                 {SectionTable(BuildOperatingAssetTable), SectionTable(BuildOperatingLiabilityTable)}},
                {4,
                 {GetWorkingCapitalNeedChangeText, GetWorkingCapitalNeedVsSalesText},
                 {SectionChart(C::WorkingCapitalNeed)}},
                {5, {GetCashPaymentAbilityText}, {SectionChart(C::CashPaymentAbility)}},
                {6,
                 {GetOverallCoordinationText},
                 {SectionChart(C::OperatingCoordination), SectionChart(C::FundsStructure)}},
            });
}

// A short chapter of two sections, one with a chart and one with a table.
void RegisterRiskChapter()
{
    // GetDebtRiskText takes a leading bool that the other generators in these lists do not have.
    // The lambda fixes it to false and exposes just the text and context parameters; it captures
    // nothing, so it holds no reference that could outlive this call.
    RegisterStandardSections(
        12, {
                {1, {GetOperatingRiskText}, {SectionChart(TReportChart::BreakEven)}},
                {2,
                 {[](QString &Text, TAnalysisContext &Context) { GetDebtRiskText(false, Text, Context); }},
                 {SectionTable(BuildOperatingRiskTable)}},
            });
}
