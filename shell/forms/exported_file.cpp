/*
 * Tells the user where an export was written and, on a Yes, tries to open the first file.
 * ShowExportedFiles asks and then calls either the replaceable opener or OpenExportedFile, which
 * prefers the configured office program and falls back to the desktop's. False from either one
 * leads to a second box that repeats the file's place.
 */
#include "exported_file.h"

#include "office_settings.h"
#include "outside_programs.h"

#include "platform/message_box.h"

#include <QDir>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace {

TExportedFileOpener &opener()
{
    static TExportedFileOpener o;
    return o;
}

// Whether xdg-open has a program for the file's type: without one it fails ("no method
// available") after it was started, where nobody would see it.
bool DesktopKnowsProgramFor(const QString &Path)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return true; // nothing to ask: xdg-open is left to try
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QMimeDatabase().mimeTypeForFile(Path).name()});
    // False covers a query that never started as well as one still running after 5 seconds. Both
    // count as a yes, leaving xdg-open to try.
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished();
        return true;
    }
    // No default program shows as empty output, so the exit code alone would not tell.
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool OpenExportedFile(const QString &Path)
{
    // Without a screen (the offscreen platform) there is nothing to show a document on.
    const QString platformName = QGuiApplication::platformName();
    if (platformName == u"offscreen" || platformName == u"minimal")
        return false;
    if (Office.Soft == u"wps") {
        const QString wps = QStandardPaths::findExecutable(OfficeViewerProgram(Office.Soft));
        // A viewer that is found decides the result, even when starting it fails; the desktop's
        // program is tried just when none is found.
        if (!wps.isEmpty())
            return StartOutsideProgram(wps, {Path});
    }
    const QString xdgOpen = LocateOutsideProgram(QStringLiteral("open"));
    // Evaluated left to right: the type is queried once a program is located, and the start comes
    // last.
    return !xdgOpen.isEmpty() && DesktopKnowsProgramFor(Path) && StartOutsideProgram(xdgOpen, {Path});
}

void SetExportedFileOpener(TExportedFileOpener Opener)
{
    opener() = std::move(Opener);
}

void ShowExportedFiles(const QStringList &Paths, QWidget *Parent, const QString &Lead)
{
    if (Paths.isEmpty())
        return;
    // Converted for display only; the opener gets the path as it was passed in.
    QStringList shown;
    for (const QString &p : Paths)
        shown << QDir::toNativeSeparators(p);
    const platform::MsgButton answer =
        platform::showMessage(Lead + u'\n' + shown.join(u'\n') + QStringLiteral("\n\n是否打开？"), QStringLiteral("提示窗"),
                              platform::MsgIcon::Question, platform::MsgButton::Yes | platform::MsgButton::No,
                              platform::MsgButton::Yes, Parent);
    if (answer != platform::MsgButton::Yes)
        return;
    // An empty std::function tests false, which selects OpenExportedFile.
    const bool opened = opener() ? opener()(Paths.first()) : OpenExportedFile(Paths.first());
    if (!opened)
        platform::showMessage(QStringLiteral("没有找到可以打开此文件的程序。文件已保存在：\n") + shown.first(),
                              QStringLiteral("提示窗"), platform::MsgIcon::Information, platform::MsgButton::Ok,
                              platform::MsgButton::Ok, Parent);
}

void ShowExportedFile(const QString &Path, QWidget *Parent)
{
    // An empty path becomes an empty list, so no box appears, rather than a list holding one blank
    // name.
    ShowExportedFiles(Path.isEmpty() ? QStringList() : QStringList{Path}, Parent);
}
