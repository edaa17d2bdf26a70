#include "statement_entry.h"

#include "following_totals.h"
#include "held_year.h"
#include "statement_rows.h"
#include "validation_rules.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/schema_def.h"

#include <algorithm>

namespace statements {

namespace {

using EntryFigures = QHash<QString, QHash<QString, std::optional<Amount>>>;

std::optional<Amount> amountOfCell(const std::optional<double> &cell)
{
    return cell ? std::optional<Amount>(Amount::fromWanYuan(*cell)) : std::nullopt;
}

// The figures of the year's rows by item code: those of the system's rows, or with auxiliary
// those of the auxiliary "A" rows (the first of a code).
EntryFigures entryFigures(const HeldYear &year, bool auxiliary = false)
{
    EntryFigures out;
    for (const HeldRow &held : year) {
        if (held.auxiliary != auxiliary || (auxiliary && out.contains(held.code)))
            continue;
        QHash<QString, std::optional<Amount>> &row = out[held.code];
        for (int c = 0; c < 19; ++c)
            row.insert(periodColumns().at(c), amountOfCell(held.cells[c]));
    }
    return out;
}

// What the company's year shows of each coded item, as readers take it: its own row's figures, and
// its auxiliary row's where the own row has none or there is no own row.
EntryFigures shownEntryFigures(const HeldYear &year)
{
    EntryFigures shown = entryFigures(year);
    const EntryFigures derived = entryFigures(year, true);
    for (auto d = derived.cbegin(); d != derived.cend(); ++d) {
        QHash<QString, std::optional<Amount>> &row = shown[d.key()];
        for (auto c = d->cbegin(); c != d->cend(); ++c)
            if (!row.value(c.key()))
                row.insert(c.key(), c.value());
    }
    return shown;
}

// How the figures the year shows differ after a write from before it: stored figures changed (0 or
// not, derived ones among them) and figures the year did not hold.
struct FigureChanges {
    int replaced = 0;
    int added = 0;
};
FigureChanges figureChanges(const EntryFigures &before, const EntryFigures &after)
{
    QSet<QString> codes(before.keyBegin(), before.keyEnd());
    codes.unite(QSet<QString>(after.keyBegin(), after.keyEnd()));
    FigureChanges out;
    for (const QString &code : std::as_const(codes))
        for (const QString &column : periodColumns()) {
            const std::optional<Amount> was = before.value(code).value(column.toLower());
            if (after.value(code).value(column.toLower()) != was)
                ++(was ? out.replaced : out.added);
        }
    return out;
}

StatementOwner ownerOf(const EntryRequest &request)
{
    return {request.companyId, request.companyCode, request.companyName};
}

// The request's statement, table, year and period columns, checked.
struct CheckedEntry {
    const EntryStatement *statement = nullptr;
    QString table;
    QString year;
    QStringList columns; // lower case, in the order of the request's periods
    QSet<QString> computed;
};

CheckedEntry checkEntry(const EntryRequest &request)
{
    if (request.periods.isEmpty())
        throw StatementError(entryNoPeriodText());
    CheckedEntry c;
    c.statement = findEntryStatement(request.statementCaption);
    if (!c.statement)
        throw StatementError(QStringLiteral("条件不足，请重新选择！"),
                             QStringLiteral("unknown statement ") + request.statementCaption);
    if (request.companyCode.trimmed().isEmpty())
        throw StatementError(QStringLiteral("请选择公司名"));
    c.year = request.year.trimmed();
    if (c.year.isEmpty())
        throw StatementError(QStringLiteral("请选择年份"));
    c.table = checkedStatementTable(c.statement->table);
    for (const PeriodChoice &p : request.periods) {
        if (periodBoxOfColumn(p.column) == 0)
            throw StatementError(entryNoPeriodText(), QStringLiteral("unknown period column ") + p.column);
        c.columns << p.column.toLower();
    }
    c.computed = entryComputedItems(request.statementCaption, request.format);
    return c;
}

// The figure of each changed cell, by row and period; nullopt where the cell is not changed.
using TypedCells = QList<QList<std::optional<Amount>>>;

// Every changed cell read before anything is written: a figure that cannot be stored stops the
// write before it begins. So does a request without a changed cell.
TypedCells readTypedCells(const EntryRequest &request, const CheckedEntry &checked)
{
    TypedCells typed;
    typed.reserve(request.rows.size());
    bool any = false;
    for (int r = 0; r < request.rows.size(); ++r) {
        const EntryRow &row = request.rows.at(r);
        QList<std::optional<Amount>> cells;
        for (int k = 0; k < checked.columns.size(); ++k) {
            if (!row.isChanged(k)) {
                cells << std::nullopt;
                continue;
            }
            const QString text = row.texts.value(k).trimmed();
            // A total left empty is not given: it is computed.
            if (text.isEmpty() && checked.computed.contains(row.code.trimmed())) {
                cells << std::nullopt;
                continue;
            }
            const ParsedAmount p = parseEntryFigure(text, itemMoneyUnit(row.name, request.unit));
            if (!p.ok())
                throw EntryCellError(row.name + u'（' + request.periods.at(k).label + QStringLiteral("）“") + text
                                         + QStringLiteral("”：") + parseStatusMessage(p.status)
                                         + QStringLiteral("数据没有写入。"),
                                     r, k);
            cells << p.value;
            any = true;
        }
        typed << cells;
    }
    if (!any)
        throw StatementError(entryNothingTypedText());
    return typed;
}

// The figures of one period column by item code, recording which totals the rules computed.
class ColumnFigures : public TotalsTarget {
public:
    QHash<QString, Amount> values;
    QSet<QString> computed;
    Amount read(const QString &code) override { return values.value(code); }
    void write(const QString &code, Amount value) override
    {
        const auto it = values.find(code);
        if (it == values.end())
            return;
        *it = value;
        computed.insert(code);
        cleared.remove(code);
    }
    // A total its items cannot make up: it has no figure.
    QSet<QString> cleared;
    void clear(const QString &code) override
    {
        values.insert(code, Amount());
        computed.remove(code);
        cleared.insert(code);
    }
};

// The formula that makes up a total; where two do, the later one, which works from the items
// further down the statement, unless it lacks a member the other has (incomplete).
const Formula *formulaOf(const TotalRuleSet &rules, const QString &code, const QSet<QString> &incomplete)
{
    const Formula *found = nullptr;
    for (const Formula &f : rules.formulas())
        if (f.target == code && !incomplete.contains(f.id))
            found = &f;
    return found;
}

// What the write does: per row and period the figure written, nullopt where the cell keeps what
// is stored.
struct EntryWork {
    QList<QList<std::optional<Amount>>> writes;
    // Per row and period: the cell loses its figure (a total its items cannot make up).
    QList<QList<bool>> clears;
    // The totals the write leaves without a figure, each once, with why.
    QList<UncomputedTotal> uncomputed;
};

// Whether the period's stored figures of the request's items are still those the grid loaded; the
// first item that changed and how many did.
struct ChangedSinceLoaded {
    QString item;
    int figures = 0;
};
ChangedSinceLoaded changedSinceLoaded(const EntryRequest &request, const CheckedEntry &checked,
                                      const EntryFigures &stored, const QString &column)
{
    ChangedSinceLoaded out;
    if (!request.baseline || !request.baseline->covers(checked.table, request.companyCode, checked.year))
        return out;
    for (const EntryRow &row : request.rows) {
        const QString code = row.code.trimmed();
        if (stored.value(code).value(column) == request.baseline->figure(code, column))
            continue;
        if (out.figures++ == 0)
            out.item = row.name.trimmed();
    }
    return out;
}

// The column 写数据 carries its totals by beside the year's lines no item takes, for the grid and the
// save alike: the figures before (stored, a derived row's where the year has no own row) and after
// the change typed, the typed totals given, the lines and where they stand.
CarriedColumn entryCarriedColumn(const std::function<ColumnFigure(const QString &)> &Before,
                                 const std::function<ColumnFigure(const QString &)> &After,
                                 const std::function<bool(const QString &)> &Given,
                                 const std::function<QString(const QString &)> &Name, const LinesBeside &Lines, int At,
                                 bool Budget)
{
    CarriedColumn carried;
    carried.before = Before;
    carried.after = After;
    carried.given = Given;
    carried.name = Name;
    SetLinesBeside(carried, Lines, At);
    carried.budget = Budget;
    return carried;
}

EntryWork workOut(const EntryRequest &request, const CheckedEntry &checked, const TypedCells &typed,
                  const EntryFigures &stored, const EntryFigures &derived, const LinesBeside &lines)
{
    const TotalRuleSet *rules = entryTotalRuleSet(request.statementCaption, request.format);
    EntryWork work;
    work.writes = QList<QList<std::optional<Amount>>>(request.rows.size(),
                                                      QList<std::optional<Amount>>(checked.columns.size()));
    work.clears = QList<QList<bool>>(request.rows.size(), QList<bool>(checked.columns.size(), false));
    QHash<QString, QString> names;
    for (const EntryRow &row : request.rows)
        if (!names.contains(row.code.trimmed()))
            names.insert(row.code.trimmed(), row.name.trimmed());
    // The items the write gives a row: those typed in any period.
    QSet<QString> typedItems;
    for (int r = 0; r < request.rows.size(); ++r)
        for (int k = 0; k < checked.columns.size(); ++k)
            if (typed.at(r).at(k) && !checked.computed.contains(request.rows.at(r).code.trimmed()))
                typedItems.insert(request.rows.at(r).code.trimmed());
    for (int k = 0; k < checked.columns.size(); ++k) {
        const QString &column = checked.columns.at(k);
        ColumnFigures figures;
        QSet<QString> held;
        for (const EntryRow &row : request.rows) {
            const QString code = row.code.trimmed();
            // An item the year holds only in a derived row is read from it, as readers read it.
            std::optional<Amount> figure = stored.value(code).value(column);
            if (!figure && !stored.contains(code))
                figure = derived.value(code).value(column);
            figures.values.insert(code, figure.value_or(Amount()));
            if (figure)
                held.insert(code);
        }
        QStringList edited;
        QList<int> givenTotals;
        bool changed = false;
        for (int r = 0; r < request.rows.size(); ++r) {
            const std::optional<Amount> &v = typed.at(r).at(k);
            if (!v)
                continue;
            changed = true;
            const QString code = request.rows.at(r).code.trimmed();
            if (checked.computed.contains(code)) {
                givenTotals << r;
            } else {
                figures.values.insert(code, *v);
                edited << code;
                held.insert(code);
            }
        }
        if (!changed)
            continue;
        QSet<QString> shown = held; // the items and totals with a figure once the write is done
        QHash<QString, QString> without; // the totals left without a figure, with why
        if (const QStringList beside = lines.namesIn(periodBoxOfColumn(column) - 1); rules && !beside.isEmpty()) {
            // Which total the lines no item takes count in is not known: the totals move by exactly
            // the change typed, and a total typed stays as typed.
            QHash<QString, std::optional<Amount>> typedHere;
            for (int r = 0; r < request.rows.size(); ++r)
                if (const std::optional<Amount> &v = typed.at(r).at(k))
                    typedHere.insert(request.rows.at(r).code.trimmed(), *v);
            const auto storedFigure = [&](const QString &code) -> ColumnFigure {
                if (stored.contains(code))
                    return {true, stored.value(code).value(column)};
                if (const std::optional<Amount> d = derived.value(code).value(column))
                    return {true, d};
                return {};
            };
            const CarriedColumn carried = entryCarriedColumn(
                storedFigure,
                [&](const QString &code) {
                    const auto it = typedHere.constFind(code);
                    return it == typedHere.cend() ? storedFigure(code) : ColumnFigure{true, *it};
                },
                [&](const QString &code) { return checked.computed.contains(code) && typedHere.contains(code); },
                [&names](const QString &code) { return names.value(code, code); }, lines,
                periodBoxOfColumn(column) - 1, isBudgetTable(checked.table));
            for (int r : std::as_const(givenTotals))
                figures.write(request.rows.at(r).code.trimmed(), *typed.at(r).at(k));
            for (const CarriedTotal &t : CarryTotals(*rules, carried)) {
                if (t.figure) {
                    figures.write(t.code, *t.figure);
                } else {
                    figures.clear(t.code);
                    without.insert(t.code, t.reason);
                }
            }
        } else if (rules) {
            // An item with a row (held, or made by the write) but no figure leaves its totals without
            // one, and a typed total stays as typed where its items cannot make it up.
            YearColumn year;
            year.figure = [&held](const QString &code) { return held.contains(code); };
            // An auxiliary row stands for an item the sheet had no line of (or derives it): no line.
            year.row = [&](const QString &code) { return stored.contains(code) || typedItems.contains(code); };
            year.name = [&names](const QString &code) { return names.value(code, code); };
            year.budget = isBudgetTable(checked.table);
            const TotalsWithoutFigure unmade = TotalsWithoutFigureIn(*rules, year);
            QSet<QString> typedTotals;
            for (int r : std::as_const(givenTotals))
                typedTotals.insert(request.rows.at(r).code.trimmed());
            year.given = [&typedTotals](const QString &code) { return typedTotals.contains(code); };
            const TotalsWithoutFigure unsound = TotalsWithoutFigureIn(*rules, year);
            without = unsound.totals;
            // The totals the year lacks count as the grid shows them, made up of their items; they
            // are written only when an edit moves them.
            shown.unite(CompleteAbsentTotals(*rules, held, figures, unsound));
            figures.computed.clear();
            ApplyTotalsForEdits(*rules, edited, figures, unsound);
            // A total given with the items must be the one they make up.
            for (int r : std::as_const(givenTotals)) {
                const EntryRow &row = request.rows.at(r);
                const QString code = row.code.trimmed();
                if (unmade.totals.contains(code)) {
                    figures.write(code, *typed.at(r).at(k));
                    ApplyTotals(*rules, code, figures, unsound);
                    continue;
                }
                const Formula *f = formulaOf(*rules, code, unmade.formulas);
                const Amount expected = evaluateFormula(*f, figures);
                const Amount given = *typed.at(r).at(k);
                if (given != expected)
                    throw EntryCellError(row.name + u'（' + request.periods.at(k).label + QStringLiteral("）为")
                                             + formatAmount(given, request.unit) + QStringLiteral("，与其各项的合计")
                                             + formatAmount(expected, request.unit)
                                             + QStringLiteral("不符；合计数由各项自动计算。数据没有写入。"),
                                         r, k);
                figures.write(code, expected);
                ApplyTotals(*rules, code, figures, unsound);
            }
        }
        if (rules) {
            shown.unite(figures.computed);
            shown.subtract(figures.cleared);
            for (int r = 0; r < request.rows.size(); ++r) {
                const QString code = request.rows.at(r).code.trimmed();
                if (!figures.cleared.contains(code))
                    continue;
                // Only a figure the total's row holds needs taking away: its own row's, else that of an
                // auxiliary row that stands for it (an import's matching keeps one).
                const bool holds = stored.value(code).value(column).has_value()
                                   || (!stored.contains(code) && derived.value(code).value(column).has_value());
                work.clears[r][k] = holds;
                const auto named = std::find_if(work.uncomputed.begin(), work.uncomputed.end(),
                                                [&code](const UncomputedTotal &t) { return t.code == code; });
                if (named == work.uncomputed.end())
                    work.uncomputed << UncomputedTotal{code, names.value(code, code), without.value(code), holds};
                else
                    named->cleared = named->cleared || holds;
            }
        }
        // A balance sheet without either of its two totals has no balance to check.
        const auto hasTotals = [&shown](const ValidationCheck &check) {
            if (!shown.contains(check.totalCode))
                return false;
            return std::all_of(check.computedTerms.cbegin(), check.computedTerms.cend(),
                               [&shown](const Term &t) { return shown.contains(t.code); });
        };
        if (checked.statement->kind == StatementKind::BalanceSheet
            && hasTotals(validationChecks(request.format, StatementKind::BalanceSheet).first())) {
            const ValidationCheck &balance = validationChecks(request.format, StatementKind::BalanceSheet).first();
            const QList<ValidationLine> failed =
                RunChecks({balance}, periodBoxOfColumn(column) - 1,
                          [&figures](const QString &code) { return figures.values.value(code); }, Amount());
            if (!failed.isEmpty()) {
                // Out of balance through figures another program wrote meanwhile, not through what
                // was typed: that is what the user needs to hear.
                const ChangedSinceLoaded meanwhile = changedSinceLoaded(request, checked, stored, column);
                if (meanwhile.figures > 0)
                    throw EntryFiguresChangedError(request.statementCaption, checked.year, request.periods.at(k).label,
                                                   meanwhile.item, meanwhile.figures);
                const QString figuresText = request.showStored ? u'（' + failed.first().actual + u'，'
                                                                     + failed.first().computed + QStringLiteral("），")
                                                               : QString();
                throw EntryBalanceError(failed.first().message + figuresText + QStringLiteral("数据没有写入。"), k);
            }
        }
        for (int r = 0; r < request.rows.size(); ++r) {
            const QString code = request.rows.at(r).code.trimmed();
            std::optional<Amount> v;
            if (typed.at(r).at(k) && !checked.computed.contains(code))
                v = typed.at(r).at(k);
            else if (figures.computed.contains(code))
                v = figures.values.value(code);
            if (v)
                work.writes[r][k] = v;
        }
    }
    return work;
}
} // namespace

std::optional<Amount> EntryBaseline::figure(const QString &code, const QString &column) const
{
    const auto row = figures.constFind(code.trimmed());
    return row == figures.cend() ? std::nullopt : row->value(column.toLower());
}

std::optional<Amount> EntryBaseline::shownFigure(const QString &code, const QString &column) const
{
    if (figures.contains(code.trimmed()))
        return figure(code, column);
    const auto row = derived.constFind(code.trimmed());
    return row == derived.cend() ? std::nullopt : row->value(column.toLower());
}

bool EntryBaseline::covers(const QString &t, const QString &company, const QString &y) const
{
    return table.compare(t, Qt::CaseInsensitive) == 0 && companyCode == company && year == y.trimmed();
}

EntryBaseline LoadEntryBaseline(const QString &statementCaption, const QString &companyCode, const QString &year,
                                StatementFormat format)
{
    const EntryStatement *statement = findEntryStatement(statementCaption);
    if (!statement)
        throw StatementError(QStringLiteral("条件不足，请重新选择！"), QStringLiteral("unknown statement ") + statementCaption);
    EntryBaseline b;
    b.table = checkedStatementTable(statement->table);
    b.companyCode = companyCode;
    b.year = year.trimmed();
    appserver::Database &db = appserver::AppServer::database();
    const HeldYear held = ReadHeldYear(db, b.table, companyCode, b.year);
    b.figures = entryFigures(held);
    b.derived = entryFigures(held, true);
    b.lines.before = LinesNoItemTakes(db, statement->kind, format, ReadUncodedRows(db, b.table, companyCode, b.year));
    b.lines.after = b.lines.before;
    b.lines.printedBefore = PrintedCodesOf(held);
    return b;
}

EntryTemplate LoadEntryTemplate(const QString &statementCaption, StatementFormat format)
{
    const EntryStatement *s = findEntryStatement(statementCaption);
    if (!s)
        throw StatementError(QStringLiteral("条件不足，请重新选择！"), QStringLiteral("unknown statement ") + statementCaption);
    EntryTemplate t;
    t.valueTable = s->table;
    t.templateTable = templateTableName(s->kind, format);
    t.items = LoadItemTemplate(t.templateTable);
    return t;
}

bool isSectionHeading(const QString &code)
{
    return code.trimmed().size() == 2;
}

ParsedAmount parseEntryFigure(const QString &text, MoneyUnit unit)
{
    const QString t = text.trimmed();
    if (t.contains(u'e', Qt::CaseInsensitive))
        return {ParseStatus::NotANumber, Amount()};
    return parseAmount(t, unit);
}

ParsedAmount readEntryCell(const QString &text, MoneyUnit unit)
{
    const QString t = text.trimmed();
    if (t == u"-" || t == u"." || t == u"-.")
        return {ParseStatus::Empty, Amount()};
    return parseEntryFigure(t, unit);
}

QSet<QString> entryComputedItems(const QString &statementCaption, StatementFormat format)
{
    const TotalRuleSet *rules = entryTotalRuleSet(statementCaption, format);
    return rules ? rules->targets() : QSet<QString>();
}

QStringList entryColumnTexts(const TotalRuleSet *rules, const QStringList &codes, const QStringList &names,
                             const QList<std::optional<Amount>> &stored, const QList<std::optional<QString>> &typed,
                             MoneyUnit unit, bool showStored, const std::function<void(ParseStatus)> &onUnreadable,
                             const QList<bool> &itemRows, const EntryColumnLines &lines)
{
    const QStringList linesNoItemTakes = lines.lines && lines.column >= 0 ? lines.lines->namesIn(lines.column) : QStringList();
    QStringList texts;
    QStringList edited;
    QSet<QString> held;
    for (int i = 0; i < codes.size(); ++i) {
        if (const std::optional<QString> &t = typed.value(i)) {
            texts << *t;
            edited << codes.at(i);
            held.insert(codes.at(i));
        } else {
            const std::optional<Amount> s = stored.value(i);
            texts << (s ? formatAmount(*s, itemMoneyUnit(names.value(i), unit)) : QString());
            if (s)
                held.insert(codes.at(i));
        }
    }
    QSet<int> following; // the rows of the totals the typed figures moved
    QSet<int> unseen;    // the rows whose figure rests on a stored one
    for (int i = 0; i < codes.size(); ++i)
        if (!typed.value(i) && stored.value(i))
            unseen.insert(i);
    if (rules && !linesNoItemTakes.isEmpty()) {
        // Beside lines no item takes a total moves by the change typed, from its stored figure.
        const auto rowOf = [&codes](const QString &code) { return int(codes.lastIndexOf(code)); };
        const auto storedOf = [&](const QString &code) {
            const int i = rowOf(code);
            if (i < 0 || (!stored.value(i) && (!itemRows.value(i) || typed.value(i))))
                return ColumnFigure{};
            return ColumnFigure{true, stored.value(i)};
        };
        const QSet<QString> totals = rules->targets();
        const CarriedColumn carried = entryCarriedColumn(
            storedOf,
            [&](const QString &code) {
                const int i = rowOf(code);
                if (i < 0 || !typed.value(i))
                    return storedOf(code);
                const ParsedAmount p = readEntryCell(*typed.value(i), itemMoneyUnit(names.value(i), unit));
                if (!p.ok() && onUnreadable)
                    onUnreadable(p.status);
                return ColumnFigure{true, p.ok() ? p.value : Amount()};
            },
            [&](const QString &code) { return totals.contains(code) && rowOf(code) >= 0 && typed.value(rowOf(code)); },
            [&](const QString &code) { return names.value(rowOf(code), code); }, *lines.lines, lines.column, lines.budget);
        for (const CarriedTotal &t : CarryTotals(*rules, carried)) {
            const int i = rowOf(t.code);
            if (i < 0)
                continue;
            texts[i] = t.figure ? formatAmount(*t.figure, unit) : QString();
            following.insert(i);
            unseen.insert(i);
        }
    } else if (rules) {
        // An item the year holds a row of without a figure leaves its totals empty.
        QSet<QString> rowsHeld;
        for (int i = 0; i < codes.size(); ++i)
            if (itemRows.value(i))
                rowsHeld.insert(codes.at(i));
        const QSet<QString> totals = rules->targets();
        QSet<QString> typedTotals;
        for (int i = 0; i < codes.size(); ++i)
            if (totals.contains(codes.at(i)) && typed.value(i) && held.contains(codes.at(i)))
                typedTotals.insert(codes.at(i));
        YearColumn items;
        items.figure = [&held](const QString &code) { return held.contains(code); };
        items.row = [&rowsHeld](const QString &code) { return rowsHeld.contains(code); };
        items.given = [&typedTotals](const QString &code) { return typedTotals.contains(code); };
        items.name = [&](const QString &code) { return names.value(codes.indexOf(code), code); };
        const TotalsWithoutFigure without = TotalsWithoutFigureIn(*rules, items);
        EntryColumnTotals year(codes, texts, unit, onUnreadable);
        year.setUnseenRows(unseen);
        CompleteAbsentTotals(*rules, held, year, without);
        EntryColumnTotals column(codes, texts, unit, onUnreadable);
        column.setUnseenRows(year.unseenRows());
        ApplyTotalsForEdits(*rules, edited, column, without);
        following = column.writtenRows();
        unseen = column.unseenRows();
    }
    // A total that follows the typed figures shows only when it rests on them alone: one made up
    // with a stored figure would give that figure away (type 0 into every other item).
    if (!showStored)
        for (int i = 0; i < texts.size(); ++i)
            if (!typed.value(i) && (!following.contains(i) || unseen.contains(i)))
                texts[i].clear();
    return texts;
}

EntryColumnTotals::EntryColumnTotals(const QStringList &rowCodes, QStringList &cellTexts, MoneyUnit unit,
                                     std::function<void(ParseStatus)> onUnreadable)
    : m_codes(rowCodes), m_texts(cellTexts), m_unit(unit), m_onUnreadable(std::move(onUnreadable))
{
}

int EntryColumnTotals::rowOf(const QString &code) const
{
    for (qsizetype i = std::min(m_codes.size(), m_texts.size()) - 1; i >= 0; --i)
        if (m_codes.at(i) == code)
            return int(i);
    return -1;
}

Amount EntryColumnTotals::read(const QString &code)
{
    const int row = rowOf(code);
    if (row < 0)
        return Amount();
    if (m_unseen.contains(row))
        m_readUnseen = true;
    const ParsedAmount p = readEntryCell(m_texts.at(row), m_unit);
    if (!p.ok()) {
        if (m_onUnreadable)
            m_onUnreadable(p.status);
        return Amount();
    }
    return p.value;
}

void EntryColumnTotals::clear(const QString &code)
{
    const int row = rowOf(code);
    if (row >= 0) {
        m_texts[row].clear();
        m_written.insert(row);
        m_unseen.remove(row);
    }
    m_readUnseen = false;
}

void EntryColumnTotals::write(const QString &code, Amount value)
{
    const int row = rowOf(code);
    if (row >= 0) {
        m_texts[row] = formatAmount(value, m_unit);
        m_written.insert(row);
        // A total is written right after its members are read.
        if (m_readUnseen)
            m_unseen.insert(row);
        else
            m_unseen.remove(row);
    }
    m_readUnseen = false;
}

EntryFiguresChangedError::EntryFiguresChangedError(const QString &statementCaption, const QString &year,
                                                   const QString &period, const QString &item, int figures)
    : StaleCellError(Worded{}, statementCaption + u'（' + year.trimmed() + QStringLiteral("年") + period
                                   + QStringLiteral("）中") + item
                                   + (figures > 1 ? QStringLiteral("等%1个数据").arg(figures) : QStringLiteral("的数据"))
                                   + QStringLiteral("在载入后已被另一程序更改，已重新读取。本次没有保存任何数据，请核对后再保存。"))
{
}

QString entryDoneText()
{
    return QStringLiteral("数据录入完成！");
}

QString entryNoPeriodText()
{
    return QStringLiteral("请确认时间是否选择！");
}

QString entryNothingTypedText()
{
    return QStringLiteral("没有输入数据，没有可导入的内容。");
}

QString entryNothingChangedText()
{
    return QStringLiteral("输入的数据与已存的数据相同，没有可导入的内容。");
}

QString entryDiscardQuestion()
{
    return QStringLiteral("输入的数据还没有导入，确定要放弃这些数据吗？");
}

QString entryReplaceQuestion(const QString &year, const QString &statementCaption, int figures)
{
    return QStringLiteral("%1年的%2已有数据，本次导入将改变其中的%3个数据。确定要导入吗？")
        .arg(year.trimmed(), statementCaption)
        .arg(figures);
}

QString entryReplaceUnseenQuestion(const QString &year, const QString &statementCaption, const QStringList &typedItems)
{
    return ReplaceUnseenQuestion(year.trimmed() + QStringLiteral("年的") + statementCaption, typedItems);
}

QString ReplaceUnseenQuestion(const QString &statement, const QStringList &items)
{
    return QStringLiteral("%1已有数据，本次导入的数据（%2）将替换同一项目、同一期间已存的数据。确定要导入吗？")
        .arg(statement, NamedInQuestion(items));
}

QString entryYearChangedText(const QString &year, int figures)
{
    return QStringLiteral("年份已改为%1年：表格中已输入的%2个数据保留，导入时将写入%1年。").arg(year.trimmed()).arg(figures);
}

namespace {

// What the request's write does to the year's rows as held, worked out before anything is
// written. With checkBaseline a changed cell that someone else saved since it was loaded stops it
// (StaleCellError).
struct EntryOutcome {
    EntryFigures stored;  // the system's rows before the write
    EntryFigures derived; // the auxiliary rows before it
    EntryWork work;
    FigureChanges changes; // in what the year shows once the write has settled
};
EntryOutcome entryOutcome(const HeldYear &held, const UncodedRows &lines, const EntryRequest &request,
                          const CheckedEntry &checked, const TypedCells &typed, bool checkBaseline)
{
    EntryOutcome out;
    out.stored = entryFigures(held);
    out.derived = entryFigures(held, true);
    const EntryFigures &stored = out.stored;
    if (checkBaseline && request.baseline && request.baseline->covers(checked.table, request.companyCode, checked.year)) {
        for (const EntryRow &row : request.rows)
            for (int k = 0; k < checked.columns.size(); ++k)
                if (row.isChanged(k)) {
                    const auto now = stored.value(row.code.trimmed()).value(checked.columns.at(k));
                    if (now != request.baseline->figure(row.code, checked.columns.at(k)))
                        throw StaleCellError(row.name, checked.year, request.periods.at(k).label);
                }
    }
    // 写数据 types no line no item takes: they stay as they are.
    LinesBeside beside{lines, lines, PrintedCodesOf(held), {}};
    out.work = workOut(request, checked, typed, stored, out.derived, beside);

    // The rows as the writes below leave them: an item's row takes its figures, or a new row does
    // (after every stored one), with the derived figures of the periods left alone where a derived
    // row stood for the item.
    HeldYear after = held;
    qint64 nextId = 0;
    for (const HeldRow &row : held)
        nextId = std::max(nextId, row.id + 1);
    for (int r = 0; r < request.rows.size(); ++r) {
        const QString code = request.rows.at(r).code.trimmed();
        if (code.isEmpty())
            continue;
        HeldRow *own = nullptr;
        for (HeldRow &row : after)
            if (!row.auxiliary && row.code == code)
                own = &row;
        const QList<std::optional<Amount>> &writes = out.work.writes.at(r);
        const bool writesAny = std::any_of(writes.cbegin(), writes.cend(), [](const auto &v) { return v.has_value(); });
        if (!own) {
            // An item the write gives no figure gets no row: a row without one would be a line
            // without a number, and leave its totals without a figure.
            if (!writesAny)
                continue;
            const auto d = std::find_if(held.cbegin(), held.cend(),
                                        [&code](const HeldRow &row) { return row.auxiliary && row.code == code; });
            HeldRow row;
            row.id = nextId++;
            row.code = code;
            if (d != held.cend())
                row.cells = d->cells;
            after << row;
            own = &after.last();
        }
        for (int k = 0; k < checked.columns.size(); ++k) {
            const int c = periodBoxOfColumn(checked.columns.at(k)) - 1;
            if (const std::optional<Amount> &v = writes.at(k)) {
                own->cells[c] = v->toWanYuan();
            } else if (out.work.clears.at(r).at(k)) {
                own->cells[c] = std::nullopt;
                // The auxiliary row that stood for the total loses it too, or it would come back.
                for (HeldRow &twin : after)
                    if (twin.auxiliary && twin.code == code)
                        twin.cells[c] = std::nullopt;
            }
        }
    }
    SettleHeldYear(after, checked.table, checked.year);
    out.changes = figureChanges(shownEntryFigures(held), shownEntryFigures(after));
    return out;
}

// The lines no item takes of the request's year.
UncodedRows entryLines(appserver::Database &db, const EntryRequest &request, const CheckedEntry &checked)
{
    return LinesNoItemTakes(db, checked.statement->kind, request.format,
                            ReadUncodedRows(db, checked.table, request.companyCode, checked.year));
}

// The writes of the outcome on the open unit of work, settled, not committed.
EntryResult writeEntry(const EntryRequest &request, const CheckedEntry &checked, const EntryOutcome &outcome,
                       StatementWrite &write)
{
    appserver::Database &db = write.db();
    EntryResult result;
    const EntryFigures &stored = outcome.stored;
    const EntryWork &work = outcome.work;
    const QString table = checked.table;
    const QString year = checked.year;
    const QString conflict = appserver::statementRowConflict(table);
    // The figures pre-processing derived (a net row, a year's revenue): a row of the item's own
    // would hide them from every reader.
    const EntryFigures &derived = outcome.derived;
    for (int r = 0; r < request.rows.size(); ++r) {
        const EntryRow &row = request.rows.at(r);
        const QString code = row.code.trimmed();
        QStringList written;
        QVariantList writtenValues;
        for (int k = 0; k < checked.columns.size(); ++k)
            if (const std::optional<Amount> &v = work.writes.at(r).at(k)) {
                written << checked.columns.at(k);
                writtenValues << v->toWanYuan();
            } else if (work.clears.at(r).at(k)) {
                written << checked.columns.at(k);
                writtenValues << QVariant(QMetaType::fromType<double>());
            }
        const bool existed = stored.contains(code);
        // An item the write gives no figure gets no row.
        if (!existed && written.isEmpty())
            continue;
        if (const auto d = derived.constFind(code); !existed && !code.isEmpty() && d != derived.cend()) {
            // A total taken away from the auxiliary row that stood for it: that row loses it, and no row
            // of its own is made for no figure.
            QStringList cleared;
            for (int k = 0; k < checked.columns.size(); ++k)
                if (work.clears.at(r).at(k)) {
                    cleared << checked.columns.at(k);
                    const qsizetype i = written.indexOf(checked.columns.at(k));
                    written.removeAt(i);
                    writtenValues.removeAt(i);
                }
            if (!cleared.isEmpty())
                db.execute(QStringLiteral("update ") + table + QStringLiteral(" set ") + cleared.join(QStringLiteral("=null,"))
                               + QStringLiteral("=null where fd_comcode=? and fd_date=? and fd_code=? and fd_flag='A'"),
                           {request.companyCode, year, boundText(code)});
            // Not written, the item goes on being read from its derived row; written, its row keeps the
            // derived figures of the periods the write leaves alone.
            if (written.isEmpty())
                continue;
            for (const QString &c : periodColumns())
                if (const std::optional<Amount> v = d->value(c.toLower());
                    v && !written.contains(c.toLower()) && !cleared.contains(c.toLower())) {
                    written << c.toLower();
                    writtenValues << v->toWanYuan();
                }
        }
        if (code.isEmpty()) {
            // An item without code has no key: its row is found as before.
            QStringList sets;
            for (const QString &c : std::as_const(written))
                sets << c + QStringLiteral("=?");
            if (!sets.isEmpty()
                && db.execute(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(u',')
                                  + QStringLiteral(" where fd_comcode=? and fd_date=? and fd_code=?"
                                                   " and coalesce(fd_flag,'')<>'A'"),
                              writtenValues + QVariantList{request.companyCode, year, boundText(code)})
                       > 0) {
                ++result.updated;
                continue;
            }
        }
        QString sql = QStringLiteral("insert into ") + table + QStringLiteral(" (fd_name,fd_date,fd_comcode,fd_code,fd_flag")
                      + (written.isEmpty() ? QString() : u',' + written.join(u','))
                      + QStringLiteral(") values (?,?,?,?,'1'") + QStringLiteral(",?").repeated(written.size()) + u')';
        if (!code.isEmpty()) {
            QStringList sets;
            for (const QString &c : std::as_const(written))
                sets << c + QStringLiteral("=excluded.") + c;
            sql += conflict + (sets.isEmpty() ? QStringLiteral(" do nothing")
                                              : QStringLiteral(" do update set ") + sets.join(u','));
        }
        db.execute(sql, QVariantList{boundText(row.name.trimmed()), year, request.companyCode, boundText(code)}
                            + writtenValues);
        ++(existed ? result.updated : result.inserted);
    }
    write.wrote(table, year);
    write.settle();
    return result;
}

} // namespace

EntryResult WriteStatementEntry(const EntryRequest &request, appserver::Database &db)
{
    const CheckedEntry checked = checkEntry(request);
    const TypedCells typed = readTypedCells(request, checked);
    // One writer of the table at a time: the checks and the writes see the same rows.
    StatementWrite write(db, ownerOf(request), {checked.table});
    const EntryOutcome outcome =
        entryOutcome(ReadHeldYear(db, checked.table, request.companyCode, checked.year), entryLines(db, request, checked),
                     request, checked, typed, true);
    // Figures typed as the year holds them change nothing: nothing is written (the unit rolls back).
    if (outcome.changes.replaced == 0 && outcome.changes.added == 0)
        return EntryResult{0, 0, true};
    EntryResult result = writeEntry(request, checked, outcome, write);
    write.commit();
    result.uncomputed = outcome.work.uncomputed;
    return result;
}

EntryPlan PlanStatementEntry(const EntryRequest &request)
{
    const CheckedEntry checked = checkEntry(request);
    const TypedCells typed = readTypedCells(request, checked);
    appserver::Database &db = appserver::AppServer::database();
    if (!CompanyRecordExists(db, ownerOf(request)))
        throw CompanyDeletedError(request.companyName);
    // Reads only: what the write changes is worked out on the year's rows, the derived rows and the
    // totals that follow included; nothing is held while the user is asked.
    const HeldYear held = ReadHeldYear(db, checked.table, request.companyCode, checked.year);
    const EntryOutcome outcome = entryOutcome(held, entryLines(db, request, checked), request, checked, typed, false);
    EntryPlan plan;
    plan.yearHasData = !outcome.stored.isEmpty();
    plan.replacedFigures = outcome.changes.replaced;
    plan.newFigures = outcome.changes.added;
    plan.uncomputed = outcome.work.uncomputed;
    return plan;
}

EntryResult WriteStatementEntry(const EntryRequest &request)
{
    return WriteStatementEntry(request, appserver::AppServer::database());
}

} // namespace statements
