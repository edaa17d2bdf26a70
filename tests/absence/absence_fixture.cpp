/*
 * Fills a test database with a sample company and its peers, takes one kind of figure out of it,
 * and records what the analysis windows then show. The gaps are lists of named functions;
 * TAbsenceDatabase runs one of them after the control figures are in place. WindowCells then
 * computes window after window into one keyed collection, whose keys read
 * "window|item|period|part". The windows share global state (analysis context, snapshot cache,
 * chart data, current user), so the context is refilled before it is used and the database object
 * resets context, cache and user at both ends of its life.
 */
#include "absence_fixture.h"

#include "analysis/analysis_context.h"
#include "analysis/statement_snapshot.h"
#include "analysis/delphi_format.h"
#include "analysis/indicator_formula.h"
#include "comparison/benchmark_sample.h"
#include "comparison/comparison_grid.h"
#include "comparison/comparison_values.h"
#include "comparison/listed_comparison.h"
#include "comparison/performance_score.h"
#include "comparison/sasac_comparison.h"
#include "comparison/supplementary_data.h"
#include "detail/dupont.h"
#include "factor/factor_analysis.h"
#include "factor/factor_periods.h"
#include "indicators/chart_table_viewer.h"
#include "indicators/custom_table.h"
#include "indicators/designer_chart.h"
#include "indicators/formula_editor.h"
#include "indicators/indicator_periods.h"
#include "indicators/indicator_values.h"
#include "indicators/user_defined_store.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "statements/statement_export.h"
#include "test_home.h"

#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace {

const QString Co = FixtureCode;

// "fd_year = null, fd_demi1 = null, …" over every period column.
QString NullColumns()
{
    // Nineteen columns in all: 3 for the year and halves, 4 quarters, 12 months. The text is
    // spliced into an update statement, so a table passed to BlankLine must have every one of
    // them.
    QStringList columns{QStringLiteral("fd_year"), QStringLiteral("fd_demi1"), QStringLiteral("fd_demi2")};
    for (int q = 1; q <= 4; ++q)
        columns << QStringLiteral("fd_quarter%1").arg(q);
    for (int m = 1; m <= 12; ++m)
        columns << QStringLiteral("fd_month%1").arg(m);
    for (QString &c : columns)
        c += QStringLiteral(" = null");
    return columns.join(QStringLiteral(", "));
}

int Count(const QString &Sql, const QVariantList &Params)
{
    // Reads the first cell of the first row, so the statement passed in has to be a "select
    // count(*)".
    return int(Tdm::OpenSQL(Sql, Params).asInteger(0, 0));
}

// A gap that changed nothing would pass every check.
void RequireChange(bool Changed, const char *What)
{
    if (!Changed)
        throw std::runtime_error(std::string("absence kind changes nothing: ") + What);
}

void DeleteStatementYear(const QStringList &Tables, const QString &Year, const QStringList &Keep = {})
{
    // The tables are handled one after the other, with a "fd_code <> ?" added for each code to
    // keep. The parameters must be appended in the same order as the conditions.
    for (const QString &table : Tables) {
        QString sql = QStringLiteral("delete from %1 where fd_comcode = ? and fd_date = ?").arg(table);
        QVariantList params{Co, Year};
        for (const QString &code : Keep) {
            sql += QStringLiteral(" and fd_code <> ?");
            params << code;
        }
        const int rows = Count(QStringLiteral("select count(*) from %1 where fd_comcode = ? and fd_date = ?").arg(table), {Co, Year});
        // The count still includes the rows to be kept, so it must exceed their number: with two
        // kept codes at least three rows are needed, with none a single row is enough.
        RequireChange(rows > Keep.size(), "statement year");
        Tdm::ExecSQL(sql, params);
    }
}

// The row stays and loses its figures in every period column, so the line is known but has no
// number. DeleteRow makes the other sort of gap, where the line itself is absent. Exactly one row
// must match; none would leave the data as it was.
void BlankLine(const QString &Table, const QString &Year, const QString &Code)
{
    RequireChange(Count(QStringLiteral("select count(*) from %1 where fd_comcode = ? and fd_date = ? and fd_code = ?").arg(Table),
                 {Co, Year, Code})
               == 1,
           "line");
    Tdm::ExecSQL(QStringLiteral("update %1 set %2 where fd_comcode = ? and fd_date = ? and fd_code = ?").arg(Table, NullColumns()),
                 {Co, Year, Code});
}

void DeleteRow(const QString &Table, const QString &Year, const QString &Code)
{
    // Tested before the delete, because afterwards a row that was removed and one that never
    // existed look the same.
    RequireChange(Count(QStringLiteral("select count(*) from %1 where fd_comcode = ? and fd_date = ? and fd_code = ?").arg(Table),
                 {Co, Year, Code})
               == 1,
           "row");
    Tdm::ExecSQL(QStringLiteral("delete from %1 where fd_comcode = ? and fd_date = ? and fd_code = ?").arg(Table),
                 {Co, Year, Code});
}

// A month of 2012 without the flows of a statement (as it came from an import), the cash balances
// of the cash-flow statement kept.
void NoFlowsInMonth(const QString &Table, int Month)
{
    // Table and month are spliced into the text because a bound parameter can stand for a value
    // but not for a name. The two excluded codes are the balances EnterCashBalances writes to
    // db_xianj; without the exclusion they would be lost together with the flows.
    Tdm::ExecSQL(QStringLiteral("update %1 set fd_month%2 = null where fd_comcode = ? and fd_date = '2012' "
                                "and fd_code not in ('600101', '600102')")
                     .arg(Table)
                     .arg(Month),
                 {Co});
}

// The control's supplementary figures of a year, typed in 元 (shares in shares) as 数据输入 takes
// them, the year-end column only.
void EnterSupplementaryFigures(const QString &Year, double Scale)
{
    // The two modes have their own columns, items and figures, and are saved separately. Cells
    // other than the year-end one are left as empty text.
    for (int mode : {0, 1}) {
        const QList<TSupplementaryColumn> columns = SupplementaryColumns(mode);
        // The year-end column is looked up by field name, so its position in the list is free. The
        // list must contain fd_year, since -1 is no index the write below could use.
        qsizetype yearColumn = -1;
        for (qsizetype c = 0; c < columns.size(); ++c)
            if (columns[c].Field.compare(QStringLiteral("fd_year"), Qt::CaseInsensitive) == 0)
                yearColumn = c;
        const QList<TSupplementaryItem> items = SupplementaryItems(mode);
        TSupplementaryRows rows(items.size(), QStringList(columns.size()));
        // 股票总数, 价格, 调整后每股净资产, 非经常性损益; 潜亏, 应提未提, 国有资本, 扣除客观因素后的国有资本, 预计损失.
        const QList<double> figures = mode == 0 ? QList<double>{50000000, 12.5, 1.55, 1200000}
                                                : QList<double>{300000, 200000, 60000000, 62000000, 500000};
        // Figures and items are paired by position, so the lists above must keep the order of
        // SupplementaryItems. Scale makes the years differ: with 1.05 for 2011, 国有资本 goes from
        // 60000000 to 63000000, while the share count 390001 stays at 50000000. The fixed format
        // with two decimals keeps large figures out of exponent notation.
        for (qsizetype i = 0; i < items.size(); ++i)
            rows[i][yearColumn] = QString::number(figures[i] * (items[i].Code == u"390001" ? 1 : Scale), 'f', 2);
        SaveSupplementaryValues(mode, Year, Co, rows);
    }
}

