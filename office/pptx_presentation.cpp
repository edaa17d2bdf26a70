/*
 * Holds the slides and tables of a presentation in memory and works out how tables fit on them. A
 * table is filled and merged first, then fitToContents() settles font sizes and column widths, and
 * PaginateTable() cuts it into pages by estimated row heights; that order matters, because the
 * heights depend on the sizes and widths. Merged cells are kept as a full grid in which each cell
 * names its origin, and measuring skips the covered ones. Table rows and columns count from 1,
 * slides from 0.
 */
#include "office/pptx_presentation.h"

#include "office/ooxml_common.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace office {

namespace {

// Row heights and column widths both reckon with these margins, so the wrapping estimated for a
// fitted column stays in step with its width.
constexpr double CellMarginX = 7.2; // left and right, points
constexpr double CellMarginY = 3.6; // top and bottom
// Stands in for a cell whose own size is zero or less.
constexpr double DefaultTableFontSize = 18;

} // namespace

void SlideText::setText(const QString &text)
{
    QString normalised = text;
    // Windows line ends go first; replacing the lone "\r" earlier would turn each of them into two
    // breaks. "a\r\nb\rc" gives three paragraphs, and "a\n" keeps an empty second one.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    paragraphs = normalised.split(QLatin1Char('\n'));
    // Splitting an empty text yields one empty string; no text is to mean no paragraphs.
    if (paragraphs == QStringList{QString()})
        paragraphs.clear();
}

SlideTable::SlideTable(int rows, int columns, const QRectF &frame)
    : frame(frame)
    , m_rows(rows)
    , m_columns(columns)
{
    // Must come before the resize: a negative count cast to size_t would ask for an enormous
    // array.
    if (rows < 1 || columns < 1)
        throw std::invalid_argument("a slide table needs at least one row and one column");
    m_cells.resize(size_t(rows) * size_t(columns));
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            // Row by row from zero: in a table of 4 columns, cell (2, 3) is at 1 * 4 + 2 = 6. Each
            // cell starts as its own origin, that is, unmerged.
            SlideTableCell &x = m_cells[size_t((r - 1) * columns + (c - 1))];
            x.originRow = r;
            x.originColumn = c;
        }
}

SlideTableCell &SlideTable::cell(int row, int column)
{
    // Shares the range check of the const version. Casting const away is allowed because this
    // overload runs on a table that is not const.
    return const_cast<SlideTableCell &>(std::as_const(*this).cell(row, column));
}

const SlideTableCell &SlideTable::cell(int row, int column) const
{
    if (row < 1 || row > m_rows || column < 1 || column > m_columns)
        throw std::out_of_range("slide table of " + std::to_string(m_rows) + " x " + std::to_string(m_columns)
                                + " has no cell (" + std::to_string(row) + ", " + std::to_string(column) + ")");
    return m_cells[size_t((row - 1) * m_columns + (column - 1))];
}

bool SlideTable::isCovered(int row, int column) const
{
    const SlideTableCell &x = cell(row, column);
    return x.originRow != row || x.originColumn != column;
}

