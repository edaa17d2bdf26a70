/*
 * Chooses the folder for a finished report, clears an older document of the same time-free name
 * there and saves the new one, twice when the user has a folder of his own. ReportSaveNames builds
 * the names beforehand. SaveReportDocuments puts the save path into the shared Output, settles the
 * folder and then calls RemoveStale and SaveAs as a pair for each name. Both take the extensions
 * from the writer's mode, so the file cleared and the file written are of the same format.
 */
#include "report/report_saving.h"

#include "office/zip_package.h"
#include "output/report_files.h"
#include "output/report_output.h"
#include "output/word_writer.h"
#include "platform/system_errors.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace {

const QString ReportWord = QStringLiteral("财务分析报告");

QString Extension(const TOutputWord &Writer)
{
    return Writer.PptMode() ? QStringLiteral("pptx") : QStringLiteral("docx");
}

QString OldExtension(const TOutputWord &Writer)
{
    return Writer.PptMode() ? QStringLiteral("ppt") : QStringLiteral("doc");
}

void RemoveStale(TOutputWord &Writer, const QString &Folder, const QString &Name)
{
    const QString path = ReportFilePath(Folder, Name, Extension(Writer), OldExtension(Writer));
    // errno keeps its value until some call sets it, so it is zeroed here; otherwise the message
    // could give the reason of an earlier, unrelated failure.
    errno = 0;
    if (QFile::exists(path) && !QFile::remove(path))
        throw ReportFileError(platform::Because(QStringLiteral("无法删除文件：") + path, platform::FileErrorReason(errno)),
                              path);
}

QString SaveAs(TOutputWord &Writer, const QString &Folder, const QString &Name)
{
    const QString path = NewReportFilePath(Folder, Name, Extension(Writer), OldExtension(Writer));
    if (Writer.PptMode()) {
        Writer.PptWriter()->SavePresentation(path);
        return path;
    }
    if (!Writer.GetDocument())
        throw ReportFileError(QStringLiteral("没有设置办公软件，报告无法保存。"), path);
    // The document's own exception becomes a ReportFileError, so the caller also learns which path
    // failed.
    try {
        Writer.GetDocument()->save(path);
    } catch (const office::OfficeFileError &e) {
        throw ReportFileError(e.message(), path);
    }
    return path;
}

} // namespace

QString ReportTimeText(const QDateTime &Time)
{
    return Time.toString(QStringLiteral("yyyy年MM月dd日hh时mm分"));
}

TReportSaveNames ReportSaveNames(const QString &CompanyName, const QString &PeriodLabel, const QString &Title,
                                 const QString &KindText, const QString &ReportFileTag, const QDateTime &Time)
{
    const QString base = CompanyName + PeriodLabel + ReportWord;
    const QString time = ReportTimeText(Time);
    // The kind text wins over the title. With no kind text and the title 财务分析报告 nothing is put in
    // parentheses, since base already ends in that word; 结论性报告 gives (结论性报告).
    const QString what = KindText.isEmpty() ? Title : KindText;
    const QString which = what.isEmpty() || what == ReportWord ? QString() : u'(' + what + u')';
    TReportSaveNames names;
    names.StaleName = base + which;
    names.Name = base + which + time;
    names.TagStaleName = base + u'(' + ReportFileTag + u')';
    names.TagName = names.TagStaleName + time;
    return names;
}

QStringList SaveReportDocuments(TOutputWord &Writer, const TReportSaveNames &Names, TReportOutput &Output, int UserId,
                                const std::function<bool(const QString &, const QString &)> &AskYesNo)
{
    Output.ReportSavePath = ReadSavePath(UserId);
    // The marker is compared without regard to case, so any spelling of it means the default
    // folder and a single document.
    const bool ownFolder = Output.ReportSavePath.compare(DefaultSaveMarker, Qt::CaseInsensitive) != 0;
    QString folder;
    bool copyWithTag = ownFolder;
    if (!ownFolder) {
        folder = ReportFolder(Output.ReportSavePath);
    } else if (QDir(Output.ReportSavePath).exists()) {
        folder = Output.ReportSavePath;
    } else if (AskYesNo && AskYesNo(QStringLiteral("没有指定的文件夹"), QStringLiteral("指示窗"))) {
        errno = 0;
        if (!QDir().mkpath(Output.ReportSavePath))
            throw ReportFileError(platform::Because(QStringLiteral("无法创建文件夹：") + Output.ReportSavePath,
                                                    platform::FileErrorReason(errno)),
                                  Output.ReportSavePath);
        folder = Output.ReportSavePath;
    } else {
        // No: the user's folder is not made; the report stays in the default folder.
        folder = ReportFolder(DefaultSaveMarker);
        copyWithTag = false;
    }

    QStringList saved;
    // Only the name without a time is cleared, so earlier reports with their time in the name
    // stay.
    RemoveStale(Writer, folder, Names.StaleName);
    saved << SaveAs(Writer, folder, Names.Name);
    if (copyWithTag) {
        RemoveStale(Writer, folder, Names.TagStaleName);
        saved << SaveAs(Writer, folder, Names.TagName);
    }
    return saved;
}
