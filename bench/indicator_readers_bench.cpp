// 趋势分析, 输出指标, 结构分析 and 自定义表 of the sample company 100001 (tests/fixtures/report_company) whose
// statements hold months in five years (2008-2012, each year's rows a copy of 2012's, scaled), over
// twelve months of those years, on SQLite and on PostgreSQL (the server scripts/bench starts). A run
// is what the window computes: the 18 common indicators and the income statement's items of the
// trend grid (环比) or of the output's table, the income statement's items' shares of revenue, or the
// items of both statements in a user-defined table of 实际数 and 增长率; 结构分析 of the balance sheet's
// items too (their shares of 资产总计). With own lines, every year also holds the company's own lines
// inside its totals, in every period column: 自编流动项目 printed above 流动资产合计, 自编流动负债 above
// 流动负债合计 and 自编营业项目 above 营业利润, the totals that hold them raised by their figures.
#include "analysis/analysis_context.h"
#include "analysis/statement_snapshot.h"
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "indicators/custom_table.h"
#include "indicators/indicator_periods.h"
#include "indicators/indicator_values.h"
#include "sample_copies.h"
#include "shell/data_module.h"
#include "test_database.h"
#include "test_home.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace appserver;

namespace {

struct FiveYearsOfMonths {
    ScopedTestHome home;
    std::unique_ptr<TestDatabase> server;

    explicit FiveYearsOfMonths(Engine engine, bool OwnLines = false)
    {
        if (!qEnvironmentVariableIsSet("MORVEX_TEST_BINARY_DIR"))
            qputenv("MORVEX_TEST_BINARY_DIR", (QCoreApplication::applicationDirPath() + QStringLiteral("/..")).toUtf8());
        server = StartBenchServer(engine, home.filePath(QStringLiteral("bench.sqlite")));
        LoadFixtureFolder(ReportFixtureFolder());
        QStringList columns{QStringLiteral("fd_year")};
        for (int m = 1; m <= 12; ++m)
            columns << QStringLiteral("fd_month%1").arg(m);
        for (const char *table : {"db_zich", "db_lir", "db_xianj"}) {
            const QString t = QString::fromLatin1(table);
            Tdm::ExecSQL(QStringLiteral("delete from %1 where fd_comcode = '100001' and fd_date <> '2012'").arg(t));
            for (int year = 2008; year <= 2011; ++year) {
                QStringList scaled;
                for (const QString &c : std::as_const(columns))
                    scaled << c + QStringLiteral(" * ") + QString::number(1.0 - 0.05 * (2012 - year));
                Tdm::ExecSQL(QStringLiteral("insert into %1 (fd_code, fd_name, fd_date, fd_comcode, fd_flag, %2) "
                                            "select fd_code, fd_name, ?, fd_comcode, fd_flag, %3 from %1 "
                                            "where fd_comcode = '100001' and fd_date = '2012'")
                                 .arg(t, columns.join(u','), scaled.join(u',')),
                             {QString::number(year)});
            }
        }
        if (OwnLines)
            for (int year = 2008; year <= 2012; ++year) {
                AddOwnLine("db_zich", year, "自编流动项目", 200, {"110100", "100100"});
                AddOwnLine("db_zich", year, "自编流动负债", 200, {"210100", "200100", "330100"});
                AddOwnLine("db_lir", year, "自编营业项目", 50, {"420100", "430100", "440100"});
            }
        CacheGroupStatements({QStringLiteral("100001")}, false);
    }
    ~FiveYearsOfMonths() { AppServer::shutdown(); }

