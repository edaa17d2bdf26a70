#pragma once

// What the formula editor (编写指标) reads and stores: the catalogue of the tables whose items a
// formula may name, the items of each, the indicators that may be inlined, the period markers of
// an operand, and the user-defined indicators of db_ZiDingY.

#include <QList>
#include <QString>

// One table of the catalogue db_tableName.
struct TFormulaTable {
    QString Name;       // fd_TableName, the node text
    QString Table;      // fd_Table, written into item references
    QString ListTable;  // fd_TableID, the table that lists its items
};

// The catalogue's tables of one type ("0" actual values, "2" cumulative), edition "1", in order.
QList<TFormulaTable> FormulaTables(const QString &Type);

// An item or indicator of the source list: its text and the hidden string (the item code, or
// the indicator's coded formula).
struct TFormulaSource {
    QString Text;
    QString Hidden;
};

// The items of a table: a detail tree of the company (fd_code, fd_name) or a fixed list (itemid,
// itemname). std::invalid_argument for a list table that is none of the system's.
QList<TFormulaSource> FormulaTableItems(const TFormulaTable &Table, const QString &Company);
// The common indicators, or the user's own and the shared user-defined ones, with their formulas.
QList<TFormulaSource> FormulaIndicators(bool UserDefined, const QString &UserId);

// The period of an operand: 本期, 上年同期, n期前, 指定时期.
struct TOperandPeriod {
    enum class Kind { Current, PriorYear, PeriodsBack, Fixed } Kind = Kind::Current;
    QString Count;        // PeriodsBack: n
    QString Year;         // Fixed
    QString Column;       // Fixed: the period column
    QString ColumnLabel;  // Fixed: its caption ("3月", "年终" …)
};
// The coded marker ("<basep>", "<priorp>", "<n>", "<2005,fd_month3>") and the shown one ("<当期>",
// "<上年同期>", "<n期前>", "<2005,3月>").
QString CodedPeriodMarker(const TOperandPeriod &Period);
QString ShownPeriodMarker(const TOperandPeriod &Period);

// Stores a user-defined indicator under the next code (the greatest code plus 1, "600002" for an
// empty table), read and used in one transaction that holds off other writers. A name left as
// "缺省" (or empty) becomes the visible formula; flag "1" for 百分比, else "0". The name passes the
// rule of every stored name: one that cannot be stored throws appserver::NameRefused and nothing is
// written. Returns the code.
QString StoreUserIndicator(const QString &Formula, const QString &Shown, const QString &Units, const QString &Name,
                           bool Percent, int UserId);

// Deletes a user-defined indicator of the user; false (nothing deleted) for a shared indicator
// ("0") or another user's.
bool DeleteUserIndicator(const QString &Code, int UserId);
