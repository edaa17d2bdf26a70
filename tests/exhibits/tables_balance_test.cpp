/*
 * Builds the balance-sheet tables from a few stored items and compares them cell by cell. A test
 * stores the cells, opens the periods, which takes the snapshot, and then calls the table's maker;
 * the tests of a single table end by clearing its entry in the shared context, after which the
 * maker must return nothing. Where a table has a row 其他, it is the total less the named parts and
 * may be negative. Structure tables divide a change by the signed previous value, growth tables by
 * its size, so the two differ in sign over a negative base.
 */
#include "exhibit_fixture.h"

#include "exhibits/tables_balance.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "analysis/statement_snapshot.h"

TEST_P(ExhibitTest, AssetStructureTableSharesTotalAssetsWithASignedRemainder)
{
    // 其他 is 100 − 40 − 10 − 30 = 20 in 2012, 50 − 30 − 25 = −5 in 2011 and 0 − 7 = −7 in 2010;
    // items not stored count as 0. Its change is 20 + 5 = 25, and 25 / −5 gives the −500.00% of
    // the last row.
    Cells("db_zich", "2012", {{"100100", 100}, {"110100", 40}, {"121100", 10}, {"131903", 30}});
    Cells("db_zich", "2011", {{"100100", 50}, {"110100", 30}, {"131903", 25}});
    Cells("db_zich", "2010", {{"110100", 7}});
    TAnalysisContext &ctx = Use("2012年", {"2011年", "2010年"});

    const std::optional<TExhibitTable> table = MakeAssetStructureTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Kind, TExhibitTableKind::Structure);
    EXPECT_EQ(table->Title, "资产构成表");
    // Parts beyond the total leave a negative 其他; no total in 2010 gives "0" shares; the change
    // rate divides by the signed previous value.
    const QList<QStringList> expected{
        {"总资产", "100.00", "100.00%", "50.00", "100.00%", "0.00", "0", "50.00", "100.00%"},
        {"流动资产", "40.00", "40.00%", "30.00", "60.00%", "7.00", "0", "10.00", "33.33%"},
        {"长期投资净额", "10.00", "10.00%", "0.00", "0.00%", "0.00", "0", "10.00", "0"},
        {"固定资产", "30.00", "30.00%", "25.00", "50.00%", "0.00", "0", "5.00", "20.00%"},
        {"其他", "20.00", "20.00%", "-5.00", "-10.00%", "-7.00", "0", "25.00", "-500.00%"},
    };
    EXPECT_EQ(TableTexts(*table), expected);

    ctx.TableEnabled[5].clear();
    EXPECT_FALSE(MakeAssetStructureTable());
}

TEST_P(ExhibitTest, CurrentAssetStructureTableRoundsItsRemainderBeforeTheUnit)
{
    // The six parts of 2012 add up to 50, which leaves 50.004. Rounded first, it shows as
    // 500,000.00; converted first, it would show as 500,040.00. The total is not rounded that way:
    // it stays 1,000,040.00, and its rate is 10.004 / 90 = 11.12%.
    Cells("db_zich", "2012", {{"110100", 100.004}, {"115001", 10}, {"113001", 20}, {"113002", 5}, {"111002", 3},
                              {"111005", 2}, {"111001", 10}});
    Cells("db_zich", "2011", {{"110100", 90}, {"115001", 10}, {"113001", 10}, {"113002", 10}, {"111002", 10},
                              {"111005", 10}, {"111001", 10}});
    TAnalysisContext &ctx = Use("2012年", {"2011年"});
    // The unit is set after the periods are opened, because that step sets it to 万元.
    ctx.SetMoneyUnit(QStringLiteral("元"));

    const std::optional<TExhibitTable> table = MakeCurrentAssetStructureTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Title, "流动资产构成表");
    EXPECT_EQ(table->SubHeaders, QStringList({" 数值(元)", "百分比(%)"}));
    // 其他 of 2012 is 50.004 万元, kept as 50.00 万元 and only then shown in 元.
    const QList<QStringList> expected{
        {"流动资产", "1,000,040.00", "100.00%", "900,000.00", "100.00%", "100,040.00", "11.12%"},
        {"存货", "100,000.00", "10.00%", "100,000.00", "11.11%", "0.00", "0.00%"},
        {"应收账款", "200,000.00", "20.00%", "100,000.00", "11.11%", "100,000.00", "100.00%"},
        {"其他应收款", "50,000.00", "5.00%", "100,000.00", "11.11%", "-50,000.00", "-50.00%"},
        {"交易性金融资产", "30,000.00", "3.00%", "100,000.00", "11.11%", "-70,000.00", "-70.00%"},
        {"应收票据", "20,000.00", "2.00%", "100,000.00", "11.11%", "-80,000.00", "-80.00%"},
        {"货币资金", "100,000.00", "10.00%", "100,000.00", "11.11%", "0.00", "0.00%"},
        {"其他", "500,000.00", "50.00%", "300,000.00", "33.33%", "200,000.00", "66.67%"},
    };
    EXPECT_EQ(TableTexts(*table), expected);

    ctx.TableEnabled[6].clear();
    EXPECT_FALSE(MakeCurrentAssetStructureTable());
}

