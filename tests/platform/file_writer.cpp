// Usage: platform_file_writer PATH
// Starts replacing PATH as a whole file, writes part of it, prints "writing" and waits to be
// killed: what a program killed in the middle of a save leaves behind.
#include "platform/whole_file.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH\n", argv[0]);
        return 2;
    }
    platform::WholeFile file(QString::fromLocal8Bit(argv[1]));
    // More than the writer keeps in memory, so that the temporary holds some of it.
    if (!file.open() || !file.write(QByteArray(300 * 1024, 'x'))) {
        std::printf("failed: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    std::printf("writing\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
