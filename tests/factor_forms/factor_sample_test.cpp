// The factor analysis as a new user meets it on the sample company: logged in as the
// administrator, 华信机械有限公司 chosen in the real main window, 成本费用 built under 文字设置 →
// 加减定义 from 利润表's cost and expense items, then analysed under 文字应用 → 加减分析 for 2012年
// against 2011年 on the three tabs and written to Word. The report is left in the build folder
// for a person to open.
#include "export_message.h"
#include "factor_forms_fixture.h"

#include "../shell_forms/forms_fixture.h"
#include "exhibits/charts/chart_host.h"
#include "factor/forms/factor_analysis_dialog.h"
#include "factor/forms/factor_forms_registry.h"
#include "factor/forms/object_definition_dialog.h"
#include "ooxml_probe.h"
#include "platform/home_folder.h"
#include "shell/current_company.h"
#include "shell/forms/hand_overs.h"
#include "shell/forms/main_window.h"

#include <QScopeGuard>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

// Runs on the full sample data instead of company C1, so it has its own SetUp and does not derive
// from FactorFormTest. The parameter is the database engine.
class FactorSampleTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        LoadFixtureFolder(ReportFixtureFolder());
        InitProgramGlobals();
        // The suite goes into the settings file while the Office global is left blank; the test
        // sets the global itself before the analysis form is opened.
        WriteOfficeSection(SetupFilePath, MicrosoftOfficeSuite());
        Office = TOffice{};
        analysisContext() = TAnalysisContext{};
        CurGroupCom().reset();
        ClearHandOvers();
        // The administrator is looked up by login name, so the test does not depend on the id in
        // the fixture data. The table name is quoted because user is a reserved word in SQL.
        LogInAsAdministrator(
            int(Tdm::OpenSQL(QStringLiteral("select id from \"user\" where bianma = 'admin'")).asInteger(0, 0)));
        RegisterFactorForms();
        ConnectTableCharts();
    }
    void TearDown() override
    {
        // The drawer, the hand-overs and the chosen company are global to the process, so they are
        // emptied here and the next test starts without them. The database goes last.
        SetChartDrawer({});
        ClearHandOvers();
        CurGroupCom().reset();
        Office = TOffice{};
        analysisContext() = TAnalysisContext{};
        CurUser() = FuserInf{};
        m_db.reset();
    }

    // An ASSERT in this helper leaves only the helper, not the calling test. The caller therefore
    // checks CurCorpCode right afterwards, which also shows that the click really reached the
    // company.
    static void selectCompany(MainWindow &w, const QString &Caption)
    {
        auto *tree = w.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem *item = nodeNamed(tree, Caption);
        ASSERT_NE(item, nullptr);
        // visualItemRect gives a usable rectangle only for an item that is laid out and in view,
        // so the tree is scrolled and pending events are handled before the click position is
        // taken.
        tree->scrollToItem(item);
        QApplication::processEvents();
        clickAt(tree->viewport(), tree->visualItemRect(item).center());
    }

    std::unique_ptr<TestDatabase> m_db;
};

