#pragma once

// The manual statement entry ("写数据"): the template the grid lists, the reading of its cells
// while the totals follow each edit, and the write of the grid into the value table.

#include "amount.h"
#include "periods.h"
#include "statement_tables.h"
#include "total_rules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace statements {

// What the entry form loads for a statement and format.
struct EntryTemplate {
    QString valueTable;       // db_zich …
    QString templateTable;    // db_zich_list1 …
    QList<TemplateItem> items; // in line order; row i of the grid is items[i − 1]
};
// StatementError "条件不足，请重新选择！" for a caption that is none of entryStatements().
EntryTemplate LoadEntryTemplate(const QString &statementCaption, StatementFormat format);

// A two-character code marks a section heading, whose cells are not edited.
bool isSectionHeading(const QString &code);

// A value cell as the totals read it: empty, a lone "-" or "." (a figure being typed) read as 0
// with status Empty; anything else as parseAmount() reads it.
ParsedAmount readEntryCell(const QString &text, MoneyUnit unit);

// One period column of the entry grid for the totals: the cell texts of rows 1 … N (index 0 is
// row 1) with the item codes of those rows. A code is found in the last row that carries it, as
// the grid looks rows up. A cell that does not read calls onUnreadable and counts as 0; a written
// total is the exact amount as text in the unit.
class EntryColumnTotals : public TotalsTarget {
public:
    EntryColumnTotals(const QStringList &rowCodes, QStringList &cellTexts, MoneyUnit unit,
                      std::function<void(ParseStatus)> onUnreadable = {});
    Amount read(const QString &code) override;
    void write(const QString &code, Amount value) override;

private:
    int rowOf(const QString &code) const;
    QStringList m_codes;
    QStringList &m_texts;
    MoneyUnit m_unit;
    std::function<void(ParseStatus)> m_onUnreadable;
};

// One template item with the texts of its value cells, one per chosen period in column order.
struct EntryRow {
    QString code;
    QString name;
    QStringList texts;
};

struct EntryRequest {
    QString companyCode;
    QString year;
    QString statementCaption;     // one of entryStatements()
    QList<PeriodChoice> periods;  // entryPeriodChoices() of the form's choice
    MoneyUnit unit = MoneyUnit::Yuan;
    QList<EntryRow> rows;         // every template item, in template order
};

struct EntryResult {
    int inserted = 0;
    int updated = 0;
};

// A value cell that cannot be stored: nothing was written.
class EntryCellError : public StatementError {
public:
    EntryCellError(const QString &message, int row, int period) : StatementError(message), m_row(row), m_period(period) {}
    int row() const { return m_row; }       // index into EntryRequest::rows
    int period() const { return m_period; } // index into EntryRequest::periods

private:
    int m_row;
    int m_period;
};

// The success message "数据录入完成！" (caption "批示窗") and the message for no chosen period.
QString entryDoneText();
QString entryNoPeriodText(); // "请确认时间是否选择！"

// Writes every item of the request into the value table, in template order, in one transaction:
// in each chosen period column the typed figure converted from the unit to 万元, an empty cell as 0.
// An item that has a row (other than an auxiliary "A" row) for the company and year has that row
// updated; an item without one gets a new row (fd_flag "1", the other period columns NULL).
// Every cell is read before anything is written: a cell that does not read, or is finer than a
// fen, throws EntryCellError and nothing is written. No period chosen: StatementError
// entryNoPeriodText(). A database failure rolls the whole write back and reaches the caller
// (appserver::ServerError). Returns only when every item was written.
EntryResult WriteStatementEntry(const EntryRequest &request);

} // namespace statements
