#include "budget/budget_values.h"

#include "analysis/delphi_format.h"
#include "analysis/indicator_formula.h"
#include "analysis/item_values.h"
#include "analysis/statement_snapshot.h"
#include "shell/current_company.h"
#include "shell/data_module.h"
#include "statements/statement_gaps.h"
#include "statements/statement_rows.h"
#include "statements/statement_tables.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

// The tables of a statement family, by kind of figure.
struct TBudgetTables {
    QString Actual, Cumulative, Budget, CumulativeBudget;
};

// The families TYsMX knows, by base table in lower case.
const TBudgetTables *familyTables(const QString &BaseTable)
{
    static const QList<std::pair<QString, TBudgetTables>> families{
        {QStringLiteral("db_zich"), {"db_zich", "db_zich", "db_zichy", "db_zichy"}},
        {QStringLiteral("db_lir"), {"db_lir", "db_lirc", "db_liry", "db_liryc"}},
        {QStringLiteral("db_xianj"), {"db_xianj", "db_xianjc", "db_xianjy", ""}},
        {QStringLiteral("db_lirf"), {"db_lirf", "db_lirfc", "db_lirfy", "db_lirfyc"}},
        {QStringLiteral("db_caiwufy"), {"db_caiwufy", "db_caiwufyc", "db_caiwufyy", "db_caiwufyyc"}},
        {QStringLiteral("db_guanlify"), {"db_guanlify", "db_guanlifyc", "db_guanlifyy", "db_guanlifyyc"}},
        {QStringLiteral("db_yingyefy"), {"db_yingyefy", "db_yingyefyc", "db_yingyefyy", "db_yingyefyyc"}},
        {QStringLiteral("db_common"), {"db_common", "db_commonc", "db_commony", "db_commonyc"}},
        {QStringLiteral("db_chengben"), {"db_chengben", "db_chengbenc", "db_chengbeny", "db_chengbenyc"}},
        {QStringLiteral("db_shouru"), {"db_shouru", "db_shouruc", "db_shouruy", "db_shouruyc"}},
    };
    const QString key = BaseTable.toLower();
    for (const auto &f : families)
        if (f.first == key)
            return &f.second;
    return nullptr;
}

// Every item token of a code reads the one table: as many table slots as the code has tokens, ten
// at least.
QStringList sameTableForEveryToken(const QString &Table, const QString &Code)
{
    const int tokens = int(SplitFormula(Code, false).size());
    return QStringList(std::max(10, tokens), Table);
}

// The items a code names: its tokens but the operators.
QStringList itemsOfCode(const QString &Code)
{
    QStringList items;
    for (const QString &token : SplitFormula(Code, false))
        if (token.size() != 1 && token != u"abs")
            items << token;
    return items;
}

// Whether Table (any case) is one of the main statements' tables.
bool mainStatementTable(const QString &Table)
{
    const QList<statements::NamedTable> &main = statements::mainStatementTables();
    return std::any_of(main.cbegin(), main.cend(),
                       [&](const statements::NamedTable &t) { return t.table.compare(Table, Qt::CaseInsensitive) == 0; });
}

// What the one reading finds a period of a main statement (db_zich, db_lir, db_xianj, the running
// db_lirc, db_xianjc; any case) lacks: FindStatementGap with the totals never stored, asked once in
// a report run; none of another table.
std::optional<TStatementGap> statementPeriodLacks(const QString &Table, const QString &Company, const QString &Year,
                                                  const QString &Column)
{
    if (!mainStatementTable(Table))
        return std::nullopt;
    return statements::StatementGapFinder(true)(Table, Company, Year, Column);
}

// Whether Gap (statementPeriodLacks) has no figure of the item Code: the statement holds nothing in
// the period, or Code is a total or line without a figure, an item never stored, one whose own line
// holds no number.
bool gapLacksItem(const std::optional<TStatementGap> &Gap, const QString &Code)
{
    return Gap
           && (Gap->Empty() || Gap->TotalCodes.contains(Code) || Gap->UnstoredCodes.contains(Code)
               || Gap->AbsentCodes.contains(Code) || Gap->BlankCodes.contains(Code) || Gap->SentenceBlankCodes.contains(Code));
}

