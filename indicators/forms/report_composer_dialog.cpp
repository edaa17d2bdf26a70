/*
 * Lets the user choose periods, arrange saved tables, charts, texts and budget items in a tree,
 * and write them into a document in tree order. The target tree is the model itself: nodes()
 * flattens it both for saving a template and for an analysis. A node carries an item key, whose
 * first character decides which writer handles it, and a parameter text. analyseClicked fills the
 * shared analysis context and export state before each node, because the writers read them.
 * m_runBegun and m_savedPath carry the result from one node to the next.
 */
#include "report_composer_dialog.h"

#include "designer_common.h"
#include "form_controls.h"
#include "read_delete_dialog.h"

#include "appserver/errors.h"
#include "budget/budget_object_exhibits.h"
#include "budget/budget_report_items.h"
#include "factor/factor_analysis.h"
#include "indicators/custom_table.h"
#include "indicators/designer_chart.h"
#include "platform/message_box.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "shell/forms/exported_file.h"
#include "shell/forms/dataset_tree.h"
#include "shell/forms/guarded_call.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

void composerMessage(const QString &Text, const QString &Caption, platform::MsgIcon Icon, QWidget *Parent)
{
    platform::showMessage(Text, Caption, Icon, platform::MsgButton::Ok, platform::MsgButton::Ok, Parent);
}

QString composerKey(const QTreeWidgetItem *Node)
{
    // Node text 0 holds the item key; node text 1, read in nodes(), holds the item's parameters.
    return dataset_tree::NodeText(Node, 0);
}

bool isExhibitKey(const QString &Key)
{
    // These are the first characters analyseClicked sends to writeTableNode ('1') and
    // writeChartNode ('0'). The text and budget keys, '2' and '3', may have nodes below them.
    return Key.startsWith(u'1') || Key.startsWith(u'0');
}

void composerChecks(QListWidget *List, const QStringList &Entries)
{
    // Refilling drops the earlier ticks, as the new rows start unticked.
    List->clear();
    for (const QString &e : Entries) {
        auto *item = new QListWidgetItem(e, List);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// The money unit of a text item's first flag: 0 元, 1 千元, 2 万元, 3 亿元; another value leaves it.
void applyComposerUnits(const QString &Flag, TAnalysisContext &Context)
{
    static const QStringList units{QStringLiteral("元"), QStringLiteral("千元"), QStringLiteral("万元"), QStringLiteral("亿元")};
    bool ok = false;
    // The ok flag is needed because toInt returns 0 for text that is no number, which would
    // otherwise select 元.
    const int unit = Flag.toInt(&ok);
    if (ok && unit >= 0 && unit < units.size())
        Context.SetMoneyUnit(units[unit]);
}

// The heading of a text item: its label and caption, a chapter at the top, a section below.
void composerHeading(TOutputWord &Writer, const TComposerNode &Node, const QString &Label)
{
    if (Node.Level == 0)
        Writer.AddHeading1(Label + Node.Caption);
    else
        Writer.AddHeading2(Label + Node.Caption);
}

QStringList composerTicked(const QListWidget *List)
{
    // The result follows the order of the list, not the order in which the user ticked.
    QStringList out;
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->checkState() == Qt::Checked)
            out << List->item(i)->text();
    return out;
}

} // namespace

