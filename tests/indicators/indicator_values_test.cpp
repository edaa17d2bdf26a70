/*
 * Checks how indicator values, trends, shares, charts and custom tables are computed from one
 * sample company's stored statements, and what they show when a figure is missing. The fixture
 * loads the statements, fills the shared analysis context with periods, and caches the statement
 * rows that the indicator functions then read. A test that changes the database has to call Use
 * again before the change can show, and one test relies on exactly that delay. Indicators come
 * either from the common table or from formulas stored during the test, and both are read by code,
 * period index and output flag. Later tests repeat the same reads with and without a gap scope and
 * expect equal answers. The last test covers the period lists alone and needs no database.
 */
#include "items_fixture.h"

#include "statements/statement_preprocessing.h"

#include "analysis/item_values.h"
#include "analysis/statement_snapshot.h"
#include "exhibits/tables_ratio.h"
#include "indicators/formula_editor.h"
#include "indicators/indicator_periods.h"
#include "indicators/custom_table.h"
#include "indicators/designer_chart.h"
#include "indicators/indicator_values.h"

#include <cmath>
#include <optional>

// The sample company 100001 with the figures the report's pre-processing would derive for 2011,
// its snapshot written, year-end periods 2012 and 2011.
class IndicatorValuesTest : public ItemsDbTest {
protected:
    // The order matters: the statement cells must be in the database before Use caches them, and
    // the context must be reset before Use fills its periods, or the reset would wipe them.
    void SetUp() override
    {
        ItemsDbTest::SetUp();
        LoadFixtureFolder(ReportFixtureFolder());
        // These 2011 figures are the base for the growth checks: revenue of 23000 in 2012 against
        // 20000 here gives 15.00%.
        SetStatementCells(QStringLiteral("db_lir"), Co, QStringLiteral("2011"), {{"401003", 20000}, {"440100", 1983.75}});
        TAnalysisContext &ctx = analysisContext();
        // The context is one shared object, so it is replaced whole; periods or counts from an
        // earlier test would otherwise leak into this one.
        ctx = TAnalysisContext{};
        ctx.ApplyShownDefaults();
        ctx.CurCorpCode = Co;
        for (QString &on : ctx.TableEnabled)
            on = QStringLiteral("A");
        Use({QStringLiteral("2012年"), QStringLiteral("2011年")});
    }
    // The shared context is emptied before the base class takes its own state down, so nothing set
    // here outlives the test.
    void TearDown() override
    {
        analysisContext() = TAnalysisContext{};
        ItemsDbTest::TearDown();
    }
    // Fills the context with the given periods, newest first, and then caches the company's rows.
    // Call it again after each change to statement cells: the indicators read the cached rows, not
    // the tables as they stand at that moment.
    static void Use(const QStringList &Periods, const QString &Kind = QStringLiteral("年终"))
    {
        FillPanelContext(Kind, Periods, analysisContext());
        CacheGroupStatements({Co}, false);
    }
    // Stores a formula for user 7, using the same text as the internal and the visible formula,
    // and returns the new code. StoreUserIndicator takes the output flag only as a bool, so the
    // update afterwards writes the exact flag text into the row.
    static QString UserIndicator(const QString &Formula, const QString &Flag = QStringLiteral("0"))
    {
        const QString code = StoreUserIndicator(Formula, Formula, {}, QStringLiteral("测试"), Flag == u"1", 7);
        Tdm::ExecSQL(QStringLiteral("update db_ZiDingY set fd_flag = ? where fd_code = ?"), {Flag, code});
        return code;
    }
    // Reads a user indicator for period K, where 0 is the newest. Year and column must come from
    // the same K, because together they pick one cell: the year selects the row and the column the
    // month, quarter or year figure within it.
    static QString Value(const QString &Code, const QString &Flag, int K = 0)
    {
        const TAnalysisContext &c = analysisContext();
        return GetIndicatorValue(Code, Co, c.PeriodYears[K], QStringLiteral("db_ZiDingY"), c.PeriodColumns[K], c.PeriodKindWord,
                                 Flag);
    }
    static inline const QString Co = QStringLiteral("100001");
};

