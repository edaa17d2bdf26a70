// The profitability and return items on a small company of their own.
#include "ratio_items_fixture.h"

#include "narrative/change_verdicts.h"
#include "narrative/profitability.h"
#include "narrative/ratio_phrases.h"
#include "report/items_profitability.h"

// Checks the return and cost-profit items, mostly against the narrative writers called with
// averages and sums worked out by hand. The tests write their own balance sheet and profit rows
// with Cells, set thresholds with Param and then choose the current and comparison years with Use,
// which is repeated once rows have changed. Most return figures rest on an average with the
// preceding year, so a year outside the comparison often has to be seeded as well. The class adds
// nothing to its base and gives these tests a suite name of their own.
class ProfitabilityItemsTest : public RatioItemsTest {};

TEST_P(ProfitabilityItemsTest, ReturnOnAssetsAveragesWithThePrecedingPeriod)
{
    // 2010 has no balance sheet before it; 2012 is compared with 2010, not with 2011.
    Cells("db_zich", "2012", {{"100100", 1000}});
    Cells("db_zich", "2011", {{"100100", 800}});
    Cells("db_zich", "2010", {{"100100", 600}});
    // Interest is taken from 450000 where that code has a value, so 2012 uses 10 and not 4; 2010
    // has no such row and falls back on the 6 under 414593.
    Cells("db_lir", "2012", {{"430100", 90}, {"450000", 10}, {"414593", 4}});
    Cells("db_lir", "2010", {{"430100", 40}, {"414593", 6}});
    Param("2031", {0.02, 0.01, -0.01, -0.02});
    Param("2032", {0.1, 0.05, -0.05, -0.1});
    Param("2033", {0.1, 0.05, -0.05, -0.1});
    TAnalysisContext &ctx = Use("2012年", {"2010年"});
    // Copies, not references: the averages need a year that is not among the chosen periods, and
    // the checks further down make sure the context has its periods back afterwards.
    const auto years = ctx.PeriodYears;
    const auto columns = ctx.PeriodColumns;

    // (1000 + 800) / 2 = 900, with the 800 of 2011 although the comparison year is 2010; averaging
    // with the comparison period would give 800. For 2010 nothing earlier exists, so its own 600
    // is used undivided.
    EXPECT_EQ(AverageTotalAssetsByPriorPeriod(0), 900.0);
    EXPECT_EQ(AverageTotalAssetsByPriorPeriod(1), 600.0);

    QString text, expected;
    GetReturnOnAssetsText(text);
    WriteReturnOnAssetsChange(Settings(), "年", Labels(), {90.0L, 40.0L}, {10.0L, 6.0L}, {900.0L, 600.0L},
                              {0.02L, 0.01L, -0.01L, -0.02L}, expected);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);

    QString drivers, expectedDrivers;
    GetReturnOnAssetsDriversText(drivers);
    // Profit before interest and tax is total profit plus interest: 90 + 10 = 100 and 40 + 6 = 46.
    DescribeRatioDrivers(Settings(), "总资产报酬率", Labels(), "息税前收益", "平均总资产", {100.0L, 46.0L},
                         {900.0L, 600.0L}, {0.1L, 0.05L, -0.05L, -0.1L}, {0.1L, 0.05L, -0.05L, -0.1L},
                         RatioDriverLevel, expectedDrivers);
    EXPECT_FALSE(expectedDrivers.isEmpty());
    EXPECT_EQ(drivers, expectedDrivers);
    EXPECT_EQ(ctx.PeriodYears, years);
    EXPECT_EQ(ctx.PeriodColumns, columns);

    // No total assets at the period end: the earlier balance alone.
    Cells("db_zich", "2012", {{"100100", 0}});
    Use("2012年", {"2010年"});
    // A zero balance counts as missing and is left out of the average, otherwise the result would
    // be 800 / 2 = 400.
    EXPECT_EQ(AverageTotalAssetsByPriorPeriod(0), 800.0);
}

