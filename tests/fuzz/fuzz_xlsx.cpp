// The .xlsx reader under libFuzzer. An input that is a zip is read as the file it is. Any other
// input is cut at "\n%%PART%%\n" into the package's relationships, workbook, its relationships,
// shared strings, styles and first sheet, which are zipped unchanged: mutations then reach the
// XML rather than dying at the zip's checksums.

#include "fuzz_support.h"
#include "fuzz_zip.h"
#include "office/workbook_reader.h"

#include <iterator>

namespace {

const char *const kParts[] = {"_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                              "xl/styles.xml", "xl/worksheets/sheet1.xml"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::Bytes(data, size);
    office::WorkbookLimits limits;
    limits.maxCells = 200000;
    limits.maxPartBytes = 8 << 20;
    QByteArray file = input;
    if (!input.startsWith("PK")) {
        const QList<QByteArray> parts = fuzz::Parts(input);
        QList<QPair<QByteArray, QByteArray>> entries;
        for (qsizetype i = 0; i < parts.size() && i < qsizetype(std::size(kParts)); ++i)
            entries.append({kParts[i], parts.at(i)});
        file = fuzz::Zip(entries);
    }
    try {
        const office::Workbook book = office::ReadXlsxWorkbook(file, limits);
        for (const office::WorkbookSheet &sheet : book.sheets)
            sheet.cell(sheet.rowCount(), sheet.columnCount()).plainText();
    } catch (const office::WorkbookError &) {
    }
    return 0;
}
