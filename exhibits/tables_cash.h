#pragma once

// The tables of the cash-flow chapter: the net cash flows of the three activities with their
// growth (b038), the structure of the cash inflows (b023), and the cash indicators of solvency
// (b039), profitability (b040) and management efficiency (b041), with the collector twin of b039
// for the diagnosis report. Cash-flow figures come from the cumulative statement in cumulative mode.

#include "exhibits/table_frame.h"

#include <optional>

// b038 "现金流量净额变化表": growth table of the net cash flows, rates with "%". None when a
// comparison period whose figures the table shows holds a zero net cash flow (no statement).
std::optional<TExhibitTable> MakeNetCashFlowChangeTable(TAnalysisContext &Context = analysisContext());
void BuildNetCashFlowChangeTable();

// b023 "现金流入结构表": structure table of the cash inflows on their total. None when a shown
// comparison period has no cash-flow figures at all.
std::optional<TExhibitTable> MakeCashInflowStructureTable(TAnalysisContext &Context = analysisContext());
void BuildCashInflowStructureTable();

// How many periods of the report's kind make a year: 1, 2, 4 or 12 by PeriodKindWord, and in
// cumulative mode 12 over the months the figures cover.
double PeriodsInAYear(const TAnalysisContext &Context);

// The repayment of interest-bearing debt in a period, as 现金偿债能力指标 gives it and the cash
// texts state it. Debt D = 220100 + 211001 + 213001 − 223001 − 223002; Rate: the period's
// repayments (632501) over D, 0 for a company without loans (211001 + 220100), none for D = 0;
// Years: how long the period's pace of repayment takes to repay D, in years, none without
// repayments.
struct TDebtRepayment {
    double Debt = 0;
    std::optional<double> Rate;
    std::optional<double> Years;
};
TDebtRepayment DebtRepaymentOf(int Period, TAnalysisContext &Context);

// b039 "现金偿债能力指标". Sets PeriodsPerYear first, whether or not the table is on. None when the
// first comparison period has no operating net cash flow or a shown period divides by zero.
std::optional<TExhibitTable> MakeCashSolvencyTable(TAnalysisContext &Context = analysisContext());
void BuildCashSolvencyTable();
// The first four indicators of b039 into the exhibit buffer, a zero divisor giving 0. When the
// first comparison period has no operating net cash flow the buffer is left empty (no names,
// count 0), so the diagnosis table that follows writes nothing.
void CollectCashSolvencyIndicators(TAnalysisContext &Context, TExhibitBuffer &Buffer);
void CollectCashSolvencyIndicators();

// b040 "现金盈利能力指标": the returns on assets and capital are the period's own, in every period
// kind. None when a shown period divides by zero.
std::optional<TExhibitTable> MakeCashProfitabilityTable(TAnalysisContext &Context = analysisContext());
void BuildCashProfitabilityTable();

// b041 "现金管理效率指标": balance changes against the period before each shown period. None when
// a shown period divides by zero; a period that did not file the cash-flow reconciliation keeps its
// 销售收现率, the cells over the reconciliation's lines reading N/A in a report.
// The context's periods are left as they were.
std::optional<TExhibitTable> MakeCashManagementTable(TAnalysisContext &Context = analysisContext());
void BuildCashManagementTable();
