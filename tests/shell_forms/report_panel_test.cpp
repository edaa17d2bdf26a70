/*
 * Drives the report panel of a MainWindow through its buttons, lists and menu entries, then reads
 * back the widgets and the shared state behind analysisContext() and reportRunState(). A period
 * kind sets up the sub-period list clbox; the ticks in cybox (years) and clbox are then turned by
 * bitbtn3 into the analysis period in LsBox1, and by ck_button into comparison periods in lsbox.
 * SetAnalysisContext carries the two lists into the context, so labels, columns and years are
 * checked only after that call. Each test runs once for each engine from testEngines().
 */
#include "statement_rows.h"
#include "navigation_fixture.h"

#include "platform/message_box.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

#include <functional>

using platform::MessageRecorder;
using platform::MsgIcon;

class ReportPanelTest : public NavigationTest {
protected:
    // A company with income-statement years; selected in a shown window.
    void openWith(MainWindow &w, const QStringList &years)
    {
        // The rows go in before the node is clicked, so the years are there when the company is
        // selected. Each year gets a single income row with a value in fd_year only.
        for (const QString &year : years)
            insertStatementRow({"db_lir", "000004", year, "400100", "收入", {{"fd_year", 1}}});
        w.show();
        clickNode(w, QStringLiteral("华东甲"));
    }
    // Looks a child widget up by type and object name. A missing one is reported by name, but
    // EXPECT_NE does not end the test, so the null is still returned.
    template <class T>
    static T *find(MainWindow &w, const char *name)
    {
        auto *c = w.findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static QStringList items(MainWindow &w, const char *list)
    {
        QStringList texts;
        auto *l = find<QListWidget>(w, list);
        for (int i = 0; i < l->count(); ++i)
            texts << l->item(i)->text();
        return texts;
    }
    // Sets every entry of the list, not just the named ones: ticking {"2012年"} after both years
    // were ticked also unticks 2011年. A name that is not in the list is ignored.
    static void tick(MainWindow &w, const char *list, const QStringList &entries)
    {
        auto *l = find<QListWidget>(w, list);
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setCheckState(entries.contains(l->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }
    // The index is the number in the radio button's object name: 0 年终, 1 中期, 2 季度, 3 月份, 4 月份累计.
    static void chooseKind(MainWindow &w, int index)
    {
        // The temporary byte array lives until the end of the whole statement, so the pointer from
        // constData() stays valid while find uses it.
        find<QRadioButton>(w, QStringLiteral("RadioGroup1_%1").arg(index).toLatin1().constData())->click();
    }
};

TEST_P(ReportPanelTest, EveryPeriodKindOffersItsSubPeriods)
{
    struct Case {
        const char *kind;
        const char *word;
        double perYear;
        QStringList subs;
        const char *group;
    };
    // A null group marks the kind without sub-periods, 年终, whose clbox must be disabled. The two
    // month kinds share word, sub-periods and group title and differ only in the kind text.
    const Case cases[] = {
        {"中期", "年中", 2, {"上半年", "下半年"}, "中期"},
        {"季度", "季", 4, {"01季度", "02季度", "03季度", "04季度"}, "季度"},
        {"月份", "月", 12, {"01月", "02月", "03月", "04月", "05月", "06月", "07月", "08月", "09月", "10月", "11月", "12月"}, "月份"},
        {"月份累计", "月", 12, {"01月", "02月", "03月", "04月", "05月", "06月", "07月", "08月", "09月", "10月", "11月", "12月"}, "月份"},
        {"年终", "年", 1, {}, nullptr},
    };
    MainWindow w;
    openWith(w, {"2011", "2012"});
    for (int i = 0; i < 5; ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.kind);
        // The table starts at 中期, so (i + 1) % 5 gives buttons 1, 2, 3, 4 and finally 0 for 年终.
        // Taking 年终 last means its lists must be filled again after the other kinds left them
        // empty.
        chooseKind(w, (i + 1) % 5);
        EXPECT_EQ(w.periodKindText(), QString::fromUtf8(c.kind));
        EXPECT_EQ(analysisContext().PeriodKindWord, QString::fromUtf8(c.word));
        EXPECT_EQ(analysisContext().PeriodsPerYear, c.perYear);
        auto *clbox = find<QListWidget>(w, "clbox");
        EXPECT_EQ(clbox->isEnabled(), c.group != nullptr);
        if (c.group) {
            EXPECT_EQ(items(w, "clbox"), c.subs);
            EXPECT_EQ(find<QGroupBox>(w, "GroupBox3")->title(), QString::fromUtf8(c.group));
            EXPECT_TRUE(items(w, "LsBox1").isEmpty());
            EXPECT_TRUE(items(w, "lsbox").isEmpty());
        } else {
            // 年终 with several years fills both lists at once.
            EXPECT_EQ(items(w, "LsBox1"), QStringList{"2012年"});
            EXPECT_EQ(items(w, "lsbox"), QStringList{"2011年"});
        }
    }
}

TEST_P(ReportPanelTest, MonthsOfTwoYearsGiveTheAnalysisAndComparisonPeriods)
{
    MainWindow w;
    openWith(w, {"2011", "2012"});
    for (int kind : {3, 4}) {   // 月份, 月份累计
        SCOPED_TRACE(kind);
        chooseKind(w, kind);
        tick(w, "cybox", {"2011年", "2012年"});
        tick(w, "clbox", {"03月", "05月"});
        // Two years by two months make four ticked periods, and bitbtn3 takes the newest of them.
        find<QPushButton>(w, "bitbtn3")->click();
        EXPECT_EQ(items(w, "LsBox1"), QStringList{"2012年05月"});
        // Adds the other three of the four, ordered newest first by year and then by month.
        find<QPushButton>(w, "ck_button")->click();
        EXPECT_EQ(items(w, "lsbox"), (QStringList{"2012年03月", "2011年05月", "2011年03月"}));
        find<QPushButton>(w, "ck_button")->click();   // nothing new
        EXPECT_EQ(items(w, "lsbox").size(), 3);

        w.SetAnalysisContext();
        const TAnalysisContext &ctx = analysisContext();
        // Slot 0 of the period arrays is the analysis period and the comparison periods follow in
        // list order: 2012-05, 2012-03, 2011-05, 2011-03. That is why slot 3 has the year 2011 and
        // column slot 1 is fd_month3. The count leaves the analysis period out, so it is 3 and not
        // 4.
        EXPECT_EQ(ctx.ComparePeriodCount, 3);
        EXPECT_EQ(ctx.CompareCorpCode, QStringLiteral("000004"));
        EXPECT_EQ(ctx.PeriodMonths, 5);
        EXPECT_EQ(ctx.PeriodKindWord, QStringLiteral("月"));
        EXPECT_EQ(ctx.PeriodYears[0], QStringLiteral("2012"));
        EXPECT_EQ(ctx.PeriodYears[3], QStringLiteral("2011"));
        EXPECT_EQ(ctx.PeriodColumns[0], QStringLiteral("fd_month5"));
        EXPECT_EQ(ctx.PeriodColumns[1], QStringLiteral("fd_month3"));
        EXPECT_EQ(ctx.CumulativeMode, kind == 4);
        // The cumulative kind changes the label, from 05月 to 1-5月, while the column checked above
        // stays fd_month5 for both kinds.
        EXPECT_EQ(ctx.PeriodLabels[0], kind == 4 ? QStringLiteral("2012年1-5月") : QStringLiteral("2012年05月"));
        EXPECT_EQ(ctx.PeriodLabels[2], kind == 4 ? QStringLiteral("2011年1-5月") : QStringLiteral("2011年05月"));
    }
    // Selected comparison periods are removed.
    auto *lsbox = find<QListWidget>(w, "lsbox");
    // Two rows that are not neighbours are selected, so removing the first must not shift which
    // row goes next: 2012年03月 and 2011年03月 leave, and 2011年05月 between them stays.
    lsbox->item(0)->setSelected(true);
    lsbox->item(2)->setSelected(true);
    find<QPushButton>(w, "BitBtn1")->click();
    EXPECT_EQ(items(w, "lsbox"), QStringList{"2011年05月"});
}

TEST_P(ReportPanelTest, ComparisonNeedsAnAnalysisPeriodAndKeepsFiveAtMost)
{
    MessageRecorder recorder;
    MainWindow w;
    openWith(w, {"2005", "2006", "2007", "2008", "2009", "2010", "2011", "2012"});
    // 年终 ticks every year itself; the five newest others are kept.
    EXPECT_EQ(items(w, "LsBox1"), QStringList{"2012年"});
    EXPECT_EQ(items(w, "lsbox"), (QStringList{"2011年", "2010年", "2009年", "2008年", "2007年"}));
    w.SetAnalysisContext();
    EXPECT_EQ(analysisContext().ComparePeriodCount, 5);
    // With the analysis period in slot 0, five comparison periods reach up to slot 5, so slot 6
    // must be empty. Of the eight years, 2006 and 2005 are the ones dropped.
    EXPECT_EQ(analysisContext().PeriodColumns[5], QStringLiteral("fd_year"));
    EXPECT_TRUE(analysisContext().PeriodColumns[6].isEmpty());

    chooseKind(w, 2);   // 季度: both lists start empty
    // Drops whatever was recorded while the window opened, so the count below belongs to the
    // ck_button click alone.
    recorder.clear();
    tick(w, "cybox", {"2012年"});
    tick(w, "clbox", {"02季度"});
    find<QPushButton>(w, "ck_button")->click();
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("请先选择比较年份！"));
    EXPECT_EQ(recorder.last().caption, QStringLiteral("提示窗"));
    EXPECT_EQ(recorder.last().icon, MsgIcon::Warning);
    EXPECT_TRUE(items(w, "lsbox").isEmpty());
    // Adding the analysis period itself changes nothing.
    find<QPushButton>(w, "bitbtn3")->click();
    find<QPushButton>(w, "ck_button")->click();
    EXPECT_EQ(items(w, "LsBox1"), QStringList{"2012年02季度"});
    EXPECT_TRUE(items(w, "lsbox").isEmpty());
}

// A period is never compared with itself: the newest year unticked, 分析时间 takes the year before
// out of the comparison list; so does a sub-period unticked.
TEST_P(ReportPanelTest, TheNewAnalysisPeriodLeavesTheComparisonList)
{
    MainWindow w;
    openWith(w, {"2010", "2011", "2012"});
    ASSERT_EQ(items(w, "lsbox"), (QStringList{"2011年", "2010年"}));
    tick(w, "cybox", {"2010年", "2011年"});
    find<QPushButton>(w, "bitbtn3")->click();
    EXPECT_EQ(items(w, "LsBox1"), QStringList{"2011年"});
    EXPECT_EQ(items(w, "lsbox"), QStringList{"2010年"});
    // 2010年 is already listed and 2011年 is now the analysis period, so this click must add neither
    // a duplicate nor the analysis period itself.
    find<QPushButton>(w, "ck_button")->click();
    EXPECT_EQ(items(w, "lsbox"), QStringList{"2010年"});
    w.SetAnalysisContext();
    EXPECT_EQ(analysisContext().ComparePeriodCount, 1);
    EXPECT_EQ(analysisContext().PeriodLabels[0], QStringLiteral("2011年"));
    EXPECT_EQ(analysisContext().PeriodLabels[1], QStringLiteral("2010年"));

    chooseKind(w, 3);   // 月份
    tick(w, "cybox", {"2011年", "2012年"});
    tick(w, "clbox", {"03月", "05月"});
    find<QPushButton>(w, "bitbtn3")->click();
    find<QPushButton>(w, "ck_button")->click();
    ASSERT_EQ(items(w, "lsbox"), (QStringList{"2012年03月", "2011年05月", "2011年03月"}));
    // Only the March periods stay ticked, and the newer one moves from the comparison list to
    // LsBox1. 2011年05月 remains in lsbox although its month is no longer ticked: bitbtn3 takes out
    // the new analysis period but does not rebuild the list.
    tick(w, "clbox", {"03月"});
    find<QPushButton>(w, "bitbtn3")->click();
    EXPECT_EQ(items(w, "LsBox1"), QStringList{"2012年03月"});
    EXPECT_EQ(items(w, "lsbox"), (QStringList{"2011年05月", "2011年03月"}));
}

TEST_P(ReportPanelTest, OneYearTicksNothingAndBudgetModeComparesWithLastYear)
{
    MainWindow w;
    openWith(w, {"2012"});
    EXPECT_TRUE(items(w, "LsBox1").isEmpty());
    EXPECT_TRUE(items(w, "lsbox").isEmpty());

    entry(w, "N129")->trigger();   // 预算分析 › 分析报告: 主表预算 down
    EXPECT_TRUE(find<QToolButton>(w, "SpeedButton14")->isChecked());
    EXPECT_EQ(reportRunState().ReportTopicCode, QStringLiteral("19"));
    chooseKind(w, 3);
    tick(w, "cybox", {"2012年"});
    tick(w, "clbox", {"06月"});
    find<QPushButton>(w, "bitbtn3")->click();
    EXPECT_EQ(items(w, "LsBox1"), QStringList{"2012年06月"});
    // In budget mode bitbtn3 fills the comparison list too, with the same month one year earlier.
    // No ck_button click is needed, and 2011 need not be among the company's years, as only 2012
    // was inserted.
    EXPECT_EQ(items(w, "lsbox"), QStringList{"2011年06月"});

    // 设置 unfolds the settings and clears both lists.
    find<QPushButton>(w, "BitBtn7")->click();
    EXPECT_FALSE(find<QWidget>(w, "Panel9")->isHidden());
    EXPECT_TRUE(find<QWidget>(w, "Panel6")->isHidden());
    EXPECT_EQ(find<QWidget>(w, "Panel2")->height(), 182);
    EXPECT_TRUE(items(w, "LsBox1").isEmpty());
    EXPECT_TRUE(items(w, "lsbox").isEmpty());
}

TEST_P(ReportPanelTest, AnalysisContextTakesTheCompanysChartsAndTables)
{
    // The rows go in with t002 before t001, so the slots must follow the code and not the order of
    // insertion. ChartEnabled counts from 1 and ChartStyles from 0: t001 lands in ChartEnabled[1]
    // and ChartStyles[0], t002 in ChartEnabled[2] and ChartStyles[1].
    for (const auto &[code, on, style] : {std::tuple{"t002", "", "0"}, {"t001", "A", "1"}})
        Tdm::ExecSQL(QStringLiteral("insert into db_shitu (fd_comcode, fd_code, fd_zhibiao, fd_YangShi) values (?, ?, ?, ?)"),
                     {QStringLiteral("000004"), QString::fromLatin1(code), QString::fromLatin1(on), QString::fromLatin1(style)});
    Tdm::ExecSQL(QStringLiteral("insert into db_zhibiao (fd_comcode, fd_code, fd_zhibiao) values (?, ?, ?)"),
                 {QStringLiteral("000004"), QStringLiteral("b001"), QStringLiteral("A")});
    analysisContext().ChartEnabled[50] = QStringLiteral("A");   // left from an earlier run
    MainWindow w;
    openWith(w, {"2011", "2012"});
    w.SetAnalysisContext();
    const TAnalysisContext &ctx = analysisContext();
    EXPECT_EQ(ctx.ChartEnabled[1], QStringLiteral("A"));
    EXPECT_EQ(ctx.ChartStyles[0], QStringLiteral("1"));
    EXPECT_EQ(ctx.ChartEnabled[2], QString());
    EXPECT_EQ(ctx.ChartStyles[1], QStringLiteral("0"));
    // The company has no chart row for this slot, so SetAnalysisContext has to empty it rather
    // than write only the slots it finds rows for.
    EXPECT_TRUE(ctx.ChartEnabled[50].isEmpty());
    EXPECT_EQ(ctx.TableEnabled[1], QStringLiteral("A"));
    EXPECT_TRUE(ctx.TableEnabled[2].isEmpty());
    // These tables are on although the company has a row for b001 alone, so they do not depend on
    // its db_zhibiao rows.
    for (int k = 61; k <= 66; ++k)
        EXPECT_EQ(ctx.TableEnabled[k], QStringLiteral("A")) << k;
    EXPECT_EQ(ctx.PeriodLabels[0], QStringLiteral("2012年"));
    EXPECT_EQ(ctx.PeriodLabels[1], QStringLiteral("2011年"));
}

TEST_P(ReportPanelTest, ReportKindButtonsShowAndHideThePanel)
{
    QList<std::pair<bool, bool>> modes;
    SetReportModeListener([&modes](bool diagnosis, bool four) { modes.append({diagnosis, four}); });
    MainWindow w;
    openWith(w, {"2011", "2012"});
    auto *guanLi = find<QToolButton>(w, "btnGuanLi");
    auto *panel = find<QWidget>(w, "Panel2");

    guanLi->click();
    EXPECT_TRUE(guanLi->isChecked());
    EXPECT_EQ(w.downReportKindButton(), guanLi);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_FALSE(find<QWidget>(w, "Panel5")->isHidden());
    // Moves the panel away from its start state, 年终, so that a reset caused by the second press
    // below would show.
    chooseKind(w, 3);
    tick(w, "cybox", {"2012年"});
    tick(w, "clbox", {"05月"});
    find<QPushButton>(w, "bitbtn3")->click();
    guanLi->click();   // pressed again: it stays down, the panel and its periods stay
    EXPECT_TRUE(guanLi->isChecked());
    EXPECT_EQ(w.downReportKindButton(), guanLi);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(w.periodKindText(), QStringLiteral("月份"));
    EXPECT_EQ(items(w, "LsBox1"), QStringList{"2012年05月"});
    find<QPushButton>(w, "BitBtn4")->click(); // 返回: the start state
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(w.periodKindText(), QStringLiteral("年终"));

    find<QToolButton>(w, "btnWenTiZhenDuan")->click();
    EXPECT_TRUE(w.problemDiagnosisMode());
    EXPECT_FALSE(w.fourAbilitiesMode());
    ASSERT_FALSE(modes.isEmpty());
    EXPECT_EQ(modes.last(), std::pair(true, false));
    find<QToolButton>(w, "btnCaiWuZhiBiao")->click();
    // The pair is (diagnosis, four). Choosing the second mode also switches the first off, so the
    // two are not on together here.
    EXPECT_EQ(modes.last(), std::pair(false, true));
}

TEST_P(ReportPanelTest, ModuleButtonsSwitchReleaseAndReturn)
{
    MainWindow w;
    openWith(w, {"2011", "2012"});
    auto *budget = find<QToolButton>(w, "SpeedButton14");
    auto *solvency = find<QToolButton>(w, "fcShapeBtn5");   // 偿债能力
    auto *profit = find<QToolButton>(w, "fcShapeBtn1");     // 实现利润
    ASSERT_EQ(solvency->text(), QStringLiteral("偿债能力"));

    budget->click();
    ASSERT_TRUE(budget->isChecked());
    solvency->click();
    EXPECT_FALSE(budget->isChecked());
    EXPECT_TRUE(solvency->isChecked());
    // The module number comes from the button's meaning and not from its object name: fcShapeBtn5
    // is module 7, and the topic code is the same number as text.
    EXPECT_EQ(reportRunState().ReportTopicCode, QStringLiteral("7"));
    EXPECT_EQ(reportRunState().ActiveModule, 7);
    EXPECT_FALSE(find<QWidget>(w, "Panel2")->isHidden());

    profit->click();   // another module takes over; only the pressed one reads bold
    EXPECT_FALSE(solvency->isChecked());
    EXPECT_FALSE(solvency->font().bold());
    EXPECT_TRUE(profit->font().bold());
    EXPECT_EQ(reportRunState().ReportTopicCode, QStringLiteral("1"));
    EXPECT_EQ(reportRunState().ActiveModule, 1);

    // Unlike a report kind button, which stays down when pressed again, a module button works as a
    // toggle.
    profit->click();   // the active module again: released, back to the start state
    EXPECT_FALSE(profit->isChecked());
    EXPECT_FALSE(profit->font().bold());
    EXPECT_TRUE(reportRunState().ReportTopicCode.isEmpty());
    EXPECT_EQ(reportRunState().ActiveModule, 0);
    EXPECT_TRUE(find<QWidget>(w, "Panel2")->isHidden());

    // A report kind releases the module.
    solvency->click();
    find<QToolButton>(w, "SpeedButton1")->click();
    EXPECT_FALSE(solvency->isChecked());
    EXPECT_FALSE(solvency->font().bold());
    EXPECT_EQ(reportRunState().ActiveModule, 0);
}

// A module button takes the periods the user chose, in every period kind: 月份累计 with its
// months keeps its analysis and comparison periods whichever module is pressed or switched to.
TEST_P(ReportPanelTest, ModuleButtonsKeepThePeriodsChosen)
{
    MainWindow w;
    openWith(w, {"2011", "2012"});
    for (int kind : {4, 1, 0}) {   // 月份累计, 中期, 年终
        SCOPED_TRACE(kind);
        chooseKind(w, kind);
        tick(w, "cybox", {"2011年", "2012年"});
        tick(w, "clbox", kind == 1 ? QStringList{"上半年"} : QStringList{"05月"});
        find<QPushButton>(w, "bitbtn3")->click();
        find<QPushButton>(w, "ck_button")->click();
        // Taken before a module is pressed, so the loop below checks both the first press and the
        // switch from one module to the other against the user's own choice.
        const QStringList analysis = items(w, "LsBox1"), comparison = items(w, "lsbox");
        // Two years with one sub-period, or two whole years for 年终, make two periods: one to
        // analyse and one to compare.
        ASSERT_EQ(analysis.size(), 1);
        ASSERT_EQ(comparison.size(), 1);
        const QStringList subPeriods = items(w, "clbox");
        for (const char *module : {"fcShapeBtn5", "fcShapeBtn1"}) {   // 偿债能力, then 实现利润
            find<QToolButton>(w, module)->click();
            EXPECT_TRUE(find<QToolButton>(w, module)->isChecked());
            EXPECT_EQ(items(w, "LsBox1"), analysis) << module;
            EXPECT_EQ(items(w, "lsbox"), comparison) << module;
            EXPECT_EQ(items(w, "clbox"), subPeriods) << module;
        }
        EXPECT_EQ(w.comparisonPeriodEntries(), comparison);
        find<QToolButton>(w, "fcShapeBtn1")->click();   // released: back to the start state
    }
}

TEST_P(ReportPanelTest, ReportMenuEntriesChooseKindsModulesAndPeriods)
{
    MainWindow w;
    openWith(w, {"2011", "2012"});

    entry(w, "mnuRptManagement")->trigger();
    EXPECT_TRUE(find<QToolButton>(w, "btnGuanLi")->isChecked());
    EXPECT_FALSE(find<QWidget>(w, "Panel2")->isHidden());
    entry(w, "mnuRptDiagnosis")->trigger();
    EXPECT_TRUE(find<QToolButton>(w, "btnWenTiZhenDuan")->isChecked());
    EXPECT_TRUE(w.problemDiagnosisMode());

    entry(w, "N87")->trigger();   // 明细分析 › 偿债能力
    EXPECT_TRUE(find<QToolButton>(w, "fcShapeBtn5")->isChecked());
    EXPECT_EQ(reportRunState().ReportTopicCode, QStringLiteral("7"));
    // Choosing a module from the menu releases the kind button that mnuRptDiagnosis had pressed,
    // and ends the diagnosis mode with it.
    EXPECT_EQ(w.downReportKindButton(), nullptr);
    EXPECT_FALSE(w.problemDiagnosisMode());

    entry(w, "N1041")->trigger();   // 收入分析: only shows the panel
    // The topic 7 left by N87 must be cleared, or the panel would still name the solvency report.
    EXPECT_TRUE(reportRunState().ReportTopicCode.isEmpty());
    EXPECT_FALSE(find<QWidget>(w, "Panel2")->isHidden());

    entry(w, "N60")->trigger();   // 生成报告 › 季报分析
    EXPECT_EQ(w.periodKindText(), QStringLiteral("季度"));
    EXPECT_EQ(items(w, "clbox"), (QStringList{"01季度", "02季度", "03季度", "04季度"}));
    EXPECT_FALSE(find<QWidget>(w, "Panel2")->isHidden());

    // A budget-detail entry after 结论报告: its kind for the next run, no comparison editing, and
    // no kind or module button left down to name another report.
    find<QToolButton>(w, "SpeedButton1")->click();
    find<QToolButton>(w, "fcShapeBtn5")->click();
    entry(w, "N133")->trigger();   // 营业费用
    // The topic is 19, the same as for 主表预算 (N129), so BudgetReportKind is what tells the
    // budget-detail reports apart and must be cleared when another report is chosen.
    EXPECT_EQ(reportRunState().BudgetReportKind, QStringLiteral("3"));
    EXPECT_EQ(reportRunState().ReportTopicCode, QStringLiteral("19"));
    EXPECT_FALSE(find<QPushButton>(w, "ck_button")->isEnabled());
    EXPECT_FALSE(find<QPushButton>(w, "BitBtn1")->isEnabled());
    EXPECT_EQ(w.downReportKindButton(), nullptr);
    EXPECT_FALSE(find<QToolButton>(w, "fcShapeBtn5")->isChecked());
    EXPECT_EQ(reportRunState().ActiveModule, 0);
    find<QPushButton>(w, "BitBtn4")->click();   // 返回 clears it
    EXPECT_TRUE(reportRunState().BudgetReportKind.isEmpty());
    EXPECT_TRUE(find<QPushButton>(w, "ck_button")->isEnabled());

    // Whatever is chosen after a budget-detail entry is what the next run writes: a kind button,
    // a module, or 主表预算 from the menu.
    const struct {
        const char *what;
        std::function<void()> choose;
    } afterwards[] = {
        {"图文报告", [&] { find<QToolButton>(w, "btnZiDingY")->click(); }},
        {"杜邦分析", [&] { find<QToolButton>(w, "fcShapeBtn12")->click(); }},
        {"主表预算", [&] { entry(w, "N129")->trigger(); }},
    };
    for (const auto &a : afterwards) {
        // Each round enters a budget-detail report again, because the choice before it cleared the
        // kind. The assertion makes sure there is something to clear.
        entry(w, "N134")->trigger();   // 管理费用
        ASSERT_EQ(reportRunState().BudgetReportKind, QStringLiteral("4")) << a.what;
        a.choose();
        EXPECT_TRUE(reportRunState().BudgetReportKind.isEmpty()) << a.what;
        EXPECT_TRUE(find<QPushButton>(w, "ck_button")->isEnabled()) << a.what;
    }
}

TEST_P(ReportPanelTest, StatementViewIsLeftForReportEntries)
{
    QList<THandOverCall> &refills = record(QStringLiteral("TForm1.data"));
    MainWindow w;
    openWith(w, {"2011", "2012"});
    auto *toolBar = find<QToolBar>(w, "ToolBar1");
    auto *coolBar2 = find<QWidget>(w, "CoolBar2");
    // A widget placed in a QToolBar is shown and hidden through its QAction, so the lambda finds
    // the action that holds CoolBar2 and reads its visibility. It also gives false when no action
    // holds it, which is why the bar is first asserted to be shown.
    const auto reportBarShown = [&] {
        for (QAction *a : toolBar->actions()) {
            if (toolBar->widgetForAction(a) == coolBar2)
                return a->isVisible();
        }
        return false;
    };
    ASSERT_TRUE(reportBarShown());
    // refills is a reference to the recorded calls, so clearing it here makes the later size count
    // only the refill caused by N66.
    refills.clear();

    entry(w, "N66")->trigger();   // 数据查看
    EXPECT_FALSE(reportBarShown());
    EXPECT_FALSE(find<QWidget>(w, "Panel8")->isHidden());
    EXPECT_TRUE(find<QWidget>(w, "Panel5")->isHidden());
    // MainViewMode is "1" in the statement view and "0" in the report view; a report entry has to
    // bring it back to "0" along with the panels.
    EXPECT_EQ(w.MainViewMode, QStringLiteral("1"));
    EXPECT_EQ(analysisContext().CurTableName, QStringLiteral("db_lir"));
    EXPECT_EQ(refills.size(), 1);
    entry(w, "N66")->trigger();   // stays in the statement view
    EXPECT_FALSE(reportBarShown());

    entry(w, "mnuRptCashFlow")->trigger();
    EXPECT_TRUE(reportBarShown());
    EXPECT_TRUE(find<QWidget>(w, "Panel8")->isHidden());
    EXPECT_TRUE(find<QToolButton>(w, "btnXianJinLL")->isChecked());
    EXPECT_EQ(w.MainViewMode, QStringLiteral("0"));
    EXPECT_EQ(w.LastViewMode, QStringLiteral("0"));

    entry(w, "N79")->trigger();   // 转换 switches back and forth
    EXPECT_FALSE(reportBarShown());
    entry(w, "N79")->trigger();
    EXPECT_TRUE(reportBarShown());
}

// The TEST_P bodies above run only through this instantiation, once for each engine, with
// EngineParamName supplying the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Engines, ReportPanelTest, ::testing::ValuesIn(testEngines()), EngineParamName());
