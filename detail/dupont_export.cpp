/*
 * Builds the Word document in a fixed order: titles, diagram, caption, empty table, notes on
 * missing figures, and the cell texts last, once the writer has finished the document.
 */
#include "detail/dupont_export.h"

#include "office/docx_document.h"
#include "output/report_output.h"
#include "output/word_writer.h"

QString ExportDuPontToWord(const TDuPontAnalysis &Analysis, const QString &CompanyName, const QString &YearText,
                           const TWordWriterSettings &Settings, TReportOutput &Output, const QDateTime &Now)
{
    Output.WordWriter = std::make_unique<TOutputWord>(Settings, Output);
    TOutputWord &writer = *Output.WordWriter;
    // Pins the writer's clock to Now, the same moment that goes into the file name.
    writer.SetClock([Now] { return Now; });
    if (!writer.HasApplication())
        return QString();
    writer.BeginDocument(CompanyName + YearText + QStringLiteral("财务分析报告"), QStringLiteral("杜邦分析"));
    writer.AddPicture(Analysis.DiagramPicture());

    office::DocxDocument &document = *writer.GetDocument();
    office::DocxSelection &selection = document.selection();
    selection.font().size = 10;
    selection.font().bold = false;
    selection.typeText(YearText + QStringLiteral("杜邦分析基础数据"));
    selection.typeParagraph();
    office::Table &table = selection.addTable(Analysis.RowCount(), Analysis.ColumnCount());
    // Moves the selection on before typing continues, because the notes belong below the table and
    // not in one of its cells.
    selection.endKey();
    selection.typeParagraph();
    // What the N/A cells stand for, under the table.
    for (const QString &missing : Analysis.MissingFigures) {
        selection.typeText(missing);
        selection.typeParagraph();
    }
    writer.FinishDocument();
    // Table positions count from 1 with the row first, Cell from 0 with the column first: Cell(2,
    // 0) lands in row 1, column 3.
    for (int r = 0; r < Analysis.RowCount(); ++r)
        for (int c = 0; c < Analysis.ColumnCount(); ++c)
            table.insertText(r + 1, c + 1, Analysis.Cell(c, r).trimmed());
    table.centered = true;
    table.fitToContents(document.page().textWidth());

    return writer.SaveDocument(CompanyName + YearText + QStringLiteral("杜邦分析") +
                               Now.toString(QStringLiteral("yyyy年MM月dd日hh时mm分ss秒")));
}
