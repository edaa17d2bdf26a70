/*
 * Reads the organisations and the companies a user may see, builds the tree from them and keeps
 * both row sets as cache files. A load can be split: ReadCompanyTreeRows, CompanyTreeOf and
 * WriteCompanyCaches leave the statics here alone, and KeepCompanyCaches afterwards hands the
 * written files to kept(). BuildCompanyTree does all of it in one call. Asking for a cache path
 * first runs the pending finish step, so readers get what the load under way leaves.
 * RecacheCompany patches one row, and CompanyParentOrg with CompanyNodeBefore tell where that
 * company belongs in a tree already built.
 */
#include "shell/company_tree.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/sql_driver.h"
#include "platform/home_folder.h"
#include "shell/kept_data_file.h"

#include <QSet>

#include <utility>

namespace {

using dataset::DataSet;

// The caller puts the starting organisation into seen, so a cycle leading back to it ends too:
// with 1 below 2 and 2 below 1, starting at 1 gives just 2.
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

// The companies the user may see (see CacheCompanies), or of them only the one of that id.
DataSet queryCompanies(appserver::Database &Db, const FuserInf &user, int scope, const DataSet &orgs,
                       std::optional<int> onlyId = {})
{
    QString sql;
    QVariantList values;
    if (scope == 1) {
        // ChildOrgIds leaves out the organisation it starts from, so the user's own is added.
        QList<int> ids = ChildOrgIds(orgs, user.OrgId);
        ids << user.OrgId;
        QStringList texts;
        for (int id : ids)
            texts << QString::number(id);
        // Thousands of organisations go in as one list value, not a placeholder each.
        sql = QStringLiteral("select * from corp where (OrgID in (select cast(value as integer) from (")
              + Db.driver().textListRows() + QStringLiteral(") ids) or userid = ?)");
        values = {appserver::SqlDriver::textListParameter(texts), -1};
    } else {
        sql = QStringLiteral("select * from corp where ((OrgID = ? and UserID = ?) or userid = ?)");
        values = {user.OrgId, user.Id, -1};
    }
    // Both queries keep their "or" inside outer parentheses, so that this "and" narrows the whole
    // condition; without them the user's other companies would come back as well. The id is bound
    // last because its placeholder is last.
    if (onlyId) {
        sql += QStringLiteral(" and id = ?");
        values << *onlyId;
    }
    // orderedPlace finds places by this same order; the two must change together.
    return Db.query(sql + QStringLiteral(" order by orgid asc, id asc"), values);
}

DataSet queryOrganisations(appserver::Database &Db)
{
    return Db.query(QStringLiteral("select * from T_org order by pOrgID asc, OrgID asc"));
}

int rootOrgId(const FuserInf &User)
{
    return User.Jibie == u"1" ? 0 : User.OrgId;
}

// A load of the tree under way, which writes the caches when its rows have come.
std::function<void()> &pendingCaches()
{
    static std::function<void()> finish;
    return finish;
}

// The caches as the load under way leaves them, before one is read or written here.
void finishPendingCaches()
{
    // The step is taken out before it runs: it may itself ask for a cache path, which would
    // otherwise start it again without end.
    if (std::function<void()> finish = std::exchange(pendingCaches(), {}))
        finish();
}

// The two caches as last written: a change of one company patches the list kept.
struct KeptCaches {
    TKeptDataFile corps;
    TKeptDataFile orgs;
};

KeptCaches &kept()
{
    static KeptCaches caches;
    return caches;
}

DataSet cacheCompanies(const FuserInf &user, int scope, const DataSet &orgs)
{
    DataSet corps = queryCompanies(appserver::AppServer::database(), user, scope, orgs);
    kept().corps.save(CorpsCachePath(), corps);
    return corps;
}

// Where a row of that organisation and id goes among the first Rows rows, ordered by
// organisation and id as the database orders them: before the first greater one, else after the
// last with an organisation (rows without one come first in SQLite and last in PostgreSQL).
int orderedPlace(const DataSet &corps, int rows, int idCol, int orgCol, qint64 orgId, qint64 id)
{
    // With rows (organisation, id) of (1,5), (1,9), (3,2), a company (1,7) goes to place 1, before
    // (1,9), and (4,1) finds nothing greater and goes to 3. Rows without an organisation never
    // move afterLast, so ones at the end stay behind the new row.
    int afterLast = 0;
    for (int row = 0; row < rows; ++row) {
        if (corps.isNull(row, orgCol))
            continue;
        const qint64 org = corps.asInteger(row, orgCol);
        if (org > orgId || (org == orgId && corps.asInteger(row, idCol) > id))
            return row;
        afterLast = row + 1;
    }
    return afterLast;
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
        // Marked before going down, so that a cycle below this organisation cannot place it again.
        Seen.insert(node.Org.OrgID);
        if (Companies)
            node.Children = Companies->Nodes(node.Org.OrgID, QString());
        AddChildOrgNodes(Orgs, ByParent, Companies, node.Org.OrgID, Seen, node.Children);
        Into << std::move(node);
    }
}

