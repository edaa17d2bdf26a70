#pragma once

// The zip container of Office Open XML files (.docx, .pptx): a list of named parts written in
// one go, and read back whole (for checks and for reading packages others wrote).

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <stdexcept>

namespace office {

// A document file that could not be written or read. message() is the Chinese text for the
// user, with the reason in brackets after it; reason() alone: why, in Chinese, then what libzip or
// the file system reported, where known.
class OfficeFileError : public std::runtime_error {
public:
    OfficeFileError(const QString &message, const QString &path, const QString &reason = {});
    QString message() const { return m_message; }
    QString path() const { return m_path; }
    QString reason() const { return m_reason; }

private:
    QString m_message;
    QString m_path;
    QString m_reason;
};

// Part name (without leading '/') and its bytes, in the order they go into the archive.
using PackageParts = QList<QPair<QString, QByteArray>>;

// Writes the parts as a zip file at path, replacing any file there. The package is made in memory
// and written as a whole file (platform::WholeFile), so a failed save leaves the old file as it
// was and no part of the new one. The folder must exist. OfficeFileError on failure.
void WriteZipPackage(const QString &path, const PackageParts &parts);

// Every entry of the zip file at path by name. OfficeFileError when it cannot be opened or read.
QMap<QString, QByteArray> ReadZipPackage(const QString &path);

} // namespace office
