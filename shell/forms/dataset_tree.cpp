/*
 * Builds tree nodes from data set rows in whatever order the rows come, creating a missing parent
 * before its child. Both the fill of a whole data set and the request for a single row go through
 * addNode, which looks an id up in the view, recurses to the parent's row when needed and returns
 * to its own row afterwards. Records hang on the nodes as shared pointers to const data, so copied
 * subtrees can share them and a change means giving the node a new record.
 */
#include "dataset_tree.h"

#include <QScopeGuard>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using Record = std::shared_ptr<const dataset_tree::TNodeInfo>;
Q_DECLARE_METATYPE(Record)

namespace dataset_tree {

namespace {

constexpr int RecordRole = Qt::UserRole;
// Text Index 0 lies in this role and Index 1 in the next. An Index of -1 would land on RecordRole
// and replace the record.
constexpr int FirstTextRole = Qt::UserRole + 1;

struct Fields {
    QString id, parent, caption;
};

// Kind 4 reads "corpcode", for example, while 0 or 7 falls to "fd_Code". Kind 3 touches no column,
// so it suits data sets without a key.
QString keyOf(const dataset::DataSet &data, int kind)
{
    switch (kind) {
    case 1:
        return data.fieldAsString(QStringLiteral("itemid"));
    case 2:
        return data.fieldAsString(QStringLiteral("Hangyeid"));
    case 3:
        return QString();
    case 4:
        return data.fieldAsString(QStringLiteral("corpcode"));
    default:
        return data.fieldAsString(QStringLiteral("fd_Code"));
    }
}

// The set holds the ids whose parents are being sought. Say row 1 has parent 2 and row 2 has
// parent 1: adding 1 recurses to 2, which finds 1 in the set, goes under the current node instead,
// and then takes 1 as its child.
QTreeWidgetItem *addNode(dataset::DataSet &data, QTreeWidget *view, const Fields &f, int kind, QSet<int> &building)
{
    const int id = int(data.fieldAsInteger(f.id));
    if (QTreeWidgetItem *existing = FindFcNodeById(id, view))
        return existing;

    // All values are read before the recursion below, which moves the data set to another row.
    auto info = std::make_shared<TNodeInfo>();
    info->Id = id;
    info->ParentId = int(data.fieldAsInteger(f.parent));
    info->Caption = data.fieldAsString(f.caption).trimmed();
    info->Key = keyOf(data, kind);

    QTreeWidgetItem *parent = nullptr;
    if (info->ParentId < 0) {
        parent = view->currentItem();
    } else if (QTreeWidgetItem *found = FindFcNodeById(info->ParentId, view)) {
        parent = found;
    } else {
        // A parent row not yet in the view is built first; a chain back to a row on the way is a
        // cycle and counts as a missing parent.
        building.insert(id);
        const int parentRow = building.contains(info->ParentId) ? -1 : data.find({f.id}, {info->ParentId});
        if (parentRow >= 0) {
            data.setRecNo(parentRow);
            parent = addNode(data, view, f, kind, building);
            // Back to this row, so the caller finds the data set where it left it.
            data.locate({f.id}, {id});
        } else {
            parent = view->currentItem();
        }
        building.remove(id);
        // The recursion may have added nodes, so the id is looked up again before a node is made
        // for it.
        if (QTreeWidgetItem *madeMeanwhile = FindFcNodeById(id, view))
            return madeMeanwhile;
    }

    QTreeWidgetItem *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view);
    item->setText(0, info->Caption);
    item->setData(0, FirstTextRole, info->Key);
    item->setData(0, RecordRole, QVariant::fromValue(Record(std::move(info))));
    return item;
}

} // namespace

std::shared_ptr<const TNodeInfo> NodeRecord(const QTreeWidgetItem *Node)
{
    if (!Node)
        return nullptr;
    const QVariant v = Node->data(0, RecordRole);
    // The type check turns any other value stored in this role into "no record".
    return v.metaType() == QMetaType::fromType<Record>() ? v.value<Record>() : nullptr;
}

// The visible caption and the second text value are not touched; a caller whose row got a new
// caption sets the item's text itself.
void SetNodeRecord(QTreeWidgetItem *Node, const TNodeInfo &Info)
{
    Node->setData(0, FirstTextRole, Info.Key);
    Node->setData(0, RecordRole, QVariant::fromValue(Record(std::make_shared<TNodeInfo>(Info))));
}

QString NodeText(const QTreeWidgetItem *Node, int Index)
{
    return Node ? Node->data(0, FirstTextRole + Index).toString() : QString();
}

void SetNodeText(QTreeWidgetItem *Node, int Index, const QString &Text)
{
    Node->setData(0, FirstTextRole + Index, Text);
}

void FillTreeFromDataSet(dataset::DataSet &DataSet, QTreeWidget *View, const QString &IdField,
                         const QString &ParentField, const QString &CaptionField, int Kind)
{
    if (DataSet.fieldCount() == 0)
        return;
    const QSignalBlocker blocker(View);
    const int recNo = DataSet.recNo();
    View->setUpdatesEnabled(false);
    // Runs on exceptions too. The row number is capped at the row count so that it stays within
    // the data set.
    const auto restore = qScopeGuard([&] {
        View->setUpdatesEnabled(true);
        DataSet.setRecNo(std::min(recNo, DataSet.rowCount()));
    });
    const Fields fields{IdField, ParentField, CaptionField};
    QSet<int> building;
    for (DataSet.first(); !DataSet.eof(); DataSet.next())
        addNode(DataSet, View, fields, Kind, building);
}

QTreeWidgetItem *AddDataSetNode(dataset::DataSet &DataSet, QTreeWidget *View, const QString &IdField,
                                const QString &ParentField, const QString &CaptionField, int Kind)
{
    QSet<int> building;
    return addNode(DataSet, View, Fields{IdField, ParentField, CaptionField}, Kind, building);
}

QTreeWidgetItem *FindFcNodeById(int Id, QTreeWidget *View)
{
    for (QTreeWidgetItemIterator it(View); *it; ++it) {
        const Record record = NodeRecord(*it);
        if (record && record->Id == Id)
            return *it;
    }
    return nullptr;
}

void CopySubtree(const QTreeWidgetItem *Source, QTreeWidgetItem *DestParent, QTreeWidget *View)
{
    if (!Source)
        return;
    // The whole subtree is copied before it is attached, so a destination inside the source
    // does not copy its own copy.
    QTreeWidgetItem *copy = Source->clone();
    if (DestParent)
        DestParent->addChild(copy);
    else
        View->addTopLevelItem(copy);
}

} // namespace dataset_tree
