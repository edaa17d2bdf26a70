/*
 * Saves data by way of a temporary that is renamed over the target, or straight into place for a
 * new file. A WholeFile goes through open, write and commit in that order; small writes gather in
 * a buffer that commit empties before the sync. Any failing step ends in fail, which keeps the
 * reason and cancels, so later writes and a commit return false. The destructor cancels too: an
 * object dropped without a commit leaves the target as it was.
 */
#include "platform/whole_file.h"

#include "platform/system_errors.h"
#include "platform/unfinished_files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qsizetype BufferSize = 64 * 1024;

} // namespace

int WriteAll(int Fd, const char *Data, qint64 Size)
{
    // A write may take only part of the data, so the loop moves on by what was taken; an
    // interrupted one is repeated from the same place.
    while (Size > 0) {
        const ssize_t n = ::write(Fd, Data, size_t(Size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // A full disk first takes part of a write without an error; the rest then fails.
        if (n == 0)
            return ENOSPC;
        Data += n;
        Size -= n;
    }
    return 0;
}

WholeFile::WholeFile(const QString &Path)
{
    // A link is followed: the file it points to is replaced, the link stays.
    const QFileInfo info(Path);
    m_target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
}

WholeFile::~WholeFile()
{
    cancel();
}

bool WholeFile::open()
{
    m_temporary = TemporaryNameFor(m_target);
    // Recorded before the file is created: a program killed between the two steps leaves a record
    // without a file, not a file nobody knows of.
    m_record = std::make_unique<UnfinishedFile>(m_temporary);
    const QByteArray name = QFile::encodeName(m_temporary);
    m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return fail(errno);
    // The new file keeps the old one's rights (a backup archive stays the owner's only).
    struct stat old {};
    if (::stat(QFile::encodeName(m_target).constData(), &old) == 0)
        ::fchmod(m_fd, old.st_mode & 07777);
    m_buffer.reserve(BufferSize);
    return true;
}

bool WholeFile::write(const char *Data, qint64 Size)
{
    if (m_failed || m_fd < 0)
        return false;
    if (m_buffer.size() + Size <= BufferSize) {
        m_buffer.append(Data, Size);
        return true;
    }
    // With 60000 bytes held, 10000 more would pass 65536: the held ones go out first, which keeps
    // the order, and the new ones are buffered. A piece of 65536 or more skips the buffer.
    if (!flushBuffer())
        return false;
    if (Size < BufferSize) {
        m_buffer.append(Data, Size);
        return true;
    }
    if (const int error = WriteAll(m_fd, Data, Size))
        return fail(error);
    return true;
}

bool WholeFile::flushBuffer()
{
    const int error = WriteAll(m_fd, m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
    return error == 0 || fail(error);
}

bool WholeFile::commit()
{
    if (m_failed || m_fd < 0)
        return false;
    if (!flushBuffer())
        return false;
    // Some file systems say the disk is full only when the data go out.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        return fail(errno);
    // Forgotten before the close, since fail runs cancel, which would otherwise close the same
    // number twice.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        return fail(errno);
    if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        return fail(errno);
    // The temporary's name is now the target's: emptied, it gives the destructor's cancel nothing
    // to unlink.
    m_temporary.clear();
    m_record.reset();
    return true;
}

void WholeFile::cancel()
{
    // The temporary goes; the old file is not touched.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
    m_record.reset();
}

bool WholeFile::fail(int ErrorNumber)
{
    m_failed = true;
    m_error = FileErrorReason(ErrorNumber);
    cancel();
    return false;
}

bool SaveWholeFile(const QString &Path, const QByteArray &Data, QString *Error)
{
    WholeFile file(Path);
    const bool saved = file.open() && file.write(Data) && file.commit();
    if (!saved && Error)
        *Error = file.errorString();
    return saved;
}

bool SaveNewFile(const QString &Path, const QByteArray &Data, QString *Error)
{
    const QByteArray name = QFile::encodeName(Path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    int error = fd < 0 ? errno : WriteAll(fd, Data.constData(), Data.size());
    // A close error counts only when the writing went well, so the first reason is the one told.
    if (fd >= 0 && ::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == 0)
        return true;
    if (fd >= 0)
        ::unlink(name.constData());
    if (Error)
        *Error = FileErrorReason(error);
    return false;
}

QString SaveFailedText(const QString &Path)
{
    return QStringLiteral("无法保存文件：") + Path;
}

QString SaveFailedText(const QString &Path, const QString &Reason)
{
    return Because(SaveFailedText(Path), Reason);
}

} // namespace platform
