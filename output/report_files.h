#pragma once

// Where report documents are saved: the user's save folder (table savepath) or, by default, the
// folder Files in the home folder, under a file name that cannot leave that folder.

#include <QString>

#include <stdexcept>

// A report document that could not be saved. what() is the UTF-8 of message().
class ReportFileError : public std::runtime_error {
public:
    ReportFileError(const QString &Message, const QString &Path);
    QString message() const { return m_message; }
    QString path() const { return m_path; }

private:
    QString m_message;
    QString m_path;
};

// The marker of savepath.path for the default folder.
inline const QString DefaultSaveMarker = QStringLiteral("morvex");

// The user's folder from savepath (the first row for the user's id), "morvex" when there is no
// row or its path is empty. Database errors propagate.
QString ReadSavePath(int UserId);

// The folder a save path names: "morvex" (any case) is the home folder's Files, created when
// missing (ReportFileError when it cannot be); any other path is taken as it is.
QString ReportFolder(const QString &SavePath);

// A name built from company names and period labels made safe as one file name: "/" and "\",
// every "..", and control characters removed, blanks trimmed. ReportFileError when nothing is
// left or the rest is "." or a device name that Windows reserves (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9, with or without extension), as the file may be opened from a Windows share.
QString SafeReportFileName(const QString &Name);

// Name with the extension of the documents written here: "报告" and "报告.doc" become
// "报告.docx"; "报告.docx" stays (Extension "docx", OldExtension "doc", any case).
QString WithDocumentExtension(const QString &Name, const QString &Extension, const QString &OldExtension);

// Folder + "/" + the safe name with the extension; ReportFileError when the result would not lie
// directly in Folder.
QString ReportFilePath(const QString &Folder, const QString &Name, const QString &Extension,
                       const QString &OldExtension);

// The path for a new document: ReportFilePath, and when a file of that name is there already
// (two exports within the minute of their time stamp), the name followed by "(2)", "(3)" ...
// before the extension, so that no document silently replaces another.
QString NewReportFilePath(const QString &Folder, const QString &Name, const QString &Extension,
                          const QString &OldExtension);
