#pragma once

// Morvex's own lock as it starts: one Morvex per desktop user. A lock file that cannot be written (a
// full disk, a folder without access) is no other Morvex at work: the start says so, with the file
// and the reason, and ends.

#include <QString>

namespace platform {
class InstanceLock;
}

// Takes the lock. False when it is not had: Refusal is then empty when another Morvex runs (it is
// brought to the front), else what the user is told: "Morvex 无法启动（无法写入锁文件…：磁盘空间不足：…）".
bool TakeProgramLock(platform::InstanceLock &Lock, QString &Refusal);
