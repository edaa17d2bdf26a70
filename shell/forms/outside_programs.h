#pragma once

// The programs the main window starts and never waits for: the import program DevUz and the two
// outside importers beside Morvex, the desktop's calculator, and the opener of the help file.

#include <QString>
#include <QStringList>

#include <functional>

// Full path of a program, empty when it is not on this machine. Names: "DevUz", "Import" and
// "Tovrain" (beside the Morvex program), "calc" (the desktop's calculator), "open" (the desktop's
// opener of documents, xdg-open).
QString LocateOutsideProgram(const QString &Name);
// Starts it detached; false when it could not be started.
bool StartOutsideProgram(const QString &Path, const QStringList &Arguments);

// Tests replace both; an empty function restores the real one.
using TProgramLocator = std::function<QString(const QString &Name)>;
using TProgramStarter = std::function<bool(const QString &Path, const QStringList &Arguments)>;
void SetProgramLocator(TProgramLocator Locator);
void SetProgramStarter(TProgramStarter Starter);