// The cash balances of the cash-flow statement (期初 and 期末现金及现金等价物余额) as 数据计算 keeps
// them: the period's 货币资金, less its net increase for the opening one.
void EnterCashBalances()
{
    // The same list names the selected columns and the inserted ones, so index c means one period
    // throughout: 0 is the year, 1 to 12 are the months.
    QStringList columns{QStringLiteral("fd_year")};
    for (int m = 1; m <= 12; ++m)
        columns << QStringLiteral("fd_month%1").arg(m);
    for (const char *year : {"2010", "2011", "2012"}) {
        const QString select = QStringLiteral("select %1 from %2 where fd_comcode = ? and fd_date = ? and fd_code = ?");
        const dataset::DataSet cash = Tdm::OpenSQL(select.arg(columns.join(u','), QStringLiteral("db_zich")),
                                                   {Co, QString::fromLatin1(year), QStringLiteral("111001")});
        const dataset::DataSet net = Tdm::OpenSQL(select.arg(columns.join(u','), QStringLiteral("db_xianj")),
                                                  {Co, QString::fromLatin1(year), QStringLiteral("600100")});
        // One row of each is required, because the loop below reads row 0 of both results.
        RequireChange(cash.rowCount() == 1 && net.rowCount() == 1, "cash balances");
        QVariantList opening, closing;
        for (int c = 0; c < columns.size(); ++c) {
            // Both figures must be present, otherwise both balances are stored as a typed null, so
            // a period never gets one balance without the other. Cash of 500 with a net increase
            // of 120 gives a closing balance of 500 and an opening one of 380.
            const bool both = !cash.isNull(0, c) && !net.isNull(0, c);
            closing << (both ? QVariant(cash.asFloat(0, c)) : QVariant(QMetaType::fromType<double>()));
            opening << (both ? QVariant(cash.asFloat(0, c) - net.asFloat(0, c)) : QVariant(QMetaType::fromType<double>()));
        }
        // Seventeen values are bound: company, year, code and name, then the thirteen period
        // figures. The flag is the literal '1' between them and takes no parameter.
        const QString insert = QStringLiteral("insert into db_xianj (fd_comcode, fd_date, fd_code, fd_name, fd_flag, %1) values (?, ?, ?, ?, '1', %2)")
                                   .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u','));
        Tdm::ExecSQL(insert, QVariantList{Co, QString::fromLatin1(year), QStringLiteral("600101"), QStringLiteral("期初现金及现金等价物余额")} + opening);
        Tdm::ExecSQL(insert, QVariantList{Co, QString::fromLatin1(year), QStringLiteral("600102"), QStringLiteral("期末现金及现金等价物余额")} + closing);
    }
}

// The control's cash-flow reconciliation (附表) of each year end, adding up from 净利润 to the
// operating cash flow, with two lines of 0 (少数股东损益, 固定资产报废损失).
void FileReconciliation()
{
    // Codes and yearly figures are matched by position, eight of each. The two zeros belong to
    // 720101 and 720108, the same codes a later kind leaves blank for 2012. The 2012 figures add
    // up to 1555, so changing one of them alone changes what the reconciliation comes to.
    const QStringList lines{QStringLiteral("720101"), QStringLiteral("720103"), QStringLiteral("720108"),
                            QStringLiteral("720109"), QStringLiteral("720110"), QStringLiteral("720112"),
                            QStringLiteral("720113"), QStringLiteral("720114")};
    const QMap<QString, QList<double>> years{{QStringLiteral("2010"), {0, 450, 0, 200, -100, -100, -150, 407.5}},
                                             {QStringLiteral("2011"), {0, 500, 0, 250, -120, -150, -200, 320}},
                                             {QStringLiteral("2012"), {0, 600, 0, 280, -150, -200, -300, 1325}}};
    // Both tables get the same rows, and only the year column receives a figure. The code is used
    // as the row's name as well.
    for (auto year = years.cbegin(); year != years.cend(); ++year)
        for (const char *table : {"db_xianj", "db_xianjc"})
            for (qsizetype i = 0; i < lines.size(); ++i)
                Tdm::ExecSQL(QStringLiteral("insert into %1 (fd_comcode, fd_date, fd_code, fd_name, fd_flag, fd_year) "
                                            "values (?, ?, ?, ?, '1', ?)")
                                 .arg(QLatin1String(table)),
                             {Co, year.key(), lines[i], lines[i], year.value()[i]});
}

void StoreSupplementaryIndicators()
{
    struct Indicator {
        QString Name, Formula;
        bool Percent;
    };
    // The first formula divides two figures of the same period; the second divides a figure of one
    // period by a figure of the prior one, so it also depends on the year before. Both read codes
    // that EnterSupplementaryFigures supplies.
    const Indicator indicators[] = {
        {kEarningsPerShare, QStringLiteral("440100@db_lir<basep>/390001@db_zich<basep>"), false},
        {kStateCapitalRate, QStringLiteral("390007@db_zich<basep>/390009@db_zich<priorp>"), true},
    };
    for (const Indicator &i : indicators) {
        // The code is given out by the store, so it has to be taken from the return value before
        // the flag of that row can be set.
        const QString code = StoreUserIndicator(i.Formula, i.Formula, {}, i.Name, i.Percent, 0);
        Tdm::ExecSQL(QStringLiteral("update db_ZiDingY set fd_flag = ? where fd_code = ?"),
                     {i.Percent ? QStringLiteral("1") : QStringLiteral("0"), code});
        // The listed-company comparison offers the common indicators' table.
        Tdm::ExecSQL(QStringLiteral("insert into db_YunSuan2 (fd_code, fd_name, fd_namec, fd_gongShi, fd_flag) values (?, ?, ?, ?, ?)"),
                     {QString(QStringLiteral("6000") + QString::number(40 + int(&i - indicators))), QString(i.Name + (i.Percent ? QStringLiteral("(%)") : QString())),
                      i.Formula, i.Formula, i.Percent ? QStringLiteral("1") : QStringLiteral("0")});
    }
}

QString BenchmarkFolder()
{
    return TestFixturesDir() + QStringLiteral("/benchmarks");
}

} // namespace

QStringList TAbsencePeriods::Years() const
{
    // One entry per label, repeats included: three months of 2012 give "2012" three times, which
    // keeps the list aligned with Columns().
    QStringList out;
    for (const QString &l : Labels)
        out << l.left(4);
    return out;
}

QStringList TAbsencePeriods::Columns() const
{
    // The conversion to a number drops the leading zero: "2012年06月" gives "06", then 6, then
    // fd_month6. A year label maps to fd_year.
    QStringList out;
    for (const QString &l : Labels)
        out << (Months() ? QStringLiteral("fd_month%1").arg(l.mid(5, 2).toInt()) : QStringLiteral("fd_year"));
    return out;
}

