// The DuPont analysis on the sample company against a hand computation, its zero guards, and the
// three DuPont paragraphs over a table of direction cases.
#include "detail_fixture.h"
#include "statements/statement_preprocessing.h"

#include "analysis/delphi_format.h"
#include "detail/dupont.h"
#include "detail/dupont_texts.h"

#include <QPainter>

#include <cmath>

using namespace dupont;

namespace {

struct SampleCase {
    const char *name;
    bool cumulative;
    QStringList ticked;
    // Trimmed cells of the last column by row, and the ratio fields.
    std::map<int, QString> cells;
    double netMargin, turnover, assetReturn, debtRatio, multiplier, equityReturn, averageAssets;
};

class DuPontTest : public DetailDbTest {};

TEST_P(DuPontTest, AmountsAndRatiosOfTheSampleAgreeWithAHandComputation)
{
    const SampleCase cases[] = {
        // 2012: averages of the 2011 and 2012 year ends; 长期资产 is the period-end total assets less
        // the period-end current assets (16200 − 8280); receivables 3100 − 130, the other current
        // assets the net short-term investments 360 − 30; the long-term loan 3200 at the year end.
        {"2012 year end", false, {"年终"},
         {{NetProfitRow, "2745.00"},      {SalesRow, "23000.00"},         {AverageAssetsRow, "15557.50"},
          {AverageLiabilitiesRow, "8130.00"}, {AverageMinorityRow, "0.00"}, {AverageEquityRow, "7427.50"},
          {CurrentLiabilitiesRow, "5150.00"}, {LongTermLiabilitiesRow, "3200.00"}, {LongTermAssetsRow, "7920.00"},
          {CurrentAssetsRow, "8280.00"},  {CashRow, "1500.00"},           {ReceivablesRow, "2970.00"},
          {InventoryRow, "3480.00"},      {OtherCurrentAssetsRow, "330.00"}, {NetMarginRow, "11.93%"},
          {AssetTurnoverRow, "1.48"},     {DebtRatioRow, "52.26%"},       {MinorityRatioRow, "0.00%"},
          {EquityReturnRow, "36.96%"},    {EquityMultiplierRow, "2.09"},  {AssetReturnRow, "17.64%"}},
         11.934782608695652, 1.4783866302426483, 17.644223043548127, 52.257753495098825, 2.094580949175362,
         36.95725345001683, 15557.5},
        // 2010: no balance sheet of 2009, so the averages are the 2010 year end.
        {"2010 year end", false, {"年终"},
         {{NetProfitRow, "1792.50"}, {SalesRow, "18000.00"}, {AverageAssetsRow, "13730.00"},
          {AverageEquityRow, "6230.00"}, {LongTermAssetsRow, "7000.00"}, {OtherCurrentAssetsRow, "280.00"},
          {NetMarginRow, "9.96%"}, {AssetTurnoverRow, "1.31"}, {DebtRatioRow, "54.62%"},
          {EquityReturnRow, "28.77%"}, {EquityMultiplierRow, "2.20"}, {AssetReturnRow, "13.06%"}},
         9.958333333333332, 1.3109978150036417, 13.055353241077933, 54.62490895848507, 2.203852327447833,
         28.77207062600321, 13730},
        // 2012年05月 cumulative: profit and sales from the running totals; the balance averages go
        // back to the end of December 2011, the balances the 2011 year end holds: (14915 + 15450.42)
        // / 2, (7910 + 8093.33) / 2, (7005 + 7357.09) / 2; 8001.665 rounds up, and the debt ratio
        // is of the average as shown.
        {"2012-05 cumulative", true, {"5月"},
         {{NetProfitRow, "901.14"}, {SalesRow, "7550.51"}, {AverageAssetsRow, "15182.71"},
          {AverageLiabilitiesRow, "8001.67"}, {AverageEquityRow, "7181.05"}, {NetMarginRow, "11.93%"},
          {AssetTurnoverRow, "0.50"}, {DebtRatioRow, "52.70%"}, {EquityReturnRow, "12.55%"},
          {EquityMultiplierRow, "2.11"}, {AssetReturnRow, "5.94%"}},
         11.93482294573479, 0.49730976880938915, 5.935304039924361, 52.70251490017263, 2.1142743749173167,
         12.548861238955306, 15182.71},
    };
    for (const SampleCase &c : cases) {
        SCOPED_TRACE(c.name);
        TAnalysisContext &ctx = analysisContext();
        ctx.CumulativeMode = c.cumulative;
        CacheGroupStatements({SampleCode}, c.cumulative);
        TDuPontAnalysis analysis(ctx);
        analysis.ChoosePeriods(c.ticked, QString::fromUtf8(c.name).left(4) + u'年', SampleCode);
        ASSERT_EQ(analysis.ColumnCount(), 2);
        EXPECT_EQ(analysis.Cell(1, 0), c.ticked.first());
        for (const auto &[row, text] : c.cells)
            EXPECT_EQ(analysis.Cell(1, row).trimmed(), text) << "row " << row;
        EXPECT_NEAR(analysis.NetMargin, c.netMargin, 1e-9);
        EXPECT_NEAR(analysis.AssetTurnover, c.turnover, 1e-9);
        EXPECT_NEAR(analysis.AssetReturn, c.assetReturn, 1e-9);
        EXPECT_NEAR(analysis.DebtRatio, c.debtRatio, 1e-9);
        EXPECT_NEAR(analysis.EquityMultiplier, c.multiplier, 1e-9);
        EXPECT_NEAR(analysis.EquityReturn, c.equityReturn, 1e-9);
        EXPECT_DOUBLE_EQ(analysis.AverageAssets, c.averageAssets);
        // The diagram shows the column; below the grid the income statement of the same table.
        EXPECT_EQ(analysis.ValueText("lab1"), c.cells.at(EquityReturnRow));
        EXPECT_EQ(analysis.ValueText("lab13"), c.cells.at(AverageAssetsRow));
        EXPECT_EQ(analysis.Cell(0, SecondSeparatorRow), DuPontSeparator);
        EXPECT_EQ(analysis.RowCount(), FirstStatementRow + 15);
        EXPECT_EQ(analysis.Cell(0, FirstStatementRow), "主营业务收入");
        EXPECT_DOUBLE_EQ(analysis.Cell(1, FirstStatementRow + 1).toDouble(), c.cells.at(SalesRow).toDouble());
    }
}

// Row 17 belongs to the breakdown of the balance sheet at the period's end, beside the current assets
// it is the rest of: the period-end total less the period-end current assets, not the averaged total
// of row 7.
TEST_P(DuPontTest, LongTermAssetsAreThePeriodEndTotalLessCurrentAssets)
{
    const struct {
        const char *name;
        QString company;
        QStringList ticked;
        QStringList expected; // row 17 of each column
    } cases[] = {
        {"2011 year end", SampleCode, {"年终"}, {"7450.00"}},  // 14915 − 7465
        {"2012 year end", SampleCode, {"年终"}, {"7920.00"}},  // 16200 − 8280
        {"2012 months", SampleCode, {"5月", "12月"}, {"7645.84", "7920.00"}}, // 15450.42 − 7804.58, December's
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CacheGroupStatements({c.company}, false);
        TDuPontAnalysis analysis;
        analysis.ChoosePeriods(c.ticked, QString::fromUtf8(c.name).left(4) + u'年', c.company);
        ASSERT_EQ(analysis.ColumnCount(), c.expected.size() + 1);
        for (int i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(analysis.Cell(i + 1, LongTermAssetsRow).trimmed(), c.expected[i]) << i;
    }
}

// A period whose statements lack a figure keeps its column: the amounts that need the figure, and
// every ratio built on them, read N/A, the others are stated, and what is missing is named. Only a
// period where neither the balance sheet nor the income statement holds anything has no column.
TEST_P(DuPontTest, AnAbsentFigureReadsNAInTheBoxesThatNeedItAndOnlyThose)
{
    Tdm::ExecSQL("update db_lir set fd_month5 = null where fd_comcode = ? and fd_date = '2012'", {SampleCode});
    Tdm::ExecSQL("update db_zich set fd_month6 = null where fd_comcode = ? and fd_date = '2012' "
                 "and fd_code in ('110100', '113904')",
                 {SampleCode});
    DeriveAllStatementRows(SampleCode); // as the writers leave the derived rows
    SetStatementCells("db_zich", "T003", "2011", {{"100100", 800}, {"110100", 600}});
    SetStatementCells("db_lir", "T003", "2012", {{"401003", 300}});
    const QString na = QStringLiteral("N/A");
    // Rows of the diagram and of the grid below it.
    const QList<int> incomeRows{NetProfitRow, SalesRow, NetMarginRow, AssetTurnoverRow, AssetReturnRow, EquityReturnRow};
    const QList<int> balanceRows{AverageAssetsRow, AverageLiabilitiesRow, AverageMinorityRow, AverageEquityRow,
                                 EquityMultiplierRow, DebtRatioRow, MinorityRatioRow};
    const QList<int> currentAssetRows{CurrentAssetsRow, LongTermAssetsRow, ReceivablesRow, OtherCurrentAssetsRow};
    const struct {
        const char *name;
        QString company;
        QStringList ticked, kept, leftOut, missing;
        // Per kept column, the rows that read N/A; every other amount and ratio row has a figure.
        QList<QList<int>> notAvailable;
    } cases[] = {
        {"2012 months", SampleCode, {"4月", "5月", "6月", "7月"}, {"4月", "5月", "6月", "7月"}, {},
         {"5月：利润表没有数据", "6月：应收账款净额、流动资产合计没有数据（应收账款没有数值）"},
         {{}, incomeRows, currentAssetRows, {}}},
        // The year end has the income statement's sales (and a profit it never stored over them, no
        // figure either) but no balance sheet; 2010 has neither statement.
        {"2012 no balance sheet", "T003", {"年终"}, {"年终"}, {}, {"年终：净利润没有数据；资产负债表没有数据"},
         {balanceRows + QList<int>{NetProfitRow, NetMarginRow, AssetTurnoverRow, AssetReturnRow, EquityReturnRow,
                                   CurrentLiabilitiesRow, LongTermLiabilitiesRow, LongTermAssetsRow, CurrentAssetsRow,
                                   CashRow, ReceivablesRow, InventoryRow, OtherCurrentAssetsRow}}},
        {"2010 nothing", "T003", {"年终"}, {}, {"年终：资产负债表和利润表没有数据"}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CacheGroupStatements({c.company}, false);
        TDuPontAnalysis analysis;
        analysis.ChoosePeriods(c.ticked, QString::fromUtf8(c.name).left(4) + u'年', c.company);
        EXPECT_EQ(analysis.PeriodNames, c.kept);
        EXPECT_EQ(analysis.LeftOutPeriods, c.leftOut);
        EXPECT_EQ(analysis.MissingFigures, c.missing);
        ASSERT_EQ(analysis.ColumnCount(), std::max<int>(2, c.kept.size() + 1));
        for (int i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(analysis.Cell(i + 1, 0), c.kept[i]);
            for (int row = EquityReturnRow; row < SecondSeparatorRow; ++row) {
                if (row == FirstSeparatorRow)
                    continue;
                const QString cell = analysis.Cell(i + 1, row).trimmed();
                if (c.notAvailable[i].contains(row))
                    EXPECT_EQ(cell, na) << i << " row " << row;
                else
                    EXPECT_TRUE(cell != na && !cell.isEmpty()) << i << " row " << row << ": " << cell.toStdString();
            }
        }
    }

    // The diagram of May shows the balance sheet's boxes and N/A in the others, its fields NaN.
    CacheGroupStatements({SampleCode}, false);
    TDuPontAnalysis may;
    may.ChoosePeriods({"5月"}, "2012年", SampleCode);
    EXPECT_EQ(may.ValueText("lab4"), na);  // 净利润
    EXPECT_EQ(may.ValueText("lab3"), na);  // 销售净利率
    EXPECT_EQ(may.ValueText("lab1"), na);  // 净资产收益率
    EXPECT_EQ(may.ValueText("lab8"), may.Cell(1, AverageAssetsRow).trimmed());
    EXPECT_NE(may.ValueText("lab9"), na);  // 权益乘数
    EXPECT_NE(may.ValueText("Lab11"), na); // 资产负债率
    EXPECT_TRUE(std::isnan(may.NetMargin) && std::isnan(may.AssetReturn) && std::isnan(may.EquityReturn));
    EXPECT_FALSE(std::isnan(may.EquityMultiplier) || std::isnan(may.DebtRatio));
    ASSERT_EQ(may.DiagramGaps.size(), 1);
    ASSERT_EQ(may.DiagramGaps[0].size(), 1);
    EXPECT_TRUE(may.DiagramGaps[0][0].Empty());
    EXPECT_EQ(may.DiagramGaps[0][0].Table, "db_lir");
    // A recomputation keeps the N/A of an absent amount.
    may.ComputeDuPontRatios(0);
    EXPECT_EQ(may.Cell(1, NetMarginRow), na);
}

// A 2012 balance sheet without 资产总计 (never stored, or its line without a number) beside its stored
// 负债合计 and 所有者权益: the window averages nothing over 2011 alone. Every average balance and the
// ratios on them read N/A, the box names the total, and the profit, the sales and the period-end
// breakdown but the long-term assets are stated; the control states them all.
TEST_P(DuPontTest, AYearWithoutTotalAssetsHasNoAverageOfTheYearBefore)
{
    // What is built on 资产总计; the averages of the liabilities and the equity take both years' ends,
    // and the return on equity is stated over them.
    const QList<int> withoutFigure{AverageAssetsRow, EquityMultiplierRow, DebtRatioRow,     MinorityRatioRow,
                                   AssetTurnoverRow, AssetReturnRow,      LongTermAssetsRow};
    const struct {
        const char *name;
        const char *change; // on the sample's 2012 资产总计, or none
        bool absent;
    } cases[] = {
        {"control", nullptr, false},
        {"line without a number", "update db_zich set fd_year = null where fd_comcode = ? and fd_date = '2012' "
                                  "and fd_code = '100100'",
         true},
        {"never stored", "delete from db_zich where fd_comcode = ? and fd_date = '2012' and fd_code = '100100'", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.change)
            Tdm::ExecSQL(QString::fromUtf8(c.change), {SampleCode});
        CacheGroupStatements({SampleCode}, false);
        TDuPontAnalysis analysis;
        analysis.ChoosePeriods({"年终"}, "2012年", SampleCode);
        ASSERT_EQ(analysis.ColumnCount(), 2);
        EXPECT_EQ(analysis.MissingFigures,
                  c.absent ? QStringList{QStringLiteral("年终：资产总计没有数据")} : QStringList{});
        for (int row = EquityReturnRow; row < SecondSeparatorRow; ++row) {
            if (row == FirstSeparatorRow)
                continue;
            const QString cell = analysis.Cell(1, row).trimmed();
            EXPECT_EQ(cell == QStringLiteral("N/A"), c.absent && withoutFigure.contains(row)) << "row " << row << ": "
                                                                                             << cell.toStdString();
            EXPECT_FALSE(cell.isEmpty()) << "row " << row;
        }
        EXPECT_EQ(analysis.ValueText("lab13") == QStringLiteral("N/A"), c.absent); // 平均总资产
        EXPECT_EQ(analysis.Cell(1, AverageEquityRow).trimmed(), QStringLiteral("7427.50")); // (7,850 + 7,005) / 2
        EXPECT_NE(analysis.ValueText("lab1"), QStringLiteral("N/A")); // 权益净利率
        EXPECT_FALSE(std::isnan(analysis.EquityReturn));
        EXPECT_FALSE(std::isnan(analysis.NetMargin));
        ASSERT_EQ(analysis.DiagramGaps.size(), 1);
        EXPECT_EQ(analysis.DiagramGaps[0].isEmpty(), !c.absent);
    }
}

TEST_P(DuPontTest, ZeroSalesOrZeroEquityShowTheZeroTextsAndOnlyThose)
{
    SetStatementCells("db_zich", "T001", "2012", {{"100100", 1000}, {"200100", 400}, {"320100", 600}});
    SetStatementCells("db_lir", "T001", "2012", {{"440100", 50}, {"401003", 0}});
    SetStatementCells("db_zich", "T002", "2012", {{"100100", 1000}, {"200100", 400}, {"320100", 0}});
    SetStatementCells("db_lir", "T002", "2012", {{"440100", 50}, {"401003", 500}});
    CacheGroupStatements({"T001", "T002"}, false);

    TDuPontAnalysis noSales;
    noSales.ChoosePeriods({"年终"}, "2012", "T001");
    EXPECT_EQ(noSales.Cell(1, NetMarginRow), "0.00%");
    EXPECT_EQ(noSales.NetMargin, 0);
    EXPECT_EQ(noSales.Cell(1, AssetTurnoverRow).trimmed(), "0.00");
    EXPECT_EQ(noSales.Cell(1, DebtRatioRow).trimmed(), "40.00%");
    EXPECT_EQ(noSales.Cell(1, EquityReturnRow).trimmed(), "8.33%");
    EXPECT_EQ(noSales.Cell(1, AssetReturnRow).trimmed(), "5.00%");

    TDuPontAnalysis noEquity;
    noEquity.ChoosePeriods({"年终"}, "2012", "T002");
    for (int row : {EquityReturnRow, AssetReturnRow})
        EXPECT_EQ(noEquity.Cell(1, row), "0.00%") << row;
    EXPECT_EQ(noEquity.Cell(1, EquityMultiplierRow), "0.00");
    EXPECT_EQ(noEquity.EquityReturn, 0);
    EXPECT_EQ(noEquity.EquityMultiplier, 0);
    EXPECT_EQ(noEquity.Cell(1, AssetTurnoverRow).trimmed(), "0.50");
    EXPECT_EQ(noEquity.Cell(1, MinorityRatioRow).trimmed(), "0.00%");
    EXPECT_EQ(noEquity.Cell(1, DebtRatioRow).trimmed(), "40.00%");
    EXPECT_DOUBLE_EQ(noEquity.DebtRatio, 40);

    // A typed-over amount shows in the diagram as typed; the ratios stay until a recomputation,
    // which stops on a cell that is no number.
    noEquity.SetCell(1, SalesRow, "999");
    noEquity.ShowDuPontValues(1);
    EXPECT_EQ(noEquity.ValueText("lab5"), "999");
    EXPECT_EQ(noEquity.Cell(1, AssetTurnoverRow).trimmed(), "0.50");
    noEquity.SetCell(1, NetProfitRow, "五十");
    EXPECT_THROW(noEquity.ComputeDuPontRatios(0), EConvertError);

    // No period: the grid is back to its 23 rows and the diagram empty.
    noEquity.ChoosePeriods({}, "2012", "T002");
    EXPECT_EQ(noEquity.RowCount(), BaseRowCount);
    EXPECT_EQ(noEquity.ColumnCount(), 2);
    EXPECT_EQ(noEquity.Cell(1, SalesRow), "");
    EXPECT_EQ(noEquity.Cell(0, FirstSeparatorRow), DuPontSeparator);
    EXPECT_EQ(noEquity.ValueText("lab5"), "");
}

INSTANTIATE_TEST_SUITE_P(Engines, DuPontTest, ::testing::ValuesIn(testEngines()), EngineParamName());

TEST(DuPontPeriods, NamesGiveTheirPeriodColumns)
{
    EXPECT_EQ(ColumnsOfPeriodNames({"1月", "9月", "10月", "12月", "1季度", "4季度", "上半年", "下半年", "年终"}),
              QStringList({"fd_month1", "fd_month9", "fd_month10", "fd_month12", "fd_quarter1", "fd_quarter4",
                           "fd_demi1", "fd_demi2", "fd_year"}));
    EXPECT_EQ(DuPontPeriodNames().size(), 19);
    EXPECT_EQ(ColumnsOfPeriodNames(DuPontPeriodNames()).size(), 19);
}

TEST(DuPontDiagram, LabelsTakeTheirColoursByGroupAndClicksFindThem)
{
    TAnalysisContext context;
    context.ApplyShownDefaults();
    TDuPontAnalysis analysis(context);
    analysis.SetCell(1, EquityReturnRow, "12.34%");
    analysis.ShowDuPontValues(1);
    const TDuPontLabel &value = DuPontLabels().at(2);
    ASSERT_EQ(value.Name, "lab1");
    EXPECT_EQ(analysis.LabelAt(value.Position + QPoint(3, 3)), "lab1");
    EXPECT_EQ(analysis.LabelAt(QPoint(5, 250)), "");

    analysis.SetCaptionColor(Qt::red);
    EXPECT_EQ(analysis.LabelColor("Label25"), QColor(Qt::red)); // the title is one of them
    EXPECT_EQ(analysis.LabelColor("Label30"), QColor(Qt::red));
    EXPECT_NE(analysis.LabelColor("lab1"), QColor(Qt::red));
    analysis.SetValueColor(Qt::blue);
    EXPECT_EQ(analysis.LabelColor("Lab11"), QColor(Qt::blue));
    analysis.SetBackground(Qt::yellow);
    const QImage picture = analysis.DiagramPicture();
    EXPECT_EQ(picture.size(), QSize(757, 265));
    EXPECT_EQ(picture.pixelColor(1, 264), QColor(Qt::yellow));
    // The value is painted in its colour.
    const QRect rect = analysis.LabelRect(value);
    bool blue = false;
    for (int x = rect.left(); x <= rect.right() && !blue; ++x)
        for (int y = rect.top(); y <= rect.bottom() && !blue; ++y)
            blue = picture.pixelColor(x, y) == QColor(Qt::blue);
    EXPECT_TRUE(blue);
}

// The ratio fields a comparison reads.
struct Ratios {
    double m = 0, t = 0, r = 0, e = 0, q = 0, a = 0, l = 0, d = 0;
};

TDuPontAnalysis Loaded(const Ratios &R, TAnalysisContext &Context)
{
    TDuPontAnalysis a(Context);
    a.NetMargin = R.m;
    a.AssetTurnover = R.t;
    a.AssetReturn = R.r;
    a.EquityMultiplier = R.e;
    a.EquityReturn = R.q;
    a.AverageAssets = R.a;
    a.AverageLiabilities = R.l;
    a.DebtRatio = R.d;
    return a;
}

TEST(DuPontTexts, EachFunctionPicksItsSentenceByTheDirections)
{
    TAnalysisContext context;
    context.ApplyShownDefaults();
    using Fn = void (*)(const TDuPontAnalysis &, const TDuPontAnalysis &, QString &, const TAnalysisContext &);
    const struct {
        const char *name;
        Fn fn;
        Ratios current, previous;
        const char *text; // nullptr: the text stays as it came
    } cases[] = {
        {"identical periods: asset return", DuPontAssetReturnText, {10, 1, 5, 2, 10, 100, 50, 50}, {10, 1, 5, 2, 10, 100, 50, 50},
         "同上期相比，企业销售净利率、资产周转率均未发生变化，资产净利率也未发生变化。"},
        {"identical periods: multiplier", DuPontEquityMultiplierText, {10, 1, 5, 2, 10, 100, 50, 50}, {10, 1, 5, 2, 10, 100, 50, 50},
         "同上期相比，负债总额和资产总额均未发生变化，权益乘数保持不变。"},
        {"identical periods: equity return", DuPontEquityReturnText, {}, {},
         "同上期相比，资产净利率和权益乘数均保持原有水平，权益乘数也没有变化，企业应在加强成本费用控制、"
         "提高销售利润率和加速资金周转的同时适当增加负债，但也应注意由此给企业带来的风险。"},
        {"multiplier up with both totals", DuPontEquityMultiplierText, {0, 0, 0, 1.4, 0, 140, 40, 0}, {0, 0, 0, 1.25, 0, 100, 20, 0},
         "同上期相比，权益乘数呈上升趋势，由1.25提高到1.40，这主要是由于企业负债的增长幅度快于资产的增长幅度，"
         "使资产负债率上升，从而使权益乘数上升。"},
        {"liabilities down, assets up, multiplier up: nothing", DuPontEquityMultiplierText,
         {0, 0, 0, 1.4, 0, 140, 10, 0}, {0, 0, 0, 1.25, 0, 100, 20, 0}, nullptr},
        {"liabilities equal, assets up", DuPontEquityMultiplierText, {0, 0, 0, 1.3, 0, 150, 20, 13.33},
         {0, 0, 0, 1.4, 0, 100, 20, 20},
         "同上期相比，负债总额没有发生变化，资产总额由100.00上升150.00，由此使资产负债率由20.00下降到13.33，"
         "从而权益乘数由1.40下降到1.30。"},
        {"margin and turnover up, return down: nothing", DuPontAssetReturnText, {-5, 2, -8, 0, 0, 0, 0, 0},
         {-6, 1, -7, 0, 0, 0, 0, 0}, nullptr},
        {"margin up does not make up for the turnover", DuPontAssetReturnText, {12.5, 0.8, 10, 0, 0, 0, 0, 0},
         {10, 1.25, 12.5, 0, 0, 0, 0, 0},
         "同上期相比，企业销售净利率呈上升趋势，由10.00%提高到12.50%表明企业在成本费用控制方面取得了一定成效，"
         "资产周转率呈下降趋势，由1.25下降到0.80，但企业销售净利率上升不足以弥补资产周转速度下降所带来的影响，"
         "由此使资产净利率由12.50%下降到10.00%。"},
        {"return down made up by the multiplier", DuPontEquityReturnText, {0, 0, 4, 2.5, 10, 0, 0, 0},
         {0, 0, 5, 2, 10, 0, 0, 0},
         "同上期相比，资产净利率呈下降趋势，由5.00%下降到4.00%，权益乘数呈上升趋势，由2.00上升到2.50，"
         "但资产净利率的下降所带来的影响被权益乘数上升所弥补，由此使净资产收益率由保持原有水平，"
         "企业应在增加销售收入的同时加强成本费用控制，提高销售利润率，加速资金周转。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TDuPontAnalysis current = Loaded(c.current, context);
        const TDuPontAnalysis previous = Loaded(c.previous, context);
        QString text = QStringLiteral("原文");
        c.fn(current, previous, text, context);
        EXPECT_EQ(text, c.text ? QString::fromUtf8(c.text) : QStringLiteral("原文"));
    }
}

} // namespace
