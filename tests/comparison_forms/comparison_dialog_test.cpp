#include "export_message.h"
#include "progress_spy.h"
#include "../comparison/comparison_fixture.h"
#include "../shell_forms/navigation_fixture.h"
#include "ooxml_probe.h"
#include "widget_driver.h"

#include "comparison/forms/comparison_chart_window.h"
#include "comparison/forms/comparison_dialog.h"
#include "comparison/forms/comparison_forms_registry.h"
#include "indicators/forms/indicator_exports.h"
#include "platform/home_folder.h"
#include "platform/message_box.h"
#include "shell/company_tree.h"
#include "shell/forms/progress_window.h"
#include "shell/forms/work_progress.h"
#include "analysis/statement_snapshot.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QThread>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

void tickAll(QListWidget *List, const QStringList &Texts)
{
    for (int i = 0; i < List->count(); ++i)
        if (Texts.contains(List->item(i)->text()))
            List->item(i)->setCheckState(Qt::Checked);
}

void pick(QTreeWidget *Tree, const QString &Text)
{
    const QList<QTreeWidgetItem *> found = Tree->findItems(Text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << Text.toStdString();
    Q_EMIT Tree->itemDoubleClicked(found[0], 0);
}

QStringList companyNames()
{
    return {QStringLiteral("华信机械有限公司"), QStringLiteral("宏达精密制造有限公司"), QStringLiteral("东方重工股份有限公司")};
}

// Chooses the three companies, 流动比率 and 营业收入, and the years given.
void choose(ComparisonDialog &f, const QStringList &Years)
{
    tickAll(f.ListBox1, companyNames());
    pick(f.tw_yunsuan, QStringLiteral("流动比率"));
    pick(f.Tw_lir, QStringLiteral("营业收入"));
    tickAll(f.cybox, Years);
}

QString cell(const QTableWidget *Grid, int Row, int Column)
{
    const QTableWidgetItem *item = Grid->item(Row, Column);
    return item ? item->text() : QString();
}

int pictures(const DocxProbe &Doc)
{
    int n = 0;
    for (const ProbeParagraph &p : Doc.paragraphs())
        n += p.hasDrawing() ? 1 : 0;
    return n;
}

} // namespace

class ComparisonDialogTest : public ComparisonDbTest {
protected:
    void SetUp() override
    {
        ComparisonDbTest::SetUp();
        // The company cache the form lists: the three fixture companies.
        dataset::DataSet corps;
        corps.addField(QStringLiteral("corpcode"), dataset::FieldType::String, 20);
        corps.addField(QStringLiteral("CorpName"), dataset::FieldType::String, 100);
        for (const TComparisonCompany &c : Companies())
            corps.appendRow({c.Code, c.Name});
        corps.saveToFile(CorpsCachePath());
        analysisContext().CurCorpName = QStringLiteral("华信机械有限公司");
        Office = MicrosoftOfficeSuite();
    }
    void TearDown() override
    {
        Office = TOffice{};
        ComparisonDbTest::TearDown();
    }
    platform::MessageRecorder m_messages;
    QStringList m_opened;
    ExportOpenings m_exports{m_messages, m_opened};
};

