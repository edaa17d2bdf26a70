#pragma once

// The sections of the chapters written by the standard frame, as tables: per section index the
// analysis items whose texts make its paragraph, the exhibits that follow it in order, and the
// condition under which the entry is written at all.

#include "exhibits/report_charts.h"
#include "report/item_frame.h"
#include "report/report_run.h"

#include <QList>
#include <QString>

#include <concepts>
#include <functional>
#include <type_traits>

// An exhibit after a section's paragraph; it sees the paragraph (a chart may depend on its text).
struct TSectionExhibit {
    template <class F>
        requires(!std::same_as<std::decay_t<F>, TSectionExhibit>)
    TSectionExhibit(F Write, bool FixedTable = false) : Write(std::move(Write)), FixedTable(FixedTable)
    {
    }
    void operator()(TReportRun &Run, const QString &Paragraph) const { Write(Run, Paragraph); }

    std::function<void(TReportRun &Run, const QString &Paragraph)> Write;
    // A table of fixed items, which shows nothing the paragraph's items chose: it stands also where
    // the paragraph is left out.
    bool FixedTable = false;
};

// The chart drawn and handed to the writer in its place among the pictures: a chart that is off or
// draws nothing takes its picture number on the page and adds no picture.
TSectionExhibit SectionChart(TReportChart Chart);
// A standard table, which writes itself when it is switched on (a fixed table).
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
// A paragraph that reads a figure the database does not hold is left out with a line saying what is
// missing, and so are the exhibits after it but its fixed tables, which are written (a compared
// period's cells without the figure read N/A); with no table stated the section is left out whole.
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
