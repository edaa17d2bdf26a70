#pragma once

// The chart of the chart designer (定义图): the chart data filled from the picked items and periods,
// the four arrangements of items over periods (one item over several periods regrouped by year),
// the rules that enable and select the chart-kind and axis buttons, and the description that is
// drawn. The chart-and-table viewer fills and arranges the same chart data.

#include "analysis/analysis_context.h"
#include "exhibits/charts/chart_renderer.h"
#include "indicators/designer_pickers.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// The chart data of the last view or redraw.
struct TChartData {
    QStringList ChartItemCodes;    // per item: the code part of its ItemKey (an indicator's formula)
    QStringList ChartItemNames;
    QStringList ChartItemTables;   // the statement table, "db_YunSuan" or "db_ZiDingY"
    QStringList ChartPercentFlags; // the indicator's fd_flag, empty for an item
    QStringList ChartPeriodLabels;
    QStringList ChartYears;
    QStringList ChartCompanies;
    QStringList ChartCompanyNames;
    bool ChartViewFailed = false;

    int ItemCount() const { return int(ChartItemCodes.size()); }
    int PeriodCount() const { return int(ChartPeriodLabels.size()); }
};
TChartData &chartData();

// Fills the data from the items and the labels (at most MaxDesignerPeriods are read) and writes the
// context's PeriodColumns and PeriodKindWord by the labels; the company is the context's.
void FillChartData(TChartData &Data, const QList<TDesignerItem> &Items, const QStringList &Labels,
                   TAnalysisContext &Context = analysisContext());

// The value of item J in listed period P: an indicator evaluated (× 100 when its flag is "1"), an
// item from the snapshot; NaN (no point) where 输出指标 has none: a figure read through a gap of its
// period, an indicator built on one or without a quotient. Errors reading values reach the caller.
double ChartItemValue(const TChartData &Data, int J, int P, TAnalysisContext &Context = analysisContext());

enum class TChartKindButton { Line, Bar, Pie };

// The chart handed to the drawing.
struct TDesignerChart {
    QString Title;
    std::uint8_t Kind = 0; // 0 line, 1 bar, 5 pie
    QStringList SeriesNames;
    QStringList Categories;
    TDbParam Data;         // [series][category]
};

// The five buttons of the designer: enabled and selected.
struct TChartOptions {
    bool LineEnabled = true;
    bool BarEnabled = true;
    bool PieEnabled = true;
    bool ByTimeEnabled = true;
    bool ByItemEnabled = true;
    TChartKindButton Kind = TChartKindButton::Line;
    bool ByTime = true; // 按时间 selected, else 按指标
    friend bool operator==(const TChartOptions &, const TChartOptions &) = default;
};

// The option rules after a view, a change of the lists or a mouse move over the periods.
void UpdateChartOptions(TChartOptions &Options, int PeriodCount, int ItemCount);
// The rules after an item was added to the target list.
void ApplyItemAdded(TChartOptions &Options, int PeriodCount, int ItemCount);

// One item over several periods: several years and several sub-periods give one series per year
// (its four digits) over the sub-periods, NaN where a pair is not listed; otherwise one series named
// CompanyName over the labels.
TDesignerChart RegroupPeriods(const QStringList &Labels, const TParam &Values, const QString &CompanyName);

// The arrangement of the chart data for the selected kind and axis. Sets the axis buttons of
// Options; throws what reading a value throws (nothing is then drawn).
TDesignerChart ArrangeChart(const TChartData &Data, TChartOptions &Options, TAnalysisContext &Context = analysisContext());

// The chart as drawn: lines of varying series, bars, or the pie of the first series (nothing but
// the title when it holds a negative value or a value without a figure); a value that is NaN has no
// point or bar.
TChartDescription DrawChart(const TDesignerChart &Chart, const QSize &Size);
// The 2D or 3D preview of a drawn chart: in 3D a pie is seen from above at a slant, any other
// chart straight on with depth, and the axis labels and a pie's marks are a size larger.
void ApplyPreviewMode(TChartDescription &Chart, bool ThreeD);

// One of the sixteen colours of the clock's random pick, never white (silver twice).
QColor RandomColor();
// The colour of pick R (0..15).
QColor RandomColorOf(int R);
