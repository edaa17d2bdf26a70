#pragma once

// The budget-execution charts of the main statements, drawn by the renderer (TChartYS) through the
// drawer installed at start: compositions of assets and liabilities as pies, a balance item's
// closing figure against its opening balance and budget, an income item's actual figure against
// its budget, last year, the running totals and the annual budget. A figure that is not stored (of
// every item of a sum) is no bar; each returns the picture, a null image when the renderer draws
// nothing or no figure is there to draw.

#include "analysis/analysis_context.h"
#include "exhibits/chart_request.h"

#include <QImage>
#include <QString>
#include <QStringList>

// A figure in the display unit rounded to two decimals, as the charts plot it.
double ChartFigure(long double Value, const TAnalysisContext &Context);
// Formatted with "%.2f" and read back.
double RoundedToCents(double Value);
// Formatted with the context's NumberFormat ("%.2f" without one) and read back.
double RoundedWithNumberFormat(double Value, const TAnalysisContext &Context);

// The four shared set-ups: a pie of the given labels; bars "期末数", "期初数", "预算数"; bars
// "本期实际", "本期预算", "上年同期" (and "本期累计", "上年同期累计", "年预算" when the series
// has six values); bars "本期累计", "上年同期累计", "年预算", "累计预算".
TChartRequest CompositionChartRequest(const TParam &Data, const QString &Title, const QStringList &Labels);
TChartRequest BalanceBudgetChartRequest(const TParam &Data, const QString &Title);
TChartRequest ProfitBudgetChartRequest(const TParam &Data, const QString &Title);
TChartRequest CumulativeBudgetChartRequest(const TParam &Data, const QString &Title);
// The bar chart without the bars whose Present entry is false, label and figure: a figure that is
// not there (an absent budget or last year's figure) is no bar of 0.
TChartRequest LeaveOutAbsentBars(TChartRequest Request, const QList<bool> &Present);
QImage ShowCompositionChart(const TParam &Data, const QString &Title, const QStringList &Labels);
QImage ShowBalanceBudgetChart(const TParam &Data, const QString &Title);
QImage ShowProfitBudgetChart(const TParam &Data, const QString &Title);
QImage ShowCumulativeBudgetChart(const TParam &Data, const QString &Title);

// The composition of a balance-sheet group: the five largest current values of the ranked items
// and "其它" with the rest of the group total. Labels and values as the pie gets them.
TChartRequest GroupCompositionRequest(const QString &ChartName, const QStringList &Patterns, const QString &TotalCode,
                                      TAnalysisContext &Context = analysisContext());
// The six figures of an income item (C, B, L, K, KL, AB) in the display unit; a code list is
// summed, with Signs[i] = -1 subtracting item i.
TParam ProfitBudgetFigures(const QStringList &Codes, const QList<int> &Signs,
                           TAnalysisContext &Context = analysisContext());

QImage OwnersEquityChart(TAnalysisContext &Context = analysisContext());
QImage CurrentAssetsCompositionChart(TAnalysisContext &Context = analysisContext());
QImage AssetsCompositionChart(TAnalysisContext &Context = analysisContext());
QImage CurrentLiabilitiesCompositionChart(TAnalysisContext &Context = analysisContext());
QImage DebtStructureChart(TAnalysisContext &Context = analysisContext());
QImage InventoryChart(TAnalysisContext &Context = analysisContext());
QImage OtherReceivablesChart(TAnalysisContext &Context = analysisContext());
QImage BalanceItemChart(const QString &TitleSuffix, const QString &Code, TAnalysisContext &Context = analysisContext());
QImage OtherBusinessProfitChart(TAnalysisContext &Context = analysisContext());
QImage NetProfitChart(TAnalysisContext &Context = analysisContext());
QImage RealisedProfitChart(TAnalysisContext &Context = analysisContext());
QImage OperatingProfitChart(TAnalysisContext &Context = analysisContext());
QImage GrossProfitChart(TAnalysisContext &Context = analysisContext());
QImage SalesRevenueChart(TAnalysisContext &Context = analysisContext());
QImage TotalCostChart(TAnalysisContext &Context = analysisContext());
QImage OperatingCostChart(TAnalysisContext &Context = analysisContext());
QImage BusinessTaxChart(TAnalysisContext &Context = analysisContext());
QImage SellingExpensesChart(TAnalysisContext &Context = analysisContext());
QImage AdministrativeExpensesChart(TAnalysisContext &Context = analysisContext());
QImage FinancialExpensesChart(TAnalysisContext &Context = analysisContext());
