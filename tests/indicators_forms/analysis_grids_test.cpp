/*
 * Drives the trend and structure analysis windows through their own controls and checks the
 * figures in their grids, the messages they raise and the files they export. The flow is the same
 * throughout: a form is built with the sample years, shown, given periods through its panel, and
 * then read back through cell() or through the written document. The fixture supplies the shared
 * state: the cached statements the forms compute from, the message recorder and the list of opened
 * files. Since both records grow during a test, the indexes into them depend on the order of the
 * exports.
 */
#include "analysis_forms_fixture.h"

#include "indicators/forms/analysis_grid_dialog.h"
#include "indicators/forms/chart_view.h"
#include "indicators/forms/indicator_output_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

using AnalysisGridsTest = AnalysisFormsTest;

namespace {

// Reads one grid row as displayed text, from the name column to the style column. Note that cell()
// takes the column first and the row second.
QStringList rowCells(const AnalysisGridDialog &Form, int Row)
{
    QStringList out;
    for (int c = 0; c < Form.columnCount(); ++c)
        out << Form.cell(c, Row);
    return out;
}

// Finds a data row by the name in column 0, so that expectations do not depend on row positions. A
// missing name adds a non-fatal failure and yields -1, and the calling test carries on with that
// value.
int rowOf(const AnalysisGridDialog &Form, const QString &Name)
{
    // Row 0 holds the headings, so the search starts at 1.
    for (int r = 1; r < Form.rowCount(); ++r)
        if (Form.cell(0, r) == Name)
            return r;
    ADD_FAILURE() << "no row " << Name.toStdString();
    return -1;
}

} // namespace

TEST_P(AnalysisGridsTest, TrendRefusesWithoutPeriodsThenComputesChainAndBaseChanges)
{
    // Fixes the 2011 revenue on which the percentages below rest. With 23,000 for 2012 and 18,000
    // for 2010, the chain changes are 23,000/20,000 = +15.00% and 20,000/18,000 = +11.11%, while
    // against the base year 2010 the 2012 change is 23,000/18,000 = +27.78%.
    SetStatementCells(QStringLiteral("db_lir"), Co, QStringLiteral("2011"), {{"401003", 20000}});
    // SetUp cached the statements before this cell was changed, so they are cached again for the
    // form to compute from the new figure.
    CacheGroupStatements({Co}, false);
    TrendAnalysisDialog form(years());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("趋势分析"));
    EXPECT_EQ(form.PageControl1->currentWidget()->objectName(), QStringLiteral("TabSheet1"));
    // Turning to another page computes that page, which is refused while no period has been added.
    form.PageControl1->setCurrentIndex(1);
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("分析年份不足！"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("指示窗"));
    form.PageControl1->setCurrentIndex(0);
    EXPECT_FALSE(form.exportTable->isEnabled());

    addPeriods(form.panel, years());
    EXPECT_EQ(listed(form.panel->lsbox), (QStringList{"2012年", "2011年", "2010年"}));
    // Three years give two columns of changes: 2010年 has no earlier period in the list to be
    // compared with, so it gets no column.
    EXPECT_EQ(rowCells(form, 0), (QStringList{"指标名称", "2012年", "2011年", "图形样式"}));
    EXPECT_EQ(rowCells(form, rowOf(form, QStringLiteral("营业收入"))), (QStringList{"营业收入", "15.00%", "11.11%", ""}));
    EXPECT_TRUE(form.exportTable->isEnabled() && form.exportCharts->isEnabled());

    // 基期比 with 2010年 as the base.
    form.RadioButton2->click();
    EXPECT_TRUE(form.panel->LsBox1->isVisibleTo(&form));
    // Leaves just the first entry ticked, since the earlier addPeriods call ticked all three years
    // and the base is taken from the ticked entry.
    for (int i = 0; i < form.panel->cybox->count(); ++i)
        form.panel->cybox->item(i)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
    control<QPushButton>(*form.panel, "SpeedButton1")->click();
    EXPECT_EQ(form.panel->basePeriod(), QStringLiteral("2010年"));
    // All three years are ticked again, the base included, to show that the panel itself drops it
    // from the list.
    addPeriods(form.panel, years());
    EXPECT_EQ(listed(form.panel->lsbox), (QStringList{"2012年", "2011年"})) << "the base is left out";
    EXPECT_EQ(rowCells(form, 0), (QStringList{"指标名称", "2012年增长率", "2011年增长率", "图形样式"}));
    EXPECT_EQ(rowCells(form, rowOf(form, QStringLiteral("营业收入"))).mid(1, 2), (QStringList{"27.78%", "11.11%"}));

    // The common indicators of their page, six decimals read.
    form.PageControl1->setCurrentIndex(3);
    // The heading row counts too, so 19 rows mean 18 indicators.
    EXPECT_EQ(form.rowCount(), 19);
    EXPECT_EQ(form.cell(0, 1), QStringLiteral("流动比率"));

    // Removing the last period refuses the computation.
    m_messages.clear();
    // The record was cleared just before, so the message read below must come from this removal
    // and not from the refusal at the start.
    form.panel->lsbox->selectAll();
    control<QPushButton>(*form.panel, "BitBtn2")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("分析年份不足！"));
}

