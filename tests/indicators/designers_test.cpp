/*
 * Checks the designers for charts, user-defined tables and reports, from rules on literal values
 * up to what is stored in a database. The plain TEST cases need no data; the DesignersDbTest cases
 * load a sample company, fill the shared analysis context and run against each engine the suite is
 * given. There, designer items become table rows or chart data, and these become formatted cells
 * or series that are compared with figures worked out from the sample. A test that edits statement
 * rows by SQL caches the statements again before it reads cells. The shared context and chart data
 * are reset after each database test, so none depends on another.
 */
#include "items_fixture.h"

#include "analysis/statement_snapshot.h"
#include "indicators/custom_table.h"
#include "indicators/designer_chart.h"
#include "indicators/chart_table_viewer.h"
#include "indicators/report_composer.h"
#include "indicators/user_defined_store.h"

#include <cmath>

namespace {

// An item is a shown name, a key made of code, "&" and name, and the table that holds the code.
// Revenue also serves as the base of the share columns further down.
const TDesignerItem kRevenue{QStringLiteral("营业收入"), QStringLiteral("401003&营业收入"), QStringLiteral("db_lir")};
const TDesignerItem kCost{QStringLiteral("营业成本"), QStringLiteral("401504&营业成本"), QStringLiteral("db_lir")};
// An indicator shown in per cent whose formula is the constant 0.1234.
const TDesignerItem kConstantPercent{QStringLiteral("常数"), QStringLiteral("00.1234&常数"), QStringLiteral("db_YunSuan&1")};

// Gives the fields of the first record with this itemid as text, in the table's column order. The
// table name is joined into the SQL, since a name cannot be bound as a parameter, while the id is
// bound.
QStringList row(const QString &Table, const QString &ItemId)
{
    QStringList out;
    const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select * from ") + Table + QStringLiteral(" where itemid = ?"), {ItemId});
    // The row count is part of the loop condition, so an id without a record gives an empty list
    // instead of a read of row 0.
    for (int c = 0; d.rowCount() > 0 && c < d.fieldCount(); ++c)
        out << d.asString(0, c);
    return out;
}

// A values matrix as plain doubles (long double lists do not compare reliably as lists).
QList<QList<double>> plain(const TDbParam &Data)
{
    QList<QList<double>> out;
    for (const TParam &r : Data) {
        QList<double> row;
        // A NaN stays a NaN through the cast. As NaN never equals itself, missing points have to
        // be tested with std::isnan and not by comparing whole lists.
        for (long double v : r)
            row << double(v);
        out << row;
    }
    return out;
}
using Doubles = QList<QList<double>>;

// Reads the first field of the first row, so the statement has to put its number there, as a
// select count(*) does.
int count(const QString &Sql, const QVariantList &Params = {})
{
    return int(Tdm::OpenSQL(Sql, Params).asInteger(0, 0));
}

} // namespace

// Chart rules without values.

TEST(DesignerChartRules, OneItemOverSeveralYearsAndSubPeriodsIsRegroupedByYear)
{
    // Each label is split after its year: the years become the series and the months the
    // categories. The four values then fill the grid year by year, {1, 2} for 2007 and {3, 4} for
    // 2008.
    const TDesignerChart months = RegroupPeriods({"2007年01月", "2007年02月", "2008年01月", "2008年02月"}, {1, 2, 3, 4}, "华信");
    EXPECT_EQ(months.SeriesNames, (QStringList{"2007", "2008"}));
    EXPECT_EQ(months.Categories, (QStringList{"01月", "02月"}));
    EXPECT_EQ(plain(months.Data), (Doubles{{1, 2}, {3, 4}}));
    // A pair that is not listed has no point, not one at 0.
    const TDesignerChart gap = RegroupPeriods({"2007年01月", "2008年01月", "2008年02月"}, {1, 3, 4}, "华信");
    // 2008 has both months and keeps 3 and 4. 2007 lists only the first month, so its second place
    // exists in the grid but holds NaN.
    EXPECT_EQ(plain(gap.Data)[1], (QList<double>{3, 4}));
    EXPECT_EQ(plain(gap.Data)[0][0], 1);
    EXPECT_TRUE(std::isnan(plain(gap.Data)[0][1]));
    // Year ends are one series named after the company.
    const TDesignerChart years = RegroupPeriods({"2007年", "2008年"}, {5, 6}, "华信");
    // Labels without a month leave nothing to regroup by, so they stay whole as categories and the
    // values form a single row.
    EXPECT_EQ(years.SeriesNames, QStringList{"华信"});
    EXPECT_EQ(years.Categories, (QStringList{"2007年", "2008年"}));
    EXPECT_EQ(plain(years.Data), (Doubles{{5, 6}}));
}

// Runs UpdateChartOptions over a table of starting options and expected results, compared as whole
// values, so a flag that changes unasked fails as well.
TEST(DesignerChartRules, OptionTable)
{
    using K = TChartKindButton;
    struct Case {
        // The number of periods, then the number of items; {1, 3} is three items in one period.
        int P, I;
        K Kind;
        bool ByTime;
        TChartOptions Before;
        TChartOptions After;
    };
    const TChartOptions allOn{};
    const Case cases[] = {
        // Nothing picked: everything enabled.
        {0, 0, K::Line, true, {false, false, false, false, false, K::Line, true}, {true, true, true, true, true, K::Line, true}},
        // One item in one period: a bar, neither line nor composition.
        {1, 1, K::Line, true, allOn, {false, true, false, true, true, K::Bar, true}},
        // Several items in one period: no line.
        {1, 3, K::Bar, true, allOn, {false, true, true, true, true, K::Bar, true}},
        // Several items over several periods as lines: by period only.
        {3, 2, K::Line, false, allOn, {true, true, true, true, false, K::Line, true}},
        // One item over several periods as lines.
        {3, 1, K::Line, false, {true, true, true, false, true, K::Line, false}, {true, true, true, true, false, K::Line, true}},
        // One item over several periods as bars: both axes.
        {3, 1, K::Bar, false, {true, true, true, false, false, K::Bar, false}, {true, true, true, true, true, K::Bar, false}},
    };
    for (const Case &c : cases) {
        TChartOptions o = c.Before;
        // Kind and ByTime of the case overwrite those inside Before, so only the five flags of
        // Before count as a start. The fourth case begins with allOn but enters with ByTime false,
        // and the expected true shows that the update itself turned it back.
        o.Kind = c.Kind;
        o.ByTime = c.ByTime;
        UpdateChartOptions(o, c.P, c.I);
        EXPECT_EQ(o, c.After) << "P=" << c.P << " I=" << c.I;
    }
    // The first item added to one listed period switches to bars.
    TChartOptions added;
    ApplyItemAdded(added, 1, 1);
    // The same result as the table's case of one item in one period, this time reached from
    // default options.
    EXPECT_EQ(added, (TChartOptions{false, true, false, true, true, K::Bar, true}));
}

