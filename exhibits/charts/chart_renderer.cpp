/*
 * Turns a chart description into a raster image, and builds such descriptions from rows of
 * numbers. RenderChart fills in missing colours, flows the legend into rows and sets up a Qt chart
 * in an off-screen scene. Its steps share a TChartBuild: the series steps add Qt series and widen
 * the value ranges, and the axes come last because they are sized from those ranges. In 3-D, Qt
 * lays out lines and bars without drawing them, and the collected parts go to Paint3DParts before
 * the scene is rendered on top. TChartYS keeps data and settings until Draw checks them, extends a
 * copy of its description and renders that.
 */
#include "exhibits/charts/chart_renderer.h"

#include "exhibits/charts/chart_3d.h"
#include "exhibits/charts/chart_host.h"
#include "analysis/delphi_format.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetrics>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QHorizontalPercentBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPainter>
#include <QPercentBarSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Description

QList<double> TChartSeries::Values() const
{
    QList<double> values;
    for (const TChartPoint &p : Points)
        values << p.Value;
    return values;
}

QStringList TChartSeries::Labels() const
{
    QStringList labels;
    for (const TChartPoint &p : Points)
        labels << p.Label;
    return labels;
}

namespace {

// Categories of the axis series: the n-th occurrence of a label within a series is the n-th
// category of that label, so repeated labels (two periods printed alike) keep their own slots. A
// series may lack a category the ones before it have (a point without a figure); a category first
// met in a later series goes before the next one of that series already placed, so the order of
// the categories stays that of the series.
struct TCategoryLayout {
    QStringList Labels;
    QList<QList<int>> Index; // [series][point], -1 for pie points
};

// Merges the labels of the non-pie series into one category order, then gives each point its place
// in it. With a first series Jan, Mar and a second Jan, Feb, Mar, Feb is inserted before Mar, so
// Labels is Jan, Feb, Mar and Index holds 0, 2 for the first series and 0, 1, 2 for the second.
TCategoryLayout LayOutCategories(const TChartDescription &Chart)
{
    using Key = std::pair<QString, int>;
    std::vector<Key> order;
    QList<QList<Key>> keys;
    for (const TChartSeries &s : Chart.Series) {
        QList<Key> seriesKeys;
        // Counted afresh for each series, so the second "Jan" of one series shares the key ("Jan",
        // 1) with the second "Jan" of another.
        std::map<QString, int> occurrence;
        for (const TChartPoint &p : s.Points)
            seriesKeys << (s.Kind == TChartSeriesKind::Pie ? Key{} : Key{p.Label, occurrence[p.Label]++});
        for (qsizetype j = 0; j < seriesKeys.size(); ++j) {
            if (s.Kind == TChartSeriesKind::Pie || std::find(order.begin(), order.end(), seriesKeys[j]) != order.end())
                continue;
            // Looks ahead in the same series for the nearest later key that already has a place
            // and inserts before it; without one, at stays at the end and the key is appended.
            // Several new keys in a row keep their order: A, B, C, D against a placed A, D puts B
            // before D, then C before D. The iterator is found anew for each key because insert
            // invalidates it.
            auto at = order.end();
            for (qsizetype n = j + 1; n < seriesKeys.size() && at == order.end(); ++n)
                at = std::find(order.begin(), order.end(), seriesKeys[n]);
            order.insert(at, seriesKeys[j]);
        }
        keys << seriesKeys;
    }
    TCategoryLayout layout;
    // Numbers are handed out only once order is complete, since an insertion by a later series
    // shifts the places after it. Each non-pie key was inserted above, so place.at cannot miss.
    std::map<Key, int> place;
    for (const Key &key : order) {
        place.emplace(key, int(layout.Labels.size()));
        layout.Labels << key.first;
    }
    for (qsizetype i = 0; i < Chart.Series.size(); ++i) {
        QList<int> index;
        for (const Key &key : keys[i])
            index << (Chart.Series[i].Kind == TChartSeriesKind::Pie ? -1 : place.at(key));
        layout.Index << index;
    }
    return layout;
}

} // namespace

// Lays the categories out anew on each call. A label repeated within a series appears here as
// often as it occurs there.
QStringList TChartDescription::Categories() const
{
    return LayOutCategories(*this).Labels;
}

QList<TChartLegendEntry> TChartDescription::Legend() const
{
    QList<TChartLegendEntry> entries;
    if (!LegendVisible)
        return entries;
    // Automatic lists the points when there is exactly one series and the series titles otherwise.
    // A legend by values reads the first series only, whatever the others hold. Colours are taken
    // as they are, so RenderChart fills in the automatic ones before it asks for the legend.
    TChartLegendStyle style = LegendStyle;
    if (style == TChartLegendStyle::Automatic)
        style = Series.size() == 1 ? TChartLegendStyle::Values : TChartLegendStyle::Series;
    if (style == TChartLegendStyle::Series) {
        for (const TChartSeries &s : Series)
            entries << TChartLegendEntry{s.Title, QString(), s.Color};
    } else if (!Series.isEmpty()) {
        const TChartSeries &s = Series.first();
        for (const TChartPoint &p : s.Points)
            entries << TChartLegendEntry{p.Label,
                                         LegendRightValue ? FormatFloat(s.ValueFormat, p.Value).trimmed() : QString(),
                                         p.Color};
    }
    return entries;
}

