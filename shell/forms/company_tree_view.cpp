#include "company_tree_view.h"

#include <QApplication>
#include <QHash>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <unordered_map>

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
    if (parent)
        return new QTreeWidgetItem(parent);
    return view ? new QTreeWidgetItem(view) : new QTreeWidgetItem;
}

template <class T>
const T *recordOf(const QVariant &Record)
{
    return Record.metaType() == QMetaType::fromType<T>() ? static_cast<const T *>(Record.constData()) : nullptr;
}

bool sameOrg(const TOrgNodeInfo &a, const TOrgNodeInfo &b)
{
    return a.OrgID == b.OrgID && a.pOrgID == b.pOrgID && a.OrgName == b.OrgName;
}

bool sameCompany(const TNodeInfo &a, const TNodeInfo &b)
{
    return a.id == b.id && a.Corpcode == b.Corpcode && a.Vocationid == b.Vocationid && a.CorpName == b.CorpName &&
           a.userid == b.userid && a.orgid == b.orgid;
}

// Brings the view to a tree by reusing the nodes it has: a node keeps its place and record when
// they are unchanged, so that adding, changing or removing one company touches a few nodes and
// not the tens of thousands of the others.
class TreeReconciler {
public:
    explicit TreeReconciler(QTreeWidget *View) : m_view(View)
    {
        m_free.reserve(size_t(View->topLevelItemCount()) * 16);
        for (QTreeWidgetItemIterator it(View); *it; ++it) {
            const QVariant record = (*it)->data(0, RecordRole);
            qint64 id = 0;
            if (const auto *c = recordOf<TNodeInfo>(record)) {
                id = key(true, c->id);
            } else if (const auto *o = recordOf<TOrgNodeInfo>(record)) {
                id = key(false, o->OrgID);
                if ((*it)->isExpanded())
                    m_expanded.insert(*it);
            } else {
                m_unknown << *it;
                continue;
            }
            if (!m_free.try_emplace(id, *it).second)
                m_unknown << *it; // a second node of one record is made anew where it belongs
        }
    }

    // Places the nodes of Nodes, in order, as the children of Parent (the invisible root for the
    // top level), and their children below them.
    void place(QTreeWidgetItem *Parent, const QList<TCompanyTreeNode> &Nodes)
    {
        QList<QTreeWidgetItem *> items;
        items.reserve(Nodes.size());
        for (const TCompanyTreeNode &node : Nodes)
            items << nodeFor(node);
        bool same = Parent->childCount() == items.size();
        for (int i = 0; same && i < items.size(); ++i)
            same = Parent->child(i) == items[i];
        if (!same) {
            for (QTreeWidgetItem *item : items)
                detach(item, Parent);
            // Nodes no longer wanted here are placed elsewhere below or ended by finish().
            Parent->takeChildren();
            Parent->addChildren(items);
        }
        for (int i = 0; i < Nodes.size(); ++i) {
            if (Nodes[i].IsCompany)
                continue;
            place(items[i], Nodes[i].Children);
            // A node put back in the view comes back closed: it is opened as it was, a new one open.
            if (!same && (m_created.contains(items[i]) || m_expanded.contains(items[i])))
                items[i]->setExpanded(true);
        }
    }

    // Ends the nodes no longer in the tree: each that hangs nowhere, with what still hangs below it.
    void finish()
    {
        QList<QTreeWidgetItem *> loose;
        const auto collect = [&](QTreeWidgetItem *Item) {
            if (!Item->parent() && m_view->indexOfTopLevelItem(Item) < 0)
                loose << Item;
        };
        for (const auto &[id, item] : m_free)
            collect(item);
        for (QTreeWidgetItem *item : std::as_const(m_unknown))
            collect(item);
        qDeleteAll(loose);
    }

private:
    static qint64 key(bool Company, int Id) { return (qint64(Id) << 1) | (Company ? 1 : 0); }

    QTreeWidgetItem *nodeFor(const TCompanyTreeNode &Node)
    {
        const auto found = m_free.find(key(Node.IsCompany, Node.IsCompany ? Node.Corp.id : Node.Org.OrgID));
        if (found == m_free.end()) {
            QTreeWidgetItem *item = Node.IsCompany ? AddCompanyNode(nullptr, nullptr, Node.Corp)
                                                   : AddOrgNode(nullptr, nullptr, Node.Org);
            m_created.insert(item);
            return item;
        }
        QTreeWidgetItem *item = found->second;
        m_free.erase(found);
        const QVariant record = item->data(0, RecordRole);
        if (Node.IsCompany) {
            if (!sameCompany(*recordOf<TNodeInfo>(record), Node.Corp)) {
                item->setText(0, Node.Corp.CorpName);
                item->setData(0, RecordRole, QVariant::fromValue(Node.Corp));
            }
        } else if (!sameOrg(*recordOf<TOrgNodeInfo>(record), Node.Org)) {
            item->setText(0, Node.Org.OrgName);
            item->setData(0, RecordRole, QVariant::fromValue(Node.Org));
        }
        return item;
    }

    // Takes a reused node from where it hangs when that is not Parent.
    void detach(QTreeWidgetItem *Item, QTreeWidgetItem *Parent)
    {
        if (m_created.contains(Item))
            return;
        QTreeWidgetItem *holder = Item->parent();
        if (!holder && m_view->indexOfTopLevelItem(Item) >= 0)
            holder = m_view->invisibleRootItem();
        if (holder && holder != Parent)
            holder->removeChild(Item);
    }

