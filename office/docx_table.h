#pragma once

// A table of a word-processor document: a grid of cells, rows and columns counted from 1, with
// merged areas, borders, shading and column widths.
//
// Cells are addressed two ways. cell(row, column) takes the grid position. columnOfCell() gives
// the grid column of the n-th cell of a row as the word processor numbers them after merges:
// a merged area counts once, in the column where it starts, and a cell covered from above still
// counts in its own row. The report writers state their layouts in that numbering.

#include "office/docx_text.h"

#include <QList>
#include <QString>

#include <vector>

namespace office {

struct TableCell {
    QList<Paragraph> paragraphs; // at least one
    // Top-left cell of the merged area this cell belongs to (itself when not merged).
    int originRow = 0;
    int originColumn = 0;
    // Size of the area; meaningful on its top-left cell.
    int rowSpan = 1;
    int columnSpan = 1;
    QString shading; // fill colour "RRGGBB", empty for none
    VAlign verticalAlign = VAlign::Top;

    QString text() const; // paragraphs joined by '\n'
    // A figure ("13,800.00", "-4.5%"): kept on one line, never broken inside.
    bool holdsFigure() const;
};

class Table {
public:
    // Every cell starts with one empty paragraph in Paragraph's format; text goes in in Font.
    // std::invalid_argument unless rows and columns are at least 1.
    Table(int rows, int columns, const RunFormat &font = {}, const ParagraphFormat &paragraph = {});

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }

    // By grid position; std::out_of_range outside the grid.
    TableCell &cell(int row, int column);
    const TableCell &cell(int row, int column) const;
    bool isCovered(int row, int column) const; // part of a merged area but not its top-left cell

    // Word-processor numbering of the cells of a row (see above). std::out_of_range when the row
    // has fewer cells.
    int columnOfCell(int row, int index) const;
    int cellCount(int row) const;

    // Merges the smallest rectangle holding the areas of both cells. Merged cells keep the
    // non-empty paragraphs of all of them, top-left first. std::invalid_argument when that
    // rectangle would cut through another merged area.
    void merge(int row1, int column1, int row2, int column2);

    // Appends text to the last paragraph of the area holding (row, column).
    void insertText(int row, int column, const QString &text);
    void insertText(int row, int column, const QString &text, const RunFormat &format);
    void setBold(int row, int column, bool bold);
    void setAlignment(int row, int column, Align align);
    void setShading(int row, int column, const QString &fill);
    void setVerticalAlignment(int row, int column, VAlign align);
    // The format new text takes.
    const RunFormat &font() const { return m_font; }

    // Column widths in points; empty until set or fitted.
    const QList<double> &columnWidths() const { return m_widths; }
    // std::invalid_argument unless one positive width per column.
    void setColumnWidths(const QList<double> &widths);
    // Widths from the contents: each column as wide as its widest unmerged cell, merged cells
    // widening the columns they span when they need more. A table wider than maxWidth gives up
    // the room its text cells can wrap in, each column in proportion to what it can give, down to
    // lines of four characters; a column of figures keeps the width of its widest figure. What
    // cannot give way leaves the table wider than maxWidth (centred, it reaches into the margins).
    void fitToContents(double maxWidth);

    bool centered = false;  // rows centred between the margins
    bool borders = true;    // single lines round every cell
    int headerRows = 0;     // rows repeated at the top of each page

private:
    int index(int row, int column) const;
    void checkPosition(int row, int column) const;

    int m_rows = 0;
    int m_columns = 0;
    std::vector<TableCell> m_cells;
    RunFormat m_font;
    QList<double> m_widths;
};

} // namespace office
