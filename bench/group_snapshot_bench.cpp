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
#include "platform/mechanisms.h"
#include "platform/parallel.h"
#include "sample_copies.h"
#include "test_home.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <memory>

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

void BM_GroupSnapshotRealistic(benchmark::State &state)
{
    const QStringList codes = KeptFixture<RealisticGroup>().First(int(state.range(0)));
    const QStringList tables = SnapshotTables(TSnapshotKind::Actual, false);
    double query = 0, save = 0, first = 0;
    qint64 peak = 0;
    int rows = 0;
    QStringList after;
    const qint64 base = statusBytes("VmRSS:");
    qint64 afterQuery = 0;
    for (auto _ : state) {
        resetPeakMemory();
        QElapsedTimer t;
        t.start();
        // As CacheSnapshot does: the earlier snapshot freed, then queried and saved.
        snapshotCache().Release(TSnapshotKind::Actual);
        dataset::DataSet data = QueryStatementSnapshot(tables, codes);
        rows = data.rowCount();
        query += double(t.nsecsElapsed()) / 1e6;
        afterQuery = std::max(afterQuery, statusBytes("VmHWM:"));
        t.restart();
        SaveSnapshot(TSnapshotKind::Actual, std::move(data));
        save += double(t.nsecsElapsed()) / 1e6;
        t.restart();
        const double value = snapshotCache().Value(TSnapshotKind::Actual, QStringLiteral("401003"), codes.last(),
                                                   QStringLiteral("2012"), QStringLiteral("fd_month6"));
        first += double(t.nsecsElapsed()) / 1e6;
        if (value == 0)
            state.SkipWithError("no value read");
        peak = std::max(peak, statusBytes("VmHWM:"));
        after << QString::number(double(statusBytes("VmRSS:")) / 1e9, 'f', 2);
    }
    const double n = double(state.iterations());
    state.counters["rows"] = rows;
    state.counters["query_ms"] = query / n;
    state.counters["save_ms"] = save / n;
    state.counters["first_value_ms"] = first / n;
    state.counters["peak_GB"] = double(peak) / 1e9;
    state.counters["base_GB"] = double(base) / 1e9;
    state.counters["query_peak_GB"] = double(afterQuery) / 1e9;
    state.SetLabel(QString(QStringLiteral("RSS after each, GB: ") + after.join(u' ')).toStdString());
}
// Wall time of the whole way; 2,525 to 20,202 companies (0.5 to 4 million rows).
BENCHMARK(BM_GroupSnapshotRealistic)->Arg(2525)->Arg(5051)->Arg(10101)->Arg(20202)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The mechanisms of the snapshot on and off in one run (platform/mechanisms.h), each against a base
// in pairs whose order turns every other time, so that the load of a shared machine falls on both:
// the whole way (query, file and index, first value) with its CPU, peak and after-run memory.
// MORVEX_BASE: settings of the base ("readers=0,trim=1,workers=1,..."), MORVEX_PAIRS:
// "name:settings;..." for the other of each pair, MORVEX_MECH_REPS pairs each, a line a run to
// MORVEX_MECH_OUT.
struct MechRun {
    double query = 0, save = 0, wall = 0, cpu = 0, peak = 0, after = 0, load = 0;
    int workers = 0;
};
double cpuSeconds()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
MechRun mechRun(const QStringList &codes)
{
    const QStringList tables = SnapshotTables(TSnapshotKind::Actual, false);
    MechRun r;
    snapshotCache().Release(TSnapshotKind::Actual);
    resetPeakMemory();
    platform::TakeMostWorkersSeen();
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    dataset::DataSet data = QueryStatementSnapshot(tables, codes);
    r.query = double(t.nsecsElapsed()) / 1e9;
    SaveSnapshot(TSnapshotKind::Actual, std::move(data));
    snapshotCache().Value(TSnapshotKind::Actual, QStringLiteral("401003"), codes.last(), QStringLiteral("2012"),
                          QStringLiteral("fd_month6"));
    r.wall = double(t.nsecsElapsed()) / 1e9;
    r.save = r.wall - r.query;
    r.cpu = cpuSeconds() - cpu0;
    r.peak = double(statusBytes("VmHWM:")) / 1e9;
    r.after = double(statusBytes("VmRSS:")) / 1e9;
    r.workers = platform::TakeMostWorkersSeen();
    double l[1];
    getloadavg(l, 1);
    r.load = l[0];
    return r;
}
void setMech(const std::string &name, bool on)
{
    platform::Mechanisms &m = platform::mechanisms();
    if (name == "readers") m.readers = on;
    else if (name == "join") m.join = on;
    else if (name == "indexWhileWriting") m.indexWhileWriting = on;
    else if (name == "mapped") m.mapped = on;
    else if (name == "huge") m.huge = on;
    else if (name == "huge4") m.hugeFrom = on ? 4ul << 20 : 32ul << 20;
    else if (name == "shared") m.shared = on;
    else if (name == "trim") m.trim = on;
    else if (name == "keepFreed") { // as the program sets it at its start, or glibc's own thresholds
        mallopt(M_MMAP_THRESHOLD, on ? 64 << 20 : 128 << 10);
        mallopt(M_TRIM_THRESHOLD, on ? 256 << 20 : 128 << 10);
    }
}