ReportComposerDialog::ReportComposerDialog(bool ReportMode, const QStringList &Years, QWidget *parent)
    : QDialog(parent), m_reportMode(ReportMode)
{
    setObjectName(QStringLiteral("Frm_"));
    setWindowTitle(ReportMode ? QStringLiteral("自定义分析报告") : QStringLiteral("自定义图表"));
    setFixedSize(860, 560);

    // The periods.
    auto *kinds = MakeControl<QGroupBox>(this, "GroupBox1", QStringLiteral("时间区间"), 10, 6, 110, 56);
    cj_cbbox = new QComboBox(kinds);
    cj_cbbox->setObjectName(QStringLiteral("cj_cbbox"));
    cj_cbbox->setGeometry(8, 22, 94, 24);
    cj_cbbox->addItems({QStringLiteral("年终"), QStringLiteral("中期"), QStringLiteral("季度"), QStringLiteral("月份")});
    auto *years = MakeControl<QGroupBox>(this, "GroupBox2", QStringLiteral("年份"), 130, 6, 110, 150);
    cybox = new QListWidget(years);
    cybox->setObjectName(QStringLiteral("cybox"));
    cybox->setGeometry(6, 18, 98, 126);
    composerChecks(cybox, Years);
    auto *subs = MakeControl<QGroupBox>(this, "GroupBox3", QStringLiteral("月份"), 250, 6, 110, 150);
    clbox = new QListWidget(subs);
    clbox->setObjectName(QStringLiteral("clbox"));
    clbox->setGeometry(6, 18, 98, 126);
    // The combo box already stands on 年终, its first entry, and its change signal is not connected
    // yet. kindChanged has not run, so the sub-periods are switched off here.
    clbox->setEnabled(false);
    auto *add = MakeControl<QPushButton>(this, "ck_button", QStringLiteral(">>"), 370, 40, 40, 28);
    auto *remove = MakeControl<QPushButton>(this, "BitBtn2", QStringLiteral("<<"), 370, 80, 40, 28);
    auto *listed = MakeControl<QGroupBox>(this, "GroupBox4", QStringLiteral("比较时间"), 420, 6, 150, 150);
    lsbox = new QListWidget(listed);
    lsbox->setObjectName(QStringLiteral("lsbox"));
    // Several periods can be marked at once, and removePeriodsClicked deletes the whole selection.
    lsbox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lsbox->setGeometry(6, 18, 138, 126);
    MakeControl<QLabel>(this, "Label1", QStringLiteral("报告名称："), 590, 20, 80, 22);
    Edit3 = MakeControl<QLineEdit>(this, "Edit3", QStringLiteral("自定义报告"), 590, 44, 250, 24);

    // The source kinds and lists.
    auto *kindsGroup = MakeControl<QGroupBox>(this, "GroupBox5", QStringLiteral("类型"), 10, 166, 300, 50);
    // The order is fixed: source() and readTemplatesClicked address these buttons by index, and
    // the visibility below depends on it too.
    const QStringList sourceTexts{QStringLiteral("自定义表"), QStringLiteral("自定义图"), QStringLiteral("报告模板"),
                                  QStringLiteral("自定义文字"), QStringLiteral("预算文字")};
    for (int i = 0; i < sourceTexts.size(); ++i) {
        auto *b = MakeControl<QRadioButton>(kindsGroup, nullptr, sourceTexts[i], 6 + i * 72, 20, 70, 22);
        b->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        sources << b;
        // This runs for a click by the user. Code that calls setChecked has to refill the source
        // tree itself.
        connect(b, &QRadioButton::clicked, this, [this] {
            RunGuarded(this, [this] {
                fillSourceTree();
                fillTemplatePopup();
            });
        });
    }
    sources[0]->setChecked(true);
    // 定义图表 offers the templates, 定义报告 the factor-analysis texts and the budget analyses.
    sources[2]->setVisible(!ReportMode);
    sources[3]->setVisible(ReportMode);
    sources[4]->setVisible(ReportMode);
    // The kinds offered stand side by side, each as wide as its caption.
    int x = 6;
    for (QRadioButton *b : std::as_const(sources)) {
        // isHidden is asked and not isVisible, because the dialog has not been shown yet and
        // isVisible would be false for all the buttons.
        if (b->isHidden())
            continue;
        b->setGeometry(x, 20, b->sizeHint().width(), 22);
        // Each button starts 4 pixels after the one before. With widths of 80 and 90 the buttons
        // stand at 6 and 90, and x ends at 184.
        x += b->width() + 4;
    }
    // The group grows when the captions need more room and does not shrink below its first width:
    // an x of 184 asks for 186, so 300 stays.
    kindsGroup->resize(std::max(kindsGroup->width(), x + 2), kindsGroup->height());

    tw_Source = new QTreeWidget(this);
    tw_Source->setObjectName(QStringLiteral("tw_Source"));
    tw_Source->setHeaderHidden(true);
    tw_Source->setGeometry(10, 222, 300, 290);
    Tw_Target = new QTreeWidget(this);
    Tw_Target->setObjectName(QStringLiteral("Tw_Target"));
    Tw_Target->setHeaderHidden(true);
    Tw_Target->setGeometry(420, 222, 300, 290);
    PopupMenu1 = new QMenu(Tw_Target);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Tw_Target->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Tw_Target, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The level is corrected before the menu opens, as on a plain click on a node.
        forceSameLevelOnExhibit();
        // The position arrives in the coordinates of the tree's viewport, so the viewport has to
        // convert it, not the tree widget.
        PopupMenu1->popup(Tw_Target->viewport()->mapToGlobal(at));
    });

    auto *level = MakeControl<QGroupBox>(this, "RadioGroup1", QStringLiteral("级别"), 320, 222, 90, 70);
    sameLevel = MakeControl<QRadioButton>(level, "RadioGroup1_0", QStringLiteral("同级"), 8, 20, 70, 22);
    childLevel = MakeControl<QRadioButton>(level, "RadioGroup1_1", QStringLiteral("下级"), 8, 42, 70, 22);
    sameLevel->setChecked(true);
    struct ButtonSpec {
        const char *Name;
        const char *Text;
        int X, Y;
        void (ReportComposerDialog::*Handler)();
    };
    // Each row pairs a button with its handler, so one loop can create and connect them all, each
    // under the same guard.
    const ButtonSpec buttons[] = {
        {"BitBtn12", "右移", 320, 300, &ReportComposerDialog::addClicked},
        {"BitBtn11", "左移", 320, 336, &ReportComposerDialog::removeClicked},
        {"BitBtn9", "上移", 320, 372, &ReportComposerDialog::moveUpClicked},
        {"BitBtn10", "下移", 320, 408, &ReportComposerDialog::moveDownClicked},
        {"BitBtn1", "全   选", 320, 444, &ReportComposerDialog::selectAllClicked},
        {"BitBtn8", "清   空", 320, 480, &ReportComposerDialog::clearClicked},
        {"BitBtn3", "保  存", 740, 222, &ReportComposerDialog::saveClicked},
        {"BitBtn6", "读取模板", 740, 258, &ReportComposerDialog::readTemplatesClicked},
        {"BitBtn7", "删除模板", 740, 294, &ReportComposerDialog::deleteTemplatesClicked},
        {"BitBtn5", "分  析", 740, 440, &ReportComposerDialog::analyseClicked},
    };
    for (const ButtonSpec &b : buttons) {
        auto *button = MakeControl<QPushButton>(this, b.Name, QString::fromUtf8(b.Text), b.X, b.Y, 90, 30);
        // The handler is copied and captured by value, because the table is a local array that no
        // longer exists when a button is clicked.
        const auto handler = b.Handler;
        connect(button, &QPushButton::clicked, this, [this, handler] { RunGuarded(this, [&] { (this->*handler)(); }); });
        // Compares the characters and not the pointers. BitBtn6 has to be found here, since it is
        // used without a null check below and in setTargetHint.
        if (QLatin1String(b.Name) == QLatin1String("BitBtn6"))
            BitBtn6 = button;
    }
    auto *back = MakeControl<QPushButton>(this, "BitBtn4", QStringLiteral("返  回"), 740, 476, 90, 30);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    BitBtn6->setVisible(ReportMode);

    connect(tw_Source, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *node) { RunGuarded(this, [&] { sourceDoubleClicked(node); }); });
    connect(tw_Source, &QTreeWidget::itemClicked, this, [this] {
        // A lone node without children becomes the current one, so that the next addition has
        // something to refer to: with 下级 chosen, the picked item goes beneath it.
        if (Tw_Target->topLevelItemCount() == 1 && Tw_Target->topLevelItem(0)->childCount() == 0)
            Tw_Target->setCurrentItem(Tw_Target->topLevelItem(0));
    });
    // Deleting a tree item takes it out of the tree together with everything below it.
    connect(Tw_Target, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem *node) { delete node; });
    connect(Tw_Target, &QTreeWidget::itemClicked, this, [this] { forceSameLevelOnExhibit(); });
    connect(cj_cbbox, &QComboBox::currentIndexChanged, this, [this](int) { kindChanged(); });
    connect(add, &QPushButton::clicked, this, [this] { addPeriodsClicked(); });
    connect(remove, &QPushButton::clicked, this, [this] { removePeriodsClicked(); });
}

