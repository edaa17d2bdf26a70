/*
 * Runs the database layer, and the Co services above it, against real databases: the parameterized
 * tests once for each engine that testEngines() returns, the plain ones at the end on their own
 * setup. The fixture starts a TestDatabase before each test, and the tests then reach it through
 * AppServer, either as SQL on db() or through a service such as CoAnalyseData. The upgrade tests
 * first put tables back to the state of an older version, then rewind the version and restart,
 * some of them twice so that a repeated upgrade is seen to change nothing more. The sample and
 * disk tests check what is loaded or said, and the last tests cover creation, reopening and file
 * permissions.
 */
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/errors.h"
#include "appserver/interfaces.h"
#include "appserver/password_store.h"
#include "appserver/schema_def.h"
#include "appserver/seed_data.h"
#include "appserver/sql_driver.h"
#include "sample_company.h"
#include "platform/home_folder.h"
#include "test_database.h"
#include "write_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace appserver;

namespace {

// An empty result means that no ServerError came, so a refusal with an empty message would look
// like success. Exceptions of other types pass through and fail the test.
QString failureOf(const std::function<void()> &Action)
{
    try {
        Action();
    } catch (const ServerError &e) {
        return e.message();
    }
    return {};
}

// A cash row of company 000777 for 2012: the second one of the same item is refused by the key.
void insertCash(const QString &Name)
{
    // Just the name varies between calls; the company, year, item code and flag are fixed, so a
    // second call meets the same key whatever name it brings.
    AppServer::database().execute(QStringLiteral("insert into db_zich (fd_comcode, fd_date, fd_code, fd_name, fd_flag) "
                                "values ('000777', '2012', '111001', ?, '1')"),
                 {Name});
}

// Gives the permission bits alone, without the file type. A path that cannot be read gives 0,
// which matches none of the modes expected below, so a missing file fails the check instead of
// passing it.
mode_t modeOf(const QString &Path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(Path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

} // namespace

// Each test has a database of its own, so rows left by one test never reach another. db() asks
// AppServer at each call and keeps no reference, which lets the tests go on using it after
// rewindAndRestart has started the server again.
class DatabaseTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
    }
    // Destroys the test's database here, before the fixture object itself goes.
    void TearDown() override { m_db.reset(); }
    Database &db() { return AppServer::database(); }

    std::unique_ptr<TestDatabase> m_db;
};

// Takes the list of expected tables from schemaTables(), so a table added to the schema is checked
// without a change here. The seed rows are checked by a few known items and by lower bounds on the
// row counts, which leaves room for more items.
TEST_P(DatabaseTest, NewDatabaseHasEveryTableAndTheSeedRows)
{
    for (const TableDef &t : schemaTables())
        EXPECT_TRUE(db().tableExists(t.name)) << t.name.toStdString();
    EXPECT_EQ(db().schemaVersion(), currentSchemaVersion());

    const auto items = db().query("select itemid, itemname, yitem from db_zich_list1 where itemid = ?", {"100100"});
    ASSERT_EQ(items.rowCount(), 1);
    EXPECT_EQ(items.asString(0, "itemname"), "资产总计");
    EXPECT_EQ(items.asString(0, "yitem"), "资产合计");
    // Lower bounds, not exact counts: they catch a seed list that is missing or cut short.
    EXPECT_GT(db().query("select * from db_lir_list1").rowCount(), 20);
    EXPECT_GT(db().query("select * from db_xianj_list1").rowCount(), 30);

    const auto admin = CoUserManage::Create()->GetUserList();
    ASSERT_EQ(admin.rowCount(), 1);
    EXPECT_EQ(admin.asString(0, "Name"), "总掌柜");
    EXPECT_EQ(admin.asString(0, "bianma"), "admin");
    EXPECT_EQ(admin.asString(0, "Jibie"), "1");
    EXPECT_EQ(admin.asInteger(0, "ManageStatus"), 1);
    // No password is stored in a form that could be read back.
    EXPECT_TRUE(isPasswordHash(admin.asString(0, "PassWord")));

    const auto rights = CoUserManage::Create()->GetRightList();
    EXPECT_GT(rights.rowCount(), 0);
    // The administrator must hold as many grants as there are rights. A right added to the seed
    // without its grant makes the two counts differ.
    const auto granted = db().query("select count(*) from userright where userid = ?", {"admin"});
    EXPECT_EQ(granted.asInteger(0, 0), rights.rowCount());
}

TEST_P(DatabaseTest, AnOlderDatabaseIsUpgradedToTheTablesOfANewOne)
{
    // Before version 6 there was no right for 数据管理 → 备份还原; the administrator is granted the new one.
    db().execute("delete from userright where rightid in (select id from \"right\" where ComponentName = 'mnuBackup')");
    // The grants go first because they are found through these rows; in the other order the
    // subquery would find nothing and the old grants would stay behind.
    db().execute("delete from \"right\" where ComponentName = 'mnuBackup'");
    // From version 1 the later upgrade steps run over tables that already have their present form,
    // so a step must cope with tables, columns and rows that are there already.
    m_db->rewindAndRestart(1);
    // The join gives one row only if the right was added once and granted to one user; a missing
    // grant gives 0 rows, a doubled one 2.
    const auto backupRight = db().query("select r.RightName, u.userid from \"right\" r join userright u on u.rightid = r.id "
                                        "where r.ComponentName = 'mnuBackup'");
    ASSERT_EQ(backupRight.rowCount(), 1);
    EXPECT_EQ(backupRight.asString(0, 0), "数据管理-备份还原");
    EXPECT_EQ(backupRight.asString(0, 1), "admin");
    for (const TableDef &t : schemaTables()) {
        EXPECT_TRUE(db().tableExists(t.name)) << t.name.toStdString();
        const QStringList columns = db().tableColumns(t.name);
        // Column names are compared in lower case, since the definitions may spell them with
        // capitals.
        for (const ColumnDef &c : t.columns)
            EXPECT_TRUE(columns.contains(c.name.toLower())) << t.name.toStdString() << "." << c.name.toStdString();
    }
    EXPECT_EQ(db().schemaVersion(), currentSchemaVersion());
}

