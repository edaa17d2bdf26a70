#pragma once

// The item matcher: whether a row name of an imported sheet is the same item as a template item
// name, by a fixed rule per template name and statement kind (which words the row name holds).
// A row name ending in its first full-width colon is a section heading and matches nothing.

#include <QString>

namespace devuz {

// The statement type of the "表类型" list chooses the rule table (income, balance, cash flow).
// Both names are trimmed first. Lengths count bytes of code page 936.
bool get_mohuo(const QString &TemplateName, const QString &RowName, const QString &StatementType);

} // namespace devuz
