/*
 * Checks that charts, tables, factor texts and budget texts saved beforehand can be put together
 * into one report document. Most tests first store definitions in the database, then open the
 * composer, move entries from the source list to the target tree, tick years and run the report.
 * The result is judged by the recorded messages and by the text, drawings and tables read back
 * from the document. The current user and the chart drawer are global, so they have to be set
 * before the form uses them. A separate test parses budget node keys without any form or database.
 */
#include "analysis_forms_fixture.h"

#include "budget/budget_objects.h"
#include "budget/budget_report_items.h"
#include "exhibits/chart_request.h"
#include "exhibits/charts/chart_host.h"
#include "factor/analysis_objects.h"
#include "indicators/designer_export.h"
#include "indicators/forms/report_composer_dialog.h"
#include "indicators/forms/small_dialogs.h"
#include "indicators/user_defined_store.h"
#include "test_home.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTreeWidget>

namespace {

// The key joins the item code and its caption with "&", and the last part is the statement table
// that holds the figure. The coded formulas below use the same code and table, as in
// 401003@db_lir.
const TDesignerItem kComposedRevenue{QStringLiteral("营业收入"), QStringLiteral("401003&营业收入"), QStringLiteral("db_lir")};
const TDesignerItem kComposedCost{QStringLiteral("营业成本"), QStringLiteral("401504&营业成本"), QStringLiteral("db_lir")};

// Puts one saved entry at the end of the flow a user follows: pick the kind, find the caption,
// double-click it. The kinds used here are 0 tables, 1 charts, 2 templates, 3 factor texts and 4
// budget texts. A missing caption ends just this helper, so the calling test goes on with a
// shorter target.
void addSource(ReportComposerDialog &Form, int Source, const QString &Caption)
{
    // Comes first because the click fills the list for that kind; the search below would otherwise
    // look through another kind's entries.
    Form.sources[Source]->click();
    const QList<QTreeWidgetItem *> found = Form.tw_Source->findItems(Caption, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << Caption.toStdString();
    Q_EMIT Form.tw_Source->itemDoubleClicked(found[0], 0);
}

// Sets the tick of each year in the list, so years left out of the argument are unticked, and then
// adds the ticked ones to the report's periods.
void tickYears(ReportComposerDialog &Form, const QStringList &Years)
{
    for (int i = 0; i < Form.cybox->count(); ++i)
        Form.cybox->item(i)->setCheckState(Years.contains(Form.cybox->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    control<QPushButton>(Form, "ck_button")->click();
}

// The gross-profit object of the sample (营业收入 − 营业成本).
QString grossProfitObject()
{
    // The coded formula is what gets computed and the display formula is what is shown, so the two
    // must state the same subtraction. The source list offers the object under ModuleName, 毛利分析,
    // and not under Name.
    TAnalysisObject o;
    o.Name = QStringLiteral("毛利");
    o.CodedFormula = QStringLiteral("401003@db_lir<basep>-401504@db_lir<basep>");
    o.DisplayFormula = QStringLiteral("营业收入[￥]-营业成本[￥]");
    o.Flag = QStringLiteral("1");
    o.Units = QStringLiteral("￥");
    o.Type = QStringLiteral("10");
    o.ModuleName = QStringLiteral("毛利分析");
    o.UserId = QStringLiteral("0");
    return InsertAnalysisObject(o);
}

// The same with its saved output choice.
QString grossProfitContent()
{
    // The object must be stored first, since its output choice is saved under the code that the
    // insert returns. The 7 is the user id that the tests set as the current user.
    const QString code = grossProfitObject();
    SaveFactorOutputChoice(code, 2, true, true, true, 7);
    return code;
}

} // namespace

using ComposerFormsTest = AnalysisFormsTest;

TEST_P(ComposerFormsTest, AComposedReportOfChartsATableAndAFactorTextIsOneDocument)
{
    // The definitions are saved for user 7, so the form has to run as that user to list them.
    CurUser().Id = 7;
    SaveChartDefinition(QStringLiteral("收入成本图"), "1", "0", {kComposedRevenue, kComposedCost}, 7);
    SaveChartDefinition(QStringLiteral("成本变化图"), "0", "0", {kComposedCost}, 7);
    SaveTableDefinition(QStringLiteral("收入成本表"), "0,2,", {kComposedRevenue, kComposedCost}, 7);
    grossProfitContent();
    // The factor charts are drawn by the renderer, as the program connects it at start.
    ConnectTableCharts();
    // The drawer is global and would outlive this test. The guard clears it on every way out,
    // including the early return of a failed ASSERT.
    const auto disconnect = qScopeGuard([] { SetChartDrawer({}); });

    ReportComposerDialog form(true, years());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("自定义分析报告"));
    EXPECT_TRUE(form.BitBtn6->isVisible());
    // Templates are not offered as a source in report mode; TargetEditing uses them in the other
    // mode.
    EXPECT_FALSE(form.sources[2]->isVisible());
    addSource(form, 3, QStringLiteral("毛利分析"));
    addSource(form, 1, QStringLiteral("收入成本图"));
    addSource(form, 0, QStringLiteral("收入成本表"));
    addSource(form, 1, QStringLiteral("成本变化图"));
    ASSERT_EQ(form.Tw_Target->topLevelItemCount(), 4);

    // Run once before any year is ticked, to show that the composer refuses it just as the
    // analysis windows do.
    control<QPushButton>(form, "BitBtn5")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("分析年份不足！"));
    tickYears(form, years());
    EXPECT_EQ(form.periods(), (QStringList{"2012年", "2011年", "2010年"}));

    {
        // The driver is set up before the button is pressed because the name prompt is modal and
        // blocks the click until it is answered. The braces end the driver's life before the next
        // step.
        ModalDriver<NamePromptDialog> name([](NamePromptDialog &d) {
            EXPECT_EQ(d.Edit1->text(), QStringLiteral("自定义报告"));
            d.Edit1->setText(QStringLiteral("经营分析"));
            control<QPushButton>(d, "BitBtn1")->click();
        });
        control<QPushButton>(form, "BitBtn3")->click();
    }
    EXPECT_EQ(m_messages.last().text, QStringLiteral("模板保存成功！"));
    // On the fresh database the first saved report gets the code 400001, and its four nodes are
    // the four entries of the target tree.
    EXPECT_EQ(SavedEntryNodes(TSavedKind::Report, "400001").size(), 4);
    // Saving also adds the template to the target's menu, which is used again at the end of the
    // test.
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
    // The question names the file's full path, so its expected text is built from the path that
    // the opener recorded.
    EXPECT_EQ(m_messages.last().text, QStringLiteral("报告已保存到：\n") + m_opened[0] + QStringLiteral("\n\n是否打开？"));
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

// A year whose income statement holds nothing: the factor content says so before any document is
// started, and nothing is written over figures read as 0.
TEST_P(ComposerFormsTest, AFactorContentOverAYearWithoutItsStatementIsSaidAndWritesNothing)
{
    CurUser().Id = 7;
    grossProfitContent();
    // The 2011 row stays and just its year figures become null. This tells an empty statement from
    // one that holds zeros, which a plain read of the figures could not.
    Tdm::ExecSQL("update db_lir set fd_year = null where fd_date = '2011'");
    ReportComposerDialog form(true, years());
    form.show();
    addSource(form, 3, QStringLiteral("毛利分析"));
    tickYears(form, years());
    form.Edit3->setText(QStringLiteral("经营分析报告"));
    control<QPushButton>(form, "BitBtn5")->click();
    EXPECT_TRUE(m_opened.isEmpty());
    ASSERT_FALSE(m_messages.isEmpty());
    // The message names 2011年 although all three years are ticked: the check points to the year
    // that is empty.
    EXPECT_EQ(m_messages.last().text, QStringLiteral("2011年利润表数据为空，请先输入数据！"));
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Information);
}

// One saved budget analysis of each kind (the common indicator under a name of the user's own)
// placed from the 预算文字 list: each writes its heading and sentences, its charts, and an item and
// an object their four tables, captioned with the periods they hold.
TEST_P(ComposerFormsTest, ABudgetNodeOfEachKindWritesItsSentencesChartsAndTables)
{
    CurUser().Id = 7;
    // Both indicators use a single item as their formula, so their figures can be compared
    // directly with the statement. The user's own indicator carries userid 7 to match the current
    // user.
    Tdm::ExecSQL("insert into db_YunSuan (fd_code, fd_name, fd_gongShi, units) values ('900001', '收入指标', "
                 "'401003@db_lir<basep>', '￥')");
    Tdm::ExecSQL("insert into db_ZiDingY (fd_code, fd_name, fd_gongShi, units, userid) values ('800001', '成本指标', "
                 "'401504@db_lir<basep>', '￥', '7')");
    const QString object = grossProfitObject();
    // Stores one analysis per call. An item needs its statement table besides the code, because
    // the same code is looked up in that table; the other kinds are given by kind and code alone.
    const auto save = [](TBudgetSubjectKind Kind, const QString &Code, const QString &Typed) {
        TBudgetSubject subject;
        subject.Kind = Kind;
        subject.Code = Code;
        if (Kind == TBudgetSubjectKind::Item)
            subject.Table = {QStringLiteral("利润表"), QStringLiteral("db_lir"), QStringLiteral("db_lir_list1")};
        SaveBudgetAnalysis(BudgetAnalysisChoice(subject, Typed, 2, true, true, true));
    };
    save(TBudgetSubjectKind::Item, QStringLiteral("401003"), QString());
    save(TBudgetSubjectKind::CommonIndicator, QStringLiteral("900001"), QStringLiteral("收入预算"));
    save(TBudgetSubjectKind::UserIndicator, QStringLiteral("800001"), QString());
    save(TBudgetSubjectKind::Object, object, QString());
    ConnectTableCharts();
    const auto disconnect = qScopeGuard([] { SetChartDrawer({}); });

    ReportComposerDialog form(true, years());
    form.show();
    ASSERT_TRUE(form.sources[4]->isVisible());
    EXPECT_EQ(form.sources[4]->text(), QStringLiteral("预算文字"));
    // The shown kinds stand side by side inside their group, each wide enough for its caption.
    QRect previous;
    // Index 2 is left out because the template button is hidden in this mode. The first comparison
    // is harmless: a default QRect is empty and intersects nothing.
    for (const int k : {0, 1, 3, 4}) {
        const QRadioButton *b = form.sources[k];
        EXPECT_TRUE(b->parentWidget()->rect().contains(b->geometry())) << k;
        EXPECT_GE(b->width(), b->sizeHint().width()) << k;
        EXPECT_FALSE(b->geometry().intersects(previous)) << k;
        previous = b->geometry();
    }
    form.sources[4]->click();
    QStringList listed;
    for (int i = 0; i < form.tw_Source->topLevelItemCount(); ++i)
        listed << form.tw_Source->topLevelItem(i)->text(0);
    // The common indicator is listed as 收入指标, its own name, although 收入预算 was typed when it was
    // saved. The order here also sets the heading numbers 1 to 4 checked below, as the entries are
    // added in turn.
    ASSERT_EQ(listed, (QStringList{"营业收入", "收入指标", "成本指标", "毛利分析"}));
    for (const QString &caption : listed)
        addSource(form, 4, caption);
    tickYears(form, {QStringLiteral("2012年"), QStringLiteral("2011年")});
    control<QPushButton>(form, "BitBtn5")->click();
    ASSERT_EQ(m_opened.size(), 1) << m_messages.last().text.toStdString();
    EXPECT_TRUE(QFileInfo(m_opened[0]).fileName().startsWith(QStringLiteral("华信机械有限公司2012年自定义报告")));
    const DocxProbe doc = ReadDocxFile(m_opened[0]);
    // Checks that the XML parts of the package can be parsed before any text is looked for in
    // them.
    EXPECT_TRUE(MalformedParts(doc.parts).isEmpty());
    for (const char *heading : {"1.营业收入", "2.收入指标", "3.成本指标", "4.毛利分析"})
        EXPECT_NE(doc.find(QString::fromUtf8(heading)), nullptr) << heading;
    // 2012: 营业收入 23,000 万元 against the budget of 22,000.
    const QString revenue = QStringLiteral("2012年华信机械有限公司营业收入为23,000.00万元，完成当期预算的104.55%，较预算增加1,000.00万元");
    // 23,000 / 22,000 = 1.04545, shown as 104.55%, and 23,000 − 22,000 gives the increase of
    // 1,000.00.
    EXPECT_NE(doc.find(revenue), nullptr);
    // The indicator's budget is its items' budget.
    EXPECT_NE(doc.find(QStringLiteral("2012年华信机械有限公司收入指标为23,000.00万元，完成当期预算的104.55%")), nullptr);
    EXPECT_NE(doc.find(QStringLiteral("2012年华信机械有限公司成本指标为")), nullptr);
    EXPECT_NE(doc.find(QStringLiteral("2012年华信机械有限公司毛利分析为")), nullptr);
    // Three charts of the item, two of each indicator and of the object.
    EXPECT_EQ(drawings(doc), 9);
    EXPECT_EQ(doc.tables().size(), 8);
    // The item's captions span both ticked years, while the object's table is captioned for 2012年
    // alone.
    for (const char *caption : {"营业收入2011年至2012年预算执行情况表(万元)", "营业收入2011年至2012年与上年同期对比表(万元)",
                                "营业收入2011年至2012年累计与上年同期对比表(万元)", "营业收入2011年至2012年累计预算执行情况表(万元)",
                                "毛利分析2012年预算执行情况表(万元)"})
        EXPECT_NE(doc.find(QString::fromUtf8(caption)), nullptr) << caption;

    // Left for a person to read.
    const QString samples = TestSamplesDir() + QStringLiteral("/composer_budget");
    // QFile::copy does not overwrite an existing file, so the folder is emptied first. As the test
    // runs once per engine, the document of the last run is the one that stays.
    QDir(samples).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(samples));
    EXPECT_TRUE(QFile::copy(m_opened[0], samples + u'/' + QFileInfo(m_opened[0]).fileName()));
}

