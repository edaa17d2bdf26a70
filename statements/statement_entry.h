#pragma once

// The manual statement entry ("写数据"): the template the grid lists, the reading of its cells
// while the totals follow each edit, and the write of the grid into the value table.

#include "amount.h"
#include "following_totals.h"
#include "held_year.h"
#include "periods.h"
#include "statement_tables.h"
#include "statement_write.h"
#include "total_rules.h"

#include <QHash>
#include <QSet>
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

// A figure as the entry takes it: an optional sign, digits and a decimal point, in the unit. An
// exponent ("1.5e3") is refused like any other text: typed into a figure it is a slip.
ParsedAmount parseEntryFigure(const QString &text, MoneyUnit unit);

// A value cell as the totals read it: empty, a lone "-" or "." (a figure being typed) read as 0
// with status Empty; anything else as parseEntryFigure() reads it.
ParsedAmount readEntryCell(const QString &text, MoneyUnit unit);

// The items the entry computes from others (the totals of the statement's rules in the format):
// their cells are not typed. Empty for a statement without rules.
QSet<QString> entryComputedItems(const QString &statementCaption, StatementFormat format);

// One period column of the grid as the year will hold it after a write. codes: the item code of
// each row; stored: its stored figure (nullopt: none); typed: the text typed into it (nullopt:
// nothing typed). A total the year does not hold is made up from its items (CompleteAbsentTotals);
// the totals of the typed items are computed from the stored and typed figures together, the items
// taken in row order; a typed text that does not read counts as 0 and calls onUnreadable. Returns
// each row's text: the typed text, a computed total, the stored figure, or empty. Without
// showStored only what is typed shows, with the totals that follow it and are made up of typed
// figures alone: the stored figures, and every total that counts one, stay empty. names: the item
// name of each row; a stored figure shows in the row's itemMoneyUnit (a per-share row as stored).
// itemRows: whether the year holds a row of the item (or the write will make one); a row without a
// figure leaves its totals empty. Without it only the rows with a figure count as held.
// lines: the year's lines no item takes in the column; beside one with a figure the totals move by
// the change typed (CarryTotals), as the write moves them.
struct EntryColumnLines {
    const LinesBeside *lines = nullptr; // none: the year holds no such line
    int column = -1;                    // the grid column's place in periodColumns()
    bool budget = false;                // the statement is a budget
};
QStringList entryColumnTexts(const TotalRuleSet *rules, const QStringList &codes, const QStringList &names,
                             const QList<std::optional<Amount>> &stored, const QList<std::optional<QString>> &typed,
                             MoneyUnit unit, bool showStored = true,
                             const std::function<void(ParseStatus)> &onUnreadable = {},
                             const QList<bool> &itemRows = {}, const EntryColumnLines &lines = {});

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
    // Empties the total's cell.
    void clear(const QString &code) override;
    // The rows (from 0) written so far.
    const QSet<int> &writtenRows() const { return m_written; }
    // The rows whose figure rests on a figure the user may not see: a total written joins them
    // when it read any of them, and leaves them when it read none.
    void setUnseenRows(const QSet<int> &rows) { m_unseen = rows; }
    const QSet<int> &unseenRows() const { return m_unseen; }

private:
    int rowOf(const QString &code) const;
    QStringList m_codes;
    QStringList &m_texts;
    MoneyUnit m_unit;
    std::function<void(ParseStatus)> m_onUnreadable;
    QSet<int> m_written;
    QSet<int> m_unseen;
    bool m_readUnseen = false; // since the last write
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
    // The year's lines no item takes (LinesNoItemTakes) in the format loaded, with the coded rows
    // they stand among.
    LinesBeside lines;
    // The figures of the auxiliary rows, for an item the year holds only in one.
    QHash<QString, QHash<QString, std::optional<Amount>>> derived;
    // No row, or NULL: nullopt.
    std::optional<Amount> figure(const QString &code, const QString &column) const;
    // The figure a reader reads: the own row's, else a derived row's where the year has no own row.
    std::optional<Amount> shownFigure(const QString &code, const QString &column) const;
    bool covers(const QString &table, const QString &companyCode, const QString &year) const;
};
EntryBaseline LoadEntryBaseline(const QString &statementCaption, const QString &companyCode, const QString &year,
                                StatementFormat format = StatementFormat::New);

struct EntryRequest {
    // The company record the entry was opened for (corp.id); when given, a write that no longer
    // finds it writes nothing (CompanyDeletedError). companyName names it in that message.
    QString companyId;
    QString companyName;
    QString companyCode;
    QString year;
    QString statementCaption;     // one of entryStatements()
    StatementFormat format = StatementFormat::New; // whose totals are computed
    QList<PeriodChoice> periods;  // entryPeriodChoices() of the form's choice
    MoneyUnit unit = MoneyUnit::Yuan;
    QList<EntryRow> rows;         // every template item, in template order
    // What the typed cells were typed over; without one (or for another company or year) no cell
    // is checked.
    std::optional<EntryBaseline> baseline;
    // The user may see the stored figures (数据查看): without it no message names a figure that
    // rests on them.
    bool showStored = true;
};

