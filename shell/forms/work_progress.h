#pragma once

#include <QElapsedTimer>
#include <QString>

// The wait cursor for the time of a piece of work on the GUI thread, and the program's progress
// window when the work lasts: shown at the first step after ShowAfter() has passed, moved on by
// every step and hidden when this ends. A short analysis thus never flashes a window.
class WorkProgress {
public:
    explicit WorkProgress(const QString &Hint);
    ~WorkProgress();
    WorkProgress(const WorkProgress &) = delete;
    WorkProgress &operator=(const WorkProgress &) = delete;

    // Done of Total steps are made; Hint, when given, replaces the window's hint.
    void Step(int Done, int Total, const QString &Hint = {});

    // How long work runs before its window shows (300 ms; tests set 0).
    static int ShowAfter();
    static void SetShowAfter(int Milliseconds);

private:
    QString m_hint;
    QElapsedTimer m_clock;
    bool m_shown = false;
};
