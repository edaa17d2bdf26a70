#include "app_globals.h"

#include "platform/home_folder.h"

QString SetupFilePath;
bool ZP3ImportEdition = false;
bool BankBatchEdition = false;

QString ProductTitle()
{
    return QStringLiteral("Morvex 企业财务分析系统");
}

void InitProgramGlobals()
{
    ZP3ImportEdition = false;
    BankBatchEdition = false;
    SetupFilePath = platform::setupFilePath();
}
