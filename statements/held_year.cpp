#include "held_year.h"

#include "amount.h"
#include "line_items.h"
#include "periods.h"
#include "statement_preprocessing.h"
#include "statement_tables.h"

#include "appserver/database.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>

namespace statements {

HeldYear ReadHeldYear(appserver::Database &db, const QString &table, const QString &companyCode, const QString &year)
{
    const dataset::DataSet rows =
        db.query(QStringLiteral("select id, fd_code, fd_flag, ") + periodColumns().join(u',') + QStringLiteral(" from ")
                     + checkedStatementTable(table)
                     // fd_code > '' (every code but ''): read along the key's index, past the year's
                     // thousands of lines without one.
                     + QStringLiteral(" where fd_comcode=? and fd_date=? and fd_code>'' order by id"),
                 {boundText(companyCode), boundText(year.trimmed())});
    HeldYear out;
    out.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        HeldRow row;
        row.id = rows.asInteger(r, 0);
        row.code = rows.asString(r, 1).trimmed();
        if (row.code.isEmpty())
            continue; // a code of blanks is none: the row is a line without a code
        row.auxiliary = rows.asString(r, 2) == u"A";
        // A figure beyond what a row can hold (stored by an older version) is none, as readers take it.
        for (int c = 0; c < 19; ++c)
            if (!rows.isNull(r, c + 3) && Amount::readWanYuan(rows.asFloat(r, c + 3)))
                row.cells[c] = rows.asFloat(r, c + 3);
        out << std::move(row);
    }
    return out;
}

namespace {

// Fields (a select list) of a company's year's rows without a code, an auxiliary one aside, then
// Tail. A row without a code holds '' or, written by an older version, no code at all: each kind is
// read along the key's index in the order of its rows, and the two answers come one after the other
// (merged by id where Tail orders them), with no sort of a year's thousands of lines.
dataset::DataSet queryUncoded(appserver::Database &db, const QString &table, const QString &companyCode, const QString &year,
                              const QString &Fields, const QString &Tail = {}, bool BlankCodes = false)
{
    const QString select = QStringLiteral("select ") + Fields + QStringLiteral(" from ") + checkedStatementTable(table)
                           + QStringLiteral(" where fd_comcode=? and fd_date=? and coalesce(fd_flag,'')<>'A' and fd_code");
    const QString company = boundText(companyCode);
    const QString date = boundText(year.trimmed());
    if (!BlankCodes)
        return db.query(select + QStringLiteral("='' union all ") + select + QStringLiteral(" is null") + Tail,
                        {company, date, company, date});
    // A code of blanks is no code either, to a reader: a look at every row of the year, which a writer
    // of thousands of lines spares (no writer stores such a code).
    return db.query(select + QStringLiteral("='' union all ") + select + QStringLiteral(" is null union all ") + select
                        + QStringLiteral(" like ' %' and trim(fd_code)=''") + Tail,
                    {company, date, company, date, company, date});
}

// The uncoded rows of a company's year (see ReadUncodedRows), their figures read in the period
// columns given alone (positions in periodColumns(), ascending; the others read as none).
UncodedRows readUncodedRows(appserver::Database &db, const QString &table, const QString &companyCode, const QString &year,
                            const QList<int> &columns, bool BlankCodes)
{
    QStringList fields{QStringLiteral("id"), QStringLiteral("fd_name")};
    for (const int c : columns)
        fields << periodColumns().at(c);
    const dataset::DataSet rows =
        queryUncoded(db, table, companyCode, year, fields.join(u','), QStringLiteral(" order by id"), BlankCodes);
    UncodedRows out;
    out.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        UncodedRow row;
        row.id = rows.asInteger(r, 0);
        row.name = StoredLineName(rows.asString(r, 1)).trimmed();
        for (int i = 0; i < columns.size(); ++i)
            if (!rows.isNull(r, i + 2) && Amount::readWanYuan(rows.asFloat(r, i + 2)))
                row.cells[columns[i]] = rows.asFloat(r, i + 2);
        out << std::move(row);
    }
    return out;
}

QList<int> allPeriodColumns()
{
    QList<int> out;
    for (int c = 0; c < 19; ++c)
        out << c;
    return out;
}

} // namespace