// Runs one formula through several output flags, then collects the ways a formula can end without
// a value and the reason expected for each.
TEST_P(IndicatorValuesTest, OutputKindsZeroDivisorsAbsAndTheInterestFallback)
{
    // A formula names an item as code@table<basep>, and a constant is written with a leading 0, so
    // 0100 means 100 and 02 means 2.
    const QString margin = UserIndicator(QStringLiteral("420100@db_lir<basep>/401003@db_lir<basep>"));
    EXPECT_EQ(Value(margin, QStringLiteral("1")), QStringLiteral("15.09"));   // 3470 / 23000
    // The flag decides scale and decimals of the same quotient 0.15087: "1" gives per cent with
    // two decimals, "0" the plain number with two and "6" the plain number with six. An empty or
    // unknown flag gives N/A instead of falling back to one of these.
    EXPECT_EQ(Value(margin, QStringLiteral("0")), QStringLiteral("0.15"));
    EXPECT_EQ(Value(margin, QStringLiteral("6")), QStringLiteral("0.150870"));
    EXPECT_EQ(Value(margin, QString()), QStringLiteral("N/A"));
    EXPECT_EQ(Value(margin, QStringLiteral("x")), QStringLiteral("N/A"));

    // No value is "N/A" with its reason, never a 0 that reads like a figure nor the numerator.
    const struct {
        // The first three formulas divide by zero in different places: by an item code that yields
        // zero, with a further factor behind it; by the constant 00; and by a second divisor after
        // a valid 02. Each must stop the whole result, so neither the numerator nor a partial
        // quotient such as 23000 / 2 may come out.
        QString code;
        QString flag;
        QString reason;
    } none[] = {
        {UserIndicator(QStringLiteral("401003@db_lir<basep>/999999@db_zich<basep>*0100")), QStringLiteral("0"),
         QStringLiteral("除数为零")},
        {UserIndicator(QStringLiteral("401003@db_lir<basep>/00")), QStringLiteral("1"), QStringLiteral("除数为零")},
        {UserIndicator(QStringLiteral("401003@db_lir<basep>/02/999999@db_zich<basep>")), QStringLiteral("0"),
         QStringLiteral("除数为零")},
        {UserIndicator(QStringLiteral("abs(401003@db_lir<basep>)")), QStringLiteral("0"),
         QStringLiteral("表达式错误：表达式中含有非法字符！")},
        {UserIndicator(QStringLiteral("01E2.5*401003@db_lir<basep>")), QStringLiteral("0"),
         QStringLiteral("表达式错误：数值格式不正确！")},
        {QStringLiteral("699999"), QStringLiteral("0"), QStringLiteral("没有此指标（代码699999）")},
        {margin, QString(), QStringLiteral("指标的输出格式“”不是数字")},
    };
    const TAnalysisContext &c = analysisContext();
    // Text and reason are checked together, since the same N/A stands for quite different causes
    // and only the reason tells them apart.
    for (const auto &n : none) {
        const TIndicatorValue v = IndicatorValueOf(n.code, Co, c.PeriodYears[0], QStringLiteral("db_ZiDingY"),
                                                   c.PeriodColumns[0], c.PeriodKindWord, n.flag);
        EXPECT_EQ(v.Text, QStringLiteral("N/A")) << n.code.toStdString();
        EXPECT_EQ(v.Reason, n.reason) << n.code.toStdString();
    }
    // The counterpart to the cases above: a value that could be computed carries an empty reason,
    // so a filled reason can be taken as a sign of absence.
    EXPECT_TRUE(IndicatorValueOf(margin, Co, c.PeriodYears[0], QStringLiteral("db_ZiDingY"), c.PeriodColumns[0],
                                 c.PeriodKindWord, QStringLiteral("1"))
                    .Reason.isEmpty());

    // No interest item in the sample: the finance expenses stand in.
    EXPECT_EQ(Value(UserIndicator(QStringLiteral("450000@db_lir<basep>")), QStringLiteral("0")), QStringLiteral("280.00"));
    // Constants, N, M and a power.
    EXPECT_EQ(Value(UserIndicator(QStringLiteral("N/M+02^2")), QStringLiteral("0")), QStringLiteral("364.00"));
}

// Covers reading a chosen row by its tag, and the limit on how many periods the context takes from
// a panel.
TEST_P(IndicatorValuesTest, ChosenRowsAndTheTwelveNewestPeriods)
{
    const TAnalysisContext &c = analysisContext();
    // A row is name, code and tag, and the tag says where the code belongs: lir, zich and xianj
    // are statements, yunsuan the common indicators and zidingy the user's own. The last argument
    // is the period index, 0 being the newest.
    EXPECT_EQ(IndicatorRowText({QStringLiteral("营业收入"), QStringLiteral("401003"), QStringLiteral("lir")}, 0), QStringLiteral("23000.00"));
    // A common indicator by its own flag: the debt ratio in per cent.
    const double debt = GetItemValue(QStringLiteral("db_zich"), QStringLiteral("2012"), Co, QStringLiteral("200100"),
                                     QStringLiteral("fd_year"));
    const double assets = GetItemValue(QStringLiteral("db_zich"), QStringLiteral("2012"), Co, QStringLiteral("100100"),
                                       QStringLiteral("fd_year"));
    // Assets are the divisor of the expected value below, so a sample without them has to end the
    // test here.
    ASSERT_GT(assets, 0);
    // The text is rounded to two decimals and so may be off by 0.005, which the tolerance of 0.006
    // just covers. Text that is no number becomes -1 and shows up as a mismatch.
    EXPECT_NEAR(CellNumber(IndicatorRowText({QStringLiteral("资产负债率"), QStringLiteral("600004"), QStringLiteral("yunsuan")}, 0))
                    .value_or(-1),
                debt / assets * 100, 0.006);
    // Thirteen months, newest first: December down to January 2012 and then December 2011. Single
    // digits are padded to two, as in 2012年01月, the form the labels are compared with.
    QStringList months;
    for (int m = 12; m >= 1; --m)
        months << QStringLiteral("2012年%1月").arg(m, 2, 10, QLatin1Char('0'));
    months << QStringLiteral("2011年12月");
    // Twelve of the thirteen are taken. The oldest, December 2011, is dropped, which leaves
    // January 2012 at index 11.
    EXPECT_EQ(FillPanelContext(QStringLiteral("月份"), months, analysisContext()), 12);
    EXPECT_EQ(c.ComparePeriodCount, 12);
    EXPECT_EQ(c.PeriodLabels[11], QStringLiteral("2012年01月"));
    EXPECT_EQ(c.PeriodColumns[0], QStringLiteral("fd_month12"));
    EXPECT_EQ(c.PeriodKindWord, QStringLiteral("月"));
    EXPECT_EQ(c.CompareCorpCode, Co);
}