TEST_P(DatabaseTest, TheUpgradeGivesTheAdministratorTheIndicatorEntriesOnce)
{
    const QStringList components{"mnuIndicatorOutput", "N55", "N56", "N_ShangShiFX", "N_GuoZiWeiFX"};
    // Counts the administrator's grants for one menu component: 0 means the grant is missing, 2
    // that the right or its grant was added twice.
    const auto held = [this](const QString &component) {
        return db().query("select count(*) from userright u, \"right\" r where u.rightid = r.id and u.userid = ? "
                          "and r.ComponentName = ?",
                          {"admin", component})
            .asInteger(0, 0);
    };
    // The new database is checked first, so that the upgrade below is held to the same result.
    for (const QString &component : components)
        EXPECT_EQ(held(component), 1) << component.toStdString();
    // A database of the version before: the menu 指标输出 and its entries had no rights.
    for (const QString &component : components) {
        db().execute("delete from userright where rightid in (select id from \"right\" where ComponentName = ?)",
                     {component});
        db().execute("delete from \"right\" where ComponentName = ?", {component});
    }
    // The first pass adds the missing rights. The second rewinds the version with the rights in
    // place, where a step that inserts without looking would bring the counts to 2.
    for (int pass = 0; pass < 2; ++pass) {
        m_db->rewindAndRestart(14);
        for (const QString &component : components) {
            EXPECT_EQ(db().query("select count(*) from \"right\" where ComponentName = ?", {component}).asInteger(0, 0), 1);
            EXPECT_EQ(held(component), 1) << component.toStdString();
        }
    }
    // Grants name a right by its id, so a right added by the upgrade must not take an id in use;
    // otherwise one grant would open two entries.
    EXPECT_EQ(db().query("select count(distinct id) from \"right\"").asInteger(0, 0),
              db().query("select count(*) from \"right\"").asInteger(0, 0));
}

// A database made before the master tree held 毛利分析, 期间费用分析 and 自定义费用分析 gets them in
// place; the built-in models, a user's model and the default flag keep their items and order.
TEST_P(DatabaseTest, TheUpgradeCompletesTheMasterTreeAndMovesTheModelsWithIt)
{
    // Writes each row as its five values with a space between, such as "我的 7003 40 37 1", so whole
    // trees compare as string lists. The condition is pasted into the SQL, so it must be fixed
    // text.
    const auto rows = [this](const QString &where) {
        const dataset::DataSet d = db().query("select TemplateName, itemid, SelfID, ParentID, flag from ReportTemplate "
                                              "where " + where + " order by TemplateName, SelfID");
        QStringList out;
        for (int r = 0; r < d.rowCount(); ++r)
            out << QStringList{d.asString(r, 0), d.asString(r, 1), d.asString(r, 2), d.asString(r, 3), d.asString(r, 4)}.join(' ');
        return out;
    };
    // Taken before the tree is cut back: the upgraded tree must come out equal to the one a new
    // database gets.
    const QStringList fresh = rows("userid = '0'");
    ASSERT_EQ(db().query("select count(*) from ReportTemplate where TemplateName = 'System'").asInteger(0, 0), 101);

    // The tree as it was: the six items absent, every position after them six lower.
    db().execute("delete from ReportTemplate where TemplateName = 'System' and itemid in (4000, 15000, 15001, 15002, "
                 "15003, 16000)");
    // Positions 23 to 28 are the ones given up, so an item at 29 moves to 23 while 22 and below
    // stay. There is no condition on the template, because the models use the positions of the
    // master tree and have to move with it.
    db().execute("update ReportTemplate set SelfID = SelfID - 6 where SelfID > 22");
    // Parents are moved by their own value, not with their row: an item after position 22 can have
    // a parent before it, which must stay.
    db().execute("update ReportTemplate set ParentID = ParentID - 6 where ParentID > 22");
    // A changed default flag, so the upgrade is seen to keep it and not to write the seed's value
    // back.
    db().execute("update ReportTemplate set flag = '1' where TemplateName = 'System'");
    // A user's model in the old positions. 收入分析 at 9 lies before the gap and must stay there; 速动比率
    // at 34 under 31 must become 40 under 37, and 杜邦分析 must go from 91 to 97.
    for (const QVariantList &r : QList<QVariantList>{{"偿债能力分析", 1, 7000, 31, 0}, {"速动比率", 2, 7003, 34, 31},
                                                     {"收入分析", 1, 2000, 9, 0}, {"杜邦分析", 1, 14000, 91, 0}})
        db().execute("insert into ReportTemplate (UserID, TemplateName, ItemName, Type, LevelID, ItemID, SelfID, ParentID, "
                     "Edition, flag) values ('7', '我的', ?, 'C', ?, ?, ?, ?, '1', '1')",
                     r);
    // On the second pass the six items are present already. A step that moved positions regardless
    // would send 37 on to 43.
    for (int pass = 0; pass < 2; ++pass) {
        m_db->rewindAndRestart(16);
        QStringList expected = fresh;
        // The flag is the last field and one character long, so replacing the last character of
        // the text sets the flag expected for the master tree.
        for (QString &row : expected)
            if (row.startsWith("System "))
                row.replace(row.size() - 1, 1, "1");
        EXPECT_EQ(rows("userid = '0'"), expected);
        EXPECT_EQ(rows("userid = '7'"), (QStringList{"我的 2000 9 0 1", "我的 7000 37 0 1", "我的 7003 40 37 1",
                                                    "我的 14000 97 0 1"}));
    }
}

