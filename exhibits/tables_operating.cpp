/*
 * Computes the growth tables for working capital, operating assets, operating liabilities and
 * operating risk from balance sheet and income statement items. Each Make function asks its gate
 * first, reads its items by code into a TItemValues, derives rows with one value per period and
 * hands them to GrowthTable. The asset and liability tables split a statement total into named
 * items and a rest, and correct the split where the rest turns negative. The risk table puts each
 * period through riskIndicators and is dropped as a whole when one period gives no result. The
 * Build functions pass the result on to WriteExhibitTable.
 */
#include "exhibits/tables_operating.h"

#include "shell/data_module.h"
#include "analysis/item_values.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace {


// Items of one statement for the periods, by code.
class TItemValues {
public:
    // Reads everything at construction, one ReadItem call per code; later lookups go to the hash
    // alone.
    TItemValues(const QString &Table, std::initializer_list<const char *> Codes, int Periods,
                TAnalysisContext &Context)
    {
        for (const char *code : Codes)
            m_values.insert(QString::fromLatin1(code), ReadItem(Table, QString::fromLatin1(code), Periods, Context));
    }
    const QList<double> &operator[](const char *Code) const
    {
        // Static because the operator returns a reference: a code not listed in the constructor
        // gives this shared empty list, not a dangling temporary. A mistyped code therefore raises
        // no error here.
        static const QList<double> none;
        const auto it = m_values.constFind(QString::fromLatin1(Code));
        return it == m_values.cend() ? none : *it;
    }

private:
    QHash<QString, QList<double>> m_values;
};

// The rows and their 合计 row after them.
void withTotal(QList<TTableRow> &Rows)
{
    // Collected before the append, so that the total does not count itself. A second call on the
    // same rows would add the first total into the second.
    QList<QList<double>> parts;
    for (const TTableRow &row : Rows)
        parts << row.Values;
    Rows << TTableRow{QStringLiteral("合计"), Sum(parts)};
}

// BreakEven is an amount in the unit of the revenue; the other three are plain quotients, not
// multiplied by 100.
struct TRiskIndicators {
    double BreakEven = 0;
    double SafetyRate = 0;
    double OperatingRisk = 0;
    double FinancialRisk = 0;
};

// The four indicators of one period; std::nullopt when a divisor is zero. A figure the database
// does not hold (NaN) leaves the indicators over it without one, the others are computed.
std::optional<TRiskIndicators> riskIndicators(double S, double P, double FE, double R,
                                              const std::array<double, 5> &Costs, const TCostShares &Shares,
                                              double Debt, double Equity)
{
    // Slot k of Costs and slot k of Shares must mean the same cost item. Slot 3 has to be the
    // financial expenses, because the operating risk below uses Shares.Fixed[3] together with FE.
    double fixed = 0, variable = 0;
    for (size_t k = 0; k < 5; ++k) {
        fixed += Costs[k] * Shares.Fixed[k];
        variable += Costs[k] * Shares.Variable[k];
    }
    // No interest of its own (zero, tiny or negative): the financial expenses stand in.
    const double interest = R - 1e-10 < 1e-10 ? FE : R;
    // NaN is not equal to 0, so a missing figure passes these tests and turns up as NaN in the
    // indicators built on it, while a real zero divisor ends the whole period.
    if (S == 0 || S - variable == 0 || P + FE == 0)
        return std::nullopt;
    TRiskIndicators out;
    // With revenue 1000, fixed costs 200 and variable costs 600 the break-even point is 1000 × 200
    // / 400 = 500, and the safety rate (1000 - 500) / 1000 = 0.5.
    out.BreakEven = S * fixed / (S - variable);
    out.SafetyRate = (S - out.BreakEven) / S;
    // The fixed sum holds only the fixed share of FE; the last term adds the rest, so FE counts in
    // full. With P 100, FE 20, Fixed[3] 0.5 and other fixed costs 60: (100 + 70 + 10) / 120 = 1.5.
    out.OperatingRisk = (P + fixed + (1.0 - Shares.Fixed[3]) * FE) / (P + FE);
    if (P + interest == 0) {
        // A loss equal to the interest: the coefficient is 0, but not for no profit and no interest.
        if (P == 0)
            return std::nullopt;
        out.FinancialRisk = 0;
    } else {
        if (Equity == 0)
            return std::nullopt;
        // Debt 50, equity 100, profit 80 and interest 20 give 1.5 × (1 - 20 / 100) = 1.2.
        out.FinancialRisk = (Debt / Equity + 1.0) * (1.0 - interest / (P + interest));
    }
    // A divisor close to zero can still overflow to infinity, which counts as not computable. NaN
    // is not infinite and passes, so a missing figure does not remove the table.
    for (double v : {out.BreakEven, out.SafetyRate, out.OperatingRisk, out.FinancialRisk})
        if (std::isinf(v))
            return std::nullopt;
    return out;
}

} // namespace

