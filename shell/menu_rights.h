#pragma once

// Which main-menu items a user's rights unlock: the UserRight rows of the user (by user code)
// matched, through the server's right list, to the component names of the menu items.

#include <QSet>
#include <QString>
#include <QStringList>

namespace appserver {
class Database;
}

// The component names (exact text) that the user's rights name. A UserRight row whose right id
// is not in the right list unlocks nothing; server and SQL errors propagate.
QSet<QString> GrantedMenuItems(const QString &UserCode);

// Items enabled whatever the rights say: 系统维护 (N14), 明细分析 (N81) with every item directly
// below it, 关于 (N823), 帮助 (N822), 退出系统 (close1) and 计 算 器 (N15).
QStringList AlwaysEnabledMenuItems();
// The top-level item whose direct sub-items are all enabled too.
inline const char *const AlwaysEnabledMenuWithItems = "N81";

// A menu entry's component name and the name of its right.
struct MenuRight {
    QString component;
    QString name;
};
// Adds the rights the list names that the right list lacks, and grants each to the administrator,
// on the running server's database or on Db. Two programs doing so at once on one database: the
// later one waits for the other's and finds them.
void EnsureAdministratorMenuRights(const QList<MenuRight> &Rights);
void EnsureAdministratorMenuRights(appserver::Database &Db, const QList<MenuRight> &Rights);
