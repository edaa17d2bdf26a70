#include "company_tree_view.h"

#include "error_handler.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "shell/data_module.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <exception>
#include <memory>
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

// Up to this many companies in the database the tree is built at once: it takes a few tens of
// milliseconds.
constexpr int kCompaniesBuiltAtOnce = 5000;
// Nodes added on one turn of the event loop: a few milliseconds.
constexpr int kNodesPerTurn = 2000;

// A large tree loaded while the window is shown: the rows read with a connection of its own, the
// caches written and the tree made on a thread of its own, then the nodes added part by part on the GUI
// thread, each part after the nodes above it, every organisation open as after BuildOrgTree. Whatever needs the whole tree
// or the caches first finishes the load at once (FinishCompanyTreeLoad, SetPendingCompanyCaches).
class CompanyTreeLoad final : public QObject {
public:
    CompanyTreeLoad(QTreeWidget *View, std::function<void()> FirstPart)
        : QObject(View), m_view(View), m_user(CurUser()), m_firstPart(std::move(FirstPart))
    {
        setObjectName(QStringLiteral("CompanyTreeLoad"));
        m_turn.setSingleShot(true);
        m_turn.setInterval(0);
        connect(&m_turn, &QTimer::timeout, this, [this] { addNodes(kNodesPerTurn); });
        const appserver::ConnectionSettings settings = appserver::AppServer::database().settings();
        m_reader.reset(QThread::create([this, settings] { readRows(settings); }));
        connect(m_reader.get(), &QThread::finished, this, [this] { rowsRead(); });
        SetPendingCompanyCaches([this] { finishRows(); });
        m_reader->start();
        if (!m_reader->isRunning() && !m_reader->isFinished()) {
            // The system gave no thread: the rows are read here, and the nodes still come part by part.
            readRows(settings);
            QMetaObject::invokeMethod(this, [this] { rowsRead(); }, Qt::QueuedConnection);
        }
    }

    ~CompanyTreeLoad() override
    {
        m_reader->wait();
        dropCacheHook();
    }

    bool pending() const { return !m_done; }

    // The whole tree now.
    void finish()
    {
        finishRows();
        while (!m_done)
            addNodes(kNodesPerTurn);
    }

private:
    // The rows with a connection of their own, the caches written and the tree made.
    void readRows(const appserver::ConnectionSettings &Settings)
    {
        try {
            appserver::OpenOptions options;
            options.createIfMissing = false;
            const TCompanyTreeRows rows = [&] {
                const std::unique_ptr<appserver::Database> db = appserver::Database::open(Settings, options);
                return ReadCompanyTreeRows(m_user, *db);
            }();
            m_written = WriteCompanyCaches(rows);
            m_tree = CompanyTreeOf(m_user, rows);
        } catch (...) {
            m_error = std::current_exception();
        }
    }

    void dropCacheHook()
    {
        if (m_hooked) {
            m_hooked = false;
            SetPendingCompanyCaches({});
        }
    }

    // The rows read and the caches written, waiting for the thread when it still reads.
    void finishRows()
    {
        if (m_rowsTaken)
            return;
        m_reader->wait();
        rowsRead();
    }

    void rowsRead()
    {
        if (m_rowsTaken)
            return;
        m_rowsTaken = true;
        dropCacheHook();
        if (m_error) {
            // Read again the usual way, which says what failed.
            m_done = true;
            QTreeWidget *view = m_view;
            deleteLater();
            try {
                BuildOrgTree(view);
            } catch (const std::exception &e) {
                ShowApplicationError(e, view->window());
            }
            return;
        }
        KeepCompanyCaches(std::move(m_written));
        if (!m_tree) {
            m_done = true;
            deleteLater();
            return;
        }
        QTreeWidgetItem *root = AddOrgNode(m_view, nullptr, m_tree->Org);
        root->setExpanded(true);
        m_open.push_back({root, &m_tree->Children, 0});
        m_view->setCurrentItem(root);
        addNodes(kNodesPerTurn);
        if (m_firstPart)
            m_firstPart();
    }