TEST_P(ExhibitTest, LiabilityEquityStructureTableCountsMinorityInterestsInTheTotalOnly)
{
    // The total is 60 + 30 + 10 = 100, with 311001 in it, and the shares divide by it. The parts
    // shown are 30, 45 and 15, so they add up to 90 and no row accounts for the other 10. In 2011
    // the item is not stored, and the two parts of 40 make up the whole 80.
    Cells("db_zich", "2012", {{"200100", 60}, {"320100", 30}, {"311001", 10}, {"210100", 45}, {"220100", 15}});
    Cells("db_zich", "2011", {{"200100", 40}, {"320100", 40}, {"210100", 40}});
    TAnalysisContext &ctx = Use("2012年", {"2011年"});

    const std::optional<TExhibitTable> table = MakeLiabilityEquityStructureTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Title, "负债及权益构成表");
    const QList<QStringList> expected{
        {"负债及权益总额", "100.00", "100.00%", "80.00", "100.00%", "20.00", "25.00%"},
        {"所有者权益", "30.00", "30.00%", "40.00", "50.00%", "-10.00", "-25.00%"},
        {"流动负债", "45.00", "45.00%", "40.00", "50.00%", "5.00", "12.50%"},
        {"非流动负债", "15.00", "15.00%", "0.00", "0.00%", "15.00", "0"},
    };
    EXPECT_EQ(TableTexts(*table), expected);

    ctx.TableEnabled[8].clear();
    EXPECT_FALSE(MakeLiabilityEquityStructureTable());
}

TEST_P(ExhibitTest, MainAssetChangeTableAddsTheCashLikeItems)
{
    // 货币性资产 adds 111001, 111002 and 111005: 100 + 40 + 20 = 160 for 2012 and 6 + 4 = 10 for 2011,
    // a rate of 1500.00. 长期投资 has no figure in 2011, hence its dash.
    Cells("db_zich", "2012", {{"110100", 500}, {"121100", 50}, {"131903", 300}, {"115001", 120}, {"113001", 80},
                              {"111001", 100}, {"111002", 40}, {"111005", 20}});
    Cells("db_zich", "2011", {{"110100", 400}, {"131903", 250}, {"115001", 150}, {"113001", 80}, {"111001", 6},
                              {"111005", 4}});
    TAnalysisContext &ctx = Use("2012年", {"2011年"});

    const std::optional<TExhibitTable> table = MakeMainAssetChangeTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Kind, TExhibitTableKind::Growth);
    EXPECT_EQ(table->Title, "主要资产项目变化情况表");
    // Rates in "#0.00", without a thousands separator; one comparison period: the last shown rate is a dash.
    const QList<QStringList> expected{
        {"流动资产", "500.00", "25.00", "400.00", "-"},  {"长期投资", "50.00", "-", "0.00", "-"},
        {"固定资产", "300.00", "20.00", "250.00", "-"},  {"存货", "120.00", "-20.00", "150.00", "-"},
        {"应收账款", "80.00", "0.00", "80.00", "-"},     {"货币性资产", "160.00", "1500.00", "10.00", "-"},
    };
    EXPECT_EQ(TableTexts(*table), expected);

    ctx.TableEnabled[7].clear();
    EXPECT_FALSE(MakeMainAssetChangeTable());
}

