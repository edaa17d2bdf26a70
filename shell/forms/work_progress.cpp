#include "work_progress.h"

#include "progress_window.h"

#include <QApplication>

namespace {

int s_showAfter = 300;

} // namespace

WorkProgress::WorkProgress(const QString &Hint) : m_hint(Hint)
{
    m_clock.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WorkProgress::~WorkProgress()
{
    if (m_shown)
        HideProgress();
    QApplication::restoreOverrideCursor();
}

void WorkProgress::Step(int Done, int Total, const QString &Hint)
{
    if (!Hint.isEmpty())
        m_hint = Hint;
    if (!m_shown) {
        if (m_clock.elapsed() < s_showAfter)
            return;
        // A window of some other work (a report run) stays as it is.
        if (FrmBProcess())
            return;
        m_shown = true;
        ShowProgress(m_hint, 0, Total, Done);
        return;
    }
    if (!Hint.isEmpty())
        SetProgressHint(m_hint);
    if (FrmBProcess() && FrmBProcess()->Maximum() != Total)
        FrmBProcess()->SetMax(Total);
    SetProgressPosition(Done);
}

int WorkProgress::ShowAfter()
{
    return s_showAfter;
}

void WorkProgress::SetShowAfter(int Milliseconds)
{
    s_showAfter = Milliseconds;
}
