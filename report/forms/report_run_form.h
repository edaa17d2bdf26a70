#pragma once

#include "report/expense_chapters.h"
#include "report/report_pipeline.h"

class MainWindow;

// The report request as the main window's panel shows it.
ReportRequest ReportRequestFromWindow(MainWindow &Window, const QString &Entry);

// Registers the report run behind 分析预览, 导出Word and 导出PPT, and keeps the writers' report
// modes in step with the report-kind buttons. Called before the main window is created.
void RegisterReportForms();

// The standard expense charts of chapter 15 as the chart host draws them.
TExpenseCharts HostExpenseCharts();
