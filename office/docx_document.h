#pragma once

// A word-processor document held in memory and written as an Office Open XML .docx: body blocks
// (paragraphs, tables, a table of contents), pictures, one page header and footer, page
// settings and named text styles.
//
// The report writers build it the way one types into a word processor: DocxSelection keeps an
// insertion point and the formatting of what is typed next, so formatting set by one step
// carries on into the next until it is set again.

#include "office/docx_table.h"
#include "office/docx_text.h"
#include "office/zip_package.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace office {

// A table of contents field: entries for the heading paragraphs of the given levels. It is
// written with the entries it has when saved and marked for refreshing (page numbers) when the
// document is opened.
struct TableOfContents {
    int fromLevel = 1;
    int toLevel = 3;
    RunFormat format;
};

using Block = std::variant<Paragraph, Table, TableOfContents>;

// A named character style ("TextStyleA" ...), written into the document's styles so a reader
// can restyle every run that carries it.
struct TextStyle {
    QString id;
    QString name;
    QString fontName;
    double size = 0; // points; 0 leaves it to the defaults
    bool bold = false;
};

// A4 with the margins a Chinese word processor starts with; points.
struct PageSettings {
    double width = 595.3;
    double height = 841.9;
    double marginTop = 72;
    double marginBottom = 72;
    double marginLeft = 89.85;
    double marginRight = 89.85;
    double headerDistance = 42.55;
    double footerDistance = 49.6;
    std::optional<int> startPageNumber; // page numbering restarts at this number
    bool differentFirstPage = false;    // the first page shows no header or footer
    double textWidth() const { return width - marginLeft - marginRight; }
};

class DocxDocument;

// The insertion point of a document and the formatting of what is typed next.
class DocxSelection {
public:
    explicit DocxSelection(DocxDocument &document);

    // Character formatting of the text typed next.
    RunFormat &font() { return m_font; }
    const RunFormat &font() const { return m_font; }

    // Paragraph formatting: of the paragraph at the insertion point, and of the ones that typing
    // starts after it.
    const ParagraphFormat &paragraphFormat() const;
    void setStyle(const QString &styleId);
    void setAlignment(Align align);
    void setSpaceBefore(double points);
    void setSpaceAfter(double points);
    // As the word processor does: choosing single, one and a half or double fixes the height;
    // the other rules keep the height last set.
    void setLineSpacingRule(LineSpacing::Rule rule);
    // A height for Single, OneAndHalf and Double makes the rule Multiple; AtLeast and Exactly keep
    // their rule.
    void setLineSpacing(double points);

    // Types text at the insertion point; line ends become line breaks.
    void typeText(const QString &text);
    // Ends the paragraph; the next one takes its formatting, but a heading is followed by a
    // normal paragraph.
    void typeParagraph();
    void insertPageBreak();
    // An inline picture at the insertion point, of the given size in points (its natural size,
    // fitted to the text width, when empty). A null image inserts nothing.
    void insertPicture(const QImage &image, QSizeF size = {});
    // A table before the paragraph at the insertion point, which is first split when it holds
    // text. Its cells take the current font (not bold) and alignment. The insertion point stays
    // after the table. The reference stays valid as long as the document.
    Table &addTable(int rows, int columns);
    // A table of contents of heading levels 1 to 3 before the paragraph at the insertion point,
    // its entries in the current font.
    void addTableOfContents();

    // To the start of the document: what is typed next goes in front of everything there is.
    void homeKey();
    // To the end of the document.
    void endKey();

    // Block index of the paragraph at the insertion point.
    int paragraphIndex() const { return m_index; }

private:
    Paragraph &current();
    void closeFrontInsertion();

    DocxDocument &m_document;
    RunFormat m_font;
    int m_index = 0;
    bool m_atFront = false;
};

class DocxDocument {
public:
    // An empty document: one empty paragraph, the insertion point in it.
    DocxDocument();
    ~DocxDocument();
    DocxDocument(const DocxDocument &) = delete;
    DocxDocument &operator=(const DocxDocument &) = delete;

    DocxSelection &selection() { return *m_selection; }

    int blockCount() const { return int(m_blocks.size()); }
    // std::out_of_range outside 0 .. blockCount() − 1.
    Block &block(int index);
    const Block &block(int index) const;
    // Inserts at index (0 .. blockCount()); the reference stays valid as long as the document.
    Block &insertBlock(int index, Block block);
    void removeBlock(int index);

    // The heading paragraphs (styles Heading1 .. Heading3) in document order, with their level.
    QList<QPair<int, const Paragraph *>> headings() const;
    bool hasTableOfContents() const;

    // Pictures are stored once each and referred to by index from picture runs.
    int addPicture(const QImage &image);
    int pictureCount() const { return int(m_pictures.size()); }
    const QImage &picture(int index) const;

    QList<Paragraph> &header() { return m_header; }
    const QList<Paragraph> &header() const { return m_header; }
    QList<Paragraph> &footer() { return m_footer; }
    const QList<Paragraph> &footer() const { return m_footer; }

    PageSettings &page() { return m_page; }
    const PageSettings &page() const { return m_page; }

    // Adds the style, or replaces the one with the same id.
    void setTextStyle(const TextStyle &style);
    const QList<TextStyle> &textStyles() const { return m_textStyles; }

    QString title;              // document property
    QDateTime created = QDateTime::currentDateTime();

    // The package: every part's name and bytes.
    PackageParts toParts() const;
    // Writes the .docx at path (the folder must exist); OfficeFileError on failure.
    void save(const QString &path) const;

private:
    std::vector<std::unique_ptr<Block>> m_blocks;
    std::vector<QImage> m_pictures;
    QList<Paragraph> m_header;
    QList<Paragraph> m_footer;
    PageSettings m_page;
    QList<TextStyle> m_textStyles;
    std::unique_ptr<DocxSelection> m_selection;
};

// Heading level of a paragraph style ("Heading1" → 1 ...), 0 for any other.
int HeadingLevel(const QString &styleId);

} // namespace office
