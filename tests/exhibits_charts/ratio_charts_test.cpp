/*
 * Checks the charts whose figures are computed from several statement items, such as ratios,
 * turnover days and the total cost. One table pairs each draw function with its number, texts and
 * hand-worked results, and the fixture supplies the statements those results rest on. The tests
 * then vary one thing at a time: the switch, a divisor, the interest line, a blank item or
 * cumulative periods. Rows are stored first, then the periods are selected and the statements
 * cached, and only then is a chart drawn into the fixture's recording host. Where rows change
 * after that, they have to be cached again.
 */
#include "exhibits/charts/chart_frame.h"
#include "exhibits/charts/ratio_charts.h"
#include "exhibit_fixture.h"
#include "recording_host.h"

#include "analysis/statement_snapshot.h"
#include "shell/data_module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

namespace {

struct RatioCase {
    void (*Draw)();
    // Indexes ChartEnabled as it stands, but ChartStyles at Number - 1.
    int Number;
    // Expected as Names[0] of the plot call, with Series as Names[1]; Series is empty for the two
    // debt charts.
    const char16_t *Title;
    const char16_t *Series;
    // The analysis period comes first, as in the recorded Values.
    QList<double> Expected; // 2012, 2011 on the statements of RatioChartTest
};

// Worked by hand. Average balances: total assets 1100 / 900, equity 600 / 400, inventory 200 / 125,
// receivables 100 / 70, payables 80 / 50.
const RatioCase kRatioCharts[] = {
    {DrawTotalCostChart, 7, u"总成本变化图", u"总成本", {600 + 20 + 8 + 30, 500 + 7}},
    {DrawInventoryToRevenueChart, 15, u"存货占营业收入变化图(%)", u"存货占营业收入变化图", {25, 18.75}},
    {DrawReceivablesToRevenueChart, 16, u"应收账款占营业收入变化图(%)", u"应收账款占营业收入变化图", {12, 10}},
    {DrawOtherReceivablesToRevenueChart, 19, u"其它应收款占营业收入变化图(%)", u"其它应收款占营业收入变化图", {3, 2.5}},
    {DrawDebtRatioChart, 29, u"资产负债率变化图(%)", u"", {50, 40}},
    {DrawInterestBearingDebtChart, 30, u"付息负债比例变化图", u"", {370.0 / 1200 * 100, 300.0 / 1000 * 100}},
    {DrawCurrentRatioChart, 31, u"流动比率变化图", u"流动比率变化图", {3, 2}},
    {DrawQuickRatioChart, 32, u"速动比率变化图", u"速动比率变化图", {1.6, 1.2}},
    {DrawReturnOnEquityChart, 34, u"净资产收益率(%)", u"净资产收益率变化图", {20, 22.5}},
    // 2012 reports no interest line, so its financial expenses stand in.
    {DrawReturnOnAssetsChart, 35, u"资产报酬率(%)", u"资产报酬率变化图", {168.0 / 1100 * 100, 115.0 / 900 * 100}},
    {DrawInvestmentReturnChart, 36, u"对外投资收益率(%)", u"对外投资收益率变化图", {10, 15}},
    {DrawOperatingMarginChart, 37, u"营业利润率变化图(%)", u"营业利润率变化图", {15, 12.5}},
    {DrawAssetTurnoverDaysChart, 40, u"总资产周转天数", u"总资产周转天数变化图", {396, 405}},
    {DrawInventoryTurnoverDaysChart, 41, u"存货周转天数", u"存货周转天数变化图", {120, 90}},
    {DrawOperatingCycleChart, 42, u"营业周期", u"营业周期变化图", {156, 121.5}},
    {DrawReceivablesTurnoverDaysChart, 43, u"应收账款周转天数", u"应收账款周转天数变化图", {36, 31.5}},
    {DrawPayablesTurnoverDaysChart, 44, u"应付账款周转天数", u"应付账款周转天数变化图", {48, 36}},
};

class RatioChartTest : public ExhibitTest {
protected:
    void SetUp() override
    {
        ExhibitTest::SetUp();
        // Fixes the random choice of a series, without which the expected series index could not
        // be a constant.
        SetTrendSeriesRandom([](int) { return 0; });
    }
    void TearDown() override
    {
        // The generator is set outside the fixture object, so it is cleared here to keep it from
        // reaching later tests.
        SetTrendSeriesRandom({});
        ExhibitTest::TearDown();
    }

