#pragma once

// The one way text reaches an HTML page: every name, title, heading, paragraph and cell value
// written by the report writers passes through HtmlEscape, never straight into the markup.

#include <QByteArray>
#include <QString>

namespace output {

// Text as HTML character data or a quoted attribute value: & < > " ' become entities.
QString HtmlEscape(const QString &Text);

// A local absolute path as the value of a src or href attribute: characters that would end or
// change a URL path (blank, #, %, ?, quotes ...) and non-ASCII characters are percent-encoded,
// '/' stays. An ordinary path ("/home/x/html/tu1.bmp") comes out unchanged.
QString HtmlPathAttribute(const QString &Path);

// The finished page in code page 936 bytes. A character that code page has no code for is written
// as a numeric character reference (&#NNNN;) rather than lost as '?'; the page must therefore hold
// such characters only where a reference is valid (text and attribute values), which is all the
// writers ever put there.
QByteArray EncodePageCp936(const QString &Page);

} // namespace output
