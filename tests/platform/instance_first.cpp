// Usage: platform_instance_first NAME
// A first instance: takes the lock NAME, listens on its channel and prints "listening" (or "busy"
// when the lock is held). A request to raise prints "raise requested" and ends it.
#include "platform/instance_channel.h"
#include "platform/instance_lock.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s NAME\n", argv[0]);
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    platform::InstanceLock lock(name);
    if (!lock.tryAcquire()) {
        std::printf("busy\n");
        return 1;
    }
    platform::InstanceChannel channel(name);
    if (!channel.listen([] {
            std::printf("raise requested\n");
            std::fflush(stdout);
            QCoreApplication::quit();
        })) {
        std::printf("cannot listen\n");
        return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
