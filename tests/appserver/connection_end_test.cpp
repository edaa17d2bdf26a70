// A server session that ends under the program, as a server restart ends every session: the next
// use opens a new connection, a select that met the end runs again, a write whose fate is unknown
// is not repeated, a unit of work fails whole, and what happened is said once.
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/errors.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <functional>
#include <thread>

using namespace appserver;

class ConnectionEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("MORVEX_TEST_PG").isEmpty())
            GTEST_SKIP() << "no PostgreSQL server";
        m_db = std::make_unique<TestDatabase>(Engine::PostgreSQL);
        m_db->start();
        db().execute(QStringLiteral("create table ended (n integer)"));
        Database::setReconnectNotice([this](const QString &Text) { m_notices << Text; });
    }
    void TearDown() override
    {
        Database::setReconnectNotice({});
        m_db.reset();
    }

    static Database &db() { return AppServer::database(); }
    static int rows() { return int(db().query(QStringLiteral("select count(*) from ended")).asInteger(0, 0)); }
    static ConnectionSettings server() { return ConnectionSettings::parse(qEnvironmentVariable("MORVEX_TEST_PG")); }

    // The server ends the program's session, as it ends every session when it stops.
    static void endSession()
    {
        const qint64 pid = db().query(QStringLiteral("select pg_backend_pid()")).asInteger(0, 0);
        AdminExec(server(), QStringLiteral("select pg_terminate_backend(?, 5000)"), {pid});
    }
    // The same while Work's statement runs on the server.
    static void endSessionDuring(const std::function<void()> &Work)
    {
        const qint64 pid = db().query(QStringLiteral("select pg_backend_pid()")).asInteger(0, 0);
        std::string failure;
        std::thread ender([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            try {
                AdminExec(server(), QStringLiteral("select pg_terminate_backend(?, 5000)"), {pid});
            } catch (const std::exception &e) {
                failure = e.what();
            }
        });
        std::exception_ptr thrown;
        try {
            Work();
        } catch (...) {
            thrown = std::current_exception();
        }
        ender.join();
        EXPECT_EQ(failure, "");
        if (thrown)
            std::rethrow_exception(thrown);
    }

    std::unique_ptr<TestDatabase> m_db;
    QStringList m_notices;
};

TEST_F(ConnectionEndTest, TheNextUseRunsOnANewConnectionAndTheEndIsToldOnce)
{
    const quint64 first = db().session();
    endSession();
    // The insert never reached the ended session: it runs once, on the new one.
    EXPECT_EQ(db().execute(QStringLiteral("insert into ended (n) values (1)")), 1);
    EXPECT_EQ(rows(), 1);
    EXPECT_NE(db().session(), first);
    ASSERT_EQ(m_notices.size(), 1);
    EXPECT_TRUE(m_notices[0].startsWith(QStringLiteral("与数据库服务器的连接已中断，现已重新连接。数据库服务器关闭了连接")))
        << m_notices[0].toStdString();

    endSession();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(m_notices.size(), 2);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(m_notices.size(), 2) << "no end, no word";
}

TEST_F(ConnectionEndTest, ASelectThatMetTheEndRunsAgainAndAWriteIsNotRepeated)
{
    endSessionDuring([] { EXPECT_EQ(db().query(QStringLiteral("select 7 from pg_sleep(1)")).asInteger(0, 0), 7); });
    EXPECT_EQ(m_notices.size(), 1);

    endSessionDuring([] {
        try {
            db().execute(QStringLiteral("insert into ended (n) select 2 from pg_sleep(1)"));
            ADD_FAILURE() << "the insert met the end and succeeded";
        } catch (const ServerError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("与数据库服务器的连接已中断，无法确定这次的更改是否已保存")))
                << e.message().toStdString();
        }
    });
    // The server took the statement back; run once more it would have added the row.
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(m_notices.size(), 1) << "the error said it";
}

TEST_F(ConnectionEndTest, AUnitOfWorkWhoseSessionEndedFailsWholeAndTheNextUseWorks)
{
    // The end before a later statement of the unit, and before its commit.
    for (const bool beforeCommit : {false, true}) {
        SCOPED_TRACE(beforeCommit ? "before the commit" : "before a statement");
        try {
            Transaction tx(db());
            db().execute(QStringLiteral("insert into ended (n) values (1)"));
            endSession();
            if (!beforeCommit)
                db().execute(QStringLiteral("insert into ended (n) values (2)"));
            tx.commit();
            ADD_FAILURE() << "the unit was committed";
        } catch (const ServerError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("与数据库服务器的连接已中断，这次操作没有完成，它的更改都没有保存。")))
                << e.message().toStdString();
        }
        EXPECT_EQ(rows(), 0);
    }
    EXPECT_TRUE(m_notices.isEmpty());
}
