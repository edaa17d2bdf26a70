#pragma once

// Helpers the document, the table and the selection share; not part of the library's interface.

#include "office/docx_text.h"

namespace office {

// Appends text in the given format to the paragraph, joining it to the last run when that has
// the same format. Line ends ("\r\n", "\r", "\n") become line breaks.
void AppendText(Paragraph &paragraph, const QString &text, const RunFormat &format);

} // namespace office
