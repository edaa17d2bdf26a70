/*
 * Checks how a set of companies, indicators and periods is turned into chart data: titles, series,
 * categories, values, axis buttons and unit parts. The tests build their subject with one helper,
 * whose cell values encode their own coordinates, so a wrong number shows which cell was read.
 * They then set public fields such as Split, Bars or the axis buttons, call Rebuild, and compare
 * the returned list. Button Enabled states are read after Rebuild, never before it.
 */
#include "comparison/comparison_charts.h"

#include <gtest/gtest.h>

namespace {

// C companies, I formula indicators (or statement items), P year-end periods 2012 backwards; every
// cell reads company*100 + indicator*10 + period.
TComparisonCharts Charts(int C, int I, int P, bool Formulas = true, bool Percent = true)
{
    TComparisonChoice c;
    for (int j = 0; j < C; ++j)
        c.Companies << TComparisonCompany{QStringLiteral("C%1").arg(j), QStringLiteral("公司%1").arg(j)};
    for (int i = 0; i < I; ++i)
        c.Indicators << TComparisonIndicator{QStringLiteral("指标%1").arg(i), QStringLiteral("60000%1").arg(i),
                                             Formulas ? QStringLiteral("yunsuan") : QStringLiteral("lir")};
    for (int k = 0; k < P; ++k)
        c.Periods << ComparisonPeriodOf(QStringLiteral("%1年年终").arg(2012 - k));
    c.PercentChosen = Percent;
    TComparisonCharts charts(c);
    // The choice is captured by value because the callback outlives this function's local c; a
    // reference would dangle once charts is returned.
    charts.SetCellText([c](const TComparisonIndicator &Ind, const QString &Co, const QList<TComparisonPeriod> &,
                           int K, TComparisonMode Mode) {
        // Periods run from newest to oldest, so the last index is the one with no earlier year to
        // grow from.
        if (Mode == TComparisonMode::Growth && K == int(c.Periods.size()) - 1)
            return QStringLiteral("N/A");
        return QString::number(Co.mid(1).toInt() * 100 + Ind.Code.right(1).toInt() * 10 + K);
    });
    return charts;
}

} // namespace

TEST(ComparisonCharts, EachCountGivesItsChart)
{
    // The counts c, i and p go to the helper; title, series and categories are what the single
    // resulting chart must show. With 3 companies and 2 periods the periods become the 2 series
    // and the companies the 3 categories, while 3 companies and 2 indicators give a series per
    // company.
    struct Case {
        int c, i, p;
        const char *title;
        int series, categories;
    } cases[] = {
        {1, 1, 1, "公司02012年年终指标0图", 1, 1},
        {1, 1, 3, "公司0指标0不同时期比较图", 1, 3},
        {1, 2, 1, "2012年年终公司0不同指标图", 1, 2},
        {1, 2, 2, "公司0不同时期多指标比较图", 2, 2},
        {3, 1, 1, "2012年年终不同企业指标0对比图", 1, 3},
        {3, 1, 2, "多企业不同时期指标0对比图", 2, 3},
        {3, 2, 1, "2012年年终不同企业多指标对比图", 3, 2},
    };
    for (const Case &c : cases) {
        TComparisonCharts charts = Charts(c.c, c.i, c.p);
        const QList<TComparisonChartData> drawn = charts.Rebuild();
        // ASSERT rather than EXPECT, since drawn[0] below would be out of range on an empty list.
        ASSERT_EQ(drawn.size(), 1) << c.title;
        EXPECT_EQ(drawn[0].Title, QString::fromUtf8(c.title));
        EXPECT_EQ(drawn[0].SeriesNames.size(), c.series) << c.title;
        EXPECT_EQ(drawn[0].Categories.size(), c.categories) << c.title;
        EXPECT_EQ(drawn[0].Data.size(), c.series) << c.title;
        EXPECT_EQ(drawn[0].Kind, 1);
    }
    // Without a company the result is an empty list, not a chart with empty data.
    EXPECT_TRUE(Charts(0, 1, 1).Rebuild().isEmpty());
}

TEST(ComparisonCharts, ValuesAxisAndButtons)
{
    // Companies in series, periods as categories by default; 公司2 指标0 in 2011 reads 201.
    TComparisonCharts charts = Charts(3, 1, 2);
    TComparisonChartData d = charts.Rebuild()[0];
    EXPECT_EQ(d.Categories, QStringList({QStringLiteral("公司0"), QStringLiteral("公司1"), QStringLiteral("公司2")}));
    EXPECT_EQ(d.SeriesNames, QStringList({QStringLiteral("2012年年终"), QStringLiteral("2011年年终")}));
    // Data is indexed by series, then category: series 1 is 2011 and category 2 is 公司2, so the
    // cell is 2*100 + 0*10 + 1 = 201.
    EXPECT_EQ(d.Data[1][2], 201);
    EXPECT_FALSE(charts.Axis.Indicator.Enabled);
    // 按时间 turns the axis.
    charts.Axis.Time.Checked = true;
    // Setting the fields directly bypasses any button handling, so the previously checked axis is
    // cleared by hand.
    charts.Axis.Company.Checked = false;
    d = charts.Rebuild()[0];
    EXPECT_EQ(d.Categories, QStringList({QStringLiteral("2012年年终"), QStringLiteral("2011年年终")}));
    // The same cell as before with its indices swapped: the companies are now the series and the
    // periods the categories.
    EXPECT_EQ(d.Data[2][1], 201);

    // One company: every axis button disabled, and 按企业 pressed before is of no use.
    TComparisonCharts one = Charts(1, 1, 3);
    one.Axis.Company.Checked = true;
    one.Rebuild();
    EXPECT_FALSE(one.Axis.Time.Enabled || one.Axis.Indicator.Enabled || one.Axis.Company.Enabled);

    // Bars or lines.
    TComparisonCharts lines = Charts(2, 1, 1);
    lines.Bars = false;
    EXPECT_EQ(lines.Rebuild()[0].Kind, 0);
    EXPECT_TRUE(lines.Axis.Company.Enabled);
}

