// The budget tables and charts of the main statements.
#include "budget_fixture.h"

#include "budget/budget_charts.h"
#include "budget/budget_tables.h"
#include "budget/budget_texts.h"

namespace {

class BudgetExhibitsTest : public BudgetDbTest {};

void ExpectFigures(const TParam &Actual, const std::vector<double> &Expected)
{
    ASSERT_EQ(Actual.size(), qsizetype(Expected.size()));
    for (size_t i = 0; i < Expected.size(); ++i)
        EXPECT_NEAR(double(Actual[qsizetype(i)]), Expected[i], 1e-6) << i;
}

TEST_P(BudgetExhibitsTest, CostBudgetTableHeadersByPeriodKindAndTotalsFromSummedBases)
{
    struct Case {
        const char *Kind, *Analysis, *Compare;
        int SubHeaders;
    };
    for (const Case &c : {Case{"月份", "2012年05月", "2012年04月", 5}, Case{"季度", "2012年02季度", "2012年01季度", 3},
                          Case{"年终", "2012年", "2011年", 3}}) {
        Periods(QString::fromUtf8(c.Kind), QString::fromUtf8(c.Analysis), {QString::fromUtf8(c.Compare)});
        BudgetTableWriter w;
        WriteCostBudgetTable(w);
        ASSERT_EQ(w.Tables.size(), 1u);
        const auto &t = w.Tables[0];
        EXPECT_EQ(t.Kind, "budget");
        EXPECT_EQ(t.SubHeaders.size(), c.SubHeaders) << c.Analysis;
        EXPECT_EQ(t.Data.fieldCount(), 8);
        EXPECT_EQ(t.RowCount, 6);
    }
    // 财务费用 has no budget: none to compare with, rather than a budget of 0 overrun by the whole 280,
    // nor an annual budget of 0.
    BudgetTableWriter w;
    WriteCostBudgetTable(w);
    EXPECT_EQ(w.Tables[0].Row(5), (QStringList{"财务费用", "万元", "280.00", "N/A", "N/A", "N/A", "N/A", "N/A"}));
    WriteCostYearOnYearTable(w);
    // Last year 14400 + 330 + 1070 (650 + 420) + 1300 + 260 = 17360.
    EXPECT_EQ(w.Tables[1].Row(0), (QStringList{"成本费用总额", "万元", "19,530.00", "17,360.00", "2,170.00", "12.50%"}));
    EXPECT_EQ(w.Tables[1].SubHeaders, (QStringList{"上年同期", "增减额", "增减%"}));
}

// A total has a budget only where every item it sums has one: 成本费用总额 of the sample sets the
// actual 19,530 of five items (销售费用 with the old 经营费用 450, as pre-processing merges it)
// against the budget of four (16500 + 360 + 700 + 1450 = 19010; 财务费用 has none), so it has no
// budget, difference or completion; its chart draws no budget of it. Budgeted too, 财务费用 brings
// the total's budget. The same for last year's figures of the year-on-year table.
TEST_P(BudgetExhibitsTest, ATotalHasABudgetOnlyWhereEveryItemHasOne)
{
    const auto totals = [this](const char *Kind, const char *Analysis, const char *Compare) {
        Periods(QString::fromUtf8(Kind), QString::fromUtf8(Analysis), {QString::fromUtf8(Compare)});
        BudgetTableWriter w;
        WriteCostBudgetTable(w);
        WriteCostYearOnYearTable(w);
        Charts.clear();
        TotalCostChart();
        QStringList rows{w.Tables[0].Row(0).join(u'|')};
        if (w.Tables.size() > 1)
            rows << w.Tables[1].Row(0).join(u'|');
        return std::pair{rows, Charts.value(0).Labels};
    };
    const auto [year, yearChart] = totals("年终", "2012年", "2011年");
    EXPECT_EQ(year, (QStringList{"成本费用总额|万元|19,530.00|N/A|N/A|N/A|N/A|N/A",
                                 "成本费用总额|万元|19,530.00|17,360.00|2,170.00|12.50%"}));
    EXPECT_EQ(yearChart, (QStringList{"本期实际", "上年同期", "本期累计", "上年同期累计"}));
    const auto [month, monthChart] = totals("月份", "2012年05月", "2012年04月");
    EXPECT_EQ(month.value(0), "成本费用总额|万元|1,479.54|N/A|N/A|N/A|N/A|N/A");
    EXPECT_EQ(monthChart, (QStringList{"本期实际", "本期累计"}));

    // 财务费用 budgeted: 300 of the year, 25 of May.
    SetStatementCells("db_liry", SampleCode, "2012", {{"414593", 300}});
    SetStatementCells("db_liry", SampleCode, "2012", {{"414593", 25}}, QStringLiteral("fd_month5"));
    const auto [budgeted, budgetedChart] = totals("年终", "2012年", "2011年");
    EXPECT_EQ(budgeted.value(0), "成本费用总额|万元|19,530.00|19,310.00|220.00|1.14%|19,310.00|101.14%");
    EXPECT_EQ(budgetedChart, (QStringList{"本期实际", "本期预算", "上年同期", "本期累计", "上年同期累计", "年预算"}));
    const auto [budgetedMonth, budgetedMonthChart] = totals("月份", "2012年05月", "2012年04月");
    // The budgets of May 1,440.15 + 25; the running total 6,411.37 of the annual budget 19,310.
    EXPECT_EQ(budgetedMonth.value(0), "成本费用总额|万元|1,479.54|1,465.15|14.39|0.98%|19,310.00|33.20%");
    EXPECT_EQ(budgetedMonthChart, (QStringList{"本期实际", "本期预算", "本期累计", "年预算"}));

    // Last year's figure of one item not stored: the total has none either.
    Tdm::ExecSQL("update db_lir set fd_year = null where fd_comcode = ? and fd_date = '2011' and fd_code = '414593'",
                 {SampleCode});
    const auto [noLastYear, noLastYearChart] = totals("年终", "2012年", "2011年");
    EXPECT_EQ(noLastYear.value(1), "成本费用总额|万元|19,530.00|N/A|N/A|N/A");
    EXPECT_FALSE(noLastYearChart.contains("上年同期"));
}

TEST_P(BudgetExhibitsTest, NegativeOpeningBalancesAndGroupsWithoutItems)
{
    Company(QStringLiteral("T01"), QStringLiteral("甲公司"));
    SetStatementCells("db_zich", QStringLiteral("T01"), "2012", {{"211001", -80}, {"100100", 10}});
    SetStatementCells("db_zich", QStringLiteral("T01"), "2011", {{"211001", -50}, {"100100", 10}});
    Periods("年终", "2012年", {"2011年"});
    BudgetTableWriter w;
    WriteCurrentAssetsChangeTable(w);
    EXPECT_TRUE(w.Tables.empty()); // no ranked item, no table
    WriteCurrentLiabilitiesChangeTable(w);
    ASSERT_EQ(w.Tables.size(), 1u);
    EXPECT_EQ(w.Tables[0].Row(0), (QStringList{"211001", "-80.00", "-50.00", "-30.00", "-60.00%"}));
    // The same figures among the current assets divide by the signed opening balance.
    SetStatementCells("db_zich", QStringLiteral("T01"), "2012", {{"111001", -80}});
    SetStatementCells("db_zich", QStringLiteral("T01"), "2011", {{"111001", -50}});
    WriteCurrentAssetsChangeTable(w);
    ASSERT_EQ(w.Tables.size(), 2u);
    EXPECT_EQ(w.Tables[1].Title, "流动资产增减变化情况表");
    EXPECT_EQ(w.Tables[1].Row(0).last(), "60.00%");
    WriteLiabilitiesChangeTable(w);
    EXPECT_EQ(w.Tables[2].SubHeaders, (QStringList{"年初数", "差额", "差异率%"}));
}

TEST_P(BudgetExhibitsTest, ProfitAndAssetTablesOfTheSample)
{
    Periods("年终", "2012年", {"2011年"});
    BudgetTableWriter w;
    WriteProfitBudgetTable(w);
    WriteAssetsChangeTable(w);
    ASSERT_EQ(w.Tables.size(), 2u);
    EXPECT_EQ(w.Tables[0].Headers, (QStringList{"项目名", "本期实际", "与同期预算比"}));
    EXPECT_EQ(w.Tables[0].Row(0), (QStringList{"实现利润", "3,660.00", "3,500.00", "160.00", "4.57%"}));
    EXPECT_EQ(w.Tables[0].Row(2), (QStringList{"其他业务利润", "0.00", "N/A", "N/A", "N/A"})); // no budget of it
    EXPECT_EQ(w.Tables[1].SubHeaders.last(), "增减％");
    EXPECT_EQ(w.Tables[1].Row(3), (QStringList{"总资产", "16,200.00", "14,915.00", "1,285.00", "8.62%"}));
    WriteProfitYearOnYearTable(w);
    EXPECT_EQ(w.Tables[2].Row(0), (QStringList{"实现利润", "3,660.00", "2,645.00", "1,015.00", "38.37%"}));
    // 其他业务利润 has no row in either year, under totals its other items make up: 0 in both.
    EXPECT_EQ(w.Tables[2].Row(2), (QStringList{"其他业务利润", "0.00", "0.00", "0.00", "N/A"}));
}

// An item whose opening balance is not stored (an empty cell of 2011) has no change against it:
// its cells read N/A, and the sentences neither count it among the rises nor tell a change, but
// name it with N/A after the items ranked.
TEST_P(BudgetExhibitsTest, AnItemWithoutItsOpeningBalanceHasNoChange)
{
    const auto emptyOpening = [](const char *Code) {
        Tdm::ExecSQL("update db_zich set fd_year = null where fd_comcode = ? and fd_date = '2011' and fd_code = ?",
                     {SampleCode, QString::fromLatin1(Code)});
        Periods("年终", "2012年", {"2011年"});
    };
    emptyOpening("115001");
    BudgetTableWriter w;
    WriteCurrentAssetsChangeTable(w);
    ASSERT_EQ(w.Tables.size(), 1u);
    EXPECT_EQ(w.Tables[0].Row(0), (QStringList{"应收账款净额", "2,970.00", "2,680.00", "290.00", "10.82%"}));
    EXPECT_EQ(w.Tables[0].Row(3), (QStringList{"存货净额", "3,480.00", "N/A", "N/A", "N/A"}));
    const QString current = DescribeMainChangedItems(QStringLiteral("流动资产"), QStringLiteral("110100"));
    EXPECT_TRUE(current.contains("应收账款净额，比年初增加290.00万元")) << current.toStdString();
    EXPECT_FALSE(current.contains("存货净额，比年初")) << current.toStdString();
    EXPECT_TRUE(current.endsWith("。存货净额比年初的增减额为N/A。")) << current.toStdString();
    const QString inventory = DescribeVsBudgetAndYearStart(QStringLiteral("存货"), QStringLiteral("115001"));
    EXPECT_TRUE(inventory.endsWith("，比预算减少120.00万元，减少3.33%，年初没有数据。")) << inventory.toStdString();

    emptyOpening("110100");
    WriteAssetsChangeTable(w);
    ASSERT_EQ(w.Tables.size(), 2u);
    EXPECT_EQ(w.Tables[1].Row(0), (QStringList{"流动资产", "8,280.00", "N/A", "N/A", "N/A"}));
    EXPECT_EQ(w.Tables[1].Row(2), (QStringList{"其它", "1,120.00", "N/A", "N/A", "N/A"})); // 其它 sums it too
    EXPECT_EQ(w.Tables[1].Row(3), (QStringList{"总资产", "16,200.00", "14,915.00", "1,285.00", "8.62%"}));
    EXPECT_EQ(DescribeMainChangedItems(QStringLiteral("流动资产"), QStringLiteral("110100")),
              "流动资产8,280.00万元，年初没有数据。");
}

TEST_P(BudgetExhibitsTest, CompositionPiesTakeFiveLargestAndTheRest)
{
    Company(QStringLiteral("T08"), QStringLiteral("乙公司"));
    const double now[] = {50, 300, 100, 400, 20, 200, 10, 600};
    for (int i = 0; i < 8; ++i) {
        const QByteArray code = QStringLiteral("1110%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        SetStatementCells("db_zich", QStringLiteral("T08"), "2012", {{code.constData(), now[i]}});
        SetStatementCells("db_zich", QStringLiteral("T08"), "2011", {{code.constData(), 100.0 - i}});
    }
    SetStatementCells("db_zich", QStringLiteral("T08"), "2012", {{"110100", 1700}});
    Periods("年终", "2012年", {"2011年"});
    TChartRequest pie = GroupCompositionRequest(QStringLiteral("流动资产构成图"), {QStringLiteral("11_0__")},
                                                QStringLiteral("110100"));
    EXPECT_EQ(pie.Kind, 5);
    EXPECT_EQ(pie.Title, "2012年流动资产构成图");
    EXPECT_EQ(pie.Labels, (QStringList{"111007", "111003", "111001", "111005", "111002", "其它"}));
    ExpectFigures(pie.Data[0], {600, 400, 300, 200, 100, 100});

    // Three items: three slices, no rest.
    Company(QStringLiteral("T03"), QStringLiteral("丙公司"));
    for (const char *code : {"111001", "113001", "115001"}) {
        SetStatementCells("db_zich", QStringLiteral("T03"), "2012", {{code, 10}});
        SetStatementCells("db_zich", QStringLiteral("T03"), "2011", {{code, 10}});
    }
    Periods("年终", "2012年", {"2011年"});
    pie = GroupCompositionRequest(QStringLiteral("流动资产构成图"), {QStringLiteral("11_0__")}, QStringLiteral("110100"));
    EXPECT_EQ(pie.Labels.size(), 3);
    EXPECT_EQ(pie.Data[0].size(), 3);
}

TEST_P(BudgetExhibitsTest, ProfitChartsCarryTheirFiguresInTheDisplayUnit)
{
    Periods("月份", "2012年05月", {"2012年04月"});
    GrossProfitChart();
    ASSERT_EQ(Charts.size(), 1);
    const TChartRequest &gross = Charts[0];
    EXPECT_EQ(gross.Title, "2012年05月毛利对比图");
    // 2011 keeps no month: no bar of last year.
    EXPECT_EQ(gross.Labels, (QStringList{"本期实际", "本期预算", "本期累计", "年预算"}));
    EXPECT_EQ(gross.SeriesNames, QStringList{"aaa"});
    EXPECT_TRUE(gross.CylinderBars && gross.ShowPointers);
    // 本期累计: revenue's running total less operating cost's, 7550.51 − 5351.01.
    EXPECT_NEAR(double(gross.Data[0][2]), 2199.50, 1e-9);
    EXPECT_NEAR(double(gross.Data[0][3]), 22000 - 16500, 1e-9);

    analysisContext().SetMoneyUnit(QStringLiteral("元"));
    InventoryChart();
    EXPECT_EQ(Charts[1].Labels, (QStringList{"期末数", "期初数", "预算数"}));
    ExpectFigures(Charts[1].Data[0], {32816700, 31400000, 33948300});
    EXPECT_EQ(ShowProfitBudgetChart({1, 2, 3}, QStringLiteral("t")).isNull(), false);
    EXPECT_EQ(Charts[2].Labels.size(), 3);
}

TEST_P(BudgetExhibitsTest, ChartsLeaveOutTheBarsOfAbsentFigures)
{
    // The sample budgets the months and the year but no quarter or half, keeps no month of 2011
    // and no running total of a quarter or half.
    FillSubPeriodsOf2012();
    struct Case {
        const char *Kind, *Analysis, *Compare;
        QStringList Profit, Balance;
    };
    const QStringList all{"本期实际", "本期预算", "上年同期", "本期累计", "上年同期累计", "年预算"};
    for (const Case &c :
         {Case{"季度", "2012年02季度", "2012年01季度", {"本期实际", "年预算"}, {"期末数", "期初数"}},
          Case{"中期", "2012年下半年", "2012年上半年", {"本期实际", "年预算"}, {"期末数", "期初数"}},
          Case{"月份", "2012年05月", "2012年04月", {"本期实际", "本期预算", "本期累计", "年预算"},
               {"期末数", "期初数", "预算数"}},
          Case{"年终", "2012年", "2011年", all, {"期末数", "期初数", "预算数"}}}) {
        Charts.clear();
        Periods(QString::fromUtf8(c.Kind), QString::fromUtf8(c.Analysis), {QString::fromUtf8(c.Compare)});
        RealisedProfitChart();
        InventoryChart();
        ASSERT_EQ(Charts.size(), 2) << c.Analysis;
        EXPECT_EQ(Charts[0].Labels, c.Profit) << c.Analysis;
        EXPECT_EQ(Charts[0].Data[0].size(), c.Profit.size()) << c.Analysis;
        EXPECT_EQ(Charts[1].Labels, c.Balance) << c.Analysis;
        EXPECT_EQ(Charts[1].Data[0].size(), c.Balance.size()) << c.Analysis;
    }
    // The bars left are those of their labels: the year's actual 3660 and annual budget 3500.
    ExpectFigures(Charts[0].Data[0], {3660, 3500, 2645, 3660, 2645, 3500});
    Charts.clear();
    Periods("季度", "2012年02季度", {"2012年01季度"});
    RealisedProfitChart();
    EXPECT_NEAR(double(Charts[0].Data[0][1]), 3500, 1e-9);
    // A stored budget of 0 is a budget: its bar stays.
    SetStatementCells("db_liry", SampleCode, "2012", {{"430100", 0}}, "fd_quarter2");
    Charts.clear();
    Periods("季度", "2012年02季度", {"2012年01季度"});
    RealisedProfitChart();
    EXPECT_EQ(Charts[0].Labels, (QStringList{"本期实际", "本期预算", "年预算"}));
    EXPECT_NEAR(double(Charts[0].Data[0][1]), 0, 1e-9);

    // The sample's 其他业务利润 and 其他应收款, of which it has no row in any year under totals made up
    // without them, are 0: their bars are drawn, but for the budgets it never stored. Where 2011 reports
    // 其他应收款 and 2012's 流动资产合计 is not made up without it, 2012 has no figure of it: no bar of 0.
    Periods("年终", "2012年", {"2011年"});
    Charts.clear();
    OtherBusinessProfitChart();
    OtherReceivablesChart();
    ASSERT_EQ(Charts.size(), 2);
    EXPECT_EQ(Charts[0].Labels, (QStringList{"本期实际", "上年同期", "本期累计", "上年同期累计"}));
    ExpectFigures(Charts[0].Data[0], {0, 0, 0, 0});
    EXPECT_EQ(Charts[1].Labels, (QStringList{"期末数", "期初数"}));
    SetStatementCells("db_zich", SampleCode, "2011", {{"113002", 40}});
    SetStatementCells("db_zich", SampleCode, "2012", {{"110100", 8320}});
    Periods("年终", "2012年", {"2011年"});
    Charts.clear();
    OtherReceivablesChart();
    ASSERT_EQ(Charts.size(), 1);
    EXPECT_EQ(Charts[0].Labels, QStringList{"期初数"});
    ExpectFigures(Charts[0].Data[0], {40});
}

INSTANTIATE_TEST_SUITE_P(Engines, BudgetExhibitsTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
