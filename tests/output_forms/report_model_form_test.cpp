// The model settings with the rename dialog, the analysis-item selection, the detail budget
// content, the report notes and the cost structure, driven through their controls on a fresh
// database with the logged-in user 7 and the company 000123.

#include "output/forms/analysis_items_form.h"
#include "output/forms/notes_cost_form.h"
#include "output/forms/report_model_form.h"
#include "output/forms/report_model_registry.h"

#include "platform/message_box.h"
#include "analysis/analysis_context.h"
#include "shell/current_company.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "analysis/delphi_format.h"
#include "shell/forms/hand_overs.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using platform::MessageRecorder;
using platform::MsgButton;
using platform::MsgIcon;

namespace {

// Drives the report-setting dialogs as a user would: a test finds controls by object name, clicks
// or edits them, then checks the widgets, the recorded messages and the rows left in the database.
// The fixture supplies a started database, a user with full rights and registered hand-overs, and
// puts the process-wide state back afterwards. Form10() is one shared dialog that outlives a
// showing, while the other dialogs are built by the tests as locals. An action for a modal dialog
// has to be queued before the call that opens it, because that call returns only once the dialog
// is closed.
const QString kCo = QStringLiteral("000123");

// Looks up a control by object name anywhere below w. The check is EXPECT because a fatal ASSERT
// returns without a value and so compiles only in void functions; a wrong name appears in the
// failure message.
template <class T>
T *child(const QWidget *w, const QString &name)
{
    T *found = w->findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// click() runs the connected handlers at once, so a handler that opens a modal dialog keeps press
// from returning until that dialog is closed. On a disabled button click() does nothing.
void press(const QWidget *w, const char *button) { child<QPushButton>(w, QString::fromLatin1(button))->click(); }

// Searches all levels of the tree and returns the first item with this text in column 0, so a
// title used twice yields the upper one. A miss is recorded as a non-fatal failure and gives null.
QTreeWidgetItem *itemNamed(QTreeWidget *tree, const QString &text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    ADD_FAILURE() << "no item " << text.toStdString();
    return nullptr;
}

// Collects ticked titles in tree order, a chapter before its own sections. The tests compare whole
// lists, so the order counts: ticking 速动比率 gives 偿债能力分析 first.
QStringList tickedTexts(QTreeWidget *tree)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            out << (*it)->text(0);
    return out;
}

// Takes the top level only, so that moved chapters and the list of models can be compared by
// position.
QStringList topTexts(QTreeWidget *tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}

// Runs Action on the modal dialog that the next call opens.
void onNextModal(std::function<void(QWidget *)> Action)
{
    // The zero timer fires when an event loop next runs, which is the loop the modal dialog
    // starts. Action has to close the dialog, or the call that opened it does not come back.
    QTimer::singleShot(0, [Action] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        Action(modal);
    });
}

// The user, the analysis context, the current company, the hand-overs and Form10 all live outside
// the fixture object, so TearDown has to put them back by hand to keep one test from reaching into
// the next.
class ReportModelFormsTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        CurUser() = FuserInf{};
        CurUser().Id = 7;
        // Full rights make all 16 chapters appear; the rights test takes one away before it builds
        // the dialog.
        CurUser().Rights.fill(true);
        analysisContext().CurCorpCode = kCo;
        // Each test starts without a current company, and the cost hand-over test relies on this
        // to get the message 请选择公司。
        CurGroupCom().reset();
        // Cleared before the registration, so the names found later are those that
        // RegisterReportModelForms adds.
        ClearHandOvers();
        RegisterReportModelForms();
    }
    void TearDown() override
    {
        // The shared dialog goes while the database still stands. The next test then builds its
        // own Form10, with the rights that its SetUp has given the user.
        ReleaseForm10();
        ClearHandOvers();
        CurGroupCom().reset();
        analysisContext().CurCorpCode.clear();
        m_db.reset();
        CurUser() = FuserInf{};
    }

    static QString stored(const char *sql, const QVariantList &params = {})
    {
        const dataset::DataSet rows = Tdm::OpenSQL(QString::fromUtf8(sql), params);
        return rows.rowCount() > 0 ? rows.asString(0, 0) : QStringLiteral("<none>");
    }

    // Records the message boxes raised during the whole test. queueAnswer sets the reply to the
    // next question; without one a question counts as confirmed, as the deletion and the
    // whole-report test show.
    MessageRecorder m_messages;
    std::unique_ptr<TestDatabase> m_db;
};

