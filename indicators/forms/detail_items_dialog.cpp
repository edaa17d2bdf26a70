/*
 * Edits the item tree of one detail table for one company, with the combo box index as the table
 * number throughout. The constructor first copies the templates, then showTable loads the rows
 * into the tree, where each node carries its database record. Adding, deleting, renaming and
 * moving act on the database and on the tree nodes together, mostly without reloading. Code that
 * needs an order or a parent position takes it from treeOrder, and done() writes the whole tree
 * back when a visible dialog closes.
 */
#include "detail_items_dialog.h"

#include "add_item_dialog.h"
#include "form_controls.h"
#include "item_rename_dialog.h"
#include "properties_dialog.h"

#include "analysis/analysis_context.h"
#include "appserver/stored_names.h"
#include "indicators/detail_item_codes.h"
#include "platform/message_box.h"
#include "shell/data_module.h"
#include "shell/detail_tables.h"
#include "shell/forms/dataset_tree.h"
#include "shell/forms/error_handler.h"
#include "shell/forms/guarded_call.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <exception>

using platform::MsgButton;
using platform::MsgIcon;

namespace {

QPushButton *itemsButton(QWidget *parent, const char *name, const QString &text, int y)
{
    return MakeControl<QPushButton>(parent, name, text, 330, y, 110, 30);
}

void boxMessage(QWidget *parent, const QString &text, const QString &caption, MsgIcon icon)
{
    platform::showMessage(text, caption, icon, MsgButton::Ok, MsgButton::Ok, parent);
}

// The node's record with its caption as shown.
TDetailItemNode nodeOf(const QTreeWidgetItem *item)
{
    TDetailItemNode node;
    // A node without a record keeps the default Id, ParentId and Key and gets only its caption.
    if (const auto record = dataset_tree::NodeRecord(item)) {
        node.Id = record->Id;
        node.ParentId = record->ParentId;
        node.Key = record->Key;
    }
    // Taken from the visible text because renameClicked changes that text and leaves the stored
    // record as it was.
    node.Caption = item->text(0);
    return node;
}

// Removes an item from under its parent (or the top) and returns its place there.
int takeOut(QTreeWidget *tree, QTreeWidgetItem *item)
{
    // Taking an item out does not delete it, so the caller owns it and its children afterwards.
    // moveSelected inserts it again and deleteClicked deletes it.
    if (QTreeWidgetItem *parent = item->parent()) {
        const int at = parent->indexOfChild(item);
        parent->takeChild(at);
        return at;
    }
    const int at = tree->indexOfTopLevelItem(item);
    tree->takeTopLevelItem(at);
    return at;
}

// The position counts the siblings as they stand after the item has been taken out.
void putBack(QTreeWidget *tree, QTreeWidgetItem *parent, int at, QTreeWidgetItem *item)
{
    if (parent)
        parent->insertChild(at, item);
    else
        tree->insertTopLevelItem(at, item);
}

// The view forgets the expanded state of items taken out of a tree, so a moved branch has to be
// opened again at each level.
void expandBelow(QTreeWidgetItem *item)
{
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        expandBelow(item->child(i));
}

} // namespace

