#pragma once

// The user's save folder as the settings store it (table savepath) and the browser of the report
// files in it: which files it lists, how a row reads, the filters, and the file operations, each
// kept to plain files directly inside the folder.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// Stores Path as the user's save folder (the user's old row replaced). False, and nothing
// changed, for the administrator (user id 0), whose setting is not changed here. Database errors
// propagate.
bool StoreSavePath(int UserId, const QString &Path);

// The folder the browser lists for the user: the save folder, or the home folder's Files when
// none is set (created when missing; ReportFileError when it cannot be).
QString BrowserReportFolder(int UserId);

// One listed file.
struct TReportFileEntry {
    QString FileName;
    bool Word = false;       // a Word document, else an Excel workbook
    qint64 Size = 0;         // bytes
    QDateTime Created;       // local time; the last change where the file system keeps no birth time
};

// The Word documents (extension exactly ".docx") and then the workbooks (exactly ".xlsx") lying
// directly in Folder, each family in name order. Links and folders are not listed.
QList<TReportFileEntry> ListReportFiles(const QString &Folder);

// The texts of a row: the size in whole KB rounded up ("0KB" for an empty file), the type as the
// initial listing or the filtered listing words it, the creation time "yyyy/MM/dd/-hh:mm:ss".
QString ReportFileSizeText(qint64 Bytes);
QString ReportFileTypeText(bool Word, bool Filtered);
QString ReportFileTimeText(const QDateTime &Time);

// The browser's filters as the user set them.
struct TReportFileFilter {
    QString Company;        // text of the company box
    QString FileTypeText;   // text of the file-type box
    int FileTypeIndex = -1; // its selected index: 0 the workbooks, any other the Word documents
    QString ReportKind;     // text of the report-kind box
    QDate Month;            // the month picker's date
};

// Whether a file passes all four filters: the company text, the extension, the report kind (its
// first two characters for Word documents, the whole text for workbooks) each occur in the file
// name (an empty box asks only for a "."), and the file was created in the picker's month.
bool PassesReportFilter(const TReportFileEntry &File, const TReportFileFilter &Filter);

// A name that may stand for a file directly in the folder: not empty, not "." or "..", without
// "/", "\" or control characters.
bool IsPlainFileName(const QString &Name);

// The full path of the file Name in Folder when it is a plain name of an existing regular file
// (not a link) lying directly in Folder; empty otherwise. Every file operation of the browser
// starts from it.
QString BrowserFilePath(const QString &Folder, const QString &Name);

// Renames the file OldName of Folder to NewName in the same folder. False, and nothing changed,
// when either name is not plain, the file is not in the folder or NewName exists.
bool RenameReportFile(const QString &Folder, const QString &OldName, const QString &NewName);

// Copies the file Name of Folder to Target, replacing Target. False when the source is not in the
// folder, Target is the source itself, or the copy fails (then Target is not left half written).
bool CopyReportFile(const QString &Folder, const QString &Name, const QString &Target);

// Deletes the file Name of Folder. False when it is not in the folder or cannot be deleted.
bool DeleteReportFile(const QString &Folder, const QString &Name);
