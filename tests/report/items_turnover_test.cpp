// The turnover and operating-cycle items on a small company of their own.
#include "ratio_items_fixture.h"

#include "narrative/change_verdicts.h"
#include "narrative/ratio_phrases.h"
#include "narrative/turnover.h"
#include "report/items_turnover.h"
#include "exhibits/tables_ratio.h"

// Checks the turnover and operating-cycle texts against the narrative writers, which are given
// flows and average balances worked out by hand from the stored cells. A test stores its cells,
// calls Use to choose the periods and then runs items through Run, which reads the shared analysis
// context. An average is half the sum of the opening and closing balance, so the year before a
// period matters even when it is not reported. Other tests compare the texts with the exhibit
// tables and follow the cumulative mode, where running totals and a month count replace the yearly
// figures.
class TurnoverItemsTest : public RatioItemsTest {
protected:
    // Only the revenue of the two comparison years varies; zero stands for a year without revenue.
    // Cost stays above zero in every year, so items built on cost keep their figures whatever
    // revenue is passed.
    void ThreeYears(double Revenue2011, double Revenue2010)
    {
        Cells("db_zich", "2012", {{"100100", 2000}, {"115001", 300}, {"113001", 200}, {"212001", 150}, {"110100", 900},
                                  {"131903", 700}});
        Cells("db_zich", "2011", {{"100100", 1800}, {"115001", 200}, {"113001", 180}, {"212001", 120}, {"110100", 800},
                                  {"131903", 650}});
        Cells("db_zich", "2010", {{"100100", 1600}, {"115001", 220}, {"113001", 160}, {"212001", 100}, {"110100", 700},
                                  {"131903", 600}});
        Cells("db_lir", "2012", {{"401003", 1000}, {"401504", 600}, {"420100", 120}});
        Cells("db_lir", "2011", {{"401003", Revenue2011}, {"401504", 500}, {"420100", 90}});
        Cells("db_lir", "2010", {{"401003", Revenue2010}, {"401504", 400}, {"420100", 80}});
        // Every code gets the same four thresholds, which lets a test pass one set wherever a
        // writer asks for thresholds.
        for (const char *code : {"2006", "2010", "2033", "2038", "2039", "2040", "2041", "2042", "2045", "2046"})
            Param(code, {0.1, 0.05, -0.05, -0.1});
    }

    using Item = void (*)(QString &, TAnalysisContext &);
    // Starts from an empty string, so an empty result means the item wrote nothing. The context
    // must already be set up by Use.
    static QString Run(Item F)
    {
        QString text;
        F(text, analysisContext());
        return text;
    }
};

TEST_P(TurnoverItemsTest, RevenueGuardsCoverTheirPeriods)
{
    // The first flag marks items that fall silent without revenue in 2011, the second those that
    // also need it in 2010. Inventory and payable items carry neither flag, since they divide by
    // cost.
    const struct {
        const char *name;
        Item item;
        bool needsRevenueOfPair;
        bool needsRevenueOfEveryPeriod;
    } items[] = {
        {"inventory days", &GetInventoryTurnoverDaysText, false, false},
        {"payable days", &GetPayableTurnoverDaysText, false, false},
        {"payable drivers", &GetPayableTurnoverDriversText, false, false},
        {"receivable days", &GetReceivableTurnoverDaysText, true, false},
        {"receivable drivers", &GetReceivableTurnoverDriversText, true, false},
        {"fixed-asset days", &GetFixedAssetTurnoverDaysText, true, false},
        {"fixed-asset drivers", &GetFixedAssetTurnoverDriversText, true, false},
        {"current-asset drivers", &GetCurrentAssetTurnoverDriversText, true, false},
        {"total-asset drivers", &GetTotalAssetTurnoverDriversText, true, false},
        {"current-asset days", &GetCurrentAssetTurnoverDaysText, true, true},
        {"total-asset turnover", &GetTotalAssetTurnoverText, true, true},
    };
    // Revenue missing in the comparison period, then only in the second comparison period.
    for (const bool pairHasRevenue : {false, true}) {
        // Each pass starts from empty tables, so no revenue or threshold of the pass before can
        // take part.
        Tdm::ExecSQL("delete from db_zich");
        Tdm::ExecSQL("delete from db_lir");
        Tdm::ExecSQL("delete from corpParameters");
        // The first pass stores revenue of 0 for 2011 and 800 for 2010, the second 900 and 0.
        // Eight items are silent in the first, only the last two of the list in the second.
        ThreeYears(pairHasRevenue ? 900 : 0, pairHasRevenue ? 0 : 800);
        Use("2012年", {"2011年", "2010年"});
        for (const auto &i : items) {
            const bool silent = pairHasRevenue ? i.needsRevenueOfEveryPeriod : i.needsRevenueOfPair;
            EXPECT_EQ(Run(i.item).isEmpty(), silent) << i.name << " " << pairHasRevenue;
        }
    }

    // What the days items pass: the flows and averages of every period, and the period facts.
    const TParam revenue{1000.0L, 900.0L, 0.0L};
    // Averages of 113001: (200 + 180) / 2 = 190 and (180 + 160) / 2 = 170. No 2009 balance is
    // stored, so 2010 counts with its closing 160. The cells are those left by the second pass,
    // hence the zero revenue of 2010.
    const TParam receivables{190.0L, 170.0L, 160.0L};
    QString expected;
    WriteReceivableTurnoverDays(Settings(), "年", Name, Labels(), revenue, receivables, false, 0, expected);
    EXPECT_EQ(Run(&GetReceivableTurnoverDaysText), expected);
}

