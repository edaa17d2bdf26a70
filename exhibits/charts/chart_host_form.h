#pragma once

// The hidden chart host of the report charts: one Qt chart with the nineteen series the plotting
// routines use, drawn off screen into the chart-picture slot.

#include "exhibits/charts/chart_host.h"

struct TChartDescription;

class ChartHostForm final : public TChartHost {
public:
    ChartHostForm();
    ~ChartHostForm() override;
    ChartHostForm(const ChartHostForm &) = delete;
    ChartHostForm &operator=(const ChartHostForm &) = delete;

    bool PlotItemTrend(const QStringList &Titles, const QStringList &Labels, const QStringList &Years,
                       const QStringList &CompanyCodes, const QStringList &ItemCodes, const QStringList &Columns,
                       const QString &Table, int PeriodHigh, int SeriesIndex) override;
    bool PlotValueTrend(const QStringList &Names, const QStringList &Labels, const QList<double> &Values,
                        int PeriodHigh, int SeriesIndex) override;
    bool PlotCompositionPie(const QStringList &Names, const QStringList &Labels, const QList<double> &Values,
                            int Count) override;
    bool PlotOperatingCoordination(const QStringList &Labels, const QList<double> &Need, const QList<double> &Capital,
                                   const QList<double> &CashPay, int PeriodHigh) override;
    bool PlotBarGroups(const QStringList &Names, const QStringList &Labels, const TBarValues &Values, int PeriodHigh,
                       int SeriesCount) override;
    bool PlotItemBars(const QStringList &Names, const QStringList &Labels, const TBarValues &Values, int PeriodHigh,
                      int ItemCount) override;
    bool PlotFundsStructure(const QStringList &Names, const QList<double> &Values, int Mode) override;

    // What the last picture showed: title, series with their points, legend (chart_renderer.h).
    const TChartDescription &LastChart() const;

private:
    struct Impl;
    Impl *d;
};

// The program's one instance, created on first use (a QApplication must exist).
ChartHostForm &Form8();