void ReportComposerDialog::showEvent(QShowEvent *event)
{
    RunGuarded(this, [this] {
        fillSourceTree();
        fillTemplatePopup();
    });
    // Has to follow fillTemplatePopup, which sets a tooltip of its own on the target tree.
    setTargetHint();
    QDialog::showEvent(event);
}

void ReportComposerDialog::setTargetHint()
{
    // BitBtn6 is made visible in report mode alone, so the hint mentions 读取模板 just where that
    // button is offered.
    Tw_Target->setToolTip(BitBtn6->isVisible() || m_reportMode
                              ? QStringLiteral("单击右键添加已保存的报告模板,\n添加多个请单击\"读取模板\"按钮")
                              : QStringLiteral("单击右键可以添加已保存的报告模板."));
}

TComposerSource ReportComposerDialog::source() const
{
    if (sources[1]->isChecked())
        return TComposerSource::Charts;
    if (sources[2]->isChecked())
        return TComposerSource::Templates;
    if (sources[3]->isChecked())
        return TComposerSource::Texts;
    if (sources[4]->isChecked())
        return TComposerSource::Budgets;
    // Stands for the first button and also serves as the answer if none is checked.
    return TComposerSource::Tables;
}

void ReportComposerDialog::fillSourceTree()
{
    tw_Source->clear();
    for (const TSavedNode &n : ComposerSourceNodes(source(), CurUser().Id, analysisContext().CurCorpCode)) {
        // The nodes become top-level rows; their parent indexes are not used here. The two keys go
        // to the places where composerKey and nodes() read them.
        auto *node = new QTreeWidgetItem(tw_Source, {n.Text});
        dataset_tree::SetNodeText(node, 0, n.Key1);
        dataset_tree::SetNodeText(node, 1, n.Key2);
    }
}