// DrawChart may leave a series out but keeps the title, so a chart with nothing to draw still says
// what it is about.
TEST(DesignerChartRules, DrawingLeavesOutConstantLinesAndNegativePies)
{
    // The first series is 0 throughout and is dropped; the second rises from 1 to 2 and stays. The
    // surviving series must keep its own name, so names and data have to be dropped together.
    TDesignerChart lines{QStringLiteral("图"), 0, {"甲", "乙"}, {"2011年", "2012年"}, {{0, 0}, {1, 2}}};
    TChartDescription d = DrawChart(lines, {400, 300});
    ASSERT_EQ(d.Series.size(), 1);
    EXPECT_EQ(d.Series[0].Title, QStringLiteral("乙"));
    EXPECT_EQ(d.Title, QStringList{"图"});
    // Being constant is what counts, not being 0: a line that stays at 3 is left out too, and no
    // series remains.
    lines.Data = {{3, 3}, {0, 0}};
    EXPECT_TRUE(DrawChart(lines, {400, 300}).Series.isEmpty());

    // Kind 5 is a pie. Its first series holds -1, which cannot be a slice, so nothing is drawn,
    // and the valid second series does not take its place.
    TDesignerChart pie{QStringLiteral("构成"), 5, {"甲", "乙"}, {"A", "B"}, {{1, -1}, {1, 1}}};
    d = DrawChart(pie, {400, 300});
    EXPECT_TRUE(d.Series.isEmpty());
    EXPECT_EQ(d.Title, QStringList{"构成"});
    // Only the first series of a pie is drawn, with its shares as marks.
    pie.Data = {{1, 3}, {5, 5}};
    d = DrawChart(pie, {400, 300});
    ASSERT_EQ(d.Series.size(), 1);
    EXPECT_EQ(d.Series[0].Kind, TChartSeriesKind::Pie);
    ASSERT_EQ(d.Series[0].Points.size(), 2);
    // The point keeps the raw value 1; the share appears only in the mark. For the second point
    // that is 3 / (1 + 3) = 75 %.
    EXPECT_EQ(d.Series[0].Points[0].Value, 1);
    EXPECT_EQ(d.Series[0].Points[1].Mark, QStringLiteral("75 %"));
}

// White would vanish on a white background, so no input from 0 to 15 may give it.
TEST(DesignerChartRules, RandomColourIsNeverWhite)
{
    int silver = 0;
    for (int r = 0; r < 16; ++r) {
        EXPECT_NE(RandomColorOf(r), QColor(Qt::white)) << r;
        silver += RandomColorOf(r) == QColor(0xC0, 0xC0, 0xC0) ? 1 : 0;
    }
    // Two of the sixteen inputs share silver, so they do not give sixteen different colours.
    EXPECT_EQ(silver, 2);
    EXPECT_EQ(RandomColorOf(9), QColor(Qt::red)); // 0x0000FF in blue-green-red
    // These draws are a sample of the random version; the loop above is the one that goes through
    // the inputs one by one.
    for (int i = 0; i < 50; ++i)
        EXPECT_NE(RandomColor(), QColor(Qt::white));
}

TEST(CustomTableColumns, KindsAndPeriods)
{
    // Periods run from newest to oldest, and the column list runs parallel to them, naming the
    // field to read for each period.
    const QStringList years{"2012", "2011", "2010"};
    const QStringList columns{"fd_year", "fd_year", "fd_year"};
    // Two kinds over three periods with a difference: the newest two periods, two kinds each.
    int n = 3;
    // The count goes in as 3 and comes back as 2: a difference needs an earlier period, so 2010
    // serves only as the one 2011 is compared with. Two periods with two kinds make four columns,
    // grouped by period: 2012 actual, 2012 difference, 2011 actual, 2011 difference.
    const TArrAtrributeType cols = GetTableCol(n, ChosenKinds({0, 1}, {}), years, columns, "100001");
    EXPECT_EQ(n, 2);
    ASSERT_EQ(cols.size(), 4);
    EXPECT_EQ(cols[0].Caption, QStringLiteral("实际数"));
    EXPECT_EQ(cols[1].Caption, QStringLiteral("差值"));
    EXPECT_EQ(cols[1].Year, QStringLiteral("2012"));
    EXPECT_EQ(cols[1].PriorYear, QStringLiteral("2011"));
    EXPECT_EQ(cols[3].Year, QStringLiteral("2011"));
    EXPECT_EQ(cols[3].PriorYear, QStringLiteral("2010"));
    // One period with a growth kind gives no column.
    n = 1;
    // Growth has nothing to compare with when there is a single period, so the result is empty
    // rather than a column of N/A.
    EXPECT_TRUE(GetTableCol(n, ChosenKinds({2}, {}), years, columns, "100001").isEmpty());
    // A share compares with its own period.
    n = 1;
    // Kind 3 divides by a base item of the same period, so one period is enough and PriorYear
    // equals the column's own year.
    const TArrAtrributeType share = GetTableCol(n, ChosenKinds({3}, "401003&营业收入$db_lir"), years, columns, "100001");
    ASSERT_EQ(share.size(), 1);
    EXPECT_EQ(share[0].PriorYear, QStringLiteral("2012"));
    EXPECT_EQ(share[0].BaseSpec, QStringLiteral("401003&营业收入$db_lir"));
}

