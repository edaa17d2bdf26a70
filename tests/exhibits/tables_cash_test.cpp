/*
 * Works out the cash-flow tables from small stored statements, for years, quarters, months and
 * cumulative months. Cells go in first, then the periods are opened, which takes the snapshot the
 * tables read; a later change of a cell needs the periods opened anew. Several cases are about
 * when a table is left out: depending on the table, a zero in a period it uses, a period without
 * figures or a switched-off entry means no table at all. One set of indicators also goes into the
 * shared exhibit buffer, from which the diagnosis table is made.
 */
#include "exhibit_fixture.h"

#include "exhibits/tables_cash.h"
#include "exhibits/tables_diagnosis.h"
#include "analysis/statement_snapshot.h"
#include "shell/data_module.h"

#include <cmath>

namespace {

class CashTableTest : public ExhibitTest {
protected:
    // Periods of another kind than year-end ("季度", "月份", "月份累计").
    static TAnalysisContext &UseKind(const QString &Kind, const QString &Analysis, const QStringList &Compares)
    {
        // This call sets the company, the unit, the decimal places and the switches; its two years
        // last until FillPeriods puts the wanted periods in.
        TAnalysisContext &ctx = Use(QStringLiteral("2012年"), {QStringLiteral("2011年")});
        ctx.SetPeriodKind(Kind);
        ctx.FillPeriods(Kind, Analysis, Compares);
        // The kind decides whether the cumulative statements are used, so the snapshot taken for
        // year-end is taken again.
        CacheGroupStatements({Co}, ctx.CumulativeMode);
        return ctx;
    }

    // Net cash flows: total, operating, investing, financing.
    static void NetFlows(const char *Year, double Total, double Operating, double Investing, double Financing)
    {
        Cells("db_xianj", Year,
              {{"600100", Total}, {"610100", Operating}, {"620100", Investing}, {"630100", Financing}});
    }

    // Two years of the cash-solvency items worked out by hand in the tests below.
    static void SolvencyYears()
    {
        // 2012: D = 100 + 80 + 20 = 200.
        Cells("db_zich", "2012",
              {{"111001", 200}, {"210100", 400}, {"200100", 600}, {"110100", 800}, {"220100", 100}, {"211001", 80},
               {"213001", 20}});
        // 经营还债期 is D / 632501: 200 / 50 = 4.00. Other ratios from the same figures are 200 / 400 =
        // 0.50, 150 / 600 = 0.25, 200 / 800 = 0.25 and 30 / 150 = 0.20.
        Cells("db_xianj", "2012", {{"610100", 150}, {"632501", 50}, {"720103", 30}});
        // 2011: D = 80 − 10 − 10 = 60, and no long-term or short loans.
        Cells("db_zich", "2011",
              {{"111001", 100}, {"210100", 500}, {"200100", 400}, {"110100", 500}, {"213001", 80}, {"223001", 10},
               {"223002", 10}});
        // The same ratios for 2011: 60 / 40 = 1.50, 100 / 500 = 0.20 twice, 120 / 400 = 0.30 and
        // 12 / 120 = 0.10.
        Cells("db_xianj", "2011", {{"610100", 120}, {"632501", 40}, {"720103", 12}});
    }
};

TEST_P(CashTableTest, NetCashFlowRatesCarryThePercentSignAndUseTheFourthPeriodForTheThird)
{
    NetFlows("2012", 100, 0, -50, 30); // a zero in the analysis period is allowed
    NetFlows("2011", 80, 40, -100, 20);
    NetFlows("2010", 50, 20, -80, 10);
    // Read as the base of the 2010 rates: (50 − 40) / 40 is 25.00%, and (−80 + 40) / 40 is
    // −100.00%. The year appears in the headers but has no cells of its own.
    NetFlows("2009", 40, 10, -40, 5);

    Use("2012年", {"2011年", "2010年", "2009年"});
    const std::optional<TExhibitTable> table = MakeNetCashFlowChangeTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Title, "现金流量净额变化表");
    EXPECT_EQ(table->Kind, TExhibitTableKind::Growth);
    EXPECT_EQ(table->Headers, QStringList({"项目名称", "2012年", "2011年", "2010年", "2009年"}));
    EXPECT_EQ(table->SubHeaders, QStringList({"数值(万元)", "增长率(%)"}));
    EXPECT_EQ(TableTexts(*table),
              QList<QStringList>({
                  {"现金净流量", "100.00", "25.00%", "80.00", "60.00%", "50.00", "25.00%"},
                  {"经营现金净流量", "0.00", "-100.00%", "40.00", "100.00%", "20.00", "100.00%"},
                  // A negative base: the rate has the sign of the change.
                  {"投资现金净流量", "-50.00", "50.00%", "-100.00", "-25.00%", "-80.00", "-100.00%"},
                  {"筹资现金净流量", "30.00", "50.00%", "20.00", "100.00%", "10.00", "100.00%"},
              }));

