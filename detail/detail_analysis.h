#pragma once

// The analysis of a detail table (a per-company tree of items: the profit breakdown, the revenue
// and cost details, the three expense tables, the user-defined items) into the running report:
// the walk over the tree down to the company's analysis level, the choice of items by the
// company's selection rules, heading numbers per level, and for each chosen item its change,
// composition, chart and table; for the gross-margin chapters the gross margin of each product
// line instead. Everything goes through the report's writer, page and documents alike.
//
// Values come from GetItemValue for the periods and the company of the analysis context.

#include "analysis/analysis_context.h"
#include "analysis/number_format.h"

#include <QImage>
#include <QString>
#include <QStringList>

class TReportWriter;

// What one analysis of a detail table works with.
struct TDetailRun {
    TReportWriter &Writer;
    TAnalysisContext &Context;
    QString AnalysisLevel;        // the company's 分析层次: the depth of the walk
    bool GrossMarginMode = false; // the gross-margin chapter's analyses of db_lirf_list / db_shouru_list
    bool IndicatorReport = false; // 指标报告: the member-unit tables keep their closing sentences to themselves
};

// The value table of a list table: its name without "_list" (compared without regard to case),
// with "c" in cumulative mode. std::invalid_argument for a name that is no detail list.
QString DetailValueTable(const QString &ListTable, bool Cumulative);
// The list table as the schema spells it; std::invalid_argument for any other name.
QString CheckedDetailListTable(const QString &ListTable);

// "    1.", "    （1）", "      1）", "    〈1〉", "      1〉", else "1  ".
QString DetailHeadingNumber(int Level, int N);
// Values sorted largest first by exchanges, Codes permuted alike; equal values are not swapped.
QList<double> SortDescendingWithCodes(QList<double> Values, QStringList &Codes);

// The chosen items of a list: codes depth first with their heading numbers, in step.
struct TDetailChoice {
    QStringList ItemCodes;
    QStringList ItemNumbers;
};
// The walk from the top: levels 1 to AnalysisLevel − 1 (none when the level is no integer).
TDetailChoice CollectDetailItems(const QString &ListTable, const TDetailRun &Run);
// One selection rule (Kind 0..7, 100 for every child) over the children Codes of ParentCode.
QStringList SelectDetailItems(const QStringList &Codes, const QString &ParentCode, double Setting, int Kind,
                              const QString &ListTable, const TDetailRun &Run);

// What the analysis of a list table came to: its chosen items written about; no item chosen; or
// items chosen (or ticked, when the rules chose none) without a figure in the current or the
// comparison period, when nothing is written.
enum class TDetailOutcome { Analysed, NothingChosen, NoFigures };
// The whole analysis of a list table. Errors of the database and of the selection rules propagate
// (the chapters go on without the section).
TDetailOutcome AnalyseDetailTable(const QString &ListTable, const TDetailRun &Run);

// The section of one chosen item (heading, change, composition with chart and table).
void AnalyseDetailItem(const QString &ItemCode, const QString &ListTable, const QString &Number, const TDetailRun &Run);

// Texts of one item of ValueTable, current against comparison period.
QString DetailItemChangeText(const QString &ItemName, const QString &ItemCode, const QString &ValueTable,
                             TAnalysisContext &Context);
QString FinancialExpenseChangeText(const QString &ItemName, const QString &ItemCode, const QString &ValueTable,
                                   TAnalysisContext &Context);
QString DetailCompositionText(const QString &ItemName, const QString &ItemCode, const QString &ValueTable,
                              const QStringList &Names, const TParam &PrevValues, const TParam &CurValues,
                              TAnalysisContext &Context);

// Exhibits of a detail item: the line chart over the analysed periods (null when drawn nothing),
// the composition pie of the sub-items with a current value, and the composition table.
QImage DetailItemChangeChart(const QString &ItemName, const QString &ItemCode, const QString &Title,
                             const QString &ValueTable, TAnalysisContext &Context);
QImage DetailItemCompositionChart(const QString &Title, const QStringList &Names, const TParam &CurValues,
                                  const TAnalysisContext &Context);
void DetailCompositionTable(TReportWriter &Writer, const QString &ItemName, const QString &ItemCode,
                            const QString &ValueTable, const TParam &CurValues, const TParam &PrevValues,
                            const QStringList &Names, TAnalysisContext &Context);
// Part / Total × 100 as a percentage, "N/A" when Total is 0.
QString DetailShareText(long double Part, long double Total, const NumberSettings &Numbers);

// The gross-margin sections of the chosen product lines (codes with their heading numbers).
void AnalyseGrossMargin(const QStringList &ItemCodes, const QStringList &ItemNumbers, const QString &ListTable,
                        const TDetailRun &Run);
// A product line as the gross-margin texts take it: revenue code and name, cost code and name.
struct TGrossMarginItem {
    QString RevenueCode;
    QString RevenueName;
    QString CostCode;
    QString CostName;
};
// "    " and the change sentence of the company's gross margin (IsRate false) or gross-margin rate
// of the product line; empty when a rate has no revenue.
QString GrossMarginHistoryText(const QString &Title, bool IsRate, const QString &ListTable,
                               const TGrossMarginItem &Item, const TDetailRun &Run);
// Bars of the company's gross margin or rate by period, oldest first; null when a rate has no
// revenue.
QImage GrossMarginChangeChart(const QString &SeriesName, const QString &Title, bool IsRate, const QString &ListTable,
                              const TGrossMarginItem &Item, const TDetailRun &Run);