// Nothing could tick an item of the expense tables or of the user-defined items before version 18,
// nor of the revenue details before version 19: a company without any tick in such a table gets
// every item ticked, as a new item is; a company that ticked by hand keeps its choice; the template
// rows and the other tables stay as they were.
TEST_P(DatabaseTest, TheUpgradeTicksTheExpenseItemsNoneCouldTick)
{
    // Adds one item with the given mark. The table name is pasted and the rest bound; the code
    // follows from the id, so item 2 has the code 100002.
    const auto add = [this](const QString &Table, const QString &Company, int Id, const QVariant &Mark) {
        db().execute("insert into " + Table + " (Fd_selfID, fd_ParaentID, fd_code, fd_name, fd_comcode, Fd_checked) "
                     "values (?, 0, ?, '项目', ?, ?)",
                     {Id, QString::number(100000 + Id), Company, Mark});
    };
    // A null of string type, stored as NULL. Item 1 of C1 gets this and item 2 an empty string,
    // because both forms have to count as not ticked.
    const QVariant none(QMetaType::fromType<QString>());
    const QVariant ticked(QStringLiteral("a"));
    // db_lirf_list and db_chengben_list are in the list as controls: they get the same unticked
    // rows, and the upgrade must leave them alone.
    for (const char *t : {"db_guanlify_list", "db_yingyefy_list", "db_CaiWufy_list", "db_common_list", "db_lirf_list",
                          "db_shouru_list", "db_chengben_list"}) {
        add(t, "C1", 1, none);
        add(t, "C1", 2, QStringLiteral(""));
    }
    add("db_guanlify_list", "C2", 1, ticked); // chosen by hand: item 2 stays out
    add("db_guanlify_list", "C2", 2, none);
    const auto marks = [this](const QString &Table) {
        // NULL and an empty mark read the same here: both end in a bare slash, as in "C2/2/",
        // while a ticked item ends in "/a".
        const dataset::DataSet d = db().query("select fd_comcode, Fd_selfID, Fd_checked from " + Table
                                              + " order by fd_comcode, Fd_selfID");
        QStringList out;
        for (int r = 0; r < d.rowCount(); ++r)
            out << d.asString(r, 0) + u'/' + d.asString(r, 1) + u'/' + d.asString(r, 2);
        return out;
    };
    add("db_shouru_list", "C2", 1, ticked);
    add("db_shouru_list", "C2", 2, none);
    // A template row without a tick: the step must pass over it even though its table has no
    // ticked System row.
    add("db_shouru_list", "System", 1, none);
    // Recorded after all rows are added and before the first restart, so any later difference
    // comes from the upgrade.
    const QStringList untouchedProfit = marks("db_lirf_list");
    const QStringList untouchedCost = marks("db_chengben_list");
    for (int pass = 0; pass < 2; ++pass) {
        // Starting from 17 covers both steps, that of the expense tables and that of the revenue
        // details.
        m_db->rewindAndRestart(17);
        // C1 had no tick and gets both. C2 had ticked item 1, so its item 2 stays out, on the
        // second pass too. The System row was not added by this test but came with the new
        // database.
        EXPECT_EQ(marks("db_guanlify_list"), (QStringList{"C1/1/a", "C1/2/a", "C2/1/a", "C2/2/", "System/1/"}));
        // Only C1's rows are looked at, since these tables also hold template rows whose number
        // does not matter here.
        for (const char *t : {"db_yingyefy_list", "db_CaiWufy_list", "db_common_list"})
            EXPECT_EQ(marks(t).filter("C1/"), (QStringList{"C1/1/a", "C1/2/a"})) << t;
        EXPECT_EQ(marks("db_CaiWufy_list").filter("System/"), (QStringList{"System/1/", "System/2/"}));
        EXPECT_EQ(marks("db_lirf_list"), untouchedProfit);
        EXPECT_EQ(marks("db_shouru_list"), (QStringList{"C1/1/a", "C1/2/a", "C2/1/a", "C2/2/", "System/1/"}));
        EXPECT_EQ(marks("db_chengben_list"), untouchedCost);
    }
}

// The lists are compared with their order, not as sets, so a column added to one statement table
// has to be added to the others at the same place.
TEST_P(DatabaseTest, StatementTablesShareOneColumnList)
{
    const QStringList reference = db().tableColumns("db_zich");
    EXPECT_EQ(reference.first(), "id");
    EXPECT_EQ(reference.last(), "fd_year");
    for (const QString &t : statementTableNames()) {
        QStringList cols = db().tableColumns(t);
        // This table alone may have fd_change besides the shared columns; it is taken out before
        // the comparison.
        if (t == "variant")
            cols.removeAll("fd_change");
        EXPECT_EQ(cols, reference) << t.toStdString();
    }
}

// Values that would change a statement pasted into SQL text must arrive as data.
TEST_P(DatabaseTest, HostileValuesRoundTripThroughEveryOperation)
{
    // Quotes, comment marks, a tab and the empty text. The semicolon matters too, because ExecSQL
    // accepts several statements in one text and must not split at one inside a value.
    const QStringList hostile{"O'Brien", "a;b", "--x", "/* c */", "'); delete from t_log; --", "汇总\t'\"", ""};
    auto data = CoAnalyseData::Create();
    for (const QString &v : hostile)
        data->ExecSQL("insert into t_log (loginfo, logdate, userid, username, logtype, orgid, orgname) "
                      "values (?, '2024-01-01 00:00', ?, ?, '1', 0, ?)",
                      {v, v, v, v});

    // A condition that is never true gives the columns of t_log without rows: an empty packet of
    // the right shape for ApplyData.
    dataset::DataSet packet = data->OpenSQL("select * from t_log where 1=0");
    for (int i = 0; i < hostile.size(); ++i) {
        packet.appendRow();
        packet.setValue(i, "loginfo", hostile[i]);
        packet.setValue(i, "userid", "applied");
        packet.setValue(i, "logtype", "4");
    }
    // ApplyData reports how many rows it wrote, here one for each value in the list.
    EXPECT_EQ(data->ApplyData("t_log", packet), hostile.size());

    for (const QString &v : hostile) {
        const auto rows = data->OpenSQL("select loginfo, username from t_log where loginfo = ?", {v});
        // One row came from ExecSQL and one from ApplyData. Fewer than two means that one of the
        // two ways changed the value, or that the bound comparison did not find it.
        ASSERT_EQ(rows.rowCount(), 2) << v.toStdString();
        EXPECT_EQ(rows.asString(0, "loginfo"), v);
    }
    // Seven values written in two ways make 14 rows. The count shows that the delete inside one of
    // the values was stored and not run, and it is read through another service to show that both
    // use one database.
    EXPECT_EQ(CoCorp::Create()->OpenSQL("select count(*) from t_log").asInteger(0, 0), 2 * hostile.size());
}

