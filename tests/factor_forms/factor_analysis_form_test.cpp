// 加减分析 / 相乘分析 / 相除分析 (FactorAnalysisDialog) driven by its controls: periods, preview on
// the three tabs, the Word report and the saved output choice.
#include "export_message.h"
#include "progress_spy.h"
#include "factor_forms_fixture.h"

#include "factor/forms/factor_analysis_dialog.h"
#include "ooxml_probe.h"
#include "platform/home_folder.h"
#include "shell/forms/check_list.h"
#include "shell/forms/progress_window.h"
#include "shell/forms/work_progress.h"

#include <QApplication>
#include <QScopeGuard>
#include <QCheckBox>
#include <QCursor>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

using platform::MessageRecorder;
using platform::MsgIcon;

namespace {

// These texts double as the keys the helpers match on: choosePeriods ticks a year by comparing its
// whole item text, so "2012" without 年 would tick nothing.
const QStringList Years{"2010年", "2011年", "2012年"};

// Ticks by exact text and skips texts the list lacks, so a wrong text shows up only later, as a
// missing period. It never unticks, so ticks already in the list stay as they are.
void tick(QListWidget *List, const QStringList &Texts)
{
    for (int i = 0; i < List->count(); ++i)
        if (Texts.contains(List->item(i)->text()))
            List->item(i)->setCheckState(Qt::Checked);
}

// Periods of the kind with the years and sub-periods ticked, added to the comparison list.
void choosePeriods(FactorAnalysisDialog &form, const QString &Kind, const QStringList &YearTexts,
                   const QStringList &Subs = {})
{
    // The kind is set before the ticks because the sub-period list starts out disabled and month
    // texts such as 01月 belong to one kind of period.
    control<QComboBox>(form, "cj_cbbox")->setCurrentText(Kind);
    tick(control<QListWidget>(form, "cybox"), YearTexts);
    tick(control<QListWidget>(form, "clbox"), Subs);
    click(form, "ck_button");
}

// Name is a UTF-8 literal taken from the objects the fixture stores.
void chooseObject(FactorAnalysisDialog &form, const char *Name)
{
    auto *tree = control<QTreeWidget>(form, "tw_Source");
    QTreeWidgetItem *item = nodeNamed(tree, QString::fromUtf8(Name));
    tree->setCurrentItem(item);
    // Setting the current item does not emit itemClicked, so the signal is raised by hand to reach
    // the form as a mouse click would.
    Q_EMIT tree->itemClicked(item, 0);
}

// Tab 0 holds the text (Memo1), 1 the chart (Panel1) and 2 the table (StringGrid1). QTabWidget
// signals only a change of index, so asking for the tab already in front triggers nothing in the
// form.
void showTab(FactorAnalysisDialog &form, int Index)
{
    control<QTabWidget>(form, "PageControl1")->setCurrentIndex(Index);
}

// Searches the home folder with its subfolders. Directory iteration has no promised order, so the
// paths are sorted to make lists comparable.
QStringList docxFiles()
{
    QStringList out;
    for (QDirIterator it(platform::homePath(QString()), {QStringLiteral("*.docx")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        out << it.next();
    out.sort();
    return out;
}

// Counts paragraphs that hold a drawing, so two pictures in one paragraph would count as one.
int drawings(const DocxProbe &Doc)
{
    int n = 0;
    for (const ProbeParagraph &p : Doc.paragraphs())
        n += p.hasDrawing() ? 1 : 0;
    return n;
}

} // namespace

// Gives each test three years of income statement figures and four analysis objects: a sum, a
// single item, a product and a quotient. The tests work the dialog through its controls by object
// name and compare what it shows, draws, stores or writes with amounts worked out from these
// figures.
class FactorAnalysisFormTest : public FactorFormTest {
protected:
    void SetUp() override
    {
        // An override replaces the base set-up, so it has to be called here, ahead of the rows
        // this class adds.
        FactorFormTest::SetUp();
        // A cell is in 万元 while the previews expect 元, so 120 here reads as 1,200,000.00 there.
        // The amounts expected below all derive from these three rows; changing one means
        // reworking them.
        SetStatementCells("db_lir", "C1", "2012", {{"401504", 120}, {"414506", 60}, {"401003", 300}});
        SetStatementCells("db_lir", "C1", "2011", {{"401504", 100}, {"414506", 50}, {"401003", 250}});
        SetStatementCells("db_lir", "C1", "2010", {{"401504", 90}, {"414506", 40}, {"401003", 200}});
        const QString cost = QStringLiteral("401504@db_lir<basep>");
        const QString selling = QStringLiteral("414506@db_lir<basep>");
        const QString revenue = QStringLiteral("401003@db_lir<basep>");
        // The codes "10", "20" and "30" match the forms opened with 1, 2 and 3: a form opened with
        // 1 lists just the two "10" objects.
        InsertAnalysisObject(object(QStringLiteral("成本费用"), cost + u'+' + selling,
                                    QStringLiteral("营业成本[￥]<利润表><当期>+销售费用[￥]<利润表><当期>"), "10"));
        InsertAnalysisObject(object(QStringLiteral("营业成本"), cost, QStringLiteral("营业成本[￥]<利润表><当期>"), "10"));
        InsertAnalysisObject(object(QStringLiteral("收入费用积"), revenue + u'*' + selling,
                                    QStringLiteral("营业收入[￥]<利润表><当期>*销售费用[￥]<利润表><当期>"), "20"));
        InsertAnalysisObject(object(QStringLiteral("成本率"), cost + u'/' + revenue,
                                    QStringLiteral("营业成本[￥]<利润表><当期>/营业收入[￥]<利润表><当期>"), "30",
                                    QStringLiteral("7"), QStringLiteral("%")));
    }
};

TEST_P(FactorAnalysisFormTest, AdditivePreviewOnTheThreeTabs)
{
    // Declared before the form so that it is in place when the form draws and outlives it.
    RecordingDrawer drawer;
    MessageRecorder messages;
    FactorAnalysisDialog form(1, Years);
    EXPECT_EQ(form.objectName(), QStringLiteral("frm_yinsu"));
    auto *tree = control<QTreeWidget>(form, "tw_Source");
    ASSERT_EQ(tree->topLevelItemCount(), 2) << "the additive objects only";
    EXPECT_EQ(tree->topLevelItem(0)->toolTip(0), QStringLiteral("营业成本[￥]<利润表><当期>+销售费用[￥]<利润表><当期>"));
    EXPECT_FALSE(control<QListWidget>(form, "clbox")->isEnabled());
    EXPECT_EQ(control<QTabWidget>(form, "PageControl1")->currentIndex(), 1);

    // A refused preview leaves the unit another window (the statement grid) set where it was.
    analysisContext().SetMoneyUnit(QStringLiteral("万元"));
    click(form, "BitBtn2");
    EXPECT_EQ(messages.last().text, QStringLiteral("请选择分析对象"));
    EXPECT_EQ(messages.last().caption, QStringLiteral("提示窗"));
    EXPECT_EQ(messages.last().icon, MsgIcon::Error);
    EXPECT_EQ(analysisContext().MoneyUnitLabel(), QStringLiteral("万元"));
    chooseObject(form, "成本费用");
    choosePeriods(form, QStringLiteral("年终"), {"2012年"});
    click(form, "BitBtn2");
    EXPECT_EQ(messages.last().text, QStringLiteral("至少选择两期时间"));
    EXPECT_EQ(analysisContext().MoneyUnitLabel(), QStringLiteral("万元"));

    // Ticked in either order, the newest year comes first and is the analysis period.
    choosePeriods(form, QStringLiteral("年终"), {"2011年"});
    EXPECT_EQ(ListTexts(control<QListWidget>(form, "lsbox")), (QStringList{"2012年", "2011年"}));
    // Earlier refusals are dropped, so the empty check after the click speaks for this preview
    // alone.
    messages.clear();
    click(form, "BitBtn2");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(form.previewed());
    EXPECT_EQ(analysisContext().PeriodLabels[0], QStringLiteral("2012年"));
    EXPECT_EQ(analysisContext().MoneyUnitLabel(), QStringLiteral("元"));
    ASSERT_EQ(drawer.Requests.size(), 1);
    EXPECT_EQ(drawer.Requests[0].Title, QStringLiteral("成本费用增减因素图"));
    // The recorder's small blue picture is what makes the pixmap non-null: the form has put the
    // drawer's answer on the panel.
    EXPECT_FALSE(control<QLabel>(form, "Panel1")->pixmap().isNull());

    showTab(form, 0); // a standing preview follows the tab
    // 营业成本 goes from 100 to 120, a rise of 20 万元, written as 200,000.00元.
    const QString text = control<QPlainTextEdit>(form, "Memo1")->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("具体来说，以下项目的变动使成本费用增加：营业成本增加200,000.00元，")))
        << text.toStdString();
    showTab(form, 2);
    auto *grid = control<QTableWidget>(form, "StringGrid1");
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("项目"));
    EXPECT_EQ(grid->item(4, 0)->text(), QStringLiteral("合计"));
    // The 2012 total: (120 + 60) × 10000 = 1,800,000.00, between a heading in row 0 and the last
    // row.
    EXPECT_EQ(grid->item(4, 1)->text(), QStringLiteral("1,800,000.00"));
    EXPECT_TRUE(grid->item(1, 1)->textAlignment() & Qt::AlignRight);

