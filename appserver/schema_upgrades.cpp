#include "appserver/schema_upgrades.h"

#include "appserver/database.h"
#include "appserver/schema_def.h"

#include <algorithm>

namespace appserver {

QList<UpgradeStep> upgradeSteps()
{
    // One entry per version that changes rows, oldest first.
    return {};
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
