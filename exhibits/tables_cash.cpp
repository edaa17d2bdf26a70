#include "exhibits/tables_cash.h"

#include "analysis/item_values.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <limits>

namespace {

constexpr int kCashInflowCode = 23;
constexpr int kNetCashFlowCode = 38;
constexpr int kCashSolvencyCode = 39;
constexpr int kCashProfitabilityCode = 40;
constexpr int kCashManagementCode = 41;


// The values of one period of the three statements.
struct PeriodReader {
    TAnalysisContext &Context;
    int Period;

    double balance(const char *Code) const { return read(kBalanceSheet, Code); }
    double income(const char *Code) const { return read(IncomeTable(Context), Code); }
    double cash(const char *Code) const { return read(CashFlowTable(Context), Code); }
    double cash(std::initializer_list<const char *> Codes) const
    {
        double sum = 0;
        for (const char *code : Codes)
            sum += cash(code);
        return sum;
    }

private:
    double read(const QString &Table, const char *Code) const
    {
        return ReadTableFigure([&] { return PeriodValue(Table, Period, QString::fromLatin1(Code), Context); });
    }
};

// A quotient, or none for a zero divisor.
std::optional<double> divide(double Numerator, double Denominator)
{
    if (Denominator == 0)
        return std::nullopt;
    return Numerator / Denominator;
}

// Rows of an indicator table over the shown periods; none as soon as one value cannot be computed.
using PeriodIndicators = std::function<QList<std::optional<double>>(const PeriodReader &)>;

std::optional<QList<TTableRow>> indicatorRows(const QStringList &Names, const PeriodIndicators &Compute,
                                              TAnalysisContext &Context)
{
    QList<TTableRow> rows;
    for (const QString &name : Names)
        rows << TTableRow{name, {}};
    for (int p = 0; p < PeriodsShown(Context); ++p) {
        const QList<std::optional<double>> values = Compute(PeriodReader{Context, p});
        for (qsizetype k = 0; k < rows.size(); ++k) {
            if (k >= values.size() || !values[k])
                return std::nullopt;
            rows[k].Values << *values[k];
        }
    }
    return rows;
}

// Row of the debt repayment rate, told in per cent beside the table.
constexpr int kDebtRepaymentRateRow = 5;

const QStringList &cashSolvencyNames()
{
    static const QStringList names{QStringLiteral("现金流动负债比"), QStringLiteral("经营偿债能力"),
                                   QStringLiteral("现金流动资产比"), QStringLiteral("经营还债期"),
                                   QStringLiteral("折旧影响系数"),   QStringLiteral("债务偿还率")};
    return names;
}

TDebtRepayment debtRepayment(const PeriodReader &In)
{
    TDebtRepayment r;
    r.Debt = In.balance("220100") + In.balance("211001") + In.balance("213001") - In.balance("223001")
             - In.balance("223002");
    const double repayments = In.cash("632501");
    if (In.balance("211001") + In.balance("220100") == 0)
        r.Rate = 0.0;
    else
        r.Rate = divide(repayments, r.Debt);
    if (repayments != 0)
        r.Years = divide(r.Debt, PeriodsInAYear(In.Context) * repayments);
    return r;
}

// The six cash-solvency indicators of one period; a division by zero gives none, except the
// repayment rate, which is 0 for a company without long-term or other loans.
QList<std::optional<double>> cashSolvency(const PeriodReader &In)
{
    const double operating = In.cash("610100");
    const double cash = In.balance("111001");
    const TDebtRepayment repayment = debtRepayment(In);
    return {
        divide(cash, In.balance("210100")),
        divide(operating, In.balance("200100")),
        divide(cash, In.balance("110100")),
        repayment.Years,
        divide(In.cash("720103"), operating),
        repayment.Rate,
    };
}

// The operating net cash flow of the first comparison period; zero means it has no statement.
bool firstComparisonHasOperatingCash(TAnalysisContext &Context)
{
    return PeriodReader{Context, 1}.cash("610100") != 0;
}

// The balance-sheet items whose change the cash operating index needs, this period minus the one before.
struct BalanceChanges {
    double PriorCurrentAssets = 0; // 110100 of the period before
    double CurrentAssets = 0, TradingAssets = 0, Cash = 0, Item111005 = 0;
    double CurrentLiabilities = 0, ShortLoans = 0, Item211002 = 0;
};

BalanceChanges balanceChanges(TAnalysisContext &Context, int P)
{
    const QString year = Context.PeriodYears[size_t(P)];
    const QString column = Context.PeriodColumns[size_t(P)];
    Str_DateAndField prior;
    if (!year.isEmpty() && !column.isEmpty())
        prior = OpeningBalancePeriod(Context.PeriodKindWord, year, column, Context.CurCorpCode, Context);
    const auto change = [&](const char *Code, double *Before) {
        const QString code = QString::fromLatin1(Code);
        const double now =
            ReadTableFigure([&] { return GetItemValue(kBalanceSheet, year, Context.CurCorpCode, code, column, Context); });
        // A kind without a period before reads as a missing balance sheet.
        const double before =
            prior.Field.isEmpty() ? 0.0 : ReadTableFigure([&] {
                return GetItemValue(kBalanceSheet, prior.Date, Context.CurCorpCode, code, prior.Field, Context);
            });
        if (Before)
            *Before = before;
        return now - before;
    };
    Context.CurTableName = kBalanceSheet;
    BalanceChanges d;
    d.CurrentAssets = change("110100", &d.PriorCurrentAssets);
    d.TradingAssets = change("111002", nullptr);
    d.Cash = change("111001", nullptr);
    d.Item111005 = change("111005", nullptr);
    d.CurrentLiabilities = change("210100", nullptr);
    d.ShortLoans = change("211001", nullptr);
    d.Item211002 = change("211002", nullptr);
    return d;
}

} // namespace

