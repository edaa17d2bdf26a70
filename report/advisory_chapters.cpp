/*
 * Puts the advisory chapter writers in place with one call, running their registration functions
 * in ascending order of chapter number.
 */
#include "report/advisory_chapters.h"

void RegisterAdvisoryChapters()
{
    RegisterProfitChapter();
    RegisterCostChapter();
    RegisterAssetStructureChapter();
    RegisterCapitalStructureChapter();
    RegisterSolvencyChapter();
    RegisterProfitabilityChapter();
    RegisterTurnoverChapter();
    RegisterGrowthChapter();
    RegisterCoordinationChapter();
    RegisterRiskChapter();
    RegisterCashFlowChapter();
}
