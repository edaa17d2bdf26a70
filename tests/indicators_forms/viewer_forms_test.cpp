/*
 * Saves a table and a chart definition, opens the viewer dialog on them, and checks the grids, the
 * drawn chart and the exported Word documents. Definitions are saved before the dialog is built,
 * and years have to be applied before a definition can be shown. Clicking a tree node then fills
 * the grid or the chart, and BitBtn1 exports what is shown, with the file's path added to
 * m_opened. A second test covers what the table-only and chart-only modes show.
 */
#include "analysis_forms_fixture.h"

#include "indicators/forms/small_dialogs.h"
#include "indicators/forms/viewer_dialog.h"
#include "indicators/user_defined_store.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// The second field joins code and name with an ampersand. The table and the chart definition share
// these two items, so both show the same figures.
const TDesignerItem kViewedRevenue{QStringLiteral("营业收入"), QStringLiteral("401003&营业收入"), QStringLiteral("db_lir")};
const TDesignerItem kViewedCost{QStringLiteral("营业成本"), QStringLiteral("401504&营业成本"), QStringLiteral("db_lir")};

// Years not listed are unticked as well, so the result does not depend on an earlier selection.
// The ticks are applied by the button, not by the change itself.
void viewYears(ViewerDialog &Form, const QStringList &Years)
{
    for (int i = 0; i < Form.cybox->count(); ++i)
        Form.cybox->item(i)->setCheckState(Years.contains(Form.cybox->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    control<QPushButton>(Form, "ck_button")->click();
}

// findItems without Qt::MatchRecursive looks at top-level nodes, so the caption must stand there.
// The click signal is emitted by hand because setCurrentItem does not raise itemClicked. A failed
// ASSERT leaves this helper, not the calling test.
void clickNode(QTreeWidget *Tree, const QString &Caption)
{
    const QList<QTreeWidgetItem *> found = Tree->findItems(Caption, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << Caption.toStdString();
    Tree->setCurrentItem(found[0]);
    Q_EMIT Tree->itemClicked(found[0], 0);
}

QString cell(const QTableWidget *Grid, int Row, int Column)
{
    // QTableWidget returns null for a cell that was never given an item; it reads as empty text
    // here.
    const QTableWidgetItem *item = Grid->item(Row, Column);
    return item ? item->text() : QString();
}

} // namespace

using ViewerFormsTest = AnalysisFormsTest;

TEST_P(ViewerFormsTest, TablesAndChartsOfTheSampleAreShownAndExported)
{
    // The dialog is not passed a user, so the current user gets the same id, 7, under which the
    // definitions are saved.
    CurUser().Id = 7;
    SaveTableDefinition(QStringLiteral("收入成本表"), "0,2,", {kViewedRevenue, kViewedCost}, 7);
    SaveChartDefinition(QStringLiteral("收入成本图"), "1", "0", {kViewedRevenue, kViewedCost}, 7);
    ViewerDialog form(QString(), years());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("图表展现"));
    EXPECT_EQ(form.ComboBox1->itemText(0), QStringLiteral("全部图表"));

    clickNode(form.T_Table, QStringLiteral("收入成本表"));
    EXPECT_EQ(m_messages.last().text, QStringLiteral("分析年份不足！"));
    viewYears(form, years());
    // Periods run from newest to oldest, while the chart's categories further down run from oldest
    // to newest.
    EXPECT_EQ(form.periods(), (QStringList{"2012年", "2011年", "2010年"}));
    clickNode(form.T_Table, QStringLiteral("收入成本表"));
    // Three periods with 实际数 and 增长率: two periods of two columns each.
    ASSERT_EQ(form.StringGrid1->columnCount(), 5);
    EXPECT_EQ(cell(form.StringGrid1, 0, 1), QStringLiteral("2012年"));
    EXPECT_EQ(cell(form.StringGrid1, 0, 3), QStringLiteral("2011年"));
    EXPECT_EQ(cell(form.StringGrid1, 1, 2), QStringLiteral("增长率"));
    EXPECT_EQ(cell(form.StringGrid1, 2, 0), QStringLiteral("营业收入"));
    EXPECT_EQ(cell(form.StringGrid1, 2, 2), QStringLiteral("N/A"));
    EXPECT_EQ(cell(form.StringGrid1, 3, 4), QStringLiteral("10.77%"));

    control<QPushButton>(form, "BitBtn1")->click();
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(QFileInfo(m_opened[0]).fileName().startsWith(QStringLiteral("华信机械有限公司2012年图表展现")));
    EXPECT_EQ(ReadDocxFile(m_opened[0]).tables().size(), 1);

    clickNode(form.T_Chart, QStringLiteral("收入成本图"));
    EXPECT_TRUE(form.P_Chart->isVisible());
    EXPECT_EQ(form.chart().Title, QStringLiteral("收入成本图"));
    ASSERT_EQ(form.drawn().Series.size(), 2);
    EXPECT_EQ(form.drawn().Categories(), (QStringList{"2010年", "2011年", "2012年"}));
    // The 3D button and the popup's 2D entry switch the look of the chart shown.
    const QImage flatChart = form.Chart1->pixmap().toImage();
    form.RadioButton2->click();
    EXPECT_TRUE(form.drawn().View3D);
    EXPECT_NE(form.Chart1->pixmap().toImage(), flatChart);
    // The popup entry must also move the radio button, so that both controls agree on the look.
    form.Chart1->findChild<QAction *>(QStringLiteral("N2D1"))->trigger();
    EXPECT_TRUE(form.RadioButton1->isChecked());
    EXPECT_EQ(form.Chart1->pixmap().toImage(), flatChart);
    // The attached table: actual values per period under the period labels.
    form.T_Chart->findChild<QAction *>(QStringLiteral("N2"))->trigger();
    EXPECT_TRUE(form.Panel5->isVisible());
    EXPECT_EQ(cell(form.StringGrid2, 1, 1), QStringLiteral("实际数"));
    EXPECT_EQ(cell(form.StringGrid2, 2, 1), QStringLiteral("23,000.00"));
    // Renamed, then exported without and with the attached table.
    {
        // trigger() opens the prompt modally, so the driver is set up first.
        ModalDriver<NamePromptDialog> name([](NamePromptDialog &d) {
            d.Edit1->setText(QStringLiteral("新名称"));
            control<QPushButton>(d, "BitBtn1")->click();
        });
        form.Chart1->findChild<QAction *>(QStringLiteral("N1"))->trigger();
    }
    EXPECT_EQ(form.drawn().Title, QStringList{QStringLiteral("新名称")});
    control<QPushButton>(form, "BitBtn1")->click();
    ASSERT_EQ(m_opened.size(), 2);
    EXPECT_EQ(drawings(ReadDocxFile(m_opened[1])), 1);
    EXPECT_TRUE(ReadDocxFile(m_opened[1]).tables().isEmpty());
    // The table joins the export through this box. The export before it had the chart alone,
    // although the attached table had been opened.
    form.CheckBox1->setChecked(true);
    control<QPushButton>(form, "BitBtn1")->click();
    ASSERT_EQ(m_opened.size(), 3);
    const DocxProbe withTable = ReadDocxFile(m_opened[2]);
    EXPECT_EQ(drawings(withTable), 1);
    EXPECT_EQ(withTable.tables().size(), 1);
    // The caption keeps the definition's saved name, although the drawn title is now 新名称.
    EXPECT_NE(withTable.find(QStringLiteral("收入成本图 - 附属表")), nullptr);
}

TEST_P(ViewerFormsTest, TheModesShowTheirTrees)
{
    ViewerDialog tables(QStringLiteral("表展现"), years());
    // isVisible() is false for every child of a window that is not shown, so the checks for hidden
    // trees mean something only after show().
    tables.show();
    EXPECT_EQ(tables.windowTitle(), QStringLiteral("表展现"));
    EXPECT_FALSE(tables.T_Chart->isVisible());
    EXPECT_TRUE(tables.P_SGrid->isVisible());
    EXPECT_EQ(tables.ComboBox1->itemText(0), QStringLiteral("全部表"));
    ViewerDialog charts(QStringLiteral("图展现"), years());
    charts.show();
    EXPECT_FALSE(charts.T_Table->isVisible());
    EXPECT_TRUE(charts.P_Chart->isVisible());
    EXPECT_EQ(charts.ComboBox1->itemText(0), QStringLiteral("全部图"));
    // Nothing chosen: an export begins no document.
    control<QPushButton>(charts, "BitBtn1")->click();
    EXPECT_TRUE(m_opened.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ViewerFormsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