double PeriodsInAYear(const TAnalysisContext &Context)
{
    if (Context.CumulativeMode && Context.PeriodMonths > 0)
        return 12.0 / Context.PeriodMonths;
    if (Context.PeriodKindWord == u"月")
        return 12;
    if (Context.PeriodKindWord == u"季")
        return 4;
    if (Context.PeriodKindWord == u"年中")
        return 2;
    return 1;
}

TDebtRepayment DebtRepaymentOf(int Period, TAnalysisContext &Context)
{
    return debtRepayment(PeriodReader{Context, Period});
}

std::optional<TExhibitTable> MakeNetCashFlowChangeTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableSwitchedOn(kNetCashFlowCode, Context))
        return std::nullopt;
    const QString table = CashFlowTable(Context);
    const int read = PeriodsRead(TExhibitTableKind::Growth, Context);
    const auto item = [&](const char *Code) { return ReadItem(table, QString::fromLatin1(Code), read, Context); };
    const QList<TTableRow> rows{
        {QStringLiteral("现金净流量"), item("600100")},
        {QStringLiteral("经营现金净流量"), item("610100")},
        {QStringLiteral("投资现金净流量"), item("620100")},
        {QStringLiteral("筹资现金净流量"), item("630100")},
    };
    // A zero net flow in a comparison period means its statement is missing (a report's reads N/A
    // then). Only the periods whose figures reach the table count: the shown ones and the one the
    // last rate compares with.
    const int lastUsed = std::min(read - 1, PeriodsShown(Context));
    for (const TTableRow &row : rows)
        for (int p = 1; p <= lastUsed; ++p)
            if (ValueAt(row.Values, p) == 0)
                return std::nullopt;
    return GrowthTable(QStringLiteral("现金流量净额变化表"), rows, Context.FloatPattern + u'%', Context);
}

void BuildNetCashFlowChangeTable()
{
    WriteExhibitTable(MakeNetCashFlowChangeTable());
}

std::optional<TExhibitTable> MakeCashInflowStructureTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableSwitchedOn(kCashInflowCode, Context))
        return std::nullopt;
    const QString table = CashFlowTable(Context);
    const int read = PeriodsRead(TExhibitTableKind::Structure, Context);
    const auto item = [&](const char *Code) { return ReadItem(table, QString::fromLatin1(Code), read, Context); };
    const QList<double> sales = item("611001"), recovered = item("621001"), disposals = item("621004"),
                        newInvestment = item("631001"), borrowing = item("631002"), otherBorrowing = item("631003"),
                        dividends = item("621002"), interest = item("621003"), operatingIn = item("611100"),
                        investingIn = item("621100"), financingIn = item("631100");

    // A comparison period without any cash-flow figure has no statement: no table rather than a
    // column of zeros beside the analysis period. (In a report its cells read N/A instead.)
    const QList<QList<double>> all{sales,     recovered,      disposals, newInvestment, borrowing,  otherBorrowing,
                                   dividends, interest,       operatingIn, investingIn, financingIn};
    for (int p = 1; p < read; ++p)
        if (std::all_of(all.begin(), all.end(), [p](const QList<double> &v) { return ValueAt(v, p) == 0; }))
            return std::nullopt;

    const QList<double> total = Sum({operatingIn, investingIn, financingIn});
    const QList<double> recoveries = Sum({recovered, disposals});
    const QList<double> loans = Sum({borrowing, otherBorrowing});
    const QList<double> returns = Sum({dividends, interest});
    const QList<TTableRow> rows{
        {QStringLiteral("现金流入总额"), total},
        {QStringLiteral("营业收入"), sales},
        {QStringLiteral("投资收回、资产变卖"), recoveries},
        {QStringLiteral("新增投资"), newInvestment},
        {QStringLiteral("借款"), loans},
        {QStringLiteral("投资活动收益"), returns},
        {QStringLiteral("其他"), Remainder(total, {sales, recoveries, newInvestment, loans, returns})},
    };
    return StructureTable(QStringLiteral("现金流入结构表"), rows, Context);
}