    // A line without a code holding Value in every period column, printed just above the first of
    // Totals (its rows from there on stored again after it), and each of Totals raised by Value.
    static void AddOwnLine(const char *Table, int Year, const char *Name, double Value, const QStringList &Totals)
    {
        const QString t = QString::fromLatin1(Table), year = QString::number(Year);
        const QString company = QStringLiteral("100001");
        QStringList periods{QStringLiteral("fd_year")};
        for (int m = 1; m <= 12; ++m)
            periods << QStringLiteral("fd_month%1").arg(m);
        const QString columns = QStringLiteral("fd_code, fd_name, fd_flag, ") + periods.join(u',');
        const QString marks = QStringList(int(periods.size()) + 5, QStringLiteral("?")).join(u',');
        const QString insert =
            QStringLiteral("insert into %1 (fd_comcode, fd_date, %2) values (%3)").arg(t, columns, marks);
        // The rows from the total on, stored again after the line.
        const QString from = QStringLiteral("from %1 where fd_comcode = ? and fd_date = ? and id >= (select id from %1 "
                                            "where fd_comcode = ? and fd_date = ? and fd_code = ?)")
                                 .arg(t);
        const QVariantList at{company, year, company, year, Totals.first()};
        const dataset::DataSet after = Tdm::OpenSQL(QStringLiteral("select ") + columns + u' ' + from + QStringLiteral(" order by id"), at);
        Tdm::ExecSQL(QStringLiteral("delete ") + from, at);
        QVariantList line{company, year, QVariant(), QString::fromUtf8(Name), QStringLiteral("1")};
        for (qsizetype c = 0; c < periods.size(); ++c)
            line << Value;
        Tdm::ExecSQL(insert, line);
        for (int r = 0; r < after.rowCount(); ++r) {
            QVariantList row{company, year};
            for (int c = 0; c < after.fieldCount(); ++c)
                row << (after.isNull(r, c) ? QVariant() : after.value(r, c));
            Tdm::ExecSQL(insert, row);
        }
        QStringList raised;
        for (const QString &c : std::as_const(periods))
            raised << c + QStringLiteral(" = ") + c + QStringLiteral(" + ?");
        for (const QString &total : Totals) {
            QVariantList params;
            for (qsizetype c = 0; c < periods.size(); ++c)
                params << Value;
            params << company << year << total;
            Tdm::ExecSQL(QStringLiteral("update %1 set %2 where fd_comcode = ? and fd_date = ? and fd_code = ?").arg(t, raised.join(u',')),
                         params);
        }
    }
};

QStringList TwelveMonthsOfFiveYears()
{
    QStringList months{QStringLiteral("2012年12月"), QStringLiteral("2012年09月"), QStringLiteral("2012年06月"),
                       QStringLiteral("2012年03月")};
    for (int year = 2011; year >= 2008; --year)
        months << QStringLiteral("%1年12月").arg(year) << QStringLiteral("%1年06月").arg(year);
    return months;
}

enum Reader { Trend, Output, CustomTable, Structure, BalanceStructure };

// One run of a reader: apart, so callgrind can count it alone (--toggle-collect).
[[gnu::noinline]] qint64 ReadOnce(Reader Which, const QList<TIndicatorRow> &Rows, const TArrRecordItem &TableRows,
                                  const TArrAtrributeType &TableColumns, TAnalysisContext &Context)
{
    qint64 cells = 0;
    switch (Which) {
    case Trend: {
        const TIndicatorGapScope gaps(Context);
        for (const TIndicatorRow &row : Rows)
            cells += TrendCells(row, false, Context).size();
        break;
    }
    case Output: {
        const TIndicatorGapScope gaps(Context);
        for (int k = 0; k < Context.ComparePeriodCount; ++k)
            for (const TIndicatorRow &row : Rows)
                cells += IndicatorRowValue(row, k, Context).Text.isEmpty() ? 0 : 1;
        break;
    }
    case Structure: {
        const TIndicatorGapScope gaps(Context);
        for (const TIndicatorRow &row : StatementRows(QStringLiteral("lir")))
            cells += StructureCells(row, Context).size();
        break;
    }
    case BalanceStructure: {
        const TIndicatorGapScope gaps(Context);
        for (const TIndicatorRow &row : StatementRows(QStringLiteral("zich")))
            cells += StructureCells(row, Context).size();
        break;
    }
    case CustomTable:
        for (const QStringList &row : BuildCustomTableCells(TableRows, TableColumns, Context))
            cells += row.size() - 1;
        break;
    }
    return cells;
}

void BM_IndicatorReaders(benchmark::State &state, Engine engine, bool OwnLines)
{
    FiveYearsOfMonths company(engine, OwnLines);
    TAnalysisContext &context = analysisContext();
    context = TAnalysisContext{};
    context.ApplyShownDefaults();
    context.CurCorpCode = QStringLiteral("100001");
    const QStringList months = TwelveMonthsOfFiveYears();
    FillPanelContext(QStringLiteral("月份"), months, context);
    const QList<TIndicatorRow> rows = IndicatorRows(QStringLiteral("yunsuan")) + StatementRows(QStringLiteral("lir"));
    TArrRecordItem tableRows;
    for (const char *tag : {"zich", "lir"})
        for (const TIndicatorRow &row : StatementRows(QString::fromLatin1(tag)))
            tableRows << TRecordItem{StatementTableOfTag(row.Tag), row.Code, row.Name};
    QStringList years, columns;
    for (int k = 0; k < months.size(); ++k) {
        years << context.PeriodYears[k];
        columns << context.PeriodColumns[k];
    }
    int periods = int(months.size());
    const TArrAtrributeType tableColumns = GetTableCol(periods, ChosenKinds({0, 2}, {}), years, columns, context.CurCorpCode);
    Database &db = AppServer::database();
    qint64 cells = 0;
    double statements = 0;
    for (auto _ : state) {
        const quint64 before = db.statementsSent();
        cells += ReadOnce(Reader(state.range(0)), rows, tableRows, tableColumns, context);
        statements += double(db.statementsSent() - before);
    }
    if (rows.size() < 18 || tableRows.isEmpty())
        state.SkipWithError("the common indicators or the statement items are missing");
    state.counters["statements"] = statements / double(state.iterations());
    state.SetItemsProcessed(cells);
    context = TAnalysisContext{};
}

} // namespace

BENCHMARK_CAPTURE(BM_IndicatorReaders, sqlite, Engine::SQLite, false)
    ->ArgName("reader")->Arg(Trend)->Arg(Output)->Arg(CustomTable)->Arg(Structure)->Arg(BalanceStructure)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_IndicatorReaders, pg, Engine::PostgreSQL, false)
    ->ArgName("reader")->Arg(Trend)->Arg(Output)->Arg(CustomTable)->Arg(Structure)->Arg(BalanceStructure)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_IndicatorReaders, own_lines_sqlite, Engine::SQLite, true)
    ->ArgName("reader")->Arg(Trend)->Arg(Output)->Arg(CustomTable)->Arg(Structure)->Arg(BalanceStructure)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_IndicatorReaders, own_lines_pg, Engine::PostgreSQL, true)
    ->ArgName("reader")->Arg(Trend)->Arg(Output)->Arg(CustomTable)->Arg(Structure)->Arg(BalanceStructure)->Unit(benchmark::kMillisecond)->Iterations(5);
