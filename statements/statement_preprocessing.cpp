#include "statements/statement_preprocessing.h"

#include "analysis/derived_rows.h"
#include "analysis/item_values.h"
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "statements/periods.h"
#include "statements/statement_gaps.h"
#include "statements/statement_write.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

const QString Zich = QStringLiteral("db_zich");
const QString MarkerCode = QStringLiteral("x00001");

// The codes the derived rows of a statement (0 the balance sheet, 1 the income statement) are made of
// and made into.
QStringList RuleCodes(int Statement)
{
    QStringList codes;
    for (const TDerivedRowRule &rule : DerivedRowRules())
        if (rule.Statement == Statement) {
            codes << rule.Code;
            for (const auto &[code, sign] : rule.Sources)
                codes << code;
        }
    return codes;
}

QStringList BalanceCodes()
{
    return RuleCodes(0);
}

QStringList IncomeCodes()
{
    return RuleCodes(1) << QStringLiteral("401607") << QStringLiteral("414506") << MarkerCode;
}

QString Marks(qsizetype n)
{
    return QStringList(n, QStringLiteral("?")).join(u',');
}

double Number(const std::optional<double> &v)
{
    return v ? *v : 0.0;
}

// A derived figure as the tables keep it (six decimals, the server's precision): read back, it
// equals what was derived, so a later run finds nothing changed.
double AsStored(double v)
{
    return AsStoredFigure(v);
}

// The rules over the rows in memory; rows keep the order the table would give them.
class Rules {
public:
    // FollowOnly: only the rows that are all derived take the figures their items make now;
    // nothing is inserted and no other row is changed.
    Rules(QList<TDerivedRow> &rows, const QString &company, bool followOnly = false)
        : m_rows(rows), m_company(company), m_followOnly(followOnly)
    {
    }

    // The codes of the period (table, year and column) that the statement's stored totals say hold no
    // figure: a row derived of one of them, or over one, is not made.
    QHash<QString, QStringList> absent;

    bool Absent(const QString &table, const QString &year, const QString &column, const QString &code) const
    {
        if (absent.isEmpty())
            return false;
        const auto codes = absent.constFind(table + u'\x1f' + year + u'\x1f' + column);
        return codes != absent.cend() && codes->contains(code);
    }

    TDerivedRow *First(const QString &table, const QString &year, const QString &code)
    {
        for (TDerivedRow &r : m_rows)
            if (r.Table == table && r.Year == year && r.Code == code)
                return &r;
        return nullptr;
    }

    // The value of the first row of the code; 0 without a row or with an empty cell.
    double V(const QString &table, const QString &year, const QString &code, const QString &column)
    {
        const TDerivedRow *r = First(table, year, code);
        return r ? Number(r->Values.value(column)) : 0.0;
    }

    // As an update statement: every row of the code gets the value (an empty cell already reads 0).
    void Set(const QString &table, const QString &year, const QString &code, const QString &column, double value)
    {
        for (TDerivedRow &r : m_rows)
            if (r.Table == table && r.Year == year && r.Code == code && (value != 0 || r.Values.value(column)))
                r.Values[column] = AsStored(value);
    }

    void Insert(const QString &table, const QString &code, const QString &name, const QString &year,
                const QString &column, double value)
    {
        // A summary row of 0 adds nothing a missing row does not read already.
        if (value == 0 && code != MarkerCode)
            return;
        TDerivedRow r;
        r.Table = table;
        r.Code = code;
        r.Name = name;
        r.Year = year;
        r.Company = m_company;
        r.Flag = QStringLiteral("A");
        r.Inserted = true;
        r.Values[column] = AsStored(value);
        m_rows << r;
    }

    // Whether every row of the code is auxiliary: derived earlier, not the user's own figure.
    bool OnlyDerived(const QString &table, const QString &year, const QString &code) const
    {
        bool any = false;
        for (const TDerivedRow &r : std::as_const(m_rows))
            if (r.Table == table && r.Year == year && r.Code == code) {
                if (r.Flag != u"A")
                    return false;
                any = true;
            }
        return any;
    }