void BuildCashInflowStructureTable()
{
    WriteExhibitTable(MakeCashInflowStructureTable());
}

std::optional<TExhibitTable> MakeCashSolvencyTable(TAnalysisContext &Context)
{
    Context.SetPeriodsPerYearFromWord();
    const TMissingFiguresAsNA missingAsNA;
    if (!TableSwitchedOn(kCashSolvencyCode, Context) || !firstComparisonHasOperatingCash(Context))
        return std::nullopt;
    const std::optional<QList<TTableRow>> rows = indicatorRows(cashSolvencyNames(), cashSolvency, Context);
    if (!rows)
        return std::nullopt;
    return IndicatorTable(QStringLiteral("现金偿债能力指标"), *rows, Context, {kDebtRepaymentRateRow});
}

void BuildCashSolvencyTable()
{
    WriteExhibitTable(MakeCashSolvencyTable());
}

void CollectCashSolvencyIndicators(TAnalysisContext &Context, TExhibitBuffer &Buffer)
{
    constexpr int kept = 4;
    Context.SetPeriodsPerYearFromWord();
    if (!firstComparisonHasOperatingCash(Context)) {
        // Whatever an earlier collector left must not show under these indicators' names.
        Buffer.ExhibitItemNames.clear();
        Buffer.ExhibitItemCount = 0;
        return;
    }
    QList<TTableRow> rows;
    for (int k = 0; k < kept; ++k)
        rows << TTableRow{cashSolvencyNames()[k], {}};
    for (int p = 0; p <= std::min(2, Context.ComparePeriodCount); ++p) {
        const QList<std::optional<double>> values = cashSolvency(PeriodReader{Context, p});
        for (int k = 0; k < kept; ++k)
            // A zero divisor gives no figure, and the chart no point for the period.
            rows[k].Values << values[k].value_or(std::numeric_limits<double>::quiet_NaN());
    }
    CollectIndicators(rows, Context, Buffer);
}

void CollectCashSolvencyIndicators()
{
    CollectCashSolvencyIndicators(analysisContext(), exhibitBuffer());
}

std::optional<TExhibitTable> MakeCashProfitabilityTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableSwitchedOn(kCashProfitabilityCode, Context))
        return std::nullopt;
    const QStringList names{QStringLiteral("销售现金收益率"), QStringLiteral("资产现金报酬率"),
                            QStringLiteral("收益净现率"), QStringLiteral("资本现金收益率")};
    // The returns on assets and capital are the period's own, as every return on a balance is.
    const auto compute = [](const PeriodReader &In) -> QList<std::optional<double>> {
        const double operating = In.cash("610100");
        const double netIncrease = In.cash("600100");
        return {
            divide(operating, In.income("401003")),
            divide(netIncrease, In.balance("100100")),
            divide(operating, In.income("440100")),
            divide(netIncrease, In.balance("320100")),
        };
    };
    const std::optional<QList<TTableRow>> rows = indicatorRows(names, compute, Context);
    if (!rows)
        return std::nullopt;
    // The rates of return in per cent, the cash to net profit multiple as it is.
    return IndicatorTable(QStringLiteral("现金盈利能力指标"), *rows, Context, {0, 1, 3});
}

void BuildCashProfitabilityTable()
{
    WriteExhibitTable(MakeCashProfitabilityTable());
}

std::optional<TExhibitTable> MakeCashManagementTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableSwitchedOn(kCashManagementCode, Context))
        return std::nullopt;
    const QStringList names{QStringLiteral("销售收现率"), QStringLiteral("净收益营运指数"),
                            QStringLiteral("现金营运指数")};
    const auto compute = [&Context](const PeriodReader &In) -> QList<std::optional<double>> {
        const double netProfit = In.income("440100");
        const double operating = In.cash("611100") - In.cash("612100");
        const BalanceChanges d = balanceChanges(Context, In.Period);
        const double adjusted = d.PriorCurrentAssets == 0
                                    ? operating - In.cash({"720112", "720113", "720114", "720115", "720116"})
                                    : operating - d.CurrentAssets + d.TradingAssets + d.Cash + d.Item111005
                                          + d.CurrentLiabilities - d.ShortLoans - d.Item211002;
        return {
            divide(In.cash("611001"), In.income("401003")),
            divide(netProfit + In.cash({"720101", "720107", "720108", "720109", "720110"}),
                   netProfit + In.cash("720101")),
            divide(operating, adjusted),
        };
    };
    const std::optional<QList<TTableRow>> rows = indicatorRows(names, compute, Context);
    if (!rows)
        return std::nullopt;
    // The cash collection rate in per cent, the indexes as they are.
    return IndicatorTable(QStringLiteral("现金管理效率指标"), *rows, Context, {0});
}

void BuildCashManagementTable()
{
    WriteExhibitTable(MakeCashManagementTable());
}