// Compares the common indicators with the same ratios in the report's tables, so that the two ways
// of computing them cannot drift apart unnoticed. Ratios without a matching table row are worked
// out by hand from the statement items.
TEST_P(IndicatorValuesTest, CommonIndicatorsAgreeWithTheReportsRatioTables)
{
    // The derived rows a report's pre-processing stores (应收账款净额 …), as the sample is loaded for
    // a user: the tables and the indicators then read the same figures.
    DeriveAllStatementRows(Co);
    // SetUp cached the rows before the derived ones existed, so they are cached once more for the
    // indicators to find them.
    CacheGroupStatements({Co}, false);
    // FillPanelContext includes the newest period in its count, as twelve months give 12 in the
    // test above, while the tables expect that period left out. Two years therefore become a count
    // of 1 for them.
    TAnalysisContext &ctx = analysisContext();
    // The report's tables count the comparison periods after the analysis period.
    ctx.ComparePeriodCount = 1;
    // Finds a table row by the name in column 0 and returns the number in column 1. The lambda
    // returns a value, so it cannot use the ASSERT macros; it records a failure and returns -1
    // instead.
    const auto exhibit = [](const std::optional<TExhibitTable> &t, const QString &name) -> double {
        EXPECT_TRUE(t.has_value()) << name.toStdString();
        if (!t)
            return -1;
        for (int r = 0; r < t->Data.rowCount(); ++r)
            if (t->Data.asString(r, 0) == name)
                return CellNumber(t->Data.asString(r, 1)).value_or(-1);
        ADD_FAILURE() << "no row " << name.toStdString();
        return -1;
    };
    // Looks the code up by name and reads the indicator for the newest period. The name must match
    // exactly one row, otherwise the code taken from row 0 would be missing or arbitrary.
    const auto ours = [&](const char *name) -> double {
        const dataset::DataSet d =
            Tdm::OpenSQL(QStringLiteral("select fd_code from db_YunSuan where fd_name = ?"), {QString::fromUtf8(name)});
        EXPECT_EQ(d.rowCount(), 1) << name;
        // The fallback is -2 where the table lookup uses -1, so a ratio that is missing on both
        // sides still differs by 1 and fails instead of passing as equal.
        return CellNumber(IndicatorRowText({QString::fromUtf8(name), d.asString(0, 0), QStringLiteral("yunsuan")}, 0)).value_or(-2);
    };
    const std::optional<TExhibitTable> solvency = MakeSolvencyTable(ctx);
    const std::optional<TExhibitTable> profitability = MakeProfitabilityTable(ctx);
    const std::optional<TExhibitTable> turnover = MakeAssetTurnoverTable(ctx);
    const std::optional<TExhibitTable> operating = MakeOperatingCapabilityTable(ctx);
    // Pairs an indicator's name with its table and the row name used there. The two names can
    // differ: 已获利息倍数 is the table's 利息保障倍数.
    const struct {
        const char *name;
        // A reference to one of the four tables built above, which must outlive the array.
        const std::optional<TExhibitTable> &table;
        const char *row;
        // Multiplies the table's figure and the tolerance alike, for a table that states a ratio
        // in another unit than the indicator. With 1 the figures are compared as they are.
        double scale;
    } cases[] = {
        {"流动比率", solvency, "流动比率", 1},       {"速动比率", solvency, "速动比率", 1},
        {"资产负债率", solvency, "资产负债率", 1}, {"已获利息倍数", solvency, "利息保障倍数", 1},
        {"营业毛利率", profitability, "营业毛利率", 1}, {"营业利润率", profitability, "营业利润率", 1},
        {"成本费用利润率", profitability, "成本费用利润率", 1}, {"总资产报酬率", profitability, "总资产报酬率", 1},
        {"净资产收益率", profitability, "净资产收益率", 1}, {"总资产周转天数", turnover, "总资产周转天数", 1},
        {"存货周转天数", operating, "存货周转天数", 1}, {"应收账款周转天数", operating, "应收账款周转天数", 1},
        {"营业周期", operating, "营业周期", 1},
    };
    // Two figures each rounded to two decimals can lie 0.01 apart although they stem from the same
    // value, hence 0.011 rather than the 0.006 used against an unrounded figure.
    for (const auto &c : cases)
        EXPECT_NEAR(ours(c.name), exhibit(c.table, QString::fromUtf8(c.row)) * c.scale, 0.011 * c.scale) << c.name;
    // Agreement alone would also hold if both sides were zero, so one ratio is required to be
    // positive.
    EXPECT_GT(ours("净资产收益率"), 0);
    // The rest by hand: turnover against the average balance, growth against the year before.
    const double assets2012 = GetItemValue(QStringLiteral("db_zich"), QStringLiteral("2012"), Co, QStringLiteral("100100"),
                                           QStringLiteral("fd_year"));
    const double assets2011 = GetItemValue(QStringLiteral("db_zich"), QStringLiteral("2011"), Co, QStringLiteral("100100"),
                                           QStringLiteral("fd_year"));
    // Revenue is divided by the mean of the closing balances of both years, not by the 2012
    // balance alone.
    EXPECT_NEAR(ours("总资产周转率"), 23000 / ((assets2012 + assets2011) / 2), 0.006);
    EXPECT_NEAR(ours("销售增长率"), 15.0, 0.006);   // 23000 against 20000
    EXPECT_NEAR(ours("营运资本"),
                GetItemValue(QStringLiteral("db_zich"), QStringLiteral("2012"), Co, QStringLiteral("110100"), QStringLiteral("fd_year"))
                    - GetItemValue(QStringLiteral("db_zich"), QStringLiteral("2012"), Co, QStringLiteral("210100"),
                                   QStringLiteral("fd_year")),
                0.006);
    // The formula parser rejects abs as illegal characters, as the first test shows, so a common
    // indicator using it could give nothing but N/A.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_YunSuan where fd_gongShi like '%abs%'")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_YunSuan where fd_flag = '1'")), 8);
}