void ReportComposerDialog::fillTemplatePopup()
{
    // Clearing also deletes the actions the menu owns, and their connections go with them, so
    // repeated filling does not pile up handlers.
    PopupMenu1->clear();
    for (const TSavedEntry &t : ReportTemplates(CurUser().Id)) {
        QAction *item = PopupMenu1->addAction(t.Text);
        // The key is copied for the handler, because the entry itself is gone once the loop has
        // ended.
        const QString itemId = t.Key;
        connect(item, &QAction::triggered, this, [this, itemId] {
            RunGuarded(this, [&] { loadTemplate(itemId); });
            Tw_Target->setToolTip(QStringLiteral("继续添加请单击右键..."));
        });
    }
    // Replaces the hint of setTargetHint. showEvent, saveClicked and deleteTemplatesClicked bring
    // that one back afterwards.
    Tw_Target->setToolTip(QStringLiteral("继续添加请单击右键..."));
}

void ReportComposerDialog::loadTemplate(const QString &ItemId)
{
    // Adds to what the target already holds, so several templates can be combined in one report.
    AppendSavedNodes(Tw_Target, SavedEntryNodes(TSavedKind::Report, ItemId));
}

void ReportComposerDialog::forceSameLevelOnExhibit()
{
    // Acts on the current target node and does nothing when none is selected or when it is a text
    // or budget item.
    const QTreeWidgetItem *selected = Tw_Target->currentItem();
    if (selected && isExhibitKey(composerKey(selected)))
        sameLevel->setChecked(true);
}

void ReportComposerDialog::appendTemplateOf(const QTreeWidgetItem *SourceNode)
{
    loadTemplate(composerKey(SourceNode));
}

void ReportComposerDialog::sourceDoubleClicked(QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    // addClicked takes the tree's current item, so the double-clicked node is made current first.
    tw_Source->setCurrentItem(Node);
    addClicked();
}

void ReportComposerDialog::addClicked()
{
    QTreeWidgetItem *picked = tw_Source->currentItem();
    if (!picked) {
        composerMessage(QStringLiteral("没有选择的项目"), QStringLiteral("提示窗"), platform::MsgIcon::Error, this);
        return;
    }
    // Tables and charts take no children.
    forceSameLevelOnExhibit();
    // A template brings a tree of its own, which goes to the top level whatever is selected in the
    // target.
    if (source() == TComposerSource::Templates) {
        appendTemplateOf(picked);
        sameLevel->setChecked(true);
    } else {
        QTreeWidgetItem *selected = Tw_Target->currentItem();
        // Three cases: without a selection the parent is null; with 同级 it is the selected node's
        // parent, which is null for a top-level node; with 下级 it is the selected node itself. A
        // null parent means the top level, as in selectAllClicked.
        QTreeWidgetItem *parent = selected && sameLevel->isChecked() ? selected->parent() : selected;
        dataset_tree::CopySubtree(picked, parent, Tw_Target);
        if (parent)
            parent->setExpanded(true);
    }
    // The first node added becomes current, so the next addition can be placed relative to it.
    if (Tw_Target->topLevelItemCount() == 1 && Tw_Target->topLevelItem(0)->childCount() == 0)
        Tw_Target->setCurrentItem(Tw_Target->topLevelItem(0));
}

void ReportComposerDialog::removeClicked()
{
    QTreeWidgetItem *selected = Tw_Target->currentItem();
    if (!selected) {
        composerMessage(QStringLiteral("没有选择可删除项"), QStringLiteral("提示窗"), platform::MsgIcon::Error, this);
        return;
    }
    // The nodes below the selected one go with it.
    delete selected;
}

void ReportComposerDialog::moveUpClicked()
{
    QTreeWidgetItem *node = Tw_Target->currentItem();
    if (!node)
        return;
    QTreeWidgetItem *parent = node->parent();
    // The index counts among siblings, so a move changes the order within one parent and not the
    // level.
    const int at = parent ? parent->indexOfChild(node) : Tw_Target->indexOfTopLevelItem(node);
    // Stops for the first sibling, which has no place above it.
    if (at <= 0)
        return;
    // takeChild runs before insertChild because it is an argument of it. In A B C, moving C from 2
    // leaves A B, and inserting at 1 gives A C B.
    if (parent)
        parent->insertChild(at - 1, parent->takeChild(at));
    else
        Tw_Target->insertTopLevelItem(at - 1, Tw_Target->takeTopLevelItem(at));
    // Taking a node out of the tree loses its expanded state and its place as current item. Both
    // are set again, so repeated clicks keep moving the same node.
    node->setExpanded(true);
    Tw_Target->setCurrentItem(node);
}