// Every page's tab is in sight, 常用指标 and 自定义指标 too: none waits behind a scroll arrow, in
// the analyses and in 输出指标.
TEST_P(AnalysisGridsTest, EveryPageTabIsInSight)
{
    IndicatorOutputDialog output(QStringLiteral("输出指标"), QStringLiteral("Tbst_zidy"), years());
    output.show();
    // Pending layout events have to be handled first, or the geometry read below could be that of
    // a window not yet laid out.
    QApplication::processEvents();
    const QTabBar *outputBar = output.PageControl1->tabBar();
    for (int i = 0; i < outputBar->count(); ++i)
        EXPECT_TRUE(outputBar->rect().contains(outputBar->tabRect(i))) << outputBar->tabText(i).toStdString();
    EXPECT_GE(output.Tw_source->x(), output.PageControl1->geometry().right());
    EXPECT_LE(output.Tw_source->geometry().right(), output.width());

    TrendAnalysisDialog trend(years());
    StructureAnalysisDialog structure(years());
    // The casts give both pointers the same type, which the braced list needs before the loop can
    // deduce its element type.
    for (AnalysisGridDialog *form : {static_cast<AnalysisGridDialog *>(&trend), static_cast<AnalysisGridDialog *>(&structure)}) {
        form->show();
        QApplication::processEvents();
        const QTabBar *bar = form->PageControl1->tabBar();
        SCOPED_TRACE(form->windowTitle().toStdString());
        for (int i = 0; i < bar->count(); ++i) {
            EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabText(i).toStdString();
            EXPECT_FALSE(bar->tabText(i).contains(QChar(0x2026))) << "elided";
        }
        // QTabBar keeps its scroll buttons as child widgets, so a visible child here means that
        // the tabs did not fit.
        for (const QWidget *arrow : bar->findChildren<QWidget *>())
            EXPECT_FALSE(arrow->isVisible()) << "a scroll arrow shows";
        // The grid stays right of the pages, inside the window.
        EXPECT_GE(form->sjk_dbgrid->x(), form->PageControl1->geometry().right());
        EXPECT_LE(form->sjk_dbgrid->geometry().right(), form->width());
    }
}

TEST_P(AnalysisGridsTest, TrendExportsTheTableToWordAndFromSixPeriodsToAWorkbook)
{
    TrendAnalysisDialog form(years());
    // Must come before the workbook export: it makes the form ask the fixture for a path, which
    // numbers the files book1, book2 and so on in a temporary folder.
    form.setWorkbookOutput(m_workbooks);
    form.show();
    addPeriods(form.panel, years());
    // A chart style chosen over the last column.
    const int row = rowOf(form, QStringLiteral("营业成本"));
    // Here the row comes first and the column second, the reverse of form.cell(). Making the style
    // column current is what brings up the chart style box.
    form.sjk_dbgrid->setCurrentCell(row, form.columnCount() - 1);
    EXPECT_TRUE(form.cb_type->isVisible());
    // Qt emits activated() just for a choice made by the user, so the signal is sent by hand;
    // setting the index from code would not raise it.
    Q_EMIT form.cb_type->activated(0);
    EXPECT_EQ(form.cell(form.columnCount() - 1, row), QStringLiteral("折线图"));

    control<QPushButton>(form, "BitBtn3")->click();
    ASSERT_EQ(m_opened.size(), 1) << m_messages.last().text.toStdString();
    EXPECT_TRUE(m_opened[0].contains(QStringLiteral("华信机械有限公司2012年趋势分析(环比)指标"))) << m_opened[0].toStdString();
    const DocxProbe doc = ReadDocxFile(m_opened[0]);
    ASSERT_EQ(doc.tables().size(), 1);
    const QList<QStringList> cells = tableTexts(doc.tables()[0]);
    EXPECT_EQ(cells[0], (QStringList{"指标名称", "2012年", "2011年"})) << "the style column stays behind";
    EXPECT_EQ(cells.size(), form.rowCount());
    EXPECT_EQ(cells[row], (QStringList{"营业成本", "13.19%", "10.77%"}));
    EXPECT_NE(doc.find(QStringLiteral("------趋势分析(环比)指标")), nullptr);

    // The charts: one per row with a change.
    control<QPushButton>(form, "BitBtn4")->click();
    ASSERT_EQ(m_opened.size(), 2);
    const DocxProbe charts = ReadDocxFile(m_opened[1]);
    // The upper bound is the number of data rows, the heading row taken off.
    EXPECT_GT(drawings(charts), 5);
    EXPECT_LT(drawings(charts), form.rowCount() - 1) << "rows without any change get no chart";
    EXPECT_NE(charts.find(QStringLiteral("＜分析报告完成＞")), nullptr);

    // Six months of 2012: a workbook.
    form.panel->cj_cbbox->setCurrentText(QStringLiteral("月份"));
    addPeriods(form.panel, {QStringLiteral("2012年")},
               {QStringLiteral("01月"), QStringLiteral("02月"), QStringLiteral("03月"), QStringLiteral("04月"), QStringLiteral("05月"),
                QStringLiteral("06月")});
    // Name column, five changes and style column: six months give five comparisons, since 01月 has
    // no month before it in the list. In the workbook the changes therefore fill B to F, from 06月
    // back to 02月, and G stays empty.
    EXPECT_EQ(form.columnCount(), 7);
    control<QPushButton>(form, "BitBtn3")->click();
    ASSERT_EQ(m_workbookNames.size(), 1);
    const QMap<QString, QString> sheet = SheetCells(m_files.filePath(QStringLiteral("book1.xlsx")));
    EXPECT_EQ(sheet.value(QStringLiteral("B2")), QStringLiteral("利润表"));
    EXPECT_EQ(sheet.value(QStringLiteral("A4")), QStringLiteral("指标名称"));
    EXPECT_EQ(sheet.value(QStringLiteral("B4")), QStringLiteral("2012年06月"));
    EXPECT_EQ(sheet.value(QStringLiteral("F4")), QStringLiteral("2012年02月"));
    EXPECT_FALSE(sheet.contains(QStringLiteral("G4"))) << "no style column";
    ASSERT_EQ(m_opened.size(), 3); // the workbook is offered to open like the documents
    EXPECT_EQ(m_opened[2], m_files.filePath(QStringLiteral("book1.xlsx")));
}

