/*
 * Drives the chart designer, the table designer and the dialog that reads or deletes saved
 * definitions as a user would, by ticking, double-clicking and pressing buttons, then checks
 * recorded messages, stored definitions and the Word documents written. Helpers fill the picker
 * widget that both designers share, and its period ticks take effect with the click that ends
 * pickPeriods. The fixture collects messages in m_messages and opened documents in m_opened, so
 * checks on last() and on counts depend on the order of the steps. Stored definitions are looked
 * up by fixed ids, 000001 for the first chart and 100001 for the first table.
 */
#include "analysis_forms_fixture.h"

#include "indicators/forms/chart_designer_dialog.h"
#include "indicators/forms/designer_pickers_ui.h"
#include "indicators/forms/read_delete_dialog.h"
#include "indicators/forms/small_dialogs.h"
#include "indicators/forms/table_designer_dialog.h"
#include "indicators/user_defined_store.h"
#include "shell/forms/dataset_tree.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// Chooses items of one table. Selecting the table comes first because tw_Source is then searched
// for its items. An ASSERT that fails here leaves this helper alone, and the calling test goes on.
// With an empty Items the call just switches the source list, which the test on shares relies on.
void pickItems(DesignerPickers *Pickers, const QString &Table, const QStringList &Items)
{
    // Without MatchRecursive, findItems looks at top-level nodes and would miss a table that sits
    // under a group.
    const QList<QTreeWidgetItem *> tables = Pickers->tablelist->findItems(Table, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(tables.isEmpty()) << Table.toStdString();
    Pickers->tablelist->setCurrentItem(tables[0]);
    for (const QString &text : Items) {
        const QList<QTreeWidgetItem *> found = Pickers->tw_Source->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        // The signal is emitted by hand, so no mouse position or visible row is needed for the
        // item to be taken over.
        Q_EMIT Pickers->tw_Source->itemDoubleClicked(found[0], 0);
    }
}

// Sets each box on or off, so ticks from an earlier call do not linger. Periods already listed do
// stay: a call with 2010 after one with 2011 and 2012 leaves three periods listed. A name that is
// not in the list ticks nothing and raises no failure.
void pickPeriods(DesignerPickers *Pickers, const QStringList &Years, const QString &Kind = QStringLiteral("年终"),
                 const QStringList &Subs = {})
{
    Pickers->cj_cbbox->setCurrentText(Kind);
    for (auto [list, entries] : {std::pair{Pickers->cybox, Years}, std::pair{Pickers->clbox, Subs}})
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(entries.contains(list->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    // The ticks count for the form once this button is pressed; until then the list of periods is
    // unchanged.
    Pickers->ck_button->click();
}

// Kinds are row numbers of the check list. The tests below show their order: 0 is 实际数, 1 is 差值, 2
// is 增长率 and 3 is 占比. Rows not named are unticked.
void tickKinds(TableDesignerDialog &Form, const QList<int> &Kinds)
{
    for (int i = 0; i < Form.CheckListBox1->count(); ++i)
        Form.CheckListBox1->item(i)->setCheckState(Kinds.contains(i) ? Qt::Checked : Qt::Unchecked);
}

// Saves through the name prompt with Name typed in.
void saveAs(QPushButton *Save, const QString &Name)
{
    // The driver has to exist before Save is clicked, because the click does not come back until
    // the modal prompt has closed, and it is this callback that closes it.
    ModalDriver<NamePromptDialog> prompt([&](NamePromptDialog &d) {
        d.Edit1->setText(Name);
        control<QPushButton>(d, "BitBtn1")->click();
    });
    Save->click();
}

} // namespace

using DesignerFormsTest = AnalysisFormsTest;

// Takes one chart through the whole path: refused while empty, viewed, regrouped, saved under a
// name and exported twice. The saved definition and the document are both checked against the
// chart last viewed.
TEST_P(DesignerFormsTest, TheChartDesignerViewsSavesAndExportsABarChart)
{
    ChartDesignerDialog form(years());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("自定义图"));
    // Nothing to view: said, and the save is blocked.
    control<QPushButton>(form, "BitBtn6")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("分析年份不足！"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("指示窗"));
    control<QPushButton>(form, "BitBtn7")->click();
    // The count is still 1 after the press on save, so the blocked save adds no message of its
    // own.
    EXPECT_EQ(m_messages.count(), 1);

    pickItems(form.pickers(), QStringLiteral("利润表"), {QStringLiteral("营业收入"), QStringLiteral("营业成本")});
    pickPeriods(form.pickers(), years());
    // The chart designer lists periods from left to right in time; the table designer below lists
    // the same picker's periods newest first.
    EXPECT_EQ(form.pickers()->periods(), years()); // oldest first
    form.RadioButton2->click();
    control<QPushButton>(form, "BitBtn6")->click();
    // Two items over three periods give two series, one for each item, with the periods as
    // categories.
    ASSERT_EQ(form.drawn().Series.size(), 2);
    EXPECT_EQ(form.drawn().Series[0].Kind, TChartSeriesKind::Bar);
    EXPECT_EQ(form.drawn().Series[0].Title, QStringLiteral("营业收入"));
    EXPECT_EQ(form.drawn().Categories(), years());
    EXPECT_EQ(form.drawn().Title, QStringList{QStringLiteral("多时期多指标比较图")});
    EXPECT_FALSE(form.picture().isNull());

    // By item: one series per period.
    form.RadioButton5->click();
    EXPECT_EQ(form.drawn().Series.size(), 3);
    // Leaves the grouping by item before the save, which then stores Bottom as "0".
    form.RadioButton3->click();

    // A name that cannot be stored is refused with why, and the prompt stays open for another.
    {
        // One driver covers both attempts, since the refused name leaves the same prompt open and
        // the second click is what ends it.
        ModalDriver<NamePromptDialog> prompt([&](NamePromptDialog &d) {
            // A QString carries its length, so the zero character stays in the middle of the name
            // and the text after it is kept until the check sees it.
            d.Edit1->setText(QStringLiteral("收入") + QChar(0) + QStringLiteral("成本"));
            control<QPushButton>(d, "BitBtn1")->click();
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(m_messages.last().text, QStringLiteral("名称中有空字符（\\0），无法按原样保存，请改正后再保存。"));
            EXPECT_EQ(m_messages.last().caption, QStringLiteral("保存为"));
            d.Edit1->setText(QStringLiteral("收入与成本"));
            control<QPushButton>(d, "BitBtn1")->click();
        });
        control<QPushButton>(form, "BitBtn7")->click();
        // Expectations inside the callback count for nothing if the prompt did not open, so the
        // run itself is asserted.
        ASSERT_TRUE(prompt.ran());
    }
    EXPECT_EQ(m_messages.last().text, QStringLiteral("信息已保存"));
    // The fixed id holds because this is the first chart stored in the test.
    const TChartDefinition saved = SavedChart(QStringLiteral("000001"));
    EXPECT_EQ(saved.Title, QStringLiteral("收入与成本"));
    // The bar chosen with RadioButton2 is stored as type "1".
    EXPECT_EQ(saved.ChartType, QStringLiteral("1"));
    EXPECT_EQ(saved.Bottom, QStringLiteral("0"));
    // The second argument tells the two sorts of definition apart: "0" for the items of a chart,
    // "1" for those of a table, as the deletion test uses it.
    EXPECT_EQ(SavedDefinitionItems(saved.ItemId, "0").size(), 2);

    control<QPushButton>(form, "BitBtn1")->click();
    ASSERT_EQ(m_opened.size(), 1);
    // Named for the newest listed period.
    EXPECT_TRUE(QFileInfo(m_opened[0]).fileName().startsWith(QStringLiteral("华信机械有限公司2012年自定义图")));
    const DocxProbe doc = ReadDocxFile(m_opened[0]);
    EXPECT_EQ(drawings(doc), 1);
    EXPECT_NE(doc.find(QStringLiteral("华信机械有限公司2012年财务分析报告")), nullptr);
    EXPECT_NE(doc.find(QStringLiteral("------多时期多指标比较图")), nullptr);
    // A second press writes a second document.
    control<QPushButton>(form, "BitBtn1")->click();
    EXPECT_EQ(m_opened.size(), 2);
}

// Checks the depth mode for bars and for a pie by comparing rendered pictures: a flat one is kept,
// the 3D one must differ from it, and going back to 2D must give the flat one again pixel for
// pixel.
TEST_P(DesignerFormsTest, TheThreeDPreviewDrawsBarsAndPiesWithDepth)
{
    ChartDesignerDialog form(years());
    form.show();
    pickItems(form.pickers(), QStringLiteral("利润表"), {QStringLiteral("营业收入"), QStringLiteral("营业成本")});
    pickPeriods(form.pickers(), years());
    // The popup's entry is a second way back to 2D beside the b2d button, so it is fetched by
    // object name and triggered directly.
    QAction *flatEntry = form.Chart1->findChild<QAction *>(QStringLiteral("N2D1"));
    ASSERT_NE(flatEntry, nullptr);
    for (QRadioButton *kind : {form.RadioButton2, form.RadioButton4}) {
        SCOPED_TRACE(kind->text().toStdString());
        kind->click();
        // Starts each round flat, so the baseline picture does not depend on the mode in force
        // before.
        form.b2d->click();
        control<QPushButton>(form, "BitBtn6")->click();
        ASSERT_FALSE(form.drawn().Series.isEmpty());
        // QImage shares its data until one side is changed, so this copy keeps the flat picture
        // while the form draws on.
        const QImage flat = form.picture();
        EXPECT_FALSE(form.drawn().View3D);

        form.b3d->click();
        // The switch acts on the chart already drawn; the view button has not been pressed again
        // at this point.
        EXPECT_TRUE(form.drawn().View3D);
        EXPECT_NE(form.picture(), flat);
        // A pie is seen from above at a slant, bars straight on.
        EXPECT_EQ(form.drawn().View.Orthogonal, kind == form.RadioButton2);
        // The mode holds for the next view; the popup's 2D entry brings the flat picture back.
        control<QPushButton>(form, "BitBtn6")->click();
        EXPECT_TRUE(form.drawn().View3D);
        flatEntry->trigger();
        // The popup entry has to move the button too, or the form would show a flat picture with
        // 3D still marked.
        EXPECT_TRUE(form.b2d->isChecked());
        EXPECT_EQ(form.picture(), flat);
    }
}

// First checks which chart kinds are offered for a single figure, then that a failing fetch
// empties the view. The options are read right after the picks and before a view, so the rules are
// applied on choosing.
TEST_P(DesignerFormsTest, TheChartDesignerFollowsTheOptionRulesAndShowsFetchErrors)
{
    ChartDesignerDialog form(years());
    form.show();
    pickPeriods(form.pickers(), {QStringLiteral("2012年")});
    pickItems(form.pickers(), QStringLiteral("利润表"), {QStringLiteral("营业收入")});
    // One item in one period: a bar, line and composition disabled.
    EXPECT_TRUE(form.RadioButton2->isChecked());
    EXPECT_FALSE(form.RadioButton1->isEnabled());
    EXPECT_FALSE(form.RadioButton4->isEnabled());
    control<QPushButton>(form, "BitBtn6")->click();
    EXPECT_EQ(form.chart().Title, QStringLiteral("2012年营业收入图"));
    EXPECT_FALSE(form.RadioButton3->isEnabled());

    // An indicator whose formula cannot be read: the error is shown and nothing is drawn.
    form.pickers()->clearClicked();
    // The node goes straight into the target list, bypassing the source tree, because no source
    // offers such a formula. The first data role carries formula and name joined by "&", the next
    // one the table the entry comes from.
    auto *bad = new QTreeWidgetItem(form.pickers()->Tw_Target, {QStringLiteral("坏指标")});
    bad->setData(0, Qt::UserRole, QStringLiteral("100100@db_nosuch<basep>&坏指标"));
    bad->setData(0, Qt::UserRole + 1, QStringLiteral("db_ZiDingY&0"));
    // Clearing here makes the count of 1 below cover the view press and nothing earlier.
    m_messages.clear();
    control<QPushButton>(form, "BitBtn6")->click();
    EXPECT_EQ(m_messages.count(), 1);
    // A chart was drawn before, so an empty result also shows that the old one is dropped and does
    // not stand beside the error.
    EXPECT_TRUE(form.drawn().Series.isEmpty());
    EXPECT_TRUE(form.chart().Title.isEmpty());
}

// One form is used throughout, so its periods, ticks and documents build up from step to step:
// first a plain table, then a grouped one, then one with shares.
TEST_P(DesignerFormsTest, TheTableDesignerSavesAndExportsPlainAndGroupedTables)
{
    TableDesignerDialog form(years());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("自定义表"));
    pickItems(form.pickers(), QStringLiteral("利润表"), {QStringLiteral("营业收入"), QStringLiteral("营业成本")});
    pickPeriods(form.pickers(), {QStringLiteral("2011年"), QStringLiteral("2012年")});
    EXPECT_EQ(form.pickers()->periods(), (QStringList{"2012年", "2011年"})); // newest first
    // No kind ticked: refused.
    control<QPushButton>(form, "BitBtn1")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("先选择要比较的指标！"));
    tickKinds(form, {0, 2});
    // Edit1 shows the base of 占比 and stays hidden while that kind is unticked; it appears further
    // down once row 3 is ticked.
    EXPECT_FALSE(form.Edit1->isVisible());
    // The apostrophe is deliberate: it would end an SQL text literal early if the name were put
    // into the statement unescaped.
    saveAs(control<QPushButton>(form, "BitBtn6"), QStringLiteral("收入'表"));
    EXPECT_EQ(m_messages.last().text, QStringLiteral("信息已保存"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("提示信息"));
    const TTableDefinition saved = SavedTable(QStringLiteral("100001"));
    EXPECT_EQ(saved.Title, QStringLiteral("收入'表"));
    // The ticked rows are stored as numbers with a comma after each, the last included, so rows 0
    // and 2 give "0,2,".
    EXPECT_EQ(saved.ColumnType, QStringLiteral("0,2,"));

    control<QPushButton>(form, "BitBtn1")->click();
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(QFileInfo(m_opened[0]).fileName().startsWith(QStringLiteral("华信机械有限公司2012年自定义指标")));
    QList<ProbeTable> tables = ReadDocxFile(m_opened[0]).tables();
    ASSERT_EQ(tables.size(), 1);
    // Revenue grows against 2011's 20,000, which the sample keeps as 主营业务收入 only.
    EXPECT_EQ(tableTexts(tables[0]), (QList<QStringList>{{"项目", "实际数", "增长率"},
                                                         {"营业收入", "23,000.00", "15.00%"},
                                                         {"营业成本", "16,300.00", "13.19%"}}));
    // The export leaves the number of listed periods in the shared analysis context.
    EXPECT_EQ(analysisContext().ComparePeriodCount, 2);

    // Three periods with 实际数 and 差值: grouped by the two newest.
    pickPeriods(form.pickers(), {QStringLiteral("2010年")});
    tickKinds(form, {0, 1});
    control<QPushButton>(form, "BitBtn1")->click();
    ASSERT_EQ(m_opened.size(), 2);
    tables = ReadDocxFile(m_opened[1]).tables();
    ASSERT_EQ(tables.size(), 1);
    const ProbeTable &grouped = tables[0];
    // Rows and columns count from 1. The periods stand in row 1 and the kinds in row 2, so items
    // begin in row 3; 2012 has columns 2 and 3, 2011 has 4 and 5.
    EXPECT_EQ(grouped.textAt(1, 1), QStringLiteral("项目"));
    EXPECT_EQ(grouped.textAt(1, 2), QStringLiteral("2012年"));
    EXPECT_EQ(grouped.textAt(1, 4), QStringLiteral("2011年"));
    EXPECT_EQ(grouped.textAt(2, 3), QStringLiteral("差值"));
    EXPECT_EQ(grouped.textAt(3, 1), QStringLiteral("营业收入"));
    // 营业成本 for 2012 less 2011 is 16,300 - 14,400 = 1,900; the 1,400 beside it is 2011 less 2010.
    EXPECT_EQ(grouped.textAt(4, 3), QStringLiteral("1,900.00"));
    EXPECT_EQ(grouped.textAt(4, 5), QStringLiteral("1,400.00"));

    // 占比 needs a base item, taken from the source list's popup.
    tickKinds(form, {0, 3});
    EXPECT_TRUE(form.Edit1->isVisible());
    control<QPushButton>(form, "BitBtn1")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("先选择占比！"));
    // The item is made current first because shareClicked() takes the base from the source list's
    // current item. The list still shows 利润表 from the start of the test.
    form.pickers()->tw_Source->setCurrentItem(form.pickers()->tw_Source->findItems(QStringLiteral("营业收入"), Qt::MatchExactly)[0]);
    form.shareClicked();
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("营业收入"));
    saveAs(control<QPushButton>(form, "BitBtn6"), QStringLiteral("占比表"));
    // Kind 3 is followed by its base, written as code, "&", name, "$" and table, so the base is
    // stored within the list of kinds.
    EXPECT_EQ(SavedTable(QStringLiteral("100002")).ColumnType, QStringLiteral("0,3,401003&营业收入$db_lir,"));
}

