/*
 * Builds tree pages of indicators and reads them back: AddIndicatorPage stores each row's code and
 * tag in item roles, and IndicatorRowOf turns a node into that row again. FitPageTabs measures the
 * tabs present, so it belongs after the last page is added.
 */
#include "indicator_pages.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

// The header spells the role as a number; this stops the build if it differs from Qt's.
static_assert(IndicatorCodeRole == Qt::UserRole);

QTreeWidget *AddIndicatorPage(QTabWidget *Pages, const char *PageName, const QString &Caption, const char *TreeName,
                              const QString &Tag, const QList<TIndicatorRow> &Rows)
{
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(PageName));
    auto *tree = new QTreeWidget(page);
    tree->setObjectName(QLatin1String(TreeName));
    tree->setHeaderHidden(true);
    tree->setGeometry(2, 2, Pages->width() - 10, Pages->height() - 34);
    for (const TIndicatorRow &row : Rows) {
        auto *item = new QTreeWidgetItem(tree, {row.Name});
        item->setData(0, IndicatorCodeRole, row.Code);
        item->setData(0, IndicatorTagRole, Tag);
    }
    // Adding a page is no change of page.
    const QSignalBlocker blocker(Pages);
    // The tab widget takes ownership of page here; the first page added becomes current, which
    // would otherwise emit currentChanged.
    Pages->addTab(page, Caption);
    return tree;
}

TIndicatorRow IndicatorRowOf(const QTreeWidgetItem *Node)
{
    return TIndicatorRow{Node->text(0), Node->data(0, IndicatorCodeRole).toString(), Node->data(0, IndicatorTagRole).toString()};
}

QList<TIndicatorRow> CurrentPageRows(const QTabWidget *Pages)
{
    QList<TIndicatorRow> rows;
    const QWidget *page = Pages->currentWidget();
    const QTreeWidget *tree = page ? page->findChild<QTreeWidget *>() : nullptr;
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
        rows << IndicatorRowOf(tree->topLevelItem(i));
    return rows;
}

int FitPageTabs(QTabWidget *Pages)
{
    Pages->setUsesScrollButtons(false);
    Pages->setElideMode(Qt::ElideNone);
    // Tabs needing 340 in a width of 300 give 340 + 4 - 300 = 44; a negative difference becomes 0,
    // so the pages never shrink.
    const int grow = std::max(0, Pages->tabBar()->sizeHint().width() + 4 - Pages->width());
    if (grow > 0)
        Pages->resize(Pages->width() + grow, Pages->height());
    return grow;
}
