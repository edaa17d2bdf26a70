#include "analysis_forms_fixture.h"

#include "exhibits/chart_request.h"
#include "exhibits/charts/chart_host.h"
#include "factor/analysis_objects.h"
#include "indicators/designer_export.h"
#include "indicators/forms/report_composer_dialog.h"
#include "indicators/forms/small_dialogs.h"
#include "indicators/user_defined_store.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTreeWidget>

namespace {

const TDesignerItem kComposedRevenue{QStringLiteral("营业收入"), QStringLiteral("401003&营业收入"), QStringLiteral("db_lir")};
const TDesignerItem kComposedCost{QStringLiteral("营业成本"), QStringLiteral("401504&营业成本"), QStringLiteral("db_lir")};

void addSource(ReportComposerDialog &Form, int Source, const QString &Caption)
{
    Form.sources[Source]->click();
    const QList<QTreeWidgetItem *> found = Form.tw_Source->findItems(Caption, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << Caption.toStdString();
    Q_EMIT Form.tw_Source->itemDoubleClicked(found[0], 0);
}

void tickYears(ReportComposerDialog &Form, const QStringList &Years)
{
    for (int i = 0; i < Form.cybox->count(); ++i)
        Form.cybox->item(i)->setCheckState(Years.contains(Form.cybox->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    control<QPushButton>(Form, "ck_button")->click();
}

// The gross-profit object of the sample (营业收入 − 营业成本) and its saved output choice.
QString grossProfitContent()
{
    TAnalysisObject o;
    o.Name = QStringLiteral("毛利");
    o.CodedFormula = QStringLiteral("401003@db_lir<basep>-401504@db_lir<basep>");
    o.DisplayFormula = QStringLiteral("营业收入[￥]-营业成本[￥]");
    o.Flag = QStringLiteral("1");
    o.Units = QStringLiteral("￥");
    o.Type = QStringLiteral("10");
    o.ModuleName = QStringLiteral("毛利分析");
    o.UserId = QStringLiteral("0");
    const QString code = InsertAnalysisObject(o);
    SaveFactorOutputChoice(code, 2, true, true, true, 7);
    return code;
}

} // namespace

using ComposerFormsTest = AnalysisFormsTest;

TEST_P(ComposerFormsTest, AComposedReportOfChartsATableAndAFactorTextIsOneDocument)
{
    CurUser().Id = 7;
    SaveChartDefinition(QStringLiteral("收入成本图"), "1", "0", {kComposedRevenue, kComposedCost}, 7);
    SaveChartDefinition(QStringLiteral("成本变化图"), "0", "0", {kComposedCost}, 7);
    SaveTableDefinition(QStringLiteral("收入成本表"), "0,2,", {kComposedRevenue, kComposedCost}, 7);
    grossProfitContent();
    // The factor charts are drawn by the renderer, as the program connects it at start.
    ConnectTableCharts();
    const auto disconnect = qScopeGuard([] { SetChartDrawer({}); });

    ReportComposerDialog form(true, years());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("自定义分析报告"));
    EXPECT_TRUE(form.BitBtn6->isVisible());
    EXPECT_FALSE(form.sources[2]->isVisible());
    addSource(form, 3, QStringLiteral("毛利分析"));
    addSource(form, 1, QStringLiteral("收入成本图"));
    addSource(form, 0, QStringLiteral("收入成本表"));
    addSource(form, 1, QStringLiteral("成本变化图"));
    ASSERT_EQ(form.Tw_Target->topLevelItemCount(), 4);

    control<QPushButton>(form, "BitBtn5")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("分析年份不足！"));
    tickYears(form, years());
    EXPECT_EQ(form.periods(), (QStringList{"2012年", "2011年", "2010年"}));

    {
        ModalDriver<NamePromptDialog> name([](NamePromptDialog &d) {
            EXPECT_EQ(d.Edit1->text(), QStringLiteral("自定义报告"));
            d.Edit1->setText(QStringLiteral("经营分析"));
            control<QPushButton>(d, "BitBtn1")->click();
        });
        control<QPushButton>(form, "BitBtn3")->click();
    }
    EXPECT_EQ(m_messages.last().text, QStringLiteral("模板保存成功！"));
    EXPECT_EQ(SavedEntryNodes(TSavedKind::Report, "400001").size(), 4);
    ASSERT_EQ(form.PopupMenu1->actions().size(), 1);

    form.Edit3->setText(QStringLiteral("经营分析报告"));
    control<QPushButton>(form, "BitBtn5")->click();
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(form.savedPath(), m_opened[0]);
    // Finished by the last node, a chart, and named for the report.
    EXPECT_TRUE(QFileInfo(m_opened[0]).fileName().startsWith(QStringLiteral("华信机械有限公司2012年经营分析报告")))
        << m_opened[0].toStdString();
    const DocxProbe doc = ReadDocxFile(m_opened[0]);
    EXPECT_NE(doc.find(QStringLiteral("1.毛利分析")), nullptr);
    EXPECT_NE(doc.find(QStringLiteral("------经营分析报告")), nullptr);
    EXPECT_NE(doc.find(QStringLiteral("收入成本表")), nullptr);
    // The factor chart and the two saved charts; the factor table and the saved table.
    EXPECT_EQ(drawings(doc), 3);
    EXPECT_EQ(doc.tables().size(), 2);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("报告已保存到：") + m_opened[0]);
    // The run leaves no chart title or subtitle for a designer opened later.
    EXPECT_TRUE(exportState().ExportChartSubtitle.isEmpty());
    EXPECT_TRUE(exportState().ExportChartTitle.isEmpty());
    EXPECT_TRUE(exportState().ReportFileName.isEmpty());

