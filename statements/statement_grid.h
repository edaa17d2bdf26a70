#pragma once

// The statement grid of the main window's data view, as data: the table catalogue behind the
// statement choice, the years stored for a statement, the period columns chosen, the grid's
// content for the checked years, and the workbook its export writes. No widgets here.

#include "office/xlsx_workbook.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace statements {

// One statement of the catalogue: its caption in the statement choice, its value table and the
// title the grid's caption ends with.
struct GridTable {
    QString caption;
    QString table;
    QString title;
};
// The sixteen statements the selection understands; the statement choice offers the first eight.
const QList<GridTable> &gridTableCatalogue();
const GridTable *findGridTable(const QString &caption);
QStringList gridTableChoices();

// The table whose years are listed for a statement choice; any caption not listed reads db_zich.
QString gridYearsTable(const QString &caption);
// The years stored for the statement (rows with fd_flag "1"), as fd_date holds them, in the order
// the database returns them.
QStringList LoadGridYears(const QString &caption, const QString &companyCode);

// Period boxes of the data view, numbered as the statement dialogs number them: 1-12 the months,
// 13-16 the quarters, 17 and 18 the halves, 19 the year end.
struct GridColumnChoice {
    QStringList columns;  // fd_year, fd_demi1 … in the grid's order
    QStringList captions; // 年终, 上半年, 一季度, 1月 …
    // "fd_name" followed by the columns; empty when no column is chosen.
    QString columnsText() const;
    // One more than the chosen columns.
    int count() const { return int(captions.size()) + 1; }
};
// The chosen columns in the grid's order: year end, halves, quarters, months.
GridColumnChoice gridColumnChoice(const QSet<int> &checkedBoxes);

// The checked years, each followed by "年,", without the final ",".
QString selectedYearsText(const QStringList &checkedYears);

// The revenue and cost properties of a company for a detail table's family.
struct GridProperty {
    QString name;
    QString code;
    bool monetary = true; // huobi "1"
};
QList<GridProperty> LoadGridProperties(const QString &table, const QString &companyCode);

struct GridRequest {
    QString table;           // CurTableName
    QString companyCode;     // CurCorpCode
    QStringList checkedYears; // in list order
    GridColumnChoice columns;
    bool matchedMode = true; // rows without item code are left out
    double moneyFactor = 1;  // from stored 万元 to the shown unit
    QString numberFormat;    // printf style; "%18.2f" when empty
};

struct GridLine {
    QString name;
    QString code;       // fd_code of the row
    QStringList cells;  // columns 1 … of the grid
};

struct GridContent {
    int columnCount = 1;  // with the name column
    QStringList headers;  // one per column, [0] empty
    QList<GridLine> rows;  // below the header row
    int nameColumnWidth = 150;
    QString lastSql;      // the last query run
};

// Fills the grid. Ordinary tables: one query per checked year, taken from the last list entry to
// the first; columns are grouped by period and run through the years in that order; the first year
// taken gives the rows, later years fill the rows of their item code (a row without code by its
// name). Auxiliary rows ("A") never show. The eight revenue and cost detail tables show one group
// of columns per property, their rows taken from all checked years. A "variant" item with units of
// its own is shown unscaled.
GridContent BuildStatementGrid(const GridRequest &request);

// The width the drawing gives a column for a text: 6 pixels per byte of its code-page-936 form
// plus 10, at most 300 for the name column and between 120 and 400 for the others.
int gridColumnWidthFor(const QString &text, bool nameColumn);

// The export of the grid ("报表输出"): titled "Zelmont－Ardentis－数据输出"; B2 the grid's caption;
// D3 the date; D4 the money unit; from row 4 the grid with its header row (so with four or more
// columns the header of grid column 3 covers the unit); column A 30 wide, the others 12.
// cells[r][c] is grid cell (column c, row r), row 0 the header. nullptr when the grid has no item
// row.
std::unique_ptr<office::XlsxWorkbook> BuildGridExport(const QString &caption, const QString &moneyUnitLabel,
                                                      const QList<QStringList> &cells,
                                                      const QDate &today = QDate::currentDate());

} // namespace statements
