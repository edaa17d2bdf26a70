// The statement snapshot of many companies at once (the comparison and group analyses read
// it): N companies, one year, 63 items in each of the three statements, 189 rows a company.
// Time, the memory the query's data set holds and the fresh pages it touches, for 1,250 to
// 10,000 companies (236,250 to 1.89 million rows).
#include "analysis/statement_snapshot.h"
#include "appserver/app_server.h"
#include "appserver/interfaces.h"
#include "bench_fixtures.h"
#include "test_home.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <memory>

using namespace appserver;

namespace {

constexpr int kItemsPerTable = 63;

struct ManyCompanies {
    ScopedTestHome home;
    QStringList companies;

    explicit ManyCompanies(int Count)
    {
        ConnectionSettings s;
        s.engine = Engine::SQLite;
        s.database = home.filePath(QStringLiteral("bench.sqlite"));
        OpenOptions options;
        options.adminPasswordPrompt = [] { return std::optional<QString>(QStringLiteral("bench")); };
        AppServer::start(s, options);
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

// Blocks in use, from the heap and mapped on their own.
size_t heldBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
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

} // namespace