TEST_P(ProfitabilityItemsTest, ReturnOnEquityDriversRefuseTwoNegatives)
{
    const struct {
        double np2012, eq2012, np2011, eq2011;
        const char *text;
    } cases[] = {
        {-10, -50, 20, -40, "2012年净利润和所有者权益均为负，计算和比较净资产收益率无意义！"},
        {30, 200, -10, -40, "2011年净利润和所有者权益均为负，计算和比较净资产收益率无意义！"},
    };
    for (const auto &c : cases) {
        Tdm::ExecSQL("delete from db_zich");
        Tdm::ExecSQL("delete from db_lir");
        Cells("db_zich", "2012", {{"100100", 500}, {"320100", c.eq2012}});
        Cells("db_zich", "2011", {{"100100", 500}, {"320100", c.eq2011}});
        // 2010 repeats the 2011 equity, so the average for 2011 equals its year-end value and
        // keeps the sign the case intends.
        Cells("db_zich", "2010", {{"100100", 500}, {"320100", c.eq2011}});
        Cells("db_lir", "2012", {{"440100", c.np2012}});
        Cells("db_lir", "2011", {{"440100", c.np2011}});
        Use("2012年", {"2011年"});
        QString text;
        GetReturnOnEquityDriversText(text);
        EXPECT_EQ(text, c.text);
    }

    // Both positive: the drivers of the change, from net profit and average equity.
    Tdm::ExecSQL("delete from db_zich");
    Tdm::ExecSQL("delete from db_lir");
    Cells("db_zich", "2012", {{"100100", 500}, {"320100", 300}});
    Cells("db_zich", "2011", {{"100100", 500}, {"320100", 200}});
    // Average equity is (300 + 200) / 2 = 250 for 2012 and (200 + 200) / 2 = 200 for 2011.
    Cells("db_zich", "2010", {{"100100", 500}, {"320100", 200}});
    Cells("db_lir", "2012", {{"440100", 60}});
    Cells("db_lir", "2011", {{"440100", 20}});
    Param("2024", {0.05, 0.02, -0.02, -0.05});
    Param("2021", {0.2, 0.1, -0.1, -0.2});
    Use("2012年", {"2011年"});
    QString text, expected;
    GetReturnOnEquityDriversText(text);
    DescribeRatioDrivers(Settings(), "净资产收益率", Labels(), "净利润", "平均所有者权益", {60.0L, 20.0L},
                         {250.0L, 200.0L}, {0.05L, 0.02L, -0.02L, -0.05L}, {0.2L, 0.1L, -0.1L, -0.2L},
                         RatioDriverLevel, expected);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);
}

TEST_P(ProfitabilityItemsTest, CostProfitRatiosSumTheCostFamilies)
{
    for (const char *year : {"2012", "2011"}) {
        const double f = QString(year) == "2012" ? 1.0 : 0.8;
        Cells("db_lir", year, {{"430100", 120 * f}, {"401504", 500 * f}, {"401505", 20 * f}, {"414502", 60 * f},
                               {"414593", 10 * f}, {"414506", 30 * f}, {"401003", 800 * f}});
    }
    // Overrides the 120 × 0.8 = 96 written by the loop. With profit scaled like the costs the
    // ratio would be the same in both years and there would be no change to describe.
    Cells("db_lir", "2011", {{"430100", 70}});
    Cells("db_zich", "2012", {{"100100", 500}});
    Cells("db_zich", "2011", {{"100100", 500}});
    Param("2034", {0.05, 0.02, -0.02, -0.05});
    Param("2035", {0.1, 0.05, -0.05, -0.1});
    Param("2001", {0.1, 0.05, -0.05, -0.1});
    Param("2009", {0.1, 0.05, -0.05, -0.1});
    Use("2012年", {"2011年"});
    // Total costs are 500 + 20 + 60 + 10 + 30 = 620, of which the expenses 60 + 10 + 30 make 100;
    // the 2011 values are 0.8 of that, 496 and 80.
    const TParam profit{120.0L, 70.0L}, costs{620.0L, 496.0L}, expenses{100.0L, 80.0L};

    QString text, expected;
    GetCostProfitRatioText(text);
    WriteCostProfitRatioChange(Settings(), Name, Labels(), profit, costs, expenses, {0.05L, 0.02L, -0.02L, -0.05L},
                               {0.1L, 0.05L, -0.05L, -0.1L}, expected);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);

    QString drivers, expectedDrivers;
    GetCostProfitRatioDriversText(drivers);
    DescribeRatioDrivers(Settings(), "成本费用投入经济效益", Labels(), "实现利润", "成本费用总额", profit, costs,
                         {0.1L, 0.05L, -0.05L, -0.1L}, {0.1L, 0.05L, -0.05L, -0.1L}, RatioDriverLevel,
                         expectedDrivers);
    EXPECT_FALSE(expectedDrivers.isEmpty());
    EXPECT_EQ(drivers, expectedDrivers);
}