    // Two year-end periods, 2012 and 2011, and the 2010 balances their averages need.
    static void Statements()
    {
        const QString zich = QStringLiteral("db_zich");
        const QString lir = QStringLiteral("db_lir");
        // Only items that get averaged need a 2010 balance. Total assets of 2011 average (1000 +
        // 800) / 2 = 900, and receivables (80 + 60) / 2 = 70.
        Cells(zich, QStringLiteral("2010"), {{"100100", 800}, {"115001", 100}, {"113001", 60}, {"212001", 40}, {"320100", 300}});
        // Interest-bearing debt is 211001 + 213001 + 220100 less 223001 and 223002: 100 + 30 + 200
        // - 10 - 20 = 300, which is 30% of total assets of 1000.
        Cells(zich, QStringLiteral("2011"),
              {{"100100", 1000}, {"200100", 400}, {"110100", 500}, {"210100", 250}, {"115001", 150}, {"116001", 50},
               {"113001", 80},   {"113002", 20},  {"211001", 100}, {"220100", 200}, {"223001", 10},  {"223002", 20},
               {"213001", 30},   {"320100", 500}, {"121100", 100}, {"111002", 50},  {"117001", 50},  {"212001", 60}});
        // The quick ratio takes 115001 and 116001 off the current assets: (600 - 250 - 30) / 200 =
        // 1.6. Investment return divides 425001 by the sum of 121100, 111002 and 117001: 40 / (200
        // + 100 + 100) = 10%.
        Cells(zich, QStringLiteral("2012"),
              {{"100100", 1200}, {"200100", 600}, {"110100", 600}, {"210100", 200}, {"115001", 250}, {"116001", 30},
               {"113001", 120},  {"113002", 30},  {"211001", 150}, {"220100", 250}, {"223001", 20},  {"223002", 30},
               {"213001", 20},   {"320100", 700}, {"121100", 200}, {"111002", 100}, {"117001", 100}, {"212001", 100}});
        // 413501 fits 41_5__ but not the 4145__ of the total cost.
        Cells(lir, QStringLiteral("2012"),
              {{"401003", 1000}, {"401504", 600}, {"401505", 20}, {"414506", 30}, {"413501", 99}, {"420100", 150},
               {"430100", 160}, {"440100", 120}, {"450000", 0}, {"414593", 8}, {"425001", 40}});
        // Turnover days come to 360 * average / flow. Inventory gives 360 * 125 / 500 = 90 and
        // receivables 360 * 70 / 800 = 31.5; the operating cycle is their sum, 121.5.
        Cells(lir, QStringLiteral("2011"),
              {{"401003", 800}, {"401504", 500}, {"420100", 100}, {"430100", 110}, {"440100", 90}, {"450000", 5},
               {"414593", 7}, {"425001", 30}});
    }
    static TAnalysisContext &UseTwoYears() { return Use(QStringLiteral("2012年"), {QStringLiteral("2011年")}); }

    static void AllCharts(bool On)
    {
        for (QString &on : analysisContext().ChartEnabled)
            on = On ? QStringLiteral("A") : QString();
    }
    // The charts of the catalogue that plot when every one is switched on.
    std::set<int> ChartsDrawn()
    {
        // With every switch on, a chart that records nothing was held back by its data. The
        // switches are left on afterwards.
        AllCharts(true);
        std::set<int> drawn;
        for (const RatioCase &c : kRatioCharts) {
            Host.Calls.clear();
            c.Draw();
            if (!Host.Calls.isEmpty())
                drawn.insert(c.Number);
        }
        return drawn;
    }

