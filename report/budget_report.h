#pragma once

// The budget report of the main statements (主表预算): six chapters (实现利润, 收入分析, 成本费用,
// 资产, 负债, 所有者权益), each section a budget sentence, a chart and, where it has them, budget
// tables. The page and the Word/PowerPoint documents are twins; the documents write every heading
// one level lower.

#include "report/report_run.h"

void WriteBudgetReport(TReportRun &Run);

// The report as the run's 主表预算 writer.
void RegisterBudgetReport();
