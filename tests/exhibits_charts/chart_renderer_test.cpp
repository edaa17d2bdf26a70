/*
 * Feeds TChartYS small tables, one row per series and one column per category, and checks the
 * description and the picture that Draw leaves behind for the various kinds of chart. Settings go
 * in first; Draw then either adds to the last chart and fills the shared picture slot, or returns
 * false and changes neither. Later tests reach the drawing through the drawer installed for chart
 * requests and through RenderChart with a description built by hand. Pixel counts in the row
 * colours show that shapes were really painted.
 */
#include "chart_probes.h"
#include "exhibits/chart_request.h"
#include "exhibits/charts/chart_host.h"
#include "exhibits/charts/chart_renderer.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Automatic colours by place: the first, second and third row, or slice, that is not given a
// colour of its own.
const QColor Row0(69, 141, 201), Row1(16, 201, 150), Row2(231, 181, 88);
const QSize RendererPicture(432, 299);

const QStringList ABC{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
const QStringList ABCD{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};

class ChartRenderer : public ::testing::Test {
protected:
    void SetUp() override { ClearChartPicture(); }
    void TearDown() override { ClearChartPicture(); }

    // A chart of one kind over the data, with names 甲, 乙, 丙 ...
    static void Prepare(TChartYS &Chart, std::uint8_t Kind, const TDbParam &Data, const QStringList &Labels)
    {
        // Four names are the most rows this helper can name; mid(0, n) below takes one name per
        // row, and none when there are no rows.
        static const QStringList names{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                                       QStringLiteral("丁")};
        Chart.SetData(Data);
        Chart.SetLabels(Labels);
        Chart.SetSeriesNames(names.mid(0, Data.size()));
        Chart.SetTitle(QStringLiteral("图"));
        Chart.SetKind(Kind);
    }
};

TEST_F(ChartRenderer, LineChartLeavesOutRowsWithoutVariation)
{
    TChartYS chart;
    // The first row is constant and gets no series. The second keeps its own name and colour
    // rather than moving up to the first place.
    Prepare(chart, ckLine, {{3, 3, 3}, {1, 2, 4}}, ABC);
    chart.SetShowPointers(true);
    ASSERT_TRUE(chart.Draw());
    const QImage picture = TakeChartPicture();
    EXPECT_EQ(picture.size(), RendererPicture);
    EXPECT_GT(PixelsOf(picture, Row1), 50); // the second row's line, in the second colour

    const TChartDescription &drawn = chart.LastChart();
    EXPECT_EQ(drawn.Title, QStringList{QStringLiteral("图")});
    ASSERT_EQ(drawn.Series.size(), 1);
    const TChartSeries &s = drawn.Series[0];
    EXPECT_EQ(s.Kind, TChartSeriesKind::Line);
    EXPECT_EQ(s.Title, QStringLiteral("乙"));
    EXPECT_EQ(s.Color, Row1);
    EXPECT_EQ(s.PenWidth, 3);
    EXPECT_TRUE(s.PointersVisible);
    EXPECT_EQ(s.Labels(), ABC);
    EXPECT_EQ(s.Values(), QList<double>({1, 2, 4}));
    EXPECT_EQ(LegendTexts(drawn), QStringList{QStringLiteral("乙")}); // series, even when only one
    EXPECT_EQ(drawn.BottomLabelAngle, 0);

    // Every row constant: an empty chart, still a picture.
    TChartYS flat;
    Prepare(flat, ckLine, {{2, 2, 2, 2}}, ABCD);
    flat.SetView3D(true);
    ASSERT_TRUE(flat.Draw());
    EXPECT_TRUE(HasChartPicture());
    EXPECT_TRUE(flat.LastChart().Series.isEmpty());
    EXPECT_EQ(flat.LastChart().BottomLabelAngle, 270); // more than three categories
    EXPECT_FALSE(flat.LastChart().View3D);             // lines are always flat
}

TEST_F(ChartRenderer, BarChartFixesTheAxisTopATenthAboveTheLargestBar)
{
    TChartYS chart;
    Prepare(chart, ckBar, {{10, 40}, {20, -30}}, {QStringLiteral("本期"), QStringLiteral("上期")});
    chart.SetView3D(true);
    ASSERT_TRUE(chart.Draw());
    const QImage picture = TakeChartPicture();
    EXPECT_GT(PixelsOf(picture, Row0), 500);
    EXPECT_GT(PixelsOf(picture, Row1), 500);
    const TChartDescription &drawn = chart.LastChart();
    ASSERT_TRUE(drawn.LeftAxisMaximum.has_value());
    // The largest value is 40, and 40 plus a tenth is 44. The -30 has no part in it.
    EXPECT_DOUBLE_EQ(*drawn.LeftAxisMaximum, 44);
    EXPECT_TRUE(drawn.View3D); // asked for, drawn flat
    ASSERT_EQ(drawn.Series.size(), 2);
    EXPECT_EQ(drawn.Series[1].Values(), QList<double>({20, -30}));
    EXPECT_EQ(drawn.Series[1].Color, Row1);
    EXPECT_EQ(LegendTexts(drawn), QStringList({QStringLiteral("甲"), QStringLiteral("乙")}));

    // One row: the legend lists its categories with their values.
    TChartYS one;
    Prepare(one, ckBar, {{1234.5, 7, 0.125}}, ABC);
    ASSERT_TRUE(one.Draw());
    EXPECT_EQ(LegendTexts(one.LastChart()),
              QStringList({QStringLiteral("A=1,234.5"), QStringLiteral("B=7"), QStringLiteral("C=0.125")}));

    // No bar above zero: the axis tops out at zero, also on a chart that drew taller bars before.
    chart.Clear();
    // With -1 as the largest value the top stays at 0 instead of going to -1.1, and the earlier 44
    // must not linger.
    Prepare(chart, ckBar, {{-1, -5}}, {QStringLiteral("本期"), QStringLiteral("上期")});
    ASSERT_TRUE(chart.Draw());
    ASSERT_TRUE(chart.LastChart().LeftAxisMaximum.has_value());
    EXPECT_EQ(*chart.LastChart().LeftAxisMaximum, 0);
}

TEST_F(ChartRenderer, DataItCannotDrawLeavesSlotAndChartAsTheyWere)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *what;
        std::uint8_t kind;
        TDbParam data;
        QStringList labels;
    } cases[] = {
        {"pie without categories", ckPie, {{1, 2}}, {}},
        {"pie with a negative value", ckPie, {{1, -2, 3}}, ABC},
        {"pie without data", ckPie, {}, ABC},
        {"bar value that is no number", ckBar, {{1, nan, 3}}, ABC},
        {"bar row shorter than the categories", ckBar, {{1, 2, 3}, {1, 2}}, ABC},
        {"line row shorter than the categories", ckLine, {{1, 2}}, ABC},
        {"dual-axis value that is no number", ckDualAxisBar, {{1, 2, 3}, {nan, 1, 1}}, ABC},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TChartYS chart;
        Prepare(chart, ckBar, {{1, 2, 3}}, ABC);
        // A good chart is drawn first, and the sentinel is placed after it because that drawing
        // fills the slot.
        ASSERT_TRUE(chart.Draw());
        SetChartPicture(Sentinel());
        Prepare(chart, c.kind, c.data, c.labels);
        EXPECT_FALSE(chart.Draw());
        EXPECT_EQ(TakeChartPicture().size(), Sentinel().size());
        // Drawings add up on one chart, so a half-finished second one would show as two titles or
        // extra series.
        EXPECT_EQ(chart.LastChart().Title.size(), 1);
        EXPECT_EQ(chart.LastChart().Series.size(), 1);
    }
}