// Returns the first match, or null when there is none. The pointer leads into Series itself, so it
// holds only while that list is neither changed nor destroyed.
const TChartSeries *TChartDescription::SeriesNamed(const QString &Name) const
{
    for (const TChartSeries &s : Series)
        if (s.Name == Name)
            return &s;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Drawing

namespace {

QFont ChartFont(int PixelSize, bool Bold = false)
{
    // The families are tried in order until one is installed. Sizes are in pixels, so text keeps
    // its proportion to the picture whatever the screen's DPI.
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(PixelSize);
    font.setBold(Bold);
    return font;
}

// An axis key may be neither empty nor repeated; zero-width spaces keep equal labels apart.
QStringList AxisKeys(const QStringList &Labels)
{
    QStringList keys;
    std::map<QString, int> count;
    for (const QString &label : Labels) {
        // n is how many times the label has come before. Two labels "A" become "A" and "A" plus
        // one space, while two empty labels get one space and two, so that neither key is empty.
        const int n = count[label]++;
        keys << label + QString(n + (label.isEmpty() ? 1 : 0), QChar(0x200B));
    }
    return keys;
}

// A running minimum and maximum. The first finite value sets both ends, so a range of negative
// values is not stretched to the initial 0; Lo and Hi mean something only once Any is true. NaN
// and infinities are ignored, as one of them would spoil the axis step.
struct TRange {
    double Lo = 0;
    double Hi = 0;
    bool Any = false;
    void Add(double V)
    {
        if (!std::isfinite(V))
            return;
        Lo = Any ? std::min(Lo, V) : V;
        Hi = Any ? std::max(Hi, V) : V;
        Any = true;
    }
};

// Divides the span into about five steps and rounds the step up to 1, 2, 2.5, 5 or 10 times a
// power of ten. A span of 130 gives raw 26, magnitude 10 and f 2.6, so the step is 50. The negated
// test also catches NaN, which like a zero or negative span is replaced by 1, because the
// logarithm needs a positive number.
double NiceStep(double Span)
{
    if (!(Span > 0))
        Span = 1;
    const double raw = Span / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / magnitude;
    const double nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 2.5 ? 2.5 : f <= 5 ? 5 : 10;
    return nice * magnitude;
}

// A value axis whose tick labels are written with the chart's FormatFloat pattern.
QCategoryAxis *ValueAxis(TRange Range, std::optional<double> FixedMax, const QString &Format, const QFont &Font)
{
    double lo = Range.Any ? Range.Lo : 0;
    double hi = Range.Any ? Range.Hi : 1;
    // A fixed maximum is kept exactly. When the data starts at or above it, the lower end moves
    // below it, so the span stays positive: with a maximum of 0 and only zero values the axis
    // starts from -1.
    if (FixedMax) {
        hi = *FixedMax;
        if (lo >= hi)
            lo = hi - (hi != 0 ? std::fabs(hi) : 1);
    } else if (lo == hi) {
        // All values equal: 50 is widened to 45 and 55, and a lone 0 to the range 0 to 1.
        const double pad = lo != 0 ? std::fabs(lo) * 0.1 : 1;
        lo = lo != 0 ? lo - pad : 0;
        hi += pad;
    }
    const double step = NiceStep(hi - lo);
    // Room beyond a bar or point that ends on a tick, so its mark stays inside the chart.
    const double min = lo == 0 ? 0.0 : std::floor(lo / step - 1e-9) * step;
    // Adding 1e-9 before rounding up sends a value that lies on a tick to the next one: 0 to 100
    // has step 20, and the ceiling of just over 5 is 6, so the axis ends at 120. A top of 0 stays
    // 0, which keeps all-negative bars hanging from the edge.
    const double max = FixedMax ? hi : hi == 0 ? 0.0 : std::ceil(hi / step + 1e-9) * step;

    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setLabelsFont(Font);
    axis->setLabelsBrush(Qt::black);
    axis->setGridLineColor(QColor(220, 220, 220));
    axis->setLinePenColor(Qt::black);
    // The categories of a QCategoryAxis are intervals named by their upper end. Starting a hair
    // below min gives the first tick an interval of its own and keeps it within the range.
    const double epsilon = (max - min) * 1e-7;
    axis->setStartValue(min - epsilon);
    axis->setRange(min - epsilon, max);
    // Labels on a QCategoryAxis must be unique, so a tick that prints like the one before is left
    // out, for instance when the pattern rounds both 0 and 0.2 to 0.
    QString last;
    for (int i = 0;; ++i) {
        // Multiplied from min rather than summed, so rounding errors do not pile up. The tolerance
        // lets the last tick through when it lands just above max, and the limit on i ends the
        // loop even if the step is too small to make progress.
        const double tick = min + i * step;
        if (tick > max + step * 1e-6 || i > 1000)
            break;
        const QString label = FormatFloat(Format, tick);
        if (label == last)
            continue;
        axis->append(label, tick);
        last = label;
    }
    return axis;
}

// The caller gets an unparented series. The chart takes ownership when AddBarSeries adds it. The
// casts give both arms of each conditional a common type.
QAbstractBarSeries *NewBarSeries(TChartBarLayout Layout, bool Horizontal)
{
    switch (Layout) {
    case TChartBarLayout::Stacked:
        return Horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalStackedBarSeries)
                          : new QStackedBarSeries;
    case TChartBarLayout::Stacked100:
        return Horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalPercentBarSeries)
                          : new QPercentBarSeries;
    case TChartBarLayout::SideBySide:
        break;
    }
    return Horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries) : new QBarSeries;
}

QImage DiamondMarker(const QColor &Color, int Size)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Color.darker(150), 1));
    p.setBrush(Color);
    // The corners are inset by half a pixel so that the one-pixel outline is not cut off at the
    // image border.
    const double h = Size / 2.0;
    p.drawPolygon(QPolygonF({QPointF(h, 0.5), QPointF(Size - 0.5, h), QPointF(h, Size - 0.5), QPointF(0.5, h)}));
    return image;
}

// Category values of a bar series, 0 where it has no point.
QList<qreal> CategoryValues(const TChartSeries &S, const QList<int> &Index, int Categories)
{
    // Qt needs one value for each category, in category order. Points that are not finite leave
    // their slot at 0, and the index test keeps out pie points, which carry -1.
    QList<qreal> values(Categories, 0.0);
    for (int j = 0; j < S.Points.size(); ++j)
        if (Index[j] >= 0 && Index[j] < Categories && std::isfinite(S.Points[j].Value))
            values[Index[j]] += S.Points[j].Value;
    return values;
}

// Value range the bars of one axis need, by layout.
void AddBarRange(TRange &Range, const QList<QList<qreal>> &Sets, TChartBarLayout Layout, int Categories)
{
    if (Sets.isEmpty())
        return;
    // Bars grow from 0, so 0 belongs to the range even when all values lie on one side of it.
    Range.Add(0);
    if (Layout == TChartBarLayout::Stacked100) {
        Range.Add(100);
        return;
    }
    if (Layout == TChartBarLayout::SideBySide) {
        for (const QList<qreal> &set : Sets)
            for (qreal v : set)
                Range.Add(v);
        return;
    }
    // Positive and negative values stack away from 0 on their own sides. Values 5, -2 and 3 in one
    // category need the range -2 to 8, not just their sum of 6.
    for (int c = 0; c < Categories; ++c) {
        double up = 0, down = 0;
        for (const QList<qreal> &set : Sets)
            (set[c] >= 0 ? up : down) += set[c];
        Range.Add(up);
        Range.Add(down);
    }
}

// Width covers the swatch, the 4 pixels after it and the text, but not the gap to the next entry.
// LegendRows and DrawLegend both add LegendGap between entries, and their arithmetic must agree or
// rows will not fit where they were measured.
struct TLegendItem {
    TChartLegendEntry Entry;
    QString Text;
    int Width = 0;
};

constexpr int LegendSwatch = 10;
constexpr int LegendGap = 14;
constexpr int LegendMargin = 8;

// Legend entries flowed into centred rows at the foot of the chart.
QList<QList<TLegendItem>> LegendRows(const QList<TChartLegendEntry> &Entries, int Width, const QFontMetrics &Metrics)
{
    QList<QList<TLegendItem>> rows;
    int used = 0;
    // The lower limit of 40 keeps the room positive on a very narrow picture.
    const int room = std::max(40, Width - 2 * LegendMargin);
    for (const TChartLegendEntry &e : Entries) {
        TLegendItem item{e, e.Value.isEmpty() ? e.Text : e.Text + QStringLiteral("  ") + e.Value};
        item.Width = LegendSwatch + 4 + Metrics.horizontalAdvance(item.Text);
        // A new row starts when the entry no longer fits. At width 400 the room is 384, so of
        // three entries 120 wide two take 254 and the third, which would reach 388, moves down. An
        // entry wider than the room still gets placed, alone in its row, because only a row that
        // already holds something is broken.
        if (rows.isEmpty() || (used > 0 && used + LegendGap + item.Width > room)) {
            rows.append(QList<TLegendItem>());
            used = 0;
        }
        used += (used > 0 ? LegendGap : 0) + item.Width;
        rows.last() << item;
    }
    return rows;
}

void DrawLegend(QGraphicsScene &Scene, const QList<QList<TLegendItem>> &Rows, QSize Size, const QFont &Font,
                int LineHeight)
{
    // Rows are anchored to the bottom edge. They take up the same rows times line height plus
    // LegendMargin that RenderChart reserves through the chart's lower margin, so a change to
    // either must be made to both.
    int y = Size.height() - LegendMargin - int(Rows.size()) * LineHeight;
    for (const QList<TLegendItem> &row : Rows) {
        int width = 0;
        for (const TLegendItem &item : row)
            width += (width > 0 ? LegendGap : 0) + item.Width;
        // A row too wide to centre starts at the left margin and runs off to the right, rather
        // than losing its first entry.
        int x = std::max(LegendMargin, (Size.width() - width) / 2);
        for (const TLegendItem &item : row) {
            auto *swatch = Scene.addRect(QRectF(x, y + (LineHeight - LegendSwatch) / 2.0, LegendSwatch, LegendSwatch),
                                         QPen(Qt::black, 0.5), item.Entry.Color);
            // The chart item has the default Z value 0, so 10 keeps swatches and text above it.
            swatch->setZValue(10);
            auto *text = Scene.addSimpleText(item.Text, Font);
            text->setBrush(Qt::black);
            text->setPos(x + LegendSwatch + 4, y + (LineHeight - QFontMetrics(Font).height()) / 2.0);
            text->setZValue(10);
            x += item.Width + LegendGap;
        }
        y += LineHeight;
    }
}

// Rows 0 to 2 have the renderer's own colours; later rows, and pie slices, take a palette.
const QColor RowColors[] = {QColor(69, 141, 201), QColor(16, 201, 150), QColor(231, 181, 88)};
// The first three entries equal RowColors. RowColor counts on this, and on there being more than
// three entries, since it cycles through the rest.
const QColor Palette[] = {QColor(69, 141, 201), QColor(16, 201, 150), QColor(231, 181, 88), QColor(214, 84, 84),
                          QColor(142, 103, 189), QColor(96, 96, 96),    QColor(240, 134, 40), QColor(0, 128, 128),
                          QColor(160, 40, 80),   QColor(150, 150, 40),  QColor(90, 170, 230), QColor(200, 120, 170)};
constexpr int PaletteSize = int(sizeof(Palette) / sizeof(Palette[0]));

// Rows from 3 on cycle through palette entries 3 to 11, so row 11 takes entry 11 and row 12 is
// back at entry 3; the first three colours are not used again. Row must not be negative.
QColor RowColor(int Row)
{
    return Row < 3 ? RowColors[Row] : Palette[3 + (Row - 3) % (PaletteSize - 3)];
}

// Series and slices without a colour of their own take the automatic colours by their place.
TChartDescription WithAutomaticColors(TChartDescription Chart)
{
    // Works on the by-value parameter, so the caller's description keeps its unset colours.
    for (qsizetype s = 0; s < Chart.Series.size(); ++s) {
        TChartSeries &series = Chart.Series[s];
        // The series colour is settled before its points, because points outside a pie inherit it.
        // Pie slices go through the palette by their place instead, so neighbouring slices differ.
        if (!series.Color.isValid())
            series.Color = Palette[s % PaletteSize];
        for (qsizetype k = 0; k < series.Points.size(); ++k) {
            QColor &color = series.Points[k].Color;
            if (!color.isValid())
                color = series.Kind == TChartSeriesKind::Pie ? Palette[k % PaletteSize] : series.Color;
        }
    }
    return Chart;
}

// One chart on its way to a picture: the Qt chart and what its steps hand each other.
struct TChartBuild {
    TChartBuild(const TChartDescription &Described, QChart &Target)
        : Chart(Described), QtChart(Target), Categories(LayOutCategories(Described)),
          CategoryCount(int(Categories.Labels.size())), View3D(Described.View3D),
          LabelFont(ChartFont(Described.LargeLabels ? 16 : 12))
    {
    }
    // Both references must outlive the build. RenderChart declares the description and the chart's
    // scene before it for that reason.
    const TChartDescription &Chart;
    QChart &QtChart;
    // Must stay declared before CategoryCount, which is initialised from it; members are
    // initialised in order of declaration.
    const TCategoryLayout Categories;
    const int CategoryCount;
    const bool View3D;
    const QFont LabelFont;
    // Which axes the series need.
    bool AnyVertical = false, AnyHorizontal = false, AnyRight = false, AnyVerticalRightBar = false;
    // Ranges and Qt series of the vertical group (lines and bars) and of the horizontal bars.
    TRange LeftRange, RightRange, HorizontalRange;
    // These pointers do not own the series. Each is stored after the chart has taken ownership,
    // and AddAxes later attaches the axes through these lists.
    QList<QAbstractSeries *> LeftSeries, RightSeries, HorizontalSeries;
    T3DParts Parts3D; // 3-D: what the painter pass draws in place of Qt's bars, pies and grid
};

