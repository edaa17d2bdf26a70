#pragma once

// What each stored total of one period of a main statement holds, read from everything the
// statement holds there: its coded items with figures, its lines without a number, its items
// without a row, and the company's own lines no item takes. The gap finders (windows and reports)
// and the writers take this one reading; nothing else decides whether an item without a row is 0.

#include "statements/amount.h"
#include "statements/statement_tables.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace statements {

// An item code's cell in the period: whether the year has a row of it, and its figure there (none:
// no row, or a line without a number). Rows a reader derives where the year has none are no rows.
struct TItemCell {
    bool Row = false;
    std::optional<Amount> Figure;
};

// A line no item takes (LinesNoItemTakes) holding a figure in the period.
struct TOwnLine {
    QString Name;
    Amount Figure;
};

struct TPeriodCells {
    std::function<TItemCell(const QString &Code)> Cell;
    // The year's own lines with a figure in the period; asked only where the coded items of a stored
    // total do not make it up. None when empty.
    std::function<QList<TOwnLine>()> OwnLines;
    // Whether the company reports the item: it has a row of it in some other year of the statement;
    // asked only of items without a row under a total nothing explains. None when empty: reports none.
    std::function<bool(const QString &Code)> Reported;
    // Whether the holdings of explained totals list what they sum (Blanks, Rowless), for HoldsZero.
    bool Members = true;
};

// How a stored total is held.
struct TTotalHolding {
    enum class How {
        MadeUp,     // its coded items make it up (lines without a number and items without a row as 0)
        OwnLines,   // its coded items and some of the own lines (Lines) make it up
        Unexplained // neither: Missing holds where the rest lies
    };
    QString Total;
    How Holds = How::MadeUp;
    QList<int> Lines;    // places in the own lines of those it holds
    QStringList Blanks;  // the items it sums whose line holds no number (of an explained total: where
                         // TPeriodCells::Members)
    QStringList Rowless; // the items it sums that the year has no row of (the same)
    QStringList Missing; // Unexplained: its blanks, and of its rowless items those the company reports
                         // (all of them where it has neither blanks nor such items)
};

struct TTotalHoldings {
    QList<TTotalHolding> Totals; // every total with a stored figure, in the rules' order
    QList<TOwnLine> Lines;       // the own lines asked for, empty if none was
    // The items without a row that hold no figure, in the rules' order: only where a total nothing
    // explains sums them.
    QStringList MissingRowless() const;
    // Whether an item (a line without a number, or one without a row) is 0 by the stored figures: every
    // stored total summing it is explained, and some total sums it.
    bool HoldsZero(const QString &Code) const;
    const TTotalHolding *Of(const QString &Total) const;
};

// A rule set as places of its codes, for the many periods a reader looks at: each code once, with
// the formulas writing it as the places of their terms (none for an item).
struct PlacedTotals {
    QStringList Codes;
    QList<QList<QList<int>>> Formulas; // by place
    QList<QList<QList<int>>> Signs;    // the same: each term's sign
    QList<int> Totals;                 // places of the codes some formula writes
};
const PlacedTotals &placedTotals(StatementFormat Format, StatementKind Kind);

// Whether a row of Code the year holds only as derived (fd_flag 'A': a reader's or pre-processing's
// net line) is no figure to the reading: Code is derived of exactly the members of one of its
// formulas, and one of them has no row of its own (HasRow), which the derived figure took as 0. The
// reading then sums that formula instead, and finds whether the member is missing.
bool DerivedOverRowless(StatementKind Kind, StatementFormat Format, const QString &Code,
                        const std::function<bool(const QString &)> &HasRow);

// The holdings of the period of a statement of Kind kept in Format. An own line is given to the first
// total (in the rules' order) whose rest it makes up, lines no earlier total took tried first.
TTotalHoldings ReadTotalHoldings(StatementKind Kind, StatementFormat Format, const TPeriodCells &Cells);

} // namespace statements
