// 自定义预算 (BudgetAnalysisDialog) on the sample company, driven by its controls: the subject
// groups and periods, the chart and table pages of an item, an indicator and an object, the saved
// choice and the Word report; then opened as a user does, from 预算文字 in the real main window.
#include "export_message.h"
#include "widget_driver.h"

#include "../factor/recording_drawer.h"
#include "../shell_forms/forms_fixture.h"
#include "analysis/analysis_context.h"
#include "analysis/item_values.h"
#include "analysis/statement_snapshot.h"
#include "budget/forms/budget_analysis_dialog.h"
#include "budget/forms/budget_forms_registry.h"
#include "exhibits/charts/chart_host.h"
#include "factor/analysis_objects.h"
#include "ooxml_probe.h"
#include "platform/home_folder.h"
#include "platform/message_box.h"
#include "shell/current_company.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "shell/forms/check_list.h"
#include "shell/forms/hand_overs.h"
#include "shell/forms/main_window.h"
#include "shell/forms/office_settings.h"
#include "test_database.h"
#include "test_home.h"

#include <QScopeGuard>
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QScopeGuard>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <memory>

using platform::MessageRecorder;
using platform::MsgIcon;

namespace {

// The labels as the year list shows them. choosePeriods ticks by exact text, so the years named in
// a test must be spelled like these, with the 年.
const QStringList SampleYears{"2010年", "2011年", "2012年"};

// Clicks through the widget, so a disabled button stays inert just as it does for a user. A null
// lookup is passed over here, which leaves it to the expectations after the call to show that
// nothing happened.
void press(QObject &Form, const char *Button)
{
    if (auto *b = control<QAbstractButton>(Form, Button))
        b->click();
}

// Ticks are only added, never taken away, and a text the list does not hold is passed over
// silently. A misspelt period therefore shows up later, as a wrong count in the list of chosen
// periods.
void tickTexts(QListWidget *List, const QStringList &Texts)
{
    for (int i = 0; i < List->count(); ++i)
        if (Texts.contains(List->item(i)->text()))
            List->item(i)->setCheckState(Qt::Checked);
}

// The kind is set first because the entries of clbox belong to it: 01季度 under 季度, 01月 under 月份.
// ck_button then adds every ticked year combined with every ticked part, so two years and two
// quarters give four periods. 年终 needs no Subs. Periods already in lsbox stay there until they are
// removed.
void choosePeriods(QWidget &Form, const QString &Kind, const QStringList &Years, const QStringList &Subs = {})
{
    control<QComboBox>(Form, "cj_cbbox")->setCurrentText(Kind);
    tickTexts(control<QListWidget>(Form, "cybox"), Years);
    tickTexts(control<QListWidget>(Form, "clbox"), Subs);
    press(Form, "ck_button");
}

// The group or data table in 可选表, then the subject in 可选影响因素 clicked (which previews).
void chooseSubject(QWidget &Form, const QString &Table, const QString &Subject)
{
    auto *tables = control<QTreeWidget>(Form, "tablelist");
    QTreeWidgetItem *table = nodeCalled(tables, Table);
    tables->setCurrentItem(table);
    // setCurrentItem does not emit itemClicked, so the click is emitted by hand. The subject is
    // looked up only afterwards, because tw_Source holds the subjects of the table chosen here.
    Q_EMIT tables->itemClicked(table, 0);
    auto *subjects = control<QTreeWidget>(Form, "tw_Source");
    QTreeWidgetItem *item = nodeCalled(subjects, Subject);
    subjects->setCurrentItem(item);
    // This click runs a preview at once, so a test that wants a result must have called
    // choosePeriods before; without periods the form answers with a message instead.
    Q_EMIT subjects->itemClicked(item, 0);
}

// Page 0 is the text, 1 the chart and 2 the tables. The page in front also decides what BitBtn5
// and BitBtn6 turn: charts on page 1, tables on page 2.
void showTab(QWidget &Form, int Index)
{
    control<QTabWidget>(Form, "PageControl1")->setCurrentIndex(Index);
}

bool enabled(QWidget &Form, const char *Button)
{
    return control<QPushButton>(Form, Button)->isEnabled();
}

// Row 0 is the heading row. A cell without an item becomes an empty string, so the result has one
// entry per column and can be compared with a whole expected row.
QStringList gridRow(QTableWidget *Grid, int Row)
{
    QStringList cells;
    for (int c = 0; c < Grid->columnCount(); ++c)
        cells << (Grid->item(Row, c) ? Grid->item(Row, c)->text() : QString());
    return cells;
}

// Searches below the home folder at any depth, so tests need not know where a report is put. The
// directory iterator promises no order; sorting makes an index into the result stable.
QStringList documents()
{
    QStringList out;
    for (QDirIterator it(platform::homePath(QString()), {QStringLiteral("*.docx")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        out << it.next();
    out.sort();
    return out;
}

// The values are bound, not pasted into the statement, so the signs in a formula such as
// 401003@db_lir<basep> need no quoting. Each fixture calls this only after its database has been
// started and filled.
void insertIndicator(const QString &Code, const QString &Name, const QString &Formula, const QString &Units)
{
    Tdm::ExecSQL(QStringLiteral("insert into db_YunSuan (fd_code, fd_name, fd_gongShi, units) values (?, ?, ?, ?)"),
                 {Code, Name, Formula, Units});
}

} // namespace

class BudgetAnalysisFormTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    // The database comes first because the fixture rows, the indicator and the object are all
    // written into it. User, context and Office are process-wide, so they are set from scratch
    // here rather than inherited from the test that ran before.
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        LoadFixtureFolder(ReportFixtureFolder());
        CurUser() = FuserInf{};
        CurUser().Id = 7;
        analysisContext() = TAnalysisContext{};
        // The defaults follow the fresh context and the company follows the defaults; assigning a
        // new TAnalysisContext any later would wipe both.
        analysisContext().ApplyShownDefaults();
        analysisContext().CurCorpCode = QStringLiteral("100001");
        analysisContext().CurCorpName = QStringLiteral("华信机械有限公司");
        Office = MicrosoftOfficeSuite();
        insertIndicator(QStringLiteral("900001"), QStringLiteral("收入指标"), QStringLiteral("401003@db_lir<basep>"),
                        QStringLiteral("￥"));
        TAnalysisObject o;
        o.Name = QStringLiteral("收入成本合计");
        // Both formulas state the same sum, once by codes and once by names: 401003 is 营业收入 and
        // 401504 is 营业成本. Change them together. The two terms are what gives the object's table
        // its two factor rows.
        o.CodedFormula = QStringLiteral("401003@db_lir<basep>+401504@db_lir<basep>");
        o.DisplayFormula = QStringLiteral("营业收入[￥]<利润表><当期>+营业成本[￥]<利润表><当期>");
        o.Units = QStringLiteral("￥");
        o.Type = QStringLiteral("10");
        // The object belongs to user 0 while the current user is 7, and the tests still find it
        // under 已定义分析对象.
        o.UserId = QStringLiteral("0");
        InsertAnalysisObject(o);
    }
    // The shared state is put back to its defaults before the database is released, so the next
    // test in this process does not start with this company or user.
    void TearDown() override
    {
        Office = TOffice{};
        analysisContext() = TAnalysisContext{};
        CurUser() = FuserInf{};
        m_db.reset();
    }

    std::unique_ptr<TestDatabase> m_db;
};

TEST_P(BudgetAnalysisFormTest, GroupsPeriodsAndTheChecksBeforeAPreview)
{
    // The drawer and the recorder are declared ahead of the form, so they are destroyed after it
    // and are in place for all it draws or reports.
    RecordingDrawer drawer;
    MessageRecorder messages;
    BudgetAnalysisDialog form({"2023年", "2024年"});
    EXPECT_EQ(form.objectName(), QStringLiteral("frm_zdyys"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("自定义预算"));
    auto *tables = control<QTreeWidget>(form, "tablelist");
    ASSERT_EQ(tables->topLevelItemCount(), 4);
    EXPECT_EQ(tables->currentItem()->text(0), QStringLiteral("实际数表"));
    EXPECT_EQ(tables->topLevelItem(0)->childCount(), 11) << "the tables of actual values";
    EXPECT_EQ(tables->topLevelItem(3)->text(0), QStringLiteral("已定义分析对象"));
    for (const char *box : {"CheckBox1", "CheckBox2", "CheckBox3"})
        EXPECT_TRUE(control<QAbstractButton>(form, box)->isChecked()) << box;
    EXPECT_FALSE(enabled(form, "BitBtn5"));
    EXPECT_FALSE(enabled(form, "BitBtn6"));

    // A refused preview leaves the unit another window (the statement grid) set where it was.
    analysisContext().SetMoneyUnit(QStringLiteral("万元"));
    // The subject is checked before the periods: with neither chosen, the message asks for the
    // subject. Once one is clicked below, the next refusal asks for the time.
    press(form, "BitBtn4");
    EXPECT_EQ(messages.last().text, QStringLiteral("请选择分析对象"));
    EXPECT_EQ(messages.last().caption, QStringLiteral("提示窗"));
    EXPECT_EQ(messages.last().icon, MsgIcon::Error);
    EXPECT_EQ(analysisContext().MoneyUnitLabel(), QStringLiteral("万元"));
    chooseSubject(form, QStringLiteral("利润表"), QStringLiteral("营业收入"));
    EXPECT_EQ(messages.last().text, QStringLiteral("请选择分析时间"));

    choosePeriods(form, QStringLiteral("季度"), {"2023年", "2024年"}, {"01季度", "03季度"});
    EXPECT_EQ(control<QGroupBox>(form, "GroupBox5")->title(), QStringLiteral("季度"));
    // The list runs newest first, by year and then by quarter within the year, although the boxes
    // were ticked in ascending order.
    EXPECT_EQ(ListTexts(control<QListWidget>(form, "lsbox")),
              (QStringList{"2024年03季度", "2024年01季度", "2023年03季度", "2023年01季度"}));
    // Emptied so that the next check speaks of this preview alone; the refusals above are still
    // recorded. The subject chosen earlier is still current, so only the periods were lacking.
    messages.clear();
    press(form, "BitBtn4");
    EXPECT_TRUE(messages.isEmpty());
    // A reference to the shared context, not a copy, so it shows what the preview has just stored.
    // The columns follow the order of lsbox: 2024年03季度 gives fd_quarter3 at index 0, 2024年01季度
    // gives fd_quarter1 at index 1.
    const TAnalysisContext &ctx = analysisContext();
    EXPECT_EQ(ctx.PeriodColumns[0], QStringLiteral("fd_quarter3"));
    EXPECT_EQ(ctx.PeriodColumns[1], QStringLiteral("fd_quarter1"));
    EXPECT_EQ(ctx.ComparePeriodCount, 8);

    // Fourteen months: the twelve newest are analysed.
    control<QListWidget>(form, "lsbox")->selectAll();
    // Removes the selected periods. Without it the four quarters would stay in the list beside the
    // months and the count of 14 would not hold.
    press(form, "BitBtn2");
    EXPECT_EQ(control<QListWidget>(form, "lsbox")->count(), 0);
    choosePeriods(form, QStringLiteral("月份"), {"2023年", "2024年"},
                  {"01月", "02月", "03月", "04月", "05月", "06月", "07月"});
    ASSERT_EQ(control<QListWidget>(form, "lsbox")->count(), 14);
    showTab(form, 2);
    press(form, "BitBtn4");
    auto *grid = control<QTableWidget>(form, "StringGrid1");
    ASSERT_EQ(grid->rowCount(), 13);
    // One heading row and twelve months. Rows 1 to 7 are July down to January 2024, rows 8 to 12
    // are July down to March 2023, so the last row is 2023年03月 and the two oldest months are
    // dropped.
    EXPECT_EQ(gridRow(grid, 12).first(), QStringLiteral("2023年03月"));
}

TEST_P(BudgetAnalysisFormTest, ItemPagesThroughThreeChartsAndFourTables)
{
    RecordingDrawer drawer;
    MessageRecorder messages;
    BudgetAnalysisDialog form(SampleYears);
    // Chosen before the subject, because the click on the subject already previews.
    choosePeriods(form, QStringLiteral("月份"), {"2012年"}, {"04月", "05月"});
    showTab(form, 1);
    chooseSubject(form, QStringLiteral("利润表"), QStringLiteral("营业收入"));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(form.chartPage(), 0);
    ASSERT_FALSE(drawer.Requests.isEmpty());
    // The order of the labels fixes how the data is read: in the first series, index 0 is the
    // actual figure and index 1 the budget.
    EXPECT_EQ(drawer.Requests.last().Labels, (QStringList{"本期实际", "本期预算", "上年同期"}));
    // May 2012 in 元: 1742.42 万元 against the budget of 1666.66 万元.
    EXPECT_EQ(double(drawer.Requests.last().Data[0][0]), 17424200);
    EXPECT_EQ(double(drawer.Requests.last().Data[0][1]), 16666600);
    EXPECT_FALSE(control<QLabel>(form, "Panel1")->pixmap().isNull());
    // On the first page there is nothing to go back to, so BitBtn5 is off and BitBtn6 on; on the
    // last page it is the reverse.
    EXPECT_FALSE(enabled(form, "BitBtn5"));
    EXPECT_TRUE(enabled(form, "BitBtn6"));
    const QString memo = control<QPlainTextEdit>(form, "Memo1")->toPlainText();
    // The text opens with the newest of the chosen periods, May, although April is chosen too.
    EXPECT_TRUE(memo.startsWith(QStringLiteral("2012年05月华信机械有限公司营业收入为17,424,200.00元"))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("至本期累计"))) << memo.toStdString();

    press(form, "BitBtn6");
    EXPECT_EQ(drawer.Requests.last().Labels.last(), QStringLiteral("累计预算"));
    EXPECT_TRUE(enabled(form, "BitBtn5") && enabled(form, "BitBtn6"));
    press(form, "BitBtn6");
    EXPECT_EQ(drawer.Requests.last().SeriesNames, (QStringList{"实际数", "预算数", "同比数"}));
    EXPECT_EQ(drawer.Requests.last().Labels.size(), 12);
    EXPECT_FALSE(enabled(form, "BitBtn6"));
    // Counted before the disabled button is pressed. That press must add no drawing, and the
    // direct call below must add exactly one: asked for the next page on the last one, preview
    // stays at page 2 and draws it again.
    const qsizetype drawn = drawer.Requests.size();
    press(form, "BitBtn6"); // a disabled button does nothing; the handler keeps page 2 as well
    form.preview(BudgetAnalysisDialog::PreviewStep::Next);
    EXPECT_EQ(form.chartPage(), 2);
    EXPECT_EQ(drawer.Requests.size(), drawn + 1);
    EXPECT_EQ(drawer.Requests.last().SeriesNames.first(), QStringLiteral("实际数"));

    // The preview filled the table tab too, at its first table; the buttons now page the tables.
    showTab(form, 2);
    auto *grid = control<QTableWidget>(form, "StringGrid1");
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_FALSE(enabled(form, "BitBtn5"));
    EXPECT_TRUE(enabled(form, "BitBtn6"));
    // A fresh preview goes back to the first page of charts as well as of tables. The chart page
    // was left at 2 above, which is why it is expected to be 0 further down.
    press(form, "BitBtn4");
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(gridRow(grid, 0), (QStringList{"项目", "单位", "实际数", "实际预算数", "当期预算完成率", "年度预算数",
                                             "当期完成年度预算"}));
    // The completion rate is 17,424,200 / 16,666,600 = 1.04546, shown as 104.55％. Only the first
    // five cells are compared; the two columns on the yearly budget are left out.
    EXPECT_EQ(gridRow(grid, 1).mid(0, 5),
              (QStringList{"2012年05月", "元", "17,424,200.00", "16,666,600.00", "104.55％"}));
    // Three steps lead from table 0 to table 3, the last of the four, where BitBtn6 goes off.
    for (int page = 1; page <= 3; ++page)
        press(form, "BitBtn6");
    EXPECT_EQ(form.tablePage(), 3);
    EXPECT_EQ(form.chartPage(), 0) << "paging the tables leaves the chart";
    EXPECT_EQ(gridRow(grid, 0).last(), QStringLiteral("当期累计完成年预算"));
    EXPECT_FALSE(enabled(form, "BitBtn6"));
    EXPECT_TRUE(enabled(form, "BitBtn5"));

    // Another table: the previews are emptied.
    auto *tables = control<QTreeWidget>(form, "tablelist");
    Q_EMIT tables->itemClicked(tables->topLevelItem(1), 0);
    // Emptied means no rows at all; the heading row goes too.
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_TRUE(control<QPlainTextEdit>(form, "Memo1")->toPlainText().isEmpty());
    EXPECT_TRUE(control<QLabel>(form, "Panel1")->pixmap().isNull());
}

// A chart as the program draws it is fitted into its tab: the form keeps its size and layout, on
// whichever tab the preview is asked for.
TEST_P(BudgetAnalysisFormTest, APreviewKeepsTheFormsLayout)
{
    // This test needs charts of real size, so it connects the program's own drawing in place of
    // the recorder used by the others.
    ConnectTableCharts();
    // The drawer is process-wide, and the guard clears it even when an ASSERT leaves the test
    // early. It must stay a named variable, or it would run at once; declared ahead of the form,
    // it runs after the form is gone.
    const auto disconnect = qScopeGuard([] { SetChartDrawer({}); });
    BudgetAnalysisDialog form(SampleYears);
    form.show();
    QApplication::processEvents();
    // Size and tab geometry are taken only after the form is shown and its events are handled,
    // when the layout has settled. They are the measure for every later comparison.
    const QSize laidOut = form.size();
    const QRect tabs = control<QTabWidget>(form, "PageControl1")->geometry();
    choosePeriods(form, QStringLiteral("月份"), {"2012年"}, {"04月", "05月"});
    chooseSubject(form, QStringLiteral("利润表"), QStringLiteral("营业收入"));
    // Asked for on the text tab, the chart is whole, and as large as its place allows, when its tab
    // is first shown.
    showTab(form, 1);
    QApplication::processEvents();
    const QLabel *chart = control<QLabel>(form, "Panel1");
    ASSERT_FALSE(chart->pixmap().isNull());
    const QSize shown = chart->pixmap().size();
    EXPECT_LE(shown.width(), chart->width());
    EXPECT_LE(shown.height(), chart->height());
    // Fitted with its proportions kept, the chart fills at least one side: a chart twice as wide
    // as high, in a place of 400 by 300, would be 400 by 200. Filling neither side would mean it
    // was scaled for another size.
    EXPECT_TRUE(shown.width() == chart->width() || shown.height() == chart->height()) << shown.width() << "x" << shown.height();
    // A label's size hint follows its pixmap, so a chart set too large could push the tabs or the
    // whole form wider. Each tab is shown in turn to catch that.
    for (int tab = 0; tab < 3; ++tab) {
        showTab(form, tab);
        QApplication::processEvents();
        EXPECT_EQ(form.size(), laidOut) << tab;
        EXPECT_EQ(control<QTabWidget>(form, "PageControl1")->geometry(), tabs) << tab;
    }
    EXPECT_GT(control<QTableWidget>(form, "StringGrid1")->rowCount(), 0);
}

TEST_P(BudgetAnalysisFormTest, IndicatorHasTwoChartsAndNoTableAndAnObjectTabulatesItsFactors)
{
    RecordingDrawer drawer;
    BudgetAnalysisDialog form(SampleYears);
    choosePeriods(form, QStringLiteral("年终"), {"2012年", "2011年"});
    showTab(form, 1);
    chooseSubject(form, QStringLiteral("常用指标"), QStringLiteral("收入指标"));
    // The newest year comes first, so index 0 is 2012 although 2011 is chosen as well. 23000 万元 is
    // drawn as 230000000 元.
    EXPECT_EQ(double(drawer.Requests.last().Data[0][0]), 230000000);
    EXPECT_EQ(double(drawer.Requests.last().Data[0][1]), 220000000) << "an indicator's budget reads its items' budgets";
    press(form, "BitBtn6");
    EXPECT_EQ(form.chartPage(), 1);
    EXPECT_FALSE(enabled(form, "BitBtn6"));
    press(form, "BitBtn5");
    EXPECT_EQ(form.chartPage(), 0);
    showTab(form, 2);
    press(form, "BitBtn4");
    // An indicator has no tables, so a preview on the table page leaves the grid without even a
    // heading.
    EXPECT_EQ(control<QTableWidget>(form, "StringGrid1")->rowCount(), 0);

    chooseSubject(form, QStringLiteral("已定义分析对象"), QStringLiteral("收入成本合计"));
    auto *grid = control<QTableWidget>(form, "StringGrid1");
    // The heading, one row for each of the two terms of the object's formula, and the object
    // itself as the last row. Its unit reads 元 although it was stored as ￥.
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(gridRow(grid, 1).first(), QStringLiteral("营业收入"));
    EXPECT_EQ(gridRow(grid, 2).first(), QStringLiteral("营业成本"));
    EXPECT_EQ(gridRow(grid, 3).mid(0, 2), (QStringList{"收入成本合计", "元"}));
    EXPECT_TRUE(control<QPlainTextEdit>(form, "Memo1")->toPlainText().contains(QStringLiteral("收入成本合计为")));
}

TEST_P(BudgetAnalysisFormTest, SaveWritesTheChoice)
{
    MessageRecorder messages;
    // No periods are chosen anywhere in this test; saving needs only a subject.
    BudgetAnalysisDialog form(SampleYears);
    press(form, "BitBtn7");
    EXPECT_TRUE(messages.isEmpty()) << "no subject, nothing saved";

    auto *tables = control<QTreeWidget>(form, "tablelist");
    // Only the current item is set, with no click emitted, so no preview runs and no message about
    // missing periods gets among the recorded ones. It is enough to fill the subject list for the
    // lookup below.
    tables->setCurrentItem(nodeCalled(tables, QStringLiteral("利润明细表")));
    auto *subjects = control<QTreeWidget>(form, "tw_Source");
    subjects->setCurrentItem(nodeCalled(subjects, QStringLiteral("数控机床收入")));
    control<QAbstractButton>(form, "RadioGroup1_2")->setChecked(true);
    control<QAbstractButton>(form, "CheckBox2")->setChecked(false);
    press(form, "BitBtn7");
    EXPECT_EQ(messages.last().text, QStringLiteral("保存成功！"));
    EXPECT_EQ(messages.last().icon, MsgIcon::Information);

    tables->setCurrentItem(nodeCalled(tables, QStringLiteral("常用指标")));
    subjects->setCurrentItem(nodeCalled(subjects, QStringLiteral("收入指标")));
    control<QLineEdit>(form, "Edit2")->setText(QStringLiteral("收入预算"));
    press(form, "BitBtn7");

    // Ordered by id, so row 0 is the first save and row 1 the second: saving again adds a row and
    // does not replace the earlier one.
    const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral(
        "select fd_name, Fd_tablecode, contentcode, units, istable, ischart, iscontent from db_yszdydefine order by id"));
    ASSERT_EQ(rows.rowCount(), 2);
    // With no name typed, the row takes the name of the group, 实际数表, not that of the table 利润明细表.
    // The second save uses the text of Edit2.
    EXPECT_EQ(rows.asString(0, 0), QStringLiteral("实际数表"));
    EXPECT_EQ(rows.asString(0, 1), QStringLiteral("db_lirf_list&db_lirf$p01"));
    EXPECT_EQ(rows.asString(0, 2), QStringLiteral("p01"));
    // Four columns joined: units 2 from RadioGroup1_2, istable 1, ischart 0, iscontent 1. The 0
    // comes from CheckBox2, which was unticked above.
    EXPECT_EQ(rows.asString(0, 3) + rows.asString(0, 4) + rows.asString(0, 5) + rows.asString(0, 6),
              QStringLiteral("2101"));
    EXPECT_EQ(rows.asString(1, 0), QStringLiteral("收入预算"));
    // For an indicator the table code and the content code are both its own code, 900001, so the
    // joined text holds it twice.
    EXPECT_EQ(rows.asString(1, 1) + rows.asString(1, 2), QStringLiteral("900001900001"));
}