// The chart's frame: white, its title above, room for the legend below.
void SetUpChart(QChart &Chart, const TChartDescription &Described, int LegendHeight)
{
    Chart.setAnimationOptions(QChart::NoAnimation);
    Chart.setBackgroundRoundness(0);
    Chart.setBackgroundBrush(Qt::white);
    Chart.setBackgroundPen(Qt::NoPen);
    Chart.setPlotAreaBackgroundVisible(false);
    Chart.setTitleFont(ChartFont(15, true));
    Chart.setTitleBrush(Qt::black);
    // Qt reads a chart title as rich text, so each line is escaped first; otherwise a "<" or "&"
    // in a title would be taken as markup. Only the joining line breaks are meant as tags.
    QStringList titleLines;
    for (const QString &line : Described.Title)
        titleLines << line.toHtmlEscaped();
    Chart.setTitle(titleLines.join(QStringLiteral("<br>")));
    // DrawLegend paints the entries itself, so Qt's legend is hidden and the lower margin grows by
    // the height they need.
    Chart.legend()->hide();
    Chart.setMargins(QMargins(6, 4, 14, 4 + LegendHeight));
}

void FindAxesNeeded(TChartBuild &B)
{
    // RightAxis counts for lines and vertical bars only. AnyVerticalRightBar is kept apart from
    // AnyRight because a line on the right axis does not force the bars to be split into separate
    // Qt series.
    for (const TChartSeries &s : B.Chart.Series) {
        if (s.Kind == TChartSeriesKind::Line || s.Kind == TChartSeriesKind::Bar) {
            B.AnyVertical = true;
            B.AnyRight = B.AnyRight || s.RightAxis;
            B.AnyVerticalRightBar = B.AnyVerticalRightBar || (s.RightAxis && s.Kind == TChartSeriesKind::Bar);
        }
        // Set independently of the vertical flags, so a chart that mixes both orientations gets
        // both pairs of axes.
        B.AnyHorizontal = B.AnyHorizontal || s.Kind == TChartSeriesKind::HorizontalBar;
    }
    const bool anyPie = std::any_of(B.Chart.Series.begin(), B.Chart.Series.end(),
                                    [](const TChartSeries &s) { return s.Kind == TChartSeriesKind::Pie; });
    // A chart of pies only has no axes; any other chart, even one without series, has them.
    if (!B.AnyHorizontal && !(anyPie && !B.AnyVertical))
        B.AnyVertical = true;
}

