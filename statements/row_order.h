#pragma once

// The order of a company's year of a statement table: its rows by id are the statement as printed
// (the sheet, the template), which the raw table shows, and a line without an item code lies in the
// first total printed after it. A writer that adds a line the year lacks puts it where the sheet
// prints it; one that puts rows back (撤消) puts them where they stood.

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

namespace appserver {
class Database;
}

namespace statements {

// A row to move: it goes right after the row after (0: before every row of the year).
struct PlacedRow {
    qint64 row = 0;
    qint64 after = 0;
    friend bool operator==(const PlacedRow &, const PlacedRow &) = default;
};

// The rows of a sheet's lines as written: by line in the sheet's order, the id of the year's row
// the line stands in (0: none), the same row for two lines only where both stand in it. The rows of
// New (written now, after every row of the year) each go right after the row of the nearest line
// above theirs that stands in a row of its own; a line above every other goes first.
QList<PlacedRow> PlacesOfNewRows(const QList<qint64> &LineRows, const QSet<qint64> &New);

// Ids (a year's rows in id order) once each of Placed, in turn, stands right after its row; a row
// whose place is none of them keeps its place.
QList<qint64> OrderWithPlaced(const QList<qint64> &Ids, const QList<PlacedRow> &Placed);

// Gives the rows of Order (every row of one company's year of table, as they are to stand) ids in
// that order: from the first row out of its place on, each takes a new id of the table's identity,
// larger than any, in order; the rows before keep theirs, and every other column stays as it was.
// Returns the new id of each row renumbered. Inside the unit of work holding the table; nothing is
// written when the rows stand so already.
QHash<qint64, qint64> PutRowsInOrder(appserver::Database &Db, const QString &Table, const QList<qint64> &Order);

} // namespace statements
