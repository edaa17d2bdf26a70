/*
 * Follows a user through the main window: building and renaming items, adding a property, writing
 * a formula, and exporting indicators and analyses. The forms work on the company in
 * analysisContext(), which a click on its tree node sets, so tests that need a company click it
 * first. Drivers are nested as the dialogs are: a form's callback sets up the driver for the child
 * dialog it is about to open. Values needed after trigger() returns are copied by the callbacks
 * into variables of the test.
 */
#include "export_message.h"
#include "../shell_forms/navigation_fixture.h"

#include "indicators/forms/add_item_dialog.h"
#include "indicators/forms/analysis_grid_dialog.h"
#include "indicators/forms/formula_editor_dialog.h"
#include "indicators/forms/indicator_output_dialog.h"
#include "indicators/forms/period_panel.h"
#include "indicators/forms/detail_items_dialog.h"
#include "indicators/forms/indicator_exports.h"
#include "indicators/forms/indicator_forms_registry.h"
#include "indicators/forms/item_rename_dialog.h"
#include "indicators/forms/properties_dialog.h"
#include "ooxml_probe.h"
#include "platform/message_box.h"
#include "shell/forms/office_settings.h"
#include "shell/detail_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QTabWidget>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>

namespace {

// Marks depth with one blank at most, so children and deeper nodes look alike. The cast is there
// because QTreeWidgetItemIterator takes a non-const tree; nothing is changed through it.
QStringList Captions(const QTreeWidget *tree)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        out << QString((*it)->parent() ? 1 : 0, u' ') + (*it)->text(0);
    return out;
}

// Takes the first match in tree order. A missing caption fails the test without stopping it, and
// the selection stays as it was.
void SelectCaption(QTreeWidget *tree, const QString &caption)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == caption) {
            tree->setCurrentItem(*it);
            return;
        }
    ADD_FAILURE() << "no node " << caption.toStdString();
}

} // namespace

class MainWindowItemsTest : public NavigationTest {
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        // The sample company, shared by all users.
        m_companies.add(QStringLiteral("100001"), QStringLiteral("华信机械有限公司"), 0, -1);
        RegisterIndicatorForms();
    }
    platform::MessageRecorder m_messages;
};

TEST_P(MainWindowItemsTest, ShownUnderDataManagementForHoldersOfTheRight)
{
    MainWindow w;
    w.show();
    QAction *items = entry(w, "mnuBuildItems");
    EXPECT_TRUE(items->isVisible());
    EXPECT_TRUE(items->isEnabled());
    EXPECT_EQ(items->text(), QStringLiteral("建立项目"));
    // No current company (a user without companies): refused before the editor opens.
    analysisContext().CurCorpCode.clear();
    items->trigger();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("请您新建公司！"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("提示窗"));

    // Without the right the entry is off.
    Tdm::ExecSQL(QStringLiteral("delete from UserRight where userid = ? and rightid in "
                                "(select id from \"right\" where ComponentName = 'mnuBuildItems')"),
                 {CurUser().Bianma});
    // A new window is built after the right was taken away, as the test looks at the state the
    // entry has in a fresh window.
    MainWindow other;
    other.show();
    EXPECT_FALSE(entry(other, "mnuBuildItems")->isEnabled());
}