    // Another object: the tabs are emptied until its preview.
    chooseObject(form, "营业成本");
    EXPECT_FALSE(form.previewed());
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_TRUE(control<QPlainTextEdit>(form, "Memo1")->toPlainText().isEmpty());
    // One factor: no table and no chart, but its text.
    click(form, "BitBtn2");
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_FALSE(form.previewed());
    // A one-factor object leaves previewed() false, so there is no standing preview to follow the
    // tab; 预览 is pressed again with the text tab in front.
    showTab(form, 0);
    click(form, "BitBtn2");
    EXPECT_TRUE(control<QPlainTextEdit>(form, "Memo1")->toPlainText().startsWith(QStringLiteral("甲公司2012年营业成本为")));
}

// The tabs and pages show the table 预览 computed; 预览 computes it again from the rows as they are
// now. The work runs under the wait cursor, and the progress window shows when it lasts.
TEST_P(FactorAnalysisFormTest, TabsShareThePreviewsTableUnderTheWaitCursorAndProgress)
{
    ProgressSpy spy;
    const int showAfter = WorkProgress::ShowAfter();
    // With no delay even this short calculation brings up the progress window, which the spy can
    // then count.
    WorkProgress::SetShowAfter(0);
    RecordingDrawer drawer;
    FactorAnalysisDialog form(1, Years);
    chooseObject(form, "成本费用");
    choosePeriods(form, QStringLiteral("年终"), {"2011年", "2012年"});
    showTab(form, 2);
    click(form, "BitBtn2");
    auto *grid = control<QTableWidget>(form, "StringGrid1");
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->item(4, 1)->text(), QStringLiteral("1,800,000.00"));
    EXPECT_EQ(spy.Shown, 1);
    EXPECT_TRUE(spy.WaitCursor);
    // Both the window and the override cursor must be gone once the click returns.
    EXPECT_EQ(FrmBProcess(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Changes the stored cost behind the form's back. The detour over tab 0 is needed because tab
    // 2 is already in front and would signal no change.
    SetStatementCells("db_lir", "C1", "2012", {{"401504", 150}});
    showTab(form, 0);
    showTab(form, 2);
    EXPECT_EQ(grid->item(4, 1)->text(), QStringLiteral("1,800,000.00")) << "the preview's table";
    EXPECT_EQ(spy.Shown, 1) << "nothing computed again";
    click(form, "BitBtn2");
    // Now (150 + 60) × 10000; 销售费用 keeps its 60.
    EXPECT_EQ(grid->item(4, 1)->text(), QStringLiteral("2,100,000.00"));
    WorkProgress::SetShowAfter(showAfter);
}

TEST_P(FactorAnalysisFormTest, MultiplicativeChartsPageThroughTheFactorsAndStopAtTheEnds)
{
    RecordingDrawer drawer;
    FactorAnalysisDialog form(2, Years);
    chooseObject(form, "收入费用积");
    choosePeriods(form, QStringLiteral("年终"), {"2010年", "2011年", "2012年"});
    auto *previous = control<QPushButton>(form, "BitBtn3");
    auto *next = control<QPushButton>(form, "BitBtn4");
    // Paging is enabled on the chart tab alone.
    showTab(form, 0);
    EXPECT_FALSE(next->isEnabled());
    showTab(form, 1);
    EXPECT_TRUE(previous->isEnabled() && next->isEnabled());

    // The first series names the factor on the page. last() needs a non-empty list, hence the
    // assertion before its first use.
    const auto shownFactor = [&drawer] { return drawer.Requests.last().SeriesNames.value(0); };
    click(form, "BitBtn2");
    ASSERT_FALSE(drawer.Requests.isEmpty());
    const QString first = shownFactor();
    EXPECT_EQ(drawer.Requests.last().Labels, (QStringList{"2012年", "2011年", "2010年"}));
    // Already on page 0, so going back stays there and shows the same factor.
    click(form, "BitBtn3");
    EXPECT_EQ(FactorAnalysisDialog::chartPageIndex(), 0);
    EXPECT_EQ(shownFactor(), first);
    // Two factors make pages 0 and 1; the second press has nowhere to go and stays on 1.
    click(form, "BitBtn4");
    click(form, "BitBtn4");
    EXPECT_EQ(FactorAnalysisDialog::chartPageIndex(), 1);
    EXPECT_NE(shownFactor(), first);
    EXPECT_EQ(drawer.Requests.last().SeriesNames.value(1), QStringLiteral("收入费用积"));

    // Two money factors: the object in 万元 × 10000, then in 元 × 10000 again.
    EXPECT_EQ(double(drawer.Requests.last().Data.value(1).value(0)), 300.0 * 60 * 10000 * 10000);
    // A new preview starts again from the first factor.
    click(form, "BitBtn2");
    EXPECT_EQ(FactorAnalysisDialog::chartPageIndex(), 0);
}

// Months the income statement holds nothing for give no analysis of zeros ("…均为零"): the form
// says which, and shows nothing.
TEST_P(FactorAnalysisFormTest, MonthsWithoutFiguresAreSaidAndNotAnalysed)
{
    MessageRecorder messages;
    RecordingDrawer drawer;
    FactorAnalysisDialog form(1, Years);
    chooseObject(form, "成本费用");
    // The fixture fills no month columns, so both months are empty; a single message comes, naming
    // the newer one.
    choosePeriods(form, QStringLiteral("月份"), {"2012年"}, {"01月", "02月"});
    click(form, "BitBtn2");
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("2012年02月利润表数据为空，请先输入数据！"));
    EXPECT_TRUE(drawer.Requests.isEmpty());
    EXPECT_TRUE(control<QPlainTextEdit>(form, "Memo1")->toPlainText().isEmpty());
}

