/*
 * Turns the parts of a .docx or .pptx package, a map from part name to bytes, into plain
 * structures that tests can query. ReadDocx and ReadPptx walk the main part and follow
 * relationship ids to the header, footer and slide parts. The Read helpers share one forward-only
 * QXmlStreamReader: most are entered on an element's start tag and must return on its end tag, or
 * the caller's loop loses its place. A missing part reads as empty bytes and gives empty results
 * instead of an error, so MalformedParts and DanglingRelationships check the same map separately.
 */
#include "ooxml_probe.h"

#include "office/zip_package.h"

#include <QDir>
#include <QXmlStreamReader>

namespace {

// The name is matched with its prefix as written, such as "w:val", so the readers rely on the
// usual prefixes w, a, p and r. A missing attribute gives an empty string, which looks the same as
// an empty one.
QString Attr(const QXmlStreamReader &xml, const char *name)
{
    return xml.attributes().value(QLatin1String(name)).toString();
}

// An on/off property is on by its mere presence: <w:b/> has no value and gives true, while
// w:val="0" or "false" turns it off.
bool OnValue(const QXmlStreamReader &xml)
{
    const QString v = Attr(xml, "w:val");
    return v.isEmpty() || (v != QLatin1String("0") && v != QLatin1String("false"));
}

// Entered on the w:rPr start tag and left on its end tag. Properties that are absent keep the
// defaults of ProbeRun, so size 0 means that the run sets no size of its own.
void ReadRunProperties(QXmlStreamReader &xml, ProbeRun &run)
{
    while (xml.readNextStartElement()) {
        const QStringView n = xml.qualifiedName();
        if (n == u"w:rStyle")
            run.style = Attr(xml, "w:val");
        else if (n == u"w:rFonts") {
            run.ascii = Attr(xml, "w:ascii");
            // w:sz counts half points: a value of 21 becomes 10.5 points.
            run.eastAsia = Attr(xml, "w:eastAsia");
        } else if (n == u"w:b")
            run.bold = OnValue(xml);
        else if (n == u"w:sz")
            run.size = Attr(xml, "w:val").toDouble() / 2;
        // Moves past the end of the property just read. Without it the next readNextStartElement
        // would meet that end tag and return false, ending the loop after one property.
        xml.skipCurrentElement();
    }
}

// One w:r can hold several pieces of content, and each becomes a ProbeRun of its own, in order. A
// run with text, a line break and more text gives three entries with the same formatting.
void ReadRun(QXmlStreamReader &xml, ProbeParagraph &p)
{
    // Collects the formatting once. Every later child starts from a copy of it, so w:rPr has to
    // come before the content, as it does in WordprocessingML.
    ProbeRun format;
    while (xml.readNextStartElement()) {
        const QStringView n = xml.qualifiedName();
        if (n == u"w:rPr") {
            ReadRunProperties(xml, format);
            // The reader already stands on the end of w:rPr. Falling through to skipCurrentElement
            // would read on to the end of the w:r and lose its text.
            continue;
        }
        ProbeRun run = format;
        if (n == u"w:t") {
            run.kind = QStringLiteral("text");
            run.text = xml.readElementText();
            p.runs << run;
            // readElementText also stops on the end tag, so the skip below must not run here
            // either.
            continue;
        }
        if (n == u"w:br") {
            // Only the type "page" makes a page break. Any other type, or none, is a line break
            // and adds "\n" to the paragraph's text, while a page break adds nothing.
            run.kind = Attr(xml, "w:type") == QLatin1String("page") ? QStringLiteral("page") : QStringLiteral("break");
            run.text = run.kind == QLatin1String("break") ? QStringLiteral("\n") : QString();
            p.runs << run;
        } else if (n == u"w:drawing") {
            run.kind = QStringLiteral("drawing");
            p.runs << run;
        } else if (n == u"w:tab") {
            run.kind = QStringLiteral("tab");
            run.text = QStringLiteral("\t");
            p.runs << run;
        }
        xml.skipCurrentElement();
    }
}

// Reads only the runs and simple fields that are direct children of the paragraph. Runs nested in
// another element, such as w:hyperlink, are skipped with it.
ProbeParagraph ReadParagraph(QXmlStreamReader &xml)
{
    ProbeParagraph p;
    while (xml.readNextStartElement()) {
        const QStringView n = xml.qualifiedName();
        if (n == u"w:pPr") {
            while (xml.readNextStartElement()) {
                const QStringView m = xml.qualifiedName();
                if (m == u"w:pStyle")
                    p.style = Attr(xml, "w:val");
                else if (m == u"w:jc")
                    p.align = Attr(xml, "w:val");
                else if (m == u"w:spacing") {
                    // Spacing values stay strings as written, so a test can tell a missing
                    // attribute (empty) from an explicit "0".
                    p.before = Attr(xml, "w:before");
                    p.after = Attr(xml, "w:after");
                    p.line = Attr(xml, "w:line");
                    p.lineRule = Attr(xml, "w:lineRule");
                }
                xml.skipCurrentElement();
            }
        } else if (n == u"w:r") {
            ReadRun(xml, p);
        } else if (n == u"w:fldSimple") {
            ProbeRun run;
            // The field's instruction serves as its kind: " PAGE " is trimmed to "PAGE", which
            // text() later shows as {PAGE}. The runs inside the field hold its last computed
            // result and are skipped, so that number never gets into the text.
            run.kind = Attr(xml, "w:instr").trimmed();
            p.runs << run;
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    return p;
}

// Keeps the cells as they are written, one per w:tc, with the vertically continued ones included.
// Grid positions are worked out later by ProbeTable::at from the spans.
ProbeTable ReadTable(QXmlStreamReader &xml)
{
    ProbeTable t;
    while (xml.readNextStartElement()) {
        const QStringView n = xml.qualifiedName();
        if (n == u"w:tblPr") {
            while (xml.readNextStartElement()) {
                if (xml.qualifiedName() == u"w:jc")
                    t.align = Attr(xml, "w:val");
                else if (xml.qualifiedName() == u"w:tblBorders")
                    t.borders = true;
                xml.skipCurrentElement();
            }
        } else if (n == u"w:tblGrid") {
            while (xml.readNextStartElement()) {
                // Each child of w:tblGrid is one grid column, so the list's size is the number of
                // columns the spans are counted in.
                t.gridColumns << Attr(xml, "w:w").toInt();
                xml.skipCurrentElement();
            }
        } else if (n == u"w:tr") {
            QList<ProbeCell> row;
            while (xml.readNextStartElement()) {
                if (xml.qualifiedName() != u"w:tc") {
                    xml.skipCurrentElement();
                    continue;
                }
                // A cell without w:gridSpan keeps the default span of 1. For w:vMerge a missing
                // value means "continue", so anything other than "restart" is stored as that, and
                // an empty vMerge means the cell is not merged vertically.
                ProbeCell cell;
                while (xml.readNextStartElement()) {
                    const QStringView m = xml.qualifiedName();
                    if (m == u"w:tcPr") {
                        while (xml.readNextStartElement()) {
                            const QStringView k = xml.qualifiedName();
                            if (k == u"w:tcW")
                                cell.width = Attr(xml, "w:w").toInt();
                            else if (k == u"w:gridSpan")
                                cell.gridSpan = Attr(xml, "w:val").toInt();
                            else if (k == u"w:vMerge")
                                cell.vMerge = Attr(xml, "w:val") == QLatin1String("restart") ? QStringLiteral("restart")
                                                                                               : QStringLiteral("continue");
                            else if (k == u"w:shd")
                                cell.shading = Attr(xml, "w:fill");
                            else if (k == u"w:vAlign")
                                cell.vAlign = Attr(xml, "w:val");
                            xml.skipCurrentElement();
                        }
                    } else if (m == u"w:p") {
                        cell.paragraphs << ReadParagraph(xml);
                    } else {
                        // A table nested in a cell is skipped here, so its text does not appear in
                        // the cell's text.
                        xml.skipCurrentElement();
                    }
                }
                row << cell;
            }
            t.rows << row;
        } else {
            xml.skipCurrentElement();
        }
    }
    return t;
}

// Reads a header or footer part. The first readNextStartElement enters the root element, whatever
// its name, and fails on an empty part, which gives an empty list. Only paragraphs directly under
// the root are kept.
QList<ProbeParagraph> ReadStory(const QByteArray &Xml)
{
    QList<ProbeParagraph> paragraphs;
    QXmlStreamReader xml(Xml);
    if (!xml.readNextStartElement())
        return paragraphs;
    while (xml.readNextStartElement()) {
        if (xml.qualifiedName() == u"w:p")
            paragraphs << ReadParagraph(xml);
        else
            xml.skipCurrentElement();
    }
    return paragraphs;
}

// Relationship id → target of a .rels part.
QMap<QString, QString> ReadRelationships(const QByteArray &Xml)
{
    QMap<QString, QString> targets;
    QXmlStreamReader xml(Xml);
    while (!xml.atEnd()) {
        // Compares the local name without a prefix, so it does not matter how the part declares
        // its namespace. If an id occurs twice, the later target replaces the earlier one.
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship")
            targets.insert(Attr(xml, "Id"), Attr(xml, "Target"));
    }
    return targets;
}

// Gives a target as a part name, without a leading slash, as the keys of the parts map are
// written. "/ppt/media/a.png" becomes "ppt/media/a.png", and "../slideLayouts/slideLayout2.xml"
// from base "ppt/slides" becomes "ppt/slideLayouts/slideLayout2.xml".
QString Resolve(const QString &Base, const QString &Target)
{
    if (Target.startsWith(QLatin1Char('/')))
        return Target.mid(1);
    return QDir::cleanPath(Base.isEmpty() ? Target : Base + QLatin1Char('/') + Target);
}

// The paragraphs' texts of a txBody, the first run's ea typeface and size.
QStringList ReadTextBody(QXmlStreamReader &xml, QString *EastAsia = nullptr, double *Size = nullptr,
                         bool *Bold = nullptr, QString *Align = nullptr)
{
    // Returns one string per a:p, empty paragraphs included. Only a:r runs add text; other
    // children, such as a:br and a:fld, are skipped. The optional outputs are written only when
    // their element is met, so the caller must initialise them.
    QStringList paragraphs;
    bool firstRun = true;
    while (xml.readNextStartElement()) {
        if (xml.qualifiedName() != u"a:p") {
            xml.skipCurrentElement();
            continue;
        }
        QString text;
        while (xml.readNextStartElement()) {
            const QStringView n = xml.qualifiedName();
            if (n == u"a:pPr") {
                // The paragraph in progress is appended only at its end, so an empty list means
                // this is still the first one.
                if (Align && paragraphs.isEmpty())
                    *Align = Attr(xml, "algn");
                xml.skipCurrentElement();
            } else if (n == u"a:r") {
                while (xml.readNextStartElement()) {
                    if (xml.qualifiedName() == u"a:t") {
                        text += xml.readElementText();
                    } else if (xml.qualifiedName() == u"a:rPr") {
                        if (firstRun) {
                            // DrawingML gives sizes in hundredths of a point: 1800 becomes 18.
                            if (Size)
                                *Size = Attr(xml, "sz").toDouble() / 100;
                            if (Bold)
                                *Bold = Attr(xml, "b") == QLatin1String("1");
                        }
                        while (xml.readNextStartElement()) {
                            if (firstRun && EastAsia && xml.qualifiedName() == u"a:ea")
                                *EastAsia = Attr(xml, "typeface");
                            xml.skipCurrentElement();
                        }
                        // Cleared only once an a:rPr has been read to its end, because the a:ea
                        // typeface is a child of it. Later runs then leave the outputs as they
                        // are.
                        firstRun = false;
                    } else {
                        xml.skipCurrentElement();
                    }
                }
            } else {
                xml.skipCurrentElement();
            }
        }
        paragraphs << text;
    }
    return paragraphs;
}

// Scans every element of the slide instead of only direct children, so shapes, tables and pictures
// inside groups or graphic frames are found too.
ProbeSlide ReadSlide(const QByteArray &Xml)
{
    ProbeSlide slide;
    QXmlStreamReader xml(Xml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringView n = xml.qualifiedName();
        if (n == u"p:sp") {
            QString type;
            bool placeholder = false;
            QStringList text;
            QString ea;
            double size = 0;
            // Stays -1 when the shape has no a:off of its own, which tells an inherited position
            // from a real offset of 0.
            double offset = -1;
            while (xml.readNextStartElement()) {
                const QStringView m = xml.qualifiedName();
                if (m == u"p:nvSpPr") {
                    while (!(xml.isEndElement() && xml.qualifiedName() == u"p:nvSpPr")) {
                        xml.readNext();
                        if (xml.isStartElement() && xml.qualifiedName() == u"p:ph") {
                            placeholder = true;
                            type = Attr(xml, "type");
                        }
                    }
                } else if (m == u"p:spPr") {
                    while (!(xml.isEndElement() && xml.qualifiedName() == u"p:spPr")) {
                        xml.readNext();
                        if (xml.isStartElement() && xml.qualifiedName() == u"a:off")
                            offset = Attr(xml, "y").toDouble();
                    }
                } else if (m == u"p:txBody") {
                    text = ReadTextBody(xml, &ea, &size);
                } else {
                    xml.skipCurrentElement();
                }
            }
            // Shapes that are no placeholder, such as plain text boxes, are left out of the title
            // and body.
            if (!placeholder)
                continue;
            if (type == QLatin1String("title") || type == QLatin1String("ctrTitle")) {
                slide.hasTitle = true;
                slide.title = text;
                slide.titleEastAsia = ea;
                slide.titleSize = size;
                slide.titleOffsetEmu = offset;
            } else {
                // A placeholder without a type attribute also comes here, since its type is then
                // an empty string.
                slide.hasBody = true;
                slide.body = text;
            }
        } else if (n == u"a:tr") {
            // Rows go straight into the slide's single table list, so rows of several tables on
            // one slide would follow one another in it.
            QList<ProbeSlideCell> row;
            while (xml.readNextStartElement()) {
                if (xml.qualifiedName() != u"a:tc") {
                    xml.skipCurrentElement();
                    continue;
                }
                ProbeSlideCell cell;
                // A missing span reads as 0 and is raised to 1. Cells covered by a merge stay in
                // the row, marked by hMerge or vMerge, so an index in the row still counts every
                // a:tc.
                cell.gridSpan = qMax(1, Attr(xml, "gridSpan").toInt());
                cell.rowSpan = qMax(1, Attr(xml, "rowSpan").toInt());
                cell.hMerge = Attr(xml, "hMerge") == QLatin1String("1");
                cell.vMerge = Attr(xml, "vMerge") == QLatin1String("1");
                while (xml.readNextStartElement()) {
                    if (xml.qualifiedName() == u"a:txBody")
                        cell.text = ReadTextBody(xml, nullptr, nullptr, &cell.bold, &cell.align).join(QLatin1Char('\n'));
                    else
                        xml.skipCurrentElement();
                }
                row << cell;
            }
            slide.table << row;
        } else if (n == u"p:pic") {
            ++slide.pictures;
        }
    }
    return slide;
}

} // namespace

// Only fields whose whole instruction is PAGE or NUMPAGES are shown in braces. Other fields, page
// breaks and drawings have no text and add nothing.
QString ProbeParagraph::text() const
{
    QString out;
    for (const ProbeRun &run : runs) {
        if (run.kind == QLatin1String("PAGE") || run.kind == QLatin1String("NUMPAGES"))
            out += QLatin1Char('{') + run.kind + QLatin1Char('}');
        else
            out += run.text;
    }
    return out;
}

bool ProbeParagraph::hasPageBreak() const
{
    for (const ProbeRun &run : runs)
        if (run.kind == QLatin1String("page"))
            return true;
    return false;
}

bool ProbeParagraph::hasDrawing() const
{
    for (const ProbeRun &run : runs)
        if (run.kind == QLatin1String("drawing"))
            return true;
    return false;
}

// Breaks, tabs, drawings and fields are ignored, so a line break without bold formatting does not
// spoil a bold heading.
bool ProbeParagraph::allBold() const
{
    bool any = false;
    for (const ProbeRun &run : runs) {
        if (run.kind != QLatin1String("text"))
            continue;
        if (!run.bold)
            return false;
        any = true;
    }
    return any;
}

QString ProbeCell::text() const
{
    QStringList lines;
    for (const ProbeParagraph &p : paragraphs)
        lines << p.text();
    return lines.join(QLatin1Char('\n'));
}

// Walks the row and adds up the spans. With spans 1, 2 and 1 the cells cover columns 1, 2 to 3,
// and 4, so column 3 gives the second cell. The pointer refers into rows and is valid only while
// the table exists unchanged.
const ProbeCell *ProbeTable::at(int row, int column) const
{
    if (row < 1 || row > rows.size())
        return nullptr;
    int start = 1;
    for (const ProbeCell &cell : rows.at(row - 1)) {
        if (column >= start && column < start + cell.gridSpan)
            return &cell;
        start += cell.gridSpan;
    }
    return nullptr;
}

QString ProbeTable::textAt(int row, int column) const
{
    // Climbs from a continued cell to the one that starts the merge. If rows 2 and 3 continue a
    // cell of row 1, asking for row 3 returns the text of row 1. A position outside the grid gives
    // an empty string.
    for (int r = row; r >= 1; --r) {
        const ProbeCell *cell = at(r, column);
        if (!cell)
            return {};
        if (cell->vMerge != QLatin1String("continue"))
            return cell->text();
    }
    return {};
}

QStringList ProbeTable::merges() const
{
    QStringList found;
    for (int r = 1; r <= rows.size(); ++r) {
        int column = 1;
        for (const ProbeCell &cell : rows.at(r - 1)) {
            // Continued cells are passed over, so each merged area is listed once, at its top left
            // position.
            if (cell.vMerge != QLatin1String("continue")) {
                int height = 1;
                // Counts the continued cells below in the same grid column. A restart at row 1,
                // column 2 with span 2 and two continued rows under it gives "1,2:2x3", width
                // before height.
                if (cell.vMerge == QLatin1String("restart"))
                    while (r + height <= rows.size() && at(r + height, column)
                           && at(r + height, column)->vMerge == QLatin1String("continue"))
                        ++height;
                if (cell.gridSpan > 1 || height > 1)
                    found << QStringLiteral("%1,%2:%3x%4").arg(r).arg(column).arg(cell.gridSpan).arg(height);
            }
            // Advances for continued cells as well, otherwise the cells after them would get too
            // low a column.
            column += cell.gridSpan;
        }
    }
    return found;
}

QList<ProbeParagraph> DocxProbe::paragraphs() const
{
    QList<ProbeParagraph> found;
    for (const ProbeBlock &b : body)
        if (!b.isTable)
            found << b.paragraph;
    return found;
}

QList<ProbeTable> DocxProbe::tables() const
{
    QList<ProbeTable> found;
    for (const ProbeBlock &b : body)
        if (b.isTable)
            found << b.table;
    return found;
}

// The pointer refers into body, so it must not outlive the probe or a change to that list.
const ProbeParagraph *DocxProbe::find(const QString &Text) const
{
    const int i = indexOf(Text);
    return i < 0 ? nullptr : &body.at(i).paragraph;
}

// Compares with text(), so fields can be searched as {PAGE}. Tables are passed over, but the index
// counts them, which lets a caller look at the blocks next to the paragraph.
int DocxProbe::indexOf(const QString &Text) const
{
    for (int i = 0; i < body.size(); ++i)
        if (!body.at(i).isTable && body.at(i).paragraph.text().contains(Text))
            return i;
    return -1;
}

DocxProbe ReadDocx(const QMap<QString, QByteArray> &Parts)
{
    DocxProbe probe;
    probe.parts = Parts;
    const QByteArray document = Parts.value(QStringLiteral("word/document.xml"));
    QXmlStreamReader xml(document);
    // Moves to the start of w:body, so that the next loop sees its direct children. Without a body
    // the reader is at its end and the probe's body stays empty.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.qualifiedName() == u"w:body")
            break;
    }
    while (xml.readNextStartElement()) {
        const QStringView n = xml.qualifiedName();
        ProbeBlock block;
        if (n == u"w:p") {
            block.paragraph = ReadParagraph(xml);
        } else if (n == u"w:tbl") {
            block.isTable = true;
            block.table = ReadTable(xml);
        } else {
            if (n == u"w:sectPr") {
                // The body's section properties are the document's last.
                const qsizetype from = document.lastIndexOf("<w:sectPr");
                const qsizetype to = document.indexOf("</w:sectPr>", from);
                // Cuts the raw bytes, because the stream reader does not give the original markup.
                // The 11 is the length of "</w:sectPr>", so the closing tag is included. The
                // reader itself has not moved and still has to skip the element.
                probe.sectionXml = QString::fromUtf8(document.mid(from, to - from + 11));
            }
            xml.skipCurrentElement();
            continue;
        }
        probe.body << block;
    }
    probe.settingsXml = QString::fromUtf8(Parts.value(QStringLiteral("word/settings.xml")));

    // The default header and footer, through the section's references.
    const QMap<QString, QString> rels = ReadRelationships(Parts.value(QStringLiteral("word/_rels/document.xml.rels")));
    QXmlStreamReader section(probe.sectionXml.toUtf8());
    section.setNamespaceProcessing(false); // a fragment without its namespace declarations
    while (!section.atEnd()) {
        section.readNext();
        // Only references of type "default" count; those for first or even pages are passed over.
        if (!section.isStartElement() || Attr(section, "w:type") != QLatin1String("default"))
            continue;
        // The relationship id leads to a target relative to "word", such as "header1.xml", which
        // becomes "word/header1.xml".
        const QString part = Resolve(QStringLiteral("word"), rels.value(Attr(section, "r:id")));
        if (section.qualifiedName() == u"w:headerReference")
            probe.header = ReadStory(Parts.value(part));
        else if (section.qualifiedName() == u"w:footerReference")
            probe.footer = ReadStory(Parts.value(part));
    }
    return probe;
}

DocxProbe ReadDocxFile(const QString &Path)
{
    return ReadDocx(office::ReadZipPackage(Path));
}

PptxProbe ReadPptx(const QMap<QString, QByteArray> &Parts)
{
    PptxProbe probe;
    probe.parts = Parts;
    const QMap<QString, QString> rels = ReadRelationships(Parts.value(QStringLiteral("ppt/_rels/presentation.xml.rels")));
    QXmlStreamReader xml(Parts.value(QStringLiteral("ppt/presentation.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        // Slides are taken in the order of the p:sldId entries, which is the order of presentation
        // and need not follow the numbers in the part names.
        if (!xml.isStartElement() || xml.qualifiedName() != u"p:sldId")
            continue;
        const QString part = Resolve(QStringLiteral("ppt"), rels.value(Attr(xml, "r:id")));
        ProbeSlide slide = ReadSlide(Parts.value(part));
        // Builds the name of the slide's own relationship part: "ppt/slides/slide1.xml" gives
        // "ppt/slides/_rels/slide1.xml.rels".
        const QString relsPart = part.section(QLatin1Char('/'), 0, -2) + QStringLiteral("/_rels/")
            + part.section(QLatin1Char('/'), -1) + QStringLiteral(".rels");
        for (const QString &target : ReadRelationships(Parts.value(relsPart)))
            if (target.contains(QLatin1String("slideLayout")))
                slide.layout = target.section(QLatin1Char('/'), -1);
        probe.slides << slide;
    }
    return probe;
}

PptxProbe ReadPptxFile(const QString &Path)
{
    return ReadPptx(office::ReadZipPackage(Path));
}

// Adds an entry for every table, so the result lines up with tables(). A table that opens the
// document or directly follows another table gets an empty string.
QStringList TableCaptions(const DocxProbe &Document)
{
    QStringList captions;
    for (qsizetype i = 0; i < Document.body.size(); ++i)
        if (Document.body[i].isTable)
            captions << (i > 0 && !Document.body[i - 1].isTable ? Document.body[i - 1].paragraph.text().trimmed() : QString());
    return captions;
}

QStringList SlideTableTitles(const PptxProbe &Deck)
{
    QStringList titles;
    bool continued = false;
    for (const ProbeSlide &slide : Deck.slides) {
        const QString title = slide.title.join(u' ').trimmed();
        // A table counts as continued when the slide just before also had one and the title is the
        // same. Slides A, A with tables, then A without, then A with one give two titles. The test
        // of continued comes first and guards last(): it is true only after a table slide, so
        // titles is not empty.
        if (!slide.table.isEmpty() && !(continued && titles.last() == title))
            titles << title;
        continued = !slide.table.isEmpty();
    }
    return titles;
}

QStringList MalformedParts(const QMap<QString, QByteArray> &Parts)
{
    QStringList bad;
    for (auto it = Parts.begin(); it != Parts.end(); ++it) {
        if (!it.key().endsWith(QLatin1String(".xml")) && !it.key().endsWith(QLatin1String(".rels")))
            continue;
        QXmlStreamReader xml(it.value());
        // atEnd is also true after a parse error, so the loop stops there and hasError tells the
        // two cases apart.
        while (!xml.atEnd())
            xml.readNext();
        if (xml.hasError())
            bad << it.key() + QStringLiteral(": ") + xml.errorString();
    }
    return bad;
}

QStringList DanglingRelationships(const QMap<QString, QByteArray> &Parts)
{
    QStringList dangling;
    for (auto it = Parts.begin(); it != Parts.end(); ++it) {
        if (!it.key().endsWith(QLatin1String(".rels")))
            continue;
        // "dir/_rels/name.rels" describes "dir/name"; its targets are relative to "dir".
        const QString base = it.key().section(QStringLiteral("_rels/"), 0, 0).chopped(it.key().startsWith(QLatin1String("_rels/")) ? 0 : 1);
        // Targets go through the same Resolve as in the readers, so "../media/a.png" in a slide's
        // relationships is looked up as "ppt/media/a.png".
        for (const QString &target : ReadRelationships(it.value()))
            if (!Parts.contains(Resolve(base, target)))
                dangling << it.key() + QStringLiteral(" → ") + target;
    }
    return dangling;
}
