/*
 * Compares the new password with its confirmation, then has the server verify the old one before
 * setting the new one. The order matters: a mismatch creates no server object, and a refused old
 * password never reaches SetPassword.
 */
#include "password_change.h"

#include "appserver/interfaces.h"
#include "appserver/password_store.h"

TPasswordChange ChangeOwnPassword(int userId, const QString &oldPassword, const QString &newPassword,
                                  const QString &confirmation)
{
    if (newPassword != confirmation)
        return TPasswordChange::Mismatch;
    // One server object for the check and the change, released after them.
    const std::unique_ptr<appserver::IUserManage> users = appserver::CoUserManage::Create();
    if (!users->VerifyPassword(userId, appserver::passwordDigestText(oldPassword)))
        return TPasswordChange::Refused;
    users->SetPassword(userId, appserver::passwordDigestText(newPassword));
    return TPasswordChange::Changed;
}