TEST_P(ComparisonDialogTest, CompareSortFilterAndReplaceTheChart)
{
    ComparisonDialog f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("企业间比较"));
    EXPECT_EQ(f.ListBox1->count(), 3);
    choose(f, {});
    EXPECT_EQ(f.cybox->count(), 3);
    EXPECT_EQ(f.cybox->item(0)->text(), QStringLiteral("2012年"));
    tickAll(f.cybox, {QStringLiteral("2012年"), QStringLiteral("2011年")});
    ASSERT_EQ(f.StringGrid1->rowCount(), 7);
    ASSERT_EQ(f.StringGrid1->columnCount(), 5);
    EXPECT_EQ(cell(f.StringGrid1, 2, 2), QStringLiteral("2.31"));
    // One chart window, replaced by the next refresh.
    EXPECT_EQ(f.pnl1->findChildren<ComparisonChartWindow *>().size(), 1);
    control<QPushButton>(f, "btn3")->click();
    EXPECT_EQ(f.pnl1->findChildren<ComparisonChartWindow *>().size(), 1);
    ASSERT_NE(f.chartWindow(), nullptr);
    // 按企业分: one chart per company, the last stays.
    EXPECT_EQ(f.chartWindow()->title(), QStringLiteral("东方重工股份有限公司不同时期多指标比较图"));
    EXPECT_FALSE(f.chartWindow()->picture().isNull());
    // The ratio and the amount each on an axis of its own: one part per unit, one under the other.
    const QList<TChartDescription> parts = f.chartWindow()->parts();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].Title, QStringList{"东方重工股份有限公司不同时期多指标比较图（单位：倍）"});
    EXPECT_EQ(parts[1].Title, QStringList{"东方重工股份有限公司不同时期多指标比较图（单位：万元）"});
    // The indicators along the axis, a series per year.
    EXPECT_EQ(parts[0].Categories(), QStringList{"流动比率"});
    EXPECT_EQ(parts[1].Categories(), QStringList{"营业收入"});
    ASSERT_EQ(parts[0].Series.size(), 2);
    for (int year = 0; year < 2; ++year) {
        EXPECT_LT(parts[0].Series[year].Points[0].Value, 10);
        EXPECT_GT(parts[1].Series[year].Points[0].Value, 1000);
    }
    EXPECT_EQ(f.chartWindow()->Chart1->pixmap().height(), 2 * ComparisonChartSize(2).height());
    // 3D draws the chart again with depth.
    const QImage flatChart = f.chartWindow()->picture();
    f.chartWindow()->chk1->click();
    EXPECT_TRUE(f.chartWindow()->chart().View3D);
    EXPECT_NE(f.chartWindow()->picture(), flatChart);
    f.chartWindow()->chk1->click();
    // 按时间分: one chart per period, the last stays.
    f.chartWindow()->radiobutton6->click();
    EXPECT_EQ(f.chartWindow()->title(), QStringLiteral("2011年年终不同企业多指标对比图"));

    // Ascending by 2012 in the first block, then by the cell of row 5: the revenue block only.
    f.cellSelected(1, 2);
    f.radiobutton1->click();
    EXPECT_EQ(cell(f.StringGrid1, 1, 1), QStringLiteral("东方重工股份有限公司"));
    EXPECT_EQ(cell(f.StringGrid1, 1, 0), QStringLiteral("流动比率"));
    f.cellSelected(5, 2);
    EXPECT_EQ(f.label1->text(), QStringLiteral("营业收入"));
    EXPECT_EQ(cell(f.StringGrid1, 4, 1), QStringLiteral("宏达精密制造有限公司"));
    EXPECT_EQ(cell(f.StringGrid1, 4, 0), QStringLiteral("营业收入"));
    EXPECT_EQ(cell(f.StringGrid1, 1, 1), QStringLiteral("东方重工股份有限公司"));

    // Filter the current ratio above 1.5: 东方重工 (1.09) is unticked, the grid shrinks and the
    // chart leaves it out at once.
    f.cellSelected(1, 2);
    f.combobox1->setCurrentIndex(0);
    f.edit1->setText(QStringLiteral("1.5"));
    control<QPushButton>(f, "btnButton10")->click();
    EXPECT_EQ(f.tickedCompanies().size(), 2);
    EXPECT_EQ(f.StringGrid1->rowCount(), 5);
    ASSERT_NE(f.chartWindow(), nullptr);
    EXPECT_EQ(f.chartWindow()->title(), QStringLiteral("宏达精密制造有限公司不同时期多指标比较图"));
    for (const QImage &picture : f.chartWindow()->exportPictures())
        EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(f.chartWindow()->exportPictures().size(), 2 * 2) << "two companies, two units each";
    for (const TChartDescription &part : f.chartWindow()->parts())
        for (const QString &text : QStringList(part.Title) + part.Categories())
            EXPECT_FALSE(text.contains(QStringLiteral("东方重工"))) << text.toStdString();
    // A condition without a number is refused.
    f.edit1->clear();
    control<QPushButton>(f, "btnButton10")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("请选择要比较的指标,并输入过滤的条件！"));
}

