/*
 * Holds the one writer table and the pointer to the active run, and copies a run onto another
 * writer.
 */
#include "report/report_run.h"

namespace {

TReportRun *s_activeRun = nullptr;

} // namespace

TReportParts &reportParts()
{
    // Built on the first call, so even static initialisers can use it.
    static TReportParts parts;
    return parts;
}

TReportRun *activeReportRun()
{
    return s_activeRun;
}

TActiveRunScope::TActiveRunScope(TReportRun &Run) : m_previous(s_activeRun)
{
    s_activeRun = &Run;
}

TActiveRunScope::~TActiveRunScope()
{
    // Restoring instead of clearing gives an outer run back after a nested one.
    s_activeRun = m_previous;
}

TReportRun RunWithWriter(const TReportRun &Run, TReportWriter &Writer)
{
    TReportRun run{Writer, Run.Context, Run.State, Run.Output, Run.Progress};
    run.Kind = Run.Kind;
    run.Target = Run.Target;
    run.AnalysisEntry = Run.AnalysisEntry;
    run.CompareEntries = Run.CompareEntries;
    run.ViewReportState = Run.ViewReportState;
    run.IndicatorReportState = Run.IndicatorReportState;
    // Copied by value: later changes in the copy don't reach Run.
    run.LeftOutSections = Run.LeftOutSections;
    run.Notice = Run.Notice;
    run.CompanyName = Run.CompanyName;
    run.Title = Run.Title;
    run.KindText = Run.KindText;
    run.DocumentTitle = Run.DocumentTitle;
    return run;
}