DetailItemsDialog::DetailItemsDialog(const QString &Company, bool AtTopLevel, QWidget *parent)
    : QDialog(parent), m_company(Company)
{
    setObjectName(QStringLiteral("frmItems"));
    setWindowTitle(QStringLiteral("建立表项目"));
    setFixedSize(460, 470);

    MakeControl<QLabel>(this, nullptr, QStringLiteral("报表名称"), 12, 14, 60, 22);
    Cbb_Name = new QComboBox(this);
    Cbb_Name->setObjectName(QStringLiteral("Cbb_Name"));
    Cbb_Name->setGeometry(76, 12, 236, 24);
    tvwItem = new QTreeWidget(this);
    tvwItem->setObjectName(QStringLiteral("tvwItem"));
    tvwItem->setGeometry(12, 44, 300, 414);
    tvwItem->setHeaderHidden(true);

    BitBtn3 = itemsButton(this, "BitBtn3", QStringLiteral("新增项目"), 44);
    BitBtn7 = itemsButton(this, "BitBtn7", QStringLiteral("上        移"), 88);
    BitBtn8 = itemsButton(this, "BitBtn8", QStringLiteral("下        移"), 132);
    BitBtn5 = itemsButton(this, "BitBtn5", QStringLiteral("删        除"), 176);
    BitBtn1 = itemsButton(this, "BitBtn1", QStringLiteral("删除所有"), 220);
    BitBtn6 = itemsButton(this, "BitBtn6", QStringLiteral("修改项目"), 264);
    Button1 = itemsButton(this, "Button1", QStringLiteral("定义属性"), 308);
    BitBtn10 = itemsButton(this, "BitBtn10", QStringLiteral("返         回"), 428);
    BitBtn2 = itemsButton(this, "BitBtn2", QStringLiteral("刷新"), 384);
    BitBtn2->hide();

    connect(Cbb_Name, &QComboBox::currentIndexChanged, this, &DetailItemsDialog::tableChanged);
    connect(BitBtn3, &QPushButton::clicked, this, &DetailItemsDialog::addItemsClicked);
    connect(BitBtn7, &QPushButton::clicked, this, &DetailItemsDialog::moveUpClicked);
    connect(BitBtn8, &QPushButton::clicked, this, &DetailItemsDialog::moveDownClicked);
    connect(BitBtn5, &QPushButton::clicked, this, &DetailItemsDialog::deleteClicked);
    connect(BitBtn1, &QPushButton::clicked, this, &DetailItemsDialog::deleteAllClicked);
    connect(BitBtn6, &QPushButton::clicked, this, &DetailItemsDialog::renameClicked);
    connect(Button1, &QPushButton::clicked, this, &DetailItemsDialog::propertiesClicked);
    connect(BitBtn10, &QPushButton::clicked, this, &DetailItemsDialog::returnClicked);
    connect(BitBtn2, &QPushButton::clicked, this, &DetailItemsDialog::writeBackClicked);

    // Every table receives the template where the company has none of it.
    for (const QString &table : DetailListTables)
        CopyDetailTemplate(table, m_company, AtTopLevel);
    {
        // Without the blocker the first added caption would become current and trigger
        // tableChanged. The tree is loaded once instead, by the explicit showTable call after this
        // block.
        const QSignalBlocker blocker(Cbb_Name);
        for (const QString &caption : DetailTableCaptions)
            Cbb_Name->addItem(caption);
        Cbb_Name->setCurrentIndex(0);
    }
    showTable();
}

// The index also selects from DetailListTables and DetailTables, so the captions must stay in the
// same order as those arrays. It is -1 when no entry is selected.
int DetailItemsDialog::shownTable() const
{
    return Cbb_Name->currentIndex();
}

void DetailItemsDialog::tableChanged()
{
    RunGuarded(this, [this] { showTable(); });
}

void DetailItemsDialog::showTable()
{
    const int table = shownTable();
    tvwItem->clear();
    // Set before the early return, so the button is also disabled when no table is selected.
    Button1->setEnabled(table == RevenueDetailTable || table == CostDetailTable);
    if (table < 0)
        return;
    // A table name cannot be a bound parameter, so it is concatenated from DetailListTables, while
    // the company is bound. Sorting by id determines the order in which rows reach the tree.
    dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select * from ") + DetailListTables[table]
                                             + QStringLiteral(" where fd_comcode = ? order by id"),
                                         {m_company});
    dataset_tree::FillTreeFromDataSet(rows, tvwItem, QStringLiteral("fd_selfID"), QStringLiteral("fd_paraentID"),
                                      QStringLiteral("fd_name"), 0);
    tvwItem->expandAll();
}

// Lists the nodes depth first, each parent before its children and collapsed nodes included. With
// A holding A1 and A2, followed by B, the result is A, A1, A2, B.
QList<QTreeWidgetItem *> DetailItemsDialog::treeOrder() const
{
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(tvwItem); *it; ++it)
        items << *it;
    return items;
}