TEST_P(FactorSampleTest, CostsAndExpensesDefinedAnalysedAndWrittenToWord)
{
    // Declared before exports, which is given both messages and opened, so that the two are
    // destroyed after it.
    platform::MessageRecorder messages;
    QStringList opened;
    ExportOpenings exports(messages, opened);
    MainWindow w;
    w.show();
    selectCompany(w, QStringLiteral("华信机械有限公司"));
    ASSERT_EQ(analysisContext().CurCorpCode, QStringLiteral("100001"));

    QAction *define = w.findChild<QAction *>(QStringLiteral("adddefine"));
    QAction *analyse = w.findChild<QAction *>(QStringLiteral("addanalyse"));
    ASSERT_TRUE(define && analyse);
    for (const char *name : {"adddefine", "muldefine", "chudefine", "addanalyse", "mulanalyse", "chuanalyse"})
        EXPECT_TRUE(w.findChild<QAction *>(QLatin1String(name))->isEnabled()) << name;

    // The driver has to exist before the action is triggered, because its function runs on the
    // dialog while trigger() is still under way. ran() afterwards proves that the dialog came up
    // at all.
    ModalDriver<ObjectDefinitionDialog> defining([](ObjectDefinitionDialog &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("加减定义"));
        auto *tables = control<QTreeWidget>(form, "tablelist");
        auto *factors = control<QTreeWidget>(form, "tw_Source");
        // The list is chosen first, since the factors looked up below are those shown for 利润表.
        tables->setCurrentItem(nodeNamed(tables, QStringLiteral("利润表")));
        bool first = true;
        for (const char *item : {"营业成本", "销售费用", "管理费用", "财务费用"}) {
            // An operator goes between two factors but not before the first: four factors take
            // three clicks on plus, as the three plus signs in the expected coded formula show.
            if (!first)
                click(form, "BitBtn4");
            first = false;
            QTreeWidgetItem *node = nodeNamed(factors, QString::fromUtf8(item));
            factors->setCurrentItem(node);
            // Making a node current does not count as a double click, so the signal that adds the
            // factor is sent by hand.
            Q_EMIT factors->itemDoubleClicked(node, 0);
        }
        control<QLineEdit>(form, "edt_name")->setText(QStringLiteral("成本费用"));
        click(form, "BitBtn1");
        click(form, "BitBtn3");
    });
    define->trigger();
    ASSERT_TRUE(defining.ran());
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
    // The first object saved on this data gets the code 600002, and the test finds it by that
    // code.
    const std::optional<TAnalysisObject> object = FindAnalysisObject(QStringLiteral("600002"));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->CodedFormula, QStringLiteral("401504@db_lir<basep>+414506@db_lir<basep>+414502@db_lir<basep>+"
                                                   "414593@db_lir<basep>"));

    Office = MicrosoftOfficeSuite();
    QString memo;
    int gridRows = 0;
    bool picture = false;
    // The form is gone once trigger() returns, so what is checked later is copied into the locals
    // captured by reference.
    ModalDriver<FactorAnalysisDialog> analysing([&](FactorAnalysisDialog &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("加减分析"));
        auto *tree = control<QTreeWidget>(form, "tw_Source");
        tree->setCurrentItem(nodeNamed(tree, QStringLiteral("成本费用")));
        auto *years = control<QListWidget>(form, "cybox");
        for (int i = 0; i < years->count(); ++i)
            if (years->item(i)->text() == u"2012年" || years->item(i)->text() == u"2011年")
                years->item(i)->setCheckState(Qt::Checked);
        click(form, "ck_button");
        click(form, "BitBtn2");
        // Taken straight after the analysis has run, before the tab is changed.
        picture = !control<QLabel>(form, "Panel1")->pixmap().isNull();
        control<QTabWidget>(form, "PageControl1")->setCurrentIndex(0);
        memo = control<QPlainTextEdit>(form, "Memo1")->toPlainText();
        control<QTabWidget>(form, "PageControl1")->setCurrentIndex(2);
        gridRows = control<QTableWidget>(form, "StringGrid1")->rowCount();
        click(form, "BitBtn5");
        click(form, "BitBtn6");
    });
    analyse->trigger();
    ASSERT_TRUE(analysing.ran());
    EXPECT_TRUE(picture);
    EXPECT_TRUE(memo.startsWith(QStringLiteral("华信机械有限公司2012年成本费用为"))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("总的来说，使成本费用"))) << memo.toStdString();
    // Four factors plus one subtotal plus one total make six rows; a header row may come on top,
    // hence at least six.
    EXPECT_GE(gridRows, 6) << "four factors, a subtotal and the total";

    QStringList documents;
    for (QDirIterator it(platform::homePath(QString()), {QStringLiteral("*.docx")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        documents << it.next();
    // Exactly one report may lie anywhere below the home folder. The ASSERT also protects the uses
    // of documents[0] that follow.
    ASSERT_EQ(documents.size(), 1);
    ExpectExportMessage(messages, documents[0]);
    const DocxProbe doc = ReadDocxFile(documents[0]);
    EXPECT_TRUE(MalformedParts(doc.parts).isEmpty());
    EXPECT_TRUE(DanglingRelationships(doc.parts).isEmpty());
    EXPECT_NE(doc.find(QStringLiteral("华信机械有限公司2012年因素分析报告")), nullptr);
    EXPECT_NE(doc.find(QStringLiteral("成本费用表(元)")), nullptr);
    ASSERT_EQ(doc.tables().size(), 1);
    EXPECT_EQ(doc.tables()[0].textAt(2, 1).isEmpty(), false);

    // Left for a person (one engine is enough).
    if (GetParam() == appserver::Engine::SQLite) {
        const QString sample = QDir(TestSamplesDir()).filePath(QStringLiteral("factor_analysis_sample.docx"));
        QDir().mkpath(TestSamplesDir());
        // QFile::copy does not overwrite, so a sample left by an earlier run has to go first.
        QFile::remove(sample);
        EXPECT_TRUE(QFile::copy(documents[0], sample));
    }
}

// Every test of the suite runs once for each engine that testEngines() returns, with the engine in
// the test name.
INSTANTIATE_TEST_SUITE_P(Engines, FactorSampleTest, ::testing::ValuesIn(testEngines()), EngineParamName());