// Whether an item Table holds no stored figure of in the period is no figure there, rather than 0:
// of a main statement as the one reading finds (gapLacksItem), of any other table always.
bool statementLacksItem(const QString &Table, const QString &Company, const QString &Year, const QString &Column,
                        const QString &Code)
{
    if (!mainStatementTable(Table))
        return true;
    return gapLacksItem(statementPeriodLacks(Table, Company, Year, Column), Code);
}

// The items of Table that hold a figure, a stored 0 included, for the company's period: one
// statement serves every item a report asks about (no row, or an empty cell, is no figure).
QSet<QString> itemsWithFigure(const QString &Table, const QString &Year, const QString &Company, const QString &Column)
{
    // A report asks it of thousands of sums: the set is made once a run, like the read under it.
    const QString key = QStringLiteral("budget items with a figure\x1f") + Table + u'\x1f' + Year + u'\x1f' + Company + u'\x1f' + Column;
    return OncePerRun(key, [&] {
        const dataset::DataSet rows = ReadOncePerRun(
            QStringLiteral("select distinct fd_code from %2 where fd_comcode = ? and fd_date = ? and %1 is not null")
                .arg(CheckedPeriodColumn(Column), CheckedStatementTable(Table)),
            {Company, Year});
        QSet<QString> codes;
        for (int r = 0; r < rows.rowCount(); ++r)
            codes.insert(rows.asString(r, 0));
        return codes;
    });
}

// The items of Code whose figure Table does not hold for the period; every one without a table. Of
// a main statement, an item without a stored figure is missing only where the one reading finds
// none (statementLacksItem): an item the company has no row of under totals that do without it is
// 0, and so is a line it does not use.
QStringList missingItems(const QString &Table, const QString &Code, const QString &Year, const QString &Company,
                         const QString &Column)
{
    const QStringList items = itemsOfCode(Code);
    if (Table.isEmpty())
        return items.isEmpty() ? QStringList{Code} : items;
    QStringList missing;
    std::optional<QSet<QString>> stored;
    for (const QString &item : items) {
        // An item with its property (twelve characters) is asked on its own.
        if (item.size() == 12) {
            if (!ItemHasFigure(Table, Year, Company, item, Column))
                missing << item;
            continue;
        }
        if (!stored)
            stored = itemsWithFigure(Table, Year, Company, Column);
        if (!stored->contains(item) && statementLacksItem(Table, Company, Year, Column, item))
            missing << item;
    }
    return missing;
}

// Whether Table holds a figure of every item Code names for the period: a sum lacking one of its
// items is no figure of the whole. A code of no item at all is a figure of its own.
bool codeHasFigure(const QString &Table, const QString &Code, const QString &Year, const QString &Company,
                   const QString &Column)
{
    return !Table.isEmpty() && missingItems(Table, Code, Year, Company, Column).isEmpty();
}

double cellValue(const dataset::DataSet &Data)
{
    if (Data.rowCount() == 0 || Data.isNull(0, 0))
        return 0;
    long double v = 0;
    return TryStrToFloatDelphi(Data.asString(0, 0), v) ? double(v) : 0.0;
}


} // namespace

QString TableForValueKind(const QString &Table, BudgetValueKind Kind)
{
    static const QStringList base{"Db_CaiWuFY", "Db_chengben", "Db_common", "Db_lirf", "Db_lir",
                                  "Db_GuanLiFY", "Db_shouru", "Db_YingYeFY", "db_zich", "db_xianj"};
    if (!base.contains(Table, Qt::CaseInsensitive))
        return Table;
    // A balance runs up no total over the year: its figure to date is the balance at the period's
    // end, its budget to date the budget of that balance.
    const bool balanceSheet = Table.compare(QLatin1String("db_zich"), Qt::CaseInsensitive) == 0;
    switch (Kind) {
    case BudgetValueKind::Actual:
    case BudgetValueKind::LastYear:
    case BudgetValueKind::LastYearAnnual:
        return Table;
    case BudgetValueKind::Cumulative:
    case BudgetValueKind::LastYearCumulative:
        return balanceSheet ? Table : Table + u'c';
    case BudgetValueKind::Budget:
    case BudgetValueKind::AnnualBudget:
        return Table + u'y';
    case BudgetValueKind::CumulativeBudget:
        return balanceSheet ? Table + u'y' : Table == u"db_xianj" ? Table : Table + QStringLiteral("yc");
    }
    return Table;
}

QStringList BudgetFormulaItems(const QString &Code)
{
    return itemsOfCode(Code);
}

