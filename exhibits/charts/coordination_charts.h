#pragma once

// The company's working-capital balance and its funds: operating coordination with its three
// figures and each figure alone, the break-even revenue, the funds available for use, and assets
// against liabilities and equity.
//
// Working capital C = current assets − current liabilities; the need for it N = current assets
// less cash, trading financial assets and notes receivable, minus current liabilities less
// short-term loans and notes payable; the cash payment ability P = C − N.

// t045 "经营协调情况变化图": N, C and P in one chart.
void DrawOperatingCoordinationChart();
// t052 C, t053 N, t054 or t058 P as single trends.
void DrawWorkingCapitalChart();
void DrawWorkingCapitalNeedChart();
void DrawCashPaymentAbilityChart();
// t047 "盈亏平衡点变化图": revenue × fixed cost / (revenue − variable cost), with the fixed and
// variable shares of the company's cost settings (Db_Cost rows in entry order, paired with
// 401504, 401505, 414502, 414593, 414506; a missing row counts 0, further rows are ignored). No
// chart when revenue equals the variable cost in any period.
void DrawBreakEvenChart();
// t051 "可动用资金总额变化图": for periods 0 .. ComparePeriodCount − 1, the rise of the balance
// rows 11_5__ .. 15_5__ over the period before, plus net profit. Needs two comparison periods.
void DrawAvailableFundsChart();
// t066 "资产结构对比图（从总量角度分析）": the three asset and three liability-and-equity groups of
// period 0; the report passes Mode 0.
void DrawFundsStructureChart(int Mode);

