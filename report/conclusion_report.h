#pragma once

// The conclusion report (结论报告): the short whole report of one numbered chapter per analysis
// module, each the conclusion paragraphs of a few analysis items, no tables or charts. Which
// modules appear follows the content rights 1..10 of the logged-in user.

#include "report/report_run.h"

#include <QString>

// The ten modules in the order written, 1..10; each is also the content right it needs.
struct TConclusionModule {
    int Number = 0;
    QString Title;        // heading after the numeral and "、"
    QString ProgressText; // shown while the module is written
    int ProgressRange = 100;
    bool FlowLabels = false; // cumulative period labels in cumulative mode
};
const QList<TConclusionModule> &ConclusionModules();

// The texts of module Number as its paragraphs (module 6 has two), each the join of its items'
// texts. Module 10 runs the cash-flow lead-ins first and gives no paragraph at all when they
// found a net flow of zero. Labels are those the context holds.
QStringList ConclusionModuleParagraphs(int Number, TAnalysisContext &Context = analysisContext());

// Writes the chapters after the title the pipeline has written: "100" (the pipeline's code) all
// ten modules in order, "1".."10" that module alone. The run's ChapterNo numbers the headings.
void WriteConclusionReport(TReportRun &Run, const QString &Code = QStringLiteral("100"));

// Makes WriteConclusionReport the pipeline's writer of 结论报告.
void RegisterConclusionReport();