UncodedRows ReadUncodedRows(appserver::Database &db, const QString &table, const QString &companyCode, const QString &year)
{
    static const QList<int> all = allPeriodColumns();
    return readUncodedRows(db, table, companyCode, year, all, true);
}

UncodedRows ReadUncodedRowsFilled(appserver::Database &db, const QString &table, const QString &companyCode, const QString &year)
{
    QStringList counts{QStringLiteral("count(*)")};
    for (const QString &column : periodColumns())
        counts << QStringLiteral("count(") + column + u')';
    const dataset::DataSet filled = queryUncoded(db, table, companyCode, year, counts.join(u','));
    qint64 rows = 0;
    std::array<qint64, 19> figures{};
    for (int r = 0; r < filled.rowCount(); ++r) {
        rows += filled.asInteger(r, 0);
        for (int c = 0; c < 19; ++c)
            figures[c] += filled.asInteger(r, c + 1);
    }
    QList<int> columns;
    for (int c = 0; c < 19; ++c)
        if (figures[c] > 0)
            columns << c;
    return rows == 0 ? UncodedRows() : readUncodedRows(db, table, companyCode, year, columns, false);
}

PrintedCodes ReadPrintedCodes(appserver::Database &db, const QString &table, const QString &companyCode,
                              const QString &year)
{
    const dataset::DataSet rows =
        db.query(QStringLiteral("select id, fd_code from ") + checkedStatementTable(table)
                     + QStringLiteral(" where fd_comcode=? and fd_date=? and fd_code>'' and coalesce(fd_flag,'')<>'A' order by id"),
                 {boundText(companyCode), boundText(year.trimmed())});
    PrintedCodes out;
    out.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        if (const QString code = rows.asString(r, 1).trimmed(); !code.isEmpty())
            out.append({rows.asInteger(r, 0), code});
    return out;
}

PrintedCodes PrintedCodesOf(const HeldYear &rows)
{
    PrintedCodes out;
    out.reserve(rows.size());
    for (const HeldRow &row : rows)
        if (!row.auxiliary)
            out.append({row.id, row.code});
    return out;
}

namespace {

// Whether a line of the sheet may be one no item takes: it holds an amount of its own.
bool holdsAnAmount(const UncodedRow &row)
{
    return !row.name.isEmpty() && !IsHeadingLineName(row.name) && !IsSubItemLineName(row.name)
           && !isUnscaledItemName(row.name) && row.name != SellingExpenseLineName();
}

bool anyHoldsAnAmount(const QList<const UncodedRows *> &lists)
{
    return std::any_of(lists.cbegin(), lists.cend(),
                       [](const UncodedRows *rows) { return std::any_of(rows->cbegin(), rows->cend(), holdsAnAmount); });
}

// The lines of each list that no item of the template (names) takes, each name judged once for all
// the lists.
QList<UncodedRows> linesNoItemTakes(const QList<LineItemNames> &names, const QList<const UncodedRows *> &lists)
{
    QList<UncodedRows> out(lists.size());
    if (!anyHoldsAnAmount(lists))
        return out;
    // A name is judged once for the template's items as they are: a repeat holds the same lines before
    // and after, and its question judges the lines its write judges again.
    QByteArray template_;
    for (const LineItemNames &item : std::as_const(names))
        template_ += (item.code + u'\x1f' + item.name + u'\x1f' + item.caption + u'\x1e').toUtf8();
    const QByteArray key = QCryptographicHash::hash(template_, QCryptographicHash::Sha1);
    static QMutex guard;
    static QHash<QByteArray, std::shared_ptr<QHash<QString, bool>>> judged;
    std::shared_ptr<QHash<QString, bool>> known;
    {
        const QMutexLocker lock(&guard);
        std::shared_ptr<QHash<QString, bool>> &slot = judged[key];
        // Kept for the names of a few sheets at most.
        if (!slot || slot->size() > 200000)
            slot = std::make_shared<QHash<QString, bool>>();
        known = slot;
    }
    std::optional<LineItemRule> rule;
    QHash<QString, bool> fresh;
    const auto verdictOf = [&](const UncodedRow &row) {
        if (const auto it = known->constFind(row.name); it != known->cend())
            return *it;
        if (const auto it = fresh.constFind(row.name); it != fresh.cend())
            return *it;
        if (!rule)
            rule.emplace(names);
        return *fresh.insert(row.name, holdsAnAmount(row) && rule->itemOf(row.name) < 0);
    };
    {
        // Read under the lock: another thread may add names meanwhile.
        const QMutexLocker lock(&guard);
        for (qsizetype l = 0; l < lists.size(); ++l)
            for (const UncodedRow &row : *lists[l])
                if (verdictOf(row))
                    out[l] << row;
        known->insert(fresh);
    }
    return out;
}

// The same, the template read on db.
QList<UncodedRows> linesNoItemTakes(appserver::Database &db, StatementKind kind, StatementFormat format,
                                    const QList<const UncodedRows *> &lists)
{
    if (!anyHoldsAnAmount(lists))
        return QList<UncodedRows>(lists.size());
    const dataset::DataSet items = db.query(QStringLiteral("select itemid, yitem, itemname from ")
                                            + checkedTemplateTable(templateTableName(kind, format)) + QStringLiteral(" order by id"));
    QList<LineItemNames> names;
    names.reserve(items.rowCount());
    for (int r = 0; r < items.rowCount(); ++r)
        names << LineItemNames{items.asString(r, 0).trimmed(), items.asString(r, 2).trimmed(), items.asString(r, 1).trimmed()};
    return linesNoItemTakes(names, lists);
}

} // namespace

