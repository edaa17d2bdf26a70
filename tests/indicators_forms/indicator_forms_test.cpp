/*
 * Exercises the forms that build an indicator from clicks, choose a period, and send chosen
 * indicators to a Word table or to charts. The formula editor keeps a readable text and a coded
 * formula side by side, and the tests check both before the code is stored and used again. The
 * output form takes indicators and periods, evaluates them, and reports those without a value in
 * the document and in a message. Several results live in globals, namely the chosen period, the
 * shared chart view, the analysis context and the Office setting, so the order of steps matters
 * and tests set what they depend on.
 */
#include "analysis_forms_fixture.h"

#include "indicators/forms/chart_view.h"
#include "indicators/forms/formula_editor_dialog.h"
#include "indicators/forms/indicator_output_dialog.h"
#include "indicators/forms/small_dialogs.h"
#include "indicators/period_choice.h"
#include "indicators/formula_editor.h"
#include "shell/current_user.h"

#include <QAction>
#include <QCheckBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Uses EXPECT because gtest's ASSERT needs a function that returns void. If nothing matches,
// value(0) gives a null pointer; if several nodes do, the first is taken.
QTreeWidgetItem *nodeNamed(QTreeWidget *Tree, const QString &Text)
{
    const QList<QTreeWidgetItem *> found = Tree->findItems(Text, Qt::MatchExactly | Qt::MatchRecursive);
    EXPECT_FALSE(found.isEmpty()) << Text.toStdString();
    return found.value(0);
}

// Emitting the signal does not select the node as a real double click would, so it is made current
// first for handlers that look at the current item.
void doubleClick(QTreeWidget *Tree, const QString &Text)
{
    QTreeWidgetItem *node = nodeNamed(Tree, Text);
    ASSERT_NE(node, nullptr);
    Tree->setCurrentItem(node);
    Q_EMIT Tree->itemDoubleClicked(node, 0);
}

} // namespace

using FormulaEditorTest = AnalysisFormsTest;

