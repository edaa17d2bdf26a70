#include "platform/whole_file.h"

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
    if (m_file.open(QIODevice::WriteOnly))
        return true;
    return fail();
}

bool WholeFile::write(const char *Data, qint64 Size)
{
    if (m_failed)
        return false;
    if (Size > 0 && m_file.write(Data, Size) != Size)
        return fail();
    return true;
}

bool WholeFile::commit()
{
    if (m_failed)
        return false;
    if (!m_file.flush())
        return fail();
    m_done = true;
    if (!m_file.commit()) {
        m_error = m_file.errorString();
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

bool WholeFile::fail()
{
    m_failed = true;
    m_error = m_file.errorString();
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

} // namespace platform
