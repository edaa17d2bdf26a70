/*
 * Checks that Tdm writes a log row from the logged-in user and the organisation table, and that
 * database errors come out as exceptions. Each test gets its own database and a fresh CurUser(),
 * from which WriteLog takes code, name and organisation id; the rows are then read back through
 * OpenSQL.
 */
#include "appserver/app_server.h"
#include "appserver/errors.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "test_database.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

using appserver::Engine;

class DataModuleTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        // CurUser() outlives the fixture, so it is cleared before use and again in TearDown. The
        // quotes in name and code would break a statement that pasted them in unescaped.
        CurUser() = FuserInf{};
        CurUser().Name = QStringLiteral("O'Neil 王");
        CurUser().Bianma = QStringLiteral("u'01");
        CurUser().OrgId = 12;
    }
    void TearDown() override
    {
        CurUser() = FuserInf{};
        m_db.reset();
    }
    std::unique_ptr<TestDatabase> m_db;
};

TEST_P(DataModuleTest, WriteLogStoresTheRowForTheLoggedInUser)
{
    // The id matches the user's OrgId, which is how the log row gets its organisation name.
    Tdm::ExecSQL(QStringLiteral("insert into t_org (orgid, orgname) values (?, ?)"), {12, QStringLiteral("城东'支行")});
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    Tdm::WriteLog(QStringLiteral("删除'测试'公司数据"), QStringLiteral("3"));
    const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));

    const auto rows = Tdm::OpenSQL(QStringLiteral("select * from t_log"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.asString(0, "loginfo"), QStringLiteral("删除'测试'公司数据"));
    EXPECT_EQ(rows.asString(0, "userid"), QStringLiteral("u'01"));
    EXPECT_EQ(rows.asString(0, "username"), QStringLiteral("O'Neil 王"));
    EXPECT_EQ(rows.asString(0, "logtype"), QStringLiteral("3"));
    EXPECT_EQ(rows.asInteger(0, "orgid"), 12);
    EXPECT_EQ(rows.asString(0, "orgname"), QStringLiteral("城东'支行"));
    const QString stamp = rows.asString(0, "logdate");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$")).match(stamp).hasMatch());
    // The stamp stops at the minute, and the minute may change during the call, so either
    // neighbouring time is accepted.
    EXPECT_TRUE(stamp == before || stamp == after) << stamp.toStdString();
}

TEST_P(DataModuleTest, LogOfAUserWithoutOrganisationHasEmptyOrgName)
{
    // No t_org row has this id; the log row is still written, with the id kept and the name empty.
    CurUser().OrgId = 999;
    Tdm::WriteLog(QStringLiteral("登录系统"), QStringLiteral("1"));
    const auto rows = Tdm::OpenSQL(QStringLiteral("select orgname, orgid from t_log"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.asString(0, "orgname"), QString());
    EXPECT_EQ(rows.asInteger(0, "orgid"), 999);
}

TEST_P(DataModuleTest, FailuresReachTheCaller)
{
    EXPECT_THROW(Tdm::OpenSQL(QStringLiteral("select * from no_such_table")), appserver::ServerError);
    // With the server shut down even a valid log entry must fail loudly instead of being lost
    // silently.
    appserver::AppServer::shutdown();
    EXPECT_THROW(Tdm::WriteLog(QStringLiteral("x"), QStringLiteral("1")), appserver::ServerError);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataModuleTest, ::testing::ValuesIn(testEngines()), EngineParamName());