// Builds one formula key by key, with a refusal at each stage where it is not yet valid, stores
// it, and then uses the stored indicator inside a new formula.
TEST_P(FormulaEditorTest, AnIndicatorIsClickedTogetherAndStored)
{
    // With the table empty, the indicator stored below is the sole row and also the first node of
    // its list.
    Tdm::ExecSQL(QStringLiteral("delete from db_ZiDingY"));
    FormulaEditorDialog form;
    form.show();
    // Presses an editor key by its object name.
    const auto key = [&form](const char *name) { control<QToolButton>(form, name)->click(); };
    form.tablelist->setCurrentItem(nodeNamed(form.tablelist, QStringLiteral("利润表")));
    doubleClick(form.tw_Source, QStringLiteral("营业利润"));
    EXPECT_EQ(form.edt_value->text(), QStringLiteral("营业利润<利润表><当期>"));
    doubleClick(form.tw_Source, QStringLiteral("营业收入"));
    // Two items in a row are refused and the second is not added: the formula checked further down
    // goes from 营业利润 straight to the division.
    EXPECT_EQ(m_messages.last().text, QStringLiteral("缺少运算符"));
    key("sbt_div");
    // 上年同期 of an item of the balance sheet.
    form.periodButtons[1]->setChecked(true);
    form.tablelist->setCurrentItem(nodeNamed(form.tablelist, QStringLiteral("资产负债表")));
    doubleClick(form.tw_Source, QStringLiteral("资产总计"));
    EXPECT_EQ(form.formula().Code(), QStringLiteral("420100@db_lir<basep>/100100@db_zich<priorp>"));
    EXPECT_EQ(form.edt_value->text(), QStringLiteral("营业利润<利润表><当期>/资产总计<资产负债表><上年同期>"));

    // Unbalanced and unfinished formulas are refused.
    key("sbt_add");
    control<QPushButton>(form, "BitBtn1")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("公式不完整！"));
    key("sbt_leftK");
    form.periodButtons[2]->setChecked(true);
    {
        // Choosing the third period button makes the double click ask for n, so the driver must be
        // in place before it. The 2 entered becomes <2> in the code.
        ModalDriver<QInputDialog> n([](QInputDialog &box) {
            EXPECT_EQ(box.labelText(), QStringLiteral("请输入n的值"));
            box.setTextValue(QStringLiteral("2"));
            box.accept();
        });
        doubleClick(form.tw_Source, QStringLiteral("货币资金"));
    }
    // The bracket opened before this item is still open, so the next attempt to store fails on the
    // brackets and no longer on a missing operand.
    EXPECT_TRUE(form.formula().Code().endsWith(QStringLiteral("+(111001@db_zich<2>")));
    control<QPushButton>(form, "BitBtn1")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("运算符不匹配！"));
    key("sbt_rightk");
    // 指定时期 chosen in the period dialog.
    key("sbt_times");
    form.periodButtons[3]->setChecked(true);
    {
        // The dialog yields a year and a box. 2011 with boxes[2], which is 3月, becomes
        // <2011,fd_month3> in the code and <2011,3月> in the readable text.
        ModalDriver<PeriodChoiceDialog> choose([](PeriodChoiceDialog &d) {
            d.SpinEdit1->setValue(2011);
            d.boxes[2]->setChecked(true);
            control<QPushButton>(d, "BitBtn1")->click();
        });
        doubleClick(form.tw_Source, QStringLiteral("存货"));
    }
    EXPECT_TRUE(form.formula().Code().endsWith(QStringLiteral(")*115001@db_zich<2011,fd_month3>")));
    EXPECT_TRUE(form.edt_value->text().endsWith(QStringLiteral("存货<资产负债表><2011,3月>")));
    // Copied now because storing empties the editor, and the code is compared with the table and
    // used again below.
    const QString coded = form.formula().Code();
    control<QPushButton>(form, "BitBtn1")->click();
    const dataset::DataSet stored = Tdm::OpenSQL(QStringLiteral("select fd_code, fd_gongShi, fd_name, fd_Namec, units, fd_flag, userid from db_ZiDingY"));
    ASSERT_EQ(stored.rowCount(), 1);
    // The first code given out with the table empty.
    EXPECT_EQ(stored.asString(0, 0), QStringLiteral("600002"));
    EXPECT_EQ(stored.asString(0, 1), coded);
    EXPECT_EQ(stored.asString(0, 2), stored.asString(0, 3)) << "缺省: the visible formula names it";
    EXPECT_EQ(stored.asString(0, 4), QStringLiteral("￥"));
    EXPECT_EQ(stored.asString(0, 5), QStringLiteral("0"));
    // The indicator belongs to the user who is logged on, which is what the deletion test further
    // down turns on.
    EXPECT_EQ(stored.asString(0, 6), QStringLiteral("7"));
    EXPECT_TRUE(form.edt_value->text().isEmpty());
    EXPECT_EQ(form.edt_name->text(), QStringLiteral("缺省"));
    // After storing, the editor moves to the user's indicators with the new one selected, so it
    // can be put into the next formula at once.
    EXPECT_EQ(form.tablelist->currentItem()->text(0), QStringLiteral("自定义指标"));
    ASSERT_NE(form.tw_Source->currentItem(), nullptr);
    EXPECT_EQ(form.tw_Source->currentItem()->data(0, Qt::UserRole).toString(), coded);

    // An inlined indicator is raised as a whole.
    form.periodButtons[0]->setChecked(true);
    doubleClick(form.tw_Source, form.tw_Source->topLevelItem(0)->text(0));
    key("Sbbn_PF");
    // Without the brackets ^2 would bind to the last operand, 存货, and leave the rest of the
    // formula unsquared.
    EXPECT_EQ(form.formula().Code(), QStringLiteral("((") + coded + QStringLiteral("))^2"));
    key("Num1");
    key("Num2");
    // Digit keys append to the number at the end of the formula, so 1 and 2 after ^2 read as the
    // exponent 212.
    EXPECT_TRUE(form.formula().Code().endsWith(QStringLiteral("^212")));
    // Clears the formula, so the next press on store finds nothing to save and says so.
    control<QPushButton>(form, "BitBtn2")->click();
    EXPECT_EQ(form.formula().Code(), QString());
    control<QPushButton>(form, "BitBtn1")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("请先定义公式！"));
}

// Every key and box of the editor and of the derived-property form stands clear of the others:
// no digit key behind the formula box.
TEST_P(FormulaEditorTest, NoControlHidesAnother)
{
    FormulaEditorDialog form;
    // The form is shown first so that its controls have the positions they take on screen.
    form.show();
    EXPECT_EQ(OverlappingChildren(form), QStringList());
    // A direct check on three keys of the number pad, which names the key at fault if one slips
    // under the formula box.
    for (const char *key : {"Num6", "Num9", "Numdot"})
        EXPECT_FALSE(control<QToolButton>(form, key)->geometry().intersects(form.edt_value->geometry())) << key;
}

