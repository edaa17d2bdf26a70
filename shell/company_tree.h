#pragma once

// The organisation and company tree of the main window, as data: which organisations form the
// tree and which companies the logged-in user sees, and the two company caches beside the
// program that the search, the exports, several forms and the import program read.

#include "dataset/dataset.h"
#include "shell/current_user.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Record of an organisation node.
struct TOrgNodeInfo {
    int OrgID = 0;
    int pOrgID = 0;
    QString OrgName;
};

// Record of a company node.
struct TNodeInfo {
    int id = 0;
    QString Corpcode;   // fd_comcode of the statement tables
    int Vocationid = 0;
    QString CorpName;
    QString userid;     // creator; "-1" for a shared company
    QString orgid;
};

Q_DECLARE_METATYPE(TOrgNodeInfo)
Q_DECLARE_METATYPE(TNodeInfo)

namespace appserver {
class Database;
}

// Org.cds and Corps.cds in the home folder. While a load of the tree writes them when its rows
// have come (SetPendingCompanyCaches), asking for either path first finishes that load, so that
// what is read or written there is what the load leaves.
QString OrgCachePath();
QString CorpsCachePath();
// Finish: what brings the caches to the state the load under way leaves them in, run once at the
// first ask (GUI thread); empty when none is under way.
void SetPendingCompanyCaches(std::function<void()> Finish);

// Every organisation ("select * from T_org order by pOrgID"), also written to Org.cds.
dataset::DataSet CacheOrganisations();

// The ids of all organisations below OrgId, depth first, each one before its own children, in
// the order of the organisation rows. An organisation met a second time (a cycle in the parent
// links) is not followed again.
QList<int> ChildOrgIds(const dataset::DataSet &Orgs, int OrgId);
// The same as text, every id followed by a comma ("" when there are none), read from Org.cds.
QString ChildOrgIdList(int OrgId);

// The companies the user may see, ordered by organisation, also written to Corps.cds.
// Scope 1 (the user's role status "全部可查看"): the companies of the user's organisation and of
// every organisation below it; any other scope: the user's own companies of the user's
// organisation. The shared companies (creator -1) of every organisation are always included.
dataset::DataSet CacheCompanies(const FuserInf &User, int Scope);

// Corps.cds brought up to date for the one company of that id after it was added, changed or
// deleted, as rebuilding the caches would leave it: its row taken out and, when the user may see
// the company, put back in its place with what the database holds. Nothing is written (Done
// false) when Corps.cds or Org.cds cannot be read or the company table has other fields.
struct TRecachedCompany {
    bool Done = false;
    std::optional<TNodeInfo> Company;   // the record, when the user may see the company
    std::optional<TNodeInfo> Before;    // the record Corps.cds held, when it held one
};
TRecachedCompany RecacheCompany(const FuserInf &User, int Id);

// One node of the tree.
struct TCompanyTreeNode {
    bool IsCompany = false;
    TOrgNodeInfo Org;   // organisation nodes
    TNodeInfo Corp;     // company nodes
    QList<TCompanyTreeNode> Children;

    QString Caption() const { return IsCompany ? Corp.CorpName : Org.OrgName; }
};

// The organisation of one row of an organisation table (orgid, porgid, orgname).
TOrgNodeInfo OrgNodeInfoAt(const dataset::DataSet &Orgs, int Row);

// The fields of a Corps row that make a company's record (-1 for a field missing).
struct TCompanyColumns {
    explicit TCompanyColumns(const dataset::DataSet &Corps);
    TNodeInfo Record(const dataset::DataSet &Corps, int Row) const;
    int Id, Code, Vocation, Name, User, Org;
};

// The rows of a Corps cache grouped by organisation in one pass, so that a tree of thousands of
// organisations is built in time linear in its rows.
class TCompanyGroups {
public:
    explicit TCompanyGroups(const dataset::DataSet &Corps);
    // The companies of one organisation, in file order; an empty UserId means all of them,
    // otherwise only those created by that user.
    QList<TCompanyTreeNode> Nodes(int OrgId, const QString &UserId) const;

private:
    const dataset::DataSet &m_corps;
    TCompanyColumns m_columns;
    QHash<int, QList<int>> m_rowsByOrg;
};

// The organisations below OrgId, depth first in row order, each once (Seen holds those already
// placed), appended to Into; each holds its companies first when Companies is given. ByParent
// indexes Orgs by porgid.
void AddChildOrgNodes(const dataset::DataSet &Orgs, const dataset::DataSet::KeyIndex &ByParent,
                      const TCompanyGroups *Companies, int OrgId, QSet<int> &Seen, QList<TCompanyTreeNode> &Into);

// What the tree is made of: every organisation, and the companies the user sees when the root
// organisation exists.
struct TCompanyTreeRows {
    dataset::DataSet Orgs;
    dataset::DataSet Corps;
    bool HasRoot = false;
};
// Reads them from Db and writes nothing, so that a connection of its own may read them on
// another thread. Throws the server's error.
TCompanyTreeRows ReadCompanyTreeRows(const FuserInf &User, appserver::Database &Db);
// The tree the user sees, as BuildCompanyTree returns it, made from Rows; nothing is written.
std::optional<TCompanyTreeNode> CompanyTreeOf(const FuserInf &User, const TCompanyTreeRows &Rows);

// The caches written from Rows as BuildCompanyTree writes them, by any thread; kept afterwards on
// the GUI thread (KeepCompanyCaches), as if BuildCompanyTree had written them.
struct TWrittenCompanyCaches;
std::shared_ptr<TWrittenCompanyCaches> WriteCompanyCaches(const TCompanyTreeRows &Rows);
void KeepCompanyCaches(std::shared_ptr<TWrittenCompanyCaches> Written);

// Rebuilds both caches and returns the tree the user sees: the root is organisation 0 for a super
// user (level "1"), else the user's organisation. Below the root: for a root other than 0, the
// shared companies of organisation 0 first; then with role status 1 every company of the root and
// the whole organisation subtree (an organisation's companies before its sub-organisations),
// otherwise only the user's own companies of the root. No tree (and Corps.cds untouched) when the
// root organisation does not exist.
std::optional<TCompanyTreeNode> BuildCompanyTree(const FuserInf &User);

// The organisation whose node a company of Corps.cds hangs below in the tree BuildCompanyTree
// makes, HasOrgNode telling which organisations have a node there; none when the tree does not
// show the company.
std::optional<int> CompanyParentOrg(const FuserInf &User, const TNodeInfo &Company,
                                    const std::function<bool(int)> &HasOrgNode);
// Whether company A comes before company B among the companies below organisation ParentOrg.
bool CompanyNodeBefore(const TNodeInfo &A, const TNodeInfo &B, int ParentOrg);
