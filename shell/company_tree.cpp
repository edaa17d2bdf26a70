#include "shell/company_tree.h"

#include "platform/home_folder.h"
#include "shell/data_module.h"

#include <QSet>

namespace {

using dataset::DataSet;

void collectChildOrgIds(const DataSet::KeyIndex &byParent, const DataSet &orgs, int orgId, QSet<int> &seen,
                        QList<int> &ids)
{
    for (int row : byParent.rows({orgId})) {
        const int child = int(orgs.asInteger(row, QStringLiteral("orgid")));
        if (seen.contains(child))
            continue;
        seen.insert(child);
        ids << child;
        collectChildOrgIds(byParent, orgs, child, seen, ids);
    }
}

DataSet queryCompanies(const FuserInf &user, int scope, const DataSet &orgs)
{
    DataSet corps;
    if (scope == 1) {
        QList<int> ids = ChildOrgIds(orgs, user.OrgId);
        ids << user.OrgId;
        QStringList marks;
        QVariantList params;
        for (int id : ids) {
            marks << QStringLiteral("?");
            params << id;
        }
        params << -1;
        corps = Tdm::OpenSQL(QStringLiteral("select * from corp where OrgID in (") + marks.join(QStringLiteral(", "))
                                 + QStringLiteral(") or userid = ? order by orgid asc, id asc"),
                             params);
    } else {
        corps = Tdm::OpenSQL(QStringLiteral("select * from corp where (OrgID = ? and UserID = ?) or userid = ? "
                                            "order by orgid asc, id asc"),
                             {user.OrgId, user.Id, -1});
    }
    corps.saveToFile(CorpsCachePath());
    return corps;
}

} // namespace

TOrgNodeInfo OrgNodeInfoAt(const DataSet &Orgs, int Row)
{
    TOrgNodeInfo info;
    info.OrgID = int(Orgs.asInteger(Row, QStringLiteral("orgid")));
    info.pOrgID = int(Orgs.asInteger(Row, QStringLiteral("porgid")));
    info.OrgName = Orgs.asString(Row, QStringLiteral("orgname"));
    return info;
}

void AddChildOrgNodes(const DataSet &Orgs, const DataSet::KeyIndex &ByParent, const DataSet *Corps, int OrgId,
                      QSet<int> &Seen, QList<TCompanyTreeNode> &Into)
{
    for (int row : ByParent.rows({OrgId})) {
        TCompanyTreeNode node;
        node.Org = OrgNodeInfoAt(Orgs, row);
        if (Seen.contains(node.Org.OrgID))
            continue;
        Seen.insert(node.Org.OrgID);
        if (Corps)
            node.Children = CompanyNodes(*Corps, node.Org.OrgID, QString());
        AddChildOrgNodes(Orgs, ByParent, Corps, node.Org.OrgID, Seen, node.Children);
        Into << node;
    }
}

QString OrgCachePath()
{
    return platform::homePath(QStringLiteral("Org.cds"));
}

QString CorpsCachePath()
{
    return platform::homePath(QStringLiteral("Corps.cds"));
}

DataSet CacheOrganisations()
{
    DataSet orgs = Tdm::OpenSQL(QStringLiteral("select * from T_org order by pOrgID asc, OrgID asc"));
    orgs.saveToFile(OrgCachePath());
    return orgs;
}

QList<int> ChildOrgIds(const DataSet &Orgs, int OrgId)
{
    QList<int> ids;
    QSet<int> seen{OrgId};
    collectChildOrgIds(Orgs.buildIndex({QStringLiteral("porgid")}), Orgs, OrgId, seen, ids);
    return ids;
}

QString ChildOrgIdList(int OrgId)
{
    QString list;
    for (int id : ChildOrgIds(DataSet::loadFromFile(OrgCachePath()), OrgId))
        list += QString::number(id) + u',';
    return list;
}

DataSet CacheCompanies(const FuserInf &User, int Scope)
{
    return queryCompanies(User, Scope, DataSet::loadFromFile(OrgCachePath()));
}

QList<TCompanyTreeNode> CompanyNodes(const DataSet &Corps, int OrgId, const QString &UserId)
{
    bool userOk = true;
    const int userId = UserId.toInt(&userOk);
    QList<TCompanyTreeNode> nodes;
    if (!UserId.isEmpty() && !userOk)
        return nodes;
    for (int row = 0; row < Corps.rowCount(); ++row) {
        if (Corps.isNull(row, QStringLiteral("orgid")) || Corps.asInteger(row, QStringLiteral("orgid")) != OrgId)
            continue;
        if (!UserId.isEmpty()
            && (Corps.isNull(row, QStringLiteral("userid")) || Corps.asInteger(row, QStringLiteral("userid")) != userId))
            continue;
        TCompanyTreeNode node;
        node.IsCompany = true;
        node.Corp.id = int(Corps.asInteger(row, QStringLiteral("id")));
        node.Corp.Corpcode = Corps.asString(row, QStringLiteral("corpcode"));
        node.Corp.Vocationid = int(Corps.asInteger(row, QStringLiteral("vocationid")));
        node.Corp.CorpName = Corps.asString(row, QStringLiteral("corpname"));
        node.Corp.userid = Corps.asString(row, QStringLiteral("userid"));
        node.Corp.orgid = Corps.asString(row, QStringLiteral("orgid"));
        nodes << node;
    }
    return nodes;
}

std::optional<TCompanyTreeNode> BuildCompanyTree(const FuserInf &User)
{
    const DataSet orgs = CacheOrganisations();
    const int rootId = User.Jibie == u"1" ? 0 : User.OrgId;
    const int rootRow = orgs.find({QStringLiteral("orgid")}, {rootId});
    if (rootRow < 0)
        return std::nullopt;

    TCompanyTreeNode root;
    root.Org = OrgNodeInfoAt(orgs, rootRow);
    const DataSet corps = queryCompanies(User, User.RoleStatus, orgs);
    if (root.Org.OrgID != 0)
        root.Children << CompanyNodes(corps, 0, QStringLiteral("-1"));
    if (User.RoleStatus == 1) {
        root.Children << CompanyNodes(corps, root.Org.OrgID, QString());
        QSet<int> seen{root.Org.OrgID};
        AddChildOrgNodes(orgs, orgs.buildIndex({QStringLiteral("porgid")}), &corps, root.Org.OrgID, seen, root.Children);
    } else {
        root.Children << CompanyNodes(corps, root.Org.OrgID, QString::number(User.Id));
    }
    return root;
}