// The corners may come in any order and may lie on cells already merged, in which case the area
// grows to take those in whole. With (1,1) to (1,2) merged, merge(1, 2, 2, 2) starts from the
// origin (1,1) and covers rows 1 to 2 and columns 1 to 2.
void SlideTable::merge(int row1, int column1, int row2, int column2)
{
    const SlideTableCell &a = cell(row1, column1);
    const SlideTableCell &b = cell(row2, column2);
    const SlideTableCell &ao = cell(a.originRow, a.originColumn);
    const SlideTableCell &bo = cell(b.originRow, b.originColumn);
    const int top = std::min(a.originRow, b.originRow);
    const int left = std::min(a.originColumn, b.originColumn);
    const int bottom = std::max(a.originRow + ao.rowSpan - 1, b.originRow + bo.rowSpan - 1);
    const int right = std::max(a.originColumn + ao.columnSpan - 1, b.originColumn + bo.columnSpan - 1);
    // The growth above looks at the two corners alone; another merged cell may still stick out
    // over an edge. The whole area is checked before anything is written, so a refused merge
    // leaves the table as it was.
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            const SlideTableCell &x = cell(r, c);
            const SlideTableCell &o = cell(x.originRow, x.originColumn);
            if (x.originRow < top || x.originColumn < left || x.originRow + o.rowSpan - 1 > bottom
                || x.originColumn + o.columnSpan - 1 > right)
                throw std::invalid_argument("slide table merge would cut through another merged cell");
        }
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            SlideTableCell &x = cell(r, c);
            // Every cell is reset to a span of 1, so that the origins of earlier merges inside the
            // area lose theirs; the new origin gets its span after the loop. Texts of covered
            // cells stay where they are.
            x.originRow = top;
            x.originColumn = left;
            x.rowSpan = x.columnSpan = 1;
        }
    SlideTableCell &origin = cell(top, left);
    origin.rowSpan = bottom - top + 1;
    origin.columnSpan = right - left + 1;
}

// The row is as high as its most demanding cell. For 20 ideographs at 18 points in a column of
// 200: the usable width is 185.6, 360 / 185.6 rounds up to 2 lines, and 2 * 18 * 1.45 + 7.2 gives
// 59.4 points.
double SlideTable::estimatedRowHeight(int row) const
{
    double height = 0;
    for (int c = 1; c <= m_columns; ++c) {
        if (isCovered(row, c))
            continue;
        const SlideTableCell &x = cell(row, c);
        const double size = x.size > 0 ? x.size : DefaultTableFontSize;
        double spanned = 0;
        for (int k = 0; k < x.columnSpan; ++k)
            spanned += columnWidth(c + k);
        // At least one character wide, so that a very narrow column cannot make the divisor zero
        // or negative.
        const double usable = std::max(size, spanned - 2 * CellMarginX);
        int lines = 0;
        // A figure stays on one line once the columns are fitted to their contents.
        for (const QString &line : x.text.split(QLatin1Char('\n')))
            lines += IsFigureText(line) && !m_widths.isEmpty() ? 1 : std::max(1, int(std::ceil(EstimateTextWidth(line, size) / usable)));
        const double h = lines * size * LineHeightEm(x.fontName, x.text) + 2 * CellMarginY;
        // A cell spanning rows shares its height out over them.
        height = std::max(height, h / x.rowSpan);
    }
    return height;
}

double SlideTable::columnWidth(int column) const
{
    if (column < 1 || column > m_columns)
        throw std::out_of_range("slide table has no column " + std::to_string(column));
    return m_widths.isEmpty() ? frame.width() / m_columns : m_widths.at(column - 1);
}

