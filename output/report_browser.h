#pragma once

// The user's save folder as the settings store it (table savepath) and the browser of the report
// files in it: which files it lists, how a row reads, the filters, and the file operations, each
// kept to plain files directly inside the folder.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Stores Path as the user's save folder (the user's old row replaced). False, and nothing
// changed, for the administrator (user id 0), whose setting is not changed here. Database errors
// propagate.
bool StoreSavePath(int UserId, const QString &Path);

// The folder the browser lists for the user: the save folder, or the home folder's Files when
// none is set (created when missing; ReportFileError when it cannot be).
QString BrowserReportFolder(int UserId);

// What a listed file is: a Word report, a PowerPoint report (the PowerPoint export writes into the
// same folder) or an Excel workbook.
enum class TReportFileKind { Word, PowerPoint, Excel };

// ".docx", ".pptx", ".xlsx".
QString ReportFileExtension(TReportFileKind Kind);
// The kind a file name's extension (exact case) names; nullopt for any other file.
std::optional<TReportFileKind> ReportFileKindOf(const QString &Name);

// One listed file.
struct TReportFileEntry {
    QString FileName;
    TReportFileKind Kind = TReportFileKind::Word;
    qint64 Size = 0;         // bytes
    QDateTime Created;       // local time; the last change where the file system keeps no birth time
};

// The Word documents (extension exactly ".docx"), the presentations (".pptx") and then the
// workbooks (".xlsx") lying directly in Folder, each family in name order. Links and folders are
// not listed.
QList<TReportFileEntry> ListReportFiles(const QString &Folder);

// The texts of a row: the size in whole KB rounded up ("0KB" for an empty file), the type as the
// initial listing or the filtered listing words it, the creation time "yyyy/MM/dd/-hh:mm:ss".
QString ReportFileSizeText(qint64 Bytes);
QString ReportFileTypeText(TReportFileKind Kind, bool Filtered);
QString ReportFileTimeText(const QDateTime &Time);

// The entries of the file-type box, sorted: "EXCEL文件*.xlsx", "PPT文件*.pptx", "WORD文件*.docx".
QStringList ReportFileTypeEntries();

// The browser's filters as the user set them.
struct TReportFileFilter {
    QString Company;        // text of the company box
    QString FileTypeText;   // text of the file-type box
    int FileTypeIndex = -1; // its selected index: 0 the workbooks, any other the Word documents
    QString ReportKind;     // text of the report-kind box
    QDate Month;            // the month picker's date
};

// Whether a file passes all four filters: the company text, the extension, the report kind (its
// first two characters for the reports, Word or PowerPoint, the whole text for workbooks) each
// occur in the file name (an empty box asks only for a "."), and the file was created in the
// picker's month. The extension is the one the file-type text names (*.pptx, *.docx), else by the
// index: 0 the workbooks, any other the Word documents.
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
