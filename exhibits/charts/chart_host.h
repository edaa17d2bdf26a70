#pragma once

// The plotting routines of the report charts. The chart functions compute a chart's figures and
// hand them to one routine of the chart host, which draws the chart off screen and leaves its
// picture in the chart-picture slot (the program's stand-in for the clipboard the pictures once
// went through); whoever called the chart function hands that picture to the report writer.
// Tests put a recording host in place of the drawing one.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// Values of a bar chart: [period][series or item].
using TBarValues = QList<QList<double>>;

class TChartHost {
public:
    virtual ~TChartHost() = default;

    // Titles[0] chart title, Titles[1] series name; one item read for periods 0..PeriodHigh with
    // GetItemValue(Table, Years[p], CompanyCodes[0], ItemCodes[0], Columns[p]).
    virtual bool PlotItemTrend(const QStringList &Titles, const QStringList &Labels, const QStringList &Years,
                               const QStringList &CompanyCodes, const QStringList &ItemCodes,
                               const QStringList &Columns, const QString &Table, int PeriodHigh, int SeriesIndex) = 0;
    // Names[0] title, Names[1] series name; Values[p] computed by the caller.
    virtual bool PlotValueTrend(const QStringList &Names, const QStringList &Labels, const QList<double> &Values,
                                int PeriodHigh, int SeriesIndex) = 0;
    // Names[0] title, Names[1..Count] slices; Values[0] the total (0 when none), Values[1..Count] the parts.
    virtual bool PlotCompositionPie(const QStringList &Names, const QStringList &Labels, const QList<double> &Values,
                                    int Count) = 0;
    virtual bool PlotOperatingCoordination(const QStringList &Labels, const QList<double> &Need,
                                           const QList<double> &Capital, const QList<double> &CashPay,
                                           int PeriodHigh) = 0;
    // Names[0] title, Names[k] series k (1..SeriesCount, at most 7); Values[p][k − 1].
    virtual bool PlotBarGroups(const QStringList &Names, const QStringList &Labels, const TBarValues &Values,
                               int PeriodHigh, int SeriesCount) = 0;
    // As PlotBarGroups with items (1..8), the analysis period first.
    virtual bool PlotItemBars(const QStringList &Names, const QStringList &Labels, const TBarValues &Values,
                              int PeriodHigh, int ItemCount) = 0;
    // Mode 0: Values[0..2] / Names[0..2] the asset groups, Values[3..5] / Names[3..5] the liability
    // and equity groups.
    virtual bool PlotFundsStructure(const QStringList &Names, const QList<double> &Values, int Mode) = 0;
};

// The program's chart host (Form8); SetChartHost puts another in its place, nullptr restores it.
TChartHost &chartHost();
void SetChartHost(TChartHost *Host);

// The picture the last chart left; Take empties the slot. A chart that draws nothing leaves the
// slot as it was, so a caller that must know empties it first.
void SetChartPicture(const QImage &Picture);
QImage TakeChartPicture();
void ClearChartPicture();
bool HasChartPicture();

// Lets the diagnosis tables of exhibits/ draw their item bars through the chart host, the
// analyses without widgets their renderer charts (DrawRequestedChart) and the report's chapter
// writers their charts (DrawReportChart); the program calls it once at start.
void ConnectTableCharts();