void AddLines(TChartBuild &B)
{
    for (int i = 0; i < B.Chart.Series.size(); ++i) {
        const TChartSeries &s = B.Chart.Series[i];
        if (s.Kind != TChartSeriesKind::Line)
            continue;
        auto *line = new QLineSeries;
        line->setName(s.Title);
        line->setPen(QPen(s.Color, s.PenWidth));
        QList<QPointF> points;
        for (int j = 0; j < s.Points.size(); ++j) {
            if (!std::isfinite(s.Points[j].Value))
                continue; // no place on the axis
            // The x value is the category number, which is where QBarCategoryAxis centres that
            // category, so lines meet the bars of the same label.
            points << QPointF(B.Categories.Index[i][j], s.Points[j].Value);
            (s.RightAxis ? B.RightRange : B.LeftRange).Add(s.Points[j].Value);
        }
        // The points follow the series' own order, which can differ from the category order an
        // earlier series set. If the first series runs A, B and this one B, A, its x values arrive
        // as 1, 0; without sorting the line would run backwards.
        std::stable_sort(points.begin(), points.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
        line->append(points);
        if (s.PointersVisible) {
            line->setPointsVisible(true);
            line->setMarkerSize(s.DiamondPointers ? 9 : 5);
            if (s.DiamondPointers)
                line->setLightMarker(DiamondMarker(s.Color, 9));
        }
        if (s.MarksVisible) {
            line->setPointLabelsVisible(true);
            line->setPointLabelsFormat(QStringLiteral("@yPoint"));
            line->setPointLabelsColor(Qt::black);
            line->setPointLabelsFont(ChartFont(12));
        }
        // A hidden line loses its stroke but stays in the chart, and its values still count in the
        // axis range.
        if (!s.Visible)
            line->setPen(Qt::NoPen);
        if (B.View3D && s.Visible) {
            // Laid out by Qt, drawn as a ribbon with depth by the 3-D pass.
            B.Parts3D.Lines << TLine3D{line, s};
            // Qt paints after the 3-D pass, so its own stroke, markers and labels are all switched
            // off, or the flat line would show on top of the ribbon.
            line->setPen(Qt::NoPen);
            line->setPointsVisible(false);
            line->setLightMarker({});
            line->setPointLabelsVisible(false);
        }
        B.QtChart.addSeries(line);
        (s.RightAxis ? B.RightSeries : B.LeftSeries) << line;
    }
}

QBarSet *NewBarSet(TChartBuild &B, const TChartSeries &S, const QList<qreal> &Values, bool Horizontal)
{
    auto *set = new QBarSet(S.Title);
    set->append(Values);
    if (B.View3D) {
        // Laid out by Qt, painted with depth by the 3-D pass.
        B.Parts3D.BarStyles.insert(set, S);
        set->setBrush(Qt::NoBrush);
        set->setPen(Qt::NoPen);
        set->setLabelColor(Qt::transparent);
        return set;
    }
    set->setBrush(BarBrush(S, Horizontal));
    set->setPen(S.Visible ? QPen(S.Color.darker(160), 0.5) : QPen(Qt::NoPen));
    // Labels are switched on for a whole Qt bar series at once, so a set that should show none
    // hides them with transparent text.
    set->setLabelColor(S.MarksVisible && S.Visible ? QColor(Qt::black) : QColor(Qt::transparent));
    return set;
}

void AddBarSeries(TChartBuild &B, QAbstractBarSeries *Bars, bool AnyMarks, QList<QAbstractSeries *> &Target)
{
    // Called after the sets are in place. It hands the series to the chart, which then owns it,
    // and records it in Target for the axes. In 3-D Qt's labels stay off.
    if (AnyMarks && !B.View3D) {
        Bars->setLabelsVisible(true);
        Bars->setLabelsPosition(B.Chart.BarLayout == TChartBarLayout::SideBySide ? QAbstractBarSeries::LabelsOutsideEnd
                                                                                 : QAbstractBarSeries::LabelsCenter);
        // Qt's default of six significant digits would print a value such as 1234567 in exponent
        // form.
        Bars->setLabelsPrecision(12);
    }
    B.QtChart.addSeries(Bars);
    Target << Bars;
}

// Series is a position in Chart.Series, which Categories.Index follows one for one.
QList<qreal> BarValues(const TChartBuild &B, int Series)
{
    return CategoryValues(B.Chart.Series[Series], B.Categories.Index[Series], B.CategoryCount);
}

bool BarMarks(const TChartBuild &B, int Series)
{
    return B.Chart.Series[Series].MarksVisible && B.Chart.Series[Series].Visible;
}

// Side-by-side bars on two axes: Qt lays separate bar series side by side within a category,
// so each bar series is a Qt series of its own.
void AddBarsOnTwoAxes(TChartBuild &B, const QList<int> &Members)
{
    // Each bar widens only the range of the axis it belongs to, so the two axes scale
    // independently.
    for (int i : Members) {
        const TChartSeries &s = B.Chart.Series[i];
        QAbstractBarSeries *bars = NewBarSeries(TChartBarLayout::SideBySide, false);
        bars->setBarWidth(0.85);
        const QList<qreal> v = BarValues(B, i);
        bars->append(NewBarSet(B, s, v, false));
        AddBarRange(s.RightAxis ? B.RightRange : B.LeftRange, {v}, TChartBarLayout::SideBySide, B.CategoryCount);
        AddBarSeries(B, bars, BarMarks(B, i), s.RightAxis ? B.RightSeries : B.LeftSeries);
    }
}

// Floating bars: the hidden rows below lift the one shown bar, each bar starting where the one
// before it ended whatever the signs. Qt stacks positive and negative values apart, so the shown
// span goes in as a hidden lift and a shown part on each side of 0.
void AddFloatingBar(TChartBuild &B, QAbstractBarSeries *Bars, const QList<int> &Members, int Top, bool Horizontal,
                    TRange &Range, QList<QAbstractSeries *> &Target)
{
    // base is the running total of the rows before the shown one. Over a base of 6, a value of 5
    // spans 6 to 11 and becomes lift 6 and up 5. Over 3, a value of -8 spans -5 to 3, which
    // crosses 0 and becomes up 3 and down -5 with no lift. Over -2, a value of -3 becomes lift -2
    // and down -3.
    const int categories = B.CategoryCount;
    QList<qreal> lift(categories, 0.0), up(categories, 0.0), down(categories, 0.0), base(categories, 0.0);
    for (int i : Members) {
        // Rows after the shown one add nothing to its starting point.
        if (i == Top)
            break;
        const QList<qreal> v = BarValues(B, i);
        for (int c = 0; c < categories; ++c)
            base[c] += v[c];
    }
    const QList<qreal> v = BarValues(B, Top);
    for (int c = 0; c < categories; ++c) {
        const double lo = std::min(base[c], base[c] + v[c]), hi = std::max(base[c], base[c] + v[c]);
        if (lo >= 0) {
            lift[c] = lo;
            up[c] = hi - lo;
        } else if (hi <= 0) {
            lift[c] = hi;
            down[c] = lo - hi;
        } else {
            up[c] = hi;
            down[c] = lo;
        }
        Range.Add(lo);
        Range.Add(hi);
    }
    Range.Add(0);
    // The lift uses a copy of the shown series marked as not visible. It has to be appended first,
    // since Qt stacks sets outwards from 0 in the order they were added and the shown parts must
    // sit on it.
    TChartSeries hidden = B.Chart.Series[Top];
    hidden.Visible = false;
    Bars->append(NewBarSet(B, hidden, lift, Horizontal));
    Bars->append(NewBarSet(B, B.Chart.Series[Top], up, Horizontal));
    Bars->append(NewBarSet(B, B.Chart.Series[Top], down, Horizontal));
    AddBarSeries(B, Bars, BarMarks(B, Top), Target);
}

// The bars of one orientation: one Qt series whose sets stand side by side or stack as the
// layout says.
void AddBars(TChartBuild &B, bool Horizontal)
{
    TRange &range = Horizontal ? B.HorizontalRange : B.LeftRange;
    QList<QAbstractSeries *> &target = Horizontal ? B.HorizontalSeries : B.LeftSeries;
    QList<int> members;
    for (int i = 0; i < B.Chart.Series.size(); ++i)
        if (B.Chart.Series[i].Kind == (Horizontal ? TChartSeriesKind::HorizontalBar : TChartSeriesKind::Bar))
            members << i;
    // Leaves before a Qt series is created, so an orientation without bars adds nothing to the
    // chart.
    if (members.isEmpty())
        return;
    if (!Horizontal && B.AnyVerticalRightBar && B.Chart.BarLayout == TChartBarLayout::SideBySide)
        return AddBarsOnTwoAxes(B, members);

    QAbstractBarSeries *bars = NewBarSeries(B.Chart.BarLayout, Horizontal);
    bars->setBarWidth(0.7);
    QList<int> shown;
    for (int i : members)
        if (B.Chart.Series[i].Visible)
            shown << i;
    // Exactly one visible row among several stacked ones means a floating bar. With more rows
    // visible, or only one row at all, the ordinary stacking below is used.
    if (B.Chart.BarLayout == TChartBarLayout::Stacked && shown.size() == 1 && members.size() > 1)
        return AddFloatingBar(B, bars, members, shown.first(), Horizontal, range, target);
    bool anyMarks = false;
    QList<QList<qreal>> rangeSets;
    // Hidden members go in too: they keep their slot beside or within the stack, and their values
    // count in the range.
    for (int i : members) {
        const QList<qreal> v = BarValues(B, i);
        bars->append(NewBarSet(B, B.Chart.Series[i], v, Horizontal));
        rangeSets << v;
        anyMarks = anyMarks || BarMarks(B, i);
    }
    AddBarRange(range, rangeSets, B.Chart.BarLayout, B.CategoryCount);
    AddBarSeries(B, bars, anyMarks, target);
}

void AddPies(TChartBuild &B)
{
    for (const TChartSeries &s : B.Chart.Series) {
        if (s.Kind != TChartSeriesKind::Pie)
            continue;
        if (B.View3D) {
            // Stores the address of the series in B.Chart, so that description must stay unchanged
            // until PaintChart is done. These pies never become Qt series.
            B.Parts3D.Pies << &s;
            continue;
        }
        auto *pie = new QPieSeries;
        pie->setName(s.Title);
        // Less than the full plot area, which leaves room for the labels outside the slices.
        pie->setPieSize(0.62);
        pie->setPieStartAngle(s.Rotation);
        pie->setPieEndAngle(s.Rotation + 360);
        for (const TChartPoint &p : s.Points) {
            if (!std::isfinite(p.Value))
                continue;
            // A slice's size is the magnitude of its value, so a negative value takes up as much
            // of the circle as its positive counterpart. Points without a finite value get no
            // slice.
            auto *slice = new QPieSlice(p.Mark, std::fabs(p.Value));
            slice->setBrush(p.Color);
            slice->setPen(QPen(Qt::white, 1));
            slice->setLabelVisible(s.MarksVisible && !p.Mark.isEmpty());
            slice->setLabelPosition(QPieSlice::LabelOutside);
            slice->setLabelArmLengthFactor(0.12);
            slice->setLabelBrush(Qt::black);
            slice->setLabelFont(B.LabelFont);
            pie->append(slice);
        }
        B.QtChart.addSeries(pie);
    }
}

QBarCategoryAxis *CategoryAxis(const TChartBuild &B)
{
    auto *axis = new QBarCategoryAxis;
    // Keys go in by category order, so key k lies at x = k, the position AddLines gives its
    // points.
    axis->append(AxisKeys(B.Categories.Labels));
    axis->setLabelsFont(B.LabelFont);
    axis->setLabelsBrush(Qt::black);
    axis->setLinePenColor(Qt::black);
    axis->setGridLineVisible(false);
    return axis;
}

// The angle of the bottom labels as Qt turns them.
int BottomLabelAngle(const TChartDescription &Chart)
{
    // The description turns labels the opposite way to Qt, so the angle is negated and brought
    // into the range -179 to 180: 270 becomes 90, 90 becomes -90 and 0 stays 0. The inner
    // remainder lets angles beyond a full turn through as well.
    const int a = (360 - Chart.BottomLabelAngle % 360) % 360;
    return a > 180 ? a - 360 : a;
}

void Attach(const QList<QAbstractSeries *> &Series, QAbstractAxis *A, QAbstractAxis *B)
{
    // Qt attaches an axis only when series and axis already belong to the same chart, so both axes
    // must have been added before this call.
    for (QAbstractSeries *s : Series) {
        s->attachAxis(A);
        s->attachAxis(B);
    }
}

// Categories along the bottom, values on the left and, when a series asks for it, on the right.
void AddVerticalAxes(TChartBuild &B, std::optional<double> PercentTop)
{
    const TChartDescription &chart = B.Chart;
    QBarCategoryAxis *bottom = CategoryAxis(B);
    bottom->setLabelsAngle(BottomLabelAngle(chart));
    B.QtChart.addAxis(bottom, Qt::AlignBottom);
    // A maximum set in the description wins over the 100 of percentage stacking; without either,
    // the top is rounded up from the data. This axis is made even when all series use the right
    // one, and then shows the default range from 0 to 1.
    QCategoryAxis *left = ValueAxis(B.LeftRange, chart.LeftAxisMaximum ? chart.LeftAxisMaximum : PercentTop,
                                    chart.AxisValueFormat, B.LabelFont);
    if (!chart.LeftAxisTitle.isEmpty()) {
        left->setTitleText(chart.LeftAxisTitle);
        left->setTitleFont(ChartFont(13));
        left->setTitleBrush(Qt::blue);
    }
    B.QtChart.addAxis(left, Qt::AlignLeft);
    Attach(B.LeftSeries, bottom, left);
    B.Parts3D.Axes = true;
    // value(0) yields a null series when the left group is empty, as in a chart without series.
    B.Parts3D.Values = {left, B.LeftSeries.value(0), false};
    if (!B.AnyRight)
        return;
    // No fixed maximum applies here, so the right axis is always scaled from its own data.
    QCategoryAxis *right = ValueAxis(B.RightRange, std::nullopt, chart.AxisValueFormat, B.LabelFont);
    right->setGridLineVisible(false);
    B.QtChart.addAxis(right, Qt::AlignRight);
    Attach(B.RightSeries, bottom, right);
    // In 3-D its labels go beside the back wall.
    right->setVisible(!B.View3D);
    B.Parts3D.Right = {right, B.RightSeries.value(0), false};
}

// Categories on the left, values along the bottom.
void AddHorizontalAxes(TChartBuild &B, std::optional<double> PercentTop)
{
    QBarCategoryAxis *side = CategoryAxis(B);
    B.QtChart.addAxis(side, Qt::AlignLeft);
    QCategoryAxis *values = ValueAxis(B.HorizontalRange, PercentTop, B.Chart.AxisValueFormat, B.LabelFont);
    values->setLabelsAngle(BottomLabelAngle(B.Chart));
    B.QtChart.addAxis(values, Qt::AlignBottom);
    Attach(B.HorizontalSeries, side, values);
    // When the chart also has vertical axes, theirs were recorded first and stay the ones the 3-D
    // pass uses; the horizontal pair fills in only if there were none.
    if (!B.Parts3D.Axes)
        B.Parts3D.Values = {values, B.HorizontalSeries.value(0), true};
    B.Parts3D.Axes = true;
}

void AddAxes(TChartBuild &B)
{
    // Shares stacked to 100 per cent end at 100.
    const std::optional<double> percentTop =
        B.Chart.BarLayout == TChartBarLayout::Stacked100 ? std::optional<double>(100.0) : std::nullopt;
    // Vertical comes before horizontal, because AddHorizontalAxes looks at whether the 3-D axes
    // are already taken.
    if (B.AnyVertical)
        AddVerticalAxes(B, percentTop);
    if (B.AnyHorizontal)
        AddHorizontalAxes(B, percentTop);
    // The cast picks out the value axes, as ValueAxis makes QCategoryAxis objects while the label
    // axes are of the unrelated class QBarCategoryAxis.
    if (B.View3D)
        for (QAbstractAxis *axis : B.QtChart.axes())
            if (auto *values = qobject_cast<QCategoryAxis *>(axis))
                values->setGridLineVisible(false); // the grid lies on the back wall
}

// The picture: in 3-D the walls, bars and pies first, then what Qt draws over them.
QImage PaintChart(QGraphicsScene &Scene, TChartBuild &B, QSize Size)
{
    // A new QImage holds uninitialised pixels, so it is filled before anything is painted.
    QImage image(Size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (B.View3D)
        Paint3DParts(painter, B.QtChart, B.Chart, B.Parts3D, B.LabelFont);
    Scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(Size)), QRectF(QPointF(0, 0), QSizeF(Size)));
    // Ended explicitly, so no painter is still active on the image when it is returned.
    painter.end();
    return image;
}

} // namespace

