#pragma once

// The named text-style sets of table db_font as the style settings edit them: the system's set
// "系统" (userid 0) and each user's own sets, one row per style letter A to D (E and F are only
// read by the Word writers), and the user's default set (isdefault = 1).

#include <QString>
#include <QStringList>

#include <array>

// The system's set, owned by no user; it cannot be deleted.
inline const QString SystemStyleSetName = QStringLiteral("系统");

// One set as the dialog shows and adds it; index 0..3 = A (大标题), B (小标题), C (正文),
// D (表格内).
struct TStyleSet {
    QString Name;
    std::array<QString, 4> FontNames;
    std::array<QString, 4> FontSizes;  // as stored: "8" .. "26" or "一号" .. "小五"
    QString LineSpacing;               // fd_hang of row C: "0" single, "1" one and a half, "2" double
};

// The names of the user's sets and of the system's set, each once: the system's first, then the
// user's in name order. Database errors propagate.
QStringList StyleSetNames(int UserId);

// The name of the user's default set; empty when the user has none (the system's set applies).
QString DefaultStyleSetName(int UserId);

// The rows named Name of the user and of the system's set (the user's rows win). Letters without
// a row stay empty.
TStyleSet ReadStyleSet(int UserId, const QString &Name);

enum class TAddStyleSetResult { Added, NameEmpty, NameExists };

// Adds Set as a set of the user: rows A, B, C (with the line spacing) and D, fonts trimmed, not
// made the default. Refused when the name is empty or the user already has a set of that name
// (another user's set of the same name does not count); a name that cannot be stored (the rule of
// every stored name) throws appserver::NameRefused. A failing insert leaves the rows before it.
TAddStyleSetResult AddStyleSet(int UserId, const TStyleSet &Set);

// Deletes the user's rows of the set Name; false (nothing deleted) for the system's set or an
// empty name. Other users' sets of the same name are kept.
bool DeleteStyleSet(int UserId, const QString &Name);

// Makes Name the user's only default set. For a name the user has no rows of (the system's set)
// this only clears the user's default, so the readers fall back to the system's set.
void SetDefaultStyleSet(int UserId, const QString &Name);
