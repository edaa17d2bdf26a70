/*
 * Tests which charts a context switches on, how the style flag and a random source pick a trend
 * series, and that the picture slot gives up its picture once.
 */
#include "exhibits/charts/chart_frame.h"
#include "exhibits/charts/chart_host.h"

#include <gtest/gtest.h>

TEST(ChartFrame, GateAndTrendStyle)
{
    TAnalysisContext ctx;
    ctx.ChartEnabled[5] = QStringLiteral("A");
    EXPECT_TRUE(ChartSwitchedOn(5, ctx));
    EXPECT_FALSE(ChartSwitchedOn(6, ctx));
    EXPECT_FALSE(ChartSwitchedOn(500, ctx));

    // The style flag of chart n stands one lower, at n − 1.
    ctx.ChartStyles[4] = QStringLiteral("1");
    QList<int> bounds;
    SetTrendSeriesRandom([&bounds](int Bound) {
        bounds << Bound;
        return Bound - 1;
    });
    // The source returns its bound minus one, the top of the range: flag 1 asks for 3 and gives 9
    // out of 7 to 9, no flag asks for 4 and gives 4 out of 1 to 4.
    EXPECT_EQ(ChooseTrendSeries(5, ctx), 9);
    EXPECT_EQ(ChooseTrendSeries(6, ctx), 4);
    EXPECT_EQ(chartStyleIndex(), 4);
    EXPECT_EQ(bounds, QList<int>({3, 4}));
    SetTrendSeriesRandom({});
    for (int i = 0; i < 50; ++i) {
        const int bar = ChooseTrendSeries(5, ctx);
        EXPECT_TRUE(bar >= 7 && bar <= 9);
        const int line = ChooseTrendSeries(6, ctx);
        EXPECT_TRUE(line >= 1 && line <= 4);
    }
}

TEST(ChartPicture, TakeEmptiesTheSlot)
{
    ClearChartPicture();
    EXPECT_FALSE(HasChartPicture());
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::white);
    SetChartPicture(picture);
    EXPECT_TRUE(HasChartPicture());
    EXPECT_EQ(TakeChartPicture().size(), QSize(4, 3));
    EXPECT_FALSE(HasChartPicture());
    EXPECT_TRUE(TakeChartPicture().isNull());
}
