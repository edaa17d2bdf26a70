#pragma once

// A company's year of one statement table held in memory, as a write will leave it: what a writer
// counts for the question before it (the figures it changes, the derived rows that follow among
// them) without trying the write and rolling it back.

#include "line_items.h"
#include "statement_tables.h"
#include "total_holdings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace appserver {
class Database;
}

namespace statements {

// A row of the year that carries an item code.
struct HeldRow {
    qint64 id = 0;      // orders the rows; a row not yet written comes after every stored one
    QString code;       // trimmed
    bool auxiliary = false; // fd_flag 'A'
    std::array<std::optional<double>, 19> cells; // by position in periodColumns(), in 万元
};
using HeldYear = QList<HeldRow>;

// The company's coded rows of the year in table order.
HeldYear ReadHeldYear(appserver::Database &db, const QString &table, const QString &companyCode, const QString &year);

// A row of the year without an item code (an auxiliary one aside): a company's own line, a heading,
// a "其中" line, a line of an item that another row stands for.
struct UncodedRow {
    QString name;
    std::array<std::optional<double>, 19> cells; // by position in periodColumns(), in 万元
    qint64 id = 0; // its place in the year's printed order
};
using UncodedRows = QList<UncodedRow>;

// The company's uncoded rows of the year in table order. A code of blanks is none.
UncodedRows ReadUncodedRows(appserver::Database &db, const QString &table, const QString &companyCode, const QString &year);
// The same rows for a writer's year, which may hold thousands of them: the period columns none of
// them fills are found first and not read (an import of a sheet's detail lines fills one or two).
UncodedRows ReadUncodedRowsFilled(appserver::Database &db, const QString &table, const QString &companyCode,
                                  const QString &year);

// Of a statement's uncoded rows, the lines no item takes: amounts of the company's own, such as a
// 自编流动项目 inside the given 流动资产合计, of which no writer can know the total they count in.
// None of them: a heading ("流动资产："), a "其中：" line (part of the line above), a per-share or
// ratio line, a line the template of format reads as an item (one of its lines another row stands
// for, or of different figures). Reads the template on db.
UncodedRows LinesNoItemTakes(appserver::Database &db, StatementKind kind, StatementFormat format, const UncodedRows &rows);
// The same judged by the template's items as given (its lines in order: itemid, itemname, yitem).
UncodedRows LinesNoItemTakes(const QList<LineItemNames> &Template, const UncodedRows &rows);

// A statement's lines no item takes before a writer's change and after it.
struct LinesBeside {
    UncodedRows before;
    UncodedRows after;
    // The year's coded rows in printed order before the change and after it (ReadPrintedCodes).
    PrintedCodes printedBefore;
    PrintedCodes printedAfter;
    // The names of those that hold a figure in the column (position in periodColumns()) after the
    // change; none: the totals follow their items there.
    QStringList namesIn(int column) const;
    // Whether any of them holds a figure in the column after the change.
    bool anyIn(int column) const;
    // Whether their figures in the column are others than before.
    bool changedIn(int column) const;
    // Those of the list (before or after) with a figure in the column, in order.
    static QList<TOwnLine> ownLinesIn(const UncodedRows &lines, int column);
};

// The company's own coded rows of the year (no auxiliary one) in printed order, where its own lines
// stand among them.
PrintedCodes ReadPrintedCodes(appserver::Database &db, const QString &table, const QString &companyCode,
                              const QString &year);
// The same of a year held in memory.
PrintedCodes PrintedCodesOf(const HeldYear &rows);

// LinesNoItemTakes of the rows before a writer's change and after it, the template read once.
LinesBeside LinesNoItemTakesBeside(appserver::Database &db, StatementKind kind, StatementFormat format,
                                   const UncodedRows &before, const UncodedRows &after);

// What StatementWrite::settle does to the year of table, done on rows: an item's own row takes the
// figures of its auxiliary twins in the periods it has none for and the twins go; the auxiliary rows
// that stand alone for their item follow the items they are derived from (FollowDerivedRows).
void SettleHeldYear(HeldYear &rows, const QString &table, const QString &year);

} // namespace statements
