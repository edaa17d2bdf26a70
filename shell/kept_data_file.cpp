#include "shell/kept_data_file.h"

#include <QFileInfo>

using dataset::DataSet;

TKeptDataFile::Stamp TKeptDataFile::stampOf(const QString &Path)
{
    const QFileInfo info(Path);
    if (!info.exists())
        return {};
    // A file put back from elsewhere keeps its modification time but not its change time.
    return {info.size(), info.fileTime(QFileDevice::FileModificationTime),
            info.fileTime(QFileDevice::FileMetadataChangeTime)};
}

TKeptDataFile::Written TKeptDataFile::Write(const QString &Path, DataSet Rows)
{
    Written file;
    Rows.saveToFile(Path);
    file.m_path = Path;
    file.m_stamp = stampOf(Path);
    file.m_rows = std::move(Rows);
    return file;
}

void TKeptDataFile::keep(Written File)
{
    m_path = std::move(File.m_path);
    m_stamp = File.m_stamp;
    m_rows = std::move(File.m_rows);
    m_kept = true;
}

void TKeptDataFile::save(const QString &Path, DataSet Rows)
{
    m_kept = false;
    keep(Write(Path, std::move(Rows)));
}

const DataSet &TKeptDataFile::read(const QString &Path)
{
    if (m_kept && Path == m_path && stampOf(Path) == m_stamp)
        return m_rows;
    m_kept = false;
    m_rows = DataSet();
    // Stamped before reading: a file rewritten meanwhile is read again next time.
    const Stamp stamp = stampOf(Path);
    m_rows = DataSet::loadFromFile(Path);
    m_path = Path;
    m_stamp = stamp;
    m_kept = true;
    return m_rows;
}

DataSet TKeptDataFile::take(const QString &Path)
{
    read(Path);
    m_kept = false;
    return std::move(m_rows);
}
