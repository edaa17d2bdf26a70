/*
 * Settles the folder and the file name a report is saved under. ReadSavePath yields the stored
 * folder or a marker, and ReportFolder turns the marker into a real folder. ReportFilePath then
 * cleans the name, fixes its extension and joins the two, and NewReportFilePath adds a number when
 * that path is taken. An unusable name or default folder ends in a ReportFileError.
 */
#include "output/report_files.h"

#include "platform/home_folder.h"
#include "platform/system_errors.h"
#include "shell/data_module.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

ReportFileError::ReportFileError(const QString &Message, const QString &Path)
    : std::runtime_error(Message.toStdString())
    , m_message(Message)
    , m_path(Path)
{
}

QString ReadSavePath(int UserId)
{
    // savepath.userid is text.
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select path from savepath  where userid=?"), {QString::number(UserId)});
    const QString path = rows.rowCount() > 0 ? rows.asString(0, 0) : QString();
    // A missing row and an empty path both count as no folder set.
    return path.isEmpty() ? DefaultSaveMarker : path;
}

QString ReportFolder(const QString &SavePath)
{
    // A folder the user chose is returned as it stands, neither checked nor created; only the
    // default one is made here.
    if (SavePath.compare(DefaultSaveMarker, Qt::CaseInsensitive) != 0)
        return SavePath;
    const QString folder = platform::homePath(QStringLiteral("Files"));
    // Cleared first, so that a failure is not explained by an error number left from an earlier
    // call.
    errno = 0;
    if (!QDir().mkpath(folder))
        throw ReportFileError(
            platform::Because(QStringLiteral("无法创建文件夹：") + folder, platform::FileErrorReason(errno)), folder);
    return folder;
}

QString SafeReportFileName(const QString &Name)
{
    QString name;
    name.reserve(Name.size());
    for (const QChar c : Name)
        if (c != QLatin1Char('/') && c != QLatin1Char('\\') && c.unicode() >= 0x20 && c.unicode() != 0x7F)
            name += c;
    // This must follow the character filter, because dropping a character can bring two dots
    // together: "./." becomes "..". An odd run keeps one dot, so "a...b" gives "a.b".
    while (name.contains(QLatin1String("..")))
        name.remove(QLatin1String(".."));
    name = name.trimmed();

    // Windows device names are refused with or without an extension: "con.docx" fails, "console"
    // passes.
    static const QRegularExpression reserved(QStringLiteral(R"(^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\..*)?$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (name.isEmpty() || name == QLatin1String(".") || reserved.match(name).hasMatch())
        throw ReportFileError(QStringLiteral("报告文件名无效：") + Name, Name);
    return name;
}

QString WithDocumentExtension(const QString &Name, const QString &Extension, const QString &OldExtension)
{
    if (Name.endsWith(QLatin1Char('.') + Extension, Qt::CaseInsensitive))
        return Name;
    // Only the letters of the old extension are cut and its dot stays: "a.doc" becomes "a." and
    // then "a.docx".
    if (Name.endsWith(QLatin1Char('.') + OldExtension, Qt::CaseInsensitive))
        return Name.chopped(OldExtension.size()) + Extension;
    return Name + QLatin1Char('.') + Extension;
}

QString ReportFilePath(const QString &Folder, const QString &Name, const QString &Extension, const QString &OldExtension)
{
    const QString fileName = WithDocumentExtension(SafeReportFileName(Name), Extension, OldExtension);
    const QString path = QDir(Folder).filePath(fileName);
    // Both sides are made absolute, so a relative Folder compares correctly; a joined path whose
    // parent is any other folder is refused.
    if (QFileInfo(path).absoluteDir() != QDir(QFileInfo(Folder).absoluteFilePath()))
        throw ReportFileError(QStringLiteral("报告文件名无效：") + Name, path);
    return path;
}

QString NewReportFilePath(const QString &Folder, const QString &Name, const QString &Extension,
                          const QString &OldExtension)
{
    const QString path = ReportFilePath(Folder, Name, Extension, OldExtension);
    if (!QFileInfo::exists(path))
        return path;
    // The extra 1 is the dot. With "a.docx" taken the stem is "a", and the loop tries "a(2).docx",
    // then "a(3).docx", until a name is free.
    const QString stem = path.chopped(Extension.size() + 1);
    for (int n = 2;; ++n) {
        const QString next = stem + QStringLiteral("(%1).").arg(n) + Extension;
        if (!QFileInfo::exists(next))
            return next;
    }
}
