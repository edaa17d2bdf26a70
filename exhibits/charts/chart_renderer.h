#pragma once

// Off-screen chart drawing with Qt Charts. A chart is first described (title, series with their
// points, legend, axes) and then drawn from that description into an image; the description of
// the last drawing stays readable, so a caller or a test sees what the picture shows without
// looking at pixels. The report charts' host (Form8) and the renderer of the other analyses
// (TChartYS) both draw this way.
//
// A chart in 3-D (View3D) has its walls, bars, lines and pies drawn with depth by a painter pass
// of the renderer's own (chart_3d.h), under the axes, titles and legend of Qt Charts; each line is
// a ribbon on a row of the depth of its own, the first in front. Flat cylinder bars are shaded
// bars.
//
// Drawing needs a QApplication (a chart is a graphics widget) and runs on the GUI thread only.

#include "analysis/number_format.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

enum class TChartSeriesKind { Line, Bar, HorizontalBar, Pie };
enum class TChartBarStyle { Rectangle, GradientRectangle, Cylinder };
// How the bar series of a chart share a category.
enum class TChartBarLayout { SideBySide, Stacked, Stacked100 };
// Automatic: the points of the one series when the chart has one series, else the series.
enum class TChartLegendStyle { Automatic, Series, Values };

struct TChartPoint {
    QString Label;
    double Value = 0;
    QColor Color; // invalid: the automatic colour (the series', a slice's by its place)
    QString Mark; // the text at the point when the series shows marks (pies: the percentage)
};

struct TChartSeries {
    QString Name;  // design name on the host ("Series7"); empty for the renderer's series
    QString Title; // the series' legend text
    TChartSeriesKind Kind = TChartSeriesKind::Line;
    QColor Color; // invalid: the automatic colour of its place
    bool Visible = true; // false: drawn without brush and pen (the lifting rows of floating bars)
    bool MarksVisible = false;
    bool RightAxis = false;
    bool PointersVisible = false; // line point markers
    bool DiamondPointers = false;
    int PenWidth = 2;
    TChartBarStyle BarStyle = TChartBarStyle::Rectangle;
    int Rotation = 0; // pies: degrees the first slice turns clockwise from twelve o'clock
    QString ValueFormat = QStringLiteral("#,##0.###"); // FormatFloat pattern of legend values
    QList<TChartPoint> Points;

    QList<double> Values() const;
    QStringList Labels() const;
};

struct TChartLegendEntry {
    QString Text;
    QString Value; // the formatted value of a right-value legend, else empty
    QColor Color;
    friend bool operator==(const TChartLegendEntry &, const TChartLegendEntry &) = default;
};

// How a chart in 3-D is seen.
struct TChart3DView {
    int DepthPercent = 15;  // depth of the plot (percent of its smaller side), of a pie's rim (of its diameter)
    bool Orthogonal = true; // bars and walls: depth up and to the right at 45 degrees
    int Elevation = 315;    // degrees: 360 looks straight at the chart, 315 down on it at 45 degrees
    int Rotation = 360;     // degrees about the upright; a pie turns its slices by it
};

struct TChartDescription {
    QSize Size;
    QStringList Title; // one entry per title line
    bool View3D = false;
    TChart3DView View;
    bool LargeLabels = false; // axis labels and pie marks a size up
    TChartBarLayout BarLayout = TChartBarLayout::SideBySide;
    TChartLegendStyle LegendStyle = TChartLegendStyle::Automatic;
    bool LegendRightValue = false; // value entries end with their value
    bool LegendVisible = true;
    int BottomLabelAngle = 0; // counter-clockwise degrees of the category labels (0, 90, 270)
    std::optional<double> LeftAxisMaximum; // fixed top of the left axis, else automatic
    QString AxisValueFormat = QStringLiteral("#,##0.###");
    QString LeftAxisTitle;
    QList<TChartSeries> Series; // in drawing order

    // Category labels of the axis series, in the order they first appear.
    QStringList Categories() const;
    // What the legend lists (empty when it is hidden).
    QList<TChartLegendEntry> Legend() const;
    // The first series with this design name, else nullptr.
    const TChartSeries *SeriesNamed(const QString &Name) const;
};

// The chart drawn on a white background at Chart.Size.
QImage RenderChart(const TChartDescription &Chart);

// A pie slice's mark: its share of Total in per cent ("##0.## %"), empty when Total is not above 0.
QString PercentMark(double Value, double Total);

// The renderer of the analyses outside the report charts: builds its series from a values matrix
// [series][category], category labels and series names in one of seven kinds, and leaves the
// picture in the chart-picture slot (chart_host.h). Callers create one per chart:
// set data, labels, names, title, kind and options; Draw; Clear.
enum TChartYSKind : std::uint8_t {
    ckLine = 0,            // one line series per row; rows without variation are left out
    ckBar = 1,             // one bar series per row
    ckHorizBar = 2,        // one horizontal bar series per row
    ckFloatingBar = 3,     // stacked bars of which only the last row shows
    ckHorizStackedBar = 4, // stacked horizontal bars
    ckPie = 5,             // one pie of the first row
    ckDualAxisBar = 6,     // bars, odd rows on the right axis
};

class TChartYS {
public:
    static constexpr int PictureWidth = 432;
    static constexpr int PictureHeight = 299;

    TChartYS();
    TChartYS(const TChartYS &) = delete;
    TChartYS &operator=(const TChartYS &) = delete;

    void SetData(const TDbParam &Data);
    void SetLabels(const QStringList &Labels);
    void SetSeriesNames(const QStringList &Names);
    void SetTitle(const QString &Title);
    void SetKind(std::uint8_t Kind);
    void SetView3D(bool On);
    void SetCylinderBars(bool On);
    void SetShowPointers(bool On);
    void SetSpareFlag(bool On);
    void GetData(TDbParam &Data) const;
    // The left-axis title; nothing assigns it, so it is empty.
    QString GetAxisTitle() const;

    // Adds the title as a further title line and the series of the kind to those already there,
    // draws, and puts the picture in the chart-picture slot. False, with the slot and this chart
    // as they were, for a pie without categories or with a negative value, and for data that do
    // not cover every category of a row (a value missing or not a number).
    bool Draw();
    // Removes the series and the title lines and zeroes the label and series counts; data,
    // options and the chart-wide settings (legend, label angle, left-axis maximum) stay.
    void Clear();

    int LabelCount() const { return m_labelCount; }
    int SeriesCount() const { return m_seriesCount; }
    // What the chart holds after the last successful Draw (or Clear).
    const TChartDescription &LastChart() const { return m_chart; }

private:
    QString m_title;
    std::uint8_t m_kind = ckLine;
    QStringList m_seriesNames;
    int m_seriesCount = 0;
    QStringList m_labels;
    int m_labelCount = 0;
    TDbParam m_data;
    bool m_view3D = false;
    bool m_cylinderBars = false;
    bool m_showPointers = false;
    bool m_spareFlag = false;
    QString m_axisTitle;
    TChartDescription m_chart; // the chart as it stands: series and settings accumulate
};