    // Insert when there is no row, set when the first row reads exactly 0, else leave. A derived
    // row follows its sources: a figure corrected since the last run reaches it.
    void Complete(const QString &table, const QString &code, const QString &name, const QString &year,
                  const QString &column, double value)
    {
        if (m_followOnly) {
            if (OnlyDerived(table, year, code))
                Set(table, year, code, column, value);
            return;
        }
        if (!First(table, year, code))
            Insert(table, code, name, year, column, value);
        else if (V(table, year, code, column) == 0.0 || OnlyDerived(table, year, code))
            Set(table, year, code, column, value);
    }

    // Whether the item is a line of the statement without a number in the period: its own row (not a
    // derived one) with an empty cell. A figure made of it would take that for 0.
    bool Unfilled(const QString &table, const QString &year, const QString &code, const QString &column) const
    {
        for (const TDerivedRow &r : std::as_const(m_rows))
            if (r.Table == table && r.Year == year && r.Code == code && r.Flag != u"A")
                return !r.Values.value(column);
        return false;
    }

    bool AnyUnfilled(const QString &table, const QString &year, const QStringList &codes, const QString &column) const
    {
        return std::any_of(codes.cbegin(), codes.cend(),
                           [&](const QString &code) { return Unfilled(table, year, code, column); });
    }

    // A figure whose sources are not all given is not made: a derived row of it holds none.
    void LeaveUnmade(const QString &table, const QString &code, const QString &year, const QString &column)
    {
        if (!OnlyDerived(table, year, code))
            return;
        for (TDerivedRow &r : m_rows)
            if (r.Table == table && r.Year == year && r.Code == code)
                r.Values[column] = std::nullopt;
    }

    // The marker of the selling-expense merge: one row per table and year, a cell per period.
    void Mark(const QString &table, const QString &year, const QString &column, double value)
    {
        if (First(table, year, MarkerCode))
            Set(table, year, MarkerCode, column, value);
        else
            Insert(table, MarkerCode, QStringLiteral("temp"), year, column, value);
    }

    // Whether the marker holds a figure for the period and 414506 still equals it: merged before.
    bool Merged(const QString &table, const QString &year, const QString &column)
    {
        const TDerivedRow *marker = First(table, year, MarkerCode);
        return marker && marker->Values.value(column)
               && *marker->Values.value(column) == V(table, year, QStringLiteral("414506"), column);
    }

    void Apply(const QString &year, const QString &column, bool cumulative)
    {
        const QString income = cumulative ? QStringLiteral("db_lirc") : QStringLiteral("db_lir");
        for (const TDerivedRowRule &rule : DerivedRowRules()) {
            const QString table = rule.Statement == 0 ? Zich : income;
            double value = 0;
            QStringList sources;
            for (const auto &[code, sign] : rule.Sources) {
                value += sign * V(table, year, code, column);
                sources << code;
            }
            // A 利润总额 without a figure in the period, the system's own row too (its items could not
            // make it up), makes no net profit: a derived one goes with it rather than read it as 0.
            if (rule.NoneOverAnEmptyFirst)
                if (const TDerivedRow *first = First(table, year, sources.first()); first && !first->Values.value(column)) {
                    LeaveUnmade(table, rule.Code, year, column);
                    continue;
                }
            if (AnyUnfilled(table, year, sources, column) || Absent(table, year, column, rule.Code))
                LeaveUnmade(table, rule.Code, year, column);
            else if (m_followOnly || !rule.FillsBelowZero)
                Complete(table, rule.Code, rule.Name, year, column, value);
            else if (!First(table, year, rule.Code))
                Insert(table, rule.Code, rule.Name, year, column, value);
            else if (V(table, year, rule.Code, column) < 0.00001 || OnlyDerived(table, year, rule.Code))
                Set(table, year, rule.Code, column, value);
        }
        // The selling-expense merge changes the user's own row: only a report run does it.
        if (m_followOnly)
            return;

        if (!cumulative) {
            const double a = V(income, year, QStringLiteral("401607"), column);
            const double b = V(income, year, QStringLiteral("414506"), column);
            const double c = V(income, year, MarkerCode, column);
            if (a != b && (b != c || (b == 0 && c == 0 && a != 0))) {
                Set(income, year, QStringLiteral("414506"), column, a + b);
                Mark(income, year, column, a + b);
            }
        } else {
            // The first two rows of either code, in table order; one row counts twice.
            QList<double> found;
            for (const TDerivedRow &r : std::as_const(m_rows))
                if (found.size() < 2 && r.Table == income && r.Year == year
                    && (r.Code == u"401607" || r.Code == u"414506"))
                    found << Number(r.Values.value(column));
            const double x = found.value(0, 0.0);
            const double y = found.size() > 1 ? found.at(1) : x;
            // Once per company, year and period: the marker says it was merged.
            if (x != y && !Merged(income, year, column)) {
                Set(income, year, QStringLiteral("414506"), column, x + y);
                Mark(income, year, column, x + y);
            }
        }
    }

private:
    QList<TDerivedRow> &m_rows;
    QString m_company;
    bool m_followOnly;
};

