#include "exhibits/charts/chart_3d.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QXYSeries>
#include <QtMath>

#include <algorithm>
#include <cmath>

QBrush BarBrush(const TChartSeries &S, bool Horizontal)
{
    if (!S.Visible)
        return Qt::NoBrush;
    switch (S.BarStyle) {
    case TChartBarStyle::Rectangle:
        return S.Color;
    case TChartBarStyle::GradientRectangle: {
        QLinearGradient g = Horizontal ? QLinearGradient(1, 0, 0, 0) : QLinearGradient(0, 0, 0, 1);
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setColorAt(0, S.Color.lighter(160));
        g.setColorAt(1, S.Color);
        return g;
    }
    case TChartBarStyle::Cylinder: {
        // A round bar seen from the front: dark edges, a highlight left of the middle.
        QLinearGradient g = Horizontal ? QLinearGradient(0, 0, 0, 1) : QLinearGradient(0, 0, 1, 0);
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setColorAt(0, S.Color.darker(150));
        g.setColorAt(0.4, S.Color.lighter(140));
        g.setColorAt(1, S.Color.darker(170));
        return g;
    }
    }
    return S.Color;
}

namespace {

// The plot's front plane, its depth and the screen places of the value ticks (y, or x for
// horizontal bars).
struct TWalls3D {
    QRectF Plot;
    QPointF Depth;
    bool Horizontal = false;
    QList<qreal> Ticks;
};

// One bar, its front face where the flat chart draws it.
struct TBar3D {
    QRectF Front;
    TChartSeries Style;
    bool Horizontal = false;
    bool Negative = false;
    QString Mark; // drawn at the bar's end when not empty
};

const QColor WallColor(222, 222, 222);
const QColor WallPen(150, 150, 150);
const QColor GridColor(190, 190, 190);

// Degrees of a view angle brought into 0 .. 360.
double Degrees(int Angle)
{
    return std::fmod(std::fmod(double(Angle), 360.0) + 360.0, 360.0);
}

// How far the view looks down, in degrees (0 straight on, below 90).
double Tilt(const TChart3DView &View)
{
    return std::clamp(std::fmod(360.0 - Degrees(View.Elevation), 360.0), 0.0, 89.0);
}

QColor TopColor(const QColor &C)
{
    return C.lighter(125);
}

QColor SideColor(const QColor &C)
{
    return C.darker(140);
}

QPen EdgePen(const QColor &C)
{
    return QPen(C.darker(160), 0.5);
}

// Andrew's monotone chain: the convex hull, counter-clockwise.
QPolygonF Hull(QList<QPointF> Points)
{
    std::sort(Points.begin(), Points.end(),
              [](const QPointF &a, const QPointF &b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    if (Points.size() < 3)
        return QPolygonF(Points);
    const auto cross = [](const QPointF &o, const QPointF &a, const QPointF &b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    QList<QPointF> hull(2 * Points.size());
    qsizetype k = 0;
    for (qsizetype i = 0; i < Points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], Points[i]) <= 0)
            --k;
        hull[k++] = Points[i];
    }
    for (qsizetype i = Points.size() - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], Points[i]) <= 0)
            --k;
        hull[k++] = Points[i];
    }
    hull.resize(k - 1);
    return QPolygonF(hull);
}

// An ellipse given by its centre and two half-axis vectors.
QList<QPointF> EllipsePoints(const QPointF &Centre, const QPointF &U, const QPointF &V)
{
    QList<QPointF> points;
    constexpr int steps = 48;
    for (int i = 0; i < steps; ++i) {
        const double t = 2 * M_PI * i / steps;
        points << Centre + U * std::cos(t) + V * std::sin(t);
    }
    return points;
}

