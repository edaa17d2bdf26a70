/*
 * Tests the login from the lookup rule up to the whole dialog. FindLoginUser is checked over a
 * small list in memory; LoginFormTest then works the real dialog against a fresh database, once
 * per engine, and the last test opens it with no database at all. Fields and buttons are reached
 * by their object names. Outcomes are read from the dialog's result, CurUser(), the t_log table
 * and the LUser section of the ini file. A MessageRecorder is created before the dialog opens, so
 * that its boxes are recorded from the start.
 */
#include "forms_fixture.h"

#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "shell/forms/login_form.h"
#include "shell/forms/login_logic.h"
#include "shell/forms/main_window.h"
#include "shell/connection_config.h"

#include <QFile>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using platform::MessageRecorder;
using platform::MsgIcon;

// Called without a MainWindow object. The fixed value makes a change of the digest visible.
TEST(PasswordDigestText, NeedsNoWindow)
{
    EXPECT_EQ(MainWindow::PasswordDigestText(QStringLiteral("abc")), QStringLiteral("9879C17B206F5657DD55BC37953A15F0"));
}

// The decision of 进入 over a user list, before the password: the code names the user, the
// name must be that user's name as typed.
TEST(FindLoginUser, DecidesByCodeAndName)
{
    // Rows count from zero, so the two users named 张三 are rows 1 and 2.
    dataset::DataSet users({{QStringLiteral("Name"), dataset::FieldType::String},
                            {QStringLiteral("bianma"), dataset::FieldType::String}});
    users.appendRow({QStringLiteral("总掌柜"), QStringLiteral("admin")});
    users.appendRow({QStringLiteral("张三"), QStringLiteral("a1")});
    users.appendRow({QStringLiteral("张三"), QStringLiteral("b1")});
    users.appendRow({QStringLiteral("李四"), QStringLiteral("l1")});

    struct Case {
        const char *name;
        const char *code;
        LoginLookup result;
        int row;
    };
    // Blanks around a name are ignored at first: " 张三" is a known name, but l1 belongs to 李四, so
    // the code is reported. "张三 " with a1 finds its user and then fails the comparison as typed,
    // which gives Silent. The code is case-sensitive: ADMIN is not admin.
    const Case cases[] = {
        {"张三", "a1", LoginLookup::Found, 1},
        {"张三", "b1", LoginLookup::Found, 2},         // the second of two users with one name
        {"张三", " a1 ", LoginLookup::Found, 1},       // the code is trimmed, the name is not
        {"总掌柜", "a1", LoginLookup::UnknownCode, -1}, // the administrator needs its own code
        {"总掌柜", "ADMIN", LoginLookup::UnknownCode, -1},
        {"总掌柜", "zz", LoginLookup::UnknownCode, -1},
        {" 张三", "l1", LoginLookup::UnknownCode, -1},
        {"王五", "admin", LoginLookup::UnknownName, -1},
        {"张三 ", "a1", LoginLookup::Silent, -1},
        {"", "a1", LoginLookup::EmptyName, -1},
        {"  ", "a1", LoginLookup::EmptyName, -1},
        {"张三", "  ", LoginLookup::EmptyCode, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.code);
        const LoginMatch m = FindLoginUser(users, QString::fromUtf8(c.name), QString::fromUtf8(c.code));
        EXPECT_EQ(m.result, c.result);
        // The row has a meaning only for a user that was found; the -1 entries are not compared.
        if (c.result == LoginLookup::Found) {
            EXPECT_EQ(m.row, c.row);
        }
    }
}

// ServerFixture starts a fresh database and clears the current user before each test, so a dialog
// opened here begins with nobody logged in.
class LoginFormTest : public ServerFixture {
protected:
    // show() returns at once, unlike exec(), so the test can type into the open dialog and read
    // result() afterwards. The caller owns the dialog.
    std::unique_ptr<LoginDialog> openLogin()
    {
        auto form = std::make_unique<LoginDialog>();
        form->show();
        return form;
    }
    static QLineEdit *edit(LoginDialog &f, const char *name) { return f.findChild<QLineEdit *>(QLatin1String(name)); }
    static void press(LoginDialog &f, const char *name) { f.findChild<QPushButton *>(QLatin1String(name))->click(); }
    static int logRows() { return int(Tdm::OpenSQL(QStringLiteral("select * from t_log")).rowCount()); }
    // Opens the file anew on each call, so it sees what the dialog has written in the meantime.
    static QString lastUser(const char *key)
    {
        return platform::IniFile(platform::morvexIniPath()).readString(QStringLiteral("LUser"), QLatin1String(key));
    }
};

