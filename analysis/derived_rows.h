#pragma once

// The summary rows a report's pre-processing derives where a company's year lacks them and stores
// (statements/statement_preprocessing.h): net short-term investments, receivables, inventory and
// fixed assets, long-term investments, net profit and operating revenue (an old-format year's
// 营业收入 is its 主营业务收入). Once stored, every reader sees them; so that a figure does not
// depend on whether a report ran, the snapshots carry the rows a year lacks and the gap finders take
// their figures (DerivedRowFigure) where the year has no row of them.

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <utility>

struct TDerivedRowRule {
    QString Code;
    QString Name; // of an inserted row
    int Statement = 0; // 0 the balance sheet, 1 the income statement (the running one in cumulative mode)
    QList<std::pair<QString, int>> Sources; // item code and sign
    // A row of it reading below 0.00001 takes the sum, not only one reading 0 (长期投资).
    bool FillsBelowZero = false;
    // None where the first source has a row without a figure in the period (净利润 of a 利润总额 its
    // items could not make up).
    bool NoneOverAnEmptyFirst = false;
};

// The rules in the order pre-processing applies them.
const QList<TDerivedRowRule> &DerivedRowRules();

// Whether some rule derives the code (its number, ItemCodeNumberOf): asked of many codes, no text made.
bool IsDerivedRowCodeNumber(int CodeNumber);

// The rule deriving Code in a statement (0 the balance sheet, 1 the income statement), or null.
const TDerivedRowRule *DerivedRowRuleOf(QStringView Code, int Statement);

// A figure as pre-processing stores it: to the tables' six decimals.
double AsStoredFigure(double Value);

// The rule deriving Code in a statement table as the schema spells it (db_zich; db_lir, db_lirc), or
// null.
const TDerivedRowRule *DerivedRowRuleOfTable(const QString &Table, QStringView Code);

// The figure pre-processing stores for Rule in a period whose year has no row of its code: the signed
// sum of the sources' figures (none read as 0). None where a source is a line of the statement without
// a number in the period (Unfilled), where the first source has a row without a figure and the rule
// says so (RowWithoutFigure), or where the sum is 0: no row of 0 is inserted.
std::optional<double> DerivedRowFigure(const TDerivedRowRule &Rule,
                                       const std::function<std::optional<double>(const QString &)> &Figure,
                                       const std::function<bool(const QString &)> &Unfilled,
                                       const std::function<bool(const QString &)> &RowWithoutFigure);

// What a year's first row of an item (by id) holds in a period.
struct TSourceRow {
    bool Row = false;     // there is one
    bool Derived = false; // it is an auxiliary one ('A')
    bool Blank = false;   // its cell in the period is empty
    double Value = 0;
};

// DerivedRowFigure over the sources' first rows as Source tells them: a source's own row without a
// figure is a line without a number.
std::optional<double> DerivedFromSourceRows(const TDerivedRowRule &Rule, const std::function<TSourceRow(const QString &)> &Source);

// The figure of a code a rule derives (DerivedRowRuleOfTable) in the period of the company's year of
// Table, read from the database with its sources in one statement: its first row's (an empty cell
// read as 0), or, where the year has no row of it, the one pre-processing would store (none where it
// would store none); none for a code no rule derives.
std::optional<double> StoredOrDerivedFigure(const QString &Table, const QString &Year, const QString &Company,
                                            const QString &Code, const QString &Column);
// The same where the year has no row of Code; none where it has one.
std::optional<double> DerivedRowFigureOf(const QString &Table, const QString &Year, const QString &Company,
                                         const QString &Code, const QString &Column);
