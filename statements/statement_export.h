#pragma once

// The spreadsheet exports of the statement data management: one year of a main statement of a
// company ("数据导出") and the failed checks of a validation run. Each is built as a workbook in
// memory; the caller saves it where the user chooses.

#include "validation_rules.h"

#include "office/xlsx_workbook.h"
#include "analysis/analysis_context.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace statements {

struct StatementExportRequest {
    QString companyCode;    // the chosen company; empty: none chosen
    QString companyName;
    QString year;
    int statement = -1;     // index into mainStatementTables(); −1: none chosen
    QList<int> periodBoxes; // checked boxes 1 … 19, greyed ones included; exported in box order
    bool matchedMode = false; // the main window shows the matched table: rows without code are left out
};

// The grid the workbook is filled from: row 0 holds the captions (column 0 empty), each further row
// an item's name and its values in the money unit, formatted with the number format.
using ExportGrid = QList<QStringList>;

// The statement's rows of the company and year (auxiliary "A" rows left out) in the order they were
// written. Before the query the context takes the chosen company as its comparison company
// (CompareCorpName from CurCorpName) and the table as CurTableName, and keeps them. Values are the
// stored 万元 figures in the context's money unit, formatted with its NumberFormat; a cell without a
// figure (NULL, or no number) is empty, a stored 0 is a figure.
// StatementError "请选择表类型" or "请选择公司名" (caption "提示窗") when either is not chosen.
// No checked box: an empty grid.
ExportGrid BuildStatementExportGrid(const StatementExportRequest &request,
                                    TAnalysisContext &context = analysisContext());

// The workbook of the export: caption "Zelmont－Ardentis－数据输出"; B2 the company name, year and
// statement written together; D3 the date; from row 4 the grid (column A the names); column A 30
// wide, the others 12. nullptr when the grid has no item row (nothing to export).
std::unique_ptr<office::XlsxWorkbook> BuildStatementExport(const StatementExportRequest &request,
                                                           TAnalysisContext &context = analysisContext(),
                                                           const QDate &today = QDate::currentDate());

// The workbook of a validation result: caption and B2 "Zelmont－Ardentis－数据验证信息", D3 the
// date, row 4 the titles "实际数表", "运算数", "错误信息描述" and the failed checks below; columns 30,
// 30 and 40 wide. nullptr when there is no failed check.
std::unique_ptr<office::XlsxWorkbook> BuildValidationExport(const QList<ValidationLine> &lines,
                                                            const QDate &today = QDate::currentDate());

} // namespace statements
