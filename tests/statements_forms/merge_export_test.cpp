/*
 * Drives the merge, merge-rule and export dialogs as a user would: widgets are looked up by object
 * name, tree items, combo entries and boxes are chosen, and the resulting column lists, rule
 * texts, messages or workbook cells are compared. The merge tests look just at what the dialogs
 * hold, while the export fixture first stores two income rows and the test then reads the saved
 * workbook back. Steps within a test build on each other, since earlier choices are still in force
 * later on.
 */
#include "statements/forms/export_form.h"
#include "statements/forms/merge_form.h"

#include "forms_fixture.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Compares the first column's text, top level first. An empty child asks for the top item itself;
// otherwise the children of the matching top are searched, and nullptr comes back when nothing
// fits.
QTreeWidgetItem *Node(QTreeWidget *tree, const QString &top, const QString &child = {})
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *t = tree->topLevelItem(i);
        if (t->text(0) != top)
            continue;
        if (child.isEmpty())
            return t;
        for (int c = 0; c < t->childCount(); ++c)
            if (t->child(c)->text(0) == child)
                return t->child(c);
    }
    return nullptr;
}

} // namespace

class MergeFormTest : public StatementFormsTest {};

TEST_P(MergeFormTest, ChoicesBuildColumnsAndTheMonthSum)
{
    DataMergeDialog form({QStringLiteral("2010"), QStringLiteral("2009")});
    form.show();
    auto *tree = form.findChild<QTreeWidget *>(QStringLiteral("tablelist"));
    ASSERT_NE(tree, nullptr);
    QStringList tops;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tops << tree->topLevelItem(i)->text(0);
    // The parentheses keep the commas of the list from splitting the macro's arguments, which
    // braces alone do not do.
    EXPECT_EQ(tops, (QStringList{QStringLiteral("实际数表"), QStringLiteral("预算数表"), QStringLiteral("累计数表"),
                                 QStringLiteral("累计预算数表"), QStringLiteral("常用指标"), QStringLiteral("自定义指标")}));
    ASSERT_NE(Node(tree, QStringLiteral("累计数表"), QStringLiteral("利润累计表")), nullptr);
    EXPECT_EQ(form.findChild<QComboBox *>(QStringLiteral("cybox"))->count(), 2);

    auto *list = form.findChild<QListWidget *>(QStringLiteral("CheckListBox1"));
    auto *frame = form.findChild<QGroupBox *>(QStringLiteral("JD_gpbox"));
    auto box = [&](int n) { return form.findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(n)); };

    // A group, not a table, is current here. That matters for the sum checked below, which is
    // offered for the group but not for a table under it.
    tree->setCurrentItem(Node(tree, QStringLiteral("实际数表")));
    choose(form.findChild<QComboBox *>(QStringLiteral("cj_cbbox")), QStringLiteral("月份"));
    EXPECT_EQ(form.PeriodKindWord(), QStringLiteral("月"));
    EXPECT_EQ(frame->width(), 247);
    EXPECT_TRUE(box(12)->isVisible());
    EXPECT_FALSE(box(13)->isVisible());
    QList<QStringList> emitted;
    QObject::connect(&form, &DataMergeDialog::gridColumnsChanged,
                     [&](const QString &c, const QStringList &, int) { emitted << QStringList{c}; });
    box(1)->click();
    box(2)->click();
    // Two ticked months offer no sum yet; the third brings the single entry.
    EXPECT_EQ(list->count(), 0);
    box(3)->click();
    EXPECT_EQ(form.GridColumns, QStringLiteral("fd_month1,fd_month2,fd_month3"));
    // Three period fields plus one leading column make 4, so March sits at index 3.
    EXPECT_EQ(form.GridColumnCount, 4);
    EXPECT_EQ(emitted.size(), 3);
    auto *grid = form.findChild<QTableWidget *>(QStringLiteral("StringGrid1"));
    ASSERT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), QStringLiteral("3月"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("月累加"));
    // The entry's user data carries the fields to add, each closed by "@,", the last one included.
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toString(), QStringLiteral("fd_month1@,fd_month2@,fd_month3@,"));

    // A table chosen: the columns are built, the month sum is not offered.
    tree->setCurrentItem(Node(tree, QStringLiteral("实际数表"), QStringLiteral("利润表")));
    // Two clicks take the tick off and put it back, so the box ends as it began while its handler
    // has run with the table as the current item.
    box(3)->click();
    box(3)->click();
    EXPECT_EQ(list->count(), 0);

    // The half years.
    choose(form.findChild<QComboBox *>(QStringLiteral("cj_cbbox")), QStringLiteral("中期"));
    EXPECT_EQ(frame->title(), QStringLiteral("年中"));
    // Box 18 stands for the second half year. The months ticked before are gone from the columns,
    // leaving the name and fd_demi2.
    box(18)->click();
    EXPECT_EQ(form.GridColumns, QStringLiteral("fd_name,fd_demi2"));
    EXPECT_EQ(form.GridColumnCaptions, QStringList{QStringLiteral("下半年")});

    // 定义公式 opens the rule editor modally and frees it.
    bool editorShown = false;
    // Has to be queued before the click, because the click does not return while the modal editor
    // is open. The timer fires inside the editor's own event loop and closes it; if no editor
    // opened, the flag stays false.
    QTimer::singleShot(0, [&] {
        if (auto *editor = qobject_cast<MergeRuleDialog *>(QApplication::activeModalWidget())) {
            editorShown = true;
            editor->close();
        }
    });
    form.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    EXPECT_TRUE(editorShown);
    EXPECT_EQ(form.findChildren<MergeRuleDialog *>().size(), 0);
}

