#pragma once

// The analysis items of the cash-flow chapter: the three lead-in paragraphs (sources of cash, how
// the three activities fund each other, the net cash flows), total inflow and outflow, the largest
// outflow category, the stability of wages and sales receipts, and the two "现金流出结构表" tables,
// the only items that write to the report writer themselves.
//
// Cash figures come from db_xianjc in cumulative mode, else db_xianj, all for CurCorpCode.

#include "analysis/analysis_context.h"

#include <QString>

#include <array>

// What the cash-flow items leave for the chapter writers, the detailed text report and the
// conclusion report.
struct TCashFlowState {
    QString CashFlowText1;    // sources of cash
    QString CashFlowText2;    // funding balance of the three activities
    QString CashFlowText3;    // net cash flows
    QString CashFlowZeroFlag; // "0" once a lead-in found a needed net flow of 0
    // Net change of cash per period index, filled at the start of the cash-flow chapter.
    std::array<double, TAnalysisContext::PeriodSlots> CashChangeTotals{};
};

TCashFlowState &cashFlowState();

// Empties every field of cashFlowState(). A report run calls it first, so the lead-in texts and
// the zero flag of one company never reach the report of the next.
void ResetCashFlowState();

// Lead-ins; results in cashFlowState(). When a needed net flow is 0 they set CashFlowZeroFlag to
// "0" and leave their text as it was.
void GetCashInflowSourcesText(TAnalysisContext &Context = analysisContext());
void GetActivityFundingBalanceText(TAnalysisContext &Context = analysisContext());
// The net flows' text takes the gap between operating cash flow and operating profit where it can
// be told; where that reads a figure the database does not hold, the line saying what is missing
// ends the text instead.
void GetNetCashFlowChangesText(TAnalysisContext &Context = analysisContext());

void GetCashInflowStructureText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetCashOutflowStructureText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetLargestCashOutflowText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetWagePaymentsChangeText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetSalesCashReceiptsChangeText(QString &Text, TAnalysisContext &Context = analysisContext());

// "现金流出结构表" of the cash-flow chapter and of the indicator report (row 1 named 购买原材料)
// into the active report writer, when table 45 is switched on. No table when a comparison
// period's 其他 rounds to 0.00, or outside a run (no active writer).
void WriteCashOutflowTable(TAnalysisContext &Context = analysisContext());
void WriteIndicatorCashOutflowTable(TAnalysisContext &Context = analysisContext());
