#pragma once

// The charts of the comparison between companies, as data: which chart fits the numbers of
// companies (C), indicators (I) and periods (P), its title, series, categories and values, and the
// state of the horizontal-axis buttons (按时间, 按指标, 按企业) each chart leaves. With all three
// counts at two or more the output split (按时间分, 按企业分, 按指标分) gives one chart per period,
// company or indicator. The chart window draws them; the Word export pastes them.

#include "comparison/comparison_grid.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The chart kinds the window draws: 0 line, 1 bar, 2 horizontal bar, 3 stacked bar, 4 stacked
// horizontal bar, 5 pie.
struct TComparisonChartData {
    QString Title;
    int Kind = 1;
    QStringList SeriesNames;
    QStringList Categories;
    QList<QList<double>> Data; // [series][category]; NaN where a cell has no value
    bool GradientBars = true;
    // Which chart of the comparison this is: the parts of one chart (its indicators of one unit
    // each) share it.
    int Group = 0;
    QString Unit;    // the unit of the values, when the chart is one part of several
    QString Heading; // the chart's title without the unit of a part
};

// The unit an indicator's values are read in: a formula's own unit (units of db_YunSuan or
// db_ZiDingY; "%" for a rate flagged "1" without one), "万元" for a statement item read as such,
// "%" for the shares and growth rates of the other modes.
QString ComparisonIndicatorUnit(const TComparisonIndicator &Indicator, TComparisonMode Mode);

struct TAxisButton {
    bool Enabled = true;
    bool Checked = false;
};

// The horizontal-axis group as the charts set it.
struct TAxisButtons {
    TAxisButton Time;      // 按时间
    TAxisButton Indicator; // 按指标
    TAxisButton Company;   // 按企业
};

enum class TChartSplit { ByTime, ByCompany, ByIndicator }; // 按时间分, 按企业分, 按指标分

class TComparisonCharts {
public:
    using TCellText = std::function<QString(const TComparisonIndicator &, const QString &ComCode,
                                            const QList<TComparisonPeriod> &, int K, TComparisonMode)>;

    explicit TComparisonCharts(const TComparisonChoice &Choice, TAnalysisContext &Context = analysisContext());

    // The value source (ComparisonCellText unless a test gives another).
    void SetCellText(TCellText CellText) { m_cellText = std::move(CellText); }
    // The units of the indicators (none told: one unit for all). Indicators of different units
    // never share an axis: a chart over several indicators is drawn once per unit.
    using TUnitOf = std::function<QString(const TComparisonIndicator &, TComparisonMode)>;
    void SetUnitOf(TUnitOf UnitOf) { m_unitOf = std::move(UnitOf); }

    TAxisButtons Axis;
    bool Bars = true; // 矩形图 (else 折线图)
    TChartSplit Split = TChartSplit::ByCompany;

    // The charts the window draws in turn, the last one staying: one, or with C, I and P all at two
    // or more one per period, company or indicator of the split; none when a count is 0. A chart
    // over indicators of different units comes as one part per unit (same Group, its Unit said
    // in the title).
    QList<TComparisonChartData> Rebuild();

    TComparisonChartData ChartSingleValue();
    TComparisonChartData ChartPeriods();
    TComparisonChartData ChartIndicators();
    TComparisonChartData ChartCompanies();
    TComparisonChartData ChartPeriodsIndicators(int CompanyIndex);
    TComparisonChartData ChartCompaniesIndicators(int PeriodIndex);
    TComparisonChartData ChartCompaniesPeriods(int IndicatorIndex);

    // The heading of the export's charts: "不同企业多时期多指标对比图" with all three counts above 1.
    bool ThreeWay() const;

private:
    // The periods of the charts over several periods: in growth mode those with a base period.
    QList<int> chartPeriods() const;
    // Value of indicator i, company j, period k; NaN for "N/A" (no point drawn).
    double value(int I, int J, int K, bool SeveralPeriodsChart) const;
    TComparisonChartData start(const QString &Title) const;
    // The indicators the chart being built shows: one unit's, else all.
    QList<int> shownIndicators() const;
    // Builds a chart over several indicators once per unit of theirs.
    QList<TComparisonChartData> perUnit(int Group, const std::function<TComparisonChartData()> &Build);
    // Each indicator's unit, asked once a rebuild however many charts it makes.
    const QStringList &units();

    TComparisonChoice m_choice;
    TCellText m_cellText;
    TUnitOf m_unitOf;
    QList<int> m_only; // set while one unit's part is built
    std::optional<QStringList> m_units; // during a rebuild
};
