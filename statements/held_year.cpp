#include "held_year.h"

#include "amount.h"
#include "line_items.h"
#include "periods.h"
#include "statement_preprocessing.h"
#include "statement_tables.h"

#include "appserver/database.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace statements {

HeldYear ReadHeldYear(appserver::Database &db, const QString &table, const QString &companyCode, const QString &year)
{
    const dataset::DataSet rows =
        db.query(QStringLiteral("select id, fd_code, fd_flag, ") + periodColumns().join(u',') + QStringLiteral(" from ")
                     + checkedStatementTable(table)
                     + QStringLiteral(" where fd_comcode=? and fd_date=? and fd_code<>'' order by id"),
                 {boundText(companyCode), boundText(year.trimmed())});
    HeldYear out;
    out.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        HeldRow row;
        row.id = rows.asInteger(r, 0);
        row.code = rows.asString(r, 1).trimmed();
        row.auxiliary = rows.asString(r, 2) == u"A";
        for (int c = 0; c < 19; ++c)
            if (!rows.isNull(r, c + 3))
                row.cells[c] = rows.asFloat(r, c + 3);
        out << std::move(row);
    }
    return out;
}

UncodedRows ReadUncodedRows(appserver::Database &db, const QString &table, const QString &companyCode, const QString &year)
{
    const dataset::DataSet rows =
        db.query(QStringLiteral("select fd_name, ") + periodColumns().join(u',') + QStringLiteral(" from ")
                     + checkedStatementTable(table)
                     + QStringLiteral(" where fd_comcode=? and fd_date=? and coalesce(fd_code,'')='' and coalesce(fd_flag,'')<>'A'"
                                      " order by id"),
                 {boundText(companyCode), boundText(year.trimmed())});
    UncodedRows out;
    out.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        UncodedRow row;
        row.name = StoredLineName(rows.asString(r, 0)).trimmed();
        for (int c = 0; c < 19; ++c)
            if (!rows.isNull(r, c + 1))
                row.cells[c] = rows.asFloat(r, c + 1);
        out << std::move(row);
    }
    return out;
}

namespace {

// Whether a line of the sheet may be one no item takes: it holds an amount of its own.
bool holdsAnAmount(const UncodedRow &row)
{
    return !row.name.isEmpty() && !IsHeadingLineName(row.name) && !IsSubItemLineName(row.name)
           && !isUnscaledItemName(row.name) && row.name != SellingExpenseLineName();
}

// The lines of each list that no item of the template takes, the template read and each name
// judged once for all the lists.
QList<UncodedRows> linesNoItemTakes(appserver::Database &db, StatementKind kind, StatementFormat format,
                                    const QList<const UncodedRows *> &lists)
{
    QList<UncodedRows> out(lists.size());
    if (std::none_of(lists.cbegin(), lists.cend(), [](const UncodedRows *rows) {
            return std::any_of(rows->cbegin(), rows->cend(), holdsAnAmount);
        }))
        return out;
    const dataset::DataSet items = db.query(QStringLiteral("select itemid, yitem, itemname from ")
                                            + checkedTemplateTable(templateTableName(kind, format)) + QStringLiteral(" order by id"));
    QList<LineItemNames> names;
    names.reserve(items.rowCount());
    for (int r = 0; r < items.rowCount(); ++r)
        names << LineItemNames{items.asString(r, 0).trimmed(), items.asString(r, 2).trimmed(), items.asString(r, 1).trimmed()};
    const LineItemRule rule(names);
    // A repeat holds the same lines before and after: each name is judged once.
    QHash<QString, bool> noItem;
    for (qsizetype l = 0; l < lists.size(); ++l)
        for (const UncodedRow &row : *lists[l]) {
            auto verdict = noItem.constFind(row.name);
            if (verdict == noItem.cend())
                verdict = noItem.insert(row.name, holdsAnAmount(row) && rule.itemOf(row.name) < 0);
            if (*verdict)
                out[l] << row;
        }
    return out;
}

} // namespace

UncodedRows LinesNoItemTakes(appserver::Database &db, StatementKind kind, StatementFormat format, const UncodedRows &rows)
{
    return linesNoItemTakes(db, kind, format, {&rows}).first();
}

LinesBeside LinesNoItemTakesBeside(appserver::Database &db, StatementKind kind, StatementFormat format,
                                   const UncodedRows &before, const UncodedRows &after)
{
    QList<UncodedRows> lines = linesNoItemTakes(db, kind, format, {&before, &after});
    return LinesBeside{std::move(lines[0]), std::move(lines[1])};
}

namespace {

// The figures the lines hold in the column, in order.
QList<double> figuresIn(const UncodedRows &lines, int column)
{
    QList<double> out;
    for (const UncodedRow &line : lines)
        if (line.cells[column])
            out << Amount::fromWanYuan(*line.cells[column]).toWanYuan();
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

QStringList LinesBeside::namesIn(int column) const
{
    // A sheet may hold thousands of such lines: each name is looked up by its hash.
    QStringList out;
    QSet<QString> seen;
    for (const UncodedRow &line : after)
        if (line.cells[column] && !seen.contains(line.name)) {
            seen.insert(line.name);
            out << line.name;
        }
    return out;
}

bool LinesBeside::changedIn(int column) const
{
    return figuresIn(before, column) != figuresIn(after, column);
}

QList<TOwnLine> LinesBeside::ownLinesIn(const UncodedRows &lines, int column)
{
    QList<TOwnLine> out;
    for (const UncodedRow &line : lines)
        if (line.cells[column])
            out << TOwnLine{line.name, Amount::fromWanYuan(*line.cells[column])};
    return out;
}

void SettleHeldYear(HeldYear &rows, const QString &table, const QString &year)
{
    // One row per item code: the own row takes what its twins hold, the first of them by id first.
    QSet<QString> owned;
    for (const HeldRow &row : std::as_const(rows))
        if (!row.auxiliary)
            owned.insert(row.code);
    QHash<QString, QList<const HeldRow *>> twins;
    for (const HeldRow &row : std::as_const(rows))
        if (row.auxiliary && owned.contains(row.code))
            twins[row.code] << &row;
    if (!twins.isEmpty()) {
        for (HeldRow &row : rows) {
            if (row.auxiliary || !twins.contains(row.code))
                continue;
            for (int c = 0; c < 19; ++c)
                for (const HeldRow *twin : twins.value(row.code))
                    if (!row.cells[c] && twin->cells[c]) {
                        row.cells[c] = twin->cells[c];
                        break;
                    }
        }
        rows.removeIf([&owned](const HeldRow &row) { return row.auxiliary && owned.contains(row.code); });
    }

    // The derived rows of the year follow, on the rows their rules read.
    const QStringList codes = DerivationCodes(table);
    if (codes.isEmpty())
        return;
    QList<TDerivedRow> derived;
    QList<HeldRow *> of;
    for (HeldRow &row : rows) {
        if (!codes.contains(row.code))
            continue;
        TDerivedRow d;
        d.Table = table.toLower();
        d.Code = row.code;
        d.Year = year.trimmed();
        d.Flag = row.auxiliary ? QStringLiteral("A") : QStringLiteral("1");
        for (int c = 0; c < 19; ++c)
            d.Stored.insert(periodColumns().at(c), row.cells[c]);
        d.Values = d.Stored;
        derived << std::move(d);
        of << &row;
    }
    FollowDerivedRows(derived, table, {year.trimmed()});
    for (qsizetype i = 0; i < derived.size(); ++i)
        for (int c = 0; c < 19; ++c)
            of[i]->cells[c] = derived[i].Values.value(periodColumns().at(c));
}

} // namespace statements