bool Changed(const TDerivedRow &r)
{
    if (r.Inserted)
        return true;
    for (auto it = r.Values.cbegin(); it != r.Values.cend(); ++it)
        if (r.Stored.value(it.key()) != it.value())
            return true;
    return false;
}

} // namespace

void TStatementDerivation::Clear()
{
    m_rows.clear();
}

void TStatementDerivation::Prepare(const QString &Company, const QList<std::pair<QString, QString>> &Periods,
                                   bool Cumulative)
{
    Prepare(appserver::AppServer::database(), Company, Periods, Cumulative, false);
}

void TStatementDerivation::Prepare(appserver::Database &Db, const QString &Company,
                                   const QList<std::pair<QString, QString>> &Periods, bool Cumulative, bool FollowOnly)
{
    m_rows.clear();
    QStringList years;
    QStringList columns;
    for (const auto &[year, column] : Periods) {
        if (!years.contains(year))
            years << year;
        const QString checked = CheckedPeriodColumn(column);
        if (!columns.contains(checked))
            columns << checked;
    }
    if (Periods.isEmpty())
        return;

    const QString income = Cumulative ? QStringLiteral("db_lirc") : QStringLiteral("db_lir");
    const QList<std::pair<QString, QStringList>> reads{{Zich, BalanceCodes()}, {income, IncomeCodes()}};
    for (const auto &[table, codes] : reads) {
        QVariantList params{Company};
        for (const QString &y : std::as_const(years))
            params << y;
        for (const QString &c : codes)
            params << c;
        const dataset::DataSet rows = Db.query(
            QStringLiteral("select fd_code, fd_name, fd_date, fd_flag, %1 from %2 where fd_comcode = ? "
                           "and fd_date in (%3) and fd_code in (%4) order by id")
                .arg(columns.join(QStringLiteral(", ")), table, Marks(years.size()), Marks(codes.size())),
            params);
        for (int r = 0; r < rows.rowCount(); ++r) {
            TDerivedRow row;
            row.Table = table;
            row.Code = rows.asString(r, 0);
            row.Name = rows.asString(r, 1);
            row.Year = rows.asString(r, 2);
            row.Company = Company;
            row.Flag = rows.asString(r, 3);
            for (int c = 0; c < columns.size(); ++c) {
                const QVariant v = rows.value(r, 4 + c);
                std::optional<double> value;
                if (v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty()) {
                    bool ok = false;
                    const double d = v.toDouble(&ok);
                    value = ok ? d : 0.0;
                }
                row.Stored.insert(columns.at(c), value);
            }
            row.Values = row.Stored;
            m_rows << row;
        }
    }

    Rules rules(m_rows, Company, FollowOnly);
    // Only a row to derive where the year has none of its own, over a member without a row of its own,
    // can be over a missing member: the statement's reading is asked for those years alone, all of
    // them at once. A year without a row of any code the rules read derives nothing, whatever the
    // reading says: it is not asked either.
    if (!FollowOnly) {
        QSet<QString> ownRows, anyRows; // by table, year and code; by table and year
        for (const TDerivedRow &r : std::as_const(m_rows)) {
            anyRows.insert(r.Table + u'\x1f' + r.Year);
            if (r.Flag != u"A")
                ownRows.insert(r.Table + u'\x1f' + r.Year + u'\x1f' + r.Code);
        }
        const auto mayDeriveOverRowless = [&](const QString &Table, const QString &Year) {
            if (!anyRows.contains(Table + u'\x1f' + Year))
                return false;
            const QString year = Table + u'\x1f' + Year + u'\x1f';
            const auto ownRow = [&](const QString &Code) { return ownRows.contains(year + Code); };
            for (const TDerivedRowRule &rule : DerivedRowRules())
                if ((rule.Statement == 0) == (Table == Zich) && !ownRow(rule.Code)
                    && std::any_of(rule.Sources.cbegin(), rule.Sources.cend(), [&](const auto &S) { return !ownRow(S.first); }))
                    return true;
            return false;
        };
        QHash<QString, bool> mayDerive; // by table and year
        QList<statements::StatementPeriod> asked;
        for (const auto &[year, column] : Periods)
            for (const QString &table : {Zich, income}) {
                const QString key = table + u'\x1f' + year;
                auto may = mayDerive.constFind(key);
                if (may == mayDerive.cend())
                    may = mayDerive.insert(key, mayDeriveOverRowless(table, year));
                if (*may)
                    asked << statements::StatementPeriod{table, year, CheckedPeriodColumn(column)};
            }
        const QList<std::optional<TStatementGap>> gaps = statements::FindStatementGaps(Company, asked);
        for (qsizetype i = 0; i < asked.size(); ++i)
            if (gaps[i])
                rules.absent.insert(asked[i].Table + u'\x1f' + asked[i].Year + u'\x1f' + asked[i].Column, gaps[i]->AbsentCodes);
    }
    for (const auto &[year, column] : Periods)
        rules.Apply(year, CheckedPeriodColumn(column), Cumulative);
}