TEST(CustomTableColumns, ColumnTypeText)
{
    // Spaces around the key and the table name are trimmed, but the one inside the name stays,
    // because it belongs to the key.
    const QString spec = BaseSpecOf({"营业收入", " 401003&营业 收入 ", "db_lir "});
    EXPECT_EQ(spec, QStringLiteral("401003&营业 收入$db_lir"));
    EXPECT_EQ(BaseNameOf({"营业收入", "401003&营业 收入", "db_lir"}), QStringLiteral("营业收入"));
    // The base is written only when kind 3 is among the kinds; with {0, 2} the same spec is left
    // out. Each part ends with a comma, the last one too.
    EXPECT_EQ(ColumnTypeText({0, 3}, spec), QStringLiteral("0,3,401003&营业 收入$db_lir,"));
    EXPECT_EQ(ColumnTypeText({0, 2}, spec), QStringLiteral("0,2,"));
    // Reading reverses this: the numbers become kinds, the part with the item key becomes the
    // base, and the closing comma adds no empty kind.
    const TColumnType read = ParseColumnType(QStringLiteral("0,3,401003&营业收入$db_lir,"));
    EXPECT_EQ(read.Kinds, (QList<int>{0, 3}));
    EXPECT_EQ(read.BaseSpec, QStringLiteral("401003&营业收入$db_lir"));
    EXPECT_EQ(ParseColumnType(QStringLiteral("0,2,")).Kinds, (QList<int>{0, 2}));
}

// With the sample company's statements (2011 has no operating revenue).
class DesignersDbTest : public ItemsDbTest {
protected:
    // The order matters: the sample rows are loaded and the context has its company before
    // CacheGroupStatements runs, which is given the code set just above.
    void SetUp() override
    {
        ItemsDbTest::SetUp();
        LoadFixtureFolder(ReportFixtureFolder());
        TAnalysisContext &ctx = analysisContext();
        ctx = TAnalysisContext{};
        ctx.ApplyShownDefaults();
        ctx.CurCorpCode = QStringLiteral("100001");
        ctx.CurCorpName = QStringLiteral("华信机械有限公司");
        CacheGroupStatements({ctx.CurCorpCode}, false);
    }
    // Both objects outlive a test, so they are set back to defaults here; otherwise periods or
    // items chosen in one test would show up in the next.
    void TearDown() override
    {
        analysisContext() = TAnalysisContext{};
        chartData() = TChartData{};
        ItemsDbTest::TearDown();
    }
    // Makes a column of the sample company that reads whole years. Base matters only for kind 3;
    // tests for months replace the two column names afterwards.
    static TAtrributeType column(int Kind, const QString &Year, const QString &Prior, const QString &Base = {})
    {
        TAtrributeType c;
        c.Kind = Kind;
        c.Year = Year;
        c.Column = QStringLiteral("fd_year");
        c.PriorYear = Prior;
        c.PriorColumn = QStringLiteral("fd_year");
        c.Company = QStringLiteral("100001");
        c.BaseSpec = Base;
        return c;
    }
};

TEST_P(DesignersDbTest, CellsOfUserDefinedTables)
{
    const TRecordItem revenue = TableRowsOf({kRevenue})[0];
    const TRecordItem cost = TableRowsOf({kCost})[0];
    const TRecordItem percent = TableRowsOf({kConstantPercent})[0];
    EXPECT_EQ(revenue.Name, QStringLiteral("营业收入"));
    // Kind 0 is the figure itself, 1 the difference from the prior period, 2 the growth and 3 the
    // share of a base. Prior is given here too, though kind 0 does not use it.
    EXPECT_EQ(CustomTableCell(revenue, column(0, "2012", "2011")), QStringLiteral("23,000.00"));
    // The sample's 2011 stores 主营业务收入 but no 营业收入 row: it reads the figure a report's
    // pre-processing stores of it, before any report as after one, not N/A nor 0.
    EXPECT_EQ(CustomTableCell(revenue, column(2, "2012", "2011")), QStringLiteral("15.00%"));
    // 23,000 - 20,000 = 3,000, and the growth above is 3,000 / 20,000 = 15 %.
    EXPECT_EQ(CustomTableCell(revenue, column(1, "2012", "2011")), QStringLiteral("3,000.00"));
    EXPECT_EQ(CustomTableCell(revenue, column(0, "2011", "2010")), QStringLiteral("20,000.00"));
    // 16,300 in 2012 against 14,400 in 2011: 1,900 / 14,400 = 13.19 %.
    EXPECT_EQ(CustomTableCell(cost, column(2, "2012", "2011")), QStringLiteral("13.19%"));
    EXPECT_EQ(CustomTableCell(percent, column(0, "2012", "2011")), QStringLiteral("12.34%"));
    // A quotient without a divisor is no figure, not 0.00.
    const TRecordItem noDivisor = TableRowsOf({{"无除数", "01/00&无除数", "db_YunSuan&0"}})[0];
    EXPECT_EQ(CustomTableCell(noDivisor, column(0, "2012", "2011")), QStringLiteral("N/A"));
    // Shares: of revenue; of a zero base; of an indicator.
    const QString base = BaseSpecOf(kRevenue);
    // Cost over revenue of the same year: 16,300 / 23,000 = 70.87 %.
    EXPECT_EQ(CustomTableCell(cost, column(3, "2012", "2012", base)), QStringLiteral("70.87%"));
    // The base here is the 2011 revenue that has no row of its own: 14,400 / 20,000 = 72 %. If it
    // were read as 0 there would be no share.
    EXPECT_EQ(CustomTableCell(cost, column(3, "2011", "2011", base)), QStringLiteral("72.00%"));
    // An indicator that is already a ratio has no share of revenue, so the cell is N/A and not a
    // small percentage.
    EXPECT_EQ(CustomTableCell(percent, column(3, "2012", "2012", base)), QStringLiteral("N/A"));
    // Each result row starts with the item's name, followed by one cell per column in the order
    // given.
    const TDbItem cells = BuildCustomTableCells({revenue, cost}, {column(0, "2012", "2011"), column(1, "2012", "2011")});
    EXPECT_EQ(cells, (TDbItem{{"营业收入", "23,000.00", "3,000.00"}, {"营业成本", "16,300.00", "1,900.00"}}));
}