TEST_P(MainWindowItemsTest, ANewUserBuildsTheItemsOfTheSampleCompany)
{
    MainWindow w;
    w.show();
    clickNode(w, QStringLiteral("华信机械有限公司"));
    // Stops here if the click did not set the company, since the item rows are stored and read
    // under this code.
    ASSERT_EQ(analysisContext().CurCorpCode, QStringLiteral("100001"));

    bool ran = false;
    {
        ModalDriver<DetailItemsDialog> editor([&](DetailItemsDialog &e) {
            ran = true;
            // Below an organisation: the template without the total profit.
            EXPECT_EQ(Captions(e.tvwItem), (QStringList{"销售费用", "管理费用", "财务费用"}));
            // With no node selected the new items go to the top level, next to 销售费用 and the other
            // two.
            e.tvwItem->setCurrentItem(nullptr);
            {
                ModalDriver<AddDetailItemDialog> add([](AddDetailItemDialog &d) {
                    d.CheckBox4->setChecked(true);
                    d.fedname->setPlainText(QStringLiteral("产品A"));
                    control<QPushButton>(d, "BitBtn1")->click();
                });
                control<QPushButton>(e, "BitBtn3")->click();
            }
            // Selecting the revenue half is enough: the name typed without a suffix goes to the
            // pair, so 产品A收入 and 产品A成本 become 产品B收入 and 产品B成本.
            SelectCaption(e.tvwItem, QStringLiteral("产品A收入"));
            {
                ModalDriver<DetailItemRenameDialog> rename([](DetailItemRenameDialog &d) {
                    d.Edit1->setText(QStringLiteral("产品B"));
                    control<QPushButton>(d, "BitBtn1")->click();
                });
                control<QPushButton>(e, "BitBtn6")->click();
            }
            // The properties button works for this table, not for the profit breakdown shown so
            // far.
            e.Cbb_Name->setCurrentIndex(RevenueDetailTable);
            {
                ModalDriver<DetailPropertiesDialog> properties([](DetailPropertiesDialog &d) {
                    d.Edit1->setText(QStringLiteral("数量"));
                    control<QPushButton>(d, "Button11")->click();
                    control<QPushButton>(d, "Button4")->click();
                });
                control<QPushButton>(e, "Button1")->click();
            }
            e.Cbb_Name->setCurrentIndex(ProfitBreakdownTable);
            control<QPushButton>(e, "BitBtn10")->click();
        });
        entry(w, "mnuBuildItems")->trigger();
    }
    ASSERT_TRUE(ran);
    QStringList texts;
    for (const auto &r : m_messages.records())
        texts << r.text;
    // One message for each change, in the order made; switching tables and leaving the editor say
    // nothing.
    EXPECT_EQ(texts, (QStringList{"创建项目完成！", "修改成功！", "增加属性成功！"}));

    ran = false;
    // Opens the editor afresh, so that what it shows comes from the stored rows and not from
    // widgets of the first run.
    ModalDriver<DetailItemsDialog> again([&](DetailItemsDialog &e) {
        ran = true;
        EXPECT_EQ(Captions(e.tvwItem), (QStringList{"销售费用", "管理费用", "财务费用", "产品B收入", "产品B成本"}));
        e.Cbb_Name->setCurrentIndex(RevenueDetailTable);
        ModalDriver<DetailPropertiesDialog> properties([](DetailPropertiesDialog &d) {
            ASSERT_EQ(d.ListBox1->count(), 2);
            EXPECT_EQ(d.ListBox1->item(1)->text(), QStringLiteral("数量"));
            d.reject();
        });
        control<QPushButton>(e, "Button1")->click();
        e.reject();
    });
    entry(w, "mnuBuildItems")->trigger();
    ASSERT_TRUE(ran);
    const dataset::DataSet codes =
        Tdm::OpenSQL(QStringLiteral("select fd_code from db_lirf_list where fd_comcode = '100001' and fd_name like '产品%' order by id"));
    ASSERT_EQ(codes.rowCount(), 2);
    // The pair shares the number 10001, and the letter tells 收入 (p) from 成本 (c). Ordering by id
    // puts the revenue row first, as it was made first.
    EXPECT_EQ(codes.asString(0, 0), QStringLiteral("p10001"));
    EXPECT_EQ(codes.asString(1, 0), QStringLiteral("c10001"));
}

TEST_P(MainWindowItemsTest, IndicatorEntriesOpenTheirFormsWithTheCompanysYears)
{
    // Stores a value for both years in both statement tables, so that the forms have 2011 and 2012
    // to offer.
    for (const char *year : {"2011", "2012"})
        for (const char *table : {"db_zich", "db_lir"})
            SetStatementCells(QString::fromLatin1(table), QStringLiteral("100001"), QString::fromLatin1(year), {{"100100", 1000}});
    MainWindow w;
    w.show();
    for (const char *name : {"mnuWriteIndicator", "mnuOutputIndicator", "mnuTrend", "mnuStructure"})
        EXPECT_TRUE(entry(w, name)->isEnabled()) << name;
    clickNode(w, QStringLiteral("华信机械有限公司"));
    const auto yearsOf = [](const PeriodPanel *panel) {
        QStringList out;
        for (int i = 0; i < panel->cybox->count(); ++i)
            out << panel->cybox->item(i)->text();
        return out;
    };
    QStringList seen;
    {
        ModalDriver<TrendAnalysisDialog> trend([&](TrendAnalysisDialog &f) { seen = yearsOf(f.panel); });
        entry(w, "mnuTrend")->trigger();
    }
    EXPECT_EQ(seen, (QStringList{"2011年", "2012年"}));
    // Emptied so that the count of two below cannot come from the trend form's years.
    seen.clear();
    {
        ModalDriver<StructureAnalysisDialog> structure([&](StructureAnalysisDialog &f) { seen = yearsOf(f.panel); });
        entry(w, "mnuStructure")->trigger();
    }
    EXPECT_EQ(seen.size(), 2);
    QString caption;
    {
        ModalDriver<IndicatorOutputDialog> output([&](IndicatorOutputDialog &f) {
            // Title and name of the open page are joined into one string, so a single comparison
            // checks both: 输出指标 and Tbst_zidy.
            caption = f.windowTitle() + f.PageControl1->currentWidget()->objectName();
        });
        entry(w, "mnuOutputIndicator")->trigger();
    }
    EXPECT_EQ(caption, QStringLiteral("输出指标Tbst_zidy"));
    bool editor = false;
    {
        ModalDriver<FormulaEditorDialog> write([&](FormulaEditorDialog &) { editor = true; });
        entry(w, "mnuWriteIndicator")->trigger();
    }
    EXPECT_TRUE(editor);
}

