/*
 * Builds workbooks in memory, saves them under a test home and reads single parts of the zip back,
 * so the file is checked without a spreadsheet program. The sample statement serves the tests of
 * contents and of saving; the others fill small books of their own. Values go in through the
 * sheet's setters, which refuse bad input with XlsxError at once, while errors of the disk come up
 * only in save. After each refusal the tests also look at what is left, in the book or in the
 * folder, because a failed call must not leave half of its work there.
 */
#include "office/xlsx_workbook.h"

#include "statement_workbook.h"

#include "test_home.h"
#include "write_limit.h"

#include "xlsx_probe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <limits>

using office::CellStyle;
using office::HAlign;
using office::XlsxError;
using office::XlsxSheet;
using office::XlsxWorkbook;

namespace {

} // namespace

// Compares the stored form, not the look: numbers stay unformatted in the sheet part, and their
// formats stand apart in the styles part.
TEST(XlsxWorkbook, FileHoldsSheetsTextsNumbersMergesAndWidths)
{
    ScopedTestHome home;
    XlsxWorkbook book;
    FillStatementExport(book);
    const QString path = home.filePath(QStringLiteral("数据输出.xlsx"));
    book.save(path);

    // Also left in the build folder for a person to open.
    QDir().mkpath(TestSamplesDir());
    // The same book is saved a second time without being filled again, so save must leave its
    // contents in place.
    book.save(TestSamplesDir() + QStringLiteral("/sample.xlsx"));

    const QString workbookXml = QString::fromUtf8(ZipEntry(path, "xl/workbook.xml"));
    EXPECT_TRUE(workbookXml.contains(QStringLiteral(R"(name="资产负债表")")));
    EXPECT_TRUE(workbookXml.contains(QStringLiteral(R"(name="日志")")));
    // The sheets must be listed in the order in which they were added; the text found first is the
    // sheet that comes first.
    EXPECT_LT(workbookXml.indexOf(QStringLiteral("资产负债表")), workbookXml.indexOf(QStringLiteral("日志")));
    EXPECT_TRUE(QString::fromUtf8(ZipEntry(path, "docProps/core.xml"))
                    .contains(QStringLiteral("<dc:title>Zelmont－Ardentis－数据输出</dc:title>")));

    // The result maps a cell's address to its stored value.
    const QMap<QString, QString> cells = SheetCells(path, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(cells.value(QStringLiteral("A1")), QStringLiteral("华兴公司2024年资产负债表"));
    EXPECT_EQ(cells.value(QStringLiteral("B2")), QStringLiteral("华兴公司 2024 资产负债表"));
    // Day serials count from 1900-01-01 as 1, with a 29 February 1900 that never was. 2024-01-01
    // is 45292, so four days later is 45296.
    EXPECT_EQ(cells.value(QStringLiteral("D3")), QStringLiteral("45296")); // 2024-01-05 as a date serial
    EXPECT_EQ(cells.value(QStringLiteral("A4")), QStringLiteral("项目"));
    EXPECT_EQ(cells.value(QStringLiteral("D4")), QStringLiteral("万元"));
    EXPECT_EQ(cells.value(QStringLiteral("A5")), QStringLiteral("货币资金"));
    EXPECT_EQ(cells.value(QStringLiteral("B5")), QStringLiteral("1234.5"));
    EXPECT_EQ(cells.value(QStringLiteral("C5")), QStringLiteral("-0.25"));
    EXPECT_EQ(cells.value(QStringLiteral("A6")), QStringLiteral("应收票据 & <其他>"));
    EXPECT_EQ(cells.value(QStringLiteral("B6")), QStringLiteral("2000.1"));
    EXPECT_EQ(cells.value(QStringLiteral("C6")), QStringLiteral("0.125"));
    // Stored as text: as a number it would come back as 1002 without its leading zeros.
    EXPECT_EQ(cells.value(QStringLiteral("D6")), QStringLiteral("001002"));
    EXPECT_TRUE(cells.contains(QStringLiteral("B7"))); // styled, empty
    // An absent address gives an empty text too, so only the contains checks tell the styled B7
    // from C7, which was never written.
    EXPECT_EQ(cells.value(QStringLiteral("B7")), QString());
    EXPECT_FALSE(cells.contains(QStringLiteral("C7")));

    const QString sheet1 = QString::fromUtf8(ZipEntry(path, "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet1.contains(QStringLiteral(R"(<mergeCell ref="A1:D1"/>)")));
    // The pattern fixes the whole characters and leaves the fraction open, since the stored width
    // is a little more than the 30 asked for.
    EXPECT_TRUE(sheet1.contains(QRegularExpression(QStringLiteral(R"(<col min="1" max="1" width="30\.)"))));
    EXPECT_TRUE(sheet1.contains(QRegularExpression(QStringLiteral(R"(<col min="2" max="2" width="12\.)"))));
    EXPECT_TRUE(sheet1.contains(QRegularExpression(QStringLiteral(R"(<col min="3" max="3" width="12\.)"))));

    const QString styles = QString::fromUtf8(ZipEntry(path, "xl/styles.xml"));
    // A format is only found if it is written into the styles part as its own code, so each is
    // looked up as a formatCode attribute.
    for (const char *format : {"#,##0.00", "0.00%", "yyyy/m/d"})
        EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"%1\"").arg(QLatin1String(format)))) << format;
    EXPECT_TRUE(styles.contains(QStringLiteral("<b/>")));

    const QMap<QString, QString> logCells = SheetCells(path, "xl/worksheets/sheet2.xml");
    EXPECT_EQ(logCells.value(QStringLiteral("A2")), QStringLiteral("总掌柜"));
    EXPECT_EQ(logCells.value(QStringLiteral("C2")), QStringLiteral("登录系统"));
    EXPECT_EQ(logCells.value(QStringLiteral("A4")), QStringLiteral("合并的两行"));
    EXPECT_TRUE(QString::fromUtf8(ZipEntry(path, "xl/worksheets/sheet2.xml")).contains(QStringLiteral(R"(<mergeCell ref="A4:C5"/>)")));
}

// Each case gives a text as typed, the kind expected and, for numbers, the value and the format
// the typing suggests: 12.50% must become 0.125 shown as 0.00%, two decimals as typed.
TEST(XlsxWorkbook, EnteredTextBecomesANumberWhereTheSpreadsheetWouldTakeOne)
{
    const struct {
        const char *text;
        XlsxSheet::Kind kind;
        double number;
        // Empty where the text suggests no format. Number and format are compared for numbers
        // only.
        const char *format;
    } cases[] = {
        {"1234", XlsxSheet::Kind::Number, 1234, ""},
        {"-1,234.56", XlsxSheet::Kind::Number, -1234.56, "#,##0.00"},
        {"1,234", XlsxSheet::Kind::Number, 1234, "#,##0"},
        {"12.50%", XlsxSheet::Kind::Number, 0.125, "0.00%"},
        {"-5%", XlsxSheet::Kind::Number, -0.05, "0%"},
        {" 42 ", XlsxSheet::Kind::Number, 42, ""},
        {"+0.5", XlsxSheet::Kind::Number, 0.5, ""},
        {".5", XlsxSheet::Kind::Number, 0.5, ""},
        {"0", XlsxSheet::Kind::Number, 0, ""},
        // Codes keep their leading zeros; long digit runs keep every digit.
        {"0012", XlsxSheet::Kind::Text, 0, ""},
        {"123456789012345678", XlsxSheet::Kind::Text, 0, ""},
        {"N/A", XlsxSheet::Kind::Text, 0, ""},
        {"1.2.3", XlsxSheet::Kind::Text, 0, ""},
        {"12,34", XlsxSheet::Kind::Text, 0, ""},
        {".", XlsxSheet::Kind::Text, 0, ""},
        {"-", XlsxSheet::Kind::Text, 0, ""},
        {"2024年", XlsxSheet::Kind::Text, 0, ""},
        {"", XlsxSheet::Kind::Empty, 0, ""},
    };
    XlsxWorkbook book;
    XlsxSheet &sheet = book.addSheet(QStringLiteral("S"));
    // Every case goes into the same cell, so each call must replace all that the one before left.
    // After -5% the text 42 must have no percent format, and after a text the empty entry must end
    // as Kind::Empty.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        sheet.setEnteredText(1, 1, QString::fromUtf8(c.text));
        const XlsxSheet::Cell *cell = sheet.cell(1, 1);
        // Even the empty entry must leave a cell there; the assertion stops the test before a null
        // pointer is used.
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->kind, c.kind);
        if (c.kind == XlsxSheet::Kind::Number) {
            EXPECT_DOUBLE_EQ(cell->number, c.number);
            EXPECT_EQ(cell->style.numberFormat, QLatin1String(c.format));
        } else if (c.kind == XlsxSheet::Kind::Text) {
            // The text is kept exactly as typed, so 0012 and the 18 digits lose nothing.
            EXPECT_EQ(cell->text, QString::fromUtf8(c.text));
        }
    }
    // A format of the caller's wins over the one the text suggests.
    sheet.setEnteredText(2, 1, QStringLiteral("1,234.50"), Style(true, QStringLiteral("0.0")));
    // The text alone would suggest #,##0.00.
    EXPECT_EQ(sheet.cell(2, 1)->style.numberFormat, QStringLiteral("0.0"));
    EXPECT_TRUE(sheet.cell(2, 1)->style.bold);
}

// A refused name must raise an error whose message ends in the name itself, and must not leave a
// sheet in the book.
TEST(XlsxWorkbook, BadNamesPositionsAndRangesAreRefused)
{
    XlsxWorkbook book;
    book.addSheet(QStringLiteral("数据"));
    const struct {
        QString name;
        // The fixed beginning of the message; the refused name is appended to it in the
        // comparison.
        const char *message;
    } badNames[] = {
        {QString(), "工作表名称无效："},
        {QString(32, u'表'), "工作表名称无效："},
        {QStringLiteral("a/b"), "工作表名称无效："},
        {QStringLiteral("a[1]"), "工作表名称无效："},
        {QStringLiteral("a:b"), "工作表名称无效："},
        {QStringLiteral("'x"), "工作表名称无效："},
        {QStringLiteral("数据"), "工作表名称重复："},
    };
    // One name that is accepted by mistake is recorded as a failure, and the loop goes on with the
    // others.
    for (const auto &c : badNames) {
        SCOPED_TRACE(qPrintable(c.name));
        try {
            book.addSheet(c.name);
            ADD_FAILURE() << "accepted";
        } catch (const XlsxError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message) + c.name);
        }
    }
    // 31 characters are the longest name allowed; the 32 in the table above are one too many.
    book.addSheet(QString(31, u'表'));
    book.addSheet(QStringLiteral("Sheet"));
    EXPECT_THROW(book.addSheet(QStringLiteral("SHEET")), XlsxError); // names differ regardless of case
    // The first sheet, the one with the long name and Sheet: none of the refused names counts.
    EXPECT_EQ(book.sheetCount(), 3);
}

// Rows run from 1 to 1048576 and columns from 1 to 16384, the size of an xlsx sheet. Each bound is
// tried one step outside, and the last cell itself must be accepted.
TEST(XlsxWorkbook, CellAndMergeErrors)
{
    XlsxWorkbook book;
    XlsxSheet &sheet = book.addSheet(QStringLiteral("S"));
    EXPECT_THROW(sheet.setText(0, 1, QStringLiteral("x")), XlsxError);
    EXPECT_THROW(sheet.setText(1, 16385, QStringLiteral("x")), XlsxError);
    EXPECT_THROW(sheet.setNumber(1048577, 1, 1), XlsxError);
    // This cell stays in the sheet and is what sets lastRow and lastColumn at the end of the test.
    EXPECT_NO_THROW(sheet.setNumber(1048576, 16384, 1));
    // Neither NaN nor infinity can be written as the number of a cell.
    EXPECT_THROW(sheet.setNumber(1, 1, std::numeric_limits<double>::quiet_NaN()), XlsxError);
    EXPECT_THROW(sheet.setNumber(1, 1, INFINITY), XlsxError);
    // A cell holds at most 32767 characters, so this is one too many.
    EXPECT_THROW(sheet.setText(1, 1, QString(32768, u'x')), XlsxError);
    // The day before serial 1, the first date that can be stored.
    EXPECT_THROW(sheet.setDate(1, 1, QDate(1899, 12, 31)), XlsxError);
    EXPECT_THROW(sheet.setColumnWidth(1, -1), XlsxError);

    // The arguments are first row, first column, last row, last column: this is A1:D1.
    sheet.mergeCells(1, 1, 1, 4, QStringLiteral("标题"));
    try {
        // D1:E2 shares only D1 with the title, and a single common cell is already an overlap. The
        // message names the new range, not the one it meets.
        sheet.mergeCells(1, 4, 2, 5, QStringLiteral("x"));
        ADD_FAILURE() << "overlap accepted";
    } catch (const XlsxError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("合并区域重叠：D1:E2"));
    }
    // A merge needs at least two cells, and its last row must not lie above its first.
    EXPECT_THROW(sheet.mergeCells(3, 3, 3, 3, QStringLiteral("one cell")), XlsxError);
    EXPECT_THROW(sheet.mergeCells(3, 3, 2, 4, QStringLiteral("reversed")), XlsxError);
    EXPECT_NO_THROW(sheet.mergeCells(2, 1, 2, 4, QStringLiteral("next row")));
    // The title and the row below it; the three refused ranges are not recorded.
    EXPECT_EQ(sheet.mergedRanges().size(), 2);
    EXPECT_EQ(sheet.lastRow(), 1048576);
    EXPECT_EQ(sheet.lastColumn(), 16384);
}

// Goes through the ways a save can fail and then the one that succeeds over an existing file.
// After each the folder is looked at as well as the error.
TEST(XlsxWorkbook, SaveFailuresNameTheFileAndLeaveNothingBehind)
{
    ScopedTestHome home;
    XlsxWorkbook book;
    FillStatementExport(book);

    // The first path lies in a folder that does not exist, the second is the home folder itself,
    // so a folder already has the name of the file.
    const QList<QPair<QString, QString>> badPaths = {
        {home.filePath(QStringLiteral("无此文件夹/a.xlsx")), QStringLiteral("文件夹不存在")},
        {home.path(), QStringLiteral("已有同名的文件夹")},
    };
    QDir(home.path()).mkdir(QStringLiteral("sub"));
    for (const auto &[path, reason] : badPaths) {
        SCOPED_TRACE(qPrintable(path));
        try {
            book.save(path);
            ADD_FAILURE() << "saved";
        } catch (const XlsxError &e) {
            // The message is made of a fixed beginning, the path and the reason in full-width
            // brackets; reason() gives the last part alone.
            EXPECT_EQ(e.message(), QStringLiteral("无法保存文件：") + path + QStringLiteral("（") + reason + QStringLiteral("）"));
            EXPECT_EQ(e.reason(), reason);
        }
    }

    // A full disk: why, and nothing of the workbook stays.
    try {
        // Lives only inside the try block, so the limit ends with the exception and the saves
        // further down are not held by it.
        WriteLimit fullDisk(1024);
        book.save(home.filePath(QStringLiteral("sub/full.xlsx")));
        ADD_FAILURE() << "saved on a full disk";
    } catch (const XlsxError &e) {
        // Only the beginning and the cause are compared; what follows the colon after the cause is
        // left open.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("无法保存文件：") + home.filePath(QStringLiteral("sub/full.xlsx（"))))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("磁盘空间不足："))) << e.message().toStdString();
    }
    // Hidden files are listed too, so a temporary file with a leading dot would be found.
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // Saving over an existing file replaces it whole; no temporary file stays.
    const QString path = home.filePath(QStringLiteral("sub/out.xlsx"));
    {
        // The block closes the file, so that its bytes are on disk before the workbook is saved
        // over it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not a workbook");
    }
    book.save(path);
    EXPECT_EQ(SheetCells(path, "xl/worksheets/sheet1.xml").value(QStringLiteral("A5")), QStringLiteral("货币资金"));
    // Sheets are counted from 0, rows and columns from 1: this is A5 of the first sheet.
    book.sheet(0).setText(5, 1, QStringLiteral("现金"));
    // The second save goes over a real workbook, from the same book with one cell changed, and
    // must show the new text.
    book.save(path);
    EXPECT_EQ(SheetCells(path, "xl/worksheets/sheet1.xml").value(QStringLiteral("A5")), QStringLiteral("现金"));
    EXPECT_EQ(QDir(home.filePath(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.xlsx")});
}

// A workbook file needs at least one sheet, so save writes an empty Sheet1 when the book has none.
TEST(XlsxWorkbook, WorkbookWithoutSheetsGetsOneEmptySheet)
{
    ScopedTestHome home;
    XlsxWorkbook book;
    const QString path = home.filePath(QStringLiteral("empty.xlsx"));
    book.save(path);
    EXPECT_TRUE(QString::fromUtf8(ZipEntry(path, "xl/workbook.xml")).contains(QStringLiteral(R"(name="Sheet1")")));
    // The added sheet exists in the file only; the book itself is not changed by saving.
    EXPECT_EQ(book.sheetCount(), 0);
}