void ReportComposerDialog::moveDownClicked()
{
    QTreeWidgetItem *node = Tw_Target->currentItem();
    if (!node)
        return;
    QTreeWidgetItem *parent = node->parent();
    const int count = parent ? parent->childCount() : Tw_Target->topLevelItemCount();
    const int at = parent ? parent->indexOfChild(node) : Tw_Target->indexOfTopLevelItem(node);
    // The last sibling stays where it is, since there is no place below it.
    if (at < 0 || at >= count - 1)
        return;
    // Taking the node out moves the next sibling up by one, so at + 1 lands behind that sibling.
    // In A B C, moving A from 0 leaves B C, and inserting at 1 gives B A C.
    if (parent)
        parent->insertChild(at + 1, parent->takeChild(at));
    else
        Tw_Target->insertTopLevelItem(at + 1, Tw_Target->takeTopLevelItem(at));
    node->setExpanded(true);
    Tw_Target->setCurrentItem(node);
}

void ReportComposerDialog::selectAllClicked()
{
    for (int i = 0; i < tw_Source->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = tw_Source->topLevelItem(i);
        if (source() == TComposerSource::Templates) {
            tw_Source->setCurrentItem(node);
            // Each template is loaded as its own tree, the same way addClicked does it for a
            // single one.
            appendTemplateOf(node);
            sameLevel->setChecked(true);
        } else {
            // Here the chosen level is ignored and the copies go to the top level of the target.
            dataset_tree::CopySubtree(node, nullptr, Tw_Target);
        }
    }
}

void ReportComposerDialog::clearClicked()
{
    Tw_Target->clear();
    // The report name returns to its default together with the emptied tree.
    Edit3->setText(QStringLiteral("自定义报告"));
    setTargetHint();
}

QList<QTreeWidgetItem *> ReportComposerDialog::preOrder() const
{
    QList<QTreeWidgetItem *> out;
    // Held in a std::function so that the lambda can call itself by name. A node is added before
    // its children, which gives the order in which the report is written.
    const std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *node) {
        out << node;
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    for (int i = 0; i < Tw_Target->topLevelItemCount(); ++i)
        walk(Tw_Target->topLevelItem(i));
    return out;
}

QList<TComposerNode> ReportComposerDialog::nodes() const
{
    const QList<QTreeWidgetItem *> order = preOrder();
    QList<TComposerNode> out;
    for (const QTreeWidgetItem *node : order) {
        // Counts the ancestors, so a top-level node has level 0 and is headed as a chapter.
        int level = 0;
        for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
            ++level;
        // The parent is stored as its position in this same list, or -1 at the top. Because
        // parents come first, that position is smaller than the child's own. A with child B,
        // followed by C, gives levels 0, 1, 0 and parents -1, 0, -1.
        out << TComposerNode{node->text(0), dataset_tree::NodeText(node, 0), dataset_tree::NodeText(node, 1), level,
                             node->parent() ? int(order.indexOf(node->parent())) : -1};
    }
    return out;
}

void ReportComposerDialog::saveClicked()
{
    if (Tw_Target->topLevelItemCount() == 0) {
        composerMessage(QStringLiteral("先选择要保存的图或表!"), QStringLiteral("提示窗"), platform::MsgIcon::Error, this);
        return;
    }
    QString name;
    // A false answer ends the handler before anything is stored.
    if (!AskDesignerName(this, Edit3->text(), name, QStringLiteral("db_itemdefine2"), QStringLiteral("itemtitle")))
        return;
    try {
        SaveReportTemplate(name, nodes(), CurUser().Id);
        composerMessage(QStringLiteral("模板保存成功！"), QStringLiteral("提示信息"), platform::MsgIcon::Information, this);
        // The source tree is read again when it is showing templates, so that the new one appears
        // there.
        if (source() == TComposerSource::Templates)
            fillSourceTree();
    } catch (const std::exception &) {
        composerMessage(QStringLiteral("模板保存失败！"), QStringLiteral("提示信息"), platform::MsgIcon::Error, this);
    }
    // The menu is rebuilt after a failed save as well, and the hint comes after it because the
    // rebuilding changes the tooltip.
    fillTemplatePopup();
    setTargetHint();
}

void ReportComposerDialog::readTemplatesClicked()
{
    ReadDeleteDialog dialog(ReadDeleteDialog::Mode::Read, Tw_Target, this);
    connect(&dialog, &ReadDeleteDialog::kindRead, this, [this](TSavedKind Kind) {
        // Setting the button in code does not emit clicked, so the source tree is filled
        // explicitly on the next line.
        sources[Kind == TSavedKind::Table ? 0 : 1]->setChecked(true);
        fillSourceTree();
    });
    dialog.exec();
}

