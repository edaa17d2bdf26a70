/*
 * Opens the chart, table and report designers and the viewer from the menu of the main window, and
 * reads the exported documents back with a probe. The first test builds its chart and table
 * through the dialogs; the second stores both definitions directly and goes on to the report and
 * the viewer. A company node is clicked before the menu entries are triggered, so that the forms
 * have a company to work on. ExportOpenings collects the exported files in the order they are
 * made, so the indexes into opened rest on the order of clicks.
 */
#include "export_message.h"
#include "../shell_forms/navigation_fixture.h"

#include "indicators/forms/chart_designer_dialog.h"
#include "indicators/forms/designer_pickers_ui.h"
#include "indicators/forms/indicator_exports.h"
#include "indicators/forms/indicator_forms_registry.h"
#include "indicators/forms/report_composer_dialog.h"
#include "indicators/forms/viewer_dialog.h"
#include "indicators/forms/small_dialogs.h"
#include "indicators/user_defined_store.h"
#include "indicators/forms/table_designer_dialog.h"
#include "ooxml_probe.h"
#include "platform/message_box.h"
#include "shell/forms/office_settings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Makes 利润表 the current table first, because the items are looked up in tw_Source as that table
// fills it. Each item is then double-clicked by emitting the signal, in the order given. The
// search in tw_Source covers top-level nodes only, and an unknown name ends this helper, not the
// calling test.
void chooseItems(DesignerPickers *Pickers, const QStringList &Items)
{
    Pickers->tablelist->setCurrentItem(Pickers->tablelist->findItems(QStringLiteral("利润表"), Qt::MatchExactly | Qt::MatchRecursive)[0]);
    for (const QString &text : Items) {
        const QList<QTreeWidgetItem *> found = Pickers->tw_Source->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        Pickers->tw_Source->setCurrentItem(found[0]);
        Q_EMIT Pickers->tw_Source->itemDoubleClicked(found[0], 0);
    }
}

// Sets the state of each year in the list, so years ticked earlier or by default do not slip in,
// then applies the choice with ck_button.
void chooseYears(DesignerPickers *Pickers, const QStringList &Years)
{
    for (int i = 0; i < Pickers->cybox->count(); ++i)
        Pickers->cybox->item(i)->setCheckState(Years.contains(Pickers->cybox->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    Pickers->ck_button->click();
}

} // namespace

class MainWindowDesignersTest : public NavigationTest {
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        RegisterIndicatorForms();
    }
    platform::MessageRecorder m_messages;
};

TEST_P(MainWindowDesignersTest, ANewUserDesignsAChartAndATableOfTheSampleCompany)
{
    LoadFixtureFolder(ReportFixtureFolder());
    Office = MicrosoftOfficeSuite();
    // Declared before exports, which fills it, and so destroyed after it.
    QStringList opened;
    ExportOpenings exports(m_messages, opened);
    MainWindow w;
    w.show();
    for (const char *name : {"mnuDefineChart", "mnuDefineTable"})
        EXPECT_TRUE(entry(w, name)->isEnabled()) << name;
    clickNode(w, QStringLiteral("华信机械有限公司"));
    const QStringList years{QStringLiteral("2010年"), QStringLiteral("2011年"), QStringLiteral("2012年")};
    {
        ModalDriver<ChartDesignerDialog> chart([&](ChartDesignerDialog &f) {
            chooseItems(f.pickers(), {QStringLiteral("营业收入"), QStringLiteral("营业成本")});
            chooseYears(f.pickers(), years);
            f.RadioButton2->click();
            control<QPushButton>(f, "BitBtn6")->click();
            // One series for each item and one category for each year: two items over three years.
            EXPECT_EQ(f.drawn().Series.size(), 2);
            EXPECT_EQ(f.drawn().Categories(), years);
            control<QPushButton>(f, "BitBtn1")->click();
            control<QPushButton>(f, "BitBtn4")->click();
        });
        entry(w, "mnuDefineChart")->trigger();
        EXPECT_TRUE(chart.ran());
    }
    ASSERT_EQ(opened.size(), 1);
    int pictures = 0;
    for (const ProbeParagraph &p : ReadDocxFile(opened[0]).paragraphs())
        pictures += p.hasDrawing() ? 1 : 0;
    // Both series share one chart, so the document holds a single picture.
    EXPECT_EQ(pictures, 1);
    {
        ModalDriver<TableDesignerDialog> table([&](TableDesignerDialog &f) {
            chooseItems(f.pickers(), {QStringLiteral("营业收入"), QStringLiteral("营业成本")});
            chooseYears(f.pickers(), {QStringLiteral("2011年"), QStringLiteral("2012年")});
            for (int k : {0, 2})
                f.CheckListBox1->item(k)->setCheckState(Qt::Checked);
            // The prompt for the name comes up inside a click below, nested in the designer, so
            // its driver is set up before the buttons are pressed.
            ModalDriver<NamePromptDialog> name([](NamePromptDialog &d) {
                d.Edit1->setText(QStringLiteral("收入成本表"));
                control<QPushButton>(d, "BitBtn1")->click();
            });
            control<QPushButton>(f, "BitBtn6")->click();
            control<QPushButton>(f, "BitBtn1")->click();
        });
        entry(w, "mnuDefineTable")->trigger();
        EXPECT_TRUE(table.ran());
    }
    // Columns are stored as the indexes of the ticked entries, each followed by a comma, so
    // ticking entries 0 and 2 gives "0,2,".
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select Columntype from db_tabledefine where title = ?"), {QStringLiteral("收入成本表")})
                  .asString(0, 0),
              QStringLiteral("0,2,"));
    ASSERT_EQ(opened.size(), 2);
    const QList<ProbeTable> tables = ReadDocxFile(opened[1]).tables();
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables[0].textAt(2, 1), QStringLiteral("营业收入"));
    EXPECT_EQ(tables[0].textAt(3, 3), QStringLiteral("13.19%"));
}

