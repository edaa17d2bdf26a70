/*
 * Exercises choosing a database, from the connection string to the messages shown when a
 * connection fails. BuildConnectionString turns a choice into the string that the server, the
 * state probe and the ini file all work with. A dialog given a login form switches the running
 * server when tested and writes the ini file when confirmed; without one it only hands back the
 * string and leaves both alone. Message boxes are answered by a MessageRecorder, so an answer
 * other than the default must be queued before the button is pressed.
 */
#include "forms_fixture.h"
#include "private_pg_server.h"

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
#include <QScopeGuard>
#include <QTemporaryDir>

using appserver::ConnectionSettings;
using appserver::Engine;
using platform::MessageRecorder;

// Checks the exact text for both engines and then the values that must be refused. A choice is a
// file by default; embedded has to be cleared to make it a server.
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
    // Empty optional fields are left out with their keys, instead of being written as Host= or
    // Port=. The database name remains, as a server choice is refused without it.
    server.host.clear();
    server.port.clear();
    server.user.clear();
    EXPECT_EQ(BuildConnectionString(server), QStringLiteral("Driver=QPSQL;Database=morvexkvrn"));

    // Values the string cannot carry are refused, never passed on changed.
    const auto refused = [](ConnectionChoice c) {
        EXPECT_THROW(BuildConnectionString(c), appserver::ServerError);
    };
    // Each bad choice starts again from the valid one and spoils a single field, so the exception
    // can only come from that field.
    ConnectionChoice bad = server;
    bad.port = QStringLiteral("abc");
    refused(bad);
    // A number, but above 65535, the highest TCP port.
    bad.port = QStringLiteral("70000");
    refused(bad);
    bad = server;
    // The semicolon separates the parts of the string, so this user name would add a Password part
    // of its own.
    bad.user = QStringLiteral("a;Password=x");
    refused(bad);
    bad = server;
    // Blanks at the ends are refused rather than trimmed, since the host read back would not be
    // the one entered.
    bad.host = QStringLiteral(" db ");
    refused(bad);
    bad = server;
    bad.database.clear();
    refused(bad);
    refused(ConnectionChoice{});   // no file
}

// Fixture with a running server on the engine under test, plus helpers that work the dialog
// through its named controls.
class ConnectionFormTest : public ServerFixture {
protected:
    // Fills the dialog with the settings of a database, as a person would type them.
    static void choose(ConnectionDialog &dialog, const ConnectionSettings &s)
    {
        // A file database needs just its path, so the server fields are left untouched.
        if (s.engine == Engine::SQLite) {
            dialog.findChild<QRadioButton *>(QStringLiteral("RadSqlite"))->click();
            dialog.findChild<QLineEdit *>(QStringLiteral("EditFile"))->setText(s.database);
            return;
        }
        dialog.findChild<QRadioButton *>(QStringLiteral("RadPg"))->click();
        dialog.findChild<QLineEdit *>(QStringLiteral("EditDs"))->setText(s.host);
        // Port 0 stands for no port and is entered as an empty field, which leaves the port out of
        // the string.
        dialog.findChild<QLineEdit *>(QStringLiteral("EditPort"))->setText(s.port ? QString::number(s.port) : QString());
        dialog.findChild<QLineEdit *>(QStringLiteral("EditDb"))->setText(s.database);
        dialog.findChild<QLineEdit *>(QStringLiteral("EditName"))->setText(s.user);
    }
    static void press(ConnectionDialog &dialog, const char *name)
    {
        dialog.findChild<QPushButton *>(QLatin1String(name))->click();
    }
};

