#pragma once

// The locks DevUz takes as it starts: one DevUz per desktop user, and the data folder's use while
// no backup or restore of Morvex runs. A lock file that cannot be written (a full disk, a folder
// without access) is no other program at work: the start says so, with the file and the reason.

#include "statements/data_backup.h"

#include <QString>

#include <chrono>
#include <memory>

namespace platform {
class InstanceLock;
}

namespace devuz {

// Takes DevUz's own lock. False when it is not had: Refusal is then empty when another DevUz runs
// (the start ends without a word), else what the user is told: "数据导入程序无法启动（无法写入锁文件…：…）".
bool TakeInstanceLock(platform::InstanceLock &Lock, QString &Refusal);

// The data folder's use (statements::TakeDataFolderUse); nullptr with Refusal what the user is
// told: a backup or restore at work, or the lock file that cannot be written.
std::unique_ptr<statements::DataFolderLock> TakeDataFolderAtStart(const QString &Folder, std::chrono::milliseconds Wait,
                                                                  QString &Refusal);

} // namespace devuz
