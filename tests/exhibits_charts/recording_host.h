/*
 * Turns plot calls into data a test can inspect. Constructing the host registers it with
 * SetChartHost, after which a draw function's plot call lands in one of the overrides, is copied
 * into a PlotCall and appended to Calls in call order. All routines share that one record type, so
 * Routine tells which fields are meaningful. Destruction leaves no host registered, not the one
 * that was there before, so hosts should not overlap unless the outer one is finished with.
 */
#pragma once

// A chart host that records every plot call instead of drawing, for the chart-function tests.

#include "exhibits/charts/chart_host.h"

#include <QList>
#include <QString>
#include <QStringList>

// The overrides fill the first four fields by position, so their order must not change; fields a
// routine doesn't use keep their defaults.
struct PlotCall {
    QString Routine; // "PlotItemTrend", "PlotValueTrend" ...
    // The chart title comes first in the trend and pie calls, followed by the series or part
    // names.
    QStringList Names; // Titles / Names as passed
    QStringList Labels;
    QList<double> Values;            // PlotValueTrend, PlotCompositionPie, PlotFundsStructure
    TBarValues Bars;                 // PlotBarGroups, PlotItemBars
    QList<QList<double>> Coordination; // Need, Capital, CashPay
    QStringList Years, CompanyCodes, ItemCodes, Columns; // PlotItemTrend
    QString Table;
    // Index of the last period, so three periods give 2; -1 marks a routine that takes no such
    // argument.
    int PeriodHigh = -1;
    int Index = -1; // SeriesIndex, Count, SeriesCount, ItemCount or Mode
};

class RecordingChartHost final : public TChartHost {
public:
    // Registers the object's own address, so it must stay alive while charts are drawn.
    RecordingChartHost() { SetChartHost(this); }
    ~RecordingChartHost() override { SetChartHost(nullptr); }

    // Grows until a test clears it, so loops that expect one call per chart clear it first.
    QList<PlotCall> Calls;
    bool Result = true; // what every routine answers

    bool PlotItemTrend(const QStringList &Titles, const QStringList &Labels, const QStringList &Years,
                       const QStringList &CompanyCodes, const QStringList &ItemCodes, const QStringList &Columns,
                       const QString &Table, int PeriodHigh, int SeriesIndex) override
    {
        PlotCall c{QStringLiteral("PlotItemTrend"), Titles, Labels};
        c.Years = Years;
        c.CompanyCodes = CompanyCodes;
        c.ItemCodes = ItemCodes;
        c.Columns = Columns;
        c.Table = Table;
        c.PeriodHigh = PeriodHigh;
        c.Index = SeriesIndex;
        Calls << c;
        return Result;
    }
    bool PlotValueTrend(const QStringList &Names, const QStringList &Labels, const QList<double> &Values,
                        int PeriodHigh, int SeriesIndex) override
    {
        PlotCall c{QStringLiteral("PlotValueTrend"), Names, Labels, Values};
        c.PeriodHigh = PeriodHigh;
        c.Index = SeriesIndex;
        Calls << c;
        return Result;
    }
    bool PlotCompositionPie(const QStringList &Names, const QStringList &Labels, const QList<double> &Values,
                            int Count) override
    {
        // A pie has no period range, so PeriodHigh stays at -1.
        PlotCall c{QStringLiteral("PlotCompositionPie"), Names, Labels, Values};
        c.Index = Count;
        Calls << c;
        return Result;
    }
    bool PlotOperatingCoordination(const QStringList &Labels, const QList<double> &Need, const QList<double> &Capital,
                                   const QList<double> &CashPay, int PeriodHigh) override
    {
        PlotCall c{QStringLiteral("PlotOperatingCoordination"), {}, Labels};
        // Always three lists, in the order of the parameters.
        c.Coordination = {Need, Capital, CashPay};
        c.PeriodHigh = PeriodHigh;
        Calls << c;
        return true;
    }
    bool PlotBarGroups(const QStringList &Names, const QStringList &Labels, const TBarValues &Values, int PeriodHigh,
                       int SeriesCount) override
    {
        PlotCall c{QStringLiteral("PlotBarGroups"), Names, Labels};
        c.Bars = Values;
        c.PeriodHigh = PeriodHigh;
        c.Index = SeriesCount;
        Calls << c;
        return true;
    }
    bool PlotItemBars(const QStringList &Names, const QStringList &Labels, const TBarValues &Values, int PeriodHigh,
                      int ItemCount) override
    {
        PlotCall c{QStringLiteral("PlotItemBars"), Names, Labels};
        c.Bars = Values;
        c.PeriodHigh = PeriodHigh;
        c.Index = ItemCount;
        Calls << c;
        return true;
    }
    bool PlotFundsStructure(const QStringList &Names, const QList<double> &Values, int Mode) override
    {
        // The empty braces stand for Labels, which this routine doesn't get, and keep Values in
        // fourth place.
        PlotCall c{QStringLiteral("PlotFundsStructure"), Names, {}, Values};
        c.Index = Mode;
        Calls << c;
        return true;
    }
};
