// 企业参数设置 (ThresholdsDialog), 图表设置 (ExhibitSelectionDialog) and 视图样式 (ChartStyleDialog), driven by their controls.
#include "widget_driver.h"
#include "output/forms/exhibit_selection_form.h"
#include "output/forms/thresholds_exhibits_registry.h"
#include "output/forms/thresholds_form.h"
#include "output/report_settings_exhibits.h"
#include "output/report_settings_thresholds.h"

#include "platform/message_box.h"
#include "analysis/analysis_context.h"
#include "shell/current_company.h"
#include "shell/data_module.h"
#include "shell/forms/hand_overs.h"
#include "test_database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using appserver::Engine;
using platform::MessageRecorder;

namespace {

// Exercises the company parameter, exhibit and chart-style dialogs through their controls and
// compares grids and boxes with the database before and after the confirm button. Each test starts
// with one company whose thresholds and exhibits hold restored defaults; many then change single
// rows by SQL, so that a loaded value can be told from a default. Thresholds are found by the
// company's id, exhibits and styles by its code C1. Cells are set directly, or typed key by key
// where the editor's filter matters. The last test reaches the parameter dialog through its
// hand-over, with a queued action that checks and closes it.
QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

// Sends a key press that carries only text, with key code 0, which suits editors that read the
// event's text. sendEvent delivers it at once and does not take ownership, so the event can live
// on the stack and the widget needs no focus.
void typeChar(QWidget *w, QChar ch)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
}

// Typing into a grid cell: the first key opens the cell's editor, the rest go to the editor.
void typeIntoGrid(QTableWidget *grid, const QString &text)
{
    // The grid needs a current cell by now: the first character opens the editor there, and the
    // editor is then looked up by the current index. The text must not be empty.
    typeChar(grid, text.at(0));
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
    ASSERT_NE(editor, nullptr);
    // No Enter follows the last character, so nothing here closes the editor before the function
    // returns.
    for (const QChar ch : text.mid(1))
        typeChar(editor, ch);
}

QString cell(QTableWidget *grid, int row, int col)
{
    return grid->item(row, col) ? grid->item(row, col)->text() : QStringLiteral("<none>");
}

// Googletest builds a new fixture object for each test, so the database and the company go with
// it. TearDown clears only the current company and the hand-overs, which live outside the object.
class SettingsFormTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        Tdm::ExecSQL(QStringLiteral("insert into corp (CorpCode, CorpName, OrgID, userid, VocationID, Virtual, "
                                    "ParentCorpID) values ('C1', ?, 0, 1, 3, 1, 0)"),
                     {u8("甲公司")});
        // The insert leaves the id to the database, so it is read back by the company code.
        m_company = {Tdm::OpenSQL(QStringLiteral("select id from corp where CorpCode = 'C1'")).asString(0, 0), u8("甲公司")};
        // These two calls write the rows that the tests later change with update statements, which
        // would match nothing in their absence.
        RestoreIndustryThresholds(m_company);
        RestoreDefaultExhibits(QStringLiteral("C1"));
    }
    void TearDown() override
    {
        CurGroupCom().reset();
        ClearHandOvers();
    }

    // Reads the four values of one code through a newly built TCorpThresholds, so a comparison
    // before and after a click does not rest on one object's state.
    QStringList values(const char *code) const
    {
        const ywh v = TCorpThresholds(m_company.Id).Get_Value(QString::fromLatin1(code));
        return {v.Values[0], v.Values[1], v.Values[2], v.Values[3]};
    }

    // The page is found by its title, so the tests do not depend on the order of the pages. The
    // caller owns the dialog, and pointers to its grids die with it.
    std::unique_ptr<ThresholdsDialog> openThresholds(const char *page)
    {
        auto form = std::make_unique<ThresholdsDialog>(m_company);
        form->setPage(ThresholdPageIndex(u8(page)));
        form->show();
        return form;
    }

    // A chosen exhibit has A and one left out has b. Charts, with codes in t, are in db_shitu, and
    // tables, with codes in b, in db_zhibiao. The table name is spliced in because a parameter can
    // stand only for a value.
    static QString flag(const char *table, const char *code)
    {
        return Tdm::OpenSQL(QStringLiteral("select fd_zhibiao from %1 where fd_comcode = 'C1' and fd_code = ?")
                                .arg(QLatin1String(table)),
                            {QString::fromLatin1(code)})
            .asString(0, 0);
    }

    std::unique_ptr<TestDatabase> m_db;
    TThresholdCompany m_company;
};

