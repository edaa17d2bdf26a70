/*
 * Lets the user gather indicators and statement items from five tabbed trees into the list
 * Tw_source and writes them, for the periods chosen in the panel, into a document as a table or as
 * charts. Nodes carry code and tag in item roles, so appendChosen can copy a node and chosen can
 * turn the copies back into rows. Both exports first call readyToExport, which fills the shared
 * analysis context from the panel; period count and labels are then read from that context.
 * Reasons for missing values are gathered on the way and written after the content.
 */
#include "indicator_output_dialog.h"

#include "chart_view.h"
#include "form_controls.h"
#include "indicator_exports.h"
#include "indicator_pages.h"
#include "period_panel.h"

#include "indicators/formula_editor.h"
#include "office/docx_document.h"
#include "platform/message_box.h"
#include "shell/current_user.h"
#include "shell/forms/guarded_call.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTreeWidget>

using platform::MsgButton;
using platform::MsgIcon;

namespace {

// The next free role after code and tag (0x0100 and 0x0101), so 0x0102; sharing one would
// overwrite what IndicatorRowOf reads.
constexpr int HintRole = IndicatorTagRole + 1;

void refuse(QWidget *Parent, const QString &Text)
{
    platform::showMessage(Text, QStringLiteral("指示窗"), MsgIcon::Error, MsgButton::Ok, MsgButton::Ok, Parent);
}

} // namespace

IndicatorOutputDialog::IndicatorOutputDialog(const QString &Caption, const QString &Page, const QStringList &Years,
                                             QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("form17"));
    setWindowTitle(Caption);
    setFixedSize(760, 560);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(10, 10, 300, 330);
    tw_yunsuan = addPage("Tbst_YunSuan", QStringLiteral("常用指标"), "tw_yunsuan", QStringLiteral("yunsuan"),
                         IndicatorRows(QStringLiteral("yunsuan")));
    tw_zidingy = addPage("Tbst_zidy", QStringLiteral("自定义指标"), "tw_zidingy", QStringLiteral("ZiDingY"),
                         IndicatorRows(QStringLiteral("ZiDingY"), QString::number(CurUser().Id)));
    Tw_lir = addPage("Tbst_lir", QStringLiteral("利润表"), "Tw_lir", QStringLiteral("lir"), StatementRows(QStringLiteral("lir")));
    tw_zich = addPage("Tbst_zich", QStringLiteral("资产负债表"), "tw_zich", QStringLiteral("zich"),
                      StatementRows(QStringLiteral("zich")));
    tw_xianj = addPage("Tbst_xianj", QStringLiteral("现金流量表"), "tw_xianj", QStringLiteral("xianj"),
                       StatementRows(QStringLiteral("xianj")));
    // A name that matches no page leaves the first one, 常用指标, in front.
    if (QWidget *first = PageControl1->findChild<QWidget *>(Page))
        PageControl1->setCurrentWidget(first);

    // Every page's tab in sight: the chosen list and the window make room.
    const int grow = FitPageTabs(PageControl1);
    // With tabs needing 40 pixels more, the window becomes 800 wide and the chosen list starts at
    // 360 instead of 320, keeping its width of 430.
    setFixedSize(760 + grow, 560);
    MakeControl<QLabel>(this, nullptr, QStringLiteral("已选指标"), 320 + grow, 10, 120, 20);
    Tw_source = new QTreeWidget(this);
    Tw_source->setObjectName(QStringLiteral("Tw_source"));
    Tw_source->setHeaderHidden(true);
    Tw_source->setGeometry(320 + grow, 32, 430, 308);

    panel = new PeriodPanel(TPeriodPanelForm::IndicatorOutput, Years, this);
    panel->move(10, 350);

    cbb_flag = MakeControl<QCheckBox>(this, "cbb_flag", QStringLiteral("显示公式提示"), 500, 350, 140, 24);
    // Ticked before the signal is connected, so this does not reach hintsToggled; the call at the
    // end of the constructor sets the first tooltips.
    cbb_flag->setChecked(true);
    auto *all = MakeControl<QPushButton>(this, "BitBtn5", QStringLiteral("全        选"), 500, 384, 110, 30);
    auto *table = MakeControl<QPushButton>(this, "BitBtn1", QStringLiteral("导出指标"), 630, 384, 110, 30);
    auto *charts = MakeControl<QPushButton>(this, "BitBtn6", QStringLiteral("导出图表"), 630, 424, 110, 30);
    auto *clear = MakeControl<QPushButton>(this, "BitBtn3", QStringLiteral("清        空"), 500, 424, 110, 30);
    auto *back = MakeControl<QPushButton>(this, "BitBtn4", QStringLiteral("返       回"), 630, 510, 110, 30);

    connect(all, &QPushButton::clicked, this, &IndicatorOutputDialog::addAllClicked);
    connect(table, &QPushButton::clicked, this, &IndicatorOutputDialog::exportTableClicked);
    connect(charts, &QPushButton::clicked, this, &IndicatorOutputDialog::exportChartsClicked);
    connect(clear, &QPushButton::clicked, this, &IndicatorOutputDialog::clearClicked);
    connect(back, &QPushButton::clicked, this, &IndicatorOutputDialog::returnClicked);
    connect(Tw_source, &QTreeWidget::itemDoubleClicked, this, &IndicatorOutputDialog::chosenDoubleClicked);
    connect(cbb_flag, &QCheckBox::toggled, this, &IndicatorOutputDialog::hintsToggled);

    // The user-defined tree's own menu: 增加全部 and 删除当前指标.
    auto *deleteOne = new QAction(QStringLiteral("删除当前指标"), tw_zidingy);
    deleteOne->setObjectName(QStringLiteral("N1"));
    tw_zidingy->addAction(deleteOne);
    connect(deleteOne, &QAction::triggered, this, &IndicatorOutputDialog::deleteIndicatorClicked);
    hintsToggled();
}

