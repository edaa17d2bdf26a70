// The DuPont form on the sample company: periods ticked and unticked, the diagram, colours, the
// export to Word, another company, and the hand-over of the main window's entry.
#include "export_message.h"
#include "shell/forms/exported_file.h"
#include "detail/forms/dupont_form.h"
#include "detail/forms/dupont_forms_registry.h"

#include "../detail/detail_fixture.h"
#include "ooxml_probe.h"
#include "analysis/analysis_context.h"
#include "analysis/statement_snapshot.h"
#include "output/report_output.h"
#include "output/word_writer.h"
#include "platform/home_folder.h"
#include "platform/message_box.h"
#include "shell/current_user.h"
#include "shell/forms/hand_overs.h"
#include "shell/data_module.h"
#include "shell/forms/office_settings.h"
#include "test_database.h"
#include "widget_driver.h"

#include <QScopeGuard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

using namespace dupont;

namespace {

// Drives the DuPont form through its widgets, found by object name, and checks the grid, the
// diagram's labels, the message boxes and the written document against figures of a test database.
// Statements reach the form through a cache: a test that changes stored rows caches them again
// before it builds its form. It then ticks periods, and the grid columns, the diagram and the
// export button follow. The colour chooser, the hand-overs, the office suite and the Word writer
// are state shared by the whole program, so they are put back after each test.
class DuPontFormTest : public DetailDbTest {
protected:
    void SetUp() override
    {
        DetailDbTest::SetUp();
        Office = MicrosoftOfficeSuite();
        CacheGroupStatements({SampleCode}, false);
    }
    void TearDown() override
    {
        // One test sets a chooser that holds a reference to its own local list. It has to go
        // before the next test, or a later click would reach a list that no longer exists.
        SetDuPontColorChooser({});
        ClearHandOvers();
        Office = TOffice{};
        reportOutput().WordWriter.reset();
        DetailDbTest::TearDown();
    }

