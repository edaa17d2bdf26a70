#include "platform/instance_lock.h"

#include "platform/system_errors.h"
#include "platform/whole_file.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

QString lockFolder()
{
    QString folder = qEnvironmentVariable("MORVEX_LOCK_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::tempPath();
    return folder;
}

std::unique_ptr<QLockFile> makeLockFile(const QString &name)
{
    auto file = std::make_unique<QLockFile>(InstanceLock::lockFilePath(name));
    // A running instance may hold its lock for days; only a dead owner makes the lock stale.
    file->setStaleLockTime(0);
    return file;
}

// QLockFile tells no more than "could not write": a file written as it writes the lock file,
// beside it, gives the system's reason.
QString lockFileFailure(const QString &lockFile)
{
    const QByteArray probe = QFile::encodeName(lockFile + QStringLiteral(".probe"));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        const QByteArray bytes(256, '0');
        if (const int written = WriteAll(fd, bytes.constData(), bytes.size()); written != 0)
            error = written;
        else if (::fsync(fd) != 0)
            error = errno;
        ::close(fd);
        ::unlink(probe.constData());
    }
    return error == 0 ? FileErrorReason(0) : FileErrorReason(error);
}

} // namespace

InstanceLock::InstanceLock(const QString &name)
    : m_name(name)
{
}

InstanceLock::~InstanceLock()
{
    release();
}

QString InstanceLock::lockFilePath(const QString &name)
{
    // Percent-encoding keeps any name a single, valid file name; the mutex names are plain ASCII.
    const QString encoded = QString::fromLatin1(name.toUtf8().toPercentEncoding());
    return lockFolder() + QStringLiteral("/morvex-") + encoded + QStringLiteral(".lock");
}

bool InstanceLock::tryAcquire()
{
    m_failure.clear();
    if (isAcquired())
        return true;
    auto file = makeLockFile(m_name);
    if (!file->tryLock(0)) {
        if (file->error() != QLockFile::LockFailedError)
            m_failure = lockFileFailure(lockFilePath(m_name));
        return false;
    }
    m_file = std::move(file);
    return true;
}

QString InstanceLock::failureText() const
{
    if (m_failure.isEmpty())
        return {};
    return QStringLiteral("无法写入锁文件%1：%2").arg(lockFilePath(m_name), m_failure);
}

bool InstanceLock::tryAcquireAtStart(const QString &Program, QString &Refusal)
{
    Refusal.clear();
    if (tryAcquire())
        return true;
    if (!m_failure.isEmpty())
        Refusal = startRefusedText(Program, failureText());
    return false;
}

QString InstanceLock::startRefusedText(const QString &Program, const QString &LockFailure)
{
    return Because(Program + QStringLiteral("无法启动"), LockFailure);
}

void InstanceLock::release()
{
    m_file.reset();   // QLockFile removes the file when it goes
}

bool InstanceLock::isAcquired() const
{
    return m_file && m_file->isLocked();
}

bool InstanceLock::isHeld(const QString &name)
{
    const QString path = lockFilePath(name);
    if (!QFileInfo::exists(path))
        return false;
    // Same test as acquiring, so both agree on what counts as stale; a free lock is let go at once.
    auto file = makeLockFile(name);
    if (file->tryLock(0)) {
        file->unlock();
        return false;
    }
    return file->error() == QLockFile::LockFailedError;
}

} // namespace platform
