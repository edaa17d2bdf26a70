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

struct TSheetRows {
    QList<QStringList> Rows;   // kScratchColumns texts each
    QString TableType;         // the guess of the last row that suggested one; empty: none did
};

TSheetRows CopySheetRows(const office::WorkbookSheet &Sheet);

} // namespace devuz