struct EntryResult {
    int inserted = 0;
    int updated = 0;
    bool unchanged = false; // the figures typed are those the year holds: nothing was written
    // The totals of the items typed that their items cannot make up (an item without a figure):
    // left without one, or their stored figure taken away (cleared).
    QList<UncomputedTotal> uncomputed;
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

// A balance sheet that would not balance after the write: nothing was written. The message names
// the period and both figures.
class EntryBalanceError : public StatementError {
public:
    EntryBalanceError(const QString &message, int period) : StatementError(message), m_period(period) {}
    int period() const { return m_period; } // index into EntryRequest::periods

private:
    int m_period;
};

// Figures of the year that were not typed over were changed by another program (a DevUz import,
// another desktop) since the grid loaded them, and with them the balance sheet would not balance:
// nothing was written. The message names the statement, year and period and the first such item.
class EntryFiguresChangedError : public StaleCellError {
public:
    EntryFiguresChangedError(const QString &statementCaption, const QString &year, const QString &period,
                             const QString &item, int figures);
};

// The success message "数据录入完成！" (caption "批示窗") and the message for no chosen period.
QString entryDoneText();
QString entryNoPeriodText(); // "请确认时间是否选择！"
// Nothing typed: 导入 has nothing to write.
QString entryNothingTypedText();
// What was typed is what the year holds: 导入 has nothing to write.
QString entryNothingChangedText();
// Asked before figures typed and not yet written are given up (the form closed, another statement).
QString entryDiscardQuestion();
// Asked before a write changes figures the year already holds.
QString entryReplaceQuestion(const QString &year, const QString &statementCaption, int figures);
// Asked instead of a user who may not see the stored figures, whenever the year holds data, even
// when what was typed is what it holds: which of them a write changes would tell which are not 0,
// and whether it asks, what they are. Names the items typed (the first five, 等N项 for more).
QString entryReplaceUnseenQuestion(const QString &year, const QString &statementCaption, const QStringList &typedItems);
// The same question of any writer, of the statement as it names it ("2012年的利润表") and the items
// it writes.
QString ReplaceUnseenQuestion(const QString &statement, const QStringList &items);
// Said when the year changes while typed figures wait in the grid.
QString entryYearChangedText(const QString &year, int figures);

// What a write of the request would do to the figures stored now.
struct EntryPlan {
    bool yearHasData = false; // the company has rows of the statement for the year
    // Stored figures the write changes (0 among them): the typed ones, the totals that follow and
    // the derived rows (应收账款净额 …) that follow their items.
    int replacedFigures = 0;
    int newFigures = 0;       // figures the year did not hold
    QList<UncomputedTotal> uncomputed; // as EntryResult's
    bool changesNothing() const { return replacedFigures == 0 && newFigures == 0; }
};
// Reads only, and holds nothing: works the write out on the year's rows as they stand, with the
// totals and derived rows that follow. Throws what WriteStatementEntry throws for the request (but
// StaleCellError, which only the write itself can tell).
EntryPlan PlanStatementEntry(const EntryRequest &request);

// Writes the request into the value table in one transaction, once it holds the company record
// (request.companyId) against a delete until it ends: each changed cell gets its typed
// figure converted from the unit to 万元 (an empty cell as 0); cells not changed keep what is
// stored. The totals (entryComputedItems) are not taken from the request: each total of a changed
// item is computed from the figures the year holds after the write, stored and typed together,
// and written. A total the request changes itself must agree with its items, else EntryCellError
// names both figures. A balance sheet whose assets would not equal its liabilities and equity in
// a period written throws EntryBalanceError, or EntryFiguresChangedError when that period's stored
// figures are no longer the baseline's. A total the year lacks is made up from its items as the
// grid shows it (CompleteAbsentTotals) and written only when a changed item moves it. A total over
// an item row without a figure (one the year holds so, or one the write makes for an item typed in
// another period; in a budget any item without one) is not made up: its stored figure goes, and
// EntryResult::uncomputed names it and why; a typed total stays as typed there. Where the year holds
// lines no item takes, each total moves by the change typed from its stored figure (CarryTotals):
// never made up of the coded items alone, nor checked against them when typed.
// Every item given a figure ends with its row (other than an auxiliary "A" row) for the company and
// year: an item without one gets a new row, in template order (fd_flag "1", the periods it was not
// given NULL); an item given none gets no row, for a row without a figure is a line without a
// number, which leaves its totals without one. An item that only a derived auxiliary row holds keeps being read from it when the write
// gives it no figure; given one, its new row takes the derived figures of the other periods. Each row is one insert-or-update on the row key, so two programs entering the same
// company and year at once leave one row per item.
// Every cell is checked before anything is written: a cell that does not read, or is finer than a
// fen, throws EntryCellError and nothing is written. With a baseline, a changed cell whose stored
// figure is no longer the baseline's throws StaleCellError and nothing is written. No period
// chosen: StatementError entryNoPeriodText(); no cell changed: entryNothingTypedText(); cells
// changed to the figures the year holds change nothing, and nothing is written (unchanged); the
// company record gone: CompanyDeletedError. A database
// failure rolls the whole write back and reaches the caller (appserver::ServerError). Returns only
// when every item was written.
EntryResult WriteStatementEntry(const EntryRequest &request);
// The same through another connection (a second program).
EntryResult WriteStatementEntry(const EntryRequest &request, appserver::Database &db);

} // namespace statements