// Trend cells state the change from one period to another, structure cells an item's share of a
// total; both are checked on figures that can be worked out by hand.
TEST_P(IndicatorValuesTest, TrendAndStructureCells)
{
    TAnalysisContext &ctx = analysisContext();
    Use({QStringLiteral("2012年"), QStringLiteral("2011年"), QStringLiteral("2010年")});
    // Three periods give two columns of change, because the oldest has no earlier one to be
    // compared with.
    EXPECT_EQ(TrendHeaders(false, ctx), (QStringList{"指标名称", "2012年", "2011年", "图形样式"}));
    const TIndicatorRow revenue{QStringLiteral("营业收入"), QStringLiteral("401003"), QStringLiteral("lir")};
    // Each year against the one before: 23000 / 20000 - 1 is 15.00%, and 20000 against a 2010
    // revenue of 18000 is 11.11%.
    EXPECT_EQ(TrendCells(revenue, false, ctx), (QStringList{"15.00%", "11.11%"}));
    // With a fixed base the base year is passed on its own and stays out of the list, so both
    // listed years get a column.
    FillPanelContext(QStringLiteral("年终"), {QStringLiteral("2012年"), QStringLiteral("2011年")}, ctx, QStringLiteral("2010年"));
    EXPECT_EQ(TrendHeaders(true, ctx), (QStringList{"指标名称", "2012年增长率", "2011年增长率", "图形样式"}));
    // Both years are now measured against 2010: 23000 / 18000 - 1 is 27.78%, while 2011 keeps its
    // 11.11% because its base is the same as before.
    EXPECT_EQ(TrendCells(revenue, true, ctx), (QStringList{"27.78%", "11.11%"}));
    // An indicator's changes: read with six decimals, not scaled.
    const TIndicatorRow margin{QStringLiteral("营业利润率"), QStringLiteral("600008"), QStringLiteral("yunsuan")};
    EXPECT_EQ(TrendCells(margin, true, ctx).size(), 2);

    // The change is divided by the size of the old figure without its sign: (-100 + 200) / 200 is
    // 50%. Dividing by -200 would present a shrinking loss as a fall of 50%.
    EXPECT_EQ(ChangeCellText(-100, -200, ctx), QStringLiteral("50.00%"));
    // A base of zero has no rate of change, and neither has a missing figure on the new side.
    EXPECT_EQ(ChangeCellText(5, 0, ctx), QStringLiteral("N/A"));
    EXPECT_EQ(ChangeCellText(std::nullopt, 4, ctx), QStringLiteral("N/A"));

    Use({QStringLiteral("2012年"), QStringLiteral("2011年")});
    // A share needs no earlier period, so here both years have a column, unlike in the trend.
    EXPECT_EQ(StructureHeaders(ctx), (QStringList{"指标名称", "2012年", "2011年", "图形样式"}));
    EXPECT_EQ(StructureCells({QStringLiteral("营业成本"), QStringLiteral("401504"), QStringLiteral("lir")}, ctx),
              (QStringList{"70.87%", "72.00%"}));
    // Cash flows: inflows against all inflows, the rest against all outflows.
    SetStatementCells(QStringLiteral("db_xianj"), Co, QStringLiteral("2012"),
                      {{"611100", 800}, {"621100", 150}, {"631100", 50}, {"612100", 400}, {"622100", 300}, {"632100", 300},
                       {"611101", 200}, {"612101", 100}});
    // All inflows of 2011 are set to zero to give the shares of that year a total of zero.
    SetStatementCells(QStringLiteral("db_xianj"), Co, QStringLiteral("2011"),
                      {{"611100", 0}, {"621100", 0}, {"631100", 0}});
    CacheGroupStatements({Co}, false);
    // 200 of total inflows of 800 + 150 + 50 = 1000 is 20.00%.
    EXPECT_EQ(StructureCells({QStringLiteral("流入"), QStringLiteral("611101"), QStringLiteral("xianj")}, ctx).first(),
              QStringLiteral("20.00%"));
    // The last cell is 2011, whose inflows add up to zero, so there is no share to state.
    EXPECT_EQ(StructureCells({QStringLiteral("流入"), QStringLiteral("611101"), QStringLiteral("xianj")}, ctx).last(),
              QStringLiteral("N/A"));
    // An outflow is measured against 400 + 300 + 300 = 1000, which makes 100 of it 10.00%.
    EXPECT_EQ(StructureCells({QStringLiteral("流出"), QStringLiteral("612101"), QStringLiteral("xianj")}, ctx).first(),
              QStringLiteral("10.00%"));
    // A subtotal is measured against the same total as its items: 800 of 1000.
    EXPECT_EQ(StructureCells({QStringLiteral("经营流入"), QStringLiteral("611100"), QStringLiteral("xianj")}, ctx).first(),
              QStringLiteral("80.00%"));
}

