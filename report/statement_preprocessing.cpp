/*
 * Works out statement figures from other rows, in memory, and offers the results to code that
 * reads the statements. Prepare loads the needed rows of one company, keeps each cell both as
 * stored and as a working value, and lets Rules change the working values or add rows.
 * ChangedRows, ApplyTo and SumAdjustment then use the difference between the two, so they have
 * nothing to give before Prepare has run. runDerivation holds the shared object and connects it to
 * the sums over the tables.
 */
#include "report/statement_preprocessing.h"

#include "shell/data_module.h"
#include "analysis/item_values.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace {

const QString Zich = QStringLiteral("db_zich");

// Net-value rules on the balance sheet: target, name of an inserted row, gross, deducted.
struct NetRule {
    const char *target;
    const char *name;
    const char *gross;
    const char *deducted;
};
// Each target is gross minus deducted. No target is the gross or deducted code of another rule, so
// their order does not affect the values; a new rule that breaks this would make the order count.
const NetRule NetRules[] = {
    {"111002", "短期投资净额", "111904", "111503"},
    {"113001", "应收账款净额", "113904", "113503"},
    {"115001", "存货净额", "115903", "115502"},
    {"131903", "固定资产净值", "131904", "131502"},
};
const char *const LongTermParts[] = {"121003", "121002", "121004", "121005", "121001"};

// Every balance code that the rules read or write has to be listed, because Prepare loads nothing
// else. A target left out would look missing to First, and Insert would add a second row beside
// the stored one.
QStringList BalanceCodes()
{
    QStringList codes;
    for (const NetRule &r : NetRules)
        codes << QString::fromLatin1(r.target) << QString::fromLatin1(r.gross) << QString::fromLatin1(r.deducted);
    codes << QStringLiteral("121100");
    for (const char *c : LongTermParts)
        codes << QString::fromLatin1(c);
    return codes;
}

QStringList IncomeCodes()
{
    return {QStringLiteral("440100"), QStringLiteral("430100"), QStringLiteral("431501"), QStringLiteral("431582"),
            QStringLiteral("401003"), QStringLiteral("401901"), QStringLiteral("401607"), QStringLiteral("414506"),
            QStringLiteral("x00001")};
}

// Gives ?,?,? for 3. Zero would leave the in clause empty, which Prepare avoids by returning early
// when there are no periods.
QString Marks(qsizetype n)
{
    return QStringList(n, QStringLiteral("?")).join(u',');
}

double Number(const std::optional<double> &v)
{
    return v ? *v : 0.0;
}

// The rules over the rows in memory; rows keep the order the table would give them.
class Rules {
public:
    explicit Rules(QList<TDerivedRow> &rows, const QString &company) : m_rows(rows), m_company(company) {}

    // The pointer leads into the list, so it must not be kept across Insert, whose append can move
    // the rows.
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

    // As an update statement: every row of the code gets the value.
    void Set(const QString &table, const QString &year, const QString &code, const QString &column, double value)
    {
        // V reads the first row only, while this changes every row of the code. Without such a row
        // nothing happens.
        for (TDerivedRow &r : m_rows)
            if (r.Table == table && r.Year == year && r.Code == code)
                r.Values[column] = value;
    }

    // Stored stays empty, so the full value counts as the change in SumAdjustment. Only one column
    // is filled; for another period of the same year Complete finds this row, reads 0 in the new
    // column and sets it there.
    void Insert(const QString &table, const QString &code, const QString &name, const QString &year,
                const QString &column, double value)
    {
        TDerivedRow r;
        r.Table = table;
        r.Code = code;
        r.Name = name;
        r.Year = year;
        r.Company = m_company;
        r.Flag = QStringLiteral("A");
        r.Inserted = true;
        r.Values[column] = value;
        m_rows << r;
    }

    // Insert when there is no row, set when the first row reads exactly 0, else leave.
    void Complete(const QString &table, const QString &code, const QString &name, const QString &year,
                  const QString &column, double value)
    {
        // An empty cell also reads 0 and is filled. With gross 500 and deducted 40, a missing or
        // zero target becomes 460, while a stored 455 stays.
        if (!First(table, year, code))
            Insert(table, code, name, year, column, value);
        else if (V(table, year, code, column) == 0.0)
            Set(table, year, code, column, value);
    }