QList<const TDerivedRow *> TStatementDerivation::ChangedRows() const
{
    QList<const TDerivedRow *> out;
    for (const TDerivedRow &r : m_rows)
        if (Changed(r))
            out << &r;
    return out;
}

void TStatementDerivation::Store() const
{
    Store(appserver::AppServer::database());
}

void TStatementDerivation::Store(appserver::Database &db, const QString &OnlyTable) const
{
    for (const TDerivedRow *r : ChangedRows()) {
        if (!OnlyTable.isEmpty() && r->Table.compare(OnlyTable, Qt::CaseInsensitive) != 0)
            continue;
        const QString table = CheckedStatementTable(r->Table);
        if (r->Inserted) {
            QStringList columns{QStringLiteral("fd_code"), QStringLiteral("fd_name"), QStringLiteral("fd_date"),
                                QStringLiteral("fd_comcode"), QStringLiteral("fd_flag")};
            QVariantList values{r->Code, r->Name, r->Year, r->Company, r->Flag};
            for (auto it = r->Values.cbegin(); it != r->Values.cend(); ++it)
                if (it.value()) {
                    columns << CheckedPeriodColumn(it.key());
                    values << *it.value();
                }
            db.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(table, columns.join(QStringLiteral(", ")), Marks(columns.size())),
                       values);
            continue;
        }
        for (auto it = r->Values.cbegin(); it != r->Values.cend(); ++it) {
            if (r->Stored.value(it.key()) == it.value())
                continue;
            db.execute(QStringLiteral("update %1 set %2 = ? where fd_comcode = ? and fd_code = ? and fd_date = ?")
                           .arg(table, CheckedPeriodColumn(it.key())),
                       {it.value() ? QVariant(*it.value()) : QVariant(QMetaType::fromType<double>()), r->Company,
                        r->Code, r->Year});
        }
    }
}