QImage RenderChart(const TChartDescription &Described)
{
    const TChartDescription Chart = WithAutomaticColors(Described);
    // A missing or empty size falls back to 400 by 300, since an image without area could not be
    // painted on.
    const QSize size = Chart.Size.isValid() && !Chart.Size.isEmpty() ? Chart.Size : QSize(400, 300);
    const QFont legendFont = ChartFont(12);
    const QFontMetrics metrics(legendFont);
    const int lineHeight = metrics.height() + 4;
    // Laid out before the chart is set up, because the number of rows decides the lower margin.
    const QList<QList<TLegendItem>> legendRows = LegendRows(Chart.Legend(), size.width(), metrics);
    const int legendHeight = legendRows.isEmpty() ? 0 : int(legendRows.size()) * lineHeight + LegendMargin;

    QGraphicsScene scene;
    auto *chart = new QChart;
    // The scene now owns the chart, and the chart its series and axes, so all of them are freed
    // when this function returns.
    scene.addItem(chart);
    SetUpChart(*chart, Chart, legendHeight);
    TChartBuild build(Chart, *chart);
    // The order matters: AddBars reads the flags set here, and AddAxes needs the finished ranges
    // and series of all the steps between.
    FindAxesNeeded(build);
    AddLines(build);
    AddBars(build, false);
    AddBars(build, true);
    AddPies(build);
    AddAxes(build);
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    DrawLegend(scene, legendRows, size, legendFont, lineHeight);
    return PaintChart(scene, build, size);
}

