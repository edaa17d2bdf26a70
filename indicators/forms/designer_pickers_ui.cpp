/*
 * Builds the item and period pickers onto a designer form and keeps the user's choices in the
 * widgets themselves. Choosing a table fills the source tree, double-clicking copies a source item
 * to the target tree, and the kind, year and sub-period controls feed the period list. The form
 * reads the outcome through targetItems and periods and learns of user changes through three
 * signals. Loading choices with setTargetItems or setPeriods emits none of these signals.
 */
#include "designer_pickers_ui.h"

#include "form_controls.h"

#include "analysis/analysis_context.h"
#include "shell/current_user.h"
#include "shell/forms/guarded_call.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Item nodes in the source and target trees carry the first two roles, and table nodes in
// tablelist carry the last two.
constexpr int kPickerItemKeyRole = Qt::UserRole;
constexpr int kPickerTableKeyRole = Qt::UserRole + 1;
constexpr int kPickerTableRole = Qt::UserRole + 2;
constexpr int kPickerListTableRole = Qt::UserRole + 3;

const QString kPickerActual = QStringLiteral("实际数表");
const QString kPickerCumulative = QStringLiteral("累计数表");
const QString kPickerCommon = QStringLiteral("常用指标");
const QString kPickerUser = QStringLiteral("自定义指标");

QTreeWidget *pickerTree(QWidget *Form, const char *Name, int X, int Y, int W, int H)
{
    auto *tree = new QTreeWidget(Form);
    tree->setObjectName(QLatin1String(Name));
    tree->setHeaderHidden(true);
    tree->setGeometry(X, Y, W, H);
    return tree;
}

// Returns the ticked entries in list order, not in the order they were ticked.
QStringList tickedEntries(const QListWidget *List)
{
    QStringList out;
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->checkState() == Qt::Checked)
            out << List->item(i)->text();
    return out;
}

