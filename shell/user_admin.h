#pragma once

// Maintenance of organisations, users and their rights by an organisation manager, as data: the
// user-list cache, the organisation tree the manager sees, and every change with its checks.
// Each change checks the acting user's rights itself, so a form that forgets a check (or a
// button that stays reachable) cannot get around them. Passwords only ever reach the server's
// SetPassword, as the login's digest text; nothing here stores or returns a password.

#include "dataset/dataset.h"
#include "shell/company_tree.h"
#include "shell/current_user.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace useradmin {

// The built-in administrator, which is never changed, deleted or reset here.
QString AdministratorName();

// The report-content items of neirongRight Item1..Item12, in that order.
const QStringList &ContentItemNames();
inline constexpr int ContentItemCount = 12;

// user.cds in the home folder.
QString UserCachePath();
// The user list (id, 用户编码, 用户名, 组织机构编号, 组织机构名称, 是否管理员, 查看状态), also
// written to user.cds.
dataset::DataSet CacheUsers();

// A refused action: the text and caption of its message box (always with the error icon).
struct TRefusal {
    QString Text;
    QString Caption;
    friend bool operator==(const TRefusal &, const TRefusal &) = default;
};
using TCheck = std::optional<TRefusal>;

enum class TAdminCommand { AddOrg, EditOrg, DeleteOrg, AddUser, EditUser, DeleteUser, ResetPassword };

// Only an organisation manager (ManageStatus 1) changes anything; the refusal of the command
// for anybody else.
bool IsOrgManager(const FuserInf &Actor);
TCheck CheckManager(TAdminCommand Command, const FuserInf &Actor);
// The refusal of a command to somebody without the right to it.
TRefusal NoRight(TAdminCommand Command);

// The organisation the manager's tree starts from: 0 for a super user (level "1"), else the own.
int ManagedRootOrgId(const FuserInf &Actor);
// That organisation and every one below it: what the manager may maintain.
QList<int> ManagedOrgIds(const FuserInf &Actor, const dataset::DataSet &Orgs);

// The organisation tree of the manager over the rows of Org.cds (organisations only): the root
// with its sub-organisations depth first in row order; without a root row, the root's children
// at the top.
QList<TCompanyTreeNode> OrgManagerTree(const FuserInf &Actor, const dataset::DataSet &Orgs);

// The rows of the user list that belong to the organisation itself (not to those below it).
dataset::DataSet UsersOfOrg(const dataset::DataSet &Users, int OrgId);

// One row of the user list.
struct TUserListRow {
    int Id = 0;
    QString Bianma;
    QString Name;
    int OrgId = 0;
    int ManageStatus = 0;
    int RoleStatus = 0;
};
TUserListRow UserListRow(const dataset::DataSet &Users, int Row);
// The user record the change dialog is opened with.
FuserInf UserRecord(const TUserListRow &Row);

// --- organisations ---

struct TOrgInput {
    int Mode = 0;              // 0 add, 1 change
    QString ParentOrgIdText;   // add: the new one's parent; change: the organisation's parent
    QString OrgIdText;         // as typed
    QString OrgName;           // as typed
};
// Adds or changes an organisation; a refusal leaves everything as it was.
TCheck SaveOrganisation(const FuserInf &Actor, const TOrgInput &Input);
// Deletes an organisation without sub-organisations and users; its companies stay.
TCheck DeleteOrganisation(const FuserInf &Actor, int OrgId);

// --- users ---

// Whether the dialog offers super-user status: only a super user grants it, and a new super
// user only in the top organisation.
bool SuperUserChoiceAllowed(const FuserInf &Actor, int Mode, int OrgId);

// The functional rights the dialog lists ([Right].RightName in id order).
QStringList RightNames();
struct TUserRights {
    QStringList Rights;                              // granted RightNames
    std::array<bool, ContentItemCount> Content{};    // Item1..Item12
};
TUserRights LoadUserRights(const QString &Bianma);

// The name of the organisation OrgIdText when it is ScopeOrgIdText or below it (from Org.cds).
std::optional<QString> OrgNameInScope(const QString &ScopeOrgIdText, const QString &OrgIdText);

struct TUserInput {
    int Mode = 0;            // 0 add, 1 change (by Bianma; the password stays)
    QString Bianma;          // as typed
    QString Name;            // as typed
    QString Password;        // as typed, untrimmed; used when adding only
    QString OrgIdText;       // the organisation field
    bool Manage = false;
    bool Role = false;
    bool SuperUser = false;  // counts only where SuperUserChoiceAllowed
    QStringList Rights;      // ticked RightNames, in list order
    std::array<bool, ContentItemCount> Content{};
};
// Adds or changes a user with its functional and content rights (one transaction); the new
// user's password goes to the server's SetPassword. A refusal leaves everything as it was.
TCheck SaveUser(const FuserInf &Actor, const TUserInput &Input);

// Whether the acting user may act on the user of a list row (not the administrator, inside the
// managed organisations, no password reset of a super user by anyone less).
TCheck CheckUserTarget(TAdminCommand Command, const FuserInf &Actor, const TUserListRow &User);

bool UserOwnsCompanies(int UserId);
// The users who may inherit the companies of User: the others of the same organisation
// (用户编码, 用户名, id).
dataset::DataSet HeirCandidates(const TUserListRow &User);
// Deletes the user with its rights; its companies first pass to HeirId, which must be one of
// HeirCandidates when the user owns companies.
TCheck DeleteUser(const FuserInf &Actor, const TUserListRow &User, std::optional<int> HeirId);
// Sets the user's password to the empty one.
TCheck ResetPassword(const FuserInf &Actor, const TUserListRow &User);

} // namespace useradmin
