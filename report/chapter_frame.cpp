/*
 * Drives the chapter-by-chapter writing of a report and holds the helpers chapters share for
 * numerals, headings and period labels. WalkChapterOrder steps through the template entries,
 * derives the section number from runs of equal codes, and sends each entry it can write to the
 * chapter's own writer or to the standard frame, which looks up a section writer. Chapter and
 * section numbers live in the run's state, as does the order the writers index into, so entries
 * must be handled in sequence. Codes without a writer are collected and returned to the caller.
 */
#include "report/chapter_frame.h"

#include "output/report_output.h"
#include "report/missing_figures.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

namespace {

const char *const DigitNames[10] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};

// The character must be a decimal digit, since digitValue gives -1 for others and would index
// before the table. The callers pass characters of a non-negative number.
QString Digit(QChar c)
{
    return QString::fromUtf8(DigitNames[c.digitValue()]);
}

// The month of a panel entry "YYYY年MM月": the two characters after the year and "年".
int EntryMonth(const QString &Entry)
{
    bool ok = false;
    // Trimming accepts a month padded with a blank, so "2023年 3月" gives 3. An unpadded "2023年3月"
    // yields "3月", which is no number, and throws.
    const int month = Entry.mid(5, 2).trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument("period entry without a month: " + Entry.toStdString());
    return month;
}

// Drops the leading zero by going through the number: "2023年09月" becomes "2023年1-9月".
QString CumulativeLabel(const QString &Entry)
{
    return Entry.left(4) + QStringLiteral("年1-") + QString::number(EntryMonth(Entry)) + u'月';
}

} // namespace

// Covers 1 to 999; zero, negative numbers and anything from 1000 up give an empty string. Ten to
// nineteen drop the leading 一, so 15 is 十五, while 25 is 二十五 and 110 is 一百一十.
QString NumberToChineseNumeral(int N)
{
    if (N < 0)
        return QString();
    const QString d = QString::number(N);
    QString text;
    if (d.size() == 1) {
        text = d == u"0" ? QString() : Digit(d.at(0));
    } else if (d.size() == 2) {
        const QString tens = d.at(0) == u'1' ? QStringLiteral("十") : Digit(d.at(0)) + QStringLiteral("十");
        const QString units = d.at(1) == u'0' ? QString() : Digit(d.at(1));
        text = tens + units;
    } else if (d.size() == 3) {
        // A zero in the tens is written as 零, so 105 gives 一百零五. For 100 this yields 一百零, and the
        // trailing 零 is cut off at the end.
        const QString hundreds = Digit(d.at(0)) + QStringLiteral("百");
        const QString tens = d.at(1) == u'0' ? QStringLiteral("零") : Digit(d.at(1)) + QStringLiteral("十");
        const QString units = d.at(2) == u'0' ? QString() : Digit(d.at(2));
        text = hundreds + tens + units;
    } else {
        return QString();
    }
    for (int pass = 0; pass < 2; ++pass)
        text.replace(QStringLiteral("零零"), QStringLiteral("零"));
    if (text == u"零")
        return QString();
    if (text.endsWith(u'零'))
        text.chop(1);
    return text;
}

