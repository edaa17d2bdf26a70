// The statement workbook as LibreOffice Calc reads it: converted headless to flat OpenDocument
// and read back, so cells, shown formats, styles, widths and merges are the ones Calc sees.
// Skipped where soffice is missing (scripts/setup installs libreoffice-calc-nogui).

#include "libreoffice.h"
#include "statement_workbook.h"

#include "test_home.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

// One cell as the XML states it. Type, value and text are kept apart because they can differ: the
// text 1,234.50 stands over the value 1234.5. In a merge, columns and rows of the top-left cell
// hold its extent, and the cells under it are marked covered.
struct OdsCell {
    QString type;  // office:value-type; empty for an empty cell
    QString value; // office:value or office:date-value
    QString text;  // what Calc shows
    QString style;
    int columns = 1;
    int rows = 1;
    bool covered = false; // hidden under a merge
};

// Holds what a style itself states. Parent styles are not followed, so an attribute the style
// leaves out reads as false or as an empty text.
struct OdsStyle {
    bool bold = false;
    QString align;
    QString fontSize;
    bool border = false;
};

// A repeated cell is stored at its first position only, except covered ones, which are stored at
// each position. A position without an entry reads as a default cell, which looks like an empty
// one.
struct OdsSheet {
    QMap<QPair<int, int>, OdsCell> cells; // (row, column) from 1
    QStringList columnStyles;             // first columns only
};

// Cells and columns carry style names, not styles. A cell's look is found through its style in
// cellStyles, a column's width through its entry of columnStyles in columnWidths.
struct OdsDocument {
    QMap<QString, OdsSheet> sheets;
    QMap<QString, OdsStyle> cellStyles;
    QMap<QString, double> columnWidths; // in points
};

// Finds the unit by its ending and multiplies by its factor: 2.54cm gives 2.54 × 72 / 2.54 = 72. A
// missing length or another unit gives -1, which no real width can be.
double Points(QStringView Length)
{
    static const QList<QPair<QString, double>> units = {
        {QStringLiteral("in"), 72}, {QStringLiteral("cm"), 72 / 2.54}, {QStringLiteral("mm"), 72 / 25.4}, {QStringLiteral("pt"), 1}};
    for (const auto &[unit, factor] : units)
        if (Length.endsWith(unit))
            return Length.chopped(unit.size()).toDouble() * factor;
    return -1;
}

// Looks an attribute up by its full name, prefix included. A missing one gives an empty view,
// which toInt() turns into 0; the callers raise that to 1 for counts and spans. The view does not
// own its text, so whatever is kept is copied with toString().
QStringView Attr(const QXmlStreamAttributes &Attributes, const char *Name)
{
    return Attributes.value(QLatin1String(Name));
}

