/*
 * Drives company deletion, company search and the company list through the main window's entries,
 * and checks the database, the tree and the status bar afterwards. Each test calls
 * RegisterCompanyAdminForms before it builds its MainWindow, then selects nodes or triggers
 * entries as a user would. A MessageRecorder stands in for the message boxes: answers are queued
 * before the action that asks, and what was asked is read back after it. The expected counts and
 * positions rest on the nine companies the fixture provides. The whole suite runs once for each
 * database engine.
 */
#include "statement_rows.h"
#include "navigation_fixture.h"

#include "platform/message_box.h"
#include "shell/company_tree.h"
#include "shell/forms/company_admin_form.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using platform::MessageRecorder;
using platform::MsgButton;
using platform::MsgIcon;

namespace {

// Reads column 0 from top to bottom, so the result keeps the grid's order. Each row must have an
// item there, as item() returns null for an empty cell.
QStringList gridNames(const QTableWidget *grid)
{
    QStringList names;
    for (int row = 0; row < grid->rowCount(); ++row)
        names << grid->item(row, 0)->text();
    return names;
}

// Runs work on the search form once its modal loop is running.
void whenSearchFormShows(const std::function<void(CompanySearchDialog &)> &work)
{
    // The timer fires only when an event loop runs, here the modal loop of the form, so this must
    // be called before the click that opens it. The work is copied because the caller's function
    // object may be gone by then. It has to close the form itself, or that click does not return.
    QTimer::singleShot(0, [work] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *form = qobject_cast<CompanySearchDialog *>(w); form && form->isVisible()) {
                work(*form);
                return;
            }
        }
        ADD_FAILURE() << "the search form is not showing";
    });
}

// A missing child is reported with EXPECT, since ASSERT can only be used in functions returning
// void. The null pointer is still returned, and a caller that dereferences it will crash after the
// report.
template <class T>
T *child(QWidget &w, const char *name)
{
    auto *c = w.findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

} // namespace

class CompanyAdminFormTest : public NavigationTest {
protected:
    static int corpRows(const QString &code)
    {
        return int(Tdm::OpenSQL(QStringLiteral("select count(*) from corp where CorpCode = ?"), {code}).asInteger(0, 0));
    }
    // The iterator visits items at every depth, whether or not their parents are expanded, and the
    // caption must match exactly.
    static bool inTree(MainWindow &w, const QString &caption)
    {
        for (QTreeWidgetItemIterator it(tree(w)); *it; ++it) {
            if ((*it)->text(0) == caption)
                return true;
        }
        return false;
    }
    static QString currentCaption(MainWindow &w)
    {
        QTreeWidgetItem *item = tree(w)->currentItem();
        return item ? item->text(0) : QString();
    }
};