// A month whose income statement holds nothing gives its revenue and every indicator built on it
// as N/A with the reason, never 0.00; a balance sheet whose 流动资产合计 an import left without a
// figure gives that total and the ratios on it likewise, its other items as they are.
TEST_P(IndicatorValuesTest, FiguresOfAPeriodWithoutThemAreNotAvailable)
{
    // Empties April alone, so that March can show that the gap stays within its own month.
    Tdm::ExecSQL("update db_lir set fd_month4 = null where fd_comcode = '100001' and fd_date = '2012'");
    Use({QStringLiteral("2012年04月"), QStringLiteral("2012年03月")}, QStringLiteral("月份"));
    const TIndicatorRow revenue{QStringLiteral("营业收入"), QStringLiteral("401003"), QStringLiteral("lir")};
    const TIndicatorRow cash{QStringLiteral("货币资金"), QStringLiteral("111001"), QStringLiteral("zich")};
    // The formula divides an income statement item by the constant 100, so it has a gap in April
    // only through that item.
    const TIndicatorRow perShare{QStringLiteral("每股收益"), UserIndicator(QStringLiteral("440100@db_lir<basep>/0100")),
                                 QStringLiteral("zidingy")};
    // Index 0 is April, which lacks its figures, and index 1 is March, which has them.
    for (const TIndicatorRow &row : {revenue, perShare}) {
        const TIndicatorValue april = IndicatorRowValue(row, 0);
        EXPECT_EQ(april.Text, QStringLiteral("N/A")) << row.Name.toStdString();
        EXPECT_EQ(april.Reason, QStringLiteral("本期没有报表数据")) << row.Name.toStdString();
        EXPECT_NE(IndicatorRowValue(row, 1).Text, QStringLiteral("N/A")) << row.Name.toStdString();
    }
    // Cash comes from the balance sheet, which still has its April figures: the absence is judged
    // for each statement, not for the whole month.
    EXPECT_NE(IndicatorRowValue(cash, 0).Text, QStringLiteral("N/A"));
    // The trend has no change to or from it.
    EXPECT_EQ(TrendCells(revenue, false, analysisContext()), QStringList{QStringLiteral("N/A")});

    Tdm::ExecSQL("update db_zich set fd_year = null where fd_comcode = '100001' and fd_date = '2012' "
                 "and fd_code in ('110100', '113904')");
    Use({QStringLiteral("2012年"), QStringLiteral("2011年")});
    // The reason lists the figures that are missing and, in brackets, the item that caused it. The
    // ratio repeats the reason of the total it is built on.
    const QString lacking = QStringLiteral("应收账款净额、流动资产合计没有数据（应收账款没有数值）");
    const TIndicatorRow current{QStringLiteral("流动资产合计"), QStringLiteral("110100"), QStringLiteral("zich")};
    const TIndicatorRow ratio{QStringLiteral("流动比率"), UserIndicator(QStringLiteral("110100@db_zich<basep>/210100@db_zich<basep>")),
                              QStringLiteral("zidingy")};
    for (const TIndicatorRow &row : {current, ratio}) {
        const TIndicatorValue v = IndicatorRowValue(row, 0);
        EXPECT_EQ(v.Text, QStringLiteral("N/A")) << row.Name.toStdString();
        EXPECT_EQ(v.Reason, lacking) << row.Name.toStdString();
        // The year before was left alone and still has to give figures.
        EXPECT_NE(IndicatorRowValue(row, 1).Text, QStringLiteral("N/A")) << row.Name.toStdString();
    }
    EXPECT_NE(IndicatorRowValue(cash, 0).Text, QStringLiteral("N/A"));
    EXPECT_EQ(StructureCells(current, analysisContext()).first(), QStringLiteral("N/A"));
}

// An item whose row holds no figure is N/A in its own cell, in the trend and in every indicator
// built on it, under a run's scope as cell by cell, whether the total over it has a figure or not;
// a typed 0 is a figure.
TEST_P(IndicatorValuesTest, AnItemWithoutANumberIsNotAvailable)
{
    const TIndicatorRow cash{QStringLiteral("货币资金"), QStringLiteral("111001"), QStringLiteral("zich")};
    const TIndicatorRow receivable{QStringLiteral("应收账款"), QStringLiteral("113904"), QStringLiteral("zich")};
    const TIndicatorRow stock{QStringLiteral("存货"), QStringLiteral("115001"), QStringLiteral("zich")};
    const TIndicatorRow current{QStringLiteral("流动资产合计"), QStringLiteral("110100"), QStringLiteral("zich")};
    struct Case {
        QStringList Null; // the codes whose 2012 year figure is taken away
        TIndicatorRow Item;
        const char *Reason;
        bool TotalKept; // 流动资产合计 keeps its figure
    };
    // Emptying 113904 is reported under the derived 应收账款净额, with 应收账款 as its cause in brackets.
    // When the total is emptied as well, the reason names both, even though only the receivable is
    // asked for.
    const Case cases[] = {
        {{"111001"}, cash, "货币资金没有数值", true},
        {{"113904"}, receivable, "应收账款净额没有数据（应收账款没有数值）", true},
        {{"113904", "110100"}, receivable, "应收账款净额、流动资产合计没有数据（应收账款没有数值）", false},
    };
    const auto yearFigures = [] {
        return Tdm::OpenSQL("select fd_code, fd_year from db_zich where fd_comcode = '100001' and fd_date = '2012' "
                            "and fd_code in ('111001', '113904', '110100')");
    };
    // The original figures, read once before the first case, are the source from which later cases
    // restore what earlier ones emptied.
    const dataset::DataSet kept = yearFigures();
    ASSERT_EQ(kept.rowCount(), 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Null.join(u',').toStdString());
        // All three codes are rewritten in each case: those in Null get a typed null, the others
        // their original figure. This way no case inherits the gaps of the one before it.
        for (int r = 0; r < kept.rowCount(); ++r)
            Tdm::ExecSQL("update db_zich set fd_year = ? where fd_comcode = '100001' and fd_date = '2012' and fd_code = ?",
                         {c.Null.contains(kept.asString(r, 0)) ? QVariant(QMetaType::fromType<double>()) : kept.value(r, 1),
                          kept.asString(r, 0)});
        Use({QStringLiteral("2012年"), QStringLiteral("2011年")});
        // Here the missing item is the divisor. The expected reason is still the gap, not 除数为零, so
        // a missing figure must not be treated as zero.
        const TIndicatorRow onIt{QStringLiteral("周转率"),
                                 UserIndicator(QStringLiteral("401003@db_lir<basep>/") + c.Item.Code + QStringLiteral("@db_zich<basep>")),
                                 QStringLiteral("zidingy")};
        for (const bool scoped : {false, true}) {
            // The optional keeps the scope alive for one pass of the loop, and leaves it out
            // entirely in the pass that reads cell by cell.
            std::optional<TIndicatorGapScope> scope;
            if (scoped)
                scope.emplace(analysisContext());
            for (const TIndicatorRow &row : {c.Item, onIt}) {
                const TIndicatorValue v = IndicatorRowValue(row, 0);
                EXPECT_EQ(v.Text, QStringLiteral("N/A")) << row.Name.toStdString();
                EXPECT_EQ(v.Reason, QString::fromUtf8(c.Reason)) << row.Name.toStdString();
                EXPECT_NE(IndicatorRowValue(row, 1).Text, QStringLiteral("N/A")) << row.Name.toStdString();
                EXPECT_EQ(TrendCells(row, false, analysisContext()), QStringList{QStringLiteral("N/A")});
            }
            EXPECT_EQ(StructureCells(c.Item, analysisContext()).first(), QStringLiteral("N/A"));
            // An item next to the missing one keeps its figure, so a gap does not spread over the
            // rest of the statement.
            EXPECT_NE(IndicatorRowValue(stock, 0).Text, QStringLiteral("N/A"));
            // The total follows its own stored figure: it stays readable while one of its items is
            // missing, and is N/A only in the case that empties it too.
            EXPECT_EQ(IndicatorRowValue(current, 0).Text != QStringLiteral("N/A"), c.TotalKept);
        }
    }
    // A 0 typed in is a figure.
    Tdm::ExecSQL("update db_zich set fd_year = 0 where fd_comcode = '100001' and fd_date = '2012' and fd_code = '113904'");
    Use({QStringLiteral("2012年"), QStringLiteral("2011年")});
    const TIndicatorGapScope scope(analysisContext());
    // A stored zero is shown as 0.00, in contrast to the null of the cases before.
    EXPECT_EQ(IndicatorRowValue(receivable, 0).Text, QStringLiteral("0.00"));
}