// Builds one source page through AddIndicatorPage, then adds what this dialog needs: hints, the
// 增加全部 menu and the double click. The returned tree stays owned by its page.
QTreeWidget *IndicatorOutputDialog::addPage(const char *PageName, const QString &Caption, const char *TreeName,
                                            const QString &Tag, const QList<TIndicatorRow> &Rows)
{
    QTreeWidget *tree = AddIndicatorPage(PageControl1, PageName, Caption, TreeName, Tag, Rows);
    // Tags without an indicator table get no hint. The others have theirs fetched once here and
    // kept on the node, so toggling the tips later needs no new lookup.
    if (!IndicatorTableOfTag(Tag).isEmpty())
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = tree->topLevelItem(i);
            item->setData(0, HintRole, IndicatorHint(Tag, IndicatorRowOf(item).Code));
        }
    auto *addAll = new QAction(QStringLiteral("增加全部"), tree);
    // N5 occurs in four trees, so a search by that name is only unambiguous when started from the
    // tree.
    addAll->setObjectName(Tag == u"ZiDingY" ? QStringLiteral("MenuItem1") : QStringLiteral("N5"));
    tree->addAction(addAll);
    tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(addAll, &QAction::triggered, this, &IndicatorOutputDialog::addAllClicked);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, &IndicatorOutputDialog::sourceDoubleClicked);
    return tree;
}

void IndicatorOutputDialog::hintsToggled()
{
    // The formula of an indicator shows over its node while 显示公式提示 is ticked.
    for (QTreeWidget *tree : {tw_yunsuan, tw_zidingy})
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = tree->topLevelItem(i);
            // The hint stays in its role when the box is unticked; an empty tooltip merely shows
            // nothing.
            item->setToolTip(0, cbb_flag->isChecked() ? item->data(0, HintRole).toString() : QString());
        }
}

// Copies the name and the two roles that IndicatorRowOf reads back. Duplicates are not filtered: a
// node added twice becomes two rows in the table. The hint is left behind, so chosen nodes have no
// tooltip.
void IndicatorOutputDialog::appendChosen(const QTreeWidgetItem *Node)
{
    auto *copy = new QTreeWidgetItem(Tw_source, {Node->text(0)});
    copy->setData(0, IndicatorCodeRole, Node->data(0, IndicatorCodeRole));
    copy->setData(0, IndicatorTagRole, Node->data(0, IndicatorTagRole));
}