// ---------------------------------------------------------------------------------------------
// 模型设置

TEST_P(ReportModelFormsTest, ModelSettingsTickSaveShowAndMakeDefault)
{
    // Follows one model through its life: ticked, saved, shown and made the default, then kept or
    // dropped depending on how the dialog is left.
    ReportModelDialog &form = Form10();
    form.show();
    auto *tree = child<QTreeWidget>(&form, "tree_left");
    auto *models = child<QTreeWidget>(&form, "Tvw_BaoGao");
    EXPECT_EQ(form.windowTitle(), "模型设置");
    EXPECT_EQ(child<QLabel>(&form, "Label2")->text(), "当前默认：无");
    EXPECT_EQ(topTexts(models), (QStringList{"默认", "年度", "半年", "季度", "月度"}));
    EXPECT_EQ(tree->topLevelItemCount(), 16);
    EXPECT_TRUE(form.ShowContents());
    EXPECT_FALSE(form.ShowCover());
    EXPECT_FALSE(child<QCheckBox>(&form, "CheckBox3")->isVisibleTo(&form));
    EXPECT_EQ(form.DecimalsText(), "2");

    // A click on a section ticks its chapter too; a click on a chapter passes to its sections.
    itemNamed(tree, "速动比率")->setCheckState(0, Qt::Checked);
    EXPECT_EQ(tickedTexts(tree), (QStringList{"偿债能力分析", "速动比率"}));
    itemNamed(tree, "速动比率")->setCheckState(0, Qt::Unchecked);
    // Unticking the section leaves its chapter ticked, so the chapter stands alone and is what
    // gets saved as 我的模型.
    EXPECT_EQ(tickedTexts(tree), (QStringList{"偿债能力分析"}));
    itemNamed(tree, "杜邦分析")->setCheckState(0, Qt::Checked);
    // One for 偿债能力分析, still ticked from above, one for 杜邦分析 itself, and the rest for its sections.
    EXPECT_EQ(tickedTexts(tree).size(), 1 + 1 + itemNamed(tree, "杜邦分析")->childCount());
    itemNamed(tree, "杜邦分析")->setCheckState(0, Qt::Unchecked);

    child<QLineEdit>(&form, "edt_name")->setText("我的模型");
    press(&form, "BitBtn5");
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, "名为“我的模型”的模板创建成功！");
    EXPECT_EQ(m_messages.last().caption, "信息窗");
    EXPECT_EQ(m_messages.last().icon, MsgIcon::Information);
    EXPECT_TRUE(child<QLineEdit>(&form, "edt_name")->text().isEmpty());
    EXPECT_EQ(topTexts(models).last(), "我的模型");
    // The first model is selected and shown: 默认 ticks every item.
    EXPECT_EQ(models->currentItem()->text(0), "默认");
    // tickedTexts walks every level, so the 101 includes the 16 chapters.
    EXPECT_EQ(tickedTexts(tree).size(), 101);

    // The five built-in models hold positions 0 to 4, so the first model saved by the user is at
    // 5.
    models->setCurrentItem(models->topLevelItem(5));
    EXPECT_EQ(tickedTexts(tree), (QStringList{"偿债能力分析"}));

    m_messages.clear();
    press(&form, "BitBtn2");
    EXPECT_EQ(m_messages.last().text, "当前报告模板设置成功");
    EXPECT_EQ(m_messages.last().caption, "提示窗");
    EXPECT_EQ(child<QLabel>(&form, "Label2")->text(), "当前默认：我的模型");
    // The model was saved with a single ticked chapter and so takes one row. The count also shows
    // that no other row of user 7 carries the flag.
    EXPECT_EQ(stored("select count(*) from ReportTemplate where flag = '1' and userid = '7'"), "1");

    // Left with 确定 the ticks stay for the report; left by the close box they are gone.
    models->setCurrentItem(models->topLevelItem(5));
    press(&form, "BitBtn1");
    EXPECT_FALSE(form.isVisible());
    // ASSERT and not EXPECT, since the next line indexes the list.
    ASSERT_EQ(TickedModelItems().size(), 1);
    EXPECT_EQ(TickedModelItems()[0].ItemId, "7000");
    form.show();
    EXPECT_EQ(tickedTexts(tree), (QStringList{"偿债能力分析"})) << "a user with a default keeps the ticks";
    press(&form, "BitBtn3");
    EXPECT_EQ(tickedTexts(tree).size(), 101);
    // Everything is ticked at this moment, so the empty tree afterwards shows that closing cleared
    // it.
    form.close();
    EXPECT_TRUE(tickedTexts(tree).isEmpty());
    EXPECT_TRUE(TickedModelItems().isEmpty());
}

