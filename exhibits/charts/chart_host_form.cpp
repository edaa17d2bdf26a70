#include "exhibits/charts/chart_host_form.h"

#include "exhibits/charts/chart_renderer.h"
#include "analysis/analysis_context.h"
#include "analysis/delphi_format.h"
#include "analysis/item_values.h"
#include "analysis/number_format.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int SeriesTotal = 19;
constexpr int PieSeries = 6;
constexpr int FirstBarSeries = 7;     // Series7: bar series k is at 6 + k
constexpr int FirstFundsSeries = 11;  // Series12 .. Series17
constexpr int FundsSeriesCount = 6;
const QSize PictureSize(541, 361);

struct TDesignSeries {
    const char *Name;
    TChartSeriesKind Kind;
    QRgb Color;
    bool Pointers;
    bool Marks;
    TChartBarStyle BarStyle;
    const char *ValueFormat;
};

constexpr QRgb rgb(int r, int g, int b)
{
    return 0xff000000u | (QRgb(r) << 16) | (QRgb(g) << 8) | QRgb(b);
}

constexpr QRgb clRed = rgb(255, 0, 0), clGreen = rgb(0, 128, 0), clFuchsia = rgb(255, 0, 255),
               clBlue = rgb(0, 0, 255), clLime = rgb(0, 255, 0), clBlack = rgb(0, 0, 0), clYellow = rgb(255, 255, 0),
               clAqua = rgb(0, 255, 255), clTeal = rgb(0, 128, 128), clPurple = rgb(128, 0, 128),
               clMaroon = rgb(128, 0, 0), clOlive = rgb(128, 128, 0), clNavy = rgb(0, 0, 128);

constexpr auto Line = TChartSeriesKind::Line;
constexpr auto Bar = TChartSeriesKind::Bar;
constexpr auto Rect = TChartBarStyle::Rectangle;
constexpr const char *DefaultFormat = "#,##0.###";
constexpr const char *MarkFormat = "##0.## ";

// The nineteen series in list order; a routine addresses them by this index.
constexpr std::array<TDesignSeries, SeriesTotal> Design{{
    {"Series1", Line, clRed, true, false, Rect, DefaultFormat},
    {"Series2", Line, clGreen, false, false, Rect, DefaultFormat},
    {"Series3", Line, clFuchsia, false, false, Rect, DefaultFormat},
    {"Series4", Line, clBlue, false, false, Rect, DefaultFormat},
    {"Series5", Line, clLime, false, false, Rect, DefaultFormat},
    {"Series11", Line, clBlack, false, false, Rect, DefaultFormat},
    {"Series6", TChartSeriesKind::Pie, clYellow, false, true, Rect, DefaultFormat},
    {"Series7", Bar, rgb(255, 128, 128), false, false, Rect, MarkFormat},
    {"Series8", Bar, clFuchsia, false, false, Rect, DefaultFormat},
    {"Series9", Bar, clAqua, false, false, Rect, MarkFormat},
    {"Series10", Bar, clTeal, false, false, Rect, MarkFormat},
    {"Series12", Bar, rgb(128, 128, 255), false, false, Rect, DefaultFormat},
    {"Series13", Bar, rgb(255, 0, 128), false, false, Rect, DefaultFormat},
    {"Series14", Bar, rgb(128, 255, 128), false, false, Rect, DefaultFormat},
    {"Series15", Bar, rgb(29, 204, 235), false, true, TChartBarStyle::GradientRectangle, DefaultFormat},
    {"Series16", Bar, rgb(128, 128, 255), false, true, Rect, DefaultFormat},
    {"Series17", Bar, rgb(255, 0, 128), false, true, Rect, DefaultFormat},
    {"Series18", Bar, rgb(128, 255, 128), false, true, Rect, DefaultFormat},
    {"Series19", Bar, rgb(29, 204, 235), false, true, Rect, DefaultFormat},
}};

// Slice colours by part position. The desktop colour of the seventh place is fixed here; the
// tenth place differs from the ninth, so the ten-part current-asset pie tells its last two parts
// apart, and an eleventh colour serves the "其他" slice of that pie.
constexpr std::array<QRgb, 11> PieSliceColors{clPurple, clMaroon, clBlue,  clLime, clFuchsia, clYellow,
                                              rgb(58, 110, 165), clRed, clTeal, clOlive, clNavy};

