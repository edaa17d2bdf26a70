#pragma once

// The chapters written by the detail and DuPont analyses: 2 收入分析 (revenue of the company and
// its revenue detail items), 4 毛利分析 (their gross margins) and 14 杜邦分析 (the diagram of the
// analysis period and three paragraphs against the first comparison period).

#include "report/report_run.h"

void WriteRevenueDetailChapter(TReportRun &Run, int &ChapterNo, int EntryIndex);
void WriteGrossMarginDetailChapter(TReportRun &Run, int &ChapterNo, int EntryIndex);
void WriteDuPontChapter(TReportRun &Run, int &ChapterNo, int EntryIndex);

// Chapters 2, 4 and 14 in the report's parts.
void RegisterDetailChapters();
