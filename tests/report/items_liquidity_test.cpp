// Cash effectiveness and sufficiency, working capital, current and quick ratio, cost level and
// internal operating assets, the largest cash items and their table, and the per-period totals.
#include "items_rows.h"
#include "table_recording_writer.h"

#include "narrative/cash_change.h"
#include "narrative/cash_ratios.h"
#include "narrative/cash_sources.h"
#include "narrative/cost_structure.h"
#include "narrative/phrase_library.h"
#include "narrative/ratio_phrases.h"
#include "narrative/working_capital.h"
#include "output/report_output.h"
#include "report/item_frame.h"
#include "report/items_cash_flow.h"
#include "report/items_liquidity.h"
#include "report/report_run.h"

// Checks the cash and liquidity items against the narrative writers: a test lets an item read the
// seeded tables, calls the matching writer with figures worked out by hand, and expects both texts
// to be equal. A difference therefore points to the codes, periods, company or thresholds an item
// picked, not to wording. SetUp fills the tables, UseCompany has to follow before an item runs,
// and tests that edit rows call it again. Items also share the analysis context, the exhibit
// buffer and the cash flow state, so some tests look at what is left there.
class LiquidityItemsTest : public ItemsDbTest {
protected:
    void SetUp() override
    {
        ItemsDbTest::SetUp();
        Rows("db_lir", "2012", {{"401003", 2000}, {"401504", 1200}, {"431582", 50}, {"420100", 300}});
        Rows("db_lir", "2011", {{"401003", 1600}, {"401504", 1000}, {"420100", 200}});
        // A code may carry its item name after a colon; the largest-items test expects exactly
        // these names, while unnamed subtotals such as 611100 must stay out of that ranking. The
        // net flows 400, -100 and -250 add up to the 50 that CashTotalsPerPeriod expects for 2012,
        // so changing one of them changes that test too.
        Rows("db_xianj", "2012",
             {{"611001:销售商品收到的现金", 1800}, {"611002:税费返还", 30}, {"611003:其他经营流入", 20},
              {"621001:收回投资", 15}, {"631001:吸收投资", 500}, {"631003:借款", 250},
              {"612501:购买商品", 900}, {"612503:工资", 300}, {"612504:税费", 100}, {"622501:购建资产", 120},
              {"632501:偿债", 80}, {"632503:分红", 30},
              {"610100", 400}, {"620100", -100}, {"630100", -250}, {"600100", 150}, {"611100", 1900},
              {"612100", 1500}, {"720112", -30}, {"720113", -20}, {"720114", 10}, {"720100", 250}, {"720102", 5},
              {"720103", 60}, {"720104", 1}, {"720105", 2}, {"720106", 3}, {"720109", 4}, {"720110", 16},
              {"720107", 7}, {"720108", 8}, {"720111", 9}, {"720116", 10}});
        Rows("db_xianj", "2011",
             {{"611001", 1500}, {"610100", 300}, {"600100", 100}, {"622501", 100}, {"720100", 200}, {"632503", 20},
              {"632501", 60}, {"720103", 50}, {"620100", -50}, {"630100", -100}});
        Rows("db_xianj", "2010",
             {{"610100", 200}, {"622501", 80}, {"720100", 150}, {"632503", 10}, {"620100", -20}, {"630100", 30}});
        // The oldest year exists so that the three-year sufficiency figure can be shown to leave
        // it out: the expected sum has 400 + 300 + 200 and not this 100.
        Rows("db_xianj", "2009", {{"610100", 100}, {"622501", 50}, {"720100", 100}, {"632503", 5}});
        Rows("db_zich", "2012",
             {{"100100", 5000}, {"110100", 2000}, {"210100", 1000}, {"111001", 300}, {"111002", 50}, {"111005", 20},
              {"211001", 400}, {"211002", 100}, {"131904", 1500}, {"115001", 600}, {"116001", 40}, {"220100", 600},
              {"223001", 50}, {"223002", 30}, {"213001", 70}, {"133001", 100}, {"132001", 200}, {"146003", 10},
              {"121100", 300}});
        Rows("db_zich", "2011",
             {{"100100", 4000}, {"110100", 1500}, {"210100", 900}, {"111001", 200}, {"111002", 40}, {"111005", 10},
              {"211001", 300}, {"211002", 50}, {"131904", 1200}, {"115001", 500}, {"116001", 30}});
        // The third period needs current liabilities of its own, because the level verdicts are
        // withheld as soon as one loaded period has none.
        Rows("db_zich", "2010", {{"210100", 800}});
        // Period 1 of the internal-operating-asset item belongs to the comparison company.
        Rows("db_lir", "2011", {{"420100", 150}}, Other);
        // These assets differ from the company's own 2011 row of 4000, so an item that reads the
        // wrong company for period 1 yields another figure and fails.
        Rows("db_zich", "2011",
             {{"100100", 3000}, {"133001", 50}, {"132001", 100}, {"116001", 20}, {"146003", 5}, {"121100", 100},
              {"111002", 25}},
             Other);
        Threshold("2000", 0.05, 0.3, -0.05, -0.3);
        Threshold("2003", 0.1, 0.3, -0.1, -0.3);
        Threshold("2008", 0.2, 0.5, -0.2, -0.5);
        Threshold("2010", 0.02, 0.2, -0.02, -0.2);
        Threshold("2021", 0.03, 0.2, -0.03, -0.2);
        Threshold("2024", 0.04, 0.25, -0.04, -0.25);
        Threshold("2027", 0.06, 0.3, -0.06, -0.3);
        Threshold("2031", 0.01, 0.1, -0.01, -0.1);
        Threshold("2032", 0.07, 0.35, -0.07, -0.35);
        Threshold("2033", 0.08, 0.4, -0.08, -0.4);
        Threshold("2056", 0.09, 0.45, -0.09, -0.45);
        // From here each code has a single level bound. 1025 and 1026 frame the current ratio,
        // 1023 and 1024 the quick ratio; LevelVerdictsTestTheirBoundsInOrder depends on these
        // exact values.
        Threshold("1025", 1.0);
        Threshold("1026", 2.0);
        Threshold("1023", 0.8);
        Threshold("1024", 1.2);
    }

