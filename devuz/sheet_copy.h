#pragma once

// The copy of one workbook sheet into rows of the scratch table: the first 30 columns (A–AD) of
// rows 1 to the sheet's last used row, every cell as text. A number is written as its value in
// plain decimal notation with all its digits (never as the text the spreadsheet shows), a text is
// trimmed. Column A, the item name, gets the cash-flow subtotals named by their order and the
// quote characters removed.

#include "office/workbook_reader.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace devuz {

constexpr int kScratchColumns = 30;

// The statement types of the "表类型" list, in list order.
const QStringList &StatementTypes();

// Names the cash-flow subtotals by their order: the first "现金流入小计" is the operating
// activities', the second the investing activities', every later one the financing activities';
// "现金流出小计" likewise. Other names pass unchanged.
class TSubtotalNamer {
public:
    QString name(const QString &Trimmed);

private:
    int m_inflows = 0;
    int m_outflows = 0;
};

// The item name as the scratch table keeps it: without ? " “ ” ’ ‘ and '.
QString RemoveQuoteCharacters(QString Name);

// The statement type a row name suggests, else Current: "资产合计" the balance sheet, "营业收入",
// "营业利润" or "主营业务收入" the income statement, "经营活动" or "销售商品" the cash flow; tested
// in that order, the last that holds wins.
QString GuessTableType(const QString &Text, const QString &Current);

// A value cell of the copied sheet that holds an error value ("#DIV/0!"): shown as its text, never
// a figure. Row and column as the spreadsheet program numbers them; RowName is the copy's column A.
struct TSheetErrorCell {
    int Row = 0;
    int Column = 0;
    QString Text;
    QString RowName;
};

struct TSheetRows {
    QList<QStringList> Rows;   // kScratchColumns texts each
    QString TableType;         // the guess of the last row that suggested one; empty: none did
};

TSheetRows CopySheetRows(const office::WorkbookSheet &Sheet);

// The copy's buffer: rows are taken from the sheet this many at a time.
constexpr int kSheetCopyRows = 300;

// The same copy a buffer at a time, so that a window can say how far it got and stop it.
class TSheetCopier {
public:
    explicit TSheetCopier(const office::WorkbookSheet &Sheet) : m_sheet(Sheet) {}

    int rowCount() const { return m_sheet.rowCount(); }
    int position() const { return m_next - 1; }   // rows taken so far
    bool done() const { return m_next > rowCount(); }
    // The next Rows rows (fewer at the end), shaped as CopySheetRows shapes them.
    QList<QStringList> next(int Rows = kSheetCopyRows);
    // The guess so far (see TSheetRows).
    const QString &tableType() const { return m_tableType; }
    // The value cells taken so far that hold an error value, in row order.
    const QList<TSheetErrorCell> &errorCells() const { return m_errorCells; }

private:
    const office::WorkbookSheet &m_sheet;
    TSubtotalNamer m_namer;
    QString m_tableType;
    QList<TSheetErrorCell> m_errorCells;
    int m_next = 1;
};

} // namespace devuz
