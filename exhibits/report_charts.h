#pragma once

// The report charts as the chapter writers ask for them, and the three increment tables computed
// beside their charts. The charts are drawn by the chart host of exhibits/charts, which needs
// widgets; the writers of the report run build without them, so they name the chart or table and
// the calls installed at program start (ConnectTableCharts) draw or write it. A chart code does
// not name one chart (t015 is the inventory and the inventory-to-revenue chart), so the charts
// are named by what they show.

#include <QImage>

#include <functional>

enum class TReportChart {
    Profit,                         // t002
    InvestmentIncome,               // t003
    BusinessProfit,                 // t004
    SalesRevenue,                   // t005
    CostStructure,                  // t006
    TotalCost,                      // t007
    OperatingCost,                  // t008
    AdminExpense,                   // t009
    SellingExpense,                 // t010
    FinanceExpense,                 // t011
    AssetStructure,                 // t012
    CurrentAssetStructure,          // t013
    TotalAsset,                     // t014
    InventoryToRevenue,             // t015
    ReceivablesToRevenue,           // t016
    FixedAsset,                     // t017
    CurrentAsset,                   // t018
    OtherReceivablesToRevenue,      // t019
    Equity,                         // t021
    CurrentLiability,               // t022
    LongTermLiability,              // t023
    UndistributedProfit,            // t024
    ShortTermLoan,                  // t025
    AccountsPayable,                // t026
    OtherPayables,                  // t027
    LiabilityEquityStructure,       // t028
    DebtRatio,                      // t029
    InterestBearingDebt,            // t030
    CurrentRatio,                   // t031
    QuickRatio,                     // t032
    ReturnOnEquity,                 // t034
    ReturnOnAssets,                 // t035
    InvestmentReturn,               // t036
    OperatingMargin,                // t037
    AssetTurnoverDays,              // t040
    InventoryTurnoverDays,          // t041
    OperatingCycle,                 // t042
    ReceivablesTurnoverDays,        // t043
    PayablesTurnoverDays,           // t044
    OperatingCoordination,          // t045
    BreakEven,                      // t047
    OperatingProfit,                // t049
    NetProfit,                      // t050
    AvailableFunds,                 // t051
    WorkingCapital,                 // t052
    WorkingCapitalNeed,             // t053
    CashPaymentAbility,             // t054 or t058
    CashInflowStructure,            // t055
    CashOutflowStructure,           // t056
    CashFlowComparison,             // t057
    AssetItemComparison,            // t062
    CurrentAssetItemComparison,     // t063
    CurrentLiabilityItemComparison, // t064
    FundsStructure,                 // t066, mode 0
    CostItemComparison,             // t084
    AssetItemIncrement,             // t089
    CurrentAssetItemIncrement,      // t090
    CurrentLiabilityItemIncrement,  // t091
    InventoryItem,                  // t015, the inventory itself
    ReceivablesItem,                // t016, the receivables themselves
    OtherReceivablesItem,           // t019, the other receivables themselves
    // t059: the picture, after its table "利润各项增减率表" went to the writer.
    ProfitItemGrowth,
    // t065: "负债各项对比图" straight to the writer, then "负债各项增量表"; the picture is
    // "负债各项增量对比图".
    LiabilityItems,
};

enum class TIncrementTable {
    AssetItems,            // b042
    CurrentAssetItems,     // b043
    CurrentLiabilityItems, // b044
};

// The picture of the chart: the picture slot is emptied, the chart drawn and its picture taken,
// so a chart that is switched off or draws nothing gives a null image and never the picture of
// the chart before it. Null too when nothing is installed.
QImage DrawReportChart(TReportChart Chart);
// The table into the running report's writer when it is switched on; nothing when nothing is
// installed.
void BuildIncrementTable(TIncrementTable Table);

struct TReportChartCalls {
    std::function<QImage(TReportChart)> Draw;
    std::function<void(TIncrementTable)> BuildIncrementTable;
};
// Installs the calls; empty ones remove them.
void SetReportChartCalls(TReportChartCalls Calls);
