#pragma once

// The diagnosis report (问题诊断): seven areas of analysis items run in the problem-only mode, so
// that each keeps only its problem sentences; an area, and within it an evaluation, is written only
// when it has something to say, numbered as written. On the page every evaluation is followed by
// the table (and chart) of the figures behind it, hidden behind its "原因解释" button; a document
// or presentation gets the headings and paragraphs only.

#include "report/report_run.h"

// Writes the areas after the title the pipeline has written. With no problem at all the report is
// its title alone, and the run's notice says "未发现问题。".
void WriteDiagnosisReport(TReportRun &Run);

// Makes WriteDiagnosisReport the pipeline's writer of 问题诊断.
void RegisterDiagnosisReport();
