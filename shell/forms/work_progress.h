#pragma once

#include <QElapsedTimer>
#include <QString>

// The wait cursor and the program's progress window for a piece of work on the GUI thread that
// lasts: both shown at the first step after ShowAfter() has passed, the window moved on by every
// step, and both gone when this ends. Short work thus never flashes a window or the cursor.
class WorkProgress {
public:
    explicit WorkProgress(const QString &Hint);
    ~WorkProgress();
    WorkProgress(const WorkProgress &) = delete;
    WorkProgress &operator=(const WorkProgress &) = delete;

    // Done of Total steps are made; Hint, when given, replaces the window's hint.
    void Step(int Done, int Total, const QString &Hint = {});

    // How long work runs before its cursor and window show (1 s; tests set 0).
    static int ShowAfter();
    static void SetShowAfter(int Milliseconds);

private:
    QString m_hint;
    QElapsedTimer m_clock;
    bool m_shown = false;
    bool m_waitCursor = false;
};
