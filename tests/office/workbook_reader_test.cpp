#include "office/workbook_reader.h"
#include "office/workbook_formats.h"
#include "office/zip_package.h"

#include "refused_processes.h"
#include "test_home.h"
#include "workbook_fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

using namespace office;

namespace {

QString Fixture(const QString &name)
{
    return TestFixturesDir() + QStringLiteral("/workbooks/") + name;
}

struct Expected {
    int row;
    int column;
    CellKind kind;
    QString text;      // Text, Error
    double number = 0; // Number, Boolean, Date (the day number)
    QDateTime moment = {};
};

QDateTime At(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Every cell of the first sheet of the fixture, as LibreOffice saved it.
const QList<Expected> &CellsSheet()
{
    static const QList<Expected> cells{
        {1, 1, CellKind::Text, QStringLiteral("文本")},
        {1, 2, CellKind::Text, QStringLiteral("华信机械有限公司")},
        {1, 3, CellKind::Text, QStringLiteral(" 前后空格 ")},
        {2, 1, CellKind::Number, {}, 1234567.89},
        {2, 2, CellKind::Number, {}, 3.14159265358979},
        {2, 3, CellKind::Number, {}, -0.000123456789},
        {2, 4, CellKind::Number, {}, 42},
        {3, 1, CellKind::Date, {}, 41274, At(2012, 12, 31)},
        {3, 2, CellKind::Date, {}, 41289, At(2013, 1, 15)},
        {3, 3, CellKind::Date, {}, 41090 + 18.5 / 24, At(2012, 6, 30, 18, 30)},
        // Formula results: a number, a text, a date, a comparison.
        {4, 1, CellKind::Number, {}, 2469135.78},
        {4, 2, CellKind::Text, QStringLiteral("华信机械有限公司分公司")},
        {4, 3, CellKind::Date, {}, 41275, At(2013, 1, 1)},
        {4, 4, CellKind::Boolean, {}, 1},
        {5, 1, CellKind::Boolean, {}, 1},
        {5, 2, CellKind::Error, QStringLiteral("#DIV/0!")},
        {5, 3, CellKind::Error, QStringLiteral("#N/A")},
        // Shown as "1,234,567", "10.00%" and "123,456,789,012.34": the stored numbers count.
        {6, 1, CellKind::Number, {}, 1234567},
        {6, 2, CellKind::Text, QStringLiteral("1,234,567")},
        {6, 3, CellKind::Number, {}, 0.1},
        {6, 4, CellKind::Number, {}, 123456789012.34},
        {8, 1, CellKind::Text, QStringLiteral("第8行")},
        {9, 1, CellKind::Text, QStringLiteral("文本")},
        {9, 6, CellKind::Number, {}, 7},
    };
    return cells;
}

void ExpectCell(const WorkbookSheet &sheet, const Expected &e)
{
    SCOPED_TRACE(QStringLiteral("cell %1,%2").arg(e.row).arg(e.column).toStdString());
    const WorkbookCell &cell = sheet.cell(e.row, e.column);
    ASSERT_EQ(cell.kind, e.kind);
    switch (e.kind) {
    case CellKind::Text:
    case CellKind::Error: EXPECT_EQ(cell.text, e.text); break;
    case CellKind::Number:
    case CellKind::Boolean: EXPECT_EQ(cell.number, e.number); break; // exact: full precision
    case CellKind::Date:
        EXPECT_EQ(cell.dateTime, e.moment);
        EXPECT_NEAR(cell.number, e.number, 1e-9);
        break;
    case CellKind::Empty: break;
    }
}

WorkbookRefusal RefusalOf(const QString &path, const WorkbookLimits &limits = {})
{
    try {
        ReadWorkbook(path, limits);
    } catch (const WorkbookError &e) {
        return e.reason();
    }
    ADD_FAILURE() << "read without refusal: " << path.toStdString();
    return WorkbookRefusal::Unknown;
}

const QString kTransitional = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kStrict = QStringLiteral("http://purl.oclc.org/ooxml/spreadsheetml/main");

// A minimal package written by hand: the workbook, its relationships and the given parts;
// workbookPr goes before the sheets, extLst after them.
QByteArray Package(const QString &sheetXml, const QString &sharedStrings = {}, const QString &workbookPr = {},
                   const QString &extLst = {}, const QString &mainNamespace = kTransitional)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hand.xlsx"));
    const QString ns = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    PackageParts parts;
    parts << qMakePair(QStringLiteral("_rels/.rels"),
                       QStringLiteral("<Relationships><Relationship Id=\"rId1\" Type=\"%1/officeDocument\" "
                                      "Target=\"xl/workbook.xml\"/></Relationships>")
                           .arg(ns)
                           .toUtf8());
    parts << qMakePair(QStringLiteral("xl/workbook.xml"),
                       QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\">%3<sheets><sheet name=\"表一\" sheetId=\"1\" "
                                      "r:id=\"rId1\"/></sheets>%4</workbook>")
                           .arg(mainNamespace, ns, workbookPr, extLst)
                           .toUtf8());
    QString rels = QStringLiteral("<Relationships><Relationship Id=\"rId1\" Type=\"%1/worksheet\" "
                                  "Target=\"worksheets/sheet1.xml\"/>")
                       .arg(ns);
    if (!sharedStrings.isEmpty()) {
        rels += QStringLiteral("<Relationship Id=\"rId2\" Type=\"%1/sharedStrings\" Target=\"/xl/sharedStrings.xml\"/>")
                    .arg(ns);
        parts << qMakePair(QStringLiteral("xl/sharedStrings.xml"), sharedStrings.toUtf8());
    }
    rels += QStringLiteral("<Relationship Id=\"rId3\" Type=\"%1/styles\" Target=\"styles.xml\"/></Relationships>").arg(ns);
    parts << qMakePair(QStringLiteral("xl/_rels/workbook.xml.rels"), rels.toUtf8());
    parts << qMakePair(QStringLiteral("xl/styles.xml"),
                       QByteArray("<styleSheet><numFmts><numFmt numFmtId=\"170\" formatCode=\"[$-804]yyyy&quot;年&quot;m&quot;月&quot;\"/>"
                                  "</numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"170\"/><xf numFmtId=\"14\"/>"
                                  "</cellXfs></styleSheet>"));
    parts << qMakePair(QStringLiteral("xl/worksheets/sheet1.xml"),
                       (QStringLiteral("<worksheet><sheetData>") + sheetXml + QStringLiteral("</sheetData></worksheet>")).toUtf8());
    WriteZipPackage(path, parts);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// The same workbook saved as .xlsx and .xls, and the .xls under the name .et, read cell for cell.
TEST(WorkbookReader, FixturesReadCellForCell)
{
    for (const QString &name : {QStringLiteral("cells.xlsx"), QStringLiteral("cells.xls"), QStringLiteral("cells.et")}) {
        SCOPED_TRACE(name.toStdString());
        const Workbook book = ReadWorkbook(Fixture(name));
        ASSERT_EQ(book.sheets.size(), 3);
        EXPECT_EQ(book.sheets[0].name, QStringLiteral("数据"));
        EXPECT_EQ(book.sheets[1].name, QStringLiteral("第二页"));
        EXPECT_EQ(book.sheets[2].name, QStringLiteral("空表"));

        const WorkbookSheet &sheet = book.sheets[0];
        EXPECT_EQ(sheet.rowCount(), 9);
        EXPECT_EQ(sheet.columnCount(), 6);
        for (const Expected &e : CellsSheet())
            ExpectCell(sheet, e);
        EXPECT_EQ(sheet.storedCells(), CellsSheet().size()) << "a cell read that is not in the list";
        EXPECT_EQ(sheet.cell(7, 1).kind, CellKind::Empty);
        EXPECT_EQ(sheet.cell(100, 100).kind, CellKind::Empty);

        EXPECT_EQ(book.sheets[1].rowCount(), 12);
        EXPECT_EQ(book.sheets[1].columnCount(), 5);
        ExpectCell(book.sheets[1], {12, 5, CellKind::Text, QStringLiteral("末格")});
        EXPECT_EQ(book.sheets[2].rowCount(), 0);
        EXPECT_EQ(book.sheets[2].columnCount(), 0);
    }
}

// Workbooks other programs write: Excel 5.0/95 (Gnumeric), error and truth values held by cells and
// dates with a time under date-only or time formats (Gnumeric, Excel 97), the 1904 date system
// (LibreOffice, .xls and .xlsx), a formula saved without its result.
TEST(WorkbookReader, WorkbooksAsTheirMakersWroteThem)
{
    struct Book {
        const char *file;
        int sheet;
        QString name;
        QList<Expected> cells;
    };
    const QDateTime dayAndTime(QDate(1933, 10, 18), QTime(16, 17, 36, 960)); // 12345.6789
    QList<Expected> errors;
    const QStringList codes{QStringLiteral("#NULL!"), QStringLiteral("#DIV/0!"), QStringLiteral("#VALUE!"), QStringLiteral("#REF!"),
                            QStringLiteral("#NAME?"), QStringLiteral("#NUM!"), QStringLiteral("#N/A")};
    for (int i = 0; i < codes.size(); ++i)
        errors << Expected{i + 1, 2, CellKind::Error, codes[i]};
    errors << Expected{8, 2, CellKind::Boolean, {}, 1} << Expected{9, 2, CellKind::Boolean, {}, 0}
           << Expected{1, 3, CellKind::Date, {}, 12345.6789, dayAndTime}
           << Expected{2, 3, CellKind::Date, {}, 1.5, At(1900, 1, 1, 12)}
           << Expected{3, 3, CellKind::Date, {}, 0.75, At(1899, 12, 31, 18)}
           << Expected{4, 3, CellKind::Date, {}, 41274.25, At(2012, 12, 31, 6)}
           << Expected{5, 3, CellKind::Error, QStringLiteral("#DIV/0!")};
    const QList<Expected> dates1904{
        {1, 1, CellKind::Date, {}, 41274, At(2012, 12, 31)},
        {2, 1, CellKind::Date, {}, 41090 + 18.5 / 24, At(2012, 6, 30, 18, 30)},
        {3, 1, CellKind::Date, {}, 1463.5, At(1904, 1, 2, 12)},
        {4, 1, CellKind::Number, {}, 1234.5},
        {5, 1, CellKind::Date, {}, 41275, At(2013, 1, 1)},
    };
    const QList<Book> books{
        {"excel95.xls", 0, QStringLiteral("Données"),
         {{1, 1, CellKind::Text, QStringLiteral("Texte")},
          {1, 2, CellKind::Text, QStringLiteral("Café à la carte")},
          {2, 1, CellKind::Number, {}, 1234567.89},
          {2, 2, CellKind::Number, {}, 42},
          {2, 3, CellKind::Number, {}, -0.000123456789},
          {3, 1, CellKind::Date, {}, 41274 + 18.5 / 24, At(2012, 12, 31, 18, 30)},
          {3, 2, CellKind::Date, {}, 41289, At(2013, 1, 15)},
          {3, 3, CellKind::Date, {}, 12345.6789, dayAndTime},
          {4, 1, CellKind::Number, {}, 2469135.78},
          {4, 2, CellKind::Text, QStringLiteral("Café à la carte du jour")},
          {4, 3, CellKind::Error, QStringLiteral("#DIV/0!")},
          {5, 1, CellKind::Error, QStringLiteral("#DIV/0!")},
          {5, 2, CellKind::Boolean, {}, 1},
          {5, 3, CellKind::Error, QStringLiteral("#N/A")}}},
        {"excel95.xls", 1, QStringLiteral("Second"), {{12, 5, CellKind::Text, QStringLiteral("Fin")}}},
        {"error_values.xls", 0, QStringLiteral("单元格"), errors},
        {"dates1904.xls", 0, QStringLiteral("1904"), dates1904},
        {"dates1904.xlsx", 0, QStringLiteral("1904"), dates1904},
        {"dates1904_excel.xlsx", 0, QStringLiteral("1904"), dates1904},
        {"formula_no_value.xlsx", 0, QStringLiteral("Sheet1"),
         {{1, 2, CellKind::Number, {}, 100}, {2, 1, CellKind::Text, QStringLiteral("Share")}, {3, 2, CellKind::Number, {}, 7}}},
    };
    for (const Book &b : books) {
        SCOPED_TRACE(b.file);
        Workbook book;
        try {
            book = ReadWorkbook(Fixture(QString::fromLatin1(b.file)));
        } catch (const WorkbookError &e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        ASSERT_GT(book.sheets.size(), b.sheet);
        const WorkbookSheet &sheet = book.sheets[b.sheet];
        EXPECT_EQ(sheet.name, b.name);
        for (const Expected &e : b.cells)
            ExpectCell(sheet, e);
        if (QByteArray(b.file) == "formula_no_value.xlsx") {
            EXPECT_EQ(sheet.cell(2, 2).kind, CellKind::Empty) << "the formula without its result";
        }
    }
}

TEST(WorkbookReader, PlainTextHasNoSeparatorsOrExponents)
{
    const Workbook book = ReadWorkbook(Fixture(QStringLiteral("cells.xlsx")));
    const WorkbookSheet &s = book.sheets[0];
    EXPECT_EQ(s.cell(6, 1).plainText(), QStringLiteral("1234567"));
    EXPECT_EQ(s.cell(6, 4).plainText(), QStringLiteral("123456789012.34"));
    EXPECT_EQ(s.cell(2, 3).plainText(), QStringLiteral("-0.000123456789"));
    EXPECT_EQ(s.cell(3, 1).plainText(), QStringLiteral("2012-12-31"));
    EXPECT_EQ(s.cell(3, 3).plainText(), QStringLiteral("2012-06-30 18:30:00"));
    EXPECT_EQ(s.cell(4, 4).plainText(), QStringLiteral("TRUE"));
    WorkbookCell round;
    round.kind = CellKind::Number;
    round.number = 100000;
    EXPECT_EQ(round.plainText(), QStringLiteral("100000"));
}

// The first bytes choose the reader; what cannot be read says why.
TEST(WorkbookReader, RefusedFilesSayWhy)
{
    QTemporaryDir dir;
    const QString xlsxNamedXls = dir.filePath(QStringLiteral("really-xlsx.xls"));
    ASSERT_TRUE(QFile::copy(Fixture(QStringLiteral("cells.xlsx")), xlsxNamedXls));
    EXPECT_EQ(ReadWorkbook(xlsxNamedXls).sheets.size(), 3);

    const QString empty = dir.filePath(QStringLiteral("empty.xlsx"));
    QFile(empty).open(QIODevice::WriteOnly);

    const QList<std::pair<QString, WorkbookRefusal>> cases{
        {Fixture(QStringLiteral("encrypted.xlsx")), WorkbookRefusal::Encrypted},
        {Fixture(QStringLiteral("encrypted.xls")), WorkbookRefusal::Encrypted},
        {Fixture(QStringLiteral("truncated.xlsx")), WorkbookRefusal::Damaged},
        {Fixture(QStringLiteral("truncated.xls")), WorkbookRefusal::Damaged},
        {Fixture(QStringLiteral("garbage.xls")), WorkbookRefusal::Unknown},
        // Found by fuzzing: a format string longer than its record, which FreeXL copies beyond
        // its buffer. Refused before FreeXL sees it.
        {Fixture(QStringLiteral("freexl_crash.xls")), WorkbookRefusal::Damaged},
        // Sound, but FreeXL cannot read it (a DIMENSIONS record one row short): not called damaged.
        {Fixture(QStringLiteral("unsupported.xls")), WorkbookRefusal::Unsupported},
        // Broken in the compound file where FreeXL reads further than the walk: a FAT sector
        // beyond the end, the root entry (and with it the mini stream) lost.
        {Fixture(QStringLiteral("broken_fat.xls")), WorkbookRefusal::Damaged},
        {Fixture(QStringLiteral("broken_root.xls")), WorkbookRefusal::Damaged},
        // Sheets of Excel 2.1 and 4.0, a record stream without a compound file around it.
        {Fixture(QStringLiteral("excel21.xls")), WorkbookRefusal::OldExcel},
        {Fixture(QStringLiteral("excel40.xls")), WorkbookRefusal::OldExcel},
        {Fixture(QStringLiteral("zip.et")), WorkbookRefusal::NoWorkbook},
        {Fixture(QStringLiteral("compound.et")), WorkbookRefusal::NoWorkbook},
        {empty, WorkbookRefusal::Unknown},
        {dir.filePath(QStringLiteral("missing.xls")), WorkbookRefusal::Unknown},
    };
    for (const auto &[path, reason] : cases)
        EXPECT_EQ(RefusalOf(path), reason) << path.toStdString();

    EXPECT_EQ(WorkbookRefusalText(WorkbookRefusal::Encrypted), QStringLiteral("文件有密码保护"));
    EXPECT_EQ(WorkbookError(WorkbookRefusal::Damaged, QStringLiteral("x")).message(), QStringLiteral("文件已损坏"));
    EXPECT_EQ(WorkbookError(WorkbookRefusal::OldExcel).message(),
              QStringLiteral("Excel 4.0及更早版本的旧格式文件不能读取，请在表格程序中另存为.xlsx"));
}

// An .xls whose text holds half a character (FreeXL reads no such workbook): refused for what it
// is, naming the sheet, the cell and the text; never the advice to save it as .xlsx, which cannot
// keep it either.
TEST(WorkbookReader, AnXlsWithHalfACharacterNamesItsCell)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.xls"));
    SaveWithHalfCharacter(QStringLiteral("zp3_1_zichan.xls"), QStringLiteral("货币资金"), 1, path);
    try {
        ReadWorkbook(path);
        ADD_FAILURE() << "read";
    } catch (const WorkbookError &e) {
        EXPECT_EQ(e.reason(), WorkbookRefusal::BrokenText);
        EXPECT_EQ(e.message(), QStringLiteral("工作表“Sheet1”第8行A列的文字“货?资金”中有残缺的字符（半个字符），文件无法读取。"
                                              "请在表格程序中改正后重新导入"));
        EXPECT_EQ(WorkbookRefusalText(e, dir.filePath(QStringLiteral("broken.et"))), e.message());
    }
}

TEST(WorkbookReader, LimitsBoundWhatIsRead)
{
    for (const QString &name : {QStringLiteral("cells.xlsx"), QStringLiteral("cells.xls")}) {
        SCOPED_TRACE(name.toStdString());
        WorkbookLimits few;
        few.maxCells = 10;
        EXPECT_EQ(RefusalOf(Fixture(name), few), WorkbookRefusal::TooLarge);
        WorkbookLimits small;
        small.maxFileBytes = 1000;
        EXPECT_EQ(RefusalOf(Fixture(name), small), WorkbookRefusal::TooLarge);
    }
    WorkbookLimits part;
    part.maxPartBytes = 200;
    EXPECT_EQ(RefusalOf(Fixture(QStringLiteral("cells.xlsx")), part), WorkbookRefusal::TooLarge);

    // A read asked to stop (a window's 取消) ends without a workbook.
    const std::atomic<bool> cancelled = true;
    WorkbookLimits stopped;
    stopped.cancel = &cancelled;
    for (const QString &name : {QStringLiteral("cells.xlsx"), QStringLiteral("cells.xls")})
        EXPECT_EQ(RefusalOf(Fixture(name), stopped), WorkbookRefusal::Cancelled) << name.toStdString();
}

// A sound .xls when the system gives the reader no process (its limit of processes and threads) or
// no pipe: not called damaged, but said to be unread because of the system, with its reason; read
// once the system gives them again.
TEST(WorkbookReader, AnXlsTheSystemGivesNoReaderIsNotCalledDamaged)
{
    const QString path = Fixture(QStringLiteral("cells.xls"));
    const QList<std::pair<RefusedProcesses::What, QString>> cases{
        {RefusedProcesses::What::Processes,
         QStringLiteral("系统无法启动读取程序（系统的进程数已达上限：Resource temporarily unavailable），文件没有读取")},
        {RefusedProcesses::What::Pipes,
         QStringLiteral("系统无法启动读取程序（打开的文件太多：Too many open files），文件没有读取")},
    };
    for (const auto &[refused, told] : cases) {
        SCOPED_TRACE(told.toStdString());
        std::optional<WorkbookError> error;
        {
            const RefusedProcesses system(refused);
            try {
                ReadWorkbook(path);
            } catch (const WorkbookError &e) {
                error = e;
            }
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->reason(), WorkbookRefusal::NotStarted);
        EXPECT_EQ(error->message(), told);
        // Saving it again in WPS would not help.
        EXPECT_EQ(WorkbookRefusalText(*error, QStringLiteral("a.et")), told);
        EXPECT_EQ(ReadWorkbook(path).sheets.size(), 3);
    }
}

// An .xls reader's process that a signal ends: at its time limit and when killed from outside the
// file was not read, and the reason says so (saving it again in WPS would not help); a crash of the
// reader on the file leaves it damaged.
TEST(WorkbookReader, AnXlsReaderEndedByASignalSaysWhy)
{
    const QString path = Fixture(QStringLiteral("cells.xls"));
    const struct {
        int signal;
        WorkbookRefusal reason;
        const char *told;
        const char *toldOfEt;
    } cases[] = {
        {SIGALRM, WorkbookRefusal::TimedOut, "读取超过了60秒的时间限制，已停止读取，文件没有读取",
         "读取超过了60秒的时间限制，已停止读取，文件没有读取"},
        {SIGKILL, WorkbookRefusal::Killed, "读取程序被终止，文件没有读取", "读取程序被终止，文件没有读取"},
        {SIGTERM, WorkbookRefusal::Killed, "读取程序被终止，文件没有读取", "读取程序被终止，文件没有读取"},
        {SIGSEGV, WorkbookRefusal::Damaged, "文件已损坏", "文件已损坏，请在WPS中另存为.xls或.xlsx"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.signal);
        std::optional<WorkbookError> error;
        {
            const EndedProcesses ended(c.signal);
            try {
                ReadWorkbook(path);
            } catch (const WorkbookError &e) {
                error = e;
            }
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->reason(), c.reason);
        EXPECT_EQ(WorkbookRefusalText(*error, path), QString::fromUtf8(c.told));
        EXPECT_EQ(WorkbookRefusalText(*error, QStringLiteral("a.et")), QString::fromUtf8(c.toldOfEt));
        EXPECT_EQ(WorkbookRefusalOfFile(c.reason), c.reason == WorkbookRefusal::Damaged);
    }
    EXPECT_EQ(ReadWorkbook(path).sheets.size(), 3);
}

// An .xls read while another thread of the program takes and gives back memory all along (the
// window beside DevUz's reader thread, a folder view beside a batch import): every read comes
// whole, none waits on a lock the other thread held when the reader's process was started.
TEST(WorkbookReader, XlsIsReadWhileAnotherThreadAllocates)
{
    std::atomic<bool> stop = false;
    std::thread churn([&stop] {
        std::vector<void *> blocks;
        while (!stop.load()) {
            for (std::size_t size = 16; size <= (std::size_t(1) << 17); size *= 2)
                for (std::size_t i = 0; i < 64; ++i)
                    blocks.push_back(std::malloc(size + i));
            for (void *block : blocks)
                std::free(block);
            blocks.clear();
        }
    });
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        std::optional<Workbook> book;
        try {
            book = ReadWorkbook(Fixture(QStringLiteral("cells.xls")));
        } catch (const WorkbookError &e) {
            ADD_FAILURE() << e.message().toStdString();
            break;
        }
        EXPECT_FALSE(book->sheets.isEmpty());
    }
    stop = true;
    churn.join();
}

