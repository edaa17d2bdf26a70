#pragma once

// The diagnosis page in the main window's viewer, which runs no script: each "原因解释" button of
// the page becomes a link; a click shows the hidden block of figures under its paragraph, another
// click hides it again, and the page keeps its scroll position. The file itself keeps the
// writer's script and buttons for browsers.

#include <QString>

class QTextBrowser;

// Shows Html in Browser: a page with problem blocks as described, any other page as it is; the
// page's links to its own places scroll to them.
void ShowReportPage(QTextBrowser *Browser, const QString &Html);
