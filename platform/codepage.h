#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Conversions to and from code page 936 (GBK), the byte form the password digest, the HTML
// report's declared charset and old workbooks need. Thread-safe.

// Characters GBK has no code for become '?'.
QByteArray toCp936(const QString &text);

// Byte sequences that are not valid GBK become '?'.
QString fromCp936(const QByteArray &bytes);

// Bytes in the Windows code page a file states by its number (936, 1252, 10000 for Mac Roman...);
// read as Latin-1 when the system knows no such code page.
QString fromWindowsCodePage(const QByteArray &bytes, int codePage);

} // namespace platform
