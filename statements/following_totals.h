#pragma once

// The totals an import leaves to the statement: after a writer other than 写数据 (DevUz's import
// and its matching window, the batch import) changed items of a company's year, the totals of the
// company's format that the writer did not give itself follow those items, exactly as 写数据 makes
// them follow the items typed, in the same unit of work.

#include "amount.h"
#include "held_year.h"
#include "statement_tables.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace appserver {
class Database;
}

namespace statements {

class StatementWrite;

// A company-year's figures by item code and period column (lower case) as 写数据 reads them: the
// rows other than auxiliary ("A") ones; and the rows without an item code, whose lines no item
// takes keep the totals from being made up of the coded items alone.
struct YearFigures {
    QHash<QString, QHash<QString, std::optional<Amount>>> byCode;
    UncodedRows uncoded;
    PrintedCodes printed; // the coded rows in printed order, where the uncoded ones stand
};

// Read on the writer's connection.
YearFigures ReadYearFigures(StatementWrite &write, const QString &table, const QString &year);

// A total's figure that followed its items: its row (0: a row written for it), the period column
// (position in periodColumns()), the stored figure before (nullopt: none) and the one written, in 万元
// (nullopt: the stored figure is removed, for its items changed and it cannot be made up of them).
struct FollowedTotal {
    qint64 rowId = 0;
    QString code;
    QString name;
    int column = 0;
    std::optional<double> before;
    std::optional<double> after;
    // Moved from the stored figure by the change of its items (beside lines no item takes), not made
    // up of them.
    bool carried = false;
};

// Whether the writer gave the figure of an item code in a period column (position in
// periodColumns()) itself: a total's cell the writer read without a number is not given, and the
// total follows its items in that period as an absent one does.
using GivenFigure = std::function<bool(const QString &code, int column)>;

// What the writer read of its sheet, by item code and period column (position in periodColumns()):
// a total it computes comes only from complete sources.
struct SheetReading {
    // The writer gave the figure itself (a line with a number).
    GivenFigure given;
    // Why the sheet's line of the item gives no figure in the column ("没有数值"); empty: it does,
    // or the sheet has no line of the item.
    std::function<QString(const QString &code, int column)> missing;
    // Why the sheet's lines of a total give it no figure in the column though they give one (two of
    // different figures); empty: none. The total is not made up from its items either.
    std::function<QString(const QString &code, int column)> refused;
};

// A total the writer would have computed but did not, for its sources are not complete.
struct UncomputedTotal {
    QString code;
    QString name;
    QString reason; // "应收账款没有数值"
    bool cleared = false; // its stored figure went, for its items changed under it
};

struct FollowOutcome {
    QList<FollowedTotal> followed;     // the figures written, in the order written
    QList<UncomputedTotal> uncomputed; // each total once, in the order first met
};

// After the writer changed items of the owner's year in table (a statement 写数据 enters): each
// total of the rules of the company's format for the year (the one 写数据 takes: CorpTable's, else
// the year's rows') whose items differ from before in a period, and which the writer did not give
// itself (its figure then stays), is made up from its items as 写数据 makes it up and written where
// it changes: into the total's row, or a row written for it when the year has none. A total the year
// holds only in a derived auxiliary row is left to that row, which follows its items when the write
// settles. A total is made up only from complete sources: each item its rule sums is a line with a
// number or a line the sheet does not have (a balance the year does not hold is unknown, not 0) and
// its totals below are made up soundly. A total that is not stays without a figure, and is told among
// the uncomputed; a figure it holds stays only while it is still what its items make up (it read
// nothing the write changed), else it goes: a stored total never contradicts its items. In a period
// where the year holds lines no item takes, the totals follow by CarryTotals instead (moved from what
// they held, read by ReadTotalHoldings); in one the year held nothing in before, a total is made up of
// its items unless it may hold a line that no total the writer gave holds (ReadTotalHoldings of the
// year as written).
FollowOutcome FollowTotals(StatementWrite &write, const QString &table, const QString &year,
                           const YearFigures &before, const SheetReading &sheet);

// "流动资产合计（应收账款没有数值）、资产总计（流动资产合计没有计算）": what a writer tells the user.
QString UncomputedTotalsText(const QList<UncomputedTotal> &uncomputed);

// The lines a writer's closing message (or its question) adds for them, each after a newline, in
// the words of the imports: the totals left without a figure ("以下合计数没有计算：…。") and those whose
// figure went ("以下合计数的项目已改变，但无法重新计算，原有数值已删除：…。"); empty for none.
QString UncomputedTotalsNote(const QList<UncomputedTotal> &uncomputed);

// What FollowTotals writes, worked out on the year's rows as held (the writer's own steps done on
// them: its coded rows and uncoded ones) for a company whose year is kept in format: the totals'
// figures in the order it writes them. Reads the template only.
FollowOutcome PlanFollowedTotals(appserver::Database &db, const QString &table, StatementFormat format,
                                 const HeldYear &rows, const UncodedRows &uncoded, const YearFigures &before,
                                 const SheetReading &sheet);

// The totals among followed that were given a figure, by name, each once, in the order they were
// first written: what a writer tells the user the system made of their items; with carried, those it
// moved by the change of their items instead.
QStringList FollowedTotalNames(const QList<FollowedTotal> &followed, bool carried = false);

// What a writer's closing message says before the totals it carried (FollowedTotalNames with carried).
QString CarriedTotalsHeading();

} // namespace statements
