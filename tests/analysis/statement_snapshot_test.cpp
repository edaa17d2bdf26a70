#include "analysis/item_values.h"
#include "analysis/statement_snapshot.h"
#include "statement_rows.h"
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/errors.h"
#include "test_database.h"

#include <QFile>
#include <QMap>
#include <QSet>

#include "platform/parallel.h"
#include "processors.h"
#include "refused_threads.h"
#include "write_limit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

using appserver::Engine;

namespace {

class SnapshotTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        snapshotCache().Invalidate();
    }
    void TearDown() override
    {
        snapshotCache().Invalidate();
        m_db.reset();
    }
    double value(const char *table, const char *year, const char *company, const char *code,
                 const char *column = "fd_year")
    {
        return GetItemValue(QString::fromUtf8(table), QString::fromUtf8(year), QString::fromUtf8(company),
                            QString::fromUtf8(code), QString::fromUtf8(column), m_context);
    }
    static QSet<QString> codesIn(const dataset::DataSet &data)
    {
        QSet<QString> codes;
        for (int r = 0; r < data.rowCount(); ++r)
            codes << data.asString(r, QStringLiteral("fd_code")) + u'/' + data.asString(r, QStringLiteral("fd_date"));
        return codes;
    }

    static QSet<QString> companiesIn(const dataset::DataSet &data)
    {
        QSet<QString> companies;
        for (int r = 0; r < data.rowCount(); ++r)
            companies << data.asString(r, QStringLiteral("fd_comcode"));
        return companies;
    }

    std::unique_ptr<TestDatabase> m_db;
    TAnalysisContext m_context;
};

TEST_P(SnapshotTest, ActualSnapshotHoldsEveryYearOfTheThreeStatements)
{
    for (const char *year : {"2009", "2010", "2011"})
        insertStatementRow({"db_zich", "001", year, "100100", "资产总计", {{"fd_year", 100}}});
    insertStatementRow({"db_lir", "001", "2010", "401003", "营业收入", {{"fd_year", 50}}});
    insertStatementRow({"db_xianj", "001", "2010", "611001", "现金流入", {{"fd_year", 7}}});
    insertStatementRow({"db_lirc", "001", "2010", "401003", "营业收入", {{"fd_year", 500}}});
    insertStatementRow({"db_lirf", "001", "2010", "801001", "利润分配", {{"fd_year", 9}}});
    insertStatementRow({"db_zich", "001", "2010", QVariant(), "无代码", {{"fd_year", 1}}});
    insertStatementRow({"db_zich", "001", "2010", "", "空代码", {{"fd_year", 2}}});
    // The same row twice is refused, and an auxiliary row of an item that also has a system row.
    insertStatementRow({"db_xianj", "001", "2011", "611001", "现金流入", {{"fd_year", 8}}});
    EXPECT_THROW(insertStatementRow({"db_xianj", "001", "2011", "611001", "现金流入", {{"fd_year", 8}}}),
                 appserver::ServerError);
    insertStatementRow({"db_lir", "001", "2011", "401003", "营业收入", {{"fd_year", 99}}, "A"});
    insertStatementRow({"db_lir", "001", "2011", "401003", "营业收入", {{"fd_year", 60}}, "1"});

    EXPECT_EQ(CacheGroupStatements({QStringLiteral("001")}, false), 9);
    const dataset::DataSet file = dataset::DataSet::loadFromFile(SnapshotFilePath(TSnapshotKind::Actual));
    EXPECT_EQ(codesIn(file), (QSet<QString>{"100100/2009", "100100/2010", "100100/2011", "401003/2010", "611001/2010",
                                            "/2010", "611001/2011", "401003/2011"}));
    EXPECT_FALSE(file.hasField(QStringLiteral("id")));

    EXPECT_EQ(value("db_zich", "2009", "001", "100100"), 100);
    EXPECT_EQ(value("db_lir", "2010", "001", "401003"), 50);
    // The table name takes no part: the income row is found under any name but the detail tables.
    EXPECT_EQ(value("db_xianj", "2010", "001", "401003"), 50);
    EXPECT_EQ(value("db_lir", "2011", "001", "401003"), 60);
    EXPECT_EQ(value("db_lir", "2011", "001", "611001"), 8);
    EXPECT_EQ(value("db_zich", "2010", "001", ""), 2);
    EXPECT_EQ(value("db_lir", "2010", "001", "999999"), 0);
    EXPECT_EQ(value("db_lir", "2010", "001", "801001"), 0);
}