TEST_F(ChartRenderer, FloatingBarsShowOnlyTheLastRow)
{
    TChartYS chart;
    // The first row is the invisible base and the second the bar seen: A rises from 0 by 50, B
    // starts at 50 and falls by 20, C starts at 30 and rises by 10.
    Prepare(chart, ckFloatingBar, {{0, 50, 30}, {50, -20, 10}}, ABC);
    ASSERT_TRUE(chart.Draw());
    const TChartDescription &drawn = chart.LastChart();
    EXPECT_EQ(drawn.BarLayout, TChartBarLayout::Stacked);
    ASSERT_EQ(drawn.Series.size(), 2);
    EXPECT_FALSE(drawn.Series[0].Visible);
    EXPECT_TRUE(drawn.Series[1].Visible);
    EXPECT_EQ(drawn.Series[0].Color, Row0);
    EXPECT_EQ(drawn.Series[1].Color, Row0);
    EXPECT_EQ(drawn.Series[1].BarStyle, TChartBarStyle::GradientRectangle);
    EXPECT_TRUE(drawn.Legend().isEmpty());
    EXPECT_FALSE(TakeChartPicture().isNull());

    // The hidden legend stays hidden for the next drawing on the same chart.
    chart.Clear();
    Prepare(chart, ckBar, {{1, 2, 3}}, ABC);
    ASSERT_TRUE(chart.Draw());
    // Clear does not bring the legend back; use a new TChartYS when the next chart needs one.
    EXPECT_FALSE(chart.LastChart().LegendVisible);
}