    // Built with the fixture, so it is registered before SetUp runs and until after TearDown.
    RecordingChartHost Host;
};

void ExpectValues(const QList<double> &Actual, const QList<double> &Expected)
{
    // A failed ASSERT leaves only this helper, not the calling test, but it does keep the loop
    // from indexing past the shorter list.
    ASSERT_EQ(Actual.size(), Expected.size());
    for (int p = 0; p < Actual.size(); ++p)
        EXPECT_NEAR(Actual[p], Expected[p], 1e-9) << "period " << p;
}

TEST_P(RatioChartTest, EachChartPlotsItsFigureUnderItsOwnSwitchAndStyle)
{
    Statements();
    TAnalysisContext &ctx = UseTwoYears();
    for (const RatioCase &c : kRatioCharts) {
        SCOPED_TRACE(c.Number);
        Host.Calls.clear();
        for (QString &style : ctx.ChartStyles)
            style.clear();
        // The sole style entry set, so the series index expected below can only come from this
        // position.
        ctx.ChartStyles[size_t(c.Number - 1)] = QStringLiteral("1");

        AllCharts(true);
        // All other switches are on here, so a chart that looked at a neighbour's switch would
        // plot and fail the check.
        ctx.ChartEnabled[size_t(c.Number)].clear();
        c.Draw();
        EXPECT_TRUE(Host.Calls.isEmpty());

        AllCharts(false);
        // The reverse setup: only the chart's own switch is on, and that must be enough.
        ctx.ChartEnabled[size_t(c.Number)] = QStringLiteral("A");
        c.Draw();
        ASSERT_EQ(Host.Calls.size(), 1);
        const PlotCall &call = Host.Calls[0];
        EXPECT_EQ(call.Routine, u"PlotValueTrend");
        EXPECT_EQ(call.Names, QStringList({QString::fromUtf16(c.Title), QString::fromUtf16(c.Series)}));
        EXPECT_EQ(call.Labels, QStringList({QStringLiteral("2012年"), QStringLiteral("2011年")}));
        // The highest period index, not the number of periods: 1 for the two periods 0 and 1.
        EXPECT_EQ(call.PeriodHigh, 1);
        EXPECT_EQ(call.Index, 7) << "bars for style flag 1 at the entry before the chart number";
        ExpectValues(call.Values, c.Expected);
    }
}

// A zero divisor in the comparison period alone takes the whole chart away, and only the charts
// that divide by it.
TEST_P(RatioChartTest, AZeroDivisorInAnyPeriodDrawsNothing)
{
    // Change alters the stored rows or the context after the normal setup; Missing lists the chart
    // numbers that must then stay away, and all others must still plot.
    struct Scenario {
        const char *Name;
        std::function<void()> Change;
        std::set<int> Missing;
    };
    const QString zich = QStringLiteral("db_zich");
    const QString y2011 = QStringLiteral("2011");
    // The operating cycle, chart 42, is the sum of two turnover figures, so it goes missing with
    // either divisor: revenue for receivables, operating cost for inventory. Chart 40 survives the
    // loss of total assets, because they are its numerator.
    const Scenario scenarios[] = {
        {"no revenue", [&] { Cells(QStringLiteral("db_lir"), y2011, {{"401003", 0}}); }, {15, 16, 19, 37, 40, 42, 43}},
        {"no operating cost", [&] { Cells(QStringLiteral("db_lir"), y2011, {{"401504", 0}}); }, {41, 42, 44}},
        {"no current liabilities", [&] { Cells(zich, y2011, {{"210100", 0}}); }, {31, 32}},
        // Average total assets of 2011 are 0 only when neither end has a balance sheet.
        {"no total assets",
         [&] {
             Cells(zich, y2011, {{"100100", 0}});
             Cells(zich, QStringLiteral("2010"), {{"100100", 0}});
         },
         {29, 30, 35}},
        {"no average equity",
         [&] {
             // Both ends must be 0, since the average is the divisor: with the 300 of 2010 left in
             // place it would be 150 and the chart would still plot.
             Cells(zich, y2011, {{"320100", 0}});
             Cells(zich, QStringLiteral("2010"), {{"320100", 0}});
         },
         {34}},
        {"no long-term investment", [&] { Cells(zich, y2011, {{"121100", 0}}); }, {36}},
        {"investments adding up to 0", [&] { Cells(zich, y2011, {{"121100", 50}, {"111002", -30}, {"117001", -20}}); },
         {36}},
        {"no periods per year", [] { analysisContext().PeriodsPerYear = 0; }, {40, 41, 42, 43, 44}},
    };
    for (const Scenario &s : scenarios) {
        SCOPED_TRACE(s.Name);
        // Writes every row the scenarios touch again, which undoes the previous scenario.
        Statements();
        UseTwoYears();
        // Runs after UseTwoYears because one scenario changes the context itself.
        s.Change();
        // The rows may have changed since the periods were selected, so the statements are cached
        // once more before drawing.
        CacheGroupStatements({Co}, false);
        std::set<int> expected;
        for (const RatioCase &c : kRatioCharts)
            if (!s.Missing.count(c.Number))
                expected.insert(c.Number);
        EXPECT_EQ(ChartsDrawn(), expected);
    }
}

TEST_P(RatioChartTest, ReturnOnAssetsTakesFinancialExpensesOnlyForAZeroInterestLine)
{
    // Added is what should join the 160 of 430100. An interest of 0 brings in the 8 of 414593,
    // while a tiny or negative interest counts as it is: -5 gives 155 / 1100.
    const struct {
        double Interest;
        double Added;
    } cases[] = {{0, 8}, {0.000001, 0.000001}, {-5, -5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Interest);
        Statements();
        Cells(QStringLiteral("db_lir"), QStringLiteral("2012"), {{"450000", c.Interest}});
        UseTwoYears().ChartEnabled[35] = QStringLiteral("A");
        Host.Calls.clear();
        DrawReturnOnAssetsChart();
        ASSERT_EQ(Host.Calls.size(), 1);
        // The tolerance is tight enough for the tiny case: 0.000001 of interest moves the result
        // by about 9e-8, well above 1e-9.
        EXPECT_NEAR(Host.Calls[0].Values.value(0), (160 + c.Added) / 1100 * 100, 1e-9);
    }
}

// An item stored in 2011 as a line without a number gives what is computed over it no value there
// (not a ratio of 0, nor one over a divisor of 0), while 2012 keeps its own; a blank interest line
// is one the financial expenses stand in for.
TEST_P(RatioChartTest, ALineWithoutANumberLeavesItsPeriodWithoutAValue)
{
    const double none = std::numeric_limits<double>::quiet_NaN();
    // In the last row the blank interest of 2011 is replaced by the 7 of 414593: (110 + 7) / 900
    // is 13%, against about 12.8% with the stored interest of 5.
    const struct {
        void (*Draw)();
        int Number;
        const char *Table;
        const char *Code;
        QList<double> Expected;
    } cases[] = {
        {DrawInventoryToRevenueChart, 15, "db_zich", "115001", {25, none}},
        {DrawInterestBearingDebtChart, 30, "db_zich", "211001", {370.0 / 1200 * 100, none}},
        {DrawOperatingMarginChart, 37, "db_lir", "401003", {15, none}},
        {DrawReturnOnAssetsChart, 35, "db_lir", "450000", {168.0 / 1100 * 100, (110.0 + 7) / 900 * 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Number);
        Statements();
        // Comes after Statements, which restores the line blanked by the previous case, and before
        // UseTwoYears, so that the blank is what the chart gets.
        Tdm::ExecSQL(QStringLiteral("update %1 set fd_year = null where fd_code = ? and fd_date = '2011'")
                         .arg(QLatin1String(c.Table)),
                     {QString::fromLatin1(c.Code)});
        UseTwoYears().ChartEnabled[size_t(c.Number)] = QStringLiteral("A");
        Host.Calls.clear();
        c.Draw();
        ASSERT_EQ(Host.Calls.size(), 1);
        const QList<double> &values = Host.Calls[0].Values;
        ASSERT_EQ(values.size(), 2);
        EXPECT_NEAR(values[0], c.Expected[0], 1e-9);
        // EXPECT_NEAR fails on NaN even when both sides are NaN, so a missing value needs its own
        // check.
        if (std::isnan(c.Expected[1])) {
            EXPECT_TRUE(std::isnan(values[1])) << values[1];
        } else {
            EXPECT_NEAR(values[1], c.Expected[1], 1e-9);
        }
    }
}

// March cumulative: the flows cover three months of a twelve-period year, and income comes from
// the cumulative statement.
TEST_P(RatioChartTest, CumulativeDaysScaleByTheMonthsCovered)
{
    const QString month3 = QStringLiteral("fd_month3");
    const QString month12 = QStringLiteral("fd_month12");
    const QString zich = QStringLiteral("db_zich");
    // The balance is averaged with the previous year end, not with March a year earlier: (1200 +
    // 1200) / 2 = 1200 for 2012 and (1000 + 1000) / 2 = 1000 for 2011.
    Cells(zich, QStringLiteral("2012"), {{"100100", 1200}}, month3);
    Cells(zich, QStringLiteral("2011"), {{"100100", 1200}}, month12);
    Cells(zich, QStringLiteral("2011"), {{"100100", 1000}}, month3);
    Cells(zich, QStringLiteral("2010"), {{"100100", 1000}}, month12);
    Cells(QStringLiteral("db_lirc"), QStringLiteral("2012"), {{"401003", 300}}, month3);
    Cells(QStringLiteral("db_lirc"), QStringLiteral("2011"), {{"401003", 200}}, month3);
    // Decoys in the non-cumulative statement: a revenue of 100 instead of 300 would triple the
    // 2012 result.
    Cells(QStringLiteral("db_lir"), QStringLiteral("2012"), {{"401003", 100}}, month3);
    Cells(QStringLiteral("db_lir"), QStringLiteral("2011"), {{"401003", 100}}, month3);

    TAnalysisContext &ctx = analysisContext();
    const QString kind = QStringLiteral("月份累计");
    ctx.CurCorpCode = Co;
    // The context is filled by hand here, with the cumulative period kind and March labels, and
    // the statements are cached only once the periods are known.
    ctx.SetPeriodKind(kind);
    ctx.FillPeriods(kind, QStringLiteral("2012年03月"), {QStringLiteral("2011年03月")});
    CacheGroupStatements({Co}, true);
    ctx.ChartEnabled[40] = QStringLiteral("A");

    DrawAssetTurnoverDaysChart();
    ASSERT_EQ(Host.Calls.size(), 1);
    EXPECT_EQ(Host.Calls[0].Labels, QStringList({QStringLiteral("2012年1-3月"), QStringLiteral("2011年1-3月")}));
    // Works out to 360 days for 2012 and 450 for 2011. Without the factor 3 / 12 they would be
    // four times as long.
    ExpectValues(Host.Calls[0].Values, {360.0 * 1200 * 3 / (12 * 300), 360.0 * 1000 * 3 / (12 * 200)});
}

// Runs each test above once for every engine that testEngines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, RatioChartTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