TEST_P(SnapshotTest, CumulativeModeTakesTheCumulativeTablesAndLeavesTheBudgetSnapshot)
{
    insertStatementRow({"db_lir", "001", "2010", "401003", "营业收入", {{"fd_month3", 10}}});
    insertStatementRow({"db_lirc", "001", "2010", "401003", "营业收入", {{"fd_month3", 30}}});
    insertStatementRow({"db_xianjc", "001", "2010", "611001", "现金流入", {{"fd_month3", 4}}});
    insertStatementRow({"db_liry", "001", "2010", "401003", "营业收入", {{"fd_month3", 12}}});

    ASSERT_EQ(CacheGroupBudgets({QStringLiteral("001")}, false), 1);
    appserver::CoAnalyseData::Create()->ExecSQL(QStringLiteral("update db_liry set fd_month3 = ?"), {13});

    EXPECT_EQ(CacheGroupStatements({QStringLiteral("001")}, true), 2);
    EXPECT_FALSE(CacheGroupBudgets({QStringLiteral("001")}, true).has_value());

    m_context.CumulativeMode = true;
    EXPECT_EQ(value("db_lir", "2010", "001", "401003", "fd_month3"), 30);
    EXPECT_EQ(value("db_xianj", "2010", "001", "611001", "fd_month3"), 4);
    EXPECT_EQ(value("db_liry", "2010", "001", "401003", "fd_month3"), 12);
}

TEST_P(SnapshotTest, CompanyCodesAreTextNotNumbers)
{
    insertStatementRow({"db_zich", "001", "2010", "100100", "资产总计", {{"fd_year", 1}}});
    insertStatementRow({"db_zich", "1", "2010", "100100", "资产总计", {{"fd_year", 2}}});
    insertStatementRow({"db_zich", "01", "2010", "100100", "资产总计", {{"fd_year", 3}}});

    EXPECT_EQ(CacheGroupStatements({QStringLiteral("001")}, false), 1);
    EXPECT_EQ(value("db_zich", "2010", "001", "100100"), 1);
    EXPECT_EQ(value("db_zich", "2010", "1", "100100"), 0);

    EXPECT_EQ(CacheGroupStatements({QStringLiteral("1"), QStringLiteral("01")}, false), 2);
    EXPECT_EQ(value("db_zich", "2010", "1", "100100"), 2);
    EXPECT_EQ(value("db_zich", "2010", "01", "100100"), 3);
    EXPECT_EQ(value("db_zich", "2010", "001", "100100"), 0);
    // Item codes likewise.
    EXPECT_EQ(value("db_zich", "2010", "1", "0100100"), 0);
}

// Rows of kCompanies companies × kItems items in db_zich (year 2012, fd_year the row's number), made
// by the database itself.
void insertManyRows(int Companies, int Items)
{
    appserver::AppServer::database().execute(
        QStringLiteral("insert into db_zich (fd_code, fd_name, fd_date, fd_comcode, fd_flag, fd_year) "
                       "with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) "
                       "select cast(100000 + i % %2 as text), '项目', '2012', 'C' || cast(1000 + i / %2 as text), '1', i "
                       "from n")
            .arg(Companies * Items - 1)
            .arg(Items));
}

QStringList manyCodes(int Companies)
{
    QStringList codes;
    for (int c = Companies - 1; c >= 0; --c) // given backwards
        codes << QStringLiteral("C%1").arg(1000 + c);
    return codes;
}

