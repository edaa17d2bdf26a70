/*
 * Drives the organisation and user manager through its widgets and checks what it shows and what
 * it writes to the database. A test seeds rows, opens the manager, selects a tree node and perhaps
 * a grid row, then clicks a control found by its object name. A command that opens a modal dialog
 * returns after that dialog has closed, so the ModalDriver that works it, and the MessageRecorder
 * with its queued answers, must exist before the click. The signed-in user is global state: SetUp
 * sets it, and tests that need another one replace it before opening a form. The suite is
 * instantiated over the engines from testEngines().
 */
#include "forms_fixture.h"

#include "platform/message_box.h"
#include "shell/forms/hand_overs.h"
#include "shell/forms/user_admin_form.h"
#include "shell/user_admin.h"
#include "widget_driver.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

using platform::MessageRecorder;
using platform::MsgButton;
using platform::MsgIcon;

namespace {

// A null button is skipped, so the test runs on to its own checks and does not crash here.
// QPushButton::click() does nothing on a disabled button, so a command that is greyed out shows up
// as a missing message or dialog.
void click(QObject &parent, const char *name)
{
    if (QPushButton *b = control<QPushButton>(parent, name))
        b->click();
}

// Sends one key event per character, so the edit's own key handling can refuse it; setText would
// bypass that handling. For "9x." the keys are Key_9, Key_A carrying the text "x", and Key_Period:
// the key code is just a stand-by for letters, and the text tells them apart.
void typeText(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    for (const QChar c : text)
        typeKey(edit, c.isDigit() ? Qt::Key_0 + c.digitValue() : (c == u'.' ? Qt::Key_Period : Qt::Key_A), QString(c));
}

// Demands exactly one row with this text, so a missing or doubled caption fails and does not tick
// the wrong row. The ASSERT leaves this helper alone; the calling test carries on after it.
void setChecked(QListWidget *list, const QString &text, bool checked)
{
    const QList<QListWidgetItem *> items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    items.first()->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Returns the texts in row order, so comparing the result with a QStringList also checks the order
// of the rows.
QStringList checkedTexts(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

} // namespace

// Gives the tests a small tree: 总部 at the top, 华东分行 (1) with 上海支行 (2) below it, and 华北分行 (3)
// beside 华东分行. The static helpers find nodes and rows by caption at the moment of the call,
// because a command may refill the tree and leave older item pointers dangling.
class UserAdminFormTest : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        // A parent of 0 puts an organisation directly below 总部, whose own id is 0. Row 2 names 1
        // as its parent, which gives the tree the third level that the "own users only" and
        // "delete the lower ones first" checks rely on.
        const struct {
            int id;
            const char *name;
            int parent;
        } orgs[] = {{1, "华东分行", 0}, {2, "上海支行", 1}, {3, "华北分行", 0}};
        for (const auto &o : orgs)
            Tdm::ExecSQL(QStringLiteral("insert into t_org (OrgID, OrgName, POrgID) values (?, ?, ?)"),
                         {o.id, QString::fromUtf8(o.name), o.parent});
        // The default user has level "1", belongs to the top organisation and holds the manager
        // flag, so the commands are open to him unless a test signs in somebody else.
        loginAs("1", 0, 1);
    }
    void TearDown() override
    {
        // Sits in TearDown and not in the hand-over test, because TearDown also runs when a failed
        // ASSERT ends a test early.
        ClearHandOvers();
        ServerFixture::TearDown();
    }

    // Replaces the whole record before filling in four fields, so nothing set for an earlier user
    // survives. The tests call it before openManager(), so the form is built for the new user.
    static void loginAs(const char *jibie, int orgId, int manage)
    {
        CurUser() = FuserInf{};
        CurUser().Name = QStringLiteral("经理");
        CurUser().Jibie = QString::fromLatin1(jibie);
        CurUser().OrgId = orgId;
        CurUser().ManageStatus = manage;
    }

    // Uses show(), which returns at once, so the test can go on to click in the form. Rows that
    // the manager should list are inserted before this call.
    std::unique_ptr<OrganisationManagerDialog> openManager()
    {
        auto form = std::make_unique<OrganisationManagerDialog>();
        form->show();
        return form;
    }

