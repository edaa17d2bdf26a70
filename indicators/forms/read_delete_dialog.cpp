/*
 * Lists the saved entries of one kind with tick boxes, then deletes the ticked ones or copies
 * their node trees into the target tree. The row number ties the parts together: listKind fills
 * the list and m_entries in the same order, and the handlers use the ticked row numbers as indexes
 * into m_entries. A change of kind therefore has to be followed by listKind. Deleting leaves the
 * dialog open, while reading closes it with accept. AppendSavedNodes rebuilds a tree from a flat
 * list of nodes with parent indexes.
 */
#include "read_delete_dialog.h"

#include "form_controls.h"

#include "platform/message_box.h"
#include "shell/current_user.h"
#include "shell/forms/dataset_tree.h"
#include "shell/forms/guarded_call.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

void readDeleteHint(const QString &Text, QWidget *Parent, platform::MsgIcon Icon = platform::MsgIcon::Error)
{
    platform::showMessage(Text, QStringLiteral("提示窗"), Icon, platform::MsgButton::Ok, platform::MsgButton::Ok, Parent);
}

} // namespace

ReadDeleteDialog::ReadDeleteDialog(Mode Use, QTreeWidget *Target, QWidget *parent) : QDialog(parent), m_target(Target)
{
    setObjectName(QStringLiteral("Frm_del"));
    setWindowTitle(Use == Mode::Delete ? QStringLiteral("删除模板") : QStringLiteral("读取模板"));
    setFixedSize(420, 360);
    auto *group = MakeControl<QGroupBox>(this, "RadioGroup1", QStringLiteral("类 型"), 10, 10, 400, 50);
    // The captions stand in the order of TSavedKind, because kind() casts the button's index to
    // that type and setKind does the reverse.
    const QStringList kinds{QStringLiteral("自定义表"), QStringLiteral("自定义图"), QStringLiteral("自定义文字"),
                            QStringLiteral("自定义报告")};
    for (int i = 0; i < kinds.size(); ++i) {
        auto *b = MakeControl<QRadioButton>(group, nullptr, kinds[i], 10 + i * 96, 20, 92, 22);
        b->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        RadioGroup1 << b;
        // The clicked signal comes from the user and not from setChecked, so choosing a button in
        // code loads nothing; setKind calls listKind itself for that reason.
        connect(b, &QRadioButton::clicked, this, [this] { RunGuarded(this, [this] { listKind(); }); });
    }
    RadioGroup1[int(TSavedKind::Report)]->setChecked(true);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setGeometry(10, 70, 400, 230);
    BitBtn1 = MakeControl<QPushButton>(this, "BitBtn1", QStringLiteral("删 除"), 200, 316, 96, 30);
    BitBtn3 = MakeControl<QPushButton>(this, "BitBtn3", QStringLiteral("读 取"), 200, 316, 96, 30);
    auto *back = MakeControl<QPushButton>(this, "BitBtn2", QStringLiteral("返 回"), 310, 316, 96, 30);
    // Both buttons occupy the same place, and the mode decides which one is seen.
    BitBtn1->setVisible(Use == Mode::Delete);
    BitBtn3->setVisible(Use == Mode::Read);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { deleteClicked(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { readClicked(); }); });
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
}

void ReadDeleteDialog::showEvent(QShowEvent *event)
{
    // The entries are read again at each showing, so ticks from an earlier showing are lost.
    RunGuarded(this, [this] { listKind(); });
    QDialog::showEvent(event);
}

TSavedKind ReadDeleteDialog::kind() const
{
    for (int i = 0; i < RadioGroup1.size(); ++i)
        if (RadioGroup1[i]->isChecked())
            return TSavedKind(i);
    return TSavedKind::Report;
}

void ReadDeleteDialog::setKind(TSavedKind Kind)
{
    RadioGroup1[int(Kind)]->setChecked(true);
    listKind();
}

