#pragma once

#include <QString>

// 修改密码 without its window: the logged-in user's own password. The password never leaves the
// client in the clear: the server receives the login's digest text of the old and the new
// password, checks the old one against the stored hash and stores the new one hashed.

enum class TPasswordChange {
    Mismatch, // the new password and its confirmation differ; nothing was sent
    Changed,  // the server took the new password
    Refused,  // the old password is not the user's (or there is no such user); nothing changed
};

// The texts are taken as typed: blanks around a password belong to it, and an empty new password
// is a password too. A failure of the server (connection, database) is thrown.
TPasswordChange ChangeOwnPassword(int userId, const QString &oldPassword, const QString &newPassword,
                                  const QString &confirmation);