// A cylinder along the bar: the silhouette of both ends shaded round, the near end lit.
void PaintCylinder(QPainter &Painter, const TBar3D &Bar, const QPointF &Depth)
{
    const QRectF &f = Bar.Front;
    const QPointF half = Depth / 2;
    QPointF axis, start, end;
    if (Bar.Horizontal) {
        axis = QPointF(0, f.height() / 2);
        start = QPointF(f.left(), f.center().y()) + half;
        end = QPointF(f.right(), f.center().y()) + half;
    } else {
        axis = QPointF(f.width() / 2, 0);
        start = QPointF(f.center().x(), f.bottom()) + half;
        end = QPointF(f.center().x(), f.top()) + half;
    }
    const QList<QPointF> far = EllipsePoints(start, axis, half);
    const QList<QPointF> nearEnd = EllipsePoints(end, axis, half);
    const QColor &c = Bar.Style.Color;
    Painter.setPen(EdgePen(c));
    Painter.setBrush(BarBrush(Bar.Style, Bar.Horizontal));
    Painter.drawPolygon(Hull(far + nearEnd));
    Painter.setBrush(TopColor(c));
    Painter.drawPolygon(QPolygonF(nearEnd));
}

// A box: its front, its top and the side the depth turns to the viewer.
void PaintBox(QPainter &Painter, const TBar3D &Bar, const QPointF &Depth)
{
    const QRectF &f = Bar.Front;
    const QColor &c = Bar.Style.Color;
    Painter.setPen(EdgePen(c));
    Painter.setBrush(BarBrush(Bar.Style, Bar.Horizontal));
    Painter.drawRect(f);
    Painter.setBrush(TopColor(c));
    Painter.drawPolygon(QPolygonF({f.topLeft(), f.topRight(), f.topRight() + Depth, f.topLeft() + Depth}));
    if (Depth.x() == 0)
        return;
    const double x = Depth.x() > 0 ? f.right() : f.left();
    Painter.setBrush(SideColor(c));
    Painter.drawPolygon(
        QPolygonF({QPointF(x, f.top()), QPointF(x, f.bottom()), QPointF(x, f.bottom()) + Depth, QPointF(x, f.top()) + Depth}));
}

void PaintBarMark(QPainter &Painter, const TBar3D &Bar, const QPointF &Depth, const QFont &Font)
{
    const QFontMetricsF metrics(Font);
    const double w = metrics.horizontalAdvance(Bar.Mark), h = metrics.height();
    const QRectF &f = Bar.Front;
    QRectF box;
    if (Bar.Horizontal) {
        const double y = f.center().y() + Depth.y() / 2 - h / 2;
        box = Bar.Negative ? QRectF(f.left() - 3 - w, y, w, h) : QRectF(f.right() + std::max(0.0, Depth.x()) + 3, y, w, h);
    } else {
        const double x = f.center().x() + Depth.x() / 2 - w / 2;
        box = Bar.Negative ? QRectF(x, f.bottom() + 2, w, h) : QRectF(x, f.top() + std::min(0.0, Depth.y()) - 2 - h, w, h);
    }
    Painter.setFont(Font);
    Painter.setPen(Qt::black);
    Painter.drawText(box, Qt::AlignCenter, Bar.Mark);
}

// Where the back plane lies from the front plane on screen: up and to the right at 45 degrees in
// an orthogonal view, else as the elevation and the rotation turn the depth.
QPointF DepthOffset(const TChart3DView &View, const QSizeF &Plot)
{
    const double depth = std::max(0, View.DepthPercent) / 100.0 * std::min(Plot.width(), Plot.height());
    if (View.Orthogonal)
        return {depth * M_SQRT1_2, -depth * M_SQRT1_2};
    const double turn = qDegreesToRadians(Degrees(View.Rotation));
    return {depth * std::sin(turn), -depth * std::cos(turn) * std::sin(qDegreesToRadians(Tilt(View)))};
}

