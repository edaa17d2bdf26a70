// One figure wherever it is shown: the sample company loaded as scripts/load-sample loads it (its
// derived rows stored), the administrator logged in, the modules opened from the real main window.
#include "../shell_forms/forms_fixture.h"
#include "loaded_sample.h"
#include "sample_company.h"
#include "widget_driver.h"

#include "budget/forms/budget_analysis_dialog.h"
#include "budget/forms/budget_forms_registry.h"
#include "comparison/forms/comparison_chart_window.h"
#include "comparison/forms/comparison_dialog.h"
#include "comparison/forms/comparison_forms_registry.h"
#include "exhibits/charts/chart_host.h"
#include "indicators/forms/analysis_grid_dialog.h"
#include "indicators/forms/indicator_forms_registry.h"
#include "indicators/forms/period_panel.h"
#include "platform/home_folder.h"
#include "platform/message_box.h"
#include "report/forms/report_run_form.h"
#include "shell/current_company.h"
#include "shell/forms/hand_overs.h"
#include "shell/forms/main_window.h"
#include "shell/forms/office_settings.h"

#include <QComboBox>
#include <QHash>
#include <QTabWidget>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

void tick(QListWidget *List, const QStringList &Texts)
{
    for (int i = 0; i < List->count(); ++i)
        List->item(i)->setCheckState(Texts.contains(List->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

} // namespace

class SampleFiguresTest : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        WriteOfficeSection(SetupFilePath, MicrosoftOfficeSuite());
        Office = TOffice{};
        analysisContext() = TAnalysisContext{};
        CurGroupCom().reset();
        ClearHandOvers();
        LoadSampleAndPeers();
        LogInAsAdministrator(0);
        RegisterReportForms();
        RegisterIndicatorForms();
        RegisterComparisonForms();
        RegisterBudgetForms();
        ConnectTableCharts();
    }
    void TearDown() override
    {
        SetChartDrawer({});
        ClearHandOvers();
        CurGroupCom().reset();
        analysisContext() = TAnalysisContext{};
        ServerFixture::TearDown();
    }

    static QAction *entry(MainWindow &w, const char *Name)
    {
        auto *a = w.findChild<QAction *>(QLatin1String(Name));
        EXPECT_NE(a, nullptr) << Name;
        return a;
    }
    // A mouse click on the company's node: the selection changes first, then the click.
    static void selectCompany(MainWindow &w, const QString &Caption)
    {
        auto *tree = w.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        QTreeWidgetItem *item = nodeCalled(tree, Caption);
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        QApplication::processEvents();
        clickAt(tree->viewport(), tree->visualItemRect(item).center());
    }
    platform::MessageRecorder m_messages;
};