TEST_P(FactorAnalysisFormTest, ThirteenMonthsAreCutToTheNewestTwelve)
{
    // The months' own figures (a month without them is refused).
    for (int m = 1; m <= 12; ++m)
        SetStatementCells("db_lir", "C1", "2012", {{"401504", 10}, {"401003", 25}}, QStringLiteral("fd_month%1").arg(m));
    RecordingDrawer drawer;
    FactorAnalysisDialog form(3, Years);
    chooseObject(form, "成本率");
    QStringList months;
    // Padded to two digits, 1 gives 01月, to match the item texts.
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("%1月").arg(m, 2, 10, QLatin1Char('0'));
    choosePeriods(form, QStringLiteral("月份"), {"2011年", "2012年"}, months);
    auto *list = control<QListWidget>(form, "lsbox");
    ASSERT_EQ(list->count(), 24);
    // Two years of twelve months, newest first: 0 to 11 are 2012, 12 is 2011年12月. Removing 13 to
    // 23 leaves thirteen, one over the limit.
    for (int i = 13; i < 24; ++i)
        list->item(i)->setSelected(true);
    click(form, "BitBtn1");
    ASSERT_EQ(list->count(), 13);
    EXPECT_EQ(list->item(12)->text(), QStringLiteral("2011年12月"));

    click(form, "BitBtn2");
    // The month cut off is 2011年12月, which has no figures, yet the preview is not refused: only
    // the twelve kept months count.
    EXPECT_EQ(analysisContext().ComparePeriodCount, 12);
    EXPECT_EQ(analysisContext().PeriodColumns[0], QStringLiteral("fd_month12"));
    EXPECT_EQ(analysisContext().PeriodLabels[11], QStringLiteral("2012年01月"));
    ASSERT_EQ(drawer.Requests.size(), 1);
    EXPECT_EQ(drawer.Requests[0].Labels.size(), 12);
    // This chart runs oldest to newest, while the context's periods, and the labels of the
    // multiplicative chart, run newest first.
    EXPECT_EQ(drawer.Requests[0].Labels.first(), QStringLiteral("2012年01月"));
}

