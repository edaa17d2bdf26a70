// The company record dialog, alone and as the main window's commands 新建公司 and 修改公司 open it.
#include "statement_rows.h"
#include "navigation_fixture.h"

#include "platform/message_box.h"
#include "shell/company_admin.h"
#include "shell/company_tree.h"
#include "shell/forms/company_admin_form.h"
#include "shell/forms/company_record_form.h"
#include "widget_driver.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using platform::MessageRecorder;
using platform::MsgButton;
using platform::MsgIcon;

namespace {

// These helpers find a control by its object name, so the tests depend on the names the dialog
// gives them. Edit1 holds the company name, Edit2 the company code and ComboBox1 the industry;
// Button1 saves and Button2 leaves without saving.
QLineEdit *edit(QObject &d, const char *name) { return control<QLineEdit>(d, name); }
QComboBox *industries(QObject &d) { return control<QComboBox>(d, "ComboBox1"); }
// click() returns after the button's handlers have run, so a message or a closed dialog can be
// checked on the next line.
void press(QObject &d, const char *name) { control<QPushButton>(d, name)->click(); }

// Ordered by id, the order the combo box is expected to have. An index into this list therefore
// names the same industry as that index in the dialog, and at(1) is the entry setCurrentIndex(1)
// picks.
QStringList vocationNames()
{
    const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select VocationName from Vocation order by id"));
    QStringList names;
    for (int r = 0; r < rows.rowCount(); ++r)
        names << rows.asString(r, 0);
    return names;
}

QStringList comboItems(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Reads the first cell of the result as a number. It serves for count(*) and equally for looking
// up a single id, where the caller has to name a row that exists.
qint64 count(const QString &sql, const QVariantList &params = {})
{
    return Tdm::OpenSQL(sql, params).asInteger(0, 0);
}

} // namespace

// Fixture for the dialog opened by itself or through the main window. Its tests are parameterised,
// so each of them runs once for every engine that testEngines() returns.
class CompanyRecordFormTest : public NavigationTest {
protected:
    // Registers the record dialog's forms on top of the navigation setup. The company admin forms
    // are left to the tests that delete through the menu, which register them themselves.
    void SetUp() override
    {
        NavigationTest::SetUp();
        RegisterCompanyRecordForms();
    }

    // Walks the whole tree, at every depth, and compares the first column exactly. A renamed node
    // is therefore not found under its old caption, even where the new name begins with it, as
    // 新公司改 does with 新公司.
    static bool hasNode(MainWindow &w, const QString &caption)
    {
        for (QTreeWidgetItemIterator it(tree(w)); *it; ++it) {
            if ((*it)->text(0) == caption)
                return true;
        }
        return false;
    }
};

// Adds a company through the tool button and checks the dialog's initial state, the stored row,
// the tree and the reload of the years. The organisation must come from the login, so a node of
// another organisation is selected first.
TEST_P(CompanyRecordFormTest, NewCompanyFromTheToolButtonJoinsTheUsersOrganisation)
{
    login("1", 1, 0, 1, 7);   // organisation 华东分行
    MessageRecorder recorder;
    // Held by reference, because the list grows as calls are recorded. Its size before the command
    // is compared with the size afterwards to show that the years were loaded again.
    const QList<THandOverCall> &years = record(QStringLiteral("TForm1.LoadGridYears"));
    MainWindow w;
    w.show();
    // Another organisation's node is selected: it does not decide where the company goes.
    clickNode(w, QStringLiteral("北京支行"));
    const qsizetype yearsBefore = years.size();

    // The driver must exist before the button is clicked: the command opens the dialog modally,
    // and this function works on it before the click returns. ran() then tells whether a dialog
    // came up at all.
    ModalDriver<CompanyRecordDialog> drive([](CompanyRecordDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("添加公司"));
        EXPECT_FALSE(control<QLabel>(d, "lbUserName")->isVisible());
        EXPECT_FALSE(edit(d, "feOrgID")->isVisible());
        EXPECT_EQ(edit(d, "feOrgID")->text(), QStringLiteral("1"));
        EXPECT_TRUE(edit(d, "Edit2")->isEnabled());
        EXPECT_EQ(comboItems(industries(d)), vocationNames());
        EXPECT_EQ(industries(d)->currentIndex(), 0);
        edit(d, "Edit1")->setText(QStringLiteral("新公司"));
        edit(d, "Edit2")->setText(QStringLiteral("123456"));
        industries(d)->setCurrentIndex(1);
        press(d, "Button1");
        EXPECT_FALSE(d.isVisible());
    });
    control<QToolButton>(w, "SpeedButton5")->click();
    ASSERT_TRUE(drive.ran());
    EXPECT_TRUE(recorder.isEmpty());

