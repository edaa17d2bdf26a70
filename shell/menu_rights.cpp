#include "shell/menu_rights.h"

#include "appserver/interfaces.h"
#include "shell/data_module.h"

#include <QHash>

QSet<QString> GrantedMenuItems(const QString &UserCode)
{
    const dataset::DataSet granted =
        Tdm::OpenSQL(QStringLiteral("select rightid from UserRight where userid = ?"), {UserCode});
    const dataset::DataSet rights = appserver::CoUserManage::Create()->GetRightList();
    QHash<qint64, QString> componentById;
    for (int row = rights.rowCount() - 1; row >= 0; --row)   // the first right of an id wins
        componentById.insert(rights.asInteger(row, QStringLiteral("id")), rights.asString(row, QStringLiteral("componentname")));
    QSet<QString> names;
    for (int row = 0; row < granted.rowCount(); ++row) {
        if (granted.isNull(row, 0))
            continue;
        const auto it = componentById.constFind(granted.asInteger(row, 0));
        if (it != componentById.constEnd())
            names.insert(*it);
    }
    return names;
}

QStringList AlwaysEnabledMenuItems()
{
    return {QStringLiteral("N14"), QStringLiteral("N81"), QStringLiteral("N823"), QStringLiteral("N822"),
            QStringLiteral("close1"), QStringLiteral("N15")};
}

void EnsureAdministratorMenuRights(const QList<MenuRight> &Rights)
{
    for (const MenuRight &r : Rights) {
        if (Tdm::OpenSQL(QStringLiteral("select count(*) from \"right\" where ComponentName = ?"), {r.component})
                .asInteger(0, 0)
            == 0)
            Tdm::ExecSQL(QStringLiteral("insert into \"right\" (id, RightName, ComponentName) "
                                        "select coalesce(max(id), 0) + 1, ?, ? from \"right\""),
                         {r.name, r.component});
        Tdm::ExecSQL(QStringLiteral("insert into UserRight (userid, rightid) select ?, id from \"right\" r "
                                    "where r.ComponentName = ? and not exists (select 1 from UserRight u "
                                    "where u.userid = ? and u.rightid = r.id)"),
                     {QStringLiteral("admin"), r.component, QStringLiteral("admin")});
    }
}
