#pragma once

// A company's item tree of one detail table (shell/detail_tables.h): its rows in the order they
// were written, the tree stored back after an edit, a subtree or all unprotected items deleted.
// Rows of one company are told apart by Fd_selfID; the report's detail analyses mark the items
// they analyse in Fd_checked, which every rewrite here keeps.

#include <QList>
#include <QString>

// One stored row.
struct TDetailItemRow {
    int SelfId = 0;
    int ParentId = 0;
    QString Code;
    QString Name;
    QString Type;
    QString Checked;
};

// One node of a shown tree, as its record and caption give it.
struct TDetailItemNode {
    int Id = 0;
    int ParentId = 0;
    QString Key;       // the item code
    QString Caption;
};

// The company's rows of the table, in the order they were written.
QList<TDetailItemRow> ReadDetailItems(int Table, const QString &Company);

// Writes the shown tree back: the company's rows are replaced by one row per node in the given
// order (a parent before its children), each with the node's id, parent id, key and caption and
// the caption of the table as type. A node keeps the Fd_checked mark of the row of its id; a node
// without a row gets the mark of a new item (NewItemMark). One transaction.
void WriteDetailTree(int Table, const QString &Company, const QList<TDetailItemNode> &Nodes);

// Stores the rows again in the order of the node ids given (after a move): each id takes the
// company's row of that id, with its own code, name, parent and mark, and the table's caption as
// type. Rows whose id is not given are dropped, as the tree no longer shows them. One transaction.
void StoreDetailOrder(int Table, const QString &Company, const QList<int> &IdsInOrder);

// Deletes the item of the id and every item below it, the deepest first, in one transaction;
// returns the number of rows deleted (0 when the id has no row).
int DeleteDetailSubtree(int Table, const QString &Company, int Id);

// Deletes every item of the company's table but those of the protected codes.
void DeleteAllDetailItems(int Table, const QString &Company);

// Items that 删除 refuses: the expense totals by code ("414506", "414502", "414593", "450000",
// "402501") or by name.
bool IsDeleteProtected(const QString &Key, const QString &Caption);
// Items that 修改项目 refuses: "414506", "414502", "414593", "450000".
bool IsRenameProtected(const QString &Key);