void IndicatorOutputDialog::sourceDoubleClicked(QTreeWidgetItem *Node)
{
    if (Node)
        appendChosen(Node);
}

// Serves both the button and the menu entry of each page, so it works from the current page rather
// than from a sender. Nodes are appended to what is already chosen.
void IndicatorOutputDialog::addAllClicked()
{
    const QWidget *page = PageControl1->currentWidget();
    const QTreeWidget *tree = page ? page->findChild<QTreeWidget *>() : nullptr;
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
        appendChosen(tree->topLevelItem(i));
}

void IndicatorOutputDialog::chosenDoubleClicked(QTreeWidgetItem *Node)
{
    delete Node;
}

void IndicatorOutputDialog::clearClicked()
{
    Tw_source->clear();
}

void IndicatorOutputDialog::returnClicked()
{
    Tw_source->clear();
    close();
}

// Rows come in list order, which becomes the order of table rows and charts.
QList<TIndicatorRow> IndicatorOutputDialog::chosen() const
{
    QList<TIndicatorRow> rows;
    for (int i = 0; i < Tw_source->topLevelItemCount(); ++i)
        rows << IndicatorRowOf(Tw_source->topLevelItem(i));
    return rows;
}

void IndicatorOutputDialog::deleteIndicatorClicked()
{
    QTreeWidgetItem *node = tw_zidingy->currentItem();
    if (!node)
        return;
    if (platform::showMessage(QStringLiteral("确定要删除吗！"), QStringLiteral("提示窗"), MsgIcon::Question,
                              MsgButton::Ok | MsgButton::Cancel, MsgButton::Ok, this)
        != MsgButton::Ok)
        return;
    // The node goes only after DeleteUserIndicator has succeeded, so on a refusal the page stays
    // as it was. Copies already in the chosen list are not touched.
    RunGuarded(this, [&] {
        if (!DeleteUserIndicator(IndicatorRowOf(node).Code, CurUser().Id)) {
            platform::showMessage(QStringLiteral("您无权删除他人数据。"), QStringLiteral("提示窗"), MsgIcon::Error, MsgButton::Ok,
                                  MsgButton::Ok, this);
            return;
        }
        delete node;
    });
}

bool IndicatorOutputDialog::readyToExport()
{
    if (panel->periods().isEmpty()) {
        refuse(this, QStringLiteral("分析年份不足！"));
        return false;
    }
    if (Tw_source->topLevelItemCount() == 0) {
        refuse(this, QStringLiteral("先选择要显示的指标！"));
        return false;
    }
    // Filled only after both checks, so a refusal leaves the shared context as it was. The exports
    // depend on this step for ComparePeriodCount and PeriodLabels.
    panel->fillContext(analysisContext());
    return true;
}

