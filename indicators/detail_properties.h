#pragma once

// The properties of a company's revenue or cost details (table property): the amount itself
// ("000000", 收入 or 成本), figures entered beside it (a quantity, …) and figures derived from
// them by a formula. Codes are six digits, the next one the largest of the table and company plus
// 1, read and used in one transaction that holds off other writers.

#include <QList>
#include <QString>

struct TDetailProperty {
    QString Name;
    QString Code;
};

inline const QString DefaultPropertyCode = QStringLiteral("000000");

// The coded token of a property in a formula: "X" + code + "@" + value table + "<basep>".
QString PropertyToken(const QString &Code, const QString &ValueTable);

// The properties of the tree table (db_shouru_list or db_chengben_list) for the company, in code
// order; the default property is made first when there is none.
QList<TDetailProperty> LoadDetailProperties(const QString &OwnerTable, const QString &ValueTable, const QString &Company);

// A property whose values are entered; returns its code. A name, added or renamed, passes the rule
// of every stored name (else appserver::NameRefused, nothing written).
QString AddEnteredProperty(const QString &OwnerTable, const QString &ValueTable, const QString &Company,
                           const QString &Name, bool Money);
// A property computed by the coded formula; Shown is the formula as the user saw it.
QString AddDerivedProperty(const QString &OwnerTable, const QString &Company, const QString &Name,
                           const QString &FormulaCode, const QString &Shown, bool Money);
void RenameDetailProperty(const QString &OwnerTable, const QString &Company, const QString &Code, const QString &Name,
                          bool Money);
// Value rows holding the code and formulas naming it stay.
void DeleteDetailProperty(const QString &OwnerTable, const QString &Company, const QString &Code);
