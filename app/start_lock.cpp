#include "start_lock.h"

#include "platform/instance_lock.h"
#include "platform/system_errors.h"

QString ProgramLockRefusedText(const QString &LockFailure)
{
    return platform::InstanceLock::startRefusedText(QStringLiteral("Morvex "), LockFailure);
}

bool TakeProgramLock(platform::InstanceLock &Lock, QString &Refusal)
{
    return Lock.tryAcquireAtStart(QStringLiteral("Morvex "), Refusal);
}
