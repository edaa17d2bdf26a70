/*
 * Starts a Word document for an export and later saves it; the document and its style values live
 * in the TReportOutput handed to both calls. Beginning copies the styles into that state first,
 * because the title style applied at its end reads them from there, and leaves the selection in an
 * empty justified paragraph. Saving throws when no document was begun, and it leaves the document
 * in the state afterwards.
 */
#include "output/word_export.h"

#include "output/report_files.h"
#include "output/text_styles.h"
#include "analysis/analysis_context.h"
#include "shell/current_user.h"

#include <stdexcept>

using office::Align;
using office::Paragraph;
using office::Run;

bool BeginWordExport(const QString &Subject, const QString &HeaderText, TReportOutput &Output)
{
    const TTextStyles styles = LoadDefaultTextStyles(CurUser().Id);
    for (size_t i = 0; i < 4; ++i) {
        Output.StyleFontNames[i] = styles.FontNames[i];
        Output.StyleFontSizes[i] = styles.FontSizes[i];
    }

    // A document left from an earlier export is destroyed here, so a reference to it or to its
    // selection must not be kept across this call.
    Output.WordDocument = std::make_unique<office::DocxDocument>();
    office::DocxDocument &doc = *Output.WordDocument;
    const TAnalysisContext &context = analysisContext();

    Paragraph header;
    header.format.align = Align::Right;
    const QString headerText =
        HeaderText.isEmpty() ? context.CurCorpName + context.PeriodLabels[0] + QStringLiteral("财务分析报告") : HeaderText;
    header.runs << Run{Run::Kind::Text, headerText, {{}, QStringLiteral("Times New Roman"), 12, true}, -1, {}};
    doc.header() = {header};

    Paragraph footer;
    footer.runs << Run{Run::Kind::Text, QStringLiteral("内部资料，注意保密") + QString(58, QLatin1Char(' ')) + QStringLiteral("第"), {}, -1, {}}
                << Run{Run::Kind::PageNumber, {}, {}, -1, {}} << Run{Run::Kind::Text, QStringLiteral("页  共"), {}, -1, {}}
                << Run{Run::Kind::PageCount, {}, {}, -1, {}} << Run{Run::Kind::Text, QStringLiteral("页"), {}, -1, {}};
    doc.footer() = {footer};

    // The composed title is trimmed before the suffix is added, so a blank at the end of the
    // period label is dropped here but stays in the page header.
    const QString title = HeaderText.isEmpty()
        ? QString(context.CurCorpName + context.PeriodLabels[0]).trimmed() + QStringLiteral("财务分析报告")
        : HeaderText;
    doc.title = title;
    office::DocxSelection &s = doc.selection();
    s.setAlignment(Align::Center);
    s.font() = {{}, QStringLiteral("仿宋_GB2312"), 22, true};
    s.typeText(title);
    s.typeParagraph();
    s.setAlignment(Align::Right);
    s.font() = {{}, QStringLiteral("仿宋_GB2312"), 16, false};
    s.typeText(QStringLiteral("------") + Subject);
    s.typeParagraph();
    // Has to follow the typed subject line, which keeps its own 16 points; style A is meant for
    // the text the caller types next.
    SetTitleTextStyle(s, Output);
    s.setAlignment(Align::Justify);
    s.typeParagraph();
    return true;
}

void SetTitleTextStyle(office::DocxSelection &Selection, const TReportOutput &Output)
{
    // An empty or unreadable size leaves ok false, and the font then keeps the size it had; zero
    // and negative sizes are passed over in the same way.
    bool ok = false;
    const double size = Output.StyleFontSizes[0].toDouble(&ok);
    if (ok && size > 0)
        Selection.font().size = size;
    if (!Output.StyleFontNames[0].isEmpty())
        Selection.font().fontName = Output.StyleFontNames[0];
    Selection.font().bold = true;
}

QString SaveWordExport(const QString &FileName, TReportOutput &Output)
{
    if (!Output.WordDocument)
        throw std::logic_error("SaveWordExport: no Word export has been begun");
    Output.ReportSavePath = ReadSavePath(CurUser().Id);
    const QString path = NewReportFilePath(ReportFolder(Output.ReportSavePath), FileName, QStringLiteral("docx"),
                                           QStringLiteral("doc"));
    try {
        Output.WordDocument->save(path);
    } catch (const office::OfficeFileError &e) {
        // Callers get one error type for a failed save, carrying the path that was tried.
        throw ReportFileError(e.message(), path);
    }
    return path;
}
