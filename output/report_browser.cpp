/*
 * Lists, filters, renames, copies and deletes the report files of a user's save folder, and stores
 * which folder that is. ListReportFiles gathers one entry per file, kind by kind; the text
 * functions word an entry's fields, and PassesReportFilter tests an entry against the user's
 * choices using the same time text. Rename, copy and delete first turn folder and name into a path
 * with BrowserFilePath and give up when that is empty. No state is kept between calls, so each one
 * looks at the disk or the database afresh.
 */
#include "output/report_browser.h"

#include "platform/whole_file.h"

#include "output/report_files.h"
#include "shell/data_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool StoreSavePath(int UserId, const QString &Path)
{
    if (UserId == 0)
        return false;
    // savepath.userid is text.
    const QString id = QString::number(UserId);
    // Deleting before inserting leaves one row per user and also works when there was none; the
    // other order would delete the new row too.
    Tdm::ExecSQL(QStringLiteral("delete from savepath where userid = ?"), {id});
    Tdm::ExecSQL(QStringLiteral("insert into savepath (path, userid) values (?, ?)"), {Path, id});
    return true;
}

QString BrowserReportFolder(int UserId)
{
    return ReportFolder(ReadSavePath(UserId));
}

namespace {

void AddFamily(QList<TReportFileEntry> &Files, const QDir &Dir, TReportFileKind Kind)
{
    const QString Extension = ReportFileExtension(Kind);
    // Hidden files are listed as well; links are left out, matching BrowserFilePath, which refuses
    // them.
    const QFileInfoList infos = Dir.entryInfoList({QStringLiteral("*") + Extension},
                                                  QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &info : infos) {
        // The name filter ignores case; ".DOCX" is not a report of ours.
        if (!info.fileName().endsWith(Extension, Qt::CaseSensitive))
            continue;
        TReportFileEntry entry;
        entry.FileName = info.fileName();
        entry.Kind = Kind;
        entry.Size = info.size();
        const QDateTime born = info.birthTime();
        // Local time decides the month a file counts under in PassesReportFilter: one made late on
        // the last day of a month in UTC may already belong to the next month here.
        entry.Created = (born.isValid() ? born : info.lastModified()).toLocalTime();
        Files << entry;
    }
}

} // namespace

QString ReportFileExtension(TReportFileKind Kind)
{
    switch (Kind) {
    case TReportFileKind::Word: return QStringLiteral(".docx");
    case TReportFileKind::PowerPoint: return QStringLiteral(".pptx");
    case TReportFileKind::Excel: break;
    }
    return QStringLiteral(".xlsx");
}

std::optional<TReportFileKind> ReportFileKindOf(const QString &Name)
{
    for (TReportFileKind kind : {TReportFileKind::Word, TReportFileKind::PowerPoint, TReportFileKind::Excel})
        if (Name.endsWith(ReportFileExtension(kind), Qt::CaseSensitive))
            return kind;
    return std::nullopt;
}

QList<TReportFileEntry> ListReportFiles(const QString &Folder)
{
    QList<TReportFileEntry> files;
    const QDir dir(Folder);
    // An empty Folder needs its own test, because QDir takes an empty path as the current
    // directory, which would then be listed.
    if (Folder.isEmpty() || !dir.exists())
        return files;
    for (TReportFileKind kind : {TReportFileKind::Word, TReportFileKind::PowerPoint, TReportFileKind::Excel})
        AddFamily(files, dir, kind);
    return files;
}

QString ReportFileSizeText(qint64 Bytes)
{
    // Adding 1023 before the whole-number division rounds up: 1 byte gives 1024 / 1024 = 1, 1025
    // bytes give 2048 / 1024 = 2, and 0 stays 0.
    return QStringLiteral("%1KB").arg((Bytes + 1023) / 1024);
}

QString ReportFileTypeText(TReportFileKind Kind, bool Filtered)
{
    switch (Kind) {
    case TReportFileKind::Word:
        return Filtered ? QStringLiteral("Microsoft Word 文档") : QStringLiteral("Micrsoft Word文档");
    case TReportFileKind::PowerPoint: return QStringLiteral("Microsoft PowerPoint 文档");
    case TReportFileKind::Excel: break;
    }
    return QStringLiteral("Micrsoft Excel文档");
}

