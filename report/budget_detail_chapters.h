#pragma once

// The budget-detail chapters (收入, 成本, 销售费用, 管理费用, 财务费用, 自定义费用 预算分析): one
// chapter of the run's BudgetReportKind "1".."6", or all six for "100", each a numbered heading
// and the detail budget report of its item lists.

#include "report/report_run.h"

void WriteBudgetDetailReport(TReportRun &Run, const QString &Kind);
void WriteIncomeBudgetDetailChapter(TReportRun &Run);
void WriteCostBudgetDetailChapter(TReportRun &Run);

// The chapters as the run's budget-detail writer.
void RegisterBudgetDetailChapters();