// Goes through the deletion twice on one company: first by N21 and answered with Cancel, which
// must change nothing, then by N99 and answered with Ok.
TEST_P(CompanyAdminFormTest, DeletingAsksAndThenRemovesTheCompanyFromDatabaseAndTree)
{
    RegisterCompanyAdminForms();
    // The two rows carry the same company code in different tables. After the deletion the one in
    // db_lir must be gone while the one in db_lirf is still there, which pins down how far the
    // deletion reaches.
    insertStatementRow({"db_lir", "000002", "2012", "400100", "收入", {{"fd_year", 1}}});
    insertStatementRow({"db_lirf", "000002", "2012", "400100", "收入", {{"fd_year", 1}}});
    MainWindow w;
    w.show();
    clickNode(w, QStringLiteral("总部甲"));
    ASSERT_TRUE(entry(w, "N21")->isEnabled());
    ASSERT_TRUE(entry(w, "N99")->isEnabled());

    MessageRecorder recorder;
    recorder.queueAnswer(MsgButton::Cancel);
    entry(w, "N21")->trigger();
    ASSERT_EQ(recorder.count(), 1);
    const MessageRecorder::Record question = recorder.last();
    EXPECT_EQ(question.text, QStringLiteral("确定要删除总部甲项吗？"));
    EXPECT_EQ(question.caption, QStringLiteral("指示信息"));
    EXPECT_EQ(question.icon, MsgIcon::Question);
    EXPECT_EQ(question.buttons, MsgButton::Ok | MsgButton::Cancel);
    // With Cancel as the default, pressing Enter without reading does not delete the company.
    EXPECT_EQ(question.defaultButton, MsgButton::Cancel);
    EXPECT_EQ(corpRows("000002"), 1);
    EXPECT_TRUE(inTree(w, QStringLiteral("总部甲")));
    EXPECT_FALSE(w.statusPanelText(0).isEmpty());

    recorder.queueAnswer(MsgButton::Ok);
    entry(w, "N99")->trigger();
    // The count covers both questions, so 2 also means that a successful deletion shows no further
    // message.
    EXPECT_EQ(recorder.count(), 2);
    EXPECT_EQ(corpRows("000002"), 0);
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from db_lir where fd_comcode = '000002'")).asInteger(0, 0), 0);
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from db_lirf where fd_comcode = '000002'")).asInteger(0, 0), 1);
    EXPECT_FALSE(inTree(w, QStringLiteral("总部甲")));
    EXPECT_TRUE(inTree(w, QStringLiteral("总部乙")));
    EXPECT_TRUE(w.statusPanelText(0).isEmpty());
    // The deleted company stays the current one until another is selected.
    EXPECT_EQ(analysisContext().CurCorpCode, QStringLiteral("000002"));
    // Exactly one entry of this type is expected after two attempts, so the cancelled one must not
    // have been logged as a deletion.
    const dataset::DataSet log = Tdm::OpenSQL(QStringLiteral("select loginfo, logtype from t_log where logtype = '3'"));
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.asString(0, 0), QStringLiteral("删除公司<总部甲>"));
}

// Whether deletion is allowed shows in the single message that appears: a question when it is, an
// error when it is not.
TEST_P(CompanyAdminFormTest, OnlyTheCreatorOrAManagerMayDelete)
{
    struct Case {
        int manage;
        const char *company;
        bool refused;
    };
    const Case cases[] = {
        {0, "总部甲", false},   // own company
        {0, "总部乙", true},    // another user's
        {0, "总部共享", true},  // shared: managers only
        {1, "总部共享", false},
        {1, "北京甲", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.company);
        // The state is reset for every case because each one logs in with its own manage flag and
        // builds a new window.
        resetState();
        login("1", 0, c.manage, 1, 7);
        RegisterCompanyAdminForms();
        MainWindow w;
        w.show();
        clickNode(w, QString::fromUtf8(c.company));
        MessageRecorder recorder;
        // Cancel is queued for the permitted cases too, so no case deletes anything and the tree
        // check at the end holds for all of them.
        recorder.queueAnswer(MsgButton::Cancel);
        entry(w, "N21")->trigger();
        ASSERT_EQ(recorder.count(), 1);
        if (c.refused) {
            EXPECT_EQ(recorder.last().text, QStringLiteral("您无权删除他人数据。"));
            EXPECT_EQ(recorder.last().caption, QStringLiteral("删除数据"));
            EXPECT_EQ(recorder.last().icon, MsgIcon::Error);
        } else {
            EXPECT_EQ(recorder.last().icon, MsgIcon::Question);
        }
        EXPECT_TRUE(inTree(w, QString::fromUtf8(c.company)));
    }
}

// With an organisation selected the entry asks nothing, and all nine companies remain.
TEST_P(CompanyAdminFormTest, AnOrganisationNodeIsNotDeleted)
{
    RegisterCompanyAdminForms();
    MainWindow w;
    w.show();
    clickNode(w, QStringLiteral("华东分行"));
    MessageRecorder recorder;
    entry(w, "N21")->trigger();
    EXPECT_TRUE(recorder.isEmpty());
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from corp")).asInteger(0, 0), 9);
}

TEST_P(CompanyAdminFormTest, AFailedDeletionKeepsCompanyAndTree)
{
    RegisterCompanyAdminForms();
    MainWindow w;
    w.show();
    clickNode(w, QStringLiteral("总部甲"));
    // Removing a table the deletion works on makes it fail after the user has agreed. The
    // company's own row must survive that, and its node must stay selected.
    Tdm::ExecSQL(QStringLiteral("drop table Db_Cost"));
    MessageRecorder recorder;
    recorder.queueAnswer(MsgButton::Ok);
    entry(w, "N21")->trigger();
    // The question, then the error the application's handler shows.
    ASSERT_EQ(recorder.count(), 2);
    EXPECT_EQ(recorder.last().icon, MsgIcon::Error);
    EXPECT_EQ(corpRows("000002"), 1);
    EXPECT_EQ(currentCaption(w), QStringLiteral("总部甲"));
}