// ---- 企业参数设置 ------------------------------------------------------------------------------

TEST_P(SettingsFormTest, ThresholdPagesShowTheirGridsAndValues)
{
    Tdm::ExecSQL(QStringLiteral("update corpParameters set ValueOne = '0.1', ValueTwo = '0.4' where CorpID = ? and "
                                "ParamCode = '2028'"),
                 {m_company.Id});
    auto form = openThresholds("盈利能力");
    auto *grid1 = control<QTableWidget>(*form, "StringGrid1");
    auto *grid2 = control<QTableWidget>(*form, "StringGrid2");
    EXPECT_EQ(form->windowTitle(), u8("企业参数设置"));
    EXPECT_EQ(form->height(), 470);
    EXPECT_EQ(control<QWidget>(*form, "Panel1")->height(), 377);
    // Row 0 holds the headings, so ten rows make nine parameters. Columns 1 to 4 show Values[0] to
    // Values[3].
    EXPECT_EQ(grid1->rowCount(), 10);
    EXPECT_EQ(grid1->columnCount(), 5);
    EXPECT_EQ(grid1->columnWidth(0), 150);
    EXPECT_EQ(cell(grid1, 0, 0), u8("规模参数"));
    EXPECT_EQ(cell(grid1, 0, 4), u8("大幅下降"));
    EXPECT_EQ(cell(grid1, 1, 0), u8("净资产收益率增减百分点"));
    EXPECT_EQ(cell(grid1, 1, 1), values("2024")[0]);
    EXPECT_EQ(cell(grid1, 1, 4), values("2024")[3]);
    EXPECT_FALSE(grid2->isHidden());
    EXPECT_EQ(grid2->rowCount(), 5);
    EXPECT_EQ(cell(grid2, 0, 0), u8("行业参数"));
    EXPECT_EQ(cell(grid2, 0, 1), u8("值"));
    EXPECT_EQ(cell(grid2, 3, 0), u8("营业毛利率高线"));
    // Code 2028 fills two rows with the high line first: row 3 shows ValueTwo, 0.4, and row 4
    // ValueOne, 0.1. Two different figures make a mix-up visible.
    EXPECT_EQ(cell(grid2, 3, 1), QStringLiteral("0.4"));
    EXPECT_EQ(cell(grid2, 4, 1), QStringLiteral("0.1"));

    // Another page, chosen by the user: one grid, its own headers.
    auto *combo = control<QComboBox>(*form, "ComboBox1");
    combo->setCurrentIndex(ThresholdPageIndex(u8("经营风险")));
    // Setting the index from code does not emit activated, which Qt reserves for a choice by the
    // user, so the signal is sent by hand.
    Q_EMIT combo->activated(combo->currentIndex());
    // A page without a second grid shrinks the dialog from 470 to 302.
    EXPECT_EQ(form->height(), 302);
    EXPECT_TRUE(grid2->isHidden());
    EXPECT_EQ(grid1->rowCount(), 2);
    EXPECT_EQ(cell(grid1, 0, 1), u8("较高"));
    EXPECT_EQ(cell(grid1, 1, 0), u8("营业安全水平"));

    combo->setCurrentIndex(ThresholdPageIndex(u8("发展潜力")));
    Q_EMIT combo->activated(combo->currentIndex());
    // Parameters on this page have a single value, so there is one column for the name and one for
    // Values[0].
    EXPECT_EQ(grid1->columnCount(), 2);
    EXPECT_EQ(grid1->columnWidth(0), 180);
    EXPECT_EQ(cell(grid1, 0, 1), u8("值"));
    EXPECT_EQ(cell(grid1, 1, 1), values("1021")[0]);
}

