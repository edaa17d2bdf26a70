/*
 * Keeps a table as a row-by-row array of cells in which each cell records the top-left cell of its
 * merged area, itself when unmerged. Text and formatting calls look up that origin first, so
 * addressing a covered position changes the visible cell. Merging gathers the contents into the
 * origin and rewrites the links of the whole rectangle. Fitting measures the cells as they are
 * when it is called, so it belongs after the text and merges are in place.
 */
#include "office/docx_table.h"

#include "office/docx_text_internal.h"
#include "office/ooxml_common.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace office {

namespace {

constexpr double CellMargins = 2 * 5.4; // left and right cell margins, points
constexpr double DefaultFontSize = 10.5;

std::string Where(int row, int column)
{
    return "(" + std::to_string(row) + ", " + std::to_string(column) + ")";
}

} // namespace

QString TableCell::text() const
{
    QStringList lines;
    for (const Paragraph &p : paragraphs)
        lines << p.text();
    return lines.join(QLatin1Char('\n'));
}

bool TableCell::holdsFigure() const
{
    return IsFigureText(text());
}

Table::Table(int rows, int columns, const RunFormat &font, const ParagraphFormat &paragraph)
    : m_rows(rows)
    , m_columns(columns)
    , m_font(font)
{
    // Checked before the resize, where a negative count cast to size_t would ask for an enormous
    // array.
    if (rows < 1 || columns < 1)
        throw std::invalid_argument("a table needs at least one row and one column, not " + Where(rows, columns));
    m_font.bold = false;
    m_cells.resize(size_t(rows) * size_t(columns));
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            TableCell &cell = m_cells[size_t(index(r, c))];
            cell.paragraphs = {Paragraph{paragraph, {}, m_font}};
            cell.originRow = r;
            cell.originColumn = c;
        }
}

// Grid positions count from 1 and the array from 0: with 4 columns, (2, 3) is element 1 * 4 + 2 =
// 6.
int Table::index(int row, int column) const
{
    return (row - 1) * m_columns + (column - 1);
}

void Table::checkPosition(int row, int column) const
{
    if (row < 1 || row > m_rows || column < 1 || column > m_columns)
        throw std::out_of_range("table of " + std::to_string(m_rows) + " x " + std::to_string(m_columns)
                                + " has no cell " + Where(row, column));
}

TableCell &Table::cell(int row, int column)
{
    checkPosition(row, column);
    return m_cells[size_t(index(row, column))];
}

const TableCell &Table::cell(int row, int column) const
{
    checkPosition(row, column);
    return m_cells[size_t(index(row, column))];
}

bool Table::isCovered(int row, int column) const
{
    const TableCell &c = cell(row, column);
    return c.originRow != row || c.originColumn != column;
}

// Compares only the origin's column, not its row, so a cell covered from above in the area's first
// column still counts.
int Table::cellCount(int row) const
{
    checkPosition(row, 1);
    int count = 0;
    for (int c = 1; c <= m_columns; ++c)
        if (cell(row, c).originColumn == c)
            ++count;
    return count;
}

// In a row of 4 columns with 1 and 2 merged, the cells start in columns 1, 3 and 4, so index 2
// gives column 3. An index below 1 never matches and ends in the exception.
int Table::columnOfCell(int row, int index) const
{
    checkPosition(row, 1);
    int count = 0;
    for (int c = 1; c <= m_columns; ++c) {
        if (cell(row, c).originColumn != c)
            continue; // inside a merged area that started further left
        if (++count == index)
            return c;
    }
    throw std::out_of_range("row " + std::to_string(row) + " has no cell number " + std::to_string(index));
}

void Table::merge(int row1, int column1, int row2, int column2)
{
    const TableCell &a = cell(row1, column1);
    const TableCell &b = cell(row2, column2);
    const TableCell &aOrigin = cell(a.originRow, a.originColumn);
    const TableCell &bOrigin = cell(b.originRow, b.originColumn);
    // Either position may be a covered one, so the rectangle is built from the origins and their
    // spans. Merging (1, 1) with (2, 3) in an unmerged grid gives rows 1 to 2 and columns 1 to 3,
    // hence spans of 2 and 3.
    const int top = std::min(a.originRow, b.originRow);
    const int left = std::min(a.originColumn, b.originColumn);
    const int bottom = std::max(a.originRow + aOrigin.rowSpan - 1, b.originRow + bOrigin.rowSpan - 1);
    const int right = std::max(a.originColumn + aOrigin.columnSpan - 1, b.originColumn + bOrigin.columnSpan - 1);

    // Every area touched must lie wholly inside the rectangle.
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            const TableCell &x = cell(r, c);
            const TableCell &o = cell(x.originRow, x.originColumn);
            if (x.originRow < top || x.originColumn < left || x.originRow + o.rowSpan - 1 > bottom
                || x.originColumn + o.columnSpan - 1 > right)
                throw std::invalid_argument("merging " + Where(row1, column1) + " with " + Where(row2, column2)
                                            + " would cut through the merged cell at "
                                            + Where(x.originRow, x.originColumn));
        }

    // Collected before the links are rewritten: isCovered() still has to see the old areas, and
    // the next loop empties the covered cells. Nothing has been changed up to here, so a refused
    // merge leaves the table as it was.
    QList<Paragraph> kept;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            if (isCovered(r, c))
                continue;
            for (const Paragraph &p : cell(r, c).paragraphs)
                if (!p.isEmpty())
                    kept << p;
        }
    TableCell &origin = cell(top, left);
    // A cell must hold at least one paragraph, because insertText() appends to the last one and
    // merge() reads the first one's format.
    if (kept.isEmpty())
        kept << Paragraph{origin.paragraphs.first().format, {}};

    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            TableCell &x = cell(r, c);
            x.originRow = top;
            x.originColumn = left;
            x.rowSpan = 1;
            x.columnSpan = 1;
            if (r != top || c != left)
                x.paragraphs = {Paragraph{x.paragraphs.first().format, {}}};
        }
    origin.paragraphs = kept;
    origin.rowSpan = bottom - top + 1;
    origin.columnSpan = right - left + 1;
}

