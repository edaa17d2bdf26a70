#pragma once

// The single-period report: up to eight short chapters on the analysis period alone, from the
// conclusion drivers and the analysis items that need no earlier period; no tables, no charts.
// No control of the main window starts it.

#include "report/report_run.h"

#include <QString>

// Code "1".."8" writes that chapter alone and leaves ChapterNo; any other number writes all eight
// from chapter 1 on, numbered from ChapterNo, which ends eight higher. Headings are second-level.
// std::invalid_argument for a code that is not a number.
void WriteSinglePeriodReport(TReportRun &Run, const QString &Code);
