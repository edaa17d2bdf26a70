/*
 * Administers organisations, users and their rights in the server's database. A change first
 * passes CheckManager, then has its input and its target tested against the part of the
 * organisation tree that the actor manages, and only then runs SQL. The outcome travels as a
 * TCheck: empty means allowed or done, otherwise it holds the refusal's message and caption.
 * Larger changes are joined into one script with a single flat parameter list, so statements and
 * values must be added in the same order. Nothing is held in memory between calls; the database
 * and the cache files carry the state.
 */
#include "shell/user_admin.h"

#include "appserver/interfaces.h"
#include "appserver/password_store.h"
#include "appserver/stored_names.h"
#include "platform/home_folder.h"
#include "shell/data_module.h"

#include <QSet>

namespace useradmin {

namespace {

using dataset::DataSet;

const QString kOrgId = QStringLiteral("orgid");
const QString kParentId = QStringLiteral("porgid");
// These three are also the column aliases in CacheUsers, and UsersOfOrg and UserListRow look the
// columns up by them, so constant and alias must change together.
const QString kFieldCode = QStringLiteral("用户编码");
const QString kFieldName = QStringLiteral("用户名");
const QString kFieldOrg = QStringLiteral("组织机构编号");

TRefusal noRight(TAdminCommand command)
{
    switch (command) {
    case TAdminCommand::AddOrg:
    case TAdminCommand::AddUser: return {QStringLiteral("您没有添加权限。"), QStringLiteral("组织机构添加")};
    case TAdminCommand::EditOrg: return {QStringLiteral("您没有修改权限。"), QStringLiteral("组织机构修改")};
    case TAdminCommand::DeleteOrg: return {QStringLiteral("您没有删除权限。"), QStringLiteral("组织机构删除")};
    case TAdminCommand::EditUser: return {QStringLiteral("您没有修改权限。"), QStringLiteral("用户修改")};
    case TAdminCommand::DeleteUser: return {QStringLiteral("您没有删除用户权限。"), QStringLiteral("用户删除")};
    case TAdminCommand::ResetPassword: return {QStringLiteral("您没有初始化密码权限。"), QStringLiteral("用户初始化密码")};
    }
    // A command without a case above ends here with a default refusal.
    return {};
}

// The checks always look at the organisations as they are now, not at a cache.
DataSet currentOrgs()
{
    return Tdm::OpenSQL(QStringLiteral("select orgid, orgname, porgid from t_org order by porgid asc, orgid asc"));
}

// Blanks around the number are dropped; an empty text, "1.5" or a number too large for int gives
// nothing, which callers turn into a refusal.
std::optional<int> toId(const QString &text)
{
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

// Name as stored (the rule of every stored name), or the refusal that says why it cannot be.
TCheck storableName(QString &Name, const QString &Typed, const QString &Table, const QString &Column,
                    const QString &What, const QString &Caption)
{
    // Only NameRefused becomes a refusal; other exceptions pass through. Name is assigned only on
    // success, so a caller must stop when it gets a refusal.
    try {
        Name = appserver::StorableName(Typed, Table, Column, What);
    } catch (const appserver::NameRefused &e) {
        return TRefusal{e.message(), Caption};
    }
    return std::nullopt;
}

bool exists(const QString &sql, const QVariantList &params)
{
    return Tdm::OpenSQL(sql, params).rowCount() > 0;
}

// A user as the database holds him now, in contrast to TUserListRow, which comes from a list read
// earlier.
struct StoredUser {
    QString Bianma;
    QString Name;
    QString Jibie;
    int OrgId = 0;
};

// The column name in where is pasted into the SQL, so it must be a fixed name from the code, as
// "id" and "bianma" are here; only key is bound.
std::optional<StoredUser> storedUser(const QString &where, const QVariant &key)
{
    const DataSet u = Tdm::OpenSQL(
        QStringLiteral("select bianma, name, jibie, orgid from \"user\" where ") + where + QStringLiteral(" = ?"), {key});
    if (u.rowCount() == 0)
        return std::nullopt;
    return StoredUser{u.asString(0, 0), u.asString(0, 1), u.asString(0, 2), int(u.asInteger(0, 3))};
}

// The administrator is recognised by name alone, and blanks around the name do not hide him.
bool isAdministrator(const QString &name)
{
    return name.trimmed() == AdministratorName();
}

} // namespace

QString AdministratorName()
{
    return QStringLiteral("总掌柜");
}

const QStringList &ContentItemNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList names{
        QStringLiteral("实现利润分析"), QStringLiteral("收入分析分析"), QStringLiteral("成本分析分析"),
        QStringLiteral("资产结构分析"), QStringLiteral("资本结构分析"), QStringLiteral("偿债能力分析"),
        QStringLiteral("盈利能力分析"), QStringLiteral("营运能力分析"), QStringLiteral("发展潜力分析"),
        QStringLiteral("经营协调性分析"), QStringLiteral("经营风险分析"), QStringLiteral("现金流量分析")};
    return names;
}

QString UserCachePath()
{
    return platform::homePath(QStringLiteral("user.cds"));
}

DataSet CacheUsers()
{
    // The left join keeps users whose organisation has no row in t_org. Both status numbers leave
    // as words, and UserListRow turns exactly these words back into 0 and 1, so a changed wording
    // must be changed there too.
    DataSet users = Tdm::OpenSQL(QStringLiteral(
        "select b.id, b.bianma as \"用户编码\", b.name as \"用户名\", b.orgid as \"组织机构编号\", "
        "a.orgname as \"组织机构名称\", "
        "case b.managestatus when 1 then '机构管理员' else '普通用户' end as \"是否管理员\", "
        "case b.rolestatus when 1 then '全部可查看' else '只自己' end as \"查看状态\" "
        "from \"user\" b left join t_org a on b.orgid = a.orgid order by b.id"));
    users.saveToFile(UserCachePath());
    return users;
}

// Also the answer when a manager reaches for something outside his part of the tree, so he gets
// the same text as someone who is no manager.
TRefusal NoRight(TAdminCommand Command)
{
    return noRight(Command);
}

bool IsOrgManager(const FuserInf &Actor)
{
    return Actor.ManageStatus == 1;
}

TCheck CheckManager(TAdminCommand Command, const FuserInf &Actor)
{
    if (IsOrgManager(Actor))
        return std::nullopt;
    return NoRight(Command);
}

// Level "1" manages from the root 0 whatever his own organisation is; a manager of another level
// in organisation 5 gets 5.
int ManagedRootOrgId(const FuserInf &Actor)
{
    return Actor.Jibie == u"1" ? 0 : Actor.OrgId;
}

QList<int> ManagedOrgIds(const FuserInf &Actor, const DataSet &Orgs)
{
    const int root = ManagedRootOrgId(Actor);
    // The root goes in without asking whether t_org has a row for it. That is how a level "1"
    // manager can add an organisation with parent 0, while the list of a manager in 5 starts at 5.
    QList<int> ids{root};
    ids << ChildOrgIds(Orgs, root);
    return ids;
}

QList<TCompanyTreeNode> OrgManagerTree(const FuserInf &Actor, const DataSet &Orgs)
{
    const int rootId = ManagedRootOrgId(Actor);
    // One index by parent serves the whole descent, instead of a search through all rows for every
    // node.
    const DataSet::KeyIndex byParent = Orgs.buildIndex({kParentId});
    QSet<int> seen{rootId};
    QList<TCompanyTreeNode> top;
    const int rootRow = Orgs.find({kOrgId}, {rootId});
    // Without a row for the root there is no node to hang the tree on, so its children become the
    // top level themselves; with a row, the result has exactly one top node.
    if (rootRow < 0) {
        AddChildOrgNodes(Orgs, byParent, nullptr, rootId, seen, top);
        return top;
    }
    TCompanyTreeNode root;
    root.Org = OrgNodeInfoAt(Orgs, rootRow);
    AddChildOrgNodes(Orgs, byParent, nullptr, rootId, seen, root.Children);
    top << root;
    return top;
}

DataSet UsersOfOrg(const DataSet &Users, int OrgId)
{
    // The null test keeps users without an organisation out of every result, also when OrgId is 0.
    return Users.filtered([OrgId](const DataSet &d, int row) {
        return !d.isNull(row, kFieldOrg) && d.asInteger(row, kFieldOrg) == OrgId;
    });
}

TUserListRow UserListRow(const DataSet &Users, int Row)
{
    TUserListRow r;
    r.Id = int(Users.asInteger(Row, QStringLiteral("id")));
    r.Bianma = Users.asString(Row, kFieldCode);
    r.Name = Users.asString(Row, kFieldName);
    r.OrgId = int(Users.asInteger(Row, kFieldOrg));
    // Any text other than the expected one counts as 0, here and for the view status below.
    r.ManageStatus = Users.asString(Row, QStringLiteral("是否管理员")) == u"机构管理员" ? 1 : 0;
    r.RoleStatus = Users.asString(Row, QStringLiteral("查看状态")) == u"全部可查看" ? 1 : 0;
    return r;
}

FuserInf UserRecord(const TUserListRow &Row)
{
    // The user list has no level column, so Jibie keeps its default; ManagedRootOrgId cannot tell
    // this user's real level from the record.
    FuserInf u;
    u.Id = Row.Id;
    u.Bianma = Row.Bianma;
    u.Name = Row.Name;
    u.OrgId = Row.OrgId;
    u.ManageStatus = Row.ManageStatus;
    u.RoleStatus = Row.RoleStatus;
    return u;
}

TCheck SaveOrganisation(const FuserInf &Actor, const TOrgInput &Input)
{
    // Mode 0 adds, any other value changes; the command picks the refusal text as well.
    const TAdminCommand command = Input.Mode == 0 ? TAdminCommand::AddOrg : TAdminCommand::EditOrg;
    if (TCheck refused = CheckManager(command, Actor))
        return refused;
    const QString caption = QStringLiteral("组织机构添加");
    const QString idText = Input.OrgIdText.trimmed();
    if (idText.isEmpty())
        return TRefusal{QStringLiteral("机构编号不能为空。"), caption};
    if (Input.OrgName.trimmed().isEmpty())
        return TRefusal{QStringLiteral("机构名称不能为空。"), caption};
    // From here on the stored form of the name is used, so the search for duplicates compares what
    // the insert would write.
    QString name;
    if (TCheck refused = storableName(name, Input.OrgName, QStringLiteral("t_org"), QStringLiteral("OrgName"),
                                      QStringLiteral("机构名称"), caption))
        return refused;
    // The key filter lets "." through; the column takes whole numbers only.
    const std::optional<int> orgId = toId(idText);
    if (!orgId)
        return TRefusal{QStringLiteral("机构编号必须是整数。"), caption};
    // A parent that is no number is not reported here; both branches below answer it with NoRight.
    const std::optional<int> parent = toId(Input.ParentOrgIdText);

    const DataSet orgs = currentOrgs();
    const QList<int> managed = ManagedOrgIds(Actor, orgs);
    if (Input.Mode == 0) {
        // The new organisation must hang below one the actor manages, otherwise he could add to a
        // foreign part of the tree.
        if (!parent || !managed.contains(*parent))
            return NoRight(command);
        if (exists(QStringLiteral("select orgid from t_org where orgname = ?"), {name}))
            return TRefusal{QStringLiteral("已经存在该机构。"), caption};
        if (exists(QStringLiteral("select orgid from t_org where orgid = ?"), {*orgId}))
            return TRefusal{QStringLiteral("已经存在该机构编号。"), caption};
        Tdm::ExecSQL(QStringLiteral("insert into t_org (orgid, orgname, porgid) values (?, ?, ?)"), {*orgId, name, *parent});
        return std::nullopt;
    }
    // Changing keeps the organisation where it is; the manager's own root is not his to change.
    const int row = orgs.find({kOrgId}, {*orgId});
    // A manager in 5 can rename 7 below it, but not 5 itself, and only if the parent sent along is
    // still the one stored for 7. A parent changed in the meantime is therefore refused, not
    // overwritten.
    if (row < 0 || *orgId == ManagedRootOrgId(Actor) || !managed.contains(*orgId) || !parent
        || *parent != orgs.asInteger(row, kParentId))
        return NoRight(command);
    // porgid was just found equal to the stored value, so in effect only the name changes.
    Tdm::ExecSQL(QStringLiteral("update t_org set orgname = ?, porgid = ? where orgid = ?"), {name, *parent, *orgId});
    return std::nullopt;
}

TCheck DeleteOrganisation(const FuserInf &Actor, int OrgId)
{
    if (TCheck refused = CheckManager(TAdminCommand::DeleteOrg, Actor))
        return refused;
    const DataSet orgs = currentOrgs();
    if (!ManagedOrgIds(Actor, orgs).contains(OrgId))
        return NoRight(TAdminCommand::DeleteOrg);
    const QString caption = QStringLiteral("组织机构删除");
    // Sub-organisations and users both refer to this id and would be left pointing at nothing
    // after the delete. With both present, the sub-organisations are reported first.
    if (orgs.find({kParentId}, {OrgId}) >= 0)
        return TRefusal{QStringLiteral("请先删除下属机构。"), caption};
    if (exists(QStringLiteral("select id from \"user\" where orgid = ?"), {OrgId}))
        return TRefusal{QStringLiteral("请先删除机构下用户。"), caption};
    Tdm::ExecSQL(QStringLiteral("delete from t_org where orgid = ?"), {OrgId});
    return std::nullopt;
}

bool SuperUserChoiceAllowed(const FuserInf &Actor, int Mode, int OrgId)
{
    // Only a level "1" actor may make super users: a new one (Mode 0) in organisation 0 alone, an
    // existing user (Mode 1) in whichever organisation he is.
    return Actor.Jibie == u"1" && (Mode == 1 || OrgId == 0);
}

QStringList RightNames()
{
    // SaveUser finds rights by these very texts, so they have to come back to it unchanged.
    const DataSet rights = Tdm::OpenSQL(QStringLiteral("select rightname from \"right\" order by id"));
    QStringList names;
    for (int row = 0; row < rights.rowCount(); ++row)
        names << rights.asString(row, 0);
    return names;
}

TUserRights LoadUserRights(const QString &Bianma)
{
    TUserRights r;
    // A user not yet stored has no code; he starts with the default rights and no query is made.
    if (Bianma.isEmpty())
        return r;
    const DataSet granted = Tdm::OpenSQL(QStringLiteral("select b.rightname from userright a left join \"right\" b "
                                                        "on b.id = a.rightid where a.userid = ? order by b.id"),
                                         {Bianma});
    for (int row = 0; row < granted.rowCount(); ++row)
        r.Rights << granted.asString(row, 0);
    const DataSet content = Tdm::OpenSQL(QStringLiteral("select * from neirongright where userid = ?"), {Bianma});
    // Without a row the content marks keep their defaults. Columns count from 1 and the array from
    // 0: item1 fills Content[0].
    if (content.rowCount() > 0)
        for (int j = 0; j < ContentItemCount; ++j)
            r.Content[j] = content.asInteger(0, QStringLiteral("item%1").arg(j + 1)) != 0;
    return r;
}

std::optional<QString> OrgNameInScope(const QString &ScopeOrgIdText, const QString &OrgIdText)
{
    const std::optional<int> scope = toId(ScopeOrgIdText);
    const std::optional<int> id = toId(OrgIdText);
    if (!scope || !id)
        return std::nullopt;
    // This look-up reads the cached organisations, unlike the checks before a change, so its
    // answer is as old as that file. Reading the file can throw.
    const DataSet orgs = DataSet::loadFromFile(OrgCachePath());
    // The scope itself counts as inside. Scope 0 with id 0 passes this test, yet still gives
    // nothing if the cache has no row for 0.
    if (*id != *scope && !ChildOrgIds(orgs, *scope).contains(*id))
        return std::nullopt;
    const int row = orgs.find({kOrgId}, {*id});
    if (row < 0)
        return std::nullopt;
    return orgs.asString(row, QStringLiteral("orgname"));
}

TCheck SaveUser(const FuserInf &Actor, const TUserInput &Input)
{
    const TAdminCommand command = Input.Mode == 0 ? TAdminCommand::AddUser : TAdminCommand::EditUser;
    if (TCheck refused = CheckManager(command, Actor))
        return refused;
    const QString caption = QStringLiteral("添加用户");
    if (Input.Name.trimmed().isEmpty())
        return TRefusal{QStringLiteral("用户名不能为空。"), caption};
    if (Input.Bianma.trimmed().isEmpty())
        return TRefusal{QStringLiteral("用户编码不能为空。"), caption};
    QString name;
    if (TCheck refused = storableName(name, Input.Name, QStringLiteral("user"), QStringLiteral("Name"), kFieldName, caption))
        return refused;
    // A new user's code is stored; a changed user is found by the code he has.
    QString code = Input.Bianma.trimmed();
    // For a change the code is only trimmed, because it has to match the stored one and is not
    // written anew.
    if (Input.Mode == 0)
        if (TCheck refused = storableName(code, Input.Bianma, QStringLiteral("user"), QStringLiteral("bianma"), kFieldCode, caption))
            return refused;
    if (Input.Rights.isEmpty())
        return TRefusal{QStringLiteral("请选择权限。"), caption};

    const std::optional<int> orgId = toId(Input.OrgIdText);
    // One list serves two tests: the organisation the user is to have, and for a change also the
    // one he has now.
    const QList<int> managed = ManagedOrgIds(Actor, currentOrgs());
    if (!orgId || !managed.contains(*orgId))
        return NoRight(command);
    if (Input.Mode == 0) {
        if (exists(QStringLiteral("select id from \"user\" where name = ?"), {name}))
            return TRefusal{QStringLiteral("已经存在该用户名。"), caption};
        if (exists(QStringLiteral("select id from \"user\" where bianma = ?"), {code}))
            return TRefusal{QStringLiteral("已经存在该用户编码。"), caption};
    } else {
        const std::optional<StoredUser> stored = storedUser(QStringLiteral("bianma"), code);
        // Both ends of a move must be managed: with 5 and 7 in the list, a user can go from 5 to
        // 7, but one stored in 9 cannot be fetched into 5.
        if (!stored || !managed.contains(stored->OrgId))
            return NoRight(command);
        // The stored name decides, not the typed one, so entering a different name does not get
        // round the refusal.
        if (isAdministrator(stored->Name))
            return TRefusal{QStringLiteral("不允许修改管理员！"), QStringLiteral("用户属性")};
    }

    // A super user tick that is not allowed is not refused; the user is saved with level "0".
    const QString jibie =
        Input.SuperUser && SuperUserChoiceAllowed(Actor, Input.Mode, *orgId) ? QStringLiteral("1") : QStringLiteral("0");
    QStringList script;
    QVariantList params;
    if (Input.Mode == 0) {
        // No password yet: an empty stored password never logs in; SetPassword follows.
        script << QStringLiteral("insert into \"user\" (bianma, name, password, jibie, orgid, managestatus, rolestatus) "
                                 "values (?, ?, ?, ?, ?, ?, ?)");
        params << code << name << QString() << jibie << *orgId << int(Input.Manage) << int(Input.Role);
    } else {
        // The old rights are deleted before the inserts below write the chosen set, so a right no
        // longer ticked disappears.
        script << QStringLiteral("update \"user\" set name = ?, jibie = ?, orgid = ?, managestatus = ?, rolestatus = ? "
                                 "where bianma = ?")
               << QStringLiteral("delete from userright where userid = ?")
               << QStringLiteral("delete from neirongright where userid = ?");
        // code appears three times, once for the where of the update and once for each delete.
        params << name << jibie << *orgId << int(Input.Manage) << int(Input.Role) << code << code << code;
    }
    for (const QString &right : Input.Rights) {
        // The user's row must already exist when this runs, since the code is selected from it;
        // for a new user the insert comes earlier in the script. A right name that matches nothing
        // adds no row.
        script << QStringLiteral("insert into userright (userid, rightid) select a.bianma, b.id from \"user\" a, \"right\" b "
                                 "where a.bianma = ? and b.rightname = ?");
        params << code << right;
    }
    QStringList items, marks;
    // The code goes in ahead of the marks because userid is the first column. With two items the
    // statement would read (userid, item1, item2) values (?, ?, ?).
    params << code;
    for (int j = 0; j < ContentItemCount; ++j) {
        items << QStringLiteral("item%1").arg(j + 1);
        marks << QStringLiteral("?");
        params << int(Input.Content[j]);
    }
    script << QStringLiteral("insert into neirongright (userid, ") + items.join(QStringLiteral(", "))
                  + QStringLiteral(") values (?, ") + marks.join(QStringLiteral(", ")) + u')';
    Tdm::ExecSQL(script.join(QStringLiteral(";\n")), params);

    if (Input.Mode == 0) {
        // SetPassword wants the id, which a new user has only after the script has run; the code,
        // checked above to be new, finds it. A change leaves the password alone.
        const int id = int(Tdm::OpenSQL(QStringLiteral("select id from \"user\" where bianma = ?"), {code}).asInteger(0, 0));
        appserver::CoUserManage::Create()->SetPassword(id, appserver::passwordDigestText(Input.Password));
    }
    return std::nullopt;
}

TCheck CheckUserTarget(TAdminCommand Command, const FuserInf &Actor, const TUserListRow &User)
{
    if (TCheck refused = CheckManager(Command, Actor))
        return refused;
    const std::optional<StoredUser> stored = storedUser(QStringLiteral("id"), User.Id);
    // The list row may be older than the database, so either name is enough to protect the
    // administrator.
    if (isAdministrator(User.Name) || (stored && isAdministrator(stored->Name))) {
        if (Command == TAdminCommand::DeleteUser)
            return TRefusal{QStringLiteral("不允许删除管理员！"), QStringLiteral("用户属性")};
        return TRefusal{QStringLiteral("不允许修改管理员！"), QStringLiteral("用户属性")};
    }
    // A user deleted since the list was read has no stored row and is refused too. The scope test
    // uses his stored organisation, not the one in the list.
    if (!stored || !ManagedOrgIds(Actor, currentOrgs()).contains(stored->OrgId))
        return NoRight(Command);
    // An empty password on a super user would hand its level to whoever reset it.
    if (Command == TAdminCommand::ResetPassword && stored->Jibie == u"1" && Actor.Jibie != u"1")
        return NoRight(Command);
    return std::nullopt;
}

bool UserOwnsCompanies(int UserId)
{
    // corp refers to its user by numeric id, whereas userright and neirongright use the user code.
    return exists(QStringLiteral("select id from corp where userid = ?"), {UserId});
}

DataSet HeirCandidates(const TUserListRow &User)
{
    // DeleteUser runs this same query to test the chosen heir, so what is offered and what is
    // accepted follow one rule: another user of the same organisation.
    return Tdm::OpenSQL(QStringLiteral("select bianma as \"用户编码\", name as \"用户名\", id from \"user\" "
                                       "where id <> ? and orgid = ? order by id"),
                        {User.Id, User.OrgId});
}

TCheck DeleteUser(const FuserInf &Actor, const TUserListRow &User, std::optional<int> HeirId)
{
    if (TCheck refused = CheckUserTarget(TAdminCommand::DeleteUser, Actor, User))
        return refused;
    // The rights tables are cleared by user code, which the list row may hold in an older form, so
    // the stored one is used.
    const QString bianma = storedUser(QStringLiteral("id"), User.Id)->Bianma;
    QStringList script;
    QVariantList params;
    if (UserOwnsCompanies(User.Id)) {
        const DataSet heirs = HeirCandidates(User);
        // No heir, or one who is not a candidate, stops the deletion before anything is written.
        // For a user without companies HeirId is not looked at.
        if (!HeirId || heirs.find({QStringLiteral("id")}, {*HeirId}) < 0)
            return TRefusal{QStringLiteral("请先删除该用户下的数据。"), QStringLiteral("用户删除")};
        // Comes first in the script so that the companies have their new owner before the old one
        // is deleted.
        script << QStringLiteral("update corp set userid = ? where userid = ?");
        params << *HeirId << User.Id;
    }
    script << QStringLiteral("delete from \"user\" where id = ?") << QStringLiteral("delete from neirongright where userid = ?")
           << QStringLiteral("delete from userright where userid = ?");
    params << User.Id << bianma << bianma;
    Tdm::ExecSQL(script.join(QStringLiteral(";\n")), params);
    // Rewritten only after the script has run, so the cached list no longer shows the deleted
    // user.
    CacheUsers();
    return std::nullopt;
}

TCheck ResetPassword(const FuserInf &Actor, const TUserListRow &User)
{
    if (TCheck refused = CheckUserTarget(TAdminCommand::ResetPassword, Actor, User))
        return refused;
    // This sets the digest of an empty text, an actual password, unlike the empty stored value
    // with which SaveUser inserts a new user.
    appserver::CoUserManage::Create()->SetPassword(User.Id, appserver::passwordDigestText(QString()));
    return std::nullopt;
}

} // namespace useradmin
