#pragma once

// The view report (视图报告): for every analysis module the user may read, a numbered heading
// and the module's standard charts, and at the end the DuPont diagram. No text.

#include "report/report_run.h"

void WriteViewReport(TReportRun &Run);

// The view report in the report's parts.
void RegisterViewReport();