// A month whose income statement holds nothing has no revenue of 0, no fall of 100 % and no
// indicator made of it; its balance sheet reads as it is.
TEST_P(DesignersDbTest, AMonthWithoutFlowsHasNoneInAUserDefinedTable)
{
    // Clears the third month in all income statement rows of the company's 2012, and leaves the
    // balance sheet table alone.
    Tdm::ExecSQL("update db_lir set fd_month3 = null where fd_comcode = '100001' and fd_date = '2012'");
    // The cells are to be built from the changed rows, so the statements cached in SetUp are
    // replaced first.
    CacheGroupStatements({QStringLiteral("100001")}, false);
    // Takes a yearly column of 2012 and points both sides at months, so the comparison is between
    // two months of one year.
    const auto month = [](int Kind, int Month, int Prior) {
        TAtrributeType c = column(Kind, "2012", "2012");
        c.Column = QStringLiteral("fd_month%1").arg(Month);
        c.PriorColumn = QStringLiteral("fd_month%1").arg(Prior);
        return c;
    };
    const TRecordItem cost = TableRowsOf({kCost})[0];
    const TRecordItem percent = TableRowsOf({kConstantPercent})[0];
    const TRecordItem assets = TableRowsOf({{"资产总计", "100100&资产总计", "db_zich"}})[0];
    EXPECT_NE(CustomTableCell(cost, month(0, 2, 1)), QStringLiteral("N/A"));
    // The figure, its difference and its growth are all missing. A null taken as 0 would show 0.00
    // and a fall of 100 %.
    for (int kind : {0, 1, 2})
        EXPECT_EQ(CustomTableCell(cost, month(kind, 3, 2)), QStringLiteral("N/A")) << kind;
    // Month 4 has a figure, but the month it is compared with has none, so there is no growth
    // either.
    EXPECT_EQ(CustomTableCell(cost, month(2, 4, 3)), QStringLiteral("N/A"));
    EXPECT_NE(CustomTableCell(assets, month(0, 3, 2)), QStringLiteral("N/A"));
    // An indicator of figures of no statement keeps its value.
    EXPECT_EQ(CustomTableCell(percent, month(0, 3, 2)), QStringLiteral("12.34%"));
}

// A table of months read as the table designer builds it: a month whose income statement holds
// only 0 has none of its figures, a line without a number and a total left without one are N/A in
// their own row and in the indicators built on them, a typed 0 is a figure, and the balance sheet
// of the month without flows reads as it is.
TEST_P(DesignersDbTest, ATableOfMonthsLeavesOutWhatItsPeriodsLack)
{
    // Each update makes a different gap: a whole month at 0, one line without a number, a total
    // without a number and a single line typed as 0. Only the last may still be shown as a figure.
    Tdm::ExecSQL("update db_lir set fd_month3 = 0 where fd_comcode = '100001' and fd_date = '2012'");
    Tdm::ExecSQL("update db_lir set fd_month6 = null where fd_comcode = '100001' and fd_date = '2012' and fd_code = '401504'");
    Tdm::ExecSQL("update db_lir set fd_month9 = null where fd_comcode = '100001' and fd_date = '2012' and fd_code = '420100'");
    Tdm::ExecSQL("update db_lir set fd_month12 = 0 where fd_comcode = '100001' and fd_date = '2012' and fd_code = '401505'");
    CacheGroupStatements({QStringLiteral("100001")}, false);
    const TArrRecordItem rows = TableRowsOf({
        kRevenue,
        kCost,
        {"营业税金及附加", "401505&营业税金及附加", "db_lir"},
        {"营业利润", "420100&营业利润", "db_lir"},
        {"营业利润率", "420100@db_lir<basep>/401003@db_lir<basep>&营业利润率", "db_YunSuan&1"},
        {"成本率", "401504@db_lir<basep>/401003@db_lir<basep>&成本率", "db_YunSuan&1"},
        {"资产总计", "100100&资产总计", "db_zich"},
    });
    // Passed by reference, since GetTableCol may lower it. Kind 0 compares with nothing, so all
    // four periods keep their column.
    int periods = 4;
    // The four periods are months of the same year, newest first, so they differ only in the field
    // they read.
    const TArrAtrributeType columns =
        GetTableCol(periods, ChosenKinds({0}, {}), {"2012", "2012", "2012", "2012"},
                    {"fd_month12", "fd_month9", "fd_month6", "fd_month3"}, QStringLiteral("100001"));
    QList<int> withoutFigures;
    // Gaps spread only to what is built on them. In month 9 the profit is missing, so its margin
    // is N/A, while cost over revenue stays 1,564.14 / 2,207.07 = 70.87 %. In month 6 it is the
    // other way round: cost is missing and the margin is 280.40 / 1,858.59 = 15.09 %. The typed 0
    // in month 12 shows as 0.00.
    EXPECT_EQ(BuildCustomTableCells(rows, columns, &withoutFigures),
              (TDbItem{{"营业收入", "2,555.56", "2,207.07", "1,858.59", "N/A"},
                       {"营业成本", "1,811.11", "1,564.14", "N/A", "N/A"},
                       {"营业税金及附加", "0.00", "36.46", "30.71", "N/A"},
                       {"营业利润", "385.56", "N/A", "280.40", "N/A"},
                       {"营业利润率", "15.09%", "N/A", "15.09%", "N/A"},
                       {"成本率", "70.87%", "70.87%", "N/A", "N/A"},
                       {"资产总计", "16,200.00", "15,878.75", "15,557.50", "15,236.25"}}));
    // Row indexes with at least one missing cell. The first six all lack month 3; row 6, from the
    // balance sheet, is complete and not listed.
    EXPECT_EQ(withoutFigures, (QList<int>{0, 1, 2, 3, 4, 5}));
}

