/*
 * Checks the charts that derive a single figure per period from several statement lines: working
 * capital, the need for it, the ability to pay in cash, the break-even revenue and the available
 * funds, together with the funds structure of one period. Each test stores cells, lets Use fill
 * the shared analysis context, switches charts on and compares the values the recording host
 * received. The choice of a trend's series is pinned for the length of a test, so the expected
 * series numbers are repeatable. Lines stored without a number and periods lacking an earlier one
 * are covered too.
 */
#include "chart_probes.h"
#include "exhibit_fixture.h"
#include "recording_host.h"

#include "exhibits/charts/chart_frame.h"
#include "exhibits/charts/coordination_charts.h"
#include "shell/data_module.h"

#include <cmath>
#include <functional>

namespace {

class CoordinationChartsTest : public ExhibitTest {
protected:
    // The fixture's own setup runs first; the generator is replaced after it and given back in
    // TearDown before the fixture's teardown, in reverse order.
    void SetUp() override
    {
        ExhibitTest::SetUp();
        // Bars draw the last of their three series, lines the last of their four.
        SetTrendSeriesRandom([](int Bound) { return Bound - 1; });
    }
    void TearDown() override
    {
        // An empty function takes the lambda out again, so that the fixed choice does not carry
        // over into later tests.
        SetTrendSeriesRandom({});
        ExhibitTest::TearDown();
    }

    static void On(int Chart) { analysisContext().ChartEnabled[size_t(Chart)] = QStringLiteral("A"); }
    // Emptying the slot is what switches a chart off; On fills it with a text.
    static void Off(int Chart) { analysisContext().ChartEnabled[size_t(Chart)].clear(); }