TEST_P(DatabaseTest, StatementsSentTogetherCommitOrFailTogether)
{
    auto data = CoAnalyseData::Create();
    // The values are handed out in order across the semicolon: 501 and 甲 go to the insert, 乙 and
    // 501 to the update.
    data->ExecSQL("insert into t_org (orgid, orgname) values (?, ?); update t_org set orgname = ? where orgid = ?",
                  {501, "甲", "乙", 501});
    EXPECT_EQ(data->OpenSQL("select orgname from t_org where orgid = ?", {501}).asString(0, 0), "乙");

    // The first insert is valid by itself and the second statement fails. Without a shared
    // transaction row 502 would stay.
    EXPECT_THROW(data->ExecSQL("insert into t_org (orgid, orgname) values (?, ?); insert into no_such_table values (1)",
                               {502, "丙"}),
                 ServerError);
    EXPECT_EQ(data->OpenSQL("select * from t_org where orgid = ?", {502}).rowCount(), 0);

    // The connection is usable again after the failed unit.
    data->ExecSQL("insert into t_org (orgid, orgname) values (?, ?)", {503, "丁"});
    EXPECT_EQ(data->OpenSQL("select * from t_org where orgid = ?", {503}).rowCount(), 1);
}

// Fields are looked up by name, so two columns called fd_year could not be told apart; the second
// one becomes fd_year_1.
TEST_P(DatabaseTest, ColumnsOfOneNameFromAJoinAreNumbered)
{
    auto data = CoAnalyseData::Create();
    data->ExecSQL("insert into db_public (fd_code, fd_year) values ('1', 5); insert into db_public_two (fd_code, fd_year) values ('1', 3)");
    const auto rows = data->OpenSQL("select db_public.fd_year, db_public_two.fd_year from db_public, db_public_two "
                                    "where db_public.fd_code = db_public_two.fd_code");
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_DOUBLE_EQ(rows.asFloat(0, "fd_year"), 5);
    EXPECT_DOUBLE_EQ(rows.asFloat(0, "fd_year_1"), 3);
}

// Callers look up fields before they know whether there are rows, so an empty result must still
// carry its columns. The lookup ignores case.
TEST_P(DatabaseTest, EmptyResultKeepsTheQueryColumns)
{
    const auto rows = CoAnalyseData::Create()->OpenSQL("select fd_code, fd_year from db_lir where fd_comcode = ?", {"none"});
    EXPECT_EQ(rows.rowCount(), 0);
    ASSERT_EQ(rows.fieldCount(), 2);
    EXPECT_TRUE(rows.hasField("FD_CODE"));
}

TEST_P(DatabaseTest, AmountsAndCodesKeepTheirValue)
{
    auto data = CoAnalyseData::Create();
    data->ExecSQL("insert into db_zich (fd_code, fd_name, fd_date, fd_comcode, fd_flag, fd_year, fd_month1) "
                  "values (?, ?, ?, ?, '1', ?, ?)",
                  {"111001", "货币资金", "2024", "001", 12345678.12, -0.01});
    // The same item for company 1, beside company 001. If codes were compared as numbers the two
    // would be one company and the select below would return two rows.
    data->ExecSQL("insert into db_zich (fd_code, fd_name, fd_date, fd_comcode, fd_flag, fd_year) values (?, ?, ?, ?, '1', ?)",
                  {"111001", "货币资金", "2024", "1", 7});
    const auto rows = data->OpenSQL("select * from db_zich where fd_comcode = ?", {"001"});
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_DOUBLE_EQ(rows.asFloat(0, "fd_year"), 12345678.12);
    EXPECT_DOUBLE_EQ(rows.asFloat(0, "fd_month1"), -0.01);
    // A month that was never written reads as null, not as 0: no figure and a figure of zero are
    // different things.
    EXPECT_TRUE(rows.isNull(0, rows.fieldIndex("fd_month2")));
    EXPECT_EQ(rows.asString(0, "fd_code"), "111001");
}

TEST_P(DatabaseTest, ReadsEveryRowWithItsValuesAndKinds)
{
    auto data = CoAnalyseData::Create();
    // The names go round in threes, null, empty, text, and the figures alternate between whole and
    // broken: row 4 has an empty name and 4, row 5 has 利润 and 5.25.
    for (int i = 0; i < 300; ++i)
        data->ExecSQL("insert into db_lir (fd_code, fd_name, fd_date, fd_comcode, fd_year) values (?, ?, ?, ?, ?)",
                      {QString::number(i), i % 3 == 0 ? QVariant() : QVariant(i % 3 == 1 ? "" : "利润"), "2024", "001",
                       i % 2 == 0 ? QVariant(i) : QVariant(i + 0.25)});
    // The window count puts the total of 300 on every row, an integer column that must read the
    // same from the first row to the last.
    const auto rows = data->OpenSQL("select fd_code, fd_name, fd_year, count(*) over () as n from db_lir "
                                    "where fd_comcode = ? order by id",
                                    {"001"});
    ASSERT_EQ(rows.rowCount(), 300);
    // The first row holds the whole number 0. A type taken from that value would be integer, and
    // the 1.25 of the next row would lose its fraction.
    EXPECT_EQ(rows.field(rows.fieldIndex("fd_year")).type, dataset::FieldType::Float);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.asString(i, "fd_code"), QString::number(i));
        // The text of a null and of an empty name is the same empty string, so only isNull can
        // tell whether the null was kept.
        EXPECT_EQ(rows.isNull(i, rows.fieldIndex("fd_name")), i % 3 == 0);
        EXPECT_EQ(rows.asString(i, "fd_name"), i % 3 == 2 ? QStringLiteral("利润") : QString());
        EXPECT_DOUBLE_EQ(rows.asFloat(i, "fd_year"), i % 2 == 0 ? i : i + 0.25);
        EXPECT_EQ(rows.asInteger(i, "n"), 300);
    }
}

