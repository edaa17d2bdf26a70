#pragma once

// Fills a tree view from any data set whose rows carry an id and a parent id (the report models'
// chapter items, item trees, the companies of Corps.cds). Every node it makes carries a record of
// its own and two free text values; the first holds the row's key column.

#include "dataset/dataset.h"

#include <QString>

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

namespace dataset_tree {

struct TNodeInfo {
    int Id = 0;
    int ParentId = 0;
    QString Caption;   // trimmed
    QString Key;       // by Kind: 1 "itemid", 2 "Hangyeid", 3 none, 4 "corpcode", else "fd_Code"
    QString Extra;     // left empty
};

// The node's record (shared by the copies CopySubtree makes); none for a node without one.
std::shared_ptr<const TNodeInfo> NodeRecord(const QTreeWidgetItem *Node);
// Gives a node a record of its own (a node made by hand, or one whose row changed); its first free
// text value becomes the record's key.
void SetNodeRecord(QTreeWidgetItem *Node, const TNodeInfo &Info);
// The two free text values of a node (Index 0 or 1).
QString NodeText(const QTreeWidgetItem *Node, int Index);
void SetNodeText(QTreeWidgetItem *Node, int Index, const QString &Text);

// Adds a node for every row of DataSet, each under the node of its parent id: a negative parent
// id, or a parent that is neither in the view nor among the rows, puts the node under the view's
// current node (at the top when there is none). Rows whose id is already in the view add nothing,
// so filling twice adds nothing the second time. A data set without fields counts as closed and
// leaves the view untouched. The view's signals are held back meanwhile and the data set's
// current row is restored afterwards, also when a row fails (a missing key column).
void FillTreeFromDataSet(dataset::DataSet &DataSet, QTreeWidget *View, const QString &IdField,
                         const QString &ParentField, const QString &CaptionField, int Kind);

// The node of the data set's current row, made (with its missing ancestors) when needed. The
// current row is the same afterwards. A parent chain that leads back to a row being built (a
// cycle) is treated as a missing parent.
QTreeWidgetItem *AddDataSetNode(dataset::DataSet &DataSet, QTreeWidget *View, const QString &IdField,
                                const QString &ParentField, const QString &CaptionField, int Kind);

// The first node, in item order, whose record's Id is Id; nodes without a record are skipped.
QTreeWidgetItem *FindFcNodeById(int Id, QTreeWidget *View);

// Copies Source and everything below it under DestParent (at the top of View when DestParent is
// none): captions, the same records and both free text values. Nothing for no Source.
void CopySubtree(const QTreeWidgetItem *Source, QTreeWidgetItem *DestParent, QTreeWidget *View);

} // namespace dataset_tree
