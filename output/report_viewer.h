#pragma once

#include <QImage>
#include <QList>
#include <QString>

// A picture the page shows, as drawn, under the name the page gives it (relative to the page).
struct TPagePicture {
    QString Source;
    QImage Picture;
};

// Where a finished report page is shown: the main window's browser, or a test's stand-in. Kept
// abstract so the writers need no widgets.
class ReportViewer {
public:
    virtual ~ReportViewer() = default;
    // Show the page at `path` (absolute), replacing whatever was shown.
    virtual void showFile(const QString &path) = 0;
    // The same, with the pictures the page names as they were drawn, so that a viewer need not
    // read back and decode the files just written. They are the files' very pixels.
    virtual void showPage(const QString &path, const QList<TPagePicture> &pictures)
    {
        Q_UNUSED(pictures);
        showFile(path);
    }
};