TEST_P(BudgetAnalysisFormTest, WordReportHasTheTextThreeChartsAndFourTables)
{
    RecordingDrawer drawer;
    MessageRecorder messages;
    QStringList opened;
    ExportOpenings exports(messages, opened);
    BudgetAnalysisDialog form(SampleYears);
    choosePeriods(form, QStringLiteral("月份"), {"2012年"}, {"04月", "05月"});
    auto *tables = control<QTreeWidget>(form, "tablelist");
    tables->setCurrentItem(nodeCalled(tables, QStringLiteral("利润表")));
    auto *subjects = control<QTreeWidget>(form, "tw_Source");
    subjects->setCurrentItem(nodeCalled(subjects, QStringLiteral("营业收入")));
    // The subject was made current without a click, so nothing has been previewed: the report
    // gathers its text, charts and tables by itself.
    press(form, "BitBtn8");
    QStringList files = documents();
    ASSERT_EQ(files.size(), 1);
    ExpectExportMessage(messages, files[0]);
    // Only the beginning is compared. The name carries the newest period, as the title inside
    // does.
    EXPECT_TRUE(QFileInfo(files[0]).fileName().startsWith(QStringLiteral("华信机械有限公司2012年05月预算分析报告")));
    const DocxProbe doc = ReadDocxFile(files[0]);
    EXPECT_TRUE(MalformedParts(doc.parts).isEmpty());
    EXPECT_NE(doc.find(QStringLiteral("华信机械有限公司2012年05月自定义预算分析")), nullptr);
    EXPECT_NE(doc.find(QStringLiteral("2012年05月华信机械有限公司营业收入为")), nullptr);
    int pictures = 0;
    // Counts the paragraphs that hold a drawing. Three pictures and four tables match the pages an
    // item has in the form, charts 0 to 2 and tables 0 to 3.
    for (const ProbeParagraph &p : doc.paragraphs())
        pictures += p.hasDrawing() ? 1 : 0;
    EXPECT_EQ(pictures, 3);
    EXPECT_EQ(doc.tables().size(), 4);
    // Each table is captioned with what it compares and the periods its rows hold.
    for (const char *caption : {"营业收入2012年04月至2012年05月预算执行情况表(元)", "营业收入2012年04月至2012年05月与上年同期对比表(元)",
                                "营业收入2012年04月至2012年05月累计与上年同期对比表(元)",
                                "营业收入2012年04月至2012年05月累计预算执行情况表(元)"})
        EXPECT_NE(doc.find(QString::fromUtf8(caption)), nullptr) << caption;

    // Nothing ticked: the title alone.
    for (const char *box : {"CheckBox1", "CheckBox2", "CheckBox3"})
        control<QAbstractButton>(form, box)->setChecked(false);
    // The first report is removed so that the search below finds the second one alone.
    QFile::remove(files[0]);
    press(form, "BitBtn8");
    files = documents();
    ASSERT_EQ(files.size(), 1);
    const DocxProbe bare = ReadDocxFile(files[0]);
    EXPECT_TRUE(bare.tables().isEmpty());
    EXPECT_EQ(bare.find(QStringLiteral("2012年05月华信机械有限公司营业收入为")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, BudgetAnalysisFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// 预算文字 as a user meets it: the administrator chooses the company in the real main window and
// opens the entry (shown as the edition switch all=1 shows it); the snapshot of that company is
// written first, and an indicator reads its figures.
class BudgetMenuTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    // The forms are registered before a test builds its main window. The group company, the
    // hand-overs and the snapshot cache outlive a single test, so they are cleared here; a
    // snapshot left from another test could otherwise supply the figures.
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        LoadFixtureFolder(ReportFixtureFolder());
        InitProgramGlobals();
        WriteOfficeSection(SetupFilePath, MicrosoftOfficeSuite());
        Office = TOffice{};
        analysisContext() = TAnalysisContext{};
        CurGroupCom().reset();
        ClearHandOvers();
        snapshotCache().Invalidate();
        // The administrator's id is read from the loaded data, not assumed. The table name is
        // quoted because user is a reserved word in SQL.
        LogInAsAdministrator(
            int(Tdm::OpenSQL(QStringLiteral("select id from \"user\" where bianma = 'admin'")).asInteger(0, 0)));
        RegisterBudgetForms();
        ConnectTableCharts();
        insertIndicator(QStringLiteral("900001"), QStringLiteral("收入指标"), QStringLiteral("401003@db_lir<basep>"),
                        QStringLiteral("￥"));
    }
    // Clears the same shared state again, the chart drawer included, before the database is
    // released.
    void TearDown() override
    {
        SetChartDrawer({});
        ClearHandOvers();
        CurGroupCom().reset();
        snapshotCache().Invalidate();
        Office = TOffice{};
        analysisContext() = TAnalysisContext{};
        CurUser() = FuserInf{};
        m_db.reset();
    }

    std::unique_ptr<TestDatabase> m_db;
};

TEST_P(BudgetMenuTest, OpenedFromTheMenuForTheSelectedCompany)
{
    MessageRecorder messages;
    MainWindow w;
    w.show();
    QAction *entry = w.findChild<QAction *>(QStringLiteral("yuduandiyi"));
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isVisible()) << "hidden in this edition";
    entry->setVisible(true);
    EXPECT_TRUE(entry->isEnabled());

    // No company chosen: the snapshot cannot be written and the form does not open.
    auto *tree = w.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    // clearSelection leaves the current item as it was, so both are taken away to reach the state
    // with no company chosen.
    tree->clearSelection();
    tree->setCurrentItem(nullptr);
    {
        // Should the form open against expectation, the driver rejects it, so the test fails on
        // ran() and does not hang in a modal window. The block ends this driver before the second
        // one is set up.
        ModalDriver<BudgetAnalysisDialog> refused([](BudgetAnalysisDialog &form) { form.reject(); });
        entry->trigger();
        EXPECT_FALSE(refused.ran());
    }
    EXPECT_EQ(messages.last().text, QStringLiteral("请选择公司。"));

    QTreeWidgetItem *company = nodeCalled(tree, QStringLiteral("华信机械有限公司"));
    ASSERT_NE(company, nullptr);
    // The click below goes to a point in the viewport, so the company's row must be scrolled into
    // view and laid out first, or its rectangle could lie outside the visible part.
    tree->scrollToItem(company);
    QApplication::processEvents();
    clickAt(tree->viewport(), tree->visualItemRect(company).center());
    ASSERT_EQ(analysisContext().CurCorpCode, QStringLiteral("100001"));

    messages.clear();
    QString memo;
    double snapshotRevenue = 0;
    bool picture = false;
    QStringList years;
    // Set up before trigger(), which returns only when the dialog has closed. The form exists only
    // during that call, so what is to be checked is copied into the variables above and compared
    // afterwards.
    ModalDriver<BudgetAnalysisDialog> driving([&](BudgetAnalysisDialog &form) {
        years = ListTexts(control<QListWidget>(form, "cybox"));
        snapshotRevenue = double(GetItemValue(QStringLiteral("db_lir"), QStringLiteral("2012"), QStringLiteral("100001"),
                                              QStringLiteral("401003"), QStringLiteral("fd_year")));
        choosePeriods(form, QStringLiteral("年终"), {"2012年", "2011年"});
        showTab(form, 1);
        chooseSubject(form, QStringLiteral("常用指标"), QStringLiteral("收入指标"));
        picture = !control<QLabel>(form, "Panel1")->pixmap().isNull();
        memo = control<QPlainTextEdit>(form, "Memo1")->toPlainText();
        // Closes the form, which lets trigger() return.
        press(form, "BitBtn9");
    });
    entry->trigger();
    // Stops here if the form never opened; the variables would still hold their starting values
    // and the checks below would say nothing about it.
    ASSERT_TRUE(driving.ran());
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
    EXPECT_TRUE(years.contains(QStringLiteral("2012年")));
    // The snapshot holds 万元, the text shows 元: 23000 × 10000 is the 230,000,000.00 expected in the
    // memo.
    EXPECT_EQ(snapshotRevenue, 23000) << "the snapshot of the selected company";
    EXPECT_TRUE(picture);
    EXPECT_TRUE(memo.startsWith(QStringLiteral("2012年华信机械有限公司收入指标为230,000,000.00元"))) << memo.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, BudgetMenuTest, ::testing::ValuesIn(testEngines()), EngineParamName());
