/*
 * Checks three tables drawn from the income statement: the changes in the sources of profit, the
 * costs as shares of total costs, and the same costs as shares of revenue. Tests write cells per
 * year, set the context and compare the finished texts, including how zero bases and missing
 * periods are written. The cost tables give a value and a share for each period and end with the
 * change between the first two, whereas the profit table pairs each value with a rate against the
 * next older period. In cumulative mode the figures must come from db_lirc instead of db_lir.
 */
#include "exhibit_fixture.h"

#include "exhibits/tables_income.h"
#include "analysis/statement_snapshot.h"

TEST_P(ExhibitTest, ProfitChangeTableRatesTheSourcesOfProfitOverThreeShownPeriods)
{
    Cells("db_lir", "2012", {{"401003", 1200}, {"430100", 150}, {"420100", 120}, {"425001", 40},
                             {"427001", 30}, {"427501", 50}});
    Cells("db_lir", "2011", {{"401003", 1000}, {"430100", 100}, {"420100", 80}, {"425001", 50}, {"427001", 10}});
    Cells("db_lir", "2010", {{"401003", 800}, {"420100", 60}, {"425001", 2}, {"427001", 5}, {"427501", 15}});
    Cells("db_lir", "2009", {{"401003", 400}, {"430100", 50}, {"420100", 40}, {"425001", 20}, {"427501", 20}});
    // 2008 lies beyond the last period needed, so these odd figures must not influence a single
    // cell.
    Cells("db_lir", "2008", {{"401003", 999}, {"430100", 1}, {"420100", 1}, {"425001", 1}});
    TAnalysisContext &ctx = Use("2012年", {"2011年", "2010年", "2009年", "2008年"});
    // The unit 千元 multiplies the stored 万元 by 10: 1200 shows as 12,000.00. Rates are not affected.
    ctx.SetMoneyUnit(QStringLiteral("千元"));

    const std::optional<TExhibitTable> table = MakeProfitChangeTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Kind, TExhibitTableKind::Growth);
    EXPECT_EQ(table->Title, "实现利润增减变化表");
    // Rates in "#0.00" (no separator); the period-2 rate against 2009, which is read but not shown;
    // 营业外利润 = 427001 − 427501, against an absolute base.
    const QList<QStringList> expected{
        {"销售收入", "12,000.00", "20.00", "10,000.00", "25.00", "8,000.00", "100.00"},
        {"实现利润", "1,500.00", "50.00", "1,000.00", "-", "0.00", "-100.00"},
        {"营业利润", "1,200.00", "50.00", "800.00", "33.33", "600.00", "50.00"},
        {"投资收益", "400.00", "-20.00", "500.00", "2400.00", "20.00", "-90.00"},
        {"营业外利润", "-200.00", "-300.00", "100.00", "200.00", "-100.00", "50.00"},
    };
    // 营业外利润 of 2012 is 30 - 50 = -20 and of 2011 is 10, so the rate is (-20 - 10) / 10 = -300.00.
    // For 2010, -10 against -20 in 2009 gives 10 / 20 = 50.00. 实现利润 has no figure in 2010, which
    // makes the 2011 rate "-".
    EXPECT_EQ(TableTexts(*table), expected);

    ctx.TableEnabled[2].clear();
    EXPECT_FALSE(MakeProfitChangeTable());
}

