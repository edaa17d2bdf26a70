#pragma once

// What a user-defined budget subject shows: its sentences, a bar chart of the period, a bar chart
// of the running totals, a line chart of the twelve months, four grids of completion and change
// rates, and the Word report "预算分析报告" of the parts the user ticked. Charts are asked of the
// renderer through DrawRequestedChart and come back as pictures.

#include "analysis/analysis_context.h"
#include "budget/budget_objects.h"
#include "exhibits/chart_request.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <array>
#include <functional>

class TOutputWord;

// A figure as the charts plot it: "￥" in the display unit, "%" or "％" times 100, any other unit
// as it is.
double BudgetChartValue(double Value, const QString &UnitSign, const TAnalysisContext &Context);

// Bars 本期实际, 本期预算, 上年同期 (kinds 0, 4, 2).
TChartRequest BudgetObjectChartRequest(const TBudgetFigures &Figures, const QString &Title, const QString &UnitSign,
                                       const TAnalysisContext &Context = analysisContext());
// Bars 本期累计, 上年同期累计, 年预算, 累计预算 (kinds 1, 3, 6, 5).
TChartRequest BudgetObjectCumulativeChartRequest(const TBudgetFigures &Figures, const QString &Title,
                                                 const QString &UnitSign,
                                                 const TAnalysisContext &Context = analysisContext());
// Lines 实际数, 预算数, 同比数 over 1月 .. 12月 (kinds 0, 4, 2 of each month).
TChartRequest BudgetObjectComparisonChartRequest(const TBudgetMonthly &Monthly, const QString &Title,
                                                 const QString &UnitSign,
                                                 const TAnalysisContext &Context = analysisContext());
QImage BudgetObjectChart(const TBudgetFigures &Figures, const QString &Title, const QString &UnitSign,
                         const TAnalysisContext &Context = analysisContext());
QImage BudgetObjectCumulativeChart(const TBudgetFigures &Figures, const QString &Title, const QString &UnitSign,
                                   const TAnalysisContext &Context = analysisContext());
QImage BudgetObjectComparisonChart(const TBudgetMonthly &Monthly, const QString &Title, const QString &UnitSign,
                                   const TAnalysisContext &Context = analysisContext());

// The column lists of the four grids, by page: against the budget and the annual budget, against
// last year, running totals against last year's, running totals against the budgets.
extern const std::array<QString, 4> BudgetGridColumnLists;

// The display grid of a source table (rows of name, unit sign, kinds 0..7 as text) for a column
// list such as "0,1,2,6,10,8,11": row 0 the titles, then one row per source row. Values are shown
// in the unit of their sign, rates from the raw figures with a signed divisor ("0" when there is
// none). EConvertError when a value text is no number.
Tbiao FillBudgetGrid(const Tbiao &Source, const QString &ColumnList,
                     const TAnalysisContext &Context = analysisContext());

// The grid into the Word document under Caption; rows of only zero values are left out.
void WriteBudgetTableToWord(const Tbiao &Grid, TOutputWord &Writer, const QString &Caption);

// The sentence of the period followed by that of the running totals, each trimmed.
QString BudgetAnalysisText(const TBudgetObjectAnalysis &Analysis, const TBudgetFlags &Flags,
                           const TAnalysisContext &Context = analysisContext());
// Chart pages: 3 for an item (the months last), 2 for any other subject.
int BudgetChartPageCount(const TBudgetObjectAnalysis &Analysis);
QImage BudgetAnalysisChart(const TBudgetObjectAnalysis &Analysis, int Page,
                           const TAnalysisContext &Context = analysisContext());
// The grid of page 0..3; empty for an indicator, which has no table.
Tbiao BudgetAnalysisGrid(const TBudgetObjectAnalysis &Analysis, int Page,
                         const TAnalysisContext &Context = analysisContext());

// The caption of grid page 0..3: the subject, the periods it holds (an item's rows, oldest to
// newest; an object's analysis period), what the page compares and the unit shown.
QString BudgetGridCaption(const TBudgetObjectAnalysis &Analysis, int Page,
                          const TAnalysisContext &Context = analysisContext());

struct TBudgetReportChoice {
    bool Text = true;
    bool Chart = true;
    bool Table = true;
};

// The chosen parts into the running document of Writer, in the order text (after Heading, when
// given), charts, tables; every clause of the sentences is written.
void WriteBudgetAnalysisParts(const TBudgetObjectAnalysis &Analysis, const TBudgetReportChoice &Choice,
                              TOutputWord &Writer, const std::function<void()> &Heading = {},
                              const TAnalysisContext &Context = analysisContext());

// Writes the chosen parts into a new document of Writer and saves it as company, analysis period
// label, "预算分析报告" and the time Now; returns the saved path.
QString WriteBudgetAnalysisReport(const TBudgetObjectAnalysis &Analysis, const TBudgetReportChoice &Choice,
                                  TOutputWord &Writer, const QDateTime &Now,
                                  const TAnalysisContext &Context = analysisContext());