// From the login: the server switches at once (a new database, once agreed to, gets the schema
// and the administrator), and 确定 hands the new user list to the login and keeps the string.
TEST_P(ConnectionFormTest, LoginDialogSwitchesTheServerAndKeepsTheString)
{
    // This user exists in the first database only, which lets the end of the test tell which user
    // list the login is working on.
    addUser(QStringLiteral("u9"), QStringLiteral("第九"), QStringLiteral("p9"));
    MessageRecorder recorder;
    LoginDialog login;

    // Set before the dialog creates the new database, whose administrator needs a password. It
    // stays set until 确定 has been pressed.
    qputenv("MORVEX_ADMIN_PASSWORD", "Neue-Datenbank-1");
    TestDatabase other(GetParam());   // empty until the server opens it; its home is current now
    // Read after the second database is made, because that changes the current home. Taken
    // earlier, the path would point to the ini file of the first one.
    const QString iniPath = platform::morvexIniPath();
    const QString wanted = other.settings().toString();

    ConnectionDialog dialog(&login, &login);
    dialog.show();
    choose(dialog, other.settings());
    // Creating it is asked first; 否 (the default) leaves it as it was.
    press(dialog, "BtnTest");
    // No answer was queued, so the recorder gives the default one, and the single message is the
    // question itself.
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, DescribeConnection(other.settings())
                                        + QStringLiteral("\n这是一个新的数据库：将建立 Morvex 的表，其中没有任何公司和报表数据。"
                                                         "\n\n确定要新建这个数据库吗？"));
    EXPECT_EQ(recorder.last().defaultButton, platform::MsgButton::No);
    EXPECT_NE(appserver::AppServer::connectionString(), wanted);
    // The refusal must leave no trace: the server stays on its old database, and the probe still
    // finds the other one new.
    EXPECT_EQ(ProbeDatabaseState(wanted), DatabaseState::New);
    recorder.clear();
    recorder.queueAnswer(platform::MsgButton::Yes);
    press(dialog, "BtnTest");
    // Two messages this time, the question answered with Yes and then the success.
    ASSERT_EQ(recorder.count(), 2);
    EXPECT_EQ(recorder.last().text, QStringLiteral("测试成功"));
    EXPECT_EQ(recorder.last().caption, QStringLiteral("系统提示"));
    // With a login form the test button already switches the server. Writing the string to the ini
    // file is left to 确定, as the next check shows.
    EXPECT_EQ(appserver::AppServer::connectionString(), wanted);
    EXPECT_TRUE(ReadLinkString(iniPath).isEmpty());   // the test keeps nothing

    press(dialog, "BtnOK");
    // Removed again so that the password does not reach later tests in the same process.
    qunsetenv("MORVEX_ADMIN_PASSWORD");
    EXPECT_EQ(recorder.count(), 2) << "created now, it is asked for no more";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ReadLinkString(iniPath), wanted);
    EXPECT_EQ(login.findChild<QLineEdit *>(QStringLiteral("edt2"))->text(), QStringLiteral("总掌柜"));
    EXPECT_EQ(login.findChild<QLineEdit *>(QStringLiteral("edt_bm"))->text(), QStringLiteral("admin"));
    // The login now works on the new list: the first database's user is unknown there.
    login.findChild<QLineEdit *>(QStringLiteral("edt_bm"))->setText(QStringLiteral("u9"));
    EXPECT_TRUE(login.findChild<QLineEdit *>(QStringLiteral("edt2"))->text().isEmpty());
}