    // 2010 is still stored, but it is no longer among the periods, so the rate of 2011 becomes a
    // dash.
    Use("2012年", {"2011年"});
    const std::optional<TExhibitTable> one = MakeNetCashFlowChangeTable();
    ASSERT_TRUE(one);
    EXPECT_EQ(TableFieldNames(*one), QStringList({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(TableTexts(*one)[0], QStringList({"现金净流量", "100.00", "25.00%", "80.00", "-"}));
}

TEST_P(CashTableTest, NetCashFlowLeftOutForAZeroInAComparisonPeriodItShows)
{
    NetFlows("2012", 100, 60, -50, 30);
    NetFlows("2011", 80, 40, -100, 20);
    NetFlows("2010", 50, 20, -80, 10);
    // The zero sits in 630100 alone, so one item is enough to drop the table.
    NetFlows("2009", 40, 10, -40, 0);
    NetFlows("2008", 30, 10, -40, 0);
    NetFlows("2007", 30, 10, -40, 0);

    // 2009 is read for the rate of 2010.
    Use("2012年", {"2011年", "2010年", "2009年"});
    EXPECT_FALSE(MakeNetCashFlowChangeTable());
    Cells("db_xianj", "2009", {{"630100", 5}});
    // 2008 and 2007 reach no cell of the table.
    TAnalysisContext &ctx = Use("2012年", {"2011年", "2010年", "2009年", "2008年", "2007年"});
    EXPECT_TRUE(MakeNetCashFlowChangeTable());
    ctx.TableEnabled[38].clear();
    EXPECT_FALSE(MakeNetCashFlowChangeTable());

    Cells("db_xianj", "2011", {{"630100", 0}});
    Use("2012年", {"2011年"});
    EXPECT_FALSE(MakeNetCashFlowChangeTable());
}

TEST_P(CashTableTest, CashInflowSharesOfTheTotalAndTheirFallbacks)
{
    // The total is 800 + 150 + 50 = 1000. 投资收回、资产变卖 adds 621001 and 621004, 投资活动收益 adds 621002 and
    // 621003, and 其他 is the rest: 1000 − 600 − 50 − 20 − 20 − 50 = 260. For 2011 the rest is 0 −
    // 50 = −50, and the change rate 310 / −50 takes the sign of that base: −620.00%.
    Cells("db_xianj", "2012",
          {{"611100", 800}, {"621100", 150}, {"631100", 50}, {"611001", 600}, {"621001", 40}, {"621004", 10},
           {"631001", 20}, {"631002", 15}, {"631003", 5}, {"621002", 30}, {"621003", 20}});
    // No inflow total in 2011, yet one item: its shares fall back to "0".
    Cells("db_xianj", "2011", {{"611001", 50}});
    Cells("db_xianj", "2010", {{"611100", 400}, {"621100", 100}, {"611001", 300}, {"621001", 100}});
    // A fourth period, which reaches no cell: the shares end with 2010, and the change compares
    // 2012 with 2011.
    Cells("db_xianj", "2009", {{"611100", 1}});

    Use("2012年", {"2011年", "2010年", "2009年"});
    const std::optional<TExhibitTable> table = MakeCashInflowStructureTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Title, "现金流入结构表");
    EXPECT_EQ(table->Kind, TExhibitTableKind::Structure);
    EXPECT_EQ(TableFieldNames(*table), QStringList({"a", "c", "d", "e", "f", "g", "h", "i", "j"}));
    EXPECT_EQ(table->Headers, QStringList({"项目名称", "2012年", "2011年", "2010年", "增减额", "增减率"}));
    EXPECT_EQ(table->SubHeaders, QStringList({" 数值(万元)", "百分比(%)"}));
    EXPECT_EQ(TableTexts(*table),
              QList<QStringList>({
                  {"现金流入总额", "1,000.00", "100.00%", "0.00", "0", "500.00", "100.00%", "1,000.00", "0"},
                  {"营业收入", "600.00", "60.00%", "50.00", "0", "300.00", "60.00%", "550.00", "1,100.00%"},
                  {"投资收回、资产变卖", "50.00", "5.00%", "0.00", "0", "100.00", "20.00%", "50.00", "0"},
                  {"新增投资", "20.00", "2.00%", "0.00", "0", "0.00", "0.00%", "20.00", "0"},
                  {"借款", "20.00", "2.00%", "0.00", "0", "0.00", "0.00%", "20.00", "0"},
                  {"投资活动收益", "50.00", "5.00%", "0.00", "0", "0.00", "0.00%", "50.00", "0"},
                  {"其他", "260.00", "26.00%", "-50.00", "0", "100.00", "20.00%", "310.00", "-620.00%"},
              }));

    TAnalysisContext &ctx = Use("2012年", {"2011年"});
    EXPECT_EQ(TableFieldNames(*MakeCashInflowStructureTable()), QStringList({"a", "c", "d", "e", "f", "g", "h"}));
    ctx.TableEnabled[23].clear();
    EXPECT_FALSE(MakeCashInflowStructureTable());

    // A comparison period without any cash-flow figure has no statement.
    Use("2012年", {"2008年"});
    EXPECT_FALSE(MakeCashInflowStructureTable());
}

TEST_P(CashTableTest, CashInflowReadsTheCumulativeStatementInCumulativeMode)
{
    const QString march = QStringLiteral("fd_month3");
    // The plain statement has other figures for the same month. If it were read by mistake, 营业收入
    // would show 10.00 and not 240.00.
    Cells("db_xianj", "2012", {{"611100", 10}, {"611001", 10}}, march);
    Cells("db_xianjc", "2012", {{"611100", 300}, {"611001", 240}}, march);
    Cells("db_xianjc", "2011", {{"611100", 200}, {"611001", 200}}, march);
    TAnalysisContext &ctx = UseKind(QStringLiteral("月份累计"), QStringLiteral("2012年03月"), {QStringLiteral("2011年03月")});
    // A different name to start with, so the last check proves that the table maker sets it.
    ctx.CurTableName = QStringLiteral("db_zich");

    const std::optional<TExhibitTable> table = MakeCashInflowStructureTable(ctx);
    ASSERT_TRUE(table);
    EXPECT_EQ(TableTexts(*table)[1], QStringList({"营业收入", "240.00", "80.00%", "200.00", "100.00%", "40.00", "20.00%"}));
    EXPECT_EQ(ctx.CurTableName, "db_xianjc");
}


TEST_P(CashTableTest, CashSolvencyIndicatorsOfEachShownPeriod)
{
    SolvencyYears();
    TAnalysisContext &ctx = Use("2012年", {"2011年"});
    const std::optional<TExhibitTable> table = MakeCashSolvencyTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Title, "现金偿债能力指标");
    EXPECT_EQ(table->Kind, TExhibitTableKind::Indicator);
    EXPECT_EQ(TableTexts(*table), QList<QStringList>({
                                      {"现金流动负债比", "0.50", "0.20"},
                                      {"经营偿债能力", "0.25", "0.30"},
                                      {"现金流动资产比", "0.25", "0.20"},
                                      {"经营还债期", "4.00", "1.50"},
                                      {"折旧影响系数", "0.20", "0.10"},
                                      {"债务偿还率", "25.00%", "0.00%"},
                                  }));

    // The periods per year follow the period kind even when the table is off.
    ctx.TableEnabled[39].clear();
    ctx.PeriodsPerYear = 7;
    EXPECT_FALSE(MakeCashSolvencyTable());
    EXPECT_EQ(ctx.PeriodsPerYear, 1.0);

    // A period beyond the three shown does not decide whether the table is written.
    Cells("db_zich", "2010", {{"111001", 1}, {"210100", 1}, {"200100", 1}, {"110100", 1}, {"211001", 1}});
    Cells("db_xianj", "2010", {{"610100", 1}, {"632501", 1}, {"720103", 1}});
    // 2009 has no figures at all. As the fourth period it must not stop the table, which shows
    // three.
    Use("2012年", {"2011年", "2010年", "2009年"});
    const std::optional<TExhibitTable> three = MakeCashSolvencyTable();
    ASSERT_TRUE(three);
    EXPECT_EQ(TableTexts(*three)[3], QStringList({"经营还债期", "4.00", "1.50", "1.00"}));
}

TEST_P(CashTableTest, CashSolvencyWithoutRepaymentsOrOperatingCash)
{
    SolvencyYears();
    // The repayments of 2012 are the divisor of 经营还债期, and a 0 there drops the whole table.
    Cells("db_xianj", "2012", {{"632501", 0}});
    Use("2012年", {"2011年", "2010年"});
    EXPECT_FALSE(MakeCashSolvencyTable());

    TExhibitBuffer &buffer = exhibitBuffer();
    buffer.ExhibitItemCodes = {QStringLiteral("610100")};
    // The collector goes on where the table stops: it stores four indicators, by period and then
    // by item, and puts NaN where one cannot be worked out.
    CollectCashSolvencyIndicators();
    EXPECT_EQ(buffer.ExhibitItemCount, 4);
    EXPECT_EQ(buffer.ExhibitItemNames, QStringList({"现金流动负债比", "经营偿债能力", "现金流动资产比", "经营还债期"}));
    EXPECT_EQ(buffer.ExhibitValues[0][0], 0.5);
    EXPECT_EQ(buffer.ExhibitValues[1][1], 0.3);
    // A zero divisor gives no figure (the chart draws no point), never a 0.
    EXPECT_TRUE(std::isnan(buffer.ExhibitValues[0][3])); // no repayments
    EXPECT_EQ(buffer.ExhibitValues[1][3], 1.5);
    EXPECT_TRUE(std::isnan(buffer.ExhibitValues[2][0])); // 2010 has no figures: every divisor is 0
    EXPECT_EQ(buffer.ExhibitItemCodes, QStringList({"610100"}));

    // No operating cash in the first comparison period: no table, and no stale values under the
    // collector's names for the diagnosis table.
    Cells("db_xianj", "2011", {{"610100", 0}});
    Use("2012年", {"2011年"});
    EXPECT_FALSE(MakeCashSolvencyTable());
    // An old value put in on purpose. The checks below ask for no item names, a count of 0 and no
    // diagnosis table, so that it cannot be shown as a current figure.
    buffer.ExhibitValues[0][0] = 9;
    CollectCashSolvencyIndicators();
    EXPECT_TRUE(buffer.ExhibitItemNames.isEmpty());
    EXPECT_EQ(buffer.ExhibitItemCount, 0);
    EXPECT_FALSE(MakeDiagnosisIndicatorTable());
}

// The returns on assets and capital are the quarter's own, as every return on a balance is.
TEST_P(CashTableTest, CashProfitabilityGivesThePeriodsOwnReturns)
{
    const QString q3 = QStringLiteral("fd_quarter3"), q2 = QStringLiteral("fd_quarter2");
    // Sales and profit are set against 610100: 60 / 300 is 20.00% and 60 / 30 is 2.00. The two
    // returns use 600100: 25 / 1000 is 2.50% and 25 / 500 is 5.00%. Nothing is scaled up to a
    // year, which would turn the 5.00% into 20.00%.
    Cells("db_xianj", "2012", {{"610100", 60}, {"600100", 25}}, q3);
    Cells("db_lir", "2012", {{"401003", 300}, {"440100", 30}}, q3);
    Cells("db_zich", "2012", {{"100100", 1000}, {"320100", 500}}, q3);
    Cells("db_xianj", "2012", {{"610100", 40}, {"600100", 10}}, q2);
    Cells("db_lir", "2012", {{"401003", 200}, {"440100", 20}}, q2);
    Cells("db_zich", "2012", {{"100100", 800}, {"320100", 400}}, q2);

    TAnalysisContext &ctx = UseKind(QStringLiteral("季度"), QStringLiteral("2012年03季度"), {QStringLiteral("2012年02季度")});
    const std::optional<TExhibitTable> table = MakeCashProfitabilityTable(ctx);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Title, "现金盈利能力指标");
    EXPECT_EQ(TableTexts(*table), QList<QStringList>({
                                      {"销售现金收益率", "20.00%", "20.00%"},
                                      {"资产现金报酬率", "2.50%", "1.25%"},
                                      {"收益净现率", "2.00", "2.00"},
                                      {"资本现金收益率", "5.00%", "2.50%"},
                                  }));

