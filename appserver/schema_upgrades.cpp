#include "appserver/schema_upgrades.h"

#include "appserver/database.h"
#include "appserver/schema_def.h"

#include <algorithm>

namespace appserver {

QList<UpgradeStep> upgradeSteps()
{
    // One entry per version that changes rows, oldest first.
    return {
        // 数据管理 → 备份还原 is shown, behind a right of its own that the administrator holds.
        {2, [](Database &db) {
             const QString component = QStringLiteral("mnuBackup");
             if (db.query(QStringLiteral("select id from \"right\" where ComponentName = ?"), {component}).rowCount() == 0) {
                 const qint64 id = db.query(QStringLiteral("select max(id) from \"right\"")).asInteger(0, 0) + 1;
                 db.execute(QStringLiteral("insert into \"right\" (id, RightName, ComponentName) values (?, ?, ?)"),
                            {id, QStringLiteral("数据管理-备份还原"), component});
             }
             db.execute(QStringLiteral("insert into userright (userid, rightid) select ?, id from \"right\" "
                                       "where ComponentName = ? and id not in (select rightid from userright "
                                       "where userid = ? and rightid is not null)"),
                        {QStringLiteral("admin"), component, QStringLiteral("admin")});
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
