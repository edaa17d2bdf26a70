/*
 * Computes the solvency, profitability, asset turnover and operating capability ratios and
 * delivers them either as a table or into an indicator buffer. For each group one function builds
 * the rows from statement items and average balances, and the Make and Collect functions of the
 * group both call it, so they share formulas and failure rules. A Make function returns no table
 * when a period cannot be computed. The collectors then empty the buffer, except the solvency one,
 * which hands over the periods before the failing one. Day counts are rounded to their displayed
 * form before either use.
 */
#include "exhibits/tables_ratio.h"

#include "analysis/delphi_format.h"
#include "analysis/item_values.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

// Numbers for TableSwitchedOn; the Make and Collect functions of a group ask the same one, so
// table and buffer are switched together.
constexpr int kSolvencyGate = 11;
constexpr int kProfitabilityGate = 13;
constexpr int kAssetTurnoverGate = 17;
constexpr int kOperatingCapabilityGate = 18;

// Row of the debt ratio in the solvency rows.
constexpr int kDebtRatioRow = 3;

// Interest expense below this counts as none reported; the finance expenses stand in for it.
constexpr double kInterestFloor = 2e-10;
// Interest cover is only told for an interest above this; below it the cover is 0.
constexpr double kCoverFloor = 1e-9;

// Rows of a ratio table, computed period by period. A period that cannot be computed stops the
// computation: it and the later periods have no values, and Complete is false.
struct TRatioRows {
    QList<TTableRow> Rows;
    // Must be checked before Rows is used as a full table, since the rows may be shorter than the
    // number of periods shown.
    bool Complete = true;
};

QString balanceSheet()
{
    return QStringLiteral("db_zich");
}

QList<double> balance(const char *Code, int Periods, TAnalysisContext &Context)
{
    return ReadItem(balanceSheet(), QString::fromLatin1(Code), Periods, Context);
}

// The table name is asked from the context at each call, unlike the fixed balance sheet name.
QList<double> income(const char *Code, int Periods, TAnalysisContext &Context)
{
    return ReadItem(IncomeTable(Context), QString::fromLatin1(Code), Periods, Context);
}

// Values start empty and the callers append one per period to every row, so the position in Values
// is the period.
QList<TTableRow> namedRows(const QStringList &Names)
{
    QList<TTableRow> rows;
    for (const QString &name : Names)
        rows << TTableRow{name, {}};
    return rows;
}

TRatioRows solvencyRows(TAnalysisContext &Context)
{
    const int n = PeriodsShown(Context);
    const QList<double> current = balance("110100", n, Context);
    const QList<double> inventory = balance("115001", n, Context);
    const QList<double> prepaid = balance("116001", n, Context);
    const QList<double> currentDebt = balance("210100", n, Context);
    const QList<double> debt = balance("200100", n, Context);
    const QList<double> assets = balance("100100", n, Context);
    const QList<double> profit = income("430100", n, Context);
    const QList<double> interest = income("450000", n, Context);
    const QList<double> finance = income("414593", n, Context);
    // A side effect on the caller's context: the income statement is left as its current table,
    // though balance sheet items were read as well.
    Context.CurTableName = IncomeTable(Context);

    TRatioRows out;
    out.Rows = namedRows({QStringLiteral("流动比率"), QStringLiteral("速动比率"), QStringLiteral("利息保障倍数"),
                          QStringLiteral("资产负债率")});
    for (int p = 0; p < n; ++p) {
        // Tested before anything is appended, so all rows keep the same length when the loop
        // stops. A missing divisor (NaN) is not 0: that period goes on and its quotients become
        // NaN.
        if (currentDebt[p] == 0 || assets[p] == 0) {
            out.Complete = false;
            break;
        }
        // Decided per period: a year without reported interest falls back on the finance expenses.
        const double i = interest[p] < kInterestFloor ? finance[p] : interest[p];
        // With current assets 500, inventory 200, prepaid 50 and current debt 250 this ratio is 2
        // and the quick ratio below is 1. A missing interest (NaN) is not below the floor either,
        // so it does not fall back on the finance expenses.
        out.Rows[0].Values << current[p] / currentDebt[p];
        out.Rows[1].Values << (current[p] - inventory[p] - prepaid[p]) / currentDebt[p];
        // A period without the interest or the profit has no cover (NaN), not one of 0.
        out.Rows[2].Values << (std::isnan(i) || std::isnan(profit[p]) ? std::numeric_limits<double>::quiet_NaN()
                               : i > kCoverFloor                    ? (profit[p] + i) / i
                                                                    : 0.0);
        // Stays a fraction, 0.6 for debt 60 on assets 100. The callers pass kDebtRatioRow along
        // with the rows to mark it, so that constant has to follow any change in the row order.
        out.Rows[3].Values << debt[p] / assets[p];
    }
    return out;
}

