/*
 * Turns picked report items and periods into a drawable chart description. FillChartData stores
 * the selection, ArrangeChart reads its values through ChartItemValue and lays them out as series
 * and categories, DrawChart converts that layout, and ApplyPreviewMode then adjusts the view. The
 * years of the periods are kept in TChartData but their columns in the analysis context, so
 * FillChartData has to run first and with the same context. A missing figure travels as NaN until
 * DrawChart decides what to do with it. UpdateChartOptions and ApplyItemAdded keep the chart
 * switches in step with the selection.
 */
#include "indicators/designer_chart.h"

#include "analysis/delphi_format.h"
#include "analysis/indicator_formula.h"
#include "analysis/item_values.h"
#include "indicators/indicator_values.h"
#include "statements/period_gaps.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// The series colours of the designer's charts, in series order.
const QColor kDesignerSeriesColors[] = {QColor(69, 141, 201), QColor(231, 181, 88), QColor(16, 201, 150),
                                        QColor(214, 84, 84),  QColor(140, 110, 200), QColor(90, 90, 90),
                                        QColor(230, 120, 40), QColor(60, 160, 60)};
constexpr int kDesignerColorCount = int(sizeof(kDesignerSeriesColors) / sizeof(kDesignerSeriesColors[0]));

// The index wraps around the palette, so series 8 gets the colour of series 0. S must not be
// negative.
QColor designerSeriesColor(int S)
{
    const QColor c = kDesignerSeriesColors[S % kDesignerColorCount];
    return c == QColor(Qt::white) ? RandomColor() : c;
}

// Whether the figures of a series (its points without one aside) differ.
bool seriesVaries(const TParam &Row)
{
    // Stays empty until the first real figure, so a row without figures, or with just one, counts
    // as not varying. The row 5, NaN, 5 does not vary either, while 5, NaN, 7 does. DrawChart uses
    // this to drop flat lines.
    std::optional<long double> first;
    for (long double v : Row) {
        if (std::isnan(v))
            continue;
        if (first && *first != v)
            return true;
        first = v;
    }
    return false;
}

} // namespace

// One instance shared by all callers, created on the first call and kept until the program ends.
// FillChartData replaces its contents in place, so references to the object stay valid, but
// references to its list elements do not.
TChartData &chartData()
{
    static TChartData data;
    return data;
}

void FillChartData(TChartData &Data, const QList<TDesignerItem> &Items, const QStringList &Labels, TAnalysisContext &Context)
{
    // The reset on the next line would clear this flag; it is the one value carried over from the
    // previous selection.
    const bool failed = Data.ChartViewFailed;
    Data = TChartData{};
    Data.ChartViewFailed = failed;
    // The four item lists grow together, so index J means the same item in all of them.
    // ChartItemValue relies on that.
    for (const TDesignerItem &item : Items) {
        Data.ChartItemCodes << KeyCode(item.ItemKey);
        Data.ChartItemNames << item.Text;
        Data.ChartItemTables << KeyTable(item.TableKey);
        Data.ChartPercentFlags << KeyFlag(item.TableKey);
    }
    // Labels beyond MaxDesignerPeriods are dropped here, before the loop uses p as an index into
    // the context's period columns.
    const QStringList labels = Labels.mid(0, MaxDesignerPeriods);
    for (int p = 0; p < labels.size(); ++p) {
        const TLabelPeriod period = LabelPeriod(labels[p]);
        Data.ChartPeriodLabels << labels[p];
        Data.ChartYears << period.Year;
        // The column goes into the context at the same index as the year in ChartYears.
        // Overwriting the context's columns before the chart is arranged would pair years with the
        // wrong columns.
        Context.PeriodColumns[p] = period.Column;
        // Each pass overwrites the word, so the last label decides it for the whole selection.
        // With no labels the context keeps its earlier word.
        Context.PeriodKindWord = period.KindWord;
    }
    Context.SetPeriodsPerYearFromWord();
    Data.ChartCompanies << Context.CurCorpCode;
    Data.ChartCompanyNames << Context.CurCorpName;
}