    // The template appended again from the target's menu.
    control<QPushButton>(form, "BitBtn8")->click();
    EXPECT_EQ(form.Tw_Target->topLevelItemCount(), 0);
    form.PopupMenu1->actions()[0]->trigger();
    EXPECT_EQ(form.Tw_Target->topLevelItemCount(), 4);
}

TEST_P(ComposerFormsTest, ARunWhoseLastNodeWritesNothingIsStillSaved)
{
    SaveChartDefinition(QStringLiteral("收入成本图"), "1", "0", {kComposedRevenue, kComposedCost}, 7);
    SaveTableDefinition(QStringLiteral("无列表"), "", {kComposedRevenue}, 7);
    CurUser().Id = 7;
    ReportComposerDialog form(false, years());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("自定义图表"));
    EXPECT_FALSE(form.BitBtn6->isVisible());
    addSource(form, 1, QStringLiteral("收入成本图"));
    addSource(form, 0, QStringLiteral("无列表"));
    tickYears(form, {QStringLiteral("2012年")});
    control<QPushButton>(form, "BitBtn5")->click();
    const auto records = m_messages.records();
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const auto &r) {
        return r.text == QStringLiteral("没有可分析的列值，请重新定义此表!");
    }));
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(QFileInfo(m_opened[0]).fileName().startsWith(QStringLiteral("华信机械有限公司2012年自定义报告")));
    EXPECT_EQ(drawings(ReadDocxFile(m_opened[0])), 1);
}

TEST_P(ComposerFormsTest, TargetEditing)
{
    SaveChartDefinition(QStringLiteral("图一"), "1", "0", {kComposedRevenue}, 7);
    SaveTableDefinition(QStringLiteral("表一"), "0,", {kComposedRevenue}, 7);
    CurUser().Id = 7;
    ReportComposerDialog form(false, years());
    form.show();
    control<QPushButton>(form, "BitBtn12")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("没有选择的项目"));
    addSource(form, 1, QStringLiteral("图一"));
    // Under a chart 下级 is refused: the table becomes its sibling.
    form.Tw_Target->setCurrentItem(form.Tw_Target->topLevelItem(0));
    form.childLevel->setChecked(true);
    addSource(form, 0, QStringLiteral("表一"));
    ASSERT_EQ(form.Tw_Target->topLevelItemCount(), 2);
    EXPECT_TRUE(form.sameLevel->isChecked());
    // Moving: up from the first does nothing; down swaps.
    form.Tw_Target->setCurrentItem(form.Tw_Target->topLevelItem(0));
    control<QPushButton>(form, "BitBtn9")->click();
    EXPECT_EQ(form.Tw_Target->topLevelItem(0)->text(0), QStringLiteral("图一"));
    control<QPushButton>(form, "BitBtn10")->click();
    EXPECT_EQ(form.Tw_Target->topLevelItem(1)->text(0), QStringLiteral("图一"));
    control<QPushButton>(form, "BitBtn10")->click();
    EXPECT_EQ(form.Tw_Target->topLevelItem(1)->text(0), QStringLiteral("图一"));
    control<QPushButton>(form, "BitBtn11")->click();
    EXPECT_EQ(form.Tw_Target->topLevelItemCount(), 1);
    // Templates are offered in this mode and appended whole.
    const QList<TComposerNode> tree{{QStringLiteral("图一"), QStringLiteral("000001&图一"), QStringLiteral("000001"), 0, -1}};
    SaveReportTemplate(QStringLiteral("模板"), tree, 7);
    form.sources[2]->click();
    ASSERT_EQ(form.tw_Source->topLevelItemCount(), 1);
    control<QPushButton>(form, "BitBtn1")->click();
    EXPECT_EQ(form.Tw_Target->topLevelItemCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, ComposerFormsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
