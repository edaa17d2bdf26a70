/*
 * Keeps one process-wide set of callbacks in a function-local static, built on first use, and
 * forwards each chart or table request to it; installing replaces both callbacks at once.
 */
#include "exhibits/report_charts.h"

namespace {

TReportChartCalls &installedChartCalls()
{
    static TReportChartCalls installed;
    return installed;
}

} // namespace

QImage DrawReportChart(TReportChart Chart)
{
    const TReportChartCalls &calls = installedChartCalls();
    return calls.Draw ? calls.Draw(Chart) : QImage();
}

void BuildIncrementTable(TIncrementTable Table)
{
    const TReportChartCalls &calls = installedChartCalls();
    if (calls.BuildIncrementTable)
        calls.BuildIncrementTable(Table);
}

void SetReportChartCalls(TReportChartCalls Calls)
{
    installedChartCalls() = std::move(Calls);
}