TEST_P(CompanyAdminFormTest, TheSearchFormFiltersFindsAndChooses)
{
    RegisterCompanyAdminForms();
    // The window has to be built first, because the search form is filled from the cache file it
    // writes.
    MainWindow w;   // writes Corps.cds
    CompanySearchDialog form;
    form.SetCorpData(dataset::DataSet::loadFromFile(CorpsCachePath()));
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("查询"));
    auto *edit1 = child<QLineEdit>(form, "Edit1");
    auto *pinyin = child<QLineEdit>(form, "EditCorp");
    auto *grid = child<QTableWidget>(form, "DBGrid1");
    EXPECT_EQ(edit1->text(), QStringLiteral("在此输入公司名"));
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("名称"));
    EXPECT_EQ(grid->columnWidth(0), 200);
    EXPECT_EQ(gridNames(grid).size(), 9);

    // Pinyin initials move the current row; nothing matching leaves the last row current.
    pinyin->setText(QStringLiteral("BJJ"));
    // The letters are the initials of the syllables: Bei Jing Jia gives BJJ.
    EXPECT_EQ(grid->item(grid->currentRow(), 0)->text(), QStringLiteral("北京甲"));
    pinyin->setText(QStringLiteral("QQ"));
    // Row 8 is the last of the nine, counted from 0.
    EXPECT_EQ(grid->currentRow(), 8);

    edit1->setText(QStringLiteral("上海"));
    child<QPushButton>(form, "FlatButton1")->click();
    EXPECT_EQ(gridNames(grid), (QStringList{"上海甲", "上海乙"}));
    // Case does not matter and ? stands for any one letter: Shang Hai Yi has the initials SHY, so
    // s?y skips 上海甲 in row 0 and stops at row 1.
    pinyin->setText(QStringLiteral("s?y"));
    EXPECT_EQ(grid->currentRow(), 1);
    child<QPushButton>(form, "Button2")->click();
    // Button2 takes the current row, so the id must be that of 上海乙, which the pinyin field made
    // current in the filtered grid.
    EXPECT_EQ(form.selectedCorpId(), m_companies.ids.value("上海乙"));

    // Showing again forgets the choice; an empty grid chooses nothing.
    form.show();
    EXPECT_EQ(form.selectedCorpId(), 0);
    // The trailing space counts as part of the search text, so no name matches and the grid
    // becomes empty. Clearing the field and searching again brings back all nine rows.
    edit1->setText(QStringLiteral("上海 "));
    child<QPushButton>(form, "FlatButton1")->click();
    EXPECT_EQ(grid->rowCount(), 0);
    child<QPushButton>(form, "Button2")->click();
    EXPECT_EQ(form.selectedCorpId(), 0);
    edit1->clear();
    child<QPushButton>(form, "FlatButton1")->click();
    EXPECT_EQ(grid->rowCount(), 9);
}

TEST_P(CompanyAdminFormTest, AdvancedSearchSelectsTheChosenCompany)
{
    RegisterCompanyAdminForms();
    MainWindow w;
    w.show();
    clickNode(w, QStringLiteral("总部甲"));
    auto *search = child<QPushButton>(w, "FlatButton1");
    ASSERT_TRUE(search->isEnabled());

    // HDG is enough to reach 华东共享, as the beginning of its initials HDGX. The work is set up
    // before the click because the click blocks while the form is open.
    whenSearchFormShows([](CompanySearchDialog &form) {
        child<QLineEdit>(form, "EditCorp")->setText(QStringLiteral("HDG"));
        child<QPushButton>(form, "Button2")->click();
    });
    search->click();
    EXPECT_EQ(currentCaption(w), QStringLiteral("华东共享"));
    ASSERT_NE(CurGroupCom(), nullptr);
    EXPECT_EQ(CurGroupCom()->Name, QStringLiteral("华东共享"));
    EXPECT_TRUE(w.statusPanelText(0).startsWith(QStringLiteral("当前公司<华东共享>"))) << w.statusPanelText(0).toStdString();

    // Leaving by Button1 must discard the row found, so the earlier choice remains although BJJ
    // points to another company.
    whenSearchFormShows([](CompanySearchDialog &form) {
        child<QLineEdit>(form, "EditCorp")->setText(QStringLiteral("BJJ"));
        child<QPushButton>(form, "Button1")->click();
    });
    search->click();
    EXPECT_EQ(currentCaption(w), QStringLiteral("华东共享"));
}