TEST_F(ChartRenderer, AFallingFloatingBarHangsFromTheRowsBelowIt)
{
    // One category lifted to 40 and falling by 10: the bar spans 30 to 40, well clear of the
    // bottom axis (0), not 0 to −10.
    TChartYS chart;
    Prepare(chart, ckFloatingBar, {{40}, {-10}}, {QStringLiteral("A")});
    ASSERT_TRUE(chart.Draw());
    const QImage picture = TakeChartPicture();
    // A column near the middle of the picture, where the single category's bar stands, ten pixels
    // aside from the centre.
    const int x = picture.width() / 2 + 10;
    // White and grey have equal blue and red and do not count; the bar's base colour has 201 blue
    // against 69 red.
    auto bluish = [&](int y) {
        const QColor c = picture.pixelColor(x, y);
        return c.blue() > c.red() + 40;
    };
    int top = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        if (bluish(y)) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    ASSERT_GE(top, 0) << "no bar drawn";
    int axis = -1;
    for (int y = bottom + 1; y < picture.height() && axis < 0; ++y)
        if (picture.pixelColor(x, y).lightness() < 170)
            axis = y;
    ASSERT_GE(axis, 0) << "no axis line below the bar";
    // From 0 to 30 is three times the bar's own 30 to 40, so a gap of more than twice the bar
    // leaves room for rounding. Hung from 0, the bar would leave no such gap.
    EXPECT_GT(axis - bottom, 2 * (bottom - top));
}

TEST_F(ChartRenderer, HorizontalBarsTakeCylindersWhenAsked)
{
    for (const bool cylinder : {false, true}) {
        for (const std::uint8_t kind : {std::uint8_t(ckHorizBar), std::uint8_t(ckHorizStackedBar)}) {
            TChartYS chart;
            Prepare(chart, kind, {{1, 2, 3}, {3, 2, 1}}, ABC);
            chart.SetCylinderBars(cylinder);
            ASSERT_TRUE(chart.Draw());
            const TChartDescription &drawn = chart.LastChart();
            ASSERT_EQ(drawn.Series.size(), 2);
            EXPECT_EQ(drawn.Series[0].Kind, TChartSeriesKind::HorizontalBar);
            EXPECT_EQ(drawn.Series[0].BarStyle,
                      cylinder ? TChartBarStyle::Cylinder : TChartBarStyle::GradientRectangle);
            // The kind decides the layout and the cylinder switch the bar shape; the four
            // combinations show that neither affects the other.
            EXPECT_EQ(drawn.BarLayout, kind == ckHorizBar ? TChartBarLayout::SideBySide : TChartBarLayout::Stacked);
            EXPECT_EQ(LegendTexts(drawn), QStringList({QStringLiteral("甲"), QStringLiteral("乙")}));
        }
    }
}

