#include "start_locks.h"

#include "platform/instance_lock.h"
#include "platform/system_errors.h"

namespace devuz {

QString LockFileRefusedText(const QString &LockFailure)
{
    return platform::Because(QStringLiteral("数据导入程序无法启动"), LockFailure);
}

bool TakeInstanceLock(platform::InstanceLock &Lock, QString &Refusal)
{
    Refusal.clear();
    if (Lock.tryAcquire())
        return true;
    if (!Lock.failure().isEmpty())
        Refusal = LockFileRefusedText(Lock.failureText());
    return false;
}

std::unique_ptr<statements::DataFolderLock> TakeDataFolderAtStart(const QString &Folder, std::chrono::milliseconds Wait,
                                                                  QString &Refusal)
{
    Refusal.clear();
    QString failure;
    std::unique_ptr<statements::DataFolderLock> use = statements::TakeDataFolderUse(Folder, Wait, &failure);
    if (!use)
        Refusal = failure.isEmpty() ? statements::backup_text::DataFolderBusy : LockFileRefusedText(failure);
    return use;
}

} // namespace devuz
