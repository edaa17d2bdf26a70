// The benchmark windows as a new user meets them after loading the sample: 上市企业比较 and
// 国资委行业标准值比较 from the main window, 数据输入 and 效绩评价 on their own.

#include "export_message.h"
#include "../shell_forms/navigation_fixture.h"
#include "ooxml_probe.h"
#include "widget_driver.h"
#include "xlsx_probe.h"

#include "comparison/benchmark_sample.h"
#include "comparison/forms/comparison_forms_registry.h"
#include "comparison/forms/listed_comparison_dialog.h"
#include "comparison/forms/performance_score_dialog.h"
#include "comparison/performance_score.h"
#include "comparison/forms/sasac_comparison_dialog.h"
#include "comparison/forms/supplementary_entry_dialog.h"
#include "comparison/supplementary_data.h"
#include "indicators/forms/indicator_exports.h"
#include "platform/message_box.h"
#include "sample_company.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QHeaderView>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

void tickFirst(QListWidget *List, const QString &Start)
{
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->text().startsWith(Start)) {
            List->item(i)->setCheckState(Qt::Checked);
            return;
        }
    ADD_FAILURE() << Start.toStdString();
}

QString gridCell(const QTableWidget *Grid, int Row, int Column)
{
    const QTableWidgetItem *item = Grid->item(Row, Column);
    return item ? item->text() : QString();
}

// Whether the grid shows the name of row R while its figures are scrolled: in a row header that
// stays in view, or in a first column that is still inside the viewport.
bool rowNameInView(const QTableWidget *Grid, int R, const QString &Name)
{
    if (Grid->verticalHeader()->isVisible() && Grid->model()->headerData(R, Qt::Vertical).toString() == Name)
        return true;
    const QTableWidgetItem *item = Grid->item(R, 0);
    return item && item->text() == Name && !Grid->isColumnHidden(0)
        && Grid->viewport()->rect().intersects(Grid->visualItemRect(item));
}

} // namespace

class BenchmarkFormsTest : public NavigationTest {
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        RegisterComparisonForms();
        LoadFixtureFolder(ReportFixtureFolder());
        LoadFixtureFolder(TestFixturesDir() + QStringLiteral("/peer_companies"));
        InstallBenchmarkSample(TestFixturesDir() + QStringLiteral("/benchmarks"));
    }
    void TearDown() override
    {
        NavigationTest::TearDown();
    }
    platform::MessageRecorder m_messages;
    QStringList m_opened;
    ExportOpenings m_exports{m_messages, m_opened};
};