TEST_P(DesignersDbTest, FourArrangements)
{
    // The chart data is the shared object, and the options carry over from one arrangement to the
    // next, so the order of the steps below matters.
    TChartData &data = chartData();
    TChartOptions o;
    // One item, one period.
    FillChartData(data, {kRevenue}, {"2012年"});
    // ArrangeChart both reads and updates the options, which is why the flags can be checked after
    // the call.
    TDesignerChart c = ArrangeChart(data, o);
    EXPECT_EQ(c.Title, QStringLiteral("2012年营业收入图"));
    EXPECT_EQ(c.Kind, 1);
    EXPECT_EQ(c.SeriesNames, QStringList{"华信机械有限公司"});
    EXPECT_EQ(plain(c.Data), (Doubles{{23000}}));
    // With one item and one period there is nothing to swap between the axes, so neither direction
    // is offered.
    EXPECT_FALSE(o.ByTimeEnabled || o.ByItemEnabled);
    // One item over year ends: one series over the labels.
    FillChartData(data, {kCost}, {"2010年", "2011年", "2012年"});
    c = ArrangeChart(data, o);
    EXPECT_EQ(c.Title, QStringLiteral("营业成本变化图"));
    EXPECT_EQ(c.Categories, (QStringList{"2010年", "2011年", "2012年"}));
    EXPECT_EQ(plain(c.Data), (Doubles{{13000, 14400, 16300}}));
    // Several items, one period.
    o.Kind = TChartKindButton::Bar;
    FillChartData(data, {kRevenue, kCost}, {"2012年"});
    c = ArrangeChart(data, o);
    EXPECT_EQ(c.Title, QStringLiteral("多指标2012年对比图"));
    // With a single period the items move to the category axis and their values form one series.
    EXPECT_EQ(c.Categories, (QStringList{"营业收入", "营业成本"}));
    EXPECT_EQ(plain(c.Data), (Doubles{{23000, 16300}}));
    // Several items over several periods, by period and by item.
    FillChartData(data, {kRevenue, kCost}, {"2010年", "2011年", "2012年"});
    // Arranged by period, each item is a series over the three years.
    c = ArrangeChart(data, o);
    EXPECT_EQ(c.Title, QStringLiteral("多时期多指标比较图"));
    EXPECT_EQ(c.SeriesNames, (QStringList{"营业收入", "营业成本"}));
    // The sample's 2011 stores no 营业收入 row over its 主营业务收入: its point is the figure a report's
    // pre-processing stores, not one at 0.
    ASSERT_EQ(c.Data.size(), 2);
    EXPECT_EQ(plain(c.Data)[1], (QList<double>{13000, 14400, 16300}));
    EXPECT_EQ(plain(c.Data)[0], (QList<double>{18000, 20000, 23000}));
    EXPECT_TRUE(o.ByTimeEnabled);
    // Arranged by item, the same grid is turned: the years become the series, so row 2 holds
    // revenue and cost of 2012.
    o.ByTime = false;
    c = ArrangeChart(data, o);
    EXPECT_EQ(c.SeriesNames, (QStringList{"2010年", "2011年", "2012年"}));
    EXPECT_EQ(plain(c.Data)[2], (QList<double>{23000, 16300}));
    EXPECT_TRUE(o.ByTimeEnabled && o.ByItemEnabled);
    // The composition by item shows the period its title names.
    o.Kind = TChartKindButton::Pie;
    // A pie shows one series, so of the three periods only the latest is taken, and the title has
    // to name that same one.
    c = ArrangeChart(data, o);
    EXPECT_EQ(c.Title, QStringLiteral("多指标2012年构成图"));
    EXPECT_EQ(plain(c.Data), (Doubles{{23000, 16300}}));
    EXPECT_EQ(c.Kind, 5);
    // The calls above also leave their periods in the shared context; index 2 belongs to the third
    // label, 2012.
    EXPECT_EQ(analysisContext().PeriodColumns[2], QStringLiteral("fd_year"));
    EXPECT_EQ(analysisContext().PeriodKindWord, QStringLiteral("年"));
}

