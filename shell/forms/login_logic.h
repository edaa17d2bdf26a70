#pragma once

#include "dataset/dataset.h"
#include "shell/current_user.h"

#include <QString>

#include <optional>

// What pressing 进入 decides from the typed texts and the user list, before the password.
// The user is the record whose code is the typed code; its name must be the name as typed.
enum class LoginLookup {
    EmptyName,    // "请输入用户名！"
    EmptyCode,    // "请输入用户编码！"
    Found,        // row is the user whose password is compared
    UnknownName,  // "没有该用户名！"
    UnknownCode,  // "没有该用户编码！": no user of that name has the code
    Silent,       // the name matches only without its outer blanks: nothing is shown
};

struct LoginMatch {
    LoginLookup result = LoginLookup::EmptyName;
    int row = -1;
};

// users: the user list (Name, bianma, ...). Lookups compare whole values, case-sensitively.
LoginMatch FindLoginUser(const dataset::DataSet &users, const QString &typedName, const QString &typedCode);

// The auto-fill of the login's identity fields: the Name of the first user with the code, the
// bianma of the first user with the name; nullopt when there is none.
std::optional<QString> UserNameForCode(const dataset::DataSet &users, const QString &code);
std::optional<QString> UserCodeForName(const dataset::DataSet &users, const QString &name);

// The logged-in user from its user-list row; the name as typed, trimmed. Rights stay false.
FuserInf CurrentUserFromRow(const dataset::DataSet &users, int row, const QString &typedName);

// Content rights 1..12 of a user code from neirongRight into rights; untouched when the user
// has no row. Throws the server's error.
void ReadContentRights(const QString &userCode, std::array<bool, 17> &rights);

// The announcement of table UserUpdate (its first row's title, trimmed), creating the table
// when it is missing. Throws the server's error.
QString ReadAnnouncement();

// Creates and fills CorpTable when it is missing. Throws the server's error.
void EnsureCorpTable();