    // A zero divisor in the comparison quarter is enough to drop the table; the analysis quarter
    // is still complete.
    Cells("db_zich", "2012", {{"320100", 0}}, q2);
    UseKind(QStringLiteral("季度"), QStringLiteral("2012年03季度"), {QStringLiteral("2012年02季度")});
    EXPECT_FALSE(MakeCashProfitabilityTable(ctx));
}

TEST_P(CashTableTest, CashManagementAgainstTheBalancesOfThePeriodBefore)
{
    // 2010 is not among the periods opened below, but balances are compared with the year before,
    // so the 2011 column needs it.
    Cells("db_zich", "2010",
          {{"110100", 500}, {"111002", 10}, {"111001", 100}, {"111005", 20}, {"210100", 300}, {"211001", 50},
           {"211002", 30}});
    Cells("db_zich", "2011",
          {{"110100", 600}, {"111002", 20}, {"111001", 150}, {"111005", 10}, {"210100", 360}, {"211001", 40},
           {"211002", 50}});
    // The balance changes since 2011 enter the divisor of 现金营运指数 with a sign: 110100 is up 100 and
    // counts as −100, 211001 up 20 as −20 and 211002 down 10 as +10, while the changes of 111002,
    // 111001, 111005 and 210100 count as they are. From 500 − 380 = 120 this leaves 105, and 120 /
    // 105 is 1.14.
    Cells("db_zich", "2012",
          {{"110100", 700}, {"111002", 5}, {"111001", 200}, {"111005", 30}, {"210100", 400}, {"211001", 60},
           {"211002", 40}});
    Cells("db_xianj", "2012",
          {{"720100", 80}, {"611001", 450}, {"611100", 500}, {"612100", 380}, {"720101", 10}, {"720107", 5},
           {"720108", 3}, {"720109", 2}});
    Cells("db_lir", "2012", {{"401003", 600}, {"440100", 80}});
    Cells("db_xianj", "2011", {{"720100", 50}, {"611001", 300}, {"611100", 350}, {"612100", 300}, {"720107", 10}});
    Cells("db_lir", "2011", {{"401003", 400}, {"440100", 50}});

    TAnalysisContext &ctx = Use("2012年", {"2011年"});
    // A copy for the check below: working with the balances of the year before must leave the list
    // of periods as it was.
    const auto years = ctx.PeriodYears;
    const std::optional<TExhibitTable> table = MakeCashManagementTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Title, "现金管理效率指标");
    // 现金营运指数 2012: 120 / (120 − 100 − 15 + 50 + 20 + 40 − 20 + 10); 2011: 50 / 50.
    EXPECT_EQ(TableTexts(*table), QList<QStringList>({
                                      {"销售收现率", "75.00%", "75.00%"},
                                      {"净收益营运指数", "1.11", "1.20"},
                                      {"现金营运指数", "1.14", "1.00"},
                                  }));
    EXPECT_EQ(ctx.PeriodYears, years);

    // A year without its reconciliation, 净利润 too, keeps its 销售收现率.
    Tdm::ExecSQL("delete from db_xianj where fd_date = '2012' and fd_code like '72%'");
    // The delete went straight to the database, so the periods are opened again to bring the
    // snapshot in line with it.
    Use("2012年", {"2011年"});
    const std::optional<TExhibitTable> unfiled = MakeCashManagementTable();
    ASSERT_TRUE(unfiled);
    EXPECT_EQ(TableTexts(*unfiled)[0], QStringList({"销售收现率", "75.00%", "75.00%"}));
}