TEST_P(DesignersDbTest, SavedChartsAndTablesGetTheirCodesInOneTransaction)
{
    // The apostrophe in the title has to come back unchanged, which fails if the text is pasted
    // into the SQL unescaped.
    const TSavedCodes first = SaveChartDefinition(QStringLiteral("收入'成本"), "1", "0", {kRevenue, kCost}, 7);
    const TSavedCodes second = SaveChartDefinition(QStringLiteral("第二"), "0", "1", {kCost}, 7);
    EXPECT_EQ(first.Code, QStringLiteral("000001"));
    EXPECT_EQ(first.ItemId, QStringLiteral("000001"));
    EXPECT_EQ(second.Code, QStringLiteral("000002"));
    EXPECT_EQ(second.ItemId, QStringLiteral("000002"));
    EXPECT_EQ(SavedChart("000001").Title, QStringLiteral("收入'成本"));
    // The second argument is the type stored with the item rows, "0" for charts and "1" for
    // tables. Items come back in the order they were saved.
    EXPECT_EQ(SavedDefinitionItems("000001", "0"), (QList<TDesignerItem>{kRevenue, kCost}));

    const QString columnType = ColumnTypeText({0, 3}, BaseSpecOf(kRevenue));
    const TSavedCodes table = SaveTableDefinition(QStringLiteral("表'一"), columnType, {kCost, kRevenue}, 7);
    // Tables are numbered in a range of their own from 100001, so the two charts saved before do
    // not move the number.
    EXPECT_EQ(table.Code, QStringLiteral("100001"));
    EXPECT_EQ(table.ItemId, QStringLiteral("100001"));
    EXPECT_EQ(row("db_tabledefine", "100001"),
              (QStringList{"100001", "表'一", "表'一", "100001", "0,3,401003&营业收入$db_lir,", "7"}));
    EXPECT_EQ(SavedDefinitionItems("100001", "1"), (QList<TDesignerItem>{kCost, kRevenue}));

    // An item row that cannot be written (the second of two equal names, refused by an index)
    // leaves no definition behind.
    Tdm::ExecSQL(QStringLiteral("create unique index ux_refuse_item on db_itemdefine (itemid, itemname)"));
    // Both items have the same name under one itemid, so the first insert succeeds and the second
    // is refused. The call has to throw and take the first insert back with it.
    EXPECT_ANY_THROW(SaveChartDefinition(QStringLiteral("失败"), "0", "0", {kRevenue, kRevenue}, 7));
    EXPECT_ANY_THROW(SaveTableDefinition(QStringLiteral("失败"), "0,", {kRevenue, kRevenue}, 7));
    EXPECT_EQ(count("select count(*) from db_chartdefine"), 2);
    EXPECT_EQ(count("select count(*) from db_tabledefine"), 1);
    // Two items of the first chart, one of the second and two of the table; the failed saves add
    // none.
    EXPECT_EQ(count("select count(*) from db_itemdefine"), 5);
}

// A user sees their own entries and those of user 0, but may delete only their own.
TEST_P(DesignersDbTest, ListingAndDeletingSavedEntriesByTheirOwners)
{
    SaveChartDefinition(QStringLiteral("乙图"), "1", "0", {kRevenue}, 7);
    SaveChartDefinition(QStringLiteral("甲图"), "1", "0", {kCost}, 0);  // a system chart
    SaveChartDefinition(QStringLiteral("别人的图"), "1", "0", {kCost}, 9);
    // A table whose itemid text equals the first chart's.
    Tdm::ExecSQL(QStringLiteral("insert into db_tabledefine (tablecode, tablename, title, itemid, Columntype, userid) "
                                "values ('100001', 't', 't', '000001', '0,', '7')"));
    Tdm::ExecSQL(QStringLiteral("insert into db_itemdefine (itemid, itemname, itemcode, itemtable, type, userid) "
                                "values ('000001', 't', '1&t', 'db_lir', '1', '7')"));
    QStringList titles;
    for (const TSavedEntry &e : ListSavedEntries(TSavedKind::Chart, 7))
        titles << e.Text + u'/' + e.Key;
    // Three charts are stored; the one of user 9 is not listed for user 7.
    EXPECT_EQ(titles.size(), 2);
    EXPECT_TRUE(titles.contains(QStringLiteral("乙图/000001")));
    EXPECT_TRUE(titles.contains(QStringLiteral("甲图/000002")));

    // Refused because the chart is the system's; the next one is refused because it belongs to
    // user 9.
    EXPECT_FALSE(DeleteSavedEntry(TSavedKind::Chart, "000002", 7));
    EXPECT_FALSE(DeleteSavedEntry(TSavedKind::Chart, "000003", 7));
    EXPECT_TRUE(DeleteSavedEntry(TSavedKind::Chart, "000001", 7));
    EXPECT_EQ(count("select count(*) from db_chartdefine"), 2);
    // The chart and the table share the itemid 000001, so the delete has to go by type as well.
    // Without that the table would lose its items.
    EXPECT_EQ(count("select count(*) from db_itemdefine where itemid = '000001' and type = '0'"), 0);
    EXPECT_EQ(count("select count(*) from db_itemdefine where itemid = '000001' and type = '1'"), 1);
    EXPECT_EQ(SavedTable("000001").Title, QStringLiteral("t"));

    // A saved text: only the user's own rows of the content code go.
    Tdm::ExecSQL(QStringLiteral("insert into db_ZiDingYiZT (fd_code, fd_name, Fd_modleName, fd_namec, type, userid) "
                                "values ('500001', 'o', '毛利对象', 'a+b', '1', '0')"));
    // Two users hold a row for the same content code, so a delete by code alone would take both.
    for (const char *user : {"7", "9"})
        Tdm::ExecSQL(QStringLiteral("insert into db_contentdefine (contentcode, units, istable, ischart, iscontent, userid) "
                                    "values ('500001', '2', '1', '0', '1', ?)"),
                     {QString::fromLatin1(user)});
    const QList<TSavedEntry> texts = ListSavedEntries(TSavedKind::Text, 7);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].Text, QStringLiteral("毛利对象"));
    const QList<TSavedNode> nodes = SavedEntryNodes(TSavedKind::Text, "500001");
    ASSERT_EQ(nodes.size(), 1);
    // The key is "2" put before the content code, then "&" and the formula text of the object:
    // 500001 with a+b gives 2500001&a+b.
    EXPECT_EQ(nodes[0].Key1, QStringLiteral("2500001&a+b"));
    // The first four numbers are units, istable, ischart and iscontent of the user's row.
    EXPECT_EQ(nodes[0].Key2, QStringLiteral("2,1,0,1,1"));
    EXPECT_TRUE(DeleteSavedEntry(TSavedKind::Text, "500001", 7));
    EXPECT_EQ(count("select count(*) from db_contentdefine where userid = '9'"), 1);
    // The user's own row is already gone and the one of user 9 does not count, so the second
    // delete reports false.
    EXPECT_FALSE(DeleteSavedEntry(TSavedKind::Text, "500001", 7));
}