// Keeps length and order, so an index into the node list is also an index into the widget items it
// was built from.
QList<TDetailItemNode> DetailItemsDialog::nodesOf(const QList<QTreeWidgetItem *> &Items) const
{
    QList<TDetailItemNode> nodes;
    nodes.reserve(Items.size());
    for (const QTreeWidgetItem *item : Items)
        nodes << nodeOf(item);
    return nodes;
}

void DetailItemsDialog::writeBackClicked()
{
    RunGuarded(this, [this] {
        if (shownTable() >= 0)
            WriteDetailTree(shownTable(), m_company, nodesOf(treeOrder()));
    });
}

void DetailItemsDialog::moveUpClicked()
{
    RunGuarded(this, [this] { moveSelected(true); });
}

void DetailItemsDialog::moveDownClicked()
{
    RunGuarded(this, [this] { moveSelected(false); });
}

// Moves an item among its siblings only; it never changes its parent. The children travel with it.
void DetailItemsDialog::moveSelected(bool up)
{
    QTreeWidgetItem *item = tvwItem->currentItem();
    if (!item)
        return;
    QTreeWidgetItem *parent = item->parent();
    const int at = parent ? parent->indexOfChild(item) : tvwItem->indexOfTopLevelItem(item);
    const int siblings = parent ? parent->childCount() : tvwItem->topLevelItemCount();
    const int to = up ? at - 1 : at + 1;
    // Stops at either end: with three siblings, moving the one at 2 down gives 3, which is not
    // below 3, so nothing is moved or stored.
    if (to < 0 || to >= siblings)
        return;
    takeOut(tvwItem, item);
    // The target computed before the removal still fits after it. With A, B, C, moving B down
    // gives 2; once B is out, A and C remain, and inserting at 2 yields A, C, B.
    putBack(tvwItem, parent, to, item);
    expandBelow(item);
    tvwItem->setCurrentItem(item);

    // The ids of the whole tree are collected, not just those of the two siblings, because a moved
    // branch shifts all its descendants as well.
    QList<int> ids;
    for (const QTreeWidgetItem *node : treeOrder())
        ids << nodeOf(node).Id;
    StoreDetailOrder(shownTable(), m_company, ids);
}

void DetailItemsDialog::deleteClicked()
{
    QTreeWidgetItem *item = tvwItem->currentItem();
    if (!item) {
        boxMessage(this, QStringLiteral("请选择要删除的项目"), QStringLiteral("消息窗"), MsgIcon::Error);
        return;
    }
    // Copied out before the protection check, so the delete call works from the record's own Id
    // and not from the widget.
    const TDetailItemNode node = nodeOf(item);
    if (IsDeleteProtected(node.Key, node.Caption)) {
        boxMessage(this, QStringLiteral("该项目不可以删除！"), QStringLiteral("消息窗"), MsgIcon::Error);
        return;
    }
    RunGuarded(this, [&] {
        // The database goes first: if this throws, the tree still shows the item. The order must
        // also be read while the item is in the tree, or its predecessor could not be found.
        DeleteDetailSubtree(shownTable(), m_company, node.Id);
        const QList<QTreeWidgetItem *> order = treeOrder();
        const qsizetype at = order.indexOf(item);
        // The predecessor in tree order is the parent or a node of an earlier branch. It cannot
        // lie inside the deleted branch, whose descendants all come after the item, so the pointer
        // outlives the delete.
        QTreeWidgetItem *before = at > 0 ? order[at - 1] : nullptr;
        takeOut(tvwItem, item);
        delete item;
        // With one node or none left, or when the first node was deleted, nothing stays selected.
        if (before && treeOrder().size() > 1) {
            tvwItem->setCurrentItem(before);
        } else {
            tvwItem->setCurrentItem(nullptr);
            tvwItem->clearSelection();
        }
    });
}

void DetailItemsDialog::deleteAllClicked()
{
    if (platform::showMessage(QStringLiteral("确定要删除所有吗！"), QStringLiteral("提示窗"), MsgIcon::Question,
                              MsgButton::Ok | MsgButton::Cancel, MsgButton::Ok, this)
        != MsgButton::Ok)
        return;
    RunGuarded(this, [this] {
        DeleteAllDetailItems(shownTable(), m_company);
        // Read again from the table and not merely cleared, so the tree shows whatever rows are
        // there after the call.
        showTable();
    });
}