TAbsencePeriods TAbsenceKind::Periods() const
{
    // Labels run from newest to oldest, the first being the analysis period. May 2012 is the
    // middle one, so the kinds that empty fd_month5 hit a compared period and leave the analysis
    // month alone.
    if (Months)
        return {QStringLiteral("月份"), {QStringLiteral("2012年06月"), QStringLiteral("2012年05月"), QStringLiteral("2012年04月")}};
    return {QStringLiteral("年终"), {QStringLiteral("2012年"), QStringLiteral("2011年"), QStringLiteral("2010年")}};
}

const QList<TAbsenceKind> &AbsenceKinds()
{
    // The names are captured by value in the functions below. The list outlives this call, so
    // functions holding references to these locals would be left dangling. Building the list
    // touches no database; a gap takes effect when its function is called.
    const QString lir = QStringLiteral("db_lir"), lirc = QStringLiteral("db_lirc"), zich = QStringLiteral("db_zich");
    static const QList<TAbsenceKind> kinds{
        {"NoIncomeStatementOfAComparedYear", "2011年没有利润表", false, [=] { DeleteStatementYear({lir, lirc}, QStringLiteral("2011")); }},
        {"AYearOfCashBalancesWithoutFlows", "2011年现金流量表只有期初期末现金", false,
         [] {
             // The two kept codes are the opening and closing balances, so the year still has rows
             // in the statement though its flows are gone.
             DeleteStatementYear({QStringLiteral("db_xianj"), QStringLiteral("db_xianjc")}, QStringLiteral("2011"),
                                 {QStringLiteral("600101"), QStringLiteral("600102")});
         }},
        {"AMonthWithoutAnIncomeStatement", "2012年05月没有利润表", true, [] { NoFlowsInMonth(QStringLiteral("db_lir"), 5); }},
        {"AMonthOfCashBalancesWithoutFlows", "2012年05月现金流量表只有期初期末现金", true, [] { NoFlowsInMonth(QStringLiteral("db_xianj"), 5); }},
        {"ALineWithoutANumberInTheAnalysisYear", "2012年管理费用没有数值", false,
         [=] {
             // The line is blanked in both the period and the cumulative table, so neither goes on
             // supplying the figure.
             BlankLine(lir, QStringLiteral("2012"), QStringLiteral("414502"));
             BlankLine(lirc, QStringLiteral("2012"), QStringLiteral("414502"));
         }},
        {"ALineWithoutANumberInTheComparedYear", "2011年货币资金没有数值", false, [=] { BlankLine(zich, QStringLiteral("2011"), QStringLiteral("111001")); }},
        {"ALineWithoutANumberInTheOpeningYear", "2010年应收账款没有数值", false, [=] { BlankLine(zich, QStringLiteral("2010"), QStringLiteral("113904")); }},
        // Its net line 应收账款净额 has no row: pre-processing makes none of a line without a number,
        // while 坏账准备 is given.
        {"ALineWithoutANumberUnderANetLineOfTheComparedYear", "2011年应收账款没有数值，应收账款净额没有行", false,
         [=] { BlankLine(zich, QStringLiteral("2011"), QStringLiteral("113904")); }},
        // Neither 主营业务收入 nor 营业收入 has a row, while 主营业务利润, 营业利润 and 利润总额 are stored.
        {"AYearWithoutARowOfRevenue", "2012年没有营业收入的行", false,
         [=] {
             DeleteRow(lir, QStringLiteral("2012"), QStringLiteral("401901"));
             DeleteRow(lir, QStringLiteral("2012"), QStringLiteral("401003"));
         }},
        {"ATotalNeverStored", "2012年流动负债合计从未存入", false, [=] { DeleteRow(zich, QStringLiteral("2012"), QStringLiteral("210100")); }},
        {"AComparedYearWithoutTotalAssets", "2011年没有资产总计", false, [=] { DeleteRow(zich, QStringLiteral("2011"), QStringLiteral("100100")); }},
        {"TheAnalysisYearWithoutTotalAssets", "2012年没有资产总计", false, [=] { DeleteRow(zich, QStringLiteral("2012"), QStringLiteral("100100")); }},
        {"ALossFigureNeverEntered", "2012年资产损失未录入", false,
         [] { DeleteRow(QStringLiteral("db_xiaojivalue"), QStringLiteral("2012"), QStringLiteral("Xj1002")); }},
        {"ShareAndCapitalFiguresNeverEntered", "2012年股票总数和国有资本未录入", false,
         [=] {
             // These two rows feed the indicators stored by StoreSupplementaryIndicators: without
             // them the earnings per share of 2012 lack their divisor and the state capital rate
             // its numerator. The rows must have been entered first, or DeleteRow throws.
             DeleteRow(zich, QStringLiteral("2012"), QStringLiteral("390001"));
             DeleteRow(zich, QStringLiteral("2012"), QStringLiteral("390007"));
         }},
        // Every line of its reconciliation is no figure, and nothing built on them; the other years
        // keep theirs.
        {"AComparedYearThatNeverFiledItsReconciliation", "2011年现金流量附表未填", false,
         [] {
             for (const char *table : {"db_xianj", "db_xianjc"}) {
                 // Count and delete share this text, so the check looks at precisely the rows that
                 // are removed. 720100 matches the pattern as well and has to be excluded by name
                 // to survive.
                 const QString sql = QStringLiteral("from %1 where fd_comcode = ? and fd_date = '2011' and fd_code like '7201%' "
                                                    "and fd_code <> '720100'")
                                         .arg(QLatin1String(table));
                 RequireChange(Count(QStringLiteral("select count(*) ") + sql, {Co}) > 0, "reconciliation");
                 Tdm::ExecSQL(QStringLiteral("delete ") + sql, {Co});
             }
         }},
        // A filed reconciliation's lines of 0 left blank hold 0, as the filer means: nothing is missing.
        {"ZeroLinesOfAFiledReconciliationLeftBlank", "2012年现金流量附表的零行留空", false,
         [] {
             // FileReconciliation stored 0 under these two codes for 2012. Blanking keeps the
             // rows, so the lines are still filed but hold null where the zero was.
             for (const char *table : {"db_xianj", "db_xianjc"})
                 for (const char *code : {"720101", "720108"})
                     BlankLine(QLatin1String(table), QStringLiteral("2012"), QLatin1String(code));
         }},
        {"UnusedLinesStoredWithoutANumber", "不用的应收票据和应付票据存为没有数值", false,
         [] {
             // This kind adds rows where the others take something away: two codes in three years
             // make six rows, and no period column is named in the insert, so no figure is given.
             for (const char *year : {"2010", "2011", "2012"})
                 for (const auto &[code, name] : {std::pair{"111005", "应收票据"}, std::pair{"211002", "应付票据"}})
                     Tdm::ExecSQL(QStringLiteral("insert into db_zich (fd_comcode, fd_date, fd_code, fd_name, fd_flag) "
                                                 "values (?, ?, ?, ?, '1')"),
                                  {Co, QString::fromLatin1(year), QString::fromLatin1(code), QString::fromUtf8(name)});
         }},
    };
    return kinds;
}

