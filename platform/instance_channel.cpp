/*
 * Carries a one-line exchange over a local socket: "raise\n" goes out and "raised\n" comes back.
 * Both sides get the socket from socketPath(), so they must use the same name. The listening side
 * is driven by signals and needs a running event loop, while askToRaise() blocks in its waits and
 * needs none.
 */
#include "platform/instance_channel.h"

#include "platform/instance_lock.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace platform {
namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kRaised = QByteArrayLiteral("raised\n");

} // namespace

InstanceChannel::InstanceChannel(const QString &name) : m_name(name) {}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::socketPath(const QString &name)
{
    // Beside the lock file; the user id keeps two desktop users apart even in a shared folder.
    const QString lock = InstanceLock::lockFilePath(name);
    // For user id 1000, "morvex-devuz.lock" gives "morvex-devuz-1000.socket".
    return QFileInfo(lock).absolutePath() + u'/' + QFileInfo(lock).completeBaseName() + u'-'
           + QString::number(::getuid()) + QStringLiteral(".socket");
}

bool InstanceChannel::listen(std::function<void()> onRaise)
{
    m_onRaise = std::move(onRaise);
    const QString path = socketPath(m_name);
    QLocalServer::removeServer(path);
    m_server = std::make_unique<QLocalServer>();
    // Must come before listen(), which creates the socket with these access rights.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        m_server.reset();
        return false;
    }
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // The request may arrive in pieces; readyRead fires again when more comes.
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == kRaise) {
                    // Answered before onRaise runs, so a slow callback does not use up the asker's
                    // time.
                    socket->write(kRaised);
                    socket->flush();
                    if (m_onRaise)
                        m_onRaise();
                }
                // Any other line is closed without an answer, and the asker then gets false.
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

bool InstanceChannel::askToRaise(const QString &name, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath(name));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    return socket.readLine() == kRaised;
}

} // namespace platform