TEST_P(LoginFormTest, AdministratorLogsInWithCodeAndEnter)
{
    const int adminId = int(Tdm::OpenSQL(QStringLiteral("select id from \"user\" where bianma = ?"), {QStringLiteral("admin")}).asInteger(0, 0));
    // The user code followed by twelve flags, thirteen values for the thirteen placeholders below.
    // Flags 1, 3 and 12 are on: with both ends and an uneven gap, a shift by one column would
    // show.
    QVariantList rights{QStringLiteral("admin")};
    for (int n = 1; n <= 12; ++n)
        rights << int(n == 1 || n == 3 || n == 12);
    // Removes a row the administrator may already have, so that the rights come from the row
    // inserted next.
    Tdm::ExecSQL(QStringLiteral("delete from neirongRight where userid = ?"), {QStringLiteral("admin")});
    Tdm::ExecSQL(QStringLiteral("insert into neirongRight (userid, item1, item2, item3, item4, item5, item6, item7, "
                                "item8, item9, item10, item11, item12) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 rights);
    // The log row stores the name of the organisation, so organisation 0 gets a known one.
    Tdm::ExecSQL(QStringLiteral("update t_org set orgname = ? where orgid = 0"), {QStringLiteral("总部")});

    MessageRecorder recorder;
    auto form = openLogin();
    // The cursor starts in the password field.
    EXPECT_EQ(form->focusWidget(), edit(*form, "Edit1"));
    edit(*form, "edt_bm")->setText(QStringLiteral("admin"));
    EXPECT_EQ(edit(*form, "edt2")->text(), QStringLiteral("总掌柜"));   // auto-fill
    edit(*form, "Edit1")->setText(TestDatabase::adminPassword());
    // Return in the password field logs in without a click on the button.
    typeKey(edit(*form, "Edit1"), Qt::Key_Return, QStringLiteral("\r"));

    EXPECT_TRUE(recorder.isEmpty()) << recorder.last().text.toStdString();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    const FuserInf &u = CurUser();
    EXPECT_EQ(u.Name, QStringLiteral("总掌柜"));
    EXPECT_EQ(u.Bianma, QStringLiteral("admin"));
    EXPECT_EQ(u.Id, adminId);
    EXPECT_EQ(u.Jibie, QStringLiteral("1"));
    EXPECT_EQ(u.ManageStatus, 1);
    // Rights is read up to 16 but the table has twelve items, so 13 to 16 must stay off.
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(u.Rights[n], n == 1 || n == 3 || n == 12) << n;

    EXPECT_EQ(lastUser("User"), QStringLiteral("总掌柜"));
    EXPECT_EQ(lastUser("Userbm"), QStringLiteral("admin"));
    const auto log = Tdm::OpenSQL(QStringLiteral("select loginfo, logtype, userid, username, orgname from t_log"));
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.asString(0, "loginfo"), QStringLiteral("登录系统"));
    EXPECT_EQ(log.asString(0, "logtype"), QStringLiteral("1"));
    // The log's userid holds the user code, not the numeric id that CurUser().Id has.
    EXPECT_EQ(log.asString(0, "userid"), QStringLiteral("admin"));
    EXPECT_EQ(log.asString(0, "username"), QStringLiteral("总掌柜"));
    EXPECT_EQ(log.asString(0, "orgname"), QStringLiteral("总部"));
}

TEST_P(LoginFormTest, LastUserIsReadTrimmedAndWrittenAsTyped)
{
    platform::IniFile ini(platform::morvexIniPath());
    // Blanks on both sides of the stored name and before the code, to see both fields filled
    // without them.
    ini.writeString(QStringLiteral("LUser"), QStringLiteral("User"), QStringLiteral("  总掌柜 "));
    ini.writeString(QStringLiteral("LUser"), QStringLiteral("Userbm"), QStringLiteral(" admin"));
    addUser(QStringLiteral("u7"), QStringLiteral("王七"), QStringLiteral("七七"));

    MessageRecorder recorder;
    auto form = openLogin();
    EXPECT_EQ(edit(*form, "edt2")->text(), QStringLiteral("总掌柜"));
    EXPECT_EQ(edit(*form, "edt_bm")->text(), QStringLiteral("admin"));

    // A code typed with blanks finds its user.
    setQuietly(edit(*form, "edt2"), QStringLiteral("王七"));
    // Set without signals, because the auto-fill reacts to a change in one field by writing the
    // other.
    setQuietly(edit(*form, "edt_bm"), QStringLiteral(" u7 "));
    edit(*form, "Edit1")->setText(QStringLiteral("七七"));
    press(*form, "Button2");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The ini file gets the code without its blanks: " u7 " is stored as "u7".
    EXPECT_EQ(lastUser("Userbm"), QStringLiteral("u7"));
    EXPECT_EQ(CurUser().Bianma, QStringLiteral("u7"));
    EXPECT_EQ(CurUser().Name, QStringLiteral("王七"));
    // No neirongRight row: every content right stays off.
    for (int n = 1; n <= 16; ++n)
        EXPECT_FALSE(CurUser().Rights[n]) << n;
}

// Every refusal of 进入: the message, and nothing logged in.
TEST_P(LoginFormTest, RefusalsShowTheirMessageAndLogNobodyIn)
{
    // Gives the cases a code that exists but belongs to another name: 总掌柜 with u1 is refused as an
    // unknown code.
    addUser(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("pw1"));
    const QString pw = TestDatabase::adminPassword();
    struct Case {
        QString name, code, password, text, caption;
        MsgIcon icon;
    };
    // The right password is used wherever the name or code is at fault, so each refusal has a
    // single cause. The password is not trimmed: one blank after the right one makes it wrong.
    const QList<Case> cases = {
        {"", "admin", pw, "请输入用户名！", "系统提示", MsgIcon::Information},
        {"总掌柜", " ", pw, "请输入用户编码！", "系统提示", MsgIcon::Information},
        {"无此人", "admin", pw, "没有该用户名！", "登录", MsgIcon::Error},
        {"总掌柜", "nobody", pw, "没有该用户编码！", "登录", MsgIcon::Error},
        {"总掌柜", "u1", pw, "没有该用户编码！", "登录", MsgIcon::Error},
        {"总掌柜", "admin", "wrong", "密码错误，请重新输入！", "登录", MsgIcon::Error},
        {"总掌柜", "admin", pw + " ", "密码错误，请重新输入！", "登录", MsgIcon::Error},
        {"总掌柜", "admin", "", "密码错误，请重新输入！", "登录", MsgIcon::Error},
        {"总掌柜 ", "admin", pw, "", "", MsgIcon::None},   // silent: the dialog stays open
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.name + "/" + c.code + "/" + c.password).toStdString());
        MessageRecorder recorder;
        auto form = openLogin();
        // The auto-fill would replace half of a mismatched pair and the case would test something
        // else.
        setQuietly(edit(*form, "edt2"), c.name);
        setQuietly(edit(*form, "edt_bm"), c.code);
        edit(*form, "Edit1")->setText(c.password);
        press(*form, "Button2");

        // An empty text marks the refusal that shows no box.
        if (c.text.isEmpty()) {
            EXPECT_TRUE(recorder.isEmpty());
        } else {
            ASSERT_EQ(recorder.count(), 1);
            EXPECT_EQ(recorder.last().text, c.text);
            EXPECT_EQ(recorder.last().caption, c.caption);
            EXPECT_EQ(recorder.last().icon, c.icon);
        }
        // A wrong password also empties its field, ready for the next try.
        if (c.text.startsWith(QStringLiteral("密码错误"))) {
            EXPECT_TRUE(edit(*form, "Edit1")->text().isEmpty());
        }
        EXPECT_TRUE(form->isVisible());
        EXPECT_NE(form->result(), QDialog::Accepted);
        EXPECT_TRUE(CurUser().Name.isEmpty());
        // All cases share one database and one ini file, so a trace left by an earlier case would
        // fail here as well.
        EXPECT_EQ(logRows(), 0);
        EXPECT_TRUE(lastUser("User").isEmpty());
    }
}

