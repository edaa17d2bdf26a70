#pragma once

// What every report chart function shares: the gate of the company's chart selection, the line
// or bar style of a trend, and the period lists of the analysis context.

#include "analysis/analysis_context.h"

#include <QString>
#include <QStringList>

#include <functional>

// Whether chart t<Number> is switched on (ChartEnabled[Number] is "A").
bool ChartSwitchedOn(int Number, const TAnalysisContext &Context = analysisContext());

// The series index of the next single-series trend, set by the trend charts before they plot.
int &chartStyleIndex();
// Picks the series of a trend chart: one of the bar series 7..9 when ChartStyles[Number − 1] is
// "1", else one of the line series 1..4, uniformly at random; stores and returns it.
int ChooseTrendSeries(int Number, const TAnalysisContext &Context = analysisContext());
// Tests fix the choice: the function gets the bound (3 or 4) and returns 0..bound−1; empty
// restores the random source.
void SetTrendSeriesRandom(std::function<int(int)> Random);

// PeriodLabels, PeriodYears, PeriodColumns for periods 0..Last.
// The last period a chart shows: the chart host plots at most eleven periods.
int LastChartPeriod(const TAnalysisContext &Context);

QStringList PeriodLabelList(int Last, const TAnalysisContext &Context = analysisContext());
QStringList PeriodYearList(int Last, const TAnalysisContext &Context = analysisContext());
QStringList PeriodColumnList(int Last, const TAnalysisContext &Context = analysisContext());
