/*
 * Derives working-capital, break-even and available-funds figures per period from balance and
 * income items and passes them to the chart host as trend or combined charts. Each public function
 * first tests its chart switch and returns without drawing when it is off. Three of the trends and
 * the coordination chart share one reader, so they show the same figures; the single-series trends
 * all end in plotTrend. The analysis context supplies periods, corporation and columns, and some
 * functions also store item codes or the table name in it.
 */
#include "exhibits/charts/coordination_charts.h"

#include "exhibits/charts/chart_frame.h"
#include "exhibits/charts/chart_host.h"
#include "exhibits/table_frame.h"
#include "shell/data_module.h"
#include "analysis/item_values.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QString kBalance = QStringLiteral("db_zich");

// One reading of the three figures; index p in each list is the same period, 0 being the newest.
struct WorkingCapital {
    QList<double> Capital; // C
    QList<double> Need;    // N
    QList<double> CashPay; // P
};

// Reads seven balance items and combines them period by period, so the three lists always have
// LastChartPeriod + 1 entries.
WorkingCapital readWorkingCapital(TAnalysisContext &Ctx)
{
    const int periods = LastChartPeriod(Ctx) + 1;
    // A line without a number leaves its period without a point, not one computed over 0.
    const auto item = [&](const char *Code) {
        return ReadItemLeavingBlanks(kBalance, QString::fromLatin1(Code), periods, Ctx);
    };
    const QList<double> currentAssets = item("110100"), trading = item("111002"), cash = item("111001"),
                        notesReceivable = item("111005"), currentLiabilities = item("210100"),
                        shortLoans = item("211001"), notesPayable = item("211002");
    WorkingCapital wc;
    for (int p = 0; p < periods; ++p) {
        const double c = currentAssets[p] - currentLiabilities[p];
        // Need leaves the liquid items out of current assets and the short loans and notes payable
        // out of current liabilities. With assets 1000, trading 50, cash 200, notes receivable 50,
        // liabilities 600, loans 150 and notes payable 50: c = 400, n = 700 - 400 = 300, and c - n
        // = 100.
        const double n = (currentAssets[p] - trading[p] - cash[p] - notesReceivable[p]) -
                         (currentLiabilities[p] - shortLoans[p] - notesPayable[p]);
        wc.Capital << c;
        wc.Need << n;
        wc.CashPay << c - n;
    }
    return wc;
}

// Labels cover the whole chart range even when Values stops a period earlier; PeriodHigh, the last
// index of Values, tells the host where the figures end.
void plotTrend(const QString &Title, const QString &Series, const QList<double> &Values, int PeriodHigh,
               const TAnalysisContext &Ctx)
{
    chartHost().PlotValueTrend({Title, Series}, PeriodLabelList(LastChartPeriod(Ctx), Ctx), Values, PeriodHigh,
                               chartStyleIndex());
}

// Figure is a pointer to member that picks which of the three lists to plot, so the charts differ
// only in titles, style number and that choice. The series is chosen before plotTrend reads
// chartStyleIndex().
void workingCapitalTrend(const QString &Title, const QString &Series, int StyleOf,
                         QList<double> WorkingCapital::*Figure)
{
    TAnalysisContext &ctx = analysisContext();
    ChooseTrendSeries(StyleOf, ctx);
    const WorkingCapital wc = readWorkingCapital(ctx);
    plotTrend(Title, Series, wc.*Figure, LastChartPeriod(ctx), ctx);
}

} // namespace

void DrawOperatingCoordinationChart()
{
    if (!ChartSwitchedOn(45))
        return;
    TAnalysisContext &ctx = analysisContext();
    const WorkingCapital wc = readWorkingCapital(ctx);
    chartHost().PlotOperatingCoordination(PeriodLabelList(LastChartPeriod(ctx), ctx), wc.Need, wc.Capital, wc.CashPay,
                                          LastChartPeriod(ctx));
}

void DrawWorkingCapitalChart()
{
    if (!ChartSwitchedOn(52))
        return;
    workingCapitalTrend(QStringLiteral("营运资本变化图"), QStringLiteral("营运资本情况变化图"), 52,
                        &WorkingCapital::Capital);
}

void DrawWorkingCapitalNeedChart()
{
    if (!ChartSwitchedOn(53))
        return;
    workingCapitalTrend(QStringLiteral("营运资金需求变化图"), QStringLiteral("营运资金情况变化图"), 53,
                        &WorkingCapital::Need);
}

void DrawCashPaymentAbilityChart()
{
    // Either switch is enough to draw; the series choice uses 54 in both cases.
    if (!ChartSwitchedOn(54) && !ChartSwitchedOn(58))
        return;
    workingCapitalTrend(QStringLiteral("现金支付能力变化图"), QStringLiteral("现金支付能力情况变化图"), 54,
                        &WorkingCapital::CashPay);
}