const TChapterInfo *ChapterInfo(int Code)
{
    // Looked up by position, not by the stored code, so the rows must stay in code order without
    // holes: code 5 is read from index 4.
    static const std::array<TChapterInfo, 16> chapters{{
        {1, QStringLiteral("正在生成实现利润分析..."), TLabelForm::Flow},
        {2, QString(), TLabelForm::Flow},
        {3, QStringLiteral("正在生成成本费用分析..."), TLabelForm::Flow},
        {4, QString(), TLabelForm::Flow},
        {5, QStringLiteral("正在生成资产结构分析..."), TLabelForm::Plain},
        {6, QStringLiteral("正在生成资本结构分析..."), TLabelForm::Plain},
        {7, QStringLiteral("正在生成偿债能力分析..."), TLabelForm::Plain},
        {8, QStringLiteral("正在生成盈利能力分析..."), TLabelForm::Flow},
        {9, QStringLiteral("正在生成营运能力分析..."), TLabelForm::Flow},
        {10, QStringLiteral("正在生成发展能力分析..."), TLabelForm::Flow},
        {11, QStringLiteral("正在生成经营协调分析..."), TLabelForm::Plain},
        {12, QStringLiteral("正在生成经营风险分析..."), TLabelForm::Flow},
        {13, QStringLiteral("正在生成现金流量分析..."), TLabelForm::Flow},
        {14, QStringLiteral("正在生成杜邦分析..."), TLabelForm::None},
        {15, QString(), TLabelForm::Flow},
        {16, QString(), TLabelForm::Flow},
    }};
    if (Code < 1 || Code > 16)
        return nullptr;
    return &chapters[size_t(Code - 1)];
}

void RefreshPeriodLabels(TLabelForm Form, const QString &AnalysisEntry, const QStringList &CompareEntries,
                         TAnalysisContext &Context)
{
    if (Form == TLabelForm::None)
        return;
    // Entries beyond the context's capacity are ignored. With fewer entries than periods, the
    // years and labels past n keep their former values, and PeriodYears[0] is not touched here at
    // all.
    const int n = std::min(int(CompareEntries.size()), TAnalysisContext::MaxComparePeriods);
    for (int k = 1; k <= n; ++k)
        Context.PeriodYears[size_t(k)] = CompareEntries.at(k - 1).left(4);
    // Balance-sheet chapters use the plain form, as their figures belong to a date and not to a
    // span of months; flow chapters get the "1-9月" form when the report is cumulative.
    const bool cumulative = Form == TLabelForm::Flow && Context.CumulativeMode;
    const auto label = [&](const QString &entry) { return cumulative ? CumulativeLabel(entry) : entry; };
    Context.PeriodLabels[0] = label(AnalysisEntry);
    for (int k = 1; k <= n; ++k)
        Context.PeriodLabels[size_t(k)] = label(CompareEntries.at(k - 1));
}

void SweepProgress(ReportProgress &Progress, const QString &Hint, int Range)
{
    Progress.ShowProgress(Hint, 0, Range, 0);
    // The lower bound of 1 keeps the loop moving when Range is below 10. With Range 95 the step is
    // 9 and the positions run 0, 9 … 90, so the last one can fall short of Range.
    const int step = std::max(1, Range / 10);
    for (int position = 0; position <= Range; position += step)
        Progress.SetProgressPosition(position);
}

void WriteChapterHeading(TReportRun &Run, int &ChapterNo, int EntryIndex)
{
    Run.Writer.AddHeading1(NumberToChineseNumeral(ChapterNo) + QStringLiteral("、")
                           + Run.State.ChapterOrder.Titles.value(EntryIndex));
    // Changes the caller's counter, so the next chapter heading takes the following numeral.
    ++ChapterNo;
}

void WriteSectionHeading(TReportRun &Run, int SectionNumber, const QString &Title)
{
    Run.Writer.AddHeading2(u'(' + NumberToChineseNumeral(SectionNumber) + u')' + Title);
}

void WriteSectionParagraph(TReportRun &Run, const QStringList &Texts)
{
    Run.Writer.AddParagraph(Texts.join(QString()));
}

void AddSectionChart(TReportRun &Run, const QImage &Picture)
{
    Run.Writer.AddChart(Picture);
}

void LeaveOutSection(TReportRun &Run)
{
    // Later headings subtract this count, which closes the hole in the numbering; the walk sets it
    // back to 0 when a new chapter begins.
    ++Run.LeftOutSections;
}

bool ChapterHasWriter(int Code)
{
    const TReportParts &parts = reportParts();
    return parts.Chapters.value(Code) || !parts.Sections.value(Code).isEmpty();
}