    // Cost settings rows in entry order: fixed and variable per cent.
    static void CostRows(const QList<std::pair<double, double>> &Rows)
    {
        // Old rows go first, so a second call within a test replaces the settings and does not add
        // to them.
        Tdm::ExecSQL(QStringLiteral("delete from Db_Cost where CorpID = ?"), {Co});
        // The rows share one code and one name, so nothing but their order can tie them to the
        // cost items.
        for (const auto &[fixed, variable] : Rows)
            Tdm::ExecSQL(QStringLiteral("insert into Db_Cost (CorpID, itemcode, itemname, gcost, bcost) "
                                        "values (?, ?, ?, ?, ?)"),
                         {Co, QStringLiteral("x"), QStringLiteral("x"), fixed, variable});
    }
};

TEST_P(CoordinationChartsTest, WorkingCapitalNeedAndCashPaymentAbility)
{
    Cells("db_zich", "2012", {{"110100", 600}, {"111002", 20}, {"111001", 200}, {"111005", 10}, {"210100", 400},
                              {"211001", 100}, {"211002", 40}});
    Cells("db_zich", "2011", {{"110100", 500}, {"111002", 0}, {"111001", 150}, {"111005", 30}, {"210100", 420},
                              {"211001", 120}, {"211002", 0}});
    TAnalysisContext &ctx = Use("2012年", {"2011年"});
    // ChartStyles is indexed one below the chart number, unlike ChartEnabled: chart 52 has its
    // style in slot 51. The charts left without this style are expected with series 4, this one
    // with 9.
    ctx.ChartStyles[51] = QStringLiteral("1"); // t052 as bars
    RecordingChartHost host;

    DrawOperatingCoordinationChart();
    DrawWorkingCapitalChart();
    DrawWorkingCapitalNeedChart();
    DrawCashPaymentAbilityChart();
    EXPECT_TRUE(host.Calls.isEmpty()) << "all switched off";

    for (int chart : {45, 52, 53, 54})
        On(chart);
    DrawOperatingCoordinationChart();
    DrawWorkingCapitalChart();
    DrawWorkingCapitalNeedChart();
    DrawCashPaymentAbilityChart();
    ASSERT_EQ(host.Calls.size(), 4);

    // C = 600 − 400, N = (600 − 20 − 200 − 10) − (400 − 100 − 40), P = C − N.
    const PlotCall &all = host.Calls[0];
    EXPECT_EQ(all.Routine, "PlotOperatingCoordination");
    // The rows are N, C and P, each from the analysis period backwards. For 2011: C = 500 − 420 =
    // 80, N = 320 − 300 = 20 and P = 80 − 20 = 60.
    EXPECT_EQ(all.Coordination, QList<QList<double>>({{110, 20}, {200, 80}, {90, 60}}));
    EXPECT_EQ(all.Labels, texts({"2012年", "2011年"}));
    EXPECT_EQ(all.PeriodHigh, 1);

    struct Trend {
        QStringList Names;
        QList<double> Values;
        int Series;
    };
    const QList<Trend> trends{
        {texts({"营运资本变化图", "营运资本情况变化图"}), {200, 80}, 9},
        {texts({"营运资金需求变化图", "营运资金情况变化图"}), {110, 20}, 4},
        {texts({"现金支付能力变化图", "现金支付能力情况变化图"}), {90, 60}, 4},
    };
    for (int i = 0; i < trends.size(); ++i) {
        // Call 0 is the combined chart, so the trends start at 1, in the order in which they were
        // drawn.
        const PlotCall &c = host.Calls[i + 1];
        EXPECT_EQ(c.Routine, "PlotValueTrend");
        EXPECT_EQ(c.Names, trends[i].Names);
        EXPECT_EQ(c.Values, trends[i].Values);
        EXPECT_EQ(c.PeriodHigh, 1);
        EXPECT_EQ(c.Index, trends[i].Series);
    }

    // Either of the cash-payment codes draws it, once a call.
    host.Calls.clear();
    Off(54);
    On(58);
    DrawCashPaymentAbilityChart();
    On(54);
    DrawCashPaymentAbilityChart();
    // One call with 58 alone and one with both codes on. A routine that drew once for each code
    // would reach 3.
    EXPECT_EQ(host.Calls.size(), 2);
}

// The break-even revenue is R × F / (R − V), with each cost split into F and V by its settings
// row. The rows apply in the order 401504, 401505, 414502, 414593, 414506, which is not the order
// of the codes in the cells.
TEST_P(CoordinationChartsTest, BreakEvenRevenueFromTheCostSettings)
{
    Cells("db_lir", "2012", {{"401003", 1000}, {"401504", 600}, {"401505", 10}, {"414502", 80}, {"414593", 20},
                             {"414506", 100}});
    Cells("db_lir", "2011", {{"401003", 800}, {"401504", 400}, {"401505", 10}, {"414502", 60}, {"414593", 20},
                             {"414506", 50}});
    TAnalysisContext &ctx = Use("2012年", {"2011年"});
    // The first row splits the 600 of 2012 into 120 fixed and 480 variable; the last splits 100
    // into 30 and 70.
    CostRows({{20, 80}, {0, 100}, {100, 0}, {50, 50}, {30, 70}});
    RecordingChartHost host;

    DrawBreakEvenChart();
    EXPECT_TRUE(host.Calls.isEmpty());
    On(47);
    ctx.ChartStyles[46] = QStringLiteral("1");
    DrawBreakEvenChart();
    ASSERT_EQ(host.Calls.size(), 1);
    const PlotCall &trend = host.Calls[0];
    EXPECT_EQ(trend.Names, texts({"盈亏平衡点变化图", "盈亏平衡点"}));
    EXPECT_EQ(trend.Index, 9);
    EXPECT_EQ(trend.PeriodHigh, 1);
    // 2012: V = 480 + 10 + 0 + 10 + 70, F = 120 + 0 + 80 + 10 + 30; 2011: V = 375, F = 165.
    ASSERT_EQ(trend.Values.size(), 2);
    EXPECT_NEAR(trend.Values[0], 1000.0 * 240 / 430, 1e-9);
    EXPECT_NEAR(trend.Values[1], 800.0 * 165 / 425, 1e-9);

    // Fewer rows than cost items: the items without a row count neither fixed nor variable.
    CostRows({{20, 80}, {0, 100}, {100, 0}});
    DrawBreakEvenChart();
    ASSERT_EQ(host.Calls.size(), 2);
    EXPECT_NEAR(host.Calls[1].Values[0], 1000.0 * 200 / 510, 1e-9);

    // Revenue equal to the variable cost in one period: no chart at all.
    CostRows({{20, 80}, {0, 100}, {100, 0}, {50, 50}, {30, 70}});
    // Only the revenue is stored anew. The 2011 costs still give V = 375, so R − V is 0 and there
    // is nothing to divide by; the sound 2012 figure is not plotted alone either.
    Cells("db_lir", "2011", {{"401003", 375}});
    // The changed cells need Use again before the next drawing, unlike the cost settings.
    Use("2012年", {"2011年"});
    DrawBreakEvenChart();
    EXPECT_EQ(host.Calls.size(), 2);
}

// A line stored in 2011 without a number leaves 2011 without a point in every chart computed over it,
// not one worked out over 0; 2012 keeps its own.
TEST_P(CoordinationChartsTest, ALineWithoutANumberLeavesItsPeriodWithoutAPoint)
{
    Cells("db_zich", "2012", {{"110100", 600}, {"111002", 20}, {"111001", 200}, {"111005", 10}, {"210100", 400},
                              {"211001", 100}, {"211002", 40}});
    Cells("db_zich", "2011", {{"110100", 500}, {"111002", 0}, {"111001", 150}, {"111005", 30}, {"210100", 420},
                              {"211001", 120}, {"211002", 0}});
    Cells("db_lir", "2012", {{"401003", 1000}, {"401504", 600}, {"401505", 10}, {"414502", 80}, {"414593", 20},
                             {"414506", 100}});
    Cells("db_lir", "2011", {{"401003", 800}, {"401504", 400}, {"401505", 10}, {"414502", 60}, {"414593", 20},
                             {"414506", 50}});
    // This line enters N and through it P, but not C = 500 − 420. Chart 52 is therefore not among
    // those switched on below.
    Tdm::ExecSQL(QStringLiteral("update db_zich set fd_year = null where fd_code = '111001' and fd_date = '2011'"));
    // The missing cost leaves both F and V of 2011 unknown, and with them the break-even revenue.
    Tdm::ExecSQL(QStringLiteral("update db_lir set fd_year = null where fd_code = '401504' and fd_date = '2011'"));
    Use("2012年", {"2011年"});
    CostRows({{20, 80}, {0, 100}, {100, 0}, {50, 50}, {30, 70}});
    for (int chart : {45, 53, 54, 47})
        On(chart);
    RecordingChartHost host;

    DrawOperatingCoordinationChart();
    DrawWorkingCapitalNeedChart();
    DrawCashPaymentAbilityChart();
    DrawBreakEvenChart();
    ASSERT_EQ(host.Calls.size(), 4);
    // Row 0 of the combined chart is the need for working capital.
    const QList<double> &need = host.Calls[0].Coordination.value(0);
    ASSERT_EQ(need.size(), 2);
    EXPECT_EQ(need[0], 110);
    EXPECT_TRUE(std::isnan(need[1])) << need[1];
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QList<double> &values = host.Calls[i].Values;
        ASSERT_EQ(values.size(), 2);
        EXPECT_FALSE(std::isnan(values[0]));
        // NaN stands for "no point". It has to be tested with isnan, since NaN compares unequal
        // even to itself.
        EXPECT_TRUE(std::isnan(values[1])) << values[1];
    }
}