// A figure beyond the range of amounts (a total of 5e15 万元, as a database from elsewhere may hold;
// the server's column holds less than 1e14) stops no read of the company's year: its small items
// read as before, cell by cell and under a window's scope, and the total itself reads without a throw.
TEST_P(IndicatorValuesTest, AFigureBeyondTheAmountsRangeStopsNoOtherRead)
{
    const auto store = [](const char *Code, double Figure) {
        Tdm::ExecSQL("update db_zich set fd_year = ? where fd_comcode = '100001' and fd_date = '2012' and fd_code = ?",
                     {Figure, QString::fromLatin1(Code)});
    };
    // The figure depends on the engine: SQLite takes 5e15, while the other columns hold less than
    // 1e14 and get 5e13.
    store("100100", GetParam() == appserver::Engine::SQLite ? 5e15 : 5e13);
    // Chosen to reveal lost decimals. Shown with two it reads 1.00, but times 100000 it must give
    // 100009.00; a figure rounded to four decimals on the way would give 100010.00.
    store("111001", 1.00009);
    Use({QStringLiteral("2012年"), QStringLiteral("2011年")});
    const TIndicatorRow cash{QStringLiteral("货币资金"), QStringLiteral("111001"), QStringLiteral("zich")};
    const TIndicatorRow total{QStringLiteral("资产总计"), QStringLiteral("100100"), QStringLiteral("zich")};
    const QString scaled = UserIndicator(QStringLiteral("111001@db_zich<basep>*0100000"));
    for (const bool scoped : {false, true}) {
        SCOPED_TRACE(scoped ? "under a window's scope" : "cell by cell");
        std::optional<TIndicatorGapScope> scope;
        if (scoped)
            scope.emplace(analysisContext());
        TIndicatorValue v;
        // Asserted rather than expected, because the checks that follow would otherwise judge a
        // value that was not set.
        ASSERT_NO_THROW(v = IndicatorRowValue(cash, 0));
        EXPECT_EQ(v.Text, QStringLiteral("1.00"));
        EXPECT_EQ(v.Reason, QString());
        QString value;
        ASSERT_NO_THROW(value = Value(scaled, QStringLiteral("0")));
        EXPECT_EQ(value, QStringLiteral("100009.00"));
        // For the oversized total itself the test asks only that reading it does not throw, not
        // which text it gives.
        EXPECT_NO_THROW(IndicatorRowValue(total, 0));
    }
}

// A window's figures and what they lack are one reading of the rows written for it: a figure
// emptied in the database after the window's rows were written is still the figure it shows, with
// no gap, shown again and again; its rows written anew, the window says it has no number.
TEST_P(IndicatorValuesTest, AWindowJudgesItsFiguresByTheRowsItReads)
{
    const TIndicatorRow cash{QStringLiteral("货币资金"), QStringLiteral("111001"), QStringLiteral("zich")};
    TAnalysisContext &ctx = analysisContext();
    // The lambda ends its scope before the database is changed, so only the text shown is carried
    // over and the loop below opens scopes of its own.
    const QString shown = [&] {
        const TIndicatorGapScope scope(ctx);
        return IndicatorRowValue(cash, 0, ctx).Text;
    }();
    ASSERT_NE(shown, QStringLiteral("N/A"));
    Tdm::ExecSQL("update db_zich set fd_year = null where fd_comcode = '100001' and fd_date = '2012' and fd_code = '111001'");
    // Two rounds, each with a new scope, show that opening another window does not pick up the
    // emptied cell as long as the rows are not written again.
    for (int again = 0; again < 2; ++again) {
        const TIndicatorGapScope scope(ctx);
        const TIndicatorValue v = IndicatorRowValue(cash, 0, ctx);
        EXPECT_EQ(v.Text, shown);
        EXPECT_EQ(v.Reason, QString());
        EXPECT_NE(TrendCells(cash, false, ctx), QStringList{QStringLiteral("N/A")});
    }
    // Caching the rows again brings the null in, and from here on the same reads report the gap.
    Use({QStringLiteral("2012年"), QStringLiteral("2011年")});
    for (int again = 0; again < 2; ++again) {
        const TIndicatorGapScope scope(ctx);
        const TIndicatorValue v = IndicatorRowValue(cash, 0, ctx);
        EXPECT_EQ(v.Text, QStringLiteral("N/A"));
        EXPECT_EQ(v.Reason, QStringLiteral("货币资金没有数值"));
        EXPECT_EQ(StructureCells(cash, ctx).first(), QStringLiteral("N/A"));
    }
}