QString OrgCachePath()
{
    finishPendingCaches();
    return platform::homePath(QStringLiteral("Org.cds"));
}

QString CorpsCachePath()
{
    finishPendingCaches();
    return platform::homePath(QStringLiteral("Corps.cds"));
}

// A step still waiting is replaced without being run.
void SetPendingCompanyCaches(std::function<void()> Finish)
{
    pendingCaches() = std::move(Finish);
}

DataSet CacheOrganisations()
{
    DataSet orgs = queryOrganisations(appserver::AppServer::database());
    kept().orgs.save(OrgCachePath(), orgs);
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
    return cacheCompanies(User, Scope, DataSet::loadFromFile(OrgCachePath()));
}

TRecachedCompany RecacheCompany(const FuserInf &User, int Id)
{
    TRecachedCompany result;
    DataSet corps;
    DataSet company;
    try {
        // The query and both cache reads come before the save, so a failure in them returns with
        // Done false and nothing saved.
        company = queryCompanies(appserver::AppServer::database(), User, User.RoleStatus,
                                 kept().orgs.read(OrgCachePath()), Id);
        corps = kept().corps.take(CorpsCachePath());
    } catch (const dataset::Error &) {
        return result;
    }
    // The column numbers found in the cached rows are used on the queried row too, and that row is
    // appended to them; this holds only while both have the same fields.
    const TCompanyColumns columns(corps);
    // A company of no organisation sorts differently in each database: the whole list is read.
    if (company.fields() != corps.fields() || columns.Id < 0 || columns.Org < 0
        || (!company.isEmpty() && company.isNull(0, columns.Org)))
        return result;
    // Runs backwards because removing a row shifts those after it. Every row with the id goes, so
    // no duplicate survives.
    for (int row = corps.rowCount() - 1; row >= 0; --row) {
        if (!corps.isNull(row, columns.Id) && corps.asInteger(row, columns.Id) == Id) {
            result.Before = columns.Record(corps, row);
            corps.removeRow(row);
        }
    }
    if (!company.isEmpty()) {
        result.Company = columns.Record(company, 0);
        // The index the appended row will get, and also the number of old rows to search: with 3
        // rows left the new one lands at 3 and orderedPlace looks at 0 to 2.
        const int added = corps.rowCount();
        // Read now, since company is moved away on the next line.
        const qint64 orgId = company.asInteger(0, columns.Org);
        corps.appendRows(std::move(company));
        corps.moveRow(added, orderedPlace(corps, added, columns.Id, columns.Org, orgId, Id));
    }
    kept().corps.save(CorpsCachePath(), std::move(corps));
    result.Done = true;
    return result;
}

TCompanyColumns::TCompanyColumns(const DataSet &Corps)
    : Id(Corps.fieldIndex(QStringLiteral("id")))
    , Code(Corps.fieldIndex(QStringLiteral("corpcode")))
    , Vocation(Corps.fieldIndex(QStringLiteral("vocationid")))
    , Name(Corps.fieldIndex(QStringLiteral("corpname")))
    , User(Corps.fieldIndex(QStringLiteral("userid")))
    , Org(Corps.fieldIndex(QStringLiteral("orgid")))
{
}

TNodeInfo TCompanyColumns::Record(const DataSet &Corps, int Row) const
{
    TNodeInfo info;
    info.id = int(Corps.asInteger(Row, Id));
    info.Corpcode = Corps.asString(Row, Code);
    info.Vocationid = int(Corps.asInteger(Row, Vocation));
    info.CorpName = Corps.asString(Row, Name);
    info.userid = Corps.asString(Row, User);
    info.orgid = Corps.asString(Row, Org);
    return info;
}

// Keeps a reference to Corps, which must outlive this object. Rows without an organisation are
// left out and so appear under no node.
TCompanyGroups::TCompanyGroups(const DataSet &Corps) : m_corps(Corps), m_columns(Corps)
{
    for (int row = 0; row < Corps.rowCount(); ++row)
        if (!Corps.isNull(row, m_columns.Org))
            m_rowsByOrg[int(Corps.asInteger(row, m_columns.Org))] << row;
}

QList<TCompanyTreeNode> TCompanyGroups::Nodes(int OrgId, const QString &UserId) const
{
    bool userOk = true;
    const int userId = UserId.toInt(&userOk);
    QList<TCompanyTreeNode> nodes;
    // An empty UserId also fails to convert but means no filter; a text that is not a number
    // matches nobody.
    if (!UserId.isEmpty() && !userOk)
        return nodes;
    for (int row : m_rowsByOrg.value(OrgId)) {
        if (!UserId.isEmpty() && (m_corps.isNull(row, m_columns.User) || m_corps.asInteger(row, m_columns.User) != userId))
            continue;
        TCompanyTreeNode node;
        node.IsCompany = true;
        node.Corp = m_columns.Record(m_corps, row);
        nodes << std::move(node);
    }
    return nodes;
}

