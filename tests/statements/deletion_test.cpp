/*
 * These tests exercise the deletion of statement data through DeleteStatementData,
 * LoadDeletionYears and DeleteItemRows, checking both the returned outcome and what is left in the
 * tables. SetUp fills three statement tables with identical rows for two years, and Request builds
 * a deletion by the company's creator, which each test then adjusts. Expected counts are absolute,
 * so they depend on exactly the rows SetUp inserts. Each test runs once for every engine that
 * testEngines() returns.
 */
#include "statements/data_deletion.h"

#include "statements_fixture.h"

#include <gtest/gtest.h>

using namespace statements;

namespace {


} // namespace

class DeletionTest : public StatementsDbTest {
protected:
    void SetUp() override
    {
        StatementsDbTest::SetUp();
        // Three tables, two years and two codes give 12 rows, so each table holds 2 rows per year.
        // The distinct figures 1, 2 and 3 let a test tell which period column was touched.
        for (const char *table : {"db_zich", "db_lir", "db_xianj"})
            for (const char *year : {"2008", "2009"})
                for (const char *code : {"100100", "330100"})
                    InsertRow(QString::fromLatin1(table), kCompany, QString::fromLatin1(year), QString::fromLatin1(code),
                              QString(), QStringLiteral("1"),
                              {QStringLiteral("fd_month1"), QStringLiteral("fd_month2"), QStringLiteral("fd_year")},
                              {1.0, 2.0, 3.0});
        // A row of another company in a year that gets deleted, there to show that the deletion is
        // limited by company code.
        InsertRow(QStringLiteral("db_zich"), QStringLiteral("000999"), QStringLiteral("2009"), QStringLiteral("100100"),
                  QString(), QStringLiteral("1"), {QStringLiteral("fd_year")}, {3.0});
        // One matching row per table for two of the three tables. These rows carry no year, only
        // the table and the company.
        Tdm::ExecSQL(QStringLiteral("insert into db_peibiao (fd_biao, fd_code) values (?, ?), (?, ?)"),
                     {QStringLiteral("db_zich"), kCompany, QStringLiteral("db_lir"), kCompany});
    }

    // Leaves wholeYear and periodBoxes for the caller to set. The creator is the current user, so
    // the ownership check passes unless a test changes it.
    DeletionRequest Request(const QStringList &Tables, const QStringList &Years)
    {
        DeletionRequest r;
        r.companyCode = kCompany;
        r.companyName = QStringLiteral("华兴公司");
        r.companyCreator = CurUser().Id;
        r.tables = Tables;
        r.years = Years;
        return r;
    }
    static int Rows(const char *Table, const char *Year)
    {
        // The table name is concatenated because SQL placeholders can bind values but not
        // identifiers.
        return Count(QStringLiteral("select count(*) from ") + QLatin1String(Table)
                         + QStringLiteral(" where fd_comcode=? and fd_date=?"),
                     {kCompany, QString::fromLatin1(Year)});
    }
    static int LogRows() { return Count(QStringLiteral("select count(*) from t_log")); }
};

TEST_P(DeletionTest, WholeYearGoesWithItsImportMatchingAndIsLogged)
{
    // The year is given with its 年 suffix while the rows store plain 2009, so the suffix must not
    // stop the match.
    DeletionRequest r = Request({QStringLiteral("db_zich"), QStringLiteral("db_lir")}, {QStringLiteral("2009年")});
    r.wholeYear = true;
    // With wholeYear set, a ticked period box does not narrow the deletion: the rows disappear
    // instead of having one column zeroed.
    r.periodBoxes = {1};
    EXPECT_EQ(DeleteStatementData(r), DeletionOutcome::Deleted);
    EXPECT_EQ(Rows("db_zich", "2009"), 0);
    EXPECT_EQ(Rows("db_lir", "2009"), 0);
    EXPECT_EQ(Rows("db_xianj", "2009"), 2);
    EXPECT_EQ(Value("db_zich", kCompany, "2008", "100100", "fd_month1"), 1.0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_zich where fd_comcode=?"), {QStringLiteral("000999")}), 1);
    // The matching goes even though 2008 rows remain in both tables, since it belongs to the table
    // and company and not to a year.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_peibiao")), 0);

    const dataset::DataSet log = Tdm::OpenSQL(QStringLiteral("select loginfo, logtype, userid from t_log"));
    // Two tables deleted in one request still produce a single log entry.
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.asString(0, 0), QStringLiteral("删除华兴公司数据"));
    EXPECT_EQ(log.asString(0, 1), QStringLiteral("3"));
    EXPECT_EQ(log.asString(0, 2), QStringLiteral("u07"));
    EXPECT_EQ(deletionDoneText(), QStringLiteral("数据删除完成！"));
}

