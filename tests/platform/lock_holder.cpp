// Usage: platform_lock_holder NAME
// Tries to take the lock NAME and prints "acquired" or "busy". When acquired, it holds the lock
// until a line "release" or the end of its input arrives, then prints "released".
#include "platform/instance_lock.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s NAME\n", argv[0]);
        return 2;
    }
    platform::InstanceLock lock(QString::fromLocal8Bit(argv[1]));
    if (!lock.tryAcquire()) {
        std::printf("busy\n");
        return 1;
    }
    std::printf("acquired\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line) && line != "release") {
    }
    lock.release();
    std::printf("released\n");
    return 0;
}