// A chosen row without a figure is written with N/A, not left out of the table without a word: 2012's
// 营业成本 is a line without a number. The sample's statements have no 资产减值损失 line in any year: it
// reads 0 there, as in every window, and its row of zeros is left out as any such row.
TEST_P(DesignerFormsTest, TheTableDesignerWritesARowWithoutAFigureAsNotAvailable)
{
    // 401504 is the code of 营业成本. The update reaches the database alone, so the statements have to
    // be cached again before a form is opened.
    Tdm::ExecSQL("update db_lir set fd_year = null where fd_comcode = '100001' and fd_date = '2012' and fd_code = '401504'");
    CacheGroupStatements({Co}, false); // as the menu does when it opens the designer
    const struct {
        const char *period;
        QList<QStringList> rows;
    } cases[] = {
        {"2012年", {{"项目", "实际数"}, {"营业收入", "23,000.00"}, {"营业成本", "N/A"}}},
        {"2011年", {{"项目", "实际数"}, {"营业收入", "20,000.00"}, {"营业成本", "14,400.00"}}},
    };
    for (const auto &c : cases) {
        // A new form for each case, since periods listed in one would otherwise be carried into
        // the next.
        TableDesignerDialog form(years());
        form.show();
        pickItems(form.pickers(), QStringLiteral("利润表"),
                  {QStringLiteral("营业收入"), QStringLiteral("营业成本"), QStringLiteral("资产减值损失")});
        tickKinds(form, {0});
        pickPeriods(form.pickers(), {QString::fromUtf8(c.period)});
        // m_opened keeps the documents of earlier rounds, so the check is made against the count
        // before the press.
        const qsizetype opened = m_opened.size();
        control<QPushButton>(form, "BitBtn1")->click();
        ASSERT_EQ(m_opened.size(), opened + 1) << c.period;
        const QList<ProbeTable> tables = ReadDocxFile(m_opened.last()).tables();
        ASSERT_EQ(tables.size(), 1);
        // Three items were chosen and two rows are expected. The whole table is compared, so a row
        // of zeros for 资产减值损失 would fail here.
        EXPECT_EQ(tableTexts(tables[0]), c.rows) << c.period;
    }
}