TEST_P(DeletionTest, PeriodColumnsOfTheChosenYearsBecomeZero)
{
    DeletionRequest r = Request({QStringLiteral("db_lir"), QStringLiteral("db_xianj")},
                                {QStringLiteral("2008"), QStringLiteral("2009")});
    // Boxes count from 1 in period column order: 2 is fd_month2 and 19 is fd_year, the last of the
    // 19 columns.
    r.periodBoxes = {2, 19};
    EXPECT_EQ(DeleteStatementData(r), DeletionOutcome::Deleted);
    for (const char *table : {"db_lir", "db_xianj"}) {
        for (const char *year : {"2008", "2009"}) {
            EXPECT_EQ(Value(table, kCompany, year, "330100", "fd_month1"), 1.0);
            EXPECT_EQ(Value(table, kCompany, year, "330100", "fd_month2"), 0.0);
            EXPECT_EQ(Value(table, kCompany, year, "330100", "fd_year"), 0.0);
        }
    }
    EXPECT_EQ(Value("db_zich", kCompany, "2009", "330100", "fd_year"), 3.0);
    // Zeroing periods keeps the rows, and the import matching stays with them.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_peibiao")), 2);
}

TEST_P(DeletionTest, NothingRunsWithoutATableOrAYear)
{
    DeletionRequest r = Request({QStringLiteral("db_zich")}, {});
    r.wholeYear = true;
    EXPECT_EQ(DeleteStatementData(r), DeletionOutcome::NothingChecked);
    r = Request({}, {QStringLiteral("2009")});
    r.wholeYear = true;
    EXPECT_EQ(DeleteStatementData(r), DeletionOutcome::NothingChecked);
    EXPECT_EQ(Rows("db_zich", "2009"), 2);
    EXPECT_EQ(LogRows(), 0);
}

TEST_P(DeletionTest, OnlyTheCreatorOrAManagerMayDelete)
{
    DeletionRequest r = Request({QStringLiteral("db_zich")}, {QStringLiteral("2009")});
    r.wholeYear = true;
    // This differs from the current user's id, so only manager rights can let the deletion
    // through.
    r.companyCreator = -1; // a shared company
    try {
        DeleteStatementData(r);
        ADD_FAILURE();
    } catch (const StatementError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("您不能删除别人的数据。"));
    }
    EXPECT_EQ(Rows("db_zich", "2009"), 2);
    FuserInf manager = CurUser();
    // The request still names -1 as creator, so the manager status alone makes the same deletion
    // succeed.
    manager.ManageStatus = 1;
    EXPECT_EQ(DeleteStatementData(r, manager), DeletionOutcome::Deleted);
    EXPECT_EQ(Rows("db_zich", "2009"), 0);

    r.tables = {QStringLiteral("db_zichy")}; // not one of the form's tables
    EXPECT_THROW(DeleteStatementData(r), StatementError);
}