// A budget node whose figures the database cannot give says so with the engine's reason; the
// report goes on with the other nodes; the section is never left out without a word.
TEST_P(ComposerFormsTest, ABudgetNodeTheDatabaseFailsIsSaidWithItsReason)
{
    CurUser().Id = 7;
    Tdm::ExecSQL("insert into db_YunSuan (fd_code, fd_name, fd_gongShi, units) values ('900001', '收入指标', "
                 "'401003@db_lir<basep>', '￥')");
    for (const auto &[kind, code] : {std::pair{TBudgetSubjectKind::Item, QStringLiteral("401003")},
                                     std::pair{TBudgetSubjectKind::CommonIndicator, QStringLiteral("900001")}}) {
        TBudgetSubject subject;
        subject.Kind = kind;
        subject.Code = code;
        // The item has a table of its own to read, so the later loss of db_YunSuan leaves it able
        // to be written.
        if (kind == TBudgetSubjectKind::Item)
            subject.Table = {QStringLiteral("利润表"), QStringLiteral("db_lir"), QStringLiteral("db_lir_list1")};
        SaveBudgetAnalysis(BudgetAnalysisChoice(subject, QString(), 2, false, false, true));
    }
    ReportComposerDialog form(true, years());
    form.show();
    form.sources[4]->click();
    // The node that will fail is placed first, so that the item after it shows whether the run
    // carries on.
    addSource(form, 4, QStringLiteral("收入指标"));
    addSource(form, 4, QStringLiteral("营业收入"));
    tickYears(form, {QStringLiteral("2012年")});
    // The indicator's unit is read from its table when the node is written.
    Tdm::ExecSQL("drop table db_YunSuan");
    control<QPushButton>(form, "BitBtn5")->click();

    const QList<platform::MessageRecorder::Record> messages = m_messages.records();
    // The whole record is searched because further messages can follow this one, such as the
    // question about opening the saved report.
    const auto said = std::find_if(messages.begin(), messages.end(), [](const auto &m) {
        return m.text.startsWith(QStringLiteral("“收入指标”的预算分析没有写入报告："));
    });
    ASSERT_NE(said, messages.end()) << m_messages.last().text.toStdString();
    // The reason is the engine's own text and engines differ in how they write a table name, hence
    // the comparison without regard to case.
    EXPECT_TRUE(said->text.contains(QStringLiteral("db_yunsuan"), Qt::CaseInsensitive)) << said->text.toStdString();
    ASSERT_EQ(m_opened.size(), 1);
    const DocxProbe doc = ReadDocxFile(m_opened[0]);
    EXPECT_NE(doc.find(QStringLiteral("营业收入")), nullptr);
    // Nothing of the failed node may stay behind, not even its heading.
    EXPECT_EQ(doc.find(QStringLiteral("收入指标")), nullptr);
}