TEST_P(ProfitabilityItemsTest, SummaryAndReturnsPassTheDerivedFigures)
{
    Cells("db_zich", "2012", {{"100100", 2000}, {"133001", 50}, {"116001", 30}, {"146003", 20}, {"121100", 300},
                              {"111002", 40}, {"132001", 60}, {"117001", 10}, {"320100", 900}, {"200100", 1100},
                              {"211001", 200}, {"220100", 400}});
    Cells("db_zich", "2011", {{"100100", 1600}, {"121100", 200}, {"111002", 20}, {"117001", 30}, {"320100", 700},
                              {"200100", 900}});
    // Needed for the 2011 averages alone: equity (700 + 500) / 2 = 600 in the return on equity
    // text.
    Cells("db_zich", "2010", {{"100100", 1400}, {"320100", 500}});
    Cells("db_lir", "2012", {{"440100", 100}, {"430100", 130}, {"420100", 110}, {"401003", 1500}, {"414593", 15},
                             {"425001", 24}, {"401504", 900}, {"414502", 80}});
    Cells("db_lir", "2011", {{"440100", 60}, {"425001", 10}});
    Param("2024", {0.05, 0.02, -0.02, -0.05});
    Param("2025", {0.6, 0.5});
    Param("2026", {0.2, 0.1});
    Param("2044", {0.2, 0.1, -0.1, -0.2});
    Param("2030", {0.02, 0.01, -0.01, -0.02});
    Use("2012年", {"2011年"});

    QString summary, expectedSummary;
    GetProfitabilitySummaryText(summary);
    // Own operating assets: 2000 - 50 - 30 - 20 - 60 less the investments 40 + 300 + 10, on which the
    // investment-return sentence states its figure too; averages (2000 + 1600) / 2, (900 + 700) / 2.
    WriteProfitabilitySummary(Settings(), "年", Name, "2012年", 100, 130, 110, 350, 1500, 800, 995, 1490, 1800, 15,
                              24, expectedSummary);
    EXPECT_FALSE(expectedSummary.isEmpty());
    EXPECT_EQ(summary, expectedSummary);
    EXPECT_TRUE(summary.contains(QStringLiteral("对外投资的收益率为6.86%"))) << summary.toStdString();

    QString equity, expectedEquity;
    GetReturnOnEquityText(equity);
    // Of the level codes 2026 and 2025 only the first bound, 0.2 and 0.6, reaches the writer; the
    // other slots are zero.
    WriteReturnOnEquityChange(Settings(), "年", Name, Labels(), {100.0L, 60.0L}, {800.0L, 600.0L},
                              {2000.0L, 1600.0L}, {1100.0L, 900.0L}, {0.2L, 0, 0, 0}, {0.6L, 0, 0, 0},
                              {0.05L, 0.02L, -0.02L, -0.05L}, expectedEquity);
    EXPECT_FALSE(expectedEquity.isEmpty());
    EXPECT_EQ(equity, expectedEquity);

    QString investment, expectedInvestment;
    GetInvestmentReturnChangeText(investment);
    // Investments are 300 + 40 + 10 = 350 and 200 + 20 + 30 = 250, so the return rises from 10 /
    // 250 = 4% to 6.86%.
    WriteInvestmentReturnChange(Settings(), {24.0L, 10.0L}, {350.0L, 250.0L}, {0.2L, 0.1L, -0.1L, -0.2L},
                                {0.02L, 0.01L, -0.01L, -0.02L}, expectedInvestment);
    EXPECT_FALSE(expectedInvestment.isEmpty());
    EXPECT_EQ(investment, expectedInvestment);

    QString versus, expectedVersus;
    GetInvestmentVsOperatingReturnText(versus);
    // This writer receives the investment and excluded asset amounts one by one, not summed as in
    // the summary, so two of them swapped in the item could show up here and nowhere else in this
    // test.
    WriteInvestmentVsOperatingReturn(Settings(), "年", expectedVersus, 24, 40, 300, 10, 110, 2000, 30, 50, 60, 20, 15,
                                     200, 400);
    EXPECT_FALSE(expectedVersus.isEmpty());
    EXPECT_EQ(versus, expectedVersus);
}

INSTANTIATE_TEST_SUITE_P(Engines, ProfitabilityItemsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
