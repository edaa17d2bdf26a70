#include "shell/company_tree.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/sql_driver.h"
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
        QStringList texts;
        for (int id : ids)
            texts << QString::number(id);
        // Thousands of organisations go in as one list value, not a placeholder each.
        corps = Tdm::OpenSQL(QStringLiteral("select * from corp where OrgID in (select cast(value as integer) from (")
                                 + appserver::AppServer::database().driver().textListRows()
                                 + QStringLiteral(") ids) or userid = ? order by orgid asc, id asc"),
                             {appserver::SqlDriver::textListParameter(texts), -1});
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

void AddChildOrgNodes(const DataSet &Orgs, const DataSet::KeyIndex &ByParent, const TCompanyGroups *Companies,
                      int OrgId, QSet<int> &Seen, QList<TCompanyTreeNode> &Into)
{
    for (int row : ByParent.rows({OrgId})) {
        TCompanyTreeNode node;
        node.Org = OrgNodeInfoAt(Orgs, row);
        if (Seen.contains(node.Org.OrgID))
            continue;
        Seen.insert(node.Org.OrgID);
        if (Companies)
            node.Children = Companies->Nodes(node.Org.OrgID, QString());
        AddChildOrgNodes(Orgs, ByParent, Companies, node.Org.OrgID, Seen, node.Children);
        Into << std::move(node);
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

TCompanyGroups::TCompanyGroups(const DataSet &Corps)
    : m_corps(Corps)
    , m_id(Corps.fieldIndex(QStringLiteral("id")))
    , m_code(Corps.fieldIndex(QStringLiteral("corpcode")))
    , m_vocation(Corps.fieldIndex(QStringLiteral("vocationid")))
    , m_name(Corps.fieldIndex(QStringLiteral("corpname")))
    , m_user(Corps.fieldIndex(QStringLiteral("userid")))
    , m_org(Corps.fieldIndex(QStringLiteral("orgid")))
{
    for (int row = 0; row < Corps.rowCount(); ++row)
        if (!Corps.isNull(row, m_org))
            m_rowsByOrg[int(Corps.asInteger(row, m_org))] << row;
}

QList<TCompanyTreeNode> TCompanyGroups::Nodes(int OrgId, const QString &UserId) const
{
    bool userOk = true;
    const int userId = UserId.toInt(&userOk);
    QList<TCompanyTreeNode> nodes;
    if (!UserId.isEmpty() && !userOk)
        return nodes;
    for (int row : m_rowsByOrg.value(OrgId)) {
        if (!UserId.isEmpty() && (m_corps.isNull(row, m_user) || m_corps.asInteger(row, m_user) != userId))
            continue;
        TCompanyTreeNode node;
        node.IsCompany = true;
        node.Corp.id = int(m_corps.asInteger(row, m_id));
        node.Corp.Corpcode = m_corps.asString(row, m_code);
        node.Corp.Vocationid = int(m_corps.asInteger(row, m_vocation));
        node.Corp.CorpName = m_corps.asString(row, m_name);
        node.Corp.userid = m_corps.asString(row, m_user);
        node.Corp.orgid = m_corps.asString(row, m_org);
        nodes << std::move(node);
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
    const TCompanyGroups companies(corps);
    if (root.Org.OrgID != 0)
        root.Children << companies.Nodes(0, QStringLiteral("-1"));
    if (User.RoleStatus == 1) {
        root.Children << companies.Nodes(root.Org.OrgID, QString());
        QSet<int> seen{root.Org.OrgID};
        AddChildOrgNodes(orgs, orgs.buildIndex({QStringLiteral("porgid")}), &companies, root.Org.OrgID, seen,
                         root.Children);
    } else {
        root.Children << companies.Nodes(root.Org.OrgID, QString::number(User.Id));
    }
    return root;
}
