#pragma once

// The four-abilities report (四大能力): five fixed chapters — realised profit, profitability,
// solvency, operating capability and development capability — each an indicator table, the texts
// of a few analysis items and in two chapters a chart. No template, no content rights.

#include "report/report_run.h"

// Writes the five chapters after the title the pipeline has written; chapters are numbered 一 to
// 五 whatever ChapterNo holds.
void WriteFourAbilitiesReport(TReportRun &Run);

// Makes WriteFourAbilitiesReport the pipeline's writer of 四大能力.
void RegisterFourAbilitiesReport();
