#pragma once

// The result grids of the benchmark comparisons: a grid of texts shown in a QTableWidget, read
// back for the exports, and the exports themselves (Word under the user's folder, .xlsx through
// the save dialog; both opened).

#include "comparison/listed_comparison.h"
#include "statements/forms/form_support.h"

#include <QList>
#include <QStringList>

class QTableWidget;
class QWidget;

void ShowBenchmarkGrid(QTableWidget *Grid, const QList<QStringList> &Cells, int FixedRows);
// Cells too wide for their column (long company names) show their whole text as a tooltip.
void ShowCutTextsAsToolTips(QTableWidget *Grid);
QList<QStringList> BenchmarkGridCells(const QTableWidget *Grid);

// "行业比较" into Word, named and titled after what was compared (BenchmarkExportNames), saved
// under the user's folder and opened; errors as messages.
void ExportBenchmarkGridWord(const QTableWidget *Grid, const TBenchmarkExportNames &Names, QWidget *Parent);
// The grid into a workbook titled Title, saved where Output chooses and opened.
void ExportBenchmarkGridWorkbook(const QTableWidget *Grid, const QString &Title, const QString &FileName,
                                 const stmtforms::WorkbookOutput &Output, QWidget *Parent);