TEST_P(CoordinationChartsTest, AvailableFundsAgainstThePeriodBeforeEachPeriod)
{
    // The comparison years are not consecutive, so the period before is not the next one read.
    Cells("db_zich", "2012", {{"111501", 10}, {"131503", 30}, {"111001", 999}});
    Cells("db_zich", "2011", {{"111501", 4}, {"131503", 20}});
    Cells("db_zich", "2010", {{"111501", 3}, {"131503", 12}});
    Cells("db_zich", "2009", {{"111501", 1}, {"131503", 5}});
    Cells("db_lir", "2012", {{"440100", 100}});
    Cells("db_lir", "2010", {{"440100", 50}});
    // Neither 2011 nor 2009 is among the periods, yet both are needed as the year before. Going by
    // the next period read would give 40 − 15 + 100 = 125 for 2012 instead of 116.
    TAnalysisContext &ctx = Use("2012年", {"2010年", "2008年"});
    RecordingChartHost host;

    DrawAvailableFundsChart();
    EXPECT_TRUE(host.Calls.isEmpty());
    On(51);
    DrawAvailableFundsChart();
    ASSERT_EQ(host.Calls.size(), 1);
    const PlotCall &trend = host.Calls[0];
    EXPECT_EQ(trend.Names, texts({"可动用资金总额变化图", "可动用资金情况变化图"}));
    // The allowances' rise over the year before plus the 440100 of the period: 116 and 59. The
    // oldest period, 2008, gets no point.
    EXPECT_EQ(trend.Values, QList<double>({40 - 24 + 100, 15 - 6 + 50}));
    EXPECT_EQ(trend.PeriodHigh, 1);
    EXPECT_EQ(trend.Labels.mid(0, 2), texts({"2012年", "2010年"}));
    // The drawing needs years outside the list, and the shared context must still name the listed
    // periods and the balance table when it is done.
    EXPECT_EQ(ctx.PeriodYears[1], "2010");
    EXPECT_EQ(ctx.PeriodColumns[1], "fd_year");
    EXPECT_EQ(ctx.CurTableName, "db_zich");

    // One comparison period is not enough.
    ctx.ComparePeriodCount = 1;
    DrawAvailableFundsChart();
    EXPECT_EQ(host.Calls.size(), 1);
}