// Button1 turns the current tree item and the chosen period into the target, written as period
// field, "@" and table; BitBtn1 adds the current item to the sources.
TEST_P(MergeFormTest, RuleEditorBuildsTargetAndSources)
{
    MergeRuleDialog editor;
    editor.show();
    auto *tree = editor.findChild<QTreeWidget *>(QStringLiteral("tablelist"));
    auto *target = editor.findChild<QPushButton *>(QStringLiteral("Button1"));
    auto *source = editor.findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    auto box = [&](int n) { return editor.findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(n)); };

    tree->setCurrentItem(Node(tree, QStringLiteral("实际数表"), QStringLiteral("利润表")));
    target->click();
    EXPECT_EQ(editor.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(), QStringLiteral("利润表"));
    // No period box has been clicked yet, and the target reads fd_year.
    EXPECT_EQ(editor.TargetText, QStringLiteral("fd_year@db_lir_list1"));

    choose(editor.findChild<QComboBox *>(QStringLiteral("cj_cbbox")), QStringLiteral("中期"));
    // Both half years are clicked, yet the target below names fd_demi2 alone: it holds one period.
    box(17)->click();
    box(18)->click();
    tree->setCurrentItem(Node(tree, QStringLiteral("累计数表"), QStringLiteral("现金累计表")));
    target->click();
    EXPECT_EQ(editor.TargetText, QStringLiteral("fd_demi2@db_xianj_list1"));

    // The tree still stands on 现金累计表 from the target step, so that becomes the first source; 利润表
    // follows, joined by "+" in the order of the clicks.
    source->click();
    tree->setCurrentItem(Node(tree, QStringLiteral("实际数表"), QStringLiteral("利润表")));
    source->click();
    EXPECT_EQ(editor.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText(),
              QStringLiteral("现金累计表+利润表"));
}

