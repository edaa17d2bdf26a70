// The benchmark program: widgets offscreen, the charts drawn as the program draws them, and the
// benchmarks' shared fixtures ended before the application and the libraries go.
#include "bench_fixtures.h"

#include "exhibits/charts/chart_host.h"
#include "platform/memory.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<std::function<void()>> &endings()
{
    static std::vector<std::function<void()>> list;
    return list;
}

} // namespace

void AtBenchEnd(std::function<void()> Ending)
{
    endings().push_back(std::move(Ending));
}

int main(int argc, char **argv)
{
    // The window benchmarks need widgets; offscreen unless a display is asked for.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The heap as the programs lay it out.
    if (!qEnvironmentVariableIsSet("MORVEX_BENCH_PLAIN_HEAP"))
        platform::PrepareHeap();
    QApplication app(argc, argv);
    // Every benchmark that draws a chart draws it as the program does, whether it runs alone or
    // after another one.
    ConnectTableCharts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A fixture kept for the whole run holds a database server and Qt objects: it ends here,
    // while they still work, not among the program's statics after the application is gone.
    for (auto it = endings().rbegin(); it != endings().rend(); ++it)
        (*it)();
    return 0;
}
