/*
 * Computes one figure per period from several statement items and has the host plot it as a trend.
 * A public function passes its chart number, titles and a lambda to drawValueTrend, which tests
 * the switch, picks the style, and runs the lambda with a ChartReader. The lambda reads its items
 * as Series, where index 0 is the analysis period, and combines them through divided, days and
 * plus. An empty Figure coming back from any of these steps means that no chart is drawn. The
 * order of the reads matters, because the reader records the codes in the shared context in that
 * order.
 */
#include "exhibits/charts/ratio_charts.h"

#include "exhibits/charts/chart_frame.h"
#include "exhibits/charts/chart_host.h"
#include "exhibits/table_frame.h"
#include "analysis/item_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace {

using Series = QList<double>;
using Figure = std::optional<Series>; // empty: a divisor was 0, no chart

// Reads the items of one chart for periods 0..ComparePeriodCount and notes their codes in the
// context's scratch list, as every chart does. The host plots at most eleven periods.
class ChartReader {
public:
    // The clamp keeps at least the analysis period and at most eleven: a ComparePeriodCount of 4
    // gives 5 periods, 15 gives 11. The code list is held by reference, so what is noted here
    // stays in the context after the reader is gone.
    ChartReader(TAnalysisContext &Context, std::array<QString, TAnalysisContext::PeriodSlots> &CodeList)
        : m_ctx(Context), m_codes(CodeList), m_periods(std::clamp(Context.ComparePeriodCount + 1, 1, 11))
    {
    }

    Series Balance(const char *Code) { return item(QStringLiteral("db_zich"), note(Code)); }
    Series Income(const char *Code) { return item(IncomeTable(m_ctx), note(Code)); }
    Series Average(const char *Code)
    {
        // The averages come as a fixed array of eleven, cut to the periods in use. The upper clamp
        // on m_periods keeps the end of this range inside the array.
        const std::array<double, 11> all = AverageBalances(note(Code), m_ctx);
        return Series(all.begin(), all.begin() + m_periods);
    }
    Series PatternSum(const QStringList &Patterns)
    {
        // The patterns do not pass through note(), so this reader adds no entry to the scratch
        // list for them.
        return ReadPatternSum(IncomeTable(m_ctx), Patterns, int(Patterns.size()), m_periods, m_ctx);
    }
    int Periods() const { return m_periods; }

private:
    // A line of the statement without a number reads as not a number, so that what is computed
    // over it has no point in the chart rather than one of 0.
    Series item(const QString &Table, const QString &Code)
    {
        return ReadItemLeavingBlanks(Table, Code, m_periods, m_ctx);
    }

    QString note(const char *Code)
    {
        const QString code = QString::fromLatin1(Code);
        // A full list stops the recording, not the reading: the code is returned either way.
        // Entries beyond the last one noted keep what was there before.
        if (m_next < m_codes.size())
            m_codes[m_next++] = code;
        return code;
    }

    TAnalysisContext &m_ctx;
    std::array<QString, TAnalysisContext::PeriodSlots> &m_codes;
    int m_periods;
    size_t m_next = 0;
};

// Numerator / Divisor × Scale, period by period.
Figure divided(const Series &Numerator, const Series &Divisor, double Scale)
{
    Series out;
    for (int p = 0; p < Numerator.size(); ++p) {
        // One zero divisor drops the whole figure. A NaN divisor is not equal to 0, so it passes
        // and leaves just its own period without a point. Divisor must have at least as many
        // periods as Numerator.
        if (Divisor[p] == 0)
            return std::nullopt;
        out << Numerator[p] / Divisor[p] * Scale;
    }
    return out;
}

// Days a balance lasts on a flow: 360 × Balance × f / (PeriodsPerYear × Flow), f the months a
// cumulative figure covers (1 otherwise).
Figure days(const Series &Balance, const Series &Flow, const TAnalysisContext &Context)
{
    // With a cumulative flow of 600 over PeriodMonths 6, a balance of 100 and PeriodsPerYear 12,
    // the result is 360 × 100 × 6 / (12 × 600) = 30 days. Without the month factor it would come
    // out as 5.
    const double months = Context.CumulativeMode ? Context.PeriodMonths : 1;
    Series divisor;
    for (double flow : Flow)
        divisor << Context.PeriodsPerYear * flow;
    Series scaled;
    for (double balance : Balance)
        scaled << 360 * balance * months;
    // The annualised flow is the divisor, so a period with a flow of 0 makes the whole figure
    // empty.
    return divided(scaled, divisor, 1);
}

// Adds period by period. NaN on either side makes the sum NaN, so a blank item blanks that period.
// B must be at least as long as A.
Series plus(const Series &A, const Series &B)
{
    Series out;
    for (int p = 0; p < A.size(); ++p)
        out << A[p] + B[p];
    return out;
}

