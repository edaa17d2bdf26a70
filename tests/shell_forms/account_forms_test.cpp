/*
 * Drives the password dialog and the log viewer through their widgets, found by object name, and
 * checks messages, grid contents and stored data. The fixtures bring up the server and database
 * first and then create the form, which has to go before they are torn down. Message boxes are
 * caught by a MessageRecorder, and exported logs arrive in a callback that collects TLogSheet
 * values, so neither needs a user. The last part opens both dialogs from the main window's menu,
 * where a timer has to operate them because the call that opens them blocks.
 */
#include "navigation_fixture.h"

#include "appserver/app_server.h"
#include "platform/message_box.h"
#include "shell/forms/account_forms_registry.h"
#include "shell/forms/log_viewer_form.h"
#include "shell/forms/password_change_form.h"
#include "widget_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using platform::MessageRecorder;
using platform::MsgIcon;

namespace {

// Sends one key at a time, so the form also sees the unfinished text. A digit gets its own key,
// '7' becoming Qt::Key_0 + 7; other characters share Key_A and are told apart by the text sent
// along.
void typeText(QLineEdit *edit, const QString &text)
{
    for (const QChar c : text)
        typeKey(edit, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, QString(c));
}

// Runs drive on the next modal dialog of type D while its event loop runs, then closes it.
template <class D>
bool driveNextModal(const std::function<void(D &)> &drive, const std::function<void()> &open)
{
    // open() does not return while the modal dialog runs, so the work is done from a timer that
    // fires inside the dialog's own event loop. The result tells whether such a dialog was found;
    // without checking it a test could pass with drive never run.
    bool ran = false;
    int polls = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Null while no modal widget is active or it is of another type, and then polling goes on,
        // for at most 100 rounds. A QPointer is used because drive may close the dialog and have
        // it deleted.
        QPointer<D> dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!dialog && ++polls < 100)
            return;
        // Stopped before drive runs, since an event loop started inside drive would otherwise fire
        // the timer again and drive the dialog twice.
        timer.stop();
        if (!dialog)
            return;
        ran = true;
        drive(*dialog);
        // Ends the event loop if drive left the dialog open; otherwise open() would never return.
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
    // Must come before open(), which blocks.
    timer.start();
    open();
    timer.stop();
    return ran;
}

} // namespace

// ---------------------------------------------------------------- 修改密码

class PasswordFormTest : public ServerFixture {
protected:
    void SetUp() override
    {
        // The base comes first because addUser needs its database. The dialog acts for CurUser(),
        // so that is filled in before the dialog is created.
        ServerFixture::SetUp();
        CurUser().Id = addUser(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("旧 密码"));
        CurUser().Name = QStringLiteral(" 张三 ");
        m_form = std::make_unique<PasswordChangeDialog>();
        m_form->show();
    }
    void TearDown() override
    {
        // The form goes while the server and database of the base still exist.
        m_form.reset();
        ServerFixture::TearDown();
    }

    void fill(const QString &oldText, const QString &newText, const QString &again)
    {
        control<QLineEdit>(*m_form, "oldpass")->setText(oldText);
        control<QLineEdit>(*m_form, "newpass")->setText(newText);
        control<QLineEdit>(*m_form, "ynewpass")->setText(again);
    }
    QStringList texts()
    {
        return {control<QLineEdit>(*m_form, "oldpass")->text(), control<QLineEdit>(*m_form, "newpass")->text(),
                control<QLineEdit>(*m_form, "ynewpass")->text()};
    }
    // Returns the stored hash, which is good for seeing whether it changed; accepts() is the way
    // to ask whether a password fits.
    static QString stored()
    {
        return Tdm::OpenSQL(QStringLiteral("select password from \"user\" where id = ?"), {CurUser().Id}).asString(0, 0);
    }
    static bool accepts(const QString &password)
    {
        return appserver::CoUserManage::Create()->VerifyPassword(CurUser().Id, PasswordChangeDialog::GetMd5(password));
    }

    std::unique_ptr<PasswordChangeDialog> m_form;
};