void IndicatorOutputDialog::exportTableClicked()
{
    if (!readyToExport())
        return;
    RunGuarded(this, [this] {
        TAnalysisContext &context = analysisContext();
        const int n = context.ComparePeriodCount;
        const QList<TIndicatorRow> rows = chosen();
        std::unique_ptr<TOutputWord> writer = MakeIndicatorWriter(this);
        // Without the application no document is begun; the return leaves only the lambda, and
        // writer frees itself.
        if (!writer->HasApplication())
            return;
        const QString subject = QStringLiteral("常用指标及自定义指标");
        writer->BeginDocument(context.CurCorpName + context.PeriodLabels[0] + QStringLiteral("财务分析报告"), subject);
        // One row and one column more for the headings: 3 indicators over 2 periods give 4 rows by
        // 3 columns.
        office::Table &table = writer->GetDocument()->selection().addTable(int(rows.size()) + 1, n + 1);
        // Cells are counted from 1, as the word processor counts them.
        table.insertText(1, 1, QStringLiteral("指标名称"));
        for (int i = 0; i < rows.size(); ++i)
            table.insertText(i + 2, 1, rows[i].Name);
        TNotAvailableNotes notes;
        // One look at each period's statements for the whole table.
        const TIndicatorGapScope gaps(context);
        for (int j = 0; j < n; ++j) {
            // Column 1 holds the names, so period j = 0 goes to column 2, and indicator i = 0 to
            // row 2 below the heading.
            table.insertText(1, j + 2, context.PeriodLabels[j]);
            for (int i = 0; i < rows.size(); ++i) {
                const TIndicatorValue value = IndicatorRowValue(rows[i], j, context);
                table.insertText(i + 2, j + 2, value.Text);
                if (!value.Reason.isEmpty())
                    notes.Add(rows[i].Name, context.PeriodLabels[j], value.Reason);
            }
        }
        writer->GetDocument()->selection().endKey();
        // A cell without a value says why below the table.
        const QStringList said = NotAvailableNotes(notes.Lines(), false);
        for (const QString &line : said)
            writer->AddParagraph(line);
        writer->FinishDocument();
        SaveAndOpenIndicatorDocument(*writer, context.CurCorpName + context.PeriodLabels[0] + subject + ExportTimeText(), this,
                                     said);
    });
}

void IndicatorOutputDialog::exportChartsClicked()
{
    if (!readyToExport())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack, so the one set above must be taken off once. The guard does that on
    // every way out, including after the early return inside the lambda.
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    RunGuarded(this, [this] {
        TAnalysisContext &context = analysisContext();
        const int n = context.ComparePeriodCount;
        std::unique_ptr<TOutputWord> writer = MakeIndicatorWriter(this);
        if (!writer->HasApplication())
            return;
        const QString subject = QStringLiteral("常用指标及自定义指标(视图)");
        writer->BeginDocument(context.CurCorpName + context.PeriodLabels[0] + QStringLiteral("财务分析报告"), subject);
        ChartViewDialog &view = Form120();
        TNotAvailableNotes notes;
        const TIndicatorGapScope gaps(context);
        for (const TIndicatorRow &row : chosen()) {
            // One view is reused for all indicators, so series and title are cleared at the start
            // of each turn; otherwise the points of the previous indicator would appear in the
            // next picture.
            view.clearSeries();
            view.clearTitle();
            // Rates and proportions as lines, amounts as bars.
            const bool line = row.Name.endsWith(u'率') || row.Name.endsWith(u'例');
            // Counts periods without a point. For n = 3 with N/A, 0.00 and 12.50 it ends at 2, so
            // a picture with one point is added; at 3 the indicator gets no picture.
            int skipped = 0;
            for (int j = 0; j < n; ++j) {
                const TIndicatorValue cell = IndicatorRowValue(row, j, context);
                const QString &text = cell.Text;
                // Noted before the skip below, so a period left out of the chart still has its
                // reason collected.
                if (!cell.Reason.isEmpty())
                    notes.Add(row.Name, context.PeriodLabels[j], cell.Reason);
                const std::optional<double> value = CellNumber(text);
                // Zeros are left out like missing values, and an empty optional is caught here,
                // before value is dereferenced.
                if (text == u"N/A" || text == u"0.00" || text == u"0" || !value) {
                    ++skipped;
                    continue;
                }
                if (line)
                    view.addLinePoint(*value, context.PeriodLabels[j]);
                else
                    view.addBarPoint(*value, context.PeriodLabels[j]);
            }
            view.showOnlyLine(line);
            view.addTitleLine(row.Name);
            if (skipped < n)
                writer->AddPicture(view.picture());
        }
        // Points left out for want of a value are said below the charts.
        const QStringList said = NotAvailableNotes(notes.Lines(), true);
        for (const QString &line : said)
            writer->AddParagraph(line);
        writer->AddParagraph(ExportClosingText());
        SaveAndOpenIndicatorDocument(*writer, context.CurCorpName + context.PeriodLabels[0] + subject, this, said);
    });
}
