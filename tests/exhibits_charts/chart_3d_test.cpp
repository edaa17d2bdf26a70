// Charts in 3-D: the report's pies stand on a rim and keep their slices' shares, bars show their
// top and side faces as the projection of the chart says, and a switched look reaches the charts
// the analyses ask for.
#include "chart_probes.h"
#include "exhibits/chart_request.h"
#include "exhibits/charts/chart_host.h"
#include "exhibits/charts/chart_host_form.h"
#include "exhibits/charts/chart_renderer.h"
#include "analysis/analysis_context.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each slice's share of the pixels drawn in exactly the slice colours.
QList<double> SliceShares(const QImage &Image, const TChartSeries &Pie)
{
    QList<double> counts;
    double all = 0;
    for (const TChartPoint &p : Pie.Points) {
        counts << PixelsOf(Image, p.Color);
        all += counts.last();
    }
    for (double &c : counts)
        c = all > 0 ? c / all : 0;
    return counts;
}

bool IsSliceColor(const QColor &C, const TChartSeries &Pie)
{
    for (const TChartPoint &p : Pie.Points)
        if (C == p.Color)
            return true;
    return false;
}

// The height of the band under the top face, straight below the pie's middle, drawn in darker
// shades of Color.
int RimBelow(const QImage &Image, const TChartSeries &Pie, const QColor &Color)
{
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (IsSliceColor(Image.pixelColor(x, y), Pie)) {
                sx += x;
                sy += y;
                ++n;
            }
    if (n == 0)
        return 0;
    const int x = int(sx / n) + 10;
    int y = int(sy / n);
    while (y < Image.height() && Image.pixelColor(x, y) == Color)
        ++y;
    const auto shade = [&](const QColor &C) {
        return C.lightness() < Color.lightness() && std::abs(C.hslHue() - Color.hslHue()) <= 12;
    };
    for (int edge = 0; edge < 3 && y < Image.height() && !shade(Image.pixelColor(x, y)); ++edge)
        ++y; // the face's outline
    int rim = 0;
    for (; y < Image.height() && shade(Image.pixelColor(x, y)); ++y)
        ++rim;
    return rim;
}

class ChartIn3D : public FreshChartContext {
protected:
    void TearDown() override
    {
        FreshChartContext::TearDown();
        SetChartDrawer({});
    }
};

TEST_F(ChartIn3D, AReportPieStandsOnARimAndKeepsItsSlicesShares)
{
    ChartHostForm form;
    ASSERT_TRUE(form.PlotCompositionPie(texts({"资产构成图", "流动资产", "长期投资", "固定资产"}), {}, {0, 70, 20, 10}, 3));
    const QImage solid = TakeChartPicture();
    TChartDescription chart = form.LastChart();
    EXPECT_TRUE(chart.View3D);
    chart.View3D = false;
    const QImage flat = RenderChart(chart);
    EXPECT_NE(solid, flat);

    const TChartSeries &pie = chart.Series[0];
    const QList<double> expected{0.7, 0.2, 0.1};
    for (const QImage &picture : {solid, flat}) {
        const QList<double> shares = SliceShares(picture, pie);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(shares[i], expected[i], 0.02) << i;
    }
    // Below the largest slice (the first, taking in six o'clock) its rim: a darker band as deep
    // as the view's depth makes it; nothing of the kind under the flat pie.
    EXPECT_GE(RimBelow(solid, pie, pie.Points[0].Color), 15);
    EXPECT_EQ(RimBelow(flat, pie, pie.Points[0].Color), 0);
}

