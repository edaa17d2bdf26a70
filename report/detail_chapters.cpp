/*
 * Writes three chapters from the detail-item and DuPont analyses. The revenue and gross-margin
 * writers each put out a chapter heading and two sections in one call: they set the labels, reset
 * the company's item choice and run WriteDetailSection over two tables, with the gross-margin flag
 * off or on. Each call of the DuPont writer puts out just the part that the entry's section index
 * names. Detail failures become sentences here, whereas a missing DuPont ratio is thrown as a gap
 * for the caller to handle.
 */
#include "report/detail_chapters.h"

#include "detail/detail_analysis.h"
#include "detail/dupont.h"
#include "detail/dupont_texts.h"
#include "report/chapter_frame.h"
#include "report/missing_figures.h"
#include "shell/data_module.h"

#include <QLoggingCategory>

#include <cmath>
#include <initializer_list>

Q_LOGGING_CATEGORY(lcDetailChapters, "morvex.report.detail", QtInfoMsg)

namespace {

// Only the company's "p" items of the profit breakdown are to be analysed; other companies'
// choices stay as they are.
void ResetRevenueItemChoice(const QString &CorpCode)
{
    // The order matters: the first statement overwrites the mark on every row of the company, the
    // second then sets "a" on the rows whose code begins with p. The other way round, the marks
    // just set would be overwritten.
    Tdm::ExecSQL(QStringLiteral("update db_lirf_list set Fd_checked = ? where fd_comcode = ?"), {QString(""), CorpCode});
    Tdm::ExecSQL(QStringLiteral("update db_lirf_list set Fd_checked = ? where fd_comcode = ? and fd_code like ?"),
                 {QStringLiteral("a"), CorpCode, QStringLiteral("p%")});
}

} // namespace

void WriteDetailSection(TReportRun &Run, const QString &ListTable, bool GrossMarginMode)
{
    const TDetailRun detail{Run.Writer, Run.Context, Run.State.AnalysisLevel, GrossMarginMode,
                            Run.IndicatorReportState};
    TDetailOutcome outcome = TDetailOutcome::Analysed;
    try {
        outcome = AnalyseDetailTable(ListTable, detail);
    } catch (const std::exception &e) {
        // The exception's own text goes to the log alone; the reader gets a fixed sentence, and
        // returning normally lets the chapter carry on with its next section.
        qCWarning(lcDetailChapters) << ListTable << QString::fromUtf8(e.what());
        Run.Writer.AddParagraph(QStringLiteral("明细项目分析未能完成。"));
        return;
    }
    const TAnalysisContext &ctx = Run.Context;
    switch (outcome) {
    case TDetailOutcome::Analysed:
        break;
    case TDetailOutcome::NothingChosen:
        Run.Writer.AddParagraph(QStringLiteral("没有选定要分析的明细项目。"));
        break;
    case TDetailOutcome::NoFigures: {
        // With labels "2023年" and "2022年" the sentence ends "在2023年和2022年都没有数据。"; without a
        // comparison period, or with an empty label for it, it ends "在2023年没有数据。".
        QString periods = ctx.PeriodLabels[0];
        if (ctx.ComparePeriodCount > 0 && !ctx.PeriodLabels[1].isEmpty())
            periods += QStringLiteral("和") + ctx.PeriodLabels[1] + u'都';
        Run.Writer.AddParagraph(QStringLiteral("选定要分析的明细项目在") + periods + QStringLiteral("没有数据。"));
        break;
    }
    }
}

namespace {

// A hidden DuPont analysis of period k of the run.
void LoadPeriod(TDuPontAnalysis &Analysis, const TReportRun &Run, int K)
{
    const TAnalysisContext &ctx = Run.Context;
    // K indexes PeriodColumns and PeriodYears alike: 0 is the analysis period, 1 the first
    // comparison period. Loading comes first, as the ratios are computed from what it loads.
    Analysis.LoadDuPontData({ctx.PeriodColumns[size_t(K)], QString()}, 1, Run.State.ReportCorpCode,
                            ctx.PeriodYears[size_t(K)]);
    Analysis.ComputeDuPontRatios(0);
    Analysis.ShowDuPontValues(1);
}

} // namespace

void WriteRevenueDetailChapter(TReportRun &Run, int &ChapterNo, int EntryIndex)
{
    RefreshPeriodLabels(TLabelForm::Flow, Run.AnalysisEntry, Run.CompareEntries, Run.Context);
    WriteChapterHeading(Run, ChapterNo, EntryIndex);
    // Has to come before the first WriteDetailSection, whose table db_lirf_list holds the marks
    // set here; the choice in db_shouru_list is not touched.
    ResetRevenueItemChoice(Run.Context.CurCorpCode);
    WriteSectionHeading(Run, 1, Run.Context.CurCorpName + QStringLiteral("及下属各单位收入分析"));
    WriteDetailSection(Run, QStringLiteral("db_lirf_list"), false);
    WriteSectionHeading(Run, 2, Run.Context.CurCorpName + QStringLiteral("收入明细分析"));
    WriteDetailSection(Run, QStringLiteral("db_shouru_list"), false);
}