TEST_P(FactorAnalysisFormTest, SaveStoresOneChoicePerPress)
{
    MessageRecorder messages;
    FactorAnalysisDialog form(1, Years);
    click(form, "BitBtn7");
    EXPECT_TRUE(messages.isEmpty()) << "no object chosen";

    chooseObject(form, "成本费用");
    // click() rather than setChecked(), so that the button's clicked signal is sent too.
    control<QRadioButton>(form, "RadioGroup1_2")->click(); // 万元
    control<QCheckBox>(form, "CheckBox2")->setChecked(false);
    click(form, "BitBtn7");
    click(form, "BitBtn7");
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.last().text, QStringLiteral("保存成功！"));
    EXPECT_EQ(messages.last().icon, MsgIcon::Information);
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select contentcode, units, istable, ischart, iscontent, userid from db_contentdefine order by id"));
    // Each press adds a row and overwrites none. Saving needs an object, but neither periods nor a
    // preview.
    ASSERT_EQ(rows.rowCount(), 2);
    // The first std::pair fixes the type for the bare braces after it. Units "2" is the radio
    // button pressed, and the "0" under ischart is the box unticked above.
    for (int r = 0; r < 2; ++r)
        for (const auto &[column, value] : {std::pair{0, "600002"}, {1, "2"}, {2, "1"}, {3, "0"}, {4, "1"}, {5, "7"}})
            EXPECT_EQ(rows.asString(r, column), QString::fromLatin1(value)) << r << "," << column;
}