// The left wall and the floor grey, the back wall white; the value grid on the back wall runs on
// across the left wall (the floor for horizontal bars) to the front plane's axis.
void PaintWalls3D(QPainter &Painter, const TWalls3D &Walls)
{
    const QRectF &p = Walls.Plot;
    const QPointF &d = Walls.Depth;
    Painter.setPen(QPen(WallPen, 0.8));
    Painter.setBrush(WallColor);
    Painter.drawPolygon(QPolygonF({p.topLeft(), p.topLeft() + d, p.bottomLeft() + d, p.bottomLeft()}));
    Painter.drawPolygon(QPolygonF({p.bottomLeft(), p.bottomLeft() + d, p.bottomRight() + d, p.bottomRight()}));
    Painter.setBrush(Qt::white);
    Painter.drawRect(p.translated(d));
    Painter.setPen(QPen(GridColor, 0.8));
    for (const qreal t : Walls.Ticks) {
        if (Walls.Horizontal) {
            const QPointF front(t, p.bottom());
            Painter.drawPolyline(QPolygonF({front, front + d, QPointF(t, p.top()) + d}));
        } else {
            const QPointF front(p.left(), t);
            Painter.drawPolyline(QPolygonF({front, front + d, QPointF(p.right(), t) + d}));
        }
    }
}

void PaintBars3D(QPainter &Painter, QList<TBar3D> Bars, const QPointF &Depth, const QFont &MarkFont)
{
    // Back to front: a bar hides the side of the one before it, a stacked part the top of the part
    // below it.
    const bool leftFirst = Depth.x() >= 0;
    std::stable_sort(Bars.begin(), Bars.end(), [&](const TBar3D &a, const TBar3D &b) {
        if (a.Horizontal != b.Horizontal)
            return b.Horizontal;
        const double ax = leftFirst ? a.Front.left() : -a.Front.right();
        const double bx = leftFirst ? b.Front.left() : -b.Front.right();
        if (a.Horizontal && a.Front.bottom() != b.Front.bottom())
            return a.Front.bottom() > b.Front.bottom();
        if (ax != bx)
            return ax < bx;
        return a.Front.bottom() > b.Front.bottom();
    });
    for (const TBar3D &bar : Bars) {
        if (!bar.Style.Visible || (bar.Horizontal ? bar.Front.width() : bar.Front.height()) <= 0)
            continue;
        if (bar.Style.BarStyle == TChartBarStyle::Cylinder)
            PaintCylinder(Painter, bar, Depth);
        else
            PaintBox(Painter, bar, Depth);
    }
    for (const TBar3D &bar : Bars)
        if (bar.Style.Visible && !bar.Mark.isEmpty())
            PaintBarMark(Painter, bar, Depth, MarkFont);
}

// ---------------------------------------------------------------------------------------------
// Pies

struct TPieShape {
    QPointF Centre; // of the top face
    double A = 0;   // half width
    double B = 0;   // half height of the top face
    double Rim = 0; // height of the rim below it

    // The top face's edge at Theta degrees clockwise from twelve o'clock. Being an evenly squashed
    // circle, the face keeps every slice's share of the area.
    QPointF At(double Theta) const
    {
        const double t = qDegreesToRadians(Theta);
        return {Centre.x() + A * std::sin(t), Centre.y() - B * std::cos(t)};
    }
    // Half the width of the pie's outline (top face and rim) at the height Y.
    double HalfWidthAt(double Y) const
    {
        const double off = Y < Centre.y() ? Centre.y() - Y : std::max(0.0, Y - Centre.y() - Rim);
        return off >= B ? 0.0 : A * std::sqrt(1 - (off / B) * (off / B));
    }
    QList<QPointF> Arc(double From, double To) const
    {
        QList<QPointF> points;
        const int steps = std::max(2, int(std::ceil((To - From) / 2)));
        for (int i = 0; i <= steps; ++i)
            points << At(From + (To - From) * i / steps);
        return points;
    }
};

struct TSlice {
    double From = 0;
    double To = 0;
    QColor Color;
    QString Mark;
};

struct TMarkPlace {
    QPointF Edge;  // where the arm leaves the pie
    QPointF Arm;   // where it ends
    bool Right = true;
    QString Text;
    double Width = 0;
};

