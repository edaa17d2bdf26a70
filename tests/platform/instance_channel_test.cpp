/*
 * Tests how a second start finds a running first instance and asks it to raise itself. The first
 * instance is a separate program, platform_instance_first, whose printed lines tell the test how
 * far it has got. startFirst waits for "listening", so a request sent after it has a listener.
 */
#include "platform/instance_channel.h"

#include "own_lock_folder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <unistd.h>

using platform::InstanceChannel;

namespace {

class InstanceChannelTest : public OwnLockFolderTest {
protected:
    // Also ends a child that is still running because an assertion left the test early.
    void TearDown() override
    {
        if (m_first.state() != QProcess::NotRunning) {
            m_first.kill();
            m_first.waitForFinished(5000);
        }
        OwnLockFolderTest::TearDown();
    }
    QByteArray readLine(int timeoutMs = 10000)
    {
        // The timeout applies to each wait, not to the whole line. On a timeout or the child's end
        // the result may be empty, which then fails the caller's comparison.
        while (!m_first.canReadLine() && m_first.waitForReadyRead(timeoutMs)) {
        }
        return m_first.readLine().trimmed();
    }
    void startFirst()
    {
        m_first.start(QCoreApplication::applicationDirPath() + QStringLiteral("/platform_instance_first"), {m_name});
        ASSERT_TRUE(m_first.waitForStarted(10000));
        ASSERT_EQ(readLine(), "listening");
    }

    QProcess m_first;
};

TEST_F(InstanceChannelTest, SecondStartReachesTheFirst)
{
    EXPECT_FALSE(InstanceChannel::askToRaise(m_name, 500)) << "nobody listens yet";

    startFirst();
    EXPECT_TRUE(InstanceChannel::askToRaise(m_name));
    EXPECT_EQ(readLine(), "raise requested");
    ASSERT_TRUE(m_first.waitForFinished(10000));
    EXPECT_EQ(m_first.exitCode(), 0);
}

TEST_F(InstanceChannelTest, SocketOfADeadInstanceIsNoObstacle)
{
    startFirst();
    // A killed process runs no cleanup, so its socket file stays on disk.
    m_first.kill();
    ASSERT_TRUE(m_first.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(InstanceChannel::socketPath(m_name))) << "left behind";
    EXPECT_FALSE(InstanceChannel::askToRaise(m_name, 500));

    // The next first instance listens in its place.
    startFirst();
    EXPECT_TRUE(InstanceChannel::askToRaise(m_name));
}

TEST_F(InstanceChannelTest, NamedForTheUser)
{
    const QString path = InstanceChannel::socketPath(m_name);
    EXPECT_TRUE(path.startsWith(m_dir.path() + u'/'));
    EXPECT_TRUE(path.contains(u'-' + QString::number(::getuid()) + QStringLiteral(".socket"))) << path.toStdString();
}

} // namespace
