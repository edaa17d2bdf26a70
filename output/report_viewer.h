#pragma once

#include <QString>

// Where a finished report page is shown: the main window's browser, or a test's stand-in. Kept
// abstract so the writers need no widgets.
class ReportViewer {
public:
    virtual ~ReportViewer() = default;
    // Show the page at `path` (absolute), replacing whatever was shown.
    virtual void showFile(const QString &path) = 0;
};
