/*
 * Gates a chart by its switch in the analysis context, picks the series index its trend is drawn
 * with, and cuts the context's period arrays to lists. The picked index and the random source live
 * in function statics, so every caller shares them.
 */
#include "exhibits/charts/chart_frame.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

std::function<int(int)> &randomSource()
{
    static std::function<int(int)> source;
    return source;
}

int draw(int Bound)
{
    // Clamped, so a source that returns 5 for bound 3 yields 2 and the series index stays within
    // its style's range.
    if (randomSource())
        return std::clamp(randomSource()(Bound), 0, Bound - 1);
    return int(QRandomGenerator::global()->bounded(Bound));
}

template <size_t N>
QStringList firstEntries(const std::array<QString, N> &Entries, int Last)
{
    QStringList out;
    // A negative Last gives an empty list.
    for (int p = 0; p <= Last && p < int(N); ++p)
        out << Entries[size_t(p)];
    return out;
}

} // namespace

bool ChartSwitchedOn(int Number, const TAnalysisContext &Context)
{
    return Number >= 0 && Number < int(Context.ChartEnabled.size()) && Context.ChartEnabled[size_t(Number)] == u"A";
}

int &chartStyleIndex()
{
    static int index = 1;
    return index;
}

int ChooseTrendSeries(int Number, const TAnalysisContext &Context)
{
    // ChartStyles is read one place lower than ChartEnabled: chart 3 takes ChartEnabled[3] but
    // ChartStyles[2]. A number outside the list gets a line.
    const bool bars = Number >= 1 && Number <= int(Context.ChartStyles.size()) &&
                      Context.ChartStyles[size_t(Number - 1)] == u"1";
    chartStyleIndex() = bars ? 7 + draw(3) : 1 + draw(4);
    return chartStyleIndex();
}

void SetTrendSeriesRandom(std::function<int(int)> Random)
{
    randomSource() = std::move(Random);
}

QStringList PeriodLabelList(int Last, const TAnalysisContext &Context)
{
    return firstEntries(Context.PeriodLabels, Last);
}

QStringList PeriodYearList(int Last, const TAnalysisContext &Context)
{
    return firstEntries(Context.PeriodYears, Last);
}

QStringList PeriodColumnList(int Last, const TAnalysisContext &Context)
{
    return firstEntries(Context.PeriodColumns, Last);
}

int LastChartPeriod(const TAnalysisContext &Context)
{
    return std::clamp(Context.ComparePeriodCount, 0, 10);
}
