#include "forms_fixture.h"

#include "appserver/database.h"
#include "appserver/errors.h"
#include "platform/home_folder.h"
#include "platform/message_box.h"
#include "shell/connection_config.h"
#include "shell/forms/connection_form.h"
#include "shell/forms/login_form.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using appserver::ConnectionSettings;
using appserver::Engine;
using platform::MessageRecorder;

TEST(BuildConnectionString, WritesWhatTheServerReadsBack)
{
    ConnectionChoice file;
    file.file = QStringLiteral("/data/财务/MorvexKVRN.sqlite");
    EXPECT_EQ(BuildConnectionString(file), QStringLiteral("Driver=QSQLITE;Database=/data/财务/MorvexKVRN.sqlite"));

    ConnectionChoice server;
    server.embedded = false;
    server.host = QStringLiteral("db.example");
    server.port = QStringLiteral("5433");
    server.database = QStringLiteral("morvexkvrn");
    server.user = QStringLiteral("adviser");
    EXPECT_EQ(BuildConnectionString(server),
              QStringLiteral("Driver=QPSQL;Host=db.example;Port=5433;Database=morvexkvrn;User=adviser"));
    server.host.clear();
    server.port.clear();
    server.user.clear();
    EXPECT_EQ(BuildConnectionString(server), QStringLiteral("Driver=QPSQL;Database=morvexkvrn"));

    // Values the string cannot carry are refused, never passed on changed.
    const auto refused = [](ConnectionChoice c) {
        EXPECT_THROW(BuildConnectionString(c), appserver::ServerError);
    };
    ConnectionChoice bad = server;
    bad.port = QStringLiteral("abc");
    refused(bad);
    bad.port = QStringLiteral("70000");
    refused(bad);
    bad = server;
    bad.user = QStringLiteral("a;Password=x");
    refused(bad);
    bad = server;
    bad.host = QStringLiteral(" db ");
    refused(bad);
    bad = server;
    bad.database.clear();
    refused(bad);
    refused(ConnectionChoice{});   // no file
}

class ConnectionFormTest : public ServerFixture {
protected:
    // Fills the dialog with the settings of a database, as a person would type them.
    static void choose(ConnectionDialog &dialog, const ConnectionSettings &s)
    {
        if (s.engine == Engine::SQLite) {
            dialog.findChild<QRadioButton *>(QStringLiteral("RadSqlite"))->click();
            dialog.findChild<QLineEdit *>(QStringLiteral("EditFile"))->setText(s.database);
            return;
        }
        dialog.findChild<QRadioButton *>(QStringLiteral("RadPg"))->click();
        dialog.findChild<QLineEdit *>(QStringLiteral("EditDs"))->setText(s.host);
        dialog.findChild<QLineEdit *>(QStringLiteral("EditPort"))->setText(s.port ? QString::number(s.port) : QString());
        dialog.findChild<QLineEdit *>(QStringLiteral("EditDb"))->setText(s.database);
        dialog.findChild<QLineEdit *>(QStringLiteral("EditName"))->setText(s.user);
    }
    static void press(ConnectionDialog &dialog, const char *name)
    {
        dialog.findChild<QPushButton *>(QLatin1String(name))->click();
    }
};

// From the login: the server switches at once (a new database gets the schema and the
// administrator), and 确定 hands the new user list to the login and keeps the string.
TEST_P(ConnectionFormTest, LoginDialogSwitchesTheServerAndKeepsTheString)
{
    addUser(QStringLiteral("u9"), QStringLiteral("第九"), QStringLiteral("p9"));
    MessageRecorder recorder;
    LoginDialog login;

    qputenv("MORVEX_ADMIN_PASSWORD", "Neue-Datenbank-1");
    TestDatabase other(GetParam());   // empty until the server opens it; its home is current now
    const QString iniPath = platform::morvexIniPath();
    const QString wanted = other.settings().toString();

    ConnectionDialog dialog(&login, &login);
    dialog.show();
    choose(dialog, other.settings());
    press(dialog, "BtnTest");
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("测试成功"));
    EXPECT_EQ(recorder.last().caption, QStringLiteral("系统提示"));
    EXPECT_EQ(appserver::AppServer::connectionString(), wanted);
    EXPECT_TRUE(ReadLinkString(iniPath).isEmpty());   // the test keeps nothing

    press(dialog, "BtnOK");
    qunsetenv("MORVEX_ADMIN_PASSWORD");
    EXPECT_EQ(recorder.count(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ReadLinkString(iniPath), wanted);
    EXPECT_EQ(login.findChild<QLineEdit *>(QStringLiteral("edt2"))->text(), QStringLiteral("总掌柜"));
    EXPECT_EQ(login.findChild<QLineEdit *>(QStringLiteral("edt_bm"))->text(), QStringLiteral("admin"));
    // The login now works on the new list: the first database's user is unknown there.
    login.findChild<QLineEdit *>(QStringLiteral("edt_bm"))->setText(QStringLiteral("u9"));
    EXPECT_TRUE(login.findChild<QLineEdit *>(QStringLiteral("edt2"))->text().isEmpty());
}