// Without a default model the chapters confirmed with 确定 are ticked again at every showing, also
// after the program's next start; leaving without 确定 still gives a waiting report none.
TEST_P(ReportModelFormsTest, WithoutADefaultModelTheConfirmedChaptersComeBack)
{
    const QStringList chosen{"偿债能力分析", "速动比率"};
    {
        // The reference stays inside this block because ReleaseForm10 destroys the dialog it
        // refers to.
        ReportModelDialog &form = Form10();
        form.show();
        auto *tree = child<QTreeWidget>(&form, "tree_left");
        ASSERT_TRUE(tickedTexts(tree).isEmpty());
        itemNamed(tree, "速动比率")->setCheckState(0, Qt::Checked);
        press(&form, "BitBtn1");
        ASSERT_EQ(TickedModelItems().size(), 2);

        form.show();
        EXPECT_EQ(tickedTexts(tree), chosen) << "the next showing";
        form.close();
        // Closing empties only what a waiting report would take. The confirmed chapters are kept
        // apart from that, as the next showing proves.
        EXPECT_TRUE(TickedModelItems().isEmpty()) << "left without 确定";
        form.show();
        EXPECT_EQ(tickedTexts(tree), chosen) << "after a showing left without 确定";
        form.close();
    }
    ReleaseForm10(); // the program ends; the next start makes it anew
    ReportModelDialog &again = Form10();
    again.show();
    // The dialog object is new, so these ticks cannot be left over in its widgets; they come from
    // what 确定 stored outside it.
    EXPECT_EQ(tickedTexts(child<QTreeWidget>(&again, "tree_left")), chosen);
}

