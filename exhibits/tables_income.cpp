/*
 * Builds three exhibit tables from income-statement items, one list of figures by period for each
 * row. A Make function first checks that its table applies, then fixes the statement and the
 * number of periods in an IncomeReader, reads its rows through it and hands them to GrowthTable or
 * StructureTable. The Build functions write what Make returns for the current context. The two
 * cost tables share costRows and differ in their base row and in what counts as selling expenses.
 */
#include "exhibits/tables_income.h"

#include "analysis/item_values.h"

namespace {

constexpr int kProfitChangeCode = 2;
constexpr int kCostStructureCode = 3;
constexpr int kCostToRevenueCode = 4;

// Reads the income-statement items of one table for a number of periods.
struct IncomeReader {
    TAnalysisContext &Context;
    QString Table;
    int Periods;

    QList<double> operator()(const char *Code) const
    {
        return ReadItemLeavingBlanks(Table, QString::fromLatin1(Code), Periods, Context);
    }
};

// The 4015 and 4145 families summed.
QList<double> costTotal(const QString &Table, int Periods, TAnalysisContext &Context)
{
    return ReadPatternSum(Table, {QStringLiteral("4015__"), QStringLiteral("4145__")}, 2, Periods, Context);
}

// Rows 1..5 shared by the two cost tables; only the selling expenses differ.
QList<TTableRow> costRows(const IncomeReader &Item, const QList<double> &SellingExpenses)
{
    return {
        {QStringLiteral("营业成本"), Item("401504")},
        {QStringLiteral("营业税金及附加"), Item("401505")},
        {QStringLiteral("销售费用"), SellingExpenses},
        {QStringLiteral("管理费用"), Item("414502")},
        {QStringLiteral("财务费用"), Item("414593")},
    };
}

} // namespace

std::optional<TExhibitTable> MakeProfitChangeTable(TAnalysisContext &Context)
{
    // Has to stand before the reads: the object lives until the function returns and so spans both
    // the reading of the items and the making of the table.
    const TMissingFiguresAsNA missingAsNA;
    if (!TableWithComparison(kProfitChangeCode, Context))
        return std::nullopt;
    const IncomeReader item{Context, IncomeTable(Context), PeriodsRead(TExhibitTableKind::Growth, Context)};
    const QList<TTableRow> rows{
        {QStringLiteral("销售收入"), item("401003")},
        {QStringLiteral("实现利润"), item("430100")},
        {QStringLiteral("营业利润"), item("420100")},
        {QStringLiteral("投资收益"), item("425001")},
        {QStringLiteral("营业外利润"), Difference(item("427001"), item("427501"))},
    };
    return GrowthTable(QStringLiteral("实现利润增减变化表"), rows, QStringLiteral("#0.00"), Context);
}

void BuildProfitChangeTable()
{
    WriteExhibitTable(MakeProfitChangeTable());
}

std::optional<TExhibitTable> MakeCostStructureTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableWithComparison(kCostStructureCode, Context))
        return std::nullopt;
    const IncomeReader item{Context, IncomeTable(Context), PeriodsRead(TExhibitTableKind::Structure, Context)};
    // The total goes in as the first row, ahead of its parts, and StructureTable gets no other
    // sign of which row is the base. It uses the reader's own table and period count so that total
    // and parts cover the same figures.
    QList<TTableRow> rows{{QStringLiteral("成本费用总额"), costTotal(item.Table, item.Periods, Context)}};
    // Selling expenses are 414506 plus 401501 here, while MakeCostToRevenueTable takes 414506
    // alone.
    rows << costRows(item, Sum({item("414506"), item("401501")}));
    return StructureTable(QStringLiteral("成本构成表(占成本费用总额的比例)"), rows, Context);
}

void BuildCostStructureTable()
{
    WriteExhibitTable(MakeCostStructureTable());
}

std::optional<TExhibitTable> MakeCostToRevenueTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableWithComparison(kCostToRevenueCode, Context))
        return std::nullopt;
    const IncomeReader item{Context, IncomeTable(Context), PeriodsRead(TExhibitTableKind::Structure, Context)};
    QList<TTableRow> rows{{QStringLiteral("营业收入"), item("401003")}};
    rows << costRows(item, item("414506"));
    return StructureTable(QStringLiteral("成本构成变化情况表(占营业收入的比例)"), rows, Context);
}

void BuildCostToRevenueTable()
{
    WriteExhibitTable(MakeCostToRevenueTable());
}
