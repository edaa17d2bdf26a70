#pragma once

// The chapter writers of the advisory reports (管理水平, 财务状况, 经营成果, 经营风险, 现金流量,
// 任意组合 and the single-module reports), registered in reportParts() for the template walk.
// Chapters 2, 4, 14, 15 and 16 are not among them: the walk skips their entries and names them.

#include "report/report_run.h"

void RegisterProfitChapter();                 // 1 实现利润
void RegisterCostChapter();                   // 3 成本费用
void RegisterAssetStructureChapter();         // 5 资产结构
void RegisterCapitalStructureChapter();       // 6 资本结构
void RegisterSolvencyChapter();               // 7 偿债能力
void RegisterProfitabilityChapter();          // 8 盈利能力
void RegisterTurnoverChapter();               // 9 营运能力
void RegisterGrowthChapter();                 // 10 发展能力
void RegisterCoordinationChapter();           // 11 经营协调
void RegisterRiskChapter();                   // 12 经营风险
void RegisterCashFlowChapter();               // 13 现金流量

// All of the above.
void RegisterAdvisoryChapters();
