/*
 * Checks the charts that follow a single statement item over the periods. These draw functions
 * compute nothing themselves: the tests look at what they hand to PlotItemTrend, namely the item
 * code, table, company, years, columns and series index. No statements are stored, so the fixture
 * only fills the shared analysis context and resets it after each test. A recording host captures
 * the calls, and a second host that throws shows which failures reach the caller.
 */
#include "exhibits/charts/chart_frame.h"
#include "exhibits/charts/trend_charts.h"
#include "recording_host.h"

#include "analysis/analysis_context.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A host whose every routine fails, as a broken value service or chart would.
class FailingChartHost final : public TChartHost {
public:
    // Takes over from the fixture's recording host, since the latest registration is the one in
    // force.
    FailingChartHost() { SetChartHost(this); }
    // Leaves no host registered; the recording host does not come back, so nothing should be
    // plotted after this in the same test.
    ~FailingChartHost() override { SetChartHost(nullptr); }

    bool PlotItemTrend(const QStringList &, const QStringList &, const QStringList &, const QStringList &,
                       const QStringList &, const QStringList &, const QString &, int, int) override
    {
        throw std::runtime_error("plot failed");
    }
    bool PlotValueTrend(const QStringList &, const QStringList &, const QList<double> &, int, int) override
    {
        throw std::runtime_error("plot failed");
    }
    bool PlotCompositionPie(const QStringList &, const QStringList &, const QList<double> &, int) override
    {
        throw std::runtime_error("plot failed");
    }
    bool PlotOperatingCoordination(const QStringList &, const QList<double> &, const QList<double> &,
                                   const QList<double> &, int) override
    {
        throw std::runtime_error("plot failed");
    }
    bool PlotBarGroups(const QStringList &, const QStringList &, const TBarValues &, int, int) override
    {
        throw std::runtime_error("plot failed");
    }
    bool PlotItemBars(const QStringList &, const QStringList &, const TBarValues &, int, int) override
    {
        throw std::runtime_error("plot failed");
    }
    bool PlotFundsStructure(const QStringList &, const QList<double> &, int) override
    {
        throw std::runtime_error("plot failed");
    }
};

struct ItemTrendCase {
    void (*Draw)();
    // Position in ChartEnabled; the style sits one entry earlier, at Number - 1.
    int Number;
    const char *Code;
    // Checked as the second of the recorded names. The title below is the first, so the field
    // order here is the reverse of the call's.
    const char16_t *Series;
    const char16_t *Title;
    // Picks the expected table: db_lir when true, db_zich when false.
    bool Income;
};

const ItemTrendCase kItemTrends[] = {
    {DrawProfitChart, 2, "430100", u"实现利润", u"实现利润变化图", true},
    {DrawInvestmentIncomeChart, 3, "425001", u"投资收益", u"投资收益变化图", true},
    {DrawBusinessProfitChart, 4, "410100", u"经营业务利润", u"经营业务利润变化图", true},
    {DrawSalesRevenueChart, 5, "401003", u"销售收入", u"销售收入变化图", true},
    {DrawOperatingCostChart, 8, "401504", u"营业成本", u"营业成本变化图", true},
    {DrawAdminExpenseChart, 9, "414502", u"管理费用", u"管理费用变化图", true},
    {DrawSellingExpenseChart, 10, "414506", u"销售费用", u"销售费用变化图", true},
    {DrawFinanceExpenseChart, 11, "414593", u"财务费用", u"财务费用变化图", true},
    {DrawTotalAssetChart, 14, "100100", u"总资产", u"总资产增减变化图", false},
    {DrawInventoryChart, 15, "115001", u"存货", u"存货变化图", false},
    {DrawReceivablesChart, 16, "113001", u"应收账款", u"应收账款变化图", false},
    {DrawFixedAssetChart, 17, "131903", u"固定资产", u"固定资产变化图", false},
    {DrawCurrentAssetChart, 18, "110100", u"流动资产", u"流动资产变化图", false},
    {DrawOtherReceivablesChart, 19, "113002", u"其他应收款", u"其他应收款变化图", false},
    {DrawEquityChart, 21, "320100", u"所有者权益", u"所有者权益变化图", false},
    {DrawCurrentLiabilityChart, 22, "210100", u"流动负债", u"流动负债变化图", false},
    {DrawLongTermLiabilityChart, 23, "220100", u"长期负债", u"长期负债变化图", false},
    {DrawUndistributedProfitChart, 24, "324001", u"未分配利润", u"未分配利润变化图", false},
    {DrawShortTermLoanChart, 25, "211001", u"短期借款", u"短期借款变化图", false},
    {DrawAccountsPayableChart, 26, "212001", u"应付账款", u"应付账款变化图", false},
    {DrawOtherPayablesChart, 27, "212008", u"其他应付款", u"其他应付款变化图", false},
    {DrawOperatingProfitChart, 49, "420100", u"营业利润", u"营业利润变化图", true},
    {DrawNetProfitChart, 50, "440100", u"税后利润", u"税后利润变化图", true},
};