// A running period of the year goes back to the end of the year before, whose balances the balance
// sheet keeps in its year-end column: the allowances rise from there, not from nothing.
TEST_P(CoordinationChartsTest, AvailableFundsOfARunningPeriodRiseFromTheYearEndBefore)
{
    // Stored in the year column, which makes 4 + 20 = 24 the starting level for both months of
    // 2013.
    Cells("db_zich", "2012", {{"100100", 900}, {"111501", 4}, {"131503", 20}});
    Cells("db_zich", "2013", {{"100100", 1000}, {"111501", 6}, {"131503", 26}}, QStringLiteral("fd_month2"));
    Cells("db_zich", "2013", {{"100100", 1100}, {"111501", 10}, {"131503", 30}}, QStringLiteral("fd_month3"));
    Cells("db_lirc", "2013", {{"440100", 70}}, QStringLiteral("fd_month2"));
    Cells("db_lirc", "2013", {{"440100", 100}}, QStringLiteral("fd_month3"));
    TAnalysisContext &ctx = Use("2013年", {"2012年"});
    // Replaces the yearly periods that Use filled in, so the statements have to be read again
    // afterwards for the months.
    ctx.FillPeriods(QStringLiteral("月份累计"), QStringLiteral("2013年03月"), {"2013年02月", "2013年01月"});
    CacheGroupStatements({Co}, true);
    On(51);
    RecordingChartHost host;

    DrawAvailableFundsChart();
    ASSERT_EQ(host.Calls.size(), 1);
    // Both months are measured from 24. Taking February as the base for March would give 40 − 32 +
    // 100 = 108 instead of 116.
    EXPECT_EQ(host.Calls[0].Values, QList<double>({40 - 24 + 100, 32 - 24 + 70}));
}

TEST_P(CoordinationChartsTest, FundsStructureOfTheAnalysisPeriod)
{
    Cells("db_zich", "2012", {{"110100", 600}, {"121100", 100}, {"131903", 200}, {"210100", 400}, {"220100", 0},
                              {"320100", 450}});
    // A figure of 1 for the year before would show at once if the chart read the wrong period.
    Cells("db_zich", "2011", {{"110100", 1}});
    Use("2012年", {"2011年"});
    RecordingChartHost host;

    DrawFundsStructureChart(0);
    EXPECT_TRUE(host.Calls.isEmpty());
    On(66);
    DrawFundsStructureChart(0);
    ASSERT_EQ(host.Calls.size(), 1);
    EXPECT_EQ(host.Calls[0].Routine, "PlotFundsStructure");
    EXPECT_EQ(host.Calls[0].Names, texts({"流动资产合计", "长期投资合计", "固定资产合计", "流动负债合计",
                                          "长期负债合计", "股东权益合计"}));
    // The long-term liabilities of 0 keep their place, so values and names stay in step.
    EXPECT_EQ(host.Calls[0].Values, QList<double>({600, 100, 200, 400, 0, 450}));
    EXPECT_EQ(host.Calls[0].Index, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, CoordinationChartsTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
