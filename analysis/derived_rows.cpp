/*
 * Holds a fixed table of rules, each making one summary row of a statement as a signed sum of
 * other rows, and works out the figure such a row has or would have. A table name and item code
 * lead to a rule; ruleFigure then reads the year's own row and, only where there is none, fetches
 * the source rows and passes them through DerivedFromSourceRows to DerivedRowFigure, which does
 * the arithmetic. The two database readers at the end differ only in whether the figure of an
 * existing row is passed on. Nothing here writes to the database.
 */
#include "analysis/derived_rows.h"

#include "analysis/item_values.h"

#include <cmath>

const QList<TDerivedRowRule> &DerivedRowRules()
{
    // Built on first use and kept for the whole run, so the rule pointers handed out by the
    // lookups stay valid. No rule's source is the target of another rule, so stored rows are
    // enough to work out a figure and nothing is derived twice.
    static const QList<TDerivedRowRule> rules = [] {
        // Gross less deduction: 111904 at 500 and 111503 at 120 give 380 for 111002.
        const auto net = [](const char *Target, const char *Name, const char *Gross, const char *Deducted) {
            return TDerivedRowRule{QLatin1String(Target), QString::fromUtf8(Name), 0,
                                   {{QLatin1String(Gross), 1}, {QLatin1String(Deducted), -1}}};
        };
        QList<TDerivedRowRule> out{
            net("111002", "短期投资净额", "111904", "111503"),
            net("113001", "应收账款净额", "113904", "113503"),
            net("115001", "存货净额", "115903", "115502"),
            net("131903", "固定资产净值", "131904", "131502"),
        };
        TDerivedRowRule longTerm{QStringLiteral("121100"), QStringLiteral("长期投资"), 0, {}};
        for (const char *part : {"121003", "121002", "121004", "121005", "121001"})
            longTerm.Sources << std::pair{QString::fromLatin1(part), 1};
        longTerm.FillsBelowZero = true;
        out << longTerm;
        TDerivedRowRule netProfit{QStringLiteral("440100"),
                                  QStringLiteral("净利润"),
                                  1,
                                  {{QStringLiteral("430100"), 1}, {QStringLiteral("431501"), -1}, {QStringLiteral("431582"), -1}}};
        // A 430100 row with an empty cell then rules out net profit even if it is an 'A' row,
        // which the ordinary source check would count as 0.
        netProfit.NoneOverAnEmptyFirst = true;
        out << netProfit;
        out << TDerivedRowRule{QStringLiteral("401003"), QStringLiteral("营业收入"), 1, {{QStringLiteral("401901"), 1}}};
        return out;
    }();
    return rules;
}

bool IsDerivedRowCodeNumber(int CodeNumber)
{
    static const QList<int> codes = [] {
        QList<int> out;
        for (const TDerivedRowRule &rule : DerivedRowRules())
            out << rule.Code.toInt();
        return out;
    }();
    // Ignores the statement, so a hit still has to be confirmed by DerivedRowRuleOf.
    return CodeNumber >= 0 && codes.contains(CodeNumber);
}

const TDerivedRowRule *DerivedRowRuleOf(QStringView Code, int Statement)
{
    for (const TDerivedRowRule &rule : DerivedRowRules())
        if (rule.Statement == Statement && rule.Code == Code)
            return &rule;
    return nullptr;
}

const TDerivedRowRule *DerivedRowRuleOfTable(const QString &Table, QStringView Code)
{
    if (!IsDerivedRowCodeNumber(ItemCodeNumberOf(Code)))
        return nullptr;
    if (Table.compare(QStringLiteral("db_zich"), Qt::CaseInsensitive) == 0)
        return DerivedRowRuleOf(Code, 0);
    // Both tables share the rules of statement 1, so 440100 is found in either of them but not in
    // db_zich.
    if (Table.compare(QStringLiteral("db_lir"), Qt::CaseInsensitive) == 0 || Table.compare(QStringLiteral("db_lirc"), Qt::CaseInsensitive) == 0)
        return DerivedRowRuleOf(Code, 1);
    return nullptr;
}

double AsStoredFigure(double Value)
{
    // std::round takes halves away from zero; 1.2345678 becomes 1.234568.
    return std::round(Value * 1e6) / 1e6;
}