// The rim of one slice: the part of its edge on the near half (90 to 270 degrees), dropped by
// the rim's height, shaded as a round side lit from the left.
void PaintRim(QPainter &Painter, const TPieShape &Pie, const TSlice &S)
{
    for (const double nearFrom : {90.0, 450.0}) {
        const double lo = std::max(S.From, nearFrom), hi = std::min(S.To, nearFrom + 180);
        if (hi <= lo)
            continue;
        const QList<QPointF> top = Pie.Arc(lo, hi);
        QPolygonF band(top);
        for (qsizetype i = top.size() - 1; i >= 0; --i)
            band << top[i] + QPointF(0, Pie.Rim);
        QLinearGradient shade(Pie.Centre.x() - Pie.A, 0, Pie.Centre.x() + Pie.A, 0);
        shade.setColorAt(0, S.Color.darker(165));
        shade.setColorAt(0.35, S.Color.darker(115));
        shade.setColorAt(1, S.Color.darker(190));
        Painter.setPen(QPen(S.Color.darker(200), 0.6));
        Painter.setBrush(shade);
        Painter.drawPolygon(band);
    }
}

// Marks spread along each side so that none covers another, kept inside Bounds.
void SpreadMarks(QList<TMarkPlace> &Marks, double LineHeight, const QRectF &Bounds)
{
    for (const bool right : {false, true}) {
        QList<TMarkPlace *> side;
        for (TMarkPlace &m : Marks)
            if (m.Right == right)
                side << &m;
        std::sort(side.begin(), side.end(), [](const TMarkPlace *a, const TMarkPlace *b) { return a->Arm.y() < b->Arm.y(); });
        const double top = Bounds.top() + LineHeight / 2, bottom = Bounds.bottom() - LineHeight / 2;
        for (qsizetype i = 0; i < side.size(); ++i) {
            const double floor = i == 0 ? top : side[i - 1]->Arm.y() + LineHeight;
            side[i]->Arm.setY(std::max(side[i]->Arm.y(), floor));
        }
        for (qsizetype i = side.size() - 1; i >= 0; --i) {
            const double ceiling = i == side.size() - 1 ? bottom : side[i + 1]->Arm.y() - LineHeight;
            side[i]->Arm.setY(std::min(side[i]->Arm.y(), ceiling));
        }
    }
}

// The slices as a disc tilted by the view's elevation with a rim below, as large as Area leaves
// room for beside the marks; the first slice begins at twelve o'clock turned clockwise by the
// view's and the series' rotation.
void PaintPie3D(QPainter &Painter, const TChartSeries &Pie, const QRectF &Area, const TChart3DView &View,
                const QFont &MarkFont)
{
    double total = 0;
    for (const TChartPoint &p : Pie.Points)
        if (std::isfinite(p.Value))
            total += std::fabs(p.Value);
    if (!(total > 0))
        return;
    const double start = Degrees(View.Rotation + Pie.Rotation);
    QList<TSlice> slices;
    double angle = start;
    for (const TChartPoint &p : Pie.Points) {
        if (!std::isfinite(p.Value))
            continue; // a slice of 0 has no face but keeps its mark
        const double sweep = std::fabs(p.Value) / total * 360;
        slices << TSlice{angle, angle + sweep, p.Color, Pie.MarksVisible ? p.Mark : QString()};
        angle += sweep;
    }

    const QFontMetricsF metrics(MarkFont);
    double markWidth = 0;
    bool anyMark = false;
    for (const TSlice &s : slices) {
        markWidth = std::max(markWidth, metrics.horizontalAdvance(s.Mark));
        anyMark = anyMark || !s.Mark.isEmpty();
    }
    constexpr double arm = 10;
    const double tilt = qDegreesToRadians(Tilt(View));
    const double squash = std::cos(tilt);
    const double rimShare = std::max(0, View.DepthPercent) / 100.0 * 2 * std::sin(tilt); // of the half width
    const double markRoom = anyMark ? arm + 4 : 0;
    const double byWidth = (Area.width() - 2 * (markRoom + markWidth)) / 2;
    const double byHeight = (Area.height() - 2 * (markRoom + (anyMark ? metrics.height() / 2 : 0))) / (2 * squash + rimShare);
    TPieShape shape;
    shape.A = std::max(8.0, std::min(byWidth, byHeight));
    shape.B = shape.A * squash;
    shape.Rim = shape.A * rimShare;
    shape.Centre = QPointF(Area.center().x(), Area.center().y() - shape.Rim / 2);

    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    for (const TSlice &s : slices)
        PaintRim(Painter, shape, s);
    for (const TSlice &s : slices) {
        if (s.To <= s.From)
            continue;
        QPolygonF face;
        face << shape.Centre;
        face << QPolygonF(shape.Arc(s.From, s.To));
        Painter.setPen(QPen(Qt::white, 1));
        Painter.setBrush(s.Color);
        Painter.drawPolygon(face);
    }

    QList<TMarkPlace> marks;
    for (const TSlice &s : slices) {
        if (s.Mark.isEmpty())
            continue;
        const double mid = (s.From + s.To) / 2, t = qDegreesToRadians(mid);
        QPointF edge = shape.At(mid);
        if (std::cos(t) < 0)
            edge.ry() += shape.Rim;
        const QPointF out(std::sin(t), -std::cos(t));
        marks << TMarkPlace{edge, edge + out * arm, std::sin(t) >= 0, s.Mark, metrics.horizontalAdvance(s.Mark)};
    }
    const double lineHeight = metrics.height();
    SpreadMarks(marks, lineHeight, QRectF(Painter.window()));
    // A mark moved up or down stays clear of the pie's outline.
    for (TMarkPlace &m : marks) {
        const double clear = shape.HalfWidthAt(m.Arm.y()) + 4;
        m.Arm.setX(m.Right ? std::max(m.Arm.x(), shape.Centre.x() + clear) : std::min(m.Arm.x(), shape.Centre.x() - clear));
    }
    Painter.setFont(MarkFont);
    for (const TMarkPlace &m : marks) {
        QRectF box(m.Right ? m.Arm.x() + 2 : m.Arm.x() - 2 - m.Width, m.Arm.y() - lineHeight / 2, m.Width, lineHeight);
        const QRectF bounds(Painter.window());
        box.moveLeft(std::clamp(box.left(), bounds.left() + 1, std::max(bounds.left() + 1, bounds.right() - 1 - m.Width)));
        Painter.setPen(QPen(Qt::black, 1));
        Painter.drawLine(m.Edge, m.Arm);
        Painter.drawText(box, Qt::AlignVCenter | (m.Right ? Qt::AlignLeft : Qt::AlignRight), m.Text);
    }
    Painter.restore();
}

