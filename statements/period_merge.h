#pragma once

// The merging of periods ("数据合并") and its rule editor: the choices they offer and the column
// lists and rule texts they build from them. Nothing is merged and nothing is stored.

#include "periods.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace statements {

// One table of the catalogue db_tableName.
struct MergeTableInfo {
    QString tableName; // fd_TableName, the node's text
    QString table;     // fd_Table, the node's string data
    QString tableId;   // fd_TableID
    friend bool operator==(const MergeTableInfo &, const MergeTableInfo &) = default;
};

struct MergeTreeNode {
    QString caption;
    QList<MergeTableInfo> tables;
};

// "实际数表", "预算数表", "累计数表", "累计预算数表" with the catalogue's tables of edition "1" and type
// "0" … "3" in catalogue order, then the empty nodes "常用指标" and "自定义指标".
QList<MergeTreeNode> LoadMergeTableTree();

// What the period-kind choice does to the period frame of both forms.
struct MergeKindLayout {
    QString periodKindWord; // "年", "年中", "季度", "月"
    int frameWidth = 145;
    QString frameCaption;   // "月或季" or "年中"
    QList<int> shownBoxes;  // every other box is hidden
    bool boxesEnabled = true;
};
MergeKindLayout mergeKindLayout(PeriodKind kind);

// The columns of the merge grid for a kind (nullopt: none chosen, as "年终") and ticked boxes.
struct MergeColumns {
    QString columns;     // "fd_name,fd_year", "fd_name,fd_demi1" …; the months without fd_name
    QStringList captions;
    int count = 0;       // captions + 1
    friend bool operator==(const MergeColumns &, const MergeColumns &) = default;
};
MergeColumns mergeColumns(std::optional<PeriodKind> kind, const QSet<int> &tickedBoxes);

// Where the chosen node of the table tree sits.
enum class MergeNodeLevel { None, Top, Table };

// The entry "月累加" of the merge list, offered when a top node is chosen and exactly three months
// are the columns; its text holds each column, "@", the node's string data and ",".
struct MonthSumEntry {
    QString caption; // "月累加"
    QString text;
};
std::optional<MonthSumEntry> monthSumEntry(std::optional<PeriodKind> kind, const QSet<int> &tickedBoxes,
                                           MergeNodeLevel level, const QString &nodeStringData);

// "目的数": the rule's target text for the chosen table's id; nullopt keeps the earlier one.
// "年终" gives "fd_year@" + id; "中期" the second half when ticked, else the first half when ticked;
// "季度" the first half when its box is ticked; "月份" nothing.
std::optional<QString> mergeTargetText(PeriodKind kind, const QSet<int> &tickedBoxes, const QString &tableId);

// "原始数": the sources text with the node's text added ("+" between entries).
QString appendMergeSource(const QString &sources, const QString &nodeText);

} // namespace statements
