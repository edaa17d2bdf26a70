#pragma once

// The one rule for every name a user types or a workbook brings before it is stored: a company, an
// organisation, a user, a formula, a chart, a table, a report, an item, a line, a saved choice.
// Both engines then store the same name, and what neither can store as it stands is refused alike on
// both, with the reason, before anything is written.

#include "errors.h"

#include <QString>

namespace appserver {

// The name as it is stored and compared: without the marks U+FEFF and U+FFFE wherever they stand,
// and trimmed. They show nothing, and SQLite takes one at the start of a bound text for the order of
// its bytes: it drops U+FEFF and reads the rest of the text after U+FFFE with each character's bytes
// swapped.
QString NameAsStored(const QString &name);

// Why a name (as stored) cannot be stored as it stands, in words that follow the name: "中有残缺的字符"
// (half a character, a lone surrogate: an engine merges it with the next one or stores another
// character), "中有空字符（\0）" (SQLite stores it and every reader cuts the name at it; the server
// refuses it), "超过N个字" (more characters than the column holds: the server refuses it, SQLite
// keeps it). Empty when it can be stored. MaxLength: the characters the column holds, 0 for any number.
QString NameFault(const QString &name, int maxLength = 0);

// The characters a text column of the schema holds; 0 for any number (or no such column).
int NameColumnWidth(const QString &table, const QString &column);

// The name as a message shows it: half a character as "?", a NUL as "\0", a long name cut after its
// first thirty characters with "…".
QString ShownName(const QString &name);

// A name that cannot be stored as it stands; nothing was written.
class NameRefused : public ServerError {
public:
    using ServerError::ServerError;
};

// The name as stored into table.column (NameAsStored), or NameRefused naming the field as the user
// knows it (What: "公司名称") and the fault: "公司名称中有空字符（\0），无法按原样保存，请改正后再保存。";
// a name of marks alone is refused too ("…中只有不显示的字符…"), a blank one is left to the caller.
// Table empty: a name stored outside the database, of any length.
QString StorableName(const QString &name, const QString &table, const QString &column, const QString &what);
// StorableName's refusal as text, for a form that checks a name as it is typed; empty when it passes.
QString NameRefusalText(const QString &name, const QString &table, const QString &column, const QString &what);

} // namespace appserver
