#pragma once

// What the chart tests look at in a drawn chart.

#include "exhibits/charts/chart_host.h"
#include "exhibits/charts/chart_renderer.h"
#include "analysis/analysis_context.h"

#include <QColor>
#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>

// Charts drawn in a fresh analysis context (its money unit shown) into an empty picture slot.
class FreshChartContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        analysisContext() = TAnalysisContext{};
        analysisContext().ApplyShownDefaults();
        ClearChartPicture();
    }
    void TearDown() override
    {
        analysisContext() = TAnalysisContext{};
        ClearChartPicture();
    }
};

// A picture no routine draws, to see whether a routine left the slot alone.
inline QImage Sentinel()
{
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return picture;
}

inline int PixelsOf(const QImage &Image, const QColor &Color)
{
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            n += Image.pixelColor(x, y) == Color ? 1 : 0;
    return n;
}

inline QStringList LegendTexts(const TChartDescription &Chart)
{
    QStringList texts;
    for (const TChartLegendEntry &e : Chart.Legend())
        texts << (e.Value.isEmpty() ? e.Text : e.Text + QLatin1Char('=') + e.Value);
    return texts;
}

inline QStringList texts(std::initializer_list<const char *> Texts)
{
    QStringList out;
    for (const char *t : Texts)
        out << QString::fromUtf8(t);
    return out;
}