TRatioRows profitabilityRows(TAnalysisContext &Context)
{
    const int n = PeriodsShown(Context);
    // The averages come in a fixed array of 11, indexed below without a check, so the number of
    // periods shown must not exceed 11.
    const std::array<double, 11> averageAssets = AverageBalancesOfPeriods(QStringLiteral("100100"), Context);
    const std::array<double, 11> averageEquity = AverageBalancesOfPeriods(QStringLiteral("320100"), Context);
    // The cost total is summed over two code patterns rather than read as one item; it is the
    // divisor of 成本费用利润率.
    const QList<double> costTotal =
        ReadPatternSum(IncomeTable(Context), {QStringLiteral("4015__"), QStringLiteral("4145__")}, 2, n, Context);
    const QList<double> revenue = income("401003", n, Context);
    const QList<double> operatingCost = income("401504", n, Context);
    const QList<double> salesTax = income("401505", n, Context);
    const QList<double> operatingProfit = income("420100", n, Context);
    const QList<double> totalProfit = income("430100", n, Context);
    const QList<double> netProfit = income("440100", n, Context);
    const QList<double> interest = income("450000", n, Context);
    const QList<double> finance = income("414593", n, Context);
    Context.CurTableName = IncomeTable(Context);

    // One source of interest for every period, chosen by the analysis period.
    const bool interestReported = interest.value(0) > kInterestFloor;
    // The choice above differs from the solvency rows, which decide per period. Here a missing or
    // zero interest in period 0 puts all periods on the finance expenses, and an interest found
    // there keeps them all on interest, even one where it is 0.
    TRatioRows out;
    out.Rows = namedRows({QStringLiteral("营业毛利率"), QStringLiteral("营业利润率"), QStringLiteral("成本费用利润率"),
                          QStringLiteral("总资产报酬率"), QStringLiteral("净资产收益率")});
    for (int p = 0; p < n; ++p) {
        const double assets = averageAssets[size_t(p)];
        const double equity = averageEquity[size_t(p)];
        // One zero divisor ends the computation for this and all later periods, although the other
        // ratios of the period might still be formed.
        if (revenue[p] == 0 || costTotal[p] == 0 || assets == 0 || equity == 0) {
            out.Complete = false;
            break;
        }
        const double j = interestReported ? interest[p] : finance[p];
        // Percentages from here on, as the table title says: revenue 1000, operating cost 600 and
        // sales tax 50 give 35.
        out.Rows[0].Values << (revenue[p] - operatingCost[p] - salesTax[p]) / revenue[p] * 100.0;
        out.Rows[1].Values << operatingProfit[p] / revenue[p] * 100.0;
        out.Rows[2].Values << totalProfit[p] / costTotal[p] * 100.0;
        // Interest is added back to the profit: profit 100, interest 20 and average assets 2000
        // give 6.
        out.Rows[3].Values << (totalProfit[p] + j) / assets * 100.0;
        out.Rows[4].Values << netProfit[p] / equity * 100.0;
    }
    return out;
}

// A cumulative figure covers PeriodMonths months of the year.
double dayBasis(const TAnalysisContext &Context)
{
    // The callers' divisor holds PeriodsPerYear, so the result is scaled to the length of the
    // period. With 4 periods a year, 360 / 4 makes 90 days; in cumulative mode with 6 months and
    // 12 periods a year, 360 × 6 / 12 makes 180.
    return Context.CumulativeMode ? 360.0 * Context.PeriodMonths : 360.0;
}

bool usableDayBase(const QList<double> &Base, const TAnalysisContext &Context)
{
    // A zero in one period rejects the whole base, and so does PeriodsPerYear 0. NaN is let
    // through and leads to NaN days.
    for (double v : Base)
        if (Context.PeriodsPerYear * v == 0)
            return false;
    return true;
}