QString YearBefore(const QString &Year)
{
    return QString::number(StrToIntDelphi(Year) - 1);
}

const QList<TBudgetItem> &CostTotalItems()
{
    static const QList<TBudgetItem> items{{QStringLiteral("营业成本"), QStringLiteral("401504")},
                                          {QStringLiteral("营业税金及附加"), QStringLiteral("401505")},
                                          {QStringLiteral("销售费用"), QStringLiteral("414506")},
                                          {QStringLiteral("管理费用"), QStringLiteral("414502")},
                                          {QStringLiteral("财务费用"), QStringLiteral("414593")}};
    return items;
}

QString CostTotalCode()
{
    QStringList codes;
    for (const TBudgetItem &item : CostTotalItems())
        codes << item.Code;
    return codes.join(u'+');
}

QString BudgetItemName(const QString &Code)
{
    if (Code == u"401003")
        return QStringLiteral("销售收入");
    for (const TBudgetItem &item : CostTotalItems())
        if (item.Code == Code)
            return item.Name;
    return Code;
}

// TYs

TYs::TYs(const QString &Year, const QString &Company, const QString &Code, const QString &PeriodColumn,
         bool Cumulative, TAnalysisContext &Context)
    : m_year(Year), m_company(Company), m_code(Code), m_column(PeriodColumn), m_cumulative(Cumulative),
      m_context(Context)
{
    switch (StrToIntDelphi(Code.left(1))) {
    case 1:
    case 2:
    case 3:
        m_statementKind = 1;
        break;
    case 4:
        m_statementKind = 2;
        break;
    case 6:
        m_statementKind = 3;
        break;
    default:
        m_statementKind = 0;
    }
}

long double TYs::Read(const QString &Table, const QString &Year, const QString &Column)
{
    if (m_statementKind == 0 || Table.isEmpty())
        return 0;
    return FormulaValue(m_code, m_company, Year, Column, sameTableForEveryToken(Table, m_code), m_context);
}

QString TYs::ActualTable(bool Cumulative) const
{
    static const char *const actual[] = {"", "db_zich", "db_lir", "db_xianj"};
    static const char *const cumulative[] = {"", "db_zich", "db_lirc", "db_xianjc"};
    return QLatin1String((Cumulative ? cumulative : actual)[m_statementKind]);
}

long double TYs::GetActual()
{
    return Read(ActualTable(m_cumulative), m_year, m_column);
}

long double TYs::GetLastYearActual()
{
    if (m_statementKind == 0)
        return 0;
    return Read(ActualTable(m_cumulative), YearBefore(m_year), m_column);
}

QString TYs::BudgetTable(bool Cumulative) const
{
    static const char *const budget[] = {"", "db_zichy", "db_liry", "db_xianjy"};
    static const char *const cumulative[] = {"", "db_zichy", "db_liryc", "db_xianjyc"};
    return QLatin1String((Cumulative ? cumulative : budget)[m_statementKind]);
}

QString TYs::RunningTotalTable() const
{
    static const char *const cumulative[] = {"", "", "db_lirc", "db_xianjc"};
    return QLatin1String(cumulative[m_statementKind]);
}

long double TYs::GetBudget()
{
    return Read(BudgetTable(m_cumulative), m_year, m_column);
}

bool TYs::HasBudgetFigure() const
{
    return HasFigure(BudgetValueKind::Budget);
}

bool TYs::HasFigure(BudgetValueKind Kind) const
{
    const TFigureSource f = Source(Kind);
    return codeHasFigure(f.Table, m_code, f.Year, m_company, f.Column);
}

QStringList TYs::ItemsWithoutFigure(BudgetValueKind Kind) const
{
    const TFigureSource f = Source(Kind);
    return missingItems(f.Table, m_code, f.Year, m_company, f.Column);
}

TYs::TFigureSource TYs::Source(BudgetValueKind Kind) const
{
    if (m_statementKind == 0)
        return {};
    const QString before = YearBefore(m_year), year = QStringLiteral("fd_year");
    switch (Kind) {
    case BudgetValueKind::Actual:
        return {ActualTable(m_cumulative), m_year, m_column};
    case BudgetValueKind::Cumulative:
        return {RunningTotalTable(), m_year, m_column};
    case BudgetValueKind::LastYear:
        return {ActualTable(m_cumulative), before, m_column};
    case BudgetValueKind::LastYearCumulative:
        return {RunningTotalTable(), before, m_column};
    case BudgetValueKind::Budget:
        return {BudgetTable(m_cumulative), m_year, m_column};
    case BudgetValueKind::CumulativeBudget:
        return {BudgetTable(true), m_year, m_column};
    case BudgetValueKind::AnnualBudget:
        // A balance has no annual budget.
        return m_statementKind == 1 ? TFigureSource{} : TFigureSource{BudgetTable(false), m_year, year};
    case BudgetValueKind::LastYearAnnual:
        return {ActualTable(false), before, year};
    }
    return {};
}