QString PercentMark(double Value, double Total)
{
    // A total of zero or less gives an empty mark, which avoids the division and makes AddPies
    // leave the label off. A value of 25 in a total of 200 is formatted as 12.5.
    return Total > 0 ? FormatFloat(QStringLiteral("##0.## %"), Value / Total * 100) : QString();
}

// ---------------------------------------------------------------------------------------------
// TChartYS

TChartYS::TChartYS()
{
    m_chart.Size = QSize(PictureWidth, PictureHeight);
    m_chart.AxisValueFormat = QStringLiteral("#,##0.##");
}

void TChartYS::SetData(const TDbParam &Data)
{
    m_data = Data;
}

void TChartYS::SetLabels(const QStringList &Labels)
{
    m_labels = Labels;
    // Kept apart from the list because Clear resets the count and leaves the labels. Draw goes by
    // the count.
    m_labelCount = int(Labels.size());
}

void TChartYS::SetSeriesNames(const QStringList &Names)
{
    m_seriesNames = Names;
    m_seriesCount = int(Names.size());
}

void TChartYS::SetTitle(const QString &Title)
{
    m_title = Title;
}

void TChartYS::SetKind(std::uint8_t Kind)
{
    // Not checked here; Draw gives a number it does not know a picture with no series of its own.
    m_kind = Kind;
}

void TChartYS::SetView3D(bool On)
{
    // Takes effect at the next Draw, which overrides it for ckLine and ckDualAxisBar.
    m_view3D = On;
}

void TChartYS::SetCylinderBars(bool On)
{
    // Read for ckHorizBar, ckFloatingBar and ckHorizStackedBar.
    m_cylinderBars = On;
}

void TChartYS::SetShowPointers(bool On)
{
    // Read for ckLine alone.
    m_showPointers = On;
}

void TChartYS::SetSpareFlag(bool On)
{
    m_spareFlag = On;
}

void TChartYS::GetData(TDbParam &Data) const
{
    Data = m_data;
}

QString TChartYS::GetAxisTitle() const
{
    return m_axisTitle;
}