// Reads the parts of a flat OpenDocument spreadsheet the checks need; only the first 100 rows
// and columns, since Calc writes the empty rest of the sheet as repeated cells.
OdsDocument ReadFods(const QByteArray &Xml)
{
    constexpr int limit = 100;
    OdsDocument doc;
    QXmlStreamReader xml(Xml);
    // The last style:style opened. The property elements are its children, so they fill the entry
    // of that name.
    QString styleName;
    // Null outside a table, so that columns and cells met elsewhere are passed over.
    OdsSheet *sheet = nullptr;
    // Row and column hold the position of the element being read, from 1; the repeat counts are
    // added only when that element ends.
    int row = 0, column = 0, rowsRepeated = 1, columnsRepeated = 1;
    OdsCell *cell = nullptr;
    // Takes the cells beyond the limit, so that the text branches have somewhere to write without
    // adding entries to the sheet.
    OdsCell scratch;
    bool firstParagraph = true;
    bool inParagraph = false;
    while (!xml.atEnd()) {
        // On malformed XML atEnd() turns true, so the loop ends and the caller gets what was read
        // until then.
        xml.readNext();
        const QStringView name = xml.qualifiedName();
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.isStartElement()) {
            if (name == u"style:style") {
                styleName = Attr(a, "style:name").toString();
            } else if (name == u"style:table-column-properties") {
                doc.columnWidths[styleName] = Points(Attr(a, "style:column-width"));
            } else if (name == u"style:text-properties") {
                doc.cellStyles[styleName].bold = Attr(a, "fo:font-weight") == u"bold";
                doc.cellStyles[styleName].fontSize = Attr(a, "fo:font-size").toString();
            } else if (name == u"style:paragraph-properties") {
                doc.cellStyles[styleName].align = Attr(a, "fo:text-align").toString();
            } else if (name == u"style:table-cell-properties") {
                const QStringView border = Attr(a, "fo:border");
                // Only the attribute for all four sides at once counts as a border; sides given
                // one by one are not read.
                doc.cellStyles[styleName].border = !border.isEmpty() && border != u"none";
            } else if (name == u"table:table") {
                sheet = &doc.sheets[Attr(a, "table:name").toString()];
                row = 0;
            } else if (name == u"table:table-column" && sheet) {
                // A repeated column becomes as many equal entries, so that index i of the list is
                // column i + 1. One element repeated twice after the first column fills the
                // indexes 1 and 2, columns B and C.
                const int n = qMax(1, Attr(a, "table:number-columns-repeated").toInt());
                for (int i = 0; i < n && sheet->columnStyles.size() < limit; ++i)
                    sheet->columnStyles << Attr(a, "table:style-name").toString();
            } else if (name == u"table:table-row") {
                ++row;
                column = 0;
                rowsRepeated = qMax(1, Attr(a, "table:number-rows-repeated").toInt());
            } else if ((name == u"table:table-cell" || name == u"table:covered-table-cell") && sheet) {
                ++column;
                columnsRepeated = qMax(1, Attr(a, "table:number-columns-repeated").toInt());
                // Indexing creates the entry, so even an empty cell within the limit is stored
                // with its style.
                cell = row <= limit && column <= limit ? &sheet->cells[{row, column}] : &scratch;
                cell->covered = name == u"table:covered-table-cell";
                cell->type = Attr(a, "office:value-type").toString();
                // Dates keep their value in an attribute of their own, numbers and percentages in
                // office:value. A string cell has neither and gets an empty value.
                cell->value = a.hasAttribute(QLatin1String("office:date-value")) ? Attr(a, "office:date-value").toString()
                                                                    : Attr(a, "office:value").toString();
                cell->style = Attr(a, "table:style-name").toString();
                cell->columns = qMax(1, Attr(a, "table:number-columns-spanned").toInt());
                cell->rows = qMax(1, Attr(a, "table:number-rows-spanned").toInt());
                firstParagraph = true;
                // Repeated covered cells are all part of the merge.
                for (int i = 1; cell->covered && i < columnsRepeated && row <= limit && column + i <= limit; ++i)
                    sheet->cells[{row, column + i}] = *cell;
            } else if (name == u"text:p" && cell) {
                // Each line of a cell is a paragraph of its own; the break goes before every
                // paragraph but the first, so that none is left at the end.
                if (!firstParagraph)
                    cell->text += QLatin1Char('\n');
                firstParagraph = false;
                // Only characters inside a paragraph count. Without this the line breaks and
                // indents between the XML elements would end up in the cell's text.
                inParagraph = true;
            } else if (name == u"text:s" && cell) {
                // Runs of blanks are written as an element with a count, since XML readers may
                // fold them: a count of 3 gives three blanks, no count gives one.
                cell->text += QString(qMax(1, Attr(a, "text:c").toInt()), QLatin1Char(' '));
            }
        } else if (xml.isCharacters() && cell && inParagraph) {
            cell->text += xml.text();
        } else if (xml.isEndElement()) {
            if (name == u"text:p") {
                inParagraph = false;
            } else if (name == u"table:table-cell" || name == u"table:covered-table-cell") {
                // Steps over the repeats: a cell at column 2 repeated 3 times ends at 4, so the
                // next one is counted as 5.
                column += columnsRepeated - 1;
                // Paragraphs outside a cell have no target from here on and are ignored.
                cell = nullptr;
            } else if (name == u"table:table-row") {
                // The same step for rows: row 8 repeated 10 times ends at 17 and the next is 18.
                // Its cells are stored under row 8 alone.
                row += rowsRepeated - 1;
            } else if (name == u"table:table") {
                sheet = nullptr;
            }
        }
    }
    return doc;
}

} // namespace

