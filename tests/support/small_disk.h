#pragma once

// A small disk for the tests of a full one: a tmpfs of a given size mounted on a folder while the
// object lives, which fill() leaves without a free byte. Writes there fail as on a real full disk
// (ENOSPC), in every thread and for every file. Mounting needs root (CI runs as root); elsewhere
// mounted() is false and the test is skipped with the reason.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <memory>

class SmallDisk {
public:
    // Mounted on At (made when missing), else on a fresh temporary folder.
    explicit SmallDisk(qint64 Bytes, const QString &At = {})
    {
        if (At.isEmpty()) {
            m_dir = std::make_unique<QTemporaryDir>();
            m_path = m_dir->path();
        } else {
            m_path = QDir(At).absolutePath();
            QDir().mkpath(m_path);
        }
        const QByteArray options = "size=" + QByteArray::number(Bytes) + ",mode=0700";
        if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
            == 0)
            m_mounted = true;
        else
            m_problem = QStringLiteral("no small disk to fill: mounting a tmpfs needs root (%1)")
                            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString problem() const { return m_problem; }
    QString path() const { return m_path; }

    // Takes every free byte with one file; new files can still be made, but nothing written.
    void fill() const
    {
        QFile filler(m_path + QStringLiteral("/.filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return;
        const QByteArray block(64 * 1024, 'f');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("f", 1) == 1) {
        }
    }

    // No write goes through any more: the disk filled (ENOSPC) or mounted read-only again (EROFS).
    // Empty when so, else why not.
    QString refuseWrites(int Error) const
    {
        if (Error == ENOSPC) {
            fill();
            return {};
        }
        if (::mount(nullptr, QFile::encodeName(m_path).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0)
            return {};
        return QString::fromLocal8Bit(std::strerror(errno));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    QString m_problem;
    bool m_mounted = false;
};
