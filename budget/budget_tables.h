#pragma once

// The budget-execution tables of the main statements: the balance-sheet groups against the
// opening balance, realised profit and costs against the budget and against last year. Every cell
// is formatted text; the table goes to the run's writer (page or Word/PowerPoint alike). A budget,
// last year's figure or opening balance that is not stored for the item (for every item of a total)
// reads N/A, and so do its difference and rates, as in every other table of the reports.

#include "analysis/analysis_context.h"
#include "analysis/number_format.h"

#include <QStringList>

class TReportWriter;

void WriteCurrentAssetsChangeTable(TReportWriter &Writer, TAnalysisContext &Context = analysisContext());
void WriteAssetsChangeTable(TReportWriter &Writer, TAnalysisContext &Context = analysisContext());
void WriteCurrentLiabilitiesChangeTable(TReportWriter &Writer, TAnalysisContext &Context = analysisContext());
void WriteLiabilitiesChangeTable(TReportWriter &Writer, TAnalysisContext &Context = analysisContext());
void WriteProfitBudgetTable(TReportWriter &Writer, TAnalysisContext &Context = analysisContext());
void WriteProfitYearOnYearTable(TReportWriter &Writer, TAnalysisContext &Context = analysisContext());
void WriteCostBudgetTable(TReportWriter &Writer, TAnalysisContext &Context = analysisContext());
void WriteCostYearOnYearTable(TReportWriter &Writer, TAnalysisContext &Context = analysisContext());

// True for the month columns fd_month1..fd_month12 (any case).
bool IsMonthColumn(const QString &Column);

// The cells of an actual figure C against a base: the base, the difference and the rate in per cent
// ("N/A" for a base of 0). An absent base is no 0: it, the difference and the rate read N/A.
QStringList BaseComparisonCells(long double C, long double Base, bool HasBase, const NumberSettings &Numbers);
// The 本年预算 cell: the annual budget, or N/A where there is none (no budget of 0).
QString AnnualBudgetCell(long double AB, bool HasAB, const NumberSettings &Numbers);