TEST_P(ReportModelFormsTest, ModelSettingsMoveRenameRestoreAndDelete)
{
    ReportModelDialog &form = Form10();
    form.show();
    auto *tree = child<QTreeWidget>(&form, "tree_left");
    auto *models = child<QTreeWidget>(&form, "Tvw_BaoGao");

    // Renaming needs an item.
    tree->setCurrentItem(nullptr);
    // No modal action is queued here: without a current item the rename has to end in the message
    // and open no dialog.
    press(&form, "BitBtn9");
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, "请选择修改项！");
    EXPECT_EQ(m_messages.last().icon, MsgIcon::Error);

    tree->setCurrentItem(itemNamed(tree, "收入分析"));
    // BitBtn6 moves the current chapter one place up, here from second to first. The chapter stays
    // current, so the next press acts on it again.
    press(&form, "BitBtn6");
    EXPECT_EQ(topTexts(tree).mid(0, 2), (QStringList{"收入分析", "实现利润分析"}));
    EXPECT_EQ(tree->currentItem()->text(0), "收入分析");
    press(&form, "BitBtn6");
    EXPECT_EQ(topTexts(tree).first(), "收入分析") << "no sibling before it";
    tree->setCurrentItem(itemNamed(tree, "杜邦分析"));
    press(&form, "BitBtn7");
    EXPECT_EQ(topTexts(tree).last(), "杜邦分析");

    tree->setCurrentItem(itemNamed(tree, "收入分析"));
    onNextModal([](QWidget *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "修改设置项");
        EXPECT_EQ(child<QLineEdit>(dialog, "Edit1")->text(), "收入分析");
        child<QLineEdit>(dialog, "Edit1")->setText("营业收入分析");
        press(dialog, "BitBtn1");
    });
    press(&form, "BitBtn9");
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "营业收入分析");
    // An empty text leaves the title.
    onNextModal([](QWidget *dialog) {
        child<QLineEdit>(dialog, "Edit1")->clear();
        press(dialog, "BitBtn1");
    });
    press(&form, "BitBtn9");
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "营业收入分析");

    // Saved with the new title and position.
    tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
    child<QLineEdit>(&form, "edt_name")->setText("收入");
    press(&form, "BitBtn5");
    // stored reads one row, which is enough because the model has a single ticked item; the count
    // of 1 after the cancelled deletion confirms it. Tree index 0 is stored as SelfID 1.
    EXPECT_EQ(stored("select itemname from ReportTemplate where TemplateName = ?", {"收入"}), "营业收入分析");
    EXPECT_EQ(stored("select SelfID from ReportTemplate where TemplateName = ?", {"收入"}), "1");

    // BitBtn8 brings back titles and order together: 营业收入分析 is called 收入分析 again and returns to
    // second place.
    press(&form, "BitBtn8");
    EXPECT_EQ(topTexts(tree).mid(0, 2), (QStringList{"实现利润分析", "收入分析"}));
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));

    // Deleting: Cancel keeps it; a built-in model is refused; the user's goes.
    models->setCurrentItem(models->topLevelItem(5));
    m_messages.clear();
    // The queued Cancel serves the next question only. The deletion further down has no queued
    // answer and therefore goes through.
    m_messages.queueAnswer(MsgButton::Cancel);
    press(&form, "BitBtn10");
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, "确定要删除收入吗？");
    EXPECT_EQ(m_messages.last().caption, "信息");
    EXPECT_EQ(stored("select count(*) from ReportTemplate where TemplateName = ?", {"收入"}), "1");

    models->setCurrentItem(models->topLevelItem(1));
    press(&form, "BitBtn10");
    EXPECT_EQ(m_messages.last().text, "名为年度系统模板不能删除！");

    models->setCurrentItem(models->topLevelItem(5));
    press(&form, "BitBtn10");
    EXPECT_EQ(m_messages.last().text, "删除成功！");
    EXPECT_EQ(stored("select count(*) from ReportTemplate where TemplateName = ?", {"收入"}), "0");
    EXPECT_EQ(topTexts(models), (QStringList{"默认", "年度", "半年", "季度", "月度"}));
    // No default model: the rebuilt list leaves nothing ticked.
    EXPECT_TRUE(tickedTexts(tree).isEmpty());
}

TEST_P(ReportModelFormsTest, ModelSettingsFollowContentRightsAndDecimals)
{
    // Has to come before the first Form10() call, since the chapters are checked right after it
    // without a showing. Without right 2 the chapter 收入分析 is missing: 16 chapters become 15 and
    // 成本分析 moves up to second place.
    CurUser().Rights[2] = false;
    ReportModelDialog &form = Form10();
    auto *tree = child<QTreeWidget>(&form, "tree_left");
    EXPECT_EQ(tree->topLevelItemCount(), 15);
    EXPECT_EQ(topTexts(tree).mid(0, 2), (QStringList{"实现利润分析", "成本分析"}));

    child<QLineEdit>(&form, "Edit2")->setText("3");
    child<QCheckBox>(&form, "CheckBox2")->setChecked(true);
    // The choice is read from the controls as they stand; the dialog has been neither shown nor
    // confirmed at this point.
    const TReportModelChoice choice = CurrentReportModelChoice();
    EXPECT_EQ(choice.DecimalsText, "3");
    EXPECT_TRUE(choice.ShowCover);
    EXPECT_TRUE(choice.ShowContents);
    EXPECT_FALSE(choice.ShowNotes);
}

// ---------------------------------------------------------------------------------------------
// 分析项目优选

