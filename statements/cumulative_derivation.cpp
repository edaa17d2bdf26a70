#include "cumulative_derivation.h"

#include "held_year.h"
#include "periods.h"
#include "statement_rows.h"
#include "statement_tables.h"
#include "statement_write.h"
#include "total_rules.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/errors.h"
#include "appserver/interfaces.h"
#include "platform/system_errors.h"
#include "shell/data_module.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace statements {

namespace {

std::optional<Amount> difference(const std::optional<Amount> &a, const std::optional<Amount> &b)
{
    if (!a || !b)
        return std::nullopt;
    return *a - *b;
}

// "?,?,?" for the years' in-list.
QString placeholders(qsizetype n)
{
    QStringList p(n, QStringLiteral("?"));
    return p.join(u',');
}

using MonthValues = std::array<std::optional<Amount>, 12>;

// The cash-flow statement's two balances. A running statement holds each month the cash at the
// start of the year (600101) and at the end of the month (600102); a period's own statement opens
// with the cash at the end of the month before it and closes with that at the end of its last month.
const QString OpeningCash = QStringLiteral("600101");
const QString ClosingCash = QStringLiteral("600102");

PeriodValues closingBalances(const MonthValues &closing)
{
    PeriodValues v;
    for (int c = 0; c < 19; ++c)
        v[c] = closing[monthsOfPeriod(c).last];
    return v;
}

// A period that starts the year opens with the year's opening balance; any other with the closing
// balance of the month before it (none without that month's figure).
PeriodValues openingBalances(const MonthValues &opening, const std::optional<MonthValues> &closing)
{
    PeriodValues v;
    for (int c = 0; c < 19; ++c) {
        const PeriodMonths m = monthsOfPeriod(c);
        if (m.first == 0)
            v[c] = opening[m.last];
        else if (closing)
            v[c] = (*closing)[m.first - 1];
    }
    return v;
}

// The running totals at the end of each month. The total at the end of December is the year's, so
// a row that holds only its year end (a year entered as a whole) still has its December.
MonthValues monthValues(const dataset::DataSet &q, int row)
{
    MonthValues s;
    for (int m = 0; m < 12; ++m)
        s[m] = amountOf(q, row, q.fieldIndex(periodColumns().at(m)));
    if (!s[11])
        s[11] = amountOf(q, row, q.fieldIndex(periodColumns().at(18)));
    return s;
}

// The month-end cash of each year's running cash-flow statement, by year (its first row).
QHash<QString, MonthValues> closingCashByYear(const dataset::DataSet &q)
{
    QHash<QString, MonthValues> byYear;
    for (int r = 0; r < q.rowCount(); ++r) {
        const QString year = q.asString(r, QStringLiteral("fd_date"));
        if (q.asString(r, QStringLiteral("fd_code")).trimmed() == ClosingCash && !byYear.contains(year))
            byYear.insert(year, monthValues(q, r));
    }
    return byYear;
}

// The period values of one running row: its flows as the differences of the running totals, the
// cash-flow statement's balances as the balances at the period's start or end.
PeriodValues periodValuesOf(const dataset::DataSet &q, int row, const QHash<QString, MonthValues> &closingCash)
{
    const MonthValues s = monthValues(q, row);
    const QString code = q.asString(row, QStringLiteral("fd_code")).trimmed();
    if (code == ClosingCash)
        return closingBalances(s);
    if (code == OpeningCash) {
        const QString year = q.asString(row, QStringLiteral("fd_date"));
        return openingBalances(s, closingCash.contains(year) ? std::optional(closingCash.value(year)) : std::nullopt);
    }
    return derivePeriodValues(s);
}

// The company's rows of a table in the chosen years, newest year first, each year in the order
// written.
dataset::DataSet yearRows(appserver::IAnalyseData &server, const QString &table, const QString &companyCode,
                          const QVariantList &years)
{
    QVariantList params{companyCode};
    params += years;
    return server.OpenSQL(QStringLiteral("select * from ") + table + QStringLiteral(" where fd_comcode=? and fd_date in (")
                              + placeholders(years.size()) + QStringLiteral(") order by fd_date desc, id"),
                          params);
}

// What makes rows the same item of a year: the code, or the name of a row without one.
QString itemKey(const dataset::DataSet &d, int row)
{
    const QString code = d.asString(row, QStringLiteral("fd_code")).trimmed();
    return d.asString(row, QStringLiteral("fd_date")) + u'\t' + code + u'\t'
           + (code.isEmpty() ? d.asString(row, QStringLiteral("fd_name")).trimmed() : QString());
}

// For each cumulative row, the held row of the period table it takes the place of (-1: none): the
// k-th row of an item in the one with the k-th in the other.
QList<int> heldRowsReplaced(const dataset::DataSet &cumulative, const dataset::DataSet &held)
{
    QHash<QString, QList<int>> heldOfItem;
    for (int r = 0; r < held.rowCount(); ++r)
        heldOfItem[itemKey(held, r)] << r;
    QList<int> replaced;
    for (int r = 0; r < cumulative.rowCount(); ++r) {
        QList<int> &rows = heldOfItem[itemKey(cumulative, r)];
        replaced << (rows.isEmpty() ? -1 : rows.takeFirst());
    }
    return replaced;
}

// Appends to p the derived row of cumulative row r, for an item the period statement has no row of.
void appendDerivedRow(dataset::DataSet &p, const dataset::DataSet &q, int r, const PeriodValues &v)
{
    const int row = p.appendRow();
    const QString flag = q.asString(r, QStringLiteral("fd_flag")) == u"A" ? QStringLiteral("A") : QStringLiteral("1");
    p.setValue(row, QStringLiteral("fd_flag"), flag);
    for (const char *f : {"fd_code", "fd_date", "fd_comcode", "fd_name"})
        p.setValue(row, QLatin1String(f), q.value(r, QLatin1String(f)));
    for (int c = 0; c < 19; ++c)
        if (v[c])
            p.setValue(row, periodColumns().at(c), v[c]->toWanYuan());
}

// A period statement's rows of the chosen years with the running rows they are derived from.
struct DerivedTable {
    QString target;
    dataset::DataSet running; // of the cumulative table
    dataset::DataSet held;    // of the target
    QList<int> replaced;      // per running row, the held row it takes the place of (-1: none)
    QList<PeriodValues> values;
};

// Whether row r of d is a flow of a cash-flow statement a reader counts: an item's own row other than
// the two balances.
bool isCashFlowRow(const dataset::DataSet &d, int r)
{
    const QString code = d.asString(r, QStringLiteral("fd_code")).trimmed();
    return !code.isEmpty() && code != OpeningCash && code != ClosingCash && d.asString(r, QStringLiteral("fd_flag")) != u"A";
}

// A period whose flows are all absent once the derivation is written (none derived, none held) has
// no cash-flow statement: the running balances give it no opening or closing cash either, which
// alone would read as a statement of no flows.
void leaveLoneBalancesOut(DerivedTable &t)
{
    QHash<QString, std::array<bool, 19>> flows; // by year: the periods with a flow
    const auto year = [](const dataset::DataSet &d, int r) { return d.asString(r, QStringLiteral("fd_date")).trimmed(); };
    for (int r = 0; r < t.running.rowCount(); ++r)
        if (isCashFlowRow(t.running, r))
            for (int c = 0; c < 19; ++c)
                flows[year(t.running, r)][c] = flows[year(t.running, r)][c] || t.values.at(r)[c].has_value();
    for (int r = 0; r < t.held.rowCount(); ++r)
        if (isCashFlowRow(t.held, r))
            for (int c = 0; c < 19; ++c)
                flows[year(t.held, r)][c] = flows[year(t.held, r)][c]
                                            || amountOf(t.held, r, t.held.fieldIndex(periodColumns().at(c))).has_value();
    for (int r = 0; r < t.running.rowCount(); ++r) {
        const QString code = t.running.asString(r, QStringLiteral("fd_code")).trimmed();
        if (code != OpeningCash && code != ClosingCash)
            continue;
        const std::array<bool, 19> withFlows = flows.value(year(t.running, r));
        for (int c = 0; c < 19; ++c)
            if (!withFlows[c])
                t.values[r][c].reset();
    }
}

DerivedTable readDerivedTable(appserver::IAnalyseData &server, const QString &source, const QString &target,
                              const QString &companyCode, const QVariantList &years)
{
    DerivedTable t{target, yearRows(server, source, companyCode, years), yearRows(server, target, companyCode, years), {}, {}};
    t.replaced = heldRowsReplaced(t.running, t.held);
    const QHash<QString, MonthValues> closingCash = closingCashByYear(t.running);
    for (int r = 0; r < t.running.rowCount(); ++r)
        t.values << periodValuesOf(t.running, r, closingCash);
    if (const EntryStatement *statement = findEntryStatementOfTable(target); statement && statement->kind == StatementKind::CashFlow)
        leaveLoneBalancesOut(t);
    return t;
}

// The balance sheet's quarters and halves with the month whose end closes each.
const std::array<std::pair<const char *, const char *>, 6> BalancePeriods{{{"fd_quarter1", "fd_month3"},
                                                                           {"fd_quarter2", "fd_month6"},
                                                                           {"fd_quarter3", "fd_month9"},
                                                                           {"fd_quarter4", "fd_month12"},
                                                                           {"fd_demi1", "fd_month6"},
                                                                           {"fd_demi2", "fd_month12"}}};

// Everything a derivation reads, in the order it writes.
struct DerivationInput {
    DerivedTable income;
    DerivedTable cashFlow;
    dataset::DataSet balanceSheet;
};

DerivationInput readDerivationInput(appserver::IAnalyseData &server, const QString &companyCode,
                                    const QVariantList &years)
{
    return {readDerivedTable(server, QStringLiteral("db_lirc"), QStringLiteral("db_lir"), companyCode, years),
            readDerivedTable(server, QStringLiteral("db_xianjc"), QStringLiteral("db_xianj"), companyCode, years),
            yearRows(server, QStringLiteral("db_zich"), companyCode, years)};
}

// Each figure the derivation writes that is not what the cell holds.
QList<DerivedFigure> changesOf(const DerivationInput &in)
{
    QList<DerivedFigure> out;
    const auto add = [&out](const QString &table, const dataset::DataSet &d, int row, const QString &name,
                            const QString &column, const std::optional<Amount> &held, const std::optional<Amount> &derived) {
        if (derived && held != derived)
            out << DerivedFigure{table, d.asString(row, QStringLiteral("fd_date")), d.asString(row, QStringLiteral("fd_code")).trimmed(),
                                 name.trimmed(), column, held, *derived};
    };
    for (const DerivedTable *t : {&in.income, &in.cashFlow})
        for (int r = 0; r < t->running.rowCount(); ++r) {
            const int h = t->replaced.at(r);
            const QString name = t->running.asString(r, QStringLiteral("fd_name"));
            for (int c = 0; c < 19; ++c) {
                const QString &column = periodColumns().at(c);
                const std::optional<Amount> held =
                    h < 0 ? std::nullopt : amountOf(t->held, h, t->held.fieldIndex(column));
                add(t->target, t->running, r, h < 0 ? name : t->held.asString(h, QStringLiteral("fd_name")), column, held,
                    t->values.at(r)[c]);
            }
        }
    const dataset::DataSet &b = in.balanceSheet;
    for (int r = 0; r < b.rowCount(); ++r)
        for (const auto &[period, month] : BalancePeriods)
            add(QStringLiteral("db_zich"), b, r, b.asString(r, QStringLiteral("fd_name")), QLatin1String(period),
                amountOf(b, r, b.fieldIndex(QLatin1String(period))), amountOf(b, r, b.fieldIndex(QLatin1String(month))));
    return out;
}

// A derived statement's year by item code (an item's own row before an auxiliary one), for the
// totals that follow its items: the figures it held, those the running statement (or the month's
// balance) gives, and those the derivation leaves.
struct StatementYear {
    StatementKind kind = StatementKind::IncomeStatement;
    QString table;
    QString year;
    QList<int> columns; // the period columns the derivation writes
    QHash<QString, PeriodValues> held;
    QHash<QString, PeriodValues> derived;
    QHash<QString, PeriodValues> after;
    QHash<QString, QString> names;
    QSet<QPair<QString, int>> kept; // a differing figure the user chose to keep (否)
    UncodedRows uncodedBefore;      // the year's rows without an item code, before and after
    UncodedRows uncodedAfter;
    PrintedCodes printed;           // its coded rows in printed order
};

// The coded rows of d in year by code, an own row before an auxiliary one, with fill's figures.
template <typename Fill>
void byCode(const dataset::DataSet &d, const QString &year, QHash<QString, PeriodValues> &out, Fill fill,
            QHash<QString, QString> *names = nullptr)
{
    QSet<QString> own;
    for (int r = 0; r < d.rowCount(); ++r) {
        const QString code = d.asString(r, QStringLiteral("fd_code")).trimmed();
        if (code.isEmpty() || d.asString(r, QStringLiteral("fd_date")).trimmed() != year || own.contains(code))
            continue;
        const bool auxiliary = d.asString(r, QStringLiteral("fd_flag")) == u"A";
        if (auxiliary && out.contains(code))
            continue;
        if (!auxiliary)
            own.insert(code);
        out.insert(code, fill(r));
        if (names)
            names->insert(code, d.asString(r, QStringLiteral("fd_name")).trimmed());
    }
}

PeriodValues rowValues(const dataset::DataSet &d, int row)
{
    PeriodValues v;
    for (int c = 0; c < 19; ++c)
        v[c] = amountOf(d, row, d.fieldIndex(periodColumns().at(c)));
    return v;
}

// Whether row r of d is a row of year without an item code (an auxiliary one aside).
bool isUncodedRow(const dataset::DataSet &d, int r, const QString &year)
{
    return d.asString(r, QStringLiteral("fd_date")).trimmed() == year && d.asString(r, QStringLiteral("fd_code")).trimmed().isEmpty()
           && d.asString(r, QStringLiteral("fd_flag")) != u"A";
}

UncodedRow uncodedRow(const dataset::DataSet &d, int r)
{
    const int id = d.fieldIndex(QStringLiteral("id"));
    UncodedRow row{d.asString(r, QStringLiteral("fd_name")).trimmed(), {}, id >= 0 ? d.asInteger(r, id) : 0};
    const PeriodValues v = rowValues(d, r);
    for (int c = 0; c < 19; ++c)
        if (v[c])
            row.cells[c] = v[c]->toWanYuan();
    return row;
}

// The uncoded rows of a period statement's year before the derivation and after it: a running row
// takes the place of the held row of its name, whose figure stays in a period it gives none for (with
// keep, in every period the held row has one).
void uncodedRowsOf(const DerivedTable &t, const QString &year, HeldFigures keep, StatementYear &s)
{
    QHash<int, qsizetype> at;
    const int id = t.held.fieldIndex(QStringLiteral("id"));
    qint64 last = 0;
    for (int h = 0; h < t.held.rowCount(); ++h) {
        if (id >= 0 && t.held.asString(h, QStringLiteral("fd_date")).trimmed() == year)
            last = std::max(last, t.held.asInteger(h, id));
        if (isUncodedRow(t.held, h, year)) {
            at.insert(h, s.uncodedBefore.size());
            s.uncodedBefore << uncodedRow(t.held, h);
        } else if (id >= 0 && t.held.asString(h, QStringLiteral("fd_date")).trimmed() == year
                   && t.held.asString(h, QStringLiteral("fd_flag")) != u"A") {
            if (const QString code = t.held.asString(h, QStringLiteral("fd_code")).trimmed(); !code.isEmpty())
                s.printed.append({t.held.asInteger(h, id), code});
        }
    }
    std::sort(s.printed.begin(), s.printed.end());
    s.uncodedAfter = s.uncodedBefore;
    for (int r = 0; r < t.running.rowCount(); ++r) {
        if (!isUncodedRow(t.running, r, year))
            continue;
        const int h = t.replaced.at(r);
        // A row the year lacks is added after its rows.
        if (h < 0 || !at.contains(h))
            s.uncodedAfter << UncodedRow{t.running.asString(r, QStringLiteral("fd_name")).trimmed(), {}, ++last};
        UncodedRow &line = h >= 0 && at.contains(h) ? s.uncodedAfter[at.value(h)] : s.uncodedAfter.last();
        for (int c = 0; c < 19; ++c)
            if (const std::optional<Amount> &v = t.values.at(r)[c]; v && !(keep == HeldFigures::Keep && line.cells[c] && h >= 0))
                line.cells[c] = v->toWanYuan();
    }
}

// The statements' years as the derivation of changes leaves them, with keep.
QList<StatementYear> statementYears(const DerivationInput &in, const QList<DerivedFigure> &changes, HeldFigures keep,
                                    const QVariantList &years)
{
    QList<StatementYear> out;
    for (const QVariant &y : years) {
        const QString year = y.toString().trimmed();
        for (const DerivedTable *t : {&in.income, &in.cashFlow}) {
            StatementYear s;
            s.kind = t == &in.income ? StatementKind::IncomeStatement : StatementKind::CashFlow;
            s.table = t->target;
            s.year = year;
            for (int c = 0; c < 19; ++c)
                s.columns << c;
            byCode(t->held, year, s.held, [&](int r) { return rowValues(t->held, r); }, &s.names);
            byCode(t->running, year, s.derived, [&](int r) { return t->values.at(r); }, &s.names);
            uncodedRowsOf(*t, year, keep, s);
            out << s;
        }
        StatementYear b;
        b.kind = StatementKind::BalanceSheet;
        b.table = QStringLiteral("db_zich");
        b.year = year;
        for (const auto &[period, month] : BalancePeriods)
            b.columns << int(periodColumns().indexOf(QLatin1String(period)));
        byCode(in.balanceSheet, year, b.held, [&](int r) { return rowValues(in.balanceSheet, r); }, &b.names);
        b.derived = b.held;
        for (PeriodValues &v : b.derived)
            for (const auto &[period, month] : BalancePeriods)
                v[periodColumns().indexOf(QLatin1String(period))] = v[periodColumns().indexOf(QLatin1String(month))];
        // A quarter or half takes the balance at the end of its month, where the month has one.
        for (int r = 0; r < in.balanceSheet.rowCount(); ++r)
            if (isUncodedRow(in.balanceSheet, r, year)) {
                b.uncodedBefore << uncodedRow(in.balanceSheet, r);
                UncodedRow line = b.uncodedBefore.last();
                for (const auto &[period, month] : BalancePeriods) {
                    const qsizetype p = periodColumns().indexOf(QLatin1String(period));
                    const qsizetype m = periodColumns().indexOf(QLatin1String(month));
                    if (line.cells[m] && !(keep == HeldFigures::Keep && b.uncodedBefore.last().cells[p]))
                        line.cells[p] = line.cells[m];
                }
                b.uncodedAfter << line;
            }
        out << b;
    }
    for (StatementYear &s : out) {
        s.after = s.held;
        for (const DerivedFigure &f : changes) {
            if (f.table != s.table || f.year.trimmed() != s.year || f.code.isEmpty() || f.cleared)
                continue;
            const int c = int(periodColumns().indexOf(f.column));
            if (keep == HeldFigures::Replace || !f.held)
                s.after[f.code][c] = f.derived;
            else
                s.kept.insert({f.code, c});
        }
    }
    return out;
}

// A total the derivation would leave beside items that no longer make it up (a figure kept, an item
// the running statement gives nothing for) gets what they make up, or, where one of them has no
// figure, none: a cell of the year and its figure then.
struct TotalFix {
    QString code;
    int column = 0;
    std::optional<Amount> figure;
};

// lines: the year's lines no item takes, before the derivation and after it.
QList<TotalFix> totalFixes(const StatementYear &s, const TotalRuleSet &rules, const LinesBeside &lines)
{
    const QSet<QString> totals = rules.targets();
    QHash<QString, QStringList> members;
    for (const Formula &f : rules.formulas())
        members[f.target] += f.members();
    QList<TotalFix> out;
    for (const int c : s.columns) {
        const auto cell = [c](const QHash<QString, PeriodValues> &figures, const QString &code) -> std::optional<Amount> {
            const auto it = figures.constFind(code);
            return it == figures.cend() ? std::nullopt : (*it)[c];
        };
        // As the running statement gives it, and so every figure it is made of.
        QHash<QString, bool> asDerived;
        const std::function<bool(const QString &)> fromRunning = [&](const QString &code) -> bool {
            if (const auto known = asDerived.constFind(code); known != asDerived.cend())
                return *known;
            asDerived.insert(code, true);
            bool same = cell(s.after, code) == cell(s.derived, code);
            for (const QString &m : members.value(code))
                same = fromRunning(m) && same;
            asDerived.insert(code, same);
            return same;
        };
        // Changed by the derivation, or made of a figure it changed.
        QHash<QString, bool> moved;
        const std::function<bool(const QString &)> touched = [&](const QString &code) -> bool {
            if (const auto known = moved.constFind(code); known != moved.cend())
                return *known;
            moved.insert(code, false);
            bool changed = cell(s.after, code) != cell(s.held, code);
            for (const QString &m : members.value(code))
                changed = touched(m) || changed;
            moved.insert(code, changed);
            return changed;
        };
        // A total keeps its figure where the user kept it, where the running statement gives it with
        // its items, or where the derivation moved nothing under it; any other follows its items by
        // the rule every writer makes a total by: an item without a row adds nothing, one whose row
        // has no figure leaves its totals without one, and a line without an item code is none of them.
        const auto keeps = [&](const QString &code) {
            return cell(s.after, code) && (s.kept.contains({code, c}) || fromRunning(code) || !touched(code));
        };
        if (const QStringList beside = lines.namesIn(c); !beside.isEmpty()) {
            // Which total the lines no item takes count in is not known: a total not kept moves by the
            // change of its items from what it held.
            const auto figureIn = [&](const QHash<QString, PeriodValues> &figures, const QString &code) {
                return figures.contains(code) ? ColumnFigure{true, cell(figures, code)} : ColumnFigure{};
            };
            CarriedColumn carried;
            carried.before = [&](const QString &code) { return figureIn(s.held, code); };
            carried.after = [&](const QString &code) { return figureIn(s.after, code); };
            carried.given = [&](const QString &code) {
                return cell(s.after, code) && (s.kept.contains({code, c}) || fromRunning(code));
            };
            carried.name = [&](const QString &code) { return s.names.value(code, code); };
            SetLinesBeside(carried, lines, c);
            for (const CarriedTotal &t : CarryTotals(rules, carried))
                if (cell(s.after, t.code) && t.figure != cell(s.after, t.code))
                    out << TotalFix{t.code, c, t.figure};
            continue;
        }
        YearColumn column;
        column.figure = [&](const QString &code) { return cell(s.after, code).has_value(); };
        column.row = [&](const QString &code) { return s.after.contains(code); };
        column.given = keeps;
        column.name = [&](const QString &code) { return s.names.value(code, code); };
        const TotalsWithoutFigure without = TotalsWithoutFigureIn(rules, column);
        // The figure the year holds once its totals follow.
        QHash<QString, std::optional<Amount>> made;
        const std::function<std::optional<Amount>(const QString &)> figure = [&](const QString &code) -> std::optional<Amount> {
            if (!totals.contains(code))
                return s.after.contains(code) ? cell(s.after, code) : std::optional<Amount>(Amount());
            if (const auto known = made.constFind(code); known != made.cend())
                return *known;
            made.insert(code, std::nullopt);
            std::optional<Amount> value;
            if (keeps(code)) {
                value = cell(s.after, code);
            } else if (!without.totals.contains(code)) {
                for (const Formula &f : rules.formulas()) {
                    if (f.target != code || without.formulas.contains(f.id))
                        continue;
                    Amount sum;
                    for (const Term &t : f.terms) {
                        const Amount v = figure(t.code).value_or(Amount());
                        sum = t.sign < 0 ? sum - v : sum + v;
                    }
                    value = sum;
                    break;
                }
            }
            made.insert(code, value);
            return value;
        };
        for (const Formula &f : rules.formulas())
            if (const std::optional<Amount> now = cell(s.after, f.target); now)
                if (const std::optional<Amount> then = figure(f.target); then != now
                    && std::none_of(out.cbegin(), out.cend(), [&](const TotalFix &x) { return x.code == f.target && x.column == c; }))
                    out << TotalFix{f.target, c, then};
    }
    return out;
}

// The totals that follow the items of the statement's year, by the rules of the format the company
// keeps it in.
QList<TotalFix> fixesOf(appserver::Database &db, const QString &companyId, const QString &companyCode,
                        const StatementYear &s)
{
    const StatementFormat format = companyStatementFormat(db, companyId, companyCode, s.table, s.kind, s.year);
    LinesBeside lines = LinesNoItemTakesBeside(db, s.kind, format, s.uncodedBefore, s.uncodedAfter);
    lines.printedBefore = s.printed;
    return totalFixes(s, totalRuleSet(format, s.kind), lines);
}

// The derivation's changes with the totals that follow them, as Replace leaves the tables.
QList<DerivedFigure> changesWithTotals(appserver::Database &db, const QString &companyId, const QString &companyCode,
                                       const DerivationInput &in, const QVariantList &years)
{
    QList<DerivedFigure> changes = changesOf(in);
    for (const StatementYear &s : statementYears(in, changes, HeldFigures::Replace, years)) {
        for (const TotalFix &fix : fixesOf(db, companyId, companyCode, s)) {
            const QString column = periodColumns().at(fix.column);
            const auto same = std::find_if(changes.begin(), changes.end(), [&](const DerivedFigure &f) {
                return f.table == s.table && f.year.trimmed() == s.year && f.code == fix.code && f.column == column;
            });
            const std::optional<Amount> held = s.held.contains(fix.code) ? s.held.value(fix.code)[fix.column] : std::nullopt;
            if (same != changes.end() && fix.figure == held) {
                changes.erase(same);
            } else if (same != changes.end()) {
                same->derived = fix.figure.value_or(Amount());
                same->cleared = !fix.figure;
            } else if (fix.figure != held) {
                changes << DerivedFigure{s.table, s.year, fix.code, s.names.value(fix.code), column, held,
                                         fix.figure.value_or(Amount()), !fix.figure};
            }
        }
    }
    return changes;
}

// The held rows that derived rows take the place of, written where they stand: each its running
// row's name, code and flag and the figures derived for it (with Keep, in the periods it holds none
// for). A row keeps its id, so the statement's order stays: a company's own line lies in the totals
// it lay in. The rows of one set of periods go a few hundred to a statement.
void updateHeldRows(appserver::IAnalyseData &server, const DerivedTable &t, HeldFigures keep)
{
    QMap<QList<int>, QList<QVariantList>> byColumns; // by the period columns a row takes: id, flag, code, name, figures
    for (int r = 0; r < t.running.rowCount(); ++r) {
        const int h = t.replaced.at(r);
        if (h < 0)
            continue;
        QList<int> columns;
        QVariantList figures;
        for (int c = 0; c < 19; ++c)
            if (const std::optional<Amount> &v = t.values.at(r)[c];
                v && !(keep == HeldFigures::Keep && !t.held.isNull(h, t.held.fieldIndex(periodColumns().at(c))))) {
                columns << c;
                figures << v->toWanYuan();
            }
        const QString flag = t.running.asString(r, QStringLiteral("fd_flag")) == u"A" ? QStringLiteral("A") : QStringLiteral("1");
        byColumns[columns] << QVariantList{t.held.value(h, QStringLiteral("id")), flag, t.running.value(r, QStringLiteral("fd_code")),
                                           t.running.value(r, QStringLiteral("fd_name"))}
                                  + figures;
    }
    const QString table = checkedStatementTable(t.target);
    constexpr qsizetype kPerStatement = 200;
    for (auto group = byColumns.cbegin(); group != byColumns.cend(); ++group) {
        QStringList sets{QStringLiteral("fd_flag = v.column2"), QStringLiteral("fd_code = v.column3"),
                         QStringLiteral("fd_name = v.column4")};
        QString oneRow = QStringLiteral("(cast(? as bigint), cast(? as text), cast(? as text), cast(? as text)");
        for (qsizetype k = 0; k < group.key().size(); ++k) {
            sets << periodColumns().at(group.key()[k]) + QStringLiteral(" = v.column%1").arg(k + 5);
            oneRow += QStringLiteral(", cast(? as numeric)");
        }
        oneRow += u')';
        const QList<QVariantList> &rows = *group;
        for (qsizetype at = 0; at < rows.size(); at += kPerStatement) {
            const qsizetype end = std::min(rows.size(), at + kPerStatement);
            QVariantList params;
            for (qsizetype i = at; i < end; ++i)
                params += rows[i];
            server.ExecSQL(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
                               + QStringLiteral(" from (values ") + QStringList(end - at, oneRow).join(u',')
                               + QStringLiteral(") as v where ") + table + QStringLiteral(".id = v.column1"),
                           params);
        }
    }
}

// Writes target's derived rows of the chosen years. A figure is only ever replaced by one derived
// for it: an item without a running row, and a period its running totals give nothing for, keep
// what they hold. A held row stays where it stands; a running row the table has none for is added.
void writeDerivedTable(appserver::IAnalyseData &server, DerivedTable t, HeldFigures keep)
{
    updateHeldRows(server, t, keep);
    const int firstNew = t.held.rowCount();
    for (int r = 0; r < t.running.rowCount(); ++r)
        if (t.replaced[r] < 0)
            appendDerivedRow(t.held, t.running, r, t.values[r]);
    if (t.held.rowCount() > firstNew)
        server.ApplyData(t.target, t.held, firstNew);
}

// A balance sheet column of a period holds the balance at the end of the period's last month,
// where that month has a figure; where it has none, the period keeps the figure it holds (typed in,
// say), for there is nothing to compute it from; with Keep a period that holds a figure keeps it.
// The year-end column keeps what it holds.
void setBalanceSheetPeriods(appserver::IAnalyseData &server, const QString &companyCode, const QVariantList &years,
                            HeldFigures keep)
{
    QStringList sets;
    for (const auto &[period, month] : BalancePeriods) {
        const QString p = QLatin1String(period), m = QLatin1String(month);
        sets << p + QStringLiteral("=coalesce(") + (keep == HeldFigures::Keep ? p + u',' + m : m + u',' + p) + u')';
    }
    QVariantList params{companyCode};
    params += years;
    server.ExecSQL(QStringLiteral("update db_zich set ") + sets.join(u',') + QStringLiteral(" where fd_comcode=? and fd_date in (")
                       + placeholders(years.size()) + u')',
                   params);
}

QString statementCaption(const QString &table)
{
    const EntryStatement *s = findEntryStatementOfTable(table);
    return s ? s->caption : table;
}

QVariantList yearParameters(const QStringList &years)
{
    if (years.isEmpty())
        throw StatementError(derivationFailedText(), QStringLiteral("no year chosen"));
    QVariantList params;
    for (const QString &y : years)
        params << boundText(y.trimmed());
    return params;
}

// The derivation of the years; with expected, only when the tables still give its changes.
void derive(const QString &companyCode, const QStringList &years, const QString &companyId, const QString &companyName,
            HeldFigures keep, const DerivationPlan *expected)
{
    const QVariantList yearParams = yearParameters(years);
    const QString company = boundText(companyCode);
    try {
        std::unique_ptr<appserver::IAnalyseData> server = appserver::CoAnalyseData::Create();
        appserver::Database &db = appserver::AppServer::database();
        // A second derivation of the same years waits, so it does not add the rows again.
        StatementWrite write(db, {companyId, company, companyName},
                             {QStringLiteral("db_lir"), QStringLiteral("db_xianj"), QStringLiteral("db_zich")});
        const DerivationInput in = readDerivationInput(*server, company, yearParams);
        // The totals follow the items as the derivation leaves them, in the formats the years are
        // kept in before it writes.
        QList<std::pair<StatementYear, QList<TotalFix>>> fixes;
        for (const StatementYear &s : statementYears(in, changesOf(in), keep, yearParams))
            fixes.append({s, fixesOf(db, companyId, company, s)});
        if (expected) {
            const QList<DerivedFigure> now = changesWithTotals(db, companyId, company, in, yearParams);
            if (now != expected->changes) {
                // Where the two differ: the years and statements another program wrote.
                QStringList changedYears, changedTables;
                for (const QList<DerivedFigure> *list : {&now, &expected->changes})
                    for (const DerivedFigure &f : *list)
                        if (!now.contains(f) || !expected->changes.contains(f)) {
                            changedYears << f.year;
                            changedTables << f.table;
                        }
                changedYears.removeDuplicates();
                changedTables.removeDuplicates();
                throw DerivationChangedError(companyName.isEmpty() ? companyCode : companyName, changedYears,
                                             changedTables);
            }
        }
        writeDerivedTable(*server, in.income, keep);
        writeDerivedTable(*server, in.cashFlow, keep);
        setBalanceSheetPeriods(*server, company, yearParams, keep);
        for (const auto &[s, yearFixes] : std::as_const(fixes))
            for (const TotalFix &fix : yearFixes)
                server->ExecSQL(QStringLiteral("update ") + s.table + QStringLiteral(" set ") + periodColumns().at(fix.column)
                                    + QStringLiteral("=? where fd_comcode=? and fd_date=? and trim(fd_code)=?"),
                                {fix.figure ? QVariant(fix.figure->toWanYuan()) : QVariant(QMetaType::fromType<double>()),
                                 company, s.year, fix.code});
        QStringList written;
        for (const QVariant &y : yearParams)
            written << y.toString();
        for (const char *table : {"db_lir", "db_xianj", "db_zich"})
            write.wrote(QLatin1String(table), written);
        write.commit();
    } catch (const StatementError &) {
        throw;
    } catch (const appserver::ServerError &) {
        // Its text says why (a full disk, a lost connection), as every writer shows it.
        throw;
    } catch (const std::exception &e) {
        throw StatementError(platform::Because(derivationFailedText(), QString::fromStdString(e.what())));
    }
}

} // namespace