    // Converts the four bounds of a code into the list type the writers take, keeping their order,
    // so that expected texts use the values seeded in SetUp and no second copy of them.
    static TParam Thr(const char *Code)
    {
        const std::array<double, 4> t = Thresholds(Code);
        return {t[0], t[1], t[2], t[3]};
    }
};

TEST_P(LiquidityItemsTest, CashEffectivenessItemsPassTheirFigures)
{
    UseCompany();
    // Each case pairs an item with the writer call it should amount to. The expected side is a
    // function, not a string, so that it runs after UseCompany, when Settings, Labels and Subjects
    // describe the company under test.
    const struct {
        void (*item)(QString &, TAnalysisContext &);
        std::function<void(QString &)> expected;
    } cases[] = {
        // Created 385 (with the expansion items), 375 left after the expansion.
        {GetFreeCashFlowText, [](QString &t) { WriteFreeCashFlow(Settings(), Labels(), 385, 375, Thr("2008"), t); }},
        {GetSalesCashCollectionText,
         [](QString &t) {
             WriteSalesCashCollection(Settings(), Subjects(), Labels(), {2000, 1600}, {1800, 1500}, Thr("2008"),
                                      Thr("2056"), t);
         }},
        {GetCashGenerationText,
         [](QString &t) {
             WriteCashGenerationAbility(Settings(), Subjects(), Labels(), {2000, 1600}, {400, 300}, Thr("2008"),
                                        Thr("2027"), t);
         }},
        {GetAssetCashReturnText,
         [](QString &t) {
             WriteAssetCashReturn(Settings(), "年", Subjects(), Labels(), {5000, 4000}, {150, 100}, Thr("2031"), t);
         }},
        // Actual 1900 - 1500; what operations should have brought: 400 + 30 + 20 - 10.
        {GetOperatingCashRecoveryText,
         [](QString &t) {
             WriteOperatingCashRecovery(Settings(), Subjects(), Labels(), {400, 440, -30, -20, 10}, Thr("2000"), t);
         }},
    };
    int i = 0;
    for (const auto &c : cases) {
        QString text, expected;
        c.item(text, analysisContext());
        c.expected(expected);
        // Without this check two empty strings would compare equal and an item that writes nothing
        // would pass.
        EXPECT_FALSE(expected.isEmpty()) << i;
        EXPECT_EQ(text, expected) << i;
        ++i;
    }
    // The items leave the codes they read in the context. The last case reads five cash figures,
    // and index 4 is the code of its last one, the 10 stored under 720114, so the order of the
    // cases matters here.
    EXPECT_EQ(analysisContext().CashFlowCodes[4], "720114");
}

