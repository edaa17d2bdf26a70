#pragma once

// The 3-D view of a chart, painted before Qt Charts draws its axes, titles, lines and legend over
// it: walls and bars with depth in an oblique projection, pies tilted with a rim. Qt lays the
// chart out (its bars are there but unpainted); the faces are painted back to front.

#include "exhibits/charts/chart_renderer.h"

#include <QBrush>
#include <QHash>
#include <QList>

class QAbstractSeries;
class QBarSet;
class QCategoryAxis;
class QChart;
class QFont;
class QPainter;

// The face a bar shows in front, flat or in 3-D.
QBrush BarBrush(const TChartSeries &S, bool Horizontal);

// A value axis with a series on it, to put its ticks on the screen.
struct TAxis3D {
    QCategoryAxis *Axis = nullptr;
    QAbstractSeries *Series = nullptr;
    bool Horizontal = false; // ticks along the bottom (horizontal bars)
};

// What the renderer hands the 3-D pass.
struct T3DParts {
    bool Axes = false;
    TAxis3D Values; // its ticks are the grid on the walls
    TAxis3D Right;  // a right axis, its labels beside the back wall
    QHash<const QBarSet *, TChartSeries> BarStyles;
    QList<const TChartSeries *> Pies;
};

// Narrows the plot to leave room for the depth and paints walls, bars and pies; hides the chart's
// background so they show under what Qt draws.
void Paint3DParts(QPainter &Painter, QChart &Chart, const TChartDescription &Description, const T3DParts &Parts,
                  const QFont &LabelFont);