void DetailItemsDialog::renameClicked()
{
    QTreeWidgetItem *item = tvwItem->currentItem();
    if (!item) {
        boxMessage(this, QStringLiteral("请选择要修改的项目"), QStringLiteral("消息窗"), MsgIcon::Error);
        return;
    }
    const TDetailItemNode node = nodeOf(item);
    if (IsRenameProtected(node.Key)) {
        boxMessage(this, QStringLiteral("该项目不可以修改！"), QStringLiteral("消息窗"), MsgIcon::Error);
        return;
    }
    RunGuarded(this, [&] {
        DetailItemRenameDialog dialog(TRenameItem{shownTable(), node.Key, node.Caption}, m_company, this);
        dialog.exec();
        // An empty result means there is no rename to show, so the captions stay as they are.
        if (!dialog.result())
            return;
        // Every row of the code was renamed, so every node of it shows the new name.
        const TRenameResult &result = *dialog.result();
        for (QTreeWidgetItem *n : treeOrder()) {
            const QString key = nodeOf(n).Key;
            // The mirror key is tested first, so its nodes take the mirror name and not the new
            // one. The empty check keeps nodes without a key from matching a result that has no
            // mirror.
            if (!result.MirrorKey.isEmpty() && key == result.MirrorKey)
                n->setText(0, result.MirrorName);
            else if (key == node.Key)
                n->setText(0, result.NewName);
        }
        // The selected node ends with the new name whichever branch the loop took for it.
        item->setText(0, result.NewName);
        tvwItem->setFocus();
    });
}

void DetailItemsDialog::propertiesClicked()
{
    const int table = shownTable();
    // Repeats the condition that showTable uses to enable the button, so a direct call for another
    // table does nothing.
    if (table != RevenueDetailTable && table != CostDetailTable)
        return;
    RunGuarded(this, [&] {
        DetailPropertiesDialog dialog(DetailListTables[table], DetailTables[table], m_company, this);
        dialog.exec();
    });
}

void DetailItemsDialog::returnClicked()
{
    // Closing a visible dialog goes through reject to done(), which is where the tree is written
    // back.
    close();
}

void DetailItemsDialog::addItemsClicked()
{
    RunGuarded(this, [this] {
        // Each pass opens a new add dialog. The chain ends when addOnce returns false, or when an
        // exception leaves the loop.
        while (addOnce()) {
        }
    });
}

