#pragma once

// The chapters written by the detail and DuPont analyses: 2 收入分析 (revenue of the company and
// its revenue detail items), 4 毛利分析 (their gross margins) and 14 杜邦分析 (the diagram of the
// analysis period and three paragraphs against the first comparison period).

#include "report/report_run.h"

// The analysis of one detail table as a part of a section. A failing analysis (an unreadable
// selection rule, a database error) ends the part, which says so, and the chapter goes on; a
// table with nothing chosen says so too, and one whose chosen items have no figure in the
// current or the comparison period says that.
void WriteDetailSection(TReportRun &Run, const QString &ListTable, bool GrossMarginMode);

void WriteRevenueDetailChapter(TReportRun &Run, int &ChapterNo, int EntryIndex);
void WriteGrossMarginDetailChapter(TReportRun &Run, int &ChapterNo, int EntryIndex);
void WriteDuPontChapter(TReportRun &Run, int &ChapterNo, int EntryIndex);

// Chapters 2, 4 and 14 in the report's parts.
void RegisterDetailChapters();