// A group large enough to be read by several readers at once, each a slice of the companies of
// one table: every row comes once, and the same rows as one reader gives, byte for byte, in the
// same order. A row repeated in the next table (the readers' border) is merged either way.
TEST_P(SnapshotTest, ALargeGroupReadSideBySideHoldsWhatOneReaderReads)
{
    constexpr int kCompanies = 5000, kItems = 12;
    insertManyRows(kCompanies, kItems);
    insertStatementRow({"db_lir", "C1003", "2012", "401003", "营业收入", {{"fd_year", 5}}});
    insertStatementRow({"db_lir", "C1000", "2012", "100000", "项目", {{"fd_year", 0}}});  // db_zich's first row again
    insertStatementRow({"db_xianj", "C5999", "2012", "100011", "项目", {{"fd_year", kCompanies * kItems - 1}}});
    const QStringList tables = SnapshotTables(TSnapshotKind::Actual, false);
    const dataset::DataSet rows = QueryStatementSnapshot(tables, manyCodes(kCompanies));
    ASSERT_EQ(rows.rowCount(), kCompanies * kItems + 1);
    QSet<QString> keys;
    for (int r = 0; r < rows.rowCount(); ++r)
        keys << rows.asString(r, QStringLiteral("fd_comcode")) + u'/' + rows.asString(r, QStringLiteral("fd_code"));
    EXPECT_EQ(keys.size(), rows.rowCount());
    EXPECT_TRUE(keys.contains(QStringLiteral("C1003/401003")));

    const QByteArray bytes = rows.toBytes();
    {
        // On two processors (taskset of two) the readers take turns, never more than two at once.
        const Processors two(2);
        platform::TakeMostWorkersSeen();
        EXPECT_EQ(QueryStatementSnapshot(tables, manyCodes(kCompanies)).toBytes(), bytes);
        EXPECT_LE(platform::TakeMostWorkersSeen(), 2);
    }
    const platform::WorkerLimit oneReader(1);
    EXPECT_EQ(QueryStatementSnapshot(tables, manyCodes(kCompanies)).toBytes(), bytes);
}

// A company code given twice meets itself at the border of two readers' slices (the codes in
// order, halved): its rows come once, none of its neighbours' is lost, and the rows are those one
// reader gives.
TEST_P(SnapshotTest, ACompanyGivenTwiceAtASliceBorderIsReadOnce)
{
    if (platform::WorkersAtOnce() < 2)
        GTEST_SKIP() << "one reader: no slices";
    constexpr int kCompanies = 4999, kItems = 3;
    insertManyRows(kCompanies, kItems);
    // C1000 … C5998 and C3499 again: in order the two C3499 are the 2,500th and 2,501st codes,
    // the last of the first slice and the first of the second.
    QStringList codes = manyCodes(kCompanies);
    codes << QStringLiteral("C3499");
    const QStringList tables{QStringLiteral("db_zich")};
    const dataset::DataSet rows = QueryStatementSnapshot(tables, codes);
    ASSERT_EQ(rows.rowCount(), kCompanies * kItems);
    QMap<QString, int> perCompany;
    for (int r = 0; r < rows.rowCount(); ++r)
        ++perCompany[rows.asString(r, QStringLiteral("fd_comcode"))];
    EXPECT_EQ(perCompany.size(), kCompanies);
    for (const char *company : {"C3498", "C3499", "C3500"})
        EXPECT_EQ(perCompany.value(QString::fromLatin1(company)), kItems) << company;
    {
        const platform::WorkerLimit oneReader(1);
        EXPECT_EQ(QueryStatementSnapshot(tables, codes).toBytes(), rows.toBytes());
    }
    EXPECT_EQ(CacheGroupStatements(codes, false), kCompanies * kItems);
    EXPECT_EQ(value("db_zich", "2012", "C3499", "100002"), (3499 - 1000) * kItems + 2);
}

// The snapshot file is written while its rows are checked for repeats: a file written with a
// repeat is never kept, side by side or on one thread.
TEST_P(SnapshotTest, AGroupsSnapshotFileHoldsItsRowsOnce)
{
    constexpr int kCompanies = 5000, kItems = 12;
    insertManyRows(kCompanies, kItems);
    const QStringList tables = SnapshotTables(TSnapshotKind::Actual, false);
    for (const int workers : {0, 1}) {
        std::optional<platform::WorkerLimit> limit;
        if (workers > 0)
            limit.emplace(workers);
        // A repeat (db_zich's first row again) and, once it is there, the same without it.
        for (const bool repeated : {false, true}) {
            if (repeated)
                insertStatementRow({"db_lir", "C1000", "2012", "100000", "项目", {{"fd_year", 0}}});
            const QByteArray bytes = QueryStatementSnapshot(tables, manyCodes(kCompanies)).toBytes();
            EXPECT_EQ(CacheGroupStatements(manyCodes(kCompanies), false), kCompanies * kItems);
            EXPECT_EQ(dataset::DataSet::loadFromFile(SnapshotFilePath(TSnapshotKind::Actual)).toBytes(), bytes)
                << workers << " workers, repeated " << repeated;
            EXPECT_EQ(value("db_zich", "2012", "C1000", "100000"), 0);
            EXPECT_EQ(value("db_zich", "2012", "C5999", "100011"), kCompanies * kItems - 1);
            if (repeated)
                appserver::AppServer::database().execute(QStringLiteral("delete from db_lir"));
        }
    }
}

