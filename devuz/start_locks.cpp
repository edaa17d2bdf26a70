/*
 * Takes the program's instance lock and its use of the data folder, and words a failure for the
 * user.
 */
#include "start_locks.h"

#include "platform/instance_lock.h"

namespace devuz {

namespace {
const QString Program = QStringLiteral("数据导入程序");
}

bool TakeInstanceLock(platform::InstanceLock &Lock, QString &Refusal)
{
    return Lock.tryAcquireAtStart(Program, Refusal);
}

std::unique_ptr<statements::DataFolderLock> TakeDataFolderAtStart(const QString &Folder, std::chrono::milliseconds Wait,
                                                                  QString &Refusal)
{
    Refusal.clear();
    QString failure;
    std::unique_ptr<statements::DataFolderLock> use = statements::TakeDataFolderUse(Folder, Wait, &failure);
    // No lock and no failure text means that the folder is busy; a text is the reason why the lock
    // could not be taken.
    if (!use)
        Refusal = failure.isEmpty() ? statements::backup_text::DataFolderBusy : platform::InstanceLock::startRefusedText(Program, failure);
    return use;
}

} // namespace devuz