class AnalysisItemsFormTest : public ReportModelFormsTest {
protected:
    // Edit k shows the rule with code k - 1: Edit5 belongs to rule 4 and Edit7 to rule 6. Rule 8
    // is the level in SpinEdit2. Keep the two countings apart when reading the checks below.
    static QLineEdit *edit(const QWidget *w, int k) { return child<QLineEdit>(w, QStringLiteral("Edit%1").arg(k)); }
    static QCheckBox *box(const QWidget *w, int k) { return child<QCheckBox>(w, QStringLiteral("CheckBox%1").arg(k)); }
    static QString rule(int code, const char *column = "Fd_SheZhi")
    {
        // The column name goes in through arg() because an SQL parameter can stand only for a
        // value. The byte array behind constData() is a temporary that lives until the full
        // expression ends, so the pointer stays valid while stored runs.
        return stored(QStringLiteral("select %1 from db_BaoGaoSheZhi where fd_comcode = ? and fd_code = ?")
                          .arg(QString::fromLatin1(column))
                          .toUtf8()
                          .constData(),
                      {kCo, QString::number(code)});
    }
    // Only updates, so the company's rows must exist already. The callers first build and drop a
    // dialog, whose constructor copies the default rows.
    static void storeRule(int code, const char *value, int flag)
    {
        Tdm::ExecSQL("update db_BaoGaoSheZhi set Fd_SheZhi = ?, Flag = ? where fd_comcode = ? and fd_code = ?",
                     {QString::fromLatin1(value), flag, kCo, QString::number(code)});
    }
};

TEST_P(AnalysisItemsFormTest, FirstOpeningCopiesTheDefaultsAndShowsThem)
{
    AnalysisItemsDialog form(kCo);
    EXPECT_EQ(form.windowTitle(), "分析项目优选");
    const QStringList moRen{"3", "10", "3", "3", "20", "-20", "100", "10"};
    for (int k = 1; k <= 8; ++k) {
        // The list counts from 0 and the edits from 1, so Edit5 is compared with moRen[4], which
        // is 20.
        EXPECT_EQ(edit(&form, k)->text(), moRen[k - 1]) << k;
        EXPECT_FALSE(edit(&form, k)->isEnabled()) << k;
    }
    EXPECT_EQ(child<QSpinBox>(&form, "SpinEdit2")->value(), 3);
    // Eight rules for the edits and one for the level make nine rows. The constructor alone wrote
    // them, as the dialog was neither shown nor saved.
    EXPECT_EQ(stored("select count(*) from db_BaoGaoSheZhi where fd_comcode = ?", {kCo}), "9");

    // No company: nothing is read or written; the design values stay.
    AnalysisItemsDialog none{QString()};
    EXPECT_TRUE(edit(&none, 1)->text().isEmpty());
    EXPECT_EQ(child<QSpinBox>(&none, "SpinEdit2")->value(), 1);
}

TEST_P(AnalysisItemsFormTest, BoxHandlersAndSavingStoreOnlyEnabledRules)
{
    { AnalysisItemsDialog seed(kCo); }
    // Finds the rows that the dropped dialog left, so this test starts from stored rules and not
    // from a first opening.
    AnalysisItemsDialog form(kCo);
    form.show();
    // Each box enables its group's edits and zeroes the rest.
    box(&form, 3)->setChecked(true);
    EXPECT_TRUE(edit(&form, 3)->isEnabled());
    EXPECT_TRUE(edit(&form, 4)->isEnabled());
    EXPECT_EQ(edit(&form, 7)->text(), "0");
    EXPECT_FALSE(edit(&form, 7)->isEnabled());
    edit(&form, 3)->setText("5");
    // Box 7 disables rule 3's edit: the ticked rule is stored inactive.
    box(&form, 7)->setChecked(true);
    EXPECT_EQ(edit(&form, 3)->text(), "0");
    edit(&form, 7)->setText("500");
    edit(&form, 8)->clear();
    child<QSpinBox>(&form, "SpinEdit2")->setValue(2);
    press(&form, "BitBtn2");
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, "报告内容明细部分设置成功！");
    EXPECT_EQ(m_messages.last().caption, "提示窗");
    EXPECT_EQ(m_messages.last().icon, MsgIcon::Question);
    EXPECT_FALSE(form.isVisible());
    // Rule 2 belongs to Edit3. The 5 typed there was zeroed when box 7 was ticked, and a disabled
    // edit is stored with flag 0.
    EXPECT_EQ(rule(2, "Flag"), "0");
    EXPECT_EQ(rule(2), "0");
    EXPECT_EQ(rule(6), "500");
    EXPECT_EQ(rule(6, "Flag"), "1");
    EXPECT_EQ(rule(7), "0") << "empty edit";
    EXPECT_EQ(rule(7, "Flag"), "0");
    EXPECT_EQ(rule(8), "2");
    // The company mark stays empty while a rule is active; the save without ticks further down
    // writes "a".
    EXPECT_EQ(rule(0, "Fd_checked"), "");

    // No box ticked: every rule inactive with the values shown, the company marked "a".
    AnalysisItemsDialog plain(kCo);
    plain.show();
    press(&plain, "BitBtn2");
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(rule(code, "Flag"), "0") << code;
    // The 500 was loaded from the earlier save and is written back as shown; only its flag goes
    // from 1 to 0.
    EXPECT_EQ(rule(6), "500");
    EXPECT_EQ(rule(3, "Fd_checked"), "a");
}

