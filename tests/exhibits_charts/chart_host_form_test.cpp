/*
 * Draws charts through the host form and checks both results of a plot call: the description kept
 * as the last chart and the picture left in the shared slot. Value trends and grouped bars take
 * names with the title first, periods with the newest first and the index of the last period; the
 * tests pin down how that input is turned round, converted to the money unit, or refused. A
 * refused plot returns false and must leave the slot as it was, which a sentinel picture placed
 * there beforehand shows. The item trends at the end read their figures from stored statements
 * instead of arguments.
 */
#include "chart_probes.h"
#include "exhibits/charts/chart_frame.h"
#include "exhibits/charts/chart_host.h"
#include "exhibits/charts/chart_renderer.h"
#include "exhibits/charts/chart_host_form.h"
#include "exhibit_fixture.h"
#include "analysis/analysis_context.h"
#include "shell/data_module.h"

#include <QColor>
#include <QImage>

#include <limits>

#include <gtest/gtest.h>

namespace {

const QSize HostPicture(541, 361);

QStringList SeriesNames(const TChartDescription &Chart)
{
    QStringList names;
    for (const TChartSeries &s : Chart.Series)
        names << s.Name;
    return names;
}

// Returns the first point with the label, or nullptr when there is none. The pointer leads into
// the series passed in, so that series must outlive it.
const TChartPoint *PointLabelled(const TChartSeries &Series, const QString &Label)
{
    for (const TChartPoint &p : Series.Points)
        if (p.Label == Label)
            return &p;
    return nullptr;
}

// The form member is constructed before SetUp resets the analysis context, so a setting the form
// copied at construction would be one from before the reset.
class Form8Plot : public FreshChartContext {
protected:
    // Takes the picture out while looking, so the slot is empty afterwards and a further check
    // needs a new SetChartPicture(Sentinel()) first. Size alone is compared: the sentinel is 3 by
    // 2, a picture of the form 541 by 361.
    static bool SlotUntouched() { return TakeChartPicture().size() == Sentinel().size(); }

