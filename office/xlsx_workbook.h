#pragma once

// Spreadsheet exports as real .xlsx files. A workbook is built in memory (sheets of cells with
// their styles, column widths, row heights, merged ranges) and written in one go by save(), so
// it can be checked and saved again. Rows and columns count from 1, as the spreadsheet program
// numbers them: cell (1, 1) is A1.

#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace office {

// A failed workbook operation. message() is the Chinese text for the user, with the reason in
// brackets after it where there is one; reason() alone: why, in Chinese, then what the library or
// the file system reported.
class XlsxError : public std::runtime_error {
public:
    explicit XlsxError(const QString &message, const QString &reason = {});
    QString message() const { return m_message; }
    QString reason() const { return m_reason; }

private:
    QString m_message;
    QString m_reason;
};

enum class HAlign { General, Left, Center, Right };

struct CellStyle {
    bool bold = false;
    QString numberFormat; // a spreadsheet format code such as "#,##0.00" or "0.00%"; empty: General
    HAlign align = HAlign::General;
    bool border = false;  // thin lines all round
    bool wrap = false;
    double fontSize = 0;  // points; 0 keeps the default (11)
    QString fontName;     // empty keeps the default
    friend bool operator==(const CellStyle &, const CellStyle &) = default;

    static CellStyle boldStyle();
    static CellStyle number(const QString &format);
};

class XlsxSheet {
public:
    enum class Kind { Empty, Text, Number, Date };
    struct Cell {
        Kind kind = Kind::Empty;
        QString text;   // Text
        double number = 0; // Number
        QDate date;     // Date
        CellStyle style;
    };
    struct Range {
        int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
        friend bool operator==(const Range &, const Range &) = default;
    };

    const QString &name() const { return m_name; }

    // Writing a cell replaces what it held. Positions outside 1..1048576 × 1..16384, and texts of
    // more than 32767 characters, throw XlsxError.
    void setText(int row, int column, const QString &text, const CellStyle &style = {});
    // A number that is not finite throws XlsxError.
    void setNumber(int row, int column, double value, const CellStyle &style = {});
    // A date between 1900-01-01 and 9999-12-31; shown "yyyy/m/d" unless the style has a format.
    void setDate(int row, int column, const QDate &date, const CellStyle &style = {});
    // An empty cell that still carries a style (borders, a fill of a merged title ...).
    void setEmpty(int row, int column, const CellStyle &style = {});
    // The text as the spreadsheet program takes a typed entry: "1234", "-1,234.56" and "12.50%"
    // become numbers (with "#,##0.00" or "0.00%" kept as the format where the text had it);
    // texts with leading zeros ("0012", item codes) and everything else stay text.
    void setEnteredText(int row, int column, const QString &text, const CellStyle &style = {});
    // Texts into consecutive cells of one row, from firstColumn on.
    void setRowTexts(int row, int firstColumn, const QStringList &texts, const CellStyle &style = {});

    // Widths in the spreadsheet's character units; a width below 0 throws XlsxError.
    void setColumnWidth(int column, double width);
    void setColumnWidth(int firstColumn, int lastColumn, double width);
    void setRowHeight(int row, double points);

    // Merges the range, puts text into its first cell and style on all its cells. A range of one
    // cell, a reversed one, or one that overlaps an earlier merge throws XlsxError.
    void mergeCells(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text,
                    const CellStyle &style = {});
    // A title over columns firstColumn..lastColumn of row: merged, bold and centred.
    void setTitleRow(int row, int firstColumn, int lastColumn, const QString &text, double fontSize = 14);

    // What the sheet holds.
    const Cell *cell(int row, int column) const; // nullptr when never written
    QString cellText(int row, int column) const; // text, number or date as written; "" when empty
    int lastRow() const;    // the used range's last row, 0 for an empty sheet
    int lastColumn() const; // the used range's last column, 0 for an empty sheet
    const QList<Range> &mergedRanges() const { return m_merges; }
    double columnWidth(int column) const; // -1 when never set
    const QMap<QPair<int, int>, Cell> &cells() const { return m_cells; }
    const QMap<int, double> &columnWidths() const { return m_columnWidths; }
    const QMap<int, double> &rowHeights() const { return m_rowHeights; }

private:
    friend class XlsxWorkbook;
    explicit XlsxSheet(const QString &name);
    void put(int row, int column, Cell cell);

    QString m_name;
    QMap<QPair<int, int>, Cell> m_cells; // (row, column)
    QMap<int, double> m_columnWidths;
    QMap<int, double> m_rowHeights;
    QList<Range> m_merges;
};

class XlsxWorkbook {
public:
    XlsxWorkbook();
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    // Adds a sheet at the end. Names have 1 to 31 characters, none of []:*?/\, do not start or end
    // with "'" and differ from every other sheet's name regardless of case; otherwise XlsxError.
    XlsxSheet &addSheet(const QString &name);
    int sheetCount() const { return int(m_sheets.size()); }
    XlsxSheet &sheet(int index);             // from 0; std::out_of_range
    const XlsxSheet &sheet(int index) const;
    XlsxSheet *findSheet(const QString &name); // regardless of case; nullptr when absent

    // Shown as the document's title (the window caption of the exports).
    void setTitle(const QString &title) { m_title = title; }
    const QString &title() const { return m_title; }

    // Writes the workbook to path, replacing a file that is there; a workbook without sheets gets
    // one empty sheet "Sheet1". The file appears complete or not at all. Failure: XlsxError
    // "无法保存文件：" + path + the reason in brackets.
    void save(const QString &path) const;

private:
    std::vector<std::unique_ptr<XlsxSheet>> m_sheets;
    QString m_title;
};

} // namespace office