    // The row is looked up by the new name and must be the only one before its cells are read. The
    // userid 7 expected below is the one given to login.
    const dataset::DataSet corp = Tdm::OpenSQL(
        QStringLiteral("select OrgID, userid, VocationID, CorpCode from corp where CorpName=?"), {QStringLiteral("新公司")});
    ASSERT_EQ(corp.rowCount(), 1);
    EXPECT_EQ(corp.asInteger(0, 0), 1);
    EXPECT_EQ(corp.asInteger(0, 1), 7);
    // The row must store the industry's id, not its position in the combo box. Index 1 was chosen,
    // so the id is looked up through the second name.
    EXPECT_EQ(corp.asInteger(0, 2),
              count(QStringLiteral("select id from Vocation where VocationName=?"), {vocationNames().at(1)}));
    EXPECT_EQ(corp.asString(0, 3), QStringLiteral("123456"));
    // The tree is rebuilt with the company, and the statement view's years reloaded.
    EXPECT_TRUE(hasNode(w, QStringLiteral("新公司")));
    EXPECT_GT(years.size(), yearsBefore);
}

// 新建公司, 修改公司 and 删除公司 each leave the tree and Corps.cds as a rebuild makes them; the
// nodes that stay are the same nodes and the root is selected.
TEST_P(CompanyRecordFormTest, AddChangeAndDeleteLeaveTreeAndCacheAsARebuildWould)
{
    // The deletion at the end goes through a menu command of the admin forms, which SetUp does not
    // register.
    RegisterCompanyAdminForms();
    login("2", 1, 0, 1, 7);
    MessageRecorder recorder;
    MainWindow w;
    w.show();
    // The pointer is kept to compare identity at the end. A tree that was cleared and filled again
    // could show the same captions, but with other items.
    QTreeWidgetItem *shanghai = tree(w)->findItems(QStringLiteral("上海乙"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    // Compares the window's tree and the cache file with a fresh build. The cache is loaded before
    // BuildOrgTree, because the build writes the same file; loaded afterwards, the rebuilt file
    // would only be compared with itself.
    const auto asRebuilt = [&w] {
        const dataset::DataSet cache = dataset::DataSet::loadFromFile(CorpsCachePath());
        QTreeWidget fresh;
        BuildOrgTree(&fresh);
        EXPECT_EQ(shape(tree(w)), shape(&fresh));
        EXPECT_EQ(cache, dataset::DataSet::loadFromFile(CorpsCachePath()));
        EXPECT_EQ(tree(w)->currentItem(), tree(w)->topLevelItem(0));
    };

    ModalDriver<CompanyRecordDialog> add([](CompanyRecordDialog &d) {
        edit(d, "Edit1")->setText(QStringLiteral("新公司"));
        edit(d, "Edit2")->setText(QStringLiteral("123456"));
        press(d, "Button1");
    });
    control<QToolButton>(w, "SpeedButton5")->click();
    ASSERT_TRUE(add.ran());
    ASSERT_TRUE(hasNode(w, QStringLiteral("新公司")));
    asRebuilt();

    clickNode(w, QStringLiteral("新公司"));
    // Only the name is changed here; code and industry stay as the dialog loaded them.
    ModalDriver<CompanyRecordDialog> change([](CompanyRecordDialog &d) {
        edit(d, "Edit1")->setText(QStringLiteral("新公司改"));
        press(d, "Button1");
    });
    entry(w, "N70")->trigger();
    ASSERT_TRUE(change.ran());
    ASSERT_TRUE(hasNode(w, QStringLiteral("新公司改")));
    asRebuilt();

    clickNode(w, QStringLiteral("新公司改"));
    // The deletion asks for confirmation, so the answer has to be queued before the command is
    // triggered.
    recorder.queueAnswer(MsgButton::Ok);
    entry(w, "N99")->trigger();
    EXPECT_FALSE(hasNode(w, QStringLiteral("新公司改")));
    asRebuilt();
    EXPECT_EQ(tree(w)->findItems(QStringLiteral("上海乙"), Qt::MatchExactly | Qt::MatchRecursive).value(0), shanghai);
}

// Runs the dialog without a main window through entries it must refuse. One dialog serves all
// cases, so a refusal must also leave it fit for the next attempt.
TEST_P(CompanyRecordFormTest, RefusedEntriesKeepTheDialogOpen)
{
    login("1", 1, 0, 1, 7);
    MessageRecorder recorder;
    CompanyRecordDialog d;
    d.PrepareAdd(1);
    d.show();

    // The name is a QString because two cases hold U+0000 and the lone surrogate U+D800, which a
    // plain C string of UTF-8 text cannot carry. In the cases about the name the code is filled
    // in, so the message can only come from the name.
    const struct {
        QString name;
        const char *code, *message;
    } cases[] = {
        {"", "1", "请输入公司名称。"},
        {"   ", "1", "请输入公司名称。"}, // a name of blanks would be an empty tree node
        {QString(QChar(0xFEFF)), "1", "请输入公司名称。"}, // nor is a mark, which is stored as no part of a name
        {"新公司", "", "请输入公司代码。"},
        {"华东甲", "9", "已经存在该公司名。"},   // a company of organisation 1
        // Stored cut at the NUL on SQLite, refused by the server: refused alike on both.
        {QStringLiteral("庚") + QChar(0) + QStringLiteral("公司"), "8", "公司名称中有空字符（\\0），无法按原样保存，请改正后再保存。"},
        {QStringLiteral("辛") + QChar(0xD800) + QStringLiteral("公司"), "8", "公司名称中有残缺的字符，无法按原样保存，请改正后再保存。"},
    };
    const qint64 companies = count(QStringLiteral("select count(*) from corp"));
    // The recorder is cleared for each case, so a count of 1 means this press gave exactly one
    // message and not one left from the case before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        recorder.clear();
        edit(d, "Edit1")->setText(c.name);
        edit(d, "Edit2")->setText(QString::fromUtf8(c.code));
        press(d, "Button1");
        ASSERT_EQ(recorder.count(), 1);
        EXPECT_EQ(recorder.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(recorder.last().caption, QStringLiteral("添加公司"));
        EXPECT_EQ(recorder.last().icon, MsgIcon::Error);
        EXPECT_TRUE(d.isVisible());
        // 0 is QDialog::Rejected and also the value before any answer, so this shows that the
        // dialog was not accepted; isVisible() shows that it was not closed.
        EXPECT_EQ(d.result(), 0);
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from corp")), companies);

    // Without industries there is nothing to choose.
    d.hide();
    // The industries are deleted while the dialog is hidden. The combo box must be empty when it
    // is shown again, so items from the first showing may not be kept.
    Tdm::ExecSQL(QStringLiteral("delete from Vocation"));
    d.show();
    EXPECT_EQ(industries(d)->count(), 0);
    recorder.clear();
    edit(d, "Edit1")->setText(QStringLiteral("新公司"));
    edit(d, "Edit2")->setText(QStringLiteral("1"));
    press(d, "Button1");
    EXPECT_EQ(recorder.last().text, QStringLiteral("必须选择公司所属的行业。"));
    EXPECT_TRUE(d.isVisible());
}

// A database error during the save must reach the user as an error message, and the new company
// must not remain half stored.
TEST_P(CompanyRecordFormTest, AFailingSaveShowsTheErrorAndStaysOpen)
{
    MessageRecorder recorder;
    CompanyRecordDialog d;
    d.PrepareAdd(0);
    d.show();
    // Dropped after the dialog is shown, so that it opens normally and the failure comes with the
    // save.
    Tdm::ExecSQL(QStringLiteral("drop table db_shitu_list"));
    edit(d, "Edit1")->setText(QStringLiteral("新公司"));
    edit(d, "Edit2")->setText(QStringLiteral("1"));
    press(d, "Button1");
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().icon, MsgIcon::Error);
    EXPECT_TRUE(d.isVisible());
    // The save needs more than the corp table, so an error in one step may not leave the company's
    // row behind.
    EXPECT_EQ(count(QStringLiteral("select count(*) from corp where CorpName=?"), {QStringLiteral("新公司")}), 0);
}

// Checks the filter on the code field with single key strokes. setText would bypass it, since the
// filter belongs to key input.
TEST_P(CompanyRecordFormTest, CodeFieldTakesDigitsAndOnePoint)
{
    MessageRecorder recorder;
    CompanyRecordDialog d;
    d.PrepareAdd(0);
    d.show();
    QLineEdit *code = edit(d, "Edit2");
    code->setFocus();
    // The key code is computed from the character: '2' gives Key_0 + 2, which is Key_2. Typing
    // 1.2.3 leaves 1.23, as the second point is dropped and the 3 after it is still taken.
    for (const QChar c : QStringLiteral("1.2.3"))
        typeKey(code, c == u'.' ? Qt::Key_Period : Qt::Key_0 + (c.unicode() - u'0'), c);
    EXPECT_EQ(code->text(), QStringLiteral("1.23"));
    EXPECT_TRUE(recorder.isEmpty());   // the second point goes without a word

    // A letter is refused with a message, unlike the second point, and the text stays as it was.
    typeKey(code, Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(code->text(), QStringLiteral("1.23"));
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("机构代码只能是数字！"));
    EXPECT_TRUE(recorder.last().caption.isEmpty());
    EXPECT_EQ(recorder.last().icon, MsgIcon::None);

    // Backspace must pass the filter, although it is neither a digit nor a point. It turns 1.23
    // into 1.2; of the five nines typed next, three fit, and the other two are dropped without a
    // message.
    typeKey(code, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(code->text(), QStringLiteral("1.2"));
    for (int i = 0; i < 5; ++i)
        typeKey(code, Qt::Key_9, QStringLiteral("9"));
    EXPECT_EQ(code->text(), QStringLiteral("1.2999"));   // six characters at most
    EXPECT_EQ(recorder.count(), 1);
}

TEST_P(CompanyRecordFormTest, ChangeShowsTheCompanyAndSavesTheNewNameAndIndustry)
{
    login("2", 0, 0, 1, 7);   // the creator of 华东甲 (industry 3), not a manager
    MessageRecorder recorder;
    MainWindow w;
    w.show();
    clickNode(w, QStringLiteral("华东甲"));
    // The second industry, different from the company's present one, which is the third in the
    // list. Saving must therefore change VocationID.
    const QString mining = vocationNames().at(1);

    ModalDriver<CompanyRecordDialog> drive([&](CompanyRecordDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改公司"));
        EXPECT_EQ(edit(d, "Edit1")->text(), QStringLiteral("华东甲"));
        EXPECT_EQ(edit(d, "Edit2")->text(), QStringLiteral("000004"));
        EXPECT_FALSE(edit(d, "Edit2")->isEnabled());
        EXPECT_EQ(control<QLabel>(d, "lbUserName")->text(), QStringLiteral("创建人：张三"));
        EXPECT_TRUE(control<QLabel>(d, "lbUserName")->isVisible());
        EXPECT_EQ(industries(d)->currentText(), vocationNames().at(2));
        // The old values are filled in when the dialog opens and are read here before the fields
        // are edited.
        EXPECT_EQ(d.OldCorpName, QStringLiteral("华东甲"));
        EXPECT_EQ(d.OldVocationName, vocationNames().at(2));
        edit(d, "Edit1")->setText(QStringLiteral("华东丙"));
        industries(d)->setCurrentText(mining);
        press(d, "Button1");
        EXPECT_FALSE(d.isVisible());
    });
    entry(w, "N70")->trigger();
    ASSERT_TRUE(drive.ran());
    EXPECT_TRUE(recorder.isEmpty());

    // The fixture's map still lists the company under the name it was created with, so the old
    // name finds the id after the rename. The row is then read by that id, which the rename does
    // not touch.
    const int id = m_companies.ids.value(QStringLiteral("华东甲"));
    const dataset::DataSet corp = Tdm::OpenSQL(QStringLiteral("select CorpName, VocationID from corp where id=?"), {id});
    EXPECT_EQ(corp.asString(0, 0), QStringLiteral("华东丙"));
    EXPECT_EQ(corp.asInteger(0, 1), count(QStringLiteral("select id from Vocation where VocationName=?"), {mining}));
    EXPECT_GT(count(QStringLiteral("select count(*) from corpParameters where corpid=?"), {QString::number(id)}), 0);
    // The log entry carries the name from before the change, not the new one.
    EXPECT_EQ(count(QStringLiteral("select count(*) from t_log where loginfo=? and logtype='2'"),
                    {QStringLiteral("修改公司<华东甲>")}),
              1);
    EXPECT_TRUE(hasNode(w, QStringLiteral("华东丙")));
    EXPECT_FALSE(hasNode(w, QStringLiteral("华东甲")));
    // It was the current company: it is named by its new name everywhere.
    EXPECT_EQ(w.statusPanelText(0), QStringLiteral("当前公司<华东丙>，创建人<张三>"));
    // Asserted rather than expected, because the next line dereferences the pointer.
    ASSERT_NE(CurGroupCom(), nullptr);
    EXPECT_EQ(CurGroupCom()->Name, QStringLiteral("华东丙"));
    EXPECT_EQ(analysisContext().CurCorpName, QStringLiteral("华东丙"));
}

// The company the question named is deleted on another desktop before the answer: no company is
// made, the user is told what changed and the dialog stays; asked again, the question is about
// the code as it is now (its budget rows without a company).
TEST_P(CompanyRecordFormTest, ASharedCodeWhoseCompanyWasDeletedBeforeTheAnswerIsRefused)
{
    login("1", 1, 0, 1, 7);
    // Gives the code a statement row that outlives the company, so the second question below has
    // data to speak of.
    insertStatementRow({"db_liry", "000004", "2012", "401003", "营业收入", {{"fd_year", 16}}});
    const int owner = m_companies.ids.value(QStringLiteral("华东甲"));
    MessageRecorder recorder;
    MainWindow w;
    w.show();
    // The function queued with the answer runs while the question is open. The deletion thus falls
    // between asking and saving, and the Yes applies to a state that no longer exists.
    recorder.queueAnswer(MsgButton::Yes, [owner] {
        DeleteCompany({QStringLiteral("华东甲"), QStringLiteral("000004"), QString::number(owner)});
    });
    // Answers are used in the order they are queued. Yes goes to the first question and Ok to the
    // warning, both from the first press; No goes to the question of the second press.
    recorder.queueAnswer(MsgButton::Ok);
    recorder.queueAnswer(MsgButton::No);
    ModalDriver<CompanyRecordDialog> drive([&](CompanyRecordDialog &d) {
        edit(d, "Edit1")->setText(QStringLiteral("华东新"));
        edit(d, "Edit2")->setText(QStringLiteral("000004"));
        press(d, "Button1");
        ASSERT_EQ(recorder.count(), 2);
        EXPECT_EQ(recorder.last().text,
                  QStringLiteral("在您确认期间，使用公司代码000004的公司有了变化：华东甲已被他人删除，现在已没有公司使用这个代码。\n"
                                 "没有新建公司，请重新确定。"));
        EXPECT_EQ(recorder.last().icon, MsgIcon::Warning);
        EXPECT_TRUE(d.isVisible());
        // The old company is gone and the new one must not have been made on an outdated Yes, so
        // nobody has the code now.
        EXPECT_EQ(count(QStringLiteral("select count(*) from corp where CorpCode='000004'")), 0);

        press(d, "Button1");
        ASSERT_EQ(recorder.count(), 3);
        EXPECT_TRUE(recorder.last().text.startsWith(QStringLiteral("公司代码000004下已有报表数据，但已没有公司使用这个代码。")))
            << recorder.last().text.toStdString();
        EXPECT_TRUE(d.isVisible());
        // After the No the dialog is still open. It has to be closed here, or the click that
        // opened it would not return.
        d.reject();
    });
    control<QToolButton>(w, "SpeedButton5")->click();
    ASSERT_TRUE(drive.ran());
    EXPECT_EQ(count(QStringLiteral("select count(*) from corp where CorpName=?"), {QStringLiteral("华东新")}), 0);
    // The statement row is still there after both the deletion and the refused additions.
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_liry where fd_comcode='000004'")), 1);
}

// A rename saved on another desktop while this dialog was open: this save is refused with the name
// stored now, which the dialog shows; saved again, the change goes through.
TEST_P(CompanyRecordFormTest, ARenameFromAnotherDesktopMeanwhileIsToldAndShown)
{
    login("2", 0, 0, 1, 7);
    MessageRecorder recorder;
    MainWindow w;
    w.show();
    clickNode(w, QStringLiteral("华东甲"));
    const int id = m_companies.ids.value(QStringLiteral("华东甲"));
    // Reads by id, since the name is what changes during this test.
    const auto storedName = [id] {
        return Tdm::OpenSQL(QStringLiteral("select CorpName from corp where id=?"), {id}).asString(0, 0);
    };

    ModalDriver<CompanyRecordDialog> drive([&](CompanyRecordDialog &d) {
        edit(d, "Edit1")->setText(QStringLiteral("华东丙"));
        // Written straight to the table while the dialog is open. The stored name now differs from
        // the one the dialog loaded, which is what the save has to notice.
        Tdm::ExecSQL(QStringLiteral("update corp set CorpName=? where id=?"), {QStringLiteral("华东乙"), id});
        press(d, "Button1");
        ASSERT_EQ(recorder.count(), 1);
        EXPECT_EQ(recorder.last().text,
                  QStringLiteral("公司名称已被他人修改为“华东乙”，已重新读取。本次没有保存任何修改，请核对后再保存。"));
        EXPECT_EQ(recorder.last().caption, QStringLiteral("修改公司"));
        EXPECT_EQ(recorder.last().icon, MsgIcon::Warning);
        EXPECT_TRUE(d.isVisible());
        // The typed 华东丙 is replaced by the stored 华东乙. The new name therefore has to be typed
        // again before the second save.
        EXPECT_EQ(edit(d, "Edit1")->text(), QStringLiteral("华东乙"));
        EXPECT_EQ(storedName(), QStringLiteral("华东乙"));

        edit(d, "Edit1")->setText(QStringLiteral("华东丙"));
        press(d, "Button1");
        EXPECT_FALSE(d.isVisible());
    });
    entry(w, "N70")->trigger();
    ASSERT_TRUE(drive.ran());
    // Still the one warning: the second save went through without a message.
    EXPECT_EQ(recorder.count(), 1);
    EXPECT_EQ(storedName(), QStringLiteral("华东丙"));
    // The entry names 华东乙, the name the second save replaced, and not 华东甲, with which the dialog
    // was first opened.
    EXPECT_EQ(count(QStringLiteral("select count(*) from t_log where loginfo=?"), {QStringLiteral("修改公司<华东乙>")}), 1);
    EXPECT_TRUE(hasNode(w, QStringLiteral("华东丙")));
}

// Tries the change command as a manager and as an ordinary user on different kinds of nodes.
TEST_P(CompanyRecordFormTest, ChangeIsForTheCreatorOrAManager)
{
    // opens and refused are separate because an organisation gives neither: no dialog and no
    // message. A single flag could not tell that from a refusal.
    const struct {
        const char *node;
        int manage;
        bool opens;
        bool refused;
    } cases[] = {
        {"上海甲", 0, false, true},   // another user's company
        {"华东共享", 0, false, true}, // a shared company
        {"华东共享", 1, true, false},
        {"上海甲", 1, true, false},
        {"华东分行", 1, false, false}, // an organisation: nothing happens
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.node) + " manage " + std::to_string(c.manage));
        login("1", 0, c.manage, 1, 7);
        MessageRecorder recorder;
        MainWindow w;
        w.show();
        clickNode(w, QString::fromUtf8(c.node));
        // Cleared after the node is selected, so that the checks below see only the messages of
        // the command itself.
        recorder.clear();
        // Button2 closes the dialog where one opens. In the other cases the function does not run,
        // and ran() stays false.
        ModalDriver<CompanyRecordDialog> drive([](CompanyRecordDialog &d) { press(d, "Button2"); });
        entry(w, "N97")->trigger();
        // Handles events still waiting, so that a dialog opened with a delay would be noticed
        // before ran() is checked.
        QApplication::processEvents();
        EXPECT_EQ(drive.ran(), c.opens);
        if (c.refused) {
            ASSERT_EQ(recorder.count(), 1);
            EXPECT_EQ(recorder.last().text, QStringLiteral("您无权修改他人数据。"));
            EXPECT_EQ(recorder.last().caption, QStringLiteral("修改数据"));
            EXPECT_EQ(recorder.last().icon, MsgIcon::Error);
        } else {
            EXPECT_TRUE(recorder.isEmpty());
        }
    }
    // 返回 saved nothing and logged nothing.
    EXPECT_EQ(count(QStringLiteral("select count(*) from t_log where loginfo like ?"), {QStringLiteral("修改公司%")}), 0);
}

// A new company given the code of another is asked for first, naming the company that has it; it
// then shares that company's statements and choices, and deleting it leaves them to the other.
TEST_P(CompanyRecordFormTest, ASharedCodeIsAskedForAndItsDeletionKeepsTheOtherCompany)
{
    login("1", 1, 0, 1, 7);
    RegisterCompanyAdminForms();
    insertStatementRow({"db_zich", "000004", "2012", "111001", "货币资金", {{"fd_year", 150}}});
    // Gives the code one chart row for each row of db_shitu_list, so that there are choices to
    // share.
    Tdm::ExecSQL(QStringLiteral("insert into db_shitu (fd_comcode, fd_zhibiao, fd_code) "
                                "select '000004', fd_zhibiao, fd_code from db_shitu_list"));
    // The table name is placed in the text because SQL cannot bind a table name as a parameter.
    // The callers pass fixed names.
    const auto rowsOfCode = [](const char *table) {
        return count(QStringLiteral("select count(*) from %1 where fd_comcode='000004'").arg(QLatin1String(table)));
    };
    const qint64 charts = rowsOfCode("db_shitu");
    // With no rows at the start, the equal counts checked later would prove nothing.
    ASSERT_GT(charts, 0);

    MessageRecorder recorder;
    MainWindow w;
    w.show();
    // The same question comes twice, once for each press of the save button, and is answered first
    // with No and then with Yes.
    recorder.queueAnswer(MsgButton::No);
    recorder.queueAnswer(MsgButton::Yes);
    ModalDriver<CompanyRecordDialog> drive([&](CompanyRecordDialog &d) {
        edit(d, "Edit1")->setText(QStringLiteral("华东新"));
        edit(d, "Edit2")->setText(QStringLiteral("000004"));
        press(d, "Button1");
        ASSERT_EQ(recorder.count(), 1);
        EXPECT_TRUE(recorder.last().text.contains(QStringLiteral("公司代码000004已由华东甲使用"))) << recorder.last().text.toStdString();
        EXPECT_EQ(recorder.last().icon, MsgIcon::Question);
        EXPECT_EQ(recorder.last().defaultButton, MsgButton::No);
        EXPECT_TRUE(d.isVisible()) << "No keeps the dialog open";
        EXPECT_EQ(count(QStringLiteral("select count(*) from corp where CorpName=?"), {QStringLiteral("华东新")}), 0);
        press(d, "Button1");
        EXPECT_FALSE(d.isVisible());
    });
    control<QToolButton>(w, "SpeedButton5")->click();
    ASSERT_TRUE(drive.ran());
    EXPECT_EQ(recorder.count(), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from corp where CorpCode='000004'")), 2);
    // The second company uses the existing choices: adding it must neither double nor replace the
    // rows of the code.
    EXPECT_EQ(rowsOfCode("db_shitu"), charts);

    clickNode(w, QStringLiteral("华东新"));
    recorder.clear();
    recorder.queueAnswer(MsgButton::Ok);
    // The command deletes the selected company. The confirmation must name the company that shares
    // the code, as its statements stay.
    entry(w, "N21")->trigger();
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_TRUE(recorder.last().text.contains(QStringLiteral("公司代码000004还属于华东甲"))) << recorder.last().text.toStdString();
    EXPECT_FALSE(hasNode(w, QStringLiteral("华东新")));
    EXPECT_TRUE(hasNode(w, QStringLiteral("华东甲")));
    // One of the two companies is left, and the rows below are counted by code, so they show that
    // the remaining company kept its statements and choices.
    EXPECT_EQ(count(QStringLiteral("select count(*) from corp where CorpCode='000004'")), 1);
    EXPECT_EQ(rowsOfCode("db_zich"), 1);
    EXPECT_EQ(rowsOfCode("db_shitu"), charts);
}

INSTANTIATE_TEST_SUITE_P(Engines, CompanyRecordFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());
