// The .xls/.et reader under libFuzzer: FreeXL reads files only, so each input is put into an
// anonymous file in memory and read through its /proc path.

#include "office/workbook_reader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int fd = memfd_create("fuzz-xls", 0);
    if (fd < 0)
        return 0;
    size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }
    office::WorkbookLimits limits;
    limits.maxCells = 200000;
    try {
        const office::Workbook book = office::ReadXlsWorkbook(QStringLiteral("/proc/self/fd/%1").arg(fd), limits);
        for (const office::WorkbookSheet &sheet : book.sheets)
            sheet.cell(sheet.rowCount(), sheet.columnCount()).plainText();
    } catch (const office::WorkbookError &) {
    }
    close(fd);
    return 0;
}