// Three year-end periods of a company; the style draw always takes the first series of a kind.
class TrendChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TAnalysisContext &ctx = analysisContext();
        // The context is shared by all tests, so it starts from default values and nothing set by
        // an earlier test can leak in.
        ctx = TAnalysisContext{};
        ctx.CurCorpCode = QStringLiteral("E001");
        ctx.CompareCorpCode = QStringLiteral("E002");
        // Counts only the comparison periods; with the analysis period in slot 0, slots 0 to 2 are
        // in use.
        ctx.ComparePeriodCount = 2;
        const char16_t *labels[] = {u"2012年", u"2011年", u"2010年"};
        for (int p = 0; p < 3; ++p) {
            // Slots run from newest to oldest: 2012, 2011, 2010.
            ctx.PeriodYears[size_t(p)] = QString::number(2012 - p);
            ctx.PeriodColumns[size_t(p)] = QStringLiteral("fd_year");
            ctx.PeriodLabels[size_t(p)] = QString::fromUtf16(labels[p]);
        }
        // A fourth slot filled as if left over from a longer run: it must not be handed over.
        ctx.PeriodYears[3] = QStringLiteral("2009");
        ctx.PeriodLabels[3] = QStringLiteral("2009年");
        SetTrendSeriesRandom([](int) { return 0; });
    }
    void TearDown() override
    {
        // Drops both pieces of shared state, the fixed random source and the context, for whatever
        // test runs next.
        SetTrendSeriesRandom({});
        analysisContext() = TAnalysisContext{};
    }

    // Clears every switch before setting one, so a chart can plot only through its own number.
    static void OnlyChart(int Number)
    {
        for (QString &on : analysisContext().ChartEnabled)
            on.clear();
        analysisContext().ChartEnabled[size_t(Number)] = QStringLiteral("A");
    }
    // The counterpart of OnlyChart: a chart that still plots under this is reading another chart's
    // switch.
    static void AllChartsBut(int Number)
    {
        for (QString &on : analysisContext().ChartEnabled)
            on = QStringLiteral("A");
        analysisContext().ChartEnabled[size_t(Number)].clear();
    }

    // Registered when the fixture is built, so the tests need no setup of their own to record
    // calls.
    RecordingChartHost Host;
};

TEST_F(TrendChartTest, EachChartPlotsItsItemUnderItsOwnSwitchAndStyle)
{
    for (const ItemTrendCase &c : kItemTrends) {
        SCOPED_TRACE(c.Number);
        Host.Calls.clear();
        for (QString &style : analysisContext().ChartStyles)
            style.clear();
        // All other styles are empty, so a series index of 7 shows that exactly this entry was
        // read. For chart 2 that is ChartStyles[1].
        analysisContext().ChartStyles[size_t(c.Number - 1)] = QStringLiteral("1");

        AllChartsBut(c.Number);
        c.Draw();
        EXPECT_TRUE(Host.Calls.isEmpty());

        OnlyChart(c.Number);
        c.Draw();
        ASSERT_EQ(Host.Calls.size(), 1);
        const PlotCall &call = Host.Calls[0];
        EXPECT_EQ(call.Routine, u"PlotItemTrend");
        EXPECT_EQ(call.Names, QStringList({QString::fromUtf16(c.Title), QString::fromUtf16(c.Series)}));
        // value(0) yields an empty string for an empty list, so a missing code fails the
        // comparison instead of stopping the run.
        EXPECT_EQ(call.ItemCodes.value(0), QString::fromLatin1(c.Code));
        EXPECT_EQ(call.Table, c.Income ? u"db_lir" : u"db_zich");
        EXPECT_EQ(call.Index, 7) << "bars for style flag 1 at the entry before the chart number";
    }
}

TEST_F(TrendChartTest, HandsOverThePeriodsOfTheContext)
{
    OnlyChart(2);
    // This entry belongs to chart 2. Style flag 0 leads to series index 1 below, where flag 1
    // leads to 7.
    analysisContext().ChartStyles[1] = QStringLiteral("0");
    DrawProfitChart();
    ASSERT_EQ(Host.Calls.size(), 1);
    const PlotCall &call = Host.Calls[0];
    // Three entries, although the context has a fourth slot filled: the lists are cut to the
    // periods in use.
    EXPECT_EQ(call.Labels, QStringList({QStringLiteral("2012年"), QStringLiteral("2011年"), QStringLiteral("2010年")}));
    EXPECT_EQ(call.Years, QStringList({QStringLiteral("2012"), QStringLiteral("2011"), QStringLiteral("2010")}));
    // One column name for each period, here the same one three times.
    EXPECT_EQ(call.Columns, QStringList(3, QStringLiteral("fd_year")));
    EXPECT_EQ(call.CompanyCodes.value(0), u"E001");
    // The last index of the three periods, equal to ComparePeriodCount.
    EXPECT_EQ(call.PeriodHigh, 2);
    EXPECT_EQ(call.Index, 1);
}

TEST_F(TrendChartTest, CumulativeModeMovesOnlyIncomeItems)
{
    analysisContext().CumulativeMode = true;
    OnlyChart(5);
    DrawSalesRevenueChart();
    // Switches chart 5 off again, but its call is already recorded, so two calls are expected in
    // drawing order.
    OnlyChart(14);
    DrawTotalAssetChart();
    ASSERT_EQ(Host.Calls.size(), 2);
    // Only the income item moves to the cumulative table; the balance item keeps db_zich, as the
    // next check shows.
    EXPECT_EQ(Host.Calls[0].Table, u"db_lirc");
    EXPECT_EQ(Host.Calls[1].Table, u"db_zich");
}

TEST_F(TrendChartTest, OnlyTheTotalAssetChartSwallowsAFailure)
{
    // From here on a plot call throws instead of being recorded.
    FailingChartHost failing;
    OnlyChart(14);
    // The exception is thrown inside the plot call, so it has to be caught within the draw
    // function.
    EXPECT_NO_THROW(DrawTotalAssetChart());
    OnlyChart(18);
    // The same failure in another balance item's chart passes through to the caller with its type
    // intact.
    EXPECT_THROW(DrawCurrentAssetChart(), std::runtime_error);
}

} // namespace