TEST_P(PasswordFormTest, ShowsThreeHiddenFields)
{
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("修改密码"));
    for (const char *name : {"oldpass", "newpass", "ynewpass"})
        EXPECT_EQ(control<QLineEdit>(*m_form, name)->echoMode(), QLineEdit::Password) << name;
    EXPECT_EQ(control<QPushButton>(*m_form, "ftOk")->text(), QStringLiteral("确定(O)"));
    // The exact text is pinned because this digest is what SetPassword and VerifyPassword receive.
    // If it came out differently, passwords stored earlier would no longer match.
    EXPECT_EQ(PasswordChangeDialog::GetMd5(QStringLiteral("abc")), QStringLiteral("9879C17B206F5657DD55BC37953A15F0"));
}

TEST_P(PasswordFormTest, DifferentNewTextsKeepTheDialogOpenAndSendNothing)
{
    MessageRecorder recorder;
    const QString before = stored();
    // The two new texts differ by one trailing blank, so they must be compared untrimmed. The old
    // password is right, which leaves the difference as the reason for the message.
    fill(QStringLiteral("旧 密码"), QStringLiteral("abc"), QStringLiteral("abc "));
    control<QPushButton>(*m_form, "ftOk")->click();

    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("密码输入不一致"));
    EXPECT_EQ(recorder.last().caption, QStringLiteral("提示"));
    EXPECT_EQ(recorder.last().icon, MsgIcon::Error);
    EXPECT_TRUE(m_form->isVisible());
    // The typed texts stay, so that the user can correct them, unlike after a completed attempt,
    // where the fields are emptied.
    EXPECT_EQ(texts(), (QStringList{"旧 密码", "abc", "abc "}));
    EXPECT_EQ(stored(), before);
}

