#pragma once

// The 3-D view of a chart, painted before Qt Charts draws its axes, titles and legend over it:
// walls, bars and lines with depth in an oblique projection (each line a ribbon on a row of its
// own), pies tilted with a rim. Qt lays the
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
class QPolygonF;
class QXYSeries;

// The face a bar shows in front, flat or in 3-D.
QBrush BarBrush(const TChartSeries &S, bool Horizontal);

// A value axis with a series on it, to put its ticks on the screen.
struct TAxis3D {
    QCategoryAxis *Axis = nullptr;
    QAbstractSeries *Series = nullptr;
    bool Horizontal = false; // ticks along the bottom (horizontal bars)
};

// A line series the 3-D pass draws as a ribbon (Qt lays it out and draws nothing of it).
struct TLine3D {
    QXYSeries *Series = nullptr;
    TChartSeries Style;
};

// What the renderer hands the 3-D pass.
struct T3DParts {
    bool Axes = false;
    TAxis3D Values; // its ticks are the grid on the walls
    TAxis3D Right;  // a right axis, its labels beside the back wall
    QHash<const QBarSet *, TChartSeries> BarStyles;
    QList<const TChartSeries *> Pies;
    QList<TLine3D> Lines; // in drawing order: the first in the front row
};

// The ribbon of line Row of Rows: each segment between two neighbouring points of the front plane
// (Points, screen places in order) swept back along Depth over the row's share of the depth, the
// first row in front. One quadrilateral per segment, its front edge first.
QList<QPolygonF> LineRibbon(const QList<QPointF> &Points, const QPointF &Depth, int Row, int Rows);

// Narrows the plot to leave room for the depth and paints walls, bars and pies; hides the chart's
// background so they show under what Qt draws.
void Paint3DParts(QPainter &Painter, QChart &Chart, const TChartDescription &Description, const T3DParts &Parts,
                  const QFont &LabelFont);