const QList<TAbsenceKind> &WindowAbsenceKinds()
{
    // As in AbsenceKinds, the functions copy these names because the static list lives on after
    // the call.
    const QString lir = QStringLiteral("db_lir"), lirc = QStringLiteral("db_lirc"), zich = QStringLiteral("db_zich");
    static const QList<TAbsenceKind> kinds{
        // 存货 and 流动资产合计 stay stored; the deduction the other years hold has no row, and so has the
        // net line a reader would work out of 存货 less it.
        {"ANetLineOverARowlessDeductionOfTheComparedYear", "2011年存货跌价准备和存货净额没有行", false,
         [=] {
             DeleteRow(zich, QStringLiteral("2011"), QStringLiteral("115502"));
             DeleteRow(zich, QStringLiteral("2011"), QStringLiteral("115001"));
         }},
        // 营业利润 stays stored, not made up without the two the other years hold.
        {"TwoExpensesWithoutRowsInTheAnalysisYear", "2012年销售费用和管理费用没有行", false,
         [=] {
             // Four rows go, two codes in each of two tables, and DeleteRow insists on finding
             // every one of them.
             for (const QString &table : {lir, lirc})
                 for (const char *code : {"414506", "414502"})
                     DeleteRow(table, QStringLiteral("2012"), QLatin1String(code));
         }},
        // A figure beyond any amount (a database from elsewhere may hold one) is none: 5e13 万元, which
        // PostgreSQL's columns hold too.
        {"TotalAssetsBeyondTheAmountRange", "2012年资产总计超出金额范围", false,
         [] {
             RequireChange(Count(QStringLiteral("select count(*) from db_zich where fd_comcode = ? and fd_date = '2012' and "
                                                "fd_code = '100100'"),
                                 {Co})
                               == 1,
                           "total assets");
             // Only the year column is overwritten; the row's other periods keep their figures.
             // The count before it makes sure that the update has a row to change.
             Tdm::ExecSQL(QStringLiteral("update db_zich set fd_year = ? where fd_comcode = ? and fd_date = '2012' and "
                                         "fd_code = '100100'"),
                          {5e13, Co});
         }},
    };
    return kinds;
}

TAbsenceDatabase::TAbsenceDatabase(appserver::Engine Engine, const std::function<void()> &Gap, bool Benchmarks)
{
    // The database has to be running before anything below can store a row. The object is held as
    // a member, so it stays up as long as this fixture does.
    m_db = std::make_unique<TestDatabase>(Engine);
    m_db->start();
    // The user is reset first, so nothing from an earlier fixture remains. The id set next is the
    // one under which IndicatorWindows saves and deletes its definitions.
    CurUser() = FuserInf{};
    CurUser().Id = 7;
    LoadSampleAndPeers([&Gap] {
        // The years get the scales 1, 1.05 and 1.10, so their supplementary amounts differ from
        // one another.
        for (const char *year : {"2010", "2011", "2012"})
            EnterSupplementaryFigures(QLatin1String(year), 1 + 0.05 * (QByteArray(year).toInt() - 2010));
        StoreSupplementaryIndicators();
        // Reads the cash and net increase rows as loaded, so it must come before the gap, which
        // may delete or blank them.
        EnterCashBalances();
        FileReconciliation();
        // Comes last because some gaps remove rows written just above, and their row counts throw
        // when those are not there yet. An empty function leaves the full control data.
        if (Gap)
            Gap();
    });
    if (Benchmarks)
        InstallBenchmarkSample(BenchmarkFolder());
    // Cache and context are global and may still hold figures read before the gap or from an
    // earlier database, so both are cleared once the data is final.
    snapshotCache().Invalidate();
    analysisContext() = TAnalysisContext{};
}

TAbsenceDatabase::~TAbsenceDatabase()
{
    // The body runs before the members are destroyed, so the global state is reset while the
    // database object still exists.
    snapshotCache().Invalidate();
    analysisContext() = TAnalysisContext{};
    CurUser() = FuserInf{};
}

bool NoFigureText(const QString &Text)
{
    // The text is trimmed before the lookup, so a cell of blanks counts as empty. A zero such as
    // "0.00" is not in the list and therefore counts as a figure. "无点" is what Number writes for a
    // chart point without a value.
    static const QStringList none{QStringLiteral("N/A"), QString(), QStringLiteral("-"), QStringLiteral("无点"),
                                  QStringLiteral("无法评价"), QStringLiteral("<none>")};
    return none.contains(Text.trimmed());
}

