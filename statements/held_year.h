#pragma once

// A company's year of one statement table held in memory, as a write will leave it: what a writer
// counts for the question before it (the figures it changes, the derived rows that follow among
// them) without trying the write and rolling it back.

#include <QList>
#include <QString>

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

// What StatementWrite::settle does to the year of table, done on rows: an item's own row takes the
// figures of its auxiliary twins in the periods it has none for and the twins go; the auxiliary rows
// that stand alone for their item follow the items they are derived from (FollowDerivedRows).
void SettleHeldYear(HeldYear &rows, const QString &table, const QString &year);

} // namespace statements
