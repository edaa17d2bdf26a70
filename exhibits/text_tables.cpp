#include "exhibits/text_tables.h"

#include "office/docx_document.h"
#include "output/report_output.h"
#include "output/word_writer.h"

namespace {

QString textAt(const QStringList &Texts, int Index)
{
    return Index < Texts.size() ? Texts.at(Index) : QString();
}

} // namespace

void WriteWordTable(office::DocxDocument &Document, const QString &Caption, const QStringList &Heads,
                    const TDbData &Body)
{
    const int columns = int(Body.isEmpty() ? Heads.size() : Body.first().size());
    if (columns <= 0)
        return;
    const int rows = int(Body.size()) + 1;

    office::DocxSelection &s = Document.selection();
    s.setAlignment(office::Align::Center);
    s.font().bold = true;
    s.typeText(Caption);
    s.typeParagraph();
    s.font().bold = false;

    office::Table &t = s.addTable(rows, columns);
    for (int c = 0; c < columns; ++c)
        t.insertText(1, c + 1, textAt(Heads, c));
    for (int i = 0; i < Body.size(); ++i)
        for (int j = 0; j < columns; ++j)
            t.insertText(i + 2, j + 1, textAt(Body.at(i), j));
    t.fitToContents(Document.page().textWidth());
    t.centered = true;

    s.endKey();
    s.typeParagraph();
    s.setAlignment(office::Align::Left);
}

bool WriteWordTable(TOutputWord &Writer, const QString &Caption, const QStringList &Heads, const TDbData &Body)
{
    office::DocxDocument *document = Writer.HasApplication() && !Writer.PptMode() ? Writer.GetDocument() : nullptr;
    if (!document)
        return false;
    WriteWordTable(*document, Caption, Heads, Body);
    return true;
}

bool WriteTextTableToReport(const TTextTable &Table, TReportOutput &Output)
{
    if (Output.ReportToHtml || !Output.WordWriter)
        return false;
    if (!WriteWordTable(*Output.WordWriter, Table.Caption, Table.Heads, Table.Body))
        return false;
    Output.WordWriter->GetDocument()->selection().typeParagraph();
    return true;
}

bool WriteTextTableToReport(const TTextTable &Table)
{
    return WriteTextTableToReport(Table, reportOutput());
}