// A failure after the first rows must not pass for a shorter result.
TEST_P(DatabaseTest, AFailureAfterTheFirstRowFailsTheQuery)
{
    auto data = CoAnalyseData::Create();
    // Both selects have a good first row and fail on the second: SQLite's abs overflows on the
    // smallest 64-bit integer, PostgreSQL divides by zero. That integer is written as a
    // subtraction because its digits without the sign exceed the range and would be read as a
    // floating-point number.
    const QString sql = GetParam() == Engine::SQLite
                            ? "select abs(x) from (select 1 as x union all select -9223372036854775807 - 1)"
                            : "select 1 / x from (values (1), (0)) as t(x)";
    EXPECT_THROW(data->OpenSQL(sql), ServerError);
    EXPECT_EQ(data->OpenSQL("select 1 as one").asInteger(0, "one"), 1); // the connection is still usable
}

// A select asked again (the embedded engine keeps it prepared) reads what changed since: a row
// another program wrote, a column added, a table made after the select first failed.
TEST_P(DatabaseTest, ASelectAskedAgainReadsWhatChangedSince)
{
    // The same text is sent each time, so a statement kept from the first call would be used again
    // here.
    const QString count = QStringLiteral("select count(*) as n from db_public where fd_code = ?");
    EXPECT_EQ(db().query(count, {"7"}).asInteger(0, "n"), 0);
    m_db->openAnother()->execute(QStringLiteral("insert into db_public (fd_code, fd_year) values ('7', 1)"));
    EXPECT_EQ(db().query(count, {"7"}).asInteger(0, "n"), 1);
    // The same select with another value: the 7 bound before must not remain in a statement that
    // is used again.
    EXPECT_EQ(db().query(count, {"8"}).asInteger(0, "n"), 0);

    const QString all = QStringLiteral("select * from probe_later");
    // The first attempt fails for want of the table; the failure must not be remembered once the
    // table exists.
    EXPECT_THROW(db().query(all), ServerError);
    db().execute(QStringLiteral("create table probe_later (a integer)"));
    db().execute(QStringLiteral("insert into probe_later (a) values (1)"));
    EXPECT_EQ(db().query(all).fieldCount(), 1);
    db().execute(QStringLiteral("alter table probe_later add column b integer"));
    db().execute(QStringLiteral("update probe_later set b = 2"));
    // The star must be worked out again after the new column; a stale column list would still give
    // one field.
    const dataset::DataSet rows = db().query(all);
    ASSERT_EQ(rows.fieldCount(), 2);
    EXPECT_EQ(rows.asInteger(0, "b"), 2);

    // Here the select names its column, so its text and its number of fields stay the same while
    // the table behind it is replaced. The column b turns from a number into text, and a type
    // remembered from the first reading would spoil the value.
    const QString named = QStringLiteral("select b from probe_later");
    EXPECT_EQ(db().query(named).asInteger(0, "b"), 2);
    db().execute(QStringLiteral("drop table probe_later"));
    db().execute(QStringLiteral("create table probe_later (b varchar(10), c integer)"));
    db().execute(QStringLiteral("insert into probe_later (b, c) values ('二', 3)"));
    EXPECT_EQ(db().query(named).asString(0, "b"), QStringLiteral("二"));
}

// A large union is read by one connection per select on the embedded engine. It must give what
// the one query gives, and read one by one inside a transaction or while a writer holds on.
TEST_P(DatabaseTest, UnionOfLargeSelectsGivesTheRowsOfOneQuery)
{
    auto data = CoAnalyseData::Create();
    // Null, empty, Chinese and mixed text, so the comparison below also covers how each reading
    // path treats these.
    const QVariant names[] = {QVariant(), QString(""), QStringLiteral("营业收入"), QStringLiteral("cash 现金")};
    for (const char *table : {"db_lir", "db_xianj"})
        for (int i = 0; i < 120; ++i)
            data->ExecSQL(QStringLiteral("insert into %1 (fd_code, fd_name, fd_date, fd_comcode, fd_year) "
                                         "values (?, ?, '2024', ?, ?)").arg(QLatin1String(table)),
                          {QString::number(i), names[i % 4], i % 3 ? "001" : "002",
                           i % 5 == 0 ? QVariant() : QVariant(i * 1.25)});
    if (GetParam() == Engine::SQLite) // text that is not UTF-8 reads the same either way
        data->ExecSQL("update db_lir set fd_name = cast(x'41ff42' as text) where fd_code = '7'");
    // The three company codes travel as one bound value, which the SQL from textListRows() turns
    // back into rows. Company 003 has no rows yet; the transaction below adds one.
    const QString codes = SqlDriver::textListParameter({"001", "002", "003"});
    const auto part = [&](const char *table) {
        return Database::QueryPart{QStringLiteral("select fd_code, fd_name, fd_year, fd_comcode from %1 "
                                                  "where fd_comcode in (%2)")
                                       .arg(QLatin1String(table), db().driver().textListRows()),
                                   {codes},
                                   50000};
    };
    // db_lir stands in the list twice: a part that repeats another must give its rows again, as
    // union all does.
    const QList<Database::QueryPart> parts{part("db_lir"), part("db_xianj"), part("db_lir")};
    // The reference: the same three selects as one statement, giving three times 120 rows.
    const dataset::DataSet once =
        db().query(parts[0].sql + " union all " + parts[1].sql + " union all " + parts[2].sql, {codes, codes, codes});
    ASSERT_EQ(once.rowCount(), 360);
    EXPECT_TRUE(db().queryUnionAll(parts) == once);
    {
        // Never committed, so the end of the block takes the row back; the later comparisons with
        // the first result depend on that.
        Transaction tx(db()); // its own rows are seen, though not committed
        data->ExecSQL("insert into db_lir (fd_code, fd_date, fd_comcode) values ('new', '2024', '003')");
        // One new row, but db_lir is read twice, so 360 becomes 362. Parts read on separate
        // connections would miss the uncommitted row and give 360.
        EXPECT_EQ(db().queryUnionAll(parts).rowCount(), 362);
    }
    if (GetParam() == Engine::SQLite) {
        {
            // A connection of its own under another name, to play a second program that writes to
            // the same file. The inner block makes the connection and its query end before
            // removeDatabase, which Qt requires.
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "writer");
            other.setDatabaseName(db().connection().databaseName());
            ASSERT_TRUE(other.open());
            QSqlQuery w(other);
            // Takes the write lock at once, so the union is read while another writer really holds
            // the database.
            ASSERT_TRUE(w.exec("begin immediate"));
            ASSERT_TRUE(w.exec("insert into db_xianj (fd_code, fd_date, fd_comcode) values ('w', '2024', '001')"));
            EXPECT_TRUE(db().queryUnionAll(parts) == once); // not the writer's row
            w.exec("rollback");
        }
        QSqlDatabase::removeDatabase("writer");
    }
    // The first part is valid and the second names a column that does not exist: the whole union
    // must fail, not return the rows of the first part.
    EXPECT_THROW(db().queryUnionAll({parts[0], {"select fd_code, nosuch, fd_year, fd_comcode from db_lir", {}, 50000}}),
                 ServerError);
    // One column against the four of the first part: each select runs by itself, so the mismatch
    // has to be noticed when the parts are put together.
    EXPECT_THROW(db().queryUnionAll({parts[0], {"select fd_code from db_lir", {}, 50000}}), ServerError);
    EXPECT_TRUE(db().queryUnionAll(parts) == once); // the connection is still usable
}