TEST_P(BenchmarkFormsTest, ListedAndSasacComparisonsFromTheMainWindow)
{
    MainWindow w;
    w.show();
    clickNode(w, FixtureName);
    QAction *listed = entry(w, "mnuListedCompare");
    ASSERT_TRUE(listed->isEnabled());
    int columns = 0;
    QString revenue;
    {
        ModalDriver<ListedComparisonDialog> drive([&](ListedComparisonDialog &f) {
            tickFirst(f.lbCorp, FixtureName);
            tickFirst(f.lbVocationCorp, QStringLiteral("华远重机"));
            tickFirst(f.lbVocationCorp, QStringLiteral("东联机械"));
            // Checked listed companies gather at the top, the latest first.
            EXPECT_TRUE(f.lbVocationCorp->item(0)->text().startsWith(QStringLiteral("东联机械")));
            tickFirst(f.CheckListYear, QStringLiteral("2012"));
            f.cbTableR->setCurrentIndex(0);
            const QList<QTreeWidgetItem *> found = f.TreeView3->findItems(QStringLiteral("营业收入"), Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty());
            Q_EMIT f.TreeView3->itemDoubleClicked(found[0], 0);
            Q_EMIT f.TreeView3->itemDoubleClicked(found[0], 0);
            EXPECT_EQ(f.TreeView2->topLevelItemCount(), 1);
            // The search: code prefix, then the industry picker's choice.
            f.edtVocationCode->setText(QStringLiteral("6009"));
            f.searchClicked();
            EXPECT_EQ(f.vocationList->DBGrid1->rowCount(), 3);
            f.clearSearchClicked();
            control<QPushButton>(f, "BtnView")->click();
            columns = f.StringGrid1->columnCount();
            revenue = gridCell(f.StringGrid1, 2, 2);
            // A name cut by its column reads whole as a tooltip; a figure that fits has none.
            EXPECT_EQ(f.StringGrid1->item(0, 1)->toolTip(), FixtureName);
            EXPECT_TRUE(f.StringGrid1->item(2, 2)->toolTip().isEmpty());
            control<QPushButton>(f, "BtnWord")->click();
            f.reject();
        });
        listed->trigger();
        EXPECT_TRUE(drive.ran());
    }
    EXPECT_EQ(columns, 1 * 1 + 2 + 1);
    EXPECT_EQ(revenue, QStringLiteral("52800.00"));
    ASSERT_EQ(m_opened.size(), 1);
    const DocxProbe doc = ReadDocxFile(m_opened[0]);
    ASSERT_EQ(doc.tables().size(), 1);

    QAction *sasac = entry(w, "mnuSasacCompare");
    ASSERT_TRUE(sasac->isEnabled());
    QString best;
    int rows = 0;
    {
        ModalDriver<SasacComparisonDialog> drive([&](SasacComparisonDialog &f) {
            QTreeWidgetItem *company = f.Fcorplist->findItems(FixtureName, Qt::MatchExactly | Qt::MatchRecursive).value(0);
            ASSERT_NE(company, nullptr);
            // The first tick counts, also on a row that is not the current one.
            f.Fcorplist->setCurrentItem(nullptr);
            company->setCheckState(0, Qt::Checked);
            tickFirst(f.CheckListYear, QStringLiteral("2012"));
            QTreeWidgetItem *machinery = f.Fhangyelist->findItems(QStringLiteral("（十一)机械工业"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
            ASSERT_NE(machinery, nullptr);
            f.Fhangyelist->setCurrentItem(machinery);
            machinery->setCheckState(0, Qt::Checked);
            EXPECT_EQ(f.sasacIndustryId(), QStringLiteral("42"));
            EXPECT_EQ(f.cbDate->currentText(), QStringLiteral("2012"));
            control<QPushButton>(f, "BtnView")->click();
            rows = f.StringGrid1->rowCount();
            best = gridCell(f.StringGrid1, 1, 3);
            f.reject();
        });
        sasac->trigger();
        EXPECT_TRUE(drive.ran());
    }
    EXPECT_EQ(rows, 9);
    EXPECT_EQ(best, QStringLiteral("15.6"));
}

// The Word exports are named and titled after the companies and period compared, not after the
// company the tree has selected.
TEST_P(BenchmarkFormsTest, ExportsAreNamedAfterWhatTheyCompare)
{
    MainWindow w;
    w.show();
    clickNode(w, QStringLiteral("宏达精密制造有限公司"));
    const QString expected = FixtureName + QStringLiteral("2012年年终");
    const auto export_ = [](QDialog &f) {
        control<QPushButton>(f, "BtnView")->click();
        control<QPushButton>(f, "BtnWord")->click();
        f.reject();
    };
    {
        ModalDriver<ListedComparisonDialog> drive([&](ListedComparisonDialog &f) {
            tickFirst(f.lbCorp, FixtureName);
            tickFirst(f.lbVocationCorp, QStringLiteral("华远重机"));
            tickFirst(f.lbVocationCorp, QStringLiteral("东联机械"));
            tickFirst(f.CheckListYear, QStringLiteral("2012"));
            f.cbTableR->setCurrentIndex(0);
            Q_EMIT f.TreeView3->itemDoubleClicked(f.TreeView3->findItems(QStringLiteral("营业收入"), Qt::MatchExactly).value(0), 0);
            export_(f);
        });
        entry(w, "mnuListedCompare")->trigger();
        EXPECT_TRUE(drive.ran());
    }
    {
        ModalDriver<SasacComparisonDialog> drive([&](SasacComparisonDialog &f) {
            f.Fcorplist->findItems(FixtureName, Qt::MatchExactly | Qt::MatchRecursive).value(0)->setCheckState(0, Qt::Checked);
            tickFirst(f.CheckListYear, QStringLiteral("2012"));
            export_(f);
        });
        entry(w, "mnuSasacCompare")->trigger();
        EXPECT_TRUE(drive.ran());
    }
    ASSERT_EQ(m_opened.size(), 2);
    const QString kinds[] = {QStringLiteral("行业比较"), QStringLiteral("国资委行业标准值比较")};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(QFileInfo(m_opened[i]).fileName(), expected + kinds[i] + QStringLiteral(".docx"));
        const DocxProbe doc = ReadDocxFile(m_opened[i]);
        ASSERT_FALSE(doc.header.isEmpty());
        EXPECT_EQ(doc.header[0].text(), expected + QStringLiteral("财务分析报告"));
        EXPECT_EQ(doc.paragraphs().value(0).text(), expected + QStringLiteral("财务分析报告"));
    }
}

// 2012's 财务费用 came without a number while 营业利润 kept its figure: 成本费用利润率, which sums
// it, has no figure on screen, in the Word file or in the workbook, where it read one over a 0.
TEST_P(BenchmarkFormsTest, AnIndicatorOverALineWithoutANumberIsNotAvailableInTheListedExports)
{
    Tdm::ExecSQL(QStringLiteral("update db_lir set fd_year = null where fd_comcode = ? and fd_date = '2012' and fd_code = '414593'"),
                 {FixtureCode});
    MainWindow w; // writes the company list the window reads
    w.show();
    clickNode(w, FixtureName);
    ListedComparisonDialog f;
    QString saved;
    f.setWorkbookOutput({[&](QWidget *, const QString &Name) { return saved = TestSamplesDir() + u'/' + Name; }});
    f.show();
    tickFirst(f.lbCorp, FixtureName);
    tickFirst(f.lbVocationCorp, QStringLiteral("华远重机"));
    tickFirst(f.CheckListYear, QStringLiteral("2012"));
    f.cbTableR->setCurrentIndex(f.cbTableR->findText(QStringLiteral("常用指标表")));
    for (const char *name : {"流动比率", "成本费用利润率"}) {
        const QList<QTreeWidgetItem *> found = f.TreeView3->findItems(QString::fromUtf8(name), Qt::MatchStartsWith);
        ASSERT_FALSE(found.isEmpty()) << name;
        Q_EMIT f.TreeView3->itemDoubleClicked(found[0], 0);
    }
    control<QPushButton>(f, "BtnView")->click();
    ASSERT_EQ(f.StringGrid1->rowCount(), 4);
    const QString na = QStringLiteral("N/A");
    ASSERT_TRUE(gridCell(f.StringGrid1, 3, 0).startsWith(QStringLiteral("成本费用利润率")));
    EXPECT_EQ(gridCell(f.StringGrid1, 3, 1), na);
    EXPECT_NE(gridCell(f.StringGrid1, 2, 1), na) << "流动比率 reads no 财务费用";
    EXPECT_NE(gridCell(f.StringGrid1, 3, 2), na) << "华远重机 has its 财务费用";

    control<QPushButton>(f, "BtnWord")->click();
    ASSERT_EQ(m_opened.size(), 1);
    const QList<ProbeTable> tables = ReadDocxFile(m_opened[0]).tables();
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables[0].textAt(4, 2), na);
    EXPECT_EQ(tables[0].textAt(3, 2), gridCell(f.StringGrid1, 2, 1));
    control<QPushButton>(f, "Button5")->click();
    ASSERT_FALSE(saved.isEmpty());
    // The grid from row 4: 成本费用利润率's row is the workbook's 7th, the own company column B.
    const QMap<QString, QString> cells = SheetCells(saved);
    EXPECT_EQ(cells.value(QStringLiteral("B7")), na);
    EXPECT_EQ(cells.value(QStringLiteral("B6")), gridCell(f.StringGrid1, 2, 1));
}

