/*
 * Holds the current office suite in the global Office, supplies the fixed values for the two
 * suites, and carries a TOffice to and from the settings file. It also maps a soft value to the
 * program that opens documents, which the installed test then looks for.
 */
#include "office_settings.h"

#include "platform/ini_file.h"

#include <QStandardPaths>

TOffice Office;

namespace {
const QString kSection = QStringLiteral("office");
}

// The values fill TOffice by position, so their order must stay Soft, Word, Excel, PowerPoint.
TOffice MicrosoftOfficeSuite()
{
    return {QStringLiteral("word"), QStringLiteral("word.application"), QStringLiteral("excel.application"),
            QStringLiteral("powerpoint.application")};
}

TOffice WpsOfficeSuite()
{
    return {QStringLiteral("wps"), QStringLiteral("wps.application"), QStringLiteral("et.application"),
            QStringLiteral("wpp.application")};
}

TOffice ReadOfficeSection(const QString &setupFile)
{
    const platform::IniFile ini(setupFile);
    return {ini.readString(kSection, QStringLiteral("soft")), ini.readString(kSection, QStringLiteral("word")),
            ini.readString(kSection, QStringLiteral("excel")), ini.readString(kSection, QStringLiteral("powerpoint"))};
}

// The chain stops at the first write that fails; the keys after it are not attempted.
bool WriteOfficeSection(const QString &setupFile, const TOffice &office)
{
    platform::IniFile ini(setupFile);
    return ini.writeString(kSection, QStringLiteral("soft"), office.Soft)
        && ini.writeString(kSection, QStringLiteral("word"), office.Word)
        && ini.writeString(kSection, QStringLiteral("excel"), office.Excel)
        && ini.writeString(kSection, QStringLiteral("powerpoint"), office.PowerPoint);
}

// Only the exact text "wps" selects WPS; "word", an empty value and anything else give xdg-open.
QString OfficeViewerProgram(const QString &soft)
{
    return soft == QLatin1String("wps") ? QStringLiteral("wps") : QStringLiteral("xdg-open");
}

// For "word" this asks whether xdg-open is on the PATH, not whether Microsoft Office is there.
bool OfficeSuiteInstalled(const QString &soft)
{
    return !QStandardPaths::findExecutable(OfficeViewerProgram(soft)).isEmpty();
}