    void Apply(const QString &year, const QString &column, bool cumulative)
    {
        for (const NetRule &rule : NetRules) {
            const double value = V(Zich, year, QString::fromLatin1(rule.gross), column)
                - V(Zich, year, QString::fromLatin1(rule.deducted), column);
            Complete(Zich, QString::fromLatin1(rule.target), QString::fromUtf8(rule.name), year, column, value);
        }

        double longTerm = 0;
        for (const char *part : LongTermParts)
            longTerm += V(Zich, year, QString::fromLatin1(part), column);
        const QString longTermCode = QStringLiteral("121100");
        // The test here is below 0.00001, not equal to 0 as in Complete, so a negative total is
        // replaced too: a stored -5 becomes 70 when the parts add up to 70.
        if (!First(Zich, year, longTermCode))
            Insert(Zich, longTermCode, QStringLiteral("长期投资"), year, column, longTerm);
        else if (V(Zich, year, longTermCode, column) < 0.00001)
            Set(Zich, year, longTermCode, column, longTerm);

        const QString income = cumulative ? QStringLiteral("db_lirc") : QStringLiteral("db_lir");
        const double netProfit = V(income, year, QStringLiteral("430100"), column)
            - V(income, year, QStringLiteral("431501"), column) - V(income, year, QStringLiteral("431582"), column);
        Complete(income, QStringLiteral("440100"), QStringLiteral("净利润"), year, column, netProfit);
        Complete(income, QStringLiteral("401003"), QStringLiteral("营业收入"), year, column,
                 V(income, year, QStringLiteral("401901"), column));

        if (!cumulative) {
            const double a = V(income, year, QStringLiteral("401607"), column);
            const double b = V(income, year, QStringLiteral("414506"), column);
            const double c = V(income, year, QStringLiteral("x00001"), column);
            // x00001 records the sum written to 414506, so equal non-zero b and c mean the
            // addition was already made. With a 10, b 5 and no x00001 row, 414506 becomes 15 and a
            // marker of 15 is added; read back, b and c are equal and stop another addition. When
            // b and c are both 0, the last part lets the first addition through.
            if (a != b && (b != c || (b == 0 && c == 0 && a != 0))) {
                Set(income, year, QStringLiteral("414506"), column, a + b);
                Insert(income, QStringLiteral("x00001"), QStringLiteral("temp"), year, column, a + b);
            }
        } else {
            // The first two rows of either code, in table order; one row counts twice.
            QList<double> found;
            for (const TDerivedRow &r : std::as_const(m_rows))
                if (found.size() < 2 && r.Table == income && r.Year == year
                    && (r.Code == u"401607" || r.Code == u"414506"))
                    found << Number(r.Values.value(column));
            const double x = found.value(0, 0.0);
            // Rows of 30 and 20 make 414506 read 50. A single row gives x equal to y and changes
            // nothing, as do two rows of the same value.
            const double y = found.size() > 1 ? found.at(1) : x;
            if (x != y)
                Set(income, year, QStringLiteral("414506"), column, x + y);
        }
    }

private:
    QList<TDerivedRow> &m_rows;
    QString m_company;
};

bool Changed(const TDerivedRow &r)
{
    if (r.Inserted)
        return true;
    // The comparison is between optionals, so an empty cell that a rule set to 0 counts as
    // changed.
    for (auto it = r.Values.cbegin(); it != r.Values.cend(); ++it)
        if (r.Stored.value(it.key()) != it.value())
            return true;
    return false;
}

} // namespace

bool CodeMatchesPattern(const QString &Code, const QString &Pattern)
{
    // Small patterns: plain recursion on "%" is enough.
    std::function<bool(qsizetype, qsizetype)> match = [&](qsizetype c, qsizetype p) -> bool {
        if (p == Pattern.size())
            return c == Code.size();
        if (Pattern.at(p) == u'%') {
            // k runs up to and including the end of the code, so a percent sign can stand for
            // nothing: 4315% matches 4315 as well as 431501.
            for (qsizetype k = c; k <= Code.size(); ++k)
                if (match(k, p + 1))
                    return true;
            return false;
        }
        if (c == Code.size())
            return false;
        if (Pattern.at(p) != u'_' && Pattern.at(p) != Code.at(c))
            return false;
        return match(c + 1, p + 1);
    };
    return match(0, 0);
}

void TStatementDerivation::Clear()
{
    m_rows.clear();
}

