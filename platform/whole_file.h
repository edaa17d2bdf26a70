#pragma once

// A file that replaces the old one whole or not at all. QSaveFile alone buffers the writes, and
// when the disk is full the buffered bytes fail only while the file is being closed, after which
// commit() still renames the cut-off file over the old one. Here every write, the flush of the
// buffer and the commit are checked; on any failure the old file stays and the reason is kept.

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace platform {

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
    // Flushes, checks, and renames over the old file; false (old file kept) on any failure.
    bool commit();
    // Drops what was written; the old file stays.
    void cancel();
    // Why the save failed, in words for the user ("磁盘空间不足").
    QString errorString() const { return m_error; }

private:
    bool fail(int ErrorNumber);

    QSaveFile m_file;
    QString m_error;
    bool m_failed = false;
    bool m_done = false;
};

// Data as the whole file; false with the reason in Error when it could not be written.
bool SaveWholeFile(const QString &Path, const QByteArray &Data, QString *Error = nullptr);

// "无法保存文件：" + the path, for the messages of the forms; with the reason in brackets after it.
QString SaveFailedText(const QString &Path);
QString SaveFailedText(const QString &Path, const QString &Reason);

} // namespace platform