bool TChartYS::Draw()
{
    // Built on a copy, so a drawing that fails leaves the chart as it was.
    TChartDescription next = m_chart;
    // The copy carries over everything from the last drawing that the chosen kind does not set
    // below. Title lines and series are appended to those already there, so a second Draw adds to
    // the first unless Clear is called in between.
    next.Size = QSize(PictureWidth, PictureHeight);
    next.Title << m_title;
    next.View3D = m_view3D;
    next.View.Orthogonal = true;
    next.LeftAxisTitle = GetAxisTitle();

    const int labels = m_labelCount;
    auto label = [&](int c) { return c < m_labels.size() ? m_labels[c] : QString(); };
    auto name = [&](int s) { return s < m_seriesNames.size() ? m_seriesNames[s] : QString(); };
    // Every plotted row must hold a number for every category.
    auto rowCovers = [&](int s) {
        // The length is tested first because the loop below, like rowSeries later, indexes without
        // a check. A row longer than the labels passes, and its extra values are not plotted.
        if (s >= m_data.size() || m_data[s].size() < labels)
            return false;
        for (int c = 0; c < labels; ++c)
            if (!std::isfinite(double(m_data[s][c])))
                return false;
        return true;
    };
    auto barStyle = [&] { return m_cylinderBars ? TChartBarStyle::Cylinder : TChartBarStyle::GradientRectangle; };
    auto rowSeries = [&](int s, TChartSeriesKind Kind, const QColor &Color) {
        TChartSeries series;
        series.Title = name(s);
        series.Kind = Kind;
        series.Color = Color;
        for (int c = 0; c < labels; ++c)
            series.Points << TChartPoint{label(c), double(m_data[s][c]), Color, QString()};
        return series;
    };
    const int rows = int(m_data.size());
    // Compares kinds by number, so a kind numbered above ckDualAxisBar would reach the switch
    // without its rows being checked. A pie is left out because it plots row 0 only and checks
    // that itself.
    const bool multiVertical = m_kind <= ckDualAxisBar && m_kind != ckPie;
    if (multiVertical)
        for (int s = 0; s < rows; ++s)
            if (!rowCovers(s))
                return false;

    switch (m_kind) {
    case ckLine:
        if (labels > 3)
            next.BottomLabelAngle = 270;
        next.View3D = false;
        next.LegendStyle = TChartLegendStyle::Series;
        for (int s = 0; s < rows; ++s) {
            // A row whose values are all equal is not drawn, and with a single category that holds
            // for each row. The colour goes by row number, so the remaining lines keep theirs when
            // one is skipped.
            bool varies = false;
            for (int c = 1; c < labels; ++c)
                varies = varies || m_data[s][c] != m_data[s][0];
            if (!varies)
                continue;
            TChartSeries series = rowSeries(s, TChartSeriesKind::Line, RowColor(s));
            series.PointersVisible = m_showPointers;
            series.DiamondPointers = true;
            series.PenWidth = 3;
            next.Series << series;
        }
        break;
    case ckBar: {
        if (labels > 3)
            next.BottomLabelAngle = 270;
        next.LegendStyle = TChartLegendStyle::Automatic;
        next.LegendRightValue = true;
        next.BarLayout = TChartBarLayout::SideBySide;
        // Stays empty when there are no values, which is told apart from a largest value of 0. A
        // largest bar of 200 puts the top of the axis at 220.
        std::optional<double> largest;
        for (int s = 0; s < rows; ++s) {
            next.Series << rowSeries(s, TChartSeriesKind::Bar, RowColor(s));
            for (long double v : m_data[s])
                if (std::isfinite(double(v)))
                    largest = largest ? std::max(*largest, double(v)) : double(v);
        }
        // The top is fixed a tenth above the largest bar; with no bar above zero the axis tops
        // out at zero, whatever an earlier drawing on this chart had set.
        next.LeftAxisMaximum = largest && *largest > 0 ? *largest * 1.1 : 0.0;
        break;
    }
    case ckHorizBar:
        next.LegendStyle = TChartLegendStyle::Series;
        next.BarLayout = TChartBarLayout::SideBySide;
        for (int s = 0; s < rows; ++s) {
            TChartSeries series = rowSeries(s, TChartSeriesKind::HorizontalBar, RowColor(s));
            series.BarStyle = barStyle();
            next.Series << series;
        }
        break;
    case ckFloatingBar:
        if (labels > 3)
            next.BottomLabelAngle = 270;
        next.LegendRightValue = false;
        next.LegendVisible = false;
        next.BarLayout = TChartBarLayout::Stacked;
        for (int s = 0; s < rows; ++s) {
            TChartSeries series = rowSeries(s, TChartSeriesKind::Bar, RowColors[0]);
            series.BarStyle = barStyle();
            // Only the last row is shown; the ones before it just raise its start. Rows of 10 and
            // 5 draw a bar from 10 to 15, by way of AddFloatingBar.
            series.Visible = s == rows - 1;
            next.Series << series;
        }
        break;
    case ckHorizStackedBar:
        next.LegendStyle = TChartLegendStyle::Series;
        next.BarLayout = TChartBarLayout::Stacked;
        for (int s = 0; s < rows; ++s) {
            TChartSeries series = rowSeries(s, TChartSeriesKind::HorizontalBar, RowColor(s));
            series.BarStyle = barStyle();
            next.Series << series;
        }
        break;
    case ckPie: {
        // Covers missing data too, since rowCovers is false when row 0 does not exist.
        if (labels == 0 || !rowCovers(0))
            return false;
        // A negative share has no meaning in a pie, so the drawing is refused. Zeros are allowed;
        // if all are zero, PercentMark leaves the marks empty.
        for (long double v : m_data[0])
            if (v < 0)
                return false;
        next.LegendStyle = TChartLegendStyle::Automatic;
        next.LegendRightValue = true;
        next.View.Rotation = 15; // stays for later drawings on this chart
        TChartSeries pie;
        pie.Kind = TChartSeriesKind::Pie;
        pie.Color = RowColors[0];
        pie.MarksVisible = true;
        pie.ValueFormat = QStringLiteral("##0.##");
        // The total is needed in full before the first point, as each mark is a share of it.
        double total = 0;
        for (int c = 0; c < labels; ++c)
            total += double(m_data[0][c]);
        for (int c = 0; c < labels; ++c) {
            const double v = double(m_data[0][c]);
            pie.Points << TChartPoint{label(c), v, Palette[c % PaletteSize],
                                      PercentMark(v, total)};
        }
        next.Series << pie;
        break;
    }
    case ckDualAxisBar:
        next.LegendRightValue = true;
        if (labels > 3)
            next.BottomLabelAngle = 90;
        next.View3D = false;
        next.LegendStyle = TChartLegendStyle::Automatic;
        next.BarLayout = TChartBarLayout::SideBySide;
        for (int s = 0; s < rows; ++s) {
            TChartSeries series = rowSeries(s, TChartSeriesKind::Bar, RowColor(s));
            // Rows 1, 3 and so on go to the right axis. With the side-by-side layout this leads
            // AddBars to AddBarsOnTwoAxes as soon as there are two rows.
            series.RightAxis = s % 2 == 1;
            next.Series << series;
        }
        break;
    default:
        break; // an unknown kind draws the title alone
    }

    // Reached only after all checks have passed, so a false return leaves both the stored
    // description and the picture untouched.
    m_chart = next;
    SetChartPicture(RenderChart(m_chart));
    return true;
}

void TChartYS::Clear()
{
    // Data, names and the remaining chart settings stay. With the label count at 0, Draw plots no
    // categories, and refuses a pie, until SetLabels is called again.
    m_chart.Series.clear();
    m_chart.Title.clear();
    m_labelCount = 0;
    m_seriesCount = 0;
}
