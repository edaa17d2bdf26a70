#pragma once

// The organisation and company tree in the main window's tree view. Each node carries its record
// (TOrgNodeInfo or TNodeInfo) and its image index: 0 for an organisation (1 when selected), 2 for
// a company (3 when selected).

#include "shell/company_tree.h"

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

// After one company was added, changed or deleted: Corps.cds patched for it and its node alone
// added, brought up to date, moved or removed, the tree then being the one BuildOrgTree makes; the
// root is selected as after BuildOrgTree. Falls back to BuildOrgTree when the caches cannot be
// patched or the tree is empty.
void UpdateCompanyNode(QTreeWidget *View, int CompanyId);

// The first company node, in item order, whose record's id is Id; none when no company node has it.
QTreeWidgetItem *FindNodeById(int Id, QTreeWidget *View);

// Drops the records of all nodes; the nodes stay.
void FreeNodeData(QTreeWidget *View);