void ReportComposerDialog::deleteTemplatesClicked()
{
    ReadDeleteDialog dialog(ReadDeleteDialog::Mode::Delete, Tw_Target, this);
    connect(&dialog, &ReadDeleteDialog::entriesDeleted, this, [this] {
        // clearClicked comes after the menu has been refilled and thereby restores the target's
        // hint. The signal arrives while the dialog is still open.
        fillTemplatePopup();
        clearClicked();
        fillSourceTree();
    });
    dialog.exec();
}

void ReportComposerDialog::kindChanged()
{
    // The listed periods are dropped because a report has one period kind: the analysis passes the
    // current kind together with the whole list.
    lsbox->clear();
    const QString k = cj_cbbox->currentText();
    composerChecks(clbox, DesignerSubPeriods(k));
    // Year-end periods need no sub-period, so the list is disabled for 年终; otherwise its group
    // takes the kind as its title.
    clbox->setEnabled(k != u"年终");
    if (k != u"年终")
        static_cast<QGroupBox *>(clbox->parentWidget())->setTitle(k);
}

void ReportComposerDialog::addPeriodsClicked()
{
    const QString k = cj_cbbox->currentText();
    // The periods already listed are passed in along with the ticked ones, because the result
    // replaces the whole list. For 年终 the sub-periods are passed as empty.
    const QStringList list =
        AddComposerPeriods(k, periods(), composerTicked(cybox), k == u"年终" ? QStringList() : composerTicked(clbox));
    lsbox->clear();
    lsbox->addItems(list);
}

void ReportComposerDialog::removePeriodsClicked()
{
    // Deleting the items also takes them out of the list widget.
    qDeleteAll(lsbox->selectedItems());
}

QStringList ReportComposerDialog::periods() const
{
    // lsbox is the one place where the chosen periods are kept, so its order is the order passed
    // on.
    QStringList out;
    for (int i = 0; i < lsbox->count(); ++i)
        out << lsbox->item(i)->text();
    return out;
}

bool ReportComposerDialog::writeTableNode(const TComposerNode &Node)
{
    // The item key has two parts: KeyCode gives the id used to load the definition, and KeyRest
    // gives the text used as the title.
    const QString itemId = KeyCode(Node.ItemKey);
    const TTableDefinition table = SavedTable(itemId);
    const QList<TDesignerItem> rows = SavedDefinitionItems(itemId, QStringLiteral("1"));
    const TColumnType type = ParseColumnType(table.ColumnType);
    // Refused before the export starts. The false result keeps analyseClicked from treating the
    // document as begun by this node.
    if (rows.isEmpty() || type.Kinds.isEmpty()) {
        composerMessage(QStringLiteral("没有可分析的列值，请重新定义此表!"), QStringLiteral("提示窗"), platform::MsgIcon::Warning, this);
        return false;
    }
    const TExportResult done = ExportCustomTable(DesignerWriterFactory(this), cj_cbbox->currentText(), periods(),
                                                 KeyRest(Node.ItemKey), exportState().ExportTableSubtitle,
                                                 ChosenKinds(type.Kinds, type.BaseSpec), TableRowsOf(rows), DesignerExportTime());
    // An empty path must not overwrite one that is already known. Written is returned separately,
    // because a node can be written without a file having been saved yet.
    if (!done.SavedPath.isEmpty())
        m_savedPath = done.SavedPath;
    return done.Written;
}

bool ReportComposerDialog::writeChartNode(const TComposerNode &Node)
{
    const QString itemId = KeyCode(Node.ItemKey);
    const TChartDefinition chart = SavedChart(itemId);
    const QList<TDesignerItem> items = SavedDefinitionItems(itemId, QStringLiteral("0"));
    // The title goes through the shared export state and is copied to the arranged chart below;
    // analyseClicked clears it at the end of the run.
    exportState().ExportChartTitle = KeyRest(Node.ItemKey);
    // The report's periods, the twelve newest, oldest first.
    TChartData &data = chartData();
    FillChartData(data, items, ComposerChartPeriods(periods()));
    TChartOptions options;
    // "2" gives a pie and "1" a bar chart; other values, an empty one included, give a line chart.
    options.Kind = chart.ChartType == u"2"   ? TChartKindButton::Pie
                   : chart.ChartType == u"1" ? TChartKindButton::Bar
                                             : TChartKindButton::Line;
    options.ByTime = chart.Bottom == u"0";
    TDesignerChart arranged = ArrangeChart(data, options);
    arranged.Title = exportState().ExportChartTitle;
    // The first period label comes from the context, which analyseClicked has filled just before
    // this call.
    const TExportResult done =
        ExportChartPicture(this, RenderDesignerChart(arranged), arranged.Title, analysisContext().PeriodLabels[0]);
    if (!done.SavedPath.isEmpty())
        m_savedPath = done.SavedPath;
    return done.Written;
}

