#pragma once

#include <QString>

// The progress window as a report run reaches it; the main window supplies one over its
// stay-on-top progress window, a test its own. Every call processes pending messages there.
class ReportProgress {
public:
    virtual ~ReportProgress() = default;
    virtual void ShowProgress(const QString &Hint, int Min, int Max, int Position) = 0;
    virtual void SetProgressPosition(int Position) = 0;
    virtual void SetProgressHint(const QString &Hint) = 0;
    virtual void HideProgress() = 0;
};
