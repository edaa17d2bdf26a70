#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// Widths of the navigator column.
inline constexpr int kNavigatorWidth = 168;
// The width the splitter leaves after the user moved it: narrower than 168 gives 168, wider
// than 200 gives 260, anything between stays.
int NavigatorWidthAfterMove(int width);

// The status bar clock: the locale's short date and long time (without a time zone); by default in
// the program's locale, which is Chinese whatever the desktop's.
QString ClockText(const QDateTime &time, const QLocale &locale = QLocale());

// Tree nodes in the order of the tree's item list (depth first, parents before children).
int TreeNodeCount(const QTreeWidget *tree);
QTreeWidgetItem *TreeNodeAt(const QTreeWidget *tree, int index);
// Level of a node: 0 for a top node.
int TreeNodeLevel(const QTreeWidgetItem *item);