    // Adds up to Count nodes where the tree has got to, depth first.
    void addNodes(int Count)
    {
        while (Count > 0 && !m_open.empty()) {
            Level &level = m_open.back();
            if (level.Next >= level.Nodes->size()) {
                m_open.pop_back();
                continue;
            }
            const TCompanyTreeNode &node = level.Nodes->at(level.Next);
            if (!node.IsCompany) {
                ++level.Next;
                --Count;
                QTreeWidgetItem *item = AddOrgNode(nullptr, nullptr, node.Org);
                level.Parent->addChild(item);
                item->setExpanded(true);
                m_open.push_back({item, &node.Children, 0}); // invalidates level
                continue;
            }
            // The companies that follow one another in one go.
            QList<QTreeWidgetItem *> items;
            while (Count > 0 && level.Next < level.Nodes->size() && level.Nodes->at(level.Next).IsCompany) {
                items << AddCompanyNode(nullptr, nullptr, level.Nodes->at(level.Next++).Corp);
                --Count;
            }
            level.Parent->addChildren(items);
        }
        if (m_open.empty()) {
            m_done = true;
            m_tree.reset();
            deleteLater();
        } else if (!m_turn.isActive()) {
            m_turn.start();
        }
    }

    struct Level {
        QTreeWidgetItem *Parent;
        const QList<TCompanyTreeNode> *Nodes;
        qsizetype Next;
    };

    QTreeWidget *m_view;
    const FuserInf m_user;
    std::function<void()> m_firstPart;
    std::unique_ptr<QThread> m_reader;
    // Set by the reader until it finishes.
    std::shared_ptr<TWrittenCompanyCaches> m_written;
    std::optional<TCompanyTreeNode> m_tree;
    std::exception_ptr m_error;
    bool m_hooked = true;
    bool m_rowsTaken = false;
    bool m_done = false;
    std::vector<Level> m_open; // the levels being filled, the innermost last
    QTimer m_turn;
};

CompanyTreeLoad *loadOf(const QTreeWidget *View)
{
    auto *load = View->findChild<CompanyTreeLoad *>(QStringLiteral("CompanyTreeLoad"), Qt::FindDirectChildrenOnly);
    return load && load->pending() ? load : nullptr;
}

// A load under way dropped: the tree is made anew or ended.
void stopLoad(QTreeWidget *View)
{
    if (CompanyTreeLoad *load = loadOf(View))
        delete load;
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
    stopLoad(View);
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

void LoadOrgTree(QTreeWidget *View, std::function<void()> FirstPart)
{
    stopLoad(View);
    const appserver::ConnectionSettings &settings = appserver::AppServer::database().settings();
    const bool ownConnection = settings.engine != appserver::Engine::SQLite
                               || (!settings.database.isEmpty() && settings.database != u":memory:");
    if (View->topLevelItemCount() > 0 || !ownConnection
        || Tdm::OpenSQL(QStringLiteral("select count(*) from corp")).asInteger(0, 0) <= kCompaniesBuiltAtOnce) {
        BuildOrgTree(View);
        return;
    }
    new CompanyTreeLoad(View, std::move(FirstPart));
}

bool CompanyTreeFilling(const QTreeWidget *View)
{
    return loadOf(View) != nullptr;
}

void FinishCompanyTreeLoad(QTreeWidget *View)
{
    if (CompanyTreeLoad *load = loadOf(View))
        load->finish();
}

void StopCompanyTreeLoad(QTreeWidget *View)
{
    stopLoad(View);
}

void UpdateCompanyNode(QTreeWidget *View, int CompanyId)
{
    FinishCompanyTreeLoad(View);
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
    FinishCompanyTreeLoad(View);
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
    stopLoad(View);
    // The records are not shown: the view is not told node by node (it looks each one up in its
    // list of visible rows, which made this grow with the square of the nodes).
    const QSignalBlocker blocker(View->model());
    for (QTreeWidgetItemIterator it(View); *it; ++it)
        (*it)->setData(0, RecordRole, QVariant());
}