// Tries three unusable choices with both buttons. In each case the server, the ini file and the
// open dialog must stay as they were.
TEST_P(ConnectionFormTest, FailuresLeaveServerIniAndDialogAsTheyWere)
{
    MessageRecorder recorder;
    LoginDialog login;
    const QString before = appserver::AppServer::connectionString();
    // Drops whatever the login form reported while it was built, so the counts below start from
    // zero.
    recorder.clear();

    // The settings hold the port as a number and cannot carry a wrong text. The letters are
    // therefore typed into the field in the loop, after choose() has filled in the rest.
    ConnectionSettings badPort;
    badPort.engine = Engine::PostgreSQL;
    badPort.database = QStringLiteral("x");
    // A file where the database's folder should be.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    // An ordinary file cannot contain other files, so a path below it can neither be opened nor
    // created.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ConnectionSettings noFolder;
    noFolder.database = blocker.fileName() + QStringLiteral("/MorvexKVRN.sqlite");
    // Left at its defaults, so the file field stays empty.
    ConnectionSettings noFile;

    const QList<ConnectionSettings> choices{badPort, noFolder, noFile};
    for (int i = 0; i < choices.size(); ++i) {
        for (const char *button : {"BtnTest", "BtnOK"}) {
            SCOPED_TRACE(std::to_string(i) + " " + button);
            // A new dialog for each attempt, so that no entry of one case is left over in the
            // next.
            ConnectionDialog dialog(&login, &login);
            dialog.show();
            choose(dialog, choices[i]);
            if (i == 0)
                dialog.findChild<QLineEdit *>(QStringLiteral("EditPort"))->setText(QStringLiteral("abc"));
            press(dialog, button);
            ASSERT_EQ(recorder.count(), 1);
            EXPECT_TRUE(recorder.last().text.startsWith(QStringLiteral("连接失败，请检查连接参数！\n原因：")))
                << recorder.last().text.toStdString();
            EXPECT_EQ(recorder.last().caption, QStringLiteral("系统提示"));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(appserver::AppServer::connectionString(), before);
            EXPECT_TRUE(ReadLinkString(platform::morvexIniPath()).isEmpty());
            recorder.clear();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(noFolder.database));
}

// What a database holds is found without creating or changing anything.
TEST_P(ConnectionFormTest, TheStateOfADatabaseIsFoundWithoutChangingIt)
{
    const QString running = m_db->settings().toString();
    // The running database has its tables but no company, which counts as Empty. One row in corp
    // is enough to make it Ready.
    EXPECT_EQ(ProbeDatabaseState(running), DatabaseState::Empty);
    Tdm::ExecSQL(QStringLiteral("insert into corp (CorpCode, CorpName, OrgID, userid, VocationID, Virtual) "
                                "values ('000001', '甲', 0, 1, 1, 1)"));
    EXPECT_EQ(ProbeDatabaseState(running), DatabaseState::Ready);

    TestDatabase fresh(GetParam());   // no file yet, or a server database without tables
    const QString wanted = fresh.settings().toString();
    // With the password set, a probe that created the database would not be stopped for want of
    // one. The second probe would then no longer answer New.
    qputenv("MORVEX_ADMIN_PASSWORD", "Nicht-Anlegen-1");
    EXPECT_EQ(ProbeDatabaseState(wanted), DatabaseState::New);
    EXPECT_EQ(ProbeDatabaseState(wanted), DatabaseState::New) << "the first look created nothing";
    qunsetenv("MORVEX_ADMIN_PASSWORD");
    // Only SQLite has a file to look for; on the server the repeated probe has to show it.
    if (GetParam() == Engine::SQLite) {
        EXPECT_FALSE(QFileInfo::exists(fresh.settings().database));
    }

    // Unreachable is not the same as new. /proc/version is a file, so nothing can lie below it,
    // and the server has no database of the other name; both must throw instead of returning a
    // state.
    ConnectionSettings unreachable = m_db->settings();
    if (GetParam() == Engine::SQLite)
        unreachable.database = QStringLiteral("/proc/version/MorvexKVRN.sqlite");
    else
        unreachable.database = QStringLiteral("no_such_database_here");
    EXPECT_THROW(ProbeDatabaseState(unreachable.toString()), appserver::ServerError);
}

// Covers the parameterised tests above. The plain tests that follow set up their own databases and
// run once.
INSTANTIATE_TEST_SUITE_P(Engines, ConnectionFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// Without a login form the dialog only chooses: the running server is never switched.
TEST(ConnectionPrompt, TestsOnItsOwnAndReturnsTheString)
{
    // The database in use, whose connection string must be the same at the end as it is here.
    TestDatabase running(Engine::SQLite);
    running.start();
    const QString serverBefore = appserver::AppServer::connectionString();

    QTemporaryDir dir;
    ConnectionSettings existing;
    existing.database = dir.filePath(QStringLiteral("other.sqlite"));
    {
        // Creates a second database with its tables, so that the dialog finds an existing file.
        // The function supplies the administrator's password that a new database asks for.
        appserver::OpenOptions options;
        options.adminPasswordPrompt = [] { return std::optional<QString>(QStringLiteral("x-1")); };
        appserver::Database::open(existing, options);
    }
    ConnectionSettings missing;
    missing.database = dir.filePath(QStringLiteral("missing.sqlite"));

    MessageRecorder recorder;
    {
        // It opens with the database in use; 确定 without a change asks nothing.
        ConnectionDialog unchanged;
        unchanged.show();
        // The fields show the running database. Confirming it unchanged returns the server's own
        // string without a question.
        EXPECT_TRUE(unchanged.findChild<QRadioButton *>(QStringLiteral("RadSqlite"))->isChecked());
        EXPECT_EQ(unchanged.findChild<QLineEdit *>(QStringLiteral("EditFile"))->text(), running.settings().database);
        unchanged.findChild<QPushButton *>(QStringLiteral("BtnOK"))->click();
        EXPECT_EQ(unchanged.result(), QDialog::Accepted);
        EXPECT_EQ(unchanged.connectionString(), serverBefore);
        EXPECT_TRUE(recorder.isEmpty());
    }
    ConnectionDialog dialog;
    dialog.show();
    dialog.findChild<QLineEdit *>(QStringLiteral("EditFile"))->setText(missing.database);
    dialog.findChild<QPushButton *>(QStringLiteral("BtnTest"))->click();
    // Without a login form a missing file is an error and no offer to create it, and the test may
    // not leave a file behind.
    EXPECT_EQ(recorder.last().text, QStringLiteral("连接失败，请检查连接参数！\n原因：数据库文件不存在：") + missing.database);
    EXPECT_FALSE(QFileInfo::exists(missing.database));

    dialog.findChild<QLineEdit *>(QStringLiteral("EditFile"))->setText(existing.database);
    dialog.findChild<QPushButton *>(QStringLiteral("BtnTest"))->click();
    EXPECT_EQ(recorder.last().text, QStringLiteral("测试成功"));
    // Another database is taken only when the user agrees, told what it holds.
    recorder.clear();
    // The No must keep the dialog open with an empty connectionString(), so a caller does not
    // receive a choice the user turned down.
    recorder.queueAnswer(platform::MsgButton::No);
    dialog.findChild<QPushButton *>(QStringLiteral("BtnOK"))->click();
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text,
              QStringLiteral("从现在起程序将使用本机数据库文件 %1。\n\n这个数据库中还没有任何公司和报表数据。\n\n"
                             "改用数据库后程序将重新启动，请在这个数据库上重新登录。\n确定要改用这个数据库吗？")
                  .arg(existing.database));
    EXPECT_EQ(recorder.last().defaultButton, platform::MsgButton::No);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.connectionString().isEmpty());
    // The same button again, now answered with Yes: the string is available once the dialog has
    // been accepted.
    recorder.queueAnswer(platform::MsgButton::Yes);
    dialog.findChild<QPushButton *>(QStringLiteral("BtnOK"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.connectionString(), existing.toString());
    // Even after acceptance neither the running server nor the ini file has changed; acting on the
    // returned string is left to the caller.
    EXPECT_EQ(appserver::AppServer::connectionString(), serverBefore);
    EXPECT_TRUE(ReadLinkString(platform::morvexIniPath()).isEmpty());
}

// Saved server settings are what the dialog shows when it opens, before any database is open.
TEST(ConnectionPrompt, OpensWithTheSavedServerSettings)
{
    ScopedTestHome home;
    // With a server running, the dialog would show that server's database. It has to be stopped
    // for the saved string to be used.
    StopServer();
    const QString saved = QStringLiteral("Driver=QPSQL;Host=db.example;Port=5433;Database=财务分析;User=adviser");
    ASSERT_TRUE(WriteIniFile(platform::morvexIniPath(), saved));

    ConnectionDialog dialog;
    EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("RadPg"))->isChecked());
    EXPECT_FALSE(dialog.findChild<QRadioButton *>(QStringLiteral("RadSqlite"))->isChecked());
    const struct {
        const char *name, *text;
    } fields[] = {{"EditDs", "db.example"}, {"EditPort", "5433"}, {"EditDb", "财务分析"}, {"EditName", "adviser"}};
    for (const auto &f : fields) {
        SCOPED_TRACE(f.name);
        const auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(f.name));
        EXPECT_EQ(edit->text(), QString::fromUtf8(f.text));
        // The server fields can be edited and the file field below cannot, in line with the chosen
        // radio button.
        EXPECT_TRUE(edit->isEnabled());
    }
    EXPECT_FALSE(dialog.findChild<QLineEdit *>(QStringLiteral("EditFile"))->isEnabled());
    // Turning the fields back into a string must give exactly what was saved, so opening the
    // dialog and confirming it loses nothing.
    EXPECT_EQ(BuildConnectionString(dialog.choice()), saved);
}