void ReadDeleteDialog::listKind()
{
    // Clearing first means that a failed load leaves an empty list, where no row can be ticked
    // against outdated m_entries.
    CheckListBox1->clear();
    m_entries = ListSavedEntries(kind(), CurUser().Id);
    for (const TSavedEntry &e : m_entries) {
        auto *item = new QListWidgetItem(e.Text, CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Qt draws the tick box once a check state has been set; the flag alone does not bring it
        // up.
        item->setCheckState(Qt::Unchecked);
    }
}

QList<int> ReadDeleteDialog::tickedRows() const
{
    QList<int> rows;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            rows << i;
    return rows;
}

void ReadDeleteDialog::deleteClicked()
{
    if (CheckListBox1->count() == 0) {
        readDeleteHint(QStringLiteral("你没有保存的图表"), this);
        return;
    }
    const QList<int> rows = tickedRows();
    if (rows.isEmpty()) {
        readDeleteHint(QStringLiteral("先选择要删除的图表!"), this);
        return;
    }
    if (platform::showMessage(QStringLiteral("确定要删除所选图表吗？\r删除的图表将不能恢复，是否继续？"), QStringLiteral("提示窗"),
                              platform::MsgIcon::Warning, platform::MsgButton::Ok | platform::MsgButton::Cancel,
                              platform::MsgButton::Ok, this)
        != platform::MsgButton::Ok)
        return;
    try {
        for (int r : rows)
            if (!DeleteSavedEntry(kind(), m_entries[r].Key, CurUser().Id)) {
                platform::showMessage(QStringLiteral("系统图表，没有权限删除！"), QString(), platform::MsgIcon::None,
                                      platform::MsgButton::Ok, platform::MsgButton::Ok, this);
                return;
            }
        // The refill waits until the loop is over, because it replaces m_entries and would shift
        // the row numbers still to be deleted.
        listKind();
    } catch (const std::exception &) {
        readDeleteHint(QStringLiteral("所选记录删除失败"), this, platform::MsgIcon::Warning);
        return;
    }
    readDeleteHint(QStringLiteral("所选记录已删除"), this, platform::MsgIcon::Information);
    Q_EMIT entriesDeleted();
}

void ReadDeleteDialog::readClicked()
{
    if (CheckListBox1->count() == 0) {
        readDeleteHint(QStringLiteral("你没有保存的图表"), this);
        return;
    }
    const QList<int> rows = tickedRows();
    if (rows.isEmpty()) {
        readDeleteHint(QStringLiteral("先选择要读取的图表!"), this);
        return;
    }
    const TSavedKind k = kind();
    for (int r : rows) {
        // Parent indexes count within one entry's own nodes, so each entry is appended separately
        // and lists are not joined.
        AppendSavedNodes(m_target, SavedEntryNodes(k, m_entries[r].Key));
        m_target->expandAll();
    }
    // Emitted before accept, so the opener switches its source list while this dialog is still
    // open. Texts and reports send no signal.
    if (k == TSavedKind::Table || k == TSavedKind::Chart)
        Q_EMIT kindRead(k);
    accept();
}

void AppendSavedNodes(QTreeWidget *Target, const QList<TSavedNode> &Nodes)
{
    QList<QTreeWidgetItem *> made;
    for (const TSavedNode &n : Nodes) {
        // Made without a parent; the second pass decides where the node hangs once all nodes
        // exist.
        auto *node = new QTreeWidgetItem(QStringList{n.Text});
        dataset_tree::SetNodeText(node, 0, n.Key1);
        dataset_tree::SetNodeText(node, 1, n.Key2);
        made << node;
    }
    for (int i = 0; i < Nodes.size(); ++i) {
        const int parent = Nodes[i].Parent;
        bool cycle = false;
        // Climbs the parents to find loops. Meeting i again shows a loop through this node; the
        // step limit ends the climb when the loop lies further up. With parents 1, 0 and 0, node 0
        // meets itself by way of 1, and node 2 circles between 0 and 1 until the steps exceed 3.
        // All three then go to the top level.
        for (int p = parent, steps = 0; p >= 0 && !cycle; p = Nodes[p].Parent, ++steps)
            cycle = p == i || steps > Nodes.size();
        if (parent >= 0 && !cycle)
            made[parent]->addChild(made[i]);
        else
            Target->addTopLevelItem(made[i]);
    }
    Target->expandAll();
}
