#pragma once

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace platform {

// The way a second start of a program reaches the first one: the instance that holds the program's
// InstanceLock listens on a local socket named for the program and the desktop user, and a second
// start asks it through that socket to bring its window to the front, then ends.
class InstanceChannel {
public:
    explicit InstanceChannel(const QString &name);
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel &) = delete;
    InstanceChannel &operator=(const InstanceChannel &) = delete;

    // Listens (the caller holds the lock, so a socket left behind by a process that died is
    // removed first); onRaise runs on the GUI thread for every request. False when it cannot
    // listen.
    bool listen(std::function<void()> onRaise);

    // Asks the instance listening for the name to raise its window; true when it answered within
    // the time. Blocks the caller for at most timeoutMs.
    static bool askToRaise(const QString &name, int timeoutMs = 3000);

    // The socket that stands for the name: in the user's runtime folder, with the user's id.
    static QString socketPath(const QString &name);

private:
    QString m_name;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_onRaise;
};

} // namespace platform