TEST_P(AnalysisItemsFormTest, PresetsLoadTheStoredRulesOfTheirGroup)
{
    { AnalysisItemsDialog seed(kCo); }
    storeRule(6, "100", 1);
    storeRule(1, "15", 1);

    AnalysisItemsDialog byValue(kCo);
    // Preset takes the object name of the box to tick. Rule 6 is stored as 100 and active, so
    // Edit7 opens filled and enabled, while Edit8 stays at 0 and disabled.
    byValue.Preset("CheckBox7");
    byValue.show();
    EXPECT_TRUE(box(&byValue, 7)->isChecked());
    EXPECT_EQ(edit(&byValue, 7)->text(), "100");
    EXPECT_TRUE(edit(&byValue, 7)->isEnabled());
    EXPECT_EQ(edit(&byValue, 8)->text(), "0");
    EXPECT_FALSE(edit(&byValue, 8)->isEnabled());
    EXPECT_FALSE(box(&byValue, 8)->isChecked());

    // Share: a stored percentage takes over from the count.
    AnalysisItemsDialog byShare(kCo);
    byShare.Preset("CheckBox1");
    byShare.show();
    EXPECT_FALSE(box(&byShare, 1)->isChecked());
    EXPECT_TRUE(box(&byShare, 2)->isChecked());
    // Edit2 belongs to rule 1, stored above as 15. The tick lands on box 2 even though the preset
    // named box 1.
    EXPECT_EQ(edit(&byShare, 2)->text(), "15");
    EXPECT_TRUE(edit(&byShare, 2)->isEnabled());
    EXPECT_EQ(edit(&byShare, 1)->text(), "0");

    // Through the menu's hand-over: the growth preset.
    THandOverCall call;
    call.CorpCode = kCo;
    call.Variant = QStringLiteral("CheckBox3");
    // Proves that the dialog did open. If it had not, the checks inside the action would be passed
    // over unnoticed.
    bool seen = false;
    onNextModal([&seen](QWidget *dialog) {
        seen = true;
        EXPECT_TRUE(child<QCheckBox>(dialog, "CheckBox3")->isChecked());
        // The stored growth count is 0: loading it disables the edit the preset enabled.
        EXPECT_EQ(child<QLineEdit>(dialog, "Edit3")->text(), "0");
        EXPECT_FALSE(child<QLineEdit>(dialog, "Edit3")->isEnabled());
        EXPECT_EQ(child<QLineEdit>(dialog, "Edit7")->text(), "0") << "the preset's handler zeroes the other groups";
        press(dialog, "BitBtn3");
    });
    EXPECT_TRUE(RunHandOver("TForm29", call));
    EXPECT_TRUE(seen);
}