// What LibreOffice does not write: inline strings, rich text with phonetic runs, escapes, cells
// without references, the 1904 date system, absolute relationship targets.
TEST(WorkbookReader, HandWrittenPackage)
{
    const QString shared = QStringLiteral(
        "<sst><si><t>普通</t></si>"
        "<si><r><t>富</t></r><r><rPr/><t>文本</t></r><rPh><t>フ</t></rPh></si>"
        "<si><t>行一_x000D_行二</t></si></sst>");
    const QString cells = QStringLiteral(
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"inlineStr\"><is><t>内联</t></is></c>"
        "<c r=\"E2\" s=\"1\"><v>0</v></c><c r=\"F2\" s=\"2\"><v>1</v></c><c r=\"G2\"><f>A1</f></c><c r=\"H2\"><f>B1*0.6</f><v></v></c></row>"
        "<row><c r=\"A3\" t=\"s\"><v>2</v></c><c r=\"B3\" t=\"d\"><v>2012-12-31T08:00:00</v></c>"
        "<c r=\"C3\" t=\"s\"><v>3</v></c></row>");
    // The last shared-string index is out of range.
    EXPECT_THROW(ReadXlsxWorkbook(Package(cells, shared, QStringLiteral("<workbookPr date1904=\"1\"/>"))), WorkbookError);

    const QString valid = QString(cells).replace(QStringLiteral("<c r=\"C3\" t=\"s\"><v>3</v></c>"), QString());
    const Workbook book = ReadXlsxWorkbook(Package(valid, shared, QStringLiteral("<workbookPr date1904=\"1\"/>")));
    ASSERT_EQ(book.sheets.size(), 1);
    const WorkbookSheet &s = book.sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("表一"));
    EXPECT_EQ(s.rowCount(), 3);
    EXPECT_EQ(s.columnCount(), 6);
    ExpectCell(s, {2, 1, CellKind::Text, QStringLiteral("普通")});
    ExpectCell(s, {2, 2, CellKind::Text, QStringLiteral("富文本")});
    ExpectCell(s, {2, 3, CellKind::Text, QStringLiteral("内联")});
    // 1904 system: day 0 is 1904-01-01, day number 1462 in the usual count.
    ExpectCell(s, {2, 5, CellKind::Date, {}, 1462, At(1904, 1, 1)});
    ExpectCell(s, {2, 6, CellKind::Date, {}, 1463, At(1904, 1, 2)});
    EXPECT_EQ(s.cell(2, 7).kind, CellKind::Empty) << "a formula without a cached result";
    EXPECT_EQ(s.cell(2, 8).kind, CellKind::Empty) << "a formula with an empty cached result";
    ExpectCell(s, {3, 1, CellKind::Text, QStringLiteral("行一\r行二")});
    ExpectCell(s, {3, 2, CellKind::Date, {}, 41274 + 1.0 / 3, At(2012, 12, 31, 8)});

    const QList<std::pair<const char *, QString>> damaged{
        {"cell reference", QStringLiteral("<row r=\"1\"><c r=\"A0\"><v>1</v></c></row>")},
        {"beyond the last column", QStringLiteral("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")},
        {"beyond the last row", QStringLiteral("<row r=\"1048577\"><c><v>1</v></c></row>")},
        {"number", QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>1,5</v></c></row>")},
        {"broken XML", QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>1</v></row>")},
    };
    for (const auto &[what, xml] : damaged) {
        try {
            ReadXlsxWorkbook(Package(xml));
            ADD_FAILURE() << what;
        } catch (const WorkbookError &e) {
            EXPECT_EQ(e.reason(), WorkbookRefusal::Damaged) << what;
        }
    }
}

// The 1904 date system as each program spells the truth value: Excel "1", LibreOffice "true"; the
// format allows "on" and blanks around the value as well.
TEST(WorkbookReader, The1904DateSystemInEverySpelling)
{
    // Style 2 shows a date (format 14): day 41274 is 2012-12-31, or 2017-01-01 counted from 1904.
    const QString cells = QStringLiteral("<row r=\"1\"><c r=\"A1\" s=\"2\"><v>41274</v></c></row>");
    const QList<std::pair<QString, bool>> spellings{
        {QStringLiteral("date1904=\"1\""), true},    {QStringLiteral("date1904=\"true\""), true},
        {QStringLiteral("date1904=\"on\""), true},   {QStringLiteral("date1904=\" 1 \""), true},
        {QStringLiteral("date1904=\"0\""), false},   {QStringLiteral("date1904=\"false\""), false},
        {QStringLiteral("date1904=\"off\""), false}, {QString(), false},
    };
    for (const auto &[attribute, from1904] : spellings) {
        SCOPED_TRACE(attribute.toStdString());
        const Workbook book = ReadXlsxWorkbook(Package(cells, {}, QStringLiteral("<workbookPr %1/>").arg(attribute)));
        ExpectCell(book.sheets.at(0), from1904 ? Expected{1, 1, CellKind::Date, {}, 41274 + 1462, At(2017, 1, 1)}
                                                : Expected{1, 1, CellKind::Date, {}, 41274, At(2012, 12, 31)});
    }
}

// Extensions reuse the name workbookPr in their own namespaces (Excel writes x15:workbookPr after
// the workbook's): only the spreadsheet's own element, transitional or strict, sets the system.
TEST(WorkbookReader, The1904DateSystemOnlyFromTheWorkbooksOwnElement)
{
    const QString cells = QStringLiteral("<row r=\"1\"><c r=\"A1\" s=\"2\"><v>41274</v></c></row>");
    const QString x15 = QStringLiteral("<extLst><ext uri=\"{140A7094-0E35-4892-8432-C4D2E57EDEB5}\" "
                                       "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
                                       "<x15:workbookPr %1/></ext></extLst>");
    const QString chartTracking = QStringLiteral("chartTrackingRefBase=\"1\"");
    const QString on = QStringLiteral("<workbookPr date1904=\"1\"/>");
    struct Case {
        const char *what;
        QString workbookPr;
        QString extLst;
        QString mainNamespace;
        bool from1904;
    };
    const QList<Case> cases{
        {"transitional, Excel's extension after it", on, x15.arg(chartTracking), kTransitional, true},
        {"strict, Excel's extension after it", on, x15.arg(chartTracking), kStrict, true},
        {"only an extension says 1904", QString(), x15.arg(QStringLiteral("date1904=\"1\"")), kTransitional, false},
        {"an element of no namespace", QStringLiteral("<workbookPr xmlns=\"\" date1904=\"1\"/>"), QString(),
         kTransitional, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Workbook book = ReadXlsxWorkbook(Package(cells, {}, c.workbookPr, c.extLst, c.mainNamespace));
        ExpectCell(book.sheets.at(0), c.from1904 ? Expected{1, 1, CellKind::Date, {}, 41274 + 1462, At(2017, 1, 1)}
                                                  : Expected{1, 1, CellKind::Date, {}, 41274, At(2012, 12, 31)});
    }
}

TEST(WorkbookReader, DateFormats)
{
    const QList<std::pair<QString, bool>> codes{
        {QStringLiteral("yyyy-mm-dd"), true},
        {QStringLiteral("[$-804]yyyy\"年\"m\"月\""), true},
        {QStringLiteral("[h]:mm"), true},
        {QStringLiteral("hh:mm AM/PM"), true},
        {QStringLiteral("General"), false},
        {QStringLiteral("#,##0.00"), false},
        {QStringLiteral("0.00E+00"), false},
        {QStringLiteral("#,##0.00_);[Red](#,##0.00)"), false},
        {QStringLiteral("0.0 \"万元\""), false},
        {QStringLiteral("\"day\" 0"), false},
        {QStringLiteral("0\\d"), false},
        {QStringLiteral("@"), false},
    };
    for (const auto &[code, date] : codes)
        EXPECT_EQ(IsDateFormatCode(code), date) << code.toStdString();
    EXPECT_TRUE(IsBuiltInDateFormat(14));
    EXPECT_TRUE(IsBuiltInDateFormat(57));
    EXPECT_FALSE(IsBuiltInDateFormat(4));
}

TEST(WorkbookReader, DayNumbers)
{
    // The spreadsheet program counts a 1900-02-29 that never was.
    EXPECT_EQ(SpreadsheetDateTime(1), At(1900, 1, 1));
    EXPECT_EQ(SpreadsheetDateTime(59), At(1900, 2, 28));
    EXPECT_EQ(SpreadsheetDateTime(61), At(1900, 3, 1));
    EXPECT_EQ(SpreadsheetDateTime(41274.75), At(2012, 12, 31, 18));
    EXPECT_EQ(SpreadsheetDateTime(0, true), At(1904, 1, 1));
    EXPECT_FALSE(SpreadsheetDateTime(-1).isValid());
    EXPECT_FALSE(SpreadsheetDateTime(1e12).isValid());
    for (const double serial : {1.0, 59.0, 61.0, 41274.5})
        EXPECT_DOUBLE_EQ(SpreadsheetSerial(SpreadsheetDateTime(serial)), serial);
}