    // Compares the first column, walking each parent before its children, and returns the first
    // match. The nullptr for an unknown caption is a normal result: tests use it to prove that an
    // organisation is absent or deleted.
    static QTreeWidgetItem *node(OrganisationManagerDialog &f, const QString &caption)
    {
        for (QTreeWidgetItemIterator it(control<QTreeWidget>(f, "tvOrg")); *it; ++it)
            if ((*it)->text(0) == caption)
                return *it;
        return nullptr;
    }
    // Changing the current item also changes what the user grid lists, so this has to come before
    // selectUser() when the user is not in the organisation already selected.
    static void selectOrg(OrganisationManagerDialog &f, const char *caption)
    {
        QTreeWidgetItem *item = node(f, QString::fromUtf8(caption));
        ASSERT_NE(item, nullptr) << caption;
        control<QTreeWidget>(f, "tvOrg")->setCurrentItem(item);
    }
    // Column 2 holds the user's name. The names come in row order, which selectUser() uses to turn
    // a name into a row number.
    static QStringList gridNames(OrganisationManagerDialog &f)
    {
        QTableWidget *grid = control<QTableWidget>(f, "DBUserGrid");
        QStringList names;
        for (int row = 0; row < grid->rowCount(); ++row)
            names << grid->item(row, 2)->text();
        return names;
    }
    // Looks in the rows on show, so a user of another organisation gives -1 and fails the
    // assertion. The current cell is set in column 1 because column 0 is hidden.
    static void selectUser(OrganisationManagerDialog &f, const char *name)
    {
        const int row = int(gridNames(f).indexOf(QString::fromUtf8(name)));
        ASSERT_GE(row, 0) << name;
        control<QTableWidget>(f, "DBUserGrid")->setCurrentCell(row, 1);
    }
    // The text is turned into its digest first, since VerifyPassword is given the digest and not
    // the plain text. An empty text works too and is how the reset test checks for an empty
    // password.
    static bool passwordIs(int id, const QString &password)
    {
        return appserver::CoUserManage::Create()->VerifyPassword(id, appserver::passwordDigestText(password));
    }
    // A fresh database already holds the administrator 总掌柜, so the count starts at 1. The table
    // name is quoted because USER is a reserved word in SQL.
    static int userCount() { return Tdm::OpenSQL(QStringLiteral("select * from \"user\"")).rowCount(); }
};

TEST_P(UserAdminFormTest, ShowsTheManagersOrganisationsAndTheUsersOfTheSelectedOne)
{
    // The last two arguments are the manager and role flags. Here 1 and 0 have to appear further
    // down as 机构管理员 in column 5 and 只自己 in column 6.
    addUser(QStringLiteral("sh1"), QStringLiteral("上海甲"), QStringLiteral("p"), QStringLiteral("0"), 2, 1, 0);
    addUser(QStringLiteral("hd1"), QStringLiteral("华东甲"), QStringLiteral("p"), QStringLiteral("0"), 1);
    auto f = openManager();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("组织机构及用户管理"));
    QTreeWidget *tree = control<QTreeWidget>(*f, "tvOrg");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("总部"));
    EXPECT_EQ(node(*f, QStringLiteral("上海支行"))->parent()->text(0), QStringLiteral("华东分行"));
    // The top node is current as soon as the form opens, so the group title and the grid must
    // already describe 总部 without a selection by the test.
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_EQ(control<QGroupBox>(*f, "gbOrgInfo")->title(), QStringLiteral("总部（0）"));
    EXPECT_EQ(gridNames(*f), QStringList{QStringLiteral("总掌柜")});
    EXPECT_TRUE(control<QTableWidget>(*f, "DBUserGrid")->isColumnHidden(0));
    EXPECT_TRUE(QFile::exists(useradmin::UserCachePath()));
    EXPECT_TRUE(QFile::exists(OrgCachePath()));

    // Only the organisation's own users, not those below it.
    selectOrg(*f, "华东分行");
    EXPECT_EQ(gridNames(*f), QStringList{QStringLiteral("华东甲")});
    EXPECT_EQ(control<QGroupBox>(*f, "gbOrgInfo")->title(), QStringLiteral("华东分行（1）"));
    selectOrg(*f, "上海支行");
    QTableWidget *grid = control<QTableWidget>(*f, "DBUserGrid");
    EXPECT_EQ(grid->item(0, 5)->text(), QStringLiteral("机构管理员"));
    EXPECT_EQ(grid->item(0, 6)->text(), QStringLiteral("只自己"));

    // A manager below the top sees his own organisation as the root.
    loginAs("0", 1, 1);
    // Organisation 1 has a parent, but it lies outside this manager's reach, so 华东分行 becomes the
    // top node. Its sibling 华北分行 must be missing altogether.
    auto branch = openManager();
    QTreeWidget *branchTree = control<QTreeWidget>(*branch, "tvOrg");
    ASSERT_EQ(branchTree->topLevelItemCount(), 1);
    EXPECT_EQ(branchTree->topLevelItem(0)->text(0), QStringLiteral("华东分行"));
    EXPECT_EQ(node(*branch, QStringLiteral("华北分行")), nullptr);
}

