#include "app_globals.h"

#include "platform/home_folder.h"
#include "platform/ini_file.h"

QString SetupFilePath;
bool ZP3ImportEdition = false;
bool BankBatchEdition = false;
bool AllEditionsShown = false;

QString ProductTitle()
{
    return QStringLiteral("Morvex 企业财务分析系统");
}

void InitProgramGlobals()
{
    SetupFilePath = platform::setupFilePath();
    // setup.scf [edition] import = zp3 or bank turns on the batch importer of that edition.
    const QString import =
        platform::IniFile(SetupFilePath).readString(QStringLiteral("edition"), QStringLiteral("import")).trimmed();
    ZP3ImportEdition = import.compare(QLatin1String("zp3"), Qt::CaseInsensitive) == 0;
    BankBatchEdition = import.compare(QLatin1String("bank"), Qt::CaseInsensitive) == 0;
    // [edition] all = 1 shows every menu entry an edition hides, so each built form can be tried.
    AllEditionsShown =
        platform::IniFile(SetupFilePath).readString(QStringLiteral("edition"), QStringLiteral("all")).trimmed() == QLatin1String("1");
}