TEST_P(PasswordFormTest, OkClosesWithAMessageOnlyWhenChanged)
{
    // With changed false the server has turned down the old password: the dialog then closes
    // without a message and the password stays as it was.
    struct Case {
        const char *label;
        QString oldText;
        QString newText;
        bool changed;
    };
    const Case cases[] = {
        // The user's name has blanks around it; the user is the logged-in one all the same.
        {"changed, blanks kept", QStringLiteral("旧 密码"), QStringLiteral(" 新 "), true},
        {"empty new password", QStringLiteral("旧 密码"), QString(), true},
        {"old password trimmed is not the password", QStringLiteral("旧 密码 "), QStringLiteral("x"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Puts the old password back, because the case before may have changed it.
        appserver::CoUserManage::Create()->SetPassword(CurUser().Id, PasswordChangeDialog::GetMd5(QStringLiteral("旧 密码")));
        PasswordChangeDialog form;
        form.show();
        // A new recorder for each case, so its count starts at zero.
        MessageRecorder recorder;
        control<QLineEdit>(form, "oldpass")->setText(c.oldText);
        control<QLineEdit>(form, "newpass")->setText(c.newText);
        control<QLineEdit>(form, "ynewpass")->setText(c.newText);
        control<QPushButton>(form, "ftOk")->click();

        if (c.changed) {
            ASSERT_EQ(recorder.count(), 1);
            EXPECT_EQ(recorder.last().text, QStringLiteral("修改密码成功"));
            EXPECT_EQ(recorder.last().caption, QStringLiteral("系统提示"));
            EXPECT_EQ(recorder.last().icon, MsgIcon::Information);
            EXPECT_TRUE(accepts(c.newText));
            EXPECT_FALSE(accepts(QStringLiteral("旧 密码")));
            EXPECT_TRUE(appserver::isPasswordHash(stored()));
        } else {
            EXPECT_TRUE(recorder.isEmpty());
            EXPECT_TRUE(accepts(QStringLiteral("旧 密码")));
        }
        EXPECT_FALSE(form.isVisible());
        // The fields are emptied after a refused old password as well as after a change.
        for (const char *name : {"oldpass", "newpass", "ynewpass"})
            EXPECT_TRUE(control<QLineEdit>(form, name)->text().isEmpty()) << name;
    }
}

TEST_P(PasswordFormTest, AServerFailureSaysSoAndCloses)
{
    MessageRecorder recorder;
    fill(QStringLiteral("旧 密码"), QStringLiteral("n"), QStringLiteral("n"));
    // Shut down after the form is filled and before the click, so the failure hits the change
    // request itself. It has its own message, which sets it apart from the silent close on a wrong
    // old password, and the texts are kept.
    appserver::AppServer::shutdown();
    control<QPushButton>(*m_form, "ftOk")->click();

    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("修改失败"));
    EXPECT_EQ(recorder.last().caption, QStringLiteral("系统提示"));
    EXPECT_EQ(recorder.last().icon, MsgIcon::Error);
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_EQ(texts(), (QStringList{"旧 密码", "n", "n"}));
}

TEST_P(PasswordFormTest, ReturnClosesWithoutChange)
{
    MessageRecorder recorder;
    const QString before = stored();
    fill(QStringLiteral("旧 密码"), QStringLiteral("n"), QStringLiteral("n"));
    control<QPushButton>(*m_form, "ftcancel")->click();
    EXPECT_FALSE(m_form->isVisible());
    // The new texts match and the old password is right, so OK would have changed it; the
    // unchanged hash shows that this button sends nothing.
    EXPECT_EQ(m_form->result(), QDialog::Rejected);
    EXPECT_TRUE(recorder.isEmpty());
    EXPECT_EQ(stored(), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, PasswordFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// ---------------------------------------------------------------- 日志查看

class LogFormTest : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        addUser(QStringLiteral("u7"), QStringLiteral("张三"), QStringLiteral("p"));
        addUser(QStringLiteral("u8"), QStringLiteral("李四"), QStringLiteral("p"));
        // All log rows are written for organisation 12, so a query by this id keeps every one of
        // them.
        Tdm::ExecSQL(QStringLiteral("insert into t_org (orgid, orgname, porgid) values (12, ?, 0)"), {QStringLiteral("城东支行")});
        const QDate today = QDate::currentDate();
        // Around the default 30 days: only the middle two are inside.
        addLog("too old", today.addDays(-31), "23:59", "u7", "1");
        // 00:00 on the first day is the earliest moment inside the range. The row before it is one
        // minute too early, and the one after today's 23:59 is one minute too late, so a bound
        // shifted by a minute or a day would show.
        addLog("first day", today.addDays(-30), "00:00", "u7", "3");
        addLog("today", today, "23:59", "u8", "2");
        addLog("tomorrow", today.addDays(1), "00:00", "u8", "3");
    }

    static void addLog(const char *info, const QDate &day, const char *time, const char *user, const char *kind)
    {
        // The time is stored as text, the day followed by a blank and hours and minutes. Written
        // this way, text order is also time order.
        Tdm::ExecSQL(QStringLiteral("insert into t_log (loginfo, logdate, userid, username, logtype, orgid, orgname) "
                                    "values (?, ?, ?, '', ?, 12, '城东支行')"),
                     {QString::fromUtf8(info), QString(day.toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(time)),
                      QString::fromUtf8(user), QString::fromUtf8(kind)});
    }

    std::unique_ptr<LogViewerDialog> open()
    {
        // The callback stores the sheet instead of showing it. It captures this, so the form must
        // not outlive the fixture.
        auto form = std::make_unique<LogViewerDialog>([this](const TLogSheet &sheet, QWidget *) { m_sheets << sheet; });
        form->show();
        return form;
    }

    static QStringList column(LogViewerDialog &form, int col)
    {
        auto *grid = control<QTableWidget>(form, "DBGridLog");
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->item(r, col)->text();
        return out;
    }

    QList<TLogSheet> m_sheets;
};

TEST_P(LogFormTest, DefaultQueryCoversTheLastThirtyDaysNewestFirst)
{
    auto form = open();
    auto *grid = control<QTableWidget>(*form, "DBGridLog");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("日志查看"));
    EXPECT_EQ(control<QComboBox>(*form, "cbLogType")->currentText(), QStringLiteral("全部类型"));
    EXPECT_TRUE(control<QCheckBox>(*form, "cbStart")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(*form, "cbEnd")->isChecked());
    // Opening the form does not query; the grid stays empty until the button is clicked.
    EXPECT_EQ(grid->rowCount(), 0);

    control<QPushButton>(*form, "btnQuery")->click();
    EXPECT_EQ(column(*form, 4), (QStringList{"today", "first day"}));
    QStringList titles;
    for (int c = 0; c < grid->columnCount(); ++c) {
        titles << grid->horizontalHeaderItem(c)->text();
        EXPECT_EQ(grid->columnWidth(c), 100);
    }
    EXPECT_EQ(titles, (QStringList{"机构编码", "组织机构", "用户编码", "用户名", "日志信息", "操作时间", "日志类型"}));

    // Without the lower bound the older row appears; the kind 删除公司 shows as 删除数据.
    control<QCheckBox>(*form, "cbStart")->setChecked(false);
    control<QComboBox>(*form, "cbLogType")->setCurrentText(QStringLiteral("删除公司"));
    control<QPushButton>(*form, "btnQuery")->click();
    // Two rows have kind "3", "first day" and "tomorrow". The end date is still ticked and drops
    // "tomorrow", while "too old" goes because of its kind "1".
    EXPECT_EQ(column(*form, 4), (QStringList{"first day"}));
    EXPECT_EQ(column(*form, 6), (QStringList{"删除数据"}));
}

