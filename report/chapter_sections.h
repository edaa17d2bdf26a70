#pragma once

// The sections of the chapters written by the standard frame, as tables: per section index the
// analysis items whose texts make its paragraph, the exhibits that follow it in order, and the
// condition under which the entry is written at all.

#include "exhibits/report_charts.h"
#include "report/item_frame.h"
#include "report/report_run.h"

#include <QList>
#include <QString>

#include <functional>

// An exhibit after a section's paragraph; it sees the paragraph (a chart may depend on its text).
using TSectionExhibit = std::function<void(TReportRun &Run, const QString &Paragraph)>;

// The chart drawn and handed to the writer in its place among the pictures: a chart that is off or
// draws nothing takes its picture number on the page and adds no picture.
TSectionExhibit SectionChart(TReportChart Chart);
// A standard table, which writes itself when it is switched on.
TSectionExhibit SectionTable(void (*Build)());
TSectionExhibit SectionTable(TIncrementTable Table);
// A fixed piece of text among the items of a paragraph.
TItemText FixedText(const QString &Text);

struct TStandardSection {
    int Index = 0;
    QList<TItemText> Texts;
    QList<TSectionExhibit> Exhibits;
    // Unset: always written. False: the entry writes nothing and the sections after it close up
    // their numbers.
    std::function<bool(const TReportRun &Run)> Written;
};

// Writes one section: heading "(" + numeral + ")" + the entry's title, the paragraph, the exhibits.
void WriteStandardSection(TReportRun &Run, const TStandardSection &Section, int EntryIndex, int SectionNumber);

// Makes the sections the section writers of chapter Code in reportParts().
void RegisterStandardSections(int Code, const QList<TStandardSection> &Sections);

// The reports of a fixed outline (四大能力, the detailed text report) as lists of steps, each one
// call of the writer or of an exhibit, in order.
using TReportStep = std::function<void(TReportRun &Run)>;
TReportStep StepHeading2(const QString &Text);
TReportStep StepHeading3(const QString &Text);
// The items' texts joined into one paragraph.
TReportStep StepParagraph(const QList<TItemText> &Items);
TReportStep StepChart(TReportChart Chart);
TReportStep StepTable(void (*Build)());
// An exhibit an analysis item writes itself (the cash-flow tables).
TReportStep StepTable(void (*Write)(TAnalysisContext &Context));
void RunSteps(TReportRun &Run, const QList<TReportStep> &Steps);