// Days of the average balance of Code against the flow Base, period by period; 0 where Base is 0.
QList<double> dayCounts(const char *Code, const QList<double> &Base, TAnalysisContext &Context)
{
    const std::array<double, 11> average = AverageBalancesOfPeriods(QString::fromLatin1(Code), Context);
    const double f = dayBasis(Context);
    QList<double> days;
    for (int p = 0; p < Base.size(); ++p) {
        // An average balance of 300 against a flow of 600 with 4 periods a year and no cumulative
        // mode gives 300 × 360 / 2400 = 45 days. The zero test guards the callers that did not
        // check this base beforehand.
        const double divisor = Context.PeriodsPerYear * Base[p];
        days << (divisor == 0 ? 0.0 : average[size_t(p)] * f / divisor);
    }
    return days;
}

// The value as its cell shows it, so that the buffer holds what the table printed.
double roundedAsShown(double Value, const TAnalysisContext &Context)
{
    // A missing figure stays NaN and is not sent through the text conversion.
    if (std::isnan(Value))
        return Value;
    long double shown = Value;
    // Formats and reads the text back; if the text is no number, the unrounded value is returned
    // instead of a half-parsed one.
    return TryStrToFloatDelphi(FormatDelphi(Context.NumberFormat, Value).trimmed(), shown) ? double(shown) : Value;
}

// Sums in the rows were formed from the unrounded parts; only now is every value rounded.
TRatioRows roundedAsShown(TRatioRows Rows, const TAnalysisContext &Context)
{
    // Rounding last means a shown sum can differ from the sum of the shown parts: at no decimals
    // 10.4 and 20.4 show as 10 and 20, but their sum 30.8 as 31.
    for (TTableRow &row : Rows.Rows)
        for (double &v : row.Values)
            v = roundedAsShown(v, Context);
    return Rows;
}

TRatioRows assetTurnoverRows(TAnalysisContext &Context)
{
    const int n = PeriodsShown(Context);
    const QList<double> revenue = income("401003", n, Context);
    const QList<double> cost = income("401504", n, Context);
    // Only revenue decides whether the table exists. A period with cost 0 gets 0 inventory and
    // payable days, and its 现金周转天数 is then the receivable days alone.
    if (!usableDayBase(revenue, Context))
        return {{}, false};
    const QList<double> inventoryDays = dayCounts("115001", cost, Context);
    const QList<double> receivableDays = dayCounts("113001", revenue, Context);
    const QList<double> payableDays = dayCounts("212001", cost, Context);
    TRatioRows out;
    // The last row is inventory days plus receivable days less payable days: 60 + 45 - 30 = 75. It
    // can be negative when suppliers are paid late enough.
    out.Rows = {{QStringLiteral("总资产周转天数"), dayCounts("100100", revenue, Context)},
                {QStringLiteral("固定资产周转天数"), dayCounts("131903", revenue, Context)},
                {QStringLiteral("流动资产周转天数"), dayCounts("110100", revenue, Context)},
                {QStringLiteral("现金周转天数"), Difference(Sum({inventoryDays, receivableDays}), payableDays)}};
    return roundedAsShown(out, Context);
}

TRatioRows operatingCapabilityRows(TAnalysisContext &Context)
{
    const int n = PeriodsShown(Context);
    const QList<double> revenue = income("401003", n, Context);
    const QList<double> cost = income("401504", n, Context);
    // Stricter than the asset turnover rows: cost is the base of two of the shown rows and part of
    // 营业周期, so a zero cost also means no table.
    if (!usableDayBase(revenue, Context) || !usableDayBase(cost, Context))
        return {{}, false};
    const QList<double> inventoryDays = dayCounts("115001", cost, Context);
    const QList<double> receivableDays = dayCounts("113001", revenue, Context);
    TRatioRows out;
    out.Rows = {{QStringLiteral("存货周转天数"), inventoryDays},
                {QStringLiteral("应收账款周转天数"), receivableDays},
                {QStringLiteral("应付账款周转天数"), dayCounts("212001", cost, Context)},
                {QStringLiteral("营业周期"), Sum({inventoryDays, receivableDays})}};
    return roundedAsShown(out, Context);
}

// For the groups without a specially marked row; the solvency table calls IndicatorTable itself
// because it has to name its debt ratio row.
std::optional<TExhibitTable> completeTable(const QString &Title, const TRatioRows &Rows,
                                           const TAnalysisContext &Context)
{
    if (!Rows.Complete)
        return std::nullopt;
    return IndicatorTable(Title, Rows.Rows, Context);
}

