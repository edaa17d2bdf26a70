#pragma once

// What the libFuzzer targets share: the input as text or bytes, a scratch folder of the process
// for readers that take a path, and the Qt application some readers need.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace fuzz {

inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QString Text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A folder of this process, removed at its end; the home folder points into it so that nothing a
// reader writes beside its input lands in the user's own. In memory where there is a tmpfs: the
// program syncs every file it saves, which on a disk would set the pace.
inline const QString &ScratchFolder()
{
    static QTemporaryDir *dir = [] {
        const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                               : QStringLiteral("/tmp");
        auto *made = new QTemporaryDir(base + QStringLiteral("/morvex-fuzz-XXXXXX"));
        if (!made->isValid())
            std::abort();
        qputenv("MORVEX_HOME", made->path().toUtf8());
        return made;
    }();
    static const QString path = dir->path();
    return path;
}

// A core application, for the readers that ask Qt for application data (codecs, paths).
template <class App = QCoreApplication>
inline void StartApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "morvex-fuzz";
    static char *argv[] = {name, nullptr};
    static App *app = new App(argc, argv);
    (void)app;
}

// Writes bytes to a file (replacing it); false when it cannot be written.
inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace fuzz