QStringList ReportFileTypeEntries()
{
    // PassesReportFilter depends on these endings and on the workbooks standing at index 0, so
    // text and order must change together with it.
    return {QStringLiteral("EXCEL文件*.xlsx"), QStringLiteral("PPT文件*.pptx"), QStringLiteral("WORD文件*.docx")};
}

QString ReportFileTimeText(const QDateTime &Time)
{
    // Year and month must stay in the form "yyyy/MM", since the month filter searches for exactly
    // that within this text.
    return Time.toString(QStringLiteral("yyyy/MM/dd/-hh:mm:ss"));
}

bool PassesReportFilter(const TReportFileEntry &File, const TReportFileFilter &Filter)
{
    // A listed name contains at least the dot of its extension, so "." as search text lets an
    // empty box pass everything.
    const QString dot = QStringLiteral(".");
    const QString company = Filter.Company.isEmpty() ? dot : Filter.Company;
    QString extension = dot;
    if (Filter.FileTypeText.endsWith(QStringLiteral("*.pptx")))
        extension = QStringLiteral(".pptx");
    else if (Filter.FileTypeText.endsWith(QStringLiteral("*.docx")))
        extension = QStringLiteral(".docx");
    else if (!Filter.FileTypeText.isEmpty())
        extension = Filter.FileTypeIndex == 0 ? QStringLiteral(".xlsx") : QStringLiteral(".docx");
    QString kind = dot;
    if (!Filter.ReportKind.isEmpty())
        kind = File.Kind == TReportFileKind::Excel ? Filter.ReportKind : Filter.ReportKind.left(2);
    const QString month = Filter.Month.toString(QStringLiteral("yyyy/MM"));
    // Plain substring tests, with case counting in the file name: month "2024/05" is found in
    // "2024/05/17/-09:30:00".
    return File.FileName.contains(company) && File.FileName.contains(extension) && File.FileName.contains(kind)
        && ReportFileTimeText(File.Created).contains(month);
}

bool IsPlainFileName(const QString &Name)
{
    if (Name.isEmpty() || Name == QLatin1String(".") || Name == QLatin1String(".."))
        return false;
    for (const QChar c : Name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

QString BrowserFilePath(const QString &Folder, const QString &Name)
{
    if (Folder.isEmpty() || !IsPlainFileName(Name))
        return QString();
    const QDir dir(Folder);
    const QFileInfo info(dir.filePath(Name));
    // exists() and isFile() follow a link to its target, so only isSymLink() keeps out a link to a
    // regular file.
    if (!info.exists() || info.isSymLink() || !info.isFile())
        return QString();
    // The folder itself may be reached through a link; the file must lie directly in it.
    if (QFileInfo(info.canonicalFilePath()).absolutePath() != QFileInfo(dir.absolutePath()).canonicalFilePath())
        return QString();
    return info.absoluteFilePath();
}

bool RenameReportFile(const QString &Folder, const QString &OldName, const QString &NewName)
{
    const QString source = BrowserFilePath(Folder, OldName);
    if (source.isEmpty() || !IsPlainFileName(NewName))
        return false;
    const QString target = QDir(Folder).absoluteFilePath(NewName);
    // exists() is false for a link whose target is gone; the second test keeps such a link from
    // counting as a free name. Renaming a file to its present name also ends here.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return false;
    return QFile::rename(source, target);
}

bool CopyReportFile(const QString &Folder, const QString &Name, const QString &Target)
{
    const QString source = BrowserFilePath(Folder, Name);
    if (source.isEmpty() || Target.isEmpty())
        return false;
    const QFileInfo target(Target);
    // Canonical paths are compared so that the source is recognised even when Target names it
    // through a link or a differently written path.
    if (target.exists() && target.canonicalFilePath() == QFileInfo(source).canonicalFilePath())
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    platform::WholeFile out(Target);
    if (!out.open())
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return false; // the copy is dropped, the target stays as it was
        if (n == 0)
            break;
        if (!out.write(buffer, n))
            return false;
    }
    // The copy takes the target's place only at this commit, so every earlier return leaves the
    // old target untouched.
    return out.commit();
}

bool DeleteReportFile(const QString &Folder, const QString &Name)
{
    const QString path = BrowserFilePath(Folder, Name);
    return !path.isEmpty() && QFile::remove(path);
}
