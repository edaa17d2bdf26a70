/*
 * Moves a benchmark comparison between a list of text rows and a QTableWidget. The widget is the
 * only store in between: both exports read the texts back from its items, so they carry what the
 * grid holds at that moment. Tooltips depend on the column widths and are worked out separately,
 * after the grid is filled and its columns sized.
 */
#include "comparison/forms/benchmark_grid_view.h"

#include "comparison/listed_comparison.h"
#include "indicators/forms/indicator_exports.h"
#include "shell/forms/exported_file.h"
#include "shell/forms/guarded_call.h"

#include <QFontMetrics>
#include <QStyle>
#include <QTableWidget>

// The first row of Cells sets the column count, so it has to be as wide as the widest row; no rows
// at all leave a single empty column. Rows from FixedRows on are right-aligned except in column 0,
// so with FixedRows 1 the cell (1, 1) is right-aligned while (0, 1) and (1, 0) keep the default.
void ShowBenchmarkGrid(QTableWidget *Grid, const QList<QStringList> &Cells, int FixedRows)
{
    Grid->clear();
    Grid->setRowCount(int(Cells.size()));
    Grid->setColumnCount(Cells.isEmpty() ? 1 : int(Cells[0].size()));
    for (int r = 0; r < Cells.size(); ++r)
        for (int c = 0; c < Cells[r].size(); ++c) {
            auto *item = new QTableWidgetItem(Cells[r][c]);
            // Leaving out the editable flag keeps users from changing texts that the exports read
            // back.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (r >= FixedRows && c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(r, c, item);
        }
}

void ShowCutTextsAsToolTips(QTableWidget *Grid)
{
    // The test adds the margin to the text width: with a frame margin of 2 the allowance is 2 * (2
    // + 1) = 6, so a text of 95 pixels counts as cut in a column of 100. A text that fits gets an
    // empty tooltip, which removes one left from a narrower column.
    const QFontMetrics metrics(Grid->font());
    // The delegate's margin on either side of the text.
    const int margin = 2 * (Grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Grid) + 1);
    for (int r = 0; r < Grid->rowCount(); ++r)
        for (int c = 0; c < Grid->columnCount(); ++c)
            if (QTableWidgetItem *item = Grid->item(r, c))
                item->setToolTip(metrics.horizontalAdvance(item->text()) + margin > Grid->columnWidth(c) ? item->text()
                                                                                                         : QString());
}

QList<QStringList> BenchmarkGridCells(const QTableWidget *Grid)
{
    QList<QStringList> cells;
    for (int r = 0; r < Grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < Grid->columnCount(); ++c) {
            const QTableWidgetItem *item = Grid->item(r, c);
            // A position without an item becomes an empty text, so each row read back has the full
            // column count and later cells keep their column.
            row << (item ? item->text() : QString());
        }
        cells << row;
    }
    return cells;
}

void ExportBenchmarkGridWord(const QTableWidget *Grid, const TBenchmarkExportNames &Names, QWidget *Parent)
{
    RunGuarded(Parent, [&] {
        ShowExportedFile(ExportBenchmarkGridToWord(BenchmarkGridCells(Grid), Names.File, Names.Title), Parent);
    });
}

void ExportBenchmarkGridWorkbook(const QTableWidget *Grid, const QString &Title, const QString &FileName,
                                 const stmtforms::WorkbookOutput &Output, QWidget *Parent)
{
    RunGuarded(Parent, [&] {
        office::XlsxWorkbook book;
        FillBenchmarkWorkbook(BenchmarkGridCells(Grid), Title, book);
        stmtforms::saveAndOpenWorkbook(book, FileName, Output, Parent);
    });
}