// Months to date: the return of the months the figures cover, unscaled.
TEST_P(LiquidityItemsTest, CumulativeAssetCashReturnIsTheMonthsToDatesOwn)
{
    // 120 in both years differs from the 150 and 100 in db_xianj, so the expected pair {120, 120}
    // proves that the figures came from the months-to-date table.
    for (const char *year : {"2011", "2012"})
        Rows("db_xianjc", year, {{"600100", 120}});
    UseCompany(false, true);
    TAnalysisContext &ctx = analysisContext();
    ctx.CumulativeMode = true;
    ctx.PeriodKindWord = "月";
    // Six months would give a yearly factor of 12 / 6 = 2 and turn 120 into 240. The expected call
    // passes 120 as it is, and still has the word for year although the context says month.
    ctx.PeriodMonths = 6;

    QString text, expected;
    GetAssetCashReturnText(text);
    WriteAssetCashReturn(Settings(), "年", Subjects(), Labels(), {5000, 4000}, {120, 120}, Thr("2031"), expected);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);
}

TEST_P(LiquidityItemsTest, CashSufficiencyCoversOneAndThreeComparisonPeriods)
{
    UseCompany();
    TAnalysisContext &ctx = analysisContext();
    ctx.PeriodKindWord = "季";
    // Deliberately wrong for quarters: the item has to derive the number of periods from the
    // period word itself, which the check for 4 after the call confirms.
    ctx.PeriodsPerYear = 1;
    QString text, expected;
    GetCashSufficiencyText(text);
    EXPECT_EQ(ctx.PeriodsPerYear, 4);
    // Debt 400 + 600; interest-bearing 1000 - 50 - 30 + 70, repaid at the quarter's rate, which takes
    // 990 / (4 × 80) years; no three-year figure.
    WriteOperatingCashSufficiency(Settings(), expected, 60.0 / 400, 1000 / (4 * 400.0), 80 / 990.0, 990 / (4 * 80.0), 0,
                                  400, 990);
    EXPECT_EQ(text, expected);

    // Back to yearly figures, so the factor 4 disappears from the expected ratios: 1000 / 400 =
    // 2.5 and 990 / 80 = 12.375. Three comparison years make the three-year figure available; the
    // uses come to -100 - 80 - 60 = -240, which gives 900 / -240 = -3.75.
    ctx.FillPeriods("年终", "2012年", {"2011年", "2010年", "2009年"});
    text.clear();
    expected.clear();
    GetCashSufficiencyText(text);
    // Operating cash 400 + 300 + 200 against uses (120 - 250 + 30) + (100 - 200 + 20) + (80 - 150 + 10).
    WriteOperatingCashSufficiency(Settings(), expected, 60.0 / 400, 1000 / 400.0, 80 / 990.0, 990 / 80.0, 900 / -240.0,
                                  400, 990);
    EXPECT_EQ(text, expected);

    // Removes short and long borrowings in every year, which brings the debt of 400 + 600 down to
    // 0. The item must then return without touching its argument; the preset word tells an
    // untouched string from a cleared one.
    Tdm::ExecSQL("delete from db_zich where fd_code in ('211001', '220100')");
    UseCompany();
    text = "kept";
    GetCashSufficiencyText(text);
    EXPECT_EQ(text, "kept");
}

