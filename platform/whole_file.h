#pragma once

// A file that replaces the old one whole or not at all. It is written into a temporary beside its
// place, every write, the sync and the rename checked; on any failure the old file stays, the
// temporary goes and the reason is kept. The temporary is recorded in the home folder while it
// exists (UnfinishedFile), so that what a killed program left is removed at the next start.

#include <QByteArray>
#include <QString>

#include <memory>

namespace platform {

class UnfinishedFile;

class WholeFile {
public:
    explicit WholeFile(const QString &Path);
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    bool open();
    // False once any write fell short; later writes do nothing.
    bool write(const char *Data, qint64 Size);
    bool write(const QByteArray &Data) { return write(Data.constData(), Data.size()); }
    // Flushes, syncs, and renames over the old file; false (old file kept) on any failure.
    bool commit();
    // Drops what was written; the old file stays.
    void cancel();
    // Why the save failed, in words for the user ("磁盘空间不足：No space left on device").
    QString errorString() const { return m_error; }

private:
    bool fail(int ErrorNumber);
    bool flushBuffer();

    QString m_target;
    QString m_temporary;
    std::unique_ptr<UnfinishedFile> m_record;
    QByteArray m_buffer;
    QString m_error;
    int m_fd = -1;
    bool m_failed = false;
};

// Data as the whole file; false with the reason in Error when it could not be written.
bool SaveWholeFile(const QString &Path, const QByteArray &Data, QString *Error = nullptr);

// Data as a new file in a folder that goes whole when its work fails (a report run's pictures):
// written in place, every write checked; false with the reason in Error.
bool SaveNewFile(const QString &Path, const QByteArray &Data, QString *Error = nullptr);

// Writes all of Data to the open file Fd; the system's error number when it fell short (ENOSPC for
// a write that took nothing without an error), else 0.
int WriteAll(int Fd, const char *Data, qint64 Size);

// "无法保存文件：" + the path, for the messages of the forms; with the reason in brackets after it.
QString SaveFailedText(const QString &Path);
QString SaveFailedText(const QString &Path, const QString &Reason);

} // namespace platform
