/*
 * Passes a finished text table to wherever the report is being written. During a run the active
 * report writer takes it; otherwise the call goes from output settings to Word writer to document
 * and stops with false when one of them cannot take a table. TypeTextTable types it once a
 * document is found.
 */
#include "exhibits/text_tables.h"

#include "office/docx_document.h"
#include "output/report_output.h"
#include "output/report_writer.h"
#include "output/word_writer.h"

void WriteWordTable(office::DocxDocument &Document, const QString &Caption, const QStringList &Heads,
                    const TDbData &Body)
{
    TypeTextTable(Document, Caption, Heads, Body);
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
    // WriteWordTable returned true, so the writer has a document and GetDocument() needs no second
    // test.
    Output.WordWriter->GetDocument()->selection().typeParagraph();
    return true;
}

bool WriteTextTableToReport(const TTextTable &Table)
{
    if (TReportWriter *writer = activeReportWriter()) {
        writer->AddTextTable(Table.Caption, Table.Heads, Table.Body);
        if (!Table.Note.isEmpty())
            writer->AddParagraph(Table.Note);
        return true;
    }
    return WriteTextTableToReport(Table, reportOutput());
}