TEST_P(UserAdminFormTest, EveryCommandRefusesAUserWhoIsNoManager)
{
    // The user goes into organisation 0, which is selected on opening, so selectUser() finds him
    // without a selectOrg() first.
    addUser(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("p"), QStringLiteral("0"), 0);
    // Level "1" in the top organisation with the manager flag at 0: the level alone must not open
    // any of the commands below.
    loginAs("1", 0, 0);
    auto f = openManager();
    selectUser(*f, "张三");
    struct Case {
        const char *control;
        bool action;
        const char *text;
        const char *caption;
    };
    const Case cases[] = {
        {"btnAdd", false, "您没有添加权限。", "组织机构添加"},
        {"N1", true, "您没有添加权限。", "组织机构添加"},
        {"btnEdit", false, "您没有修改权限。", "组织机构修改"},
        {"N3", true, "您没有删除权限。", "组织机构删除"},
        {"btnUserAdd", false, "您没有添加权限。", "组织机构添加"},
        {"btnEditUser", false, "您没有修改权限。", "用户修改"},
        {"SpeedButton5", false, "您没有删除用户权限。", "用户删除"},
        {"btnUserPwd", false, "您没有初始化密码权限。", "用户初始化密码"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        // A new recorder for each case keeps the counts apart. Exactly one message also proves
        // that the deletions and the password reset refuse before they ask their question.
        MessageRecorder recorder;
        // The empty driver is there for its ran() flag, which turns a dialog that should not have
        // opened into a failed check.
        ModalDriver<QDialog> noDialog([](QDialog &) {});
        if (c.action)
            control<QAction>(*f, c.control)->trigger();
        else
            click(*f, c.control);
        EXPECT_FALSE(noDialog.ran());
        ASSERT_EQ(recorder.count(), 1);
        EXPECT_EQ(recorder.last().text, QString::fromUtf8(c.text));
        EXPECT_EQ(recorder.last().caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(recorder.last().icon, MsgIcon::Error);
    }
    // The two users are the administrator and 张三. With the unchanged password this shows that the
    // refused commands wrote nothing, not merely that they showed a message.
    EXPECT_EQ(userCount(), 2);
    const int id = int(Tdm::OpenSQL(QStringLiteral("select id from \"user\" where bianma = 'u1'")).asInteger(0, 0));
    EXPECT_TRUE(passwordIs(id, QStringLiteral("p")));
}

TEST_P(UserAdminFormTest, AddsAnOrganisationBelowTheSelectedOneAndKeepsTheDialogOpenOnARefusal)
{
    auto f = openManager();
    selectOrg(*f, "华东分行");
    MessageRecorder recorder;
    // Noted inside the callback, because the dialog can no longer be asked once the click on
    // btnAdd has returned.
    bool stayedOpen = false;
    ModalDriver<OrganisationDialog> drive([&](OrganisationDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("组织机构管理"));
        QLineEdit *id = control<QLineEdit>(d, "edtOrgID");
        // Digits, one point and Backspace only.
        typeText(id, QStringLiteral("9x.7.a"));
        EXPECT_EQ(id->text(), QStringLiteral("9.7"));
        typeKey(id, Qt::Key_Backspace, QStringLiteral("\b"));
        typeKey(id, Qt::Key_Backspace, QStringLiteral("\b"));
        EXPECT_EQ(id->text(), QStringLiteral("9"));
        // The number 9 is free, so the name alone causes the refusal. 华北分行 hangs below 总部 and not
        // below 华东分行, which shows that a name must be unique beyond its own branch.
        control<QLineEdit>(d, "edtOrgName")->setText(QStringLiteral("华北分行"));
        click(d, "BitBtn1");
        stayedOpen = d.isVisible();
        // The blanks around the name have to be trimmed on saving, since the node is looked up
        // below without them.
        control<QLineEdit>(d, "edtOrgName")->setText(QStringLiteral(" 浦东支行 "));
        click(d, "BitBtn1");
    });
    click(*f, "btnAdd");
    ASSERT_TRUE(drive.ran());
    EXPECT_TRUE(stayedOpen);
    // One message for two clicks on BitBtn1: the refused attempt reports, the successful one stays
    // silent.
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("已经存在该机构。"));
    EXPECT_EQ(recorder.last().caption, QStringLiteral("组织机构添加"));
    EXPECT_TRUE(f->Changed);
    QTreeWidgetItem *added = node(*f, QStringLiteral("浦东支行"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parent()->text(0), QStringLiteral("华东分行"));
}

TEST_P(UserAdminFormTest, ChangesAnOrganisationButNeverTheRoot)
{
    auto f = openManager();
    MessageRecorder recorder;
    {
        ModalDriver<OrganisationDialog> never([](OrganisationDialog &) { ADD_FAILURE() << "dialog for the root"; });
        click(*f, "btnEdit");   // the root is selected
    }
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("您没有修改权限。"));
    EXPECT_FALSE(f->Changed);

    selectOrg(*f, "华北分行");
    ModalDriver<OrganisationDialog> drive([](OrganisationDialog &d) {
        QLineEdit *id = control<QLineEdit>(d, "edtOrgID");
        EXPECT_EQ(id->text(), QStringLiteral("3"));
        EXPECT_TRUE(id->isReadOnly());
        EXPECT_EQ(control<QLineEdit>(d, "edtOrgName")->text(), QStringLiteral("华北分行"));
        control<QLineEdit>(d, "edtOrgName")->setText(QStringLiteral("华北区"));
        click(d, "BitBtn1");
    });
    // Takes the menu action where the first half used btnEdit, so both ways into the same command
    // are covered.
    control<QAction>(*f, "N2")->trigger();
    ASSERT_TRUE(drive.ran());
    EXPECT_TRUE(f->Changed);
    EXPECT_NE(node(*f, QStringLiteral("华北区")), nullptr);
    // Changing the name must not move the organisation: its parent is still 0.
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select porgid from t_org where orgid = 3")).asInteger(0, 0), 0);
}