TEST_P(TurnoverItemsTest, DriversAddTheVerdictExceptInTheConclusionReport)
{
    ThreeYears(900, 800);
    Use("2012年", {"2011年"});
    const TParam thr{0.1L, 0.05L, -0.05L, -0.1L};
    // Average inventory is (300 + 200) / 2 = 250 for 2012 and (200 + 220) / 2 = 210 for 2011; 2010
    // serves only as the opening balance.
    const TParam cost{600.0L, 500.0L}, inventory{250.0L, 210.0L};
    const TParam revenue{1000.0L, 900.0L}, receivables{190.0L, 170.0L}, profit{120.0L, 90.0L};

    QString inventoryDrivers, inventoryVerdict, receivableDrivers, receivableVerdict;
    DescribeRatioDrivers(Settings(), "存货周转天数", Labels(), "平均存货", "营业成本", inventory, cost, thr, thr,
                         RatioDriverDays, inventoryDrivers);
    WriteInventoryChangeVerdict(Settings(), cost, inventory, thr, thr, inventoryVerdict);
    DescribeRatioDrivers(Settings(), "应收账款周转天数", Labels(), "平均应收账款", "营业收入", receivables, revenue,
                         thr, thr, RatioDriverDays, receivableDrivers);
    WriteReceivablesChangeVerdict(Settings(), revenue, receivables, profit, thr, thr, receivableVerdict);
    // Comparing joined texts would prove little if a part were empty, so each part must have words
    // of its own.
    for (const QString *t : {&inventoryDrivers, &inventoryVerdict, &receivableDrivers, &receivableVerdict})
        EXPECT_FALSE(t->isEmpty());

    EXPECT_EQ(Run(&GetInventoryTurnoverDriversText), inventoryDrivers + inventoryVerdict);
    // The item also leaves the codes it used in the exhibit buffer. The next item replaces the
    // list, so each check has to follow its own run directly.
    EXPECT_EQ(exhibitBuffer().ExhibitItemCodes, QStringList({"115001", "401003", "401504"}));
    EXPECT_EQ(Run(&GetReceivableTurnoverDriversText), receivableDrivers + receivableVerdict);
    EXPECT_EQ(exhibitBuffer().ExhibitItemCodes, QStringList({"113001", "401003", "420100"}));
    EXPECT_EQ(exhibitBuffer().ExhibitItemCount, 3);

    QString cycle, occupancy;
    WriteOperatingCycle(Settings(), "年", Name, Labels(), inventory, cost, receivables, revenue, cycle);
    WriteOperatingOccupancyChange(Settings(), inventory, cost, receivables, revenue, thr, occupancy);
    EXPECT_EQ(Run(&GetOperatingCycleText), cycle);
    EXPECT_EQ(Run(&GetOperatingCycleVerdictText), occupancy);

    // From here to the end of the test the driver items give the verdict alone, and the
    // operating-cycle item gives the occupancy text that otherwise belongs to
    // GetOperatingCycleVerdictText.
    ConclusionRun run;
    EXPECT_EQ(Run(&GetInventoryTurnoverDriversText), inventoryVerdict);
    EXPECT_EQ(Run(&GetReceivableTurnoverDriversText), receivableVerdict);
    EXPECT_EQ(Run(&GetOperatingCycleText), occupancy);
}

