// Statement snapshots of a group of 50 companies x 6 years x 150 items in five statement tables
// (db_zich, db_lir, db_xianj in DBAll; db_zichy, db_liry in DBYSAll) on SQLite: writing both
// snapshots, then reading every value once through GetItemValue.
#include "appserver/app_server.h"
#include "appserver/interfaces.h"
#include "analysis/analysis_context.h"
#include "analysis/item_values.h"
#include "analysis/statement_snapshot.h"
#include "test_home.h"
#include "bench_fixtures.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace appserver;

namespace {

// Together 50 x 6 x 150 = 45000 rows in each table, 225000 in all five.
constexpr int kCompanies = 50;
constexpr int kYears = 6;
constexpr int kItems = 150;

// Item i of a table has the code codeBase + i, so 100100 covers 100100 to 100249.
struct Table {
    const char *name;
    int codeBase;
};
// Two pairs of tables share their codes, so a code names an item only together with its table.
// BM_ReadEveryValue repeats these names in the same order.
constexpr Table kTables[] = {
    {"db_zich", 100100}, {"db_lir", 400100}, {"db_xianj", 600100}, {"db_zichy", 100100}, {"db_liry", 400100}};

// Counts from 1 with three digits: 0 gives "001" and 49 gives "050".
QString companyCode(int c)
{
    return QStringLiteral("%1").arg(c + 1, 3, 10, QLatin1Char('0'));
}
QString yearText(int y)
{
    return QString::number(2006 + y);
}

// One database filled once for every benchmark of this file.
struct Group {
    ScopedTestHome home;
    QStringList companies;

    Group()
    {
        ConnectionSettings s;
        s.engine = Engine::SQLite;
        s.database = home.filePath(QStringLiteral("bench.sqlite"));
        OpenOptions options;
        options.adminPasswordPrompt = [] { return std::optional<QString>(QStringLiteral("bench")); };
        AppServer::start(s, options);
        for (int c = 0; c < kCompanies; ++c)
            companies << companyCode(c);

        auto data = CoAnalyseData::Create();
        for (const Table &t : kTables) {
            // A query that matches no row still brings the table's columns, which gives an empty
            // data set of the right shape to append to.
            dataset::DataSet rows =
                data->OpenSQL(QStringLiteral("select * from %1 where 1 = 0").arg(QString::fromLatin1(t.name)));
            rows.reserve(kCompanies * kYears * kItems);
            const QStringList columns = PeriodColumnNames();
            for (int c = 0; c < kCompanies; ++c)
                for (int y = 0; y < kYears; ++y)
                    for (int i = 0; i < kItems; ++i) {
                        const int r = rows.appendRow();
                        rows.setValue(r, QStringLiteral("fd_code"), QString::number(t.codeBase + i));
                        rows.setValue(r, QStringLiteral("fd_name"), QStringLiteral("项目%1").arg(i));
                        rows.setValue(r, QStringLiteral("fd_date"), yearText(y));
                        rows.setValue(r, QStringLiteral("fd_comcode"), companies[c]);
                        rows.setValue(r, QStringLiteral("fd_flag"), QStringLiteral("1"));
                        // Company 1, year 2, item 3, column 1 holds (1000 + 200 + 3 + 1) / 4 =
                        // 301. Quarters are exact in a double. Values do repeat: item 100 of year
                        // 0 equals item 0 of year 1. Only the very first cell is zero.
                        for (int k = 0; k < columns.size(); ++k)
                            rows.setValue(r, columns[k], (c * 1000 + y * 100 + i + k) / 4.0);
                    }
            data->ApplyData(QString::fromLatin1(t.name), rows);
        }
    }
    // The members outlive this body, so the server stops while home still exists.
    ~Group() { AppServer::shutdown(); }
};

// Every benchmark calls this before its timed loop, which keeps the filling out of the figures.
Group &group()
{
    return KeptFixture<Group>();
}

void BM_WriteSnapshots(benchmark::State &state)
{
    Group &g = group();
    int rows = 0;
    for (auto _ : state) {
        // Assigned, not added, so rows holds the count of one iteration. An empty result for the
        // budgets counts as 0 and then fails the check below.
        rows = CacheGroupStatements(g.companies, false);
        rows += CacheGroupBudgets(g.companies, false).value_or(0);
    }
    // 135000 rows come from the three actual tables and 90000 from the two budget tables.
    if (rows != 5 * kCompanies * kYears * kItems)
        state.SkipWithError("rows lost");
    state.counters["rows"] = rows;
    state.SetItemsProcessed(state.iterations() * rows);
}

// The two parts of a write: the query with its data set, and the file.
void BM_SnapshotQuery(benchmark::State &state)
{
    Group &g = group();
    for (auto _ : state) {
        const dataset::DataSet data = QueryStatementSnapshot(SnapshotTables(TSnapshotKind::Actual, false), g.companies);
        benchmark::DoNotOptimize(data.rowCount());
    }
}

void BM_SnapshotFile(benchmark::State &state)
{
    Group &g = group();
    // Queried once before the loop, so only saving is timed, with the same data set each time.
    const dataset::DataSet data = QueryStatementSnapshot(SnapshotTables(TSnapshotKind::Actual, false), g.companies);
    for (auto _ : state)
        SaveSnapshot(TSnapshotKind::Actual, data);
}

void BM_ReadEveryValue(benchmark::State &state)
{
    Group &g = group();
    // Both snapshots are written first, since the tables read below are spread over the two of
    // them.
    CacheGroupStatements(g.companies, false);
    CacheGroupBudgets(g.companies, false);
    TAnalysisContext context;
    const QStringList columns = PeriodColumnNames();
    // Codes, years and table names are made ahead of the loop, so that building strings is not
    // timed with the lookups.
    QStringList codes[std::size(kTables)];
    for (size_t t = 0; t < std::size(kTables); ++t)
        for (int i = 0; i < kItems; ++i)
            codes[t] << QString::number(kTables[t].codeBase + i);
    QStringList years;
    for (int y = 0; y < kYears; ++y)
        years << yearText(y);
    // Index t picks from this array and from codes alike, so the order here must stay that of
    // kTables.
    const QString tableNames[] = {QStringLiteral("db_zich"), QStringLiteral("db_lir"), QStringLiteral("db_xianj"),
                                  QStringLiteral("db_zichy"), QStringLiteral("db_liry")};
    GetItemValue(tableNames[0], years[0], g.companies[0], codes[0][0], columns[0], context); // load outside the timing

    qint64 lookups = 0;
    double sum = 0;
    for (auto _ : state) {
        for (size_t t = 0; t < std::size(kTables); ++t)
            for (const QString &company : g.companies)
                for (const QString &year : years)
                    for (const QString &code : codes[t])
                        for (const QString &column : columns) {
                            // One iteration makes 225000 lookups for each period column, with the
                            // column changing fastest and the table slowest.
                            sum += GetItemValue(tableNames[t], year, company, code, column, context);
                            ++lookups;
                        }
    }
    // Using the sum keeps the compiler from dropping the reads.
    benchmark::DoNotOptimize(sum);
    // No stored value is negative, so a zero sum means that nothing was found. A partial loss
    // would not show here.
    if (sum == 0)
        state.SkipWithError("no values read");
    state.SetItemsProcessed(lookups);
}

} // namespace

// The iteration counts are fixed, so the library does not choose them by running time.
BENCHMARK(BM_WriteSnapshots)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SnapshotQuery)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SnapshotFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadEveryValue)->Unit(benchmark::kMillisecond)->Iterations(3);