void DrawBreakEvenChart()
{
    if (!ChartSwitchedOn(47))
        return;
    TAnalysisContext &ctx = analysisContext();
    ChooseTrendSeries(47, ctx);
    const int periods = LastChartPeriod(ctx) + 1;
    const QString income = IncomeTable(ctx);
    const QList<double> revenue = ReadItemLeavingBlanks(income, QStringLiteral("401003"), periods, ctx);
    // The position of a code here also selects its share in shares.Variable and shares.Fixed
    // below, so reordering this list would pair costs with the wrong shares.
    const char *const costCodes[5] = {"401504", "401505", "414502", "414593", "414506"};
    std::array<QList<double>, 5> costs;
    for (int k = 0; k < 5; ++k) {
        ctx.IncomeCodes[size_t(k)] = QString::fromLatin1(costCodes[k]);
        costs[size_t(k)] = ReadItemLeavingBlanks(income, QString::fromLatin1(costCodes[k]), periods, ctx);
    }
    const TCostShares shares = ReadCostShares(ctx.CurCorpCode);

    QList<double> breakEven;
    for (int p = 0; p < periods; ++p) {
        double variable = 0, fixed = 0;
        for (size_t k = 0; k < 5; ++k) {
            variable += costs[k][p] * shares.Variable[k];
            fixed += costs[k][p] * shares.Fixed[k];
        }
        const double margin = revenue[p] - variable;
        // Shares of a few per cent leave rounding noise where revenue and variable cost agree.
        if (std::fabs(margin) < 1e-9)
            return;
        // Revenue at which the margin just covers the fixed part: revenue 1000, variable 600 and
        // fixed 200 give 1000 * 200 / 400 = 500. One period with a margin near zero has already
        // ended the function, so no partial trend is drawn.
        breakEven << revenue[p] * fixed / margin;
    }
    plotTrend(QStringLiteral("盈亏平衡点变化图"), QStringLiteral("盈亏平衡点"), breakEven, LastChartPeriod(ctx), ctx);
}

void DrawAvailableFundsChart()
{
    if (!ChartSwitchedOn(51))
        return;
    TAnalysisContext &ctx = analysisContext();
    if (ctx.ComparePeriodCount <= 1)
        return;
    ChooseTrendSeries(51, ctx);
    const QStringList allowances{QStringLiteral("11_5__"), QStringLiteral("12_5__"), QStringLiteral("13_5__"),
                                 QStringLiteral("14_5__"), QStringLiteral("15_5__")};
    // The oldest period of the chart range gets no point.
    const int last = LastChartPeriod(ctx) - 1;
    const QString income = IncomeTable(ctx);
    QList<double> funds;
    for (int p = 0; p <= last; ++p) {
        const QString &year = ctx.PeriodYears[size_t(p)];
        const QString &column = ctx.PeriodColumns[size_t(p)];
        const double netProfit = UnlessLineWithoutNumber(PeriodValue(income, p, QStringLiteral("440100"), ctx), income,
                                                         year, ctx.CurCorpCode, QStringLiteral("440100"), column);
        const Str_DateAndField before = OpeningBalancePeriod(ctx.PeriodKindWord, year, column, ctx.CurCorpCode, ctx);
        // A period kind without a period before gives nothing to measure the rise against.
        if (before.Date.isEmpty() || before.Field.isEmpty())
            return;
        const double now = SumItemValues(kBalance, year, ctx.CurCorpCode, column, allowances, 5);
        const double earlier = SumItemValues(kBalance, before.Date, ctx.CurCorpCode, before.Field, allowances, 5);
        // Rise of the allowances since the opening balance plus the period's net profit: 300 now,
        // 250 earlier and a profit of 40 give 90. A net profit line without a number makes the sum
        // not a number.
        funds << now - earlier + netProfit;
    }
    ctx.CurTableName = kBalance;
    plotTrend(QStringLiteral("可动用资金总额变化图"), QStringLiteral("可动用资金情况变化图"), funds, last, ctx);
}

void DrawFundsStructureChart(int Mode)
{
    if (!ChartSwitchedOn(66))
        return;
    TAnalysisContext &ctx = analysisContext();
    const char *const codes[6] = {"110100", "121100", "131903", "210100", "220100", "320100"};
    const QStringList names{QStringLiteral("流动资产合计"), QStringLiteral("长期投资合计"),
                            QStringLiteral("固定资产合计"), QStringLiteral("流动负债合计"),
                            QStringLiteral("长期负债合计"), QStringLiteral("股东权益合计")};
    QList<double> values;
    for (int k = 0; k < 6; ++k) {
        ctx.BalanceCodes[size_t(k)] = QString::fromLatin1(codes[k]);
        // Only period 0 is read. Values must stay in the order of names, since the host receives
        // them as two parallel lists.
        values << PeriodValue(kBalance, 0, ctx.BalanceCodes[size_t(k)], ctx);
    }
    chartHost().PlotFundsStructure(names, values, Mode);
}
