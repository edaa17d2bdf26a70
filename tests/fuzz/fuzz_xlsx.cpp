// The .xlsx reader under libFuzzer. An input that is a zip is read as the file it is. Any other
// input is cut at "\n%%PART%%\n" into the package's relationships, workbook, its relationships,
// shared strings, styles and first sheet, which are zipped unchanged: mutations then reach the
// XML rather than dying at the zip's checksums.

#include "office/workbook_reader.h"

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

const char *const kParts[] = {"_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                              "xl/styles.xml", "xl/worksheets/sheet1.xml"};

QByteArray Zip(const QList<QByteArray> &parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_source_keep(buffer);
    for (qsizetype i = 0; i < parts.size() && i < qsizetype(std::size(kParts)); ++i) {
        zip_source_t *part = zip_source_buffer(zip, parts[i].constData(), zip_uint64_t(parts[i].size()), 0);
        const zip_int64_t index = zip_file_add(zip, kParts[i], part, 0);
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    zip_close(zip);
    QByteArray out;
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        out.resize(qsizetype(size));
        zip_source_read(buffer, out.data(), zip_uint64_t(size));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    office::WorkbookLimits limits;
    limits.maxCells = 200000;
    limits.maxPartBytes = 8 << 20;
    QByteArray file = input;
    if (!input.startsWith("PK")) {
        static const QByteArray separator("\n%%PART%%\n");
        QList<QByteArray> parts;
        for (qsizetype from = 0;;) {
            const qsizetype at = input.indexOf(separator, from);
            parts << input.mid(from, at < 0 ? -1 : at - from);
            if (at < 0)
                break;
            from = at + separator.size();
        }
        file = Zip(parts);
    }
    try {
        const office::Workbook book = office::ReadXlsxWorkbook(file, limits);
        for (const office::WorkbookSheet &sheet : book.sheets)
            sheet.cell(sheet.rowCount(), sheet.columnCount()).plainText();
    } catch (const office::WorkbookError &) {
    }
    return 0;
}
