#include "company_tree_view.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int RecordRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;
constexpr int SelectedImageRole = Qt::UserRole + 2;

// Closed and open folder for organisations, a sheet for companies; the second picture shows
// while the node is selected.
QIcon nodeIcon(QStyle::StandardPixmap normal, QStyle::StandardPixmap selected)
{
    QStyle *style = QApplication::style();
    QIcon icon = style->standardIcon(normal);
    const QIcon chosen = style->standardIcon(selected);
    for (const QSize &size : chosen.availableSizes())
        icon.addPixmap(chosen.pixmap(size), QIcon::Selected);
    return icon;
}

QTreeWidgetItem *newNode(QTreeWidget *view, QTreeWidgetItem *parent)
{
    return parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view);
}

void addChildren(QTreeWidget *view, QTreeWidgetItem *parent, const TCompanyTreeNode &node)
{
    for (const TCompanyTreeNode &child : node.Children) {
        if (child.IsCompany) {
            AddCompanyNode(view, parent, child.Corp);
        } else {
            QTreeWidgetItem *item = AddOrgNode(view, parent, child.Org);
            addChildren(view, item, child);
        }
    }
}

} // namespace

int NodeImageIndex(const QTreeWidgetItem *Node)
{
    const QVariant v = Node ? Node->data(0, ImageRole) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

std::optional<TNodeInfo> CompanyNodeInfo(const QTreeWidgetItem *Node)
{
    if (!Node)
        return std::nullopt;
    const QVariant v = Node->data(0, RecordRole);
    if (v.metaType() != QMetaType::fromType<TNodeInfo>())
        return std::nullopt;
    return v.value<TNodeInfo>();
}

std::optional<TOrgNodeInfo> OrgNodeInfo(const QTreeWidgetItem *Node)
{
    if (!Node)
        return std::nullopt;
    const QVariant v = Node->data(0, RecordRole);
    if (v.metaType() != QMetaType::fromType<TOrgNodeInfo>())
        return std::nullopt;
    return v.value<TOrgNodeInfo>();
}

QTreeWidgetItem *AddOrgNode(QTreeWidget *View, QTreeWidgetItem *Parent, const TOrgNodeInfo &Info)
{
    static const QIcon icon = nodeIcon(QStyle::SP_DirClosedIcon, QStyle::SP_DirOpenIcon);
    QTreeWidgetItem *item = newNode(View, Parent);
    item->setText(0, Info.OrgName);
    item->setIcon(0, icon);
    item->setData(0, RecordRole, QVariant::fromValue(Info));
    item->setData(0, ImageRole, OrgImageIndex);
    item->setData(0, SelectedImageRole, OrgImageIndex + 1);
    return item;
}

QTreeWidgetItem *AddCompanyNode(QTreeWidget *View, QTreeWidgetItem *Parent, const TNodeInfo &Info)
{
    static const QIcon icon = nodeIcon(QStyle::SP_FileIcon, QStyle::SP_FileDialogContentsView);
    QTreeWidgetItem *item = newNode(View, Parent);
    item->setText(0, Info.CorpName);
    item->setIcon(0, icon);
    item->setData(0, RecordRole, QVariant::fromValue(Info));
    item->setData(0, ImageRole, CompanyImageIndex);
    item->setData(0, SelectedImageRole, CompanyImageIndex + 1);
    return item;
}

void BuildOrgTree(QTreeWidget *View)
{
    FreeNodeData(View);
    View->clear();
    const std::optional<TCompanyTreeNode> tree = BuildCompanyTree(CurUser());
    if (!tree)
        return;
    QTreeWidgetItem *root = AddOrgNode(View, nullptr, tree->Org);
    addChildren(View, root, *tree);
    View->expandAll();
    View->setCurrentItem(root);
}

QTreeWidgetItem *FindNodeById(int Id, QTreeWidget *View)
{
    for (QTreeWidgetItemIterator it(View); *it; ++it) {
        if (NodeImageIndex(*it) != CompanyImageIndex)
            continue;
        const std::optional<TNodeInfo> info = CompanyNodeInfo(*it);
        if (info && info->id == Id)
            return *it;
    }
    return nullptr;
}

void FreeNodeData(QTreeWidget *View)
{
    for (QTreeWidgetItemIterator it(View); *it; ++it)
        (*it)->setData(0, RecordRole, QVariant());
}
