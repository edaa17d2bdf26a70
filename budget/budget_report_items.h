#pragma once

// The saved budget analyses (db_yszdydefine) as items of a composed report: the source list the
// report composer offers under 预算文字, and what a budget item of its tree stands for. An item
// is keyed as every composed item is: ItemKey "3" + the six-character code + "&" + the kind name
// (an object: "&" + its display formula + "$已定义分析对象"); ItemParams the units, istable,
// ischart and iscontent flags, an item of a data table with its value table and code in front
// ("db_lir$401003&2,1,1,1"), an object with its type behind.

#include "budget/budget_objects.h"

#include <QList>
#include <QString>

#include <optional>

struct TBudgetReportNode {
    QString Caption;
    QString ItemKey;
    QString ItemParams;
};

// One node per saved analysis of every user whose subject still exists, in the order saved: an
// item of a data table named as the company's (or the statement's) item list names it, an
// indicator or object by its own name. A row saved under a name of the user's own counts by
// what it holds.
QList<TBudgetReportNode> SavedBudgetReportNodes(const QString &Company);

struct TBudgetReportItem {
    TBudgetSubject Subject;
    int Units = -1; // 0 元, 1 千元, 2 万元, 3 亿元; other values leave the unit as it is
    bool Table = false;
    bool Chart = false;
    bool Content = false;
};

// The budget item of a node; nullopt when it is none or its flags are not four or five parts.
std::optional<TBudgetReportItem> ParseBudgetReportNode(const TBudgetReportNode &Node);