bool ReportComposerDialog::writeFactorNode(const TComposerNode &Node, const QString &Label)
{
    const QStringList params = Node.ItemParams.split(u',');
    // Parameters with another number of parts are rejected. The split keeps empty parts, so a
    // missing value between commas still counts.
    if (params.size() != 5)
        return false;
    TAnalysisContext &ctx = analysisContext();
    applyComposerUnits(params[0], ctx);
    // The count was set when analyseClicked filled the context from the chosen periods. With a
    // single period the item is left out after the message.
    if (ctx.ComparePeriodCount <= 1) {
        composerMessage(QStringLiteral("至少选择两期时间"), QStringLiteral("提示窗"), platform::MsgIcon::Error, nullptr);
        return false;
    }
    // Skips the kind character and takes the six after it: a key starting with 2000123 gives
    // 000123.
    const QString code = Node.ItemKey.mid(1, 6);
    const QString type = Tdm::OpenSQL(QStringLiteral("select type from db_ZiDingYiZT where fd_code = ?"), {code}).asString(0, 0);
    // Text that does not start with a digit, an empty result included, gives 0, and then nothing
    // is evaluated.
    const int mode = type.left(1).toInt();
    std::optional<TFactorAnalysis> analysis;
    if (mode >= 1 && mode <= 3) {
        // Evaluated before the document starts: a period whose statement holds nothing is said
        // and nothing is written.
        try {
            analysis = EvaluateFactorAnalysis(code, Node.Caption, KeyRest(Node.ItemKey), mode, ctx);
        } catch (const EFactorStatementGap &gap) {
            // Only this exception is handled here; others pass up to analyseClicked, which ends
            // the run.
            composerMessage(gap.Message, QStringLiteral("提示窗"), platform::MsgIcon::Information, this);
            return false;
        }
    }
    return writeTextItem([&](TOutputWord &writer) {
        if (!analysis)
            return;
        TFactorReport report;
        // The heading is handed over as a callback and not written here, so it appears when
        // WriteFactorParts calls for it.
        const auto heading = [&] { composerHeading(writer, Node, Label); };
        // The switches are passed in reverse order, parts 3, 2 and 1 of the parameters.
        // "2,1,0,0,0" sets 万元 as the unit and gives false, false, true.
        WriteFactorParts(*analysis, {params[3] == u"1", params[2] == u"1", params[1] == u"1"}, writer, report, heading, ctx);
    });
}

bool ReportComposerDialog::writeTextItem(const std::function<void(TOutputWord &)> &Write)
{
    TAnalysisContext &ctx = analysisContext();
    TExportState &state = exportState();
    // Set before the writer is fetched, because the same state is passed to both ExportWriter and
    // FinishExport. It stays set until the next run starts.
    state.FinishAsReport = true;
    TOutputWord &writer = ExportWriter(DesignerWriterFactory(this), ctx.CurCorpName + ctx.PeriodLabels[0] + QStringLiteral("财务分析报告"),
                                       state.ExportTableSubtitle, state);
    // Without a word processor behind the writer nothing is written, and the node does not count
    // as begun.
    if (!writer.HasApplication())
        return false;
    Write(writer);
    // Called after each text item. state.ExportFinish, which analyseClicked sets to 1 for the last
    // node, travels with the state.
    const QString path = FinishExport(writer, ctx.CurCorpName + ctx.PeriodLabels[0] + QStringLiteral("自定义报告") + DesignerExportTime(), state);
    if (!path.isEmpty())
        m_savedPath = path;
    return true;
}

bool ReportComposerDialog::writeBudgetNode(const TComposerNode &Node, const QString &Label)
{
    const std::optional<TBudgetReportItem> item = ParseBudgetReportNode({Node.Caption, Node.ItemKey, Node.ItemParams});
    // A node that cannot be read as a budget item is skipped without a message, and the run goes
    // on with the next one.
    if (!item)
        return false;
    TAnalysisContext &ctx = analysisContext();
    // A negative unit leaves the money unit of the context as it is. The number is turned into
    // text because the helper expects the flag in that form.
    if (item->Units >= 0)
        applyComposerUnits(QString::number(item->Units), ctx);
    TBudgetObjectAnalysis analysis;
    try {
        // Evaluated before writeTextItem opens the document, so a subject that fails leaves no
        // heading behind.
        analysis = EvaluateBudgetSubject(item->Subject, ctx);
    } catch (const appserver::ServerError &e) {
        // The database failed: the report goes on without the section, and the user is told.
        composerMessage(QStringLiteral("“") + Node.Caption + QStringLiteral("”的预算分析没有写入报告：") + e.message(),
                        QStringLiteral("提示窗"), platform::MsgIcon::Warning, this);
        return false;
    } catch (const std::exception &) {
        // A subject that cannot be valued writes nothing of its own.
        return false;
    }
    TBudgetReportChoice choice;
    choice.Text = item->Content;
    choice.Chart = item->Chart;
    choice.Table = item->Table;
    return writeTextItem([&](TOutputWord &writer) {
        WriteBudgetAnalysisParts(analysis, choice, writer, [&] { composerHeading(writer, Node, Label); }, ctx);
    });
}

