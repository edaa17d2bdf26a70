#include "report/chapter_sections.h"

#include "report/chapter_frame.h"

TSectionExhibit SectionChart(TReportChart Chart)
{
    return [Chart](TReportRun &Run, const QString &) { AddSectionChart(Run, DrawReportChart(Chart)); };
}

TSectionExhibit SectionTable(void (*Build)())
{
    return [Build](TReportRun &, const QString &) { Build(); };
}

TSectionExhibit SectionTable(TIncrementTable Table)
{
    return [Table](TReportRun &, const QString &) { BuildIncrementTable(Table); };
}

TItemText FixedText(const QString &Text)
{
    return [Text](QString &Out, TAnalysisContext &) { Out = Text; };
}

void WriteStandardSection(TReportRun &Run, const TStandardSection &Section, int EntryIndex, int SectionNumber)
{
    if (Section.Written && !Section.Written(Run)) {
        LeaveOutSection(Run);
        return;
    }
    WriteSectionHeading(Run, SectionNumber, Run.State.ChapterOrder.Titles.value(EntryIndex));
    const QString paragraph = JoinItemTexts(Section.Texts, Run.Context);
    Run.Writer.AddParagraph(paragraph);
    for (const TSectionExhibit &exhibit : Section.Exhibits)
        exhibit(Run, paragraph);
}

void RegisterStandardSections(int Code, const QList<TStandardSection> &Sections)
{
    QHash<int, TSectionWriter> &writers = reportParts().Sections[Code];
    writers.clear();
    for (const TStandardSection &section : Sections)
        writers[section.Index] = [section](TReportRun &Run, int EntryIndex, int SectionNumber) {
            WriteStandardSection(Run, section, EntryIndex, SectionNumber);
        };
}