long double TYs::GetAnnualBudget()
{
    return m_statementKind == 1 ? 0 : Read(BudgetTable(false), m_year, QStringLiteral("fd_year"));
}

long double TYs::GetPriorYearValue()
{
    if (m_statementKind == 0)
        return 0;
    return Read(ActualTable(false), YearBefore(m_year), QStringLiteral("fd_year"));
}

long double TYs::GetCumulative()
{
    const QString table = RunningTotalTable();
    return table.isEmpty() ? 0 : ReadValue(table, m_year, m_company, m_code, m_column);
}

long double TYs::GetLastYearCumulative()
{
    const QString table = RunningTotalTable();
    return table.isEmpty() ? 0 : ReadValue(table, YearBefore(m_year), m_company, m_code, m_column);
}

bool TYs::HasLastYearFigures() const
{
    return m_statementKind != 0 && PeriodHasFigures(ActualTable(m_cumulative), YearBefore(m_year), m_company, m_column);
}

bool TYs::HasPriorYearFigures() const
{
    return m_statementKind != 0
        && PeriodHasFigures(ActualTable(false), YearBefore(m_year), m_company, QStringLiteral("fd_year"));
}

long double TYs::Value(BudgetValueKind Kind)
{
    switch (Kind) {
    case BudgetValueKind::Actual:
        return GetActual();
    case BudgetValueKind::Cumulative:
        return GetCumulative();
    case BudgetValueKind::LastYear:
        return GetLastYearActual();
    case BudgetValueKind::LastYearCumulative:
        return GetLastYearCumulative();
    case BudgetValueKind::Budget:
        return GetBudget();
    case BudgetValueKind::CumulativeBudget: {
        const bool was = m_cumulative;
        m_cumulative = true;
        const long double v = GetBudget();
        m_cumulative = was;
        return v;
    }
    case BudgetValueKind::AnnualBudget:
        return GetAnnualBudget();
    case BudgetValueKind::LastYearAnnual:
        return GetPriorYearValue();
    }
    return 0;
}

long double TYs::ReadValue(const QString &Table, const QString &Year, const QString &Company, const QString &Code,
                           const QString &Field)
{
    const QString table = CheckedStatementTable(Table);
    const QString column = CheckedPeriodColumn(Field);
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select %1 from %2 where fd_code = ? and fd_comcode = ? and fd_date = ? order by id")
                         .arg(column, table),
                     {Code, Company, Year});
    return cellValue(rows);
}

TYs AnalysisPeriodYs(const QString &Code, bool Cumulative, TAnalysisContext &Context)
{
    return TYs(Context.PeriodYears[0], Context.CurCorpCode, Code, Context.PeriodColumns[0], Cumulative, Context);
}

// TYsMX

TYsMX::TYsMX(const QString &Year, const QString &Company, const QString &Code, const QString &PeriodColumn,
             const QString &BaseTable, bool Cumulative, TAnalysisContext &Context)
    : m_year(Year), m_company(Company), m_code(Code), m_column(PeriodColumn), m_cumulative(Cumulative),
      m_context(Context)
{
    if (const TBudgetTables *t = familyTables(BaseTable)) {
        ActualTable = t->Actual;
        CumulativeTable = t->Cumulative;
        BudgetTable = t->Budget;
        CumulativeBudgetTable = t->CumulativeBudget;
    }
}

long double TYsMX::Read(const QString &Table, const QString &Year, const QString &Column)
{
    if (Table.isEmpty())
        return 0;
    // The product revenue and cost tables are in no snapshot.
    if (Table.startsWith(QLatin1String("db_shouru"), Qt::CaseInsensitive)
        || Table.startsWith(QLatin1String("db_chengben"), Qt::CaseInsensitive))
        return DetailAmountValue(Table, Year, m_company, m_code, Column);
    return FormulaValue(m_code, m_company, Year, Column, sameTableForEveryToken(Table, m_code), m_context);
}