TEST_P(AnalysisGridsTest, PictureOutputShowsOneRowInTheChartView)
{
    TrendAnalysisDialog form(years());
    form.show();
    addPeriods(form.panel, years());
    const int row = rowOf(form, QStringLiteral("营业成本"));
    form.sjk_dbgrid->setCurrentCell(row, 1);
    // The view keeps which series shows from one use to the next.
    Form120().showOnlyLine(false);
    bool shown = false;
    // The driver has to exist before the action is triggered, because the modal view holds up the
    // test until it closes. The flag shows that the callback really ran; without it a view that
    // did not open would pass unnoticed.
    ModalDriver<ChartViewDialog> view([&](ChartViewDialog &v) {
        shown = true;
        const TChartDescription chart = v.chart();
        EXPECT_EQ(chart.Title, QStringList{"营业成本"});
        ASSERT_EQ(chart.Series.size(), 1) << "only the bar series shows at first";
        EXPECT_EQ(chart.Series[0].Labels(), (QStringList{"2012年", "2011年"}));
        // The chart carries the percentage as shown in the grid, 13.19, and not the fraction
        // 0.1319.
        EXPECT_NEAR(chart.Series[0].Values()[0], 13.19, 0.001);
        control<QRadioButton>(v, "RadioButton1")->click();
        EXPECT_EQ(v.chart().Series[0].Kind, TChartSeriesKind::Line);
        control<QPushButton>(v, "BitBtn3")->click();
    });
    form.sjk_dbgrid->findChild<QAction *>(QStringLiteral("N1"))->trigger();
    EXPECT_TRUE(shown);
}

TEST_P(AnalysisGridsTest, StructureSharesAndTheirExports)
{
    StructureAnalysisDialog form(years());
    form.show();
    EXPECT_EQ(form.PageControl1->count(), 3);
    // 2011年 is skipped on purpose: a share is worked out within its own period, so both years get
    // a column, unlike in the trend analysis.
    addPeriods(form.panel, {QStringLiteral("2012年"), QStringLiteral("2010年")});
    EXPECT_EQ(rowCells(form, 0), (QStringList{"指标名称", "2012年", "2010年", "图形样式"}));
    // On the income statement page revenue is the whole: a cost of about 16,300 out of 23,000 is
    // 70.87%.
    EXPECT_EQ(rowCells(form, rowOf(form, QStringLiteral("营业成本"))).mid(1, 2), (QStringList{"70.87%", "72.22%"}));
    EXPECT_EQ(rowCells(form, rowOf(form, QStringLiteral("营业收入"))).mid(1, 2), (QStringList{"100.00%", "100.00%"}));

    control<QPushButton>(form, "BitBtn3")->click();
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_opened[0].contains(QStringLiteral("结构分析(利润表)指标")));
    control<QPushButton>(form, "BitBtn4")->click();
    ASSERT_EQ(m_opened.size(), 2);
    EXPECT_TRUE(m_opened[1].endsWith(QStringLiteral("结构分析(利润表)指标(视图).docx")));
    const DocxProbe charts = ReadDocxFile(m_opened[1]);
    EXPECT_GT(drawings(charts), 5);

    // The periods stay in force when the page changes: the balance sheet shares are there without
    // adding them again, now measured against total assets.
    form.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(form.cell(0, 0), QStringLiteral("指标名称"));
    EXPECT_EQ(form.cell(1, rowOf(form, QStringLiteral("资产总计"))), QStringLiteral("100.00%"));
}

// Runs the tests above once per entry of testEngines(); parameterised tests do not run without an
// instantiation.
INSTANTIATE_TEST_SUITE_P(Engines, AnalysisGridsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