TEST_P(CompanyAdminFormTest, TheNavigatorPinyinFieldSelectsACompany)
{
    RegisterCompanyAdminForms();
    MainWindow w;
    w.show();
    auto *edit = child<QLineEdit>(w, "EditCorp");
    // Where several companies match, the first is taken: HD fits both 华东甲 and 华东共享 and selects
    // 华东甲. B?G shows the wildcard at work, with any letter allowed between B and G.
    const struct {
        const char *text;
        const char *selected;
    } cases[] = {
        {"ZBJ", "总部甲"}, {"sh", "上海甲"}, {"B?G", "北京共享"}, {"HD", "华东甲"},
        {"", "总部乙"},    // cleared: the company chosen stays
        {"  ", "总部乙"},
        {"Q", "北京共享"}, // nothing matches: its last
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Every case starts from the same company, so a text that must leave the selection alone
        // can be told from one that moves it.
        clickNode(w, QStringLiteral("总部乙"));
        edit->setText(QString::fromUtf8(c.text));
        // The handler is run by name with the window as its owner, so the search is done when the
        // call returns and the selection can be checked at once.
        THandOverCall call;
        call.Owner = &w;
        ASSERT_TRUE(RunHandOver(QStringLiteral("TForm1.EditCorpChange"), call));
        EXPECT_EQ(currentCaption(w), QString::fromUtf8(c.selected));
        ASSERT_NE(CurGroupCom(), nullptr);
        // Tree selection, current company and status bar must agree, so all three are checked for
        // each text.
        EXPECT_EQ(CurGroupCom()->Name, QString::fromUtf8(c.selected));
        EXPECT_TRUE(w.statusPanelText(0).startsWith(QStringLiteral("当前公司<") + QString::fromUtf8(c.selected) + u'>'))
            << w.statusPanelText(0).toStdString();
    }
}

// The entry for the list depends on whether an output function was given at registration. The
// first window lives in its own block, so it is gone before the forms are registered again with
// one.
TEST_P(CompanyAdminFormTest, TheCompanyListGoesToTheOutputTheProgramGives)
{
    {
        // Without an output the entry stays disabled.
        RegisterCompanyAdminForms();
        MainWindow w;
        w.show();
        EXPECT_FALSE(entry(w, "N98")->isEnabled());
    }
    QList<TCompanyList> lists;
    QWidget *parent = nullptr;
    RegisterCompanyAdminForms([&](const TCompanyList &list, QWidget *owner) {
        // The list arrives by reference, so a copy is kept for the checks made after the entry has
        // returned.
        lists << list;
        parent = owner;
    });
    MainWindow w;
    w.show();
    ASSERT_TRUE(entry(w, "N98")->isEnabled());
    entry(w, "N98")->trigger();
    ASSERT_EQ(lists.size(), 1);
    // The output receives the main window, which it can use as the parent of its own dialogs.
    EXPECT_EQ(parent, &w);
    const TCompanyList &list = lists.first();
    ASSERT_EQ(list.Rows.size(), 9);
    EXPECT_EQ(list.Rows[1].CorpName, QStringLiteral("总部甲"));
    EXPECT_EQ(list.Rows[1].OrgName, QStringLiteral("总部"));
    EXPECT_EQ(list.Rows[1].UserName, QStringLiteral("张三"));
    EXPECT_EQ(list.Rows[8].CorpName, QStringLiteral("北京共享"));
    EXPECT_EQ(list.Rows[8].OrgID, QVariant(qint64(5)));
    // A shared company belongs to no single user, so its user name is empty, while 总部甲 in row 1
    // carries its owner's name.
    EXPECT_EQ(list.Rows[8].UserName, QString());
}

INSTANTIATE_TEST_SUITE_P(Engines, CompanyAdminFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());
