#pragma once

// One report run as its chapter writers, whole-report writers and analysis items see it, and the
// table of those writers that the pipeline dispatches to.

#include "report/report_kinds.h"
#include "report/report_progress.h"
#include "output/report_writer.h"
#include "analysis/analysis_context.h"
#include "platform/message_box.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

struct TReportOutput;

struct TReportRun {
    TReportWriter &Writer;
    TAnalysisContext &Context;
    TReportRunState &State;
    TReportOutput &Output;
    ReportProgress &Progress;

    TReportKind Kind = TReportKind::None;
    TReportTarget Target = TReportTarget::Html;
    // The report panel's lists as the run found them: the analysis-period entry and the
    // comparison entries (all of them, newest first); the chapters label their periods from these.
    QString AnalysisEntry;
    QStringList CompareEntries;
    // The hidden state buttons 视图报告 and 指标报告 of the panel.
    bool ViewReportState = false;
    bool IndicatorReportState = false;

    // Sections of the current run of entries of one chapter code left out whole, heading and all (a
    // writer's LeaveOutSection); the sections after them close up their numbers. The walk starts it at 0 with every chapter.
    int LeftOutSections = 0;

    // What the window says when a finished report had nothing to write ("未发现问题。").
    QString Notice;

    QString CompanyName;   // CurCorpName when the run started
    QString Title;         // the report's title word
    QString KindText;      // the second title (Word title page, file names)
    QString DocumentTitle; // company name, separator, period label, title
};

// The same run written through Writer (which forwards to, or stands in for, the run's own).
TReportRun RunWithWriter(const TReportRun &Run, TReportWriter &Writer);

// A chapter writer: called once per template entry of its chapter code with the run's chapter
// number, which it advances for every chapter heading it writes.
using TChapterWriter = std::function<void(TReportRun &Run, int &ChapterNo, int EntryIndex)>;
// A section writer of the standard chapter frame: writes one section (heading, paragraph,
// exhibits) of the entry; SectionNumber is the number its heading shows.
using TSectionWriter = std::function<void(TReportRun &Run, int EntryIndex, int SectionNumber)>;
using TRunStep = std::function<void(TReportRun &Run)>;
using TBudgetDetailWriter = std::function<void(TReportRun &Run, const QString &BudgetReportKind)>;

// The writers a run dispatches to. A chapter code without an own chapter writer but with section
// writers is written by the standard frame (heading entries; sections from Sections, unknown
// sections write nothing); a code with neither is not written at all.
struct TReportParts {
    QHash<int, TChapterWriter> Chapters;
    QHash<int, QHash<int, TSectionWriter>> Sections; // chapter code -> section index -> writer
    // 结论报告, 问题诊断, 四大能力 and 主表预算 (which tells the page from Word by the writer).
    std::map<TReportKind, TRunStep> WholeReports;
    TBudgetDetailWriter BudgetDetail; // the budget-detail chapters
    TRunStep ViewReport;             // after the walk when 视图报告 is on
    TRunStep IndicatorReport;        // after the walk when 指标报告 is on
    // A message box a writer shows while the run goes on, owned by the main window; installed
    // with the report forms. Unset: nothing is shown.
    std::function<void(const QString &Text, const QString &Caption, platform::MsgIcon Icon)> MessageBox;
};

TReportParts &reportParts();

// The report being run, null outside a run: analysis items read the chosen kind from it (several
// write a shorter text in the conclusion report).
TReportRun *activeReportRun();
class TActiveRunScope {
public:
    explicit TActiveRunScope(TReportRun &Run);
    ~TActiveRunScope();
    TActiveRunScope(const TActiveRunScope &) = delete;
    TActiveRunScope &operator=(const TActiveRunScope &) = delete;

private:
    TReportRun *m_previous;
};
