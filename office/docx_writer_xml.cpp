// The .docx package of a DocxDocument: document, styles, settings, header and footer parts,
// pictures and the package bookkeeping, as WordprocessingML.

#include "office/docx_document.h"
#include "office/ooxml_common.h"

#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace office {

namespace {

// Streams a document's blocks through QXmlStreamWriter into byte arrays and bundles them with the
// content types and relationships that tie them together. toParts drives the work: it registers
// the pictures, then writes the header and footer stories, then the body, because pictures are
// embedded and stories referenced by relationship ids that must exist by then. Inside a story or
// the body, control runs from table to paragraph to run, and a PartContext carries the picture ids
// and one running drawing counter along. Child elements follow the order the WordprocessingML
// schema fixes, so moving a call can produce a file that Word rejects.
constexpr char W[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr char WP[] = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr char DocumentType[] = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
constexpr double DefaultSize = 10.5; // 五号, the word processor's default for Chinese text

// A font name a Chinese word processor applies to Chinese text as well: any name not in ASCII.
bool IsEastAsianFont(const QString &name)
{
    // One character above 0x7F is enough: "宋体" gives true, "Arial" gives false, and so does an
    // empty name.
    for (const QChar c : name)
        if (c.unicode() > 0x7F)
            return true;
    return false;
}

// WordprocessingML gives font sizes in half-points as whole numbers, so 10.5 points become "21".
// Sizes between half-points are rounded to the nearest one: 10.3 points give 20.6 and also end as
// "21".
QString HalfPoints(double points)
{
    return QString::number(int(std::lround(points * 2)));
}

QString TwipsText(double points)
{
    return QString::number(Twips(points));
}

QString AlignValue(Align align)
{
    // The schema's name for justified text is "both", not "justify". There is no default case, so
    // a compiler can warn when a new alignment is not handled; the return after the switch covers
    // values outside the enum.
    switch (align) {
    case Align::Left:
        return QStringLiteral("left");
    case Align::Center:
        return QStringLiteral("center");
    case Align::Right:
        return QStringLiteral("right");
    case Align::Justify:
        return QStringLiteral("both");
    }
    return QStringLiteral("left");
}

// Writes the namespace declarations every WordprocessingML part here may use.
void DeclareNamespaces(QXmlStreamWriter &xml)
{
    // The prefixes are written as plain attributes, and element names elsewhere carry theirs as
    // literal text, so the writer does not check them. Call this directly after the root's
    // writeStartElement, while attributes can still be added to it. A prefix used in a part but
    // not declared on its root makes the part unreadable.
    xml.writeAttribute(QStringLiteral("xmlns:w"), QLatin1String(W));
    xml.writeAttribute(QStringLiteral("xmlns:r"), QLatin1String(ns::OfficeRelationships));
    xml.writeAttribute(QStringLiteral("xmlns:wp"), QLatin1String(WP));
    xml.writeAttribute(QStringLiteral("xmlns:a"), QLatin1String(ns::DrawingMain));
    xml.writeAttribute(QStringLiteral("xmlns:pic"), QLatin1String(ns::Picture));
}

// Writes the common one-value element, such as <w:jc w:val="center"/>. With QXmlStreamWriter an
// empty element accepts attributes until the next element or text is written, so the attribute
// must follow at once; the same pattern is used throughout.
void Val(QXmlStreamWriter &xml, const QString &element, const QString &value)
{
    xml.writeEmptyElement(element);
    xml.writeAttribute(QStringLiteral("w:val"), value);
}

void WriteFonts(QXmlStreamWriter &xml, const QString &name)
{
    xml.writeEmptyElement(QStringLiteral("w:rFonts"));
    xml.writeAttribute(QStringLiteral("w:ascii"), name);
    xml.writeAttribute(QStringLiteral("w:hAnsi"), name);
    // Without w:eastAsia, Chinese characters in the run keep the East Asian font they inherit, for
    // instance 宋体 from the document defaults, while Latin text takes the named font. A Chinese
    // font name is applied to both.
    if (IsEastAsianFont(name))
        xml.writeAttribute(QStringLiteral("w:eastAsia"), name);
    xml.writeAttribute(QStringLiteral("w:cs"), name);
}

// Empty strings, a size of zero or less and bold off all mean "inherit", so nothing is written for
// them. As a result a run cannot switch off bold that comes from its style. The same function
// serves runs, paragraph marks and the bodies of the character styles.
void WriteRunProperties(QXmlStreamWriter &xml, const RunFormat &format)
{
    if (format.styleId.isEmpty() && format.fontName.isEmpty() && format.size <= 0 && !format.bold)
        return;
    xml.writeStartElement(QStringLiteral("w:rPr"));
    if (!format.styleId.isEmpty())
        Val(xml, QStringLiteral("w:rStyle"), format.styleId);
    if (!format.fontName.isEmpty())
        WriteFonts(xml, XmlSafe(format.fontName));
    if (format.bold) {
        // Bold and size are each written twice: the plain element covers Latin and East Asian
        // text, and the one ending in Cs covers complex scripts such as Arabic.
        xml.writeEmptyElement(QStringLiteral("w:b"));
        xml.writeEmptyElement(QStringLiteral("w:bCs"));
    }
    if (format.size > 0) {
        Val(xml, QStringLiteral("w:sz"), HalfPoints(format.size));
        Val(xml, QStringLiteral("w:szCs"), HalfPoints(format.size));
    }
    xml.writeEndElement();
}

// Each of the three settings is optional. An unset one is left out and comes from the paragraph
// style, while a set value of zero is written and overrides the style.
void WriteSpacing(QXmlStreamWriter &xml, const ParagraphFormat &f)
{
    if (!f.spaceBefore && !f.spaceAfter && !f.lineSpacing)
        return;
    xml.writeEmptyElement(QStringLiteral("w:spacing"));
    if (f.spaceBefore)
        xml.writeAttribute(QStringLiteral("w:before"), TwipsText(*f.spaceBefore));
    if (f.spaceAfter)
        xml.writeAttribute(QStringLiteral("w:after"), TwipsText(*f.spaceAfter));
    if (f.lineSpacing) {
        const LineSpacing &s = *f.lineSpacing;
        QString line;
        // The rule decides the unit of w:line. Under "auto" it counts 240ths of a line, so 240,
        // 360 and 480 are one, one and a half and two lines; under "atLeast" and "exact" it is a
        // height in twips.
        QString rule = QStringLiteral("auto");
        switch (s.rule) {
        case LineSpacing::Rule::Single:
            line = QStringLiteral("240");
            break;
        case LineSpacing::Rule::OneAndHalf:
            line = QStringLiteral("360");
            break;
        case LineSpacing::Rule::Double:
            line = QStringLiteral("480");
            break;
        case LineSpacing::Rule::Multiple:
            // For Multiple, points holds the factor at 12 points per line, not a real height. A
            // value of 15 gives 15 / 12 * 240 = 300, which is 1.25 lines.
            line = QString::number(int(std::lround(s.points / 12.0 * 240.0)));
            break;
        case LineSpacing::Rule::AtLeast:
            line = TwipsText(s.points);
            rule = QStringLiteral("atLeast");
            break;
        case LineSpacing::Rule::Exactly:
            line = TwipsText(s.points);
            rule = QStringLiteral("exact");
            break;
        }
        xml.writeAttribute(QStringLiteral("w:line"), line);
        xml.writeAttribute(QStringLiteral("w:lineRule"), rule);
    }
}

// Picture index → relationship id, and the running drawing id, of one part.
struct PartContext {
    // Indexed by Run::picture. It must be filled before any picture run is written, and its
    // entries must stay in the order of the document's pictures.
    QList<QString> pictureRelationship;
    // Points at a counter owned by toParts. Being a pointer, it still advances when the context is
    // passed by const reference, and parts that share it do not repeat a drawing id. It must be
    // set before a picture is written.
    int *drawingId = nullptr;
};

// Writes the contents of a run, so the caller must have opened w:r. "a<tab>b" becomes a text
// element, a w:tab and a second text element; a lone tab gives two empty pieces and so only the
// w:tab. Empty text writes nothing.
void WriteText(QXmlStreamWriter &xml, const QString &text)
{
    // A tab inside a run is an element of its own.
    const QStringList pieces = XmlSafe(text).split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // A tab goes before every piece but the first, which gives one tab per separator even when
        // tabs follow each other or stand at the ends.
        if (i > 0)
            xml.writeEmptyElement(QStringLiteral("w:tab"));
        if (pieces.at(i).isEmpty())
            continue;
        xml.writeStartElement(QStringLiteral("w:t"));
        // Without this attribute Word drops spaces at the start and end of the text, and words
        // split across two runs would close up.
        xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        xml.writeCharacters(pieces.at(i));
        xml.writeEndElement();
    }
}

void WriteDrawing(QXmlStreamWriter &xml, const Run &run, const PartContext &context)
{
    // The size is needed twice, in wp:extent for the space taken in the line and in a:ext for the
    // picture itself. Using the same strings keeps the two from drifting apart and distorting the
    // picture.
    const QString cx = QString::number(Emu(run.size.width()));
    const QString cy = QString::number(Emu(run.size.height()));
    // Incremented before use, so the first drawing gets id 1. The same number goes into the
    // visible name, for example "图片 1".
    const int id = ++*context.drawingId;
    const QString name = QStringLiteral("图片 %1").arg(id);
    xml.writeStartElement(QStringLiteral("w:drawing"));
    // An inline drawing sits in the line like a large character, so it needs no position; the four
    // distances to surrounding text are simply zero.
    xml.writeStartElement(QStringLiteral("wp:inline"));
    for (const char *d : {"distT", "distB", "distL", "distR"})
        xml.writeAttribute(QLatin1String(d), QStringLiteral("0"));
    xml.writeEmptyElement(QStringLiteral("wp:extent"));
    xml.writeAttribute(QStringLiteral("cx"), cx);
    xml.writeAttribute(QStringLiteral("cy"), cy);
    xml.writeEmptyElement(QStringLiteral("wp:docPr"));
    xml.writeAttribute(QStringLiteral("id"), QString::number(id));
    xml.writeAttribute(QStringLiteral("name"), name);
    xml.writeStartElement(QStringLiteral("wp:cNvGraphicFramePr"));
    xml.writeEmptyElement(QStringLiteral("a:graphicFrameLocks"));
    xml.writeAttribute(QStringLiteral("noChangeAspect"), QStringLiteral("1"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("a:graphic"));
    xml.writeStartElement(QStringLiteral("a:graphicData"));
    xml.writeAttribute(QStringLiteral("uri"), QLatin1String(ns::Picture));
    xml.writeStartElement(QStringLiteral("pic:pic"));
    xml.writeStartElement(QStringLiteral("pic:nvPicPr"));
    xml.writeEmptyElement(QStringLiteral("pic:cNvPr"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("name"), name);
    xml.writeEmptyElement(QStringLiteral("pic:cNvPicPr"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("pic:blipFill"));
    xml.writeEmptyElement(QStringLiteral("a:blip"));
    // Points to the image part through its relationship id instead of holding the bytes.
    // QList::value returns an empty string for an index outside the list, so a bad index does not
    // stop the writing but leaves an empty reference.
    xml.writeAttribute(QStringLiteral("r:embed"), context.pictureRelationship.value(run.picture));
    xml.writeStartElement(QStringLiteral("a:stretch"));
    xml.writeEmptyElement(QStringLiteral("a:fillRect"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("pic:spPr"));
    xml.writeStartElement(QStringLiteral("a:xfrm"));
    xml.writeEmptyElement(QStringLiteral("a:off"));
    xml.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    xml.writeEmptyElement(QStringLiteral("a:ext"));
    xml.writeAttribute(QStringLiteral("cx"), cx);
    xml.writeAttribute(QStringLiteral("cy"), cy);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("a:prstGeom"));
    xml.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
    xml.writeEmptyElement(QStringLiteral("a:avLst"));
    xml.writeEndElement();
    xml.writeEndElement(); // pic:spPr
    xml.writeEndElement(); // pic:pic
    xml.writeEndElement(); // a:graphicData
    xml.writeEndElement(); // a:graphic
    xml.writeEndElement(); // wp:inline
    xml.writeEndElement(); // w:drawing
}

// Writes a simple field that brings its own w:r, so it must be called with the paragraph open and
// no run open. The "1" is only the stored result, a placeholder shown until the word processor
// works out the real number; it carries the run's format so that the number does too.
void WriteField(QXmlStreamWriter &xml, const QString &instruction, const RunFormat &format)
{
    xml.writeStartElement(QStringLiteral("w:fldSimple"));
    xml.writeAttribute(QStringLiteral("w:instr"), instruction);
    xml.writeStartElement(QStringLiteral("w:r"));
    WriteRunProperties(xml, format);
    WriteText(xml, QStringLiteral("1"));
    xml.writeEndElement();
    xml.writeEndElement();
}

void WriteRun(QXmlStreamWriter &xml, const Run &run, const PartContext &context)
{
    // Fields are handled first because w:fldSimple wraps a run and may not stand inside one. The
    // remaining kinds share the w:r and properties opened below, and a second switch fills in
    // their content.
    switch (run.kind) {
    case Run::Kind::PageNumber:
        WriteField(xml, QStringLiteral(" PAGE "), run.format);
        return;
    case Run::Kind::PageCount:
        WriteField(xml, QStringLiteral(" NUMPAGES "), run.format);
        return;
    default:
        break;
    }
    xml.writeStartElement(QStringLiteral("w:r"));
    WriteRunProperties(xml, run.format);
    switch (run.kind) {
    case Run::Kind::Text:
        WriteText(xml, run.text);
        break;
    case Run::Kind::LineBreak:
        xml.writeEmptyElement(QStringLiteral("w:br"));
        break;
    case Run::Kind::PageBreak:
        // The same element as a line break; the type attribute set next is what turns it into a
        // page break.
        xml.writeEmptyElement(QStringLiteral("w:br"));
        xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("page"));
        break;
    case Run::Kind::Picture:
        WriteDrawing(xml, run, context);
        break;
    default:
        break;
    }
    xml.writeEndElement();
}

// The children must come as style, tabs, spacing, alignment and mark properties. The default style
// applies only when the paragraph names none, and tab positions are given in points.
void WriteParagraphProperties(QXmlStreamWriter &xml, const ParagraphFormat &f, const std::optional<RunFormat> &mark,
                              const QString &defaultStyle = {}, const QList<double> &rightTabs = {})
{
    xml.writeStartElement(QStringLiteral("w:pPr"));
    const QString style = f.styleId.isEmpty() ? defaultStyle : f.styleId;
    if (!style.isEmpty())
        Val(xml, QStringLiteral("w:pStyle"), style);
    if (!rightTabs.isEmpty()) {
        xml.writeStartElement(QStringLiteral("w:tabs"));
        for (double pos : rightTabs) {
            xml.writeEmptyElement(QStringLiteral("w:tab"));
            xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("right"));
            xml.writeAttribute(QStringLiteral("w:leader"), QStringLiteral("dot"));
            xml.writeAttribute(QStringLiteral("w:pos"), TwipsText(pos));
        }
        xml.writeEndElement();
    }
    WriteSpacing(xml, f);
    // Written for each paragraph, even for left alignment, so the paragraph's own setting replaces
    // the one in its style. A paragraph in the Header style is therefore centered only if its own
    // format says so.
    Val(xml, QStringLiteral("w:jc"), AlignValue(f.align));
    // These properties belong to the paragraph mark, not to the text. In an empty paragraph the
    // mark is what determines the height of the line.
    if (mark)
        WriteRunProperties(xml, *mark);
    xml.writeEndElement();
}

// The style passed in is a fallback for paragraphs without one of their own; header and footer
// stories use it, body and table paragraphs pass none. The properties must precede the runs.
void WriteParagraph(QXmlStreamWriter &xml, const Paragraph &p, const PartContext &context,
                    const QString &defaultStyle = {})
{
    xml.writeStartElement(QStringLiteral("w:p"));
    WriteParagraphProperties(xml, p.format, p.mark, defaultStyle);
    for (const Run &run : p.runs)
        WriteRun(xml, run, context);
    xml.writeEndElement();
}

// The caller chooses the element name, so one function serves the table's edges and the rule under
// the header. w:sz counts eighths of a point, which makes 4 a half-point line.
void WriteBorder(QXmlStreamWriter &xml, const QString &side)
{
    xml.writeEmptyElement(side);
    xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("single"));
    xml.writeAttribute(QStringLiteral("w:sz"), QStringLiteral("4"));
    xml.writeAttribute(QStringLiteral("w:space"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("w:color"), QStringLiteral("auto"));
}

// Writes table properties, then the column grid, then the rows, as the schema requires. textWidth
// is in points and matters only when the table has no widths of its own. If it has them, there
// must be one for each column, because the cell loop reads them by index.
void WriteTable(QXmlStreamWriter &xml, const Table &table, const PartContext &context, double textWidth)
{
    QList<double> widths = table.columnWidths();
    const bool fixed = !widths.isEmpty();
    // Without given widths the columns share the text width evenly, so 420 points over 4 columns
    // give 105 each. The layout is then "autofit" and the widths are only a starting point; given
    // widths are kept by the "fixed" layout.
    if (!fixed)
        widths = QList<double>(table.columnCount(), textWidth / table.columnCount());
    double total = 0;
    for (double w : widths)
        total += w;

    xml.writeStartElement(QStringLiteral("w:tbl"));
    xml.writeStartElement(QStringLiteral("w:tblPr"));
    xml.writeEmptyElement(QStringLiteral("w:tblW"));
    xml.writeAttribute(QStringLiteral("w:w"), TwipsText(total));
    xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
    if (table.centered)
        Val(xml, QStringLiteral("w:jc"), QStringLiteral("center"));
    // When borders are off nothing is written, and the TableNormal style below defines none
    // either, so the table shows no lines.
    if (table.borders) {
        xml.writeStartElement(QStringLiteral("w:tblBorders"));
        for (const char *side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"})
            WriteBorder(xml, QLatin1String(side));
        xml.writeEndElement();
    }
    xml.writeEmptyElement(QStringLiteral("w:tblLayout"));
    xml.writeAttribute(QStringLiteral("w:type"), fixed ? QStringLiteral("fixed") : QStringLiteral("autofit"));
    xml.writeStartElement(QStringLiteral("w:tblCellMar"));
    for (const char *side : {"w:left", "w:right"}) {
        xml.writeEmptyElement(QLatin1String(side));
        // Twentieths of a point, so each cell keeps 5.4 points free on its left and right.
        xml.writeAttribute(QStringLiteral("w:w"), QStringLiteral("108"));
        xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
    }
    xml.writeEndElement();
    xml.writeEndElement(); // tblPr

    xml.writeStartElement(QStringLiteral("w:tblGrid"));
    for (double w : widths) {
        xml.writeEmptyElement(QStringLiteral("w:gridCol"));
        xml.writeAttribute(QStringLiteral("w:w"), TwipsText(w));
    }
    xml.writeEndElement();

    for (int r = 1; r <= table.rowCount(); ++r) {
        xml.writeStartElement(QStringLiteral("w:tr"));
        // Marks the first headerRows rows to be repeated at the top of each page the table runs
        // onto. Rows and columns are counted from 1 here, hence the <=.
        if (r <= table.headerRows) {
            xml.writeStartElement(QStringLiteral("w:trPr"));
            xml.writeEmptyElement(QStringLiteral("w:tblHeader"));
            xml.writeEndElement();
        }
        for (int c = 1; c <= table.columnCount(); ++c) {
            // Each grid position knows the top left cell of its merged area. In a 2 by 2 merge
            // starting at (1,1), position (1,1) is written with its content, (1,2) and (2,2) are
            // skipped because their origin column is 1, and (2,1) is written as a continuation.
            const TableCell &here = table.cell(r, c);
            if (here.originColumn != c)
                continue; // inside a merged area that started further left
            const TableCell &origin = table.cell(here.originRow, here.originColumn);
            // True in the lower rows of a vertical merge. Such a cell still has to be written,
            // because the format expects a w:tc in every row the merge covers.
            const bool continued = here.originRow != r;
            double width = 0;
            // Adds up the columns the cell spans. Columns count from 1 and the list from 0, so a
            // cell at column 2 spanning 2 adds entries 1 and 2.
            for (int k = 0; k < origin.columnSpan; ++k)
                width += widths.at(c - 1 + k);

            xml.writeStartElement(QStringLiteral("w:tc"));
            xml.writeStartElement(QStringLiteral("w:tcPr"));
            xml.writeEmptyElement(QStringLiteral("w:tcW"));
            xml.writeAttribute(QStringLiteral("w:w"), TwipsText(width));
            xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
            if (origin.columnSpan > 1)
                Val(xml, QStringLiteral("w:gridSpan"), QString::number(origin.columnSpan));
            if (origin.rowSpan > 1) {
                // "restart" opens a vertical merge, and a w:vMerge without a value continues the
                // one above. Span, shading and vertical alignment are taken from the origin in
                // both cases, so the pieces match in width and look.
                if (continued)
                    xml.writeEmptyElement(QStringLiteral("w:vMerge"));
                else
                    Val(xml, QStringLiteral("w:vMerge"), QStringLiteral("restart"));
            }
            if (!origin.shading.isEmpty()) {
                xml.writeEmptyElement(QStringLiteral("w:shd"));
                xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("clear"));
                xml.writeAttribute(QStringLiteral("w:color"), QStringLiteral("auto"));
                xml.writeAttribute(QStringLiteral("w:fill"), origin.shading);
            }
            // Left out of continuation cells, which hold no text that could wrap.
            if (!continued && origin.holdsFigure())
                xml.writeEmptyElement(QStringLiteral("w:noWrap"));
            if (origin.verticalAlign != VAlign::Top)
                Val(xml, QStringLiteral("w:vAlign"),
                    origin.verticalAlign == VAlign::Center ? QStringLiteral("center") : QStringLiteral("bottom"));
            xml.writeEndElement(); // tcPr
            if (continued) {
                // A cell must contain at least one paragraph, so a continuation gets an empty one
                // with the format and mark of the origin's first paragraph, which keeps its line
                // height in step. The origin must therefore have a paragraph.
                WriteParagraph(xml, Paragraph{origin.paragraphs.first().format, {}, origin.paragraphs.first().mark}, context);
            } else {
                for (const Paragraph &p : origin.paragraphs)
                    WriteParagraph(xml, p, context);
            }
            xml.writeEndElement(); // tc
        }
        xml.writeEndElement(); // tr
    }
    xml.writeEndElement(); // tbl
}

// Writes one marker of a complex field, in a run of its own. A field is made of begin,
// instruction, separate, result and end, in that order, and may stretch over several paragraphs. A
// dirty marker asks the word processor to recompute the result.
void WriteFieldChar(QXmlStreamWriter &xml, const QString &type, bool dirty = false)
{
    xml.writeStartElement(QStringLiteral("w:r"));
    xml.writeEmptyElement(QStringLiteral("w:fldChar"));
    xml.writeAttribute(QStringLiteral("w:fldCharType"), type);
    if (dirty)
        xml.writeAttribute(QStringLiteral("w:dirty"), QStringLiteral("true"));
    xml.writeEndElement();
}

// The field with the entries known now; the word processor refreshes it (page numbers) when the
// document opens.
void WriteTableOfContents(QXmlStreamWriter &xml, const TableOfContents &toc, const DocxDocument &doc,
                          const PartContext &context)
{
    // Holds pointers to paragraphs that belong to the document, which must not change while the
    // contents are written.
    QList<QPair<int, const Paragraph *>> entries;
    for (const auto &heading : doc.headings())
        if (heading.first >= toc.fromLevel && heading.first <= toc.toLevel)
            entries << heading;
    const QString instruction = QStringLiteral(" TOC \\o \"%1-%2\" \\h \\z \\u ").arg(toc.fromLevel).arg(toc.toLevel);
    // The right edge of the text area. The right-aligned, dotted tab set there is where page
    // numbers line up once the field is refreshed.
    const double tabPosition = doc.page().textWidth();

    // Opens the field up to its separator; what follows is the result, until an "end" marker is
    // written. It needs an open paragraph and must be called exactly once for each contents block.
    const auto begin = [&]() {
        WriteFieldChar(xml, QStringLiteral("begin"), true);
        xml.writeStartElement(QStringLiteral("w:r"));
        xml.writeStartElement(QStringLiteral("w:instrText"));
        xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        xml.writeCharacters(instruction);
        xml.writeEndElement();
        xml.writeEndElement();
        WriteFieldChar(xml, QStringLiteral("separate"));
    };

    // With no heading in range the field still has to exist for a later refresh, so it goes into
    // one paragraph with an empty result.
    if (entries.isEmpty()) {
        xml.writeStartElement(QStringLiteral("w:p"));
        begin();
        WriteFieldChar(xml, QStringLiteral("end"));
        xml.writeEndElement();
        return;
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        ParagraphFormat format;
        // Matches the TOC1 to TOC3 styles that StylesXml defines, which indent an entry by its
        // level.
        format.styleId = QStringLiteral("TOC%1").arg(entries.at(i).first);
        xml.writeStartElement(QStringLiteral("w:p"));
        WriteParagraphProperties(xml, format, toc.format, {}, {tabPosition});
        // The field begins in the first entry's paragraph, after its properties, and ends in the
        // last one's. With three entries the middle paragraph has no marker; with a single entry
        // both fall into the same paragraph.
        if (i == 0)
            begin();
        // Only the heading's text is stored, without tab or page number, since pages are not known
        // here. -1 means that the run has no picture.
        Run entry{Run::Kind::Text, entries.at(i).second->text().trimmed(), toc.format, -1, {}};
        WriteRun(xml, entry, context);
        if (i == entries.size() - 1)
            WriteFieldChar(xml, QStringLiteral("end"));
        xml.writeEndElement();
    }
}

// Each reference pairs an element name with the relationship id, one space and the type, such as
// "default" or "first". The split relies on ids without spaces, and the order of the list is
// written unchanged.
void WriteSectionProperties(QXmlStreamWriter &xml, const PageSettings &page, const QList<QPair<QString, QString>> &references)
{
    xml.writeStartElement(QStringLiteral("w:sectPr"));
    for (const auto &[element, idAndType] : references) {
        const QStringList parts = idAndType.split(QLatin1Char(' '));
        xml.writeEmptyElement(element);
        xml.writeAttribute(QStringLiteral("w:type"), parts.at(1));
        xml.writeAttribute(QStringLiteral("r:id"), parts.at(0));
    }
    xml.writeEmptyElement(QStringLiteral("w:pgSz"));
    xml.writeAttribute(QStringLiteral("w:w"), TwipsText(page.width));
    xml.writeAttribute(QStringLiteral("w:h"), TwipsText(page.height));
    xml.writeEmptyElement(QStringLiteral("w:pgMar"));
    xml.writeAttribute(QStringLiteral("w:top"), TwipsText(page.marginTop));
    xml.writeAttribute(QStringLiteral("w:right"), TwipsText(page.marginRight));
    xml.writeAttribute(QStringLiteral("w:bottom"), TwipsText(page.marginBottom));
    xml.writeAttribute(QStringLiteral("w:left"), TwipsText(page.marginLeft));
    xml.writeAttribute(QStringLiteral("w:header"), TwipsText(page.headerDistance));
    xml.writeAttribute(QStringLiteral("w:footer"), TwipsText(page.footerDistance));
    xml.writeAttribute(QStringLiteral("w:gutter"), QStringLiteral("0"));
    // When unset, the element is left out and numbering starts as the word processor does by
    // default.
    if (page.startPageNumber) {
        xml.writeEmptyElement(QStringLiteral("w:pgNumType"));
        xml.writeAttribute(QStringLiteral("w:start"), QString::number(*page.startPageNumber));
    }
    // Switches on the references of type "first". Without it the first page would use the default
    // header and footer.
    if (page.differentFirstPage)
        xml.writeEmptyElement(QStringLiteral("w:titlePg"));
    xml.writeEndElement();
}

// Builds one complete header or footer part; root is "w:hdr" or "w:ftr". The style is the fallback
// for paragraphs that name none.
QByteArray HeaderFooterXml(const QString &root, const QList<Paragraph> &paragraphs, const QString &style,
                           const PartContext &context)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    BeginXmlPart(xml);
    xml.writeStartElement(root);
    DeclareNamespaces(xml);
    // An empty story gets a paragraph without the story's style, whose rule would show.
    if (paragraphs.isEmpty())
        WriteParagraph(xml, Paragraph{}, context);
    for (const Paragraph &p : paragraphs)
        WriteParagraph(xml, p, context, style);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Writes the frame of a style and its name, then calls body for the rest. body must write its
// elements in schema order and close what it opens. It runs before this function returns, so
// lambdas may capture loop variables by reference. isDefault marks the style used where none is
// named for that type.
void WriteStyle(QXmlStreamWriter &xml, const QString &type, const QString &id, const QString &name,
                const std::function<void()> &body, bool isDefault = false, bool custom = false)
{
    xml.writeStartElement(QStringLiteral("w:style"));
    xml.writeAttribute(QStringLiteral("w:type"), type);
    if (isDefault)
        xml.writeAttribute(QStringLiteral("w:default"), QStringLiteral("1"));
    if (custom)
        xml.writeAttribute(QStringLiteral("w:customStyle"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("w:styleId"), id);
    Val(xml, QStringLiteral("w:name"), name);
    body();
    xml.writeEndElement();
}

QByteArray StylesXml(const DocxDocument &doc)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    BeginXmlPart(xml);
    xml.writeStartElement(QStringLiteral("w:styles"));
    xml.writeAttribute(QStringLiteral("xmlns:w"), QLatin1String(W));

    // The base every style builds on: text without any setting of its own is 10.5 points, in Times
    // New Roman for Latin and 宋体 for Chinese characters. WriteFonts relies on this when it leaves
    // out w:eastAsia.
    xml.writeStartElement(QStringLiteral("w:docDefaults"));
    xml.writeStartElement(QStringLiteral("w:rPrDefault"));
    xml.writeStartElement(QStringLiteral("w:rPr"));
    xml.writeEmptyElement(QStringLiteral("w:rFonts"));
    xml.writeAttribute(QStringLiteral("w:ascii"), QStringLiteral("Times New Roman"));
    xml.writeAttribute(QStringLiteral("w:eastAsia"), QStringLiteral("宋体"));
    xml.writeAttribute(QStringLiteral("w:hAnsi"), QStringLiteral("Times New Roman"));
    xml.writeAttribute(QStringLiteral("w:cs"), QStringLiteral("Times New Roman"));
    Val(xml, QStringLiteral("w:kern"), QStringLiteral("2"));
    Val(xml, QStringLiteral("w:sz"), HalfPoints(DefaultSize));
    Val(xml, QStringLiteral("w:szCs"), HalfPoints(DefaultSize));
    xml.writeEmptyElement(QStringLiteral("w:lang"));
    xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("en-US"));
    xml.writeAttribute(QStringLiteral("w:eastAsia"), QStringLiteral("zh-CN"));
    xml.writeAttribute(QStringLiteral("w:bidi"), QStringLiteral("ar-SA"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEmptyElement(QStringLiteral("w:pPrDefault"));
    xml.writeEndElement(); // docDefaults

    const QString paragraph = QStringLiteral("paragraph");
    WriteStyle(xml, paragraph, QStringLiteral("Normal"), QStringLiteral("Normal"), [&] {
        xml.writeEmptyElement(QStringLiteral("w:qFormat"));
        xml.writeStartElement(QStringLiteral("w:pPr"));
        Val(xml, QStringLiteral("w:widowControl"), QStringLiteral("0"));
        Val(xml, QStringLiteral("w:jc"), QStringLiteral("both"));
        xml.writeEndElement();
    }, true);
    // Sizes in points for levels 1 to 3, written as 44, 32 and 30 half-points.
    const double headingSizes[3] = {22, 16, 15};
    for (int level = 1; level <= 3; ++level)
        WriteStyle(xml, paragraph, QStringLiteral("Heading%1").arg(level), QStringLiteral("heading %1").arg(level), [&] {
            Val(xml, QStringLiteral("w:basedOn"), QStringLiteral("Normal"));
            Val(xml, QStringLiteral("w:next"), QStringLiteral("Normal"));
            xml.writeEmptyElement(QStringLiteral("w:qFormat"));
            xml.writeStartElement(QStringLiteral("w:pPr"));
            // These two keep a heading on the same page as the paragraph after it and stop it from
            // being split across pages.
            xml.writeEmptyElement(QStringLiteral("w:keepNext"));
            xml.writeEmptyElement(QStringLiteral("w:keepLines"));
            xml.writeEmptyElement(QStringLiteral("w:spacing"));
            xml.writeAttribute(QStringLiteral("w:before"), QStringLiteral("240"));
            xml.writeAttribute(QStringLiteral("w:after"), QStringLiteral("120"));
            Val(xml, QStringLiteral("w:outlineLvl"), QString::number(level - 1));
            xml.writeEndElement();
            xml.writeStartElement(QStringLiteral("w:rPr"));
            xml.writeEmptyElement(QStringLiteral("w:b"));
            Val(xml, QStringLiteral("w:sz"), HalfPoints(headingSizes[level - 1]));
            xml.writeEndElement();
        });
    for (int level = 1; level <= 3; ++level)
        WriteStyle(xml, paragraph, QStringLiteral("TOC%1").arg(level), QStringLiteral("toc %1").arg(level), [&] {
            Val(xml, QStringLiteral("w:basedOn"), QStringLiteral("Normal"));
            Val(xml, QStringLiteral("w:next"), QStringLiteral("Normal"));
            xml.writeStartElement(QStringLiteral("w:pPr"));
            xml.writeEmptyElement(QStringLiteral("w:ind"));
            // Each level moves in by two characters of the default size: 0, 21 and 42 points for
            // levels 1, 2 and 3, or 0, 420 and 840 twips.
            xml.writeAttribute(QStringLiteral("w:left"), TwipsText((level - 1) * DefaultSize * 2));
            Val(xml, QStringLiteral("w:jc"), QStringLiteral("left"));
            xml.writeEndElement();
        });
    WriteStyle(xml, paragraph, QStringLiteral("Header"), QStringLiteral("header"), [&] {
        Val(xml, QStringLiteral("w:basedOn"), QStringLiteral("Normal"));
        xml.writeStartElement(QStringLiteral("w:pPr"));
        xml.writeStartElement(QStringLiteral("w:pBdr"));
        // The rule under the header text. It belongs to the style, which is why an empty story
        // must not use this style.
        WriteBorder(xml, QStringLiteral("w:bottom"));
        xml.writeEndElement();
        Val(xml, QStringLiteral("w:jc"), QStringLiteral("center"));
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("w:rPr"));
        // In half-points, so headers and footers are set in 9 points.
        Val(xml, QStringLiteral("w:sz"), QStringLiteral("18"));
        xml.writeEndElement();
    });
    WriteStyle(xml, paragraph, QStringLiteral("Footer"), QStringLiteral("footer"), [&] {
        Val(xml, QStringLiteral("w:basedOn"), QStringLiteral("Normal"));
        xml.writeStartElement(QStringLiteral("w:pPr"));
        Val(xml, QStringLiteral("w:jc"), QStringLiteral("left"));
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("w:rPr"));
        Val(xml, QStringLiteral("w:sz"), QStringLiteral("18"));
        xml.writeEndElement();
    });
    WriteStyle(xml, QStringLiteral("character"), QStringLiteral("DefaultParagraphFont"), QStringLiteral("Default Paragraph Font"),
               [&] { xml.writeEmptyElement(QStringLiteral("w:uiPriority")); xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("1")); },
               true);
    WriteStyle(xml, QStringLiteral("table"), QStringLiteral("TableNormal"), QStringLiteral("Normal Table"), [&] {
        xml.writeStartElement(QStringLiteral("w:tblPr"));
        xml.writeEmptyElement(QStringLiteral("w:tblInd"));
        xml.writeAttribute(QStringLiteral("w:w"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
        xml.writeEndElement();
    }, true);
    // A run refers to one of these styles by id through w:rStyle, so ids must be unique and differ
    // from the built-in ones above. A style without a name shows its id instead.
    for (const TextStyle &style : doc.textStyles())
        WriteStyle(
            xml, QStringLiteral("character"), style.id, style.name.isEmpty() ? style.id : style.name,
            [&] {
                // The style's id is deliberately not copied into the format, since
                // WriteRunProperties would then write a w:rStyle reference inside the style's own
                // definition.
                RunFormat f;
                f.fontName = style.fontName;
                f.size = style.size;
                f.bold = style.bold;
                WriteRunProperties(xml, f);
            },
            false, true);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QByteArray SettingsXml(const DocxDocument &doc)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    BeginXmlPart(xml);
    xml.writeStartElement(QStringLiteral("w:settings"));
    xml.writeAttribute(QStringLiteral("xmlns:w"), QLatin1String(W));
    xml.writeEmptyElement(QStringLiteral("w:zoom"));
    xml.writeAttribute(QStringLiteral("w:percent"), QStringLiteral("100"));
    // In twips: 21 points, or two characters at the default size.
    Val(xml, QStringLiteral("w:defaultTabStop"), QStringLiteral("420"));
    Val(xml, QStringLiteral("w:characterSpacingControl"), QStringLiteral("compressPunctuation"));
    // The contents get their page numbers when the document is opened.
    if (doc.hasTableOfContents())
        Val(xml, QStringLiteral("w:updateFields"), QStringLiteral("true"));
    xml.writeStartElement(QStringLiteral("w:compat"));
    // A justified line that ends in a line break keeps its spacing instead of being spread to the margin.
    xml.writeEmptyElement(QStringLiteral("w:doNotExpandShiftReturn"));
    xml.writeEmptyElement(QStringLiteral("w:compatSetting"));
    xml.writeAttribute(QStringLiteral("w:name"), QStringLiteral("compatibilityMode"));
    xml.writeAttribute(QStringLiteral("w:uri"), QStringLiteral("http://schemas.microsoft.com/office/word"));
    // Selects the layout behaviour of Word 2013 and later; without the setting Word opens the
    // document in compatibility mode.
    xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("15"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace

// Returns each part as a name with its bytes, in the order they are appended below. The content
// types and relationships collect entries along the way and are turned into XML only at the end,
// so a part added here needs its type and relationship registered before that.
PackageParts DocxDocument::toParts() const
{
    ContentTypes types;
    types.addDefault(QStringLiteral("rels"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    types.addDefault(QStringLiteral("xml"), QStringLiteral("application/xml"));
    types.addOverride(QStringLiteral("/word/document.xml"), QLatin1String(DocumentType));
    types.addOverride(QStringLiteral("/word/styles.xml"),
                      QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"));
    types.addOverride(QStringLiteral("/word/settings.xml"),
                      QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"));
    types.addOverride(QStringLiteral("/docProps/core.xml"), QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml"));
    types.addOverride(QStringLiteral("/docProps/app.xml"),
                      QStringLiteral("application/vnd.openxmlformats-officedocument.extended-properties+xml"));

    PackageParts parts;
    Relationships documentRels;
    documentRels.add(RelationshipType("styles"), QStringLiteral("styles.xml"));
    documentRels.add(RelationshipType("settings"), QStringLiteral("settings.xml"));

    // Shared by the stories and the body. The stories are written first, so the body's drawings
    // continue from where theirs stopped.
    int drawingId = 0;
    PartContext context;
    context.drawingId = &drawingId;
    // PNG is declared only when the package holds such a part. One default by file extension
    // covers them all, so pictures need no override each.
    if (!m_pictures.empty())
        types.addDefault(QStringLiteral("png"), QStringLiteral("image/png"));
    for (size_t i = 0; i < m_pictures.size(); ++i) {
        // Relationship targets are relative to word/, so "media/image1.png" here is the part
        // "word/media/image1.png" appended at the end. Both loops number from 1 in the order of
        // m_pictures and must keep doing so, or runs would show the wrong picture.
        const QString name = QStringLiteral("media/image%1.png").arg(i + 1);
        context.pictureRelationship << documentRels.add(RelationshipType("image"), name);
    }

    // Header and footer parts: the running ones, and empty ones for a first page without them.
    QList<QPair<QString, QString>> references;
    QList<QPair<QString, QByteArray>> headerParts;
    int headers = 0;
    int footers = 0;
    // Does everything one story needs: picks its file name, adds the relationship, writes the
    // part, declares its type and records the reference for the section. Skipping one of these
    // would leave a part that is not found or not recognised.
    const auto addStory = [&](const QString &kind, const QString &root, const QString &style, const QList<Paragraph> &paragraphs,
                              const QString &type) {
        // A reference to the matching counter, so headers and footers are numbered separately:
        // header1, header2, footer1, footer2.
        int &number = kind == QLatin1String("header") ? headers : footers;
        const QString name = QStringLiteral("%1%2.xml").arg(kind).arg(++number);
        const QString id = documentRels.add(RelationshipType(kind == QLatin1String("header") ? "header" : "footer"), name);
        headerParts.append({QStringLiteral("word/") + name, HeaderFooterXml(root, paragraphs, style, context)});
        types.addOverride(QStringLiteral("/word/") + name,
                          QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.%1+xml").arg(kind));
        references.append({QStringLiteral("w:%1Reference").arg(kind), id + QLatin1Char(' ') + type});
    };
    // One non-empty story is enough to write both; the other then gets a single plain paragraph.
    // With neither, no story parts or references are made.
    const bool stories = !m_header.isEmpty() || !m_footer.isEmpty();
    if (stories) {
        addStory(QStringLiteral("header"), QStringLiteral("w:hdr"), QStringLiteral("Header"), m_header, QStringLiteral("default"));
        if (m_page.differentFirstPage)
            addStory(QStringLiteral("header"), QStringLiteral("w:hdr"), QStringLiteral("Header"), {}, QStringLiteral("first"));
        addStory(QStringLiteral("footer"), QStringLiteral("w:ftr"), QStringLiteral("Footer"), m_footer, QStringLiteral("default"));
        if (m_page.differentFirstPage)
            addStory(QStringLiteral("footer"), QStringLiteral("w:ftr"), QStringLiteral("Footer"), {}, QStringLiteral("first"));
    }
    // Header references come before footer references in the section properties.
    std::stable_sort(references.begin(), references.end(), [](const auto &a, const auto &b) {
        // The sort is stable, so among headers and among footers the "default" reference stays
        // ahead of "first".
        return a.first.startsWith(QLatin1String("w:header")) && !b.first.startsWith(QLatin1String("w:header"));
    });

    QByteArray document;
    {
        QXmlStreamWriter xml(&document);
        BeginXmlPart(xml);
        xml.writeStartElement(QStringLiteral("w:document"));
        DeclareNamespaces(xml);
        xml.writeStartElement(QStringLiteral("w:body"));
        for (const auto &block : m_blocks) {
            // A block holds one of three kinds and get_if returns null for the wrong one, so
            // exactly one branch writes it. A new kind of block needs its own branch here, or it
            // is silently left out.
            if (const auto *p = std::get_if<Paragraph>(block.get()))
                WriteParagraph(xml, *p, context);
            else if (const auto *t = std::get_if<Table>(block.get()))
                WriteTable(xml, *t, context, m_page.textWidth());
            else if (const auto *toc = std::get_if<TableOfContents>(block.get()))
                WriteTableOfContents(xml, *toc, *this, context);
        }
        // Must be the last child of w:body; there it applies to the whole document, which has a
        // single section.
        WriteSectionProperties(xml, m_page, references);
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndDocument();
    }

    // The entry points of the package. A reader follows officeDocument to the main part and
    // reaches the styles, settings, stories and pictures through that part's own relationships.
    Relationships packageRels;
    packageRels.add(RelationshipType("officeDocument"), QStringLiteral("word/document.xml"));
    packageRels.add(QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"),
                    QStringLiteral("docProps/core.xml"));
    packageRels.add(RelationshipType("extended-properties"), QStringLiteral("docProps/app.xml"));

    // Turned into XML only now, after the pictures and stories have added their types; the
    // relationships of the document part below wait for the same reason.
    parts.append({QStringLiteral("[Content_Types].xml"), types.toXml()});
    parts.append({QStringLiteral("_rels/.rels"), packageRels.toXml()});
    parts.append({QStringLiteral("docProps/core.xml"), CorePropertiesXml(title, created)});
    parts.append({QStringLiteral("docProps/app.xml"), AppPropertiesXml()});
    parts.append({QStringLiteral("word/document.xml"), document});
    parts.append({QStringLiteral("word/_rels/document.xml.rels"), documentRels.toXml()});
    parts.append({QStringLiteral("word/styles.xml"), StylesXml(*this)});
    parts.append({QStringLiteral("word/settings.xml"), SettingsXml(*this)});
    parts.append(headerParts);
    // The pictures are encoded together and matched to their names by position, so the result must
    // keep the order of m_pictures.
    const QList<QByteArray> pictures = PngBytesOfAll(QList<QImage>(m_pictures.begin(), m_pictures.end()));
    for (qsizetype i = 0; i < pictures.size(); ++i)
        parts.append({QStringLiteral("word/media/image%1.png").arg(i + 1), pictures[i]});
    return parts;
}

} // namespace office
