// The import's writing: the sheet's rows and figures in the unit of work, the 利息支出 field, the
// selling-expense step, and the totals that follow the items written.

#include "devuz/import_internal.h"

#include "appserver/database.h"
#include "dataset/dataset.h"
#include "statements/amount.h"
#include "statements/periods.h"
#include "statements/statement_preprocessing.h"
#include "statements/total_rules.h"

#include <QHash>

namespace devuz {

using namespace detail;

namespace detail {

bool sellingExpenseStep(const TImportTarget &Target)
{
    return Target.Format == 0 && IsIncomeType(Target.Type);
}

// Adds (Sign 1) or takes back (Sign -1) the amounts of the selling-expense row of the new format
// to or from 销售费用, column by column.
void moveSellingExpense(appserver::Database &Db, const TImportTarget &Target, int Sign)
{
    const dataset::DataSet rows =
        Db.query(QStringLiteral("select ") + periodColumnList() + QStringLiteral(" from ") + Target.Table
                     + QStringLiteral(" where fd_name = ? and fd_comcode = ? and fd_date = ? order by id"),
                 {SellingExpenseRowName(), Target.CorpCode, Target.Year});
    if (rows.rowCount() == 0)
        return;
    QStringList sets;
    QVariantList params;
    for (int c = 0; c < 19; ++c) {
        if (rows.isNull(0, c))
            continue;
        const QString column = statements::periodColumns()[c];
        sets << column + QStringLiteral(" = coalesce(") + column + QStringLiteral(", 0) + ?");
        params << Sign * rows.asFloat(0, c);
    }
    if (sets.isEmpty())
        return;
    params << Target.CorpCode << Target.Year << QStringLiteral("销售费用");
    Db.execute(QStringLiteral("update ") + Target.Table + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
                   + QStringLiteral(" where fd_comcode = ? and fd_date = ? and fd_name = ?"),
               params);
}

namespace {

// The rows of a first import go in parts of this many.
constexpr qsizetype kInsertPart = 1000;

} // namespace

// Writes each figure's cell, as the import leaves it or (Before) as it was, a statement per row:
// the figures of a row come together.
void writeFigures(appserver::Database &Db, const TImportTarget &Target, const QList<TReplacedFigure> &Figures,
                  bool Before, const std::function<void(qsizetype Done)> &Written)
{
    // A row's figures (those of one row come together): its period columns and their values.
    struct RowFigures {
        qint64 id = 0;
        QList<int> columns;
        QVariantList values;
        qsizetype done = 0; // figures written once this row is
    };
    QList<RowFigures> rows;
    for (qsizetype i = 0; i < Figures.size(); ++i) {
        const TReplacedFigure &f = Figures[i];
        if (rows.isEmpty() || rows.last().id != f.RowId)
            rows.append({f.RowId, {}, {}, 0});
        rows.last().columns << f.Column;
        rows.last().values << (!Before ? QVariant(f.After)
                                       : f.Before.isNull() ? QVariant(QMetaType::fromType<double>()) : f.Before);
        rows.last().done = i + 1;
    }
    const QStringList &periods = statements::periodColumns();
    // On the server, rows of the same columns are updated a couple of hundred at a time: one
    // round trip each, where a repeat that rewrites every row of a large sheet took one a row.
    const int perStatement = Db.engine() == appserver::Engine::PostgreSQL ? 200 : 1;
    for (qsizetype r = 0; r < rows.size();) {
        const QList<int> &columns = rows[r].columns;
        // A row twice in one statement would take only one of its values: it starts the next.
        QSet<qint64> ids{rows[r].id};
        qsizetype end = r + 1;
        while (end < rows.size() && end - r < perStatement && rows[end].columns == columns && !ids.contains(rows[end].id))
            ids.insert(rows[end++].id);
        QStringList sets;
        QVariantList params;
        if (end - r == 1) {
            for (const int c : columns)
                sets << periods[c] + QStringLiteral(" = ?");
            params << rows[r].values << rows[r].id;
            Db.execute(QStringLiteral("update ") + Target.Table + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
                           + QStringLiteral(" where id = ?"),
                       params);
        } else {
            QStringList names{QStringLiteral("id")};
            QString oneRow = QStringLiteral("(cast(? as bigint)");
            for (const int c : columns) {
                sets << periods[c] + QStringLiteral(" = v.") + periods[c];
                names << periods[c];
                oneRow += QStringLiteral(", cast(? as numeric)");
            }
            oneRow += u')';
            for (qsizetype k = r; k < end; ++k)
                params << rows[k].id << rows[k].values;
            Db.execute(QStringLiteral("update ") + Target.Table + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
                           + QStringLiteral(" from (values ") + QStringList(end - r, oneRow).join(u',')
                           + QStringLiteral(") as v(") + names.join(QStringLiteral(", ")) + QStringLiteral(") where ")
                           + Target.Table + QStringLiteral(".id = v.id"),
                       params);
        }
        r = end;
        if (Written)
            Written(rows[r - 1].done);
    }
}

statements::StatementOwner ownerOf(const TImportTarget &Target)
{
    return {Target.CorpId, Target.CorpCode, Target.CorpName};
}

// The unit of work of an import step: the company held, then the statement table. A company
// another desktop deleted gets nothing written, and the user is told so.
void beginWrite(std::optional<statements::StatementWrite> &Write, appserver::Database &Db, const TImportTarget &Target)
{
    try {
        Write.emplace(Db, ownerOf(Target), QStringList{Target.Table});
    } catch (const statements::CompanyDeletedError &e) {
        throw ImportRefused(e.message(), ImportRefused::Box::Warning);
    }
}

// The year's figures as 写数据 reads them, from rows read before a write; the rows Leave aside.
statements::YearFigures figuresOf(const QList<TYearRow> &Rows, const QSet<qint64> &Leave)
{
    statements::YearFigures out;
    for (const TYearRow &row : Rows) {
        if (row.Flag == u"A" || Leave.contains(row.Id))
            continue;
        if (row.Code.isEmpty()) {
            out.uncoded << statements::UncodedRow{row.Name, row.Values, row.Id};
            continue;
        }
        out.printed.append({row.Id, row.Code});
        QHash<QString, std::optional<statements::Amount>> &figures = out.byCode[row.Code];
        for (int c = 0; c < 19; ++c)
            figures.insert(statements::periodColumns()[c].toLower(),
                           row.Values[c] ? statements::Amount::readWanYuan(*row.Values[c]) : std::nullopt);
    }
    return out;
}

// The followed figures of Followed in rows of Rows (the year's rows before the step) that are none
// of the import's Ours, added to Recorded: 撤消 puts them back. A cell recorded already keeps the
// figure it had before the import.
void recordFollowed(QList<TReplacedFigure> &Recorded, const QList<TReplacedFigure> &Followed, const QList<TYearRow> &Rows,
                    const QList<TYearRow> &Ours)
{
    QSet<qint64> there;
    for (const TYearRow &row : Rows)
        there.insert(row.Id);
    for (const TYearRow &row : Ours)
        there.remove(row.Id);
    for (const TReplacedFigure &f : Followed) {
        if (!there.contains(f.RowId))
            continue;
        const auto same = std::find_if(Recorded.begin(), Recorded.end(), [&](const TReplacedFigure &r) {
            return r.RowId == f.RowId && r.Column == f.Column;
        });
        if (same == Recorded.end()) {
            Recorded << f;
        } else {
            same->After = f.After;
            same->Emptied = f.Emptied;
        }
    }
}

// The item the 利息支出 field gives its figure to.
const QString &interestCode()
{
    static const QString code = QStringLiteral("450000");
    return code;
}

// Inserts the grid rows GridRows (from 0) under their names, each with its item code (Codes, by
// place in GridRows; empty: none) and the ticked periods' figures as its row stores them; a part at
// a time, Inserted told how many are in. Returns the sheet's numbers of the rows written, and their
// ids in Ids (by place in GridRows).
TSheetFigures insertGridRows(appserver::Database &Db, const TImportRun &Run, const QList<int> &GridRows,
                             const QStringList &Codes, const std::function<void(qsizetype Done)> &Inserted,
                             QList<qint64> *Ids)
{
    const TImportTarget &target = Run.target;
    // Every row's figures as it stores them before the first is written: a figure the row cannot
    // hold refuses the import.
    QList<QVariantList> figures;
    figures.reserve(GridRows.size());
    for (qsizetype i = 0; i < GridRows.size(); ++i)
        figures << Run.valuesOf(GridRows[i], Run.names[GridRows[i]], Codes[i]);
    const QVariantList year{target.CorpCode, target.Year};
    // The rows written get ids above the year's, in the order written: the table is held.
    const qint64 last = Db.query(QStringLiteral("select coalesce(max(id), 0) from ") + target.Table
                                     + QStringLiteral(" where fd_comcode = ? and fd_date = ?"),
                                 year)
                            .asInteger(0, 0);
    QList<QList<std::optional<double>>> numbers;
    numbers.reserve(GridRows.size());
    for (qsizetype from = 0; from < GridRows.size(); from += kInsertPart) {
        const qsizetype to = std::min<qsizetype>(GridRows.size(), from + kInsertPart);
        dataset::DataSet part;
        for (const char *field : {"fd_name", "fd_code", "fd_date", "fd_comcode", "fd_flag"})
            part.addField(QString::fromLatin1(field), dataset::FieldType::String);
        for (const QString &column : Run.columns)
            part.addField(column, dataset::FieldType::Float);
        part.reserve(int(to - from));
        for (qsizetype i = from; i < to; ++i) {
            const int r = GridRows[i];
            const QString &name = Run.names[r];
            const QString &code = Codes[i];
            numbers << Run.numbersOf(r);
            part.appendRow(QVariantList{name, code.isEmpty() ? QVariant() : QVariant(code), target.Year, target.CorpCode,
                                        QStringLiteral("1")}
                           + figures[i]);
        }
        Db.insertRows(target.Table, part);
        Inserted(to);
    }
    TSheetFigures sheet{Run.job.Unit, Run.positions, {}, {}, {}};
    for (int k = 1; k <= Run.valueCount(); ++k)
        sheet.Columns << gridColumnName(Run.job.Columns, k);
    const dataset::DataSet ids = Db.query(QStringLiteral("select id from ") + target.Table
                                              + QStringLiteral(" where fd_comcode = ? and fd_date = ? and id > ? order by id"),
                                          year + QVariantList{last});
    if (ids.rowCount() != numbers.size())
        throw std::logic_error("the rows of a year written by an import are not the rows read back");
    sheet.Rows.reserve(ids.rowCount());
    for (int i = 0; i < ids.rowCount(); ++i) {
        sheet.Rows.insert(ids.asInteger(i, 0), numbers[i]);
        sheet.GridRows.insert(ids.asInteger(i, 0), GridRows[i]);
        if (Ids)
            *Ids << ids.asInteger(i, 0);
    }
    return sheet;
}

// The year's row of item 450000 (a row of its own before an auxiliary one) by its place in Rows;
// -1 for none.
int interestRowOf(const QList<TYearRow> &Rows)
{
    int auxiliary = -1;
    for (int i = 0; i < Rows.size(); ++i) {
        if (Rows[i].Code != interestCode() || isSupplementary(Rows[i]))
            continue;
        if (Rows[i].Flag.trimmed() != u"A")
            return i;
        if (auxiliary < 0)
            auxiliary = i;
    }
    return auxiliary;
}

namespace {

// The periods (positions in periodColumns()) in which the grid row gives a number (Numbered) or none.
QSet<int> periodsOf(const TImportRun &Run, qsizetype GridRow, bool Numbered)
{
    QSet<int> columns;
    const QList<std::optional<double>> &numbers = Run.numbersOf(GridRow);
    for (qsizetype k = 0; k < Run.positions.size(); ++k)
        if (numbers.value(k).has_value() == Numbered)
            columns.insert(Run.positions[k]);
    return columns;
}

} // namespace

// The periods in which the sheet's rows from FirstRow (from 0) on give a number and those in which
// they give none, by row name (read for the names asked about), and the items paired with such a row
// (the row of the pair's line); the rows As names under the names of the stored rows they give their
// figures to.
TRowsRead sheetRowsByName(const TImportRun &Run, const QList<TPair> &Pairs, qsizetype FirstRow, const QList<TReadAs> &As)
{
    TRowsRead rows;
    rows.Run = &Run;
    rows.FirstRow = std::max<qsizetype>(0, FirstRow);
    rows.Conflicting = Run.conflicting;
    rows.Repeated = Run.repeated;
    for (const TReadAs &as : As) {
        rows.pairedNumbers[as.name] += periodsOf(Run, as.gridRow, true);
        rows.pairedWithout[as.name] += periodsOf(Run, as.gridRow, false);
        if (as.only)
            rows.Elsewhere.insert(as.gridRow);
    }
    for (const TPair &pair : Pairs)
        if (const qsizetype r = pair.row.isEmpty() ? -1 : nthRowNamed(Run.names, pair.row, pair.line, FirstRow); r >= 0) {
            rows.pairedNumbers[pair.item] += periodsOf(Run, r, true);
            rows.pairedWithout[pair.item] += periodsOf(Run, r, false);
        }
    return rows;
}

// The 利息支出 field gives item 450000 its first ticked period.
TGivenColumns interestGiven(const TImportRun &Run)
{
    if (!Run.incomeStatement() || !Run.interest || Run.positions.isEmpty())
        return {};
    return {{interestCode(), {Run.positions.first()}}};
}

// After an import step wrote the sheet's figures: each total that is not given in a period (no row
// of its code has a number there: ByName by the rows' names, ByCode by item) follows the items the
// step changed since Before, when its sources are complete: no item of it read without a number, no
// row with a number whose name no item took. Returns the totals written and those left.
TSheetSources sheetSources(const QList<QPair<QString, QString>> &Coded, const TRowsRead &ByName,
                           const TGivenColumns &ByCode)
{
    // An item paired with a row takes the row's periods under the item's name too.
    TGivenColumns numbers = ByName.numbers;
    TGivenColumns withoutByName = ByName.without;
    for (auto it = ByName.pairedNumbers.cbegin(); it != ByName.pairedNumbers.cend(); ++it)
        numbers[it.key()] += *it;
    for (auto it = ByName.pairedWithout.cbegin(); it != ByName.pairedWithout.cend(); ++it)
        withoutByName[it.key()] += *it;
    TSheetSources out;
    out.given = ByCode;
    // The rows of an item that give different figures give it none.
    out.refused = conflictingItems(ByName.Conflicting);
    QSet<QString> codedNames;
    for (const auto &[name, code] : Coded)
        codedNames.insert(name);
    if (ByName.Run) {
        // Read from the grid: the rows of the coded names by name.
        const TImportRun &run = *ByName.Run;
        for (qsizetype r = ByName.FirstRow; r < run.names.size(); ++r) {
            const QString &name = run.names[r];
            if (ByName.Elsewhere.contains(r) || ByName.Conflicting.contains(name) || ByName.Repeated.contains(name)
                || !codedNames.contains(name))
                continue;
            numbers[name] += periodsOf(run, r, true);
            withoutByName[name] += periodsOf(run, r, false);
        }
    }
    for (const auto &[name, code] : Coded) {
        if (out.refused.contains(code))
            continue;
        out.given[code] += numbers.value(name);
        out.without[code] += withoutByName.value(name);
    }
    return out;
}

statements::SheetReading TSheetSources::reading() const
{
    return {[this](const QString &Code, int Column) { return given.value(Code).contains(Column); },
            [this](const QString &Code, int Column) {
                if (without.value(Code).contains(Column))
                    return QStringLiteral("没有数值");
                // Its lines of different figures give the item none, as the batch import reads them.
                return refused.contains(Code) ? QStringLiteral("各行数值不同") : QString();
            },
            [this](const QString &Code, int) {
                return refused.contains(Code) ? statements::DifferentLinesReason() : QString();
            }};
}

statements::FollowOutcome followTotals(statements::StatementWrite &Write, const TImportTarget &Target,
                                       const statements::YearFigures &Before, const TRowsRead &ByName,
                                       const TGivenColumns &ByCode)
{
    const dataset::DataSet coded = Write.db().query(QStringLiteral("select fd_name, fd_code from ") + Target.Table
                                                        // Every code but '', along the key's index.
                                                        + QStringLiteral(" where fd_comcode = ? and fd_date = ? and fd_code > ''"),
                                                    {Target.CorpCode, Target.Year});
    QList<QPair<QString, QString>> rows;
    for (int r = 0; r < coded.rowCount(); ++r)
        rows.append({coded.asString(r, 0), coded.asString(r, 1).trimmed()});
    const TSheetSources sources = sheetSources(rows, ByName, ByCode);
    return statements::FollowTotals(Write, Target.Table, Target.Year, Before, sources.reading());
}

QStringList uncomputedNotes(const QList<statements::UncomputedTotal> &Uncomputed, bool Cleared)
{
    // The totals left for one reason are named together and the reason once: a sheet of many rows
    // no item took gives every total over them the same reason.
    QStringList reasons;
    QHash<QString, QStringList> totals;
    for (const statements::UncomputedTotal &total : Uncomputed) {
        if (total.cleared != Cleared)
            continue;
        QStringList &names = totals[total.reason];
        if (names.isEmpty())
            reasons << total.reason;
        names << total.name.trimmed();
    }
    QStringList out;
    for (const QString &reason : std::as_const(reasons))
        out << totals.value(reason).join(u'、') + u'（' + reason + u'）';
    return out;
}

// The figures of Followed in rows that were there before (written for no row of their own).
QList<TReplacedFigure> followedFigures(const QList<statements::FollowedTotal> &Followed)
{
    QList<TReplacedFigure> out;
    for (const statements::FollowedTotal &t : Followed)
        if (t.rowId > 0)
            out.append({t.rowId, t.column, t.before ? QVariant(*t.before) : QVariant(), t.after.value_or(0), t.name,
                        !t.after.has_value()});
    return out;
}

// The sheet's rows of system items (a coded row of the year has their name) from FirstRow on that
// hold no number in a ticked period (an error value is named apart), with those periods.
QStringList rowsWithoutNumber(const TImportRun &Run, qsizetype FirstRow, const QList<TYearRow> &Rows)
{
    QSet<QString> items;
    for (const TYearRow &row : Rows)
        if (!row.Code.isEmpty() && !isSupplementary(row))
            items.insert(row.Name);
    QStringList out;
    for (qsizetype r = std::max<qsizetype>(0, FirstRow); r < Run.job.Grid.size(); ++r) {
        if (!items.contains(Run.names[r]))
            continue;
        QStringList periods;
        const QList<std::optional<double>> &numbers = Run.numbersOf(r);
        for (qsizetype k = 0; k < Run.positions.size(); ++k)
            if (!numbers.value(k) && !IsErrorValueText(Run.job.Grid[r].value(k + 1)))
                periods << statements::periodBoxCaption(Run.positions[k] + 1);
        if (!periods.isEmpty())
            out << Run.names[r].trimmed() + u'（' + periods.join(u'、') + u'）';
    }
    return out;
}

// The interest row of an income statement, item 450000, for a year that has none: the 利息支出
// field's figures.
void insertInterestRow(appserver::Database &Db, const TImportRun &Run)
{
    Db.execute(QStringLiteral("insert into ") + Run.target.Table
                   + QStringLiteral(" (fd_name, fd_date, fd_comcode, fd_code, fd_flag")
                   + (Run.columns.isEmpty() ? QString() : QStringLiteral(", ") + Run.columns.join(QStringLiteral(", ")))
                   + QStringLiteral(") values ('利息支出', ?, ?, ?, '1'") + QStringLiteral(", ?").repeated(Run.columns.size())
                   + u')',
               QVariantList{Run.target.Year, Run.target.CorpCode, interestCode()} + Run.interestRow);
}

// A first import's 利息支出 field: its figure goes, in the first ticked period, to the year's row of
// item 450000 (the sheet's own, once the matcher coded it); a year without one gets the row
// 利息支出 with the field's figures, when the field gives one.
void putInterest(appserver::Database &Db, const TImportRun &Run)
{
    // The rows of the item alone: a first import has just written the year's many rows.
    const dataset::DataSet found = Db.query(QStringLiteral("select id, fd_flag from ") + Run.target.Table
                                                + QStringLiteral(" where fd_comcode = ? and fd_date = ? and trim(fd_code) = ? "
                                                                 "order by id"),
                                            {Run.target.CorpCode, Run.target.Year, interestCode()});
    QList<TYearRow> rows;
    for (int r = 0; r < found.rowCount(); ++r) {
        TYearRow item;
        item.Id = found.asInteger(r, 0);
        item.Code = interestCode();
        item.Flag = found.asString(r, 1);
        rows << item;
    }
    const int row = interestRowOf(rows);
    if (row < 0) {
        // A field left at 0 gives no figure: no row that nobody gave.
        if (Run.interest)
            insertInterestRow(Db, Run);
        return;
    }
    if (Run.interest && !Run.columns.isEmpty())
        Db.execute(QStringLiteral("update ") + Run.target.Table + QStringLiteral(" set ") + Run.columns.first()
                       + QStringLiteral(" = ? where id = ?"),
                   {*Run.interest, rows[row].Id});
}

namespace {

// The year's derived auxiliary rows (a net figure the sheet leaves out, which follows its items when
// a write settles), by id: their names and figures.
QHash<qint64, QPair<QString, QList<QVariant>>> derivedRows(appserver::Database &Db, const TImportTarget &Target)
{
    const QStringList codes = ::FollowedDerivedCodes(Target.Table);
    QHash<qint64, QPair<QString, QList<QVariant>>> out;
    if (codes.isEmpty())
        return out;
    const dataset::DataSet rows = Db.query(
        QStringLiteral("select id, fd_name, ") + periodColumnList() + QStringLiteral(" from ") + Target.Table
            + QStringLiteral(" where fd_comcode = ? and fd_date = ? and fd_flag = 'A' and fd_code in (")
            + QStringList(codes.size(), QStringLiteral("?")).join(u',') + u')',
        QVariantList{Target.CorpCode, Target.Year} + QVariantList(codes.cbegin(), codes.cend()));
    for (int r = 0; r < rows.rowCount(); ++r) {
        QList<QVariant> figures;
        for (int c = 2; c < 21; ++c)
            figures << (rows.isNull(r, c) ? QVariant() : QVariant(rows.asFloat(r, c)));
        out.insert(rows.asInteger(r, 0), {rows.asString(r, 1).trimmed(), figures});
    }
    return out;
}

} // namespace

// Settles the step's writes: the names of the derived rows that took figures from it, which the
// system made. With Followed, the totals that followed the sheet's items: what the closing message
// names as made by the system.
QStringList settleNamingMade(statements::StatementWrite &Write, const TImportTarget &Target,
                             const QList<statements::FollowedTotal> &Followed)
{
    const auto before = derivedRows(Write.db(), Target);
    Write.settle();
    QStringList names = statements::FollowedTotalNames(Followed);
    const auto after = derivedRows(Write.db(), Target);
    for (auto row = after.cbegin(); row != after.cend(); ++row) {
        const bool figures = std::any_of(row->second.cbegin(), row->second.cend(), [](const QVariant &v) { return !v.isNull(); });
        const auto was = before.constFind(row.key());
        if (figures && (was == before.cend() || !std::equal(was->second.cbegin(), was->second.cend(), row->second.cbegin(), sameCell))
            && !names.contains(row->first))
            names << row->first;
    }
    return names;
}

QStringList differentLinesNotes(const TImportRun &Run, const QHash<QString, QList<int>> &Kept)
{
    // By item, in the order of its first row: the name of that row, and each row, with its name
    // where it is named otherwise.
    QStringList codes;
    QHash<QString, QString> label;
    QHash<QString, QStringList> rows;
    for (qsizetype r = Run.firstRow(); r < Run.names.size(); ++r) {
        const QString &name = Run.names[r];
        const auto code = Run.conflicting.constFind(name);
        if (code == Run.conflicting.cend())
            continue;
        if (!label.contains(*code)) {
            codes << *code;
            label.insert(*code, name);
        }
        rows[*code] << QStringLiteral("第%1行").arg(r + 1)
                           + (name == label.value(*code) ? QString() : QStringLiteral("“") + name.trimmed() + QStringLiteral("”"));
    }
    QStringList out;
    for (const QString &code : std::as_const(codes)) {
        QString kept;
        if (const auto it = Kept.constFind(code); it != Kept.cend()) {
            QStringList left;
            for (const int r : *it)
                left << QStringLiteral("第%1行").arg(r + 1);
            kept = QStringLiteral("；该项目保留原有的数值");
            if (!left.isEmpty())
                kept += u'，' + left.join(u'、') + QStringLiteral("没有写入");
        }
        out << label.value(code).trimmed() + QStringLiteral("（表中") + rows.value(code).join(u'、') + kept + u'）';
    }
    return out;
}

ImportRefused changedMeanwhile(const TImportTarget &Target)
{
    return ImportRefused(QStringLiteral("在本次导入期间，另一程序更改了") + Target.describe()
                             + QStringLiteral("，本次导入没有写入任何数据。请查看后重新导入。"),
                         ImportRefused::Box::Warning);
}

} // namespace detail

QString ClosingMessage(const QString &Success, const TImportNotes &Notes)
{
    // A long list is cut: the first ten and how many there are.
    const auto listed = [](const QStringList &Names) -> QString {
        constexpr int kShown = 10;
        return Names.mid(0, kShown).join(u'、')
               + (Names.size() > kShown ? QStringLiteral("等%1项").arg(Names.size()) : QString());
    };
    // An import that left rows of the sheet out took no whole success: it says that the rest went in,
    // and the lines below what did not.
    const bool partly = !Notes.DifferentLines.isEmpty() || !Notes.UnpairedRows.isEmpty() || !Notes.RefusedPairs.isEmpty();
    const bool success = Success == u"数据成功导入！！" || Success == u"数据导入完全成功！！";
    QString text = partly && success ? QStringLiteral("部分数据没有导入，表中其余的数据已成功导入。") : Success;
    if (!Notes.RowsWithoutNumber.isEmpty())
        text += QStringLiteral("\n以下行的单元格没有数字，没有作为数据导入：") + listed(Notes.RowsWithoutNumber) + u'。';
    if (!Notes.DifferentLines.isEmpty())
        text += QStringLiteral("\n以下项目在表中有多行而数值不同，各行的数值都不作为该项目的数值，只写入不属于任何项目的同名行：")
                + listed(Notes.DifferentLines) + u'。';
    if (!Notes.ComputedTotals.isEmpty())
        text += QStringLiteral("\n以下项目表中没有给出，已由系统按相关项目算出：") + listed(Notes.ComputedTotals) + u'。';
    if (!Notes.CarriedTotals.isEmpty())
        text += u'\n' + statements::CarriedTotalsHeading() + listed(Notes.CarriedTotals) + u'。';
    if (!Notes.UncomputedTotals.isEmpty())
        text += QStringLiteral("\n以下合计数没有计算：") + listed(Notes.UncomputedTotals) + u'。';
    if (!Notes.ClearedTotals.isEmpty())
        text += QStringLiteral("\n以下合计数的项目已改变，但无法重新计算，原有数值已删除：") + listed(Notes.ClearedTotals) + u'。';
    if (!Notes.UnpairedRows.isEmpty())
        text += QStringLiteral("\n以下名称在表中与该年的行数不同，无法逐行对应，这些行都没有导入：") + listed(Notes.UnpairedRows)
                + u'。';
    if (!Notes.RefusedPairs.isEmpty())
        text += QStringLiteral("\n以下记住的项目对应在表中找不到所对应的行，这些项目没有导入：") + listed(Notes.RefusedPairs)
                + u'。';
    return text;
}

} // namespace devuz