// ---------------------------------------------------------------------------------------------
// Where Qt laid the chart out

bool IsHorizontal(const QAbstractBarSeries *Series)
{
    switch (Series->type()) {
    case QAbstractSeries::SeriesTypeHorizontalBar:
    case QAbstractSeries::SeriesTypeHorizontalStackedBar:
    case QAbstractSeries::SeriesTypeHorizontalPercentBar:
        return true;
    default:
        return false;
    }
}

// The bars as Qt lays them out: bar series of one orientation share a category side by side,
// the sets of a series stand side by side or stack (positive and negative values apart).
QList<TBar3D> LaidOutBars(QChart &Chart, const QHash<const QBarSet *, TChartSeries> &Styles)
{
    QList<TBar3D> bars;
    for (const bool horizontal : {false, true}) {
        QList<QAbstractBarSeries *> group;
        for (QAbstractSeries *s : Chart.series())
            if (auto *b = qobject_cast<QAbstractBarSeries *>(s); b && IsHorizontal(b) == horizontal)
                group << b;
        const double m = double(group.size());
        for (qsizetype j = 0; j < group.size(); ++j) {
            QAbstractBarSeries *series = group[j];
            const auto type = series->type();
            const bool percent = type == QAbstractSeries::SeriesTypePercentBar
                                 || type == QAbstractSeries::SeriesTypeHorizontalPercentBar;
            const bool stacked = percent || type == QAbstractSeries::SeriesTypeStackedBar
                                 || type == QAbstractSeries::SeriesTypeHorizontalStackedBar;
            const QList<QBarSet *> sets = series->barSets();
            int categories = 0;
            for (const QBarSet *set : sets)
                categories = std::max(categories, int(set->count()));
            const double width = series->barWidth() / m;
            for (int c = 0; c < categories; ++c) {
                const double left = c - 0.5 + j / m + (1 / m - width) / 2;
                double total = 0;
                for (const QBarSet *set : sets)
                    total += c < set->count() ? std::fabs(set->at(c)) : 0.0;
                double up = 0, down = 0;
                for (qsizetype i = 0; i < sets.size(); ++i) {
                    const double raw = c < sets[i]->count() ? sets[i]->at(c) : 0.0;
                    const double v = percent ? (total > 0 ? raw / total * 100 : 0.0) : raw;
                    double x0 = left, x1 = left + width, lo = std::min(0.0, v), hi = std::max(0.0, v);
                    if (stacked) {
                        double &base = v >= 0 ? up : down;
                        lo = std::min(base, base + v);
                        hi = std::max(base, base + v);
                        base += v;
                    } else {
                        x0 = left + width * double(i) / double(sets.size());
                        x1 = x0 + width / double(sets.size());
                    }
                    const QPointF a = horizontal ? Chart.mapToPosition({lo, x0}, series) : Chart.mapToPosition({x0, lo}, series);
                    const QPointF b = horizontal ? Chart.mapToPosition({hi, x1}, series) : Chart.mapToPosition({x1, hi}, series);
                    TBar3D bar{QRectF(a, b).normalized(), Styles.value(sets[i]), horizontal, v < 0, QString()};
                    if (bar.Style.MarksVisible)
                        bar.Mark = QString::number(raw, 'g', 12);
                    bars << bar;
                }
            }
        }
    }
    return bars;
}

