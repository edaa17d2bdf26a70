/*
 * Turns the identifiers used by the chapter writers into calls of the functions that do the work.
 * Both functions are plain switches that keep no state and hand nothing back, so a caller cannot
 * tell from the call whether a picture was drawn. The chart functions fetch the analysis context
 * themselves, which means it has to be set up before a call is made here.
 */
#include "exhibits/charts/report_chart_calls.h"

#include "exhibits/charts/comparison_charts.h"
#include "exhibits/charts/coordination_charts.h"
#include "exhibits/charts/pie_charts.h"
#include "exhibits/charts/ratio_charts.h"
#include "exhibits/charts/trend_charts.h"

// An exception from a chart function passes through to the caller, since nothing is caught here.
void CallReportChart(TReportChart Chart)
{
    using C = TReportChart;
    // There is no default case: a value without a case falls out of the switch and nothing
    // happens. Leaving it out also lets compilers that check enum switches warn when a new
    // enumerator has no case. Returning the call is allowed because both sides are void, and it
    // spares a break per case.
    switch (Chart) {
    case C::Profit: return DrawProfitChart();
    case C::InvestmentIncome: return DrawInvestmentIncomeChart();
    case C::BusinessProfit: return DrawBusinessProfitChart();
    case C::SalesRevenue: return DrawSalesRevenueChart();
    case C::CostStructure: return DrawCostStructureChart();
    case C::TotalCost: return DrawTotalCostChart();
    case C::OperatingCost: return DrawOperatingCostChart();
    case C::AdminExpense: return DrawAdminExpenseChart();
    case C::SellingExpense: return DrawSellingExpenseChart();
    case C::FinanceExpense: return DrawFinanceExpenseChart();
    case C::AssetStructure: return DrawAssetStructureChart();
    case C::CurrentAssetStructure: return DrawCurrentAssetStructureChart();
    // Unlike the other item trends, this one swallows its own exceptions, so a failure here does
    // not reach the caller.
    case C::TotalAsset: return DrawTotalAssetChart();
    // Shares chart number 15 with InventoryItem below, so one switch and one style flag govern
    // both. The same holds for ReceivablesToRevenue and ReceivablesItem with 16, and for
    // OtherReceivablesToRevenue and OtherReceivablesItem with 19.
    case C::InventoryToRevenue: return DrawInventoryToRevenueChart();
    case C::ReceivablesToRevenue: return DrawReceivablesToRevenueChart();
    case C::FixedAsset: return DrawFixedAssetChart();
    case C::CurrentAsset: return DrawCurrentAssetChart();
    case C::OtherReceivablesToRevenue: return DrawOtherReceivablesToRevenueChart();
    case C::Equity: return DrawEquityChart();
    case C::CurrentLiability: return DrawCurrentLiabilityChart();
    case C::LongTermLiability: return DrawLongTermLiabilityChart();
    case C::UndistributedProfit: return DrawUndistributedProfitChart();
    case C::ShortTermLoan: return DrawShortTermLoanChart();
    case C::AccountsPayable: return DrawAccountsPayableChart();
    case C::OtherPayables: return DrawOtherPayablesChart();
    case C::LiabilityEquityStructure: return DrawLiabilityEquityStructureChart();
    case C::DebtRatio: return DrawDebtRatioChart();
    case C::InterestBearingDebt: return DrawInterestBearingDebtChart();
    case C::CurrentRatio: return DrawCurrentRatioChart();
    case C::QuickRatio: return DrawQuickRatioChart();
    case C::ReturnOnEquity: return DrawReturnOnEquityChart();
    case C::ReturnOnAssets: return DrawReturnOnAssetsChart();
    case C::InvestmentReturn: return DrawInvestmentReturnChart();
    case C::OperatingMargin: return DrawOperatingMarginChart();
    case C::AssetTurnoverDays: return DrawAssetTurnoverDaysChart();
    case C::InventoryTurnoverDays: return DrawInventoryTurnoverDaysChart();
    case C::OperatingCycle: return DrawOperatingCycleChart();
    case C::ReceivablesTurnoverDays: return DrawReceivablesTurnoverDaysChart();
    case C::PayablesTurnoverDays: return DrawPayablesTurnoverDaysChart();
    case C::OperatingCoordination: return DrawOperatingCoordinationChart();
    // This chart can stay away although it is switched on, because its formula has a divisor that
    // may be 0.
    case C::BreakEven: return DrawBreakEvenChart();
    case C::OperatingProfit: return DrawOperatingProfitChart();
    case C::NetProfit: return DrawNetProfitChart();
    case C::AvailableFunds: return DrawAvailableFundsChart();
    case C::WorkingCapital: return DrawWorkingCapitalChart();
    case C::WorkingCapitalNeed: return DrawWorkingCapitalNeedChart();
    case C::CashPaymentAbility: return DrawCashPaymentAbilityChart();
    case C::CashInflowStructure: return DrawCashInflowStructureChart();
    case C::CashOutflowStructure: return DrawCashOutflowStructureChart();
    case C::CashFlowComparison: return DrawCashFlowComparisonChart();
    case C::AssetItemComparison: return DrawAssetItemComparisonChart();
    case C::CurrentAssetItemComparison: return DrawCurrentAssetItemComparisonChart();
    case C::CurrentLiabilityItemComparison: return DrawCurrentLiabilityItemComparisonChart();
    // The one chart function here that takes an argument; the report's mode is fixed at this
    // point.
    case C::FundsStructure: return DrawFundsStructureChart(0);
    case C::CostItemComparison: return DrawCostItemComparisonChart();
    case C::AssetItemIncrement: return DrawAssetItemIncrementChart();
    case C::CurrentAssetItemIncrement: return DrawCurrentAssetItemIncrementChart();
    case C::CurrentLiabilityItemIncrement: return DrawCurrentLiabilityItemIncrementChart();
    // Plots the inventory balance itself, whereas InventoryToRevenue plots it as a percentage of
    // revenue.
    case C::InventoryItem: return DrawInventoryChart();
    case C::ReceivablesItem: return DrawReceivablesChart();
    case C::OtherReceivablesItem: return DrawOtherReceivablesChart();
    case C::ProfitItemGrowth: return DrawProfitItemGrowthChart();
    case C::LiabilityItems: return DrawLiabilityItemCharts();
    }
}

// Kept apart from the charts because these calls build tables. The three tables cover the same
// item groups as the three increment charts above, but each has to be requested separately.
void CallIncrementTable(TIncrementTable Table)
{
    // As above, a value without a case builds nothing and raises no error.
    switch (Table) {
    case TIncrementTable::AssetItems: return BuildAssetItemIncrementTable();
    case TIncrementTable::CurrentAssetItems: return BuildCurrentAssetItemIncrementTable();
    case TIncrementTable::CurrentLiabilityItems: return BuildCurrentLiabilityItemIncrementTable();
    }
}