std::optional<TExhibitTable> MakeWorkingCapitalChangeTable(TAnalysisContext &Context)
{
    // A named local, so that it lives until the return and spans both the reads and the layout; an
    // unnamed temporary would be gone after this line.
    const TMissingFiguresAsNA missingAsNA;
    if (!TableSwitchedOn(20, Context))
        return std::nullopt;
    const int periods = PeriodsRead(TExhibitTableKind::Growth, Context);
    const TItemValues v(kBalanceSheet, {"320100", "220100", "131903", "121100", "148001", "110100", "210100"}, periods,
                        Context);
    const QList<TTableRow> rows{
        {QStringLiteral("营运资本"), Difference(v["110100"], v["210100"])},
        {QStringLiteral("所有者权益"), v["320100"]},
        {QStringLiteral("非流动负债"), v["220100"]},
        {QStringLiteral("固定资产"), v["131903"]},
        {QStringLiteral("长期投资"), v["121100"]},
        {QStringLiteral("其他非流动资产"), v["148001"]},
    };
    return GrowthTable(QStringLiteral("营运资本增减变化表"), rows, QStringLiteral("#0.00"), Context);
}

void BuildWorkingCapitalChangeTable()
{
    WriteExhibitTable(MakeWorkingCapitalChangeTable());
}

// Each table reads its own items: the assets' table stands where 流动负债合计, which the
// liabilities' rest reads, is not held.
std::optional<TExhibitTable> MakeOperatingAssetTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableSwitchedOn(21, Context))
        return std::nullopt;
    const int periods = PeriodsRead(TExhibitTableKind::Growth, Context);
    const TItemValues v(kBalanceSheet, {"115001", "113001", "113002", "110100", "111001", "111002", "111005", "113005"},
                        periods, Context);
    QList<double> receivables = v["113001"];
    // 111001, 111002 and 111005 are taken off here but get no row of their own, so the 合计 of this
    // table is 110100 less these three.
    QList<double> otherAssets = Remainder(v["110100"], {v["115001"], v["113001"], v["113002"], v["111001"],
                                                        v["111002"], v["111005"], v["113005"]});
    // Each period is corrected on its own, so one column can show reduced receivables beside
    // another left as read. A NaN rest fails both comparisons and stays NaN.
    for (int p = 0; p < periods; ++p) {
        // A negative remainder means the receivables item already holds the other receivables.
        if (otherAssets[p] < -1e-9) {
            // The same amount moves between two rows, which keeps the total. With 110100 = 1000,
            // inventory 300, receivables 400, other receivables 100, prepayments 50 and 111001 =
            // 200 the rest is -50; receivables become 300, the rest 50, and the total is 800.
            receivables[p] -= ValueAt(v["113002"], p);
            otherAssets[p] += ValueAt(v["113002"], p);
        }
        if (std::fabs(otherAssets[p]) < 1e-9)
            otherAssets[p] = 0;
    }
    QList<TTableRow> assets{
        {QStringLiteral("存货"), v["115001"]},
        {QStringLiteral("应收账款"), receivables},
        {QStringLiteral("其他应收款"), v["113002"]},
        {QStringLiteral("预付账款"), v["113005"]},
        {QStringLiteral("其他经营性资产"), otherAssets},
    };
    withTotal(assets);
    return GrowthTable(QStringLiteral("经营性资产增减变化表"), assets, QStringLiteral("#0.00"), Context);
}

std::optional<TExhibitTable> MakeOperatingLiabilityTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableSwitchedOn(21, Context))
        return std::nullopt;
    const int periods = PeriodsRead(TExhibitTableKind::Growth, Context);
    const TItemValues v(kBalanceSheet,
                        {"210100", "212001", "212008", "211001", "211002", "212002", "212004", "212006", "212005",
                         "212007"},
                        periods, Context);
    // A copy, since the loop below corrects it while the items stay as read.
    QList<double> payables = v["212001"];
    QList<double> otherLiabilities =
        Remainder(v["210100"], {v["212001"], v["212008"], v["211001"], v["211002"], v["212002"], v["212004"],
                                v["212006"], v["212005"], v["212007"]});
    for (int p = 0; p < periods; ++p) {
        // The payables item may hold the other payables.
        if (otherLiabilities[p] < 0) {
            // With 210100 = 500, payables 300, other payables 100 and 211001 = 150 the rest is
            // -50; payables become 200 and the rest 50. The total is 350, which is 500 less 150.
            payables[p] -= ValueAt(v["212008"], p);
            otherLiabilities[p] += ValueAt(v["212008"], p);
        }
    }
    // 211001, 211002 and 212005 were subtracted from the rest but are not listed, so they stay out
    // of the 合计 as well.
    QList<TTableRow> liabilities{
        {QStringLiteral("应付账款"), payables},
        {QStringLiteral("其他应付款"), v["212008"]},
        {QStringLiteral("预收帐款"), v["212002"]},
        {QStringLiteral("应付职工薪酬"), v["212004"]},
        {QStringLiteral("应付股利"), v["212006"]},
        {QStringLiteral("应交税金"), v["212007"]},
        {QStringLiteral("其他经营性负债"), otherLiabilities},
    };
    withTotal(liabilities);
    return GrowthTable(QStringLiteral("经营性负债增减变化表"), liabilities, QStringLiteral("#0.00"), Context);
}