// 占比 divides by a statement item: a base that is no item (an indicator, a saved text that names
// none) is refused with the reason, and shares of a base that is 0 are said, not left as a column
// of N/A.
TEST_P(DesignerFormsTest, TheTableDesignerSaysWhySharesHaveNoValue)
{
    TableDesignerDialog form(years());
    form.show();
    pickItems(form.pickers(), QStringLiteral("利润表"), {QStringLiteral("营业收入"), QStringLiteral("营业成本")});
    pickPeriods(form.pickers(), {QStringLiteral("2011年"), QStringLiteral("2012年")});
    const QList<TDesignerItem> rows = form.pickers()->targetItems();

    // A definition whose base is free text.
    form.loadDefinition(rows, QStringLiteral("0,3,任意文字&营业总额$收入表,"), {QStringLiteral("2012年"), QStringLiteral("2011年")},
                        QStringLiteral("年终"), QStringLiteral("占比表"));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("营业总额"));
    control<QPushButton>(form, "BitBtn1")->click();
    EXPECT_EQ(m_messages.last().text,
              QStringLiteral("占比的基准“营业总额”不是报表项目。请在科目中选择一个报表项目，右击选择“占比”。"));
    EXPECT_TRUE(m_opened.isEmpty());
    control<QPushButton>(form, "BitBtn6")->click();   // nor saved
    EXPECT_EQ(m_messages.last().text,
              QStringLiteral("占比的基准“营业总额”不是报表项目。请在科目中选择一个报表项目，右击选择“占比”。"));

    // An indicator as the base.
    form.Edit2->setText(QStringLiteral("420100@db_lir<basep>/401003@db_lir<basep>&营业利润率$db_YunSuan&1"));
    form.Edit1->setText(QStringLiteral("营业利润率"));
    control<QPushButton>(form, "BitBtn1")->click();
    EXPECT_EQ(m_messages.last().text,
              QStringLiteral("占比的基准“营业利润率”是指标，没有可作分母的金额。请在科目中选择一个报表项目，右击选择“占比”。"));
    EXPECT_TRUE(m_opened.isEmpty());

    // An item that is 0 in both years: the table is written and the empty shares are said.
    pickItems(form.pickers(), QStringLiteral("利润表"), {});
    // value(0) yields a null pointer if the item is not found, where [0] would run past the end;
    // the check on Edit1 then reports it.
    form.pickers()->tw_Source->setCurrentItem(
        form.pickers()->tw_Source->findItems(QStringLiteral("资产减值损失"), Qt::MatchExactly).value(0));
    form.shareClicked();
    ASSERT_EQ(form.Edit1->text(), QStringLiteral("资产减值损失"));
    control<QPushButton>(form, "BitBtn1")->click();
    ASSERT_EQ(m_opened.size(), 1);
    const QList<platform::MessageRecorder::Record> said = m_messages.records();
    // Guards the index below. The message on the shares is the last but one, because the export
    // puts up another after it.
    ASSERT_GE(said.size(), 2);
    EXPECT_EQ(said[said.size() - 2].text,
              QStringLiteral("占比的基准“资产减值损失”在2012年、2011年的数值为0（或没有数据），这些期间的占比记为N/A。"));
    const QList<ProbeTable> tables = ReadDocxFile(m_opened[0]).tables();
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables[0].textAt(3, 3), QStringLiteral("N/A"));
}

