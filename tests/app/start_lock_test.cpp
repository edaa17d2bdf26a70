// Morvex's start on a lock folder it cannot write: said with the file and the reason, not ended
// without a word; a real second Morvex still ends quietly (the running one comes to the front).

#include "app/start_lock.h"

#include "small_disk.h"
#include "test_home.h"

#include "platform/instance_lock.h"
#include "platform/system_errors.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace {

// MORVEX_LOCK_DIR set for the test, as it was afterwards.
class LockFolder {
public:
    LockFolder() : m_previous(qgetenv("MORVEX_LOCK_DIR")) {}
    ~LockFolder()
    {
        if (m_previous.isEmpty())
            qunsetenv("MORVEX_LOCK_DIR");
        else
            qputenv("MORVEX_LOCK_DIR", m_previous);
    }
    void set(const QString &Folder) { qputenv("MORVEX_LOCK_DIR", QFile::encodeName(Folder)); }

private:
    QByteArray m_previous;
};

} // namespace

TEST(MorvexStart, ALockFileThatCannotBeWrittenIsSaidAtStart)
{
    ScopedTestHome home;
    LockFolder folder;
    for (const int error : {ENOSPC, EROFS}) {
        SCOPED_TRACE(error == ENOSPC ? "a full disk" : "a read-only disk");
        SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            GTEST_SKIP() << disk.problem().toStdString();
        ASSERT_EQ(disk.refuseWrites(error), QString());
        folder.set(disk.path());
        platform::InstanceLock instance(QStringLiteral("MorvexKVRN"));
        QString refusal;
        EXPECT_FALSE(TakeProgramLock(instance, refusal));
        EXPECT_EQ(refusal, QStringLiteral("Morvex 无法启动（无法写入锁文件")
                               + platform::InstanceLock::lockFilePath(QStringLiteral("MorvexKVRN")) + QStringLiteral("：")
                               + platform::FileErrorReason(error) + QStringLiteral("）"));
    }
    QTemporaryDir locks;
    folder.set(locks.path());
    platform::InstanceLock running(QStringLiteral("MorvexKVRN"));
    ASSERT_TRUE(running.tryAcquire());
    platform::InstanceLock second(QStringLiteral("MorvexKVRN"));
    QString refusal = QStringLiteral("?");
    EXPECT_FALSE(TakeProgramLock(second, refusal));
    EXPECT_EQ(refusal, QString());
    running.release();
    EXPECT_TRUE(TakeProgramLock(second, refusal));
    EXPECT_EQ(refusal, QString());
}
