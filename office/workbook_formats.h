#pragma once

// What the two workbook readers share: whether a number format shows a date, and how long the .xls
// reader's process may take.

#include <QString>

namespace office {

// A format code such as "yyyy-mm-dd" or "#,##0.00": does it show a date or a time.
bool IsDateFormatCode(const QString &code);
// The spreadsheet program's built-in formats by number: is it one of its date and time formats.
bool IsBuiltInDateFormat(int id);

// The time limit of the .xls reader's process, in seconds: a file that keeps FreeXL longer is not read.
inline constexpr unsigned kXlsReaderSeconds = 60;

} // namespace office