// J and P index the lists without a check, so both must be below the item and period counts. The
// result is NaN when the guarded read reports a gap, or when an indicator formula ends in anything
// but a value.
double ChartItemValue(const TChartData &Data, int J, int P, TAnalysisContext &Context)
{
    // What the output of the indicators says N/A of has no point here either: a figure read through
    // a gap of its period (a statement without figures, a total or a line without one), an
    // indicator built on one or without a quotient.
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const QString &table = Data.ChartItemTables[J];
    const QString &code = Data.ChartItemCodes[J];
    const QString &company = Data.ChartCompanies[0];
    const QString &year = Data.ChartYears[P];
    const QString &column = Context.PeriodColumns[P];
    if (IsIndicatorTable(table)) {
        TFormulaResult result;
        if (ReadGuarded([&] { result = EvaluateIndicatorFormulaResult(code, company, year, column, Context.PeriodKindWord, Context); },
                        statements::BlankItemGapFinder())
            || result.Outcome != TFormulaOutcome::Value)
            return none;
        const double v = double(result.Value);
        // Percentage indicators are scaled here so the axis shows percent: 0.25 becomes 25. Item
        // amounts further down are returned unscaled.
        return Data.ChartPercentFlags[J] == u"1" ? v * 100 : v;
    }
    double value = 0;
    if (ReadGuarded([&] { value = GetItemValue(table, year, company, code, column, Context); },
                    statements::BlankItemGapFinder()))
        return none;
    return value;
}

// Adjusts the switches to the counts P and I. Combinations without a branch, such as P = 3 and I =
// 2 with bars, keep the by-time and by-item switches as they were, so the caller's earlier state
// matters.
void UpdateChartOptions(TChartOptions &O, int P, int I)
{
    if (P == 0 && I == 0) {
        O.ByTimeEnabled = O.ByItemEnabled = O.LineEnabled = O.BarEnabled = O.PieEnabled = true;
        return;
    }
    if (P == 1 && I == 1) {
        O.LineEnabled = false;
        O.Kind = TChartKindButton::Bar;
        O.PieEnabled = false;
        return;
    }
    O.LineEnabled = O.PieEnabled = true;
    if (P == 1 && I > 1) {
        // Only the switches change here; O.Kind is left alone. ApplyItemAdded handles the same
        // counts itself because it also moves the kind to bars.
        O.LineEnabled = false;
        O.BarEnabled = true;
        return;
    }
    O.LineEnabled = true;
    const bool line = O.Kind == TChartKindButton::Line;
    // Lines over several periods are tied to the by-time layout, so by-item is disabled and ByTime
    // is forced on in case by-item was selected.
    if (P > 1 && I > 1 && line) {
        O.ByItemEnabled = false;
        O.ByTime = true;
    } else if (P > 1 && I == 1 && line) {
        O.ByTimeEnabled = true;
        O.ByItemEnabled = false;
        O.ByTime = true;
    } else if ((P > 1 && I == 0 && line) || (P > 1 && I == 1 && !line)) {
        O.ByTimeEnabled = O.ByItemEnabled = true;
    }
}

void ApplyItemAdded(TChartOptions &O, int P, int I)
{
    if (P == 1 && I == 1) {
        O.LineEnabled = false;
        O.Kind = TChartKindButton::Bar;
        O.PieEnabled = false;
    } else if (P == 1 && I > 1) {
        O.PieEnabled = true;
        O.LineEnabled = false;
        O.Kind = TChartKindButton::Bar;
    } else if (P > 1 && I > 1 && O.Kind == TChartKindButton::Line) {
        O.LineEnabled = O.PieEnabled = true;
        O.ByItemEnabled = false;
        O.ByTime = true;
    } else {
        // By-item is enabled before the call because UpdateChartOptions leaves it untouched for
        // some counts. With P = 3 and I = 1 on a line chart, the call switches it off again.
        O.LineEnabled = O.PieEnabled = O.ByItemEnabled = true;
        UpdateChartOptions(O, P, I);
    }
}

