#pragma once

// The manual statement entry ("写数据"): the template the grid lists, the reading of its cells
// while the totals follow each edit, and the write of the grid into the value table.

#include "amount.h"
#include "periods.h"
#include "statement_tables.h"
#include "total_rules.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace appserver {
class Database;
}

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
// changed says which cells the user changed (typed, cleared, or a total that followed); an empty
// list means every cell.
struct EntryRow {
    QString code;
    QString name;
    QStringList texts;
    QList<bool> changed;
    bool isChanged(int period) const { return changed.isEmpty() || changed.value(period); }
};

// The stored figures of a statement's company and year when the user began typing over them:
// item code -> period column (lower case) -> figure. Auxiliary rows aside.
struct EntryBaseline {
    QString table;
    QString companyCode;
    QString year;
    QHash<QString, QHash<QString, std::optional<Amount>>> figures;
    // No row, or NULL: nullopt.
    std::optional<Amount> figure(const QString &code, const QString &column) const;
    bool covers(const QString &table, const QString &companyCode, const QString &year) const;
};
EntryBaseline LoadEntryBaseline(const QString &statementCaption, const QString &companyCode, const QString &year);

struct EntryRequest {
    QString companyCode;
    QString year;
    QString statementCaption;     // one of entryStatements()
    QList<PeriodChoice> periods;  // entryPeriodChoices() of the form's choice
    MoneyUnit unit = MoneyUnit::Yuan;
    QList<EntryRow> rows;         // every template item, in template order
    // What the typed cells were typed over; without one (or for another company or year) no cell
    // is checked.
    std::optional<EntryBaseline> baseline;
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
// Asked before figures typed and not yet written are given up (the form closed, another statement).
QString entryDiscardQuestion();

// Writes the request into the value table in one transaction: each changed cell gets its typed
// figure converted from the unit to 万元 (an empty cell as 0); cells not changed keep what is
// stored. Every item ends with its row (other than an auxiliary "A" row) for the company and year:
// an item without one gets a new row, in template order (fd_flag "1", the periods it was not given
// NULL). Each row is one insert-or-update on the row key, so two programs entering the same
// company and year at once leave one row per item.
// Every cell is read before anything is written: a cell that does not read, or is finer than a
// fen, throws EntryCellError and nothing is written. With a baseline, a changed cell whose stored
// figure is no longer the baseline's throws StaleCellError and nothing is written. No period
// chosen: StatementError entryNoPeriodText(). A database failure rolls the whole write back and
// reaches the caller (appserver::ServerError). Returns only when every item was written.
EntryResult WriteStatementEntry(const EntryRequest &request);
// The same through another connection (a second program).
EntryResult WriteStatementEntry(const EntryRequest &request, appserver::Database &db);

} // namespace statements
