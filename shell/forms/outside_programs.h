#pragma once

// The programs the main window starts and never waits for: the import program DevUz and the two
// outside importers beside Morvex, the desktop's calculator, and the opener of the help file.

#include <QProcessEnvironment>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Full path of a program, empty when it is not on this machine. Names: "DevUz", "Import" and
// "Tovrain" (beside the Morvex program), "calc" (a calculator that speaks Chinese, below), "open"
// (the desktop's opener of documents, xdg-open).
QString LocateOutsideProgram(const QString &Name);

// The calculators that speak Chinese, in the order they are preferred: the program and its
// translation catalogue. One counts when both the program and its catalogue
// (Root/zh_CN/LC_MESSAGES/<catalogue>.mo) are there; a calculator without Chinese texts (xcalc)
// never does.
struct TChineseCalculator {
    QString Program;
    QString Catalogue;
};
const QList<TChineseCalculator> &ChineseCalculators();
QString LocateChineseCalculator(const std::function<QString(const QString &Program)> &FindExecutable,
                                const QString &LocaleRoot = QStringLiteral("/usr/share/locale"));
// How a started program's texts are chosen: by the user's locale, or in Chinese like Morvex.
enum class TProgramLocale { Inherited, Chinese };
// Starts it detached; false when it could not be started. Its texts are asked for in Chinese;
// with TProgramLocale::Chinese it also runs in a Chinese locale (ChineseLocaleEnvironment).
bool StartOutsideProgram(const QString &Path, const QStringList &Arguments,
                         TProgramLocale Locale = TProgramLocale::Inherited);

// The environment for a program that is to speak Chinese: a Chinese locale the user set (LC_ALL,
// else LC_MESSAGES, else LANG) stays when it is installed; any other gives way to zh_CN.UTF-8, or,
// when that is not installed either, to C.UTF-8 (LANG and LC_ALL), under which the C library still
// takes the texts LANGUAGE asks for; under a locale it lacks it would fall back to "C" and show
// the program's English. LANGUAGE asks for Chinese texts.
QProcessEnvironment ChineseLocaleEnvironment(QProcessEnvironment Environment,
                                             const std::function<bool(const QString &Locale)> &Installed = {});
// Whether the C library has this locale (the real test of ChineseLocaleEnvironment).
bool LocaleInstalled(const QString &Locale);

// Tests replace both; an empty function restores the real one.
using TProgramLocator = std::function<QString(const QString &Name)>;
using TProgramStarter = std::function<bool(const QString &Path, const QStringList &Arguments)>;
void SetProgramLocator(TProgramLocator Locator);
void SetProgramStarter(TProgramStarter Starter);