TEST_P(AnalysisItemsFormTest, RestoreDefaultsWholeReportAndBadLevel)
{
    { AnalysisItemsDialog seed(kCo); }
    storeRule(4, "40", 1);
    AnalysisItemsDialog form(kCo);
    form.show();
    box(&form, 5)->setChecked(true);
    edit(&form, 5)->setText("33");
    press(&form, "BitBtn1");
    EXPECT_EQ(m_messages.last().text, "恢复默认成功！");
    // Edit5 goes from the typed 33 back to 20, while its stored rule 4 goes from 40 to 0 and
    // becomes inactive.
    EXPECT_EQ(edit(&form, 5)->text(), "20");
    EXPECT_TRUE(box(&form, 5)->isChecked()) << "the boxes stay";
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(rule(4), "0");
    EXPECT_EQ(rule(4, "Flag"), "0");
    EXPECT_EQ(rule(4, "Fd_checked"), "a");

    // 完整报告: Cancel changes nothing; OK takes every item with level 6.
    m_messages.queueAnswer(MsgButton::Cancel);
    press(&form, "BitBtn4");
    EXPECT_EQ(m_messages.last().text, "您确定报告内容明细部分不做任何约束吗！");
    EXPECT_TRUE(form.isVisible());
    // A level of 9 shows that the whole report ignores the spin box, because rule 8 ends up as 6.
    child<QSpinBox>(&form, "SpinEdit2")->setValue(9);
    press(&form, "BitBtn4");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(rule(8), "6");

    Tdm::ExecSQL("update db_BaoGaoSheZhi set Fd_SheZhi = 'x' where fd_comcode = ? and fd_code = '8'", {kCo});
    // The level is converted while the dialog is being constructed, so text that is not a number
    // throws there and no dialog comes into being.
    EXPECT_THROW(AnalysisItemsDialog{kCo}, EConvertError);
}

// ---------------------------------------------------------------------------------------------
// 明细预算内容优选

TEST_P(ReportModelFormsTest, BudgetContentStartsClearedThenKeepsTheTicks)
{
    {
        // The first dialog is gone before the second is built, so the ticks seen there can come
        // only from the table.
        BudgetDetailContentDialog form(kCo);
        EXPECT_EQ(form.windowTitle(), "明细预算内容优选");
        for (int k = 1; k <= 6; ++k)
            EXPECT_FALSE(child<QCheckBox>(&form, QStringLiteral("CheckBox%1").arg(k))->isChecked()) << k;
        EXPECT_EQ(child<QCheckBox>(&form, "CheckBox4")->text(), "累计完成年预算");
        child<QCheckBox>(&form, "CheckBox1")->setChecked(true);
        child<QCheckBox>(&form, "CheckBox6")->setChecked(true);
        form.show();
        press(&form, "BitBtn1");
        EXPECT_EQ(m_messages.last().text, "设置已保存成功！");
        EXPECT_EQ(m_messages.last().icon, MsgIcon::None);
    }
    // The save writes the full set of 19 rows and not just the ticked ones; code 15 is among them
    // with 0.
    EXPECT_EQ(stored("select count(*) from db_BaoGaoSheZhiys where fd_comcode = ?", {kCo}), "19");
    EXPECT_EQ(stored("select Fd_SheZhi from db_BaoGaoSheZhiys where fd_comcode = ? and fd_code = '15'", {kCo}), "0");
    BudgetDetailContentDialog again(kCo);
    EXPECT_TRUE(child<QCheckBox>(&again, "CheckBox1")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(&again, "CheckBox2")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(&again, "CheckBox6")->isChecked());

    // Without the table the save fails, and the dialog answers with a message instead of an
    // exception. The database belongs to this test alone, so other tests still have their table.
    Tdm::ExecSQL("drop table db_BaoGaoSheZhiys");
    press(&again, "BitBtn1");
    EXPECT_EQ(m_messages.last().text, "设置保存失败！");
    EXPECT_EQ(m_messages.last().caption, "提示窗");
}

// ---------------------------------------------------------------------------------------------
// 附注内容选择 and 成本设置