TEST_P(DatabaseTest, PasswordsAreCheckedAndChangedInHashedForm)
{
    auto users = CoUserManage::Create();
    const int adminId = int(users->GetUserList().asInteger(0, "id"));
    // The services take the digest that the login form makes of a password, not the password
    // itself.
    const QString right = passwordDigestText(TestDatabase::adminPassword());
    EXPECT_TRUE(users->VerifyPassword(adminId, right));
    EXPECT_FALSE(users->VerifyPassword(adminId, passwordDigestText("wrong")));

    // The result is a code: 1 when the old password does not match, 0 when the change was made.
    // The check after it shows that the new password then holds.
    EXPECT_EQ(users->ChangePassword("总掌柜", passwordDigestText("wrong"), passwordDigestText("new")), 1);
    EXPECT_EQ(users->ChangePassword("总掌柜", right, passwordDigestText("new")), 0);
    EXPECT_TRUE(users->VerifyPassword(adminId, passwordDigestText("new")));

    // A bare digest from an older database is accepted once and stored hashed from then on.
    CoAnalyseData::Create()->ExecSQL("update \"user\" set password = ? where id = ?", {passwordDigestText("old"), adminId});
    // This check succeeds against the bare digest and replaces it with a hash. The same check two
    // lines on then runs against the new hash, so the conversion must not have changed which
    // password fits.
    EXPECT_TRUE(users->VerifyPassword(adminId, passwordDigestText("old")));
    EXPECT_TRUE(isPasswordHash(users->GetUserList().asString(0, "PassWord")));
    EXPECT_TRUE(users->VerifyPassword(adminId, passwordDigestText("old")));
}

TEST_P(DatabaseTest, ServerSwitchesDatabaseOnlyWhenTheNewOneOpens)
{
    const QString before = CoRdms::Create()->GetConnectionString();
    // The new database has to be opened before the old one is given up. The folder named as host
    // does not exist, so the opening fails and the earlier connection must still serve
    // GetCorpList.
    EXPECT_THROW(CoRdms::Create()->SetConnectionString("Driver=QPSQL;Host=/nonexistent;Database=none"), ServerError);
    EXPECT_EQ(CoRdms::Create()->GetConnectionString(), before);
    EXPECT_NO_THROW(CoCorp::Create()->GetCorpList());
    CoApp::Create()->ShutdownServer();
    EXPECT_FALSE(AppServer::isRunning());
    // After the shutdown a service cannot even be created: the error comes from Create(), before
    // any method is called.
    EXPECT_THROW(CoCorp::Create(), ServerError);
}

TEST_P(DatabaseTest, IndustryDefaultsFillTheCompanyThresholds)
{
    auto data = CoAnalyseData::Create();
    // Two companies: one in an industry that has defaults, and one in an industry without them
    // whose name holds a quote, as the name is what RestoreVocationParams looks up.
    data->ExecSQL("insert into corp (corpcode, corpname, vocationid) values (?, ?, ?); "
                  "insert into corp (corpcode, corpname, vocationid) values (?, ?, ?)",
                  {"001", "甲公司", 3, "002", "乙'公司", 9999});
    const qint64 defaults = data->OpenSQL("select count(*) from parameters where vocationid = ?", {3}).asInteger(0, 0);
    // Makes sure that there are defaults at all; without it the comparison of counts below could
    // pass as 0 against 0.
    ASSERT_GT(defaults, 50);
    const QString id = data->OpenSQL("select id from corp where corpcode = ?", {"001"}).asString(0, 0);
    // A threshold from before, under a code that the defaults also have. Restoring must replace
    // it: left in place it would make the count one too high or keep the old value.
    data->ExecSQL("insert into corpparameters (corpid, paramcode, valueone) values (?, '2001', 'stale')", {id});

    EXPECT_EQ(CoAnalyseParams::Create()->RestoreVocationParams("甲公司"), 0);
    EXPECT_EQ(data->OpenSQL("select count(*) from corpparameters where corpid = ?", {id}).asInteger(0, 0), defaults);
    const auto p2001 = data->OpenSQL("select valueone from corpparameters where corpid = ? and paramcode = '2001'", {id});
    ASSERT_EQ(p2001.rowCount(), 1);
    EXPECT_NE(p2001.asString(0, 0), "stale");

    // An industry without defaults leaves the company without rows.
    EXPECT_EQ(CoAnalyseParams::Create()->RestoreVocationParams("乙'公司"), 0);
    const QString id2 = data->OpenSQL("select id from corp where corpcode = ?", {"002"}).asString(0, 0);
    EXPECT_EQ(data->OpenSQL("select count(*) from corpparameters where corpid = ?", {id2}).asInteger(0, 0), 0);

    // A second company of the same name, just added, gets the defaults; the older one keeps its rows.
    data->ExecSQL("insert into corp (corpcode, corpname, vocationid) values (?, ?, ?)", {"003", "甲公司", 3});
    const QString id3 = data->OpenSQL("select id from corp where corpcode = ?", {"003"}).asString(0, 0);
    data->ExecSQL("update corpparameters set valueone = 'own' where corpid = ? and paramcode = '2001'", {id});
    // The name now fits two companies, 001 with rows and 003 without. The call has only the name
    // to go by, so having no rows is what marks the company to be filled.
    EXPECT_EQ(CoAnalyseParams::Create()->RestoreVocationParams("甲公司"), 0);
    EXPECT_EQ(data->OpenSQL("select count(*) from corpparameters where corpid = ?", {id3}).asInteger(0, 0), defaults);
    // A threshold changed by the user in the older company must survive the call made for its
    // namesake.
    EXPECT_EQ(data->OpenSQL("select valueone from corpparameters where corpid = ? and paramcode = '2001'", {id})
                  .asString(0, 0),
              "own");
}

// scripts/load-sample: the sample's companies belong to the administrator, who may then write and
// import their statements; a second load adds nothing.
TEST_P(DatabaseTest, SampleIsLoadedOnceWithTheAdministratorAsItsCreator)
{
    const QList<SeedTable> sample = readSeedFolder(ReportFixtureFolder());
    ASSERT_FALSE(sample.isEmpty());
    // A company of the user's own comes first, so the sample's companies get other ids than in an
    // empty database.
    db().execute("insert into corp (CorpCode, CorpName, OrgID, userid, VocationID, Virtual) values ('900001', '自有公司', 0, 0, 3, 0)");
    const SampleLoad first = loadSampleTables(db(), sample);
    EXPECT_TRUE(first.loadedAlready.isEmpty());
    EXPECT_GT(first.rows, 100);
    const auto corp = db().query("select userID from corp where CorpCode = ?", {FixtureCode});
    ASSERT_EQ(corp.rowCount(), 1);
    EXPECT_EQ(corp.asInteger(0, 0), 0);

    // The count after the first load, to be met again after the second; the returned number of
    // rows alone would not show rows that were written and not counted.
    const qint64 rows = db().query("select count(*) from db_zich").asInteger(0, 0);
    const SampleLoad again = loadSampleTables(db(), sample);
    // The companies already there are named by code, the parent first and then its members.
    EXPECT_EQ(again.loadedAlready, QStringList({FixtureCode, "100011", "100012", "100013"}));
    // The members name their parent by its place among the sample's companies, whatever id it got.
    const auto parents = db().query("select count(*) from corp m join corp p on p.id = m.ParentCorpID "
                                    "where p.CorpCode = ? and m.CorpCode in ('100011', '100012', '100013')",
                                    {FixtureCode});
    EXPECT_EQ(parents.asInteger(0, 0), 3);
    // Its thresholds belong to it, not to the company that was there first.
    const auto thresholdsOf = [this](const char *code) {
        // The threshold rows hold the id the company got in this database, so the code has to be
        // turned into that id first.
        const QString id = db().query("select id from corp where CorpCode = ?", {code}).asString(0, 0);
        return db().query("select count(*) from corpParameters where CorpID = ?", {id}).asInteger(0, 0);
    };
    // The user's company took the first id. Thresholds loaded with the ids of the sample's own
    // files would have ended up with it.
    EXPECT_EQ(thresholdsOf("900001"), 0);
    EXPECT_GT(thresholdsOf("100001"), 0);
    EXPECT_EQ(again.rows, 0);
    EXPECT_EQ(db().query("select count(*) from db_zich").asInteger(0, 0), rows);
}

// What a user reads when the database or the disk refuses: the reason in Chinese, the engine's
// own words after it.
TEST_P(DatabaseTest, TheEnginesRefusalsAreSaidInChineseWithTheEnginesWords)
{
    // Outside failureOf, so an error in this first insert fails the test and cannot be taken for
    // the duplicate.
    insertCash(QStringLiteral("货币资金"));
    const QString doubled = failureOf([] { insertCash(QStringLiteral("现金")); });
    EXPECT_TRUE(doubled.startsWith(QStringLiteral("数据重复"))) << doubled.toStdString();
    // The engine's text stands in full-width brackets at the end, after the Chinese reason.
    EXPECT_TRUE(doubled.contains(QStringLiteral("（")) && doubled.endsWith(QStringLiteral("）"))) << doubled.toStdString();

    // A NUL in a text: the server's driver would cut the statement and answer in English.
    const QString nul = QStringLiteral("货币") + QChar(0) + QStringLiteral("资金");
    const QString refused = failureOf([&] {
        AppServer::database().execute(QStringLiteral("update db_zich set fd_name = ? where fd_code = '111001'"), {nul});
    });
    // The engines differ here: the PostgreSQL path refuses the text with a message of the
    // program's own and the row keeps its name, while SQLite stores the text without an error.
    if (GetParam() == Engine::PostgreSQL) {
        EXPECT_EQ(refused, QStringLiteral("要保存的文本中含有空字符（\\0），数据库服务器不能保存，本次没有写入数据。"));
        EXPECT_EQ(AppServer::database().query(QStringLiteral("select fd_name from db_zich where fd_code = '111001'")).asString(0, 0),
                  QStringLiteral("货币资金"));
    } else {
        EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
    }
}

TEST_P(DatabaseTest, AFullDiskIsSaidInChinese)
{
    if (GetParam() != Engine::SQLite)
        GTEST_SKIP() << "the server's disk is its own";
    QString full;
    {
        // Leaves 64 KiB above the present size of the file. The limit lasts for the inner block
        // only, so the check of the message runs without it.
        WriteLimit fullDisk(QFileInfo(m_db->settings().database).size() + 64 * 1024);
        full = failureOf([this] {
            Transaction tx(db());
            // Each text has 500 characters of three bytes, so 2000 rows come to about 3 MB, far
            // more than the room left. The disk may thus refuse at an insert or at the commit;
            // both lie inside the action.
            for (int i = 0; i < 2000; ++i)
                db().execute(QStringLiteral("insert into t_log (loginfo, logdate, userid, username, logtype, orgid, "
                                            "orgname) values (?, '2024-01-01 00:00', 'u', 'u', '1', 0, 'o')"),
                             {QString(500, u'账')});
            tx.commit();
        });
    }
    EXPECT_TRUE(full.startsWith(QStringLiteral("读写数据库文件出错，磁盘可能已满或已损坏（"))) << full.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseTest, ::testing::ValuesIn(testEngines()), EngineParamName());

TEST(PasswordDigest, MatchesTheLoginForm)
{
    // A fixed value: stored passwords were made from this digest, so a change to the calculation
    // would lock out the existing users.
    EXPECT_EQ(passwordDigestText("abc"), "9879C17B206F5657DD55BC37953A15F0");
    const QString d = passwordDigestText("");
    EXPECT_GE(d.size(), 4);
    EXPECT_LE(d.size(), 32);
}

TEST(Database, ReopeningKeepsDataAndAsksForNoPassword)
{
    TestDatabase t(Engine::SQLite);
    t.start();
    CoAnalyseData::Create()->ExecSQL("insert into t_org (orgid, orgname) values (?, ?)", {7, "分行"});
    AppServer::shutdown();

    OpenOptions noPrompt;
    // Called only if the program takes the database for a new one. The call itself is recorded as
    // a failure, since the start might otherwise just end with an error.
    noPrompt.adminPasswordPrompt = []() -> std::optional<QString> {
        ADD_FAILURE() << "an existing database asked for a password";
        return std::nullopt;
    };
    AppServer::start(t.settings(), noPrompt);
    EXPECT_EQ(CoAnalyseData::Create()->OpenSQL("select orgname from t_org where orgid = ?", {7}).asString(0, 0), "分行");
}

TEST(Database, CreationWithoutPasswordLeavesNothingBehind)
{
    TestDatabase t(Engine::SQLite);
    OpenOptions none;
    // No value stands for a user who gave no password, which must stop the creation.
    none.adminPasswordPrompt = [] { return std::optional<QString>(); };
    EXPECT_THROW(AppServer::start(t.settings(), none), ServerError);
    EXPECT_FALSE(AppServer::isRunning());
    OpenOptions noCreate;
    noCreate.createIfMissing = false;
    // With creation switched off, opening succeeds only on an existing database, so the error
    // shows that the attempt before left none behind.
    EXPECT_THROW(Database::open(t.settings(), noCreate), ServerError);
}

// Every figure and every user's password hash: the home folder and the database are the owner's
// only, whatever the umask; what was there before is tightened at the start.
TEST(Database, TheHomeFolderAndANewDatabaseAreTheOwnersOnly)
{
    // With this mask new folders get 0755 and new files 0644, so the 0700 and 0600 expected below
    // can come only from the program and not from the surroundings.
    const mode_t umaskBefore = ::umask(022);
    ScopedTestHome test;
    // Read after ScopedTestHome is made, so the value put back at the end is the one in force
    // while that object lives.
    const QByteArray previous = qgetenv("MORVEX_HOME");
    const QString home = test.path() + QStringLiteral("/morvex");
    qputenv("MORVEX_HOME", home.toUtf8());
    {
        // Nothing in the test creates this folder, and modeOf gives 0 for a missing one, so asking
        // for its path must also have made it.
        ASSERT_EQ(platform::homeFolder(), home);
        EXPECT_EQ(modeOf(home), 0700u);

        OpenOptions options;
        options.adminPasswordPrompt = [] { return std::optional<QString>(QStringLiteral("pw-Test-1")); };
        AppServer::start(ConnectionSettings::embeddedDefault(), options);
        // A write, so that SQLite's -wal and -shm files exist beside the database; they hold the
        // same data and need the same permissions.
        AppServer::database().execute(QStringLiteral("insert into t_org (orgid, orgname) values (?, ?)"), {7, QStringLiteral("分行")});
        const QString file = AppServer::database().settings().database;
        for (const QString &path : QStringList{file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")}) {
            ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
            EXPECT_EQ(modeOf(path), 0600u) << path.toStdString();
        }
        AppServer::shutdown();

        // Left by an earlier version: tightened at the start, and what is written afterwards is private.
        QDir(home).mkpath(QStringLiteral("Files/2012"));
        ::chmod(QFile::encodeName(home + QStringLiteral("/Files")).constData(), 0755);
        for (const QString &name : {QStringLiteral("Morvex.ini"), QStringLiteral("Files/2012/报告.docx")}) {
            QFile f(home + u'/' + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Shows that the file really starts out readable by others: 0666 less the mask 022 is
            // 0644. Without this the check after the tightening could pass for the wrong reason.
            EXPECT_EQ(modeOf(f.fileName()), 0644u);
        }
        platform::KeepHomeFolderPrivate();
        EXPECT_EQ(modeOf(home + QStringLiteral("/Files")), 0700u);
        EXPECT_EQ(modeOf(home + QStringLiteral("/Morvex.ini")), 0600u);
        EXPECT_EQ(modeOf(home + QStringLiteral("/Files/2012/报告.docx")), 0600u);
        // Opened like any other file and never touched by the tightening pass, so its 0600 shows
        // that the call also governs the files made after it.
        QFile later(home + QStringLiteral("/Corps.cds"));
        ASSERT_TRUE(later.open(QIODevice::WriteOnly));
        EXPECT_EQ(modeOf(later.fileName()), 0600u);
    }
    ::umask(umaskBefore);
    // An empty value is treated as not set, so the variable is removed instead of being left
    // empty.
    if (previous.isEmpty())
        qunsetenv("MORVEX_HOME");
    else
        qputenv("MORVEX_HOME", previous);
}
