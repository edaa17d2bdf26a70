/*
 * Builds a document as a list of body blocks, edited through an insertion point that works like a
 * typing cursor. The selection keeps a block index and a current font; its methods change the
 * paragraph at that index, or insert blocks and move the index along. Text and formatting calls
 * need the index to rest on a paragraph, so tables and tables of contents go in before the current
 * paragraph instead of replacing it. Saving turns the blocks into package parts and zips them.
 */
#include "office/docx_document.h"

#include "office/docx_text_internal.h"
#include "office/ooxml_common.h"

#include <stdexcept>
#include <string>

namespace office {

// Takes exactly one digit after the prefix: "Heading2" gives 2, while "Heading10" is too long and
// "Heading0" out of range, so both give 0. digitValue() is -1 for a character that is no digit,
// which the range test also turns into 0.
int HeadingLevel(const QString &styleId)
{
    static const QString prefix = QStringLiteral("Heading");
    if (!styleId.startsWith(prefix) || styleId.size() != prefix.size() + 1)
        return 0;
    const int level = styleId.back().digitValue();
    return level >= 1 && level <= 9 ? level : 0;
}

// --- DocxDocument ---------------------------------------------------------------------------

DocxDocument::DocxDocument()
{
    // This block has to exist before the selection is used, since the insertion point starts at
    // index 0 and expects a paragraph there.
    m_blocks.push_back(std::make_unique<Block>(Paragraph{}));
    m_selection = std::make_unique<DocxSelection>(*this);
}

DocxDocument::~DocxDocument() = default;

Block &DocxDocument::block(int index)
{
    if (index < 0 || index >= blockCount())
        throw std::out_of_range("document has no block " + std::to_string(index));
    return *m_blocks[size_t(index)];
}

const Block &DocxDocument::block(int index) const
{
    if (index < 0 || index >= blockCount())
        throw std::out_of_range("document has no block " + std::to_string(index));
    return *m_blocks[size_t(index)];
}

// An index equal to blockCount() appends. Blocks are held by pointer, so growing the vector leaves
// references to them valid. The selection's index is not adjusted here; DocxSelection moves it
// itself after inserting.
Block &DocxDocument::insertBlock(int index, Block block)
{
    if (index < 0 || index > blockCount())
        throw std::out_of_range("cannot insert a block at " + std::to_string(index));
    auto it = m_blocks.insert(m_blocks.begin() + index, std::make_unique<Block>(std::move(block)));
    return **it;
}

void DocxDocument::removeBlock(int index)
{
    if (index < 0 || index >= blockCount())
        throw std::out_of_range("document has no block " + std::to_string(index));
    m_blocks.erase(m_blocks.begin() + index);
}

QList<QPair<int, const Paragraph *>> DocxDocument::headings() const
{
    QList<QPair<int, const Paragraph *>> found;
    for (const auto &block : m_blocks)
        if (const auto *p = std::get_if<Paragraph>(block.get()))
            if (const int level = HeadingLevel(p->format.styleId))
                found.append({level, p});
    return found;
}

bool DocxDocument::hasTableOfContents() const
{
    for (const auto &block : m_blocks)
        if (std::holds_alternative<TableOfContents>(*block))
            return true;
    return false;
}

int DocxDocument::addPicture(const QImage &image)
{
    m_pictures.push_back(image);
    return int(m_pictures.size()) - 1;
}

// The reference lasts only until the next addPicture(), which may reallocate the vector.
const QImage &DocxDocument::picture(int index) const
{
    if (index < 0 || index >= pictureCount())
        throw std::out_of_range("document has no picture " + std::to_string(index));
    return m_pictures[size_t(index)];
}

void DocxDocument::setTextStyle(const TextStyle &style)
{
    for (TextStyle &s : m_textStyles)
        if (s.id == style.id) {
            s = style;
            return;
        }
    m_textStyles << style;
}

void DocxDocument::save(const QString &path) const
{
    WriteZipPackage(path, toParts());
}

// --- DocxSelection --------------------------------------------------------------------------

DocxSelection::DocxSelection(DocxDocument &document)
    : m_document(document)
{
}

// std::get throws std::bad_variant_access on a table or table of contents, so code that moves
// m_index must leave it on a paragraph before this is called.
Paragraph &DocxSelection::current()
{
    return std::get<Paragraph>(m_document.block(m_index));
}

const ParagraphFormat &DocxSelection::paragraphFormat() const
{
    return std::get<Paragraph>(m_document.block(m_index)).format;
}

void DocxSelection::setStyle(const QString &styleId)
{
    current().format.styleId = styleId;
}

void DocxSelection::setAlignment(Align align)
{
    current().format.align = align;
}

void DocxSelection::setSpaceBefore(double points)
{
    current().format.spaceBefore = points;
}

void DocxSelection::setSpaceAfter(double points)
{
    current().format.spaceAfter = points;
}

void DocxSelection::setLineSpacingRule(LineSpacing::Rule rule)
{
    // An unset spacing starts at 12 points. AtLeast, Exactly and Multiple keep the height in
    // force: Double followed by Exactly gives exactly 24 points.
    LineSpacing spacing = current().format.lineSpacing.value_or(LineSpacing{});
    spacing.rule = rule;
    switch (rule) {
    case LineSpacing::Rule::Single:
        spacing.points = 12;
        break;
    case LineSpacing::Rule::OneAndHalf:
        spacing.points = 18;
        break;
    case LineSpacing::Rule::Double:
        spacing.points = 24;
        break;
    default:
        break;
    }
    current().format.lineSpacing = spacing;
}

void DocxSelection::setLineSpacing(double points)
{
    LineSpacing spacing = current().format.lineSpacing.value_or(LineSpacing{});
    if (spacing.rule != LineSpacing::Rule::AtLeast && spacing.rule != LineSpacing::Rule::Exactly)
        spacing.rule = LineSpacing::Rule::Multiple;
    spacing.points = points;
    current().format.lineSpacing = spacing;
}

void DocxSelection::typeText(const QString &text)
{
    AppendText(current(), text, m_font);
    current().mark = m_font;
}

void DocxSelection::typeParagraph()
{
    current().mark = m_font;
    // Working on a copy keeps the heading's own style when it is cleared for the next paragraph;
    // alignment and spacing still carry over.
    ParagraphFormat next = current().format;
    if (HeadingLevel(next.styleId))
        next.styleId.clear();
    m_document.insertBlock(m_index + 1, Paragraph{next, {}, m_font});
    ++m_index;
}

void DocxSelection::insertPageBreak()
{
    current().runs.append(Run{Run::Kind::PageBreak, {}, m_font, -1, {}});
    typeParagraph();
}

void DocxSelection::insertPicture(const QImage &image, QSizeF size)
{
    if (image.isNull())
        return;
    if (size.isEmpty())
        size = PictureSizePoints(image, m_document.page().textWidth(), m_document.page().height
                                     - m_document.page().marginTop - m_document.page().marginBottom);
    const int picture = m_document.addPicture(image);
    current().runs.append(Run{Run::Kind::Picture, {}, m_font, picture, size});
}

Table &DocxSelection::addTable(int rows, int columns)
{
    // With text in block 3, typeParagraph() opens an empty block 4, the table goes in at 4 and
    // pushes that paragraph to 5, and the index follows it to 5.
    if (!current().isEmpty())
        typeParagraph();
    RunFormat cellFont = m_font;
    cellFont.bold = false;
    ParagraphFormat cellParagraph;
    cellParagraph.align = current().format.align;
    Block &block = m_document.insertBlock(m_index, Table(rows, columns, cellFont, cellParagraph));
    ++m_index;
    return std::get<Table>(block);
}

void DocxSelection::addTableOfContents()
{
    if (!current().isEmpty())
        typeParagraph();
    TableOfContents toc;
    toc.format = m_font;
    m_document.insertBlock(m_index, toc);
    ++m_index;
}

// After the removal m_index names the block that followed, which may be a table, so both callers
// set the index anew straight afterwards. The block count test keeps the document's last block
// from being removed.
void DocxSelection::closeFrontInsertion()
{
    if (!m_atFront)
        return;
    m_atFront = false;
    // What was typed last stays a paragraph of its own; an empty one is not left behind.
    if (current().isEmpty() && m_index + 1 < m_document.blockCount())
        m_document.removeBlock(m_index);
}

void DocxSelection::homeKey()
{
    closeFrontInsertion();
    ParagraphFormat format;
    if (const auto *first = std::get_if<Paragraph>(&m_document.block(0)))
        format = first->format;
    m_document.insertBlock(0, Paragraph{format, {}});
    m_index = 0;
    m_atFront = true;
}

void DocxSelection::endKey()
{
    closeFrontInsertion();
    m_index = m_document.blockCount() - 1;
    // A document ending in a table or table of contents gets a fresh paragraph, as there is
    // nowhere to type otherwise.
    if (!std::holds_alternative<Paragraph>(m_document.block(m_index))) {
        m_document.insertBlock(m_index + 1, Paragraph{});
        ++m_index;
    }
}

} // namespace office