TEST_F(ChartRenderer, PieOfTheFirstRowWithPercentMarks)
{
    TChartYS chart;
    // The negative second row would make a pie impossible if it were read, so success shows that
    // just the first row counts.
    Prepare(chart, ckPie, {{10, 50, 40}, {-1, -1, -1}}, ABC);
    ASSERT_TRUE(chart.Draw());
    const TChartDescription &drawn = chart.LastChart();
    ASSERT_EQ(drawn.Series.size(), 1);
    const TChartSeries &pie = drawn.Series[0];
    EXPECT_EQ(pie.Kind, TChartSeriesKind::Pie);
    // Slices stay in data order, 10 before 50, and are not sorted by size.
    EXPECT_EQ(pie.Labels(), ABC);
    EXPECT_EQ(pie.Values(), QList<double>({10, 50, 40}));
    EXPECT_TRUE(pie.MarksVisible);
    // 10 of a sum of 100; the pie takes its total from the row itself.
    EXPECT_EQ(pie.Points[0].Mark, QStringLiteral("10 %"));
    EXPECT_EQ(pie.Points[1].Mark, QStringLiteral("50 %"));
    EXPECT_NE(pie.Points[0].Color, pie.Points[1].Color);
    EXPECT_EQ(LegendTexts(drawn), QStringList({QStringLiteral("A=10"), QStringLiteral("B=50"), QStringLiteral("C=40")}));
    EXPECT_GT(PixelsOf(TakeChartPicture(), pie.Points[1].Color), 1000);

    // Zeros only: an empty pie, drawn all the same.
    TChartYS empty;
    Prepare(empty, ckPie, {{0, 0, 0}}, ABC);
    ASSERT_TRUE(empty.Draw());
    EXPECT_EQ(empty.LastChart().Series[0].Points.size(), 3);
    // Zeros sum to 0, so no share can be stated: the three points remain but the first has no
    // mark.
    EXPECT_TRUE(empty.LastChart().Series[0].Points[0].Mark.isEmpty());
}

TEST_F(ChartRenderer, DualAxisBarsPutOddRowsOnTheRightAxis)
{
    TChartYS chart;
    // Rows with an odd index, counted from 0, go to the right axis: here the second row, the
    // ratios.
    Prepare(chart, ckDualAxisBar, {{1000, 5000, 3000, 2000}, {0.1, 0.25, 0.3, 0.2}, {1, 2, 3, 4}}, ABCD);
    chart.SetView3D(true);
    ASSERT_TRUE(chart.Draw());
    const TChartDescription &drawn = chart.LastChart();
    ASSERT_EQ(drawn.Series.size(), 3);
    EXPECT_FALSE(drawn.Series[0].RightAxis);
    EXPECT_TRUE(drawn.Series[1].RightAxis);
    EXPECT_FALSE(drawn.Series[2].RightAxis);
    EXPECT_EQ(drawn.Series[2].Color, Row2);
    EXPECT_EQ(drawn.BottomLabelAngle, 90);
    EXPECT_FALSE(drawn.View3D);
    const QImage picture = TakeChartPicture();
    // The small ratios are drawn against their own axis, so their bars are as large as the others.
    EXPECT_GT(PixelsOf(picture, Row1), PixelsOf(picture, Row0) / 4);
}

TEST_F(ChartRenderer, DrawingsAddUpUntilClear)
{
    TChartYS chart;
    Prepare(chart, ckBar, {{1, 2, 3}, {3, 2, 1}}, ABC);
    ASSERT_TRUE(chart.Draw());
    ASSERT_TRUE(chart.Draw());
    EXPECT_EQ(chart.LastChart().Title, QStringList({QStringLiteral("图"), QStringLiteral("图")}));
    EXPECT_EQ(chart.LastChart().Series.size(), 4);
    // These count the labels and rows that were set, not what was drawn: 3 and 2, though four
    // series are on the chart.
    EXPECT_EQ(chart.LabelCount(), 3);
    EXPECT_EQ(chart.SeriesCount(), 2);

    chart.Clear();
    EXPECT_TRUE(chart.LastChart().Title.isEmpty());
    EXPECT_TRUE(chart.LastChart().Series.isEmpty());
    EXPECT_EQ(chart.LabelCount(), 0);
    EXPECT_EQ(chart.SeriesCount(), 0);
    EXPECT_TRUE(HasChartPicture()); // the picture stays for the caller
    // Clear resets the counts but keeps the data, so GetData still returns both rows and a later
    // Draw uses them.
    TDbParam data;
    chart.GetData(data);
    ASSERT_EQ(data.size(), 2);
    EXPECT_EQ(QList<double>(data[0].begin(), data[0].end()), QList<double>({1, 2, 3}));
    EXPECT_EQ(QList<double>(data[1].begin(), data[1].end()), QList<double>({3, 2, 1}));
    EXPECT_TRUE(chart.GetAxisTitle().isEmpty());

    // Drawn again without new labels: the rows have no categories left.
    ASSERT_TRUE(chart.Draw());
    // Two series remain without categories. Bars accept an empty category list, whereas a pie is
    // refused without one.
    EXPECT_EQ(chart.LastChart().Series.size(), 2);
    EXPECT_TRUE(chart.LastChart().Categories().isEmpty());
}