TEST_P(SettingsFormTest, ConfirmStoresTheEditedCellsOfThePage)
{
    // The 7 in ValueThree is a marker: it has to survive when the high line of the same code is
    // edited and stored.
    Tdm::ExecSQL(QStringLiteral("update corpParameters set ValueOne = '0.1', ValueTwo = '0.4', ValueThree = '7' "
                                "where CorpID = ? and ParamCode = '2028'"),
                 {m_company.Id});
    const QStringList before2024 = values("2024");
    auto form = openThresholds("盈利能力");
    auto *grid1 = control<QTableWidget>(*form, "StringGrid1");
    auto *grid2 = control<QTableWidget>(*form, "StringGrid2");
    grid2->item(3, 1)->setText(QStringLiteral("0.45"));   // 营业毛利率高线
    // Column 2 stands for Values[1], so this edits the second band of code 2029.
    grid1->item(2, 2)->setText(QStringLiteral("0.06"));   // 2029 大幅增加

    // Created right before the click, so a count of 1 means that this click raised exactly one
    // message.
    MessageRecorder recorder;
    control<QPushButton>(*form, "BitBtn1")->click();
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, u8("修改完成！"));
    EXPECT_EQ(recorder.last().caption, u8("指示窗"));
    EXPECT_EQ(recorder.last().icon, platform::MsgIcon::Information);
    EXPECT_TRUE(form->isVisible());

    // Only ValueTwo changes, from 0.4 to 0.45; the other three values of the code come through as
    // they were.
    EXPECT_EQ(values("2028"), (QStringList{"0.1", "0.45", "7", ""}));
    EXPECT_EQ(values("2029")[1], QStringLiteral("0.06"));
    EXPECT_EQ(values("2024"), before2024);

    // 返回 drops what was not confirmed.
    grid1->item(1, 1)->setText(QStringLiteral("9"));
    control<QPushButton>(*form, "BitBtn2")->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(values("2024"), before2024);
}

TEST_P(SettingsFormTest, OnlyFiguresCanBeTypedIntoTheBandGrid)
{
    MessageRecorder recorder;
    Tdm::ExecSQL(QStringLiteral("update corpParameters set ValueOne = '0.05' where CorpID = ? and ParamCode = '2036'"),
                 {m_company.Id});
    Tdm::ExecSQL(QStringLiteral("update corpParameters set ValueOne = '0.3' where CorpID = ? and ParamCode = '2014'"),
                 {m_company.Id});
    auto form = openThresholds("资产结构");
    auto *grid1 = control<QTableWidget>(*form, "StringGrid1");
    auto *grid2 = control<QTableWidget>(*form, "StringGrid2");

    // A letter has no effect; "-" and "." go anywhere.
    grid1->setCurrentCell(1, 1);
    // The letter opens the editor but enters nothing, so the confirmation leaves the stored 0.05
    // as it is.
    typeIntoGrid(grid1, QStringLiteral("a"));
    control<QPushButton>(*form, "BitBtn1")->click();
    EXPECT_EQ(values("2036")[0], QStringLiteral("0.05"));
    grid1->setCurrentCell(1, 2);
    // The filter judges single characters and not the number as a whole: x is dropped, and the
    // rest is stored as -1.5-. just as typed.
    typeIntoGrid(grid1, QStringLiteral("x-1.5-."));
    // Grid 2 takes any text.
    grid2->setCurrentCell(1, 1);
    typeIntoGrid(grid2, QStringLiteral("ab"));
    // Neither editor got an Enter, and click() moves no focus, so the confirmation also has to
    // take in text from an editor that is still open.
    control<QPushButton>(*form, "BitBtn1")->click();
    EXPECT_EQ(values("2036")[1], QStringLiteral("-1.5-."));
    EXPECT_EQ(values("2014")[0], QStringLiteral("ab"));
}