// Ratio and day charts: their values are no money and stay as computed.
const QStringList &UnconvertedTitles()
{
    static const QStringList titles{
        QStringLiteral("存货占营业收入变化图(%)"), QStringLiteral("应收账款占营业收入变化图(%)"),
        QStringLiteral("其它应收款占营业收入变化图(%)"), QStringLiteral("流动比率变化图"),
        QStringLiteral("速动比率变化图"), QStringLiteral("资产负债率变化图(%)"),
        QStringLiteral("付息负债比例变化图"), QStringLiteral("营业利润率变化图(%)"),
        QStringLiteral("对外投资收益率(%)"), QStringLiteral("净资产收益率(%)"),
        QStringLiteral("资产报酬率(%)"), QStringLiteral("存货周转天数"),
        QStringLiteral("应收账款周转天数"), QStringLiteral("应付账款周转天数"),
        QStringLiteral("营业周期"), QStringLiteral("总资产周转天数")};
    return titles;
}

QString at(const QStringList &List, qsizetype I)
{
    return I >= 0 && I < List.size() ? List[I] : QString();
}

double at(const QList<double> &List, qsizetype I)
{
    return I >= 0 && I < List.size() ? List[I] : 0.0;
}

double at(const TBarValues &Values, qsizetype P, qsizetype K)
{
    return P >= 0 && P < Values.size() ? at(Values[P], K) : 0.0;
}

TChartSeries DesignSeries(const TDesignSeries &d)
{
    TChartSeries s;
    s.Name = QString::fromLatin1(d.Name);
    s.Kind = d.Kind;
    s.Color = QColor::fromRgb(d.Color);
    s.PointersVisible = d.Pointers;
    s.MarksVisible = d.Marks;
    s.BarStyle = d.BarStyle;
    s.ValueFormat = QString::fromLatin1(d.ValueFormat);
    s.PenWidth = 2;
    return s;
}

NumberSettings numbers()
{
    return analysisContext().Numbers();
}

double display(double Value)
{
    return ToDisplayUnit(Value, numbers());
}

QString amount(double Value)
{
    return FormatAmount(Value, numbers()).trimmed();
}

} // namespace

struct ChartHostForm::Impl {
    struct TSlot {
        TChartSeries Series;
        bool Active = false;
    };
    std::array<TSlot, SeriesTotal> Slots;
    QStringList Title{QStringLiteral("经营协调性")};
    bool View3D = false;
    const TChart3DView View{15, false, 315, 360};
    TChartBarLayout BarLayout = TChartBarLayout::SideBySide;
    TChartDescription Last;

    Impl()
    {
        for (int i = 0; i < SeriesTotal; ++i)
            Slots[i].Series = DesignSeries(Design[i]);
        Slots[PieSeries].Series.Rotation = 315;
        Last.Size = PictureSize;
    }

    TChartSeries &Series(int I) { return Slots[I].Series; }
    void Activate(int I)
    {
        Slots[I].Active = true;
        Slots[I].Series.Points.clear();
    }
    void Deactivate(int I) { Slots[I].Active = false; }
    void AddPoint(int I, const QString &Label, double Value, const QColor &Color = QColor())
    {
        TChartSeries &s = Series(I);
        s.Points << TChartPoint{Label, Value, Color.isValid() ? Color : s.Color, QString()};
    }
    void SetTitle(const QString &Text) { Title = QStringList{Text}; }

    // The chart as it stands, drawn into the picture slot.
    void Copy()
    {
        TChartDescription chart;
        chart.Size = PictureSize;
        chart.Title = Title;
        chart.View3D = View3D;
        chart.View = View;
        chart.BarLayout = BarLayout;
        chart.LegendStyle = TChartLegendStyle::Automatic;
        chart.LegendRightValue = true;
        chart.AxisValueFormat = QString::fromLatin1(DefaultFormat);
        for (const TSlot &slot : Slots)
            if (slot.Active)
                chart.Series << slot.Series;
        Last = chart;
        SetChartPicture(RenderChart(chart));
    }

    bool Trend(const QString &Title, const QString &SeriesTitle, const QStringList &Labels,
               const QList<double> &Values, int SeriesIndex, bool Convert, bool EmptyFirst)
    {
        // A value that is not a number has no figure: no point for it.
        QList<double> figures;
        for (double v : Values)
            if (!std::isnan(v))
                figures << v;
        if (SeriesIndex < 0 || SeriesIndex >= SeriesTotal || figures.isEmpty())
            return false;
        const auto [low, high] = std::minmax_element(figures.begin(), figures.end());
        if (*low == *high)
            return false; // no variation, no chart
        Activate(SeriesIndex);
        for (qsizetype p = Values.size() - 1; p >= 0; --p)
            if (!std::isnan(Values[p]))
                AddPoint(SeriesIndex, at(Labels, p), Convert ? display(Values[p]) : Values[p]);
        Series(SeriesIndex).Title = SeriesTitle;
        SetTitle(Title);
        if (EmptyFirst)
            ClearChartPicture();
        Copy();
        Deactivate(SeriesIndex);
        return true;
    }