TEST_P(LiquidityItemsTest, WorkingCapitalAndRatioDrivers)
{
    UseCompany();
    const struct {
        void (*item)(QString &, TAnalysisContext &);
        std::function<void(QString &)> expected;
    } cases[] = {
        {GetInvestmentStructureChangeText,
         [](QString &t) {
             // Working capital is 2000 - 1000 = 1000 and 1500 - 900 = 600. The middle pair is what
             // remains of it after the need for working capital worked out below: 1000 - 1130 =
             // -130 and 600 - 700 = -100.
             WriteInvestmentStructureChange(Settings(), {1000, 600}, {-130, -100}, {1500, 1200}, Thr("2000"), t);
         }},
        {GetWorkingCapitalChangeText,
         [](QString &t) { DescribeAmountChange(Settings(), "营运资本", Labels(), {1000, 600}, Thr("2000"), 2, t); }},
        // Need: working capital less cash and notes plus short loans and notes payable.
        {GetWorkingCapitalNeedVsSalesText,
         [](QString &t) { WriteWorkingCapitalNeedVsSales(Settings(), {2000, 1600}, {1130, 700}, Thr("2003"), t); }},
        {GetWorkingCapitalNeedChangeText,
         [](QString &t) { DescribeAmountChange(Settings(), "营运资金需求", Labels(), {1130, 700}, Thr("2003"), 3, t); }},
        {GetCurrentRatioDriversText,
         [](QString &t) {
             DescribeRatioDrivers(Settings(), "流动比率", Labels(), "流动资产", "流动负债", {2000, 1500}, {1000, 900},
                                  Thr("2032"), Thr("2033"), 1, t);
         }},
        {GetQuickRatioDriversText,
         [](QString &t) {
             // Quick assets are current assets less the amounts under 115001 and 116001: 2000 -
             // 600 - 40 = 1360 and 1500 - 500 - 30 = 970.
             DescribeRatioDrivers(Settings(), "速动比率", Labels(), "速动资产", "流动负债", {1360, 970}, {1000, 900},
                                  Thr("2032"), Thr("2033"), 1, t);
         }},
        {GetOperatingCostLevelText,
         [](QString &t) {
             WriteCostLevelVerdict(Settings(), Subjects(), Labels(), {1200, 1000}, {2000, 1600}, Thr("2010"),
                                   Thr("2056"), t);
         }},
        // Internal operating assets 5000 - 350 - 300 - 50 and, for the comparison company, 3000 - 175 - 100 - 25.
        {GetOperatingAssetReturnDriversText,
         [](QString &t) {
             DescribeRatioDrivers(Settings(), "内部经营资产的盈利能力", Labels(), "营业利润", "内部经营资产", {300, 150},
                                  {4300, 2700}, Thr("2024"), Thr("2021"), 1, t);
         }},
    };
    // Set for all the cases, although the last one alone takes period 1 from the comparison
    // company. The others still expect the company's own 2011 figures, so this also proves that
    // they ignore the setting.
    analysisContext().CompareCorpCode = Other;
    int i = 0;
    for (const auto &c : cases) {
        QString text, expected;
        c.item(text, analysisContext());
        c.expected(expected);
        EXPECT_FALSE(expected.isEmpty()) << i;
        EXPECT_EQ(text, expected) << i;
        ++i;
    }
    EXPECT_EQ(exhibitBuffer().ExhibitItemCodes, QStringList({"401003", "401504"}));
    EXPECT_EQ(analysisContext().ParamCodes[1], "2030");

    // A comparison company without internal operating assets: no text.
    analysisContext().CompareCorpCode = "NONE";
    QString text = "kept";
    GetOperatingAssetReturnDriversText(text);
    EXPECT_EQ(text, "kept");
}

TEST_P(LiquidityItemsTest, LevelVerdictsTestTheirBoundsInOrder)
{
    // Current liabilities are 1000 and quick assets are current assets less 640. The current ratio
    // is too low at 1.0 and reasonable from 2.0; the quick ratio is too low at 0.8 and sufficient
    // from 1.2. Both bounds are hit exactly: 1440 gives a quick ratio of 800 / 1000 = 0.8, still
    // the worst verdict, and 1840 gives 1200 / 1000 = 1.2, already the best one.
    const struct {
        double currentAssets;
        const char *current;
        const char *quick;
    } cases[] = {
        {2000, "用当期流动资产偿还流动负债，没有困难，流动比率比较合理。", "速动资产充足，速动比率合理。"},
        {1500, "当期流动比率偏低，用流动资产偿还全部流动负债会有一定困难。", "速动资产偏少，速动比率偏低。"},
        {1000, "当期流动比率过低，如果经营形势没有大的变化，偿还流动负债比较困难。", "速动资产过低，速动比率不太合理。"},
        {1440, "当期流动比率偏低，用流动资产偿还全部流动负债会有一定困难。", "速动资产过低，速动比率不太合理。"},
        {1640, "当期流动比率偏低，用流动资产偿还全部流动负债会有一定困难。", "速动资产偏少，速动比率偏低。"},
        {1840, "当期流动比率偏低，用流动资产偿还全部流动负债会有一定困难。", "速动资产充足，速动比率合理。"},
    };
    for (const auto &c : cases) {
        // In these tables fd_year holds the amount and fd_date the year. The statement names no
        // company, which does no harm because the comparison company has no row for 110100.
        Tdm::ExecSQL("update db_zich set fd_year = ? where fd_code = '110100' and fd_date = '2012'",
                     {c.currentAssets});
        UseCompany(true);
        QString current, quick;
        GetCurrentRatioLevelText(current);
        GetQuickRatioLevelText(quick);
        EXPECT_EQ(current, QString::fromUtf8(c.current)) << c.currentAssets;
        EXPECT_EQ(quick, QString::fromUtf8(c.quick)) << c.currentAssets;
    }
    // Any period without current liabilities, the last one too: no verdict.
    Tdm::ExecSQL("delete from db_zich where fd_code = '210100' and fd_date = '2010'");
    UseCompany(true);
    QString text = "kept";
    GetCurrentRatioLevelText(text);
    GetQuickRatioLevelText(text);
    EXPECT_EQ(text, "kept");
}