// 2011 keeps its revenue only as 主营业务收入 (20,000 万元); the loader stored the derived 营业收入,
// so 趋势分析, 企业间比较, 预算文字, 结构分析 and the report all show the same figure.
TEST_P(SampleFiguresTest, EveryModuleShowsTheSameRevenueOf2011)
{
    MainWindow w;
    w.show();
    selectCompany(w, FixtureName);
    ASSERT_EQ(analysisContext().CurCorpCode, FixtureCode);

    // 趋势分析 (环比): 2011 against 18,000 of 2010, 2012's 23,000 against 2011.
    QStringList trend;
    {
        ModalDriver<TrendAnalysisDialog> drive([&](TrendAnalysisDialog &f) {
            tick(f.panel->cybox, {QStringLiteral("2010年"), QStringLiteral("2011年"), QStringLiteral("2012年")});
            control<QPushButton>(*f.panel, "ck_button")->click();
            for (int r = 1; r < f.rowCount(); ++r)
                if (f.cell(0, r) == u"营业收入")
                    trend = QStringList{f.cell(1, r), f.cell(2, r)};
        });
        entry(w, "mnuTrend")->trigger();
        ASSERT_TRUE(drive.ran());
    }
    EXPECT_EQ(trend, (QStringList{"15.00%", "11.11%"}));

    // 结构分析: net receivables (derived from 应收账款 less 坏账准备) in per cent of total assets.
    QString receivables;
    {
        ModalDriver<StructureAnalysisDialog> drive([&](StructureAnalysisDialog &f) {
            f.PageControl1->setCurrentIndex(1);
            tick(f.panel->cybox, {QStringLiteral("2011年"), QStringLiteral("2012年")});
            control<QPushButton>(*f.panel, "ck_button")->click();
            for (int r = 1; r < f.rowCount(); ++r)
                if (f.cell(0, r).startsWith(QStringLiteral("应收账款")))
                    receivables = f.cell(1, r);
        });
        entry(w, "mnuStructure")->trigger();
    }
    EXPECT_EQ(receivables, QStringLiteral("18.33%")); // 2970 / 16200

    // 企业间比较 with 流动比率 beside it, so items show their values: 2011's revenue of each company.
    QHash<QString, QString> compared;
    {
        ModalDriver<ComparisonDialog> drive([&](ComparisonDialog &f) {
            tick(f.ListBox1, {FixtureName, QStringLiteral("宏达精密制造有限公司")});
            for (auto [tree, name] : {std::pair{f.tw_yunsuan, QStringLiteral("流动比率")}, std::pair{f.Tw_lir, QStringLiteral("营业收入")}}) {
                const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly);
                ASSERT_FALSE(found.isEmpty()) << name.toStdString();
                Q_EMIT tree->itemDoubleClicked(found[0], 0);
            }
            tick(f.cybox, {QStringLiteral("2011年")});
            // One period: a row per company, a column per indicator.
            const auto text = [&](int r, int c) { return f.StringGrid1->item(r, c) ? f.StringGrid1->item(r, c)->text() : QString(); };
            for (int c = 1; c < f.StringGrid1->columnCount(); ++c)
                if (text(0, c) == u"营业收入")
                    for (int r = 1; r < f.StringGrid1->rowCount(); ++r)
                        compared.insert(text(r, 0), text(r, c));
        });
        entry(w, "mnuCompanyCompare")->trigger();
        ASSERT_TRUE(drive.ran());
    }
    EXPECT_EQ(compared.value(FixtureName), QStringLiteral("20000.00"));

    // 预算文字 (hidden in this edition): 2012 against the same period of 2011, in 元.
    QString memo;
    QAction *budget = entry(w, "yuduandiyi");
    budget->setVisible(true);
    {
        ModalDriver<BudgetAnalysisDialog> drive([&](BudgetAnalysisDialog &f) {
            control<QComboBox>(f, "cj_cbbox")->setCurrentText(QStringLiteral("年终"));
            tick(control<QListWidget>(f, "cybox"), {QStringLiteral("2012年")});
            control<QPushButton>(f, "ck_button")->click();
            control<QTabWidget>(f, "PageControl1")->setCurrentIndex(1);
            auto *tables = control<QTreeWidget>(f, "tablelist");
            QTreeWidgetItem *table = nodeCalled(tables, QStringLiteral("利润表"));
            tables->setCurrentItem(table);
            Q_EMIT tables->itemClicked(table, 0);
            auto *subjects = control<QTreeWidget>(f, "tw_Source");
            QTreeWidgetItem *item = nodeCalled(subjects, QStringLiteral("营业收入"));
            subjects->setCurrentItem(item);
            Q_EMIT subjects->itemClicked(item, 0);
            memo = control<QPlainTextEdit>(f, "Memo1")->toPlainText();
        });
        budget->trigger();
        ASSERT_TRUE(drive.ran());
    }
    EXPECT_TRUE(memo.contains(QStringLiteral("同比增加30,000,000.00元,增长15.00%"))) << memo.toStdString();
    // The running total of the year is the year's: 2012 against 2011's 200,000,000.00 元.
    EXPECT_TRUE(memo.contains(QStringLiteral("至本期累计营业收入为230,000,000.00元"))) << memo.toStdString();

    // The report: 经营成果 on the page.
    if (auto *b = control<QToolButton>(w, "btnJingYingCG"); !b->isChecked())
        b->click();
    control<QPushButton>(w, "BitBtn8")->click();
    const QString shown = w.findChild<QTextBrowser *>(QStringLiteral("mainBrower"))->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("2012年的营业收入为23,000.00万元，比2011年的20,000.00万元增长15.00%")))
        << shown.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, SampleFiguresTest, ::testing::ValuesIn(testEngines()), EngineParamName());