    // Bar series k (1-based) of the grouped charts: Series7 .. Series14, then Series15.
    static int BarSeries(int K) { return FirstBarSeries - 1 + K; }

    void Bars(const QStringList &Names, const QStringList &Labels, const TBarValues &Values, int PeriodHigh,
              int Count, bool OldestFirst)
    {
        for (int k = 1; k <= Count; ++k)
            Activate(BarSeries(k));
        // A value that is not a number is a figure the caller does not have: no bar for it. A series
        // all of whose values are such is left out with its legend entry, and a chart left with
        // no series at all draws no picture.
        std::array<bool, SeriesTotal> absent{};
        for (int i = 0; i <= PeriodHigh; ++i) {
            const int p = OldestFirst ? PeriodHigh - i : i;
            for (int k = 1; k <= Count; ++k) {
                const double v = at(Values, p, k - 1);
                if (std::isnan(v))
                    absent[size_t(k)] = true;
                else
                    AddPoint(BarSeries(k), at(Labels, p), display(v));
            }
        }
        bool drawn = Count == 0;
        for (int k = 1; k <= Count; ++k) {
            Series(BarSeries(k)).Title = PeriodHigh == 0 ? at(Names, k) + amount(at(Values, 0, k - 1)) : at(Names, k);
            if (absent[size_t(k)] && Series(BarSeries(k)).Points.isEmpty())
                Deactivate(BarSeries(k));
            else
                drawn = true;
        }
        SetTitle(at(Names, 0));
        if (drawn)
            Copy();
        for (int k = 1; k <= Count; ++k)
            Deactivate(BarSeries(k));
    }
};

ChartHostForm::ChartHostForm() : d(new Impl) {}

ChartHostForm::~ChartHostForm()
{
    delete d;
}

const TChartDescription &ChartHostForm::LastChart() const
{
    return d->Last;
}

bool ChartHostForm::PlotItemTrend(const QStringList &Titles, const QStringList &Labels, const QStringList &Years,
                           const QStringList &CompanyCodes, const QStringList &ItemCodes, const QStringList &Columns,
                           const QString &Table, int PeriodHigh, int SeriesIndex)
{
    QList<double> values;
    for (int p = 0; p <= PeriodHigh; ++p) {
        const QString year = at(Years, p), company = at(CompanyCodes, 0), code = at(ItemCodes, 0);
        // A line of the statement without a number is no 0.
        values << UnlessLineWithoutNumber(GetItemValue(Table, year, company, code, at(Columns, p)), Table, year, company,
                                          code, at(Columns, p));
    }
    return d->Trend(at(Titles, 0), at(Titles, 1), Labels, values, SeriesIndex, true, true);
}

bool ChartHostForm::PlotValueTrend(const QStringList &Names, const QStringList &Labels, const QList<double> &Values,
                            int PeriodHigh, int SeriesIndex)
{
    QList<double> values;
    for (int p = 0; p <= PeriodHigh; ++p)
        values << at(Values, p);
    const bool convert = !UnconvertedTitles().contains(at(Names, 0));
    return d->Trend(at(Names, 0), at(Names, 1), Labels, values, SeriesIndex, convert, false);
}