void applyConfig(const QString &settings, std::unique_ptr<platform::WorkerLimit> &limit)
{
    platform::mechanisms() = platform::Mechanisms{};
    setMech("keepFreed", true);
    limit.reset();
    for (const QString &kv : settings.split(u',', Qt::SkipEmptyParts)) {
        const QString k = kv.section(u'=', 0, 0), v = kv.section(u'=', 1);
        if (k == u"workers")
            limit = std::make_unique<platform::WorkerLimit>(v.toInt());
        else
            setMech(k.toStdString(), v != u"0");
    }
}
void BM_SnapshotMechanisms(benchmark::State &state)
{
    const QStringList codes = KeptFixture<RealisticGroup>().First(int(state.range(0)));
    const QStringList pairs = qEnvironmentVariable("MORVEX_PAIRS", QStringLiteral("serial:workers=1")).split(u';');
    const QString base = qEnvironmentVariable("MORVEX_BASE");
    const int reps = qEnvironmentVariableIntValue("MORVEX_MECH_REPS") > 0 ? qEnvironmentVariableIntValue("MORVEX_MECH_REPS") : 3;
    FILE *out = std::fopen(qgetenv("MORVEX_MECH_OUT").isEmpty() ? "/tmp/mech.tsv" : qgetenv("MORVEX_MECH_OUT").constData(), "a");
    const int cores = QThread::idealThreadCount();
    std::unique_ptr<platform::WorkerLimit> limit;
    for (auto _ : state) {
        applyConfig(base, limit);
        mechRun(codes); // the first of a session
        for (int rep = 0; rep < reps; ++rep)
            for (const QString &pair : pairs)
                for (int k = 0; k < 2; ++k) {
                    const bool on = (k == 0) == (rep % 2 == 0);
                    applyConfig(on ? base : base + u',' + pair.section(u':', 1), limit);
                    const MechRun r = mechRun(codes);
                    std::fprintf(out, "%d\t%d\t%s\t%s\t%d\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%d\t%.1f\n", int(state.range(0)),
                                 cores, qPrintable(pair.section(u':', 0, 0)), on ? "on" : "off", rep, r.wall, r.query, r.save,
                                 r.cpu, r.peak, r.after, r.workers, r.load);
                    std::fflush(out);
                }
        applyConfig(QString(), limit);
    }
    std::fclose(out);
}
BENCHMARK(BM_SnapshotMechanisms)->Arg(2525)->Arg(10101)->Arg(20202)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