// Ticking or unticking a company recomputes the grid and the chart at once, the years ticked stay;
// with no company left nothing is shown.
TEST_P(ComparisonDialogTest, TheGridAndChartFollowEveryTick)
{
    ComparisonDialog f;
    f.show();
    choose(f, {QStringLiteral("2012年"), QStringLiteral("2011年")});
    const auto gridHas = [&f](const QString &Name) { return !f.StringGrid1->findItems(Name, Qt::MatchExactly).isEmpty(); };
    const QString east = companyNames()[2];
    ASSERT_TRUE(gridHas(east));
    ASSERT_NE(f.chartWindow(), nullptr);
    EXPECT_EQ(f.chartWindow()->title(), east + QStringLiteral("不同时期多指标比较图"));

    f.ListBox1->findItems(east, Qt::MatchExactly)[0]->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(gridHas(east));
    EXPECT_EQ(f.StringGrid1->rowCount(), 5);
    EXPECT_EQ(f.lsbox->count(), 2) << "the years stay ticked";
    ASSERT_NE(f.chartWindow(), nullptr);
    EXPECT_EQ(f.chartWindow()->title(), companyNames()[1] + QStringLiteral("不同时期多指标比较图"));

    f.ListBox1->findItems(east, Qt::MatchExactly)[0]->setCheckState(Qt::Checked);
    EXPECT_TRUE(gridHas(east));
    EXPECT_EQ(f.StringGrid1->rowCount(), 7);
    EXPECT_EQ(cell(f.StringGrid1, 2, 2), QStringLiteral("2.31"));

    for (const QString &name : companyNames())
        f.ListBox1->findItems(name, Qt::MatchExactly)[0]->setCheckState(Qt::Unchecked);
    EXPECT_EQ(f.StringGrid1->rowCount(), 0);
    EXPECT_EQ(f.chartWindow(), nullptr);
    EXPECT_TRUE(m_messages.isEmpty());
}

