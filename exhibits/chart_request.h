#pragma once

// A chart of the renderer (TChartYS) asked for by logic that may not draw: the analyses of the
// detail, factor and budget folders build without Qt Widgets, so they describe the chart and
// the drawing installed at program start (exhibits/charts) turns it into a picture. Tests
// install a drawer that records what was asked for.

#include "analysis/analysis_context.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

// The renderer's inputs: a values matrix [series][category], category labels, series names, a
// title, one of the renderer's kinds (TChartYSKind) and its options.
struct TChartRequest {
    TDbParam Data;
    QStringList Labels;
    QStringList SeriesNames;
    QString Title;
    std::uint8_t Kind = 0;
    bool View3D = false;
    bool CylinderBars = false;
    bool ShowPointers = false;
};

// The picture of the chart, or a null image when the renderer draws nothing (a pie with a
// negative value, data that do not cover the labels) or when no drawer is installed.
QImage DrawRequestedChart(const TChartRequest &Request);

using TChartDrawer = std::function<QImage(const TChartRequest &)>;
// Installs the drawing; an empty drawer removes it.
void SetChartDrawer(TChartDrawer Drawer);

// While a scope stands, the charts drawn take its look, flat or 3-D, whatever they asked for (the
// chart-and-table viewer switches the look of the factor charts it shows). GUI thread only.
class TChartLookScope {
public:
    explicit TChartLookScope(bool View3D);
    ~TChartLookScope();
    TChartLookScope(const TChartLookScope &) = delete;
    TChartLookScope &operator=(const TChartLookScope &) = delete;

private:
    std::optional<bool> m_outer;
};
// The look of the innermost standing scope, else none.
std::optional<bool> ChartLookOverride();