TEST_P(CashTableTest, CashManagementInJanuaryLooksBackToDecemberOrToTheSupplement)
{
    const QString jan = QStringLiteral("fd_month1"), jun = QStringLiteral("fd_month6");
    // January is measured against December of the year before: 100 − 70 = 30, less the rise of
    // 110100 by 100, plus the rise of 111001 by 50, gives −20, and 30 / −20 is −1.50. A negative
    // divisor still gives a figure.
    Cells("db_zich", "2012", {{"110100", 700}, {"111001", 200}}, jan);
    Cells("db_zich", "2011", {{"110100", 600}, {"111001", 150}}, QStringLiteral("fd_month12"));
    Cells("db_xianj", "2012", {{"720100", 10}, {"611001", 90}, {"611100", 100}, {"612100", 70}}, jan);
    Cells("db_lir", "2012", {{"401003", 100}, {"440100", 10}}, jan);
    // June 2011 has no balance sheet before it: the supplement items stand in for the changes.
    Cells("db_zich", "2011", {{"110100", 500}}, jun);
    // With no balance change to work from, 720112 and 720113 are taken off the cash flow of 50 −
    // 30 = 20 directly: 20 / (20 − 4 − 6) is 2.00.
    Cells("db_xianj", "2011",
          {{"720100", 5}, {"611001", 45}, {"611100", 50}, {"612100", 30}, {"720112", 4}, {"720113", 6}}, jun);
    Cells("db_lir", "2011", {{"401003", 50}, {"440100", 5}}, jun);

    TAnalysisContext &ctx = UseKind(QStringLiteral("月份"), QStringLiteral("2012年01月"), {QStringLiteral("2011年06月")});
    const std::optional<TExhibitTable> table = MakeCashManagementTable(ctx);
    ASSERT_TRUE(table);
    // January: 30 / (30 − 100 + 50); June: 20 / (20 − 4 − 6).
    EXPECT_EQ(TableTexts(*table)[2], QStringList({"现金营运指数", "-1.50", "2.00"}));
    EXPECT_EQ(TableTexts(*table)[0], QStringList({"销售收现率", "90.00%", "90.00%"}));
}

// The derived fixture is a suite of its own and needs its own instantiation; the tests written for
// its base class are not run again through it.
INSTANTIATE_TEST_SUITE_P(Engines, CashTableTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
