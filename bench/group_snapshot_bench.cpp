// The statement snapshot of many companies at once (the comparison and group analyses read
// it): N companies, one year, 63 items in each of the three statements, 189 rows a company.
// Time, the memory the query's data set holds and the fresh pages it touches, for 1,250 to
// 10,000 companies (236,250 to 1.89 million rows). Then the whole way on realistic rows (copies
// of the sample company's statements, 198 rows a company with their period columns filled):
// the query, the file written and the first value read, with the process's memory.
#include "analysis/statement_snapshot.h"
#include "appserver/app_server.h"
#include "appserver/interfaces.h"
#include "bench_fixtures.h"
#include "platform/parallel.h"
#include "sample_copies.h"
#include "test_home.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QFile>

#include <cstdlib>
#include <memory>
#include <optional>

using namespace appserver;

namespace {

constexpr int kItemsPerTable = 63;

struct ManyCompanies {
    ScopedTestHome home;
    QStringList companies;

    explicit ManyCompanies(int Count)
    {
        StartBenchServer(home.filePath(QStringLiteral("bench.sqlite")));
        for (int c = 0; c < Count; ++c)
            companies << QStringLiteral("C%1").arg(c + 1, 5, 10, QLatin1Char('0'));
        auto data = CoAnalyseData::Create();
        const struct {
            const char *name;
            int codeBase;
        } tables[] = {{"db_zich", 100100}, {"db_lir", 400100}, {"db_xianj", 600100}};
        for (const auto &t : tables) {
            dataset::DataSet rows =
                data->OpenSQL(QStringLiteral("select * from %1 where 1 = 0").arg(QString::fromLatin1(t.name)));
            rows.reserve(Count * kItemsPerTable);
            for (int c = 0; c < Count; ++c)
                for (int i = 0; i < kItemsPerTable; ++i) {
                    const int r = rows.appendRow();
                    rows.setValue(r, QStringLiteral("fd_code"), QString::number(t.codeBase + i));
                    rows.setValue(r, QStringLiteral("fd_name"), QStringLiteral("项目%1").arg(i));
                    rows.setValue(r, QStringLiteral("fd_date"), QStringLiteral("2012"));
                    rows.setValue(r, QStringLiteral("fd_comcode"), companies[c]);
                    rows.setValue(r, QStringLiteral("fd_flag"), QStringLiteral("1"));
                    rows.setValue(r, QStringLiteral("fd_year"), (c * 100 + i) / 4.0);
                    rows.setValue(r, QStringLiteral("fd_month6"), (c + i) / 8.0);
                }
            data->ApplyData(QString::fromLatin1(t.name), rows);
        }
    }
    ~ManyCompanies() { AppServer::shutdown(); }
};

// The process's memory in use now, and at most since the last reset, in bytes.
qint64 statusBytes(const char *Field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(Field))
            return line.mid(qsizetype(qstrlen(Field))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// Memory in use: large columns are mapped apart from the heap, so the resident size counts them.
size_t heldBytes()
{
    return size_t(statusBytes("VmRSS:"));
}

// One database open at a time: the server holds one. It ends with the benchmarks.
ManyCompanies &fixture(int Count)
{
    static std::unique_ptr<ManyCompanies> made;
    if (!made)
        AtBenchEnd([] { made.reset(); });
    if (!made || made->companies.size() != Count) {
        made.reset();
        made = std::make_unique<ManyCompanies>(Count);
    }
    return *made;
}

void BM_GroupSnapshot(benchmark::State &state)
{
    ManyCompanies &f = fixture(int(state.range(0)));
    const QStringList tables = SnapshotTables(TSnapshotKind::Actual, false);
    int rows = 0;
    size_t held = 0;
    long faults = 0;
    for (auto _ : state) {
        // Each snapshot starts on memory given back, as the first one of a session does.
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
        struct rusage before_usage;
        getrusage(RUSAGE_SELF, &before_usage);
        const size_t before = heldBytes();
        const dataset::DataSet data = QueryStatementSnapshot(tables, f.companies);
        held = heldBytes() - before;
        rows = data.rowCount();
        struct rusage after_usage;
        getrusage(RUSAGE_SELF, &after_usage);
        faults = after_usage.ru_minflt - before_usage.ru_minflt;
    }
    if (rows != f.companies.size() * 3 * kItemsPerTable)
        state.SkipWithError("rows lost");
    state.counters["rows"] = rows;
    state.counters["bytes_per_row"] = double(held) / rows;
    // Fresh pages touched: each costs far more on a virtual machine than the work done on it.
    state.counters["page_faults"] = double(faults);
}
// Wall time, the readers run at once; CPU of every thread.
BENCHMARK(BM_GroupSnapshot)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime();


// The database of the realistic benchmark: copies of the sample, added as larger groups are
// asked for; a smaller group is the first codes of it.
struct RealisticGroup {
    ScopedTestHome home;
    QStringList codes;
    RealisticGroup() { StartBenchServer(home.filePath(QStringLiteral("bench.sqlite"))); }
    ~RealisticGroup() { AppServer::shutdown(); }
    QStringList First(int Count)
    {
        if (codes.size() < Count) {
            const QStringList all = SampleCopyCodes(Count);
            AddSampleCopies(all.mid(codes.size()));
            codes = all;
        }
        return codes.mid(0, Count);
    }
};

void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double cpuSeconds()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double loadAverage()
{
    double load[1] = {0};
    getloadavg(load, 1);
    return load[0];
}

// The whole way as a group report goes it (CacheSnapshot), three times in a row: the earlier
// snapshot freed, the new one queried, written with its index, and a first value read. The second
// argument 0 has every piece of work done on the calling thread (no readers side by side). Wall
// time, the CPU of all threads, the most workers seen at once, the process's peak and the memory
// in use after each run.
void BM_GroupSnapshotRealistic(benchmark::State &state)
{
    const QStringList codes = KeptFixture<RealisticGroup>().First(int(state.range(0)));
    std::optional<platform::WorkerLimit> oneWorker;
    if (state.range(1) == 0)
        oneWorker.emplace(1);
    const QStringList tables = SnapshotTables(TSnapshotKind::Actual, false);
    double snapshot = 0, cpu = 0, loads = 0;
    qint64 peak = 0;
    int rows = 0, workers = 0;
    QStringList after;
    platform::TakeMostWorkersSeen();
    for (auto _ : state) {
        snapshotCache().Release(TSnapshotKind::Actual);
        resetPeakMemory();
        loads += loadAverage();
        const double cpuBefore = cpuSeconds();
        QElapsedTimer t;
        t.start();
        rows = CacheSnapshot(TSnapshotKind::Actual, tables, codes);
        snapshot += double(t.nsecsElapsed()) / 1e9;
        const double value = snapshotCache().Value(TSnapshotKind::Actual, QStringLiteral("401003"), codes.last(),
                                                   QStringLiteral("2012"), QStringLiteral("fd_month6"));
        cpu += cpuSeconds() - cpuBefore;
        if (value == 0)
            state.SkipWithError("no value read");
        peak = std::max(peak, statusBytes("VmHWM:"));
        after << QString::number(double(statusBytes("VmRSS:")) / 1e9, 'f', 2);
    }
    workers = platform::TakeMostWorkersSeen();
    const double n = double(state.iterations());
    state.counters["rows"] = rows;
    state.counters["snapshot_s"] = snapshot / n;
    state.counters["cpu_s"] = cpu / n;
    state.counters["peak_GB"] = double(peak) / 1e9;
    state.counters["workers"] = workers;
    state.counters["load"] = loads / n;
    state.SetLabel(QString(QStringLiteral("in use after each run, GB: ") + after.join(u' ')).toStdString());
}
// 2,525 to 20,202 companies (0.54 to 4.30 million rows), side by side and on one thread.
BENCHMARK(BM_GroupSnapshotRealistic)
    ->ArgsProduct({{2525, 10101, 20202}, {1, 0}})
    ->ArgNames({"companies", "side_by_side"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace
