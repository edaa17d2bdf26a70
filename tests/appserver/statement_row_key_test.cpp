/*
 * Tests the unique key on statement rows from two sides, on each engine that testEngines()
 * returns. The first test inserts into a freshly started database and checks which repeats are
 * refused. The second drops the key's indexes, stores duplicates, restarts from an older schema
 * version and checks what the upgrade made of them. Both write through addRow, which fixes company
 * and year, so rows can differ only in item code, flag, property, name and figures.
 */
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/errors.h"
#include "appserver/schema_def.h"
#include "test_database.h"

#include <gtest/gtest.h>

using namespace appserver;

class StatementRowKeyTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
    }
    void TearDown() override { m_db.reset(); }
    Database &db() { return AppServer::database(); }

    // A row of a statement table; an invalid value is NULL.
    void addRow(const QString &table, const QVariant &code, const QVariant &flag, const QVariant &property,
                const QString &name, const QVariant &month1, const QVariant &month2)
    {
        // The table name is joined into the text because SQL cannot bind identifiers; the values
        // are bound, so a null QVariant arrives as NULL.
        db().execute("insert into " + table
                         + " (fd_comcode, fd_date, fd_code, fd_flag, PropertyCode, fd_name, fd_month1, fd_month2) "
                           "values ('001', '2012', ?, ?, ?, ?, ?, ?)",
                     {code, flag, property, name, month1, month2});
    }
    int count(const QString &table, const QString &where, const QVariantList &params = {})
    {
        return int(db().query("select count(*) from " + table + " where " + where, params).asInteger(0, 0));
    }

    std::unique_ptr<TestDatabase> m_db;
};

TEST_P(StatementRowKeyTest, AnItemHasOneRowPerCompanyYearAndProperty)
{
    // A null that still carries a type, unlike the empty string, which is a value of its own; the
    // key has to treat both alike.
    const QVariant none(QMetaType::fromType<QString>());
    addRow("db_lir", "401003", "1", none, "营业收入", 1, 2);
    EXPECT_THROW(addRow("db_lir", "401003", "1", none, "营业收入", 3, 4), ServerError);
    EXPECT_THROW(addRow("db_lir", "401003", none, "", "营业收入", 3, 4), ServerError) << "a row without flag is an item row";
    // Auxiliary rows and rows without item code are found otherwise and may repeat.
    addRow("db_lir", "401003", "A", none, "营业收入", 5, 6);
    addRow("db_lir", "401003", "A", none, "营业收入", 5, 6);
    addRow("db_lir", "", "1", none, "未匹配", 7, 8);
    addRow("db_lir", "", "1", none, "未匹配", 7, 8);
    addRow("db_lir", none, "1", none, "未匹配", 7, 8);
    // A detail table's row is one per property; no property and an empty one are the same.
    addRow("db_shouru", "501001", "1", "000000", "产品甲", 1, 2);
    addRow("db_shouru", "501001", "1", "000001", "产品甲", 1, 2);
    EXPECT_THROW(addRow("db_shouru", "501001", "1", "000000", "产品甲", 1, 2), ServerError);
    addRow("db_shouruc", "501001", "1", none, "产品甲", 1, 2);
    EXPECT_THROW(addRow("db_shouruc", "501001", "1", "", "产品甲", 1, 2), ServerError);
    // One row with flag 1 and two with flag A; the refused inserts left nothing behind.
    EXPECT_EQ(count("db_lir", "fd_code = '401003'"), 3);
}