TEST(XlsxInCalc, CellsFormatsStylesWidthsAndMergesSurviveTheRoundTrip)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "needs soffice (package libreoffice-calc-nogui)";

    ScopedTestHome home;
    office::XlsxWorkbook book;
    FillStatementExport(book);
    const QString xlsx = home.filePath(QStringLiteral("sample.xlsx"));
    book.save(xlsx);

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The flat format puts the whole document into a single XML file, so it can be parsed without
    // unpacking. The result takes the workbook's base name, hence sample.fods below.
    const OfficeConversion office = ConvertInLibreOffice(soffice, {xlsx}, QStringLiteral("fods"), work.path());
    const std::string log = office.Log.toStdString();
    ASSERT_TRUE(office.Finished) << log;
    QFile fods(work.filePath(QStringLiteral("sample.fods")));
    ASSERT_TRUE(fods.open(QIODevice::ReadOnly)) << log; // soffice reports success even when it converted nothing
    const OdsDocument doc = ReadFods(fods.readAll());

    ASSERT_TRUE(doc.sheets.contains(QStringLiteral("资产负债表")));
    ASSERT_TRUE(doc.sheets.contains(QStringLiteral("日志")));
    // On a const map the index operator returns a value, and the reference keeps it alive to the
    // end of the test. A missing name would give an empty sheet, which is why both names are
    // asserted first.
    const OdsSheet &sheet = doc.sheets[QStringLiteral("资产负债表")];
    const OdsSheet &logSheet = doc.sheets[QStringLiteral("日志")];

    // Every written cell: its type and value as Calc holds them and its text as Calc shows it.
    const struct {
        const OdsSheet *sheet;
        int row, column;
        // An empty expected value means that the value is not compared, as for strings, whose
        // content is checked through the shown text.
        const char *type, *value, *shown;
    } cells[] = {
        {&sheet, 1, 1, "string", "", "华兴公司2024年资产负债表"},
        {&sheet, 2, 2, "string", "", "华兴公司 2024 资产负债表"},
        {&sheet, 3, 4, "date", "2024-01-05", "2024/1/5"},
        {&sheet, 4, 1, "string", "", "项目"},
        {&sheet, 4, 4, "string", "", "万元"},
        {&sheet, 5, 1, "string", "", "货币资金"},
        {&sheet, 5, 2, "float", "1234.5", "1,234.50"},
        {&sheet, 5, 3, "float", "-0.25", "-0.25"},
        {&sheet, 6, 1, "string", "", "应收票据 & <其他>"},
        {&sheet, 6, 2, "float", "2000.1", "2,000.10"},
        {&sheet, 6, 3, "percentage", "0.125", "12.50%"},
        {&sheet, 6, 4, "string", "", "001002"},
        {&sheet, 7, 2, "", "", ""},
        {&logSheet, 1, 3, "string", "", "内容"},
        {&logSheet, 2, 1, "string", "", "总掌柜"},
        {&logSheet, 2, 2, "string", "", "2024-05-01 09:30"},
        {&logSheet, 4, 1, "string", "", "合并的两行"},
    };
    for (const auto &c : cells) {
        const OdsCell cell = c.sheet->cells.value({c.row, c.column});
        const std::string where = std::to_string(c.row) + "," + std::to_string(c.column);
        EXPECT_EQ(cell.type, QLatin1String(c.type)) << where;
        if (*c.value) {
            EXPECT_EQ(cell.value, QString::fromUtf8(c.value)) << where;
        }
        EXPECT_EQ(cell.text, QString::fromUtf8(c.shown)) << where;
    }

    // The merges, and nothing else merged.
    const auto spans = [](const OdsSheet &s) {
        // Each merge becomes row,column:columns x rows, in the map's order by row and then column.
        // The title over A1:D1 is therefore 1,1:4x1, and A4:C5 is 4,1:3x2.
        QStringList found;
        for (auto it = s.cells.begin(); it != s.cells.end(); ++it) {
            if (it->columns > 1 || it->rows > 1)
                found << QStringLiteral("%1,%2:%3x%4").arg(it.key().first).arg(it.key().second).arg(it->columns).arg(it->rows);
        }
        return found.join(QLatin1Char(' '));
    };
    EXPECT_EQ(spans(sheet), QStringLiteral("1,1:4x1"));
    EXPECT_EQ(spans(logSheet), QStringLiteral("4,1:3x2"));
    for (int column = 2; column <= 4; ++column)
        EXPECT_TRUE(sheet.cells.value({1, column}).covered) << column;
    for (const QPair<int, int> &rc : {qMakePair(4, 2), qMakePair(4, 3), qMakePair(5, 1), qMakePair(5, 3)})
        EXPECT_TRUE(logSheet.cells.value(rc).covered) << rc.first << "," << rc.second;
    // The first cell to the right of the merge A4:C5 must stay free.
    EXPECT_FALSE(logSheet.cells.value({4, 4}).covered);

    // Styles: the bold, centred 14-point title, the bold header rows, the centred merge, the box.
    const auto style = [&doc](const OdsSheet &s, int row, int column) {
        // Goes from position to style name to style. An unknown position or name gives the plain
        // default style.
        return doc.cellStyles.value(s.cells.value({row, column}).style);
    };
    EXPECT_TRUE(style(sheet, 1, 1).bold);
    EXPECT_EQ(style(sheet, 1, 1).align, QStringLiteral("center"));
    EXPECT_EQ(style(sheet, 1, 1).fontSize, QStringLiteral("14pt"));
    for (int column = 1; column <= 4; ++column) {
        EXPECT_TRUE(style(sheet, 4, column).bold) << column;
        EXPECT_EQ(style(sheet, 4, column).align, QStringLiteral("center")) << column;
    }
    EXPECT_FALSE(style(sheet, 5, 1).bold);
    EXPECT_TRUE(style(logSheet, 1, 1).bold);
    EXPECT_FALSE(style(logSheet, 2, 1).bold);
    EXPECT_EQ(style(logSheet, 4, 1).align, QStringLiteral("center"));
    // B7 has no content, so its border shows that a style alone is enough to keep a cell.
    EXPECT_TRUE(style(sheet, 7, 2).border);
    EXPECT_FALSE(style(sheet, 6, 2).border);

    // Widths: 30 characters against 12 (Calc adds the same padding to each), B and C alike.
    ASSERT_GE(sheet.columnStyles.size(), 4);
    const double a = doc.columnWidths.value(sheet.columnStyles.at(0));
    const double b = doc.columnWidths.value(sheet.columnStyles.at(1));
    const double c = doc.columnWidths.value(sheet.columnStyles.at(2));
    const double d = doc.columnWidths.value(sheet.columnStyles.at(3));
    // Guards the division below and also turns away the -1 that Points gives for a width it cannot
    // read.
    ASSERT_GT(b, 0);
    // Without padding the ratio would be 30 / 12 = 2.5; equal padding on both pulls it down, for
    // example 30.7 / 12.7 = 2.42. The tolerance accepts 2.25 to 2.55.
    EXPECT_NEAR(a / b, 2.4, 0.15);
    EXPECT_DOUBLE_EQ(b, c);
    EXPECT_LT(d, b); // left at the default width
}