TCompanyTreeRows ReadCompanyTreeRows(const FuserInf &User, appserver::Database &Db)
{
    TCompanyTreeRows rows;
    rows.Orgs = queryOrganisations(Db);
    // Without the root the companies are not read at all, and Corps stays empty.
    rows.HasRoot = rows.Orgs.find({QStringLiteral("orgid")}, {rootOrgId(User)}) >= 0;
    if (rows.HasRoot)
        rows.Corps = queryCompanies(Db, User, User.RoleStatus, rows.Orgs);
    return rows;
}

// User must be the one the rows were read for, since the root and the filter are worked out from
// it again.
std::optional<TCompanyTreeNode> CompanyTreeOf(const FuserInf &User, const TCompanyTreeRows &Rows)
{
    const DataSet &orgs = Rows.Orgs;
    const int rootRow = orgs.find({QStringLiteral("orgid")}, {rootOrgId(User)});
    if (!Rows.HasRoot || rootRow < 0)
        return std::nullopt;

    TCompanyTreeNode root;
    root.Org = OrgNodeInfoAt(orgs, rootRow);
    const TCompanyGroups companies(Rows.Corps);
    // The walk starts at the root and goes down, so the shared companies of organisation 0 have to
    // be added here. For root 0 they are already among its own rows.
    if (root.Org.OrgID != 0)
        root.Children << companies.Nodes(0, QStringLiteral("-1"));
    if (User.RoleStatus == 1) {
        root.Children << companies.Nodes(root.Org.OrgID, QString());
        // The root counts as placed, so a cycle cannot hang it below itself.
        QSet<int> seen{root.Org.OrgID};
        AddChildOrgNodes(orgs, orgs.buildIndex({QStringLiteral("porgid")}), &companies, root.Org.OrgID, seen,
                         root.Children);
    } else {
        root.Children << companies.Nodes(root.Org.OrgID, QString::number(User.Id));
    }
    return root;
}

struct TWrittenCompanyCaches {
    TKeptDataFile::Written Orgs;
    std::optional<TKeptDataFile::Written> Corps;
};

std::shared_ptr<TWrittenCompanyCaches> WriteCompanyCaches(const TCompanyTreeRows &Rows)
{
    auto written = std::make_shared<TWrittenCompanyCaches>();
    // The path is built directly because OrgCachePath would run the pending finish step, which
    // belongs to the GUI thread, on whichever thread is writing.
    written->Orgs = TKeptDataFile::Write(platform::homePath(QStringLiteral("Org.cds")), Rows.Orgs);
    if (Rows.HasRoot)
        written->Corps = TKeptDataFile::Write(platform::homePath(QStringLiteral("Corps.cds")), Rows.Corps);
    return written;
}

// Moves the contents out of Written, so it is good for one call. Without a root there is no Corps
// part and the kept company list stays as it is.
void KeepCompanyCaches(std::shared_ptr<TWrittenCompanyCaches> Written)
{
    kept().orgs.keep(std::move(Written->Orgs));
    if (Written->Corps)
        kept().corps.keep(std::move(*Written->Corps));
}

std::optional<TCompanyTreeNode> BuildCompanyTree(const FuserInf &User)
{
    // An earlier load is finished before the fresh rows are read, so that its rows are replaced by
    // these and not the reverse.
    finishPendingCaches();
    const TCompanyTreeRows rows = ReadCompanyTreeRows(User, appserver::AppServer::database());
    kept().orgs.save(OrgCachePath(), rows.Orgs);
    if (rows.HasRoot)
        kept().corps.save(CorpsCachePath(), rows.Corps);
    return CompanyTreeOf(User, rows);
}

// Follows the choices of CompanyTreeOf and must change with it. With root 5, a company of
// organisation 0 and creator -1 hangs below 5; one of organisation 7 hangs below 7 under role
// status 1 if that node exists, and is otherwise not shown.
std::optional<int> CompanyParentOrg(const FuserInf &User, const TNodeInfo &Company,
                                    const std::function<bool(int)> &HasOrgNode)
{
    bool orgOk = false;
    bool userOk = false;
    const int org = Company.orgid.toInt(&orgOk);
    const int creator = Company.userid.toInt(&userOk);
    if (!orgOk)
        return std::nullopt;
    const int rootId = rootOrgId(User);
    if (rootId != 0 && org == 0 && userOk && creator == -1)
        return rootId;
    if (User.RoleStatus == 1)
        return HasOrgNode(org) ? std::optional<int>(org) : std::nullopt;
    return org == rootId && userOk && creator == User.Id ? std::optional<int>(rootId) : std::nullopt;
}

bool CompanyNodeBefore(const TNodeInfo &A, const TNodeInfo &B, int ParentOrg)
{
    // Below a root other than organisation 0 the shared companies of organisation 0 come first.
    const bool aOwn = A.orgid.toInt() == ParentOrg;
    const bool bOwn = B.orgid.toInt() == ParentOrg;
    // With parent 5, a shared company of organisation 0 with id 40 comes before id 3 of
    // organisation 5; within the same group the lower id comes first.
    return aOwn != bOwn ? bOwn : A.id < B.id;
}