// The screen places of an axis' ticks and their labels.
QList<std::pair<qreal, QString>> AxisTicks(QChart &Chart, const TAxis3D &Axis)
{
    QList<std::pair<qreal, QString>> ticks;
    if (!Axis.Axis || !Axis.Series)
        return ticks;
    for (const QString &label : Axis.Axis->categoriesLabels()) {
        const qreal v = Axis.Axis->endValue(label);
        const QPointF at = Chart.mapToPosition(Axis.Horizontal ? QPointF(v, 0) : QPointF(0, v), Axis.Series);
        ticks << std::pair{Axis.Horizontal ? at.x() : at.y(), label};
    }
    return ticks;
}

// The lines as ribbons, the back row first so that the rows in front cover it. Pointers sit on
// the front edge of a line's ribbon, and its marks above them over every ribbon; a line of one
// point has no ribbon, its pointer is all there is of it.
void PaintLines3D(QPainter &Painter, QChart &Chart, const QList<TLine3D> &Lines, const QPointF &Depth,
                  const QFont &MarkFont)
{
    const int rows = int(Lines.size());
    const auto frontEdge = [&](int Row) {
        QList<QPointF> points;
        for (const QPointF &p : Lines[Row].Series->points())
            points << Chart.mapToPosition(p, Lines[Row].Series) + Depth * (double(Row) / rows);
        return points;
    };
    for (int row = rows - 1; row >= 0; --row) {
        const TLine3D &line = Lines[row];
        QList<QPointF> points;
        for (const QPointF &p : line.Series->points())
            points << Chart.mapToPosition(p, line.Series);
        const QColor &c = line.Style.Color;
        Painter.setPen(QPen(c.darker(150), 0.8));
        Painter.setBrush(TopColor(c));
        const QList<QPolygonF> ribbon = LineRibbon(points, Depth, row, rows);
        for (const QPolygonF &face : ribbon)
            Painter.drawPolygon(face);
        // The front edge in the line's own colour and width.
        Painter.setPen(QPen(c, std::max(1, line.Style.PenWidth)));
        for (const QPolygonF &face : ribbon)
            Painter.drawLine(face[0], face[1]);
        if (!line.Style.PointersVisible)
            continue;
        Painter.setPen(QPen(c.darker(150), 1));
        Painter.setBrush(c);
        const double h = line.Style.DiamondPointers ? 4.5 : 2.5;
        for (const QPointF &p : frontEdge(row)) {
            if (line.Style.DiamondPointers)
                Painter.drawPolygon(QPolygonF({p + QPointF(0, -h), p + QPointF(h, 0), p + QPointF(0, h), p + QPointF(-h, 0)}));
            else
                Painter.drawEllipse(p, h, h);
        }
    }
    const QFontMetricsF metrics(MarkFont);
    Painter.setFont(MarkFont);
    Painter.setPen(Qt::black);
    for (int row = 0; row < rows; ++row) {
        if (!Lines[row].Style.MarksVisible)
            continue;
        const QList<QPointF> points = frontEdge(row);
        const QList<QPointF> values = Lines[row].Series->points();
        for (qsizetype k = 0; k < points.size(); ++k) {
            // As the flat chart writes a point's value.
            const QString text = QString::number(values[k].y(), 'g', 6);
            const double w = metrics.horizontalAdvance(text);
            Painter.drawText(QRectF(points[k].x() - w / 2, points[k].y() - 6 - metrics.height(), w + 1, metrics.height()),
                             Qt::AlignCenter, text);
        }
    }
}