// Splits labels into year and remainder to compare years side by side. Labels 2024年X, 2024年Y and
// 2023年X give the series 2024 and 2023 over the categories X and Y, with NaN for 2023 and Y. Title
// and Kind are left for the caller to set.
TDesignerChart RegroupPeriods(const QStringList &Labels, const TParam &Values, const QString &CompanyName)
{
    QStringList years, subs;
    for (const QString &label : Labels) {
        // The lookup below rebuilds a label as year, 年 and remainder, so a label is found again
        // only if 年 directly follows its first four characters.
        const QString year = label.left(4);
        const QString sub = label.mid(label.indexOf(u'年') + 1);
        if (!years.contains(year))
            years << year;
        if (!subs.contains(sub))
            subs << sub;
    }
    TDesignerChart chart;
    // Both parts must vary. Several periods of one year, or the same period in several years, stay
    // a single series named after the company, in label order.
    if (years.size() > 1 && subs.size() > 1) {
        chart.SeriesNames = years;
        chart.Categories = subs;
        for (const QString &year : years) {
            TParam row;
            for (const QString &sub : subs) {
                // A pair that is not listed has no figure: no point.
                const int at = Labels.indexOf(year + u'年' + sub);
                row << (at < 0 ? std::numeric_limits<long double>::quiet_NaN() : Values.value(at));
            }
            chart.Data << row;
        }
    } else {
        chart.SeriesNames = {CompanyName};
        chart.Categories = Labels;
        chart.Data = {Values};
    }
    return chart;
}