// An empty buffer, so that the diagnosis table after a collector that found nothing writes nothing.
void clearCollected(const TAnalysisContext &Context, TExhibitBuffer &Buffer)
{
    CollectIndicators({}, Context, Buffer);
}

} // namespace

std::optional<TExhibitTable> MakeSolvencyTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableSwitchedOn(kSolvencyGate, Context))
        return std::nullopt;
    const TRatioRows rows = solvencyRows(Context);
    if (!rows.Complete)
        return std::nullopt;
    return IndicatorTable(QStringLiteral("偿债能力指标表"), rows.Rows, Context, {kDebtRatioRow});
}

void BuildSolvencyTable()
{
    WriteExhibitTable(MakeSolvencyTable());
}

void CollectSolvencyIndicators(TAnalysisContext &Context, TExhibitBuffer &Buffer)
{
    // The collectors write the buffer on every path, also when switched off, so figures of an
    // earlier collector are not taken for this one's. Unlike the Make functions they create no
    // TMissingFiguresAsNA.
    if (!TableSwitchedOn(kSolvencyGate, Context))
        return clearCollected(Context, Buffer);
    // The periods before a failing one are kept; the rest stay 0.
    CollectIndicators(solvencyRows(Context).Rows, Context, Buffer, {kDebtRatioRow});
}

std::optional<TExhibitTable> MakeProfitabilityTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableSwitchedOn(kProfitabilityGate, Context))
        return std::nullopt;
    return completeTable(QStringLiteral("盈利能力指标表(%)"), profitabilityRows(Context), Context);
}

void BuildProfitabilityTable()
{
    WriteExhibitTable(MakeProfitabilityTable());
}

void CollectProfitabilityIndicators(TAnalysisContext &Context, TExhibitBuffer &Buffer)
{
    if (!TableSwitchedOn(kProfitabilityGate, Context))
        return clearCollected(Context, Buffer);
    // Computed anew, not taken from the table, so the collector does not depend on the Make
    // function having run before.
    const TRatioRows rows = profitabilityRows(Context);
    if (!rows.Complete)
        return clearCollected(Context, Buffer);
    // The remaining rows move up by one: 营业利润率, row 1 in the table, is row 0 of what the buffer
    // receives.
    CollectIndicators(rows.Rows.mid(1), Context, Buffer); // without the gross margin
}

std::optional<TExhibitTable> MakeAssetTurnoverTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableSwitchedOn(kAssetTurnoverGate, Context))
        return std::nullopt;
    return completeTable(QStringLiteral("资产周转速度表 单位(天)"), assetTurnoverRows(Context), Context);
}

void BuildAssetTurnoverTable()
{
    WriteExhibitTable(MakeAssetTurnoverTable());
}

void CollectAssetTurnoverIndicators(TAnalysisContext &Context, TExhibitBuffer &Buffer)
{
    if (!TableSwitchedOn(kAssetTurnoverGate, Context))
        return clearCollected(Context, Buffer);
    const TRatioRows rows = assetTurnoverRows(Context);
    if (!rows.Complete)
        return clearCollected(Context, Buffer);
    // These rows are already rounded as shown, so the buffer and the printed cells agree.
    CollectIndicators(rows.Rows, Context, Buffer);
}

std::optional<TExhibitTable> MakeOperatingCapabilityTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableSwitchedOn(kOperatingCapabilityGate, Context))
        return std::nullopt;
    return completeTable(QStringLiteral("营运能力指标表 单位(天)"), operatingCapabilityRows(Context), Context);
}

void BuildOperatingCapabilityTable()
{
    WriteExhibitTable(MakeOperatingCapabilityTable());
}

void CollectOperatingCapabilityIndicators(TAnalysisContext &Context, TExhibitBuffer &Buffer)
{
    if (!TableSwitchedOn(kOperatingCapabilityGate, Context))
        return clearCollected(Context, Buffer);
    // Reads the items and average balances again on its own context argument; a zero revenue or
    // cost in one period leaves the buffer empty, not partly filled.
    const TRatioRows rows = operatingCapabilityRows(Context);
    if (!rows.Complete)
        return clearCollected(Context, Buffer);
    CollectIndicators(rows.Rows, Context, Buffer);
}