QRectF LaidOutPlot(QChart &Chart)
{
    if (QGraphicsLayout *layout = Chart.layout())
        layout->activate();
    return Chart.plotArea();
}

} // namespace

QList<QPolygonF> LineRibbon(const QList<QPointF> &Points, const QPointF &Depth, int Row, int Rows)
{
    QList<QPolygonF> faces;
    if (Rows <= 0)
        return faces;
    const QPointF nearSide = Depth * (double(Row) / Rows), farSide = Depth * (double(Row + 1) / Rows);
    for (qsizetype k = 0; k + 1 < Points.size(); ++k)
        faces << QPolygonF({Points[k] + nearSide, Points[k + 1] + nearSide, Points[k + 1] + farSide, Points[k] + farSide});
    return faces;
}

void Paint3DParts(QPainter &Painter, QChart &Chart, const TChartDescription &Description, const T3DParts &Parts,
                  const QFont &LabelFont)
{
    Chart.setBackgroundVisible(false);
    QRectF plot = LaidOutPlot(Chart);
    if (Parts.Axes) {
        const QPointF depth = DepthOffset(Description.View, plot.size());
        const QFontMetricsF metrics(LabelFont);
        const QList<std::pair<qreal, QString>> rightTicks = AxisTicks(Chart, Parts.Right);
        double rightRoom = 0;
        for (const auto &[at, label] : rightTicks)
            rightRoom = std::max(rightRoom, metrics.horizontalAdvance(label) + 8);
        // The front plane gives up to the back plane what the depth takes.
        QRectF front = plot.adjusted(std::max(0.0, -depth.x()), std::max(0.0, -depth.y()),
                                     -std::max(0.0, depth.x()) - rightRoom, -std::max(0.0, depth.y()));
        if (front.width() > 20 && front.height() > 20) {
            Chart.setPlotArea(front);
            // A change of size makes Qt lay the axes out again at once.
            const QRectF whole = Chart.geometry();
            Chart.setGeometry(whole.adjusted(0, 0, 0, -1));
            Chart.setGeometry(whole);
            plot = LaidOutPlot(Chart);
        }
        TWalls3D walls{plot, depth, Parts.Values.Horizontal, {}};
        for (const auto &[at, label] : AxisTicks(Chart, Parts.Values))
            walls.Ticks << at;
        Painter.save();
        PaintWalls3D(Painter, walls);
        PaintBars3D(Painter, LaidOutBars(Chart, Parts.BarStyles), depth, LabelFont);
        PaintLines3D(Painter, Chart, Parts.Lines, depth, LabelFont);
        if (Parts.Right.Axis) {
            const double x = plot.right() + depth.x();
            Painter.setPen(QPen(Qt::black, 1));
            Painter.drawLine(QPointF(x, plot.top() + depth.y()), QPointF(x, plot.bottom() + depth.y()));
            Painter.setFont(LabelFont);
            for (const auto &[at, label] : AxisTicks(Chart, Parts.Right))
                Painter.drawText(QRectF(x + 4, at + depth.y() - metrics.height() / 2, rightRoom, metrics.height()),
                                 Qt::AlignLeft | Qt::AlignVCenter, label);
        }
        Painter.restore();
    }
    for (const TChartSeries *pie : Parts.Pies)
        PaintPie3D(Painter, *pie, plot, Description.View, LabelFont);
}