// Every window of the indicators reads the same absence: a total never stored over its items, a
// line without a number. Where 输出指标 says N/A, so do the trend, the structure, the user-defined
// table, and the chart draws no point; the control without the gap states every figure.
TEST_P(IndicatorValuesTest, EveryWindowReadsTheSameAbsence)
{
    const TIndicatorRow current{QStringLiteral("流动资产合计"), QStringLiteral("110100"), QStringLiteral("zich")};
    const TIndicatorRow cash{QStringLiteral("货币资金"), QStringLiteral("111001"), QStringLiteral("zich")};
    // Kept as text because the same formula is needed twice: stored as a user indicator and
    // written straight into the chart item.
    const QString ratioFormula = QStringLiteral("110100@db_zich<basep>/210100@db_zich<basep>");
    const TIndicatorRow ratio{QStringLiteral("流动比率"), UserIndicator(ratioFormula), QStringLiteral("zidingy")};
    // Saved before any case runs, as it is the value bound when a case is undone.
    const QVariant cashFigure =
        Tdm::OpenSQL("select fd_year from db_zich where fd_comcode = '100001' and fd_date = '2012' and fd_code = '111001'")
            .value(0, 0);
    struct Case {
        const char *Name;
        QString Change; // SQL on the sample's 2012 balance sheet, undone after the case
        QVariantList Values;
        // A statement with one placeholder that takes the saved cash figure; left empty where
        // nothing is to be restored.
        QString Undo;
        QStringList Reasons; // of current, cash and ratio in 2012; empty where it has a figure
    };
    const QString cashCell = QStringLiteral("update db_zich set fd_year = ? where fd_comcode = '100001' and fd_date = '2012' "
                                            "and fd_code = '111001'");
    // The deletion has no undo and therefore stands last; a case placed after it would run without
    // the row of 110100. Cash without a number leaves the ratio untouched, because its formula
    // uses the stored total and not the items beneath.
    const Case cases[] = {
        {"control", {}, {}, {}, {{}, {}, {}}},
        {"货币资金 without a number", cashCell, {QVariant(QMetaType::fromType<double>())}, cashCell,
         {{}, QStringLiteral("货币资金没有数值"), {}}},
        {"流动资产合计 never stored",
         QStringLiteral("delete from db_zich where fd_comcode = '100001' and fd_date = '2012' and fd_code = '110100'"),
         {}, {}, {QStringLiteral("流动资产合计没有数据"), {}, QStringLiteral("流动资产合计没有数据")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Change.isEmpty())
            Tdm::ExecSQL(c.Change, c.Values);
        Use({QStringLiteral("2012年"), QStringLiteral("2011年")});
        TAnalysisContext &ctx = analysisContext();
        // The order must match Reasons, and the chart and the table are read by the same index
        // further down.
        const QList<TIndicatorRow> rows{current, cash, ratio};
        // 定义图 of the three over the two years.
        QList<TDesignerItem> items;
        // A statement item is passed as code&name with its table, a user indicator as
        // formula&name, that is by its formula and not by its code.
        for (const TIndicatorRow &r : rows)
            items << (r.Tag == u"zich" ? TDesignerItem{r.Name, r.Code + u'&' + r.Name, QStringLiteral("db_zich")}
                                      : TDesignerItem{r.Name, ratioFormula + u'&' + r.Name, QStringLiteral("db_ZiDingY&0")});
        TChartData &data = chartData();
        FillChartData(data, items, {QStringLiteral("2012年"), QStringLiteral("2011年")}, ctx);
        TChartOptions options;
        options.Kind = TChartKindButton::Bar;
        const TDesignerChart chart = ArrangeChart(data, options, ctx);
        // The loop below indexes the chart's series by row, so a wrong count has to stop the test
        // first.
        ASSERT_EQ(chart.Data.size(), 3);
        // 自定义表 of the three, 实际数 of 2012.
        int periods = 1;
        const TArrAtrributeType columns =
            GetTableCol(periods, ChosenKinds({0}, {}), {QStringLiteral("2012")}, {QStringLiteral("fd_year")}, Co);
        // One line per item in the order given. Column 1 holds the 2012 figure that is compared
        // below.
        const TDbItem table = BuildCustomTableCells(TableRowsOf(items), columns, ctx);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const TIndicatorRow &row = rows[i];
            SCOPED_TRACE(row.Name.toStdString());
            // The expected reason doubles as the switch: an empty one means that the figure exists
            // and each window must show it.
            const bool absent = !c.Reasons[i].isEmpty();
            const QString na = QStringLiteral("N/A");
            for (const bool scoped : {false, true}) {
                std::optional<TIndicatorGapScope> scope;
                if (scoped)
                    scope.emplace(ctx);
                const TIndicatorValue v = IndicatorRowValue(row, 0, ctx);
                EXPECT_EQ(v.Text == na, absent) << v.Text.toStdString();
                EXPECT_EQ(v.Reason, c.Reasons[i]);
                EXPECT_NE(IndicatorRowValue(row, 1, ctx).Text, na);
                EXPECT_EQ(TrendCells(row, false, ctx) == QStringList{na}, absent);
                // The share of a total is defined for statement items, so the ratio is left out
                // here.
                if (row.Tag == u"zich") {
                    EXPECT_EQ(StructureCells(row, ctx).first() == na, absent);
                }
            }
            EXPECT_EQ(table[i][1] == QStringLiteral("N/A"), absent) << table[i][1].toStdString();
            ASSERT_EQ(chart.Data[i].size(), 2);
            // The chart marks an absent figure with NaN. Index 0 is 2012 and may be absent, index
            // 1 is 2011 and must keep its point in each case.
            EXPECT_EQ(std::isnan(double(chart.Data[i][0])), absent);
            EXPECT_FALSE(std::isnan(double(chart.Data[i][1])));
        }
        if (!c.Undo.isEmpty())
            Tdm::ExecSQL(c.Undo, {cashFigure});
    }
}