TEST_P(UserAdminFormTest, DeletesAnOrganisationAfterTheQuestionWhenNothingHangsBelowIt)
{
    addUser(QStringLiteral("hb"), QStringLiteral("华北用户"), QStringLiteral("p"), QStringLiteral("0"), 3);
    auto f = openManager();
    QAction *n3 = control<QAction>(*f, "N3");
    struct Step {
        const char *org;
        MsgButton answer;
        const char *message;   // after the question; nullptr: none
        bool gone;
    };
    // The order matters, as all steps share one form and one database. 上海支行 survives the first
    // step through Cancel, so 华东分行 still has something below it in the second; deleting it last
    // also keeps Changed false up to that point.
    const Step steps[] = {
        {"上海支行", MsgButton::Cancel, nullptr, false},
        {"华东分行", MsgButton::Ok, "请先删除下属机构。", false},
        {"华北分行", MsgButton::Ok, "请先删除机构下用户。", false},
        {"上海支行", MsgButton::Ok, nullptr, true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.org);
        MessageRecorder recorder;
        // The answer must be waiting before the trigger, because the question is asked and
        // answered inside that call.
        recorder.queueAnswer(s.answer);
        selectOrg(*f, s.org);
        n3->trigger();
        ASSERT_GE(recorder.count(), 1);
        const MessageRecorder::Record ask = recorder.records().first();
        EXPECT_EQ(ask.text, QStringLiteral("确定要删除”") + QString::fromUtf8(s.org) + QStringLiteral("“吗？"));
        EXPECT_EQ(ask.caption, QStringLiteral("指示信息"));
        // Cancel as the default means that a hasty Enter deletes nothing.
        EXPECT_EQ(ask.defaultButton, MsgButton::Cancel);
        EXPECT_EQ(recorder.count(), s.message ? 2 : 1);
        if (s.message) {
            EXPECT_EQ(recorder.last().text, QString::fromUtf8(s.message));
            EXPECT_EQ(recorder.last().caption, QStringLiteral("组织机构删除"));
        }
        // The node's absence and the Changed flag have to agree: a cancelled or refused deletion
        // sets neither.
        EXPECT_EQ(node(*f, QString::fromUtf8(s.org)) == nullptr, s.gone);
        EXPECT_EQ(f->Changed, s.gone);
    }
}

