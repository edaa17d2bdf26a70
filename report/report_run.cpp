#include "report/report_run.h"

namespace {

TReportRun *s_activeRun = nullptr;

} // namespace

TReportParts &reportParts()
{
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
    s_activeRun = m_previous;
}
