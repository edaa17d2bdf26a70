/*
 * Checks two growth tables built from balance-sheet and income-statement cells: a trend table with
 * rates in percent and a capability table with growth as fractions. Each test writes cells, sets
 * the analysis context with Use or UseCumulative, builds the tables and compares their texts row
 * by row. The two differ on a zero base: the trend table writes "-" in the rate cell, while the
 * capability table is withheld as a whole. They also read 净利润 from different items, 430100 for the
 * trend and 440100 for the capability.
 */
#include "exhibit_fixture.h"

#include "exhibits/tables_development.h"
#include "analysis/statement_snapshot.h"

namespace {

class DevelopmentTablesTest : public ExhibitTest {
protected:
    // Year-to-date months of 2012: the analysis month, then the comparison months.
    static TAnalysisContext &UseCumulative(const QString &Analysis, const QStringList &Compares)
    {
        // Use sets up a yearly context first, and the period kind and periods are then replaced by
        // the cumulative ones. The statements are cached last, since CacheGroupStatements takes
        // the mode, which has to match the periods the tables will read.
        TAnalysisContext &ctx = Use(QStringLiteral("2012年"), {QStringLiteral("2011年")});
        const QString kind = QStringLiteral("月份累计");
        ctx.SetPeriodKind(kind);
        ctx.FillPeriods(kind, Analysis, Compares);
        CacheGroupStatements({Co}, ctx.CumulativeMode);
        return ctx;
    }
};

TEST_P(DevelopmentTablesTest, TrendTableRatesEveryShownPeriodAlikeAndAgainstTheNextOneRead)
{
    Cells("db_zich", "2012", {{"320100", 1200}});
    Cells("db_zich", "2011", {{"320100", 1000}});
    Cells("db_zich", "2010", {{"320100", 800}});
    Cells("db_zich", "2009", {{"320100", 40}});
    Cells("db_lir", "2012", {{"430100", 300}, {"401003", 5000}});
    Cells("db_lir", "2011", {{"430100", 200}, {"401003", 4000}});
    Cells("db_lir", "2010", {{"430100", -100}, {"401003", 4000}});
    Cells("db_lir", "2009", {{"430100", 50}});
    // Four periods are read and three shown. 2009 serves as the base of the 2010 rate: (800 - 40)
    // / 40 gives 1,900.00. Its missing revenue counts as a zero base, which gives the "-" in the
    // last row.
    TAnalysisContext &ctx = Use("2012年", {"2011年", "2010年", "2009年"});

    const std::optional<TExhibitTable> table = MakeDevelopmentTrendTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Title, "发展趋势表");
    EXPECT_EQ(table->Kind, TExhibitTableKind::Growth);
    EXPECT_EQ(table->SubHeaders, QStringList({"数值(万元)", "增长率(%)"}));
    // Rates in FloatPattern (thousands grouped, no "%"); a negative base gives the sign of the change.
    EXPECT_EQ(TableTexts(*table), QList<QStringList>({
                                      {"权益资本", "1,200.00", "20.00", "1,000.00", "25.00", "800.00", "1,900.00"},
                                      {"净利润", "300.00", "50.00", "200.00", "300.00", "-100.00", "-300.00"},
                                      {"销售收入", "5,000.00", "25.00", "4,000.00", "0.00", "4,000.00", "-"},
                                  }));

    // An empty entry in TableEnabled switches a table off. Entry 24 gates this one, so no table
    // comes back although the figures are unchanged.
    ctx.TableEnabled[24].clear();
    EXPECT_FALSE(MakeDevelopmentTrendTable());
}

TEST_P(DevelopmentTablesTest, CapabilityShowsGrowthAsFractionsAndTheNetProfitInTheMoneyUnit)
{
    // Both 净利润增长率 and 可动用资金总额 come from 440100. The growth (150 - 100) / 100 appears as 0.50, not
    // as 50.00.
    Cells("db_lir", "2012", {{"401003", 1120}, {"440100", 150}});
    Cells("db_lir", "2011", {{"401003", 1000}, {"440100", 100}});
    Cells("db_zich", "2012", {{"320100", 1000}});
    Cells("db_zich", "2011", {{"320100", 800}});
    TAnalysisContext &ctx = Use("2012年", {"2011年"});
    // No gate: the four-abilities report decides.
    for (QString &on : ctx.TableEnabled)
        on.clear();
    // The cells hold 万元, so the unit 元 multiplies the funds row by 10,000: 150 shows as
    // 1,500,000.00. The growth rows are ratios and do not change with the unit.
    ctx.SetMoneyUnit(QStringLiteral("元"));

    const std::optional<TExhibitTable> table = MakeDevelopmentCapabilityTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Title, "发展能力指标");
    EXPECT_EQ(table->Kind, TExhibitTableKind::Indicator);
    EXPECT_EQ(table->Headers, QStringList({"项目名称", "2012年", "2011年"}));
    // One comparison period: nothing older to compare period 1 with.
    EXPECT_EQ(TableTexts(*table), QList<QStringList>({
                                      {"营业收入增长率", "0.12", "-"},
                                      {"净利润增长率", "0.50", "-"},
                                      {"资本增长性", "0.25", "-"},
                                      {"可动用资金总额", "1,500,000.00", "1,000,000.00"},
                                  }));
}