TEST_P(SettingsFormTest, RestoringTheIndustryValuesReloadsThePage)
{
    // Read before the 9 is written, these are the values the restore has to bring back.
    const QStringList defaults = values("2001");
    Tdm::ExecSQL(QStringLiteral("update corpParameters set ValueOne = '9' where CorpID = ? and ParamCode = '2001'"),
                 {m_company.Id});
    auto form = openThresholds("实现利润");
    auto *grid1 = control<QTableWidget>(*form, "StringGrid1");
    EXPECT_EQ(cell(grid1, 1, 1), QStringLiteral("9"));
    EXPECT_EQ(cell(grid1, 5, 0), QStringLiteral("营业收入增长率"));
    EXPECT_EQ(cell(grid1, 6, 0), QStringLiteral("营业收入增长率(增长趋势)")); // 2007 told apart from 2006

    MessageRecorder recorder;
    // BitBtn3 works without a question or a message. It resets the table and refills the open
    // page, so the first cell goes from 9 back to the default.
    control<QPushButton>(*form, "BitBtn3")->click();
    EXPECT_TRUE(recorder.isEmpty());
    EXPECT_EQ(values("2001"), defaults);
    EXPECT_EQ(cell(grid1, 1, 1), defaults[0]);
}

// ---- 图表设置 ----------------------------------------------------------------------------------

TEST_P(SettingsFormTest, SelectionFormTicksTheChosenCodesAndSavesEveryCode)
{
    // Turns three codes on and, in the next statement, t002 off, so that the form has more to load
    // than the seeded flags.
    Tdm::ExecSQL(QStringLiteral("update db_shitu set fd_zhibiao = 'A' where fd_comcode = 'C1' and fd_code in "
                                "('t020', 't067', 't096')"));
    Tdm::ExecSQL(QStringLiteral("update db_shitu set fd_zhibiao = 'b' where fd_comcode = 'C1' and fd_code = 't002'"));
    const TExhibitChoices before = LoadExhibitChoices(QStringLiteral("C1"));

    ExhibitSelectionDialog form(QStringLiteral("C1"));
    form.show();
    auto *tabs = control<QTabWidget>(form, "PageContor1");
    EXPECT_EQ(form.windowTitle(), u8("图表设置"));
    // One comparison covers both directions: the tabs 收入分析 and 毛利分析 must be hidden and all others
    // visible.
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_EQ(tabs->isTabVisible(i), tabs->tabText(i) != u8("收入分析") && tabs->tabText(i) != u8("毛利分析"))
            << tabs->tabText(i).toStdString();
    EXPECT_FALSE(control<QCheckBox>(form, "lr_t_2")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(form, "lr_t_3")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(form, "cb_t_100")->isChecked());   // hidden, still loaded
    EXPECT_TRUE(control<QCheckBox>(form, "cb_t_100")->isHidden());
    EXPECT_TRUE(control<QCheckBox>(form, "sr_t_1")->isChecked());     // on a hidden tab
    EXPECT_FALSE(control<QCheckBox>(form, "sr_t_4")->isEnabled());

    // Saving without changes: every code keeps its flag, except the codes without a box.
    MessageRecorder recorder;
    control<QPushButton>(form, "BitBtn1")->click();
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, u8("设置完成！"));
    EXPECT_EQ(recorder.last().caption, u8("指示窗"));
    EXPECT_EQ(recorder.last().icon, platform::MsgIcon::Information);
    const TExhibitChoices after = LoadExhibitChoices(QStringLiteral("C1"));
    // Flags are indexed by the number in the code, so the loop starts at 1. The A of t020 turns
    // into b on saving, while t067 and t096 keep theirs.
    for (int n = 1; n <= ChartCodeCount; ++n)
        EXPECT_EQ(after.ChartFlags[n], n == 20 ? QStringLiteral("b") : before.ChartFlags[n]) << n;
    for (int n = 1; n <= TableCodeCount; ++n)
        EXPECT_EQ(after.TableFlags[n], before.TableFlags[n]) << n;
}