// Runs one add dialog and then processes the names typed into it one by one. Returns true only
// when the user asked to continue and did not cancel.
bool DetailItemsDialog::addOnce()
{
    TAnalysisContext &context = analysisContext();
    // These fields belong to the shared analysis context and keep the current company after the
    // dialog has closed.
    context.CompareCorpName = context.CurCorpName;
    context.CompareCorpCode = context.CurCorpCode;
    const int table = shownTable();
    static bool RepeatAddItem = false;   // 连续添加 ticked in the chain's next dialog

    // Starts with the unit and the repeat tick of the previous round, so a chain of adds need not
    // enter them again.
    AddDetailItemDialog dialog(table, LastUnit, RepeatAddItem, this);
    dialog.exec();
    // The unit is kept for the next round. With RadioButton3 checked, " 元 " is stored as "元" and a
    // blank field becomes "￥"; with it unchecked the unit is empty.
    if (dialog.RadioButton3->isChecked())
        LastUnit = dialog.Edit1->text().trimmed().isEmpty() ? QStringLiteral("￥") : dialog.Edit1->text().trimmed();
    else
        LastUnit.clear();

    TAddItemChoice choice;
    choice.Revenue = dialog.CheckBox1->isChecked();
    choice.Cost = dialog.CheckBox2->isChecked();
    choice.Suffix = dialog.CheckBox4->isChecked();
    choice.Unit = LastUnit;
    bool added = false;
    for (const QString &name : dialog.typedNames()) {
        if (dialog.cancelled())
            break;
        // One answer other than Yes skips this name only, and the loop goes on with the next name.
        bool refused = false;
        // Asked of the name as it is stored.
        const QStringList questions = SameNameQuestions(table, m_company, appserver::NameAsStored(name), choice);
        for (const QString &question : questions) {
            if (platform::showMessage(question, QStringLiteral("提示窗"), MsgIcon::Information, MsgButton::Yes | MsgButton::No,
                                      MsgButton::Yes, this)
                != MsgButton::Yes) {
                refused = true;
                break;
            }
        }
        if (!refused) {
            QTreeWidgetItem *selected = tvwItem->currentItem();
            // With RadioButton1 checked the new item becomes a sibling of the selected one,
            // otherwise its child. With nothing selected both cases give the top level, passed on
            // as index -1.
            QTreeWidgetItem *parent = dialog.RadioButton1->isChecked() ? (selected ? selected->parent() : nullptr) : selected;
            // Taken anew for each name, because the previous name may have added nodes. The
            // ParentIndex values returned below refer to this snapshot, so it must not be rebuilt
            // before they are resolved.
            const QList<QTreeWidgetItem *> order = treeOrder();
            // The last argument is true when there were questions about the name and each was
            // answered with Yes.
            const QList<TAddedItem> made = AddDetailItem(table, m_company, name, parent ? int(order.indexOf(parent)) : -1,
                                                         nodesOf(order), choice, !questions.isEmpty());
            for (const TAddedItem &a : made) {
                QTreeWidgetItem *under = a.ParentIndex >= 0 ? order[a.ParentIndex] : nullptr;
                auto *node = under ? new QTreeWidgetItem(under) : new QTreeWidgetItem(tvwItem);
                node->setText(0, a.Node.Caption);
                // Stores the returned ids and key on the node, since later moves, deletes and
                // write-backs read them through nodeOf.
                dataset_tree::SetNodeRecord(node, dataset_tree::TNodeInfo{a.Node.Id, a.Node.ParentId, a.Node.Caption, a.Node.Key, {}});
                if (under)
                    under->setExpanded(true);
                // Makes the new node the reference for the next name. Adding X as a child of P and
                // then Y makes X current, and the switch to sibling mode puts Y under P too.
                tvwItem->setCurrentItem(node);
                added = true;
            }
            tvwItem->setFocus();
        }
        // Further lines become siblings of the item just added.
        dialog.RadioButton1->setChecked(true);
    }

    // Revenue and cost items of one name without their suffixes end the add here.
    if (table == ProfitBreakdownTable && choice.Revenue && choice.Cost && !choice.Suffix)
        return false;
    const bool repeat = dialog.CheckBox3->isChecked() && !dialog.cancelled();
    // The completion message waits for the end of a chain: it appears only with the repeat box
    // unticked and at least one node made.
    if (!dialog.CheckBox3->isChecked() && added)
        boxMessage(this, QStringLiteral("创建项目完成！"), QStringLiteral("提示窗"), MsgIcon::Information);
    // The write-back is skipped when the tree is empty or when its first top-level item is the
    // current one.
    if (tvwItem->topLevelItemCount() > 0 && tvwItem->topLevelItem(0) != tvwItem->currentItem()) {
        try {
            WriteDetailTree(table, m_company, nodesOf(treeOrder()));
        } catch (const std::exception &) {
            // The rows are written already; the order is stored again on closing.
        }
    }
    RepeatAddItem = repeat;
    return repeat;
}

// Stores the tree before the base class hides the dialog. The visibility checks keep a dialog that
// was never shown from writing anything.
void DetailItemsDialog::done(int result)
{
    if (isVisible() && tvwItem->topLevelItemCount() > 0)
        tvwItem->setCurrentItem(tvwItem->topLevelItem(0));
    // A failed write is reported and the dialog still closes, because the exception is caught
    // before the base call.
    try {
        if (isVisible() && shownTable() >= 0)
            WriteDetailTree(shownTable(), m_company, nodesOf(treeOrder()));
    } catch (const std::exception &e) {
        ShowApplicationError(e, this);
    }
    QDialog::done(result);
}
