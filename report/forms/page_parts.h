#pragma once

// A large report page in the window's viewer: the viewer parses and lays out a page of thousands
// of table rows for many seconds at once, the whole page being one table. It is shown in parts
// instead: the first screens at once, the rest appended part by part on later turns of the event
// loop, so the page can be read and scrolled while it loads. A small page is shown whole.

#include <QString>
#include <QStringList>

class QTextBrowser;

// The page cut between rows of its outermost table: First is the page up to the first cut
// (the table closed there), each of Rest a table of the following rows with the page's style
// sheets. A page of at most FirstChars characters, or without such a table, is First alone.
struct TPageParts {
    QString First;
    QStringList Rest;
};
TPageParts SplitPageIntoParts(const QString &Html, qsizetype FirstChars, qsizetype PartChars);

// Shows Html in Browser as described, replacing what it shows (parts still pending from an earlier
// page are dropped), and scrolls to ScrollPosition as soon as the page is that long.
void ShowPageInParts(QTextBrowser *Browser, const QString &Html, int ScrollPosition = 0);

// Whether parts of the shown page are still to be appended.
bool PagePartsPending(const QTextBrowser *Browser);