QStringList LoadDerivationYears(const QString &companyCode)
{
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select distinct fd_date from db_lirc where fd_comcode=? order by fd_date desc"),
                     {boundText(companyCode)});
    QStringList years;
    for (int r = 0; r < rows.rowCount(); ++r)
        years << rows.asString(r, 0);
    return years;
}

PeriodValues derivePeriodValues(const std::array<std::optional<Amount>, 12> &s)
{
    PeriodValues v;
    v[0] = s[0];
    for (int n = 1; n < 12; ++n)
        v[n] = difference(s[n], s[n - 1]);
    v[12] = s[2];
    v[13] = difference(s[5], s[2]);
    v[14] = difference(s[8], s[5]);
    v[15] = difference(s[11], s[8]);
    v[16] = s[5];
    v[17] = difference(s[11], s[5]);
    v[18] = s[11];
    return v;
}

QString derivationDoneText()
{
    return QStringLiteral("计算完成!");
}

QString derivationFailedText()
{
    return QStringLiteral("数据异常！");
}

int DerivationPlan::replacedFigures() const
{
    return int(std::count_if(changes.cbegin(), changes.cend(), [](const DerivedFigure &f) { return f.held.has_value(); }));
}

QStringList DerivationPlan::replacedItems() const
{
    QStringList names;
    for (const DerivedFigure &f : changes)
        if (f.held && !names.contains(f.item))
            names << f.item;
    return names;
}

