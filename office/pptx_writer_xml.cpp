// The .pptx package of a PptxPresentation: presentation, slides with their placeholders, tables
// and pictures, on the built-in master.

#include "office/ooxml_common.h"
#include "office/pptx_master.h"
#include "office/pptx_presentation.h"

#include <QXmlStreamWriter>

#include <cmath>

namespace office {

namespace {

// Turns a presentation in memory into the named XML and PNG parts of a .pptx package; nothing here
// touches the disk. toParts drives it: for each slide it adds a content type and relationships,
// then has SlideXml write the slide through the helpers for placeholders, tables and pictures.
// Those helpers share one QXmlStreamWriter, so the order of calls is the order of elements in the
// file, and each helper closes what it opens. Text of placeholders and of table cells meets in
// WriteTextParagraph, with its font settings carried by CharacterFormat. Relationship ids tie the
// parts together, so the lists of relationships and the XML that quotes their ids must be changed
// together.
constexpr char P[] = "http://schemas.openxmlformats.org/presentationml/2006/main";
// Goes into the uri of a:graphicData, which tells the reader that the graphic inside is a table.
constexpr char TableUri[] = "http://schemas.openxmlformats.org/drawingml/2006/table";

// Gives the DrawingML token for the algn attribute of a paragraph. The switch has no default, and
// the return after it covers a value that is none of the enumerators.
QString AlignValue(Align align)
{
    switch (align) {
    case Align::Left:
        return QStringLiteral("l");
    case Align::Center:
        return QStringLiteral("ctr");
    case Align::Right:
        return QStringLiteral("r");
    case Align::Justify:
        return QStringLiteral("just");
    }
    return QStringLiteral("l");
}

// The sz attribute counts whole hundredths of a point: 10.5 gives "1050". Rounding rather than
// truncating keeps a product that lands just below a whole number from losing a hundredth.
QString Hundredths(double points)
{
    return QString::number(int(std::lround(points * 100)));
}

// The element name is a parameter because shapes and pictures need a:xfrm while a graphic frame
// needs p:xfrm. Coordinates come in as points and go out as EMU, 12700 to the point, so x = 72 is
// written as 914400. The attributes written after writeEmptyElement still belong to that empty
// element, which needs no end call of its own; the single end call closes the outer element.
void WriteXfrm(QXmlStreamWriter &xml, const QString &element, const QRectF &frame)
{
    xml.writeStartElement(element);
    xml.writeEmptyElement(QStringLiteral("a:off"));
    xml.writeAttribute(QStringLiteral("x"), QString::number(Emu(frame.x())));
    xml.writeAttribute(QStringLiteral("y"), QString::number(Emu(frame.y())));
    xml.writeEmptyElement(QStringLiteral("a:ext"));
    xml.writeAttribute(QStringLiteral("cx"), QString::number(Emu(frame.width())));
    xml.writeAttribute(QStringLiteral("cy"), QString::number(Emu(frame.height())));
    xml.writeEndElement();
}

// Filled by position in WritePlaceholder and WriteTable, so the order of the fields matters:
// swapping the two fonts would still compile. A field left at its default writes nothing, and the
// text then inherits that property.
struct CharacterFormat {
    QString latinFont;
    QString eastAsianFont;
    double size = 0;
    bool bold = false;
    QString schemeColor;
    bool shadow = false;
};

// Writes the same properties under the name asked for, a:rPr for runs and breaks or a:endParaRPr
// for the paragraph's end. All attributes must come before the first child element, because the
// stream writer can't add them later. The schema also fixes the order of the children: fill,
// effects, latin font, East Asian font.
void WriteCharacterProperties(QXmlStreamWriter &xml, const QString &element, const CharacterFormat &f)
{
    xml.writeStartElement(element);
    xml.writeAttribute(QStringLiteral("lang"), QStringLiteral("zh-CN"));
    xml.writeAttribute(QStringLiteral("altLang"), QStringLiteral("en-US"));
    if (f.size > 0)
        xml.writeAttribute(QStringLiteral("sz"), Hundredths(f.size));
    // Without bold no attribute is written at all, rather than b="0", so text whose inherited
    // style is bold stays bold.
    if (f.bold)
        xml.writeAttribute(QStringLiteral("b"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("dirty"), QStringLiteral("0"));
    if (!f.schemeColor.isEmpty()) {
        xml.writeStartElement(QStringLiteral("a:solidFill"));
        xml.writeEmptyElement(QStringLiteral("a:schemeClr"));
        xml.writeAttribute(QStringLiteral("val"), f.schemeColor);
        xml.writeEndElement();
    }
    // Lengths are in EMU, so blur and distance are 38100 / 12700 = 3 points each; the direction is
    // in 60000ths of a degree, so 2700000 is 45 degrees. The alpha element is a child of the
    // colour and has to be written before the colour is closed.
    if (f.shadow) {
        xml.writeStartElement(QStringLiteral("a:effectLst"));
        xml.writeStartElement(QStringLiteral("a:outerShdw"));
        xml.writeAttribute(QStringLiteral("blurRad"), QStringLiteral("38100"));
        xml.writeAttribute(QStringLiteral("dist"), QStringLiteral("38100"));
        xml.writeAttribute(QStringLiteral("dir"), QStringLiteral("2700000"));
        xml.writeAttribute(QStringLiteral("algn"), QStringLiteral("tl"));
        xml.writeStartElement(QStringLiteral("a:srgbClr"));
        xml.writeAttribute(QStringLiteral("val"), QStringLiteral("000000"));
        xml.writeEmptyElement(QStringLiteral("a:alpha"));
        xml.writeAttribute(QStringLiteral("val"), QStringLiteral("43137"));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    }
    if (!f.latinFont.isEmpty()) {
        xml.writeEmptyElement(QStringLiteral("a:latin"));
        xml.writeAttribute(QStringLiteral("typeface"), XmlSafe(f.latinFont));
    }
    if (!f.eastAsianFont.isEmpty()) {
        xml.writeEmptyElement(QStringLiteral("a:ea"));
        xml.writeAttribute(QStringLiteral("typeface"), XmlSafe(f.eastAsianFont));
    }
    xml.writeEndElement();
}

// Splits the text at SlideLineBreak and writes one run per piece with an a:br between pieces: "a",
// break, "b" becomes run, a:br, run. The split has to come before the text is written, since the
// character 0x0B is not allowed in XML 1.0. A line feed is not treated as a break here;
// SlideText::setText has already made separate paragraphs of those.
void WriteTextParagraph(QXmlStreamWriter &xml, const QString &text, const std::optional<Align> &align,
                        const CharacterFormat &format)
{
    xml.writeStartElement(QStringLiteral("a:p"));
    // a:pPr has to be the first child of the paragraph. With no alignment given it is left out and
    // the inherited alignment holds.
    if (align) {
        xml.writeEmptyElement(QStringLiteral("a:pPr"));
        xml.writeAttribute(QStringLiteral("algn"), AlignValue(*align));
    }
    const QStringList lines = text.split(SlideLineBreak);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The break carries the same character properties as the runs, so that an empty line takes
        // the height of this font and not of the inherited one.
        if (i > 0) {
            xml.writeStartElement(QStringLiteral("a:br"));
            WriteCharacterProperties(xml, QStringLiteral("a:rPr"), format);
            xml.writeEndElement();
        }
        // An empty piece gets no run, but its break has been written by now, so two breaks in a
        // row still leave a blank line. Empty text splits into one empty piece and gives a
        // paragraph without runs.
        if (lines.at(i).isEmpty())
            continue;
        xml.writeStartElement(QStringLiteral("a:r"));
        WriteCharacterProperties(xml, QStringLiteral("a:rPr"), format);
        xml.writeTextElement(QStringLiteral("a:t"), XmlSafe(lines.at(i)));
        xml.writeEndElement();
    }
    // Has to be the last child of the paragraph. It gives a paragraph without runs its font and
    // size.
    WriteCharacterProperties(xml, QStringLiteral("a:endParaRPr"), format);
    xml.writeEndElement();
}

// Writes a shape that is linked to its placeholder in the layout by type and index, from which it
// inherits whatever is not written here. An empty type or index leaves the attribute out; a p:ph
// without a type counts as a general content placeholder. The index must agree with the one in the
// layout, or the link is lost.
void WritePlaceholder(QXmlStreamWriter &xml, int id, const QString &name, const QString &type, const QString &index,
                      const SlideText &text, const QRectF &layoutFrame)
{
    xml.writeStartElement(QStringLiteral("p:sp"));
    xml.writeStartElement(QStringLiteral("p:nvSpPr"));
    xml.writeEmptyElement(QStringLiteral("p:cNvPr"));
    xml.writeAttribute(QStringLiteral("id"), QString::number(id));
    xml.writeAttribute(QStringLiteral("name"), name);
    xml.writeStartElement(QStringLiteral("p:cNvSpPr"));
    xml.writeEmptyElement(QStringLiteral("a:spLocks"));
    xml.writeAttribute(QStringLiteral("noGrp"), QStringLiteral("1"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("p:nvPr"));
    xml.writeEmptyElement(QStringLiteral("p:ph"));
    if (!type.isEmpty())
        xml.writeAttribute(QStringLiteral("type"), type);
    if (!index.isEmpty())
        xml.writeAttribute(QStringLiteral("idx"), index);
    xml.writeEndElement();
    xml.writeEndElement(); // nvSpPr
    xml.writeStartElement(QStringLiteral("p:spPr"));
    // With no offset p:spPr stays empty and the place comes from the layout. An a:xfrm replaces
    // the whole rectangle, so a moved box has to repeat the layout's x and size: with offsetY = 20
    // only y changes, by 20 points.
    if (text.offsetY != 0)
        WriteXfrm(xml, QStringLiteral("a:xfrm"), layoutFrame.translated(0, text.offsetY));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("p:txBody"));
    xml.writeEmptyElement(QStringLiteral("a:bodyPr"));
    xml.writeEmptyElement(QStringLiteral("a:lstStyle"));
    const CharacterFormat format{text.latinFont, text.eastAsianFont, text.size, text.bold, text.schemeColor, text.shadow};
    // A text body must hold at least one a:p, so a placeholder without paragraphs gets an empty
    // one, which still carries the alignment and the font.
    if (text.paragraphs.isEmpty())
        WriteTextParagraph(xml, {}, text.firstParagraphAlign, format);
    for (qsizetype i = 0; i < text.paragraphs.size(); ++i)
        WriteTextParagraph(xml, text.paragraphs.at(i), i == 0 ? text.firstParagraphAlign : std::nullopt, format);
    xml.writeEndElement(); // txBody
    xml.writeEndElement(); // sp
}

// The side is the element name, such as a:lnL. The width is in EMU, so 12700 draws a line of 1
// point.
void WriteCellLine(QXmlStreamWriter &xml, const QString &side)
{
    xml.writeStartElement(side);
    xml.writeAttribute(QStringLiteral("w"), QStringLiteral("12700"));
    xml.writeStartElement(QStringLiteral("a:solidFill"));
    xml.writeEmptyElement(QStringLiteral("a:srgbClr"));
    xml.writeAttribute(QStringLiteral("val"), QStringLiteral("404040"));
    xml.writeEndElement();
    xml.writeEndElement();
}

// Writes the table as a graphic frame: first the frame's place, then the column grid, then the
// rows. Rows and columns count from 1, as in SlideTable. Each grid position gets its own a:tc,
// those under a merged area included, because the format expects as many cells in a row as there
// are grid columns.
void WriteTable(QXmlStreamWriter &xml, int id, const SlideTable &table)
{
    xml.writeStartElement(QStringLiteral("p:graphicFrame"));
    xml.writeStartElement(QStringLiteral("p:nvGraphicFramePr"));
    xml.writeEmptyElement(QStringLiteral("p:cNvPr"));
    xml.writeAttribute(QStringLiteral("id"), QString::number(id));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("表格 %1").arg(id));
    xml.writeStartElement(QStringLiteral("p:cNvGraphicFramePr"));
    xml.writeEmptyElement(QStringLiteral("a:graphicFrameLocks"));
    xml.writeAttribute(QStringLiteral("noGrp"), QStringLiteral("1"));
    xml.writeEndElement();
    xml.writeEmptyElement(QStringLiteral("p:nvPr"));
    xml.writeEndElement();

