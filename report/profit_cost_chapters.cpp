// Chapter 1 (实现利润) and chapter 3 (成本费用) of the advisory reports.
#include "report/advisory_chapters.h"

#include "exhibits/tables_income.h"
#include "report/chapter_sections.h"
#include "report/items_cost.h"
#include "report/items_liquidity.h"
#include "report/items_profit.h"

namespace {

// The profit-quality paragraph compares whole years only.
bool EveryPeriodAYear(const TReportRun &Run)
{
    // Index 0 is the analysis period and 1 to ComparePeriodCount are the comparison periods, so
    // the bound is inclusive: with two comparisons three columns are checked. A single column
    // other than fd_year, say in the second comparison, makes the answer false.
    for (int k = 0; k <= Run.Context.ComparePeriodCount; ++k)
        if (Run.Context.PeriodColumns[size_t(k)] != u"fd_year")
            return false;
    return true;
}

// The context goes unused because the paragraph is composed before the chapters are walked:
// WriteGuardedRun calls PrepareProfitQualityText once the run's decimals are set.
void ProfitQualityText(QString &Text, TAnalysisContext &)
{
    Text = StatedProfitQualityText();
}

} // namespace

void RegisterProfitChapter()
{
    using C = TReportChart;
    // Each entry gives a section number, its text functions and its exhibits. Section 6 alone adds
    // a condition, EveryPeriodAYear.
    RegisterStandardSections(
        1, {
               {1, {GetTotalProfitText}, {SectionChart(C::Profit)}},
               {2, {GetOperatingProfitText, GetOperatingProfitDriversText}, {SectionChart(C::OperatingProfit)}},
               {3, {GetInvestmentIncomeText}, {SectionChart(C::InvestmentIncome)}},
               {4, {GetNonOperatingProfitText}, {}},
               {5, {GetRevenueCostChangeText}, {SectionChart(C::BusinessProfit), SectionTable(BuildProfitChangeTable)}},
               {6, {ProfitQualityText}, {SectionChart(C::SalesRevenue)}, EveryPeriodAYear},
               {7, {GetProfitAuthenticityText}, {}},
           });
}

void RegisterCostChapter()
{
    using C = TReportChart;
    // When module 3 is run alone, RunReport keeps db_zich out of the guarded tables and YuFenXi
    // returns before its total-assets check. A section added here that reads the balance sheet
    // would have neither behind it.
    RegisterStandardSections(
        3, {
               {1,
                {GetCostCompositionText},
                {SectionChart(C::CostStructure), SectionTable(BuildCostStructureTable),
                 SectionChart(C::CostItemComparison)}},
               {2,
                {GetTotalCostChangeText, GetTotalCostDriversText},
                {SectionChart(C::TotalCost), SectionTable(BuildCostToRevenueTable)}},
               {3, {GetOperatingCostChangeText, GetOperatingCostLevelText}, {SectionChart(C::OperatingCost)}},
               {4, {GetSellingExpenseChangeText, GetSellingExpenseEfficiencyText}, {SectionChart(C::SellingExpense)}},
               {5, {GetAdminExpenseChangeText, GetAdminExpenseEfficiencyText}, {SectionChart(C::AdminExpense)}},
               {6, {GetFinancialExpenseChangeText}, {SectionChart(C::FinanceExpense)}},
           });
}