QString derivationReplaceQuestion(const DerivationPlan &plan)
{
    QStringList years, tables;
    for (const DerivedFigure &f : plan.changes)
        if (f.held) {
            years << f.year;
            tables << statementCaption(f.table);
        }
    years.removeDuplicates();
    tables.removeDuplicates();
    return years.join(u'、') + QStringLiteral("年的") + tables.join(u'、')
           + QStringLiteral("已有数据，本次计算将改变其中的%1个数据（").arg(plan.replacedFigures())
           + NamedInQuestion(plan.replacedItems())
           + QStringLiteral("）。是否替换？\n选“否”则保留这些数据，只计算空缺的数据。");
}

QString derivationReplaceUnseenQuestion(const DerivationPlan &plan)
{
    QStringList years;
    for (const QString &y : plan.years)
        years << y.trimmed();
    return years.join(u'、') + QStringLiteral("年的利润表、现金流量表和资产负债表中与本次计算结果不同的已有数据将被替换。是否替换？\n"
                                              "选“否”则保留已有的数据，只计算空缺的数据。");
}

DerivationChangedError::DerivationChangedError(const QString &companyName, const QStringList &years,
                                               const QStringList &tables)
    : StatementError(QStringLiteral("在本次计算期间，另一程序更改了“") + companyName + u'”' + years.join(u'、')
                     + QStringLiteral("年的")
                     + [&tables] {
                           QStringList captions;
                           for (const QString &t : tables)
                               captions << statementCaption(t);
                           return captions.join(u'、');
                       }()
                     + QStringLiteral("，本次计算没有写入任何数据。请查看后重新计算。"))
{
}

DerivationPlan PlanDerivation(const QString &companyCode, const QStringList &years, const QString &companyId)
{
    const QVariantList yearParams = yearParameters(years);
    std::unique_ptr<appserver::IAnalyseData> server = appserver::CoAnalyseData::Create();
    DerivationPlan plan;
    plan.companyCode = companyCode;
    plan.years = years;
    plan.changes = changesWithTotals(appserver::AppServer::database(), companyId, boundText(companyCode),
                                     readDerivationInput(*server, boundText(companyCode), yearParams), yearParams);
    return plan;
}

void DeriveFromCumulative(const QString &companyCode, const QStringList &years, const QString &companyId,
                          const QString &companyName)
{
    derive(companyCode, years, companyId, companyName, HeldFigures::Replace, nullptr);
}

void DeriveAsPlanned(const DerivationPlan &plan, HeldFigures held, const QString &companyId, const QString &companyName)
{
    derive(plan.companyCode, plan.years, companyId, companyName, held, &plan);
}

} // namespace statements