// Calls the dialog's handlers directly, without a modal loop. The steps build on one another,
// because the choice is kept in globals that outlive each dialog.
TEST_P(FormulaEditorTest, PeriodChoiceAndNamePrompt)
{
    PeriodChoiceDialog d;
    d.show();
    EXPECT_EQ(d.boxes.size(), 19);
    // The year box has to reach the current year, or the newest statements could not be chosen.
    EXPECT_GE(d.SpinEdit1->maximum(), QDate::currentDate().year());
    d.boxes[0]->setChecked(true);
    // Pressing comes before ticking, as with a real click, and it is the press that unticks the
    // other boxes. boxes[13] stands for 2季度.
    d.boxPressed(d.boxes[13]);
    d.boxes[13]->setChecked(true);
    EXPECT_FALSE(d.boxes[0]->isChecked());
    d.SpinEdit1->setValue(2008);
    d.confirmClicked();
    // Confirming writes year, label and column to the globals, from which the choice is read once
    // the dialog has closed.
    EXPECT_EQ(ChosenYear, QStringLiteral("2008"));
    EXPECT_EQ(ChosenPeriodLabel, QStringLiteral("2季度"));
    EXPECT_EQ(ChosenPeriodColumn, QStringLiteral("fd_quarter2"));
    // A second dialog confirmed without a tick keeps the column left by the first, so this check
    // needs the confirmation above to have run.
    PeriodChoiceDialog again;
    again.confirmClicked();
    EXPECT_EQ(ChosenPeriodColumn, QStringLiteral("fd_quarter2")) << "no box ticked keeps the label";
    // Returning without a choice clears the globals, so that an empty year can be told from a
    // chosen one.
    again.returnClicked();
    EXPECT_TRUE(ChosenYear.isEmpty() && ChosenPeriodColumn.isEmpty());
    EXPECT_EQ(ChoicePeriodColumn(QStringLiteral("12月")), QStringLiteral("fd_month12"));
    EXPECT_EQ(ChoicePeriodColumn(QStringLiteral("年终")), QStringLiteral("fd_year"));

    NamePromptDialog prompt;
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("保存为"));
    // Set up before exec(), which blocks until the callback presses the button. The prompt accepts
    // an empty name; refusing one is not its task.
    ModalDriver<NamePromptDialog> ok([](NamePromptDialog &p) { control<QPushButton>(p, "BitBtn1")->click(); });
    EXPECT_EQ(prompt.exec(), QDialog::Accepted);
    EXPECT_TRUE(prompt.Edit1->text().isEmpty());
}

using IndicatorOutputTest = AnalysisFormsTest;

