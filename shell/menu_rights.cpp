#include "shell/menu_rights.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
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

namespace {

// Of Rights, those the right list lacks and those it has that the administrator does not hold.
struct MissingRights {
    QList<MenuRight> unlisted;
    QList<MenuRight> ungranted;
    bool isEmpty() const { return unlisted.isEmpty() && ungranted.isEmpty(); }
};

MissingRights missingRights(appserver::Database &Db, const QList<MenuRight> &Rights)
{
    const dataset::DataSet listed = Db.query(QStringLiteral("select ComponentName from \"right\""));
    const dataset::DataSet granted = Db.query(QStringLiteral("select r.ComponentName from \"right\" r, UserRight u "
                                                             "where u.rightid = r.id and u.userid = ?"),
                                              {QStringLiteral("admin")});
    QSet<QString> listedNames;
    for (int row = 0; row < listed.rowCount(); ++row)
        listedNames.insert(listed.asString(row, 0));
    QSet<QString> grantedNames;
    for (int row = 0; row < granted.rowCount(); ++row)
        grantedNames.insert(granted.asString(row, 0));
    MissingRights out;
    for (const MenuRight &r : Rights) {
        if (!listedNames.contains(r.component))
            out.unlisted << r;
        else if (!grantedNames.contains(r.component))
            out.ungranted << r;
    }
    return out;
}

} // namespace

void EnsureAdministratorMenuRights(const QList<MenuRight> &Rights)
{
    EnsureAdministratorMenuRights(appserver::AppServer::database(), Rights);
}

void EnsureAdministratorMenuRights(appserver::Database &Db, const QList<MenuRight> &Rights)
{
    // Read first: a start that finds them all writes nothing and holds nothing.
    if (missingRights(Db, Rights).isEmpty())
        return;
    // Two programs starting at once on a new database: the right list is held while a new right
    // takes the next id, so the later one waits and then finds the other's rights.
    appserver::Transaction tx(Db);
    Db.lockTables({QStringLiteral("right")});
    const MissingRights missing = missingRights(Db, Rights);
    for (const MenuRight &r : missing.unlisted)
        Db.execute(QStringLiteral("insert into \"right\" (id, RightName, ComponentName) "
                                  "select coalesce(max(id), 0) + 1, ?, ? from \"right\""),
                   {r.name, r.component});
    for (const MenuRight &r : missing.unlisted + missing.ungranted)
        Db.execute(QStringLiteral("insert into UserRight (userid, rightid) select ?, id from \"right\" r "
                                  "where r.ComponentName = ? and not exists (select 1 from UserRight u "
                                  "where u.userid = ? and u.rightid = r.id)"),
                   {QStringLiteral("admin"), r.component, QStringLiteral("admin")});
    tx.commit();
}