// Measures the table, and while it is too wide shrinks the fonts and measures again; once it fits,
// or the sizes have reached their limits, it sets the column widths. The first limit, wrapSize, is
// how far fonts shrink to avoid wrapping, the second, minSize, how far they shrink to keep figures
// whole.
void SlideTable::fitToContents(double wrapSize, double minSize)
{
    const auto sizeOf = [](const SlideTableCell &x) { return x.size > 0 ? x.size : DefaultTableFontSize; };
    // The widest line of the cell, and the least it can wrap to.
    const auto widths = [&](const SlideTableCell &x) {
        const double size = sizeOf(x);
        double widest = 0;
        double least = 0;
        for (const QString &line : x.text.split(QLatin1Char('\n'))) {
            if (IsFigureText(line)) {
                widest = std::max(widest, FigureWidth(line.trimmed(), size));
                least = std::max(least, FigureWidth(line.trimmed(), size));
            } else {
                const double w = EstimateTextWidth(line, size);
                widest = std::max(widest, w);
                // At 18 points a text may wrap down to 4 * 18 = 72 points, but one of two
                // ideographs needs 36 and is not given more.
                least = std::max(least, std::min(w, ShortestTextLine * size));
            }
        }
        const double extra = 2 * CellMarginX + MeasureSlack;
        return std::pair{widest + extra, least + extra};
    };

    // Ends because each shrinking round lowers the largest size, by 5% or more or straight to the
    // limit, and no round takes it below that limit.
    while (true) {
        QList<double> want(m_columns, 0);
        QList<double> least(m_columns, 0);
        // Single columns first, then merged cells widen the columns they span when they need more.
        for (int pass = 0; pass < 2; ++pass)
            for (int r = 1; r <= m_rows; ++r)
                for (int c = 1; c <= m_columns; ++c) {
                    if (isCovered(r, c))
                        continue;
                    const SlideTableCell &x = cell(r, c);
                    // The first pass takes cells of one column, the second those that span
                    // several.
                    if ((x.columnSpan > 1) != (pass == 1))
                        continue;
                    const auto [w, l] = widths(x);
                    double haveWant = 0;
                    double haveLeast = 0;
                    for (int k = 0; k < x.columnSpan; ++k) {
                        haveWant += want[c - 1 + k];
                        haveLeast += least[c - 1 + k];
                    }
                    for (int k = 0; k < x.columnSpan; ++k) {
                        // What a spanning cell lacks is split evenly: over columns of 50 and 70, a
                        // cell of 150 lacks 30 and makes them 65 and 85. For a cell of one column
                        // this comes to taking the larger width.
                        want[c - 1 + k] += std::max(0.0, w - haveWant) / x.columnSpan;
                        least[c - 1 + k] += std::max(0.0, l - haveLeast) / x.columnSpan;
                    }
                }
        double totalWant = 0;
        double totalLeast = 0;
        for (int c = 0; c < m_columns; ++c) {
            // The two lists are widened separately, so a least width could pass the wanted one;
            // the sharing below relies on want never being smaller.
            want[c] = std::max(want[c], least[c]);
            totalWant += want[c];
            totalLeast += least[c];
        }
        const double room = frame.width();
        double largest = 0;
        for (const SlideTableCell &x : m_cells)
            largest = std::max(largest, sizeOf(x));
        // Too wide: a smaller font for the whole table, first so that the texts need not wrap,
        // then so that the figures fit.
        const bool unwrapped = totalWant > room && largest > wrapSize;
        if (unwrapped || (totalLeast > room && largest > minSize)) {
            const double lowest = unwrapped ? wrapSize : minSize;
            // With a largest size of 18, wrapSize 12, room 900 and 1000 wanted, the factor is 0.9
            // and 16.2 is cut to 16, in half-point steps. A cell already at or below the limit
            // keeps its size.
            const double factor = std::max(lowest / largest, std::min(0.95, room / (unwrapped ? totalWant : totalLeast)));
            for (SlideTableCell &x : m_cells)
                x.size = std::max(std::min(sizeOf(x), lowest), std::floor(sizeOf(x) * factor * 2) / 2);
            continue;
        }
        // Widths of 300 and 200 with least widths of 100 and 150 in a room of 400: 100 too many
        // out of 250 to give is a share of 0.4, so they become 220 and 180. A share of 1 leaves
        // every column at its least.
        QList<double> out = want;
        if (totalWant > room && totalWant > totalLeast) {
            // The texts give up room in proportion to what they can give.
            const double share = std::min(1.0, (totalWant - room) / (totalWant - totalLeast));
            for (int c = 0; c < m_columns; ++c)
                out[c] = want[c] - (want[c] - least[c]) * share;
        } else if (totalWant < room) {
            // Room to spare goes to every column alike in proportion to its width.
            for (int c = 0; c < m_columns; ++c)
                out[c] = want[c] * room / totalWant;
        }
        // Where even the least widths do not fit, the frame grows to the right rather than break
        // figures.
        double total = 0;
        for (double w : out)
            total += w;
        if (total > room)
            frame.setWidth(total);
        // From here on columnWidth() returns these instead of equal shares, and
        // estimatedRowHeight() counts a figure as one line.
        m_widths = out;
        return;
    }
}

