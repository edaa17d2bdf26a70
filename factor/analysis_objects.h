#pragma once

// Analysis objects (db_ZiDingYiZT): named formulas of statement items, indicators and other
// objects that the factor analysis explains period against period. Each row carries two formula
// texts in step, the coded formula that is evaluated (fd_gongShi: operands such as
// "401504@db_lir<basep>" joined by + - * /) and the display formula shown to the user
// (fd_namec: "营业成本[￥]<利润表><当期>+..."), from which the factor names and unit signs come.
//
// The first digit of an object's type is its kind: 1 additive, 2 multiplicative, 3 ratio; the
// second digit of a ratio object is its subject type (百分比 0 ... 实物量比 5; days and times of
// cumulative tables 8 and 9).

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct TAnalysisObject {
    QString Code;           // six digits
    QString Name;
    QString DisplayFormula; // fd_namec
    QString CodedFormula;   // fd_gongShi
    QString Flag;           // fd_flag
    QString Units;          // unit sign: "￥", "%", "天" ... or any text
    QString Type;           // two characters
    QString ModuleName;     // Fd_modleName
    QString UserId;         // the creator; "0" offers the object to every user
};

// The unit sign of money amounts (held in 万元) and the test for percentages.
inline const QString MoneySign = QStringLiteral("￥");
bool IsMoneySign(const QString &Sign);
bool IsPercentSign(const QString &Sign); // "%" or "％"

// The objects a user sees (his own and those of userid "0"), in code order; with Mode 1 to 3
// only the objects of that kind.
QList<TAnalysisObject> VisibleAnalysisObjects(int UserId, int Mode = 0);
std::optional<TAnalysisObject> FindAnalysisObject(const QString &Code);

// The code after LastCode; the first code of an empty table (LastCode empty) is 600002.
QString NextAnalysisObjectCode(const QString &LastCode);

// Stores a new object under the next free code, which it returns (Row.Code is ignored).
// Allocation and insert are one unit of work; when another desktop took the same code meanwhile,
// the next one is tried. Its name and model name pass the rule of every stored name first (else
// appserver::NameRefused, nothing written).
QString InsertAnalysisObject(const TAnalysisObject &Typed);

// The type of a new object: mode 1 "10", mode 2 "20"; mode 3 "3" and the subject type (0..5),
// days (1) and times (2) becoming 8 and 9 when the display formula holds "累计".
QString AnalysisObjectType(int Mode, int SubjectType, const QString &DisplayFormula);

// A caption or unit text as the display formula holds it: + - * / written .+. .-. .*. ./. so
// that they are not taken for the formula's operators.
QString EscapeFormulaText(const QString &Text);

// The items a data table offers as operands, as rows of code and name: the special items and the
// detail-table item trees of the company, the item list of a main statement (itemid, itemname);
// no rows for a list table the schema does not know.
struct TTableItem {
    QString Code;
    QString Name;
};
QList<TTableItem> DataTableItems(const QString &TableCaption, const QString &ListTable, const QString &Company);

// The names of the other objects whose coded formulas use the object.
QStringList ObjectsUsing(const QString &Code);

enum class TObjectDeletion { Deleted, Missing, NotOwner, InUse };
struct TObjectDeletionResult {
    TObjectDeletion Result = TObjectDeletion::Missing;
    QStringList UsedBy; // InUse: the objects that use it
};
// Deletes the object with its saved output choices (db_contentdefine) and the user-defined report
// entries built on it (db_itemdefine2), in one unit of work. Only its creator may delete it, and
// not while another object's formula uses it.
TObjectDeletionResult DeleteAnalysisObject(const QString &Code, int UserId);

// Saves the output choice of the factor analysis for the user-defined reports: the money-unit
// index (0 元, 1 千元, 2 万元, 3 亿元) and whether table, chart and text are written.
void SaveFactorOutputChoice(const QString &Code, int UnitIndex, bool Table, bool Chart, bool Text, int UserId);
