#include "row_order.h"

#include "statement_tables.h"

#include "appserver/database.h"

#include <algorithm>

namespace statements {

QList<PlacedRow> PlacesOfNewRows(const QList<qint64> &LineRows, const QSet<qint64> &New)
{
    QList<PlacedRow> out;
    QSet<qint64> seen;
    qint64 above = 0; // the row of the nearest line above that stands in its own
    for (const qint64 row : LineRows) {
        // A row a line above stands in already is at that line's place: no place for another.
        if (row == 0 || seen.contains(row))
            continue;
        seen.insert(row);
        if (New.contains(row))
            out.append({row, above});
        above = row;
    }
    return out;
}

QList<qint64> OrderWithPlaced(const QList<qint64> &Ids, const QList<PlacedRow> &Placed)
{
    QHash<qint64, QList<qint64>> following; // by row (0: the start), the rows placed after it in turn
    QSet<qint64> moved;
    for (const PlacedRow &p : Placed)
        if (p.row != p.after && !moved.contains(p.row)) {
            moved.insert(p.row);
            following[p.after] << p.row;
        }
    if (moved.isEmpty())
        return Ids;
    QList<qint64> out;
    out.reserve(Ids.size());
    QSet<qint64> put;
    // A row, then what is placed after it, and after those in turn.
    const auto emit = [&](qint64 First) {
        QList<qint64> stack{First};
        while (!stack.isEmpty()) {
            const qint64 row = stack.takeLast();
            if (row != 0) {
                if (put.contains(row))
                    continue;
                put.insert(row);
                out << row;
            }
            const QList<qint64> after = following.value(row);
            for (auto it = after.crbegin(); it != after.crend(); ++it)
                stack << *it;
        }
    };
    emit(0);
    for (const qint64 id : Ids)
        if (!moved.contains(id))
            emit(id);
    // A row placed after one that is not there (gone, or placed in a circle) keeps its place at the end.
    for (const qint64 id : Ids)
        if (!put.contains(id)) {
            put.insert(id);
            out << id;
        }
    return out;
}

QHash<qint64, qint64> PutRowsInOrder(appserver::Database &Db, const QString &Table, const QList<qint64> &Order)
{
    QList<qint64> byId = Order;
    std::sort(byId.begin(), byId.end());
    qsizetype from = 0;
    while (from < Order.size() && Order[from] == byId[from])
        ++from;
    QHash<qint64, qint64> renumbered;
    if (from == Order.size())
        return renumbered;
    const QString table = checkedStatementTable(Table);
    const QList<qint64> ids = Db.takeIdentities(table, Order.size() - from);
    renumbered.reserve(ids.size());
    for (qsizetype i = from; i < Order.size(); ++i)
        renumbered.insert(Order[i], ids[i - from]);
    if (Db.engine() == appserver::Engine::SQLite && ids.last() - ids.first() == ids.size() - 1) {
        // One statement of one list: the embedded engine's driver looks each bound value up by its
        // number, so a statement of many costs the square of them. Its new ids follow on.
        QStringList old;
        old.reserve(Order.size() - from);
        for (qsizetype i = from; i < Order.size(); ++i)
            old << QString::number(Order[i]);
        Db.execute(QStringLiteral("update ") + table + QStringLiteral(" set id = j.key + ? from json_each(?) as j where ") + table
                       + QStringLiteral(".id = j.value"),
                   {ids.first(), QString(u'[' + old.join(u',') + u']')});
        return renumbered;
    }
    // A few hundred rows a statement: the values' names column1, column2 are the server's own.
    constexpr qsizetype kPerStatement = 500;
    for (qsizetype at = from; at < Order.size(); at += kPerStatement) {
        const qsizetype end = std::min(Order.size(), at + kPerStatement);
        QVariantList params;
        params.reserve(2 * (end - at));
        for (qsizetype i = at; i < end; ++i)
            params << Order[i] << ids[i - from];
        Db.execute(QStringLiteral("update ") + table + QStringLiteral(" set id = v.column2 from (values ")
                       + QStringList(end - at, QStringLiteral("(cast(? as bigint), cast(? as bigint))")).join(u',')
                       + QStringLiteral(") as v where ") + table + QStringLiteral(".id = v.column1"),
                   params);
    }
    return renumbered;
}

} // namespace statements