TEST_P(DesignersDbTest, UpgradeAddsTheDesignerTables)
{
    SaveChartDefinition(QStringLiteral("图"), "1", "0", {kRevenue}, 7);
    m_db->rewindAndRestart(10);
    // The chart saved before the restart is gone, so the upgraded table starts empty and the next
    // code is 000001 again.
    EXPECT_EQ(count("select count(*) from db_chartdefine"), 0);
    EXPECT_EQ(SaveChartDefinition(QStringLiteral("图"), "1", "0", {kRevenue}, 7).Code, QStringLiteral("000001"));
}

// The DesignersDbTest cases further down run on these engines too, as googletest combines tests
// and parameters at start-up and not at this line.
INSTANTIATE_TEST_SUITE_P(Engines, DesignersDbTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// The report composer.

namespace {

// Parent is the index of the parent node in the same list, or -1 at the top; Level counts from 0.
// The texts are taken as UTF-8.
TComposerNode composerNode(const char *Caption, const char *Key, const char *Params, int Level, int Parent)
{
    return {QString::fromUtf8(Caption), QString::fromUtf8(Key), QString::fromUtf8(Params), Level, Parent};
}

} // namespace

TEST(ComposerRules, HeadingLabelsContinueFromTheNearestLabelledSibling)
{
    // A, A1, A2, B, chart B1 under B, C.
    const QList<TComposerNode> tree{composerNode("A", "2500001&a", "2,1,1,1,11", 0, -1),
                                    composerNode("A1", "2500002&b", "2,1,1,1,11", 1, 0),
                                    composerNode("A2", "2500003&c", "2,1,1,1,11", 1, 0),
                                    composerNode("B", "2500004&d", "2,1,1,1,11", 0, -1),
                                    composerNode("B1", "000001&图", "000001", 1, 3),
                                    composerNode("C", "2500005&e", "2,1,1,1,11", 0, -1)};
    // The chart B1 gets an empty label and uses up no number. C follows B in the list only after
    // that deeper node, yet continues at 3 because numbering goes by siblings.
    EXPECT_EQ(ComposerHeadingLabels(tree), (QStringList{"1.", "（1）", "（2）", "2.", "", "3."}));
    // Back from a deeper level past a chart sibling: the number goes on from the labelled one.
    const QList<TComposerNode> past{composerNode("A", "2500001&a", "", 0, -1), composerNode("T", "100001&表", "100001", 0, -1),
                                    composerNode("B", "2500002&b", "", 0, -1), composerNode("B1", "2500003&c", "", 1, 2),
                                    composerNode("C", "2500004&d", "", 0, -1)};
    // The table T between A and B is skipped in the count, so B is 2. B1 starts at 1 under its new
    // parent.
    EXPECT_EQ(ComposerHeadingLabels(past), (QStringList{"1.", "", "2.", "（1）", "3."}));
    // The first argument is the level, the second the number; each level has its own brackets, and
    // the spaces are part of the label.
    EXPECT_EQ(HeadingNumber(2, 3), QStringLiteral("  3）"));
    EXPECT_EQ(HeadingNumber(3, 1), QStringLiteral("〈1〉"));
    EXPECT_EQ(HeadingNumber(6, 2), QStringLiteral("  2  "));
}

TEST(ComposerRules, PeriodListsAndTemplateTypes)
{
    // Years and months are given in rising order, but the list comes out newest first across both.
    EXPECT_EQ(AddComposerPeriods("月份", {}, {"2007年", "2008年"}, {"01月", "12月"}),
              (QStringList{"2008年12月", "2008年01月", "2007年12月", "2007年01月"}));
    EXPECT_EQ(AddComposerPeriods("中期", {}, {"2009年"}, {"上半年", "下半年"}), (QStringList{"2009年下半年", "2009年上半年"}));
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("%1月").arg(m, 2, 10, QLatin1Char('0'));
    const QStringList fourteen = AddComposerPeriods("月份", {}, {"2011年", "2012年"}, months).mid(0, 14);
    // The fourteen periods run from 2012年12月 back to 2011年11月. A chart takes the newest twelve and
    // turns them round, so it starts at 2012年01月.
    const QStringList chartPeriods = ComposerChartPeriods(fourteen);
    ASSERT_EQ(chartPeriods.size(), 12);
    EXPECT_EQ(chartPeriods.first(), QStringLiteral("2012年01月"));
    EXPECT_EQ(chartPeriods.last(), QStringLiteral("2012年12月"));
    const QStringList capped = AddComposerPeriods("月份", {}, {"2010年", "2011年"}, months);
    // Two years offer 24 months, but the list stops at 21: twelve of 2011 and nine of 2010, from
    // December back to April.
    ASSERT_EQ(capped.size(), 21);
    EXPECT_EQ(capped.last(), QStringLiteral("2010年04月"));

    // The type follows from the form of the parameters: a table code gives 1, a chart code 0, a
    // list of five numbers 2 and a list of four 3. An item key before the list makes it 2 even
    // with four numbers.
    EXPECT_EQ(TemplateNodeType("100001"), QStringLiteral("1"));
    EXPECT_EQ(TemplateNodeType("000001"), QStringLiteral("0"));
    EXPECT_EQ(TemplateNodeType("2,1,1,1,11"), QStringLiteral("2"));
    EXPECT_EQ(TemplateNodeType("2,1,1,1"), QStringLiteral("3"));
    EXPECT_EQ(TemplateNodeType("db_lir$401003&2,1,1,1"), QStringLiteral("2"));
}

TEST_P(DesignersDbTest, TemplatesAreSavedWholeAndReadBackAsTrees)
{
    const QList<TComposerNode> tree{composerNode("A", "2500001&a", "2,1,1,1,11", 0, -1),
                                    composerNode("A1", "100001&表", "100001", 1, 0),
                                    composerNode("A2", "000001&图", "000001", 1, 0),
                                    composerNode("C", "3401003&常用指标", "2,1,1,1", 0, -1)};
    EXPECT_EQ(SaveReportTemplate(QStringLiteral("模板'一"), tree, 7), QStringLiteral("400001"));
    EXPECT_EQ(SaveReportTemplate(QStringLiteral("模板二"), tree.mid(1, 1), 7), QStringLiteral("400002"));
    const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select SelfId, ParentID, type, itemtitle from db_itemdefine2 "
                                                              "where itemid = '400001' order by SelfId"));
    ASSERT_EQ(rows.rowCount(), 4);
    QStringList shape;
    for (int r = 0; r < rows.rowCount(); ++r)
        shape << QStringLiteral("%1/%2/%3").arg(rows.asString(r, 0), rows.asString(r, 1), rows.asString(r, 2));
    // SelfId counts from 1 in list order and ParentID is the parent's SelfId, with 0 for the top.
    // Index 0 is therefore stored as 1, and -1 as 0.
    EXPECT_EQ(shape, (QStringList{"1/0/2", "2/1/1", "3/1/0", "4/0/3"}));
    EXPECT_EQ(rows.asString(0, 3), QStringLiteral("模板'一"));
    const QList<TSavedNode> read = SavedEntryNodes(TSavedKind::Report, "400001");
    ASSERT_EQ(read.size(), 4);
    // Reading turns the stored ids back into list indexes, so the tree matches the one that was
    // saved.
    EXPECT_EQ(read[1].Parent, 0);
    EXPECT_EQ(read[2].Parent, 0);
    EXPECT_EQ(read[3].Parent, -1);
    EXPECT_EQ(read[3].Key1, QStringLiteral("3401003&常用指标"));
    EXPECT_EQ(read[3].Key2, QStringLiteral("2,1,1,1"));
    // A row whose parent is missing goes to the top.
    Tdm::ExecSQL(QStringLiteral("insert into db_itemdefine2 (itemid, itemtitle, itemname, itemcode, itemtable, type, SelfId, "
                                "ParentID, userid) values ('400001', '模板''一', '孤儿', '000001', '000001&图', '0', 9, 8, '7')"));
    // The row names parent 8, which no row has. It sorts last by its SelfId 9 and must still be
    // shown, not dropped or hung on another node.
    EXPECT_EQ(SavedEntryNodes(TSavedKind::Report, "400001").last().Parent, -1);
    // Templates are counted, not rows: 400001 alone has five rows by now.
    EXPECT_EQ(ReportTemplates(7).size(), 2);
    EXPECT_TRUE(ReportTemplates(9).isEmpty());
}