void WriteStandardChapterEntry(TReportRun &Run, int &ChapterNo, int EntryIndex)
{
    const TNewCiXu &order = Run.State.ChapterOrder;
    const int code = order.Codes.value(EntryIndex);
    const TChapterInfo *info = ChapterInfo(code);
    // Done before the section test, so the labels are fresh for the heading entry and for every
    // section. An unknown code leaves them as they are.
    RefreshPeriodLabels(info ? info->Form : TLabelForm::None, Run.AnalysisEntry, Run.CompareEntries, Run.Context);
    const int sectionNumber = Run.State.SectionNo - Run.LeftOutSections;
    const int section = order.Sections.value(EntryIndex);
    if (section == 0) {
        WriteChapterHeading(Run, ChapterNo, EntryIndex);
        return;
    }
    const TReportParts &parts = reportParts();
    const auto chapter = parts.Sections.constFind(code);
    if (chapter == parts.Sections.constEnd())
        return;
    const auto writer = chapter->constFind(section);
    // A missing or empty section writer is passed over in silence; sectionNumber was worked out
    // before the call, so a section that leaves itself out shifts just the ones after it.
    if (writer != chapter->constEnd() && *writer)
        (*writer)(Run, EntryIndex, sectionNumber);
}

void WriteChapterEntry(TReportRun &Run, int &ChapterNo, int EntryIndex)
{
    const int code = Run.State.ChapterOrder.Codes.value(EntryIndex);
    if (!ChapterInfo(code) || !ChapterHasWriter(code))
        return;
    // A chapter's own writer takes precedence, even if section writers are registered under the
    // same code.
    const TChapterWriter own = reportParts().Chapters.value(code);
    if (own)
        own(Run, ChapterNo, EntryIndex);
    else
        WriteStandardChapterEntry(Run, ChapterNo, EntryIndex);
}

QStringList WalkChapterOrder(TReportRun &Run)
{
    // A copy: a chapter writer may not change the walk under it.
    const TNewCiXu order = Run.State.ChapterOrder;
    QStringList leftOut;
    // Starts at -1 because the first entry is compared with itself below and so takes the +1
    // branch to reach 0. Codes 5, 5, 5, 7 then give section numbers 0, 1, 2, 0.
    Run.State.SectionNo = -1;
    Run.Progress.ShowProgress(QStringLiteral("正在生成报告，请等待..."), 0, order.Count(), 0);
    // The entries of one code in a row are one chapter, which says what is missing once.
    std::optional<TChapterLines> chapter;
    for (int s = 0; s < order.Count(); ++s) {
        const int code = order.Codes.at(s);
        const int previous = order.Codes.at(s > 0 ? s - 1 : s);
        Run.State.SectionNo = code == previous ? Run.State.SectionNo + 1 : 0;
        // A change of code closes the earlier chapter before the new one is set up, so its closing
        // work is done while the object still exists.
        if (Run.State.SectionNo == 0) {
            if (chapter)
                chapter->Finish();
            Run.LeftOutSections = 0;
            chapter.emplace(Run);
        }
        Run.Progress.SetProgressPosition(s);
        const TChapterInfo *info = ChapterInfo(code);
        // A code outside the chapter table is skipped without being reported, whereas a known code
        // without a writer has its title listed once, however many entries share it.
        if (!info)
            continue;
        if (!ChapterHasWriter(code)) {
            if (!leftOut.contains(order.Titles.at(s)))
                leftOut << order.Titles.at(s);
            continue;
        }
        if (!info->Hint.isEmpty())
            Run.Progress.SetProgressHint(info->Hint);
        // An entry that reads a figure the database does not hold is left out with a line saying
        // so; the entries after it are written.
        chapter->Section([s](TReportRun &R) {
            WriteLeavingOutGaps(R, [s](TReportRun &E) { WriteChapterEntry(E, E.State.ChapterNo, s); });
        });
    }
    // The last chapter has no change of code after it to close it. With an empty order no chapter
    // was ever set up, hence the test.
    if (chapter)
        chapter->Finish();
    return leftOut;
}