    // The form hears of the change through the list's own signal, as from a user's tick. Setting
    // the state an item already has signals nothing. A failed ASSERT here leaves only this helper;
    // the calling test goes on.
    static void tick(DuPontForm &Form, const QString &Period, bool On)
    {
        auto *list = control<QListWidget>(Form, "clbx_Date");
        const QList<QListWidgetItem *> found = list->findItems(Period, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << Period.toStdString();
        found[0]->setCheckState(On ? Qt::Checked : Qt::Unchecked);
    }
    // A cell without an item reads as empty text, just like a blank one, so an expected "" holds
    // for both. Row 0 holds the period names and column 0 the captions.
    static QString cell(DuPontForm &Form, int Row, int Column)
    {
        QTableWidgetItem *item = control<QTableWidget>(Form, "Sgd_Value")->item(Row, Column);
        return item ? item->text().trimmed() : QString();
    }
    // Pos is in the widget's own coordinates. Only the press is sent, with no release, and
    // sendEvent returns after it is handled, so the result can be checked on the next line.
    static void click(QWidget *W, QPoint Pos)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(Pos), W->mapToGlobal(QPointF(Pos)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(W, &press);
    }

};

TEST_P(DuPontFormTest, TwoTickedPeriodsGiveTwoColumnsAndTheDiagramOfTheLast)
{
    DuPontForm form({"2010年", "2011年", "2012年"});
    form.show();
    EXPECT_EQ(form.objectName(), "Form19");
    EXPECT_EQ(form.windowTitle(), "杜邦分析图");
    EXPECT_EQ(control<QComboBox>(form, "cbx_Year")->currentText(), "2012年");
    // Twelve months, four quarters, two half-years and the year end make 19.
    EXPECT_EQ(control<QListWidget>(form, "clbx_Date")->count(), 19);
    auto *exportButton = control<QPushButton>(form, "BitBtn1");
    EXPECT_FALSE(exportButton->isEnabled());

    tick(form, "1月", true);
    tick(form, "年终", true);
    auto *grid = control<QTableWidget>(form, "Sgd_Value");
    // An ASSERT, as the cells read below need both period columns: one for the captions and two
    // for the ticks.
    ASSERT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(cell(form, 0, 1), "1月");
    EXPECT_EQ(cell(form, 0, 2), "年终");
    EXPECT_EQ(cell(form, SalesRow, 1), "1277.78");
    EXPECT_EQ(cell(form, SalesRow, 2), "23000.00");
    EXPECT_EQ(cell(form, EquityReturnRow, 2), "36.96%");
    // The sample keeps receivables as 应收账款 113904 less 坏账准备: the net figure the loader
    // derived (3100 − 130), as in every other module; 长期资产 16200 − 8280.
    EXPECT_EQ(cell(form, ReceivablesRow, 2), "2970.00");
    EXPECT_EQ(cell(form, LongTermAssetsRow, 2), "7920.00");
    // The diagram shows one column at a time. After two ticks it is the last, so lab5 equals the
    // sales of column 2, not the 1277.78 of column 1.
    EXPECT_EQ(form.Analysis().ValueText("lab1"), "36.96%");
    EXPECT_EQ(form.Analysis().ValueText("lab5"), "23000.00");
    EXPECT_TRUE(exportButton->isEnabled());

    // Selecting a cell of the first column shows that column.
    grid->setCurrentCell(SalesRow, 1);
    EXPECT_EQ(form.Analysis().ValueText("lab5"), "1277.78");

    // A click on a caption, a value and the background: each group takes the chosen colour.
    QList<QColor> offered{Qt::red, Qt::blue, Qt::yellow};
    // Each click takes the next colour off the list, so the order of the three clicks decides
    // which gets red, blue and yellow. A fourth click would find the list empty.
    SetDuPontColorChooser([&offered](const QColor &, QWidget *) { return std::optional<QColor>(offered.takeFirst()); });
    auto *diagram = control<QWidget>(form, "ScrollBox1");
    click(diagram, DuPontLabels().at(1).Position + QPoint(3, 3)); // 净资产收益率
    click(diagram, DuPontLabels().at(2).Position + QPoint(3, 3)); // its value
    click(diagram, QPoint(5, 250));
    EXPECT_EQ(form.Analysis().LabelColor("Label23"), QColor(Qt::red));
    EXPECT_EQ(form.Analysis().LabelColor("lab13"), QColor(Qt::blue));
    EXPECT_EQ(form.Analysis().Background(), QColor(Qt::yellow));

    // Unticking both: the grid is back to its 23 rows, the diagram empty, no export.
    tick(form, "1月", false);
    // The column left over moves up: 年终 was column 2 and is now column 1.
    EXPECT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(cell(form, 0, 1), "年终");
    tick(form, "年终", false);
    EXPECT_EQ(grid->rowCount(), BaseRowCount);
    // With nothing ticked one empty period column stays beside the captions, so the count is 2
    // here as with one period.
    EXPECT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(cell(form, SalesRow, 1), "");
    EXPECT_EQ(form.Analysis().ValueText("lab1"), "");
    EXPECT_FALSE(exportButton->isEnabled());
}

// A company of large figures: every cell of the grid shows its whole text, none is cut short.
TEST_P(DuPontFormTest, GridColumnsHoldTheirWholeFigures)
{
    Tdm::ExecSQL("update db_lir set fd_year = 1583456789.25 where fd_comcode = ? and fd_date = '2012' and fd_code = '401003'",
                 {SampleCode});
    // SetUp has already cached the old figure; without caching again the form would not show the
    // new one.
    CacheGroupStatements({SampleCode}, false);
    DuPontForm form({"2010年", "2011年", "2012年"});
    form.show();
    tick(form, "年终", true);
    // Makes sure the long figure is really in the grid; with short figures the width check below
    // would prove nothing.
    ASSERT_EQ(cell(form, SalesRow, 1), "1583456789.25");
    auto *grid = control<QTableWidget>(form, "Sgd_Value");
    // Qt's item views keep the focus frame margin plus one pixel free on both sides of a text: a
    // margin of 2 gives 2 × (2 + 1) = 6 pixels. Text wider than the column less this is cut with
    // an ellipsis.
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const QFontMetrics metrics(grid->font());
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (const QTableWidgetItem *item = grid->item(r, c)) {
                EXPECT_LE(metrics.horizontalAdvance(item->text()) + margins, grid->columnWidth(c))
                    << r << ',' << c << ' ' << item->text().toStdString();
            }
}

TEST_P(DuPontFormTest, ExportWritesTheDiagramAndTheGridNamedWithTheFormsYear)
{
    DuPontForm form({"2010年", "2011年", "2012年"});
    form.show();
    // The form starts on the last year offered, 2012年. Choosing another shows that the file name,
    // the headings and the figures follow the box and not the starting year.
    control<QComboBox>(form, "cbx_Year")->setCurrentText("2010年");
    tick(form, "年终", true);
    // Must exist before the click, as it records the boxes shown from here on.
    platform::MessageRecorder recorder;
    control<QPushButton>(form, "BitBtn1")->click();
    ASSERT_EQ(recorder.count(), 2) << "the export's message, and that nothing opens it here";
    const QString shown = recorder.records().first().text;
    ASSERT_TRUE(shown.startsWith("文件已保存：\n")) << shown.toStdString();
    // The box's first line is the announcement and its second the path, so section 1 is the path.
    const QString path = shown.section(u'\n', 1, 1);
    EXPECT_TRUE(recorder.last().text.startsWith("没有找到可以打开此文件的程序。")) << recorder.last().text.toStdString();
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("华信机械有限公司2010年杜邦分析")) << path.toStdString();
    EXPECT_TRUE(path.endsWith(".docx"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(platform::homePath("Files")).absolutePath());

    const DocxProbe doc = ReadDocxFile(path);
    EXPECT_NE(doc.find("华信机械有限公司2010年财务分析报告"), nullptr);
    ASSERT_NE(doc.find("2010年杜邦分析基础数据"), nullptr);
    bool picture = false;
    for (const ProbeParagraph &p : doc.paragraphs())
        picture = picture || p.hasDrawing();
    EXPECT_TRUE(picture);
    const QList<ProbeTable> tables = doc.tables();
    ASSERT_EQ(tables.size(), 1);
    const ProbeTable &grid = tables[0];
    EXPECT_EQ(grid.textAt(1, 1), "项    目");
    EXPECT_EQ(grid.textAt(1, 2), "年终");
    EXPECT_EQ(grid.textAt(NetProfitRow + 1, 1), "净利润");
    // The probe counts rows and columns from 1 and the form's grid from 0, so the form's cell
    // (NetProfitRow, 1) is (NetProfitRow + 1, 2) here.
    EXPECT_EQ(grid.textAt(NetProfitRow + 1, 2), "1792.50");
    EXPECT_EQ(grid.textAt(EquityReturnRow + 1, 2), "28.77%");
    EXPECT_EQ(grid.rows.size(), FirstStatementRow + 15);
    // The grid heading comes after the diagram and before the closing lines.
    EXPECT_LT(doc.indexOf("2010年杜邦分析基础数据"), doc.indexOf(TOutputWord::ClosingLine));

    // One engine is enough to leave a sample document.
    if (GetParam() == appserver::Engine::SQLite) {
        const QString samples = TestSamplesDir() + QStringLiteral("/dupont");
        // QFile::copy neither overwrites a file nor makes a folder, so the old samples are removed
        // and the folder is made anew.
        QDir(samples).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(samples));
        EXPECT_TRUE(QFile::copy(path, samples + u'/' + QFileInfo(path).fileName()));
    }
}

// A month without an income statement keeps its column: N/A where the income is needed, the box
// says so once (not again at the next tick), and the export names it under the grid.
TEST_P(DuPontFormTest, AMonthWithoutItsIncomeStatementShowsNAAndSaysWhy)
{
    // Null is no figure, which is not the same as 0: the month has to count as missing, not as a
    // month without income.
    Tdm::ExecSQL("update db_lir set fd_month5 = null where fd_comcode = ? and fd_date = '2012'", {SampleCode});
    CacheGroupStatements({SampleCode}, false);
    DuPontForm form({"2012年"});
    form.show();
    // Set up before the tick, since ticking itself raises the box.
    platform::MessageRecorder recorder;
    tick(form, "5月", true);
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, "2012年以下期间缺少部分数据，用到这些数据的数值显示为N/A：\n5月：利润表没有数据");
    EXPECT_EQ(cell(form, NetProfitRow, 1), "N/A");
    EXPECT_EQ(cell(form, EquityReturnRow, 1), "N/A");
    // The debt ratio needs the balance sheet alone, so it keeps its figure in the same column.
    EXPECT_NE(cell(form, DebtRatioRow, 1), "N/A");
    EXPECT_EQ(form.Analysis().ValueText("lab1"), "N/A");
    tick(form, "6月", true);
    // 6月 has its income statement and 5月 was already named, so the second tick adds no box.
    EXPECT_EQ(recorder.count(), 1);
    EXPECT_EQ(cell(form, NetProfitRow, 1), "N/A");
    EXPECT_NE(cell(form, NetProfitRow, 2), "N/A");