// An older database may hold an item twice: the upgrade keeps the newest row, fills the periods it
// lacks from the older ones, and then refuses a second row.
TEST_P(StatementRowKeyTest, TheUpgradeMergesDuplicatesIntoTheNewestRow)
{
    // The rows an older program could leave, written with the key taken away.
    for (const char *table : {"db_lir", "db_zich", "db_shouru"})
        db().execute(QStringLiteral("drop index ix_%1_rowkey").arg(QLatin1String(table)));
    const QVariant none(QMetaType::fromType<double>());
    const QVariant noText(QMetaType::fromType<QString>());
    // Insertion order decides age here: of two rows with the same key, the one added later counts
    // as the newest.
    addRow("db_lir", "401003", "1", noText, "营业收入（旧）", 10, 20);
    addRow("db_lir", "401003", "1", noText, "营业收入", 11, none);
    addRow("db_lir", "401003", "A", noText, "营业收入", 99, 99);
    addRow("db_lir", "", "1", noText, "未匹配", 1, 1);
    addRow("db_lir", "", "1", noText, "未匹配", 1, 1);
    addRow("db_lir", "410100", "1", noText, "营业成本", 5, 6);
    // Three copies, with the gap in the middle one and no second month in any.
    addRow("db_zich", "100100", "1", noText, "资产总计", 1, none);
    addRow("db_zich", "100100", "1", noText, "资产总计", none, none);
    addRow("db_zich", "100100", "1", noText, "资产总计", 3, none);
    addRow("db_shouru", "501001", "1", "000000", "产品甲", 1, 2);
    addRow("db_shouru", "501001", "1", "000000", "产品甲", 3, none);
    addRow("db_shouru", "501001", "1", "000001", "产品甲", 5, 6);
    // NULL and empty property name the same row, so these two are duplicates although the stored
    // values differ.
    addRow("db_shouru", "501001", "1", noText, "产品乙", 7, 8);
    addRow("db_shouru", "501001", "1", "", "产品乙", none, 9);
    // Proves that the duplicates were really stored; otherwise the merge below would be tested on
    // nothing.
    ASSERT_EQ(count("db_lir", "fd_code = '401003' and fd_flag = '1'"), 2);

    // The duplicates must be in place before this restart, since it is what runs the upgrade over
    // them.
    m_db->rewindAndRestart(15);
    EXPECT_EQ(db().schemaVersion(), appserver::currentSchemaVersion());

    const auto merged = db().query("select fd_name, fd_month1, fd_month2 from db_lir where fd_code = '401003' "
                                   "and fd_flag = '1'");
    ASSERT_EQ(merged.rowCount(), 1);
    EXPECT_EQ(merged.asString(0, 0), "营业收入");
    // The newest row's own 11 wins over the older 10; its empty second month takes the older 20.
    EXPECT_DOUBLE_EQ(merged.asFloat(0, 1), 11);
    EXPECT_DOUBLE_EQ(merged.asFloat(0, 2), 20);
    // Rows outside the key survive as they were: the auxiliary row, and both rows without item
    // code.
    EXPECT_EQ(count("db_lir", "fd_code = '401003' and fd_flag = 'A'"), 1);
    EXPECT_EQ(count("db_lir", "fd_code = ''"), 2);
    EXPECT_EQ(count("db_lir", "fd_code = '410100'"), 1);

    const auto balance = db().query("select fd_month1, fd_month2 from db_zich where fd_code = '100100'");
    ASSERT_EQ(balance.rowCount(), 1);
    EXPECT_DOUBLE_EQ(balance.asFloat(0, 0), 3);
    // A period that no copy holds stays NULL instead of turning into 0.
    EXPECT_TRUE(balance.isNull(0, 1));

    // The coalesce gives the row without property a fixed place, first, whether the merge left
    // NULL or an empty string. Five rows become three, one per property.
    const auto detail = db().query("select coalesce(PropertyCode, ''), fd_month1, fd_month2 from db_shouru "
                                   "where fd_code = '501001' order by 1");
    ASSERT_EQ(detail.rowCount(), 3);
    EXPECT_EQ(detail.asString(0, 0), "");
    // 7 comes from the older row, as the newest has no first month; 9 is the newest row's own.
    EXPECT_DOUBLE_EQ(detail.asFloat(0, 1), 7);
    EXPECT_DOUBLE_EQ(detail.asFloat(0, 2), 9);
    EXPECT_EQ(detail.asString(1, 0), "000000");
    EXPECT_DOUBLE_EQ(detail.asFloat(1, 1), 3);
    EXPECT_DOUBLE_EQ(detail.asFloat(1, 2), 2);
    EXPECT_EQ(detail.asString(2, 0), "000001");

    // The upgrade must also have put back the index dropped above.
    EXPECT_THROW(addRow("db_lir", "401003", "1", noText, "营业收入", 1, 1), ServerError);
}

INSTANTIATE_TEST_SUITE_P(Engines, StatementRowKeyTest, ::testing::ValuesIn(testEngines()), EngineParamName());