// Follows one selection through both exports, the table and the charts, and checks on the way how
// periods and indicators are listed, removed and cleared.
TEST_P(IndicatorOutputTest, ChosenIndicatorsGoToATableAndToCharts)
{
    // Gives 2011 a figure under 401003, so that 营业收入 has values in both years. Caching again
    // afterwards makes the form see it.
    SetStatementCells(QStringLiteral("db_lir"), Co, QStringLiteral("2011"), {{"401003", 20000}});
    CacheGroupStatements({Co}, false);
    // The second argument is the object name of the page to open first, as checked below.
    IndicatorOutputDialog form(QStringLiteral("输出指标"), QStringLiteral("Tbst_zidy"), years());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("输出指标"));
    EXPECT_EQ(form.PageControl1->currentWidget()->objectName(), QStringLiteral("Tbst_zidy"));
    control<QPushButton>(form, "BitBtn1")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("分析年份不足！"));
    addPeriods(form.panel, {QStringLiteral("2011年"), QStringLiteral("2012年")});
    // A period that is already listed is not added twice, and the list stays newest first whatever
    // the order of adding.
    addPeriods(form.panel, {QStringLiteral("2012年")});
    EXPECT_EQ(listed(form.panel->lsbox), (QStringList{"2012年", "2011年"}));
    control<QPushButton>(form, "BitBtn1")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("先选择要显示的指标！"));

    doubleClick(form.Tw_lir, QStringLiteral("营业收入"));
    doubleClick(form.tw_yunsuan, QStringLiteral("资产负债率"));
    // Indicators, unlike periods, may be chosen twice, which makes three entries here.
    doubleClick(form.Tw_lir, QStringLiteral("营业收入"));
    EXPECT_EQ(form.chosen().size(), 3);
    // A double click in the list of chosen indicators takes that one entry out, here the second
    // 营业收入 at index 2.
    Q_EMIT form.Tw_source->itemDoubleClicked(form.Tw_source->topLevelItem(2), 0);
    EXPECT_EQ(form.chosen().size(), 2);
    EXPECT_FALSE(nodeNamed(form.tw_yunsuan, QStringLiteral("资产负债率"))->toolTip(0).isEmpty());
    // The box switches the formula tooltips on nodes that are already there.
    form.cbb_flag->setChecked(false);
    EXPECT_TRUE(nodeNamed(form.tw_yunsuan, QStringLiteral("资产负债率"))->toolTip(0).isEmpty());

    control<QPushButton>(form, "BitBtn1")->click();
    ASSERT_EQ(m_opened.size(), 1);
    const DocxProbe doc = ReadDocxFile(m_opened[0]);
    ASSERT_EQ(doc.tables().size(), 1);
    const QList<QStringList> cells = tableTexts(doc.tables()[0]);
    EXPECT_EQ(cells[0], (QStringList{"指标名称", "2012年", "2011年"}));
    // This table writes figures without a thousands separator, unlike the table designer.
    EXPECT_EQ(cells[1], (QStringList{"营业收入", "23000.00", "20000.00"}));
    EXPECT_EQ(cells[2][0], QStringLiteral("资产负债率"));
    // A ratio written as a fraction would normally stay below 1, so a value above it shows the
    // conversion to per cent. A cell that is no number counts as 0 and fails.
    EXPECT_GT(CellNumber(cells[2][1]).value_or(0), 1) << "in per cent";
    EXPECT_NE(doc.find(QStringLiteral("华信机械有限公司2012年财务分析报告")), nullptr);
    EXPECT_EQ(analysisContext().ComparePeriodCount, 2);

    control<QPushButton>(form, "BitBtn6")->click();
    ASSERT_EQ(m_opened.size(), 2);
    EXPECT_TRUE(m_opened[1].endsWith(QStringLiteral("华信机械有限公司2012年常用指标及自定义指标(视图).docx")));
    // One chart for each chosen indicator.
    EXPECT_EQ(drawings(ReadDocxFile(m_opened[1])), 2);
    // The last chart was a rate: the view shows its line, whatever its buttons say.
    EXPECT_EQ(Form120().chart().Series.size(), 1);
    EXPECT_EQ(Form120().chart().Series[0].Kind, TChartSeriesKind::Line);
    EXPECT_EQ(Form120().chart().Title, QStringList{"资产负债率"});

    // Empties the chosen indicators.
    control<QPushButton>(form, "BitBtn4")->click();
    EXPECT_TRUE(form.chosen().isEmpty());
}

// An indicator without a value (营业收入÷0, a formula the evaluator refuses) is "N/A" in both
// exports, as in the trend analysis, and the document and the message say which and why; it is
// never a 0 that reads like a figure.
TEST_P(IndicatorOutputTest, AnIndicatorWithoutAValueIsNAWithItsReason)
{
    SetStatementCells(QStringLiteral("db_lir"), Co, QStringLiteral("2011"), {{"401003", 20000}});
    CacheGroupStatements({Co}, false);
    // The divisor 00 is valid as a number, so the formula is read without complaint and fails on
    // evaluation.
    StoreUserIndicator(QStringLiteral("401003@db_lir<basep>/00"), QStringLiteral("营业收入/0"), {},
                       QStringLiteral("营业收入÷0"), false, CurUser().Id);
    // The letters of abs are not allowed in an expression, so this one fails before anything is
    // calculated.
    StoreUserIndicator(QStringLiteral("abs(401003@db_lir<basep>)"), QStringLiteral("abs(营业收入)"), {},
                       QStringLiteral("收入绝对值"), false, CurUser().Id);
    IndicatorOutputDialog form(QStringLiteral("输出指标"), QStringLiteral("Tbst_zidy"), years());
    form.show();
    addPeriods(form.panel, {QStringLiteral("2011年"), QStringLiteral("2012年")});
    doubleClick(form.tw_zidingy, QStringLiteral("营业收入÷0"));
    doubleClick(form.tw_zidingy, QStringLiteral("收入绝对值"));
    doubleClick(form.Tw_lir, QStringLiteral("营业收入"));

    // A line of the report gives the name, the periods concerned with the newest first, and the
    // reason. Periods with the same reason share one line.
    const QString divisor = QStringLiteral("营业收入÷0（2012年、2011年）：除数为零");
    const QString refused = QStringLiteral("收入绝对值（2012年、2011年）：表达式错误：表达式中含有非法字符！");
    control<QPushButton>(form, "BitBtn1")->click();
    ASSERT_EQ(m_opened.size(), 1);
    const QString asked = m_messages.last().text;
    // The message is compared by its beginning, as more text follows the list of reasons.
    EXPECT_TRUE(asked.startsWith(QStringLiteral("以下指标无法计算，表中记为N/A：\n") + divisor + u'\n' + refused + u'\n'))
        << asked.toStdString();
    const DocxProbe doc = ReadDocxFile(m_opened[0]);
    ASSERT_EQ(doc.tables().size(), 1);
    const QList<QStringList> cells = tableTexts(doc.tables()[0]);
    EXPECT_EQ(cells[1], (QStringList{"营业收入÷0", "N/A", "N/A"}));
    EXPECT_EQ(cells[2], (QStringList{"收入绝对值", "N/A", "N/A"}));
    // The ordinary item keeps its figures although the two rows above it have none.
    EXPECT_EQ(cells[3], (QStringList{"营业收入", "23000.00", "20000.00"}));
    EXPECT_NE(doc.find(QStringLiteral("以下指标无法计算，表中记为N/A：")), nullptr);
    EXPECT_NE(doc.find(divisor), nullptr);
    EXPECT_NE(doc.find(refused), nullptr);

    // The charts leave them out and say so.
    control<QPushButton>(form, "BitBtn6")->click();
    ASSERT_EQ(m_opened.size(), 2);
    const DocxProbe charts = ReadDocxFile(m_opened[1]);
    // Three indicators were chosen and one chart is drawn, that of 营业收入. The two without a value
    // are listed under a heading of their own wording.
    EXPECT_EQ(drawings(charts), 1);
    EXPECT_NE(charts.find(QStringLiteral("以下指标无法计算，图中未画出：")), nullptr);
    EXPECT_NE(charts.find(divisor), nullptr);
}

