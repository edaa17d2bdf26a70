/*
 * Builds six balance-sheet tables: three break a total into parts, three show how items change
 * over time. Each Make function opens with a guard object, returns nothing if TableWithComparison
 * declines, then reads its rows through a BalanceReader and hands them to StructureTable or
 * GrowthTable. The reader fixes company and period count for the kind of table, so the rows of one
 * table cover the same periods. Each Build function runs its Make function on the default context
 * and passes the result to WriteExhibitTable.
 */
#include "exhibits/tables_balance.h"

namespace {


// These numbers go to TableWithComparison and match b005 to b010 in the header, so a code and its
// table must change together.
constexpr int kAssetStructureCode = 5;
constexpr int kCurrentAssetStructureCode = 6;
constexpr int kMainAssetChangeCode = 7;
constexpr int kLiabilityEquityStructureCode = 8;
constexpr int kLiabilityChangeCode = 9;
constexpr int kEquityChangeCode = 10;

// Reads balance-sheet items of one company for a number of periods.
struct BalanceReader {
    // Held by reference: a reader must not outlive the context it was made from.
    TAnalysisContext &Context;
    QString Company; // empty: the current company
    int Periods;

    QList<double> operator()(const char *Code) const
    {
        return ReadItemLeavingBlanks(kBalanceSheet, QString::fromLatin1(Code), Periods, Context, Company);
    }
};

// The structure tables read the comparison company, which the report panel sets to the current one.
BalanceReader structureReader(TAnalysisContext &Context)
{
    return {Context, Context.CompareCorpCode, PeriodsRead(TExhibitTableKind::Structure, Context)};
}

// Unlike structureReader, this reads the current company, and its period count is the one for
// growth tables, which can include an older period that serves only as the base of the last rate.
BalanceReader growthReader(TAnalysisContext &Context)
{
    return {Context, Context.CurCorpCode, PeriodsRead(TExhibitTableKind::Growth, Context)};
}

// The values of rows From..To, the parts a remainder row takes off its total.
QList<QList<double>> parts(const QList<TTableRow> &Rows, int From, int To)
{
    // Both ends are included, and From greater than To gives an empty list. Indexes are not
    // checked, so To must be an existing row.
    QList<QList<double>> out;
    for (int k = From; k <= To; ++k)
        out << Rows[k].Values;
    return out;
}

// Liabilities and equity rate their first two shown periods in FloatPattern and the third as a
// percentage, "%" included.
TExhibitTable growthWithPercentThirdRate(const QString &Title, const QList<TTableRow> &Rows, TAnalysisContext &Context)
{
    TExhibitTable table = GrowthTable(Title, Rows, Context.FloatPattern, Context);
    const QString third = TableFieldName(6);
    // With too few periods the table has no third rate column, and it stays as GrowthTable made
    // it.
    if (!table.Data.hasField(third))
        return table;
    const int read = PeriodsRead(TExhibitTableKind::Growth, Context);
    for (int r = 0; r < Rows.size(); ++r) {
        const QList<double> &v = Rows[r].Values;
        // Values run from the newest period to older ones, so the third rate compares index 2 with
        // index 3 and needs four periods read. With values 150, 130, 120, 100 it is the growth
        // from 100 to 120; with three periods or a zero base the cell gets NoRateMark.
        const bool based = read > 3 && v.value(3) != 0;
        // Row r of the table has to hold the figures of Rows[r], since the cell is replaced by
        // position.
        table.Data.setValue(r, third, based ? PercentCell(GrowthRate(v.value(2), v.value(3)), Context) : NoRateMark);
    }
    return table;
}

} // namespace

std::optional<TExhibitTable> MakeAssetStructureTable(TAnalysisContext &Context)
{
    // Declared ahead of the reads and alive until the function returns, so it covers both reading
    // and table building.
    const TMissingFiguresAsNA missingAsNA;
    if (!TableWithComparison(kAssetStructureCode, Context))
        return std::nullopt;
    const BalanceReader item = structureReader(Context);
    QList<TTableRow> rows{
        {QStringLiteral("总资产"), item("100100")},
        {QStringLiteral("流动资产"), item("110100")},
        {QStringLiteral("长期投资净额"), item("121100")},
        {QStringLiteral("固定资产"), item("131903")},
    };
    // Row 0 is the total and rows 1 to 3 its parts: 1000 less 400, 50 and 300 leaves 250. A part
    // added above must widen this range, or its amount is counted again here.
    rows << TTableRow{QStringLiteral("其他"), Remainder(rows[0].Values, parts(rows, 1, 3))};
    return StructureTable(QStringLiteral("资产构成表"), rows, Context);
}

void BuildAssetStructureTable()
{
    // An empty result is passed on as well, not filtered out here.
    WriteExhibitTable(MakeAssetStructureTable());
}