// What a budget node stands for, from its keys: the code runs to the first "&" (an item's code is
// any length), the kind is named last, the flags are four or five parts.
TEST(BudgetReportNodes, KeysGiveTheSubjectAndItsParts)
{
    // In the first row, 3p01 gives the code p01, db_lirf before the "$" is the table, and 2,1,0,1
    // means unit 2 with table, without chart, with text. A unit of 9 is read as -1. The last three
    // rows are refused: one has three flags, one starts with 2 instead of 3, and one is an item
    // without a table. Their remaining fields are left at zero and are not compared.
    const struct {
        TBudgetReportNode node;
        bool parsed;
        TBudgetSubjectKind kind;
        QString code, table, formula;
        int units;
        bool table_, chart, content;
    } cases[] = {
        {{"数控机床收入", "3p01&实际数表", "db_lirf$p01&2,1,0,1"}, true, TBudgetSubjectKind::Item, "p01", "db_lirf", "", 2, true, false, true},
        {{"收入指标", "3900001&常用指标", "1,0,1,1"}, true, TBudgetSubjectKind::CommonIndicator, "900001", "", "", 1, false, true, true},
        {{"成本指标", "3800001&自定义指标", "9,1,1,0"}, true, TBudgetSubjectKind::UserIndicator, "800001", "", "", -1, true, true, false},
        {{"毛利", "3600002&营业收入[￥]-营业成本[￥]$已定义分析对象", "2,1,1,1,10"}, true, TBudgetSubjectKind::Object, "600002", "",
         "营业收入[￥]-营业成本[￥]", 2, true, true, true},
        {{"三段", "3900001&常用指标", "2,1,1"}, false},
        {{"因素", "2600002&营业收入[￥]", "2,1,1,1,10"}, false},
        {{"无表", "3p01&实际数表", "2,1,1,1"}, false},
    };
    for (const auto &c : cases) {
        const std::optional<TBudgetReportItem> item = ParseBudgetReportNode(c.node);
        // Fatal on purpose: the item is dereferenced below, which is valid just when it holds a
        // value.
        ASSERT_EQ(item.has_value(), c.parsed) << c.node.Caption.toStdString();
        if (!item)
            continue;
        EXPECT_EQ(item->Subject.Kind, c.kind);
        EXPECT_EQ(item->Subject.Code, c.code);
        EXPECT_EQ(item->Subject.Name, c.node.Caption);
        EXPECT_EQ(item->Subject.Table.fd_Table, c.table);
        EXPECT_EQ(item->Subject.DisplayFormula, c.formula);
        EXPECT_EQ(item->Units, c.units);
        EXPECT_EQ(std::tuple(item->Table, item->Chart, item->Content), std::tuple(c.table_, c.chart, c.content));
    }
}