// When the system gives no thread, or two and then none, the readers' work is done on the calling
// thread: the snapshot is whole, written and read; neither does the program end nor the query fail
// with "Resource temporarily unavailable".
TEST_P(SnapshotTest, ALargeSnapshotIsWholeWhenTheSystemRefusesThreads)
{
    constexpr int kCompanies = 5000, kItems = 12;
    insertManyRows(kCompanies, kItems);
    for (const int allowed : {0, 2}) {
        const RefusedThreads refused(allowed);
        EXPECT_EQ(CacheGroupStatements(manyCodes(kCompanies), false), kCompanies * kItems) << allowed;
        EXPECT_EQ(value("db_zich", "2012", "C5999", "100011"), kCompanies * kItems - 1) << allowed;
    }
}

// A full disk while a large snapshot is written: the write fails with the reason, the earlier
// copy stays loaded and its file whole.
TEST_P(SnapshotTest, AFullDiskDuringALargeSaveKeepsTheEarlierCopy)
{
    constexpr int kCompanies = 1000, kItems = 120;
    insertManyRows(kCompanies, kItems);
    const QStringList codes = manyCodes(kCompanies);
    ASSERT_EQ(CacheGroupStatements(codes, false), kCompanies * kItems);
    const QByteArray before = [] {
        QFile f(SnapshotFilePath(TSnapshotKind::Actual));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_GT(before.size(), 4 << 20);
    const quint64 loads = snapshotCache().LoadCount();
    dataset::DataSet other = QueryStatementSnapshot(SnapshotTables(TSnapshotKind::Actual, false), codes);
    const QByteArray company = other.asString(0, QStringLiteral("fd_comcode")).toUtf8();
    const QByteArray code = other.asString(0, QStringLiteral("fd_code")).toUtf8();
    const double was = other.asFloat(0, QStringLiteral("fd_year"));
    other.setValue(0, QStringLiteral("fd_year"), -1);
    {
        WriteLimit fullDisk(before.size() / 2);
        EXPECT_THROW(SaveSnapshot(TSnapshotKind::Actual, std::move(other)), dataset::FileError);
    }
    EXPECT_EQ(value("db_zich", "2012", company.constData(), code.constData()), was);
    EXPECT_EQ(value("db_zich", "2012", "C1999", "100119"), kCompanies * kItems - 1);
    EXPECT_EQ(snapshotCache().LoadCount(), loads);
    QFile file(SnapshotFilePath(TSnapshotKind::Actual));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_P(SnapshotTest, BudgetTablesReadTheBudgetSnapshot)
{
    insertStatementRow({"db_lir", "001", "2010", "401003", "营业收入", {{"fd_year", 80}}});
    insertStatementRow({"db_liry", "001", "2010", "401003", "营业收入", {{"fd_year", 100}}});
    insertStatementRow({"db_zichy", "001", "2010", "100100", "资产总计", {{"fd_year", 300}}});
    insertStatementRow({"db_liryc", "001", "2010", "401003", "营业收入", {{"fd_year", 555}}});

    CacheGroupStatements({QStringLiteral("001")}, false);
    // Before any budget snapshot exists, a budget table is a file error.
    EXPECT_THROW(value("db_liry", "2010", "001", "401003"), dataset::FileError);
    EXPECT_EQ(value("db_liryc", "2010", "001", "401003"), 0);

    CacheGroupBudgets({QStringLiteral("001")}, false);
    EXPECT_EQ(value("db_liry", "2010", "001", "401003"), 100);
    // The cumulative budget is a table of its own, read by table once the run has cached it.
    EXPECT_EQ(value("DB_LIRYC", "2010", "001", "401003"), 0);
    CacheTableStatements({QStringLiteral("001")}, false, {QStringLiteral("db_liryc")});
    EXPECT_EQ(value("DB_LIRYC", "2010", "001", "401003"), 555);
    EXPECT_EQ(value("db_zichy", "2010", "001", "100100"), 300);
    EXPECT_EQ(value("db_lir", "2010", "001", "401003"), 80);
}

TEST_P(SnapshotTest, DetailTablesReadZeroWithoutAnyFile)
{
    EXPECT_FALSE(QFile::exists(SnapshotFilePath(TSnapshotKind::Actual)));
    EXPECT_EQ(value("db_chengben", "2010", "001", "100100"), 0);
    EXPECT_EQ(value("Db_ShouRuYC", "2010", "001", "100100"), 0);
    EXPECT_THROW(value("db_lir", "2010", "001", "100100"), dataset::FileError);
}

TEST_P(SnapshotTest, DetailTablesReadTheirOwnRowsByTable)
{
    insertStatementRow({"db_lir", "001", "2012", "414506", "销售费用", {{"fd_year", 720}, {"fd_month5", 60}}});
    insertStatementRow({"db_lirc", "001", "2012", "414506", "销售费用", {{"fd_month5", 240}}});
    insertStatementRow({"db_lirf", "001", "2012", "414506", "销售费用", {{"fd_year", 700}}});
    insertStatementRow({"db_lirf", "001", "2012", "414506", "销售费用", {{"fd_year", 1}}, "A"});
    insertStatementRow({"db_lirf", "002", "2012", "414506", "销售费用", {{"fd_year", 5}}});
    insertStatementRow({"Db_YingYeFY", "001", "2012", "414506", "销售费用", {{"fd_year", 650}}});
    insertStatementRow({"Db_YingYeFY", "001", "2012", "41450601", "工资", {{"fd_year", 300}}});
    EXPECT_THROW(insertStatementRow({"Db_YingYeFY", "001", "2012", "41450601", "工资", {{"fd_year", 300}}}),
                 appserver::ServerError);
    insertStatementRow({"db_lirfc", "001", "2012", "414506", "销售费用", {{"fd_month5", 230}}});

    EXPECT_EQ(CacheGroupStatements({QStringLiteral("001")}, false), 1);
    EXPECT_EQ(dataset::DataSet::loadFromFile(SnapshotFilePath(TSnapshotKind::ByTable)).rowCount(), 4);
    EXPECT_EQ(value("db_lir", "2012", "001", "414506"), 720);
    EXPECT_EQ(value("db_lirf", "2012", "001", "414506"), 700);
    EXPECT_EQ(value("DB_LIRF", "2012", "001", "414506"), 700);
    EXPECT_EQ(value("db_yingyefy", "2012", "001", "414506"), 650);
    EXPECT_EQ(value("Db_YingYeFY", "2012", "001", "41450601"), 300);
    EXPECT_EQ(value("db_lirf", "2012", "002", "414506"), 0);
    // Neither table sees the other's items, nor a main statement the detail rows.
    EXPECT_EQ(value("db_lirf", "2012", "001", "41450601"), 0);
    EXPECT_EQ(value("db_zich", "2012", "001", "41450601"), 0);
    // Outside cumulative mode the running totals are rows of their own, not in the snapshot.
    EXPECT_EQ(value("db_lirc", "2012", "001", "414506", "fd_month5"), 0);
    EXPECT_EQ(value("db_lirfc", "2012", "001", "414506", "fd_month5"), 0);

    EXPECT_EQ(CacheGroupStatements({QStringLiteral("001")}, true), 1);
    m_context.CumulativeMode = true;
    EXPECT_EQ(value("db_lirc", "2012", "001", "414506", "fd_month5"), 240);
    EXPECT_EQ(value("db_lir", "2012", "001", "414506", "fd_month5"), 240);
    EXPECT_EQ(value("db_lirfc", "2012", "001", "414506", "fd_month5"), 230);
    EXPECT_EQ(value("db_lirf", "2012", "001", "414506", "fd_month5"), 0);
}

// The members of a group are given for later: their rows stay out of the files and join the loaded
// copy at the first look-up of one of them, DBMXAll table by table.
TEST_P(SnapshotTest, LaterCompaniesJoinAtTheFirstLookUpOfOneOfThem)
{
    insertStatementRow({"db_zich", "001", "2010", "100100", "资产总计", {{"fd_year", 1}}});
    insertStatementRow({"db_zich", "002", "2010", "100100", "资产总计", {{"fd_year", 2}}});
    insertStatementRow({"db_lir", "003", "2010", "401003", "营业收入", {{"fd_year", 3}}});
    insertStatementRow({"db_lirf", "001", "2010", "414506", "销售费用", {{"fd_year", 4}}});
    insertStatementRow({"db_lirf", "002", "2010", "414506", "销售费用", {{"fd_year", 5}}});
    insertStatementRow({"Db_YingYeFY", "003", "2010", "414506", "销售费用", {{"fd_year", 6}}});
    const QStringList later{QStringLiteral("002"), QStringLiteral("003"), QStringLiteral("001")};
    EXPECT_EQ(CacheSnapshot(TSnapshotKind::Actual, SnapshotTables(TSnapshotKind::Actual, false), {QStringLiteral("001")},
                            later),
              1);
    EXPECT_EQ(CacheTableStatements({QStringLiteral("001")}, false, {}, later), 1);
    const QSet<QString> own{QStringLiteral("001")};
    const QSet<QString> all{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")};

    // The company's own look-ups, found or not, leave the others out.
    EXPECT_EQ(value("db_zich", "2010", "001", "100100"), 1);
    EXPECT_EQ(value("db_zich", "2010", "001", "999999"), 0);
    EXPECT_EQ(value("db_lirf", "2010", "001", "999999"), 0);
    EXPECT_EQ(companiesIn(snapshotCache().Data(TSnapshotKind::Actual)), own);
    EXPECT_EQ(companiesIn(snapshotCache().Data(TSnapshotKind::ByTable)), own);

    // One later company asked for brings all of them; the file keeps what was written.
    EXPECT_EQ(value("db_zich", "2010", "002", "100100"), 2);
    EXPECT_EQ(companiesIn(snapshotCache().Data(TSnapshotKind::Actual)), all);
    EXPECT_EQ(value("db_lir", "2010", "003", "401003"), 3);
    EXPECT_EQ(companiesIn(dataset::DataSet::loadFromFile(SnapshotFilePath(TSnapshotKind::Actual))), own);
    EXPECT_EQ(value("db_lirf", "2010", "003", "414506"), 0);
    EXPECT_EQ(companiesIn(snapshotCache().Data(TSnapshotKind::ByTable)),
              (QSet<QString>{QStringLiteral("001"), QStringLiteral("002")}))
        << "only db_lirf joined";
    EXPECT_EQ(value("db_lirf", "2010", "002", "414506"), 5);
    EXPECT_EQ(value("Db_YingYeFY", "2010", "003", "414506"), 6);
    EXPECT_EQ(snapshotCache().Data(TSnapshotKind::ByTable).rowCount(), 3);

    // Read again from the file, they join again; a newer snapshot has none of them.
    snapshotCache().Invalidate();
    EXPECT_EQ(value("db_zich", "2010", "002", "100100"), 2);
    CacheGroupStatements({QStringLiteral("001")}, false);
    EXPECT_EQ(value("db_zich", "2010", "002", "100100"), 0);
    EXPECT_EQ(value("db_lirf", "2010", "002", "414506"), 0);
    EXPECT_EQ(companiesIn(snapshotCache().Data(TSnapshotKind::Actual)), own);
}

// Whether the snapshot holds a figure is read from the row Value reads: no row or an empty cell is
// none, a stored 0 is one, and a later company's rows join first.
TEST_P(SnapshotTest, AFigureIsTheCellValueReadsUnlessItIsEmpty)
{
    insertStatementRow({"db_zich", "001", "2010", "100100", "资产总计", {{"fd_year", 0}}});
    insertStatementRow({"db_lir", "001", "2010", "401003", "营业收入", {{"fd_year", 99}}, "A"});
    insertStatementRow({"db_lir", "001", "2010", "401003", "营业收入", {{"fd_month1", 7}}, "1"});
    insertStatementRow({"db_zich", "002", "2010", "100100", "资产总计", {{"fd_year", 5}}});
    CacheSnapshot(TSnapshotKind::Actual, SnapshotTables(TSnapshotKind::Actual, false), {QStringLiteral("001")},
                  {QStringLiteral("002")});
    const auto figure = [](const char *Company, const char *Code, const char *Column) {
        return snapshotCache().Figure(TSnapshotKind::Actual, QString::fromUtf8(Code), QString::fromUtf8(Company),
                                      QStringLiteral("2010"), QString::fromUtf8(Column));
    };
    EXPECT_EQ(figure("001", "100100", "fd_year"), 0.0);
    EXPECT_EQ(figure("001", "100100", "fd_month1"), std::nullopt);
    EXPECT_EQ(figure("001", "401003", "fd_year"), std::nullopt) << "the system row's cell, not the auxiliary row's";
    EXPECT_EQ(value("db_lir", "2010", "001", "401003"), 0);
    EXPECT_EQ(figure("001", "401003", "fd_month1"), 7.0);
    EXPECT_EQ(figure("001", "999999", "fd_year"), std::nullopt);
    EXPECT_EQ(figure("002", "100100", "fd_year"), 5.0);
}

TEST_P(SnapshotTest, ADetailTableWithoutItsSnapshotIsAFileError)
{
    insertStatementRow({"db_lirf", "001", "2012", "414506", "销售费用", {{"fd_year", 700}}});
    SaveSnapshot(TSnapshotKind::Actual,
                 QueryStatementSnapshot(SnapshotTables(TSnapshotKind::Actual, false), {QStringLiteral("001")}));
    EXPECT_THROW(value("db_lirf", "2012", "001", "414506"), dataset::FileError);
    EXPECT_EQ(CacheTableStatements({QStringLiteral("001")}, false), 1);
    EXPECT_EQ(value("db_lirf", "2012", "001", "414506"), 700);
}

TEST_P(SnapshotTest, AColumnTheSnapshotLacksIsAnError)
{
    insertStatementRow({"db_zich", "001", "2010", "100100", "资产总计", {{"fd_year", 1}}});
    CacheGroupStatements({QStringLiteral("001")}, false);
    EXPECT_THROW(value("db_zich", "2010", "001", "100100", "fd_month13"), std::out_of_range);
    EXPECT_THROW(value("db_zich", "2010", "001", "999999", "fd_week"), std::out_of_range);
}

TEST_P(SnapshotTest, LookUpsUseTheLoadedCopyUntilTheFileIsRewritten)
{
    insertStatementRow({"db_zich", "001", "2010", "100100", "资产总计", {{"fd_year", 1}, {"fd_month1", 5}}});
    CacheGroupStatements({QStringLiteral("001")}, false);
    const quint64 loads = snapshotCache().LoadCount();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(value("db_zich", "2010", "001", "100100", i % 2 ? "fd_year" : "fd_month1"), i % 2 ? 1 : 5);
    EXPECT_EQ(snapshotCache().LoadCount(), loads) << "the rows written are kept, not loaded again";

    // Another form writes its own DBAll (the comparison does): read from then on.
    dataset::DataSet own({{QStringLiteral("fd_code"), dataset::FieldType::String},
                          {QStringLiteral("fd_ComCode"), dataset::FieldType::String},
                          {QStringLiteral("fd_Date"), dataset::FieldType::String},
                          {QStringLiteral("fd_year"), dataset::FieldType::String}});
    own.appendRow({QStringLiteral("100100"), QStringLiteral("002"), QStringLiteral("2010"), QStringLiteral("42.5")});
    own.appendRow({QStringLiteral("100200"), QStringLiteral("002"), QStringLiteral("2010"), QStringLiteral("n/a")});
    SaveSnapshot(TSnapshotKind::Actual, own);
    EXPECT_EQ(value("db_zich", "2010", "002", "100100"), 42.5);
    EXPECT_EQ(value("db_zich", "2010", "002", "100200"), 0);
    EXPECT_EQ(value("db_zich", "2010", "001", "100100"), 0);

    // A file replaced past SaveSnapshot is noticed after a short while.
    own.setValue(0, QStringLiteral("fd_year"), QStringLiteral("7"));
    own.saveToFile(SnapshotFilePath(TSnapshotKind::Actual));
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(value("db_zich", "2010", "002", "100100"), 7);

    // And the next snapshot write replaces it.
    CacheGroupStatements({QStringLiteral("001")}, false);
    EXPECT_EQ(value("db_zich", "2010", "002", "100100"), 0);
    EXPECT_EQ(value("db_zich", "2010", "001", "100100"), 1);
}

// The rows a snapshot write has just queried are read from memory, not loaded again from the file.
TEST_P(SnapshotTest, ASnapshotWrittenIsReadWithoutLoadingItsFileAgain)
{
    insertStatementRow({"db_zich", "001", "2010", "100100", "资产总计", {{"fd_year", 1}}});
    insertStatementRow({"db_lir", "001", "2010", "401003", "营业收入", {{"fd_year", 8}}});
    CacheGroupStatements({QStringLiteral("001")}, false);
    CacheGroupBudgets({QStringLiteral("001")}, false);
    const quint64 loads = snapshotCache().LoadCount();
    EXPECT_EQ(value("db_zich", "2010", "001", "100100"), 1);
    EXPECT_EQ(value("db_lir", "2010", "001", "401003"), 8);
    EXPECT_EQ(snapshotCache().LoadCount(), loads);
    // What is kept is what the file holds.
    snapshotCache().Invalidate();
    EXPECT_EQ(value("db_zich", "2010", "001", "100100"), 1);
    EXPECT_EQ(snapshotCache().LoadCount(), loads + 1);
}

// Rows are written while they are indexed; a write that fails keeps the copy loaded before.
TEST_P(SnapshotTest, AFailedWriteKeepsTheEarlierCopy)
{
    insertStatementRow({"db_zich", "001", "2010", "100100", "资产总计", {{"fd_year", 1}}});
    CacheGroupStatements({QStringLiteral("001")}, false);
    const quint64 loads = snapshotCache().LoadCount();
    dataset::DataSet other = QueryStatementSnapshot(SnapshotTables(TSnapshotKind::Actual, false), {QStringLiteral("001")});
    other.setValue(0, QStringLiteral("fd_year"), 9);
    {
        WriteLimit fullDisk(16);
        EXPECT_THROW(SaveSnapshot(TSnapshotKind::Actual, std::move(other)), dataset::FileError);
    }
    EXPECT_EQ(value("db_zich", "2010", "001", "100100"), 1);
    EXPECT_EQ(snapshotCache().LoadCount(), loads);
}

// A new snapshot frees the earlier one of its kind before its query (not two held at once): a
// query that fails then leaves the earlier file to be read again, and the other kinds stay loaded.
TEST_P(SnapshotTest, TheEarlierSnapshotIsFreedBeforeTheNextQueryAndReadAgainIfItFails)
{
    insertStatementRow({"db_zich", "001", "2010", "100100", "资产总计", {{"fd_year", 1}}});
    insertStatementRow({"db_zichy", "001", "2010", "100100", "资产总计", {{"fd_year", 3}}});
    CacheGroupStatements({QStringLiteral("001")}, false);
    CacheGroupBudgets({QStringLiteral("001")}, false);
    const quint64 loads = snapshotCache().LoadCount();
    EXPECT_THROW(CacheSnapshot(TSnapshotKind::Actual, {QStringLiteral("corp")}, {QStringLiteral("001")}),
                 std::invalid_argument);
    EXPECT_EQ(value("db_zichy", "2010", "001", "100100"), 3);
    EXPECT_EQ(snapshotCache().LoadCount(), loads) << "the budget snapshot stays loaded";
    EXPECT_EQ(value("db_zich", "2010", "001", "100100"), 1);
    EXPECT_EQ(snapshotCache().LoadCount(), loads + 1) << "the actual one was freed and is read from its file";
}

TEST_P(SnapshotTest, SnapshotFileRoundTripKeepsEveryColumnAndValue)
{
    insertStatementRow(
        {"db_zich", "001", "2010", "100100", "资产'总计", {{"fd_year", 123.456789}, {"fd_demi2", -0.5}}});
    insertStatementRow({"db_lir", "001", "2010", "401003", "营业收入", {{"fd_month12", 1e9}}, "A"});
    const dataset::DataSet queried =
        QueryStatementSnapshot(SnapshotTables(TSnapshotKind::Actual, false), {QStringLiteral("001")});
    SaveSnapshot(TSnapshotKind::Actual, queried);
    const dataset::DataSet loaded = dataset::DataSet::loadFromFile(SnapshotFilePath(TSnapshotKind::Actual));
    EXPECT_TRUE(loaded == queried);
    ASSERT_EQ(loaded.rowCount(), 2);
    for (const char *column : {"fd_code", "fd_name", "fd_date", "fd_comcode", "fd_flag", "PropertyCode", "fd_month1",
                               "fd_month12", "fd_quarter4", "fd_demi1", "fd_demi2", "fd_year"})
        EXPECT_TRUE(loaded.hasField(QString::fromLatin1(column))) << column;
    EXPECT_EQ(value("db_zich", "2010", "001", "100100", "fd_demi2"), -0.5);
    EXPECT_NEAR(value("db_zich", "2010", "001", "100100"), 123.456789, 1e-9);
    EXPECT_EQ(value("db_lir", "2010", "001", "401003", "fd_month12"), 1e9);
    EXPECT_EQ(value("db_lir", "2010", "001", "401003", "fd_month11"), 0);
}

TEST_P(SnapshotTest, TablesOutsideTheSchemaAreRefused)
{
    EXPECT_THROW(QueryStatementSnapshot({QStringLiteral("db_zich; drop table corp")}, {QStringLiteral("001")}),
                 std::invalid_argument);
    EXPECT_THROW(QueryStatementSnapshot({QStringLiteral("corp")}, {QStringLiteral("001")}), std::invalid_argument);
    // No company: an empty snapshot, not an SQL error.
    EXPECT_EQ(CacheGroupStatements({}, false), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, SnapshotTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