TEST_P(DevelopmentTablesTest, CapabilityIsLeftOutForAZeroBaseOfAShownGrowthOnly)
{
    // Growth is divided by the absolute value of the older figure: 2012 gives (5 + 10) / 10 = 1.50
    // and 2011 gives (-10 - 20) / 20 = -1.50.
    Cells("db_lir", "2012", {{"401003", 1120}, {"440100", 5}});
    Cells("db_lir", "2011", {{"401003", 1000}, {"440100", -10}});
    Cells("db_lir", "2010", {{"401003", 800}, {"440100", 20}});
    Cells("db_lir", "2009", {{"401003", 500}, {"440100", 10}});
    Cells("db_zich", "2012", {{"320100", 1000}});
    Cells("db_zich", "2011", {{"320100", 800}});
    // The same equity as in 2011 gives a growth of 0.00. An unchanged figure is a valid result and
    // must not be confused with a zero base.
    Cells("db_zich", "2010", {{"320100", 800}});
    Cells("db_zich", "2009", {{"320100", 400}});
    // 2008 has no figures: it is the base of no shown growth.
    const QStringList compares{"2011年", "2010年", "2009年", "2008年"};
    Use("2012年", compares);

    std::optional<TExhibitTable> table = MakeDevelopmentCapabilityTable();
    ASSERT_TRUE(table);
    // A rise from a loss of 10 to a profit of 5 is a rise.
    EXPECT_EQ(TableTexts(*table), QList<QStringList>({
                                      {"营业收入增长率", "0.12", "0.25", "0.60"},
                                      {"净利润增长率", "1.50", "-1.50", "1.00"},
                                      {"资本增长性", "0.25", "0.00", "1.00"},
                                      {"可动用资金总额", "5.00", "-10.00", "20.00"},
                                  }));

    // A zero net profit of the comparison period, or of period 3 as the base of the last column.
    Cells("db_lir", "2009", {{"440100", 0}});
    // The context is set again so that the table is built from the changed cell. Growth of 2010
    // would now divide by zero, and this one cell withholds the whole table.
    Use("2012年", compares);
    EXPECT_FALSE(MakeDevelopmentCapabilityTable());
    // 2009 gets its 10 back, which leaves the zero of 2011, the base of the first column, as the
    // sole reason for the missing table.
    Cells("db_lir", "2009", {{"440100", 10}});
    Cells("db_lir", "2011", {{"440100", 0}});
    Use("2012年", compares);
    EXPECT_FALSE(MakeDevelopmentCapabilityTable());
}

TEST_P(DevelopmentTablesTest, CumulativeMonthsReadTheYearToDateStatementOfEachPeriod)
{
    const QString m6 = QStringLiteral("fd_month6"), m3 = QStringLiteral("fd_month3");
    Cells("db_lirc", "2012", {{"401003", 600}, {"430100", 80}, {"440100", 60}}, m6);
    Cells("db_lirc", "2012", {{"401003", 300}, {"430100", 50}, {"440100", 40}}, m3);
    // A decoy in the statement that is not cumulative: if the tables read db_lir in this mode,
    // June would show 1 instead of 600, 80 and 60.
    Cells("db_lir", "2012", {{"401003", 1}, {"430100", 1}, {"440100", 1}}, m6);
    // Equity still comes from db_zich in cumulative mode, from the month's own column: 500 against
    // 400 is a rise of 25.00.
    Cells("db_zich", "2012", {{"320100", 500}}, m6);
    Cells("db_zich", "2012", {{"320100", 400}}, m3);
    UseCumulative("2012年06月", {"2012年03月"});

    const std::optional<TExhibitTable> trend = MakeDevelopmentTrendTable();
    ASSERT_TRUE(trend);
    EXPECT_EQ(trend->Headers, QStringList({"项目名称", "2012年1-6月", "2012年1-3月"}));
    EXPECT_EQ(TableTexts(*trend), QList<QStringList>({
                                      {"权益资本", "500.00", "25.00", "400.00", "-"},
                                      {"净利润", "80.00", "60.00", "50.00", "-"},
                                      {"销售收入", "600.00", "100.00", "300.00", "-"},
                                  }));

    // The funds of the comparison period are its own, not the analysis month's of its year.
    const std::optional<TExhibitTable> capability = MakeDevelopmentCapabilityTable();
    ASSERT_TRUE(capability);
    // Net profit growth is (60 - 40) / 40 = 0.50 from 440100, whereas the trend table above got
    // 60.00 from 430100's 80 and 50.
    EXPECT_EQ(TableTexts(*capability), QList<QStringList>({
                                           {"营业收入增长率", "1.00", "-"},
                                           {"净利润增长率", "0.50", "-"},
                                           {"资本增长性", "0.25", "-"},
                                           {"可动用资金总额", "60.00", "40.00"},
                                       }));
}

// Runs each test of the suite once per engine returned by testEngines().
INSTANTIATE_TEST_SUITE_P(Engines, DevelopmentTablesTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