TEST_P(ReportModelFormsTest, ReportNotesClearAllAndSave)
{
    ReportNotesDialog form;
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    auto *list = child<QListWidget>(&form, "CheckListBox1");
    ASSERT_EQ(list->count(), 13);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);

    // 返回 keeps nothing.
    press(&form, "SpeedButton3");
    press(&form, "SpeedButton2");
    // SpeedButton3 had unticked the list, yet all 13 rows are still marked A because SpeedButton2
    // leaves without saving.
    EXPECT_EQ(stored("select count(*) from DB_beizhu where ZbXuanZ = 'A'"), "13");

    // The same dialog object still holds the emptied list, so everything is ticked again first.
    // Taking out one item then leaves a single row marked B for the query to find.
    press(&form, "SpeedButton4");
    list->item(2)->setCheckState(Qt::Unchecked);
    const QString unchosen = list->item(2)->text();
    press(&form, "SpeedButton1");
    EXPECT_EQ(m_messages.last().text, "备注设置成功");
    EXPECT_EQ(m_messages.last().icon, MsgIcon::Warning);
    EXPECT_EQ(stored("select ZbName from DB_beizhu where ZbXuanZ = 'B'"), unchosen);

    ReportNotesDialog again;
    press(&again, "SpeedButton3");
    press(&again, "SpeedButton1");
    EXPECT_EQ(stored("select count(*) from DB_beizhu where ZbXuanZ = 'A'"), "0") << "no appendix any more";
}

TEST_P(ReportModelFormsTest, CostStructureDefaultsSaveAndBadShare)
{
    {
        CostStructureDialog form(kCo);
        form.show();
        auto *grid = child<QTableWidget>(&form, "StringGrid1");
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "固定成本比例(%)");
        EXPECT_EQ(grid->item(1, 0)->text(), "营业税金及附加");
        // Column 1 is the fixed share and column 2 the variable one, so this item starts out as
        // 100 to 0.
        EXPECT_EQ(grid->item(2, 1)->text(), "100");
        EXPECT_EQ(grid->item(2, 2)->text(), "0");
        EXPECT_FALSE(grid->item(0, 0)->flags().testFlag(Qt::ItemIsEditable));
        press(&form, "Button1");
        EXPECT_EQ(m_messages.last().text, "保存成功！");
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(stored("select count(*) from Db_Cost where CorpID = ?", {kCo}), "5");

    CostStructureDialog form(kCo);
    form.show();
    auto *grid = child<QTableWidget>(&form, "StringGrid1");
    grid->item(0, 1)->setText("60");
    grid->item(0, 2)->setText("60");
    // Row 3 is 财务费用 and column 2 the variable share; the message names both together with the text
    // that was typed.
    grid->item(3, 2)->setText("百");
    press(&form, "Button1");
    EXPECT_EQ(m_messages.last().icon, MsgIcon::Error);
    EXPECT_EQ(m_messages.last().text, "财务费用的变动成本比例(%)“百”不是有效的数值！");
    EXPECT_TRUE(form.isVisible());
    // Row 0 is stored before the save stops at row 3, so its two values are in the table although
    // the dialog stays open.
    EXPECT_EQ(stored("select gcost from Db_Cost where CorpID = ? and itemcode = '401504'", {kCo}), "60");
    EXPECT_EQ(stored("select bcost from Db_Cost where CorpID = ? and itemcode = '401504'", {kCo}), "60");
}

TEST_P(ReportModelFormsTest, HandOversAreRegisteredAndCostNeedsACompany)
{
    for (const char *name : {"Form10", "TForm29", "TFrm_neirong", "Tfrm_beizhu", "TFrmCost"})
        EXPECT_TRUE(HasHandOver(QString::fromLatin1(name))) << name;

    THandOverCall call;
    // The result is true when the hand-over ran, even if the run ended in a message and opened no
    // dialog.
    EXPECT_TRUE(RunHandOver("TFrmCost", call));
    EXPECT_EQ(m_messages.last().text, "请选择公司。");

    CurGroupCom() = std::make_unique<TGroupCom>("1", "华兴公司", kCo);
    onNextModal([](QWidget *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "成本设置");
        press(dialog, "BitBtn1");
    });
    EXPECT_TRUE(RunHandOver("TFrmCost", call));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportModelFormsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
// Tests written for a derived fixture form a suite of their own, which the line above does not
// reach. Without this line they would have no engines to run on.
INSTANTIATE_TEST_SUITE_P(Engines, AnalysisItemsFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
