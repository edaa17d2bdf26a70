#include "statements/statement_gaps.h"

#include "statements/held_year.h"
#include "statements/periods.h"
#include "statements/statement_rows.h"
#include "statements/statement_tables.h"
#include "statements/total_rules.h"

#include "analysis/derived_rows.h"
#include "appserver/app_server.h"
#include "appserver/database.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <tuple>
#include <array>
#include <functional>
#include <vector>

namespace statements {

namespace {

StatementKind kindOfTable(const QString &Table)
{
    const EntryStatement *statement = findEntryStatementOfTable(Table);
    return statement ? statement->kind : StatementKind::BalanceSheet;
}

QString companyIdOf(appserver::Database &Db, const QString &Company)
{
    const dataset::DataSet corp = Db.query(QStringLiteral("select id from corp where CorpCode = ? order by id"),
                                           {boundText(Company)});
    return corp.rowCount() > 0 ? corp.asString(0, 0) : QString();
}

// The format the year is read in, as 写数据 takes it. A run reads the templates of the company's
// years once for all the statements of its periods.
StatementFormat formatOfYear(appserver::Database &Db, const QString &Table, StatementKind Kind, const QString &Company,
                             const QString &Year)
{
    const QHash<QString, StatementFormat> tagged =
        OncePerRunPastWrites(u"year templates\x1f" + Company, [&] { return taggedStatementFormats(Db, Company); });
    if (const auto f = tagged.constFind(Year.trimmed()); f != tagged.cend())
        return *f;
    return companyStatementFormat(Db, companyIdOf(Db, Company), Company, Table, Kind, Year);
}

// The rows of the company's years of the main statements Tables, each table's years laid out as a
// year's rows read alone (fd_code, fd_flag, then every period column), only Columns read: one
// statement, put in order here, as a server sorting by a text column takes longer than the rows'
// reading. By table and year.
QHash<QString, StatementRows> readYearsRows(appserver::Database &Db, const QString &Company, const QStringList &Tables,
                                            const QStringList &Years, const QStringList &Columns)
{
    QStringList selects;
    QVariantList values;
    const QString marks = QStringList(Years.size(), QStringLiteral("?")).join(u',');
    for (qsizetype t = 0; t < Tables.size(); ++t) {
        selects << QStringLiteral("select fd_code, fd_flag, ") + Columns.join(u',')
                       + QStringLiteral(", %1 as part, fd_date, id from ").arg(t) + checkedStatementTable(Tables[t])
                       + QStringLiteral(" where fd_comcode=? and fd_date in (") + marks + u')';
        values << boundText(Company);
        for (const QString &y : Years)
            values << boundText(y);
    }
    const dataset::DataSet rows = Db.query(selects.join(QStringLiteral(" union all ")), values);
    const int part = rows.fieldIndex(QStringLiteral("part"));
    const int date = rows.fieldIndex(QStringLiteral("fd_date"));
    const int id = rows.fieldIndex(QStringLiteral("id"));
    QHash<QString, QList<int>> byYear;
    for (int r = 0; r < rows.rowCount(); ++r)
        byYear[Tables.value(rows.asInteger(r, part)) + u'\x1f' + rows.asString(r, date).trimmed()] << r;

    QList<dataset::FieldDef> fields{rows.field(0), rows.field(1)};
    QList<int> from; // by period column: its place in the rows read, -1 for none
    for (const QString &c : periodColumns()) {
        const int at = int(Columns.indexOf(c));
        from << (at < 0 ? -1 : 2 + at);
        dataset::FieldDef f = rows.field(2);
        f.name = c;
        fields << (at < 0 ? f : rows.field(2 + at));
    }
    // A cell copied as the field holds it, no variant made.
    const auto copy = [&](dataset::DataSet::RowAppender &To, int Row, int Field) {
        if (Field < 0 || rows.isNull(Row, Field)) {
            To.addNull();
            return;
        }
        switch (rows.field(Field).type) {
        case dataset::FieldType::String:
            To.addText(rows.textView(Row, Field));
            break;
        case dataset::FieldType::Float:
            To.addReal(rows.asFloat(Row, Field));
            break;
        case dataset::FieldType::Integer:
            To.addInteger(rows.asInteger(Row, Field));
            break;
        default:
            To.addValue(rows.value(Row, Field));
        }
    };
    QHash<QString, StatementRows> out;
    for (const QString &t : Tables)
        for (const QString &y : Years) {
            QList<int> order = byYear.value(t + u'\x1f' + y);
            std::sort(order.begin(), order.end(), [&](int a, int b) { return rows.asInteger(a, id) < rows.asInteger(b, id); });
            dataset::DataSet data(fields);
            data.reserve(int(order.size()));
            for (const int r : std::as_const(order)) {
                dataset::DataSet::RowAppender row(data);
                copy(row, r, 0);
                copy(row, r, 1);
                for (const int f : std::as_const(from))
                    copy(row, r, f);
                row.endRow();
            }
            out.insert(t + u'\x1f' + y, StatementRows::fromData(std::move(data)));
        }
    return out;
}

// The rows of the company's year of the statement, for the period column Column. In a report run,
// the first one asked for reads those of every main statement and period its guard watches of the
// company, in one statement.
StatementRows rowsOfYear(appserver::Database &Db, const QString &Table, const QString &Company, const QString &Year,
                         const QString &Column)
{
    const TStatementGapGuard *guard = TStatementGapGuard::Active();
    if (!guard || !InReportRun())
        return StatementRows::read(Db, Table, Company, Year);
    QStringList main;
    for (const NamedTable &t : mainStatementTables())
        main << t.table;
    QStringList tables;
    for (const QString &t : guard->Tables().isEmpty() ? main : guard->Tables())
        if (main.contains(t) && !tables.contains(t))
            tables << t;
    QStringList years, columns;
    for (const TStatementGapGuard::Period &p : guard->Periods())
        if (p.Company == Company) {
            if (!years.contains(p.Year.trimmed()))
                years << p.Year.trimmed();
            if (!columns.contains(p.Column))
                columns << p.Column;
        }
    if (!tables.contains(Table) || !years.contains(Year.trimmed()) || !columns.contains(Column))
        return StatementRows::read(Db, Table, Company, Year);

    const QString key = u"statement rows\x1f" + Company + u'\x1f' + tables.join(u',') + u'\x1f' + years.join(u',')
                        + u'\x1f' + columns.join(u',');
    const QHash<QString, StatementRows> all =
        OncePerRun(key, [&] { return readYearsRows(Db, Company, tables, years, columns); });
    return all.value(Table + u'\x1f' + Year.trimmed());
}

// The totals of Rules without a figure that a period's items leave so (Missing, with the items
// under them that are lines without a number), and, WithUnstored, those never stored over items all
// given (Unstored). Figure, Unfilled and EmptyTotalRow tell of an item code in the period.
struct TotalGaps {
    QSet<QString> Missing, UnfilledItems, Unstored;
};
TotalGaps totalGapsOf(const TotalRuleSet &rules, const std::function<bool(const QString &)> &figure,
                      const std::function<bool(const QString &)> &unfilled,
                      const std::function<bool(const QString &)> &emptyTotalRow, bool WithUnstored)
{
    const QSet<QString> totals = rules.targets();
    // What is under a total that has no figure, its totals without a figure passed through.
    struct Under {
        bool Figure = false;              // an item or total with a figure
        QSet<QString> Unfilled;           // items that are lines without a number
    };
    QHash<QString, Under> under;
    QSet<QString> visiting;
    const std::function<const Under &(const QString &)> walk = [&](const QString &Total) -> const Under & {
        if (const auto it = under.constFind(Total); it != under.cend())
            return *it;
        Under found;
        if (!visiting.contains(Total)) {
            visiting.insert(Total);
            for (const qsizetype at : rules.formulasWriting(Total)) {
                const Formula &f = rules.formulas()[at];
                for (const Term &t : f.terms) {
                    if (figure(t.code)) {
                        found.Figure = true;
                    } else if (totals.contains(t.code)) {
                        const Under &below = walk(t.code);
                        found.Figure = found.Figure || below.Figure;
                        found.Unfilled += below.Unfilled;
                        if (unfilled(t.code))
                            found.Unfilled.insert(t.code);
                    } else if (unfilled(t.code)) {
                        found.Unfilled.insert(t.code);
                    }
                }
            }
            visiting.remove(Total);
        }
        return *under.insert(Total, found);
    };

    TotalGaps out;
    QSet<QString> &missing = out.Missing;
    QSet<QString> &unfilledItems = out.UnfilledItems;
    QSet<QString> &unstored = out.Unstored;
    for (const QString &total : totals) {
        if (figure(total))
            continue;
        const Under &below = walk(total);
        if (!below.Figure)
            continue;
        if (below.Unfilled.isEmpty() && !emptyTotalRow(total)) {
            if (WithUnstored)
                unstored.insert(total);
            continue;
        }
        missing.insert(total);
        for (const QString &code : below.Unfilled)
            if (!totals.contains(code))
                unfilledItems.insert(code);
    }
    return out;
}

} // namespace

std::optional<Amount> DerivedFigure(const QString &Table, const QString &Code,
                                    const std::function<std::optional<Amount>(const QString &)> &Figure,
                                    const std::function<bool(const QString &)> &LineWithoutNumber,
                                    const std::function<bool(const QString &)> &RowWithoutFigure)
{
    const StatementKind kind = kindOfTable(Table);
    const TDerivedRowRule *rule =
        kind == StatementKind::CashFlow ? nullptr : DerivedRowRuleOf(Code, kind == StatementKind::BalanceSheet ? 0 : 1);
    if (!rule)
        return std::nullopt;
    const std::optional<double> figure = DerivedRowFigure(
        *rule,
        [&](const QString &Source) -> std::optional<double> {
            if (const std::optional<Amount> v = Figure(Source))
                return v->toWanYuan();
            return std::nullopt;
        },
        LineWithoutNumber, RowWithoutFigure);
    if (!figure)
        return std::nullopt;
    return Amount::readWanYuan(*figure);
}

namespace {

// FindStatementGap of a period whose year's rows (its column at least) are Rows; Table and Column as
// the schema spells them.
std::optional<TStatementGap> gapOfRows(appserver::Database &db, const QString &table, const QString &Company,
                                       const QString &Year, const QString &column, const StatementRows &rows,
                                       bool WithUnstored)
{
    TStatementGap gap{table, Company, Year, column, {}, {}, {}};

    bool anyFigure = false;
    const int box = periodBoxOfColumn(column) + 1; // after fd_code and fd_flag
    for (int r = 0; r < rows.data().rowCount() && !anyFigure; ++r)
        if (const std::optional<Amount> v = amountOf(rows.data(), r, box))
            anyFigure = *v != Amount() && !IsBesideStatementCode(rows.data().asString(r, 0).trimmed());
    if (!anyFigure)
        return gap;

    const StatementKind kind = kindOfTable(table);
    const StatementFormat format = formatOfYear(db, table, kind, Company, Year);
    const TotalRuleSet &rules = totalRuleSet(format, kind);
    // What each stored total holds, read from the rows the year stores.
    TPeriodCells cells;
    const auto ownRow = [&](const QString &Code) {
        const int row = rows.rowOf(Code);
        return row >= 0 && rows.data().asString(row, 1) != u"A";
    };
    cells.Cell = [&](const QString &Code) {
        const int row = rows.rowOf(Code);
        if (row < 0)
            return TItemCell{};
        const std::optional<Amount> figure = rows.nullableValue(Code, column);
        // An auxiliary row without a figure is a placeholder an import left, no row of the item.
        if (!ownRow(Code) && (!figure || DerivedOverRowless(kind, format, Code, ownRow)))
            return TItemCell{};
        return TItemCell{true, figure};
    };
    cells.OwnLines = [&] {
        const UncodedRows lines = OncePerRun(u"own lines\x1f" + table + u'\x1f' + Company + u'\x1f' + Year.trimmed(), [&] {
            return LinesNoItemTakes(db, kind, format, ReadUncodedRows(db, table, Company, Year));
        });
        return OwnLinesIn(lines, column);
    };
    cells.Printed = [&] {
        return OncePerRun(u"printed codes\x1f" + table + u'\x1f' + Company + u'\x1f' + Year.trimmed(),
                          [&] { return ReadPrintedCodes(db, table, Company, Year); });
    };
    cells.Reported = [&](const QString &Code) { return ReportsItem(table, Company, Code); };
    TTotalHoldings holdings;
    // An item without a row that its stored totals say is no 0, and a row derived over one.
    const QStringList absentCodes = AbsentItemCodes(table, format, cells, &holdings);
    // A line of the statement without a number: the item's own row, its cell empty.
    const auto unfilled = [&](const QString &Code) {
        const int row = rows.rowOf(Code);
        return row >= 0 && rows.data().asString(row, 1) != u"A" && !rows.nullableValue(Code, column);
    };
    // The year's figures with the rows a report's pre-processing would derive where it has none of
    // them, as every reader reads them.
    const auto value = [&](const QString &Code) -> std::optional<Amount> {
        if (absentCodes.contains(Code))
            return std::nullopt;
        if (rows.rowOf(Code) >= 0)
            return rows.nullableValue(Code, column);
        return DerivedFigure(
            table, Code, [&](const QString &Source) { return rows.nullableValue(Source, column); }, unfilled,
            [&](const QString &Source) { return rows.rowOf(Source) >= 0 && !rows.nullableValue(Source, column); });
    };
    const auto figure = [&](const QString &Code) { return value(Code).has_value(); };
    // A total's own row without a figure, the system's too: one it made once and a later import
    // emptied, as its items changed in a way they could not make it up.
    const auto emptyTotalRow = [&](const QString &Code) { return rows.rowOf(Code) >= 0 && !figure(Code); };
    const TotalGaps found = totalGapsOf(rules, figure, unfilled, emptyTotalRow, WithUnstored);
    const QSet<QString> &missing = found.Missing;
    const QSet<QString> &unfilledItems = found.UnfilledItems;
    const QSet<QString> &unstored = found.Unstored;
    QSet<QString> absent;
    for (const QString &code : absentCodes)
        if (!missing.contains(code))
            absent.insert(code);
    // The items whose own line holds no number, but for a line the company does not use: one whose
    // stored totals are all made up without it.
    const auto unused = [&](const QString &Code) { return holdings.HoldsZero(Code); };
    QSet<QString> blanks;
    if (WithUnstored)
        for (int r = 0; r < rows.data().rowCount(); ++r) {
            const QString code = rows.data().asString(r, 0).trimmed();
            if (!code.isEmpty() && rows.rowOf(code) == r && unfilled(code) && !missing.contains(code) && !unused(code))
                blanks.insert(code);
        }
    if (missing.isEmpty() && unstored.isEmpty() && absent.isEmpty() && blanks.isEmpty()) {
        if (WithUnstored) {
            AddUnenteredFigures(gap, figure);
            AddReconciliation(gap, format, figure);
        }
        return gap.Empty() ? std::nullopt : std::optional(gap);
    }

    // Names in the statement's order.
    QStringList order;
    QHash<QString, QString> names;
    const QString templateTable = templateTableName(kind, format);
    for (const TemplateItem &item :
         OncePerRunPastWrites(u"template\x1f" + templateTable, [&] { return LoadItemTemplate(db, templateTable); }))
        if (!names.contains(item.code)) {
            names.insert(item.code, item.name);
            order << item.code;
        }
    const auto inOrder = [&order](const QSet<QString> &Codes) {
        QStringList codes(Codes.cbegin(), Codes.cend());
        std::sort(codes.begin(), codes.end(), [&order](const QString &a, const QString &b) {
            const qsizetype ia = order.indexOf(a), ib = order.indexOf(b);
            return ia != ib ? (ia < 0 ? false : ib < 0 ? true : ia < ib) : a < b;
        });
        return codes;
    };
    gap.TotalCodes = inOrder(missing);
    for (const QString &code : std::as_const(gap.TotalCodes))
        gap.Totals << names.value(code, code);
    for (const QString &code : inOrder(unfilledItems))
        gap.Unfilled << names.value(code, code);
    gap.UnstoredCodes = inOrder(unstored);
    for (const QString &code : std::as_const(gap.UnstoredCodes))
        gap.Unstored << names.value(code, code);
    gap.AbsentCodes = inOrder(absent);
    for (const QString &code : std::as_const(gap.AbsentCodes))
        gap.Absent << names.value(code, code);
    gap.SentenceBlankCodes = inOrder(blanks);
    for (const QString &code : std::as_const(gap.SentenceBlankCodes))
        gap.SentenceBlanks << names.value(code, code);
    if (WithUnstored) {
        AddUnenteredFigures(gap, figure);
        AddReconciliation(gap, format, figure);
    }
    // A period whose only blanks were lines of its reconciliation lacks nothing.
    return gap.Empty() ? std::nullopt : std::optional(gap);
}

} // namespace

std::optional<TStatementGap> FindStatementGap(const QString &Table, const QString &Company, const QString &Year,
                                              const QString &Column, bool WithUnstored)
{
    const QString table = checkedStatementTable(Table.toLower());
    const QString column = CheckedPeriodColumn(Column.toLower());
    appserver::Database &db = appserver::AppServer::database();
    return gapOfRows(db, table, Company, Year, column, rowsOfYear(db, table, Company, Year, column), WithUnstored);
}

QList<std::optional<TStatementGap>> FindStatementGaps(const QString &Company, const QList<StatementPeriod> &Periods,
                                                      bool WithUnstored)
{
    QList<std::optional<TStatementGap>> out;
    if (Periods.isEmpty())
        return out;
    QStringList tables, years, columns;
    for (const StatementPeriod &p : Periods) {
        const QString table = checkedStatementTable(p.Table.toLower());
        const QString column = CheckedPeriodColumn(p.Column.toLower());
        if (!tables.contains(table))
            tables << table;
        if (!years.contains(p.Year.trimmed()))
            years << p.Year.trimmed();
        if (!columns.contains(column))
            columns << column;
    }
    appserver::Database &db = appserver::AppServer::database();
    const QHash<QString, StatementRows> rows = readYearsRows(db, Company, tables, years, columns);
    for (const StatementPeriod &p : Periods) {
        const QString table = checkedStatementTable(p.Table.toLower());
        out << gapOfRows(db, table, Company, p.Year, CheckedPeriodColumn(p.Column.toLower()),
                         *rows.constFind(table + u'\x1f' + p.Year.trimmed()), WithUnstored);
    }
    return out;
}

void AddUnenteredFigures(TStatementGap &Gap, const std::function<bool(const QString &)> &Figure)
{
    const int statement = kindOfTable(Gap.Table) == StatementKind::BalanceSheet     ? 0
                          : kindOfTable(Gap.Table) == StatementKind::IncomeStatement ? 1
                                                                                      : 2;
    for (const auto &[code, name] : SupplementaryFigures())
        if (MainStatementIndexOfCode(code) == statement && !Figure(code) && !Gap.UnstoredCodes.contains(code)) {
            Gap.UnstoredCodes << code;
            Gap.Unstored << name;
        }
}

void AddReconciliation(TStatementGap &Gap, StatementFormat Format, const std::function<bool(const QString &)> &Figure)
{
    if (kindOfTable(Gap.Table) != StatementKind::CashFlow)
        return;
    const QList<QList<TemplateItem>> templates = FormatTemplates(Gap.Table);
    const QList<TemplateItem> items = templates.value(Format == StatementFormat::New ? 0 : 1);
    QList<const TemplateItem *> lines;
    for (const TemplateItem &item : items)
        if (IsReconciliationLine(item.code)
            && std::none_of(lines.cbegin(), lines.cend(), [&](const TemplateItem *l) { return l->code == item.code; }))
            lines << &item;
    // Filed or not, a line of it without a number is no blank of its own: it holds 0, or the whole is
    // missing.
    for (qsizetype i = Gap.SentenceBlankCodes.size() - 1; i >= 0; --i)
        if (IsReconciliationLine(Gap.SentenceBlankCodes[i])) {
            Gap.SentenceBlankCodes.removeAt(i);
            Gap.SentenceBlanks.removeAt(i);
        }
    // Filed by a figure of any of its lines, one the year's template does not name too.
    for (int n = kFirstReconciliationLine; n <= kLastReconciliationLine; ++n)
        if (Figure(QString::number(n)))
            return;
    for (const TemplateItem *line : std::as_const(lines))
        if (!Gap.UnstoredCodes.contains(line->code)) {
            Gap.UnstoredCodes << line->code;
            Gap.Unstored << line->name;
        }
}

QList<TOwnLine> OwnLinesIn(const UncodedRows &Lines, const QString &Column)
{
    const qsizetype at = periodColumns().indexOf(CheckedPeriodColumn(Column.toLower()), Qt::CaseInsensitive);
    QList<TOwnLine> out;
    if (at < 0)
        return out;
    for (const UncodedRow &line : Lines)
        if (line.cells[size_t(at)]) {
            try {
                out << TOwnLine{line.name, Amount::fromWanYuan(*line.cells[size_t(at)]), line.id};
            } catch (const std::out_of_range &) {
                // A figure beyond any amount makes up no total.
            }
        }
    return out;
}

QHash<QString, QSet<QString>> ReportedItemCodes(const QString &Table, const QStringList &Companies)
{
    QHash<QString, QSet<QString>> out;
    if (Companies.isEmpty())
        return out;
    QVariantList params;
    for (const QString &c : Companies) {
        params << boundText(c);
        out[c];
    }
    const dataset::DataSet codes = appserver::AppServer::database().queryWhole(
        // A row without any figure (a placeholder an import left for an item the sheet lacks) is no
        // report of the item.
        QStringLiteral("select distinct fd_comcode, fd_code from %1 where fd_comcode in (%2) and fd_code is not null "
                       "and fd_code <> '' and coalesce(%3) is not null")
            .arg(checkedStatementTable(Table.toLower()), QStringList(Companies.size(), QStringLiteral("?")).join(u','),
                 periodColumns().join(u',')),
        params);
    for (int r = 0; r < codes.rowCount(); ++r)
        out[codes.asString(r, 0).trimmed()].insert(codes.asString(r, 1).trimmed());
    return out;
}

bool ReportsItem(const QString &Table, const QString &Company, const QString &Code)
{
    const QString table = checkedStatementTable(Table.toLower());
    return OncePerRun(u"reported items\x1f" + table + u'\x1f' + Company,
                      [&] { return ReportedItemCodes(table, {Company}).value(Company); })
        .contains(Code);
}

TStatementGapGuard::Finder StatementGapFinder(bool WithUnstored)
{
    return [WithUnstored](const QString &Table, const QString &Company, const QString &Year, const QString &Column) {
        // Every part of a report asks again for the periods it reads.
        const QString key = QStringList{QStringLiteral("gap"), Table.toLower(), Company, Year, Column.toLower(),
                                        WithUnstored ? QStringLiteral("1") : QStringLiteral("0")}
                                .join(u'\x1f');
        return OncePerRun(key, [&] { return FindStatementGap(Table, Company, Year, Column, WithUnstored); });
    };
}

namespace {

// Every total of the rule sets of the main statements, once, in a fixed order; with each kind's and
// format's totals as marks.
struct TotalMarks {
    QList<int> Codes; // as numbers, ascending
    QHash<int, quint64> ByKindAndFormat;
};

const TotalMarks &totalMarks()
{
    static const TotalMarks marks = [] {
        TotalMarks m;
        const std::array kinds{StatementKind::BalanceSheet, StatementKind::IncomeStatement, StatementKind::CashFlow};
        const std::array formats{StatementFormat::New, StatementFormat::Old};
        QSet<int> codes;
        for (const StatementKind k : kinds)
            for (const StatementFormat f : formats)
                for (const QString &code : totalRuleSet(f, k).targets())
                    codes.insert(code.toInt());
        m.Codes = QList<int>(codes.cbegin(), codes.cend());
        std::sort(m.Codes.begin(), m.Codes.end());
        Q_ASSERT(m.Codes.size() <= 64);
        for (const StatementKind k : kinds)
            for (const StatementFormat f : formats) {
                quint64 bits = 0;
                for (const QString &code : totalRuleSet(f, k).targets())
                    bits |= quint64(1) << m.Codes.indexOf(code.toInt());
                m.ByKindAndFormat.insert(int(k) * 8 + int(f), bits);
            }
        return m;
    }();
    return marks;
}

} // namespace

int TotalMarkOf(QStringView Code)
{
    return TotalMarkOfNumber(ItemCodeNumberOf(Code));
}

int TotalMarkOfNumber(int CodeNumber)
{
    if (CodeNumber < 0)
        return -1;
    const QList<int> &codes = totalMarks().Codes;
    const auto at = std::lower_bound(codes.cbegin(), codes.cend(), CodeNumber);
    return at != codes.cend() && *at == CodeNumber ? int(at - codes.cbegin()) : -1;
}

bool InTotalRules(int CodeNumber)
{
    // Every code a rule set of a main statement sums or makes up, of either format.
    static const std::vector<int> codes = [] {
        std::vector<int> out;
        for (const StatementKind k : {StatementKind::BalanceSheet, StatementKind::IncomeStatement, StatementKind::CashFlow})
            for (const StatementFormat f : {StatementFormat::New, StatementFormat::Old})
                for (const Formula &formula : totalRuleSet(f, k).formulas()) {
                    out.push_back(formula.target.toInt());
                    for (const Term &t : formula.terms)
                        out.push_back(t.code.toInt());
                }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }();
    return CodeNumber >= 0 && std::binary_search(codes.cbegin(), codes.cend(), CodeNumber);
}

bool MayLackStoredTotal(const QString &Table, quint64 Marks)
{
    // The year's format is not known here: the totals of the other one all stored tell nothing of
    // its own (an old year's rows hold every total of the new income statement but 营业收入).
    const StatementKind kind = kindOfTable(Table);
    for (const StatementFormat f : {StatementFormat::New, StatementFormat::Old}) {
        const quint64 totals = totalMarks().ByKindAndFormat.value(int(kind) * 8 + int(f));
        if ((totals & Marks) != totals)
            return true;
    }
    return false;
}

QList<QStringList> FormatTotalCodes(const QString &Table)
{
    const StatementKind kind = kindOfTable(Table);
    QList<QStringList> out;
    for (const StatementFormat f : {StatementFormat::New, StatementFormat::Old}) {
        const QSet<QString> totals = totalRuleSet(f, kind).targets();
        QStringList codes(totals.cbegin(), totals.cend());
        codes.sort();
        out << codes;
    }
    return out;
}

namespace {

// The items of both templates of a statement, as FormatTemplates and FormatLineItems give them.
struct FormatItems {
    QList<QList<TemplateItem>> Templates;
    QList<QList<LineItemNames>> Lines;
};

FormatItems formatItems(const QString &Table)
{
    const StatementKind kind = kindOfTable(Table);
    // The templates are the system's own, which nothing writes while it runs: read once a database.
    static QMutex guard;
    static QHash<QString, FormatItems> read; // by connection and statement
    const QString key = appserver::AppServer::connectionString() + u'\x1f' + QString::number(int(kind));
    {
        const QMutexLocker lock(&guard);
        if (const auto known = read.constFind(key); known != read.cend())
            return *known;
    }
    appserver::Database &db = appserver::AppServer::database();
    // Both templates in one statement, each put in its line order here.
    const dataset::DataSet rows = db.query(
        QStringLiteral("select 0 as f, itemid, itemname, id, yitem from %1 union all select 1, itemid, itemname, id, yitem "
                       "from %2")
            .arg(templateTableName(kind, StatementFormat::New), templateTableName(kind, StatementFormat::Old)));
    // By format, then id; the keys read once, not at every comparison.
    std::vector<std::tuple<qint64, qint64, int>> order;
    order.reserve(size_t(rows.rowCount()));
    for (int r = 0; r < rows.rowCount(); ++r)
        order.emplace_back(rows.asInteger(r, 0), rows.asInteger(r, 3), r);
    std::sort(order.begin(), order.end());
    FormatItems out{QList<QList<TemplateItem>>(2), QList<QList<LineItemNames>>(2)};
    for (const auto &[f, id, r] : order) {
        const int format = f == 0 ? 0 : 1;
        const QString code = rows.asString(r, 1).trimmed(), name = rows.asString(r, 2).trimmed();
        out.Templates[format] << TemplateItem{code, name};
        out.Lines[format] << LineItemNames{code, name, rows.asString(r, 4).trimmed()};
    }
    const QMutexLocker lock(&guard);
    read.insert(key, out);
    return out;
}

} // namespace

QList<QList<TemplateItem>> FormatTemplates(const QString &Table)
{
    return formatItems(Table).Templates;
}

QList<QList<LineItemNames>> FormatLineItems(const QString &Table)
{
    return formatItems(Table).Lines;
}

QHash<QString, QHash<QString, StatementFormat>> TaggedFormatsOf(const QStringList &Companies)
{
    appserver::Database &db = appserver::AppServer::database();
    QHash<QString, QHash<QString, StatementFormat>> out;
    const auto read = [&](const QString &Which, const QVariantList &Params, const QSet<QString> &Wanted) {
        // A company's record is its first one by id, as a year's template is looked up alone.
        const dataset::DataSet tags = db.query(
            QStringLiteral("select c.CorpCode, t.idate, t.TableType from CorpTable t join corp c on c.id = t.CorpID "
                           "where c.id in (select min(id) from corp %1 group by CorpCode)")
                .arg(Which),
            Params);
        for (int r = 0; r < tags.rowCount(); ++r) {
            const QString company = tags.asString(r, 0).trimmed();
            if (!Wanted.isEmpty() && !Wanted.contains(company))
                continue;
            QHash<QString, StatementFormat> &years = out[company];
            const QString year = tags.asString(r, 1).trimmed();
            if (!years.contains(year))
                if (const std::optional<StatementFormat> f = statementFormatOfTag(tags.asString(r, 2)))
                    years.insert(year, *f);
        }
    };
    constexpr qsizetype perStatement = 200;
    // Many companies' tags are read in one statement with every other company's: a few rows each.
    if (Companies.size() > perStatement) {
        read(QString(), {}, QSet<QString>(Companies.cbegin(), Companies.cend()));
        return out;
    }
    if (Companies.isEmpty())
        return out;
    QVariantList params;
    for (const QString &c : Companies)
        params << boundText(c);
    read(QStringLiteral("where CorpCode in (%1)").arg(QStringList(Companies.size(), QStringLiteral("?")).join(u',')), params, {});
    return out;
}

QList<std::pair<QString, int>> FormatTellingCodes(const QList<QList<TemplateItem>> &Templates)
{
    QHash<QString, int> weight;
    QStringList order;
    for (int f = 0; f < 2; ++f)
        for (const TemplateItem &item : Templates.value(f)) {
            if (!weight.contains(item.code))
                order << item.code;
            weight[item.code] += f == 1 ? 1 : -1;
        }
    QList<std::pair<QString, int>> telling;
    for (const QString &code : std::as_const(order))
        if (const int w = weight.value(code); w != 0)
            telling << std::pair{code, w};
    return telling;
}

StatementFormat WrittenFormatOf(const QList<std::pair<QString, int>> &Telling,
                                const std::function<bool(const QString &)> &HasRow)
{
    // The old format holds more of its items than the new one of its own exactly when the items
    // only one of them names (as often) lean to it.
    int lean = 0;
    for (const auto &[code, weight] : Telling)
        if (HasRow(code))
            lean += weight;
    return lean > 0 ? StatementFormat::Old : StatementFormat::New;
}

QStringList AbsentItemCodes(const QString &Table, StatementFormat Format, const TPeriodCells &Cells,
                            TTotalHoldings *Holdings)
{
    const StatementKind kind = kindOfTable(Table);
    TTotalHoldings read = ReadTotalHoldings(kind, Format, Cells);
    QStringList out = read.MissingRowless();
    // A row a reader derives where the year has none is no figure over a missing member.
    if (!out.isEmpty() && kind != StatementKind::CashFlow)
        for (const TDerivedRowRule &rule : DerivedRowRules())
            if (rule.Statement == (kind == StatementKind::BalanceSheet ? 0 : 1) && !out.contains(rule.Code)
                && std::any_of(rule.Sources.cbegin(), rule.Sources.cend(),
                               [&](const auto &Source) { return out.contains(Source.first); })
                && !Cells.Cell(rule.Code).Row)
                out << rule.Code;
    if (Holdings)
        *Holdings = std::move(read);
    return out;
}

QStringList UnstoredTotalCodes(const QString &Table, StatementFormat Format,
                               const std::function<bool(const QString &)> &Figure)
{
    // As totalGapsOf finds them where no row lacks a figure: a total without a figure over an item,
    // or a total without one itself, that has a figure. Each code is asked for at most once.
    const PlacedTotals &rules = placedTotals(Format, kindOfTable(Table));
    std::vector<signed char> figure(size_t(rules.Codes.size()), -1), below(size_t(rules.Codes.size()), -1);
    const auto hasFigure = [&](int At) {
        if (figure[size_t(At)] < 0)
            figure[size_t(At)] = Figure(rules.Codes[At]) ? 1 : 0;
        return figure[size_t(At)] > 0;
    };
    const auto figureBelow = [&](const auto &Self, int Total) -> bool {
        signed char &known = below[size_t(Total)];
        if (known >= 0)
            return known == 1;
        if (known == -2) // a total met again on its own way down holds nothing there
            return false;
        known = -2;
        bool found = false;
        for (const QList<int> &terms : rules.Formulas[Total]) {
            for (const int t : terms)
                if (hasFigure(t) || (!rules.Formulas[t].isEmpty() && Self(Self, t))) {
                    found = true;
                    break;
                }
            if (found)
                break;
        }
        known = found ? 1 : 0;
        return found;
    };
    QStringList unstored; // a few at most
    for (const int t : rules.Totals)
        if (!hasFigure(t) && figureBelow(figureBelow, t))
            unstored << rules.Codes[t];
    return unstored;
}

std::optional<TStatementGap> UnstoredGap(const QString &Table, const QString &Company, const QString &Year,
                                         const QString &Column, StatementFormat Format,
                                         const QList<QList<TemplateItem>> &Templates, const QStringList &Unstored,
                                         const QStringList &Absent)
{
    if (Unstored.isEmpty() && Absent.isEmpty())
        return std::nullopt;
    TStatementGap gap{checkedStatementTable(Table.toLower()), Company, Year, Column.toLower(), {}, {}, {}};
    const qsizetype format = Format == StatementFormat::New ? 0 : 1;
    for (auto [from, names, codes] : {std::tuple{Unstored, &gap.Unstored, &gap.UnstoredCodes},
                                      std::tuple{Absent, &gap.Absent, &gap.AbsentCodes}}) {
        if (format < Templates.size())
            for (const TemplateItem &item : Templates[format])
                if (from.contains(item.code) && !codes->contains(item.code)) {
                    *codes << item.code;
                    *names << item.name;
                }
        from.sort(); // a code the template does not name
        for (const QString &code : std::as_const(from))
            if (!codes->contains(code)) {
                *codes << code;
                *names << code;
            }
    }
    return gap;
}

StatementFormat YearStatementFormatOf(const QString &Table, const QString &Company, const QString &Year)
{
    const QString table = Table.toLower();
    return formatOfYear(appserver::AppServer::database(), table, kindOfTable(table), Company, Year.trimmed());
}

QString MainStatementName(const QString &Table)
{
    switch (kindOfTable(Table)) {
    case StatementKind::IncomeStatement:
        return QStringLiteral("利润表");
    case StatementKind::CashFlow:
        return QStringLiteral("现金流量表");
    case StatementKind::BalanceSheet:
        break;
    }
    return QStringLiteral("资产负债表");
}

QString StatementGapMessage(const QStringList &Entries, const TStatementGap &Gap)
{
    const QString statement = MainStatementName(Gap.Table);
    if (Gap.Empty())
        return Entries.join(u'、') + statement + QStringLiteral("数据为空，请先输入数据！");
    // A gap of items alone: the lines without a number that were read.
    const QStringList neverStored = Gap.Unstored + Gap.Absent;
    if (Gap.Totals.isEmpty() && neverStored.isEmpty()) {
        const QString items = SomeNamesOf(Gap.Unfilled);
        return Entries.value(0) + statement + QStringLiteral("的") + items + QStringLiteral("没有数值。请在写数据中填上")
            + items + QStringLiteral("。");
    }
    const QString totals = SomeNamesOf(Gap.Totals.isEmpty() ? neverStored : Gap.Totals);
    QString text = Entries.value(0) + statement + QStringLiteral("的") + totals + QStringLiteral("没有数据");
    if (Gap.Unfilled.isEmpty())
        return text + QStringLiteral("。请在写数据中填上") + totals + QStringLiteral("。");
    const QString items = SomeNamesOf(Gap.Unfilled);
    return text + QStringLiteral("（") + items + QStringLiteral("没有数值）。请在写数据中填上") + items
        + QStringLiteral("，或直接填上") + totals + QStringLiteral("。");
}

} // namespace statements