TEST_F(ChartIn3D, BarsShowTheFacesTheProjectionTurnsToTheViewer)
{
    const QColor color(200, 60, 60);
    // As drawn: in 8 bits a channel.
    const QColor top(color.lighter(125).rgb()), side(color.darker(140).rgb());
    struct Case {
        const char *what;
        TChartSeriesKind kind;
        TChartBarStyle style;
        TChart3DView view;
        bool sideShown;
    } cases[] = {
        {"upright, orthogonal", TChartSeriesKind::Bar, TChartBarStyle::Rectangle, {15, true, 315, 360}, true},
        {"lying, orthogonal", TChartSeriesKind::HorizontalBar, TChartBarStyle::Rectangle, {15, true, 315, 360}, true},
        {"seen from above, not turned", TChartSeriesKind::Bar, TChartBarStyle::Rectangle, {15, false, 315, 360}, false},
        {"cylinders", TChartSeriesKind::Bar, TChartBarStyle::Cylinder, {20, true, 315, 360}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TChartDescription chart;
        chart.Size = {432, 299};
        chart.Title = {QStringLiteral("图")};
        TChartSeries bars;
        bars.Kind = c.kind;
        bars.Color = color;
        bars.BarStyle = c.style;
        for (const auto &[label, value] : {std::pair{"A", 40.0}, {"B", 80.0}, {"C", 60.0}})
            bars.Points << TChartPoint{QString::fromLatin1(label), value, color, {}};
        chart.Series << bars;
        const QImage flat = RenderChart(chart);
        chart.View3D = true;
        chart.View = c.view;
        const QImage solid = RenderChart(chart);

        EXPECT_EQ(PixelsOf(flat, top), 0);
        EXPECT_EQ(PixelsOf(flat, side), 0);
        // The top face (a cylinder's lit end) rests on the bar's body; the side face stands
        // beside its front.
        const auto body = [&](const QColor &C) {
            return c.style == TChartBarStyle::Cylinder ? C != top && C.saturation() > 60 && std::abs(C.hslHue() - color.hslHue()) <= 3
                                                       : C == color;
        };
        int topsOnBars = 0, sidesBesideBars = 0;
        for (int y = 0; y + 3 < solid.height(); ++y)
            for (int x = 3; x < solid.width(); ++x) {
                topsOnBars += solid.pixelColor(x, y) == top && body(solid.pixelColor(x, y + 3)) ? 1 : 0;
                sidesBesideBars += solid.pixelColor(x, y) == side && body(solid.pixelColor(x - 3, y)) ? 1 : 0;
            }
        EXPECT_GT(topsOnBars, 20);
        if (c.sideShown)
            EXPECT_GT(sidesBesideBars, 20);
        else
            EXPECT_EQ(PixelsOf(solid, side), 0);
    }
}

// Lines in 3-D are ribbons, each on a row of the depth of its own: two lines of the same values
// lie one behind the other, the second up and to the right of the first, and their surfaces show;
// flat, nothing of them does.
TEST_F(ChartIn3D, LinesAreRibbonsEachOnARowOfItsOwn)
{
    const QList<QColor> colors{QColor(200, 60, 60), QColor(60, 60, 200)};
    TChartDescription chart;
    chart.Size = {432, 299};
    chart.Title = {QStringLiteral("图")};
    for (int s = 0; s < 2; ++s) {
        TChartSeries line;
        line.Kind = TChartSeriesKind::Line;
        line.Title = QStringLiteral("线%1").arg(s);
        line.Color = colors[s];
        for (const auto &[label, value] : {std::pair{"A", 40.0}, {"B", 80.0}, {"C", 60.0}})
            line.Points << TChartPoint{QString::fromLatin1(label), value, {}, {}};
        chart.Series << line;
    }
    const QImage flat = RenderChart(chart);
    chart.View3D = true;
    chart.View = {30, true, 315, 360};
    const QImage solid = RenderChart(chart);

    QList<QPointF> centres;
    for (const QColor &c : colors) {
        const QColor surface(c.lighter(125).rgb());
        EXPECT_EQ(PixelsOf(flat, surface), 0);
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < solid.height(); ++y)
            for (int x = 0; x < solid.width(); ++x)
                if (solid.pixelColor(x, y) == surface) {
                    sx += x;
                    sy += y;
                    ++n;
                }
        EXPECT_GT(n, 300) << c.name().toStdString();
        centres << QPointF(n > 0 ? sx / n : 0, n > 0 ? sy / n : 0);
    }
    // The second row lies behind the first: up and to the right by about half the depth.
    EXPECT_GT(centres[1].x() - centres[0].x(), 8);
    EXPECT_GT(centres[0].y() - centres[1].y(), 8);
}

// The viewer's look reaches the charts the analyses ask for, whatever they asked for; lines and
// the dual-axis bars take it too, as when the look of a finished chart is switched.
TEST_F(ChartIn3D, ALookScopeSwitchesTheRequestedCharts)
{
    ConnectTableCharts();
    TChartRequest bars;
    bars.Data = {{40, 60, 30}, {20, -10, 25}};
    bars.Labels = texts({"A", "B", "C"});
    bars.SeriesNames = texts({"甲", "乙"});
    bars.Kind = ckFloatingBar;
    TChartRequest pie = bars;
    pie.Kind = ckPie;
    pie.View3D = true;
    TChartRequest flatPie = pie;
    flatPie.View3D = false;

    const QImage flatBars = DrawRequestedChart(bars);
    const QImage solidPie = DrawRequestedChart(pie);
    ASSERT_NE(solidPie, DrawRequestedChart(flatPie));
    {
        const TChartLookScope solid(true);
        EXPECT_NE(DrawRequestedChart(bars), flatBars);
        EXPECT_EQ(DrawRequestedChart(pie), solidPie);
        for (const std::uint8_t kind : {std::uint8_t(ckLine), std::uint8_t(ckDualAxisBar)}) {
            TChartRequest request = bars;
            request.Kind = kind;
            const QImage looked = DrawRequestedChart(request);
            const TChartLookScope flat(false);
            EXPECT_NE(looked, DrawRequestedChart(request)) << int(kind);
        }
        const TChartLookScope flat(false);
        EXPECT_EQ(DrawRequestedChart(pie), DrawRequestedChart(flatPie));
    }
    EXPECT_FALSE(ChartLookOverride().has_value());
    EXPECT_EQ(DrawRequestedChart(bars), flatBars);
}

} // namespace
