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
    qint64 Order = 0; // its row's place in the year's printed order (the row's id)
};

// The year's own coded rows (no auxiliary one) in printed order: each row's id and item code.
using PrintedCodes = QList<std::pair<qint64, QString>>;

struct TPeriodCells {
    std::function<TItemCell(const QString &Code)> Cell;
    // The year's own lines with a figure in the period; asked only where the coded items of a stored
    // total do not make it up. None when empty.
    std::function<QList<TOwnLine>()> OwnLines;
    // Where the own lines stand: the year's coded rows in printed order, asked with OwnLines. None
    // when empty: every line stands after the statement's last total.
    std::function<PrintedCodes()> Printed;
    // Whether the company reports the item: it has a row of it with a figure in some year of the
    // statement; asked only of items (totals too) without a row under a total nothing explains. None
    // when empty: reports none.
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
    // By place in Lines: the total a line stands in, the first printed after it in its statement
    // (empty: it stands after the statement's last total, a memo), and the sign it counts with
    // there: its name's (加：, 减：), else that of the coded items beside it in that total, else the
    // one under which the total adds up.
    QStringList StandsIn;
    QList<int> Signs;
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

// The holdings of the period of a statement of Kind kept in Format. Where a line stands decides which
// totals may hold it: the first total printed after it and every total holding that one, never a
// total of another section; its figure confirms. A total is explained when its coded items and the
// lines standing in it (all, else some of them) make it up within the rounding of the figures summed
// (half the unit each is given to: 0.005 万元 for a figure to the hundredth of a 万元, half a 元 for
// one to the 元). A line after the statement's last total holds in none, but where its figure alone
// makes up the rest of a total nothing else explains.
TTotalHoldings ReadTotalHoldings(StatementKind Kind, StatementFormat Format, const TPeriodCells &Cells);

// The own lines of a writer's period, placed: for each (by place in Lines), the total it stands in
// and the sign it counts with there, as ReadTotalHoldings places them before figures decide: its
// name's, else that of the items beside it (+1 where they disagree).
struct TPlacedLines {
    QStringList StandsIn;
    QList<int> Signs;
};
TPlacedLines PlaceOwnLines(StatementKind Kind, StatementFormat Format, const QList<TOwnLine> &Lines,
                           const PrintedCodes &Printed);

} // namespace statements