// Follows saved definitions through both modes of one dialog: read into a tree, then deleted.
// Ownership decides the second part: user 7 may delete what was saved under 7, but not what was
// saved under 0.
TEST_P(DesignerFormsTest, SavedItemsAreReadIntoATreeAndDeletedByTheirOwnersOnly)
{
    const TDesignerItem revenue{QStringLiteral("营业收入"), QStringLiteral("401003&营业收入"), QStringLiteral("db_lir")};
    CurUser().Id = 7;
    // Title and saving order agree, so the user's own chart comes first whether the list is sorted
    // by id or by title.
    SaveChartDefinition(QStringLiteral("A自己的图"), "1", "0", {revenue}, 7);
    SaveChartDefinition(QStringLiteral("B系统图"), "1", "0", {revenue}, 0);
    SaveTableDefinition(QStringLiteral("自己的表"), "0,", {revenue}, 7);

    QTreeWidget target;
    // A node that is there beforehand shows that reading appends to the tree and does not replace
    // its content.
    new QTreeWidgetItem(&target, {QStringLiteral("已有节点")});
    {
        ReadDeleteDialog dialog(ReadDeleteDialog::Mode::Read, &target);
        QList<TSavedKind> read;
        // The signal tells which kind was read, not which entries: two ticked charts give one
        // signal, as the list compared below shows.
        QObject::connect(&dialog, &ReadDeleteDialog::kindRead, [&](TSavedKind k) { read << k; });
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("读取模板"));
        EXPECT_FALSE(dialog.BitBtn1->isVisible());
        EXPECT_EQ(dialog.CheckListBox1->count(), 0); // no report templates
        dialog.BitBtn3->click();
        EXPECT_EQ(m_messages.last().text, QStringLiteral("你没有保存的图表"));
        // Switches from report templates to charts, which refills the list with the user's own
        // chart and the system one.
        dialog.RadioGroup1[1]->click();
        ASSERT_EQ(dialog.CheckListBox1->count(), 2);
        dialog.BitBtn3->click();
        EXPECT_EQ(m_messages.last().text, QStringLiteral("先选择要读取的图表!"));
        for (int i = 0; i < 2; ++i)
            dialog.CheckListBox1->item(i)->setCheckState(Qt::Checked);
        dialog.BitBtn3->click();
        EXPECT_EQ(read, QList<TSavedKind>{TSavedKind::Chart});
    }
    ASSERT_EQ(target.topLevelItemCount(), 3);
    EXPECT_EQ(target.topLevelItem(1)->text(0), QStringLiteral("A自己的图"));
    EXPECT_EQ(target.topLevelItem(2)->text(0), QStringLiteral("B系统图"));
    // Slot 0 of a node holds id and title joined by "&", slot 1 the bare id.
    EXPECT_EQ(dataset_tree::NodeText(target.topLevelItem(2), 0), QStringLiteral("000002&B系统图"));
    EXPECT_EQ(dataset_tree::NodeText(target.topLevelItem(2), 1), QStringLiteral("000002"));

    ReadDeleteDialog dialog(ReadDeleteDialog::Mode::Delete, &target);
    int deleted = 0;
    QObject::connect(&dialog, &ReadDeleteDialog::entriesDeleted, [&] { ++deleted; });
    dialog.show();
    dialog.setKind(TSavedKind::Chart);
    // Own chart first, then the system chart: the first goes, the second is refused.
    for (int i = 0; i < 2; ++i)
        dialog.CheckListBox1->item(i)->setCheckState(Qt::Checked);
    // Entries are deleted one after another and a refusal does not undo those before it. Chart
    // 000001 is therefore gone, although the list still shows two rows and entriesDeleted was not
    // emitted.
    dialog.BitBtn1->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("系统图表，没有权限删除！"));
    EXPECT_EQ(dialog.CheckListBox1->count(), 2); // not refreshed
    EXPECT_EQ(deleted, 0);
    EXPECT_TRUE(SavedChart(QStringLiteral("000001")).ItemId.isEmpty());
    EXPECT_FALSE(SavedChart(QStringLiteral("000002")).ItemId.isEmpty());
    // The table keeps its rows; cancelling the question deletes nothing.
    dialog.setKind(TSavedKind::Table);
    dialog.CheckListBox1->item(0)->setCheckState(Qt::Checked);
    // The queued answer serves one question. The next press finds the queue empty, and the
    // recorder's own answer lets the deletion go ahead.
    m_messages.queueAnswer(platform::MsgButton::Cancel);
    dialog.BitBtn1->click();
    EXPECT_FALSE(SavedTable(QStringLiteral("100001")).ItemId.isEmpty());
    dialog.BitBtn1->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("所选记录已删除"));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(dialog.CheckListBox1->count(), 0);
    // The item rows have to go along with the definition, or they would be left without an owner.
    EXPECT_TRUE(SavedDefinitionItems(QStringLiteral("100001"), "1").isEmpty());
}

// Tests written with TEST_P get their engine from here; without this line none of the cases above
// would run.
INSTANTIATE_TEST_SUITE_P(Engines, DesignerFormsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