// A connection that fails says why, in Chinese, with the server's own text after it, in the
// connection dialog and at the login; never the password.
TEST(ConnectionFailure, NamesTheReasonWithTheServersTextAndNoPassword)
{
    // Needs a server of its own that can be made to refuse a password; without one the test is
    // skipped and does not fail.
    if (!PrivatePgServer::available())
        GTEST_SKIP() << "no PostgreSQL server of the test's own";
    ScopedTestHome home;
    appserver::AppServer::shutdown();
    PrivatePgServer server;
    ASSERT_TRUE(server.running());
    const QByteArray wrongPassword = "Falsch-pw-9";
    // PGPASSWORD is the variable from which the PostgreSQL client library takes a password when
    // the connection gives none. This puts the wrong one into the attempts without entering it in
    // the dialog.
    qputenv("PGPASSWORD", wrongPassword);
    // The guard removes the variable also when a failed assertion leaves the test early.
    const auto restore = qScopeGuard([] { qunsetenv("PGPASSWORD"); });

    ConnectionSettings wrongPort = server.settings();
    // The private server does not listen on this port. Its host is a socket folder, so the client
    // looks for the file .s.PGSQL.5433 there and does not find it.
    wrongPort.port = 5433;
    // reason is the explanation in Chinese, and serverSays a part of the original text that must
    // follow it.
    const struct {
        ConnectionSettings settings;
        QString reason;
        QString serverSays;
    } cases[] = {
        {wrongPort, QStringLiteral("数据库服务器没有运行，或者主机、端口不对"), QStringLiteral(".s.PGSQL.5433\" failed: No such file or directory")},
        {server.settings(QStringLiteral("postgres"), PrivatePgServer::PasswordUser()), QStringLiteral("用户名或密码不对"),
         QStringLiteral("password authentication failed for user \"morvex_pw\"")},
        {server.settings(QStringLiteral("no_such_db")), QStringLiteral("数据库服务器上没有这个数据库"),
         QStringLiteral("database \"no_such_db\" does not exist")},
    };
    MessageRecorder recorder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        ConnectionDialog dialog;
        dialog.show();
        dialog.findChild<QRadioButton *>(QStringLiteral("RadPg"))->click();
        dialog.findChild<QLineEdit *>(QStringLiteral("EditDs"))->setText(c.settings.host);
        dialog.findChild<QLineEdit *>(QStringLiteral("EditPort"))->setText(QString::number(c.settings.port));
        dialog.findChild<QLineEdit *>(QStringLiteral("EditDb"))->setText(c.settings.database);
        dialog.findChild<QLineEdit *>(QStringLiteral("EditName"))->setText(c.settings.user);
        dialog.findChild<QPushButton *>(QStringLiteral("BtnTest"))->click();
        const QString text = recorder.last().text;
        // The opening full-width bracket is part of the comparison: the reason has to be followed
        // directly by the bracketed server text.
        EXPECT_TRUE(text.startsWith(QStringLiteral("连接失败，请检查连接参数！\n原因：") + c.reason + QStringLiteral("（")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(c.serverSays)) << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromLatin1(wrongPassword))) << text.toStdString();
    }

    // The login names the reason too.
    WriteIniFile(platform::morvexIniPath(), cases[1].settings.toString());
    recorder.clear();
    // Building the login form is enough to try the saved connection, which here is the one with
    // the wrong password, so it need not be shown.
    LoginDialog login;
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_TRUE(recorder.last().text.startsWith(QStringLiteral("无法连接数据库，请配置数据库连接！\n原因：用户名或密码不对（")))
        << recorder.last().text.toStdString();
    EXPECT_FALSE(recorder.last().text.contains(QString::fromLatin1(wrongPassword)));
}
