#pragma once

// A large report page in the window's viewer: the viewer parses and lays out a page of thousands
// of table rows for many seconds at once, the whole page being one table. It is shown in parts
// instead: the first screens at once, the rest appended part by part on later turns of the event
// loop, each part small enough that the window answers between two, so the page can be read and
// scrolled while it loads. A small page is shown whole.

#include <QString>
#include <QStringList>

class QTextBrowser;

// The page cut between the rows of its tables, the outermost or one nested in it, where no cell
// spans rows across the cut: First is the page up to the first cut, at least FirstChars long, each
// of Rest at least PartChars long where a cut allows. A part closes the tables, rows and cells
// open at its cut; the next one opens them again (the same tags) after the page's style sheets.
// A page of at most FirstChars characters, or without a table, is First alone.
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

// Scrolls Browser to the place of the shown page named Anchor, or, when the part that holds it is
// still to come, as soon as that part is appended.
void ScrollPageToAnchor(QTextBrowser *Browser, const QString &Anchor);
