// A repeated import: each sheet row paired with the year's row of its name, what it would change
// planned on the rows read, tried and asked about, then written.

#include "devuz/import_internal.h"
#include "devuz/sheet_copy.h"

#include "appserver/database.h"
#include "statements/held_year.h"
#include "statements/row_order.h"
#include "statements/statement_entry.h"
#include "statements/statement_rows.h"

#include <QHash>

namespace devuz {

using namespace detail;

namespace detail {

namespace {

// The names of the sheet's rows the import reads, each with how many rows have it.
QHash<QString, int> sheetNameCounts(const TImportRun &Run)
{
    QHash<QString, int> counts;
    for (qsizetype r = Run.firstRow(); r < Run.names.size(); ++r)
        ++counts[Run.names[r]];
    return counts;
}

// The sheet's rows that give their figures to stored rows of the items they stand for, where those
// are named like no row of the sheet: a row 数据修改 gave the item's name, a copy under a paired
// item. Own: the sheet's rows whose own stored row that is (the year has fewer rows of their name
// than the sheet), paired by item and not by name.
struct TByItem {
    QList<QPair<int, int>> gives; // grid row, place in the year's rows
    QSet<int> own;
};

TByItem byItem(const QList<TYearRow> &Rows, const TImportRun &Run, const TItemLines &Lines)
{
    TByItem out;
    if (Lines.matched.isEmpty() && Lines.paired.isEmpty())
        return out;
    QHash<QString, int> beyond = sheetNameCounts(Run);
    const QHash<QString, int> sheet = beyond;
    for (const TYearRow &row : Rows)
        if (!isSupplementary(row))
            if (const auto it = beyond.find(row.Name); it != beyond.end())
                --*it;
    for (int i = 0; i < Rows.size(); ++i) {
        const TYearRow &row = Rows[i];
        if (row.Code.isEmpty() || isSupplementary(row) || sheet.contains(row.Name))
            continue;
        if (row.Flag.trimmed() == u"A") {
            // A copy of a paired row under its item.
            if (const auto line = Lines.paired.constFind(row.Code); line != Lines.paired.cend())
                out.gives.append({*line, i});
            continue;
        }
        // The row the sheet's row of the item was written as, named otherwise since.
        const int line = Lines.matched.value(row.Code, Lines.paired.value(row.Code, -1));
        if (line < 0 || out.own.contains(line))
            continue;
        int &left = beyond[Run.names[line]];
        if (left <= 0)
            continue;
        --left;
        out.gives.append({line, i});
        out.own.insert(line);
    }
    return out;
}

// The line each item stands for beyond the rows of its name, wanted where the year has a coded row
// named like no row of the sheet: by the remembered pairs (Pairs, their lines known) and, when a
// row of the sheet finds none of its name, by the matcher as a first import codes the rows.
TItemLines itemLinesOf(appserver::Database &Db, const TImportRun &Run, const QList<TYearRow> &Rows, const QList<TPair> &Pairs)
{
    TItemLines out;
    QHash<QString, int> beyond = sheetNameCounts(Run);
    bool otherwise = false;
    for (const TYearRow &row : Rows) {
        if (isSupplementary(row))
            continue;
        if (const auto it = beyond.find(row.Name); it != beyond.end())
            --*it;
        else if (!row.Code.isEmpty())
            otherwise = true;
    }
    const bool rowLeft = std::any_of(beyond.cbegin(), beyond.cend(), [](int Left) { return Left > 0; });
    const bool paired = std::any_of(Pairs.cbegin(), Pairs.cend(), [](const TPair &Pair) { return !Pair.row.isEmpty(); });
    if (!otherwise || (!rowLeft && !paired))
        return out;
    const QList<QPair<QString, QString>> items = templateItems(Db, Run.target.Template);
    if (rowLeft) {
        QList<int> gridRows;
        for (qsizetype r = Run.firstRow(); r < Run.names.size(); ++r)
            gridRows << int(r);
        const QStringList codes =
            passCodes(Run.names, gridRows, matchRun(Db, Run, items), conflictingItems(Run.conflicting));
        for (qsizetype i = 0; i < gridRows.size(); ++i)
            if (!codes[i].isEmpty())
                out.matched.insert(codes[i], gridRows[i]);
    }
    for (const TPair &pair : Pairs) {
        const QString code = pair.row.isEmpty() ? QString() : templateCode(items, pair.item);
        const qsizetype r = code.isEmpty() ? -1 : nthRowNamed(Run.names, pair.row, pair.line, Run.firstRow());
        if (r >= 0)
            out.paired.insert(code, int(r));
    }
    return out;
}

// How the sheet's rows read for the totals once they give their figures by item as well.
QList<TReadAs> readByItem(const QList<TYearRow> &Rows, const TImportRun &Run, const TItemLines &Lines)
{
    const TByItem items = byItem(Rows, Run, Lines);
    QList<TReadAs> out;
    for (const auto &[gridRow, place] : items.gives)
        out.append({gridRow, Rows[place].Name, items.own.contains(gridRow)});
    return out;
}

TMissing missingRows(const TImportRun &Run, const QList<TYearRow> &Rows, const QSet<int> &Own)
{
    QSet<QString> held;
    for (const TYearRow &row : Rows)
        if (!isSupplementary(row))
            held.insert(row.Name);
    TMissing out;
    for (qsizetype r = Run.firstRow(); r < Run.names.size(); ++r)
        if (!held.contains(Run.names[r]) && !Own.contains(int(r)))
            out.gridRows << int(r);
    out.interest = Run.incomeStatement() && Run.interest && interestRowOf(Rows) < 0;
    return out;
}

// The year's rows of one name, all without a code, that stand for an item whose lines gave different
// figures, where the sheet now gives the name as a line of that item (the year holds no row of it, and
// the sheet's lines of it agree) in another number: the sheet's line goes in under the item, as a row
// the year lacks, and those rows give way. Taken out of Rows, into Missing.
void supersedeSplitItems(appserver::Database &Db, const TImportRun &Run, QList<TYearRow> &Rows, TMissing &Missing)
{
    // Counted first: a year of many rows of its own holds no list per name.
    QHash<QString, int> counts;
    counts.reserve(Rows.size());
    for (const TYearRow &row : std::as_const(Rows))
        if (!isSupplementary(row) && row.Code.isEmpty() && row.Flag.trimmed() != u"A")
            ++counts[row.Name];
    if (std::none_of(counts.cbegin(), counts.cend(), [](int Count) { return Count > 1; }))
        return;
    const QHash<QString, int> sheet = sheetNameCounts(Run);
    QHash<QString, QList<qint64>> uncoded;
    QSet<QString> named; // the names of coded rows
    QSet<QString> codes;
    for (const TYearRow &row : std::as_const(Rows)) {
        if (isSupplementary(row))
            continue;
        if (row.Code.isEmpty() && row.Flag.trimmed() != u"A") {
            if (counts.value(row.Name) > 1)
                uncoded[row.Name] << row.Id;
        } else {
            named.insert(row.Name);
            codes.insert(row.Code);
        }
    }
    QList<int> gridRows;
    for (qsizetype r = Run.firstRow(); r < Run.names.size(); ++r) {
        const QString &name = Run.names[r];
        const auto rows = uncoded.constFind(name);
        if (rows != uncoded.cend() && rows->size() > 1 && rows->size() != sheet.value(name) && !named.contains(name)
            && !Run.conflicting.contains(name))
            gridRows << int(r);
    }
    if (gridRows.isEmpty())
        return;
    const TMatchPass pass = matchRun(Db, Run, templateItems(Db, Run.target.Template));
    const QStringList coded = passCodes(Run.names, gridRows, pass, codes + conflictingItems(Run.conflicting));
    QSet<qint64> gone;
    for (qsizetype i = 0; i < gridRows.size(); ++i) {
        if (coded[i].isEmpty())
            continue;
        Missing.gridRows << gridRows[i];
        for (const qint64 id : uncoded.value(Run.names[gridRows[i]]))
            if (!gone.contains(id)) {
                gone.insert(id);
                Missing.superseded << id;
            }
    }
    std::sort(Missing.gridRows.begin(), Missing.gridRows.end());
    Rows.removeIf([&gone](const TYearRow &Row) { return gone.contains(Row.Id); });
}

// Rows as the repeat finds them once it has written Missing, those with ids from -1 down.
void appendMissing(const TImportRun &Run, QList<TYearRow> &Rows, const TMissing &Missing)
{
    qint64 id = 0;
    const auto add = [&](const QString &Name, const QString &Code, const QVariantList &Values) {
        TYearRow row;
        row.Id = --id;
        row.Name = Name;
        row.Code = Code;
        row.Flag = QStringLiteral("1");
        for (qsizetype k = 0; k < Run.positions.size() && k < Values.size(); ++k)
            if (!Values[k].isNull())
                row.Values[Run.positions[k]] = Values[k].toDouble();
        Rows << row;
    };
    for (int r : Missing.gridRows)
        add(Run.names[r], QString(), Run.plannedValuesOf(r));
    if (Missing.interest)
        add(QStringLiteral("利息支出"), interestCode(), Run.interestRow);
}

// What a repeated import does to the year's rows, worked out on the rows read: each sheet row to
// the row of its name it pairs with, the remembered pairs' rows under their item, the interest
// field to its item's row, and the selling-expense row taken out of 销售费用 and put in again.
struct TRepeatFigures {
    QList<TReplacedFigure> changes; // the cells whose stored value changes, in row order
    QStringList unpaired;           // the names whose rows in the sheet and the year differ in number
    QHash<QString, TKeptItem> kept; // the items whose lines differ that keep a row of their own
};

// The k-th row of a name in the sheet (Names, by grid row; those from From on but Skip) with the
// k-th row of that name in the year (Stored: places in the year's rows by name): pairs of grid row
// and place. A name whose rows in the sheet and the year differ in number pairs none, and Unpaired
// says so; one the year lacks pairs none either (the repeat writes those rows first).
QList<QPair<int, int>> pairByName(const QStringList &Names, qsizetype From, const QSet<int> &Skip,
                                  const QHash<QString, QList<int>> &Stored, QStringList &Unpaired)
{
    // Counted first, then paired in grid order: a sheet of many rows holds no list per name.
    QHash<QString, int> counts;
    QStringList order;
    for (qsizetype r = From; r < Names.size(); ++r)
        if (!Skip.contains(int(r)) && counts[Names[r]]++ == 0)
            order << Names[r];
    for (const QString &name : std::as_const(order)) {
        const auto stored = Stored.constFind(name);
        if (stored != Stored.cend() && !stored->isEmpty() && stored->size() != counts.value(name))
            Unpaired << QStringLiteral("%1（表中%2行，该年%3行）")
                             .arg(name.trimmed(), QString::number(counts.value(name)), QString::number(stored->size()));
    }
    QList<QPair<int, int>> pairs;
    QHash<QString, int> taken;
    for (int r = int(From); r < Names.size(); ++r) {
        if (Skip.contains(r))
            continue;
        const auto stored = Stored.constFind(Names[r]);
        if (stored != Stored.cend() && !stored->isEmpty() && stored->size() == counts.value(Names[r]))
            pairs.append({r, stored->at(taken[Names[r]]++)});
    }
    return pairs;
}

// The cells of Rows whose figure After sets and differs, in row order.
QList<TReplacedFigure> changedCells(const QList<TYearRow> &Rows, const QList<std::array<std::optional<double>, 19>> &After)
{
    QList<TReplacedFigure> changes;
    for (int i = 0; i < Rows.size(); ++i) {
        for (int c = 0; c < 19; ++c) {
            const std::optional<double> &was = Rows[i].Values[c];
            const std::optional<double> &now = After[i][c];
            if (!now || (was && sameFigure(*was, *now)))
                continue;
            changes.append({Rows[i].Id, c, was ? QVariant(*was) : QVariant(), *now, Rows[i].Name});
        }
    }
    return changes;
}

TRepeatFigures planRepeat(const QList<TYearRow> &Rows, const TImportRun &Run, const TItemLines &Lines,
                          bool TakeBackSellingExpense)
{
    QList<std::array<std::optional<double>, 19>> after;
    after.reserve(Rows.size());
    QHash<QString, QList<int>> updated; // the rows an update by name reaches: supplementary ones aside
    QHash<QString, QList<int>> named;   // every row by name, in id order
    for (int i = 0; i < Rows.size(); ++i) {
        after << Rows[i].Values;
        named[Rows[i].Name] << i;
        if (!isSupplementary(Rows[i]))
            updated[Rows[i].Name] << i;
    }
    const auto setRow = [&](int Row, const QVariantList &Values) {
        for (qsizetype k = 0; k < Run.positions.size(); ++k)
            if (!Values.value(k).isNull())
                after[Row][Run.positions[k]] = Values.value(k).toDouble();
    };
    const auto moveSellingExpense = [&](int Sign) {
        const auto from = named.constFind(SellingExpenseRowName());
        const auto to = named.constFind(QStringLiteral("销售费用"));
        if (from == named.cend() || to == named.cend())
            return;
        const auto amounts = after[from->first()];
        for (int c = 0; c < 19; ++c)
            if (amounts[c])
                for (int i : *to)
                    after[i][c] = after[i][c].value_or(0) + Sign * *amounts[c];
    };
    if (TakeBackSellingExpense)
        moveSellingExpense(-1);

    // Each row takes the sheet's figures as it stores them: by its own name and code (a row the year
    // lacks as planned, until it is written with its code).
    const auto setFromSheet = [&](int Row, qsizetype GridRow) {
        setRow(Row, Rows[Row].Id < 0 ? Run.plannedValuesOf(GridRow)
                                     : Run.valuesOf(GridRow, Rows[Row].Name, Rows[Row].Code));
    };
    TRepeatFigures out;
    // A row of an item named otherwise now takes the figures of the sheet's row of the item; the
    // others pair by name.
    const TByItem items = byItem(Rows, Run, Lines);
    for (const auto &[gridRow, row] : pairByName(Run.names, Run.firstRow(), items.own, updated, out.unpaired)) {
        // The item's own row of an item whose lines give different figures takes none of them; the
        // year's rows of theirs that no item takes take each its own, as a first import stores them.
        if (!Rows[row].Code.isEmpty() && Run.conflicting.contains(Rows[row].Name)) {
            TKeptItem &kept = out.kept[Run.conflicting.value(Rows[row].Name)];
            kept.rowId = Rows[row].Id;
            kept.gridRows << gridRow;
            continue;
        }
        setFromSheet(row, gridRow);
    }
    // Where the sheet and the year differ in the number of those rows, none is written: the item's
    // own row keeps its figures all the same.
    for (auto it = Run.conflicting.cbegin(); it != Run.conflicting.cend(); ++it)
        for (const int row : updated.value(it.key()))
            if (!Rows[row].Code.isEmpty() && !out.kept.contains(*it))
                out.kept[*it].rowId = Rows[row].Id;
    for (const auto &[gridRow, row] : items.gives)
        setFromSheet(row, gridRow);
    // The figure typed into the 利息支出 field goes to the year's row of its item, over the sheet's.
    if (Run.incomeStatement() && Run.interest && !Run.positions.isEmpty())
        if (const int row = interestRowOf(Rows); row >= 0)
            setRow(row, {*Run.interest});
    if (sellingExpenseStep(Run.target))
        moveSellingExpense(1);

    out.changes = changedCells(Rows, after);
    return out;
}

// The remembered pairs without their line (Unsure: their names have several rows in the sheet)
// whose items have a row the repeat gives nothing: it cannot tell which row of the sheet is
// theirs, and guesses none. As the closing message names them.
QStringList unsureLeft(appserver::Database &Db, const TImportRun &Run, const QList<TYearRow> &Rows, const TByItem &Items,
                       const QList<TPair> &Unsure)
{
    QStringList out;
    if (Unsure.isEmpty())
        return out;
    const QList<QPair<QString, QString>> items = templateItems(Db, Run.target.Template);
    const QHash<QString, int> sheet = sheetNameCounts(Run);
    QSet<int> given;
    for (const auto &gives : Items.gives)
        given.insert(gives.second);
    for (const TPair &pair : Unsure) {
        const QString code = templateCode(items, pair.item);
        bool left = false;
        for (int i = 0; i < Rows.size() && !left; ++i)
            left = !code.isEmpty() && Rows[i].Code == code && !isSupplementary(Rows[i]) && !sheet.contains(Rows[i].Name)
                   && !given.contains(i);
        if (left)
            out << pair.item.trimmed() + u'（' + pair.row
                       + QStringLiteral("：表中有%1行，没有记下是其中哪一行）").arg(sheet.value(pair.row));
    }
    return out;
}

} // namespace

// What a repeat of the year would do, on the rows as they stand (none for a first import).
TRepeatPlan planRepeatOf(appserver::Database &Db, const TImportRun &Run, const TYearState &State, QList<TYearRow> Rows)
{
    TRepeatPlan plan;
    if (!State.repeated)
        return plan;
    QList<TPair> unsure;
    plan.itemLines = itemLinesOf(Db, Run, Rows, surePairs(Run, State.pairs, &unsure));
    const TByItem items = byItem(Rows, Run, plan.itemLines);
    plan.unsurePairs = unsureLeft(Db, Run, Rows, items, unsure);
    plan.missing = missingRows(Run, Rows, items.own);
    supersedeSplitItems(Db, Run, Rows, plan.missing);
    appendMissing(Run, Rows, plan.missing);
    plan.takeBackSellingExpense = sellingExpenseStep(Run.target) && formatTag(Db, Run.target).value_or(QString()) == u"New";
    TRepeatFigures figures = planRepeat(Rows, Run, plan.itemLines, plan.takeBackSellingExpense);
    plan.changes = std::move(figures.changes);
    plan.unpaired = std::move(figures.unpaired);
    plan.keptItems = std::move(figures.kept);
    return plan;
}

namespace {

// The cells of Row that Now holds otherwise, into Change: those it empties apart.
void appendChangedCells(TYearChange &Change, const TYearRow &Row, const std::array<std::optional<double>, 19> &Now)
{
    for (int c = 0; c < 19; ++c) {
        const std::optional<double> &was = Row.Values[c];
        const std::optional<double> &is = Now[c];
        if (was.has_value() == is.has_value() && (!was || sameFigure(*was, *is)))
            continue;
        (is ? Change.cells : Change.emptied).append({Row.Id, c, was ? QVariant(*was) : QVariant(), is.value_or(0), Row.Name, !is});
    }
}

TYearChange yearChange(const QList<TYearRow> &Before, const QList<TYearRow> &After)
{
    QHash<qint64, const TYearRow *> after;
    for (const TYearRow &row : After)
        after.insert(row.Id, &row);
    TYearChange out;
    QSet<qint64> before;
    for (const TYearRow &row : Before) {
        before.insert(row.Id);
        const TYearRow *now = after.value(row.Id);
        if (now)
            appendChangedCells(out, row, now->Values);
        else
            out.removed << row;
    }
    for (const TYearRow &row : After)
        if (!before.contains(row.Id))
            out.added << row;
    return out;
}

// Whether two runs of a step did the same: the same cells, rows written alike, the same rows gone.
bool sameChange(const TYearChange &A, const TYearChange &B)
{
    if (!samePlan(A.cells, B.cells) || !samePlan(A.emptied, B.emptied) || A.added.size() != B.added.size()
        || A.removed.size() != B.removed.size())
        return false;
    for (qsizetype i = 0; i < A.added.size(); ++i)
        if (!sameRow(A.added[i], B.added[i]))
            return false;
    for (qsizetype i = 0; i < A.removed.size(); ++i)
        if (A.removed[i].Id != B.removed[i].Id)
            return false;
    return true;
}

// Names for a question: each once, the first five, and how many when there are more.
QString namedInQuestion(QStringList Names)
{
    for (QString &name : Names)
        name = name.trimmed();
    return statements::NamedInQuestion(Names);
}

// The figures of Figures that differ (an empty cell counts as 0), by their rows' names.
QStringList changedRowNames(const QList<TReplacedFigure> &Figures)
{
    QStringList names;
    for (const TReplacedFigure &f : Figures)
        if (!sameFigure(f.Before.toDouble(), f.After))
            names << f.Name;
    return names;
}

// The items whose lines give different figures that keep their own row's figures through Change (a
// total whose items changed loses them): by code, the grid rows paired with that row.
QHash<QString, QList<int>> keptItems(const TRepeatPlan &Plan, const TYearChange &Change)
{
    QSet<qint64> changed;
    for (const QList<TReplacedFigure> *cells : {&Change.cells, &Change.emptied})
        for (const TReplacedFigure &f : *cells)
            changed.insert(f.RowId);
    for (const TYearRow &row : Change.removed)
        changed.insert(row.Id);
    QHash<QString, QList<int>> out;
    for (auto it = Plan.keptItems.cbegin(); it != Plan.keptItems.cend(); ++it)
        if (!changed.contains(it->rowId))
            out.insert(it.key(), it->gridRows);
    return out;
}

// What a repeat tried on the year would change beyond the sheet's own figures.
struct TRepeatEffects {
    QList<TReplacedFigure> followed; // cells of rows there that follow the sheet's figures
    QStringList writtenForItems;     // rows written beside the sheet's (empty rows of items, totals)
};

TRepeatEffects effectsOf(const TImportRun &Run, const TRepeatPlan &Plan, const TYearChange &Change)
{
    TRepeatEffects out;
    QSet<QPair<qint64, int>> planned;
    for (const TReplacedFigure &f : Plan.changes)
        planned.insert({f.RowId, f.Column});
    for (const TReplacedFigure &f : Change.cells)
        if (!planned.contains({f.RowId, f.Column}))
            out.followed << f;
    QHash<QString, int> sheet; // the names of the sheet's rows the year lacked
    for (int r : Plan.missing.gridRows)
        ++sheet[Run.names[r]];
    if (Plan.missing.interest)
        ++sheet[QStringLiteral("利息支出")];
    for (const TYearRow &row : Change.added) {
        int &left = sheet[row.Name];
        if (left > 0)
            --left;
        else
            out.writtenForItems << row.Name;
    }
    return out;
}

// Whether a repeat asks before it writes: it changes stored values of the year or removes rows.
bool changesStoredValues(const TRepeatPlan &Plan, const TRepeatEffects &Effects, const TYearChange &Change)
{
    return ChangedFigureCount(Plan.changesOfRowsThere()) > 0 || !changedRowNames(Effects.followed).isEmpty()
           || !Change.emptied.isEmpty() || !Change.removed.isEmpty();
}

// The question before a repeat changes stored values: the sheet's figures that replace different
// ones, in which rows; the figures that change with them; the rows it writes (the sheet's, and
// those of items and totals beside them) and those it removes; the sheet's rows it cannot pair.
QString replaceQuestion(const TImportRun &Run, const TRepeatPlan &Plan, const TRepeatEffects &Effects,
                        const TYearChange &Change)
{
    const TImportTarget &Target = Run.target;
    const QList<TReplacedFigure> sheet = Plan.changesOfRowsThere();
    QString text = Target.describe() + QStringLiteral("已有数据");
    if (const int figures = ChangedFigureCount(sheet); figures > 0)
        text += QStringLiteral("，本次导入将替换其中%1个不同的数值（").arg(figures) + namedInQuestion(changedRowNames(sheet))
                + QStringLiteral("）");
    text += u'。';
    const QStringList followed = changedRowNames(Effects.followed);
    if (!followed.isEmpty())
        text += QStringLiteral("另有%1个数值随之重新计算（").arg(followed.size()) + namedInQuestion(followed) + QStringLiteral("）。");
    if (!Change.emptied.isEmpty()) {
        QStringList emptied;
        for (const TReplacedFigure &f : Change.emptied)
            emptied << f.Name;
        text += QStringLiteral("另有%1个数值无法随其项目重新计算，将被删除（").arg(Change.emptied.size())
                + namedInQuestion(emptied) + QStringLiteral("）。");
    }
    if (!Plan.missing.isEmpty())
        text += QStringLiteral("表中另有%1行该年还没有，将一并写入。").arg(Plan.missing.count());
    if (!Effects.writtenForItems.isEmpty())
        text += QStringLiteral("另将为表中没有对应行的项目和合计写入%1行（").arg(Effects.writtenForItems.size())
                + namedInQuestion(Effects.writtenForItems) + QStringLiteral("）。");
    if (!Change.removed.isEmpty()) {
        QStringList removed;
        for (const TYearRow &row : Change.removed)
            removed << row.Name;
        text += QStringLiteral("该年原有的%1行将由写入的行取代（").arg(Change.removed.size()) + namedInQuestion(removed)
                + QStringLiteral("）。");
    }
    if (const QStringList different = differentLinesNotes(Run, keptItems(Plan, Change)); !different.isEmpty())
        text += QStringLiteral("以下项目在表中有多行而数值不同，各行的数值都不作为该项目的数值，只写入该年不属于任何项目的同名行：")
                + namedInQuestion(different) + u'。';
    if (!Plan.unpaired.isEmpty())
        text += QStringLiteral("以下名称在表中与该年的行数不同，无法逐行对应，这些行都不写入：") + namedInQuestion(Plan.unpaired)
                + u'。';
    return text + QStringLiteral("\r是否替换？");
}

// The question of a user who may not see the stored figures, as 写数据 asks it: the sheet's rows
// that give a number, nothing of the year's.
QString unseenQuestion(const TImportRun &Run)
{
    QStringList rows;
    for (qsizetype r = Run.firstRow(); r < Run.names.size(); ++r) {
        const QList<std::optional<double>> &numbers = Run.numbersOf(r);
        if (!Run.names[r].trimmed().isEmpty()
            && std::any_of(numbers.cbegin(), numbers.cend(), [](const std::optional<double> &v) { return v.has_value(); }))
            rows << Run.names[r].trimmed();
    }
    return statements::ReplaceUnseenQuestion(Run.target.describe(), rows);
}

// The sheet's rows a repeat finds the year without, written as a first import writes them: under
// their names from the start row on, coded by the matcher and the remembered pairs, and the
// interest row. Returns the ids of the rows of Missing.gridRows, by place.
QList<qint64> writeMissingRows(appserver::Database &Db, const TImportRun &Run, const QList<TPair> &Pairs,
                               const TMissing &Missing, TProgressMeter &Meter)
{
    const TImportTarget &target = Run.target;
    const QList<QPair<QString, QString>> items = templateItems(Db, target.Template);
    const TMatchPass pass = matchRun(Db, Run, items);
    // The interest row written for the field keeps its item.
    QSet<QString> held = itemsWithRows(Db, target) + conflictingItems(Run.conflicting);
    if (Missing.interest)
        held.insert(interestCode());
    QList<qint64> ids;
    const TSheetFigures sheet = insertGridRows(Db, Run, Missing.gridRows, passCodes(Run.names, Missing.gridRows, pass, held),
                                               [&](qsizetype Done) { Meter.at(10, 40, Done, Missing.gridRows.size()); }, &ids);
    if (Missing.interest)
        insertInterestRow(Db, Run);
    QSet<QString> written;
    for (int r : Missing.gridRows)
        written.insert(Run.names[r]);
    const TRowUnits units{Run.unscaled, sheet};
    for (const TPair &pair : surePairs(Run, Pairs))
        if ((pair.row.isEmpty() || written.contains(pair.row)) && !held.contains(templateCode(items, pair.item)))
            applyPair(Db, target, units, pair.item, templateCode(items, pair.item), pair.row, pair.line);
    return ids;
}

// The rows a repeat wrote for the sheet's lines the year lacked (Written: their ids, by place in
// Missing.gridRows) go where the sheet prints them: each right after the year's row of the line
// above it (Rows: the year's rows, those written among them, by id), so that the year reads as the
// sheet. Rows then holds them in the new order under their new ids; returns the new ids given.
QHash<qint64, qint64> placeMissingRows(appserver::Database &Db, const TImportRun &Run, const TItemLines &Lines,
                                       const TMissing &Missing, const QList<qint64> &Written, QList<TYearRow> &Rows)
{
    if (Written.isEmpty())
        return {};
    const QSet<qint64> written(Written.cbegin(), Written.cend());
    // The year's rows each line stands in: its own written now, else the k-th row of its name (a
    // line of an item named otherwise now: the item's row).
    QList<qint64> lineRows(Run.names.size() - Run.firstRow(), 0);
    for (qsizetype i = 0; i < Missing.gridRows.size() && i < Written.size(); ++i)
        lineRows[Missing.gridRows[i] - Run.firstRow()] = Written[i];
    QHash<QString, QList<qint64>> named;
    for (const TYearRow &row : std::as_const(Rows))
        if (!isSupplementary(row) && !written.contains(row.Id))
            named[row.Name] << row.Id;
    for (const auto &[gridRow, place] : byItem(Rows, Run, Lines).gives)
        if (gridRow >= Run.firstRow() && lineRows[gridRow - Run.firstRow()] == 0)
            lineRows[gridRow - Run.firstRow()] = Rows[place].Id;
    QHash<QString, int> taken;
    for (qsizetype r = Run.firstRow(); r < Run.names.size(); ++r) {
        qint64 &row = lineRows[r - Run.firstRow()];
        const int k = taken[Run.names[r]]++;
        if (row == 0)
            row = named.value(Run.names[r]).value(k, 0);
    }
    QList<qint64> ids;
    QHash<qint64, qsizetype> at;
    ids.reserve(Rows.size());
    at.reserve(Rows.size());
    for (const TYearRow &row : std::as_const(Rows)) {
        at.insert(row.Id, ids.size());
        ids << row.Id;
    }
    const QList<qint64> order = statements::OrderWithPlaced(ids, statements::PlacesOfNewRows(lineRows, written));
    const QHash<qint64, qint64> renumbered = statements::PutRowsInOrder(Db, Run.target.Table, order);
    if (renumbered.isEmpty())
        return renumbered;
    QList<TYearRow> ordered;
    ordered.reserve(Rows.size());
    for (const qint64 id : order) {
        ordered << std::move(Rows[at.value(id)]);
        ordered.last().Id = renumbered.value(id, id);
    }
    Rows = std::move(ordered);
    return renumbered;
}

// What a repeat wrote: its change of the year (settled), the year's rows it leaves and the
// figures the system made.
struct TRepeatWritten {
    TYearChange change; // the rows that were there by the ids they had
    QHash<qint64, qint64> renumbered; // the new ids of rows that were there, where they took one
    QList<TYearRow> rowsAfter;
    QStringList made; // the figures the system made, by name
    QStringList carried; // the totals it moved by the change of their items
    QStringList uncomputed; // the totals it left, with why
    QStringList cleared;    // those of them whose stored figure went
};

// A repeat's writes in the unit Write holds: the rows the year lacks, the changed figures, the
// totals the sheet leaves out.
TRepeatWritten writeRepeat(statements::StatementWrite &Write, const TImportRun &Run, const TYearState &State,
                           const QList<TYearRow> &RowsBefore, const TRepeatPlan &Plan, TProgressMeter &Meter)
{
    appserver::Database &db = Write.db();
    const TImportTarget &target = Run.target;
    Meter.at(10, 10, 0, 1);
    QList<TReplacedFigure> changes = Plan.changes;
    QList<TYearRow> rows = RowsBefore; // by name, code and flag
    QHash<qint64, qint64> renumbered;
    // A name stored with a mark is stored as read now, before anything finds rows by name.
    for (const TYearRow &row : RowsBefore)
        if (row.MarkedName)
            db.execute(QStringLiteral("update ") + target.Table + QStringLiteral(" set fd_name = ? where id = ?"),
                       {row.Name, row.Id});
    if (!Plan.missing.isEmpty()) {
        // The year lacks rows of the sheet (a 撤消 kept only what another program had changed): the
        // figures are planned again on the rows as written.
        for (const qint64 id : Plan.missing.superseded)
            db.execute(QStringLiteral("delete from ") + target.Table + QStringLiteral(" where id = ?"), {id});
        const QList<qint64> written = writeMissingRows(db, Run, State.pairs, Plan.missing, Meter);
        rows = yearRows(db, target);
        renumbered = placeMissingRows(db, Run, Plan.itemLines, Plan.missing, written, rows);
        changes = planRepeat(rows, Run, Plan.itemLines, Plan.takeBackSellingExpense).changes;
    }
    writeFigures(db, target, changes, false, [&](qsizetype Done) { Meter.at(40, 100, Done, changes.size()); });
    Write.wrote(target.Table, target.Year);
    TRepeatWritten out;
    const statements::FollowOutcome followed =
        followTotals(Write, target, figuresOf(RowsBefore),
                     sheetRowsByName(Run, surePairs(Run, State.pairs), Run.firstRow(), readByItem(rows, Run, Plan.itemLines)),
                     interestGiven(Run));
    out.made = settleNamingMade(Write, target, followed.followed);
    out.carried = statements::FollowedTotalNames(followed.followed, true);
    out.uncomputed = uncomputedNotes(followed.uncomputed);
    out.cleared = uncomputedNotes(followed.uncomputed, true);
    out.rowsAfter = yearRows(db, target);
    // The change told by the ids the rows had: a try of the repeat and the repeat are the same change
    // though each gave other new ids.
    QList<TYearRow> after = out.rowsAfter;
    if (!renumbered.isEmpty()) {
        QHash<qint64, qint64> was;
        for (const TYearRow &row : RowsBefore)
            if (const auto now = renumbered.constFind(row.Id); now != renumbered.cend()) {
                was.insert(*now, row.Id);
                out.renumbered.insert(row.Id, *now);
            }
        for (TYearRow &row : after)
            row.Id = was.value(row.Id, row.Id);
    }
    out.change = yearChange(RowsBefore, after);
    return out;
}

// The rows' coded rows as the settle of a write sees them.
statements::HeldYear heldOf(const QList<TYearRow> &Rows)
{
    statements::HeldYear held;
    for (const TYearRow &row : Rows)
        if (!row.Code.isEmpty())
            held.append({row.Id, row.Code, row.Flag == u"A", row.Values});
    return held;
}

// What a repeat that writes no row of the sheet first would do to the year, worked out on the rows
// as read (reads the template only): the sheet's figures, the totals that follow them, the
// auxiliary rows that give way to the rows written and the derived rows that follow, as the write
// does them, in the order yearChange gives them. The question before it costs no write, and reads
// again only the coded rows: the others take the sheet's figures and nothing else.
TYearChange plannedRepeat(appserver::Database &Db, const TImportRun &Run, const TYearState &State,
                          const QList<TYearRow> &Rows, const TRepeatPlan &Plan)
{
    const TImportTarget &target = Run.target;
    QList<TYearRow> after; // the coded rows as the repeat leaves them
    QHash<qint64, qsizetype> at;
    qint64 nextId = 1;
    for (const TYearRow &row : Rows) {
        nextId = std::max(nextId, row.Id + 1);
        if (!row.Code.isEmpty()) {
            at.insert(row.Id, after.size());
            after << row;
        }
    }
    // The sheet's figures, a row's together: where each row's first one is.
    QHash<qint64, qsizetype> planned;
    for (qsizetype i = 0; i < Plan.changes.size(); ++i) {
        const TReplacedFigure &f = Plan.changes[i];
        planned.insert(f.RowId, planned.value(f.RowId, i));
        if (const auto coded = at.constFind(f.RowId); coded != at.cend())
            after[*coded].Values[f.Column] = f.After;
    }

    // The totals the sheet does not give follow, in the format the import tags the year with.
    QList<QPair<QString, QString>> coded;
    for (const TYearRow &row : std::as_const(after))
        if (!row.Code.isEmpty())
            coded.append({row.Name, row.Code});
    const TRowsRead read =
        sheetRowsByName(Run, surePairs(Run, State.pairs), Run.firstRow(), readByItem(Rows, Run, Plan.itemLines));
    const TSheetSources sources = sheetSources(coded, read, interestGiven(Run));
    bool numericId = false;
    target.CorpId.trimmed().toLongLong(&numericId);
    const statements::EntryStatement *statement = statements::findEntryStatementOfTable(target.Table);
    const statements::StatementFormat format =
        numericId || !statement ? (target.Format == 0 ? statements::StatementFormat::New : statements::StatementFormat::Old)
                                : statements::companyStatementFormat(Db, target.CorpId, target.CorpCode, target.Table,
                                                                     statement->kind, target.Year);
    // The uncoded rows take the sheet's figures.
    statements::UncodedRows uncoded;
    for (const TYearRow &row : Rows)
        if (row.Code.isEmpty() && row.Flag != u"A") {
            statements::UncodedRow line{row.Name, row.Values, row.Id};
            if (const auto first = planned.constFind(row.Id); first != planned.cend())
                for (qsizetype k = *first; k < Plan.changes.size() && Plan.changes[k].RowId == row.Id; ++k)
                    line.cells[Plan.changes[k].Column] = Plan.changes[k].After;
            uncoded << line;
        }
    const QList<statements::FollowedTotal> followed =
        statements::PlanFollowedTotals(Db, target.Table, format, heldOf(after), uncoded, figuresOf(Rows), sources.reading())
            .followed;
    // A total without a row gets one, its figures together (they come by code).
    QString written;
    for (const statements::FollowedTotal &t : followed) {
        if (t.rowId > 0) {
            after[at.value(t.rowId)].Values[t.column] = t.after;
            continue;
        }
        if (written != t.code) {
            TYearRow row;
            row.Id = nextId++;
            row.Name = statements::boundText(t.name);
            row.Code = written = t.code;
            row.Flag = QStringLiteral("1");
            after << row;
        }
        after.last().Values[t.column] = t.after;
    }

    // The settle: auxiliary twins give way, derived rows follow.
    statements::HeldYear held = heldOf(after);
    statements::SettleHeldYear(held, target.Table, target.Year);
    QHash<qint64, const statements::HeldRow *> settled;
    for (const statements::HeldRow &row : std::as_const(held))
        settled.insert(row.id, &row);

    // The change as yearChange tells it: the rows read in order, then the rows written.
    TYearChange out;
    for (const TYearRow &row : Rows) {
        if (row.Code.isEmpty()) {
            const auto first = planned.constFind(row.Id);
            if (first == planned.cend())
                continue;
            for (qsizetype i = *first; i < Plan.changes.size() && Plan.changes[i].RowId == row.Id; ++i)
                out.cells << Plan.changes[i];
            continue;
        }
        const statements::HeldRow *now = settled.value(row.Id);
        if (now)
            appendChangedCells(out, row, now->cells);
        else
            out.removed << row;
    }
    for (const TYearRow &row : std::as_const(after))
        if (!at.contains(row.Id))
            if (const statements::HeldRow *now = settled.value(row.Id)) {
                TYearRow added = row;
                added.Values = now->cells;
                out.added << added;
            }
    return out;
}

// A repeat tried in a unit of work that is rolled back: what it would do to the year, for the
// question before it.
TYearChange tryRepeat(appserver::Database &Db, const TImportRun &Run, const TYearState &State, const QList<TYearRow> &Rows,
                      const TRepeatPlan &Plan)
{
    std::optional<statements::StatementWrite> write;
    beginWrite(write, Db, Run.target);
    putFormatTag(Db, Run.target, formatTagOf(Run.target.Format));
    const TImportProgress quiet;
    TProgressMeter meter(quiet);
    return writeRepeat(*write, Run, State, Rows, Plan, meter).change;
}

} // namespace

// A repeat that would change stored values of the year is tried first and asked about, when Ask is
// set; Asked then holds what it did, which the repeat must do again. False: the user said No.
bool askBeforeRepeat(appserver::Database &Db, const TImportRun &Run, const TYearState &State, const QList<TYearRow> &Rows,
                     const TRepeatPlan &Plan, const TReplaceQuestion &Ask, std::optional<TYearChange> &Asked)
{
    // A user who may not see the stored figures is asked at every repeat, alike: whether it comes,
    // what it counts or names would tell what the year holds.
    if (Ask && !Run.job.ShowStored)
        return !State.repeated || Ask(unseenQuestion(Run));
    if (!Ask || (Plan.changes.isEmpty() && Plan.missing.isEmpty()))
        return true;
    // The sheet's rows the year lacks are written first, coded by the matcher: that repeat is tried.
    TYearChange tried =
        Plan.missing.isEmpty() ? plannedRepeat(Db, Run, State, Rows, Plan) : tryRepeat(Db, Run, State, Rows, Plan);
    const TRepeatEffects effects = effectsOf(Run, Plan, tried);
    if (!changesStoredValues(Plan, effects, tried))
        return true;
    if (!Ask(replaceQuestion(Run, Plan, effects, tried)))
        return false;
    Asked = std::move(tried);
    return true;
}

// A repeated import in the unit Write holds: Plan written on the rows as found (RowsBefore). When
// the user was asked about Asked, the year must change as it did then.
TImportResult repeatImport(statements::StatementWrite &Write, const TImportRun &Run, const TYearState &State,
                           const QList<TYearRow> &RowsBefore, const TRepeatPlan &Plan,
                           const std::optional<TYearChange> &Asked, TProgressMeter &Meter)
{
    TImportResult result;
    result.kind = TImportResult::Kind::Repeated;
    TImportTarget &target = Run.target;
    result.ErrorCells = errorCellsOf(Run.job.Grid, Run.valueCount(), Run.firstRow());
    const TRepeatWritten written = writeRepeat(Write, Run, State, RowsBefore, Plan, Meter);
    if (Asked && !sameChange(*Asked, written.change))
        throw changedMeanwhile(target);
    // What 撤消 puts back: the cells of the rows that were there (those it emptied among them, in
    // row order) by the ids the rows have now, the rows it wrote and those that went, each after the
    // row that stood above it and stays.
    result.Replaced = written.change.cells + written.change.emptied;
    for (TReplacedFigure &f : result.Replaced)
        f.RowId = written.renumbered.value(f.RowId, f.RowId);
    std::stable_sort(result.Replaced.begin(), result.Replaced.end(), [](const TReplacedFigure &A, const TReplacedFigure &B) {
        return A.RowId != B.RowId ? A.RowId < B.RowId : A.Column < B.Column;
    });
    target.ImportedRows = written.change.added;
    target.RemovedRows = written.change.removed;
    target.RemovedAfter.clear();
    if (!target.RemovedRows.isEmpty()) {
        QSet<qint64> gone;
        for (const TYearRow &row : std::as_const(target.RemovedRows))
            gone.insert(row.Id);
        QHash<qint64, qint64> above; // by row gone, the row staying above it (0: none)
        qint64 staying = 0;
        for (const TYearRow &row : RowsBefore) {
            if (gone.contains(row.Id))
                above.insert(row.Id, staying);
            else
                staying = written.renumbered.value(row.Id, row.Id);
        }
        for (const TYearRow &row : std::as_const(target.RemovedRows))
            target.RemovedAfter << above.value(row.Id);
    }
    target.Notes.RowsWithoutNumber = rowsWithoutNumber(Run, Run.firstRow(), written.rowsAfter);
    // Which items keep a row of their own says what the year held.
    target.Notes.DifferentLines = differentLinesNotes(Run, Run.job.ShowStored ? keptItems(Plan, written.change)
                                                                              : QHash<QString, QList<int>>());
    // The totals it made or left, and the rows it could not pair, say what the year held: told only
    // to a user who may see it, as 写数据 tells its totals.
    if (Run.job.ShowStored) {
        target.Notes.ComputedTotals = written.made;
        target.Notes.CarriedTotals = written.carried;
        target.Notes.UncomputedTotals = written.uncomputed;
        target.Notes.ClearedTotals = written.cleared;
        target.Notes.UnpairedRows = Plan.unpaired;
        target.Notes.RefusedPairs = Plan.unsurePairs;
    }
    WriteUnmatchedItems({});
    result.target = target;
    return result;
}

} // namespace detail

} // namespace devuz