TEST_P(SettingsFormTest, SelectAllAndClearAllReachHiddenBoxesAndTabs)
{
    ExhibitSelectionDialog form(QStringLiteral("C1"));
    form.show();
    MessageRecorder recorder;
    // BitBtn5 ticks boxes whether or not they can be seen. The flags are read only after BitBtn1
    // has saved them.
    control<QPushButton>(form, "BitBtn5")->click();
    control<QPushButton>(form, "BitBtn1")->click();
    for (const char *code : {"t001", "t070", "t077", "t095", "t097"})
        EXPECT_EQ(flag("db_shitu", code), QStringLiteral("A")) << code;
    for (const char *code : {"b026", "b030", "b047"})
        EXPECT_EQ(flag("db_zhibiao", code), QStringLiteral("A")) << code;
    // These codes have no box to tick, so they stay at b even after select all.
    for (const char *code : {"t020", "t065"})
        EXPECT_EQ(flag("db_shitu", code), QStringLiteral("b")) << code;
    EXPECT_EQ(flag("db_zhibiao", "b050"), QStringLiteral("b"));

    control<QPushButton>(form, "BitBtn4")->click();
    EXPECT_FALSE(control<QCheckBox>(form, "ml_t_6")->isChecked());
    control<QPushButton>(form, "BitBtn1")->click();
    // Searches both tables for anything other than b. An empty result means that clearing reached
    // the hidden boxes and tabs too.
    const dataset::DataSet on = Tdm::OpenSQL(QStringLiteral(
        "select fd_code from db_shitu where fd_comcode = 'C1' and fd_zhibiao <> 'b' union all "
        "select fd_code from db_zhibiao where fd_comcode = 'C1' and fd_zhibiao <> 'b'"));
    EXPECT_EQ(on.rowCount(), 0);
}

TEST_P(SettingsFormTest, DefaultsRestoreTheListsAndCloseWithoutAMessage)
{
    // Sets t002 to b, the opposite of its default, and the next statement does the same to b001
    // with A. What is right afterwards can therefore come only from the restore.
    Tdm::ExecSQL(QStringLiteral("update db_shitu set fd_zhibiao = 'b', fd_YangShi = '1' where fd_comcode = 'C1'"));
    Tdm::ExecSQL(QStringLiteral("update db_zhibiao set fd_zhibiao = 'A' where fd_comcode = 'C1'"));
    ExhibitSelectionDialog form(QStringLiteral("C1"));
    form.show();
    MessageRecorder recorder;
    control<QPushButton>(form, "BitBtn3")->click();
    EXPECT_TRUE(recorder.isEmpty());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(flag("db_shitu", "t002"), QStringLiteral("A"));   // the seeded default
    EXPECT_EQ(flag("db_zhibiao", "b001"), QStringLiteral("b"));

    // The styles went with the old rows.
    ChartStyleDialog styles(QStringLiteral("C1"));
    styles.show();
    auto *grid = control<QTableWidget>(styles, "Sg_Items");
    // Row 0 is the heading and rows 1 to 43 are the charts. All of them had style 1 before the
    // restore and are back to 折线图.
    for (int r = 1; r <= 43; ++r)
        EXPECT_EQ(cell(grid, r, 1), u8("折线图")) << r;
}

TEST_P(SettingsFormTest, ACompanyWithoutRowsShowsNothingAndSavesNothing)
{
    // SetUp fills in rows for C1 only, so C9 has none to load.
    ExhibitSelectionDialog form(QStringLiteral("C9"));
    form.show();
    for (QCheckBox *box : form.findChildren<QCheckBox *>())
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    MessageRecorder recorder;
    control<QPushButton>(form, "BitBtn5")->click();
    control<QPushButton>(form, "BitBtn1")->click();
    // Even with the boxes ticked, the save adds no rows for a company that had none.
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from db_shitu where fd_comcode = 'C9'")).asInteger(0, 0), 0);
}

// ---- 视图样式 ----------------------------------------------------------------------------------