int DeriveStatementRows(const QString &Company, const QList<std::pair<QString, QString>> &Periods, bool Cumulative)
{
    appserver::Database &db = appserver::AppServer::database();
    // What is read below stays so until the rows derived from it are written.
    statements::StatementWrite write(db, {QString(), Company, QString()},
                                     {Zich, Cumulative ? QStringLiteral("db_lirc") : QStringLiteral("db_lir")});
    TStatementDerivation derivation;
    derivation.Prepare(db, Company, Periods, Cumulative, false);
    derivation.Store(db);
    write.commit();
    return int(derivation.ChangedRows().size());
}

int FollowDerivedRows(appserver::Database &Db, const QString &Company, const QString &Table, const QStringList &Years)
{
    const QString table = Table.toLower();
    if ((table != Zich && table != u"db_lir" && table != u"db_lirc") || Years.isEmpty())
        return 0;
    QList<std::pair<QString, QString>> periods;
    for (const QString &year : Years)
        for (const QString &column : statements::periodColumns())
            periods.append({year, column});
    TStatementDerivation derivation;
    derivation.Prepare(Db, Company, periods, table == u"db_lirc", true);
    int changed = 0;
    for (const TDerivedRow *r : derivation.ChangedRows())
        if (r->Table == table)
            ++changed;
    derivation.Store(Db, table);
    return changed;
}

void FollowDerivedRows(QList<TDerivedRow> &Rows, const QString &Table, const QStringList &Years)
{
    const QString table = Table.toLower();
    if (DerivationCodes(table).isEmpty())
        return;
    Rules rules(Rows, QString(), true);
    for (const QString &year : Years)
        for (const QString &column : statements::periodColumns())
            rules.Apply(year, CheckedPeriodColumn(column), table == u"db_lirc");
}

QStringList DerivationCodes(const QString &Table)
{
    const QString table = Table.toLower();
    if (table == Zich)
        return BalanceCodes();
    if (table == u"db_lir" || table == u"db_lirc")
        return IncomeCodes();
    return {};
}

QStringList FollowedDerivedCodes(const QString &Table)
{
    const QString table = Table.toLower();
    const int statement = table == Zich ? 0 : table == u"db_lir" || table == u"db_lirc" ? 1 : -1;
    QStringList codes;
    for (const TDerivedRowRule &rule : DerivedRowRules())
        if (rule.Statement == statement)
            codes << rule.Code;
    return codes;
}

QList<std::pair<QString, QString>> StatementPeriodsOf(const QString &Company, bool Cumulative)
{
    const QStringList &columns = statements::periodColumns();
    QStringList counts;
    for (const QString &c : columns)
        counts << QStringLiteral("count(%1)").arg(c);
    const QStringList tables = Cumulative ? QStringList{QStringLiteral("db_lirc")}
                                          : QStringList{Zich, QStringLiteral("db_lir")};
    QList<std::pair<QString, QString>> periods;
    for (const QString &table : tables) {
        const dataset::DataSet rows = appserver::AppServer::database().query(
            QStringLiteral("select fd_date, %1 from %2 where fd_comcode = ? and fd_date is not null group by fd_date "
                           "order by fd_date")
                .arg(counts.join(QStringLiteral(", ")), table),
            {Company});
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int c = 0; c < columns.size(); ++c) {
                const std::pair<QString, QString> period{rows.asString(r, 0).trimmed(), columns.at(c)};
                if (rows.asInteger(r, c + 1) > 0 && !period.first.isEmpty() && !periods.contains(period))
                    periods << period;
            }
    }
    return periods;
}

int DeriveAllStatementRows(const QString &Company)
{
    int changed = 0;
    for (const bool cumulative : {false, true})
        if (const QList<std::pair<QString, QString>> periods = StatementPeriodsOf(Company, cumulative);
            !periods.isEmpty())
            changed += DeriveStatementRows(Company, periods, cumulative);
    return changed;
}