    QTreeWidget *m_view;
    std::unordered_map<qint64, QTreeWidgetItem *> m_free; // the view's nodes by kind and id, not yet reused
    QList<QTreeWidgetItem *> m_unknown;                   // nodes of no record, or of one met before
    QSet<QTreeWidgetItem *> m_created;
    QSet<QTreeWidgetItem *> m_expanded; // organisation nodes open before
};

// The organisation nodes by id. Below an organisation its companies come first: they are
// passed over from the end, without reading their records.
QHash<int, QTreeWidgetItem *> orgNodes(QTreeWidget *View)
{
    QHash<int, QTreeWidgetItem *> nodes;
    QList<QTreeWidgetItem *> open{View->invisibleRootItem()};
    while (!open.isEmpty()) {
        QTreeWidgetItem *item = open.takeLast();
        const QVariant record = item->data(0, RecordRole);
        if (const auto *o = recordOf<TOrgNodeInfo>(record))
            nodes.insert(o->OrgID, item);
        for (int i = item->childCount() - 1; i >= 0 && !(item->child(i)->flags() & Qt::ItemNeverHasChildren); --i)
            open << item->child(i);
    }
    return nodes;
}

// Where Company goes among the children of Parent (organisation ParentOrg): after the companies
// before it, which come first in their order.
int companyPlace(QTreeWidgetItem *Parent, int ParentOrg, const TNodeInfo &Company)
{
    int low = 0;
    int high = Parent->childCount();
    while (low < high) {
        const int mid = (low + high) / 2;
        const QVariant record = Parent->child(mid)->data(0, RecordRole);
        const auto *c = recordOf<TNodeInfo>(record);
        if (c && CompanyNodeBefore(*c, Company, ParentOrg))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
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
    // The view then lays the tree out without asking whether a company node is open.
    item->setFlags(item->flags() | Qt::ItemNeverHasChildren);
    return item;
}

void BuildOrgTree(QTreeWidget *View)
{
    const std::optional<TCompanyTreeNode> tree = BuildCompanyTree(CurUser());
    if (!tree) {
        FreeNodeData(View);
        View->clear();
        return;
    }
    const bool fresh = View->topLevelItemCount() == 0;
    // The root is selected first: a company node that goes does not hand the selection to a
    // neighbour on its way out.
    if (!fresh)
        View->setCurrentItem(View->topLevelItem(0));
    TreeReconciler reconciler(View);
    TCompanyTreeNode top;
    top.Children << *tree;
    reconciler.place(View->invisibleRootItem(), top.Children);
    reconciler.finish();
    if (fresh)
        View->expandAll();
    // As after a rebuild, the root is selected (its selection handler runs when it was not).
    View->setCurrentItem(View->topLevelItem(0));
}

void UpdateCompanyNode(QTreeWidget *View, int CompanyId)
{
    QTreeWidgetItem *root = View->topLevelItem(0);
    const TRecachedCompany cached = OrgNodeInfo(root) ? RecacheCompany(CurUser(), CompanyId) : TRecachedCompany{};
    if (!cached.Done) {
        BuildOrgTree(View);
        return;
    }
    const QHash<int, QTreeWidgetItem *> orgs = orgNodes(View);
    const auto parentOrg = [&orgs](const std::optional<TNodeInfo> &Company) {
        return Company ? CompanyParentOrg(CurUser(), *Company, [&orgs](int Org) { return orgs.contains(Org); })
                       : std::nullopt;
    };
    // The node is where the record Corps.cds held puts it; looked for everywhere when it is not.
    QTreeWidgetItem *old = nullptr;
    if (const std::optional<int> org = parentOrg(cached.Before)) {
        QTreeWidgetItem *holder = orgs.value(*org);
        const int at = companyPlace(holder, *org, *cached.Before);
        if (at < holder->childCount() && CompanyNodeInfo(holder->child(at)).value_or(TNodeInfo{}).id == CompanyId)
            old = holder->child(at);
    }
    if (cached.Before && !old)
        old = FindNodeById(CompanyId, View);
    const std::optional<int> org = parentOrg(cached.Company);
    QTreeWidgetItem *parent = org ? orgs.value(*org) : nullptr;
    // As in a rebuild, the root is selected first and last: a company node that goes does not
    // hand the selection to a neighbour.
    View->setCurrentItem(root);
    const std::optional<TNodeInfo> before = CompanyNodeInfo(old);
    // The place follows from the organisation and the id: a change of the name or the industry
    // leaves the node where it is.
    if (before && parent && old->parent() == parent && before->orgid == cached.Company->orgid) {
        if (!sameCompany(*before, *cached.Company)) {
            old->setText(0, cached.Company->CorpName);
            old->setData(0, RecordRole, QVariant::fromValue(*cached.Company));
        }
    } else {
        delete old;
        if (parent)
            parent->insertChild(companyPlace(parent, *org, *cached.Company), AddCompanyNode(nullptr, nullptr, *cached.Company));
    }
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
    // The records are not shown: the view is not told node by node (it looks each one up in its
    // list of visible rows, which made this grow with the square of the nodes).
    const QSignalBlocker blocker(View->model());
    for (QTreeWidgetItemIterator it(View); *it; ++it)
        (*it)->setData(0, RecordRole, QVariant());
}
