// scripts/load-sample runs Morvex --load-sample DIR for each folder: a folder whose companies are
// there already is not loaded twice, and the second run ends as well as the first.
#include "sample_company.h"
#include "test_database.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "platform/home_folder.h"
#include "shell/connection_config.h"

#include <QProcess>

#include <gtest/gtest.h>

class SampleLoadCommandTest : public ::testing::TestWithParam<appserver::Engine> {};

TEST_P(SampleLoadCommandTest, ASecondLoadOfAFolderSaysSoAndSucceeds)
{
    TestDatabase db(GetParam());
    db.start();
    appserver::AppServer::shutdown();
    // The program opens the test's database: the embedded file of the home folder, or the server's
    // database Morvex.ini names.
    if (GetParam() == appserver::Engine::PostgreSQL) {
        ASSERT_TRUE(WriteIniFile(platform::morvexIniPath(), db.settings().toString()));
    }
    const auto load = [] {
        QProcess morvex;
        morvex.start(qEnvironmentVariable("MORVEX_TEST_BINARY_DIR") + QStringLiteral("/Morvex"),
                     {QStringLiteral("--load-sample"), ReportFixtureFolder()});
        EXPECT_TRUE(morvex.waitForFinished(240000));
        const QString out = QString::fromUtf8(morvex.readAllStandardOutput());
        const QString err = QString::fromUtf8(morvex.readAllStandardError());
        EXPECT_EQ(morvex.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(morvex.exitCode(), 0) << out.toStdString() << err.toStdString();
        return out;
    };
    const QString first = load();
    EXPECT_TRUE(first.startsWith(QStringLiteral("已从 "))) << first.toStdString();
    const QString again = load();
    EXPECT_TRUE(again.contains(QStringLiteral("已经载入过"))) << again.toStdString();

    db.start();
    EXPECT_EQ(appserver::AppServer::database()
                  .query(QStringLiteral("select count(*) from corp where CorpCode = ?"), {FixtureCode})
                  .asInteger(0, 0),
              1);
}

INSTANTIATE_TEST_SUITE_P(Engines, SampleLoadCommandTest, ::testing::ValuesIn(testEngines()), EngineParamName());
