#include "start_lock.h"

#include "platform/instance_lock.h"
#include "platform/system_errors.h"

QString ProgramLockRefusedText(const QString &LockFailure)
{
    return platform::Because(QStringLiteral("Morvex 无法启动"), LockFailure);
}

bool TakeProgramLock(platform::InstanceLock &Lock, QString &Refusal)
{
    Refusal.clear();
    if (Lock.tryAcquire())
        return true;
    if (!Lock.failure().isEmpty())
        Refusal = ProgramLockRefusedText(Lock.failureText());
    return false;
}