TEST_P(SettingsFormTest, StylePickerWritesTheCellAndConfirmStoresTheStyles)
{
    Tdm::ExecSQL(QStringLiteral("update db_shitu set fd_YangShi = '1' where fd_comcode = 'C1' and fd_code = 't003'"));
    ChartStyleDialog form(QStringLiteral("C1"));
    form.show();
    auto *grid = control<QTableWidget>(form, "Sg_Items");
    auto *picker = control<QComboBox>(form, "cb_type");
    EXPECT_EQ(form.windowTitle(), u8("视图样式"));
    EXPECT_EQ(grid->rowCount(), 44);
    EXPECT_EQ(cell(grid, 0, 0), u8("视图"));
    EXPECT_EQ(cell(grid, 0, 1), u8("样式"));
    EXPECT_EQ(cell(grid, 4, 0), u8("经营业务利润变化图"));
    EXPECT_EQ(cell(grid, 2, 1), u8("柱状图"));   // t003
    EXPECT_EQ(cell(grid, 4, 1), u8("折线图"));
    EXPECT_TRUE(picker->isHidden());

    // Moving onto a style cell brings up the picker with that cell's text. Moving to column 0
    // hides it again and leaves the chosen text in the cell.
    grid->setCurrentCell(4, 1);
    EXPECT_FALSE(picker->isHidden());
    EXPECT_EQ(picker->currentText(), u8("折线图"));
    // The key changes the cell at once, well before the styles are confirmed.
    typeKey(picker, Qt::Key_Down);
    EXPECT_EQ(cell(grid, 4, 1), u8("柱状图"));
    // The bar chart of t003 becomes a line.
    grid->setCurrentCell(2, 1);
    // The picker starts on 柱状图 here. Down finds no further entry and Up goes to 折线图; had Down
    // moved on, Up would only have come back to 柱状图.
    typeKey(picker, Qt::Key_Down);
    typeKey(picker, Qt::Key_Up);
    EXPECT_EQ(cell(grid, 2, 1), u8("折线图"));

    grid->setCurrentCell(4, 0);
    EXPECT_TRUE(picker->isHidden());
    EXPECT_EQ(cell(grid, 4, 1), u8("柱状图"));

    MessageRecorder recorder;
    control<QPushButton>(form, "BitBtn1")->click();
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, u8("设置完成"));
    EXPECT_EQ(recorder.last().caption, u8("提示窗"));
    EXPECT_EQ(recorder.last().icon, platform::MsgIcon::Information);
    QList<bool> expected(43, false);
    // The list counts from 0 and the charts start at grid row 1, so row 4 is index 3. Index 1, the
    // row of t003, is false because that chart was changed back to a line.
    expected[3] = true;
    EXPECT_EQ(LoadChartStyles(QStringLiteral("C1")), expected);
}

// ---- hand-overs --------------------------------------------------------------------------------

TEST_P(SettingsFormTest, TheParameterMenuOpensThePageItNames)
{
    // Registered in this test alone, as the others build their dialogs directly; TearDown clears
    // the hand-overs again.
    RegisterThresholdAndExhibitForms();
    for (const char *name : {"Tform7", "TForm6", "Tfr_shituSz"})
        EXPECT_TRUE(HasHandOver(QLatin1String(name))) << name;
    CurGroupCom() = std::make_unique<TGroupCom>(m_company.Id, m_company.Name, QStringLiteral("C1"));

    // The variant 全部 shows the page choice and starts on 实现利润. With an empty variant the mode
    // fixes the page, 5 for 盈利能力 and 9 for 现金流量, and the choice is hidden.
    const struct {
        const char *variant;
        int mode;
        bool choiceShown;
        const char *page;
    } cases[] = {{"全部", 0, true, "实现利润"}, {"", 5, false, "盈利能力"}, {"", 9, false, "现金流量"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        bool seen = false;
        // Has to be queued before RunHandOver. Capturing by reference works because that call
        // returns only after the action has closed the dialog, while seen and c are still alive.
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<ThresholdsDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            seen = true;
            auto *combo = control<QComboBox>(*form, "ComboBox1");
            EXPECT_EQ(!combo->isHidden(), c.choiceShown);
            EXPECT_EQ(combo->currentText(), u8(c.page));
            auto *grid1 = control<QTableWidget>(*form, "StringGrid1");
            // The expected caption comes from the page table, so this checks that the grid belongs
            // to the same page as the title in the combo box.
            EXPECT_EQ(cell(grid1, 1, 0), ThresholdPages()[ThresholdPageIndex(u8(c.page))].Grid1.Lines[0].Caption);
            form->close();
        });
        THandOverCall call;
        call.Variant = u8(c.variant);
        call.Mode = c.mode;
        call.CorpId = m_company.Id;
        EXPECT_TRUE(RunHandOver(QStringLiteral("Tform7"), call));
        EXPECT_TRUE(seen);
    }
}

// Turns the test patterns above into real tests, one for each engine that testEngines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, SettingsFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