TEST_P(ExhibitTest, LiabilityChangeTableRatesInTheFloatPatternAndThePeriodTwoRateAsPercent)
{
    // 其他 is what the four named liabilities leave: 300 − 100 − 50 − 20 − 80 = 50, then 52, then
    // −60. Its rates are (50 − 52) / 52 = −3.85 and (52 + 60) / 60 = 186.67, the second over the
    // size of the negative base. 短期借款 goes from 8 to 100, a rate large enough to show the
    // thousands separator.
    Cells("db_zich", "2012", {{"200100", 300}, {"211001", 100}, {"212001", 50}, {"212008", 20}, {"220100", 80}});
    Cells("db_zich", "2011", {{"200100", 200}, {"211001", 8}, {"212001", 40}, {"220100", 100}});
    Cells("db_zich", "2010", {{"200100", 100}, {"211001", 100}, {"212001", 50}, {"212008", 10}});
    TAnalysisContext &ctx = Use("2012年", {"2011年", "2010年"});

    const std::optional<TExhibitTable> table = MakeLiabilityChangeTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Title, "负债变化情况表");
    // No period 3 is read: the period-2 rates are dashes.
    const QList<QStringList> expected{
        {"负债总额", "300.00", "50.00", "200.00", "100.00", "100.00", "-"},
        {"短期借款", "100.00", "1,150.00", "8.00", "-92.00", "100.00", "-"},
        {"应付账款", "50.00", "25.00", "40.00", "-20.00", "50.00", "-"},
        {"其他应付款", "20.00", "-", "0.00", "-100.00", "10.00", "-"},
        {"长期负债", "80.00", "-20.00", "100.00", "-", "0.00", "-"},
        {"其他", "50.00", "-3.85", "52.00", "186.67", "-60.00", "-"},
    };
    EXPECT_EQ(TableTexts(*table), expected);
    EXPECT_EQ(ctx.CurTableName, "db_zich");

    ctx.TableEnabled[9].clear();
    EXPECT_FALSE(MakeLiabilityChangeTable());
}

TEST_P(ExhibitTest, EquityChangeTableRatesItsThirdPeriodAgainstTheFourth)
{
    // The third rate needs 2009: 未分配利润 goes from −50 to 65, and 115 / 50 is 230.00%. It carries a
    // percent sign, the first two rates do not. 股本 is not stored for 2009, so its third rate is a
    // dash.
    Cells("db_zich", "2012", {{"320100", 500}, {"321001", 100}, {"322001", 50}, {"323001", 30}, {"324001", 320}});
    Cells("db_zich", "2011", {{"320100", 400}, {"321001", 100}, {"323001", 20}, {"324001", 280}});
    Cells("db_zich", "2010", {{"320100", 200}, {"321001", 100}, {"322001", 25}, {"323001", 10}, {"324001", 65}});
    Cells("db_zich", "2009", {{"320100", 160}, {"322001", 20}, {"323001", 5}, {"324001", -50}});
    // A fifth period that must leave no trace in the cells: the table shows three and reads a
    // fourth for the last rate.
    Cells("db_zich", "2008", {{"320100", 1}});
    TAnalysisContext &ctx = Use("2012年", {"2011年", "2010年", "2009年", "2008年"});

    const std::optional<TExhibitTable> table = MakeEquityChangeTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Title, "所有者权益变化表");
    const QList<QStringList> expected{
        {"所有者权益合计", "500.00", "25.00", "400.00", "100.00", "200.00", "25.00%"},
        {"股本", "100.00", "0.00", "100.00", "0.00", "100.00", "-"},
        {"资本公积", "50.00", "-", "0.00", "-100.00", "25.00", "25.00%"},
        {"盈余公积", "30.00", "50.00", "20.00", "100.00", "10.00", "100.00%"},
        {"未分配利润", "320.00", "14.29", "280.00", "330.77", "65.00", "230.00%"},
    };
    EXPECT_EQ(TableTexts(*table), expected);

    // One comparison period and one decimal: the rates follow FloatPattern, the last one is a dash.
    Use("2012年", {"2011年"}).ApplyDecimalPlaces(1);
    EXPECT_EQ(TableTexts(*MakeEquityChangeTable())[0], QStringList({"所有者权益合计", "500.0", "25.0", "400.0", "-"}));

    ctx.TableEnabled[10].clear();
    EXPECT_FALSE(MakeEquityChangeTable());
}