TEST_P(LoginFormTest, TwoUsersWithOneNameEachUseTheirOwnCodeAndPassword)
{
    const int first = addUser(QStringLiteral("a1"), QStringLiteral("张三"), QStringLiteral("pa"));
    const int second = addUser(QStringLiteral("b1"), QStringLiteral("张三"), QStringLiteral("pb"));
    ASSERT_NE(first, second);

    MessageRecorder recorder;
    auto form = openLogin();
    QLineEdit *code = edit(*form, "edt_bm");
    // The auto-fill puts the first user of that name back into the code field ...
    code->setText(QStringLiteral("b1"));
    // Setting the code b1 fills in 张三; that change of the name looks up its first user and writes
    // a1 back.
    EXPECT_EQ(edit(*form, "edt2")->text(), QStringLiteral("张三"));
    EXPECT_EQ(code->text(), QStringLiteral("a1"));
    // ... until the name no longer changes.
    code->setText(QStringLiteral("b1"));
    EXPECT_EQ(code->text(), QStringLiteral("b1"));

    // This password belongs to a1 while the code field says b1. The refusal shows that the
    // password is compared with the user the code names, not with the first one of that name.
    edit(*form, "Edit1")->setText(QStringLiteral("pa"));
    press(*form, "Button2");
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("密码错误，请重新输入！"));

    edit(*form, "Edit1")->setText(QStringLiteral("pb"));
    press(*form, "Button2");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The id tells the two apart where the name cannot.
    EXPECT_EQ(CurUser().Id, second);
    EXPECT_EQ(CurUser().Bianma, QStringLiteral("b1"));
    const auto log = Tdm::OpenSQL(QStringLiteral("select userid from t_log"));
    // One row for two attempts: the refused one was not logged.
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.asString(0, 0), QStringLiteral("b1"));
}

