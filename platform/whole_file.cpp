#include "platform/whole_file.h"

#include "platform/system_errors.h"

#include <cerrno>

namespace platform {

WholeFile::WholeFile(const QString &Path)
    : m_file(Path)
{
}

WholeFile::~WholeFile()
{
    if (!m_done)
        cancel();
}

bool WholeFile::open()
{
    errno = 0;
    if (m_file.open(QIODevice::WriteOnly))
        return true;
    return fail(errno);
}

bool WholeFile::write(const char *Data, qint64 Size)
{
    if (m_failed)
        return false;
    // A full disk first takes part of a write without an error; the rest then fails with the reason.
    while (Size > 0) {
        errno = 0;
        const qint64 n = m_file.write(Data, Size);
        if (n < 0)
            return fail(errno);
        if (n == 0)
            return fail(ENOSPC);
        Data += n;
        Size -= n;
    }
    return true;
}

bool WholeFile::commit()
{
    if (m_failed)
        return false;
    errno = 0;
    if (!m_file.flush())
        return fail(errno);
    m_done = true;
    errno = 0;
    if (!m_file.commit()) {
        m_error = FileErrorReason(errno);
        m_failed = true;
        return false;
    }
    return true;
}

void WholeFile::cancel()
{
    // The temporary file goes with the QSaveFile; the old file is not touched.
    m_done = true;
    if (m_file.isOpen())
        m_file.cancelWriting();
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

QString SaveFailedText(const QString &Path)
{
    return QStringLiteral("无法保存文件：") + Path;
}

QString SaveFailedText(const QString &Path, const QString &Reason)
{
    return Reason.isEmpty() ? SaveFailedText(Path) : SaveFailedText(Path) + QStringLiteral("（") + Reason + QStringLiteral("）");
}

} // namespace platform