TEST_P(DesignersDbTest, TheViewerListsWhatTheUserMaySee)
{
    SaveChartDefinition(QStringLiteral("图甲"), "1", "0", {kRevenue}, 7);
    SaveChartDefinition(QStringLiteral("别人的图"), "1", "0", {kRevenue}, 9);
    SaveTableDefinition(QStringLiteral("表甲"), "0,", {kRevenue}, 0);
    // The third number of the parameters decides whether a text node has a chart: 0 in the first
    // node, 1 in the second. The third node is a saved chart used in the template.
    const QList<TComposerNode> own{{QStringLiteral("只有表"), QStringLiteral("2500001&a"), QStringLiteral("2,1,0,1,10"), 0, -1},
                                   {QStringLiteral("表和图"), QStringLiteral("2500002&b"), QStringLiteral("2,1,1,1,10"), 0, -1},
                                   {QStringLiteral("图甲"), QStringLiteral("000001&图甲"), QStringLiteral("000001"), 0, -1}};
    const QString ownId = SaveReportTemplate(QStringLiteral("自己的"), own, 7);
    SaveReportTemplate(QStringLiteral("别人的"), {{QStringLiteral("他人文字"), QStringLiteral("2500003&c"), QStringLiteral("2,1,1,1,10"), 0, -1}}, 9);

    const TViewerLists all = LoadViewerLists(7);
    QStringList tables, charts;
    for (const TViewerNode &n : all.Tables)
        tables << n.Caption;
    for (const TViewerNode &n : all.Charts)
        charts << n.Caption;
    // The saved table of user 0 comes first, then the template's text nodes that have a table.
    // Nothing of user 9 appears.
    EXPECT_EQ(tables, (QStringList{"表甲", "只有表", "表和图"}));
    // 图甲 is both a saved chart and an entry of the template, yet it is listed once.
    EXPECT_EQ(charts, (QStringList{"图甲", "表和图"}));
    EXPECT_TRUE(IsFactorNode(all.Tables[1]));
    // One template: its rows alone, its chart entry among the charts.
    const TViewerLists one = LoadViewerLists(7, ownId);
    // With a template given, the saved table drops out and only the two text nodes remain.
    EXPECT_EQ(one.Tables.size(), 2);
    ASSERT_EQ(one.Charts.size(), 2);
    EXPECT_EQ(one.Charts[1], (TViewerNode{QStringLiteral("图甲"), QStringLiteral("000001&图甲"), QStringLiteral("000001")}));
    // Periods arrive newest first and are turned round, so that a chart runs from left to right in
    // time.
    EXPECT_EQ(ViewerChartPeriods({"2012年", "2011年", "2010年"}), (QStringList{"2010年", "2011年", "2012年"}));
}