TEST_P(DeletionTest, AFailureLeavesEveryTableAsItWas)
{
    // Only the delete of db_lir's matching row is refused, so whatever the deletion had already
    // done by then must be rolled back, log entry included.
    FailOn(QStringLiteral("db_peibiao"), QStringLiteral("delete"), QStringLiteral("row.fd_biao='db_lir'"));
    DeletionRequest r = Request({QStringLiteral("db_zich"), QStringLiteral("db_lir")}, {QStringLiteral("2009")});
    r.wholeYear = true;
    EXPECT_THROW(DeleteStatementData(r), appserver::ServerError);
    EXPECT_EQ(Rows("db_zich", "2009"), 2);
    EXPECT_EQ(Rows("db_lir", "2009"), 2);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_peibiao")), 2);
    EXPECT_EQ(LogRows(), 0);
}

TEST_P(DeletionTest, YearsOfATableAndTheGridsItemDeletion)
{
    // Each year is listed once, in ascending order, although two codes share it.
    EXPECT_EQ(LoadDeletionYears(QStringLiteral("db_xianj"), kCompany),
              (QStringList{QStringLiteral("2008"), QStringLiteral("2009")}));
    EXPECT_TRUE(LoadDeletionYears(QStringLiteral("db_xianjc"), kCompany).isEmpty());

    InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2008"), QStringLiteral("401003"),
              QStringLiteral("营业收入"), QStringLiteral("1"));
    InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2009"), QStringLiteral("401003"),
              QStringLiteral("营业收入"), QStringLiteral("1"));
    // The last field is the item name. Two blanks count as no name, so the call returns false and
    // all 6 rows (4 from SetUp, 2 added above) stay.
    ItemRowsDeletion item{QStringLiteral("db_lir"), kCompany, QStringLiteral("华兴公司"), CurUser().Id,
                          QStringLiteral("  ")};
    EXPECT_FALSE(DeleteItemRows(item));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_lir")), 6);
    item.name = QStringLiteral("营业收入");
    // The request has no year, so the item's rows of both 2008 and 2009 go: 6 - 2 = 4.
    EXPECT_TRUE(DeleteItemRows(item));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_lir")), 4);
    EXPECT_EQ(rowDeletionQuestion(QStringLiteral("营业收入")),
              QStringLiteral("确定要删除＜   营业收入   ＞吗？\r\r它的删除可能影响后面的分析"));
}

// A name is compared as the imports read it: a mark U+FEFF/U+FFFE stored in front of it (PostgreSQL
// kept the previous version's) or given is no part of it; the other names' rows stay.
TEST_P(DeletionTest, AnItemNameStoredOrGivenWithAMarkFindsItsRows)
{
    const QString mark(QChar(0xFEFF));
    const struct {
        const char *what;
        QString stored, given;
    } cases[] = {
        {"stored with a mark", mark + QStringLiteral("导入项目"), QStringLiteral("导入项目")},
        {"given with a mark before a blank", QStringLiteral("导入项目"), mark + QStringLiteral(" 导入项目")},
        {"given with the reversed mark", QStringLiteral("导入项目"), QString(QChar(0xFFFE)) + QStringLiteral("导入项目")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the table makes the counts below absolute: 2 rows of the item plus 1 of another
        // item, of which 1 must survive.
        Tdm::ExecSQL(QStringLiteral("delete from db_lir"));
        for (const char *year : {"2008", "2009"})
            InsertRow(QStringLiteral("db_lir"), kCompany, QString::fromLatin1(year), QString(), c.stored, QStringLiteral("1"));
        InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2009"), QStringLiteral("401003"),
                  QStringLiteral("营业收入"), QStringLiteral("1"));
        ItemRowsDeletion item{QStringLiteral("db_lir"), kCompany, QStringLiteral("华兴公司"), CurUser().Id, c.given};
        EXPECT_TRUE(DeleteItemRows(item));
        EXPECT_EQ(Count(QStringLiteral("select count(*) from db_lir")), 1);
        // A name of a mark alone is blank.
        item.name = mark;
        EXPECT_FALSE(DeleteItemRows(item));
        EXPECT_EQ(Count(QStringLiteral("select count(*) from db_lir")), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DeletionTest, ::testing::ValuesIn(testEngines()), EngineParamName());