TEST_P(FactorAnalysisFormTest, WordReportHoldsTheTickedPartsAndAOneFactorObjectItsText)
{
    RecordingDrawer drawer;
    MessageRecorder messages;
    QStringList opened;
    ExportOpenings exports(messages, opened);
    FactorAnalysisDialog form(1, Years);
    chooseObject(form, "成本费用");
    choosePeriods(form, QStringLiteral("年终"), {"2011年", "2012年"});
    // No preview was made: the report button computes the analysis itself.
    click(form, "BitBtn5");
    QStringList files = docxFiles();
    ASSERT_EQ(files.size(), 1);
    // Said, and opened on the user's yes.
    ExpectExportMessage(messages, files[0]);
    EXPECT_EQ(opened, files);
    EXPECT_TRUE(QFileInfo(files[0]).fileName().startsWith(QStringLiteral("甲公司2012年因素分析报告"))) << files[0].toStdString();

    const DocxProbe doc = ReadDocxFile(files[0]);
    EXPECT_TRUE(MalformedParts(doc.parts).isEmpty());
    EXPECT_NE(doc.find(QStringLiteral("甲公司2012年因素分析报告")), nullptr);
    EXPECT_NE(doc.find(QStringLiteral("成本费用")), nullptr) << "the subtitle";
    EXPECT_NE(doc.find(QStringLiteral("具体来说，以下项目的变动使成本费用增加")), nullptr);
    EXPECT_NE(doc.find(QStringLiteral("成本费用表(元)")), nullptr);
    EXPECT_EQ(drawings(doc), 1);
    ASSERT_EQ(doc.tables().size(), 1);
    // The probe counts rows and columns from 1, the grid on the form from 0, so (1, 1) here is the
    // grid's (0, 0).
    EXPECT_EQ(doc.tables()[0].textAt(1, 1), QStringLiteral("项目"));
    EXPECT_EQ(doc.tables()[0].textAt(2, 1), QStringLiteral("营业成本"));
    EXPECT_EQ(doc.tables()[0].textAt(2, 2), QStringLiteral("1,200,000.00"));
    // What was written is shown on the tabs.
    EXPECT_EQ(control<QTableWidget>(form, "StringGrid1")->rowCount(), 5);
    EXPECT_FALSE(control<QPlainTextEdit>(form, "Memo1")->toPlainText().isEmpty());

    // One factor: its text, and the report is finished and saved all the same.
    ASSERT_TRUE(QFile::remove(files[0]));
    // The periods stay chosen when the object changes, so they are not picked again.
    chooseObject(form, "营业成本");
    click(form, "BitBtn5");
    files = docxFiles();
    ASSERT_EQ(files.size(), 1);
    const DocxProbe single = ReadDocxFile(files[0]);
    EXPECT_NE(single.find(QStringLiteral("甲公司2012年营业成本为")), nullptr);
    EXPECT_NE(single.find(QStringLiteral("分析报告完成")), nullptr);
    EXPECT_TRUE(single.tables().isEmpty());
    EXPECT_EQ(drawings(single), 0);
}

// Runs every test above once for each engine testEngines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, FactorAnalysisFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());
