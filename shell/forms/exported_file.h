#pragma once

// How every export tells the user about the file it wrote: where it lies, and the offer to open
// it with the program the desktop has for it. When nothing opens it (no program for the file's
// type, no desktop), the user is told so, with the place of the file again.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Lead ("报告已保存：") and the paths, one a line, then "是否打开？" (Yes, No; Yes the default).
// Yes opens the first path. Nothing for an empty list.
void ShowExportedFiles(const QStringList &Paths, QWidget *Parent,
                       const QString &Lead = QStringLiteral("文件已保存："));
void ShowExportedFile(const QString &Path, QWidget *Parent);

// Opens the file with the office suite's program (WPS) or the desktop's program for its type
// (xdg-open, asked first whether it knows one); false when none can open it.
bool OpenExportedFile(const QString &Path);

// Tests put their own opener in place; an empty one restores OpenExportedFile.
using TExportedFileOpener = std::function<bool(const QString &Path)>;
void SetExportedFileOpener(TExportedFileOpener Opener);
