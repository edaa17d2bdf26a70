/*
 * Passes the caller's lock and refusal through, adding the program's name.
 */
#include "start_lock.h"

#include "platform/instance_lock.h"

bool TakeProgramLock(platform::InstanceLock &Lock, QString &Refusal)
{
    return Lock.tryAcquireAtStart(QStringLiteral("Morvex "), Refusal);
}