long double TYsMX::GetActual()
{
    return Read(m_cumulative ? CumulativeTable : ActualTable, m_year, m_column);
}

long double TYsMX::GetLastYearActual()
{
    return Read(m_cumulative ? CumulativeTable : ActualTable, YearBefore(m_year), m_column);
}

long double TYsMX::GetBudget()
{
    return Read(m_cumulative ? CumulativeBudgetTable : BudgetTable, m_year, m_column);
}

long double TYsMX::GetAnnualBudget()
{
    return Read(BudgetTable, m_year, QStringLiteral("fd_year"));
}

long double TYsMX::GetCumulative()
{
    if (CumulativeTable.isEmpty())
        return 0;
    return GetItemValue(CumulativeTable, m_year, m_company, m_code, m_column, m_context);
}

bool TYsMX::HasLastYearFigure() const
{
    return HasFigure(m_cumulative ? BudgetValueKind::LastYearCumulative : BudgetValueKind::LastYear);
}

bool TYsMX::HasBudgetFigure() const
{
    return HasFigure(m_cumulative ? BudgetValueKind::CumulativeBudget : BudgetValueKind::Budget);
}

bool TYsMX::HasFigure(BudgetValueKind Kind) const
{
    const TFigureSource f = Source(Kind);
    return codeHasFigure(f.Table, m_code, f.Year, m_company, f.Column);
}

TYsMX::TFigureSource TYsMX::Source(BudgetValueKind Kind) const
{
    const QString before = YearBefore(m_year), year = QStringLiteral("fd_year");
    switch (Kind) {
    case BudgetValueKind::Actual:
        return {ActualTable, m_year, m_column};
    case BudgetValueKind::Cumulative:
        return {CumulativeTable, m_year, m_column};
    case BudgetValueKind::LastYear:
        return {ActualTable, before, m_column};
    case BudgetValueKind::LastYearCumulative:
        return {CumulativeTable, before, m_column};
    case BudgetValueKind::Budget:
        return {BudgetTable, m_year, m_column};
    case BudgetValueKind::CumulativeBudget:
        return {CumulativeBudgetTable, m_year, m_column};
    case BudgetValueKind::AnnualBudget:
        return {BudgetTable, m_year, year};
    case BudgetValueKind::LastYearAnnual:
        break; // TYsMX has no reader of it
    }
    return {};
}

long double TYsMX::Value(BudgetValueKind Kind)
{
    const TFigureSource f = Source(Kind);
    return Read(f.Table, f.Year, f.Column);
}

// Ranking

TGetChildItem::TGetChildItem()
{
    SecondValues.fill(EmptySlot);
    FirstValues.fill(EmptySlot);
    Differences.fill(EmptySlot);
    Codes.fill(QStringLiteral("0"));
}

namespace {

struct TRankRow {
    QString Code, Name;
    double Value = 0;
    bool HasValue = false;
};

QList<TRankRow> rankRows(const QString &Table, const QString &Company, const QString &Year, const QString &Field,
                         const QStringList &Patterns)
{
    const QString table = CheckedStatementTable(Table);
    const QString column = CheckedPeriodColumn(Field);
    QStringList likes;
    QVariantList params;
    for (const QString &p : Patterns) {
        likes << QStringLiteral("fd_code like ?");
        params << QVariant(p.isNull() ? QStringLiteral("") : p);
    }
    params << Year << Company;
    const dataset::DataSet rows = ReadOncePerRun(
        QStringLiteral("select fd_code, fd_name, %1 from %2 where (%3) and fd_date = ? and fd_comcode = ? order by id")
            .arg(column, table, likes.join(QStringLiteral(" or "))),
        params);
    QList<TRankRow> out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        long double v = 0;
        const double value =
            rows.isNull(r, 2) ? 0.0 : (TryStrToFloatDelphi(rows.asString(r, 2), v) ? double(v) : 0.0);
        out << TRankRow{rows.asString(r, 0), rows.asString(r, 1), value, !rows.isNull(r, 2)};
    }
    return out;
}

} // namespace