TEST_P(UserAdminFormTest, AddsAUserWithRightsAndAHashedPassword)
{
    auto f = openManager();
    selectOrg(*f, "华东分行");
    int rightsListed = 0;
    ModalDriver<UserDialog> drive([&](UserDialog &d) {
        EXPECT_EQ(control<QLineEdit>(d, "edtOrgID")->text(), QStringLiteral("1"));
        EXPECT_EQ(control<QLineEdit>(d, "edtOrgName")->text(), QStringLiteral("华东分行"));
        EXPECT_FALSE(control<QLineEdit>(d, "edtOrgID")->isEnabled());
        // A super user is made in the top organisation only.
        EXPECT_TRUE(control<QCheckBox>(d, "ckJiBie")->isHidden());
        QLineEdit *password = control<QLineEdit>(d, "edtPassword");
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        QListWidget *rights = control<QListWidget>(d, "Fcbrights");
        QListWidget *report = control<QListWidget>(d, "clbReport");
        // Copied out of the dialog so that it can be compared later with the row count of the
        // right table; the list follows the table and has no fixed length.
        rightsListed = rights->count();
        EXPECT_EQ(report->count(), 12);
        EXPECT_TRUE(checkedTexts(rights).isEmpty());
        // Both buttons act on the two lists together. Clearing everything before two single
        // entries are ticked lets the stored rights be compared for equality below.
        click(d, "Button1");   // 全选
        EXPECT_EQ(checkedTexts(rights).size(), rights->count());
        EXPECT_EQ(checkedTexts(report).size(), 12);
        click(d, "Button2");   // 取消
        EXPECT_TRUE(checkedTexts(rights).isEmpty() && checkedTexts(report).isEmpty());
        setChecked(rights, QStringLiteral("公司管理"), true);
        setChecked(report, QStringLiteral("现金流量分析"), true);
        control<QLineEdit>(d, "edtUserID")->setText(QStringLiteral("hd2"));
        control<QLineEdit>(d, "edtUserName")->setText(QStringLiteral("华东乙"));
        password->setText(QStringLiteral("s3cret"));
        control<QCheckBox>(d, "ckJiBie")->setChecked(true);   // hidden: counts as unticked
        control<QCheckBox>(d, "cbRole")->setChecked(true);
        click(d, "BitBtn1");
    });
    click(*f, "btnUserAdd");
    ASSERT_TRUE(drive.ran());
    EXPECT_EQ(rightsListed, Tdm::OpenSQL(QStringLiteral("select * from \"right\"")).rowCount());

    const dataset::DataSet u =
        Tdm::OpenSQL(QStringLiteral("select id, jibie, orgid, rolestatus, password from \"user\" where bianma = 'hd2'"));
    ASSERT_EQ(u.rowCount(), 1);
    EXPECT_EQ(u.asString(0, 1), QStringLiteral("0"));
    EXPECT_EQ(u.asInteger(0, 2), 1);
    EXPECT_EQ(u.asInteger(0, 3), 1);
    // Two separate demands: the column holds something in hash form, and that hash accepts the
    // password typed.
    EXPECT_TRUE(appserver::isPasswordHash(u.asString(0, 4)));
    EXPECT_TRUE(passwordIs(int(u.asInteger(0, 0)), QStringLiteral("s3cret")));
    const useradmin::TUserRights rights = useradmin::LoadUserRights(QStringLiteral("hd2"));
    EXPECT_EQ(rights.Rights, QStringList{QStringLiteral("公司管理")});
    // The report rights are stored by position, counted from 0: 现金流量分析 is the last of the twelve
    // and comes back as Content[11].
    EXPECT_TRUE(rights.Content[11]);
    // Closing the dialog with OK refills the tree and selects the top again, so the organisation
    // must be chosen anew before the grid is read.
    selectOrg(*f, "华东分行");
    EXPECT_EQ(gridNames(*f), QStringList{QStringLiteral("华东乙")});
}