// Empty standard-value columns are never left unexplained: an industry only highlighted, not
// ticked, is named; a ticked one without values for the size chosen says so.
TEST_P(BenchmarkFormsTest, SasacComparisonSaysWhyStandardValuesAreEmpty)
{
    MainWindow w; // writes the company list the window reads
    w.show();
    clickNode(w, FixtureName);
    SasacComparisonDialog f;
    f.show();
    QTreeWidgetItem *company = f.Fcorplist->findItems(FixtureName, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(company, nullptr);
    company->setCheckState(0, Qt::Checked);
    tickFirst(f.CheckListYear, QStringLiteral("2012"));
    QTreeWidgetItem *machinery =
        f.Fhangyelist->findItems(QStringLiteral("（十一)机械工业"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(machinery, nullptr);
    const auto standards = [&f] {
        QStringList cells;
        for (int c = 3; c < 8; ++c)
            cells << gridCell(f.StringGrid1, 1, c);
        return cells;
    };
    const auto view = [&f, this] {
        const int before = m_messages.count();
        control<QPushButton>(f, "BtnView")->click();
        return m_messages.count() > before ? m_messages.last().text : QString();
    };

    f.Fhangyelist->setCurrentItem(machinery);
    EXPECT_EQ(view(), QStringLiteral("行业“（十一)机械工业”只是选中，没有勾选，表中没有国资委标准值。请勾选该行业前的方框后再查看。"));
    EXPECT_EQ(standards(), QStringList(5));
    f.Fhangyelist->setCurrentItem(nullptr);
    EXPECT_EQ(view(), QStringLiteral("没有勾选行业，表中没有国资委标准值。请在行业列表中勾选一个行业后再查看。"));

    machinery->setCheckState(0, Qt::Checked);
    EXPECT_EQ(view(), QString());
    EXPECT_EQ(standards().value(0), QStringLiteral("15.6"));

    f.rbSmall->setChecked(true);
    const QString none = view();
    EXPECT_TRUE(none.startsWith(QStringLiteral("行业“")) && none.contains(QStringLiteral("（小型企业，2012年数据）"))
                && none.endsWith(QStringLiteral("没有国资委标准值，表中标准值各列为空。")))
        << none.toStdString();
    EXPECT_EQ(standards(), QStringList(5));
}

// Without the SASAC data the window names the file it cannot read and opens with its trees, no data
// year and no standard values.
TEST_P(BenchmarkFormsTest, SasacComparisonWithoutItsDataNamesTheFile)
{
    ASSERT_TRUE(QFile::remove(SasacDatesPath()));
    SasacComparisonDialog f;
    f.show();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text,
              QStringLiteral("无法读取文件：") + QDir::toNativeSeparators(SasacDatesPath()) + QStringLiteral("（文件不存在）"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("提示窗"));
    EXPECT_EQ(f.cbDate->count(), 0);
    EXPECT_GT(f.Fhangyelist->topLevelItemCount(), 0);
}

// 数据输入 scrolled to its last period column still names every item.
TEST_P(BenchmarkFormsTest, SupplementaryEntryKeepsItemNamesInView)
{
    for (int mode : {0, 1}) {
        SupplementaryEntryDialog f(mode, FixtureCode);
        f.show();
        QApplication::processEvents();
        const QString first = SupplementaryItems(mode).first().Name;
        ASSERT_TRUE(rowNameInView(f.StringGrid1, 1, first)) << mode;
        QScrollBar *across = f.StringGrid1->horizontalScrollBar();
        if (mode == 1) {
            ASSERT_GT(across->maximum(), 0) << "the period columns are wider than the window";
        }
        across->setValue(across->maximum());
        QApplication::processEvents();
        EXPECT_TRUE(rowNameInView(f.StringGrid1, 1, first)) << mode;
        EXPECT_TRUE(rowNameInView(f.StringGrid1, f.StringGrid1->rowCount() - 1, SupplementaryItems(mode).last().Name));
    }
}

TEST_P(BenchmarkFormsTest, SupplementaryEntryAndScoreWindows)
{
    {
        SupplementaryEntryDialog f(0, FixtureCode);
        f.SpinEdit1->setValue(2012);
        EXPECT_EQ(f.StringGrid1->columnCount(), 8);
        f.StringGrid1->item(1, 7)->setText(QStringLiteral("12345"));
        f.saveClicked();
        ASSERT_EQ(m_messages.count(), 1);
        EXPECT_EQ(m_messages.last().text, QStringLiteral("导入成功！"));
        f.SpinEdit1->setValue(2011);
        f.SpinEdit1->setValue(2012);
        EXPECT_EQ(f.StringGrid1->item(1, 7)->text(), QStringLiteral("12345"));
        SupplementaryEntryDialog sasac(1, FixtureCode);
        EXPECT_EQ(sasac.StringGrid1->columnCount(), 20);
    }
    PerformanceScoreDialog f(FixtureCode);
    QString saved;
    f.setWorkbookOutput({[&](QWidget *, const QString &Name) { return saved = TestSamplesDir() + u'/' + Name; }});
    EXPECT_EQ(f.StringGrid1->rowCount(), 22);
    EXPECT_EQ(f.StringGrid1->columnCount(), 8);
    control<QPushButton>(f, "BitBtn2")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("请选择时间！"));
    const int messages = m_messages.count();
    // One chosen time is enough: its prior year is the year before.
    tickFirst(f.CheckListYear, QStringLiteral("2012"));
    f.addTimesClicked();
    ASSERT_EQ(f.ListChosen->count(), 1);
    control<QPushButton>(f, "BitBtn2")->click();
    EXPECT_EQ(m_messages.count(), messages);
    EXPECT_EQ(f.StringGrid1->columnCount(), 16);
    EXPECT_EQ(f.BitBtn1->text(), QStringLiteral("简易"));
    // The sample's every indicator has a value (应收账款周转率 from 应收账款 less 坏账准备).
    for (int row : {1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13, 14, 16, 17, 18, 19}) {
        bool number = false;
        gridCell(f.StringGrid1, row, 3).toDouble(&number);
        EXPECT_TRUE(number) << row << " " << gridCell(f.StringGrid1, row, 3).toStdString();
    }
    EXPECT_EQ(gridCell(f.StringGrid1, 6, 3), QStringLiteral("8.14")); // 23000 / ((2970 + 2680) / 2)
    // Nothing is missing; the zero basic scores are said all the same.
    EXPECT_EQ(f.lblNotes->text(), BasicScoresNote());
    tickFirst(f.CheckListYear, QStringLiteral("2011"));
    f.addTimesClicked();
    EXPECT_EQ(f.ListChosen->count(), 2);
    control<QPushButton>(f, "BitBtn2")->click();
    EXPECT_EQ(f.StringGrid1->columnCount(), 8);
    control<QPushButton>(f, "BitBtn3")->click();
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_TRUE(QFileInfo(saved).isFile()) << saved.toStdString() << " " << m_messages.last().text.toStdString();
}

// A company of the new template has no 固定资产原价: 固定资产成新率 is marked in the table and
// below it, every other indicator is valued, 营业利润率 and 长期资产适合率 from the new items. It has
// entered no supplementary data: the three indicators on them are marked too, not scored as 0.
TEST_P(BenchmarkFormsTest, ScoreWindowOfANewFormatCompany)
{
    LoadFixtureFolder(TestFixturesDir() + QStringLiteral("/new_format_company"));
    PerformanceScoreDialog f(QStringLiteral("200001"));
    QString saved;
    f.setWorkbookOutput({[&](QWidget *, const QString &Name) { return saved = TestSamplesDir() + u'/' + Name; }});
    tickFirst(f.CheckListYear, QStringLiteral("2012"));
    tickFirst(f.CheckListYear, QStringLiteral("2011"));
    f.addTimesClicked();
    control<QPushButton>(f, "BitBtn2")->click();
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.last().text.toStdString();
    ASSERT_EQ(f.StringGrid1->rowCount(), 22);
    const struct {
        int row;
        const char *actual;
    } cases[] = {
        {1, "1.13"},  // 资本增值率 4500 / 4000
        {2, "0.26"},  // 营业利润率 (10200 − 7400 − 100) / 10200
        {3, "0.15"},  // 成本费用利润率 1340 / (7400 + 500 + 760 + 115)
        {10, "2.04"}, // 流动比率 4020 / 1970
        {13, "1.85"}, // 长期资产适合率 (4500 + 1100) / (2700 + 320)
        {17, "无法评价"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gridCell(f.StringGrid1, c.row, 3), QString::fromUtf8(c.actual)) << c.row;
    EXPECT_TRUE(gridCell(f.StringGrid1, 17, 4).isEmpty());
    // Beside the total: how many indicators it leaves out.
    const QString leftOut = QStringLiteral("合计未计入4项无法评价的指标（不良资产比率、资产损失率、计提亏损比率、固定资产成新率）："
                                           "类别修正系数只合计已评价指标的综合修正系数，这些指标按0计，所在类别的修正系数、"
                                           "修正后分数和合计因此偏低。");
    EXPECT_EQ(f.StringGrid1->item(17, 3)->toolTip(), QStringLiteral("报表中没有2012年固定资产原价、2011年固定资产原价"));
    EXPECT_EQ(f.lblNotes->text(), QStringLiteral("不良资产比率无法评价：补充数据中没有2012年不良资产\n"
                                                 "资产损失率无法评价：补充数据中没有2012年资产损失\n"
                                                 "计提亏损比率无法评价：补充数据中没有2012年计提亏损\n"
                                                 "固定资产成新率无法评价：报表中没有2012年固定资产原价、2011年固定资产原价\n")
                                      + leftOut + u'\n' + BasicScoresNote());
    // The workbook carries the notes under the table: the total is not read there as complete.
    control<QPushButton>(f, "BitBtn3")->click();
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(SheetCells(saved).value(QStringLiteral("A31")), leftOut);
    // The category adds the indicators it has: the simple view shows its coefficient.
    control<QPushButton>(f, "BitBtn2")->click();
    EXPECT_FALSE(gridCell(f.StringGrid1, 20, 5).isEmpty());
}

// A year before every standard value: the window says so at once, each indicator keeps its
// value and is marked, and no row is put in a band that zeros would make up.
TEST_P(BenchmarkFormsTest, ScoreWithoutStandardValuesSaysSo)
{
    PerformanceScoreDialog f(FixtureCode);
    tickFirst(f.CheckListYear, QStringLiteral("2011"));
    tickFirst(f.CheckListYear, QStringLiteral("2010"));
    f.addTimesClicked();
    control<QPushButton>(f, "BitBtn2")->click();   // the detailed view
    ASSERT_FALSE(m_messages.isEmpty());
    EXPECT_EQ(m_messages.last().text,
              QStringLiteral("没有找到2011年及以前的效绩评价标准值（db_XiaoJiPara），各指标无法确定所处区段，修正系数和得分均不能计算。"
                             "请先导入评价标准值后再分析。"));
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Warning);
    bool number = false;
    gridCell(f.StringGrid1, 10, 3).toDouble(&number);
    EXPECT_TRUE(number) << "流动比率 keeps its value: " << gridCell(f.StringGrid1, 10, 3).toStdString();
    for (int row : {1, 10, 16}) {
        EXPECT_TRUE(gridCell(f.StringGrid1, row, 4).isEmpty()) << "值所处区段 of row " << row;
        EXPECT_TRUE(gridCell(f.StringGrid1, row, 12).isEmpty()) << "综合修正系数 of row " << row;
    }
    EXPECT_EQ(f.StringGrid1->item(10, 3)->toolTip(), QStringLiteral("没有2011年及以前的评价标准值"));
    EXPECT_TRUE(f.lblNotes->text().startsWith(QStringLiteral("资本增值率无法评价：没有2011年及以前的评价标准值\n")))
        << f.lblNotes->text().toStdString();
    EXPECT_TRUE(f.lblNotes->text().endsWith(BasicScoresNote()));
}

INSTANTIATE_TEST_SUITE_P(Engines, BenchmarkFormsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
