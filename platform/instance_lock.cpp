#include "platform/instance_lock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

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
    if (isAcquired())
        return true;
    auto file = makeLockFile(m_name);
    if (!file->tryLock(0))
        return false;
    m_file = std::move(file);
    return true;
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
