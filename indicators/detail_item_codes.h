#pragma once

// New detail items: their codes from the shared catalogue db_Items and their rows in the company's
// item tree. An item name keeps the code the catalogue holds for it under the table's key, or gets
// a new one built from its level: the first digit counts the depth (1 at the top, else the second
// character of the parent's key plus 1), the rest numbers the catalogue's codes of that digit.
// Six digits for the expense, user-defined and special tables; five for the profit breakdown and
// the revenue and cost details, whose tree keys put a letter before them: "p" revenue, "c" cost,
// "X" a profit-breakdown item that is neither.

#include "indicators/detail_item_tree.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the add dialog chose.
struct TAddItemChoice {
    bool Revenue = false;   // 收入
    bool Cost = false;      // 成本
    bool Suffix = false;    // 加尾语: the names get 收入 / 成本 appended
    QString Unit;           // the unit the catalogue row is given
};

// A node made by an add: where it goes is the index of its parent in the tree order handed in,
// -1 for the top level.
struct TAddedItem {
    TDetailItemNode Node;
    int ParentIndex = -1;
};

// The questions to ask before Name is added, each found a same-name item in the tree table it
// searches; every one must be answered Yes for the name to be added (then with a new code).
QStringList SameNameQuestions(int Table, const QString &Company, const QString &Name, const TAddItemChoice &Choice);

// The level digit of an item below the parent of that key (1 without a parent); a key whose
// second character is no digit gives no level and throws std::runtime_error.
int ItemLevelDigit(const QString *ParentKey);

// Adds one item Name below the node Tree[ParentIndex] (-1: at the top level) of the company's
// table: finds or makes its catalogue code (a new one when SameNameWanted), writes its row or
// rows and, in the revenue and cost details with 收入 and 成本 both chosen, the mirrored row of the
// other table, with the same id and parent id. In the profit breakdown one name gives a revenue
// and a cost node when both are chosen, each below the parent's counterpart of its letter (the
// last node in Tree whose key holds that letter and the parent's code digits). Ids are one more
// than the largest Fd_selfID of the table over all companies (of both tables for a mirrored item).
// Everything is read and written in one transaction that holds off other writers. Returns the
// nodes made, in the order to add them; none for the revenue table without 收入 or the cost table
// without 成本. Name passes the rule of every stored name first (else appserver::NameRefused).
QList<TAddedItem> AddDetailItem(int Table, const QString &Company, const QString &Name, int ParentIndex,
                                const QList<TDetailItemNode> &Tree, const TAddItemChoice &Choice, bool SameNameWanted);