TEST_P(UserAdminFormTest, SuperUserChoiceShowsOnlyWhereASuperUserMayGiveIt)
{
    struct Case {
        const char *jibie;
        const char *org;
        bool visible;
    };
    // Both conditions are needed. The second case fails on the organisation alone, the third on
    // the level of the signed-in user alone.
    const Case cases[] = {{"1", "总部", true}, {"1", "华东分行", false}, {"0", "总部", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.jibie) + c.org);
        loginAs(c.jibie, 0, 1);
        auto f = openManager();
        selectOrg(*f, c.org);
        // Starts as the opposite of what is expected, so the comparison cannot pass unless the
        // callback has set it.
        bool hidden = !c.visible;
        ModalDriver<UserDialog> drive([&](UserDialog &d) { hidden = control<QCheckBox>(d, "ckJiBie")->isHidden(); });
        click(*f, "btnUserAdd");
        ASSERT_TRUE(drive.ran());
        EXPECT_EQ(!hidden, c.visible);
    }
}

// 确定 carries the OK result: after its message the dialog closes all the same and the manager
// refills its tree (the first organisation is selected again).
TEST_P(UserAdminFormTest, OkWithAnEmptyNameShowsTheMessageAndClosesAllTheSame)
{
    auto f = openManager();
    selectOrg(*f, "华北分行");
    MessageRecorder recorder;
    bool closed = false;
    ModalDriver<UserDialog> drive([&](UserDialog &d) {
        control<QLineEdit>(d, "edtUserID")->setText(QStringLiteral("x1"));
        click(d, "BitBtn1");
        // Read straight after the click, while the dialog object still exists: it must be hidden
        // and accepted in spite of the message.
        closed = !d.isVisible() && d.result() == QDialog::Accepted;
    });
    click(*f, "btnUserAdd");
    ASSERT_TRUE(drive.ran());
    EXPECT_TRUE(closed);
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("用户名不能为空。"));
    EXPECT_EQ(recorder.last().caption, QStringLiteral("添加用户"));
    // The administrator is still the sole user, so accepting the dialog saved nothing.
    EXPECT_EQ(userCount(), 1);
    EXPECT_EQ(control<QTreeWidget>(*f, "tvOrg")->currentItem()->text(0), QStringLiteral("总部"));
}

TEST_P(UserAdminFormTest, ChangesAUserWithItsRightsShownAndTheAdministratorUntouched)
{
    const int id = addUser(QStringLiteral("su"), QStringLiteral("超级"), QStringLiteral("old"), QStringLiteral("1"), 0, 1, 0);
    // The userright rows name the user by code, here 'su', and not by numeric id; the right's id
    // is looked up from its name. The neirongright row marks item3, which the dialog must show as
    // 成本分析分析.
    Tdm::ExecSQL(QStringLiteral("insert into userright (userid, rightid) select 'su', id from \"right\" where rightname = ?"),
                 {QStringLiteral("数据管理")});
    Tdm::ExecSQL(QStringLiteral("insert into neirongright (userid, item3) values ('su', 1)"));
    auto f = openManager();

    MessageRecorder recorder;
    selectUser(*f, "总掌柜");
    {
        ModalDriver<UserDialog> never([](UserDialog &) { ADD_FAILURE() << "dialog for the administrator"; });
        click(*f, "btnEditUser");
    }
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("不允许修改管理员！"));
    EXPECT_EQ(recorder.last().caption, QStringLiteral("用户属性"));

    selectUser(*f, "超级");
    ModalDriver<UserDialog> drive([](UserDialog &d) {
        EXPECT_EQ(control<QLineEdit>(d, "edtUserID")->text(), QStringLiteral("su"));
        EXPECT_FALSE(control<QLineEdit>(d, "edtUserID")->isEnabled());
        EXPECT_FALSE(control<QLineEdit>(d, "edtPassword")->isEnabled());
        // The password is neither shown nor editable here, and the stored one must survive the
        // save; passwordIs() checks that with "old" at the end.
        EXPECT_TRUE(control<QLineEdit>(d, "edtPassword")->text().isEmpty());
        EXPECT_TRUE(control<QCheckBox>(d, "cbManage")->isChecked());
        EXPECT_FALSE(control<QCheckBox>(d, "cbRole")->isChecked());
        QCheckBox *jibie = control<QCheckBox>(d, "ckJiBie");
        EXPECT_FALSE(jibie->isHidden());
        EXPECT_FALSE(jibie->isChecked());   // unticked: the status goes
        QListWidget *rights = control<QListWidget>(d, "Fcbrights");
        EXPECT_EQ(checkedTexts(rights), QStringList{QStringLiteral("数据管理")});
        EXPECT_EQ(checkedTexts(control<QListWidget>(d, "clbReport")), QStringList{QStringLiteral("成本分析分析")});
        setChecked(rights, QStringLiteral("顾问报告"), true);
        control<QLineEdit>(d, "edtUserName")->setText(QStringLiteral("超级二"));
        click(d, "BitBtn1");
    });
    click(*f, "btnEditUser");
    ASSERT_TRUE(drive.ran());
    const dataset::DataSet u = Tdm::OpenSQL(QStringLiteral("select name, jibie from \"user\" where bianma = 'su'"));
    EXPECT_EQ(u.asString(0, 0), QStringLiteral("超级二"));
    EXPECT_EQ(u.asString(0, 1), QStringLiteral("0"));
    // The right stored beforehand and the newly ticked one must both be there: saving writes the
    // state of the whole list.
    EXPECT_EQ(useradmin::LoadUserRights(QStringLiteral("su")).Rights,
              (QStringList{QStringLiteral("数据管理"), QStringLiteral("顾问报告")}));
    EXPECT_TRUE(passwordIs(id, QStringLiteral("old")));
    // No selectOrg() is needed, since this user belongs to 总部, which is the node selected after
    // the refill.
    EXPECT_EQ(gridNames(*f), (QStringList{QStringLiteral("总掌柜"), QStringLiteral("超级二")}));
}