TEST_P(LiquidityItemsTest, LargestCashItemsTextAndTable)
{
    TableRecordingWriter writer;
    // Makes the recording writer the active one for the rest of the test, so that the table
    // function, which takes no writer argument, ends up in writer.Tables.
    TActiveWriterScope scope(writer);
    UseCompany();
    analysisContext().TableEnabled[37] = "A";
    // Amounts are kept in units of ten thousand yuan, so the table in thousands shows ten times
    // the stored number: 1800 becomes 18,000.00. The text names items only and is not affected.
    analysisContext().SetMoneyUnit("千元");

    QString text, expected;
    GetLargestCashItemsText(text);
    // Five items a side, largest first. Inflows of 1800, 500, 250, 30 and 20 push out the 15 of
    // 收回投资; outflows of 900, 300, 120, 100 and 80 push out the 30 of 分红.
    WriteLargestCashItems(Settings(), Labels(), {"销售商品收到的现金", "吸收投资", "借款", "税费返还", "其他经营流入"},
                          {"购买商品", "工资", "购建资产", "税费", "偿债"}, expected);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);

    WriteCashInOutComparisonTable();
    ASSERT_EQ(writer.Tables.size(), 1u);
    const TableRecordingWriter::Table &t = writer.Tables[0];
    EXPECT_EQ(t.Title, "现金流入流出对比表");
    EXPECT_EQ(t.Headers, QStringList({"流入项目", "数值(千元)", "流出项目", "数值(千元)"}));
    ASSERT_EQ(t.Data.rowCount(), 5);
    EXPECT_EQ(t.Cells(0), QStringList({"销售商品收到的现金", "18,000.00", "购买商品", "9,000.00"}));
    EXPECT_EQ(t.Cells(4), QStringList({"其他经营流入", "200.00", "偿债", "800.00"}));

    // The indicator report writes the table but not the text.
    TReportOutput &output = reportOutput();
    RecordingProgress progress;
    TReportRun run{writer, analysisContext(), reportRunState(), output, progress};
    run.IndicatorReportState = true;
    {
        // The run is active within this block only, so the calls after it no longer see the
        // indicator report state and the last check tests the missing items alone.
        TActiveRunScope active(run);
        text = "kept";
        GetLargestCashItemsText(text);
        EXPECT_EQ(text, "kept");
        WriteCashInOutComparisonTable();
        EXPECT_EQ(writer.Tables.size(), 2u);
    }

    // Four inflow items only: neither.
    Tdm::ExecSQL("delete from db_xianj where fd_code = '611003'");
    Tdm::ExecSQL("delete from db_xianj where fd_code = '621001'");
    UseCompany();
    analysisContext().TableEnabled[37] = "A";
    GetLargestCashItemsText(text);
    WriteCashInOutComparisonTable();
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(writer.Tables.size(), 2u);
}

TEST_P(LiquidityItemsTest, CashTotalsPerPeriod)
{
    UseCompany(true);
    cashFlowState().CashChangeTotals[3] = 99; // beyond the periods: left alone
    // Each total is the sum of the three net flows of its period: 400 - 100 - 250 = 50, 300 - 50 -
    // 100 = 150 and 200 - 20 + 30 = 210.
    LoadCashFlowTotals();
    const std::array<double, 16> &totals = cashFlowState().CashChangeTotals;
    EXPECT_EQ(totals[0], 50);
    EXPECT_EQ(totals[1], 150);
    EXPECT_EQ(totals[2], 210);
    EXPECT_EQ(totals[3], 99);
    EXPECT_EQ(analysisContext().CashFlowCodes[2], "630100");
    // The state is shared by the whole process; resetting it keeps the planted 99 and these totals
    // from reaching later tests.
    ResetCashFlowState();
}

// Runs every test above once per database engine, so the raw SQL in them must be valid on each
// engine.
INSTANTIATE_TEST_SUITE_P(Engines, LiquidityItemsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
