#pragma once

// The detailed text report: a fixed outline of eleven chapters with numbered sub-headings
// ("    2.营业利润"), the paragraphs of the analysis items and the charts and tables of the chapter
// writers, each chapter written only for a user with its content right (1..11). No control of the
// main window starts it; its caller has begun the document.

#include "report/report_run.h"

#include <QString>

// Code "1".."11" writes that chapter alone (nothing without its right) and leaves ChapterNo; any
// other number writes every chapter from 1 on for which the user has the right, numbered from
// ChapterNo, which advances after each chapter written but the last. Chapter headings are
// second-level, sub-headings third-level. std::invalid_argument for a code that is not a number.
void WriteDetailedTextReport(TReportRun &Run, const QString &Code);