TEST_P(LoginFormTest, AnnouncementIsShownBelowTheButtonsWhenNotBlank)
{
    MessageRecorder recorder;
    {
        auto form = openLogin();
        EXPECT_EQ(form->height(), 185);
        // The memo exists even without an announcement, but lies at or below the lower edge of the
        // dialog and so out of sight.
        EXPECT_GE(form->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->y(), form->height());
    }
    // A title of blanks counts as no announcement, so the height stays at 185.
    Tdm::ExecSQL(QStringLiteral("insert into UserUpdate (title) values (?)"), {QStringLiteral("   ")});
    EXPECT_EQ(openLogin()->height(), 185);

    // Removes the blank title first, so that the table holds one row and there is no question
    // which one is shown.
    Tdm::ExecSQL(QStringLiteral("delete from UserUpdate"));
    Tdm::ExecSQL(QStringLiteral("insert into UserUpdate (title) values (?)"), {QStringLiteral("  今晚22点系统维护  ")});
    auto form = openLogin();
    const auto *memo = form->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("今晚22点系统维护"));
    // The dialog grows by 163, from 185 to 348, to make room for the memo.
    EXPECT_EQ(form->height(), 348);
    EXPECT_LE(memo->geometry().bottom(), form->height());
    EXPECT_TRUE(recorder.isEmpty());
}

TEST_P(LoginFormTest, MissingTablesAreCreated)
{
    // Both tables are dropped after the server has started, so it is the login that has to bring
    // them back.
    Tdm::ExecSQL(QStringLiteral("drop table UserUpdate"));
    Tdm::ExecSQL(QStringLiteral("drop table CorpTable"));
    // A company without a row in CorpTable, which the login is expected to add.
    Tdm::ExecSQL(QStringLiteral("insert into corp (corpcode, corpname) values (?, ?)"), {QStringLiteral("C1"), QStringLiteral("甲公司")});
    const qint64 corpId = Tdm::OpenSQL(QStringLiteral("select id from corp")).asInteger(0, 0);

    MessageRecorder recorder;
    auto form = openLogin();
    // Looked at before the button is pressed: opening the dialog is enough to create this table.
    EXPECT_TRUE(appserver::AppServer::database().tableExists(QStringLiteral("UserUpdate")));
    edit(*form, "edt_bm")->setText(QStringLiteral("admin"));
    edit(*form, "Edit1")->setText(TestDatabase::adminPassword());
    press(*form, "Button2");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(recorder.isEmpty());

    // Read after the login: the table is back, with one row of type New for the one company.
    const auto rows = Tdm::OpenSQL(QStringLiteral("select corpid, tabletype from CorpTable"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.asInteger(0, 0), corpId);
    EXPECT_EQ(rows.asString(0, 1), QStringLiteral("New"));
}

// A failing log row keeps the dialog open; a failing rights query does not.
TEST_P(LoginFormTest, ErrorsAfterThePasswordFollowTheirOwnRule)
{
    MessageRecorder recorder;
    auto form = openLogin();
    edit(*form, "edt_bm")->setText(QStringLiteral("admin"));

    // Dropped while the dialog is already open, so the failure comes at the log row and not
    // earlier.
    Tdm::ExecSQL(QStringLiteral("drop table t_log"));
    edit(*form, "Edit1")->setText(TestDatabase::adminPassword());
    press(*form, "Button2");
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().icon, MsgIcon::Error);
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
    // The user and the ini entry are set before the log row is written, so both remain although
    // the login did not finish.
    EXPECT_EQ(CurUser().Bianma, QStringLiteral("admin"));   // already filled
    EXPECT_EQ(lastUser("Userbm"), QStringLiteral("admin"));

    // Brings the log table back by hand, so that the second attempt gets past it and fails at the
    // rights instead.
    Tdm::ExecSQL(QStringLiteral("create table t_log (loginfo varchar(200), logdate varchar(20), userid varchar(50), "
                                "username varchar(50), logtype varchar(10), orgid int, orgname varchar(100))"));
    Tdm::ExecSQL(QStringLiteral("drop table neirongRight"));
    recorder.clear();
    // The password is still in its field after the failed log row, so a second press is enough.
    press(*form, "Button2");
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().icon, MsgIcon::Error);
    // The error is shown, yet the login counts: the rights are read too late to hold it back.
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
}