TEST_P(UserAdminFormTest, DeletingAUserWithCompaniesOffersTheOthersOfItsOrganisation)
{
    // The users are placed so that 甲 has one colleague, 乙, while 丙 has none. 丁 sits in 上海支行 below
    // them and must not be offered, because the choice covers the same organisation and not its
    // branches.
    const int owner = addUser(QStringLiteral("o1"), QStringLiteral("甲"), QStringLiteral("p"), QStringLiteral("0"), 1);
    const int mate = addUser(QStringLiteral("o2"), QStringLiteral("乙"), QStringLiteral("p"), QStringLiteral("0"), 1);
    const int alone = addUser(QStringLiteral("o3"), QStringLiteral("丙"), QStringLiteral("p"), QStringLiteral("0"), 3);
    addUser(QStringLiteral("o4"), QStringLiteral("丁"), QStringLiteral("p"), QStringLiteral("0"), 2);
    // Gives 甲 two companies and 丙 one. The codes come from the current row count, so they run c0,
    // c1, c2 and do not collide.
    for (int user : {owner, owner, alone})
        Tdm::ExecSQL(QStringLiteral("insert into corp (CorpCode, CorpName, OrgID, userid) values (?, ?, 1, ?)"),
                     {QStringLiteral("c%1").arg(Tdm::OpenSQL(QStringLiteral("select * from corp")).rowCount()),
                      QStringLiteral("公司"), user});
    auto f = openManager();

    MessageRecorder recorder;
    selectOrg(*f, "华北分行");
    selectUser(*f, "丙");
    recorder.queueAnswer(MsgButton::Yes);
    click(*f, "SpeedButton5");
    // The question and the refusal make two messages. With no colleague to take over the company,
    // the user has to stay in the grid.
    ASSERT_EQ(recorder.count(), 2);
    EXPECT_EQ(recorder.records().first().text, QStringLiteral("您确定要删除<丙>用户吗？"));
    EXPECT_EQ(recorder.last().text, QStringLiteral("请先删除该用户下的数据。"));
    EXPECT_EQ(recorder.last().caption, QStringLiteral("用户删除"));
    EXPECT_EQ(gridNames(*f), QStringList{QStringLiteral("丙")});

    recorder.clear();
    selectOrg(*f, "华东分行");
    selectUser(*f, "甲");
    recorder.queueAnswer(MsgButton::Yes);
    QStringList offered;
    ModalDriver<ChooseUserDialog> choose([&](ChooseUserDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("选择用户"));
        QTableWidget *grid = control<QTableWidget>(d, "DBGrid1");
        for (int row = 0; row < grid->rowCount(); ++row)
            offered << grid->item(row, 1)->text();
        EXPECT_TRUE(grid->isColumnHidden(2));
        // Emits the grid's own signal in place of a real double click. Row 0 is 乙, and this choice
        // both names the new owner and lets the deletion go on.
        Q_EMIT grid->cellDoubleClicked(0, 1);
    });
    click(*f, "SpeedButton5");
    ASSERT_TRUE(choose.ran());
    EXPECT_EQ(offered, QStringList{QStringLiteral("乙")});
    ASSERT_EQ(recorder.count(), 2);
    EXPECT_EQ(recorder.last().text, QStringLiteral("删除成功。"));
    EXPECT_EQ(recorder.last().icon, MsgIcon::Information);
    EXPECT_EQ(gridNames(*f), QStringList{QStringLiteral("乙")});
    // 乙 had no company before, so the two found now are those of 甲. They change hands and are not
    // deleted with him.
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select * from corp where userid = ?"), {mate}).rowCount(), 2);
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select * from \"user\" where id = ?"), {owner}).rowCount(), 0);
}

