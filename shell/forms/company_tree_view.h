#pragma once

// The organisation and company tree in the main window's tree view. Each node carries its record
// (TOrgNodeInfo or TNodeInfo) and its image index: 0 for an organisation (1 when selected), 2 for
// a company (3 when selected).

#include "shell/company_tree.h"

#include <functional>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

inline constexpr int OrgImageIndex = 0;
inline constexpr int CompanyImageIndex = 2;

// The node's image index; -1 for a node that is neither kind.
int NodeImageIndex(const QTreeWidgetItem *Node);
inline bool IsCompanyNode(const QTreeWidgetItem *Node) { return Node && NodeImageIndex(Node) == CompanyImageIndex; }
// The records; none for the other kind of node or after FreeNodeData.
std::optional<TNodeInfo> CompanyNodeInfo(const QTreeWidgetItem *Node);
std::optional<TOrgNodeInfo> OrgNodeInfo(const QTreeWidgetItem *Node);

QTreeWidgetItem *AddOrgNode(QTreeWidget *View, QTreeWidgetItem *Parent, const TOrgNodeInfo &Info);
QTreeWidgetItem *AddCompanyNode(QTreeWidget *View, QTreeWidgetItem *Parent, const TNodeInfo &Info);

// Rebuilds both caches for the logged-in user and brings the tree to them, reusing the nodes that
// stay (a new, changed or removed company touches its own node), and selects the root (the
// selection handler then runs for it when it was not selected). With no root organisation the
// tree is emptied.
void BuildOrgTree(QTreeWidget *View);

// The tree of the logged-in user for a view still empty, as BuildOrgTree makes it: at once for a
// database of a few thousand companies; for a larger one the view is left to be shown while the
// rows are read on a thread of their own, and the nodes come part by part on later turns of the
// event loop (FirstPart runs once the root and the first nodes are there). Whatever needs the
// whole tree (BuildOrgTree, UpdateCompanyNode, FindNodeById) or the caches finishes it first.
void LoadOrgTree(QTreeWidget *View, std::function<void()> FirstPart = {});
// Whether nodes of a load are still to come.
bool CompanyTreeFilling(const QTreeWidget *View);
// The load's remaining nodes added now.
void FinishCompanyTreeLoad(QTreeWidget *View);
// The load dropped, with the nodes it has added so far (before the view is emptied).
void StopCompanyTreeLoad(QTreeWidget *View);

// After one company was added, changed or deleted: Corps.cds patched for it and its node alone
// added, brought up to date, moved or removed, the tree then being the one BuildOrgTree makes; the
// root is selected as after BuildOrgTree. Falls back to BuildOrgTree when the caches cannot be
// patched or the tree is empty.
void UpdateCompanyNode(QTreeWidget *View, int CompanyId);

// The first company node, in item order, whose record's id is Id; none when no company node has it.
QTreeWidgetItem *FindNodeById(int Id, QTreeWidget *View);

// Drops the records of all nodes; the nodes stay.
void FreeNodeData(QTreeWidget *View);