    ChartHostForm form;
};

TEST_F(Form8Plot, TrendWithoutVariationDrawsNothing)
{
    struct Case {
        const char *what;
        QList<double> values;
        // Index of the last period, not a count: 0 means one period and -1 none.
        int high;
    } cases[] = {{"all zero", {0, 0, 0}, 2}, {"all equal", {5, 5, 5}, 2}, {"one period", {7}, 0},
                 {"no period", {}, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetChartPicture(Sentinel());
        EXPECT_FALSE(form.PlotValueTrend({QStringLiteral("总成本变化图"), QStringLiteral("总成本")},
                                         {QStringLiteral("2012年"), QStringLiteral("2011年"), QStringLiteral("2010年")},
                                         c.values, c.high, 2));
        EXPECT_TRUE(SlotUntouched());
    }
    // Only the periods up to PeriodHigh count: a change beyond them is no variation.
    SetChartPicture(Sentinel());
    EXPECT_FALSE(form.PlotValueTrend({QStringLiteral("t"), QStringLiteral("s")}, {}, {4, 4, 9}, 1, 2));
    EXPECT_TRUE(SlotUntouched());
}

TEST_F(Form8Plot, ValueTrendDrawsOldestFirstOnTheChosenSeriesInTheMoneyUnit)
{
    const QStringList labels{QStringLiteral("2012年"), QStringLiteral("2011年"), QStringLiteral("2010年")};
    // Values run with the labels, newest first: 30 belongs to 2012, 10 to 2011 and 20.5 to 2010.
    // The 2 is the last index, the 8 the number of the chosen series.
    ASSERT_TRUE(form.PlotValueTrend({QStringLiteral("总成本变化图"), QStringLiteral("总成本")}, labels, {30, 10, 20.5}, 2, 8));
    const QImage picture = TakeChartPicture();
    EXPECT_EQ(picture.size(), HostPicture);
    EXPECT_GT(PixelsOf(picture, QColor(255, 0, 255)), 200); // Series8's fuchsia bars

    const TChartDescription &chart = form.LastChart();
    EXPECT_EQ(chart.Title, QStringList{QStringLiteral("总成本变化图")});
    ASSERT_EQ(SeriesNames(chart), QStringList{QStringLiteral("Series8")});
    const TChartSeries &s = chart.Series[0];
    EXPECT_EQ(s.Kind, TChartSeriesKind::Bar);
    EXPECT_EQ(s.Title, QStringLiteral("总成本"));
    EXPECT_EQ(s.Labels(), QStringList({QStringLiteral("2010年"), QStringLiteral("2011年"), QStringLiteral("2012年")}));
    EXPECT_EQ(s.Values(), QList<double>({20.5, 10, 30}));
    // One series: the legend lists its periods, each line ending with its value.
    EXPECT_EQ(LegendTexts(chart), QStringList({QStringLiteral("2010年=20.5"), QStringLiteral("2011年=10"),
                                               QStringLiteral("2012年=30")}));

    // Amounts are multiplied by 10,000 for this unit: 20.5 becomes 205,000. The default unit left
    // them as they were above, so a changed unit must take effect on the next plot of the same
    // form.
    analysisContext().SetMoneyUnit(QStringLiteral("元"));
    ASSERT_TRUE(form.PlotValueTrend({QStringLiteral("总成本变化图"), QStringLiteral("总成本")}, labels, {30, 10, 20.5}, 2, 1));
    // A line number stands one below its series name: 1 gives Series2 here, and further down 3
    // gives Series4 and 4 gives Series5. Bar number 8 above gave Series8 itself.
    EXPECT_EQ(SeriesNames(form.LastChart()), QStringList{QStringLiteral("Series2")});
    EXPECT_EQ(form.LastChart().Series[0].Kind, TChartSeriesKind::Line);
    EXPECT_EQ(form.LastChart().Series[0].Values(), QList<double>({205000, 100000, 300000}));
    EXPECT_EQ(LegendTexts(form.LastChart())[0], QStringLiteral("2010年=205,000"));
}

TEST_F(Form8Plot, RatioAndDayTitlesArePlottedUnconverted)
{
    // The unit multiplies money by 10,000, so a ratio wrongly converted would show at once: 1.5
    // would come out as 15,000.
    analysisContext().SetMoneyUnit(QStringLiteral("元"));
    const QStringList unconverted{
        QStringLiteral("存货占营业收入变化图(%)"), QStringLiteral("应收账款占营业收入变化图(%)"),
        QStringLiteral("其它应收款占营业收入变化图(%)"), QStringLiteral("流动比率变化图"),
        QStringLiteral("速动比率变化图"), QStringLiteral("资产负债率变化图(%)"),
        QStringLiteral("付息负债比例变化图"), QStringLiteral("营业利润率变化图(%)"),
        QStringLiteral("对外投资收益率(%)"), QStringLiteral("净资产收益率(%)"),
        QStringLiteral("资产报酬率(%)"), QStringLiteral("存货周转天数"),
        QStringLiteral("应收账款周转天数"), QStringLiteral("应付账款周转天数"),
        QStringLiteral("营业周期"), QStringLiteral("总资产周转天数")};
    for (const QString &title : unconverted) {
        SCOPED_TRACE(title.toStdString());
        ASSERT_TRUE(form.PlotValueTrend({title, QStringLiteral("x")}, {}, {1.5, 2.5}, 1, 3));
        EXPECT_EQ(form.LastChart().Series[0].Values(), QList<double>({2.5, 1.5}));
    }
    // Money titles, also ones close to a listed title, go through the unit.
    for (const QString &title : {QStringLiteral("营运资本变化图"), QStringLiteral("盈亏平衡点变化图"),
                                 QStringLiteral("其他应收款占营业收入变化图(%)")}) {
        // 其他应收款占营业收入变化图(%) differs from the listed 其它应收款占营业收入变化图(%) in one character and is
        // converted in spite of its percent sign. The whole title decides, not its ending.
        SCOPED_TRACE(title.toStdString());
        ASSERT_TRUE(form.PlotValueTrend({title, QStringLiteral("x")}, {}, {1.5, 2.5}, 1, 3));
        EXPECT_EQ(form.LastChart().Series[0].Values(), QList<double>({25000, 15000}));
    }
}

TEST_F(Form8Plot, PieWithANegativePartDrawsNothing)
{
    SetChartPicture(Sentinel());
    // The first value is the total and the rest are the parts. A total of 0 does not by itself
    // stop a pie, as the remainder test below shows, so the refusal here comes from the -1.
    EXPECT_FALSE(form.PlotCompositionPie({QStringLiteral("现金流出结构图"), QStringLiteral("经营活动"),
                                          QStringLiteral("投资活动"), QStringLiteral("筹资活动")},
                                         {}, {0, 10, -1, 5}, 3));
    EXPECT_TRUE(SlotUntouched());
}

// A part without a figure has no slice, and the rest, which would hold it, none either: the
// slices' shares are of the total. Without a total no share can be stated: no pie.
TEST_F(Form8Plot, PieLeavesOutAPartWithoutAFigureAndTheRestOverIt)
{
    // Not-a-number marks a missing figure; a 0 would instead mean a known, empty part.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const QStringList names{QStringLiteral("流动资产构成图"), QStringLiteral("货币资金"), QStringLiteral("应收账款"),
                            QStringLiteral("存货")};
    ASSERT_TRUE(form.PlotCompositionPie(names, {}, {200, none, 50, 30}, 3));
    const TChartSeries &pie = form.LastChart().Series.value(0);
    EXPECT_EQ(pie.Labels(), QStringList({QStringLiteral("应收账款"), QStringLiteral("存货")}));
    EXPECT_EQ(pie.Values(), QList<double>({50, 30}));
    // 50 of 200 is 25 % and 30 of 200 is 15 %. Measured against the drawn parts alone, 50 of 80
    // would give over 60 %. value() returns a default point when the index is out of range, so a
    // missing slice fails the comparison.
    EXPECT_EQ(pie.Points.value(0).Mark, QStringLiteral("25 %"));
    EXPECT_EQ(pie.Points.value(1).Mark, QStringLiteral("15 %"));

    SetChartPicture(Sentinel());
    // A total of 0 counts as none. With all parts known such a pie is still drawn from the parts,
    // but here one part is missing as well, so nothing is left to measure shares by.
    EXPECT_FALSE(form.PlotCompositionPie(names, {}, {0, 20, none, 30}, 3));
    EXPECT_TRUE(SlotUntouched());
}

TEST_F(Form8Plot, PieSlicesKeepTheirColourPositionsAndTheRestGoesToOther)
{
    const QStringList names{QStringLiteral("资产构成图"), QStringLiteral("流动资产"), QStringLiteral("长期投资"),
                            QStringLiteral("固定资产"), QStringLiteral("无形及递延资产")};
    // Total 100 less 40, 0, 30 and 10 leaves 20, which becomes the 其他 slice and is sorted in by
    // size between 30 and 10.
    ASSERT_TRUE(form.PlotCompositionPie(names, {}, {100, 40, 0, 30, 10}, 4));
    const QImage picture = TakeChartPicture();
    EXPECT_EQ(picture.size(), HostPicture);
    EXPECT_GT(PixelsOf(picture, QColor(128, 0, 128)), 500); // the largest slice, purple

    const TChartDescription &chart = form.LastChart();
    EXPECT_EQ(chart.Title, QStringList{QStringLiteral("资产构成图")});
    EXPECT_TRUE(chart.View3D);
    ASSERT_EQ(SeriesNames(chart), QStringList{QStringLiteral("Series6")});
    const TChartSeries &pie = chart.Series[0];
    // Largest first; the zero part is left out and 固定资产 keeps the third colour.
    EXPECT_EQ(pie.Labels(), QStringList({QStringLiteral("流动资产"), QStringLiteral("固定资产"), QStringLiteral("其他"),
                                         QStringLiteral("无形及递延资产")}));
    EXPECT_EQ(pie.Values(), QList<double>({40, 30, 20, 10}));
    // The colour goes by the part's place in the arguments, not by its rank after the zero part is
    // dropped and the slices are sorted: 固定资产 is second in the pie but third in the list.
    EXPECT_EQ(pie.Points[0].Color, QColor(128, 0, 128)); // first position
    EXPECT_EQ(pie.Points[1].Color, QColor(0, 0, 255));   // third position
    EXPECT_EQ(pie.Points[3].Color, QColor(0, 255, 0));   // fourth position
    EXPECT_EQ(pie.Points[2].Color, QColor(255, 0, 255)); // "其他" after the last part
    EXPECT_EQ(pie.Points[0].Mark, QStringLiteral("40 %"));
    EXPECT_TRUE(pie.MarksVisible);
    EXPECT_EQ(LegendTexts(chart), QStringList({QStringLiteral("流动资产=40"), QStringLiteral("固定资产=30"),
                                               QStringLiteral("其他=20"), QStringLiteral("无形及递延资产=10")}));

    // The next chart is flat again and carries no slice of this one.
    ASSERT_TRUE(form.PlotValueTrend({QStringLiteral("t"), QStringLiteral("s")}, {}, {1, 2}, 1, 1));
    EXPECT_FALSE(form.LastChart().View3D);
    EXPECT_EQ(SeriesNames(form.LastChart()), QStringList{QStringLiteral("Series2")});
}

TEST_F(Form8Plot, PieRemainderOnlyWhenTheTotalLeavesSomething)
{
    const QStringList names{QStringLiteral("负债及权益构成图"), QStringLiteral("所有者权益"), QStringLiteral("流动负债")};
    // The labels are listed in drawn order, largest slice first, which also shows where the rest
    // lands: 150 less 100 leaves 50, between 60 and 40.
    struct Case {
        const char *what;
        QList<double> values;
        QStringList labels;
    } cases[] = {
        {"parts add up to the total", {100, 60, 40}, {QStringLiteral("所有者权益"), QStringLiteral("流动负债")}},
        {"no total", {0, 60, 40}, {QStringLiteral("所有者权益"), QStringLiteral("流动负债")}},
        {"rest within the tolerance", {100.0000005, 60, 40}, {QStringLiteral("所有者权益"), QStringLiteral("流动负债")}},
        // Parts above the total: a negative slice cannot be drawn, the parts make the pie.
        {"parts above the total", {90, 60, 40}, {QStringLiteral("所有者权益"), QStringLiteral("流动负债")}},
        {"rest", {150, 60, 40}, {QStringLiteral("所有者权益"), QStringLiteral("其他"), QStringLiteral("流动负债")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Rests by case: 0, then none for want of a total, 0.0000005, minus 10 and 50. The last
        // alone is positive and above the tolerance, so it alone yields 其他; the plot succeeds in
        // all five.
        ASSERT_TRUE(form.PlotCompositionPie(names, {}, c.values, 2));
        EXPECT_EQ(form.LastChart().Series[0].Labels(), c.labels);
    }
}

TEST_F(Form8Plot, TenPartPieHasDistinctColoursAndAnEleventhForOther)
{
    QStringList names{QStringLiteral("流动资产构成图")};
    QList<double> values{2000};
    for (int i = 1; i <= 10; ++i) {
        names << QStringLiteral("项%1").arg(i);
        values << 100 - i; // descending, so the slices keep the part order
    }
    ASSERT_TRUE(form.PlotCompositionPie(names, {}, values, 10));
    const TChartSeries &pie = form.LastChart().Series[0];
    ASSERT_EQ(pie.Points.size(), 11);
    EXPECT_EQ(pie.Points[0].Label, QStringLiteral("其他"));
    // The parts run from 99 down to 90 and add up to 945, so 1,055 remain. That is more than the
    // largest part, which puts 其他 first.
    EXPECT_EQ(pie.Points[0].Value, 2000 - 945);
    // Each slice is compared with the colours before it, so a repeated colour anywhere among the
    // eleven is found.
    QList<QRgb> colours;
    for (const TChartPoint &p : pie.Points) {
        EXPECT_FALSE(colours.contains(p.Color.rgb())) << p.Label.toStdString();
        colours << p.Color.rgb();
    }
}

TEST_F(Form8Plot, PieSlicesAreInTheMoneyUnit)
{
    analysisContext().SetMoneyUnit(QStringLiteral("元"));
    // Total 3 and part 2 leave 1. The rest is converted like the part: 2 becomes 20,000 and 1
    // becomes 10,000.
    ASSERT_TRUE(form.PlotCompositionPie({QStringLiteral("成本构成图"), QStringLiteral("营业成本")}, {}, {3, 2}, 1));
    EXPECT_EQ(form.LastChart().Series[0].Values(), QList<double>({20000, 10000}));
}

TEST_F(Form8Plot, OperatingCoordinationPutsEachFigureOnItsSeries)
{
    // The figures are passed as need, capital and cash payment, but the series are capital, need
    // and cash payment: the first two change places on the way. Three different pairs of numbers
    // make a mix-up visible.
    ASSERT_TRUE(form.PlotOperatingCoordination({QStringLiteral("2012年"), QStringLiteral("2011年")}, {1, 2}, {3, 4},
                                               {5, 6}, 1));
    const TChartDescription &chart = form.LastChart();
    EXPECT_EQ(chart.Title, QStringList{QStringLiteral("经营协调情况变化图")});
    EXPECT_EQ(SeriesNames(chart),
              QStringList({QStringLiteral("Series7"), QStringLiteral("Series8"), QStringLiteral("Series9")}));
    EXPECT_EQ(chart.Categories(), QStringList({QStringLiteral("2011年"), QStringLiteral("2012年")}));
    EXPECT_EQ(chart.Series[0].Values(), QList<double>({4, 3})); // capital
    EXPECT_EQ(chart.Series[1].Values(), QList<double>({2, 1})); // need
    EXPECT_EQ(chart.Series[2].Values(), QList<double>({6, 5})); // cash payment
    // With several series the legend lists their titles without values, unlike the single trend
    // and the pie.
    EXPECT_EQ(LegendTexts(chart), QStringList({QStringLiteral("营运资本"), QStringLiteral("营运资金需求"),
                                               QStringLiteral("现金支付能力")}));
}

TEST_F(Form8Plot, GroupedBarsDrawOldestFirstItemBarsAnalysisPeriodFirst)
{
    const QStringList names{QStringLiteral("资产构成各项对比图"), QStringLiteral("流动资产"), QStringLiteral("长期投资")};
    const QStringList labels{QStringLiteral("2012年"), QStringLiteral("2011年"), QStringLiteral("2010年")};
    // One row per period, newest first, and one column per item: 3 is 流动资产 in 2011 and 4 is 长期投资
    // in 2011. The unit set below multiplies by ten.
    const TBarValues values{{1, 2}, {3, 4}, {5, 6}};
    analysisContext().SetMoneyUnit(QStringLiteral("千元"));

    ASSERT_TRUE(form.PlotBarGroups(names, labels, values, 2, 2));
    const TChartDescription &groups = form.LastChart();
    EXPECT_EQ(groups.Categories(), QStringList({QStringLiteral("2010年"), QStringLiteral("2011年"), QStringLiteral("2012年")}));
    // The rows are read from the last to the first, one column per series: 5, 3, 1 for the first
    // item gives 50, 30, 10.
    EXPECT_EQ(groups.Series[0].Values(), QList<double>({50, 30, 10}));
    EXPECT_EQ(groups.Series[1].Values(), QList<double>({60, 40, 20}));
    EXPECT_EQ(LegendTexts(groups), QStringList({QStringLiteral("流动资产"), QStringLiteral("长期投资")}));

    ASSERT_TRUE(form.PlotItemBars(names, labels, values, 2, 2));
    const TChartDescription &items = form.LastChart();
    EXPECT_EQ(items.Title, QStringList{QStringLiteral("资产构成各项对比图")});
    EXPECT_EQ(items.Categories(), labels);
    EXPECT_EQ(items.Series[0].Values(), QList<double>({10, 30, 50}));
    EXPECT_EQ(items.Series[1].Values(), QList<double>({20, 40, 60}));
}

// A value that is not a number has no figure: no bar for it (no 0 bar), the categories keep the
// periods' order though the first series lacks the oldest, a series without any figure leaves the
// legend, and bars without any figure leave no picture.
TEST_F(Form8Plot, GroupedBarsDrawNoBarForAValueWithoutAFigure)
{
    const double none = std::numeric_limits<double>::quiet_NaN();
    const QStringList names{QStringLiteral("流动资产构成各项对比图"), QStringLiteral("货币资金"),
                            QStringLiteral("存货"), QStringLiteral("其他")};
    const QStringList labels{QStringLiteral("2012年"), QStringLiteral("2011年"), QStringLiteral("2010年")};
    // Rows are periods and columns items: 货币资金 lacks 2010, 存货 has all three and 其他 has none.
    ASSERT_TRUE(form.PlotBarGroups(names, labels, {{1, 2, none}, {3, 4, none}, {none, 6, none}}, 2, 3));
    const TChartDescription &chart = form.LastChart();
    EXPECT_EQ(chart.Categories(), QStringList({QStringLiteral("2010年"), QStringLiteral("2011年"), QStringLiteral("2012年")}));
    ASSERT_EQ(chart.Series.size(), 2);
    EXPECT_EQ(chart.Series[0].Labels(), QStringList({QStringLiteral("2011年"), QStringLiteral("2012年")}));
    EXPECT_EQ(chart.Series[0].Values(), QList<double>({3, 1}));
    EXPECT_EQ(chart.Series[1].Values(), QList<double>({6, 4, 2}));
    EXPECT_EQ(LegendTexts(chart), QStringList({QStringLiteral("货币资金"), QStringLiteral("存货")}));
    EXPECT_FALSE(RenderChart(chart).isNull());

    ClearChartPicture();
    form.PlotBarGroups(names, {QStringLiteral("2012年")}, {{none, none, none}}, 0, 3);
    EXPECT_FALSE(HasChartPicture());
}

TEST_F(Form8Plot, OnePeriodBarsCarryTheAmountInTheSeriesName)
{
    const QStringList names{QStringLiteral("流动负债各项增量对比图"), QStringLiteral("短期借款"), QStringLiteral("应付账款")};
    // High index 0 means a single period; each amount then joins the legend text with two decimals
    // and thousands separators, so 1.5 reads 1.50. A negative amount is accepted, unlike in a pie.
    ASSERT_TRUE(form.PlotBarGroups(names, {QStringLiteral("2012年")}, {{1.5, -12345}}, 0, 2));
    EXPECT_EQ(LegendTexts(form.LastChart()),
              QStringList({QStringLiteral("短期借款1.50"), QStringLiteral("应付账款-12,345.00")}));

    analysisContext().SetMoneyUnit(QStringLiteral("元"));
    ASSERT_TRUE(form.PlotItemBars(names, {QStringLiteral("2012年")}, {{1.5, 2}}, 0, 2));
    EXPECT_EQ(form.LastChart().Series[0].Title, QStringLiteral("短期借款15,000.00"));

    // No period at all: the title and the legend, no category; still a picture.
    ClearChartPicture();
    // High index -1 with no rows: bars still return true with plain titles, while a trend without
    // a period draws nothing.
    ASSERT_TRUE(form.PlotBarGroups(names, {}, {}, -1, 2));
    EXPECT_TRUE(HasChartPicture());
    EXPECT_TRUE(form.LastChart().Categories().isEmpty());
    EXPECT_EQ(LegendTexts(form.LastChart()), QStringList({QStringLiteral("短期借款"), QStringLiteral("应付账款")}));
}

TEST_F(Form8Plot, BarSeriesFollowTheItemNumber)
{
    QStringList names{QStringLiteral("t")};
    QList<double> row;
    for (int k = 1; k <= 9; ++k) {
        names << QStringLiteral("项%1").arg(k);
        row << k;
    }
    // Item k goes to the k-th bar series. The names skip Series11: items 1 to 4 take Series7 to
    // Series10, items 5 to 7 take Series12 to Series14.
    ASSERT_TRUE(form.PlotBarGroups(names, {QStringLiteral("a"), QStringLiteral("b")}, {row, row}, 1, 7));
    EXPECT_EQ(SeriesNames(form.LastChart()),
              QStringList({QStringLiteral("Series7"), QStringLiteral("Series8"), QStringLiteral("Series9"),
                           QStringLiteral("Series10"), QStringLiteral("Series12"), QStringLiteral("Series13"),
                           QStringLiteral("Series14")}));
    // Eight bar series at most: the ninth item is not drawn.
    ASSERT_TRUE(form.PlotItemBars(names, {QStringLiteral("a"), QStringLiteral("b")}, {row, row}, 1, 9));
    const TChartDescription &items = form.LastChart();
    ASSERT_EQ(items.Series.size(), 8);
    EXPECT_EQ(items.Series[7].Name, QStringLiteral("Series15"));
    EXPECT_EQ(items.Series[7].Title, QStringLiteral("项8"));
    EXPECT_EQ(items.Series[7].Values(), QList<double>({8, 8}));
    EXPECT_TRUE(items.Series[7].MarksVisible);
}

// The six names and the value lists in these tests share one order: three kinds of assets, then
// two of liabilities, then equity.
class Form8Funds : public Form8Plot {
protected:
    const QStringList names{QStringLiteral("流动资产合计"), QStringLiteral("长期投资合计"), QStringLiteral("固定资产合计"),
                            QStringLiteral("流动负债合计"), QStringLiteral("长期负债合计"), QStringLiteral("股东权益合计")};
};

TEST_F(Form8Funds, TwoHundredPercentColumnsWithAmountsInTheLegend)
{
    // Both halves add up to 100: 50, 20 and 30 for assets, 40, 10 and 50 for the other side. The
    // final 0 is the mode that draws.
    ASSERT_TRUE(form.PlotFundsStructure(names, {50, 20, 30, 40, 10, 50}, 0));
    const TChartDescription &chart = form.LastChart();
    EXPECT_EQ(chart.Title, QStringList{QStringLiteral("资产结构对比图（从总量角度分析）")});
    // Stacked100 scales each column to its full height, so the amounts themselves are given in the
    // legend, and the marks are switched off.
    EXPECT_EQ(chart.BarLayout, TChartBarLayout::Stacked100);
    EXPECT_EQ(chart.Categories(), QStringList({QStringLiteral("资产合计"), QStringLiteral("负债合计")}));
    EXPECT_EQ(LegendTexts(chart), QStringList({QStringLiteral("流动资产合计50.00"), QStringLiteral("长期投资合计20.00"),
                                               QStringLiteral("固定资产合计30.00"), QStringLiteral("流动负债合计40.00"),
                                               QStringLiteral("长期负债合计10.00"), QStringLiteral("股东权益合计50.00")}));
    for (const TChartSeries &s : chart.Series) {
        EXPECT_EQ(s.BarStyle, TChartBarStyle::Cylinder);
        EXPECT_FALSE(s.MarksVisible);
    }
    // Assets in the first column, liabilities and equity in the second.
    EXPECT_NE(PointLabelled(*chart.SeriesNamed(QStringLiteral("Series14")), QStringLiteral("资产合计")), nullptr);
    const TChartPoint *equity = PointLabelled(*chart.SeriesNamed(QStringLiteral("Series17")), QStringLiteral("负债合计"));
    ASSERT_NE(equity, nullptr);
    EXPECT_EQ(equity->Value, 50);
    EXPECT_EQ(TakeChartPicture().size(), HostPicture);
}

TEST_F(Form8Funds, AZeroShareLeavesOnlyItsOwnLegendEntry)
{
    // The zero stands for 长期负债合计, the fifth name. Its series is left out altogether, so
    // SeriesNamed gives nullptr and the legend falls from six entries to five.
    ASSERT_TRUE(form.PlotFundsStructure(names, {50, 20, 30, 40, 0, 50}, 0));
    EXPECT_EQ(form.LastChart().Legend().size(), 5);
    EXPECT_EQ(form.LastChart().SeriesNamed(QStringLiteral("Series16")), nullptr);

    // No long-term investment: the long-term liabilities still show.
    analysisContext().SetMoneyUnit(QStringLiteral("元"));
    ASSERT_TRUE(form.PlotFundsStructure(names, {50, 0, 30, 40, 10, 50}, 0));
    const TChartDescription &chart = form.LastChart();
    EXPECT_EQ(chart.Legend().size(), 5);
    EXPECT_EQ(chart.SeriesNamed(QStringLiteral("Series13")), nullptr);
    const TChartSeries *longTerm = chart.SeriesNamed(QStringLiteral("Series16"));
    ASSERT_NE(longTerm, nullptr);
    EXPECT_EQ(longTerm->Title, QStringLiteral("长期负债合计100,000.00"));
    EXPECT_EQ(longTerm->Values(), QList<double>{100000});
}

TEST_F(Form8Funds, BarsAreBackToTheirDesignAfterwards)
{
    // This plot turns its series into cylinders without marks. Series13 and Series14 also serve
    // the item bars below, so that change must not last.
    ASSERT_TRUE(form.PlotFundsStructure(names, {50, 20, 30, 40, 10, 50}, 0));
    QStringList itemNames{QStringLiteral("t")};
    QList<double> row;
    for (int k = 1; k <= 8; ++k) {
        itemNames << QStringLiteral("项%1").arg(k);
        row << k;
    }
    ASSERT_TRUE(form.PlotItemBars(itemNames, {QStringLiteral("a"), QStringLiteral("b")}, {row, row}, 1, 8));
    const TChartDescription &chart = form.LastChart();
    EXPECT_EQ(chart.BarLayout, TChartBarLayout::SideBySide);
    const TChartSeries *eighth = chart.SeriesNamed(QStringLiteral("Series15"));
    ASSERT_NE(eighth, nullptr);
    EXPECT_TRUE(eighth->MarksVisible);
    // The designs differ from series to series: Series15 has gradient rectangles and Series12
    // plain ones, so one common reset value would not do.
    EXPECT_EQ(eighth->BarStyle, TChartBarStyle::GradientRectangle);
    EXPECT_EQ(chart.SeriesNamed(QStringLiteral("Series12"))->BarStyle, TChartBarStyle::Rectangle);
}

TEST_F(Form8Funds, OtherModesDrawNothing)
{
    SetChartPicture(Sentinel());
    EXPECT_FALSE(form.PlotFundsStructure(names, {50, 20, 30, 40, 10, 50}, 1));
    EXPECT_TRUE(SlotUntouched());
}

TEST_F(Form8Plot, TheProgramsHostIsForm8UnlessAnotherIsInstalled)
{
    EXPECT_EQ(&chartHost(), static_cast<TChartHost *>(&Form8()));
    ASSERT_TRUE(chartHost().PlotValueTrend({QStringLiteral("净资产收益率(%)"), QStringLiteral("净资产收益率")},
                                           {QStringLiteral("2012年"), QStringLiteral("2011年")}, {12.5, 10}, 1, 4));
    EXPECT_EQ(Form8().LastChart().Series[0].Name, QStringLiteral("Series5"));
    EXPECT_EQ(TakeChartPicture().size(), HostPicture);
}

// Item trends read their values from the statements.
class Form8ItemTrend : public ExhibitTest {};

TEST_P(Form8ItemTrend, ReadsTheItemForEveryPeriodOldestFirst)
{
    Cells(QStringLiteral("db_zich"), QStringLiteral("2012"), {{"100100", 300}, {"110100", 7}});
    Cells(QStringLiteral("db_zich"), QStringLiteral("2011"), {{"100100", 100}, {"110100", 7}});
    Cells(QStringLiteral("db_zich"), QStringLiteral("2010"), {{"100100", 200}, {"110100", 7}});
    // The analysis period comes first and then the earlier ones, so index 0 is 2012 and index 2 is
    // 2010 in the period lists.
    TAnalysisContext &ctx = Use(QStringLiteral("2012年"), {QStringLiteral("2011年"), QStringLiteral("2010年")});
    ctx.SetMoneyUnit(QStringLiteral("元"));
    ChartHostForm form;
    ClearChartPicture();
    // Two codes are passed but the figures are those of the first: 2012 gives 300 times 10,000. If
    // 110100 were added, it would be 3,070,000.
    ASSERT_TRUE(form.PlotItemTrend({QStringLiteral("总资产增减变化图"), QStringLiteral("总资产")}, PeriodLabelList(2),
                                   PeriodYearList(2), {Co}, {QStringLiteral("100100"), QStringLiteral("110100")},
                                   PeriodColumnList(2), QStringLiteral("db_zich"), 2, 3));
    EXPECT_EQ(TakeChartPicture().size(), HostPicture);
    const TChartDescription &chart = form.LastChart();
    EXPECT_EQ(chart.Title, QStringList{QStringLiteral("总资产增减变化图")});
    ASSERT_EQ(chart.Series.size(), 1);
    EXPECT_EQ(chart.Series[0].Name, QStringLiteral("Series4"));
    EXPECT_EQ(chart.Series[0].Title, QStringLiteral("总资产"));
    EXPECT_EQ(chart.Series[0].Labels(), QStringList({ctx.PeriodLabels[2], ctx.PeriodLabels[1], ctx.PeriodLabels[0]}));
    EXPECT_EQ(chart.Series[0].Values(), QList<double>({2000000, 1000000, 3000000}));

    // The same item in every period: no chart, the slot as it was.
    SetChartPicture(Sentinel());
    EXPECT_FALSE(form.PlotItemTrend({QStringLiteral("流动资产变化图"), QStringLiteral("流动资产")}, PeriodLabelList(2),
                                    PeriodYearList(2), {Co}, {QStringLiteral("110100")}, PeriodColumnList(2),
                                    QStringLiteral("db_zich"), 2, 3));
    EXPECT_EQ(TakeChartPicture().size(), Sentinel().size());
}

// 短期借款 of 2011 stored as a line without a number: no point of 0 for 2011, the other years drawn;
// a 0 typed is a point.
TEST_P(Form8ItemTrend, ALineWithoutANumberHasNoPoint)
{
    for (const char *year : {"2012", "2011", "2010"})
        Cells(QStringLiteral("db_zich"), QString::fromLatin1(year), {{"211001", 40}});
    // The row stays but its number is taken away, which is the case to tell apart from the stored
    // 0 of the next statement.
    Tdm::ExecSQL("update db_zich set fd_year = null where fd_code = '211001' and fd_date = '2011'");
    Tdm::ExecSQL("update db_zich set fd_year = 0 where fd_code = '211001' and fd_date = '2010'");
    TAnalysisContext &ctx = Use(QStringLiteral("2012年"), {QStringLiteral("2011年"), QStringLiteral("2010年")});
    ctx.SetMoneyUnit(QStringLiteral("元"));
    ChartHostForm form;
    ASSERT_TRUE(form.PlotItemTrend({QStringLiteral("短期借款变化图"), QStringLiteral("短期借款")}, PeriodLabelList(2),
                                   PeriodYearList(2), {Co}, {QStringLiteral("211001")}, PeriodColumnList(2),
                                   QStringLiteral("db_zich"), 2, 3));
    const TChartSeries &line = form.LastChart().Series.value(0);
    // Index 1, the year 2011, is absent; 2010 stays with its typed 0 and 2012 has 40 times 10,000.
    EXPECT_EQ(line.Labels(), QStringList({ctx.PeriodLabels[2], ctx.PeriodLabels[0]}));
    EXPECT_EQ(line.Values(), QList<double>({0, 400000}));
}

// The parameterised tests run through this line: each is repeated for every engine in
// testEngines(), with EngineParamName making the test names.
INSTANTIATE_TEST_SUITE_P(Engines, Form8ItemTrend, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
