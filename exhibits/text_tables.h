#pragma once

// Tables of ready-made texts: a caption, one heading per column and rows of cell texts, written as
// they are (no dropping of empty rows, no number formatting). The key-data and state-capital
// tables build their cells themselves and come here.

#include "analysis/number_format.h"

#include <QString>
#include <QStringList>

class TOutputWord;
struct TReportOutput;
namespace office {
class DocxDocument;
}

// Rows of cell texts; Body[i][j] is row i, column j.
using TDbData = TDbItem;

struct TTextTable {
    QString Caption;
    QStringList Heads; // one per column; entry 0 heads the name column
    TDbData Body;
    // What cells of it lack, said in a paragraph after it in a run; empty: nothing.
    QString Note;
};

// At the document's insertion point: the caption centred and bold in a paragraph of its own, then
// a table of Body rows + 1 rows, the heads in the first, centred and fitted to its contents; the
// insertion point goes to the end of the document, where one paragraph end is typed, and the
// paragraph alignment is left again. The columns are those of Body[0] (of Heads for an empty
// body); missing heads or cells stay empty, surplus ones are ignored. Nothing at all when there
// are no columns.
void WriteWordTable(office::DocxDocument &Document, const QString &Caption, const QStringList &Heads,
                    const TDbData &Body);

// The same into the writer's document. Nothing, and false, when the writer has no word processor,
// is writing a presentation or has not begun its document.
bool WriteWordTable(TOutputWord &Writer, const QString &Caption, const QStringList &Heads, const TDbData &Body);

// The table into the running report's Word document, followed by one more paragraph end so the
// next element starts below it. Nothing, and false, for an HTML report or without a Word writer
// that has a document.
bool WriteTextTableToReport(const TTextTable &Table, TReportOutput &Output);
// Inside a run the table goes to the run's writer (page, document or slides), its note after it,
// and true; outside one as above.
bool WriteTextTableToReport(const TTextTable &Table);
