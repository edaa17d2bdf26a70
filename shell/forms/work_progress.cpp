/*
 * Shows a wait cursor and a progress window once work has lasted longer than a shared delay.
 * Step() reports the progress, and the destructor takes back only what this object put up.
 */
#include "work_progress.h"

#include "progress_window.h"

#include <QApplication>

namespace {

int s_showAfter = 1000;

} // namespace

WorkProgress::WorkProgress(const QString &Hint) : m_hint(Hint)
{
    m_clock.start();
}

WorkProgress::~WorkProgress()
{
    if (m_shown)
        HideProgress();
    if (m_waitCursor)
        QApplication::restoreOverrideCursor();
}

void WorkProgress::Step(int Done, int Total, const QString &Hint)
{
    if (!Hint.isEmpty())
        m_hint = Hint;
    if (!m_shown) {
        // With the initial 1000, a step at 400 ms only stores its hint; one at 1200 ms goes on.
        if (m_clock.elapsed() < s_showAfter)
            return;
        if (!m_waitCursor) {
            m_waitCursor = true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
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
