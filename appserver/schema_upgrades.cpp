#include "appserver/schema_upgrades.h"

#include "appserver/database.h"
#include "appserver/schema_def.h"

#include <algorithm>

namespace appserver {

namespace {

// One template row of a detail item tree: its id, its parent's id, code and name.
struct TemplateItem {
    int id;
    int parent;
    const char *code;
    const char *name;
};

struct DetailTemplate {
    const char *listTable;
    const char *caption;
    const char *catalogueKey;
    QList<TemplateItem> items;
};

// The detail items every company receives: the totals the detail analyses start from, with the
// expense items of the profit breakdown below its total profit.
QList<DetailTemplate> detailTemplates()
{
    return {{"db_lirf_list", "利润明细表", "db_lirf",
             {{1, 0, "430100", "利润总额"}, {2, 1, "414506", "销售费用"}, {3, 1, "414502", "管理费用"},
              {4, 1, "414593", "财务费用"}}},
            {"db_guanlify_list", "管理费用表", "Db_GuanLiFY", {{1, 0, "414502", "管理费用"}}},
            {"db_yingyefy_list", "销售费用表", "Db_YingYeFY", {{1, 0, "414506", "销售费用"}}},
            {"db_CaiWufy_list", "财务费用表", "Db_CaiWuFY", {{1, 0, "414593", "财务费用合计"}, {2, 1, "450000", "利息支出合计"}}},
            {"db_common_list", "自定义项目表", "Db_common", {{1, 0, "402501", "自定义费用合计"}}}};
}

// Version 4: the detail-item template with its catalogue rows, and the right to the item-tree
// editor for every user who holds 数据管理. Written so that a second run adds nothing.
void addDetailItemTemplates(Database &db)
{
    for (const DetailTemplate &t : detailTemplates()) {
        const QString table = QString::fromLatin1(t.listTable);
        const dataset::DataSet held = db.query(QStringLiteral("select count(*) from ") + table
                                               + QStringLiteral(" where fd_comcode = 'System'"));
        const bool seeded = held.asInteger(0, 0) > 0;
        for (const TemplateItem &item : t.items) {
            const QString code = QString::fromLatin1(item.code);
            const QString name = QString::fromUtf8(item.name);
            if (!seeded)
                db.execute(QStringLiteral("insert into ") + table
                               + QStringLiteral(" (Fd_selfID, fd_ParaentID, fd_code, fd_name, Fd_Type, fd_comcode) "
                                                "values (?, ?, ?, ?, ?, 'System')"),
                           {item.id, item.parent, code, name, QString::fromUtf8(t.caption)});
            const QString key = QString::fromLatin1(t.catalogueKey);
            const dataset::DataSet listed =
                db.query(QStringLiteral("select count(*) from db_Items where lower(fd_comcode) = lower(?) and fd_ItemCode = ?"),
                         {key, code});
            if (listed.asInteger(0, 0) == 0)
                db.execute(QStringLiteral("insert into db_Items (fd_ItemName, fd_ItemCode, fd_comcode, units) values (?, ?, ?, ?)"),
                           {name, code, key, QStringLiteral("￥")});
        }
    }

    const QString component = QStringLiteral("mnuBuildItems");
    if (db.query(QStringLiteral("select count(*) from \"right\" where ComponentName = ?"), {component}).asInteger(0, 0) == 0)
        db.execute(QStringLiteral("insert into \"right\" (id, RightName, ComponentName) "
                                  "select coalesce(max(id), 0) + 1, ?, ? from \"right\""),
                   {QStringLiteral("数据管理-建立项目"), component});
    db.execute(QStringLiteral("insert into UserRight (userid, rightid) "
                              "select distinct u.userid, n.id from UserRight u, \"right\" d, \"right\" n "
                              "where u.rightid = d.id and d.ComponentName = 'mnuData' and n.ComponentName = ? "
                              "and not exists (select 1 from UserRight x where x.userid = u.userid and x.rightid = n.id)"),
               {component});
}

} // namespace

QList<UpgradeStep> upgradeSteps()
{
    // One entry per version that changes rows, oldest first.
    return {{4, addDetailItemTemplates}};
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