// A refresh reads the companies' statements once: a year ticked, or a company left out and taken
// back, is computed from the snapshot already written, with the same figures. Short work shows
// neither the progress window nor the wait cursor; work that lasts shows both, and leaves neither.
TEST_P(ComparisonDialogTest, TicksOfYearsReuseTheSnapshotAndLongWorkShowsItsProgress)
{
    ProgressSpy spy;
    const auto restore = qScopeGuard([showAfter = WorkProgress::ShowAfter()] { WorkProgress::SetShowAfter(showAfter); });
    const auto written = [] { return QFileInfo(SnapshotFilePath(TSnapshotKind::Actual)).lastModified(); };
    const QString east = companyNames()[2];

    ComparisonDialog f;
    f.show();
    tickAll(f.ListBox1, companyNames().mid(0, 2));
    pick(f.tw_yunsuan, QStringLiteral("流动比率"));
    pick(f.Tw_lir, QStringLiteral("营业收入"));
    tickAll(f.cybox, {QStringLiteral("2012年")});
    const QDateTime first = written();
    const QString currentRatio = cell(f.StringGrid1, 1, 1);
    EXPECT_EQ(spy.Shown, 0) << "short work";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    QThread::msleep(20);
    tickAll(f.ListBox1, {east}); // a company the snapshot does not hold
    const QDateTime second = written();
    EXPECT_GT(second, first);
    ASSERT_EQ(f.StringGrid1->rowCount(), 3 + 6);
    const QString eastRatio = cell(f.StringGrid1, 3, 1);

    WorkProgress::SetShowAfter(0);
    QThread::msleep(20);
    tickAll(f.cybox, {QStringLiteral("2011年"), QStringLiteral("2010年")});
    f.ListBox1->findItems(east, Qt::MatchExactly)[0]->setCheckState(Qt::Unchecked);
    f.ListBox1->findItems(east, Qt::MatchExactly)[0]->setCheckState(Qt::Checked);
    EXPECT_EQ(written(), second) << "no snapshot written again";
    EXPECT_EQ(f.lsbox->count(), 3);
    ASSERT_EQ(f.StringGrid1->rowCount(), 1 + 3 * 2);
    EXPECT_EQ(cell(f.StringGrid1, 1, 2), currentRatio) << "2012 as computed from the first snapshot";
    EXPECT_EQ(cell(f.StringGrid1, 3, 2), eastRatio);
    EXPECT_GE(spy.Shown, 3);
    EXPECT_TRUE(spy.WaitCursor);
    EXPECT_EQ(FrmBProcess(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(m_messages.isEmpty());
}

// A year ticked while a company is left out is read for it when it is taken back, as a window
// that compares all three from the start reads it: the items its formulas read before are not
// taken for all of them.
TEST_P(ComparisonDialogTest, AYearTickedWithoutACompanyIsReadForItWhenItComesBack)
{
    const QString east = companyNames()[2];
    const QStringList years{QStringLiteral("2012年"), QStringLiteral("2011年")};
    ComparisonDialog f;
    f.show();
    choose(f, {years[0]});
    f.ListBox1->findItems(east, Qt::MatchExactly)[0]->setCheckState(Qt::Unchecked);
    tickAll(f.cybox, {years[1]});
    f.ListBox1->findItems(east, Qt::MatchExactly)[0]->setCheckState(Qt::Checked);

    ComparisonDialog fresh;
    fresh.show();
    choose(fresh, years);
    ASSERT_EQ(f.StringGrid1->rowCount(), 1 + 3 * 2);
    ASSERT_EQ(fresh.StringGrid1->rowCount(), f.StringGrid1->rowCount());
    for (int r = 1; r < f.StringGrid1->rowCount(); ++r)
        for (int c = 1; c < f.StringGrid1->columnCount(); ++c)
            EXPECT_EQ(cell(f.StringGrid1, r, c), cell(fresh.StringGrid1, r, c)) << r << ',' << c;
    EXPECT_NE(cell(f.StringGrid1, 3, 3), QStringLiteral("N/A")) << "东方重工's 2011 current ratio";
    EXPECT_TRUE(m_messages.isEmpty());
}

// The companies the filter unticks no longer limit the years offered at the next tick.
TEST_P(ComparisonDialogTest, FilteredOutCompaniesNoLongerLimitTheYears)
{
    Tdm::ExecSQL(QStringLiteral("delete from db_zich where fd_comcode = ? and fd_date = ?"),
                 {QStringLiteral("100003"), QStringLiteral("2010")});
    ComparisonDialog f;
    f.show();
    choose(f, {QStringLiteral("2012年")});
    ASSERT_EQ(f.cybox->count(), 2);
    // The current ratio above 1.5: 东方重工 (1.09) is unticked.
    f.cellSelected(1, 1);
    f.combobox1->setCurrentIndex(0);
    f.edit1->setText(QStringLiteral("1.5"));
    control<QPushButton>(f, "btnButton10")->click();
    ASSERT_EQ(f.tickedCompanies().size(), 2);
    QListWidgetItem *first = f.ListBox1->findItems(companyNames()[0], Qt::MatchExactly)[0];
    first->setCheckState(Qt::Unchecked);
    first->setCheckState(Qt::Checked);
    EXPECT_EQ(f.cybox->count(), 3);
    EXPECT_EQ(f.StringGrid1->rowCount(), 2 + 6) << "2012 stays ticked";
}

// The month boxes read in calendar order, row by row; no caption is cut by its box or group.
TEST_P(ComparisonDialogTest, PeriodBoxesInCalendarOrderWithWholeCaptions)
{
    ComparisonDialog f;
    f.show();
    const auto captions = [&f](const char *Group) {
        QList<QCheckBox *> boxes = control<QGroupBox>(f, Group)->findChildren<QCheckBox *>();
        std::sort(boxes.begin(), boxes.end(), [](QCheckBox *a, QCheckBox *b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        QStringList texts;
        for (QCheckBox *box : boxes) {
            EXPECT_LE(box->sizeHint().width(), box->width()) << box->text().toStdString();
            EXPECT_LE(box->geometry().right(), box->parentWidget()->width()) << box->text().toStdString();
            texts << box->text();
        }
        return texts;
    };
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("%1月").arg(m, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(captions("GroupBox5"), months);
    EXPECT_EQ(captions("GroupBox4"), QStringList({QStringLiteral("上半年"), QStringLiteral("下半年")}));
    EXPECT_EQ(captions("GroupBox6"),
              QStringList({QStringLiteral("01季度"), QStringLiteral("02季度"), QStringLiteral("03季度"), QStringLiteral("04季度")}));
    EXPECT_EQ(captions("GroupBox3"), QStringList({QStringLiteral("年终")}));
}

TEST_P(ComparisonDialogTest, SchemesSaveLoadAndDelete)
{
    ComparisonDialog f;
    f.show();
    choose(f, {QStringLiteral("2012年")});
    EXPECT_EQ(f.StringGrid1->rowCount(), 9); // three companies and five levels
    f.edit3->setText(QStringLiteral("偿债 能力"));
    f.SpeedButton1->click();
    QList<QRadioButton *> entries = f.RadioGroup2->findChildren<QRadioButton *>();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("偿债 能力"));
    // Saving it again is refused.
    f.edit3->setText(QStringLiteral("偿债 能力"));
    f.SpeedButton1->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("方案名已经存在！"));

    control<QPushButton>(f, "btnButton2")->click();
    EXPECT_EQ(f.Tw_source->topLevelItemCount(), 0);
    entries[0]->click();
    EXPECT_EQ(f.chosenIndicators().size(), 2);
    EXPECT_EQ(f.chosenIndicators()[1].Kind, QStringLiteral("lir"));
    EXPECT_EQ(f.StringGrid1->columnCount(), 3);

    // A second form reads the scheme back from the settings file, then deletes it.
    ComparisonDialog g;
    g.show();
    entries = g.RadioGroup2->findChildren<QRadioButton *>();
    ASSERT_EQ(entries.size(), 1);
    entries[0]->setChecked(true);
    g.SpeedButton2->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("确定要删除选中的模板吗？"));
    EXPECT_TRUE(g.RadioGroup2->findChildren<QRadioButton *>().isEmpty());
    EXPECT_TRUE(LoadSchemes(platform::setupFilePath()).isEmpty());
}

TEST_P(ComparisonDialogTest, MoreThanSixteenPeriodsAreRefused)
{
    ComparisonDialog f;
    f.show();
    choose(f, {QStringLiteral("2012年"), QStringLiteral("2011年")});
    // Two years × (年终 + 7 months) = 16; the eighth month would make 18.
    for (int n = 4; n <= 10; ++n)
        f.periodBoxes[n - 1]->click();
    EXPECT_EQ(f.periodLabels().size(), 16);
    f.periodBoxes[10]->click();
    EXPECT_FALSE(f.periodBoxes[10]->isChecked());
    EXPECT_EQ(f.periodLabels().size(), 16);
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("提示窗"));
}

TEST_P(ComparisonDialogTest, ExportWritesTablesRankingAndCharts)
{
    // The tree has another company selected: the document is named after the comparison.
    analysisContext().CurCorpName = QStringLiteral("新格式示例有限公司");
    ComparisonDialog f;
    f.show();
    choose(f, {QStringLiteral("2012年"), QStringLiteral("2011年")});
    control<QPushButton>(f, "btn2")->click();
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(QFileInfo(m_opened[0]).fileName().startsWith(
        QStringLiteral("华信机械有限公司等3家企业2012年年终财务分析报告（企业间比较-指标图表）")))
        << m_opened[0].toStdString();
    const DocxProbe doc = ReadDocxFile(m_opened[0]);
    ASSERT_EQ(doc.tables().size(), 1);
    EXPECT_EQ(doc.tables()[0].rows.size(), 7);
    EXPECT_NE(doc.find(QStringLiteral("不同企业间多时期多指标比较表")), nullptr);
    // Body paragraphs drop "年终".
    EXPECT_NE(doc.find(QStringLiteral("从流动比率来看,2012年最高的是宏达精密制造有限公司")), nullptr);
    EXPECT_NE(doc.find(QStringLiteral("不同企业多时期多指标对比图")), nullptr);
    // 按企业分: one picture per company and unit.
    EXPECT_EQ(pictures(doc), 3 * 2);
}

// March, which the peers do not keep: their cells read N/A on screen, in the chart and in the Word
// document, and the ranking names them with N/A, not with a ratio of 0.
TEST_P(ComparisonDialogTest, PeersWithoutMarchReadNAOnScreenAndInTheDocument)
{
    ComparisonDialog f;
    f.show();
    choose(f, {QStringLiteral("2012年")});
    f.periodBoxes[5]->click(); // 03月
    f.periodBoxes[0]->click(); // 年终 off
    ASSERT_EQ(f.periodLabels(), QStringList{QStringLiteral("2012年03月")});
    ASSERT_EQ(f.StringGrid1->rowCount(), 3 + 1 + 5);
    const QString ownRatio = cell(f.StringGrid1, 1, 1);
    EXPECT_NE(ownRatio, QStringLiteral("N/A"));
    for (int row : {2, 3})
        for (int column : {1, 2})
            EXPECT_EQ(cell(f.StringGrid1, row, column), QStringLiteral("N/A")) << row << " " << column;
    EXPECT_EQ(cell(f.StringGrid1, 6, 1), cell(f.StringGrid1, 8, 1)) << "the levels of one company's value";
    ASSERT_NE(f.chartWindow(), nullptr);
    for (const TChartDescription &part : f.chartWindow()->parts()) {
        ASSERT_EQ(part.Series.size(), 3);
        EXPECT_TRUE(std::isfinite(part.Series[0].Points[0].Value));
        EXPECT_FALSE(std::isfinite(part.Series[1].Points[0].Value));
        EXPECT_FALSE(std::isfinite(part.Series[2].Points[0].Value));
    }

    control<QPushButton>(f, "btn2")->click();
    ASSERT_EQ(m_opened.size(), 1);
    const DocxProbe doc = ReadDocxFile(m_opened[0]);
    const QList<ProbeTable> tables = doc.tables();
    ASSERT_EQ(tables.size(), 1);
    const ProbeTable &table = tables[0];
    ASSERT_EQ(table.rows.size(), 9);
    EXPECT_EQ(table.rows[1][1].text(), ownRatio);
    for (int row : {2, 3})
        for (int column : {1, 2})
            EXPECT_EQ(table.rows[row][column].text(), QStringLiteral("N/A")) << row << " " << column;
    EXPECT_NE(doc.find(QStringLiteral("只有华信机械有限公司有数值,其流动比率为") + ownRatio
                       + QStringLiteral("；宏达精密制造有限公司、东方重工股份有限公司的流动比率为N/A。")),
              nullptr);
    EXPECT_EQ(pictures(doc), 2) << "one picture per unit";
}

INSTANTIATE_TEST_SUITE_P(Engines, ComparisonDialogTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// The main window's entry, as a new user meets it after loading the sample.
class ComparisonMainWindowTest : public NavigationTest {
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        RegisterComparisonForms();
    }
    platform::MessageRecorder m_messages;
};

TEST_P(ComparisonMainWindowTest, ANewUserComparesTheSampleCompaniesAndExportsToWord)
{
    LoadFixtureFolder(ReportFixtureFolder());
    LoadFixtureFolder(PeerFixtureFolder());
    Office = MicrosoftOfficeSuite();
    QStringList opened;
    ExportOpenings exports(m_messages, opened);
    MainWindow w;
    w.show();
    QAction *compare = entry(w, "mnuCompanyCompare");
    ASSERT_TRUE(compare->isEnabled());
    EXPECT_EQ(compare->text(), QStringLiteral("企业间比较"));
    clickNode(w, QStringLiteral("华信机械有限公司"));
    int rows = 0;
    {
        ModalDriver<ComparisonDialog> drive([&](ComparisonDialog &f) {
            choose(f, {QStringLiteral("2012年"), QStringLiteral("2011年")});
            rows = f.StringGrid1->rowCount();
            f.edit3->setText(QStringLiteral("偿债与收入"));
            f.SpeedButton1->click();
            control<QPushButton>(f, "btn2")->click();
            control<QPushButton>(f, "Button5")->click();
        });
        compare->trigger();
        EXPECT_TRUE(drive.ran());
    }
    EXPECT_EQ(rows, 7);
    EXPECT_EQ(LoadSchemes(platform::setupFilePath()).size(), 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(ReadDocxFile(opened[0]).tables().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ComparisonMainWindowTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// A pie of the comparison marks each slice with its share.
TEST(ComparisonChartPie, MarksEachSliceWithItsShare)
{
    TComparisonChartData data;
    data.Title = QStringLiteral("图");
    data.Kind = 5;
    data.SeriesNames = {QStringLiteral("甲")};
    data.Categories = {QStringLiteral("A"), QStringLiteral("B")};
    data.Data = {{1, 3}};
    const TChartDescription d = ComparisonChartDescription(data, false, {520, 400});
    ASSERT_EQ(d.Series.size(), 1);
    EXPECT_EQ(d.Series[0].Points[0].Mark, QStringLiteral("25 %"));
    EXPECT_EQ(d.Series[0].Points[1].Mark, QStringLiteral("75 %"));
}

// A line over one category (each unit's part holding one indicator, 水平轴 按指标) has no segment:
// each series shows its point with its value, flat and in 3D. Over two categories the lines are
// drawn without points, as chosen.
TEST(ComparisonChartLine, OneCategoryShowsEachPointWithItsValue)
{
    TComparisonChartData data;
    data.Title = QStringLiteral("图");
    data.Kind = 0;
    data.SeriesNames = {QStringLiteral("2012年年终"), QStringLiteral("2011年年终")};
    data.Categories = {QStringLiteral("流动比率")};
    data.Data = {{1.5}, {1.2}};
    const QColor marked(255, 0, 255);
    for (bool view3D : {false, true}) {
        SCOPED_TRACE(view3D ? "3D" : "2D");
        TChartDescription d = ComparisonChartDescription(data, view3D, ComparisonChartSize(2));
        ASSERT_EQ(d.Series.size(), 2);
        d.LegendVisible = false; // only the plot may show the colour
        for (TChartSeries &s : d.Series) {
            EXPECT_TRUE(s.PointersVisible);
            EXPECT_TRUE(s.MarksVisible);
            s.Color = marked;
        }
        const QImage picture = RenderChart(d).convertToFormat(QImage::Format_RGB32);
        int shown = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                shown += picture.pixelColor(x, y) == marked ? 1 : 0;
        EXPECT_GT(shown, 10);
    }
    data.Categories << QStringLiteral("营业收入");
    data.Data = {{1.5, 2.0}, {1.2, 1.8}};
    for (const TChartSeries &s : ComparisonChartDescription(data, false, ComparisonChartSize(1)).Series)
        EXPECT_FALSE(s.PointersVisible || s.MarksVisible);
}