TEST_P(ConnectionFormTest, FailuresLeaveServerIniAndDialogAsTheyWere)
{
    MessageRecorder recorder;
    LoginDialog login;
    const QString before = appserver::AppServer::connectionString();
    recorder.clear();

    ConnectionSettings badPort;
    badPort.engine = Engine::PostgreSQL;
    badPort.database = QStringLiteral("x");
    // A file where the database's folder should be.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ConnectionSettings noFolder;
    noFolder.database = blocker.fileName() + QStringLiteral("/MorvexKVRN.sqlite");
    ConnectionSettings noFile;

    const QList<ConnectionSettings> choices{badPort, noFolder, noFile};
    for (int i = 0; i < choices.size(); ++i) {
        for (const char *button : {"BtnTest", "BtnOK"}) {
            SCOPED_TRACE(std::to_string(i) + " " + button);
            ConnectionDialog dialog(&login, &login);
            dialog.show();
            choose(dialog, choices[i]);
            if (i == 0)
                dialog.findChild<QLineEdit *>(QStringLiteral("EditPort"))->setText(QStringLiteral("abc"));
            press(dialog, button);
            ASSERT_EQ(recorder.count(), 1);
            EXPECT_EQ(recorder.last().text, QStringLiteral("连接失败，请检查连接参数！"));
            EXPECT_EQ(recorder.last().caption, QStringLiteral("系统提示"));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(appserver::AppServer::connectionString(), before);
            EXPECT_TRUE(ReadLinkString(platform::morvexIniPath()).isEmpty());
            recorder.clear();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(noFolder.database));
}

INSTANTIATE_TEST_SUITE_P(Engines, ConnectionFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// Without a login form the dialog only chooses: the running server is never switched.
TEST(ConnectionPrompt, TestsOnItsOwnAndReturnsTheString)
{
    TestDatabase running(Engine::SQLite);
    running.start();
    const QString serverBefore = appserver::AppServer::connectionString();

    QTemporaryDir dir;
    ConnectionSettings existing;
    existing.database = dir.filePath(QStringLiteral("other.sqlite"));
    {
        appserver::OpenOptions options;
        options.adminPasswordPrompt = [] { return std::optional<QString>(QStringLiteral("x-1")); };
        appserver::Database::open(existing, options);
    }
    ConnectionSettings missing;
    missing.database = dir.filePath(QStringLiteral("missing.sqlite"));

    MessageRecorder recorder;
    ConnectionDialog dialog;
    dialog.show();
    dialog.findChild<QLineEdit *>(QStringLiteral("EditFile"))->setText(missing.database);
    dialog.findChild<QPushButton *>(QStringLiteral("BtnTest"))->click();
    EXPECT_EQ(recorder.last().text, QStringLiteral("连接失败，请检查连接参数！"));
    EXPECT_FALSE(QFileInfo::exists(missing.database));

    dialog.findChild<QLineEdit *>(QStringLiteral("EditFile"))->setText(existing.database);
    dialog.findChild<QPushButton *>(QStringLiteral("BtnTest"))->click();
    EXPECT_EQ(recorder.last().text, QStringLiteral("测试成功"));
    dialog.findChild<QPushButton *>(QStringLiteral("BtnOK"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.connectionString(), existing.toString());
    EXPECT_EQ(appserver::AppServer::connectionString(), serverBefore);
    EXPECT_TRUE(ReadLinkString(platform::morvexIniPath()).isEmpty());
}