    control<QPushButton>(form, "BitBtn1")->click();
    // Record 0 is the notice about 5月, so the export's message is record 1. If it were not there,
    // value(1) would give an empty record instead of reading past the end.
    const QString path = recorder.records().value(1).text.section(u'\n', 1, 1);
    const DocxProbe doc = ReadDocxFile(path);
    EXPECT_GT(doc.indexOf("5月：利润表没有数据"), doc.indexOf("2012年杜邦分析基础数据"));
    ASSERT_EQ(doc.tables().size(), 1);
    EXPECT_EQ(doc.tables()[0].textAt(NetProfitRow + 1, 2), "N/A");
}

TEST_P(DuPontFormTest, ForAnotherCompanyTheFormShowsItsFigures)
{
    // Totals made up by their items: an item without a row under a total they do not make up is no 0.
    SetStatementCells("db_zich", "R002", "2012",
                      {{"100100", 500}, {"110100", 500}, {"111001", 500}, {"320100", 200}, {"321001", 200}, {"200100", 300},
                       {"210100", 300}, {"211001", 300}});
    // Sales 400 less 380 leave a profit of 20. On the equity of 200 above that is 10.00%, the same
    // as 20 / 400 × 400 / 500 × 500 / 200.
    SetStatementCells("db_lir", "R002", "2012",
                      {{"440100", 20}, {"430100", 20}, {"420100", 20}, {"401003", 400}, {"401504", 380}});
    // The form is given only the years, so the company comes from the shared context, which has to
    // be changed before the form is built.
    analysisContext().CurCorpCode = "R002";
    CacheGroupStatements({"R002"}, false);
    DuPontForm form({"2012年"});
    form.show();
    tick(form, "年终", true);
    EXPECT_EQ(cell(form, NetProfitRow, 1), "20.00");
    EXPECT_EQ(cell(form, AverageAssetsRow, 1), "500.00");
    EXPECT_EQ(cell(form, EquityReturnRow, 1), "10.00%");
}