UncodedRows LinesNoItemTakes(appserver::Database &db, StatementKind kind, StatementFormat format, const UncodedRows &rows)
{
    return linesNoItemTakes(db, kind, format, {&rows}).first();
}

UncodedRows LinesNoItemTakes(const QList<LineItemNames> &Template, const UncodedRows &rows)
{
    return linesNoItemTakes(Template, {&rows}).first();
}

LinesBeside LinesNoItemTakesBeside(appserver::Database &db, StatementKind kind, StatementFormat format,
                                   const UncodedRows &before, const UncodedRows &after)
{
    QList<UncodedRows> lines = linesNoItemTakes(db, kind, format, {&before, &after});
    return LinesBeside{std::move(lines[0]), std::move(lines[1])};
}

namespace {

// The figures the lines hold in the column, in order, as stored.
QList<double> figuresIn(const UncodedRows &lines, int column)
{
    QList<double> out;
    for (const UncodedRow &line : lines)
        if (line.cells[column])
            out << *line.cells[column];
    return out;
}

// A figure as an amount, to the fen (none beyond any amount: the lowest count, below every amount).
qint64 fenOf(double Figure)
{
    const std::optional<Amount> a = Amount::readWanYuan(Figure);
    return a ? a->fen() : std::numeric_limits<qint64>::min();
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

bool LinesBeside::anyIn(int column) const
{
    return std::any_of(after.cbegin(), after.cend(), [column](const UncodedRow &line) { return line.cells[column].has_value(); });
}

bool LinesBeside::changedIn(int column) const
{
    // The same figures in any order: the lines mostly stand where they stood, so only the figures
    // that differ place by place are sorted and compared.
    // A figure stored alike is the same amount: only those that differ as stored are taken to the fen.
    const QList<double> was = figuresIn(before, column);
    const QList<double> is = figuresIn(after, column);
    if (was.size() != is.size())
        return true;
    QList<qint64> left;
    QList<qint64> right;
    for (qsizetype i = 0; i < was.size(); ++i)
        if (was[i] != is[i]) {
            left << fenOf(was[i]);
            right << fenOf(is[i]);
        }
    std::sort(left.begin(), left.end());
    std::sort(right.begin(), right.end());
    return left != right;
}

QList<TOwnLine> LinesBeside::ownLinesIn(const UncodedRows &lines, int column)
{
    QList<TOwnLine> out;
    for (const UncodedRow &line : lines)
        if (line.cells[column])
            out << TOwnLine{line.name, Amount::fromWanYuan(*line.cells[column]), line.id};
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
