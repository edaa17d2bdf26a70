#pragma once

#include "indicators/indicator_values.h"

#include <QList>

class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// A page of statement items or indicators: a tree of one node per row, the node keeping the row's
// code and source tag.
inline constexpr int IndicatorCodeRole = 0x0100;        // Qt::UserRole
inline constexpr int IndicatorTagRole = 0x0100 + 1;

QTreeWidget *AddIndicatorPage(QTabWidget *Pages, const char *PageName, const QString &Caption, const char *TreeName,
                              const QString &Tag, const QList<TIndicatorRow> &Rows);
// The row a node stands for.
TIndicatorRow IndicatorRowOf(const QTreeWidgetItem *Node);
// The rows of every node of the tree on the current page.
QList<TIndicatorRow> CurrentPageRows(const QTabWidget *Pages);

// Widens the pages until every tab is in sight (none behind a scroll arrow, none cut short); the
// width added, by which the caller moves what stands right of them and widens its window.
int FitPageTabs(QTabWidget *Pages);