TEST_P(LogFormTest, CodeAndNameFieldsFillEachOther)
{
    MessageRecorder recorder;
    auto form = open();
    auto *userId = control<QLineEdit>(*form, "edtUserID");
    auto *userName = control<QLineEdit>(*form, "edtUserName");
    auto *orgId = control<QLineEdit>(*form, "edtOrgID");
    auto *orgName = control<QLineEdit>(*form, "edtOrgName");

    typeText(userId, QStringLiteral("u7"));
    EXPECT_EQ(userName->text(), QStringLiteral("张三"));
    // Emptying the code leaves the name standing, whereas an unknown name, tried below, does empty
    // the code. The two directions do not behave alike.
    userId->clear();
    EXPECT_EQ(userName->text(), QStringLiteral("张三"));
    userName->setText(QStringLiteral("李四"));
    EXPECT_EQ(userId->text(), QStringLiteral("u8"));
    userName->setText(QStringLiteral("王五"));
    EXPECT_EQ(userId->text(), QString());

    typeText(orgId, QStringLiteral("12"));
    EXPECT_EQ(orgName->text(), QStringLiteral("城东支行"));
    EXPECT_TRUE(recorder.isEmpty());

    // The names are no conditions (王五 left the code empty); the code filled in is.
    control<QPushButton>(*form, "btnQuery")->click();
    // Organisation 12 is still filled in and fits all rows, so the date range alone decides. With
    // 李四 the code becomes u8, and of the two rows just "today" is his.
    EXPECT_EQ(column(*form, 4), (QStringList{"today", "first day"}));
    userName->setText(QStringLiteral("李四"));
    control<QPushButton>(*form, "btnQuery")->click();
    EXPECT_EQ(column(*form, 4), (QStringList{"today"}));

    // A letter in the organisation id: an error box, the form stays.
    orgId->setText(QStringLiteral("1a"));
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().icon, MsgIcon::Error);
    control<QPushButton>(*form, "btnQuery")->click();
    EXPECT_EQ(recorder.count(), 2);
    EXPECT_TRUE(form->isVisible());
}

TEST_P(LogFormTest, ExportStartsAtTheGridRowAndNeedsTwoRows)
{
    MessageRecorder recorder;
    auto form = open();
    auto *grid = control<QTableWidget>(*form, "DBGridLog");
    auto *exportButton = control<QPushButton>(*form, "SpeedButton2");
    // With both bounds off all four rows come back, newest first: "tomorrow", "today", "first
    // day", "too old". The row numbers below rely on this order.
    control<QCheckBox>(*form, "cbStart")->setChecked(false);
    control<QCheckBox>(*form, "cbEnd")->setChecked(false);
    control<QPushButton>(*form, "btnQuery")->click();
    ASSERT_EQ(grid->rowCount(), 4);

    exportButton->click();
    ASSERT_EQ(m_sheets.size(), 1);
    EXPECT_EQ(m_sheets[0].Caption, QStringLiteral("Zelmont－Ardentis－日志输出"));
    EXPECT_EQ(m_sheets[0].Rows.size(), 4);

    // Again without a new query: the titles only.
    exportButton->click();
    ASSERT_EQ(m_sheets.size(), 2);
    EXPECT_EQ(m_sheets[1].Titles.size(), 7);
    EXPECT_TRUE(m_sheets[1].Rows.isEmpty());

    // From the row chosen in the grid.
    grid->setCurrentCell(2, 0);
    exportButton->click();
    ASSERT_EQ(m_sheets.size(), 3);
    ASSERT_EQ(m_sheets[2].Rows.size(), 2);
    EXPECT_EQ(m_sheets[2].Rows[0][4], QStringLiteral("first day"));

    // A single row is not exported, and nothing is said.
    control<QLineEdit>(*form, "edtUserID")->setText(QStringLiteral("u7"));
    control<QComboBox>(*form, "cbLogType")->setCurrentIndex(1);
    control<QPushButton>(*form, "btnQuery")->click();
    ASSERT_EQ(grid->rowCount(), 1);
    exportButton->click();
    EXPECT_EQ(m_sheets.size(), 3);
    EXPECT_TRUE(recorder.isEmpty());
}

