/*
 * Reads a paragraph's runs back as plain text and appends typed text to it, splitting at line ends
 * so that text runs and line break runs alternate as typed.
 */
#include "office/docx_text.h"

#include "office/docx_text_internal.h"

namespace office {

QString Paragraph::text() const
{
    QString out;
    for (const Run &run : runs) {
        if (run.kind == Run::Kind::Text)
            out += run.text;
        else if (run.kind == Run::Kind::LineBreak)
            out += QLatin1Char('\n');
    }
    return out;
}

void AppendText(Paragraph &paragraph, const QString &text, const RunFormat &format)
{
    // A line end typed into a paragraph is a line break within it: "\r\n", "\r" and "\n" alike.
    qsizetype start = 0;
    const auto appendPiece = [&](const QString &piece) {
        if (piece.isEmpty())
            return;
        if (!paragraph.runs.isEmpty()) {
            Run &last = paragraph.runs.last();
            // Extending a run of equal format keeps text typed in several calls in one run.
            if (last.kind == Run::Kind::Text && last.format == format) {
                last.text += piece;
                return;
            }
        }
        paragraph.runs.append(Run{Run::Kind::Text, piece, format, -1, {}});
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        appendPiece(text.mid(start, i - start));
        paragraph.runs.append(Run{Run::Kind::LineBreak, {}, format, -1, {}});
        // Skips the second half of "\r\n", which would otherwise give two breaks: "a\r\nb" becomes
        // "a", one break and "b".
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    appendPiece(text.mid(start));
}

} // namespace office