// Copies the header rows and the body rows first to last, counted in the full table. With one
// header row, rowsSlice(4, 6) gives 4 rows, where old row 4 becomes row 2.
SlideTable SlideTable::rowsSlice(int first, int last) const
{
    if (first <= headerRows || last < first || last > m_rows)
        throw std::out_of_range("no such body rows in the slide table");
    const int rows = headerRows + (last - first + 1);
    SlideTable slice(rows, m_columns, frame);
    slice.headerRows = headerRows;
    // Carried over so that the columns line up from page to page.
    slice.m_widths = m_widths;
    const auto copyRow = [&](int from, int to) {
        for (int c = 1; c <= m_columns; ++c) {
            SlideTableCell x = cell(from, c);
            // Origins are row numbers of the table, so they move along with the row.
            x.originRow += to - from;
            slice.cell(to, c) = x;
        }
    };
    for (int r = 1; r <= headerRows; ++r)
        copyRow(r, r);
    for (int r = first; r <= last; ++r)
        copyRow(r, headerRows + (r - first) + 1);
    return slice;
}

// Every page starts at the table's own top and repeats the header. With top 100, header 20, rows
// of 30 and maxBottom 200, two rows reach 180 and a third would reach 210, so five rows give pages
// of 2, 2 and 1.
QList<SlideTable> PaginateTable(const SlideTable &table, double maxBottom)
{
    double headerHeight = 0;
    for (int r = 1; r <= table.headerRows; ++r)
        headerHeight += table.estimatedRowHeight(r);
    double total = headerHeight;
    for (int r = table.headerRows + 1; r <= table.rowCount(); ++r)
        total += table.estimatedRowHeight(r);
    if (table.frame.top() + total <= maxBottom || table.rowCount() <= table.headerRows)
        return {table};

    QList<SlideTable> pages;
    int first = table.headerRows + 1;
    double used = headerHeight;
    for (int r = first; r <= table.rowCount(); ++r) {
        const double h = table.estimatedRowHeight(r);
        // A page takes at least one body row, even one too high for it; otherwise the loop would
        // cut an empty slice, which rowsSlice() refuses.
        if (r > first && table.frame.top() + used + h > maxBottom) {
            pages << table.rowsSlice(first, r - 1);
            first = r;
            used = headerHeight;
        }
        used += h;
    }
    pages << table.rowsSlice(first, table.rowCount());
    return pages;
}

Slide &PptxPresentation::slide(int index)
{
    // Do not hold on to the returned reference across insertSlide(), which shifts the slides.
    if (index < 0 || index >= slideCount())
        throw std::out_of_range("presentation has no slide " + std::to_string(index));
    return m_slides[index];
}

const Slide &PptxPresentation::slide(int index) const
{
    if (index < 0 || index >= slideCount())
        throw std::out_of_range("presentation has no slide " + std::to_string(index));
    return m_slides[index];
}

Slide &PptxPresentation::insertSlide(int position, SlideLayout layout)
{
    // A position equal to the slide count is allowed and appends.
    if (position < 0 || position > slideCount())
        throw std::out_of_range("cannot insert a slide at " + std::to_string(position));
    Slide slide;
    slide.layout = layout;
    slide.title = SlideText{};
    slide.body = SlideText{};
    m_slides.insert(position, slide);
    return m_slides[position];
}

// Frames in points, all centred on x = 360. The master and layouts use them too, so a change here
// moves the placeholders there as well.
QRectF PptxPresentation::placeholderFrame(SlideLayout layout, bool title)
{
    if (layout == SlideLayout::Title)
        return title ? QRectF(54, 168, 612, 116) : QRectF(108, 306, 504, 138);
    return title ? QRectF(36, 20, 648, 72) : QRectF(36, 126, 648, 378);
}

void PptxPresentation::save(const QString &path) const
{
    // The parts are built in full before the package is written, so an exception while building
    // them comes before the file is touched.
    WriteZipPackage(path, toParts());
}

} // namespace office