TDesignerChart ArrangeChart(const TChartData &D, TChartOptions &O, TAnalysisContext &Context)
{
    const int items = D.ItemCount();
    const int periods = D.PeriodCount();
    // What the chart's periods lack, looked at once for all its values.
    QList<std::pair<QString, QString>> read;
    for (int p = 0; p < periods; ++p)
        read << std::pair{D.ChartYears[p], Context.PeriodColumns[p]};
    // The scope object lives until the function returns, so it covers the ChartItemValue calls
    // below. Narrowing its block would end it before the values are read.
    const TIndicatorGapScope gaps(D.ChartCompanies.value(0), read, Context);
    // Yields the codes DrawChart switches on: 5 for a pie, 1 for bars, and otherwise the code the
    // caller passes for the line button.
    const auto kindOf = [&](std::uint8_t Line) -> std::uint8_t {
        return O.Kind == TChartKindButton::Pie ? 5 : O.Kind == TChartKindButton::Bar ? 1 : Line;
    };
    TDesignerChart chart;
    if (items <= 1 || periods <= 1) {
        O.ByTimeEnabled = O.ByItemEnabled = false;
    } else if (O.ByTime) {
        // By-item is deliberately not touched here, since UpdateChartOptions may have disabled it
        // for a line chart.
        O.ByTimeEnabled = true;
    } else {
        O.ByTimeEnabled = O.ByItemEnabled = true;
    }
    // Comes after the switches are set, so they are updated even for an empty selection, and
    // before the code below that takes element 0 of the names and labels.
    if (items == 0 || periods == 0)
        return chart;

    if (items == 1 && periods == 1) {
        chart.SeriesNames = D.ChartCompanyNames;
        chart.Categories = D.ChartItemNames;
        chart.Data = {TParam{ChartItemValue(D, 0, 0, Context)}};
        chart.Title = D.ChartPeriodLabels[0] + D.ChartItemNames[0] + QStringLiteral("图");
        // Passing 1 makes the line button draw a bar as well: a line with a single point does not
        // vary, and DrawChart would leave it out.
        chart.Kind = kindOf(1);
    } else if (items == 1) {
        TParam values;
        for (int p = 0; p < periods; ++p)
            values << ChartItemValue(D, 0, p, Context);
        const TDesignerChart grouped = RegroupPeriods(D.ChartPeriodLabels, values, D.ChartCompanyNames.value(0));
        chart.SeriesNames = grouped.SeriesNames;
        chart.Categories = grouped.Categories;
        chart.Data = grouped.Data;
        chart.Title = D.ChartItemNames[0]
                      + (O.Kind == TChartKindButton::Line  ? QStringLiteral("变化图")
                         : O.Kind == TChartKindButton::Bar ? QStringLiteral("对比图")
                                                           : QStringLiteral("多时期构成图"));
        chart.Kind = kindOf(0);
    } else if (periods == 1) {
        chart.SeriesNames = D.ChartCompanyNames;
        chart.Categories = D.ChartItemNames;
        TParam row;
        for (int j = 0; j < items; ++j)
            row << ChartItemValue(D, j, 0, Context);
        chart.Data = {row};
        chart.Title = QStringLiteral("多指标") + D.ChartPeriodLabels[0]
                      + (O.Kind == TChartKindButton::Bar ? QStringLiteral("对比图") : QStringLiteral("构成图"));
        chart.Kind = kindOf(0);
    } else if (O.ByTime) {
        chart.SeriesNames = D.ChartItemNames;
        chart.Categories = D.ChartPeriodLabels;
        for (int s = 0; s < items; ++s) {
            TParam row;
            for (int k = 0; k < periods; ++k)
                row << ChartItemValue(D, s, k, Context);
            chart.Data << row;
        }
        // The pie title names the first item because DrawChart takes its slices from the first row
        // only, which is that item's row.
        chart.Title = O.Kind == TChartKindButton::Pie ? D.ChartItemNames[0] + QStringLiteral("所选时期构成图")
                                                      : QStringLiteral("多时期多指标比较图");
        chart.Kind = kindOf(0);
    } else {
        // By item: one series per period. The composition chart shows the one period its title
        // names: the last listed, or the twelfth of a longer list.
        QList<int> shown;
        const int named = periods > 12 ? 11 : periods - 1;
        // A pie needs just one row. With 5 periods that is index 4, with 15 it is index 11, and
        // the title below uses the same index so that name and slices agree.
        if (O.Kind == TChartKindButton::Pie)
            shown << named;
        else
            for (int s = 0; s < periods; ++s)
                shown << s;
        for (int s : shown) {
            chart.SeriesNames << D.ChartPeriodLabels[s];
            // Rows and categories are swapped against the by-time layout: here s is the period and
            // k the item, so the arguments to ChartItemValue trade places.
            TParam row;
            for (int k = 0; k < items; ++k)
                row << ChartItemValue(D, k, s, Context);
            chart.Data << row;
        }
        chart.Categories = D.ChartItemNames;
        chart.Title = O.Kind == TChartKindButton::Pie
                          ? QStringLiteral("多指标") + D.ChartPeriodLabels[named] + QStringLiteral("构成图")
                          : QStringLiteral("多时期多指标比较图");
        chart.Kind = kindOf(0);
    }
    return chart;
}

