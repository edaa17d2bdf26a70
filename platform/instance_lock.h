#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace platform {

// A named lock held by at most one live process of the user at a time; it stands in for a named
// mutex ("MorvexKVRN", "devuz", "MorvexKVRNServer"). The lock is a file in the user's runtime
// folder ($MORVEX_LOCK_DIR when set, for tests that must not meet a real instance). A lock left
// behind by a process that died is taken over.
class InstanceLock {
public:
    explicit InstanceLock(const QString &name);
    ~InstanceLock();   // releases
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    QString name() const { return m_name; }

    // False when a live process (this one included, through another InstanceLock) holds the name.
    // True again when this object already holds it.
    bool tryAcquire();
    void release();
    bool isAcquired() const;
    // Why the last tryAcquire failed when no live process holds the name (the lock file could not
    // be written: a full disk, no access), with the system's reason; empty otherwise.
    QString failure() const { return m_failure; }
    // The same for the user: "无法写入锁文件<the file>：<the reason>"; empty when failure() is.
    QString failureText() const;
    // Takes the lock as a program starts. False when it is not had: Refusal is then empty when
    // another process holds the name, else "<Program>无法启动（无法写入锁文件…：…）" for the user.
    bool tryAcquireAtStart(const QString &Program, QString &Refusal);
    static QString startRefusedText(const QString &Program, const QString &LockFailure);

    // True when some live process holds the name: whether the mutex "can be opened".
    static bool isHeld(const QString &name);

    // The lock file that stands for the name.
    static QString lockFilePath(const QString &name);

private:
    QString m_name;
    std::unique_ptr<QLockFile> m_file;
    QString m_failure;
};

} // namespace platform