void TStatementDerivation::Prepare(const QString &Company, const QList<std::pair<QString, QString>> &Periods,
                                   bool Cumulative)
{
    // Cleared before the early return below, so a call without periods leaves no rows of an
    // earlier run.
    m_rows.clear();
    QStringList years;
    QStringList columns;
    for (const auto &[year, column] : Periods) {
        if (!years.contains(year))
            years << year;
        // Column names become part of the statement text, since a placeholder can stand only for a
        // value; hence the check before use.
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
        // The order by id decides which of several rows of a code First finds. Every year is read
        // with every column, even in pairs that were not asked for; the rules run only on the
        // given pairs.
        const dataset::DataSet rows = Tdm::OpenSQL(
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
                // A blank cell stays without a value, while text that is no number becomes 0. Both
                // read 0 in the rules, but only the blank one counts as changed when a rule sets
                // 0.
                if (v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty()) {
                    bool ok = false;
                    const double d = v.toDouble(&ok);
                    value = ok ? d : 0.0;
                }
                row.Stored.insert(columns.at(c), value);
            }
            // Both copies start equal, so any later difference is the work of the rules.
            row.Values = row.Stored;
            m_rows << row;
        }
    }

    Rules rules(m_rows, Company);
    for (const auto &[year, column] : Periods)
        rules.Apply(year, CheckedPeriodColumn(column), Cumulative);
}

// The pointers lead into m_rows and must not be used after the next Prepare or Clear.
QList<const TDerivedRow *> TStatementDerivation::ChangedRows() const
{
    QList<const TDerivedRow *> out;
    for (const TDerivedRow &r : m_rows)
        if (Changed(r))
            out << &r;
    return out;
}

void TStatementDerivation::ApplyTo(dataset::DataSet &Snapshot) const
{
    const QList<const TDerivedRow *> changed = ChangedRows();
    if (changed.isEmpty())
        return;
    // The key has no table name, so changed rows of the balance and income tables alike are looked
    // up in the one snapshot given. A row it does not hold is passed over.
    const dataset::DataSet::KeyIndex index =
        Snapshot.buildIndex({QStringLiteral("fd_code"), QStringLiteral("fd_comcode"), QStringLiteral("fd_date")});
    for (const TDerivedRow *r : changed) {
        if (r->Inserted)
            continue;
        const QList<int> rows = index.rows({r->Code, r->Company, r->Year});
        for (auto it = r->Values.cbegin(); it != r->Values.cend(); ++it) {
            // Only cells changed by a rule are written; the others keep what the snapshot holds.
            if (r->Stored.value(it.key()) == it.value())
                continue;
            for (int row : rows)
                Snapshot.setValue(row, it.key(), it.value() ? QVariant(*it.value()) : QVariant());
        }
    }
    // Appended after the look-ups: the index holds row numbers of the rows it was built on.
    for (const TDerivedRow *r : changed) {
        if (!r->Inserted)
            continue;
        const int row = Snapshot.appendRow();
        Snapshot.setValue(row, QStringLiteral("fd_code"), r->Code);
        Snapshot.setValue(row, QStringLiteral("fd_name"), r->Name);
        Snapshot.setValue(row, QStringLiteral("fd_date"), r->Year);
        Snapshot.setValue(row, QStringLiteral("fd_comcode"), r->Company);
        Snapshot.setValue(row, QStringLiteral("fd_flag"), r->Flag);
        for (auto it = r->Values.cbegin(); it != r->Values.cend(); ++it)
            if (it.value())
                Snapshot.setValue(row, it.key(), *it.value());
    }
}

double TStatementDerivation::SumAdjustment(const QString &Table, const QString &Year, const QString &Company,
                                           const QString &Column, const QStringList &Patterns, int Count) const
{
    // std::clamp needs an upper bound no lower than its lower one, so an empty list must leave
    // first. With 3 patterns, a Count of 0 then uses 1 and a Count of 9 uses 3.
    if (Patterns.isEmpty())
        return 0;
    const int n = std::clamp(Count, 1, int(Patterns.size()));
    double adjustment = 0;
    for (const TDerivedRow &r : m_rows) {
        if (r.Table.compare(Table, Qt::CaseInsensitive) != 0 || r.Year != Year || r.Company != Company)
            continue;
        bool matches = false;
        for (int i = 0; i < n && !matches; ++i)
            matches = CodeMatchesPattern(r.Code, Patterns.at(i));
        // A row counts once however many patterns it fits. A cell changed from 5 to 15 adds 10,
        // and an inserted row of 70 adds 70.
        if (matches)
            adjustment += Number(r.Values.value(Column)) - Number(r.Stored.value(Column));
    }
    return adjustment;
}

// The first call registers the callback through the initialiser of the static bool; later calls
// only return the same object, so its rows are shared by all callers. The instance is declared
// first and therefore exists before the callback can use it.
TStatementDerivation &runDerivation()
{
    static TStatementDerivation instance;
    // Before anything can be derived, every sum over the tables learns to add what is.
    static const bool adjusting = [] {
        SetSumAdjustment([](const QString &Table, const QString &Year, const QString &Company, const QString &Column,
                            const QStringList &Patterns, int Count) {
            return instance.SumAdjustment(Table, Year, Company, Column, Patterns, Count);
        });
        return true;
    }();
    Q_UNUSED(adjusting);
    return instance;
}