void BuildOperatingAssetTable()
{
    WriteExhibitTable(MakeOperatingAssetTable());
}

void BuildOperatingLiabilityTable()
{
    WriteExhibitTable(MakeOperatingLiabilityTable());
}

std::optional<TExhibitTable> MakeOperatingRiskTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableSwitchedOn(22, Context))
        return std::nullopt;
    // The shown periods and the one their last rate compares with; older ones play no part.
    const int periods =
        std::min(PeriodsRead(TExhibitTableKind::Growth, Context), PeriodsShown(Context) + 1);
    const TItemValues income(IncomeTable(Context),
                             {"401003", "430100", "414593", "401504", "401505", "414502", "414506", "450000"},
                             periods, Context);
    const TItemValues balance(kBalanceSheet, {"220100", "211001", "213001", "223001", "223002", "320100"}, periods,
                              Context);
    const TCostShares shares = ReadCostShares(Context.CurCorpCode);

    // Must match the position of 营业安全率 in the list below and the index used when the values are
    // appended.
    constexpr int kSafetyRateRow = 1;
    QList<TTableRow> rows{{QStringLiteral("盈亏平衡点"), {}},
                          {QStringLiteral("营业安全率"), {}},
                          {QStringLiteral("经营风险系数"), {}},
                          {QStringLiteral("财务风险系数"), {}}};
    for (int p = 0; p < periods; ++p) {
        // The order is that of the slots in TCostShares; 414593, the financial expenses, must stay
        // fourth.
        const std::array<double, 5> costs{ValueAt(income["401504"], p), ValueAt(income["401505"], p),
                                          ValueAt(income["414502"], p), ValueAt(income["414593"], p),
                                          ValueAt(income["414506"], p)};
        const double debt = ValueAt(balance["220100"], p) + ValueAt(balance["211001"], p) + ValueAt(balance["213001"], p) -
                            ValueAt(balance["223001"], p) - ValueAt(balance["223002"], p);
        const std::optional<TRiskIndicators> r =
            riskIndicators(ValueAt(income["401003"], p), ValueAt(income["430100"], p), ValueAt(income["414593"], p),
                           ValueAt(income["450000"], p), costs, shares, debt, ValueAt(balance["320100"], p));
        // One period without a result drops the whole table, which is why no more periods are read
        // than the table uses.
        if (!r)
            return std::nullopt;
        rows[0].Values << r->BreakEven;
        rows[1].Values << r->SafetyRate;
        rows[2].Values << r->OperatingRisk;
        rows[3].Values << r->FinancialRisk;
    }

    // Indicator values, not amounts: every cell in FloatPattern, never converted to the money unit.
    TAnalysisContext plain = Context;
    // Set on a copy, so the caller's context keeps its money unit.
    plain.SetMoneyUnit(QStringLiteral("万元"));
    TExhibitTable table = GrowthTable(QStringLiteral("经营风险指标表"), rows, plain.FloatPattern, plain);
    // Value and rate alternate after the name column, so the value of period p stands in column 1
    // + 2p: 1, 3, 5. The loop below replaces just these cells of the safety rate, 0.5 becoming 50
    // per cent; the growth rates stay as GrowthTable made them.
    table.SubHeaders = {QStringLiteral("数值"), QStringLiteral("增长率(%)")};
    // The safety rate in per cent, as the texts beside the table tell it.
    for (int p = 0; p < PeriodsShown(Context); ++p)
        table.Data.setValue(kSafetyRateRow, 1 + 2 * p, PercentCell(ValueAt(rows[kSafetyRateRow].Values, p) * 100.0, Context));
    return table;
}

void BuildOperatingRiskTable()
{
    WriteExhibitTable(MakeOperatingRiskTable());
}