TEST_P(ComposerFormsTest, ARunWhoseLastNodeWritesNothingIsStillSaved)
{
    SaveChartDefinition(QStringLiteral("收入成本图"), "1", "0", {kComposedRevenue, kComposedCost}, 7);
    // The empty column list makes this table write nothing. It is added after the chart, so the
    // run must save the document even though its last node contributes nothing.
    SaveTableDefinition(QStringLiteral("无列表"), "", {kComposedRevenue}, 7);
    CurUser().Id = 7;
    // With false the same dialog works as the chart and table composer, with another title and
    // without BitBtn6.
    ReportComposerDialog form(false, years());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("自定义图表"));
    EXPECT_FALSE(form.BitBtn6->isVisible());
    addSource(form, 1, QStringLiteral("收入成本图"));
    addSource(form, 0, QStringLiteral("无列表"));
    tickYears(form, {QStringLiteral("2012年")});
    control<QPushButton>(form, "BitBtn5")->click();
    const auto records = m_messages.records();
    // The table's message is not the last one, since the question about opening the saved document
    // comes later, so the records are searched.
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
    // Pressed while the target is still empty, so there is no node to act on and the form says so.
    control<QPushButton>(form, "BitBtn12")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("没有选择的项目"));
    addSource(form, 1, QStringLiteral("图一"));
    // Under a chart 下级 is refused: the table becomes its sibling.
    form.Tw_Target->setCurrentItem(form.Tw_Target->topLevelItem(0));
    form.childLevel->setChecked(true);
    addSource(form, 0, QStringLiteral("表一"));
    ASSERT_EQ(form.Tw_Target->topLevelItemCount(), 2);
    // The refusal also moves the choice back to the same level, so the button shows where the node
    // really went.
    EXPECT_TRUE(form.sameLevel->isChecked());
    // Moving: up from the first does nothing; down swaps.
    form.Tw_Target->setCurrentItem(form.Tw_Target->topLevelItem(0));
    control<QPushButton>(form, "BitBtn9")->click();
    EXPECT_EQ(form.Tw_Target->topLevelItem(0)->text(0), QStringLiteral("图一"));
    control<QPushButton>(form, "BitBtn10")->click();
    EXPECT_EQ(form.Tw_Target->topLevelItem(1)->text(0), QStringLiteral("图一"));
    // The chart is already last, so moving it down once more must leave the order as it is.
    control<QPushButton>(form, "BitBtn10")->click();
    EXPECT_EQ(form.Tw_Target->topLevelItem(1)->text(0), QStringLiteral("图一"));
    control<QPushButton>(form, "BitBtn11")->click();
    EXPECT_EQ(form.Tw_Target->topLevelItemCount(), 1);
    // Templates are offered in this mode and appended whole.
    const QList<TComposerNode> tree{{QStringLiteral("图一"), QStringLiteral("000001&图一"), QStringLiteral("000001"), 0, -1}};
    // Saved while the form is open and still found, because the list is read when the template
    // source is clicked.
    SaveReportTemplate(QStringLiteral("模板"), tree, 7);
    form.sources[2]->click();
    ASSERT_EQ(form.tw_Source->topLevelItemCount(), 1);
    control<QPushButton>(form, "BitBtn1")->click();
    // One node was left after the removal, and the template brings one more.
    EXPECT_EQ(form.Tw_Target->topLevelItemCount(), 2);
}

// Covers the parameterised tests of this suite; BudgetReportNodes is a plain TEST and runs once,
// whatever the engines.
INSTANTIATE_TEST_SUITE_P(Engines, ComposerFormsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