// Gate and style first, then the figure; nothing is drawn when the figure has a zero divisor.
template <typename Compute>
void drawValueTrend(int Number, const char16_t *Title, const char16_t *SeriesName, bool BalanceScratch,
                    Compute &&Values)
{
    TAnalysisContext &ctx = analysisContext();
    if (!ChartSwitchedOn(Number, ctx))
        return;
    const int series = ChooseTrendSeries(Number, ctx);
    // BalanceScratch selects just the list that receives the codes, not the statement that is
    // read: the current ratio reads balance items and still notes them in IncomeCodes.
    ChartReader read(ctx, BalanceScratch ? ctx.BalanceCodes : ctx.IncomeCodes);
    const Figure values = Values(read, ctx);
    // The items have been read by now, so their codes remain in the scratch list even when no
    // chart follows.
    if (!values)
        return;
    const int last = ctx.ComparePeriodCount;
    chartHost().PlotValueTrend({QString::fromUtf16(Title), QString::fromUtf16(SeriesName)},
                               PeriodLabelList(last, ctx), *values, last, series);
}

template <typename Compute>
void drawIncomeTrend(int Number, const char16_t *Title, const char16_t *SeriesName, Compute &&Values)
{
    drawValueTrend(Number, Title, SeriesName, false, std::forward<Compute>(Values));
}

template <typename Compute>
void drawBalanceTrend(int Number, const char16_t *Title, const char16_t *SeriesName, Compute &&Values)
{
    drawValueTrend(Number, Title, SeriesName, true, std::forward<Compute>(Values));
}

// Item / revenue × 100.
void drawShareOfRevenue(int Number, const char *Code, const char16_t *Title, const char16_t *SeriesName)
{
    drawIncomeTrend(Number, Title, SeriesName, [Code](ChartReader &Read, const TAnalysisContext &) {
        // Read into a local first, because C++ leaves the order of function arguments open. This
        // way the item's code takes entry 0 and revenue entry 1. The item is looked up in the
        // balance sheet, so Code must be a balance code.
        const Series item = Read.Balance(Code);
        return divided(item, Read.Income("401003"), 100);
    });
}

} // namespace

void DrawTotalCostChart()
{
    drawIncomeTrend(7, u"总成本变化图", u"总成本", [](ChartReader &Read, const TAnalysisContext &) {
        // No divisor is involved, so this figure is never empty. The second family here is 4145__,
        // narrower than the 41_5__ behind the total of the cost pie.
        return Figure(Read.PatternSum({QStringLiteral("40_5__"), QStringLiteral("4145__")}));
    });
}

void DrawInventoryToRevenueChart()
{
    drawShareOfRevenue(15, "115001", u"存货占营业收入变化图(%)", u"存货占营业收入变化图");
}

void DrawReceivablesToRevenueChart()
{
    drawShareOfRevenue(16, "113001", u"应收账款占营业收入变化图(%)", u"应收账款占营业收入变化图");
}

void DrawOtherReceivablesToRevenueChart()
{
    drawShareOfRevenue(19, "113002", u"其它应收款占营业收入变化图(%)", u"其它应收款占营业收入变化图");
}

void DrawDebtRatioChart()
{
    drawBalanceTrend(29, u"资产负债率变化图(%)", u"", [](ChartReader &Read, const TAnalysisContext &) {
        const Series liabilities = Read.Balance("200100");
        return divided(liabilities, Read.Balance("100100"), 100);
    });
}

void DrawInterestBearingDebtChart()
{
    drawBalanceTrend(30, u"付息负债比例变化图", u"", [](ChartReader &Read, const TAnalysisContext &) {
        const Series shortLoans = Read.Balance("211001");
        const Series longTerm = Read.Balance("220100");
        const Series minus1 = Read.Balance("223001");
        const Series minus2 = Read.Balance("223002");
        const Series plus1 = Read.Balance("213001");
        const Series assets = Read.Balance("100100");
        Series debt;
        // One item without a number makes the sum NaN and leaves that period without a point. For
        // example, 50 + 100 − 10 − 5 + 15 = 150, and over assets of 600 that is 25.
        for (int p = 0; p < Read.Periods(); ++p)
            debt << shortLoans[p] + longTerm[p] - minus1[p] - minus2[p] + plus1[p];
        return divided(debt, assets, 100);
    });
}

void DrawCurrentRatioChart()
{
    drawIncomeTrend(31, u"流动比率变化图", u"流动比率变化图", [](ChartReader &Read, const TAnalysisContext &) {
        const Series current = Read.Balance("110100");
        // A scale of 1 keeps this a plain multiple: 300 against 150 plots as 2, not 200.
        return divided(current, Read.Balance("210100"), 1);
    });
}