// A figure reads alike in the text and in the table beside it, rounded half away from zero as the
// decimal value the stored figures make, though the table computes in doubles and the text in long
// doubles: current-asset days of 127.755 (a double just below) and an operating cycle of 100.2 +
// 20.395 = 120.595 (a double sum below, a long double one above).
TEST_P(TurnoverItemsTest, TheTextAndTheTableShowOneFigureAlike)
{
    // Equal balances in all three years make each average equal to the balance itself, so the
    // opening year cannot shift the figure.
    for (const char *year : {"2010", "2011", "2012"})
        Cells("db_zich", year, {{"100100", 2000}, {"110100", 127.755}, {"115001", 100.2}, {"113001", 20.395},
                                {"131903", 700}, {"212001", 50}});
    Cells("db_lir", "2012", {{"401003", 400}, {"401504", 400}});
    // Revenue and cost of 360 cancel the 360 days of the year, so the days of 2011 are the
    // balances themselves: 127.755 * 360 / 360 = 127.755.
    Cells("db_lir", "2011", {{"401003", 360}, {"401504", 360}});
    TAnalysisContext &ctx = Use("2012年", {"2011年"});
    ctx.TableEnabled[17] = "A";
    ctx.TableEnabled[18] = "A";
    // Finds a row by its label in the first column and reads column 2, which holds 2011 here. A
    // missing table or row gives an empty string, so the comparison fails instead of reading out
    // of range.
    const auto cell = [](const std::optional<TExhibitTable> &Table, const QString &Row) {
        for (int r = 0; Table && r < Table->Data.rowCount(); ++r)
            if (Table->Data.asString(r, 0) == Row)
                return Table->Data.asString(r, 2).trimmed();
        return QString();
    };
    EXPECT_EQ(cell(MakeAssetTurnoverTable(ctx), "流动资产周转天数"), "127.76");
    EXPECT_EQ(cell(MakeOperatingCapabilityTable(ctx), "营业周期"), "120.60");
    EXPECT_TRUE(Run(&GetCurrentAssetTurnoverDaysText).contains("2011年为127.76天"))
        << Run(&GetCurrentAssetTurnoverDaysText).toStdString();
    EXPECT_TRUE(Run(&GetOperatingCycleText).contains("2011年为120.60天")) << Run(&GetOperatingCycleText).toStdString();
}

TEST_P(TurnoverItemsTest, CumulativeModeReadsRunningTotalsAndMonths)
{
    // The single months (db_lir) differ from the running totals (db_lirc) the items must read.
    Cells("db_zich", "2012", {{"100100", 1200}, {"115001", 300}, {"113001", 200}, {"212001", 100}}, "fd_month3");
    // December 2011 is the opening balance for March 2012, giving average assets of (1200 + 1000)
    // / 2 = 1100. No December 2010 is stored, so March 2011 counts with its closing 900.
    Cells("db_zich", "2011", {{"100100", 1000}, {"115001", 260}, {"113001", 150}, {"212001", 90}}, "fd_month12");
    Cells("db_zich", "2011", {{"100100", 900}, {"115001", 240}, {"113001", 140}, {"212001", 80}}, "fd_month3");
    Cells("db_lirc", "2012", {{"401003", 300}, {"401504", 200}}, "fd_month3");
    Cells("db_lirc", "2011", {{"401003", 250}, {"401504", 180}}, "fd_month3");
    Cells("db_lir", "2012", {{"401003", 110}, {"401504", 70}}, "fd_month3");
    Cells("db_lir", "2011", {{"401003", 90}, {"401504", 60}}, "fd_month3");
    Param("2046", {0.1, 0.05});
    TAnalysisContext &ctx = Use("2012年03月", {"2011年03月"}, "月份累计");
    // The expected texts below are built for three cumulative months, so the test stops here if
    // the context was set up otherwise.
    ASSERT_TRUE(ctx.CumulativeMode);
    ASSERT_EQ(ctx.PeriodMonths, 3);

    // These are the running totals of db_lirc; reading the single months would give 110 and 90 for
    // revenue.
    const TParam revenue{300.0L, 250.0L}, cost{200.0L, 180.0L};
    const TParam assets{1100.0L, 900.0L}, inventory{280.0L, 240.0L}, receivables{175.0L, 140.0L},
        payables{95.0L, 80.0L};
    QString turnover, growth, cash;
    WriteTotalAssetTurnoverCumulative(Settings(), "月", Name, Labels(), revenue, assets, 3, turnover);
    // Parameter 2046 is stored with two values, and the other two thresholds count as zero.
    WriteAssetGrowthVsRevenue(Settings(), revenue, assets, {0.1L, 0.05L, 0, 0}, growth);
    WriteCashCycleCumulative(Settings(), "月", Name, Labels(), inventory, cost, receivables, payables, revenue, 3,
                             cash);
    EXPECT_FALSE(turnover.isEmpty());
    EXPECT_FALSE(cash.isEmpty());
    EXPECT_EQ(Run(&GetTotalAssetTurnoverText), turnover + growth);
    EXPECT_EQ(Run(&GetCashCycleText), cash);

    // Set to another table first, so the check shows that preparing the chart data itself switches
    // to the running totals.
    ctx.CurTableName = "db_zich";
    PrepareTurnoverChartData();
    EXPECT_EQ(ctx.CurTableName, "db_lirc");
}

INSTANTIATE_TEST_SUITE_P(Engines, TurnoverItemsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