TEST_F(ChartRenderer, UnknownKindDrawsTheTitleAlone)
{
    TChartYS chart;
    // A kind the renderer does not know is not a failure: Draw returns true and fills the slot,
    // with no series.
    Prepare(chart, 7, {{1, 2, 3}}, ABC);
    ASSERT_TRUE(chart.Draw());
    EXPECT_TRUE(chart.LastChart().Series.isEmpty());
    EXPECT_EQ(chart.LastChart().Title, QStringList{QStringLiteral("图")});
    const QImage picture = TakeChartPicture();
    EXPECT_EQ(picture.size(), RendererPicture);
    EXPECT_LT(PixelsOf(picture, Qt::white), picture.width() * picture.height()); // the title at least
}

// The logic without widgets asks for renderer charts through the drawer the program installs.
TEST_F(ChartRenderer, RequestedChartsAreDrawnByTheInstalledDrawer)
{
    // The drawer is shared program state. Removing it gives the test a known start, whatever ran
    // before.
    SetChartDrawer({});
    TChartRequest bars;
    bars.Data = {{1, 2, 3}};
    bars.Labels = ABC;
    bars.SeriesNames = {QStringLiteral("甲")};
    bars.Kind = ckBar;
    EXPECT_TRUE(DrawRequestedChart(bars).isNull()); // nothing installed

    ConnectTableCharts();
    SetChartPicture(Sentinel());
    const QImage picture = DrawRequestedChart(bars);
    EXPECT_EQ(picture.size(), RendererPicture);

    TChartRequest pie = bars;
    pie.Kind = ckPie;
    pie.Data = {{1, -2, 3}};
    EXPECT_TRUE(DrawRequestedChart(pie).isNull()); // the renderer draws no pie of a negative value
    SetChartDrawer({});
}

// A chart described without colours (the comparison's) is drawn in the automatic colours by the
// place of each series, or of each slice.
TEST_F(ChartRenderer, SeriesAndSlicesWithoutAColourTakeTheAutomaticColours)
{
    TChartDescription bars;
    bars.Size = RendererPicture;
    for (const char *name : {"甲", "乙"}) {
        TChartSeries s;
        s.Title = QString::fromUtf8(name);
        s.Kind = TChartSeriesKind::Bar;
        // The empty braces leave the colour unset, which is what asks for the automatic one.
        for (const QString &label : ABC)
            s.Points << TChartPoint{label, 5, {}, {}};
        bars.Series << s;
    }
    const QImage barPicture = RenderChart(bars);
    EXPECT_GT(PixelsOf(barPicture, Row0), 1000);
    EXPECT_GT(PixelsOf(barPicture, Row1), 1000);

    TChartDescription pie = bars;
    // One series of three equal points is kept and turned into a pie, so three slices of a third
    // each must show the three place colours.
    pie.Series.resize(1);
    pie.Series[0].Kind = TChartSeriesKind::Pie;
    const QImage piePicture = RenderChart(pie);
    for (const QColor &slice : {Row0, Row1, Row2})
        EXPECT_GT(PixelsOf(piePicture, slice), 1000) << slice.name().toStdString();
}

} // namespace