TEST_P(LoginFormTest, CodeFieldTakesNoKeysOnceTwelveLong)
{
    MessageRecorder recorder;
    auto form = openLogin();
    QLineEdit *code = edit(*form, "edt_bm");
    // Eleven characters, so exactly one more key is taken.
    code->setText(QStringLiteral("12345678901"));
    code->setCursorPosition(11);
    typeKey(code, Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(code->text(), QStringLiteral("12345678901x"));
    typeKey(code, Qt::Key_Y, QStringLiteral("y"));
    // At twelve characters Backspace is ignored as well, so the text can no longer be changed by
    // these keys.
    typeKey(code, Qt::Key_Backspace);
    EXPECT_EQ(code->text(), QStringLiteral("12345678901x"));

    // setText() does not go through the key handling, so it can place twelve characters. The limit
    // is measured on the trimmed text, here eleven, and Backspace works again and removes the
    // blank.
    code->setText(QStringLiteral("12345678901 "));   // eleven once trimmed
    code->setCursorPosition(12);
    typeKey(code, Qt::Key_Backspace);
    EXPECT_EQ(code->text(), QStringLiteral("12345678901"));
}

TEST_P(LoginFormTest, ExitEndsTheServerButEscapeDoesNothing)
{
    MessageRecorder recorder;
    auto form = openLogin();
    // QDialog rejects on Escape by default; here the key must leave both the dialog and the server
    // as they are.
    typeKey(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(appserver::AppServer::isRunning());

    // Leaving by the button both rejects the dialog and shuts the server down.
    press(*form, "Button1");
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(appserver::AppServer::isRunning());
    EXPECT_TRUE(CurUser().Name.isEmpty());
}

// Runs every LoginFormTest once for each engine that testEngines() returns, with the engine in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Engines, LoginFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// No database to be reached: the form opens empty and 进入 does nothing.
TEST(LoginWithoutDatabase, AsksForTheConnectionAndIgnoresEnter)
{
    // Declared first, so that the paths used below lie in the test home.
    ScopedTestHome home;
    // A server left running by an earlier test would give the dialog a working database.
    appserver::AppServer::shutdown();
    // A file where the database's folder should be: nothing can be opened or created there.
    QFile blocker(home.filePath(QStringLiteral("blocker")));
    // Opening for writing creates the file; its content does not matter, only that the name is
    // taken.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    WriteIniFile(platform::morvexIniPath(), QStringLiteral("Driver=QSQLITE;Database=") + blocker.fileName() + "/x.sqlite");
    // A last user is stored on purpose: without a user list the name field must stay empty all the
    // same.
    platform::IniFile(platform::morvexIniPath()).writeString(QStringLiteral("LUser"), QStringLiteral("User"), QStringLiteral("总掌柜"));

    MessageRecorder recorder;
    LoginDialog form;
    form.show();
    ASSERT_EQ(recorder.count(), 1);
    // Compares the beginning alone, since the rest of the reason may vary.
    EXPECT_TRUE(recorder.last().text.startsWith(QStringLiteral("无法连接数据库，请配置数据库连接！\n原因：无法打开数据库文件")))
        << recorder.last().text.toStdString();
    EXPECT_EQ(recorder.last().caption, QStringLiteral("登录系统"));
    EXPECT_FALSE(form.userListOpen());
    EXPECT_TRUE(form.findChild<QLineEdit *>(QStringLiteral("edt2"))->text().isEmpty());

    form.findChild<QLineEdit *>(QStringLiteral("edt2"))->setText(QStringLiteral("总掌柜"));
    form.findChild<QLineEdit *>(QStringLiteral("edt_bm"))->setText(QStringLiteral("admin"));
    // With no user list the button does nothing, even for a filled name and code: no second box,
    // and the dialog stays open.
    form.findChild<QPushButton *>(QStringLiteral("Button2"))->click();
    EXPECT_EQ(recorder.count(), 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(appserver::AppServer::isRunning());
}
