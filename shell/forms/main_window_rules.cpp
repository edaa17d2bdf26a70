/*
 * Works out the navigator's width after a drag, the clock text, and positions and depths in a tree
 * widget, apart from MainWindow itself. The tree functions only read.
 */
#include "main_window_rules.h"

#include <QRegularExpression>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

int NavigatorWidthAfterMove(int width)
{
    if (width < kNavigatorWidth)
        return kNavigatorWidth;
    // So 150 gives 168, 190 stays and 201 jumps to 260.
    if (width > 200)
        return 260;
    return width;
}

QString ClockText(const QDateTime &time, const QLocale &locale)
{
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // The desktop's long time has no zone name; Qt's long format may carry one ("t").
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    // "HH:mm:ss tttt" becomes "HH:mm:ss " and is then trimmed; the space keeps the neighbours of a
    // zone in mid-format apart.
    timeFormat.replace(zone, QStringLiteral(" "));
    timeFormat = timeFormat.trimmed();
    return locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(time.time(), timeFormat);
}

int TreeNodeCount(const QTreeWidget *tree)
{
    int count = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        ++count;
    return count;
}

QTreeWidgetItem *TreeNodeAt(const QTreeWidget *tree, int index)
{
    int i = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it, ++i) {
        // A negative or too large index matches nothing and ends in null.
        if (i == index)
            return *it;
    }
    return nullptr;
}

int TreeNodeLevel(const QTreeWidgetItem *item)
{
    int level = 0;
    for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        ++level;
    return level;
}