// Follows the codes given to new user indicators, the clean-up of their texts, and who may delete
// which row.
TEST_P(IndicatorValuesTest, UserIndicatorsAreNumberedAndDeletedByTheirOwnersOnly)
{
    // Codes depend on the rows already present, so the table is emptied to make the expected
    // numbers certain.
    Tdm::ExecSQL(QStringLiteral("delete from db_ZiDingY"));
    // In an empty table numbering starts at 600002. The blanks around formula and unit are
    // trimmed, and the name 缺省 is replaced by the visible formula.
    EXPECT_EQ(StoreUserIndicator(QStringLiteral("0100"), QStringLiteral(" 100 "), QStringLiteral(" 元 "), QStringLiteral("缺省"), false, 7),
              QStringLiteral("600002"));
    EXPECT_EQ(StoreUserIndicator(QStringLiteral("0200"), QStringLiteral("200"), {}, QStringLiteral("二百"), true, 8),
              QStringLiteral("600003"));
    const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select fd_name, fd_Namec, units, fd_flag, userid from db_ZiDingY order by fd_code"));
    EXPECT_EQ(d.asString(0, 0), QStringLiteral("100")) << "缺省 takes the visible formula";
    EXPECT_EQ(d.asString(0, 2), QStringLiteral("元"));
    EXPECT_EQ(d.asString(1, 3), QStringLiteral("1"));
    EXPECT_EQ(d.asString(1, 4), QStringLiteral("8"));
    // A row of user 0 with a higher code serves two checks: user 7 may not delete it, and it
    // raises the number the next indicator gets.
    Tdm::ExecSQL(QStringLiteral("insert into db_ZiDingY (fd_code, fd_name, fd_gongShi, userid) values ('600010', '共享', '01', '0')"));
    EXPECT_FALSE(DeleteUserIndicator(QStringLiteral("600010"), 7));
    EXPECT_FALSE(DeleteUserIndicator(QStringLiteral("600003"), 7));
    EXPECT_TRUE(DeleteUserIndicator(QStringLiteral("600002"), 7));
    // Left are 600003 of user 8 and the shared 600010, so the refused deletions really removed
    // nothing.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_ZiDingY")), 2);
    // The next code is one above the highest present, 600010, and does not reuse the freed 600002.
    EXPECT_EQ(StoreUserIndicator(QStringLiteral("01"), QStringLiteral("1"), {}, {}, false, 7), QStringLiteral("600011"));
}

TEST(IndicatorPeriods, PanelListsAndTheirOrder)
{
    const QStringList years{QStringLiteral("2004年"), QStringLiteral("2005年")};
    const QStringList months{QStringLiteral("01月"), QStringLiteral("02月")};
    // Each year is combined with each month and the result sorted newest first, though both lists
    // were given in ascending order.
    EXPECT_EQ(AddPanelPeriods(TPeriodPanelForm::Structure, QStringLiteral("月份"), {}, years, months),
              (QStringList{"2005年02月", "2005年01月", "2004年02月", "2004年01月"}));
    // The old entry 1999年上半年 is dropped, because this form replaces its list rather than adding to
    // it.
    EXPECT_EQ(AddPanelPeriods(TPeriodPanelForm::Trend, QStringLiteral("中期"), {QStringLiteral("1999年上半年")},
                              {QStringLiteral("2005年")}, {QStringLiteral("上半年"), QStringLiteral("下半年")}),
              (QStringList{"2005年下半年", "2005年上半年"}))
        << "the analyses start a new list";
    EXPECT_EQ(AddPanelPeriods(TPeriodPanelForm::Trend, QStringLiteral("年终"), {}, years, {}, QStringLiteral("2004年")),
              QStringList{"2005年"})
        << "the base period is left out";
    // Unlike the analysis forms, this one adds to its list: 2005年 is already there and is not
    // entered twice, and 2004年 joins below it.
    EXPECT_EQ(AddPanelPeriods(TPeriodPanelForm::IndicatorOutput, QStringLiteral("年终"), {QStringLiteral("2005年")}, years, {}),
              (QStringList{"2005年", "2004年"}))
        << "kept, without duplicates";
    // Without a chosen year there is nothing to combine, and the earlier entry does not survive
    // either.
    EXPECT_TRUE(AddPanelPeriods(TPeriodPanelForm::Structure, QStringLiteral("季度"), {QStringLiteral("2005年01季度")}, {}, {})
                    .isEmpty());
    QStringList many;
    // 1980 to 2001 makes 22 entries, one past the limit of 21, so 2005年 is refused and the count
    // stays at 22.
    for (int y = 1980; y < 2002; ++y)
        many << QString::number(y) + u'年';
    EXPECT_EQ(AddPanelPeriods(TPeriodPanelForm::IndicatorOutput, QStringLiteral("年终"), many, {QStringLiteral("2005年")}, {}).size(),
              22)
        << "more than 21 entries take no more";
    // The base period is a single one, built from the first chosen year and the chosen quarter. If
    // the quarter is missing the result is empty rather than a bare year.
    EXPECT_EQ(PanelBasePeriod(QStringLiteral("季度"), years, {QStringLiteral("03季度")}), QStringLiteral("2004年03季度"));
    EXPECT_TRUE(PanelBasePeriod(QStringLiteral("季度"), years, {}).isEmpty());
    TAnalysisContext ctx;
    // A label without a quarter does not fit the quarterly kind, and this is reported by an
    // exception instead of a context filled in part.
    EXPECT_THROW(FillPanelContext(QStringLiteral("季度"), {QStringLiteral("2005年")}, ctx), std::invalid_argument);
}

// Runs each TEST_P once for each engine that testEngines returns; GetParam gives the engine inside
// a test.
INSTANTIATE_TEST_SUITE_P(Engines, IndicatorValuesTest, ::testing::ValuesIn(testEngines()), EngineParamName());
