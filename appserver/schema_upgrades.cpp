#include "appserver/schema_upgrades.h"

#include "appserver/database.h"
#include "appserver/schema_def.h"

#include <algorithm>

namespace appserver {

namespace {

// A menu right, unless its menu item has one already, granted to the administrator.
void addAdministratorRight(Database &Db, const QString &RightName, const QString &Component)
{
    if (Db.query(QStringLiteral("select id from \"right\" where ComponentName = ?"), {Component}).rowCount() > 0)
        return;
    const qint64 id = Db.query(QStringLiteral("select max(id) from \"right\"")).asInteger(0, 0) + 1;
    Db.execute(QStringLiteral("insert into \"right\" (id, RightName, ComponentName) values (?, ?, ?)"),
               {id, RightName, Component});
    Db.execute(QStringLiteral("insert into userright (userid, rightid) values (?, ?)"), {QStringLiteral("admin"), id});
}

} // namespace

QList<UpgradeStep> upgradeSteps()
{
    // One entry per version that changes rows, oldest first.
    return {
        // The menu 指标输出 with the indicator report's entries and the view report's 指标图.
        {15,
         [](Database &Db) {
             addAdministratorRight(Db, QStringLiteral("指标输出"), QStringLiteral("mnuIndicatorOutput"));
             addAdministratorRight(Db, QStringLiteral("指标输出-指标图"), QStringLiteral("N55"));
             addAdministratorRight(Db, QStringLiteral("指标输出-指标表"), QStringLiteral("N56"));
             addAdministratorRight(Db, QStringLiteral("指标输出-上市企业分析"), QStringLiteral("N_ShangShiFX"));
             addAdministratorRight(Db, QStringLiteral("指标输出-国资委分析"), QStringLiteral("N_GuoZiWeiFX"));
         }},
    };
}

int currentSchemaVersion()
{
    int version = 1;
    for (const TableDef &t : schemaTables()) {
        version = std::max(version, t.since);
        for (const ColumnDef &c : t.columns)
            version = std::max(version, c.since);
        for (const IndexDef &i : t.indexes)
            version = std::max(version, i.since);
    }
    for (const UpgradeStep &step : upgradeSteps())
        version = std::max(version, step.version);
    return version;
}

} // namespace appserver
