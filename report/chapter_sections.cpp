/*
 * Turns tables of sections and flat lists of steps into report output. The small factories wrap a
 * chart, table or text in a closure that does nothing until a run calls it.
 * RegisterStandardSections files sections under a chapter code, and WriteStandardSection writes
 * one as heading, paragraph and exhibits, while RunSteps plays a list in order. Both run exhibits
 * and steps through WriteLeavingOutGaps, so one that lacks a figure does not stop the rest.
 */
#include "report/chapter_sections.h"

#include "report/chapter_frame.h"
#include "report/missing_figures.h"

TSectionExhibit SectionChart(TReportChart Chart)
{
    return [Chart](TReportRun &Run, const QString &) { AddSectionChart(Run, DrawReportChart(Chart)); };
}

TSectionExhibit SectionTable(void (*Build)())
{
    return TSectionExhibit([Build](TReportRun &, const QString &) { Build(); }, true);
}

TSectionExhibit SectionTable(TIncrementTable Table)
{
    return TSectionExhibit([Table](TReportRun &, const QString &) { BuildIncrementTable(Table); }, true);
}

TItemText FixedText(const QString &Text)
{
    return [Text](QString &Out, TAnalysisContext &) { Out = Text; };
}

void WriteStandardSection(TReportRun &Run, const TStandardSection &Section, int EntryIndex, int SectionNumber)
{
    // Asked before the heading goes out, so a section that declines leaves nothing on the page.
    if (Section.Written && !Section.Written(Run)) {
        LeaveOutSection(Run);
        return;
    }
    WriteSectionHeading(Run, SectionNumber, Run.State.ChapterOrder.Titles.value(EntryIndex));
    QString paragraph;
    std::optional<TStatementGap> paragraphGap;
    try {
        paragraph = JoinItemTexts(Section.Texts, Run.Context);
    } catch (const TStatementGap &gap) {
        // Copied out of the handler because it is needed again below: for its line and, if no
        // table states anything, to be thrown.
        paragraphGap = gap;
    }
    QString lastLine;
    if (paragraphGap) {
        // A paragraph left out takes with it the exhibits that may show what its items chose; the
        // fixed tables after it stand, each period's figures beside the others. Without one stated
        // the whole section is left out for the paragraph's gap.
        lastLine = MissingFiguresLine(*paragraphGap);
        Run.Writer.AddParagraph(lastLine);
        // The count tells whether a fixed table stated something: 7 before and still 7 after means
        // none did, and the gap goes on to the caller; 8 keeps the section.
        const int statedBefore = PartsStated();
        for (const TSectionExhibit &exhibit : Section.Exhibits)
            if (exhibit.FixedTable)
                WriteLeavingOutGaps(Run, [&](TReportRun &R) { exhibit(R, paragraph); }, &lastLine);
        if (PartsStated() == statedBefore)
            throw *paragraphGap;
        return;
    }
    Run.Writer.AddParagraph(paragraph);
    // Stated, the paragraph stands; an exhibit after it that reads a figure the database does not
    // hold is left out alone.
    for (const TSectionExhibit &exhibit : Section.Exhibits)
        WriteLeavingOutGaps(Run, [&](TReportRun &R) { exhibit(R, paragraph); }, &lastLine);
}

void RegisterStandardSections(int Code, const QList<TStandardSection> &Sections)
{
    QHash<int, TSectionWriter> &writers = reportParts().Sections[Code];
    // Registering a code again replaces its sections; of two with the same Index the later one
    // stays.
    writers.clear();
    // Each closure holds its own copy of the section, so the list passed in need not outlive this
    // call.
    for (const TStandardSection &section : Sections)
        writers[section.Index] = [section](TReportRun &Run, int EntryIndex, int SectionNumber) {
            WriteStandardSection(Run, section, EntryIndex, SectionNumber);
        };
}

TReportStep StepHeading2(const QString &Text)
{
    return [Text](TReportRun &Run) { Run.Writer.AddHeading2(Text); };
}

TReportStep StepHeading3(const QString &Text)
{
    return [Text](TReportRun &Run) { Run.Writer.AddHeading3(Text); };
}

TReportStep StepParagraph(const QList<TItemText> &Items)
{
    return [Items](TReportRun &Run) { Run.Writer.AddParagraph(JoinItemTexts(Items, Run.Context)); };
}

TReportStep StepChart(TReportChart Chart)
{
    return [Chart](TReportRun &Run) { AddSectionChart(Run, DrawReportChart(Chart)); };
}

TReportStep StepTable(void (*Build)())
{
    return [Build](TReportRun &) { Build(); };
}

TReportStep StepTable(void (*Write)(TAnalysisContext &Context))
{
    return [Write](TReportRun &Run) { Write(Run.Context); };
}

void RunSteps(TReportRun &Run, const QList<TReportStep> &Steps)
{
    QString lastLine;
    for (const TReportStep &step : Steps)
        WriteLeavingOutGaps(Run, step, &lastLine);
}