TEST_P(MainWindowDesignersTest, ANewUserComposesAReportOfTheSavedChartAndTable)
{
    LoadFixtureFolder(ReportFixtureFolder());
    Office = MicrosoftOfficeSuite();
    QStringList opened;
    ExportOpenings exports(m_messages, opened);
    // The item is given by its caption, by code and caption joined with an ampersand, and by the
    // database table it comes from.
    const TDesignerItem revenue{QStringLiteral("营业收入"), QStringLiteral("401003&营业收入"), QStringLiteral("db_lir")};
    SaveChartDefinition(QStringLiteral("收入图"), "1", "0", {revenue}, 7);
    SaveTableDefinition(QStringLiteral("收入表"), "0,", {revenue}, 7);
    MainWindow w;
    w.show();
    for (const char *name : {"mnuDefineChartTable", "mnuDefineReport"})
        EXPECT_TRUE(entry(w, name)->isEnabled()) << name;
    clickNode(w, QStringLiteral("华信机械有限公司"));
    QString caption;
    {
        ModalDriver<ReportComposerDialog> composer([&](ReportComposerDialog &f) {
            caption = f.windowTitle();
            // One chart and one table were stored above, so each source lists a single entry.
            // Adding from source 1 and then from source 0 gives the report its two parts.
            for (int source : {1, 0}) {
                f.sources[source]->click();
                ASSERT_EQ(f.tw_Source->topLevelItemCount(), 1);
                Q_EMIT f.tw_Source->itemDoubleClicked(f.tw_Source->topLevelItem(0), 0);
            }
            for (int i = 0; i < f.cybox->count(); ++i)
                f.cybox->item(i)->setCheckState(Qt::Checked);
            control<QPushButton>(f, "ck_button")->click();
            // Accepted as it stands: the callback types no name and just confirms the prompt.
            ModalDriver<NamePromptDialog> name([](NamePromptDialog &d) { control<QPushButton>(d, "BitBtn1")->click(); });
            control<QPushButton>(f, "BitBtn3")->click();
            control<QPushButton>(f, "BitBtn5")->click();
        });
        entry(w, "mnuDefineReport")->trigger();
        EXPECT_TRUE(composer.ran());
    }
    EXPECT_EQ(caption, QStringLiteral("自定义分析报告"));
    EXPECT_EQ(SavedEntryNodes(TSavedKind::Report, QStringLiteral("400001")).size(), 2);
    ASSERT_EQ(opened.size(), 1);
    const DocxProbe doc = ReadDocxFile(opened[0]);
    EXPECT_EQ(doc.tables().size(), 1);
    int pictures = 0;
    for (const ProbeParagraph &p : doc.paragraphs())
        pictures += p.hasDrawing() ? 1 : 0;
    EXPECT_EQ(pictures, 1);
    {
        // The same dialog class serves this entry too, and the window title is what tells the two
        // apart.
        ModalDriver<ReportComposerDialog> composer([&](ReportComposerDialog &f) { caption = f.windowTitle(); });
        entry(w, "mnuDefineChartTable")->trigger();
    }
    EXPECT_EQ(caption, QStringLiteral("自定义图表"));

    // 图表展现 shows both for 2012年 and 2011年 and exports them.
    for (const char *name : {"mnuChartView", "mnuTableView", "mnuChartTableView"})
        EXPECT_TRUE(entry(w, name)->isEnabled()) << name;
    {
        ModalDriver<ViewerDialog> viewer([&](ViewerDialog &f) {
            caption = f.windowTitle();
            for (int i = 0; i < f.cybox->count(); ++i)
                f.cybox->item(i)->setCheckState(f.cybox->item(i)->text() == QStringLiteral("2010年") ? Qt::Unchecked : Qt::Checked);
            control<QPushButton>(f, "ck_button")->click();
            ASSERT_EQ(f.T_Table->topLevelItemCount(), 1);
            f.T_Table->setCurrentItem(f.T_Table->topLevelItem(0));
            // Setting the current item does not emit itemClicked, so the test sends the signal
            // itself.
            Q_EMIT f.T_Table->itemClicked(f.T_Table->topLevelItem(0), 0);
            // The years run from the newest: with 2010年 left out, the first year column is 2012年.
            EXPECT_EQ(f.StringGrid1->item(0, 1)->text(), QStringLiteral("2012年"));
            control<QPushButton>(f, "BitBtn1")->click();
            // Read before the chart's export, which may take the same name within one second.
            ASSERT_EQ(opened.size(), 2);
            EXPECT_EQ(ReadDocxFile(opened[1]).tables().size(), 1);
            ASSERT_EQ(f.T_Chart->topLevelItemCount(), 1);
            f.T_Chart->setCurrentItem(f.T_Chart->topLevelItem(0));
            Q_EMIT f.T_Chart->itemClicked(f.T_Chart->topLevelItem(0), 0);
            EXPECT_EQ(f.drawn().Series.size(), 1);
            control<QPushButton>(f, "BitBtn1")->click();
        });
        entry(w, "mnuChartTableView")->trigger();
        EXPECT_TRUE(viewer.ran());
    }
    EXPECT_EQ(caption, QStringLiteral("图表展现"));
    ASSERT_EQ(opened.size(), 3);
    // BitBtn1 exports what was chosen last, the table into the second file and the chart into the
    // third, which therefore must contain no table.
    EXPECT_EQ(ReadDocxFile(opened[2]).tables().size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, MainWindowDesignersTest, ::testing::ValuesIn(testEngines()), EngineParamName());