TGetChildItem GetChangedItems(const QString &Table, const QString &Company, const std::array<QString, 2> &Years,
                              const std::array<QString, 2> &Fields, const QStringList &Patterns, bool Descending)
{
    if (Patterns.isEmpty())
        throw std::invalid_argument("a ranking needs at least one item-code pattern");
    // Joined here rather than in scratch tables of the shared database, which every desktop writes.
    const std::array<QList<TRankRow>, 2> rows{rankRows(Table, Company, Years[0], Fields[0], Patterns),
                                              rankRows(Table, Company, Years[1], Fields[1], Patterns)};
    const std::array<std::optional<TStatementGap>, 2> lacks{statementPeriodLacks(Table, Company, Years[0], Fields[0]),
                                                            statementPeriodLacks(Table, Company, Years[1], Fields[1])};
    // Every item of the group either period holds a row of, and those a period lacks without one that
    // the company reports in some year, as the one reading finds (a total never stored over items all
    // given is none of its own): an item missing in a period stays in the ranking without its figure
    // there.
    struct Joined {
        QString Code, Name;
        std::array<double, 2> Values{};
        std::array<bool, 2> Has{};
    };
    std::vector<Joined> joined;
    const auto at = [&](const QString &Code) -> Joined & {
        for (Joined &j : joined)
            if (j.Code == Code)
                return j;
        joined.push_back({Code, {}, {}, {}});
        return joined.back();
    };
    std::array<QSet<QString>, 2> withRow;
    for (int p = 0; p < 2; ++p)
        for (const TRankRow &r : rows[size_t(p)]) {
            if (withRow[size_t(p)].contains(r.Code))
                continue;
            withRow[size_t(p)].insert(r.Code);
            Joined &j = at(r.Code);
            if (j.Name.isEmpty())
                j.Name = r.Name;
            j.Values[size_t(p)] = r.Value;
            j.Has[size_t(p)] = r.HasValue;
        }
    for (const std::optional<TStatementGap> &gap : lacks)
        if (gap)
            for (const auto &[codes, names] : {std::pair{&gap->TotalCodes, &gap->Totals}, std::pair{&gap->AbsentCodes, &gap->Absent}})
                for (qsizetype i = 0; i < codes->size(); ++i)
                    if (statements::CodeInFamily(codes->at(i), Patterns) && statements::ReportsItem(Table, Company, codes->at(i)))
                        if (Joined &j = at(codes->at(i)); j.Name.isEmpty())
                            j.Name = names->value(i);
    // A figure of a main statement not stored is 0 where the one reading says so, and none where it
    // finds the item missing.
    if (mainStatementTable(Table))
        for (Joined &j : joined)
            for (int p = 0; p < 2; ++p)
                j.Has[size_t(p)] = j.Has[size_t(p)] || !gapLacksItem(lacks[size_t(p)], j.Code);
    // Ranked by the second figure; an item without one goes after those that have one.
    std::stable_sort(joined.begin(), joined.end(), [Descending](const Joined &x, const Joined &y) {
        if (x.Has[1] != y.Has[1])
            return x.Has[1];
        return Descending ? x.Values[1] > y.Values[1] : x.Values[1] < y.Values[1];
    });

    TGetChildItem out;
    out.Count = std::min(int(joined.size()), 30);
    const int filled = std::min(int(joined.size()), TGetChildItem::Slots);
    for (int i = 0; i < filled; ++i) {
        const Joined &j = joined[size_t(i)];
        out.Names[size_t(i)] = CleanListItemName(j.Name);
        out.Codes[size_t(i)] = j.Code;
        out.FirstValues[size_t(i)] = j.Values[0];
        out.HasFirstValues[size_t(i)] = j.Has[0];
        out.SecondValues[size_t(i)] = j.Values[1];
        out.HasSecondValues[size_t(i)] = j.Has[1];
        out.Differences[size_t(i)] = j.Values[0] - j.Values[1];
    }
    return out;
}

TGetChildItem RankGroupAgainstYearStart(const QStringList &Patterns, const TAnalysisContext &Context)
{
    return GetChangedItems(QStringLiteral("db_zich"), Context.CurCorpCode,
                           {Context.PeriodYears[0], YearBefore(Context.PeriodYears[0])},
                           {Context.PeriodColumns[0], QStringLiteral("fd_year")}, Patterns, true);
}

std::vector<int> PickLargest(const std::vector<double> &Values, int N, bool ByAbsolute)
{
    std::vector<double> work = Values;
    if (ByAbsolute)
        for (double &v : work)
            v = std::fabs(v);
    const int picks = std::max(0, std::min(N, int(work.size())));
    std::vector<int> out;
    out.reserve(size_t(picks));
    for (int p = 0; p < picks; ++p) {
        int best = 0;
        for (int i = 1; i < int(work.size()); ++i)
            if (work[size_t(i)] > work[size_t(best)])
                best = i;
        work[size_t(best)] = EmptySlot;
        out.push_back(best);
    }
    return out;
}