TEST(ComparisonCharts, GrowthLeavesOutPeriodsWithoutAnEarlierYear)
{
    TComparisonCharts charts = Charts(1, 1, 3, false, false);
    const TComparisonChartData d = charts.Rebuild()[0];
    EXPECT_EQ(d.Categories, QStringList({QStringLiteral("2012年年终"), QStringLiteral("2011年年终")}));
    // Values for K = 0 and K = 1. The N/A cell of 2010 takes its category away with it instead of
    // being plotted as zero.
    EXPECT_EQ(d.Data[0], QList<double>({0, 1}));
}

TEST(ComparisonCharts, ThreeSplitsOfAThreeWayComparison)
{
    struct Case {
        TChartSplit split;
        int charts;
        const char *lastTitle;
    } cases[] = {
        {TChartSplit::ByTime, 2, "2011年年终不同企业多指标对比图"},
        {TChartSplit::ByCompany, 3, "公司2不同时期多指标比较图"},
        {TChartSplit::ByIndicator, 2, "多企业不同时期指标1对比图"},
    };
    // Each split gives one chart per item of the dimension it names: 2 periods, 3 companies or 2
    // indicators. The last title proves the order too, as it must name the last item, such as 2011
    // for time.
    for (const Case &c : cases) {
        TComparisonCharts charts = Charts(3, 2, 2);
        charts.Split = c.split;
        EXPECT_TRUE(charts.ThreeWay());
        const QList<TComparisonChartData> drawn = charts.Rebuild();
        ASSERT_EQ(drawn.size(), c.charts);
        EXPECT_EQ(drawn.last().Title, QString::fromUtf8(c.lastTitle));
    }
}

// Amounts and ratios never share an axis, where the ratios would lie flat at zero: a chart over
// indicators of different units comes in one part per unit, each titled with its unit; the parts
// of one chart share its group.
TEST(ComparisonCharts, IndicatorsOfDifferentUnitsAreDrawnOnePartPerUnit)
{
    // The unit depends on the last digit of the code: 指标0 is in 倍, every other indicator in 万元.
    const auto units = [](const TComparisonIndicator &I, TComparisonMode) {
        return I.Code.endsWith(u'0') ? QStringLiteral("倍") : QStringLiteral("万元");
    };
    // The groups list gives the expected Group of each chart in drawing order, and its length the
    // expected number of charts. Three companies split by company with two units each give 0, 0,
    // 1, 1, 2, 2.
    struct Case {
        int c, i, p;
        TChartSplit split;
        QList<int> groups;
        const char *lastTitle;
    } cases[] = {
        {1, 2, 1, TChartSplit::ByCompany, {0, 0}, "2012年年终公司0不同指标图（单位：万元）"},
        {1, 3, 2, TChartSplit::ByCompany, {0, 0}, "公司0不同时期多指标比较图（单位：万元）"},
        {2, 2, 1, TChartSplit::ByCompany, {0, 0}, "2012年年终不同企业多指标对比图（单位：万元）"},
        {3, 2, 2, TChartSplit::ByCompany, {0, 0, 1, 1, 2, 2}, "公司2不同时期多指标比较图（单位：万元）"},
        {3, 2, 2, TChartSplit::ByTime, {0, 0, 1, 1}, "2011年年终不同企业多指标对比图（单位：万元）"},
        {3, 2, 2, TChartSplit::ByIndicator, {0, 1}, "多企业不同时期指标1对比图"}, // one indicator each
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lastTitle);
        TComparisonCharts charts = Charts(c.c, c.i, c.p);
        charts.SetUnitOf(units);
        charts.Split = c.split;
        const QList<TComparisonChartData> drawn = charts.Rebuild();
        // Equal sizes are required before the loop indexes both lists with the same n.
        ASSERT_EQ(drawn.size(), c.groups.size());
        for (qsizetype n = 0; n < drawn.size(); ++n)
            EXPECT_EQ(drawn[n].Group, c.groups[n]) << n;
        EXPECT_EQ(drawn.last().Title, QString::fromUtf8(c.lastTitle));
    }
    // Each part holds its own unit's indicators only: 指标0 in 倍, 指标1 and 指标2 in 万元.
    TComparisonCharts charts = Charts(1, 3, 1);
    charts.SetUnitOf(units);
    const QList<TComparisonChartData> parts = charts.Rebuild();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].Categories, QStringList{QStringLiteral("指标0")});
    EXPECT_EQ(parts[0].Unit, QStringLiteral("倍"));
    EXPECT_EQ(parts[0].Data, (QList<QList<double>>{{0}}));
    EXPECT_EQ(parts[1].Categories, (QStringList{QStringLiteral("指标1"), QStringLiteral("指标2")}));
    EXPECT_EQ(parts[1].Data, (QList<QList<double>>{{10, 20}}));
    // Heading stays free of the unit suffix that Title carries on a split chart.
    EXPECT_EQ(parts[1].Heading, QStringLiteral("2012年年终公司0不同指标图"));
    // One unit: one chart, its title untouched.
    TComparisonCharts same = Charts(1, 3, 1);
    same.SetUnitOf([](const TComparisonIndicator &, TComparisonMode) { return QStringLiteral("%"); });
    ASSERT_EQ(same.Rebuild().size(), 1);
    EXPECT_EQ(same.Rebuild()[0].Title, QStringLiteral("2012年年终公司0不同指标图"));
}