// Works from the arranged chart alone and reads no figures itself. An unknown Kind yields a
// description with title and size but no series.
TChartDescription DrawChart(const TDesignerChart &Chart, const QSize &Size)
{
    TChartDescription d;
    d.Size = Size;
    d.Title << Chart.Title;
    d.View3D = false;
    d.View.DepthPercent = 20;
    const int seriesCount = int(Chart.SeriesNames.size());
    const auto point = [&](int S, int K, const QColor &Color) {
        return TChartPoint{Chart.Categories.value(K), double(Chart.Data.value(S).value(K)), Color, QString()};
    };
    switch (Chart.Kind) {
    case 0:
    case 1: {
        d.LegendStyle = seriesCount == 1 ? TChartLegendStyle::Values : TChartLegendStyle::Series;
        d.LegendRightValue = Chart.Kind == 0;
        for (int s = 0; s < seriesCount && s < Chart.Data.size(); ++s) {
            // Flat lines are skipped, so the description may hold fewer series than the chart has
            // names. The legend style above still follows the full count.
            if (Chart.Kind == 0 && !seriesVaries(Chart.Data[s]))
                continue;
            TChartSeries series;
            series.Title = Chart.SeriesNames[s];
            series.Kind = Chart.Kind == 0 ? TChartSeriesKind::Line : TChartSeriesKind::Bar;
            // The colour follows the position in the chart, not in the output, so a skipped line
            // does not shift the colours of those after it.
            series.Color = designerSeriesColor(s);
            series.PointersVisible = false;
            series.DiamondPointers = true;
            series.PenWidth = 2;
            series.BarStyle = TChartBarStyle::Rectangle;
            for (int k = 0; k < Chart.Categories.size(); ++k) {
                // A value without a figure has no point (nor, alone, a value in the legend).
                const TChartPoint p = point(s, k, series.Color);
                // With several series the NaN points are kept, so point k belongs to category k in
                // each of them. A single series has nothing to line up with and can drop them.
                if (!std::isnan(p.Value) || seriesCount > 1)
                    series.Points << p;
            }
            d.Series << series;
        }
        break;
    }
    case 5: {
        if (Chart.Data.isEmpty())
            break;
        // A negative part also stops the pie: the description is then returned with its title but
        // without a series.
        const TParam &row = Chart.Data.first();
        // A part without a figure leaves the pie without the whole its shares are of.
        for (long double v : row)
            if (v < 0 || std::isnan(v))
                return d;
        d.LegendStyle = TChartLegendStyle::Automatic;
        d.View.Rotation = 15;
        TChartSeries pie;
        pie.Title = Chart.SeriesNames.value(0);
        pie.Kind = TChartSeriesKind::Pie;
        pie.Color = Qt::red;
        pie.MarksVisible = true;
        pie.ValueFormat = QStringLiteral("##0.###");
        // The sum has to be complete before the first slice is built, because each mark is a share
        // of it.
        long double total = 0;
        for (long double v : row)
            total += v;
        for (int k = 0; k < Chart.Categories.size(); ++k) {
            TChartPoint p = point(0, k, designerSeriesColor(k));
            // When all parts are 0 there is no whole to divide by, so the slices stay unmarked.
            // Otherwise a part of 30 in a total of 120 is marked as 25 percent.
            if (total > 0)
                p.Mark = FormatFloat(QStringLiteral("##0.## %"), p.Value / double(total) * 100);
            pie.Points << p;
        }
        d.Series << pie;
        break;
    }
    default:
        break;
    }
    return d;
}

// Run this after DrawChart, since it looks at the first series. Only a pie turns the orthogonal
// view off; the empty check comes first because first() must not be called on an empty list.
void ApplyPreviewMode(TChartDescription &Chart, bool ThreeD)
{
    Chart.View3D = ThreeD;
    Chart.View.Orthogonal = Chart.Series.isEmpty() || Chart.Series.first().Kind != TChartSeriesKind::Pie;
    Chart.LargeLabels = ThreeD;
}

QColor RandomColorOf(int R)
{
    // Windows colour values are blue-green-red.
    static const unsigned kBgr[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
                                      0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xC0C0C0};
    // The mask keeps the index within the 16 entries for whatever R is passed, so 17 picks the
    // same entry as 1.
    const unsigned bgr = kBgr[R & 15];
    // Red is taken from the lowest byte and blue from the third: 0x000080 becomes QColor(128, 0,
    // 0).
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QColor RandomColor()
{
    // Seeded from the clock: two picks within one tick are the same colour.
    QRandomGenerator generator(quint32(QDateTime::currentMSecsSinceEpoch() / 16));
    // The upper bound is exclusive, so the draw is 0 to 15 and can reach the whole table.
    return RandomColorOf(int(generator.bounded(16)));
}