void DrawQuickRatioChart()
{
    drawIncomeTrend(32, u"速动比率变化图", u"速动比率变化图", [](ChartReader &Read, const TAnalysisContext &) {
        const Series current = Read.Balance("110100");
        const Series inventory = Read.Balance("115001");
        const Series prepaid = Read.Balance("116001");
        Series quick;
        // With current assets of 300, inventory of 80 and 20 on 116001, 200 is left; against
        // current liabilities of 100 the ratio is 2.
        for (int p = 0; p < Read.Periods(); ++p)
            quick << current[p] - inventory[p] - prepaid[p];
        return divided(quick, Read.Balance("210100"), 1);
    });
}

void DrawReturnOnEquityChart()
{
    drawIncomeTrend(34, u"净资产收益率(%)", u"净资产收益率变化图", [](ChartReader &Read, const TAnalysisContext &) {
        // The profit builds up over a period while equity is a balance at a point in time, so the
        // divisor is the average balance rather than the closing one.
        const Series equity = Read.Average("320100");
        return divided(Read.Income("440100"), equity, 100);
    });
}

void DrawReturnOnAssetsChart()
{
    drawIncomeTrend(35, u"资产报酬率(%)", u"资产报酬率变化图", [](ChartReader &Read, const TAnalysisContext &) {
        const Series assets = Read.Average("100100");
        const Series profit = Read.Income("430100");
        Series interest = Read.Income("450000");
        // Read whether or not it is needed, so its code takes an entry in the scratch list in
        // either case.
        const Series finance = Read.Income("414593");
        // An interest line of 0 (within rounding of the stored figure) or without a number means
        // the company reports its interest in the financial expenses.
        for (int p = 0; p < interest.size(); ++p)
            if (std::isnan(interest[p]) || std::abs(interest[p] - 0.0000000001) <= 0.0000000001)
                interest[p] = finance[p];
        return divided(plus(profit, interest), assets, 100);
    });
}

void DrawInvestmentReturnChart()
{
    drawBalanceTrend(36, u"对外投资收益率(%)", u"对外投资收益率变化图", [](ChartReader &Read, const TAnalysisContext &) {
        const Series income = Read.Income("425001");
        const Series longTerm = Read.Balance("121100");
        const Series second = Read.Balance("111002");
        const Series third = Read.Balance("117001");
        // divided() sees just the sum of the three balances, so a long-term investment of 0 has to
        // be caught here: 0 + 50 + 0 would pass as a divisor of 50.
        for (double v : longTerm)
            if (v == 0)
                return Figure();
        return divided(income, plus(plus(longTerm, second), third), 100);
    });
}

void DrawOperatingMarginChart()
{
    drawIncomeTrend(37, u"营业利润率变化图(%)", u"营业利润率变化图", [](ChartReader &Read, const TAnalysisContext &) {
        const Series profit = Read.Income("420100");
        return divided(profit, Read.Income("401003"), 100);
    });
}

void DrawAssetTurnoverDaysChart()
{
    drawIncomeTrend(40, u"总资产周转天数", u"总资产周转天数变化图", [](ChartReader &Read, const TAnalysisContext &Ctx) {
        const Series assets = Read.Average("100100");
        return days(assets, Read.Income("401003"), Ctx);
    });
}

void DrawInventoryTurnoverDaysChart()
{
    drawIncomeTrend(41, u"存货周转天数", u"存货周转天数变化图", [](ChartReader &Read, const TAnalysisContext &Ctx) {
        const Series inventory = Read.Average("115001");
        // Inventory is measured against operating cost, while receivables and total assets are
        // measured against revenue.
        return days(inventory, Read.Income("401504"), Ctx);
    });
}

void DrawOperatingCycleChart()
{
    drawIncomeTrend(42, u"营业周期", u"营业周期变化图", [](ChartReader &Read, const TAnalysisContext &Ctx) {
        const Series inventory = Read.Average("115001");
        const Series receivables = Read.Average("113001");
        const Figure inventoryDays = days(inventory, Read.Income("401504"), Ctx);
        const Figure receivableDays = days(receivables, Read.Income("401003"), Ctx);
        // Both figures must be present before they are dereferenced below. A zero cost or a zero
        // revenue in any period therefore drops the cycle as a whole; otherwise 30 inventory days
        // and 45 receivable days add up to 75.
        if (!inventoryDays || !receivableDays)
            return Figure();
        return Figure(plus(*inventoryDays, *receivableDays));
    });
}

void DrawReceivablesTurnoverDaysChart()
{
    drawIncomeTrend(43, u"应收账款周转天数", u"应收账款周转天数变化图", [](ChartReader &Read, const TAnalysisContext &Ctx) {
        const Series receivables = Read.Average("113001");
        return days(receivables, Read.Income("401003"), Ctx);
    });
}

void DrawPayablesTurnoverDaysChart()
{
    drawIncomeTrend(44, u"应付账款周转天数", u"应付账款周转天数变化图", [](ChartReader &Read, const TAnalysisContext &Ctx) {
        const Series payables = Read.Average("212001");
        // Operating cost is the flow here, as for inventory, so a period with a cost of 0 leaves
        // both charts undrawn.
        return days(payables, Read.Income("401504"), Ctx);
    });
}