TEST_P(MainWindowItemsTest, ANewUserWritesOutputsAndAnalysesIndicatorsOfTheSampleCompany)
{
    // The fixture folder brings its own record of company 100001, so the one added in SetUp is
    // removed first.
    Tdm::ExecSQL(QStringLiteral("delete from corp where CorpCode = '100001'"));
    LoadFixtureFolder(ReportFixtureFolder());
    Office = MicrosoftOfficeSuite();
    QStringList opened;
    ExportOpenings exports(m_messages, opened);
    MainWindow w;
    w.show();
    clickNode(w, QStringLiteral("华信机械有限公司"));
    // Searches all levels of the tree, as an item may sit below a group node. The expectation does
    // not stop the lambda, so the return keeps found[0] from reading an empty list.
    const auto pick = [](QTreeWidget *tree, const QString &text) {
        const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_FALSE(found.isEmpty()) << text.toStdString();
        if (found.isEmpty())
            return;
        tree->setCurrentItem(found[0]);
        Q_EMIT tree->itemDoubleClicked(found[0], 0);
    };
    // Gives a state to each year, so earlier ticks do not count, and then applies the choice with
    // ck_button.
    const auto tick = [](PeriodPanel *panel, const QStringList &years) {
        for (int i = 0; i < panel->cybox->count(); ++i)
            panel->cybox->item(i)->setCheckState(years.contains(panel->cybox->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
        control<QPushButton>(*panel, "ck_button")->click();
    };
    {
        ModalDriver<FormulaEditorDialog> write([&](FormulaEditorDialog &f) {
            f.tablelist->setCurrentItem(f.tablelist->findItems(QStringLiteral("利润表"), Qt::MatchExactly | Qt::MatchRecursive)[0]);
            // The order of clicks spells the formula: 利润总额, the division sign, 营业收入. Choosing
            // percent then scales the quotient by 100.
            pick(f.tw_Source, QStringLiteral("利润总额"));
            control<QToolButton>(f, "sbt_div")->click();
            pick(f.tw_Source, QStringLiteral("营业收入"));
            f.edt_name->setText(QStringLiteral("销售利润率"));
            f.rbPercent->setChecked(true);
            control<QPushButton>(f, "BitBtn1")->click();
            control<QPushButton>(f, "BitBtn3")->click();
        });
        entry(w, "mnuWriteIndicator")->trigger();
    }
    ASSERT_EQ(Tdm::OpenSQL(QStringLiteral("select fd_code from db_ZiDingY where fd_name = '销售利润率'")).rowCount(), 1);
    {
        ModalDriver<IndicatorOutputDialog> output([&](IndicatorOutputDialog &f) {
            pick(f.tw_zidingy, QStringLiteral("销售利润率"));
            pick(f.tw_yunsuan, QStringLiteral("流动比率"));
            tick(f.panel, {QStringLiteral("2011年"), QStringLiteral("2012年")});
            control<QPushButton>(f, "BitBtn1")->click();
            control<QPushButton>(f, "BitBtn6")->click();
            control<QPushButton>(f, "BitBtn4")->click();
        });
        entry(w, "mnuOutputIndicator")->trigger();
    }
    ASSERT_EQ(opened.size(), 2);
    // value(0) yields an empty table if the document has none, so the row count fails instead of
    // an index. Three rows are the heading and the two indicators.
    const QList<QList<ProbeCell>> rows = ReadDocxFile(opened[0]).tables().value(0).rows;
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1][0].text(), QStringLiteral("销售利润率"));
    // The quotient 0.15913 becomes 15.913 and is rounded to two decimals; the cell carries no
    // percent sign.
    EXPECT_EQ(rows[1][1].text(), QStringLiteral("15.91"));   // 3660 / 23000 in per cent
    EXPECT_EQ(rows[2][0].text(), QStringLiteral("流动比率"));
    int pictures = 0;
    for (const ProbeParagraph &p : ReadDocxFile(opened[1]).paragraphs())
        pictures += p.hasDrawing() ? 1 : 0;
    // One picture for each of the two indicators picked.
    EXPECT_EQ(pictures, 2);
    for (const char *name : {"mnuTrend", "mnuStructure"}) {
        // The driver names the type both forms share, so the same callback serves the trend and
        // the structure analysis.
        ModalDriver<AnalysisGridDialog> analysis([&](AnalysisGridDialog &f) {
            tick(f.panel, {QStringLiteral("2010年"), QStringLiteral("2011年"), QStringLiteral("2012年")});
            EXPECT_GT(f.rowCount(), 10) << name;
            control<QPushButton>(f, "BitBtn3")->click();
            control<QPushButton>(f, "BitBtn5")->click();
        });
        entry(w, name)->trigger();
    }
    // Two files come from the output form and one from each analysis. The trend runs first, so its
    // file has index 2 and that of the structure index 3.
    ASSERT_EQ(opened.size(), 4);
    EXPECT_TRUE(opened[2].contains(QStringLiteral("趋势分析(环比)指标")));
    EXPECT_TRUE(opened[3].contains(QStringLiteral("结构分析(利润表)指标")));
    EXPECT_EQ(ReadDocxFile(opened[3]).tables().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, MainWindowItemsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