// 货币资金 came without a number in 2012: the table gives it and the ratio built on it as N/A
// there, says why, and keeps 2011's figures; a 0 is never written for it.
TEST_P(IndicatorOutputTest, AnItemWithoutANumberIsNAWithItsReason)
{
    Tdm::ExecSQL("update db_zich set fd_year = null where fd_comcode = ? and fd_date = '2012' and fd_code = '111001'", {Co});
    CacheGroupStatements({Co}, false);
    // 111001 is the item just emptied, so the ratio can be worked out for 2011 but not for 2012.
    StoreUserIndicator(QStringLiteral("111001@db_zich<basep>/210100@db_zich<basep>"), QStringLiteral("货币资金/流动负债合计"), {},
                       QStringLiteral("现金比率"), false, CurUser().Id);
    IndicatorOutputDialog form(QStringLiteral("输出指标"), QStringLiteral("Tbst_zidy"), years());
    form.show();
    addPeriods(form.panel, {QStringLiteral("2011年"), QStringLiteral("2012年")});
    doubleClick(form.tw_zich, QStringLiteral("货币资金"));
    doubleClick(form.tw_zidingy, QStringLiteral("现金比率"));
    control<QPushButton>(form, "BitBtn1")->click();
    ASSERT_EQ(m_opened.size(), 1);
    const QList<QStringList> cells = tableTexts(ReadDocxFile(m_opened[0]).tables().value(0));
    // Heading plus two rows. This also catches a document without a table, for which value(0)
    // gives an empty one.
    ASSERT_EQ(cells.size(), 3);
    // Column 1 is 2012 and column 2 is 2011, as the periods stand newest first. For 2011 it is
    // enough that the cell reads as a number.
    for (int row : {1, 2}) {
        EXPECT_EQ(cells[row][1], QStringLiteral("N/A")) << cells[row][0].toStdString();
        EXPECT_TRUE(CellNumber(cells[row][2])) << cells[row][0].toStdString();
    }
    const QString asked = m_messages.last().text;
    // For the ratio the reason names 货币资金, the item that lacks the number, and not the ratio
    // itself.
    EXPECT_TRUE(asked.startsWith(QStringLiteral("以下指标无法计算，表中记为N/A：\n货币资金（2012年）：货币资金没有数值\n"
                                                "现金比率（2012年）：货币资金没有数值\n")))
        << asked.toStdString();
}

