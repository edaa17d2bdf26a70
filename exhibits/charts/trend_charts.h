#pragma once

// The single-item trend charts: one statement item over the analysis period and the comparison
// periods, drawn by the chart host's item trend as one line or bar series (the company's style
// flag of the chart picks which). Each function does nothing when its chart is switched off; the
// host draws nothing when the item has the same value in every period. Income items come from
// the cumulative income statement in cumulative mode, balance items always from db_zich.
//
// Each leaves its item code in IncomeCodes[0] and its series in chartStyleIndex().

void DrawProfitChart();               // t002 430100 "实现利润变化图"
void DrawInvestmentIncomeChart();     // t003 425001 "投资收益变化图"
void DrawBusinessProfitChart();       // t004 410100 "经营业务利润变化图"
void DrawSalesRevenueChart();         // t005 401003 "销售收入变化图"
void DrawOperatingCostChart();        // t008 401504 "营业成本变化图"
void DrawAdminExpenseChart();         // t009 414502 "管理费用变化图"
void DrawSellingExpenseChart();       // t010 414506 "销售费用变化图"
void DrawFinanceExpenseChart();       // t011 414593 "财务费用变化图"
// t014 100100 "总资产增减变化图"; an error while it reads or draws is dropped (no chart).
void DrawTotalAssetChart();
void DrawInventoryChart();            // t015 115001 "存货变化图"
void DrawReceivablesChart();          // t016 113001 "应收账款变化图"
void DrawFixedAssetChart();           // t017 131903 "固定资产变化图"
void DrawCurrentAssetChart();         // t018 110100 "流动资产变化图"
void DrawOtherReceivablesChart();     // t019 113002 "其他应收款变化图"
void DrawEquityChart();               // t021 320100 "所有者权益变化图"
void DrawCurrentLiabilityChart();     // t022 210100 "流动负债变化图"
void DrawLongTermLiabilityChart();    // t023 220100 "长期负债变化图"
void DrawUndistributedProfitChart();  // t024 324001 "未分配利润变化图"
void DrawShortTermLoanChart();        // t025 211001 "短期借款变化图"
void DrawAccountsPayableChart();      // t026 212001 "应付账款变化图"
void DrawOtherPayablesChart();        // t027 212008 "其他应付款变化图"
void DrawOperatingProfitChart();      // t049 420100 "营业利润变化图"
void DrawNetProfitChart();            // t050 440100 "税后利润变化图"
