#pragma once

// The composition pies of the report: how a total of the analysis period divides into its parts
// (costs, assets, current assets, liabilities and equity, cash inflows and outflows). Each reads
// period 0 only and draws a pie through the chart host, whose "其他" slice takes what the listed
// parts leave of the total. Pies have no line or bar style.

// t006 "成本构成图": the five costs of the income statement within the 40_5/41_5 families.
void DrawCostStructureChart();
// t012 "资产构成图": no pie at all when the total or any of the four parts is 0.
void DrawAssetStructureChart();
// t013 "流动资产构成图": ten current-asset items within total current assets.
void DrawCurrentAssetStructureChart();
// t028 "负债及权益构成图".
void DrawLiabilityEquityStructureChart();
// t055 "现金流入结构图" and t056 "现金流出结构图": the three activities, no total.
void DrawCashInflowStructureChart();
void DrawCashOutflowStructureChart();