    // The heights are worked out before any row is written because the frame, which needs their
    // sum, comes first in the XML. The rows reuse the list, so the frame is as tall as its rows
    // together; the height stored in table.frame is not used.
    QList<double> heights;
    double total = 0;
    for (int r = 1; r <= table.rowCount(); ++r) {
        heights << table.estimatedRowHeight(r);
        total += heights.last();
    }
    WriteXfrm(xml, QStringLiteral("p:xfrm"), QRectF(table.frame.topLeft(), QSizeF(table.frame.width(), total)));

    xml.writeStartElement(QStringLiteral("a:graphic"));
    xml.writeStartElement(QStringLiteral("a:graphicData"));
    xml.writeAttribute(QStringLiteral("uri"), QLatin1String(TableUri));
    xml.writeStartElement(QStringLiteral("a:tbl"));
    xml.writeEmptyElement(QStringLiteral("a:tblPr"));
    xml.writeAttribute(QStringLiteral("firstRow"), QStringLiteral("1"));
    xml.writeStartElement(QStringLiteral("a:tblGrid"));
    for (int c = 1; c <= table.columnCount(); ++c) {
        xml.writeEmptyElement(QStringLiteral("a:gridCol"));
        xml.writeAttribute(QStringLiteral("w"), QString::number(Emu(table.columnWidth(c))));
    }
    xml.writeEndElement();
    for (int r = 1; r <= table.rowCount(); ++r) {
        xml.writeStartElement(QStringLiteral("a:tr"));
        // The list counts from 0 and the rows from 1, hence r - 1.
        xml.writeAttribute(QStringLiteral("h"), QString::number(Emu(heights.at(r - 1))));
        for (int c = 1; c <= table.columnCount(); ++c) {
            const SlideTableCell &here = table.cell(r, c);
            // The merged area's top-left cell, which supplies the spans and the fill. Its stored
            // position has to lie inside the grid, since cell() throws std::out_of_range
            // otherwise.
            const SlideTableCell &origin = table.cell(here.originRow, here.originColumn);
            xml.writeStartElement(QStringLiteral("a:tc"));
            // The first cell of a merged area states its spans and the covered ones mark the
            // direction they continue. For a 2 by 2 merge at (1, 1), that cell gets gridSpan 2 and
            // rowSpan 2, (1, 2) gets hMerge, (2, 1) gets vMerge and (2, 2) gets both.
            if (!table.isCovered(r, c)) {
                if (origin.columnSpan > 1)
                    xml.writeAttribute(QStringLiteral("gridSpan"), QString::number(origin.columnSpan));
                if (origin.rowSpan > 1)
                    xml.writeAttribute(QStringLiteral("rowSpan"), QString::number(origin.rowSpan));
            } else {
                if (here.originColumn != c)
                    xml.writeAttribute(QStringLiteral("hMerge"), QStringLiteral("1"));
                if (here.originRow != r)
                    xml.writeAttribute(QStringLiteral("vMerge"), QStringLiteral("1"));
            }
            // A covered cell is written from a default one, so text it still holds does not reach
            // the file. The conditional yields a temporary in both cases, a copy of the cell when
            // it is not covered, and binding it to the reference keeps it alive to the end of the
            // loop body.
            const SlideTableCell &shown = table.isCovered(r, c) ? SlideTableCell{} : here;
            xml.writeStartElement(QStringLiteral("a:txBody"));
            xml.writeEmptyElement(QStringLiteral("a:bodyPr"));
            xml.writeEmptyElement(QStringLiteral("a:lstStyle"));
            // One font name serves both scripts, so Chinese and Latin text in a cell share it.
            const CharacterFormat format{shown.fontName, shown.fontName, shown.size, shown.bold, QStringLiteral("tx1"), false};
            WriteTextParagraph(xml, shown.text, shown.align, format);
            xml.writeEndElement();
            xml.writeStartElement(QStringLiteral("a:tcPr"));
            xml.writeAttribute(QStringLiteral("anchor"), QStringLiteral("ctr"));
            // The schema wants the lines in the order left, right, top, bottom, and the fill after
            // them.
            for (const char *side : {"a:lnL", "a:lnR", "a:lnT", "a:lnB"})
                WriteCellLine(xml, QLatin1String(side));
            // The fill is the origin's, so a merged area has one colour over all its grid
            // positions, whatever the covered cells hold.
            if (!origin.fill.isEmpty()) {
                xml.writeStartElement(QStringLiteral("a:solidFill"));
                xml.writeEmptyElement(QStringLiteral("a:srgbClr"));
                xml.writeAttribute(QStringLiteral("val"), origin.fill);
                xml.writeEndElement();
            }
            xml.writeEndElement(); // tcPr
            xml.writeEndElement(); // tc
        }
        xml.writeEndElement(); // tr
    }
    xml.writeEndElement(); // tbl
    xml.writeEndElement(); // graphicData
    xml.writeEndElement(); // graphic
    xml.writeEndElement(); // graphicFrame
}

// The relationship is an id from this slide's own .rels part, which toParts has to create before
// the slide XML is written.
void WritePicture(QXmlStreamWriter &xml, int id, const SlidePicture &picture, const QString &relationship)
{
    xml.writeStartElement(QStringLiteral("p:pic"));
    xml.writeStartElement(QStringLiteral("p:nvPicPr"));
    xml.writeEmptyElement(QStringLiteral("p:cNvPr"));
    xml.writeAttribute(QStringLiteral("id"), QString::number(id));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("图片 %1").arg(id));
    xml.writeStartElement(QStringLiteral("p:cNvPicPr"));
    xml.writeEmptyElement(QStringLiteral("a:picLocks"));
    xml.writeAttribute(QStringLiteral("noChangeAspect"), QStringLiteral("1"));
    xml.writeEndElement();
    xml.writeEmptyElement(QStringLiteral("p:nvPr"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("p:blipFill"));
    xml.writeEmptyElement(QStringLiteral("a:blip"));
    xml.writeAttribute(QStringLiteral("r:embed"), relationship);
    // The image is stretched over the whole frame, so its proportions are kept only if the frame
    // has the same ones. noChangeAspect only restrains later resizing in the editor.
    xml.writeStartElement(QStringLiteral("a:stretch"));
    xml.writeEmptyElement(QStringLiteral("a:fillRect"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("p:spPr"));
    WriteXfrm(xml, QStringLiteral("a:xfrm"), picture.frame);
    xml.writeStartElement(QStringLiteral("a:prstGeom"));
    xml.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
    xml.writeEmptyElement(QStringLiteral("a:avLst"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
}

// Writes one slide as a complete XML part. pictureRelationship is read only when the slide has a
// picture with an image, and may be empty otherwise.
QByteArray SlideXml(const Slide &slide, const QString &pictureRelationship)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    BeginXmlPart(xml);
    xml.writeStartElement(QStringLiteral("p:sld"));
    // The prefixes are plain text within the element names, so the stream writer does not declare
    // them by itself. Each prefix used in the slide has to be declared here on the root.
    xml.writeAttribute(QStringLiteral("xmlns:a"), QLatin1String(ns::DrawingMain));
    xml.writeAttribute(QStringLiteral("xmlns:r"), QLatin1String(ns::OfficeRelationships));
    xml.writeAttribute(QStringLiteral("xmlns:p"), QLatin1String(P));
    xml.writeStartElement(QStringLiteral("p:cSld"));
    xml.writeStartElement(QStringLiteral("p:spTree"));
    xml.writeStartElement(QStringLiteral("p:nvGrpSpPr"));
    xml.writeEmptyElement(QStringLiteral("p:cNvPr"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("name"), QString());
    xml.writeEmptyElement(QStringLiteral("p:cNvGrpSpPr"));
    xml.writeEmptyElement(QStringLiteral("p:nvPr"));
    xml.writeEndElement();
    xml.writeEmptyElement(QStringLiteral("p:grpSpPr"));

    const bool titleLayout = slide.layout == SlideLayout::Title;
    // The root group has id 1 and shape ids must be unique on a slide, so the shapes count on from
    // 2. Only those actually written take a number: without title and body the table gets 2. The
    // order of writing is also the stacking order, with the picture on top.
    int id = 2;
    if (slide.title)
        WritePlaceholder(xml, id++, QStringLiteral("标题 1"), titleLayout ? QStringLiteral("ctrTitle") : QStringLiteral("title"), {},
                         *slide.title, PptxPresentation::placeholderFrame(slide.layout, true));
    if (slide.body)
        WritePlaceholder(xml, id++, QStringLiteral("内容 2"), titleLayout ? QStringLiteral("subTitle") : QString(),
                         QStringLiteral("1"), *slide.body, PptxPresentation::placeholderFrame(slide.layout, false));
    if (slide.table)
        WriteTable(xml, id++, *slide.table);
    // Must stay the same test as hasPicture in toParts. If this one let more through, the picture
    // would be written with an empty relationship id.
    if (slide.picture && !slide.picture->image.isNull())
        WritePicture(xml, id++, *slide.picture, pictureRelationship);

    xml.writeEndElement(); // spTree
    xml.writeEndElement(); // cSld
    xml.writeStartElement(QStringLiteral("p:clrMapOvr"));
    xml.writeEmptyElement(QStringLiteral("a:masterClrMapping"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// The common start of the content types, ending in a dot so that a suffix such as "slide+xml" can
// be added directly.
const QString PresentationML = QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.");

} // namespace

// Gathers the slides first, because they add to the content types, to the presentation's
// relationships and to its slide list; those are turned into XML only afterwards. The creation
// time comes from the clock, so two calls on the same presentation may differ in
// docProps/core.xml.
PackageParts PptxPresentation::toParts() const
{
    ContentTypes types;
    // Defaults go by file extension and overrides by part name. An override name starts with a
    // slash, whereas the names given to the package parts below do not. A new XML part of its own
    // kind needs an entry in both places.
    types.addDefault(QStringLiteral("rels"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    types.addDefault(QStringLiteral("xml"), QStringLiteral("application/xml"));
    types.addDefault(QStringLiteral("png"), QStringLiteral("image/png"));
    types.addOverride(QStringLiteral("/ppt/presentation.xml"), PresentationML + QStringLiteral("presentation.main+xml"));
    types.addOverride(QStringLiteral("/ppt/slideMasters/slideMaster1.xml"), PresentationML + QStringLiteral("slideMaster+xml"));
    types.addOverride(QStringLiteral("/ppt/slideLayouts/slideLayout1.xml"), PresentationML + QStringLiteral("slideLayout+xml"));
    types.addOverride(QStringLiteral("/ppt/slideLayouts/slideLayout2.xml"), PresentationML + QStringLiteral("slideLayout+xml"));
    types.addOverride(QStringLiteral("/ppt/theme/theme1.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.theme+xml"));
    types.addOverride(QStringLiteral("/ppt/presProps.xml"), PresentationML + QStringLiteral("presProps+xml"));
    types.addOverride(QStringLiteral("/ppt/viewProps.xml"), PresentationML + QStringLiteral("viewProps+xml"));
    types.addOverride(QStringLiteral("/ppt/tableStyles.xml"), PresentationML + QStringLiteral("tableStyles+xml"));
    types.addOverride(QStringLiteral("/docProps/core.xml"), QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml"));
    types.addOverride(QStringLiteral("/docProps/app.xml"),
                      QStringLiteral("application/vnd.openxmlformats-officedocument.extended-properties+xml"));

    PackageParts slideParts;
    Relationships presentationRels;
    // Has to be the first relationship added, because the master list in presentation.xml names
    // rId1 literally.
    presentationRels.add(RelationshipType("slideMaster"), QStringLiteral("slideMasters/slideMaster1.xml"));
    QStringList slideIds;
    // A picture with a null image counts as none: it gets no media part and no relationship.
    const auto hasPicture = [](const Slide &s) { return s.picture && !s.picture->image.isNull(); };
    QList<QImage> slidePictures;
    for (int i = 0; i < slideCount(); ++i)
        if (const Slide &s = m_slides.at(i); hasPicture(s))
            slidePictures << s.picture->image;
    // The images were collected in slide order and the loop below takes the encoded bytes back in
    // that same order, one for each slide that has a picture.
    const QList<QByteArray> pictureBytes = PngBytesOfAll(slidePictures);
    // Counts pictures, not slides. If only slides 1 and 3 have one, slide 3 reads entry 1 of the
    // bytes and its file is image2.png.
    int pictures = 0;
    for (int i = 0; i < slideCount(); ++i) {
        const Slide &s = m_slides.at(i);
        const QString name = QStringLiteral("slides/slide%1.xml").arg(i + 1);
        types.addOverride(QStringLiteral("/ppt/") + name, PresentationML + QStringLiteral("slide+xml"));
        // The ids are kept in slide order, which presentation.xml repeats as the order of the
        // show.
        slideIds << presentationRels.add(RelationshipType("slide"), name);

        Relationships slideRels;
        // Targets are relative to the folder of the slide, ppt/slides, hence the leading "../".
        slideRels.add(RelationshipType("slideLayout"),
                      QStringLiteral("../slideLayouts/slideLayout%1.xml").arg(s.layout == SlideLayout::Title ? 1 : 2));
        QString pictureId;
        if (hasPicture(s)) {
            const QString media = QStringLiteral("media/image%1.png").arg(pictures + 1);
            pictureId = slideRels.add(RelationshipType("image"), QStringLiteral("../") + media);
            slideParts.append({QStringLiteral("ppt/") + media, pictureBytes.at(pictures++)});
        }
        slideParts.append({QStringLiteral("ppt/") + name, SlideXml(s, pictureId)});
        slideParts.append({QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(i + 1), slideRels.toXml()});
    }
    presentationRels.add(RelationshipType("theme"), QStringLiteral("theme/theme1.xml"));
    presentationRels.add(RelationshipType("presProps"), QStringLiteral("presProps.xml"));
    presentationRels.add(RelationshipType("viewProps"), QStringLiteral("viewProps.xml"));
    presentationRels.add(RelationshipType("tableStyles"), QStringLiteral("tableStyles.xml"));

    QByteArray presentation;
    {
        // The block ends the writer's life before the finished bytes are used.
        QXmlStreamWriter xml(&presentation);
        BeginXmlPart(xml);
        xml.writeStartElement(QStringLiteral("p:presentation"));
        xml.writeAttribute(QStringLiteral("xmlns:a"), QLatin1String(ns::DrawingMain));
        xml.writeAttribute(QStringLiteral("xmlns:r"), QLatin1String(ns::OfficeRelationships));
        xml.writeAttribute(QStringLiteral("xmlns:p"), QLatin1String(P));
        xml.writeAttribute(QStringLiteral("saveSubsetFonts"), QStringLiteral("1"));
        xml.writeStartElement(QStringLiteral("p:sldMasterIdLst"));
        xml.writeEmptyElement(QStringLiteral("p:sldMasterId"));
        // Master ids start at 2147483648, which is 2^31; slide ids have to stay below that.
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("2147483648"));
        xml.writeAttribute(QStringLiteral("r:id"), QStringLiteral("rId1"));
        xml.writeEndElement();
        // Without slides the list is left out altogether instead of being written empty.
        if (!slideIds.isEmpty()) {
            xml.writeStartElement(QStringLiteral("p:sldIdLst"));
            for (qsizetype i = 0; i < slideIds.size(); ++i) {
                xml.writeEmptyElement(QStringLiteral("p:sldId"));
                // Slide ids may not be lower than 256, so the first slide gets 256 and the third
                // 258.
                xml.writeAttribute(QStringLiteral("id"), QString::number(256 + i));
                xml.writeAttribute(QStringLiteral("r:id"), slideIds.at(i));
            }
            xml.writeEndElement();
        }
        xml.writeEmptyElement(QStringLiteral("p:sldSz"));
        // 720 by 540 points come out as 9144000 by 6858000 EMU. The type attribute names the 4:3
        // format, so it has to change along with Width and Height.
        xml.writeAttribute(QStringLiteral("cx"), QString::number(Emu(Width)));
        xml.writeAttribute(QStringLiteral("cy"), QString::number(Emu(Height)));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("screen4x3"));
        xml.writeEmptyElement(QStringLiteral("p:notesSz"));
        // Width and height are swapped on purpose: the notes page is upright.
        xml.writeAttribute(QStringLiteral("cx"), QString::number(Emu(Height)));
        xml.writeAttribute(QStringLiteral("cy"), QString::number(Emu(Width)));
        xml.writeEndElement();
        xml.writeEndDocument();
    }

    Relationships masterRels;
    // SlideMasterXml is not handed any relationship ids, so those it quotes have to match the
    // order of these additions.
    masterRels.add(RelationshipType("slideLayout"), QStringLiteral("../slideLayouts/slideLayout1.xml"));
    masterRels.add(RelationshipType("slideLayout"), QStringLiteral("../slideLayouts/slideLayout2.xml"));
    masterRels.add(RelationshipType("theme"), QStringLiteral("../theme/theme1.xml"));
    // One list serves both layouts, since each refers only to the same master.
    Relationships layoutRels;
    layoutRels.add(RelationshipType("slideMaster"), QStringLiteral("../slideMasters/slideMaster1.xml"));

    Relationships packageRels;
    packageRels.add(RelationshipType("officeDocument"), QStringLiteral("ppt/presentation.xml"));
    // This type is spelled out because it belongs to the package namespace, not to the office
    // document one.
    packageRels.add(QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"),
                    QStringLiteral("docProps/core.xml"));
    packageRels.add(RelationshipType("extended-properties"), QStringLiteral("docProps/app.xml"));

    PackageParts parts;
    // types is turned into XML only here, after the loop has added an override for each slide;
    // done earlier, the slides would lack their content type.
    parts.append({QStringLiteral("[Content_Types].xml"), types.toXml()});
    parts.append({QStringLiteral("_rels/.rels"), packageRels.toXml()});
    parts.append({QStringLiteral("docProps/core.xml"), CorePropertiesXml(title, QDateTime::currentDateTime())});
    parts.append({QStringLiteral("docProps/app.xml"), AppPropertiesXml()});
    parts.append({QStringLiteral("ppt/presentation.xml"), presentation});
    parts.append({QStringLiteral("ppt/_rels/presentation.xml.rels"), presentationRels.toXml()});
    parts.append({QStringLiteral("ppt/slideMasters/slideMaster1.xml"), pptx::SlideMasterXml()});
    parts.append({QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels"), masterRels.toXml()});
    parts.append({QStringLiteral("ppt/slideLayouts/slideLayout1.xml"), pptx::SlideLayoutXml(SlideLayout::Title)});
    parts.append({QStringLiteral("ppt/slideLayouts/_rels/slideLayout1.xml.rels"), layoutRels.toXml()});
    parts.append({QStringLiteral("ppt/slideLayouts/slideLayout2.xml"), pptx::SlideLayoutXml(SlideLayout::TitleAndContent)});
    parts.append({QStringLiteral("ppt/slideLayouts/_rels/slideLayout2.xml.rels"), layoutRels.toXml()});
    parts.append({QStringLiteral("ppt/theme/theme1.xml"), pptx::ThemeXml()});
    parts.append({QStringLiteral("ppt/presProps.xml"), pptx::PresentationPropertiesXml()});
    parts.append({QStringLiteral("ppt/viewProps.xml"), pptx::ViewPropertiesXml()});
    parts.append({QStringLiteral("ppt/tableStyles.xml"), pptx::TableStylesXml()});
    parts.append(slideParts);
    return parts;
}

} // namespace office
