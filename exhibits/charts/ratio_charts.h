#pragma once

// The trend charts of a figure computed from several items: the total cost, ratios to revenue,
// solvency and profitability ratios and turnover days, one value per period (analysis period and
// comparison periods), drawn by the chart host's value trend as one line or bar series after the
// company's style flag. Each does nothing when its chart is switched off, and draws nothing when a
// divisor is 0 in any period: a chart with a hole would mislead more than no chart.
//
// Ratios are in per cent where the title says "(%)" and for the returns and the interest-bearing
// debt share; days count a 360-day year, annualised by PeriodsPerYear and, in cumulative mode,
// scaled by PeriodMonths. The total cost stays in 万元 (the host converts it to the money unit).
// The codes read are left in the leading entries of IncomeCodes (BalanceCodes for the debt ratio,
// the interest-bearing debt and the investment return).

void DrawTotalCostChart();                 // t007 sum of 40_5__ and 4145__
void DrawInventoryToRevenueChart();        // t015 inventory / revenue × 100
void DrawReceivablesToRevenueChart();      // t016 receivables / revenue × 100
void DrawOtherReceivablesToRevenueChart(); // t019 other receivables / revenue × 100
void DrawDebtRatioChart();                 // t029 liabilities / total assets × 100
// t030 (short-term loans + long-term liabilities − 223001 − 223002 + 213001) / total assets × 100
void DrawInterestBearingDebtChart();
void DrawCurrentRatioChart();              // t031 current assets / current liabilities
void DrawQuickRatioChart();                // t032 (current assets − inventory − 116001) / current liabilities
void DrawReturnOnEquityChart();            // t034 net profit / average equity × 100
// t035 (profit + interest) / average total assets × 100; interest is 450000, or the financial
// expenses when 450000 is 0 (up to 2e-10).
void DrawReturnOnAssetsChart();
// t036 investment income / (121100 + 111002 + 117001) × 100; no chart without long-term
// investment (121100) or when the three add up to 0.
void DrawInvestmentReturnChart();
void DrawOperatingMarginChart();           // t037 operating profit / revenue × 100
void DrawAssetTurnoverDaysChart();         // t040 average total assets on revenue
void DrawInventoryTurnoverDaysChart();     // t041 average inventory on operating cost
void DrawOperatingCycleChart();            // t042 inventory days + receivable days
void DrawReceivablesTurnoverDaysChart();   // t043 average receivables on revenue
void DrawPayablesTurnoverDaysChart();      // t044 average payables on operating cost
