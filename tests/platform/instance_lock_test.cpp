/*
 * Tests that a named lock has one holder at a time, across processes and within one. The other
 * process is platform_lock_holder, which prints "acquired" or "busy" and keeps the lock until told
 * to release it or killed. The tests read that first line before checking the lock, so the outcome
 * on the other side is settled by then. The fixture owns the processes and ends those still
 * running in TearDown.
 */
#include "platform/instance_lock.h"

#include "own_lock_folder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

using platform::InstanceLock;

namespace {

class InstanceLockTest : public OwnLockFolderTest {
protected:
    void TearDown() override
    {
        for (auto &holder : m_holders) {
            if (holder->state() != QProcess::NotRunning) {
                holder->kill();
                holder->waitForFinished(5000);
            }
        }
        OwnLockFolderTest::TearDown();
    }

    // Starts a holder process for the name and returns the first line it prints.
    QProcess *startHolder(QByteArray *firstLine)
    {
        auto holder = std::make_unique<QProcess>();
        holder->start(QCoreApplication::applicationDirPath() + QStringLiteral("/platform_lock_holder"), {m_name});
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns one.
        EXPECT_TRUE(holder->waitForStarted(10000));
        while (!holder->canReadLine() && holder->waitForReadyRead(10000)) {
        }
        *firstLine = holder->readLine().trimmed();
        m_holders.push_back(std::move(holder));
        // The pointer stays valid when the vector grows, since the vector moves the unique_ptr and
        // not the QProcess. Callers must not delete it.
        return m_holders.back().get();
    }

    std::vector<std::unique_ptr<QProcess>> m_holders;
};

TEST_F(InstanceLockTest, HeldByAnotherLiveProcess)
{
    QByteArray line;
    QProcess *holder = startHolder(&line);
    ASSERT_EQ(line, "acquired");

    EXPECT_TRUE(InstanceLock::isHeld(m_name));
    // An instance runs for hours: the age of its lock file must not make the lock look stale.
    QFile file(InstanceLock::lockFilePath(m_name));
    // ReadWrite keeps the content; WriteOnly alone would truncate the file the owner has written.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    file.close();
    InstanceLock lock(m_name);
    EXPECT_FALSE(lock.tryAcquire());
    EXPECT_FALSE(lock.isAcquired());
    // Asking must not have disturbed the owner's lock.
    EXPECT_TRUE(InstanceLock::isHeld(m_name));

    holder->write("release\n");
    holder->closeWriteChannel();
    ASSERT_TRUE(holder->waitForFinished(10000));
    EXPECT_EQ(holder->exitCode(), 0);

    EXPECT_FALSE(InstanceLock::isHeld(m_name));
    // An object that was refused earlier can try again and succeed once the owner has let go.
    EXPECT_TRUE(lock.tryAcquire());
    EXPECT_TRUE(InstanceLock::isHeld(m_name));
}

TEST_F(InstanceLockTest, OtherProcessIsRefusedWhileWeHoldIt)
{
    {
        InstanceLock lock(m_name);
        ASSERT_TRUE(lock.tryAcquire());
        EXPECT_TRUE(lock.tryAcquire());   // holding it already
        // A second lock of the same name, even in this process, is refused.
        InstanceLock again(m_name);
        EXPECT_FALSE(again.tryAcquire());

        QByteArray line;
        QProcess *holder = startHolder(&line);
        EXPECT_EQ(line, "busy");
        // A refused holder exits by itself with code 1, without waiting for input.
        ASSERT_TRUE(holder->waitForFinished(10000));
        EXPECT_EQ(holder->exitCode(), 1);
    }
    // The destructor released it.
    EXPECT_FALSE(InstanceLock::isHeld(m_name));
    QByteArray line;
    startHolder(&line);
    EXPECT_EQ(line, "acquired");
}

TEST_F(InstanceLockTest, LockOfAKilledProcessIsTakenOver)
{
    QByteArray line;
    QProcess *holder = startHolder(&line);
    ASSERT_EQ(line, "acquired");
    // The kill gives the holder no chance to release, so the lock file outlives it and the next
    // taker has to see that its owner is gone.
    holder->kill();
    ASSERT_TRUE(holder->waitForFinished(10000));
    ASSERT_TRUE(QFileInfo::exists(InstanceLock::lockFilePath(m_name))) << "the dead owner left its file";

    EXPECT_FALSE(InstanceLock::isHeld(m_name));
    InstanceLock lock(m_name);
    EXPECT_TRUE(lock.tryAcquire());
    lock.release();
    EXPECT_FALSE(QFileInfo::exists(InstanceLock::lockFilePath(m_name)));
}

TEST_F(InstanceLockTest, NamesAreDistinctFilesInTheLockFolder)
{
    InstanceLock server(m_name + QStringLiteral("Server"));
    ASSERT_TRUE(server.tryAcquire());
    EXPECT_FALSE(InstanceLock::isHeld(m_name));
    // Names differ by case: the lock held ends in "Server", the one asked for in "server".
    EXPECT_FALSE(InstanceLock::isHeld(m_name.toLower() + QStringLiteral("server")));

    const QString odd = QStringLiteral("a/b\\c:中");
    InstanceLock oddLock(odd);
    EXPECT_TRUE(oddLock.tryAcquire());
    // The slash and backslash in the name must not lead into subfolders; the file lies directly in
    // the lock folder.
    EXPECT_EQ(QFileInfo(InstanceLock::lockFilePath(odd)).absolutePath(), m_dir.path());
    EXPECT_TRUE(InstanceLock::isHeld(odd));

    // Without the override the locks live in the user's runtime folder.
    qunsetenv("MORVEX_LOCK_DIR");
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Qt returns an empty path when it finds no such location, and then there is nothing to
    // compare with.
    if (!runtime.isEmpty()) {
        EXPECT_EQ(QFileInfo(InstanceLock::lockFilePath(QStringLiteral("MorvexKVRN"))).absolutePath(), runtime);
    }
}

} // namespace