bool ChartHostForm::PlotCompositionPie(const QStringList &Names, const QStringList &, const QList<double> &Values, int Count)
{
    // A part that is not a number has no figure: it has no slice, and the rest of the total would
    // hold it, so there is no "其他" either; the shares are then of the total, and without a total
    // none can be stated.
    bool missing = false;
    for (int i = 1; i <= Count; ++i) {
        if (at(Values, i) < 0)
            return false;
        missing = missing || std::isnan(at(Values, i));
    }
    if (missing && !(at(Values, 0) > 0))
        return false;
    d->Activate(PieSeries);
    double parts = 0;
    for (int i = 1; i <= Count; ++i) {
        const double v = at(Values, i);
        if (std::isnan(v))
            continue;
        parts += v;
        // A zero part is left out but keeps its colour position.
        if (v != 0)
            d->AddPoint(PieSeries, at(Names, i), display(v), QColor::fromRgb(PieSliceColors[(i - 1) % 11]));
    }
    // The part of the total the listed parts leave. Parts above the total leave nothing to show:
    // a pie has no room for a negative slice.
    const double rest = at(Values, 0) != 0 && !missing ? at(Values, 0) - parts : 0;
    if (rest > 0.000001)
        d->AddPoint(PieSeries, QStringLiteral("其他"), display(rest), QColor::fromRgb(PieSliceColors[Count % 11]));

    TChartSeries &pie = d->Series(PieSeries);
    std::stable_sort(pie.Points.begin(), pie.Points.end(),
                     [](const TChartPoint &a, const TChartPoint &b) { return a.Value > b.Value; });
    double total = 0;
    for (const TChartPoint &p : pie.Points)
        total += p.Value;
    if (missing)
        total = display(at(Values, 0));
    for (TChartPoint &p : pie.Points)
        p.Mark = PercentMark(p.Value, total);

    d->SetTitle(at(Names, 0));
    d->View3D = true;
    d->Copy();
    d->View3D = false;
    d->Deactivate(PieSeries);
    return true;
}

bool ChartHostForm::PlotOperatingCoordination(const QStringList &Labels, const QList<double> &Need,
                                       const QList<double> &Capital, const QList<double> &CashPay, int PeriodHigh)
{
    const int capital = FirstBarSeries, need = FirstBarSeries + 1, cashPay = FirstBarSeries + 2;
    for (int s : {capital, need, cashPay})
        d->Activate(s);
    for (int p = PeriodHigh; p >= 0; --p) {
        d->AddPoint(capital, at(Labels, p), display(at(Capital, p)));
        d->AddPoint(need, at(Labels, p), display(at(Need, p)));
        d->AddPoint(cashPay, at(Labels, p), display(at(CashPay, p)));
    }
    d->Series(capital).Title = QStringLiteral("营运资本");
    d->Series(need).Title = QStringLiteral("营运资金需求");
    d->Series(cashPay).Title = QStringLiteral("现金支付能力");
    d->SetTitle(QStringLiteral("经营协调情况变化图"));
    d->Copy();
    for (int s : {capital, need, cashPay})
        d->Deactivate(s);
    return true;
}

bool ChartHostForm::PlotBarGroups(const QStringList &Names, const QStringList &Labels, const TBarValues &Values,
                           int PeriodHigh, int SeriesCount)
{
    d->Bars(Names, Labels, Values, PeriodHigh, std::clamp(SeriesCount, 0, 7), true);
    return true;
}

bool ChartHostForm::PlotItemBars(const QStringList &Names, const QStringList &Labels, const TBarValues &Values,
                          int PeriodHigh, int ItemCount)
{
    // One bar series per item: the ninth and later items are not drawn.
    d->Bars(Names, Labels, Values, PeriodHigh, std::clamp(ItemCount, 0, 8), false);
    return true;
}

bool ChartHostForm::PlotFundsStructure(const QStringList &Names, const QList<double> &Values, int Mode)
{
    if (Mode != 0)
        return false; // the one structure the report draws
    // Every share is a series of its own (the assets Series12..14 in the column "资产合计", the
    // liabilities and equity Series15..17 in "负债合计"), so a zero share drops out alone and
    // each legend entry has the colour its share is drawn in.
    for (int k = 0; k < FundsSeriesCount; ++k) {
        const int s = FirstFundsSeries + k;
        d->Activate(s);
        TChartSeries &series = d->Series(s);
        series.BarStyle = TChartBarStyle::Cylinder;
        series.MarksVisible = false;
        d->AddPoint(s, k < 3 ? QStringLiteral("资产合计") : QStringLiteral("负债合计"), display(at(Values, k)));
        series.Title = at(Names, k) + amount(at(Values, k));
        if (at(Values, k) == 0)
            d->Deactivate(s);
    }
    d->BarLayout = TChartBarLayout::Stacked100;
    d->SetTitle(QStringLiteral("资产结构对比图（从总量角度分析）"));
    ClearChartPicture();
    d->Copy();
    d->View3D = false;
    // Back to the design, so the item bars of Series15 show their marks again.
    d->BarLayout = TChartBarLayout::SideBySide;
    for (int k = 0; k < FundsSeriesCount; ++k) {
        const int s = FirstFundsSeries + k;
        d->Deactivate(s);
        d->Series(s).BarStyle = Design[s].BarStyle;
        d->Series(s).MarksVisible = Design[s].Marks;
    }
    return true;
}

ChartHostForm &Form8()
{
    static ChartHostForm form;
    return form;
}