TEST_P(LogFormTest, WithoutAnExportTheButtonIsOffAndQuitCloses)
{
    LogViewerDialog form;
    form.show();
    // Built without a callback there is nobody to take the sheet, so the button is disabled from
    // the start.
    EXPECT_FALSE(control<QPushButton>(form, "SpeedButton2")->isEnabled());
    control<QPushButton>(form, "SpeedButton3")->click();
    EXPECT_FALSE(form.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, LogFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// ---------------------------------------------------------------- the main window's menu

class AccountMenuTest : public NavigationTest {};

TEST_P(AccountMenuTest, SystemMenuOpensBothDialogs)
{
    MessageRecorder recorder;
    login("1", 0, 1, 1, 7);
    // Gives user 7 a known password, which the dialog is then given as the old one.
    appserver::CoUserManage::Create()->SetPassword(7, PasswordChangeDialog::GetMd5(QStringLiteral("old")));
    QList<TLogSheet> sheets;
    // Registered before the menu entries are triggered, so that these have forms to open. sheets
    // is captured by reference and is declared before the window, so it outlives it.
    RegisterAccountForms({[&sheets](const TLogSheet &sheet, QWidget *) { sheets << sheet; }});
    MainWindow w;
    w.show();
    // Drops whatever was recorded while logging in and showing the window, so that the last
    // message belongs to the dialog.
    recorder.clear();

    const bool passwordRan = driveNextModal<PasswordChangeDialog>(
        [&](PasswordChangeDialog &form) {
            EXPECT_EQ(form.parentWidget(), &w);
            control<QLineEdit>(form, "oldpass")->setText(QStringLiteral("old"));
            control<QLineEdit>(form, "newpass")->setText(QStringLiteral("new"));
            control<QLineEdit>(form, "ynewpass")->setText(QStringLiteral("new"));
            // A successful change closes the dialog by itself, and driveNextModal then has nothing
            // left to reject.
            control<QPushButton>(form, "ftOk")->click();
        },
        [&] { entry(w, "mnuChangePassword")->trigger(); });
    EXPECT_TRUE(passwordRan);
    EXPECT_EQ(recorder.last().text, QStringLiteral("修改密码成功"));
    EXPECT_TRUE(appserver::CoUserManage::Create()->VerifyPassword(7, PasswordChangeDialog::GetMd5(QStringLiteral("new"))));

    // Two entries, because the viewer does not export a single row. They are written now and so
    // fall into the default range of dates.
    Tdm::WriteLog(QStringLiteral("一"), QStringLiteral("2"));
    Tdm::WriteLog(QStringLiteral("二"), QStringLiteral("5"));
    const bool logRan = driveNextModal<LogViewerDialog>(
        [&](LogViewerDialog &form) {
            // Unlike the password dialog, the log viewer is opened without the main window as its
            // parent.
            EXPECT_EQ(form.parentWidget(), nullptr);
            control<QPushButton>(form, "btnQuery")->click();
            control<QPushButton>(form, "SpeedButton2")->click();
        },
        [&] { entry(w, "N46")->trigger(); });
    EXPECT_TRUE(logRan);
    ASSERT_EQ(sheets.size(), 1);
    // Exactly two rows also shows that neither the login nor the password change has put an entry
    // of its own into the exported range.
    EXPECT_EQ(sheets[0].Rows.size(), 2);
}

// The derived fixture needs its own instances: those made for NavigationTest would not run the
// test defined here.
INSTANTIATE_TEST_SUITE_P(Engines, AccountMenuTest, ::testing::ValuesIn(testEngines()), EngineParamName());