namespace {

bool hasBudgetRows(const QStringList &Tables, const QString &Company, const QString &Year)
{
    for (const QString &table : Tables)
        if (ReadOncePerRun(QStringLiteral("select count(*) from %1 where fd_comcode = ? and fd_date = ?").arg(table),
                           {Company, Year})
                .asInteger(0, 0)
            > 0)
            return true;
    return false;
}

} // namespace

bool HasBalanceSheetBudget(const QString &Company, const QString &Year)
{
    return hasBudgetRows({QStringLiteral("db_zichy")}, Company, Year);
}

bool HasMainStatementBudget(const QString &Company, const QString &Year)
{
    return hasBudgetRows({QStringLiteral("db_zichy"), QStringLiteral("db_liry"), QStringLiteral("db_xianjy")}, Company, Year);
}

namespace {

// The statement of an item code by its first digit; none for a code of no main statement.
std::optional<statements::StatementKind> statementOfItem(const QString &Code)
{
    const char kind = Code.isEmpty() ? '0' : Code[0].toLatin1();
    if (kind >= '1' && kind <= '3')
        return statements::StatementKind::BalanceSheet;
    if (kind == '4')
        return statements::StatementKind::IncomeStatement;
    if (kind == '6')
        return statements::StatementKind::CashFlow;
    return std::nullopt;
}

TStatementFormatMemo *s_formatMemo = nullptr;

// The item codes of the template the company keeps a statement in, for the context's year.
QSet<QString> companyTemplateCodes(statements::StatementKind Kind, const TAnalysisContext &Context)
{
    // CorpTable is kept by company record; the selected one when it is the context's company.
    const std::unique_ptr<TGroupCom> &selected = CurGroupCom();
    const QString companyId = selected && selected->Code == Context.CurCorpCode ? selected->Id : QString();
    const QString key = companyId + u'|' + Context.CurCorpCode + u'|' + Context.PeriodYears[0] + u'|'
                        + QString::number(int(Kind));
    if (s_formatMemo)
        if (const auto known = s_formatMemo->Templates.constFind(key); known != s_formatMemo->Templates.cend())
            return *known;
    const QString table = Kind == statements::StatementKind::BalanceSheet      ? QStringLiteral("db_zich")
                          : Kind == statements::StatementKind::IncomeStatement ? QStringLiteral("db_lir")
                                                                               : QStringLiteral("db_xianj");
    const statements::StatementFormat format =
        statements::companyStatementFormat(companyId, Context.CurCorpCode, table, Kind, Context.PeriodYears[0]);
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select itemid from %1").arg(statements::templateTableName(Kind, format)));
    QSet<QString> codes;
    for (int r = 0; r < rows.rowCount(); ++r)
        codes.insert(rows.asString(r, 0).trimmed());
    if (s_formatMemo)
        s_formatMemo->Templates.insert(key, codes);
    return codes;
}

} // namespace

TStatementFormatMemo::TStatementFormatMemo() : m_previous(s_formatMemo)
{
    s_formatMemo = this;
}

TStatementFormatMemo::~TStatementFormatMemo()
{
    s_formatMemo = m_previous;
}

bool StatementFormatHasItems(const QString &Code, const TAnalysisContext &Context)
{
    static const QRegularExpression itemCode(QStringLiteral("\\d{6}"));
    for (auto it = itemCode.globalMatch(Code); it.hasNext();) {
        const QString code = it.next().captured();
        if (const std::optional<statements::StatementKind> kind = statementOfItem(code))
            if (!companyTemplateCodes(*kind, Context).contains(code))
                return false;
    }
    return true;
}

void CacheBudgetSnapshots(const QStringList &CompanyCodes, bool Cumulative, const QStringList &LaterCodes)
{
    if (!CacheGroupBudgets(CompanyCodes, Cumulative, LaterCodes))
        return;
    CacheTableStatements(CompanyCodes, Cumulative,
                         {QStringLiteral("db_lirc"), QStringLiteral("db_xianjc"), QStringLiteral("db_liryc"),
                          QStringLiteral("db_xianjyc")},
                         LaterCodes);
}
