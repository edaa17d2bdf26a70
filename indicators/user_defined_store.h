#pragma once

// The saved user-defined charts (db_chartdefine), tables (db_tabledefine) and their items
// (db_itemdefine), and what the read and delete dialog lists of them, of the factor-analysis texts
// (db_contentdefine) and of the report templates (db_itemdefine2). A user sees his own entries and
// those saved under userid "0"; he deletes only his own.

#include "indicators/designer_pickers.h"

#include <QList>
#include <QString>

// Codes a save was given.
struct TSavedCodes {
    QString Code;   // Chartcode or tablecode
    QString ItemId;
};

// Saves a chart and its items in one transaction, the next codes ("%.6d" of the largest plus 1)
// taken inside it. ChartType "0", "1", "2"; Bottom "0" by period, "1" by item. The name passes the
// rule of every stored name (else appserver::NameRefused, nothing written), as a table's does.
TSavedCodes SaveChartDefinition(const QString &Name, const QString &ChartType, const QString &Bottom,
                                const QList<TDesignerItem> &Items, int UserId);
// Saves a table and its rows likewise, codes from "100001".
TSavedCodes SaveTableDefinition(const QString &Name, const QString &ColumnType, const QList<TDesignerItem> &Items,
                                int UserId);

// The items of a saved chart (Type "0") or table (Type "1"), in the order they were saved.
QList<TDesignerItem> SavedDefinitionItems(const QString &ItemId, const QString &Type);

struct TChartDefinition {
    QString Code;
    QString Title;
    QString ItemId;
    QString ChartType;
    QString Bottom;
};
struct TTableDefinition {
    QString Code;
    QString Title;
    QString ItemId;
    QString ColumnType;
};
// The saved definition of an itemid; nothing found gives an empty ItemId.
TChartDefinition SavedChart(const QString &ItemId);
TTableDefinition SavedTable(const QString &ItemId);

// The four kinds the read and delete dialog lists.
enum class TSavedKind { Table = 0, Chart = 1, Text = 2, Report = 3 };

struct TSavedEntry {
    QString Text;
    QString Key; // itemid, or the content code of a text
};
// Tables, charts and templates by their titles; texts newest first.
QList<TSavedEntry> ListSavedEntries(TSavedKind Kind, int UserId);

// Deletes one entry with its item rows in one transaction; false, with nothing deleted, when the
// user saved no row of it.
bool DeleteSavedEntry(TSavedKind Kind, const QString &Key, int UserId);

// A node read back into the composer's list: its text, its two keys, and the index of its parent
// among the nodes read (-1 at the top).
struct TSavedNode {
    QString Text;
    QString Key1;
    QString Key2;
    int Parent = -1;
};
QList<TSavedNode> SavedEntryNodes(TSavedKind Kind, const QString &Key);