void ReportComposerDialog::analyseClicked()
{
    TExportState &state = exportState();
    // The export state is shared and may still hold values from an earlier run, so these two are
    // reset before the checks that can end the handler.
    state.ExportAppend = 0;
    state.FinishAsReport = false;
    if (lsbox->count() == 0) {
        composerMessage(QStringLiteral("分析年份不足！"), QStringLiteral("指示窗"), platform::MsgIcon::Error, this);
        return;
    }
    if (Tw_Target->topLevelItemCount() == 0) {
        composerMessage(QStringLiteral("先选择要显示的指标！"), QStringLiteral("指示窗"), platform::MsgIcon::Error, this);
        return;
    }
    TAnalysisContext &ctx = analysisContext();
    // An emptied name falls back to the default, so the title and the file name are not left
    // blank.
    const QString title = Edit3->text().isEmpty() ? QStringLiteral("自定义报告") : Edit3->text();
    state.ExportTableSubtitle = title;
    state.ExportChartSubtitle = title;
    const QList<TComposerNode> list = nodes();
    // The labels run parallel to the node list: labels[i] belongs to list[i].
    const QStringList labels = ComposerHeadingLabels(list);
    // Both members describe one run. Left over from the run before, they would continue a finished
    // document or show an old file.
    m_savedPath.clear();
    m_runBegun = false;
    // Shared by the normal end and the exception path, so that neither leaves this report's titles
    // and file name in the export state.
    const auto endRun = [&state] {
        state.ExportChartSubtitle.clear();
        state.ExportChartTitle.clear();
        state.ReportFileName.clear();
    };
    // The document is named for the report, not for the kind of its last part.
    const QString time = DesignerExportTime();
    try {
        for (int i = 0; i < list.size(); ++i) {
            // Every node reads the report's periods afresh (a chart leaves its own order behind).
            FillTableExportContext(cj_cbbox->currentText(), periods(), ctx);
            // Built again for each node, but with the time taken once before the loop, so the name
            // does not change during the run.
            state.ReportFileName = ctx.CurCorpName + ctx.PeriodLabels[0] + title + time;
            // Marks the last node: for three nodes the values are 0, 0 and 1.
            state.ExportFinish = i == list.size() - 1 ? 1 : 0;
            // Only a document this run began is continued.
            state.ExportAppend = m_runBegun ? 1 : 0;
            bool wrote = false;
            // The first character of the key chooses the writer. An empty key has no front
            // character and is mapped to 0, which falls to the default and writes nothing. Text
            // and budget items also receive their heading label.
            switch (list[i].ItemKey.isEmpty() ? char16_t(0) : list[i].ItemKey.front().unicode()) {
            case u'1': wrote = writeTableNode(list[i]); break;
            case u'0': wrote = writeChartNode(list[i]); break;
            case u'2': wrote = writeFactorNode(list[i], labels[i]); break;
            case u'3': wrote = writeBudgetNode(list[i], labels[i]); break;
            default: break;
            }
            // Once true it stays true. If the first node is refused and the second is written, the
            // second still starts the document with ExportAppend 0 and the third continues it with
            // 1.
            m_runBegun = m_runBegun || wrote;
        }
        // A run whose last node wrote nothing still finishes and saves its document.
        if (m_runBegun && m_savedPath.isEmpty() && reportOutput().WordWriter) {
            // The last node may have left its own periods in the context, and the file name below
            // uses the first period label, so the context is filled again.
            FillTableExportContext(cj_cbbox->currentText(), periods(), ctx);
            state.ExportFinish = 1;
            state.ReportFileName = ctx.CurCorpName + ctx.PeriodLabels[0] + title + time;
            m_savedPath = FinishExport(*reportOutput().WordWriter, state.ReportFileName, state);
        }
    } catch (...) {
        endRun();
        // Passed on after the cleanup, to the guard around the button's handler.
        throw;
    }
    endRun();
    // The file is shown once, after the whole run, and not at all if no node led to a saved
    // document.
    if (!m_savedPath.isEmpty())
        ShowExportedFiles({m_savedPath}, this, QStringLiteral("报告已保存到："));
}