TEST_P(ExhibitTest, CostTablesShareTheirBaseAndCompareTheFirstTwoPeriods)
{
    // 401599 belongs to the 4015 family and counts in the total only; 401003 and 414601 do not.
    Cells("db_lir", "2012", {{"401003", 1000}, {"401504", 600}, {"401505", 20}, {"401501", 30}, {"414506", 50},
                             {"414502", 100}, {"414593", -10}, {"401599", 10}, {"414601", 70}});
    // The total here is 400 + 10 + 40 + 50 = 500, with 414601 left out. For 2012 it is 600 + 20 +
    // 30 + 50 + 100 - 10 + 10 = 800, which gives a change of 300 or 60.00%.
    Cells("db_lir", "2011", {{"401504", 400}, {"401505", 10}, {"414506", 40}, {"414502", 50}, {"414601", 5}});
    Cells("db_lir", "2010", {{"401003", 500}});
    TAnalysisContext &ctx = Use("2012年", {"2011年", "2010年"});

    // No costs in 2010: its total is 0 and every share there is "0".
    const std::optional<TExhibitTable> costs = MakeCostStructureTable();
    ASSERT_TRUE(costs);
    EXPECT_EQ(costs->Kind, TExhibitTableKind::Structure);
    EXPECT_EQ(costs->Title, "成本构成表(占成本费用总额的比例)");
    const QList<QStringList> costRows{
        {"成本费用总额", "800.00", "100.00%", "500.00", "100.00%", "0.00", "0", "300.00", "60.00%"},
        {"营业成本", "600.00", "75.00%", "400.00", "80.00%", "0.00", "0", "200.00", "50.00%"},
        {"营业税金及附加", "20.00", "2.50%", "10.00", "2.00%", "0.00", "0", "10.00", "100.00%"},
        {"销售费用", "80.00", "10.00%", "40.00", "8.00%", "0.00", "0", "40.00", "100.00%"},
        {"管理费用", "100.00", "12.50%", "50.00", "10.00%", "0.00", "0", "50.00", "100.00%"},
        {"财务费用", "-10.00", "-1.25%", "0.00", "0.00%", "0.00", "0", "-10.00", "0"},
    };
    // 销售费用 adds 401501 and 414506 here, 30 + 50 = 80, or 10.00% of 800. A zero base prints a bare
    // "0", while a zero figure over a real base prints "0.00%", as 财务费用 does in 2011.
    EXPECT_EQ(TableTexts(*costs), costRows);

    // No revenue in 2011: "0" shares there and a "0" change rate of revenue; 销售费用 is 414506 alone.
    const std::optional<TExhibitTable> toRevenue = MakeCostToRevenueTable();
    ASSERT_TRUE(toRevenue);
    EXPECT_EQ(toRevenue->Title, "成本构成变化情况表(占营业收入的比例)");
    const QList<QStringList> revenueRows{
        {"营业收入", "1,000.00", "100.00%", "0.00", "0", "500.00", "100.00%", "1,000.00", "0"},
        {"营业成本", "600.00", "60.00%", "400.00", "0", "0.00", "0.00%", "200.00", "50.00%"},
        {"营业税金及附加", "20.00", "2.00%", "10.00", "0", "0.00", "0.00%", "10.00", "100.00%"},
        {"销售费用", "50.00", "5.00%", "40.00", "0", "0.00", "0.00%", "10.00", "25.00%"},
        {"管理费用", "100.00", "10.00%", "50.00", "0", "0.00", "0.00%", "50.00", "100.00%"},
        {"财务费用", "-10.00", "-1.00%", "0.00", "0", "0.00", "0.00%", "-10.00", "0"},
    };
    // The shares divide by 401003 of the same period, 600 / 1000 = 60.00%, but the change columns
    // still compare the cost with itself: 600 against 400 is 50.00%.
    EXPECT_EQ(TableTexts(*toRevenue), revenueRows);

    // Each cost table has its own switch: clearing entry 3 removes the first and leaves the
    // second, which goes with entry 4.
    ctx.TableEnabled[3].clear();
    EXPECT_FALSE(MakeCostStructureTable());
    EXPECT_TRUE(MakeCostToRevenueTable());
    ctx.TableEnabled[4].clear();
    EXPECT_FALSE(MakeCostToRevenueTable());
}

TEST_P(ExhibitTest, IncomeTablesAreLeftOutWithoutAComparisonPeriod)
{
    // The analysis year has figures, so the missing comparison period is what leaves the tables
    // out.
    Cells("db_lir", "2012", {{"401003", 900}, {"401504", 600}, {"414502", 200}});
    Use("2012年", {});
    EXPECT_FALSE(MakeProfitChangeTable());
    EXPECT_FALSE(MakeCostStructureTable());
    EXPECT_FALSE(MakeCostToRevenueTable());
}

TEST_P(ExhibitTest, IncomeTablesReadTheCumulativeStatementInCumulativeMode)
{
    const QString march = QStringLiteral("fd_month3");
    Cells("db_lirc", "2012", {{"401003", 900}, {"401504", 300}, {"414502", 100}, {"427001", 8}}, march);
    Cells("db_lirc", "2011", {{"401003", 600}, {"401504", 200}, {"414502", 50}}, march);
    // Different figures in the statement that is not cumulative: reading them by mistake would
    // give a 2012 cost total of 140 instead of 400.
    Cells("db_lir", "2012", {{"401003", 300}, {"401504", 100}, {"414502", 40}}, march);
    Cells("db_lir", "2011", {{"401003", 200}, {"401504", 70}}, march);

    // The context is filled by hand here instead of through Use. The company, the periods and the
    // table switches are in place before the cumulative statements are cached and the tables are
    // built.
    TAnalysisContext &ctx = analysisContext();
    ctx.CurCorpCode = Co;
    ctx.SetPeriodKind(QStringLiteral("月份累计"));
    ctx.FillPeriods(QStringLiteral("月份累计"), QStringLiteral("2012年03月"), {QStringLiteral("2011年03月")});
    ctx.ApplyDecimalPlaces(2);
    for (QString &on : ctx.TableEnabled)
        on = QStringLiteral("A");
    CacheGroupStatements({Co}, true);

    const std::optional<TExhibitTable> costs = MakeCostStructureTable();
    ASSERT_TRUE(costs);
    // The first header is the name column. A cumulative March is labelled as the span from
    // January.
    EXPECT_EQ(costs->Headers.mid(1, 2), QStringList({"2012年1-3月", "2011年1-3月"}));
    EXPECT_EQ(TableTexts(*costs)[0],
              QStringList({"成本费用总额", "400.00", "100.00%", "250.00", "100.00%", "150.00", "60.00%"}));
    EXPECT_EQ(TableTexts(*MakeCostToRevenueTable())[1],
              QStringList({"营业成本", "300.00", "33.33%", "200.00", "33.33%", "100.00", "50.00%"}));
    // 427001 has 8 in 2012 and nothing in 2011, so the base is zero and the rate is "-". The
    // second "-" is there because no older period exists.
    EXPECT_EQ(TableTexts(*MakeProfitChangeTable())[4], QStringList({"营业外利润", "8.00", "-", "0.00", "-"}));
    // Building the tables leaves the context pointing at the cumulative statement.
    EXPECT_EQ(ctx.CurTableName, "db_lirc");
}
