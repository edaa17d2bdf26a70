#include "start_locks.h"

#include "platform/instance_lock.h"
#include "platform/system_errors.h"

namespace devuz {

QString LockFileRefusedText(const QString &LockFailure)
{
    return platform::InstanceLock::startRefusedText(QStringLiteral("数据导入程序"), LockFailure);
}

bool TakeInstanceLock(platform::InstanceLock &Lock, QString &Refusal)
{
    return Lock.tryAcquireAtStart(QStringLiteral("数据导入程序"), Refusal);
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
