#pragma once

// The programs the main window starts and never waits for: the import program DevUz and the two
// outside importers beside Morvex, the desktop's calculator, and the opener of the help file.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// Full path of a program, empty when it is not on this machine. Names: "DevUz", "Import" and
// "Tovrain" (beside the Morvex program), "calc" (the desktop's calculator), "open" (the desktop's
// opener of documents, xdg-open).
QString LocateOutsideProgram(const QString &Name);
// How a started program's texts are chosen: by the user's locale, or in Chinese like Morvex.
enum class TProgramLocale { Inherited, Chinese };
// Starts it detached; false when it could not be started. Its texts are asked for in Chinese;
// with TProgramLocale::Chinese it also runs in a Chinese locale (ChineseLocaleEnvironment).
bool StartOutsideProgram(const QString &Path, const QStringList &Arguments,
                         TProgramLocale Locale = TProgramLocale::Inherited);

// The environment for a program that is to speak Chinese: a Chinese locale the user set (LC_ALL,
// else LC_MESSAGES, else LANG) stays; any other gives way to zh_CN.UTF-8 (LANG and LC_ALL).
// LANGUAGE asks for Chinese texts.
QProcessEnvironment ChineseLocaleEnvironment(QProcessEnvironment Environment);

// Tests replace both; an empty function restores the real one.
using TProgramLocator = std::function<QString(const QString &Name)>;
using TProgramStarter = std::function<bool(const QString &Path, const QStringList &Arguments)>;
void SetProgramLocator(TProgramLocator Locator);
void SetProgramStarter(TProgramStarter Starter);