TEST_P(DuPontFormTest, TheHandOverOpensTheFormWithTheMainWindowsYears)
{
    // Registered here because TearDown clears the hand-overs after every test.
    RegisterDuPontForms();
    ASSERT_TRUE(HasHandOver("TForm19"));
    QWidget owner;
    auto *years = new QListWidget(&owner);
    // The list is found under the owner by this name, which stands in for the main window's list
    // of years.
    years->setObjectName("cybox");
    years->addItems({"2011年", "2012年"});
    QStringList offered;
    // The form opens modally and RunHandOver returns only when it is closed, so the driver that
    // reads it must be in place beforehand.
    ModalDriver<DuPontForm> driver([&offered](DuPontForm &form) {
        auto *box = control<QComboBox>(form, "cbx_Year");
        for (int i = 0; i < box->count(); ++i)
            offered << box->itemText(i);
        offered << box->currentText();
    });
    THandOverCall call;
    call.Owner = &owner;
    EXPECT_TRUE(RunHandOver("TForm19", call));
    // Shows that the form really opened and the callback read it.
    EXPECT_TRUE(driver.ran());
    // The two years offered, then the current text added last: the form starts on the latest year.
    EXPECT_EQ(offered, QStringList({"2011年", "2012年", "2012年"}));
}

// Runs every test above once for each engine that testEngines gives.
INSTANTIATE_TEST_SUITE_P(Engines, DuPontFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