TEST_P(ExhibitTest, BalanceTablesReadTheirCompaniesAndBuildersWriteToTheRunningReport)
{
    const QString other = QStringLiteral("E002");
    Cells("db_zich", "2012", {{"100100", 100}, {"110100", 40}, {"200100", 60}, {"320100", 40}});
    Cells("db_zich", "2011", {{"100100", 90}, {"110100", 30}, {"200100", 50}, {"320100", 40}});
    SetStatementCells("db_zich", other, "2012", {{"100100", 7}, {"110100", 3}, {"200100", 2}, {"320100", 5}});
    TAnalysisContext &ctx = Use("2012年", {"2011年"});
    // Opening the periods takes a snapshot of E001 alone; the second company's cells need this
    // further call before a table can read them.
    CacheGroupStatements({Co, other}, false);
    ctx.CompareCorpCode = other;

    // The structure tables read the comparison company, the growth tables the current one.
    EXPECT_EQ(TableTexts(*MakeAssetStructureTable())[0][1], "7.00");
    EXPECT_EQ(TableTexts(*MakeCurrentAssetStructureTable())[0][1], "3.00");
    EXPECT_EQ(TableTexts(*MakeLiabilityEquityStructureTable())[0][1], "7.00");
    EXPECT_EQ(TableTexts(*MakeMainAssetChangeTable())[0][1], "40.00");
    EXPECT_EQ(TableTexts(*MakeLiabilityChangeTable())[0][1], "60.00");
    EXPECT_EQ(TableTexts(*MakeEquityChangeTable())[0][1], "40.00");

    TReportOutput &output = reportOutput();
    output.ReportToHtml = true;
    output.HtmlWriter = std::make_unique<TOut2Html>(output);
    output.HtmlWriter->BeginDocument(QStringLiteral("报告"));
    // With its switch off, this table's builder is called like the others below but must write
    // nothing.
    ctx.TableEnabled[8].clear();
    BuildAssetStructureTable();
    BuildCurrentAssetStructureTable();
    BuildMainAssetChangeTable();
    BuildLiabilityEquityStructureTable();
    BuildLiabilityChangeTable();
    BuildEquityChangeTable();
    const QString body = output.HtmlWriter->BodyLines().join(u'\n');
    // The title is matched together with the marks around it, because 资产构成表 is also the end of
    // 流动资产构成表 and a plain search would find it there.
    const auto written = [&](const char *Title) { return body.contains(u'>' + QString::fromUtf8(Title) + u'<'); };
    for (const char *title :
         {"资产构成表", "流动资产构成表", "主要资产项目变化情况表", "负债变化情况表", "所有者权益变化表"})
        EXPECT_TRUE(written(title)) << title;
    EXPECT_FALSE(written("负债及权益构成表"));
}

TEST_P(ExhibitTest, BalanceTablesAreLeftOutWithoutAComparisonPeriod)
{
    Cells("db_zich", "2012", {{"100100", 100}, {"110100", 40}, {"200100", 60}, {"320100", 40}});
    // 2012 has figures for all six tables, so the missing comparison period alone decides that
    // none is made.
    Use("2012年", {});
    EXPECT_FALSE(MakeAssetStructureTable());
    EXPECT_FALSE(MakeCurrentAssetStructureTable());
    EXPECT_FALSE(MakeMainAssetChangeTable());
    EXPECT_FALSE(MakeLiabilityEquityStructureTable());
    EXPECT_FALSE(MakeLiabilityChangeTable());
    EXPECT_FALSE(MakeEquityChangeTable());
}
