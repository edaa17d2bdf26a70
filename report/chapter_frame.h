#pragma once

// What every chapter writer shares: the Chinese numerals of headings, the chapter and section
// headings, the period labels each chapter refreshes before it writes, pictures in their order,
// and the standard handling of one template entry.

#include "report/report_run.h"

#include <QImage>
#include <QString>
#include <QStringList>

// The Chinese numeral of 0..999 for headings ("一", "十", "十二", "一百零五", "一百一十"); empty for
// 0 and for four or more digits (and for negative numbers).
QString NumberToChineseNumeral(int N);

// How a chapter labels its periods: the panel's entries as they are (balance-sheet chapters), in
// the cumulative form "YYYY年1-M月" in cumulative mode (chapters on flows), or not at all.
enum class TLabelForm { None, Plain, Flow };

struct TChapterInfo {
    int Code = 0;
    QString Hint; // progress hint shown before the chapter; empty: the previous hint stays
    TLabelForm Form = TLabelForm::None;
};

// The chapter of a code 1..16; nullptr for any other code.
const TChapterInfo *ChapterInfo(int Code);

// Period labels and years of the comparison periods from the panel's entries: up to five
// comparison entries set PeriodYears[k] and PeriodLabels[k]; PeriodLabels[0] is the analysis
// entry; in the flow form in cumulative mode each label becomes year + "年1-" + month + "月".
// Entry 0 of PeriodYears, PeriodColumns and ComparePeriodCount are left alone.
// std::invalid_argument when a cumulative label is built from an entry without a month.
void RefreshPeriodLabels(TLabelForm Form, const QString &AnalysisEntry, const QStringList &CompareEntries,
                         TAnalysisContext &Context);

// The progress window for a part of a whole report: Hint, range 0..Range, the bar swept through.
void SweepProgress(ReportProgress &Progress, const QString &Hint, int Range);

// Numeral of ChapterNo + "、" + the entry's title as heading 1; ChapterNo advances.
void WriteChapterHeading(TReportRun &Run, int &ChapterNo, int EntryIndex);
// "(" + numeral of SectionNumber + ")" + Title as heading 2.
void WriteSectionHeading(TReportRun &Run, int SectionNumber, const QString &Title);
// The section's texts joined into one paragraph (an empty join still writes the paragraph).
void WriteSectionParagraph(TReportRun &Run, const QStringList &Texts);
// One chart call of a section, in its place in the order of pictures.
void AddSectionChart(TReportRun &Run, const QImage &Picture);
// A section writer that leaves its entry out (writes nothing, not even its heading) says so: the
// sections after it in the same chapter close up their numbers.
void LeaveOutSection(TReportRun &Run);

// Whether a chapter code has a writer: an own chapter writer or section writers of the frame.
bool ChapterHasWriter(int Code);

// The standard handling of one entry: refresh the labels in the chapter's form, take the section
// number from SectionNo (less the sections left out before it), write the chapter heading for
// section index 0, else the chapter's section writer for the entry's index (nothing when the
// chapter has none for it).
void WriteStandardChapterEntry(TReportRun &Run, int &ChapterNo, int EntryIndex);

// The chapter writer of the entry's code: the one registered for it, else the standard frame.
// Codes outside 1..16 and codes without a writer (ChapterHasWriter) write nothing.
void WriteChapterEntry(TReportRun &Run, int &ChapterNo, int EntryIndex);

// Walks the run's ChapterOrder: SectionNo per entry (0 for the first of a run of entries of one
// code, one more for each following one), the progress ("正在生成报告，请等待...", position per
// entry, the chapter's hint) and the chapter writer of each entry. Entries of a chapter code
// without a writer are skipped (no heading, no number used); their titles come back, each once,
// in template order. The entries of one code in a row are one chapter (TChapterLines): a section
// keeps its heading whatever it leaves out, and a missing line is said once in it.
QStringList WalkChapterOrder(TReportRun &Run);