std::optional<double> DerivedRowFigure(const TDerivedRowRule &Rule,
                                       const std::function<std::optional<double>(const QString &)> &Figure,
                                       const std::function<bool(const QString &)> &Unfilled,
                                       const std::function<bool(const QString &)> &RowWithoutFigure)
{
    // first() needs an element, so a rule with this flag must have at least one source.
    if (Rule.NoneOverAnEmptyFirst && RowWithoutFigure(Rule.Sources.first().first))
        return std::nullopt;
    double sum = 0;
    for (const auto &[code, sign] : Rule.Sources) {
        // One unfilled source voids the whole figure instead of leaving a partial sum. A source
        // that merely has no row passes and adds 0 below.
        if (Unfilled(code))
            return std::nullopt;
        sum += sign * Figure(code).value_or(0);
    }
    // Tested on the finished sum, so 120 less 120 gives none, just as a year without any source
    // row does.
    if (sum == 0)
        return std::nullopt;
    return AsStoredFigure(sum);
}

std::optional<double> DerivedFromSourceRows(const TDerivedRowRule &Rule, const std::function<TSourceRow(const QString &)> &Source)
{
    // The callbacks ask Source afresh, up to three times for one code, so it should be cheap and
    // give the same answer each time.
    return DerivedRowFigure(
        Rule,
        [&](const QString &Code) -> std::optional<double> {
            const TSourceRow r = Source(Code);
            if (!r.Row || r.Blank)
                return std::nullopt;
            return r.Value;
        },
        [&](const QString &Code) {
            const TSourceRow r = Source(Code);
            // An empty 'A' row passes here and adds 0; an empty ordinary row voids the sum.
            return r.Row && r.Blank && !r.Derived;
        },
        [&](const QString &Code) {
            const TSourceRow r = Source(Code);
            return r.Row && r.Blank;
        });
}

namespace {

// The figure of a rule's code in a period: of its first row (Stored), else derived.
struct TRuleFigure {
    // Value alone could not tell a stored 380 from a derived one.
    bool Stored = false;
    std::optional<double> Value;
};

TRuleFigure ruleFigure(const QString &Table, const QString &Year, const QString &Company, const QString &Code,
                       const QString &Column)
{
    const TDerivedRowRule *rule = DerivedRowRuleOfTable(Table, Code);
    if (!rule)
        return {};
    // Identifiers cannot be bound as SQL parameters, so both names go through the Checked
    // functions before entering the query text.
    const QString table = CheckedStatementTable(Table), column = CheckedPeriodColumn(Column);
    // Mostly the year has its row: read alone, as any item is; the sources only where it has none.
    const dataset::DataSet own = ReadOncePerRun(
        QStringLiteral("select %1 from %2 where fd_code = ? and fd_comcode = ? and fd_date = ? order by id").arg(column, table),
        {Code, Company, Year});
    if (!own.isEmpty()) {
        // An empty cell still counts as a stored row and keeps the derivation from running.
        if (own.isNull(0, 0))
            return {true, 0.0};
        return {true, own.field(0).type == dataset::FieldType::String ? own.asString(0, 0).trimmed().toDouble() : own.asFloat(0, 0)};
    }
    QStringList marks;
    // Must follow the order of the placeholders: company, year, then one code per mark.
    QVariantList params{Company, Year};
    for (const auto &[source, sign] : rule->Sources) {
        marks << QStringLiteral("?");
        params << source;
    }
    const dataset::DataSet rows = ReadOncePerRun(
        QStringLiteral("select fd_code, fd_flag, %1 from %2 where fd_comcode = ? and fd_date = ? and fd_code in (%3) "
                       "order by id")
            .arg(column, table, marks.join(u',')),
        params);
    // The rows of all sources come sorted by id, so the first match is the item's lowest id and
    // later duplicates are ignored.
    const auto first = [&](const QString &Item) {
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.asString(r, 0).trimmed() == Item) {
                TSourceRow row{true, rows.asString(r, 1).trimmed() == u"A", rows.isNull(r, 2), 0};
                if (!row.Blank)
                    row.Value = rows.field(2).type == dataset::FieldType::String ? rows.asString(r, 2).trimmed().toDouble()
                                                                                 : rows.asFloat(r, 2);
                return row;
            }
        return TSourceRow{};
    };
    return {false, DerivedFromSourceRows(*rule, first)};
}

} // namespace

std::optional<double> StoredOrDerivedFigure(const QString &Table, const QString &Year, const QString &Company,
                                            const QString &Code, const QString &Column)
{
    return ruleFigure(Table, Year, Company, Code, Column).Value;
}

std::optional<double> DerivedRowFigureOf(const QString &Table, const QString &Year, const QString &Company,
                                         const QString &Code, const QString &Column)
{
    const TRuleFigure f = ruleFigure(Table, Year, Company, Code, Column);
    // An existing row gives none even when its cell is empty, since ruleFigure marks it as stored.
    return f.Stored ? std::nullopt : f.Value;
}