void Table::insertText(int row, int column, const QString &text)
{
    insertText(row, column, text, m_font);
}

void Table::insertText(int row, int column, const QString &text, const RunFormat &format)
{
    const TableCell &x = cell(row, column);
    TableCell &origin = cell(x.originRow, x.originColumn);
    AppendText(origin.paragraphs.last(), text, format);
}

// Reaches only the runs already present; text inserted later takes the format passed with it or
// the table's font.
void Table::setBold(int row, int column, bool bold)
{
    const TableCell &x = cell(row, column);
    for (Paragraph &p : cell(x.originRow, x.originColumn).paragraphs)
        for (Run &run : p.runs)
            run.format.bold = bold;
}

void Table::setAlignment(int row, int column, Align align)
{
    const TableCell &x = cell(row, column);
    for (Paragraph &p : cell(x.originRow, x.originColumn).paragraphs)
        p.format.align = align;
}

void Table::setShading(int row, int column, const QString &fill)
{
    const TableCell &x = cell(row, column);
    cell(x.originRow, x.originColumn).shading = fill;
}

void Table::setVerticalAlignment(int row, int column, VAlign align)
{
    const TableCell &x = cell(row, column);
    cell(x.originRow, x.originColumn).verticalAlign = align;
}

void Table::setColumnWidths(const QList<double> &widths)
{
    if (widths.size() != m_columns)
        throw std::invalid_argument("need one width for each of " + std::to_string(m_columns) + " columns");
    for (double w : widths)
        if (!(w > 0))
            throw std::invalid_argument("column widths must be positive");
    m_widths = widths;
}

void Table::fitToContents(double maxWidth)
{
    const double baseSize = m_font.size > 0 ? m_font.size : DefaultFontSize;
    // Width of the cell's longest unwrapped line over all its paragraphs, with margins and slack
    // added; line breaks end a line, so lines are compared rather than summed.
    const auto needed = [&](const TableCell &c) {
        double widest = 0;
        for (const Paragraph &p : c.paragraphs) {
            double line = 0;
            for (const Run &run : p.runs) {
                const double size = run.format.size > 0 ? run.format.size : baseSize;
                switch (run.kind) {
                case Run::Kind::Text:
                    line += c.holdsFigure() ? FigureWidth(run.text, size) : EstimateTextWidth(run.text, size);
                    break;
                case Run::Kind::Picture:
                    line += run.size.width();
                    break;
                case Run::Kind::LineBreak:
                    widest = std::max(widest, line);
                    line = 0;
                    break;
                default:
                    line += size; // a field shows a short number
                    break;
                }
            }
            widest = std::max(widest, line);
        }
        return widest + CellMargins + MeasureSlack;
    };

    // Even a column of empty cells keeps its margins and room for one character: 10.8 + 10.5 =
    // 21.3 points at the default size.
    QList<double> widths(m_columns, CellMargins + baseSize);
    // What a column cannot give up: its figures whole, and lines of a few characters of its texts.
    QList<double> least = widths;
    const double shortestLine = ShortestTextLine * baseSize + CellMargins + MeasureSlack;
    for (int r = 1; r <= m_rows; ++r)
        for (int c = 1; c <= m_columns; ++c) {
            const TableCell &x = cell(r, c);
            if (!isCovered(r, c) && x.columnSpan == 1) {
                const double need = needed(x);
                widths[c - 1] = std::max(widths[c - 1], need);
                // A figure cannot wrap, so its full need is the floor; text may shrink to the
                // shortest line, or to its own need if that is less.
                least[c - 1] = std::max(least[c - 1], x.holdsFigure() ? need : std::min(need, shortestLine));
            }
        }
    // Runs after the unmerged cells so that only the shortfall is added, split evenly: a need of
    // 130 over columns of 50 and 40 adds 20 to each. The floors are not raised, so this addition
    // counts as room to give up below.
    for (int r = 1; r <= m_rows; ++r)
        for (int c = 1; c <= m_columns; ++c) {
            const TableCell &x = cell(r, c);
            if (isCovered(r, c) || x.columnSpan == 1)
                continue;
            double have = 0;
            for (int k = 0; k < x.columnSpan; ++k)
                have += widths[c - 1 + k];
            const double need = needed(x);
            if (need > have)
                for (int k = 0; k < x.columnSpan; ++k)
                    widths[c - 1 + k] += (need - have) / x.columnSpan;
        }
    double total = 0, spare = 0;
    for (int c = 0; c < m_columns; ++c) {
        total += widths[c];
        spare += widths[c] - least[c];
    }
    if (maxWidth > 0 && total > maxWidth && spare > 0) {
        // Widths 100 and 200 with floors 100 and 80 and a limit of 240 are 60 over with 120 to
        // spare, so the share is 0.5 and the second column drops to 140. The cap at 1 stops
        // columns at their floors, and the test for spare room avoids dividing by zero.
        const double share = std::min(1.0, (total - maxWidth) / spare);
        for (int c = 0; c < m_columns; ++c)
            widths[c] -= (widths[c] - least[c]) * share;
    }
    m_widths = widths;
}

} // namespace office
