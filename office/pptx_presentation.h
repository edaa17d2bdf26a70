#pragma once

// A presentation held in memory and written as an Office Open XML .pptx on the program's own
// slide master (a title slide layout and a title-and-content layout). A slide has at most a
// title box, a body box, one table and one picture; the presentation writer of the reports
// fills them the way it would drive the placeholders of a presentation program.

#include "office/docx_text.h"
#include "office/zip_package.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace office {

enum class SlideLayout { Title = 1, TitleAndContent = 2 };

// The text of a placeholder: one paragraph per entry, one font for the whole box.
// Inside a slide paragraph's text: a line break within the paragraph.
inline constexpr QChar SlideLineBreak = QChar(0x0B);

struct SlideText {
    QStringList paragraphs;
    QString eastAsianFont;  // empty: the master's
    QString latinFont;      // empty: the master's
    double size = 0;        // points; 0: the master's
    QString schemeColor;    // "tx1", "accent1" ...; empty: the master's
    bool bold = false;
    bool shadow = false;
    std::optional<Align> firstParagraphAlign;
    double offsetY = 0;     // moved down from the layout's place, points

    QString text() const { return paragraphs.join(QLatin1Char('\n')); }
    // Replaces the text; line ends separate paragraphs.
    void setText(const QString &text);
};

struct SlideTableCell {
    QString text;
    QString fontName;
    double size = 0;
    bool bold = false;
    Align align = Align::Left;
    QString fill; // "RRGGBB", empty for none
    int originRow = 0;
    int originColumn = 0;
    int rowSpan = 1;
    int columnSpan = 1;
};

// A slide table; rows and columns from 1, equal column widths over the frame until fitted.
class SlideTable {
public:
    // std::invalid_argument unless rows and columns are at least 1.
    SlideTable(int rows, int columns, const QRectF &frame);

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    SlideTableCell &cell(int row, int column); // std::out_of_range outside the grid
    const SlideTableCell &cell(int row, int column) const;
    bool isCovered(int row, int column) const;
    // Merges the smallest rectangle holding both cells' areas; std::invalid_argument when it
    // would cut through another merged area. The top-left cell keeps its text.
    void merge(int row1, int column1, int row2, int column2);

    QRectF frame;      // points
    int headerRows = 0;

    // Width of a column in points.
    double columnWidth(int column) const;
    // Widths from the contents, over the frame's width: every figure whole on one line. Where the
    // cells are wider than the frame, every cell's font shrinks, down to wrapSize, until they fit;
    // then text cells wrap, no narrower than a few characters, and the font shrinks further, down
    // to minSize, until the figures fit; what still does not fit widens the frame.
    void fitToContents(double wrapSize, double minSize);
    // How tall the row comes out with its text wrapped in the column width, in points, with its
    // lines as tall as the tallest font an office program may show for the cell's (LineHeightEm).
    double estimatedRowHeight(int row) const;
    // The same rows with the header rows and the rows from first to last (counting from 1).
    SlideTable rowsSlice(int first, int last) const;

private:
    int m_rows = 0;
    int m_columns = 0;
    std::vector<SlideTableCell> m_cells;
    QList<double> m_widths; // empty: equal widths
};

// A long table as the slides it takes: its body rows in runs whose estimated height fits below
// the frame's top within maxBottom, each run under the repeated header rows. A table that fits
// comes back as it is. Every page holds at least one body row.
QList<SlideTable> PaginateTable(const SlideTable &table, double maxBottom);

struct SlidePicture {
    QImage image;
    QRectF frame; // points
};

struct Slide {
    SlideLayout layout = SlideLayout::Title;
    std::optional<SlideText> title; // the title placeholder; empty when deleted
    std::optional<SlideText> body;  // the subtitle or body placeholder; empty when deleted
    std::optional<SlideTable> table;
    std::optional<SlidePicture> picture;
};

class PptxPresentation {
public:
    static constexpr double Width = 720;  // points, 4:3
    static constexpr double Height = 540;

    int slideCount() const { return int(m_slides.size()); }
    // From 0; std::out_of_range outside.
    Slide &slide(int index);
    const Slide &slide(int index) const;
    // A new slide at position (0 .. slideCount()) with both placeholders of its layout, empty.
    Slide &insertSlide(int position, SlideLayout layout);

    // Where the master puts a layout's title or body placeholder.
    static QRectF placeholderFrame(SlideLayout layout, bool title);

    QString title; // document property

    PackageParts toParts() const;
    // Writes the .pptx at path (the folder must exist); OfficeFileError on failure.
    void save(const QString &path) const;

private:
    QList<Slide> m_slides;
};

} // namespace office
