// A server session that ends under the program, as a server restart ends every session: the next
// use opens a new connection, a select that met the end runs again, a write whose fate is unknown
// is not repeated, a unit of work fails whole, and what happened is said once.
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/errors.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <thread>

using namespace appserver;

// The words for an ended connection carry the server's or its client's text, never the state the
// driver appends to it.
TEST(ConnectionEndText, TheServersWordsWithoutTheDriversStateCode)
{
    const QString opening = QStringLiteral("数据库服务器关闭了连接，服务器可能已重新启动");
    const struct {
        const char *engineText, *said;
    } cases[] = {
        {"FATAL:  terminating connection due to administrator command\n(57P01)",
         "（FATAL: terminating connection due to administrator command）"},
        {"server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n()",
         "（server closed the connection unexpectedly This probably means the server terminated abnormally）"},
        {" () ", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConnectionEndText(QString::fromUtf8(c.engineText)), opening + QString::fromUtf8(c.said)) << c.engineText;
}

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

    // A connection of the test's own to the program's database (advisory locks are the database's).
    std::unique_ptr<Database> otherConnection() const
    {
        OpenOptions existing;
        existing.createIfMissing = false;
        return Database::open(m_db->settings(), existing);
    }
    // Polls until the query's number is above 0; false once the deadline has passed.
    static bool waitFor(Database &Watch, const QString &Sql, const QVariantList &Params)
    {
        const QDeadlineTimer deadline(std::chrono::seconds(30));
        while (Watch.query(Sql, Params).asInteger(0, 0) == 0) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(5);
        }
        return true;
    }
    // The server ends the session, as it ends every session when it stops, and the test goes on
    // once the session is gone.
    static void terminate(Database &Admin, qint64 Pid)
    {
        EXPECT_TRUE(Admin.query(QStringLiteral("select pg_terminate_backend(?, 10000)"), {Pid}).asBool(0, 0));
        EXPECT_TRUE(waitFor(Admin, QStringLiteral("select case when exists (select 1 from pg_stat_activity where pid = ?) then 0 else 1 end"), {Pid}))
            << "the session stayed";
    }
    static qint64 sessionPid() { return db().query(QStringLiteral("select pg_backend_pid()")).asInteger(0, 0); }

    void endSession() const
    {
        const qint64 pid = sessionPid();
        terminate(*otherConnection(), pid);
    }
    // The same while Work's statement runs on the server: the statement waits for the advisory lock
    // kLock, which another connection holds until it has seen the statement waiting and ended the
    // session. Run again on a new connection the statement gets the lock at once.
    static constexpr qint64 kLock = 4242;
    void endSessionDuring(const std::function<void()> &Work) const
    {
        const qint64 pid = sessionPid();
        const ConnectionSettings settings = m_db->settings();
        std::promise<void> held;
        bool told = false; // held was set
        std::string failure;
        std::thread ender([&] {
            try {
                OpenOptions existing;
                existing.createIfMissing = false;
                const std::unique_ptr<Database> admin = Database::open(settings, existing);
                admin->query(QStringLiteral("select pg_advisory_lock(?)"), {kLock});
                held.set_value();
                told = true;
                if (!waitFor(*admin,
                             QStringLiteral("select count(*) from pg_stat_activity where pid = ? and "
                                            "wait_event_type = 'Lock' and wait_event = 'advisory'"),
                             {pid}))
                    failure = "the statement was not seen waiting";
                terminate(*admin, pid);
                admin->query(QStringLiteral("select pg_advisory_unlock(?)"), {kLock});
            } catch (const std::exception &e) {
                failure = e.what();
                if (!told)
                    held.set_value();
            }
        });
        held.get_future().wait();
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
    // Waits for the lock of endSessionDuring, inside the statement.
    static QString waiting() { return QStringLiteral("(select pg_advisory_xact_lock(%1)) as waited").arg(kLock); }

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
    endSessionDuring([] { EXPECT_EQ(db().query(QStringLiteral("select 7 from ") + waiting()).asInteger(0, 0), 7); });
    // Work went on: nothing failed, and the notice says what happened in plain words.
    ASSERT_EQ(m_notices.size(), 1);
    EXPECT_TRUE(m_notices[0].startsWith(QStringLiteral("与数据库服务器的连接已中断，现已重新连接。"
                                                       "数据库服务器关闭了连接，服务器可能已重新启动（")))
        << m_notices[0].toStdString();
    EXPECT_TRUE(m_notices[0].endsWith(QStringLiteral("）。"))) << m_notices[0].toStdString();
    EXPECT_FALSE(m_notices[0].contains(QStringLiteral("失败"))) << m_notices[0].toStdString();
    EXPECT_FALSE(m_notices[0].contains(QStringLiteral("()"))) << m_notices[0].toStdString();

    endSessionDuring([] {
        try {
            db().execute(QStringLiteral("insert into ended (n) select 2 from ") + waiting());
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