// Stores one indicator each for user 0, the logged-on user 7 and user 8. Those of 0 count as
// shared: they are listed but cannot be deleted, while those of 8 are not listed.
TEST_P(IndicatorOutputTest, OnlyOnesOwnIndicatorsAreDeleted)
{
    Tdm::ExecSQL(QStringLiteral("insert into db_ZiDingY (fd_code, fd_name, fd_gongShi, fd_flag, userid) values "
                                "('600101', '共享的', '01', '0', '0')"));
    Tdm::ExecSQL(QStringLiteral("insert into db_ZiDingY (fd_code, fd_name, fd_gongShi, fd_flag, userid) values "
                                "('600102', '自己的', '02', '0', '7')"));
    Tdm::ExecSQL(QStringLiteral("insert into db_ZiDingY (fd_code, fd_name, fd_gongShi, fd_flag, userid) values "
                                "('600103', '别人的', '03', '0', '8')"));
    IndicatorOutputDialog form(QStringLiteral("输出指标"), QStringLiteral("Tbst_zidy"), years());
    form.show();
    EXPECT_EQ(form.tw_zidingy->topLevelItemCount(), 2) << "the user's own and the shared ones";
    QAction *remove = form.tw_zidingy->findChild<QAction *>(QStringLiteral("N1"));
    ASSERT_NE(remove, nullptr);
    // With no node current, the delete entry does nothing and does not even ask.
    form.tw_zidingy->setCurrentItem(nullptr);
    remove->trigger();
    EXPECT_TRUE(m_messages.isEmpty());
    form.tw_zidingy->setCurrentItem(nodeNamed(form.tw_zidingy, QStringLiteral("共享的")));
    remove->trigger();
    // The question comes before the check of ownership, so a shared indicator gives two messages,
    // the question first and the refusal last.
    EXPECT_EQ(m_messages.records()[0].text, QStringLiteral("确定要删除吗！"));
    EXPECT_EQ(m_messages.last().text, QStringLiteral("您无权删除他人数据。"));
    // Answers the next question with Cancel, after which all three rows are still stored.
    m_messages.queueAnswer(platform::MsgButton::Cancel);
    form.tw_zidingy->setCurrentItem(nodeNamed(form.tw_zidingy, QStringLiteral("自己的")));
    remove->trigger();
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_ZiDingY")), 3);
    // The user's own indicator is still the current node after the cancelled attempt, so the same
    // entry now deletes it.
    remove->trigger();
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_ZiDingY where fd_code = '600102'")), 0);
    // The list is brought up to date as well and is left with the shared indicator.
    EXPECT_EQ(form.tw_zidingy->topLevelItemCount(), 1);
}

TEST_P(IndicatorOutputTest, ChartViewSendsItsChartToANewDocument)
{
    // The view is one object shared by everything that draws charts, so series and title from
    // earlier use are cleared before new ones are added.
    ChartViewDialog &view = Form120();
    view.clearSeries();
    view.clearTitle();
    view.addTitleLine(QStringLiteral("营业收入"));
    view.addBarPoint(10, QStringLiteral("2011年"));
    view.addBarPoint(12, QStringLiteral("2012年"));
    // The heading of the document takes its period from the first label in the context, which this
    // test has to set because no export has done it.
    analysisContext().PeriodLabels[0] = QStringLiteral("2012年");
    // An empty Word entry stands for a machine without Word: the press must end in a message, and
    // no document may be opened.
    Office.Word.clear();
    view.outputClicked();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("没有安装office"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("提示信息"));
    EXPECT_TRUE(m_opened.isEmpty());
    // Puts the setting back, since it is global and the second press needs it to write the
    // document.
    Office = MicrosoftOfficeSuite();
    view.outputClicked();
    ASSERT_EQ(m_opened.size(), 1);
    const DocxProbe doc = ReadDocxFile(m_opened[0]);
    EXPECT_EQ(drawings(doc), 1);
    // Stops the test before header[0] is read from an empty list.
    ASSERT_FALSE(doc.header.isEmpty());
    EXPECT_EQ(doc.header[0].text(), QStringLiteral("Veltrana"));
    EXPECT_TRUE(doc.footer.value(0).text().contains(QStringLiteral("Morvex")));
    EXPECT_NE(doc.find(QStringLiteral("华信机械有限公司2012年")), nullptr);
    EXPECT_NE(doc.find(QStringLiteral("——财务分析报告")), nullptr);
}

// Runs each formula editor test once for each engine; the next line does the same for the output
// tests.
INSTANTIATE_TEST_SUITE_P(Engines, FormulaEditorTest, ::testing::ValuesIn(testEngines()), EngineParamName());
INSTANTIATE_TEST_SUITE_P(Engines, IndicatorOutputTest, ::testing::ValuesIn(testEngines()), EngineParamName());