void fillCheckEntries(QListWidget *List, const QStringList &Entries)
{
    List->clear();
    for (const QString &e : Entries) {
        auto *item = new QListWidgetItem(e, List);
        // A list item shows a check box only once it has a check state, so both the flag and the
        // initial state are set. Refilling the list therefore drops earlier ticks.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

} // namespace

// The form is the QObject parent of this object and the ancestor of the controls, so all of them
// go with the form and need no deleting here.
DesignerPickers::DesignerPickers(QWidget *Form, bool TableDesigner, const QStringList &Years)
    : QObject(Form), m_tableDesigner(TableDesigner)
{
    MakeControl<QLabel>(Form, nullptr, QStringLiteral("表:"), 10, 4, 100, 18);
    MakeControl<QLabel>(Form, nullptr, QStringLiteral("科目:"), 180, 4, 100, 18);
    MakeControl<QLabel>(Form, nullptr, TableDesigner ? QStringLiteral("表行:") : QStringLiteral("指标:"), 380, 4, 100, 18);
    tablelist = pickerTree(Form, "tablelist", 10, 22, 160, 250);
    tw_Source = pickerTree(Form, "tw_Source", 180, 22, 190, 250);
    Tw_Target = pickerTree(Form, "Tw_Target", 380, 22, 190, 250);

    auto *kinds = MakeControl<QGroupBox>(Form, "GroupBox5", QStringLiteral("时间区间"), 10, 280, 110, 56);
    cj_cbbox = new QComboBox(kinds);
    cj_cbbox->setObjectName(QStringLiteral("cj_cbbox"));
    cj_cbbox->setGeometry(8, 22, 94, 24);
    // Filling the empty combo box selects its first entry, 年终. The signal is connected further
    // down, so kindChanged does not run for this.
    cj_cbbox->addItems({QStringLiteral("年终"), QStringLiteral("中期"), QStringLiteral("季度"), QStringLiteral("月份")});
    auto *years = MakeControl<QGroupBox>(Form, "GroupBox3", QStringLiteral("年份"), 10, 340, 110, 130);
    cybox = new QListWidget(years);
    cybox->setObjectName(QStringLiteral("cybox"));
    cybox->setGeometry(6, 18, 98, 106);
    fillCheckEntries(cybox, Years);
    subGroup = MakeControl<QGroupBox>(Form, "GroupBox4", QStringLiteral("月份"), 126, 280, 110, 190);
    clbox = new QListWidget(subGroup);
    clbox->setObjectName(QStringLiteral("clbox"));
    clbox->setGeometry(6, 18, 98, 166);
    // Starts disabled and empty to match the initial kind 年终, which uses no sub-periods.
    // kindChanged fills and enables it for the other kinds.
    clbox->setEnabled(false);
    ck_button = MakeControl<QPushButton>(Form, "ck_button", QStringLiteral(">>"), 242, 330, 40, 28);
    removeButton = MakeControl<QPushButton>(Form, "BitBtn2", QStringLiteral("<<"), 242, 370, 40, 28);
    auto *listed = MakeControl<QGroupBox>(Form, "GroupBox6", QStringLiteral("比较时间"), 288, 280, 150, 190);
    lsbox = new QListWidget(listed);
    lsbox->setObjectName(QStringLiteral("lsbox"));
    lsbox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lsbox->setGeometry(6, 18, 138, 166);

    // Wraps a handler so that it runs through RunGuarded with the form as its owner. The inner
    // lambda refers to the arguments by reference, so it is valid only during that call.
    const auto guarded = [Form](auto Handler) { return [Form, Handler](auto... args) { RunGuarded(Form, [&] { Handler(args...); }); }; };
    connect(tablelist, &QTreeWidget::currentItemChanged, this,
            guarded([this](QTreeWidgetItem *node, QTreeWidgetItem *) { tableChanged(node); }));
    connect(tw_Source, &QTreeWidget::itemDoubleClicked, this,
            guarded([this](QTreeWidgetItem *node, int) { sourceDoubleClicked(node); }));
    connect(Tw_Target, &QTreeWidget::itemDoubleClicked, this,
            guarded([this](QTreeWidgetItem *node, int) { targetDoubleClicked(node); }));
    connect(cj_cbbox, &QComboBox::currentIndexChanged, this, [this](int) { kindChanged(); });
    connect(ck_button, &QPushButton::clicked, this, [this] { addPeriodsClicked(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { removePeriodsClicked(); });

    // Tables become children of the two group nodes, and tableChanged relies on this depth to tell
    // a table from a group. The two indicator entries added afterwards stay at the top level
    // without children.
    for (const auto &[group, type] : {std::pair{kPickerActual, "0"}, std::pair{kPickerCumulative, "2"}}) {
        auto *node = new QTreeWidgetItem(tablelist, {group});
        for (const TFormulaTable &t : DesignerTables(QString::fromLatin1(type), TableDesigner)) {
            auto *child = new QTreeWidgetItem(node, {t.Name});
            child->setData(0, kPickerTableRole, t.Table);
            child->setData(0, kPickerListTableRole, t.ListTable);
        }
    }
    new QTreeWidgetItem(tablelist, {kPickerCommon});
    new QTreeWidgetItem(tablelist, {kPickerUser});
    tablelist->expandAll();
}

// The inverse of addNode: the text and the two keys stored there come back as one item, so a copy
// from source to target keeps its keys.
TDesignerItem DesignerPickers::itemOf(const QTreeWidgetItem *Node)
{
    return {Node->text(0), Node->data(0, kPickerItemKeyRole).toString(), Node->data(0, kPickerTableKeyRole).toString()};
}

void DesignerPickers::addNode(QTreeWidget *Tree, const TDesignerItem &Item)
{
    auto *node = new QTreeWidgetItem(Tree, {Item.Text});
    node->setData(0, kPickerItemKeyRole, Item.ItemKey);
    node->setData(0, kPickerTableKeyRole, Item.TableKey);
}

// Decides by depth first and by caption second, so a child table would still be read as a table
// even if its name equalled 常用指标.
void DesignerPickers::tableChanged(QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    // The items are fetched before the source tree is cleared, so an exception during the fetch
    // leaves the previous list in place.
    QList<TDesignerItem> items;
    if (!Node->parent() && Node->text(0) == kPickerCommon)
        items = DesignerIndicatorItems(false, CurUser().Id);
    else if (!Node->parent() && Node->text(0) == kPickerUser)
        items = DesignerIndicatorItems(true, CurUser().Id);
    else if (Node->parent())
        items = DesignerTableItems({Node->text(0), Node->data(0, kPickerTableRole).toString(),
                                    Node->data(0, kPickerListTableRole).toString()},
                                   analysisContext().CurCorpCode);
    else
        return; // 实际数表 and 累计数表 themselves change nothing
    tw_Source->clear();
    for (const TDesignerItem &item : items)
        addNode(tw_Source, item);
}

void DesignerPickers::sourceDoubleClicked(QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    // The source node stays where it is, and nothing here filters repeats: double-clicking the
    // same node twice gives two target nodes.
    addNode(Tw_Target, itemOf(Node));
    Q_EMIT itemAdded();
}

void DesignerPickers::targetDoubleClicked(QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    // Deleting a tree item also takes it out of its tree. Node must not be used after this line.
    delete Node;
    Q_EMIT targetChanged();
}

void DesignerPickers::selectAllClicked()
{
    for (int i = 0; i < tw_Source->topLevelItemCount(); ++i)
        addNode(Tw_Target, itemOf(tw_Source->topLevelItem(i)));
    // Emitted once after the whole copy, so listeners see the finished target tree and not each
    // step.
    Q_EMIT targetChanged();
}

void DesignerPickers::clearClicked()
{
    Tw_Target->clear();
    Q_EMIT targetChanged();
}

// Changing the kind discards the listed periods, and the refill of clbox discards the sub-period
// ticks. The year ticks stay.
void DesignerPickers::kindChanged()
{
    lsbox->clear();
    const QString k = kind();
    fillCheckEntries(clbox, DesignerSubPeriods(k));
    clbox->setEnabled(k != u"年终");
    // For 年终 the old caption remains over the disabled list: going from 季度 to 年终 leaves the group
    // titled 季度.
    if (k != u"年终")
        subGroup->setTitle(k);
    Q_EMIT periodsChanged();
}

void DesignerPickers::addPeriodsClicked()
{
    const QString k = kind();
    // The current labels go in and the returned list replaces them, so combining and ordering is
    // left to AddDesignerPeriods. For 年终 an empty sub-period list is passed whatever clbox holds.
    // The last argument is true for the chart designer and false for the table designer.
    setPeriods(AddDesignerPeriods(k, periods(), tickedEntries(cybox), k == u"年终" ? QStringList() : tickedEntries(clbox),
                                  !m_tableDesigner));
    Q_EMIT periodsChanged();
}

void DesignerPickers::removePeriodsClicked()
{
    // selectedItems returns a separate list, so deleting the items, which also removes them from
    // lsbox, does not disturb the loop.
    qDeleteAll(lsbox->selectedItems());
    Q_EMIT periodsChanged();
}

QList<TDesignerItem> DesignerPickers::targetItems() const
{
    QList<TDesignerItem> out;
    for (int i = 0; i < Tw_Target->topLevelItemCount(); ++i)
        out << itemOf(Tw_Target->topLevelItem(i));
    return out;
}

// Replaces the whole target without emitting targetChanged, so a caller loading a saved definition
// has to refresh its own view.
void DesignerPickers::setTargetItems(const QList<TDesignerItem> &Items)
{
    Tw_Target->clear();
    for (const TDesignerItem &item : Items)
        addNode(Tw_Target, item);
}

QStringList DesignerPickers::periods() const
{
    QStringList out;
    for (int i = 0; i < lsbox->count(); ++i)
        out << lsbox->item(i)->text();
    return out;
}

// Silent like setTargetItems: addPeriodsClicked emits periodsChanged itself after calling this.
void DesignerPickers::setPeriods(const QStringList &Labels)
{
    lsbox->clear();
    lsbox->addItems(Labels);
}

// The visible caption doubles as the value that the comparisons and DesignerSubPeriods work with,
// so rewording a combo entry changes behaviour too.
QString DesignerPickers::kind() const
{
    return cj_cbbox->currentText();
}
