#pragma once

// The two tables of the problem-diagnosis report, which shows the figures behind a reported
// problem: the growth of the items an analysis item named (ExhibitItemCodes), and whatever a
// collector or an analysis item left in the exhibit buffer. Neither has a gate. On the page each
// is followed by a bar chart of its items, drawn by the chart installed with SetItemBarsChart.

#include "exhibits/table_frame.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

// Growth table (untitled) of the items, in the given order, for periods 0..min(ComparePeriodCount, 2):
// the name from the balance-sheet, income or cash-flow item list (the first that holds the code;
// empty when none does), then per period the amount and the growth rate against the next period
// ("0.00" for a zero base and for the last shown period). None for an empty list.
std::optional<TExhibitTable> MakeItemGrowthTable(const QStringList &ItemCodes,
                                                 TAnalysisContext &Context = analysisContext());
// Writes the table to the running report's writer (grouped in both), and on the page the chart.
void BuildItemGrowthTable(const QStringList &ItemCodes);

// What the exhibit buffer holds: the ratios, percentages and days of the indicator collectors,
// shown in the indicator format, or amounts in 万元 (the cash-payment analysis item), shown in the
// money unit.
enum class TDiagnosisValues { Indicators, Amounts };

// Indicator table (untitled) of the buffer: one row per name in ExhibitItemNames (at most 16),
// values ExhibitValues[p][k] for periods 0..min(ComparePeriodCount, 2). None when the buffer
// holds no names.
std::optional<TExhibitTable> MakeDiagnosisIndicatorTable(TDiagnosisValues Values = TDiagnosisValues::Indicators,
                                                         TAnalysisContext &Context = analysisContext(),
                                                         const TExhibitBuffer &Buffer = exhibitBuffer());
void BuildDiagnosisIndicatorTable(TDiagnosisValues Values = TDiagnosisValues::Indicators);

// Draws the bar chart of items over periods and returns its picture (null when nothing is drawn):
// Names[0] the chart title (empty here), Names[1..] the items; Labels the period labels;
// Values[p][k] item k in period p; PeriodHigh the last period; ItemCount the items drawn (1..8).
using TItemBarsChart = std::function<QImage(const QStringList &Names, const QStringList &Labels,
                                            const QList<QList<double>> &Values, int PeriodHigh, int ItemCount)>;
// The chart the two builders draw on the page; without one (the default) they write the table alone.
void SetItemBarsChart(TItemBarsChart Chart);