std::optional<TExhibitTable> MakeCurrentAssetStructureTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableWithComparison(kCurrentAssetStructureCode, Context))
        return std::nullopt;
    const BalanceReader item = structureReader(Context);
    QList<TTableRow> rows{
        {QStringLiteral("流动资产"), item("110100")},
        {QStringLiteral("存货"), item("115001")},
        {QStringLiteral("应收账款"), item("113001")},
        {QStringLiteral("其他应收款"), item("113002")},
        {QStringLiteral("交易性金融资产"), item("111002")},
        {QStringLiteral("应收票据"), item("111005")},
        {QStringLiteral("货币资金"), item("111001")},
    };
    // The range must span all six parts listed after the total.
    rows << TTableRow{QStringLiteral("其他"), Remainder(rows[0].Values, parts(rows, 1, 6))};
    return StructureTable(QStringLiteral("流动资产构成表"), rows, Context);
}

void BuildCurrentAssetStructureTable()
{
    WriteExhibitTable(MakeCurrentAssetStructureTable());
}

std::optional<TExhibitTable> MakeMainAssetChangeTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableWithComparison(kMainAssetChangeCode, Context))
        return std::nullopt;
    const BalanceReader item = growthReader(Context);
    // These rows overlap: inventories and receivables are also parts of current assets in the
    // table above. They are therefore not summed and have no remainder row.
    const QList<TTableRow> rows{
        {QStringLiteral("流动资产"), item("110100")},
        {QStringLiteral("长期投资"), item("121100")},
        {QStringLiteral("固定资产"), item("131903")},
        {QStringLiteral("存货"), item("115001")},
        {QStringLiteral("应收账款"), item("113001")},
        {QStringLiteral("货币性资产"), Sum({item("111001"), item("111002"), item("111005")})},
    };
    // The rates use a fixed picture here, so Context.FloatPattern does not affect them.
    return GrowthTable(QStringLiteral("主要资产项目变化情况表"), rows, QStringLiteral("#0.00"), Context);
}

void BuildMainAssetChangeTable()
{
    WriteExhibitTable(MakeMainAssetChangeTable());
}

std::optional<TExhibitTable> MakeLiabilityEquityStructureTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableWithComparison(kLiabilityEquityStructureCode, Context))
        return std::nullopt;
    const BalanceReader item = structureReader(Context);
    // Read once and used twice, so the equity row and the equity inside the total are the same
    // figures.
    const QList<double> equity = item("320100");
    // Minority interests (311001) count in the total without a row of their own.
    const QList<TTableRow> rows{
        {QStringLiteral("负债及权益总额"), Sum({item("200100"), equity, item("311001")})},
        {QStringLiteral("所有者权益"), equity},
        {QStringLiteral("流动负债"), item("210100")},
        {QStringLiteral("非流动负债"), item("220100")},
    };
    return StructureTable(QStringLiteral("负债及权益构成表"), rows, Context);
}

void BuildLiabilityEquityStructureTable()
{
    WriteExhibitTable(MakeLiabilityEquityStructureTable());
}

std::optional<TExhibitTable> MakeLiabilityChangeTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableWithComparison(kLiabilityChangeCode, Context))
        return std::nullopt;
    const BalanceReader item = growthReader(Context);
    QList<TTableRow> rows{
        {QStringLiteral("负债总额"), item("200100")},
        {QStringLiteral("短期借款"), item("211001")},
        {QStringLiteral("应付账款"), item("212001")},
        {QStringLiteral("其他应付款"), item("212008")},
        {QStringLiteral("长期负债"), item("220100")},
    };
    // Takes rows 1 to 4 off total liabilities, so current liabilities without a row of their own
    // end up here.
    rows << TTableRow{QStringLiteral("其他"), Remainder(rows[0].Values, parts(rows, 1, 4))};
    return growthWithPercentThirdRate(QStringLiteral("负债变化情况表"), rows, Context);
}

void BuildLiabilityChangeTable()
{
    WriteExhibitTable(MakeLiabilityChangeTable());
}

std::optional<TExhibitTable> MakeEquityChangeTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableWithComparison(kEquityChangeCode, Context))
        return std::nullopt;
    const BalanceReader item = growthReader(Context);
    // No remainder row is added, so the four components need not add up to the total in row 0.
    const QList<TTableRow> rows{
        {QStringLiteral("所有者权益合计"), item("320100")},
        {QStringLiteral("股本"), item("321001")},
        {QStringLiteral("资本公积"), item("322001")},
        {QStringLiteral("盈余公积"), item("323001")},
        {QStringLiteral("未分配利润"), item("324001")},
    };
    return growthWithPercentThirdRate(QStringLiteral("所有者权益变化表"), rows, Context);
}

void BuildEquityChangeTable()
{
    WriteExhibitTable(MakeEquityChangeTable());
}
