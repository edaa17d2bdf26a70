#pragma once

// The cells of a user-defined table (定义表): one row per picked item, one column per pair of
// period and column kind (实际数, 差值, 增长率, 占比 of a base item), and how the table designer
// writes such a table into a Word document.

#include "analysis/analysis_context.h"
#include "indicators/designer_export.h"
#include "indicators/designer_pickers.h"

#include <QList>
#include <QString>
#include <QStringList>

class TOutputWord;

// One row: the item's TableKey, the code part of its ItemKey and the name after the "&".
struct TRecordItem {
    QString Table;
    QString Code;
    QString Name;
};

// One column.
struct TAtrributeType {
    QString Year;
    QString Column;
    QString PriorYear;
    QString PriorColumn;
    QString Company;
    int Kind = 0;      // 0 实际数, 1 差值, 2 增长率, 3 占比
    QString Caption;
    QString BaseSpec;  // 占比: base ItemKey + "$" + base TableKey
};

using TArrRecordItem = QList<TRecordItem>;
using TArrAtrributeType = QList<TAtrributeType>;

// "实际数", "差值", "增长率", "占比".
QStringList CustomColumnKinds();

TArrRecordItem TableRowsOf(const QList<TDesignerItem> &Items);
// The kind entries of the ticked kind indexes, with the base reference on a 占比 entry.
TArrAtrributeType ChosenKinds(const QList<int> &Ticked, const QString &BaseSpec);

// The columns over the newest PeriodCount periods, period by period and within a period in kind
// order. A 差值 or 增长率 kind lowers PeriodCount by one: the oldest period is then only the prior.
TArrAtrributeType GetTableCol(int &PeriodCount, const TArrAtrributeType &Kinds, const QStringList &Years,
                              const QStringList &Columns, const QString &Company);

// The text of one cell, as the table writes it.
QString CustomTableCell(const TRecordItem &Row, const TAtrributeType &Column, TAnalysisContext &Context = analysisContext());
// One row per item: its name, then the text of every column. RowsWithoutFigures, when given,
// receives the indexes of the rows with a cell whose figure is absent.
TDbItem BuildCustomTableCells(const TArrRecordItem &Rows, const TArrAtrributeType &Columns,
                              TAnalysisContext &Context = analysisContext());
TDbItem BuildCustomTableCells(const TArrRecordItem &Rows, const TArrAtrributeType &Columns, QList<int> *RowsWithoutFigures,
                              TAnalysisContext &Context = analysisContext());

// The base reference of an item: ItemKey + "$" + TableKey, each trimmed; and the base item's
// name shown beside 占比 (the ItemKey after "&", blanks removed).
QString BaseSpecOf(const TDesignerItem &Item);
QString BaseNameOf(const TDesignerItem &Item);

// Why a base reference cannot serve 占比 ("" when it can): it must name a statement item (code
// "&" name "$" statement table); an indicator or any other text has no value to divide by. Shown
// is the name the user sees beside 占比.
QString ShareBaseProblem(const QString &BaseSpec, const QString &Shown);
// The labels of the context's first PeriodCount periods in which the base item is 0 (or has no
// figure): there every share is "N/A".
QStringList ShareBaseZeroPeriods(const QString &BaseSpec, int PeriodCount, TAnalysisContext &Context = analysisContext());

// Columntype as saved: each ticked index followed by ",", then the base reference and "," when
// 占比 is ticked.
QString ColumnTypeText(const QList<int> &Ticked, const QString &BaseSpec);
// Read back: the kind indexes, and the base reference when the last part is one.
struct TColumnType {
    QList<int> Kinds;
    QString BaseSpec;
};
TColumnType ParseColumnType(const QString &Text);

// Writes the analysis context for the table designer's export: the newest twelve of the labels
// (newest first) by the period kind, CompareCorpCode; returns the number of periods.
int FillTableExportContext(const QString &Kind, const QStringList &Labels, TAnalysisContext &Context = analysisContext());

// Builds the table over the context's first PeriodCount periods and writes it: a plain table for
// fewer than two periods of columns, else one grouped by period. Every row with a figure missing is
// written, its cells N/A; the plain table leaves out the rows of zeros only.
void WriteCustomTable(TOutputWord &Writer, const QString &Title, int PeriodCount, const TArrAtrributeType &Kinds,
                      const TArrRecordItem &Rows, TAnalysisContext &Context = analysisContext());

// The table designer's export: the context filled from the labels of the period kind, the table
// written into the document of the export state (the title of the document from the company and
// the newest period, Subtitle under it) and the document closed as the state says, named with Time.
TExportResult ExportCustomTable(const TWriterFactory &MakeWriter, const QString &Kind, const QStringList &Labels,
                                const QString &Title, const QString &Subtitle, const TArrAtrributeType &Kinds,
                                const TArrRecordItem &Rows, const QString &Time, TExportState &State = exportState(),
                                TAnalysisContext &Context = analysisContext());