// Gives the suite its instances, one for each entry of testEngines(); a TEST_P added to the suite
// is picked up here too.
INSTANTIATE_TEST_SUITE_P(Engines, MergeFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// Opens the export dialog over two income items of 2009. Figures are stored in 万元 and the context
// is set to 千元, so an exported figure is ten times the stored one.
class ExportFormTest : public StatementFormsTest {
protected:
    void SetUp() override
    {
        StatementFormsTest::SetUp();
        const QStringList cols{QStringLiteral("fd_month1"), QStringLiteral("fd_month3"), QStringLiteral("fd_quarter1")};
        // The quarter is deliberately unequal to the months beside it (1.5 and 2.0 against 4.0),
        // so a sum of months cannot pass for the stored quarter.
        InsertRow(QStringLiteral("db_lir"), kCompanyCode, QStringLiteral("2009"), QStringLiteral("401003"),
                  QStringLiteral("一、营业收入"), QStringLiteral("1"), cols, {1.5, 2.0, 4.0});
        InsertRow(QStringLiteral("db_lir"), kCompanyCode, QStringLiteral("2009"), QStringLiteral("401504"),
                  QStringLiteral("减：营业成本"), QStringLiteral("1"), cols, {0.5, 1.0, 2.0});
        m_context.CurCorpCode = kCompanyCode;
        m_context.CurCorpName = kCompanyName;
        m_context.ApplyShownDefaults();
        m_context.SetMoneyUnit(QStringLiteral("千元"));
        m_form = std::make_unique<StatementExportDialog>(m_company, false, m_context, m_output);
        m_form->show();
        m_form->findChild<QSpinBox *>(QStringLiteral("SpinEdit1"))->setValue(2009);
    }
    QCheckBox *box(int n) const { return m_form->findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(n)); }
    void clickExport() const { m_form->findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click(); }

    // Declared before the dialog that is given it, and so destroyed after it.
    TAnalysisContext m_context;
    std::unique_ptr<StatementExportDialog> m_form;
};

TEST_P(ExportFormTest, ChosenYearAndPeriodsReachTheWorkbook)
{
    auto *companies = m_form->findChild<QComboBox *>(QStringLiteral("ComboBox2"));
    EXPECT_EQ(companies->currentText(), kCompanyName);

    // No statement chosen.
    clickExport();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("请选择表类型"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("提示窗"));
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Error);

    choose(m_form->findChild<QComboBox *>(QStringLiteral("ComboBox3")), QStringLiteral("利润表"));
    box(1)->setChecked(true);
    box(13)->setChecked(true);
    // The cumulative statement greys the quarter; its tick stays and it is still exported.
    choose(m_form->findChild<QComboBox *>(QStringLiteral("ComboBox3")), QStringLiteral("利润表(累计)"));
    EXPECT_FALSE(box(13)->isEnabled());
    choose(m_form->findChild<QComboBox *>(QStringLiteral("ComboBox3")), QStringLiteral("利润表"));
    // Ticked last, but exported between the other two: the workbook's columns follow the order of
    // the periods (1月, 3月, 1季度), not that of the ticks.
    box(3)->setChecked(true);
    // Drops the error about the missing statement, so that the next check sees the export's own
    // message.
    m_messages.clear();
    clickExport();
    ASSERT_EQ(m_opened.size(), 1);
    ExpectExportMessage(m_messages, m_opened.first());
    EXPECT_EQ(m_suggestedNames.first(), QStringLiteral("华兴公司2009利润表.xlsx"));
    EXPECT_EQ(m_context.CurTableName, QStringLiteral("db_lir"));

    const QMap<QString, QString> cells = SheetCells(m_opened.first());
    // The sheet has its title in row 2, the period headers in row 4 and the items from row 5, with
    // names in column A and periods from B.
    EXPECT_EQ(cells.value(QStringLiteral("B2")), QStringLiteral("华兴公司2009利润表"));
    EXPECT_EQ(cells.value(QStringLiteral("B4")), QStringLiteral("1月"));
    EXPECT_EQ(cells.value(QStringLiteral("C4")), QStringLiteral("3月"));
    EXPECT_EQ(cells.value(QStringLiteral("D4")), QStringLiteral("1季度"));
    EXPECT_EQ(cells.value(QStringLiteral("A5")), QStringLiteral("一、营业收入"));
    EXPECT_EQ(cells.value(QStringLiteral("B5")).toDouble(), 15.0) << "stored 万元 in the main window's 千元";
    // Second item, first quarter: 2.0 stored gives 20. Adding its months 0.5 and 1.0 would have
    // given 15.
    EXPECT_EQ(cells.value(QStringLiteral("D6")).toDouble(), 20.0);

    // A year without rows: no workbook, nothing said.
    m_form->findChild<QSpinBox *>(QStringLiteral("SpinEdit1"))->setValue(2008);
    clickExport();
    EXPECT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());
