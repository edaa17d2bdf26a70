/*
 * Checks table locks between two connections to one database: while a transaction on the first
 * holds them, a second writer fails after its wait but a reader gets through, and once the first
 * commits the second can lock.
 */
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/errors.h"
#include "test_database.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace appserver;

class TableLockTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
    }
    void TearDown() override { m_db.reset(); }

    std::unique_ptr<TestDatabase> m_db;
};

TEST_P(TableLockTest, ASecondWriterWaitsUntilTheLockingTransactionEnds)
{
    Database &first = AppServer::database();
    OpenOptions existing;
    // The second connection must join the database the fixture started, not create another.
    existing.createIfMissing = false;
    std::unique_ptr<Database> second = Database::open(m_db->settings(), existing);
    // The second connection gives up after a short wait instead of blocking the test.
    QSqlQuery q(second->connection());
    // The wait limit belongs to the connection, so it is set on the second one alone, in each
    // engine's own syntax.
    ASSERT_TRUE(q.exec(GetParam() == Engine::SQLite ? QStringLiteral("PRAGMA busy_timeout=200")
                                                    : QStringLiteral("SET lock_timeout = '200ms'")));

    EXPECT_THROW(first.lockTables({QStringLiteral("db_Items")}), ServerError) << "only inside a transaction";
    {
        Transaction tx(first);
        first.lockTables({QStringLiteral("db_Items"), QStringLiteral("db_lirf_list")});
        {
            Transaction other(*second);
            // One table in common is enough for the conflict.
            EXPECT_THROW(second->lockTables({QStringLiteral("db_Items")}), ServerError);
        }
        // Readers are not held off.
        EXPECT_NO_THROW(second->query(QStringLiteral("select count(*) from db_Items")));
        tx.commit();
    }
    // A new transaction is needed, because lockTables is refused outside one.
    Transaction other(*second);
    EXPECT_NO_THROW(second->lockTables({QStringLiteral("db_Items")}));
    other.commit();
}

INSTANTIATE_TEST_SUITE_P(Engines, TableLockTest, ::testing::ValuesIn(testEngines()), EngineParamName());