TEST_P(UserAdminFormTest, PasswordResetAsksAndThenLetsTheUserInWithAnEmptyPassword)
{
    const int id = addUser(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("old"), QStringLiteral("0"), 1);
    auto f = openManager();
    // Choosing the organisation is enough: 张三 is its one user, and the question below names him
    // without a selectUser().
    selectOrg(*f, "华东分行");
    MessageRecorder recorder;
    recorder.queueAnswer(MsgButton::No);
    click(*f, "btnUserPwd");
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("您确定初始化<张三>用户的密码吗？"));
    EXPECT_TRUE(passwordIs(id, QStringLiteral("old")));

    recorder.clear();
    recorder.queueAnswer(MsgButton::Yes);
    click(*f, "btnUserPwd");
    ASSERT_EQ(recorder.count(), 2);
    EXPECT_EQ(recorder.last().text, QStringLiteral("初始化密码成功！您的初始密码为空。"));
    EXPECT_EQ(recorder.last().caption, QStringLiteral("系统提示"));
    // Both checks are needed: the empty password must work and the old one must have stopped
    // working.
    EXPECT_TRUE(passwordIs(id, QString()));
    EXPECT_FALSE(passwordIs(id, QStringLiteral("old")));
}

// The main window's command: one manager kept by the window, reporting whether the tree changed.
TEST_P(UserAdminFormTest, HandOverKeepsOneManagerAndReportsChanges)
{
    RegisterUserAdminForms();
    ASSERT_TRUE(HasHandOver(QStringLiteral("TFrmOrgManage")));
    QWidget owner;
    // A QPointer turns null when its object is destroyed. If the manager were rebuilt, the
    // comparison in the second run would fail even if the new one had the same address.
    QPointer<OrganisationManagerDialog> first;
    {
        ModalDriver<OrganisationManagerDialog> drive([&](OrganisationManagerDialog &m) {
            first = &m;
            // The driver for the inner dialog is created while the manager is already running, and
            // before btnAdd opens the dialog it waits for.
            ModalDriver<OrganisationDialog> add([](OrganisationDialog &d) {
                control<QLineEdit>(d, "edtOrgID")->setText(QStringLiteral("8"));
                control<QLineEdit>(d, "edtOrgName")->setText(QStringLiteral("西南分行"));
                click(d, "BitBtn1");
            });
            click(m, "btnAdd");
            click(m, "SpeedButton2");
        });
        THandOverCall call;
        call.Owner = &owner;
        ASSERT_TRUE(RunHandOver(QStringLiteral("TFrmOrgManage"), call));
        ASSERT_TRUE(drive.ran());
        EXPECT_TRUE(call.Changed);
    }
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select * from t_org where orgname = ?"), {QStringLiteral("西南分行")}).rowCount(), 1);

    ModalDriver<OrganisationManagerDialog> again([&](OrganisationManagerDialog &m) { EXPECT_EQ(&m, first.data()); });
    THandOverCall call;
    call.Owner = &owner;
    RunHandOver(QStringLiteral("TFrmOrgManage"), call);
    ASSERT_TRUE(again.ran());
    // The same manager reported a change in its first run, so it must start each run with the flag
    // down.
    EXPECT_FALSE(call.Changed);
}

// Runs each test above once per engine, so SQL written here has to be understood by all of them.
INSTANTIATE_TEST_SUITE_P(Engines, UserAdminFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());