namespace {

// The analysis context of the indicator windows, as their period panel fills it.
TAnalysisContext &PanelContext(const TAbsencePeriods &P)
{
    // The one global context is overwritten, not copied: a reference obtained from an earlier call
    // refers to the same object and sees the new contents.
    TAnalysisContext &ctx = analysisContext();
    ctx = TAnalysisContext{};
    ctx.ApplyShownDefaults();
    ctx.CurCorpCode = Co;
    ctx.CurCorpName = FixtureName;
    for (QString &on : ctx.TableEnabled)
        on = QStringLiteral("A");
    FillPanelContext(P.Kind, P.Labels, ctx);
    CacheGroupStatements({Co}, false);
    return ctx;
}

struct TChosen {
    QList<TIndicatorRow> Rows;      // 输出指标's rows: the items and the indicators
    QList<TDesignerItem> Items;     // the same as the designers pick them
};

TChosen ChosenRows()
{
    TChosen out;
    // The items the company's statements hold rows of, in the order of the lists, and three it
    // has no row of in any year: 应收票据 and 应付票据 (stored without a number by a kind) and
    // 预付款项, 0 under the totals its other items make up.
    QSet<QString> held;
    // Entries have the form "db_zich|111001". The table is part of the key so that a code held in
    // one statement does not let in the same code of another.
    for (const char *table : {"db_lir", "db_zich", "db_xianj"}) {
        const dataset::DataSet d = Tdm::OpenSQL(
            QStringLiteral("select distinct fd_code from %1 where fd_comcode = ?").arg(QLatin1String(table)), {Co});
        for (int r = 0; r < d.rowCount(); ++r)
            held << QLatin1String(table) + u'|' + d.asString(r, 0);
    }
    // Walking the full lists, not the held set, keeps their order, which a set does not have.
    for (const char *tag : {"lir", "zich", "xianj"})
        for (const TIndicatorRow &row : StatementRows(QLatin1String(tag)))
            if (held.contains(QStringLiteral("db_") + row.Tag + u'|' + row.Code) || row.Code == u"111005"
                || row.Code == u"211002" || row.Code == u"113005") {
                out.Rows << row;
                // Rows and Items are appended in pairs, so one index means the same entry in both.
                // The item key is code, "&" and name; IndicatorWindows relies on it starting with
                // the code when it picks out current assets.
                out.Items << TDesignerItem{row.Name, row.Code + u'&' + row.Name, StatementTableOfTag(row.Tag)};
            }
    for (const char *tag : {"yunsuan", "zidingy"}) {
        const QString table = QLatin1String(tag) == QLatin1String("yunsuan") ? QStringLiteral("db_YunSuan") : QStringLiteral("db_ZiDingY");
        for (const TIndicatorRow &row : IndicatorRows(QLatin1String(tag))) {
            // An indicator's designer key carries its formula in place of the code, and its table
            // key has the percentage flag behind "&", as in "db_ZiDingY&1"; both come from the
            // stored row. TagOf cuts that flag off again.
            const dataset::DataSet d = Tdm::OpenSQL(
                QStringLiteral("select fd_gongShi, fd_flag from %1 where fd_code = ?").arg(table), {row.Code});
            out.Rows << row;
            out.Items << TDesignerItem{row.Name, d.asString(0, 0) + u'&' + row.Name, table + u'&' + d.asString(0, 1)};
        }
    }
    return out;
}

// "zich", "lir", "xianj", "yunsuan", "zidingy" of a statement or indicator table ("db_ZiDingY&1" too).
QString TagOf(const QString &Table)
{
    // "db_ZiDingY&1" loses its flag, is lowered to "db_zidingy" and ends as "zidingy". Names
    // without the prefix are just lowered, so different spellings lead to one key.
    const QString t = Table.section(u'&', 0, 0).toLower();
    return t.startsWith(QStringLiteral("db_")) ? t.mid(3) : t;
}

QString TagOfKind(const QString &Kind)
{
    // The comparison window writes the kind as "ZiDingY"; lowered, it equals the tag the other
    // windows put in their keys.
    return Kind.toLower();
}

// The panel's label of a year and period column.
QString LabelOf(const TAbsencePeriods &P, const QString &Year, const QString &Column)
{
    // Year and column must both match, since the months all share one year: "2012" with fd_month5
    // finds "2012年05月". A pair outside the panel's labels yields the two texts joined, so its cell
    // still gets a key.
    const QStringList years = P.Years(), columns = P.Columns();
    for (qsizetype i = 0; i < P.Labels.size(); ++i)
        if (years[i] == Year && columns[i] == Column)
            return P.Labels[i];
    return Year + Column;
}

// A period's caption in one of the comparisons or the DuPont list ("2012年年终", "2012年6月", "5月")
// as the panel labels it ("2012年", "2012年06月"); another caption stays as it is.
QString CanonicalLabel(const QString &Year, const QString &Caption)
{
    static const QRegularExpression month(QStringLiteral("^(\\d{1,2})月$"));
    if (Caption == u"年终")
        return Year + u'年';
    // "5月" with the year 2012 becomes "2012年05月", padded to two digits like the panel's labels.
    // Without the padding one period would appear under two keys. A caption that is neither a
    // month nor 年终 is put behind the year unchanged.
    if (const QRegularExpressionMatch m = month.match(Caption); m.hasMatch())
        return QStringLiteral("%1年%2月").arg(Year).arg(m.captured(1).toInt(), 2, 10, QLatin1Char('0'));
    return Year + Caption;
}

QString EntryLabel(const TAbsencePeriods &, const QString &Caption)
{
    // The length test comes first so that index 4 exists. "2012年6月" is split into "2012" and "6月"
    // and comes back as "2012年06月"; text without 年 in fifth place is returned as it is.
    if (Caption.size() < 5 || Caption[4] != u'年')
        return Caption;
    return CanonicalLabel(Caption.left(4), Caption.mid(5));
}

QString DuPontLabel(const QString &Year, const QString &Name)
{
    // The year arrives as "2012年"; its 年 is cut off here because CanonicalLabel adds one itself.
    return CanonicalLabel(Year.left(4), Name);
}

QString ExportLabel(const TAbsencePeriods &, const QString &Year, const QString &Caption)
{
    return CanonicalLabel(Year, Caption);
}

const QStringList kStatementTags{QStringLiteral("zich"), QStringLiteral("lir"), QStringLiteral("xianj")};

QString Number(double V)
{
    // A NaN is turned into the text NoFigureText recognises, so a missing chart point can be told
    // from a drawn zero, which reads "0.000000".
    return std::isnan(V) ? QStringLiteral("无点") : QString::number(V, 'f', 6);
}

void IndicatorWindows(const TAbsencePeriods &P, const TChosen &Chosen, TCells &Out)
{
    TAnalysisContext &ctx = PanelContext(P);
    const int n = ctx.ComparePeriodCount;
    {
        // 输出指标, 趋势分析 and 结构分析, each under the scope its form makes: 输出指标 of each row as a
        // user who chose that row alone sees it (what the row reads decides its figure, not the rows
        // read before it), the analyses of all rows in one.
        const TIndicatorGapScope gaps(ctx);
        for (const TIndicatorRow &row : Chosen.Rows) {
            const QString name = row.Tag + u':' + row.Name;
            // Builds the common key, "window|tag:name|period|part". The four texts go in through a
            // single arg call, so a percent sign and digit inside a name are not taken for a
            // placeholder.
            const auto key = [&](const char *Window, int K, const QString &Part = {}) {
                return QStringLiteral("%1|%2|%3|%4").arg(QString::fromUtf8(Window), name, ctx.PeriodLabels[K], Part);
            };
            {
                // This scope is destroyed at the closing brace, before the trend and structure
                // cells of the same row are computed.
                const TIndicatorGapScope alone(ctx);
                for (int k = 0; k < n; ++k) {
                    const TIndicatorValue v = IndicatorRowValue(row, k, ctx);
                    Out[key("输出指标", k)] = v.Text;
                    // The 说明 key is written only when there is a reason, so its absence means that
                    // none was given.
                    if (!v.Reason.isEmpty())
                        Out[key("输出指标", k, QStringLiteral("说明"))] = v.Reason;
                }
            }
            const QStringList trend = TrendCells(row, false, ctx);
            for (qsizetype k = 0; k < trend.size(); ++k)
                Out[key("趋势分析", int(k))] = trend[k];
            // Indicator rows have no statement table and are left out, as a share of a statement
            // total applies to statement items.
            if (!StatementTableOfTag(row.Tag).isEmpty()) {
                const QStringList shares = StructureCells(row, ctx);
                for (qsizetype k = 0; k < shares.size(); ++k)
                    Out[key("结构分析", int(k))] = shares[k];
            }
        }
    }
    // 自定义表: 实际数, 差值, 增长率 and 占比 of 资产总计.
    const QStringList years(ctx.PeriodYears.begin(), ctx.PeriodYears.begin() + n);
    // The context's lists can hold more than the compared periods, so only the first n entries are
    // taken, for the years and the columns alike.
    const QStringList columns(ctx.PeriodColumns.begin(), ctx.PeriodColumns.begin() + n);
    const QString base = QStringLiteral("100100&资产总计$db_zich");
    int periods = n;
    const TArrAtrributeType tableColumns = GetTableCol(periods, ChosenKinds({0, 1, 2, 3}, base), years, columns, Co);
    const TArrRecordItem tableRows = TableRowsOf(Chosen.Items);
    const TDbItem table = BuildCustomTableCells(tableRows, tableColumns, ctx);
    // Column 0 holds the item's name, so cell c belongs to tableColumns[c - 1]. The row index is
    // shared by the cells and tableRows.
    for (qsizetype r = 0; r < table.size(); ++r)
        for (qsizetype c = 1; c < table[r].size(); ++c)
            Out[QStringLiteral("自定义表|%1:%2|%3|%4").arg(TagOf(tableRows[r].Table), tableRows[r].Name,
                                                           LabelOf(P, tableColumns[c - 1].Year, tableColumns[c - 1].Column),
                                                           tableColumns[c - 1].Caption)] = table[r][c];

    // 定义图 of every item over the periods, oldest first, as bars by period.
    QStringList oldestFirst = P.Labels;
    // The panel lists periods from newest to oldest, so the copy is reversed for the chart;
    // P.Labels itself must keep its order for the other windows.
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    // The chart data is one shared object, filled again further down for the saved chart. The
    // cells of this first chart are written out before that happens.
    TChartData &data = chartData();
    FillChartData(data, Chosen.Items, oldestFirst, ctx);
    TChartOptions options;
    options.Kind = TChartKindButton::Bar;
    const TDesignerChart chart = ArrangeChart(data, options, ctx);
    // With bars by period a series is an item, so index s also finds the item that supplies the
    // tag. value() gives an empty entry past the end where operator[] would require a valid index.
    for (qsizetype s = 0; s < chart.Data.size(); ++s)
        for (qsizetype c = 0; c < chart.Data[s].size(); ++c)
            Out[QStringLiteral("定义图|%1|%2|").arg(TagOf(Chosen.Items.value(s).TableKey) + u':' + chart.SeriesNames.value(s),
                                                  chart.Categories.value(c))] = Number(double(chart.Data[s][c]));

    // 图展现: a saved table and a saved chart of the balance sheet's current assets, over the panel's
    // periods.
    QList<TDesignerItem> current;
    // The key starts with the code, so testing its first character selects the balance sheet codes
    // beginning with 1.
    for (const TDesignerItem &item : Chosen.Items)
        if (item.TableKey == u"db_zich" && item.ItemKey.startsWith(u'1'))
            current << item;
    const TSavedCodes savedTable =
        SaveTableDefinition(QStringLiteral("资产表"), ColumnTypeText({0, 2, 3}, base), current, CurUser().Id);
    // Starts the viewer from a freshly filled panel context. The return value can be dropped
    // because ctx already refers to the same global object.
    PanelContext(P);
    const TViewerTable viewed = ViewerTable({QStringLiteral("资产表"), savedTable.ItemId + QStringLiteral("&资产表"), savedTable.Code},
                                            false, ctx);
    // The table was saved with three kinds of column, so three columns belong to each period. For
    // c = 5 the period is (5 - 1) / 3 = 1, read from header 2, and the subheader is number 4.
    // Column 0 holds the item's name.
    for (qsizetype r = 0; r < viewed.Cells.size(); ++r)
        for (qsizetype c = 1; c < viewed.Cells[r].size(); ++c)
            Out[QStringLiteral("图展现表|zich:%1|%2|%3").arg(viewed.Cells[r][0], viewed.Headers.value(1 + (c - 1) / 3),
                                                          viewed.SubHeaders.value(c - 1))] = viewed.Cells[r][c];
    const TSavedCodes savedChart = SaveChartDefinition(QStringLiteral("资产图"), QStringLiteral("1"), QStringLiteral("0"), current,
                                                       CurUser().Id);
    // The items are read back from the saved definition instead of being taken from current, so
    // saving and loading are part of what the cells show.
    FillChartData(data, SavedDefinitionItems(savedChart.ItemId, QStringLiteral("0")), ViewerChartPeriods(P.Labels), ctx);
    TChartOptions barOptions;
    barOptions.Kind = TChartKindButton::Bar;
    const TDesignerChart viewedChart = ArrangeChart(data, barOptions, ctx);
    for (qsizetype s = 0; s < viewedChart.Data.size(); ++s)
        for (qsizetype c = 0; c < viewedChart.Data[s].size(); ++c)
            Out[QStringLiteral("图展现图|zich:%1|%2|").arg(viewedChart.SeriesNames.value(s), viewedChart.Categories.value(c))] =
                Number(double(viewedChart.Data[s][c]));
    // Both definitions were needed for these cells alone; removing them leaves no saved entries
    // behind for a later run on the same database.
    DeleteSavedEntry(TSavedKind::Table, savedTable.ItemId, CurUser().Id);
    DeleteSavedEntry(TSavedKind::Chart, savedChart.ItemId, CurUser().Id);
}

QList<TComparisonPeriod> ComparisonPeriods(const TAbsencePeriods &P)
{
    // A year label gets 年终 appended, "2012年" becoming "2012年年终", while month labels are passed on
    // as they are.
    QList<TComparisonPeriod> out;
    for (const QString &l : P.Labels)
        out << ComparisonPeriodOf(P.Months() ? l : l + QStringLiteral("年终"));
    return out;
}

void ComparisonWindow(const TAbsencePeriods &P, const TChosen &Chosen, TCells &Out)
{
    TAnalysisContext &ctx = PanelContext(P);
    const QList<TComparisonCompany> companies{{Co, FixtureName},
                                              {QStringLiteral("100002"), QStringLiteral("宏达精密制造有限公司")},
                                              {QStringLiteral("100003"), QStringLiteral("东方重工股份有限公司")}};
    QStringList codes;
    for (const TComparisonCompany &c : companies)
        codes << c.Code;
    // The snapshot must be saved before the gaps are learnt from it two steps further on, with the
    // same company codes in both calls.
    SaveSnapshot(TSnapshotKind::Actual, QueryStatementSnapshot(SnapshotTables(TSnapshotKind::Actual, false), codes));
    // Its grids as the window computes them: what the periods hold learnt from the snapshot's rows, and
    // the formulas' items read once, for every grid of the same companies.
    const auto gaps = std::make_shared<statements::TPeriodGaps>();
    gaps->TakeFromSnapshot(codes);
    const auto items = std::make_shared<TFormulaItemsRead>();
    // Each grid gets its own cell reader for its own periods, while the gaps and the formula items
    // are shared. The lambda captures by reference, so it must not outlive this function.
    const auto grid = [&](const TComparisonChoice &Choice) {
        TComparisonCells cells(Choice.Periods, ctx, gaps);
        return ComputeComparisonGrid(Choice, ctx, &cells, {}, items);
    };
    // Formulas and statement items are kept apart because they go into different grids. The order
    // within each list matters: grid positions are turned back into indicators by index.
    QList<TComparisonIndicator> formulas, statementItems;
    for (const TIndicatorRow &row : Chosen.Rows) {
        if (row.Tag == u"yunsuan")
            formulas << TComparisonIndicator{row.Name, row.Code, QStringLiteral("yunsuan")};
        else if (row.Tag == u"zidingy")
            formulas << TComparisonIndicator{row.Name, row.Code, QStringLiteral("ZiDingY")};
        else
            statementItems << TComparisonIndicator{row.Name, row.Code, row.Tag};
    }
    const QList<TComparisonPeriod> periods = ComparisonPeriods(P);
    // Undoes what ComparisonPeriods appended: the first five characters of "2012年年终" are "2012年",
    // the label the other windows use.
    const auto periodOf = [&P](const QString &Label) { return P.Months() ? Label : Label.left(5); };
    // Several periods: a block of rows per indicator, a row per company, a column per period and
    // the average.
    const auto blocks = [&](const char *Window, const TComparisonGrid &Grid, const QList<TComparisonIndicator> &Chosen) {
        // With three companies, rows 1 to 3 belong to the first indicator and rows 4 to 6 to the
        // second, hence (r - 1) / 3. The parameter Chosen is the list the grid was built from and
        // hides the function's own; passing a different list would put the cells under wrong
        // names.
        const int companyCount = int(companies.size());
        for (int r = 1; r < Grid.RowCount(); ++r) {
            const TComparisonIndicator &ind = Chosen.value((r - 1) / companyCount);
            for (int c = 2; c < Grid.ColumnCount(); ++c)
                Out[QStringLiteral("%1|%2|%3|%4").arg(QString::fromUtf8(Window), TagOfKind(ind.Kind) + u':' + ind.Name,
                                                      c == Grid.ColumnCount() - 1 ? QStringLiteral("平均值") : periodOf(Grid.Cell(0, c)),
                                                      Grid.Cell(r, 1))] = Grid.Cell(r, c);
        }
    };
    // One period: the companies in rows, the five levels below, which it stores.
    Tdm::ExecSQL(QStringLiteral("delete from db_hangyezhibiao"));
    // The table was emptied just before, so the levels read back below come from this grid and not
    // from an earlier run.
    const TComparisonGrid one = grid({companies, periods.mid(0, 1), formulas, true});
    // Here the indicators run across, so column c belongs to formulas[c - 1]. Column 0 names the
    // company or level and becomes the last part of the key.
    for (int c = 1; c < one.ColumnCount(); ++c) {
        const TComparisonIndicator &ind = formulas.value(c - 1);
        for (int r = 1; r < one.RowCount(); ++r)
            Out[QStringLiteral("企业间比较|%1|%2|%3").arg(TagOfKind(ind.Kind) + u':' + ind.Name, P.Labels[0], one.Cell(r, 0))] =
                one.Cell(r, c);
    }
    // The ranking text, a sentence of each indicator ("从流动比率来看,…。").
    for (const QString &sentence : one.RankingText.split(u'!', Qt::SkipEmptyParts)) {
        // The name is what stands between the first 从 and the following 来看: "从流动比率来看,…" gives
        // 流动比率. A sentence whose name matches no indicator is not recorded.
        const QString name = sentence.section(QStringLiteral("从"), 1).section(QStringLiteral("来看"), 0, 0);
        for (const TComparisonIndicator &ind : formulas)
            if (ind.Name == name)
                Out[QStringLiteral("企业间比较|%1|%2|排名").arg(TagOfKind(ind.Kind) + u':' + name, P.Labels[0])] = sentence.trimmed();
    }
    // The levels it stores, by the indicator's name (a user's indicator may share a common one's code).
    const dataset::DataSet stored = Tdm::OpenSQL(QStringLiteral("select Fd_name, Fd_month1, Fd_month2, Fd_month3, Fd_month4, "
                                                                "Fd_month5 from db_hangyezhibiao"));
    // Column 0 is the name and columns 1 to 5 are the levels, so level names are looked up with c
    // - 1. The key part starts with 存入, which keeps stored levels apart from the displayed ones.
    for (int r = 0; r < stored.rowCount(); ++r)
        for (const TComparisonIndicator &ind : formulas)
            if (ind.Name == stored.asString(r, 0))
                for (int c = 1; c <= 5; ++c)
                    Out[QStringLiteral("企业间比较|%1|%2|存入%3").arg(TagOfKind(ind.Kind) + u':' + ind.Name, P.Labels[0],
                                                                  IndustryLevelNames().value(c - 1))] =
                        FormatFloat(QStringLiteral("0.000"), stored.asFloat(r, c));
    blocks("企业间比较多期", grid({companies, periods, formulas, true}), formulas);
    // The last flag is the only difference between this grid and the next, so both cover the same
    // items, companies and periods and can be compared cell by cell.
    blocks("企业间比较百分比", grid({companies, periods, statementItems, true}), statementItems);
    blocks("企业间比较增长率", grid({companies, periods, statementItems, false}), statementItems);
}

QList<TPeriodEntry> EntryPeriods(const TAbsencePeriods &P)
{
    // The months are written out here and must agree with the labels in TAbsenceKind::Periods();
    // otherwise these windows would report periods the others do not have.
    if (P.Months())
        return BuildPeriodList({QStringLiteral("2012")}, {4, 5, 6}, TPeriodType::Month);
    return BuildPeriodList(P.Years(), {}, TPeriodType::YearEnd);
}

void BenchmarkWindows(const TAbsencePeriods &P, TCells &Out)
{
    TAnalysisContext &ctx = PanelContext(P);
    const QList<TListedCompany> own{{FixtureName, Co}};
    const QList<TPeriodEntry> periods = EntryPeriods(P);
    // 上市企业比较 of every indicator of the four trees.
    {
        const TListedStore store;
        TListedComparisonRequest r;
        r.Own = own;
        r.Periods = periods;
        r.Listed = {{QStringLiteral("华远重机"), QStringLiteral("600901")}, {QStringLiteral("东联机械"), QStringLiteral("600902")}};
        r.ListedYear = QStringLiteral("2012");
        // The four lists are appended to one, and row 2 of the grid is the first indicator of it,
        // so this order decides which tag a row's key receives.
        for (const char *tree : {"利润表", "资产负债表", "现金流量表", "常用指标表"})
            r.Indicators << BenchmarkIndicatorTree(QString::fromUtf8(tree));
        const QList<QStringList> g = ListedComparisonGrid(r, &store, ctx);
        // Two header rows come first, the company's name in row 0 and the period in row 1, which
        // is why the indicator index is row - 2.
        for (qsizetype row = 2; row < g.size(); ++row)
            for (qsizetype c = 1; c < g[row].size(); ++c)
                Out[QStringLiteral("上市企业比较|%1:%2|%3|%4").arg(TagOf(r.Indicators.value(row - 2).Table), g[row][0],
                                                                 EntryLabel(P, g[1].value(c)), g[0].value(c))] = g[row][c];
    }
    // 国资委行业标准值比较 with the standard values of 机械 for every size.
    {
        const dataset::DataSet standards = dataset::DataSet::loadFromFile(SasacStandardsPath());
        TSasacRequest r;
        r.Companies = own;
        r.Periods = periods;
        r.SizeCode = QStringLiteral("1");
        r.IndustryId = QStringLiteral("42");
        r.DataYear = QStringLiteral("2012");
        const QList<QStringList> g = SasacComparisonGrid(r, &standards, ctx);
        // This grid has one header row, and the indicator's name stands in column 1, so figures
        // start at row 1 and column 2.
        for (qsizetype row = 1; row < g.size(); ++row)
            for (qsizetype c = 2; c < g[row].size(); ++c)
                Out[QStringLiteral("国资委分析|yunsuan:%1|%2|").arg(g[row][1], EntryLabel(P, g[0].value(c)))] = g[row][c];
    }
    // 效绩评价 of the analysis period against the one before.
    {
        TEvaluationState state;
        // The labels run from newest to oldest, so the first two are the analysis period and the
        // one before it.
        RunEvaluation({Co, P.Labels.mid(0, 2), QStringLiteral("2")}, state);
        const QList<QStringList> grid = ScoreGrid(state, true, true);
        QString category;
        for (qsizetype r = 1; r < grid.size(); ++r) {
            // The category is remembered from the last row that names one, for the rows below that
            // leave it empty. Every subtotal row reads 小计, so the category is added to tell them
            // apart; without it a later subtotal would overwrite an earlier one. A row with
            // nothing in column 1 is named by column 0.
            if (!grid[r][0].isEmpty())
                category = grid[r][0];
            const QString row = grid[r].value(1).isEmpty() ? grid[r][0]
                                : grid[r][1] == u"小计" ? QStringLiteral("小计:") + category
                                                        : grid[r][1];
            for (qsizetype c = 2; c < grid[r].size(); ++c)
                Out[QStringLiteral("效绩评价|%1|%2|%3").arg(row, P.Labels[0], grid[0].value(c))] = grid[r][c];
        }
        // The text in front of 无法评价 names the row the note belongs to, so the note lands beside
        // that row's cells.
        for (const QString &note : NotEvaluableNotes(state))
            Out[QStringLiteral("效绩评价|%1|%2|说明").arg(note.section(QStringLiteral("无法评价"), 0, 0), P.Labels[0])] = note;
        Out[QStringLiteral("效绩评价|合计|%1|说明").arg(P.Labels[0])] = LeftOutOfTotalNote(state);
    }
}

void DuPontWindow(const TAbsencePeriods &P, TCells &Out)
{
    TAnalysisContext &ctx = PanelContext(P);
    // Cell takes the column first and the row second, the reverse of the grids above. Column 0
    // holds the line names and row 0 the periods.
    const auto put = [&Out](const QString &Year, const TDuPontAnalysis &a) {
        for (int c = 1; c < a.ColumnCount(); ++c) {
            const QString period = DuPontLabel(Year, a.Cell(c, 0));
            for (int r = 1; r < a.RowCount(); ++r)
                if (a.Cell(0, r) != DuPontSeparator)
                    Out[QStringLiteral("杜邦分析|%1|%2|").arg(a.Cell(0, r).trimmed(), period)] = a.Cell(c, r).trimmed();
        }
        // The diagram shows the last column.
        const QString last = DuPontLabel(Year, a.Cell(a.ColumnCount() - 1, 0));
        // Row 0 is the header, so a GridRow of 0 means the label has no line in the grid. The part
        // 图 keeps the diagram's text apart from the grid cell of the same line and period, so the
        // two can differ visibly.
        for (const TDuPontLabel &label : DuPontLabels())
            if (label.ValueLabel() && label.GridRow)
                Out[QStringLiteral("杜邦分析|%1|%2|图").arg(a.Cell(0, label.GridRow).trimmed(), last)] = a.ValueText(label.Name);
        // Each line starts with its period, followed by a full-width colon; what stands before the
        // colon goes into the key.
        for (const QStringList &lines : {a.MissingFigures, a.LeftOutPeriods})
            for (const QString &line : lines)
                Out[QStringLiteral("杜邦分析|说明|%1|").arg(DuPontLabel(Year, line.section(u'：', 0, 0)))] = line;
    };
    // The months belong to one year and fit into one analysis. They are passed from oldest to
    // newest, so the last column, which the diagram shows, is June, the analysis month.
    if (P.Months()) {
        TDuPontAnalysis a(ctx);
        a.ChoosePeriods({QStringLiteral("4月"), QStringLiteral("5月"), QStringLiteral("6月")}, QStringLiteral("2012年"), Co);
        put(QStringLiteral("2012年"), a);
        return;
    }
    // ChoosePeriods takes a single year, so the year ends need an analysis each, and each has its
    // own diagram cells.
    for (const QString &year : P.Labels) {
        TDuPontAnalysis a(ctx);
        a.ChoosePeriods({QStringLiteral("年终")}, year, Co);
        put(year, a);
    }
}

void FactorWindow(const TAbsencePeriods &P, TCells &Out)
{
    TAnalysisContext &ctx = PanelContext(P);
    // The periods are loaded into the context before any formula is evaluated against it.
    LoadFactorPeriods(P.Labels, P.Kind, ctx);
    const struct {
        const char *Name;
        const char *Formula;
    } objects[] = {
        {"营业利润", "401003@db_lir<basep>-401504@db_lir<basep>-401505@db_lir<basep>-414506@db_lir<basep>-414502@db_lir<basep>"
                    "-414593@db_lir<basep>"},
        {"速动资产", "111001@db_zich<basep>+111904@db_zich<basep>-111503@db_zich<basep>+113904@db_zich<basep>"
                    "-113503@db_zich<basep>"},
        {"所有者权益", "100100@db_zich<basep>-210100@db_zich<basep>-220100@db_zich<basep>"},
        {"经营现金净流量", "611100@db_xianj<basep>-612100@db_xianj<basep>"},
    };
    for (const auto &o : objects) {
        const QString formula = QLatin1String(o.Formula);
        const QString name = QString::fromUtf8(o.Name);
        // A statement gap makes the analysis refuse as a whole, so the message is stored once with
        // an empty period instead of one cell per period. Exceptions of other types are not caught
        // here and reach the caller.
        try {
            const TFactorAnalysis a = EvaluateFactorAnalysis(formula, name, formula, 1, ctx);
            for (qsizetype p = 0; p < a.ValuedFormulas.size(); ++p)
                Out[QStringLiteral("因素分析|%1|%2|").arg(name, P.Labels.value(p))] = a.ValuedFormulas[p];
        } catch (const EFactorStatementGap &gap) {
            Out[QStringLiteral("因素分析|%1||拒绝").arg(name)] = gap.Message;
        }
    }
}

void ExportWindow(const TAbsencePeriods &P, TCells &Out)
{
    // A local context is used, so the export does not depend on what the windows before it left in
    // the global one.
    TAnalysisContext ctx;
    ctx.ApplyShownDefaults();
    QStringList years = P.Years();
    // In month mode the three labels all give 2012; without this step the same statements would be
    // exported three times into the same keys.
    years.removeDuplicates();
    for (const QString &year : years)
        for (int statement = 0; statement < 3; ++statement) {
            statements::StatementExportRequest r;
            r.companyCode = Co;
            r.companyName = FixtureName;
            r.year = year;
            r.statement = statement;
            // Boxes count from 1 to 19, one more than the period indexes 0 … 18 of the validation.
            for (int box = 1; box <= 19; ++box)
                r.periodBoxes << box;
            const statements::ExportGrid grid = statements::BuildStatementExportGrid(r, ctx);
            // The statement number also indexes kStatementTags, so 0, 1 and 2 must stay balance
            // sheet, income statement and cash flow. The raw column caption closes the key in
            // addition to the uniform label.
            for (qsizetype row = 1; row < grid.size(); ++row)
                for (qsizetype c = 1; c < grid[row].size(); ++c)
                    Out[QStringLiteral("数据输出|%1:%2|%3|%4").arg(kStatementTags[statement], grid[row][0],
                                                                  ExportLabel(P, year, grid[0].value(c)), grid[0].value(c))] =
                        grid[row][c];
        }
}

} // namespace

TCells WindowCells(const TAbsencePeriods &Periods)
{
    TCells out;
    // Read once from the database as the gap left it and shared by the indicator and comparison
    // windows, so both report on the same items in the same order.
    const TChosen chosen = ChosenRows();
    IndicatorWindows(Periods, chosen, out);
    ComparisonWindow(Periods, chosen, out);
    BenchmarkWindows(Periods, out);
    DuPontWindow(Periods, out);
    FactorWindow(Periods, out);
    ExportWindow(Periods, out);
    // Refills the global context at the end, so a caller finds it as the panel would set it,
    // whatever the windows changed on the way.
    PanelContext(Periods);
    return out;
}
