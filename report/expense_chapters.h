#pragma once

// The chapters on the period expenses: 15 期间费用 (selling, administrative and financial
// expenses, each with its standard part, its breakdown by member unit and its detail table) and
// 16 自定义费用 (the user-defined expense items). No built-in template lists them; a user's own
// template does.

#include "report/report_run.h"

#include <QImage>

#include <functional>

// The standard charts of the three expenses (t010 selling, t009 administrative, t011 financial),
// drawn by the chart host, which only the report's forms reach; each gives its picture or a null
// one.
struct TExpenseCharts {
    std::function<QImage()> Selling;
    std::function<QImage()> Admin;
    std::function<QImage()> Financial;
};

// Section 1 selling, 2 administrative, 3 financial expenses of chapter 15.
void WritePeriodExpenseSection(TReportRun &Run, int EntryIndex, int SectionNumber, int Section);
void WriteCustomExpenseChapter(TReportRun &Run, int &ChapterNo, int EntryIndex);

// Chapter 15's sections and chapter 16 in the report's parts.
void RegisterExpenseChapters(TExpenseCharts Charts);
