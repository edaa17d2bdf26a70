#include "following_totals.h"

#include "held_year.h"
#include "periods.h"
#include "statement_preprocessing.h"
#include "statement_rows.h"
#include "statement_tables.h"
#include "statement_write.h"
#include "total_rules.h"

#include "appserver/database.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>

namespace statements {

namespace {

// A row of the year that carries an item code.
using CodedRow = HeldRow;

QList<CodedRow> codedRows(appserver::Database &db, const QString &table, const QString &companyCode, const QString &year)
{
    return ReadHeldYear(db, table, companyCode, year);
}

std::optional<Amount> amountOfCell(const std::optional<double> &cell)
{
    return cell ? std::optional<Amount>(Amount::fromWanYuan(*cell)) : std::nullopt;
}

// One period column of the statement by item code (the template's codes), as 写数据's write works
// on it; only the writes that pass are kept, the figures the writer gave stay, and a total without
// complete sources is not written (why is kept).
class ColumnTotals : public TotalsTarget {
public:
    ColumnTotals(const GivenFigure &Given, int Column) : given(Given), column(Column) {}
    QHash<QString, Amount> values;
    const GivenFigure &given;
    const int column;
    QSet<QString> written;
    bool keepGiven = false;
    QHash<QString, QString> unsound;
    QHash<QString, QString> refused;
    QHash<QString, Amount> refusedSums; // what a refused total's items, as they read, make up
    QHash<QString, Amount> lines;       // by total: what the company's own lines standing in it add
    Amount read(const QString &code) override { return values.value(code); }
    void write(const QString &code, Amount value) override
    {
        value += lines.value(code);
        const auto it = values.find(code);
        if (it == values.end() || (keepGiven && given(code, column)))
            return;
        if (keepGiven && unsound.contains(code)) {
            refused.insert(code, unsound.value(code));
            refusedSums.insert(code, value);
            return;
        }
        *it = value;
        written.insert(code);
    }
};

} // namespace

YearFigures ReadYearFigures(StatementWrite &write, const QString &table, const QString &year)
{
    YearFigures out;
    const HeldYear rows = codedRows(write.db(), table, write.owner().companyCode, year);
    out.printed = PrintedCodesOf(rows);
    for (const CodedRow &row : rows) {
        if (row.auxiliary)
            continue;
        QHash<QString, std::optional<Amount>> &figures = out.byCode[row.code];
        for (int c = 0; c < 19; ++c)
            figures.insert(periodColumns().at(c).toLower(), amountOfCell(row.cells[c]));
    }
    out.uncoded = ReadUncodedRowsFilled(write.db(), table, write.owner().companyCode, year);
    return out;
}

FollowOutcome PlanFollowedTotals(appserver::Database &db, const QString &table, StatementFormat format,
                                 const HeldYear &rows, const UncodedRows &uncoded, const YearFigures &before,
                                 const SheetReading &sheet)
{
    const GivenFigure &given = sheet.given;
    const EntryStatement *statement = findEntryStatementOfTable(table);
    if (!statement)
        return {};
    const TotalRuleSet *rules = entryTotalRuleSet(statement->caption, format);
    if (!rules)
        return {};
    const QList<TemplateItem> items = LoadItemTemplate(db, templateTableName(statement->kind, format));
    QHash<QString, QString> names;
    for (const TemplateItem &item : items)
        if (!names.contains(item.code))
            names.insert(item.code, item.name);
    const QSet<QString> totals = rules->targets();
    const QStringList derived = FollowedDerivedCodes(statement->table);
    const bool budget = isBudgetTable(statement->table);
    // What is written, by total: into the row (its id) or a new one (0), cell by cell; nullopt
    // removes the figure.
    std::map<QString, std::map<int, std::optional<Amount>>> writes;
    FollowOutcome outcome;

    // The year as the write leaves it once settled: an item's own row, which takes the figures of an
    // auxiliary twin in the periods it has none; an item only auxiliary rows hold is no figure.
    QHash<QString, const CodedRow *> own;
    QHash<QString, const CodedRow *> auxiliary;
    for (const CodedRow &row : rows) {
        if (!row.auxiliary)
            own.insert(row.code, &row);
        else if (!auxiliary.contains(row.code))
            auxiliary.insert(row.code, &row);
    }
    const auto figureNow = [&](const QString &code, int c) -> std::optional<double> {
        const CodedRow *row = own.value(code);
        if (!row)
            return std::nullopt;
        if (row->cells[c])
            return row->cells[c];
        for (const CodedRow &twin : rows)
            if (twin.auxiliary && twin.code == code && twin.cells[c])
                return twin.cells[c];
        return std::nullopt;
    };

    // The members of each total, over all its formulas.
    QHash<QString, QStringList> members;
    for (const Formula &f : rules->formulas())
        members[f.target] += f.members();
    LinesBeside lines = LinesNoItemTakesBeside(db, statement->kind, format, before.uncoded, uncoded);
    lines.printedBefore = before.printed;
    lines.printedAfter = PrintedCodesOf(rows);
    // The row a total's figure is written to: its own, else an auxiliary one of the import's
    // matching that stands for it.
    const auto totalRow = [&](const QString &code) -> const CodedRow * {
        if (const CodedRow *row = own.value(code))
            return row;
        return derived.contains(code) ? nullptr : auxiliary.value(code);
    };
    // A total left without a figure in column c, named with why: the figure its row holds goes where
    // stale; a derived row that stands for it follows its items when the write settles, and goes
    // with a total of them that went (gone).
    const auto leaveWithout = [&](const TemplateItem &item, int c, bool stale, const QString &reason, QSet<QString> &gone) {
        const CodedRow *row = totalRow(item.code);
        bool goes = row && row->cells[c] && stale;
        if (goes) {
            writes[item.code][c] = std::nullopt;
            gone.insert(item.code);
        } else if (const CodedRow *stand = derived.contains(item.code) ? auxiliary.value(item.code) : nullptr;
                   !own.contains(item.code) && stand && stand->cells[c]) {
            const QStringList &of = members.value(item.code);
            goes = std::any_of(of.cbegin(), of.cend(), [&gone](const QString &m) { return gone.contains(m); });
        }
        const auto named = std::find_if(outcome.uncomputed.begin(), outcome.uncomputed.end(),
                                        [&item](const UncomputedTotal &t) { return t.code == item.code; });
        if (named == outcome.uncomputed.end())
            outcome.uncomputed << UncomputedTotal{item.code, item.name, reason, goes};
        else
            named->cleared = named->cleared || goes;
    };

    // The figures moved from a stored one by a change, not made up of their items.
    QSet<QPair<QString, int>> carriedFigures;
    // A column the year held nothing in before: no stored figure, no line.
    const auto firstWritten = [&](int c) {
        const QString column = periodColumns().at(c).toLower();
        for (const auto &figures : before.byCode)
            if (figures.value(column))
                return false;
        return LinesBeside::ownLinesIn(lines.before, c).isEmpty();
    };
    for (int c = 0; c < 19; ++c) {
        const QString column = periodColumns().at(c).toLower();
        ColumnTotals figures(given, c);
        QSet<QString> held;
        QStringList changedItems;
        QStringList changedTotals;
        for (const TemplateItem &item : items) {
            const std::optional<Amount> now = amountOfCell(figureNow(item.code, c));
            figures.values.insert(item.code, now.value_or(Amount()));
            if (now)
                held.insert(item.code);
            if (now != before.byCode.value(item.code).value(column))
                (totals.contains(item.code) ? changedTotals : changedItems) << item.code;
        }
        // Totals a line no item takes may lie in, unknown which, with why.
        QHash<QString, QString> holdingLines;
        if (const bool beside = lines.anyIn(c); beside && firstWritten(c)) {
            // Nothing stored to carry: a line lies in the total printed after it, which the sheet gives
            // or which is made up of its items and the lines standing in it. A sheet that prints no
            // total at all places none of its lines: the totals it leaves out are not made up.
            const PrintedCodes printed = PrintedCodesOf(rows);
            if (std::none_of(printed.cbegin(), printed.cend(), [&](const auto &row) { return totals.contains(row.second); })) {
                const QString reason = LinesNoItemTakesReason(lines.namesIn(c));
                for (const QString &code : totals)
                    if (!given(code, c))
                        holdingLines.insert(code, reason);
            } else {
                const QList<TOwnLine> after = LinesBeside::ownLinesIn(lines.after, c);
                const TPlacedLines placed = PlaceOwnLines(statement->kind, format, after, printed);
                // Summed total by total: a sheet may hold thousands of such lines in one.
                for (qsizetype l = 0; l < after.size();) {
                    const QString &in = placed.StandsIn[l];
                    Amount sum;
                    for (; l < after.size() && placed.StandsIn[l] == in; ++l)
                        sum += placed.Signs[l] < 0 ? -after[l].Figure : after[l].Figure;
                    if (!in.isEmpty())
                        figures.lines[in] += sum;
                }
            }
        } else if (beside) {
            // The totals move by the change of their items, and of the lines they held.
            const bool linesChanged = lines.changedIn(c);
            if (changedItems.isEmpty() && changedTotals.isEmpty() && !linesChanged)
                continue;
            CarriedColumn carried;
            carried.before = [&](const QString &code) {
                if (const auto row = before.byCode.constFind(code); row != before.byCode.cend())
                    return ColumnFigure{true, row->value(column)};
                // A total held only in an auxiliary row (of the import's matching, or derived) carries
                // what that row holds.
                if (const CodedRow *stand = totals.contains(code) && !own.contains(code) ? auxiliary.value(code) : nullptr)
                    return ColumnFigure{true, amountOfCell(stand->cells[c])};
                return ColumnFigure{};
            };
            carried.after = [&](const QString &code) {
                return own.contains(code) ? ColumnFigure{true, amountOfCell(figureNow(code, c))} : ColumnFigure{};
            };
            carried.given = [&](const QString &code) { return given(code, c); };
            carried.refused = [&](const QString &code) { return sheet.refused ? sheet.refused(code, c) : QString(); };
            carried.name = [&names](const QString &code) { return names.value(code, code); };
            SetLinesBeside(carried, lines, c);
            carried.budget = budget;
            QHash<QString, CarriedTotal> carriedTotals;
            for (const CarriedTotal &t : CarryTotals(*rules, carried))
                carriedTotals.insert(t.code, t);
            QSet<QString> gone;
            for (const TemplateItem &item : items) {
                const auto t = carriedTotals.constFind(item.code);
                // A derived row that stands for the total follows its items when the write settles.
                if (t == carriedTotals.cend() || (t->figure && !own.contains(item.code) && derived.contains(item.code)))
                    continue;
                if (!t->figure) {
                    leaveWithout(item, c, true, t->reason, gone);
                } else if (const CodedRow *row = totalRow(item.code); row && amountOfCell(row->cells[c]) != t->figure) {
                    writes[item.code][c] = *t->figure;
                    carriedFigures.insert({item.code, c});
                }
            }
            continue;
        }
        if (changedItems.isEmpty() && changedTotals.isEmpty())
            continue;
        TotalSources sources;
        sources.given = [&](const QString &code) { return given(code, c); };
        // In a budget an item without one is no budget, not 0: a line the sheet does not have too.
        sources.missing = [&](const QString &code) {
            const QString why = sheet.missing ? sheet.missing(code, c) : QString();
            if (!why.isEmpty() || totals.contains(code) || held.contains(code))
                return why;
            if (budget)
                return noBudgetReason();
            // A row of the item's own the year holds without a number, whoever wrote it, is a line
            // without one, as 写数据 and 数据修改 read it.
            return own.contains(code) ? QStringLiteral("没有数值") : QString();
        };
        const auto sheetRefused = [&](const QString &code) { return sheet.refused ? sheet.refused(code, c) : QString(); };
        sources.refused = sheetRefused;
        sources.held = [&held](const QString &code) { return held.contains(code); };
        sources.name = [&names](const QString &code) { return names.value(code, code); };
        // A budget total some item has no budget of gets no figure whatever lines lie beside it: that
        // is why, not a line no item takes.
        QHash<QString, QString> unbudgeted;
        if (budget && !holdingLines.isEmpty())
            unbudgeted = TotalsWithoutFigureOf(*rules, sources).totals;
        sources.refused = [&](const QString &code) {
            if (const auto lines = holdingLines.constFind(code); lines != holdingLines.cend() && !unbudgeted.contains(code))
                return *lines;
            return sheetRefused(code);
        };
        const TotalsWithoutFigure without = TotalsWithoutFigureOf(*rules, sources);
        // A total that cannot be made up is refused by the column, which keeps what its items would
        // make for it; one that has a complete formula beside an incomplete one is made by that one.
        const TotalsWithoutFigure byComplete{{}, without.formulas};
        figures.unsound = without.totals;
        // The totals the year lacks count as 写数据 shows them, made up of their items.
        const QSet<QString> completed = CompleteAbsentTotals(*rules, held, figures, byComplete);
        figures.written.clear();
        figures.keepGiven = true;
        ApplyTotalsForEdits(*rules, changedItems, figures, byComplete);
        for (const QString &code : std::as_const(changedTotals))
            ApplyTotals(*rules, code, figures, byComplete);
        // A total written is made of figures the year holds: a total among its members the year
        // lacks, made up of its items for it, is written too.
        for (QStringList queue(figures.written.cbegin(), figures.written.cend()); !queue.isEmpty();)
            for (const QString &member : members.value(queue.takeLast()))
                if (completed.contains(member) && !held.contains(member) && !figures.written.contains(member)
                    && !figures.unsound.contains(member) && !given(member, c)) {
                    figures.written.insert(member);
                    queue << member;
                }
        // A total that cannot be made up is out of date once its items no longer make up what it
        // holds (or a total among them is): a figure stored for it goes rather than contradict them.
        QHash<QString, bool> stale;
        QSet<QString> gone;
        const std::function<bool(const QString &)> outOfDate = [&](const QString &code) -> bool {
            if (const auto known = stale.constFind(code); known != stale.cend())
                return *known;
            stale.insert(code, false); // a total reaching back to itself finds nothing here
            bool out = false;
            if (figures.refused.contains(code)) {
                const CodedRow *row = totalRow(code);
                const Amount holds = row && !own.contains(code) && row->cells[c] ? *amountOfCell(row->cells[c])
                                                                                 : figures.values.value(code);
                out = figures.refusedSums.value(code) != holds;
                for (const QString &member : members.value(code))
                    out = outOfDate(member) || out;
            }
            stale.insert(code, out);
            return out;
        };
        for (const TemplateItem &item : items)
            if (figures.refused.contains(item.code))
                leaveWithout(item, c, outOfDate(item.code), figures.refused.value(item.code), gone);
        for (const QString &code : std::as_const(figures.written)) {
            const Amount value = figures.values.value(code);
            if (own.contains(code)) {
                if (amountOfCell(own.value(code)->cells[c]) != value)
                    writes[code][c] = value;
            } else if (!auxiliary.contains(code)) {
                writes[code][c] = value;
            } else if (!derived.contains(code) && amountOfCell(auxiliary.value(code)->cells[c]) != value) {
                // An auxiliary row of the import's matching (an item paired with no line) stands for it.
                writes[code][c] = value;
            }
        }
    }

    for (const auto &[code, cells] : writes) {
        const CodedRow *row = own.contains(code) ? own.value(code) : auxiliary.value(code);
        for (const auto &[c, value] : cells)
            outcome.followed << FollowedTotal{row ? row->id : 0, code, names.value(code), c,
                                              row ? row->cells[c] : std::nullopt,
                                              value ? std::optional(value->toWanYuan()) : std::nullopt,
                                              carriedFigures.contains({code, c})};
    }
    return outcome;
}

FollowOutcome FollowTotals(StatementWrite &write, const QString &table, const QString &year, const YearFigures &before,
                           const SheetReading &sheet)
{
    const EntryStatement *statement = findEntryStatementOfTable(table);
    if (!statement)
        return {};
    appserver::Database &db = write.db();
    const StatementOwner &owner = write.owner();
    const StatementFormat format =
        companyStatementFormat(db, owner.companyId, owner.companyCode, statement->table, statement->kind, year);
    FollowOutcome outcome = PlanFollowedTotals(db, table, format, codedRows(db, statement->table, owner.companyCode, year),
                                               ReadUncodedRowsFilled(db, statement->table, owner.companyCode, year), before, sheet);
    const QList<FollowedTotal> &followed = outcome.followed;
    // A total's figures (those of one code come together) into its row, or a row written for it.
    const QString name = checkedStatementTable(statement->table);
    for (qsizetype i = 0; i < followed.size();) {
        const FollowedTotal &first = followed[i];
        QStringList columns;
        QVariantList values;
        for (; i < followed.size() && followed[i].code == first.code; ++i) {
            columns << periodColumns().at(followed[i].column);
            values << (followed[i].after ? QVariant(*followed[i].after) : QVariant(QMetaType::fromType<double>()));
        }
        if (first.rowId > 0) {
            db.execute(QStringLiteral("update ") + name + QStringLiteral(" set ") + columns.join(QStringLiteral("=?,"))
                           + QStringLiteral("=? where id=?"),
                       values + QVariantList{first.rowId});
        } else {
            db.execute(QStringLiteral("insert into ") + name + QStringLiteral(" (fd_name,fd_date,fd_comcode,fd_code,fd_flag,")
                           + columns.join(u',') + QStringLiteral(") values (?,?,?,?,'1'")
                           + QStringLiteral(",?").repeated(columns.size()) + u')',
                       QVariantList{boundText(first.name), boundText(year.trimmed()), boundText(owner.companyCode),
                                    boundText(first.code)}
                           + values);
        }
    }
    if (!followed.isEmpty())
        write.wrote(name, year);
    return outcome;
}

QString UncomputedTotalsText(const QList<UncomputedTotal> &uncomputed)
{
    QStringList out;
    for (const UncomputedTotal &t : uncomputed)
        out << t.name.trimmed() + QStringLiteral("（") + t.reason + QStringLiteral("）");
    return out.join(QStringLiteral("、"));
}

QString UncomputedTotalsNote(const QList<UncomputedTotal> &uncomputed)
{
    QList<UncomputedTotal> left;
    QList<UncomputedTotal> cleared;
    for (const UncomputedTotal &t : uncomputed)
        (t.cleared ? cleared : left) << t;
    QString text;
    if (!left.isEmpty())
        text += QStringLiteral("\n以下合计数没有计算：") + UncomputedTotalsText(left) + u'。';
    if (!cleared.isEmpty())
        text += QStringLiteral("\n以下合计数的项目已改变，但无法重新计算，原有数值已删除：") + UncomputedTotalsText(cleared) + u'。';
    return text;
}

QStringList FollowedTotalNames(const QList<FollowedTotal> &followed, bool carried)
{
    QStringList names;
    for (const FollowedTotal &t : followed)
        if (t.after && t.carried == carried && !names.contains(t.name.trimmed()))
            names << t.name.trimmed();
    return names;
}

QString CarriedTotalsHeading()
{
    return QStringLiteral("以下合计数表中没有给出，已按其项目的变动调整：");
}

} // namespace statements
