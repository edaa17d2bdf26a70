/*
 * Plots single statement items over the analysis and comparison periods. Each public function
 * supplies one ItemTrend row, and drawItemTrend does the rest: it tests the switch, picks the
 * style and gives the host the item code, table, years and columns. No figures are read here,
 * unlike in the ratio charts, where finished values go to the host.
 */
#include "exhibits/charts/trend_charts.h"

#include "exhibits/charts/chart_frame.h"
#include "exhibits/charts/chart_host.h"
#include "analysis/item_values.h"

namespace {

// Chooses the source table: the income table is looked up through the context, while the balance
// table has a fixed name.
enum class Statement { Income, Balance };

// The rows below are filled by position, and Series comes before Title. Both have the same type,
// so swapping them would compile and merely exchange the two captions.
struct ItemTrend {
    int Number; // chart tNumber: its gate and its style flag
    const char *Code;
    const char16_t *Series;
    const char16_t *Title;
    Statement From;
};

// The switch is tested before anything is written, so a chart that is off leaves the context's
// scratch codes as they were.
void drawItemTrend(const ItemTrend &Chart)
{
    TAnalysisContext &ctx = analysisContext();
    if (!ChartSwitchedOn(Chart.Number, ctx))
        return;
    const int series = ChooseTrendSeries(Chart.Number, ctx);
    // Balance items are noted in IncomeCodes as well. The call below reads the code back from this
    // entry, so the assignment must come first.
    ctx.IncomeCodes[0] = QString::fromLatin1(Chart.Code);
    const int last = ctx.ComparePeriodCount;
    const QString table = Chart.From == Statement::Income ? IncomeTable(ctx) : QStringLiteral("db_zich");
    // The host takes the title first and the series name second, the reverse of their order in
    // ItemTrend. The labels, years and columns are all built for the same last period, so they
    // must keep using the same value.
    chartHost().PlotItemTrend({QString::fromUtf16(Chart.Title), QString::fromUtf16(Chart.Series)},
                              PeriodLabelList(last, ctx), PeriodYearList(last, ctx), ctx.CorpCodePair(),
                              {ctx.IncomeCodes[0]}, PeriodColumnList(last, ctx), table, last, series);
}

} // namespace

void DrawProfitChart()
{
    drawItemTrend({2, "430100", u"实现利润", u"实现利润变化图", Statement::Income});
}

void DrawInvestmentIncomeChart()
{
    drawItemTrend({3, "425001", u"投资收益", u"投资收益变化图", Statement::Income});
}

void DrawBusinessProfitChart()
{
    drawItemTrend({4, "410100", u"经营业务利润", u"经营业务利润变化图", Statement::Income});
}

void DrawSalesRevenueChart()
{
    drawItemTrend({5, "401003", u"销售收入", u"销售收入变化图", Statement::Income});
}

void DrawOperatingCostChart()
{
    drawItemTrend({8, "401504", u"营业成本", u"营业成本变化图", Statement::Income});
}

void DrawAdminExpenseChart()
{
    drawItemTrend({9, "414502", u"管理费用", u"管理费用变化图", Statement::Income});
}

void DrawSellingExpenseChart()
{
    drawItemTrend({10, "414506", u"销售费用", u"销售费用变化图", Statement::Income});
}

void DrawFinanceExpenseChart()
{
    drawItemTrend({11, "414593", u"财务费用", u"财务费用变化图", Statement::Income});
}

void DrawTotalAssetChart()
{
    // A failing total-asset chart costs the report its picture only.
    try {
        // The try block encloses the whole call, so a failure while testing the switch or choosing
        // the style is swallowed too.
        drawItemTrend({14, "100100", u"总资产", u"总资产增减变化图", Statement::Balance});
    } catch (...) {
    }
}

void DrawInventoryChart()
{
    // Number 15 is also used by the inventory-to-revenue chart, so a change to its switch or style
    // affects both; 16 and 19 are shared in the same way.
    drawItemTrend({15, "115001", u"存货", u"存货变化图", Statement::Balance});
}

void DrawReceivablesChart()
{
    drawItemTrend({16, "113001", u"应收账款", u"应收账款变化图", Statement::Balance});
}

void DrawFixedAssetChart()
{
    drawItemTrend({17, "131903", u"固定资产", u"固定资产变化图", Statement::Balance});
}

void DrawCurrentAssetChart()
{
    drawItemTrend({18, "110100", u"流动资产", u"流动资产变化图", Statement::Balance});
}

void DrawOtherReceivablesChart()
{
    drawItemTrend({19, "113002", u"其他应收款", u"其他应收款变化图", Statement::Balance});
}

void DrawEquityChart()
{
    drawItemTrend({21, "320100", u"所有者权益", u"所有者权益变化图", Statement::Balance});
}

void DrawCurrentLiabilityChart()
{
    drawItemTrend({22, "210100", u"流动负债", u"流动负债变化图", Statement::Balance});
}

void DrawLongTermLiabilityChart()
{
    drawItemTrend({23, "220100", u"长期负债", u"长期负债变化图", Statement::Balance});
}

void DrawUndistributedProfitChart()
{
    drawItemTrend({24, "324001", u"未分配利润", u"未分配利润变化图", Statement::Balance});
}

void DrawShortTermLoanChart()
{
    drawItemTrend({25, "211001", u"短期借款", u"短期借款变化图", Statement::Balance});
}

void DrawAccountsPayableChart()
{
    drawItemTrend({26, "212001", u"应付账款", u"应付账款变化图", Statement::Balance});
}

void DrawOtherPayablesChart()
{
    drawItemTrend({27, "212008", u"其他应付款", u"其他应付款变化图", Statement::Balance});
}

void DrawOperatingProfitChart()
{
    // The same line, 420100, is the numerator of the operating margin chart, so the two charts
    // show one profit as an amount and as a percentage.
    drawItemTrend({49, "420100", u"营业利润", u"营业利润变化图", Statement::Income});
}

void DrawNetProfitChart()
{
    // Return on equity divides this same line, 440100, by average equity.
    drawItemTrend({50, "440100", u"税后利润", u"税后利润变化图", Statement::Income});
}