void WriteGrossMarginDetailChapter(TReportRun &Run, int &ChapterNo, int EntryIndex)
{
    RefreshPeriodLabels(TLabelForm::Flow, Run.AnalysisEntry, Run.CompareEntries, Run.Context);
    WriteChapterHeading(Run, ChapterNo, EntryIndex);
    // The numbers follow SectionNo: at 0, the first entry of a chapter, the two sections are (一)
    // and (二).
    const int s = Run.State.SectionNo + 1;
    ResetRevenueItemChoice(Run.Context.CurCorpCode);
    WriteSectionHeading(Run, s, Run.Context.CurCorpName + QStringLiteral("及下属各单位毛利分析"));
    WriteDetailSection(Run, QStringLiteral("db_lirf_list"), true);
    WriteSectionHeading(Run, s + 1, Run.Context.CurCorpName + QStringLiteral("明细毛利分析"));
    WriteDetailSection(Run, QStringLiteral("db_shouru_list"), true);
}

void WriteDuPontChapter(TReportRun &Run, int &ChapterNo, int EntryIndex)
{
    TDuPontAnalysis current(Run.Context);
    TDuPontAnalysis previous(Run.Context);
    // A box over a figure the database does not hold reads N/A, and so does every ratio built on
    // it; the diagram is drawn with the others and says below what is missing. A text that
    // compares a ratio without a figure is left out with that line.
    LoadPeriod(current, Run, 0);
    LoadPeriod(previous, Run, 1);
    // The section index picks which part is written, the number only what its heading says: with
    // SectionNo 4 and one section left out before it, the heading reads (三).
    const int section = Run.State.ChapterOrder.Sections.value(EntryIndex);
    const int number = Run.State.SectionNo - Run.LeftOutSections;
    const QString title = Run.State.ChapterOrder.Titles.value(EntryIndex);
    // The text of a section, or the gap that leaves it out: Fields are the ratios it compares.
    const auto writeText = [&](std::initializer_list<double TDuPontAnalysis::*> Fields,
                               void (*Text)(const TDuPontAnalysis &, const TDuPontAnalysis &, QString &,
                                            const TAnalysisContext &)) {
        WriteSectionHeading(Run, number, title);
        // The current period is checked before the previous one. A NaN throws only if slot 0 holds
        // a gap to report, and then the first one recorded; a NaN without a gap goes on to the
        // text function.
        for (const TDuPontAnalysis *analysis : {&current, &previous})
            for (double TDuPontAnalysis::*field : Fields)
                if (std::isnan(analysis->*field) && !analysis->DiagramGaps.value(0).isEmpty())
                    throw analysis->DiagramGaps.value(0).first();
        QString text;
        Text(current, previous, text, Run.Context);
        Run.Writer.AddParagraph(text);
    };
    // Only section 0 advances ChapterNo, through WriteChapterHeading; an index above 4 writes
    // nothing.
    switch (section) {
    case 0:
        WriteChapterHeading(Run, ChapterNo, EntryIndex);
        break;
    case 1: {
        if (Run.Context.ChartEnabled[88] != u"A")
            break;
        WriteSectionHeading(Run, number, title);
        AddSectionChart(Run, current.DiagramPicture());
        if (const QString lines = MissingFiguresLines(current.DiagramGaps.value(0)); !lines.isEmpty())
            Run.Writer.AddParagraph(lines);
        break;
    }
    case 2:
        writeText({&TDuPontAnalysis::NetMargin, &TDuPontAnalysis::AssetTurnover, &TDuPontAnalysis::AssetReturn},
                  DuPontAssetReturnText);
        break;
    case 3:
        writeText({&TDuPontAnalysis::AverageLiabilities, &TDuPontAnalysis::AverageAssets,
                   &TDuPontAnalysis::EquityMultiplier},
                  DuPontEquityMultiplierText);
        break;
    case 4:
        writeText({&TDuPontAnalysis::AssetReturn, &TDuPontAnalysis::EquityMultiplier, &TDuPontAnalysis::EquityReturn},
                  DuPontEquityReturnText);
        break;
    default:
        break;
    }
}

void RegisterDetailChapters()
{
    TReportParts &parts = reportParts();
    parts.Chapters[2] = WriteRevenueDetailChapter;
    parts.Chapters[4] = WriteGrossMarginDetailChapter;
    parts.Chapters[14] = WriteDuPontChapter;
}
