#pragma once

// An analysis object turned into numbers. EvaluateObjectFormula values the coded formula for one
// company and period and also returns the valued formula: "0" followed by the formula with every
// operand replaced by its number ("0100+50"). BuildFactorTable lays the valued formulas of the
// chosen periods beside the display formula and gives the factor table (Tbiao): one row per
// factor and the object in the last row, with each period's value, the change of every pair of
// consecutive periods and each factor's effect on the object.
//
// Factor table columns, for n periods (period 0 the analysis period):
//   0 name, 1 unit sign, 2 .. n+1 the values of periods 0 .. n-1,
//   n+2+2h the change of pair h (period h minus period h+1), n+3+2h the effect of pair h: the
//   object computed from the formula of period h+1 with only this factor at its period-h value,
//   3n the operator before the factor in the display formula (empty for the first and the object).
// Every cell is text, numbers in the general float format.
//
// Every operand is read from the database. Outside a TOperandRowsScope each is one query; inside
// one (a factor analysis opens one for its evaluation) a statement table's rows of a company and
// year are read once and every operand of them is answered from those rows.

#include "analysis/analysis_context.h"
#include "analysis/number_format.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

// The factor table, and the display tables built from it (their row 0 the column titles).
using Tbiao = TDbItem;

// Column positions of the factor table for PeriodCount periods.
inline int FactorValueColumn(int Period) { return 2 + Period; }
inline int FactorChangeColumn(int PeriodCount, int Pair = 0) { return PeriodCount + 2 + 2 * Pair; }
inline int FactorEffectColumn(int PeriodCount, int Pair = 0) { return PeriodCount + 3 + 2 * Pair; }
inline int FactorOperatorColumn(int PeriodCount) { return 3 * PeriodCount; }

// A cell read as a number; 0 for an empty cell or text that is no number.
long double FactorCell(const Tbiao &Table, int Row, int Column);

// Value of an object for a company, year and period column. CodeOrFormula is an object code (six
// characters) or a coded formula. A missing object, indicator or statement row values as 0;
// database errors and names that are none of the system's reach the caller.
long double EvaluateObjectFormula(const QString &CodeOrFormula, const QString &Company, const QString &Year,
                                  const QString &PeriodField, QString &ValuedFormula,
                                  TAnalysisContext &Context = analysisContext());

// The coded formula of an object code (six characters; empty for an unknown object), else the
// text itself.
QString ObjectFormulaText(const QString &CodeOrFormula);

// The tokens of a coded formula joined again with every operand replaced by OperandValue(token) in
// general float form, literals without their leading "0"; an operand on the interest expense
// (450000) that values 0 is valued again on the financial expenses (414593).
QString ValueFormulaOperands(const QString &Formula, const std::function<long double(const QString &)> &OperandValue);

// While one lives (on the GUI thread, the first of nested ones), GetOperandValue reads the rows
// of a statement table for a company and year with one query, the first time it needs them, and
// answers from them as the query per operand would: the first row by id of the item code (and
// property code).
class TOperandRowsScope {
public:
    TOperandRowsScope();
    ~TOperandRowsScope();
    TOperandRowsScope(const TOperandRowsScope &) = delete;
    TOperandRowsScope &operator=(const TOperandRowsScope &) = delete;

    struct Rows;

private:
    std::unique_ptr<std::unordered_map<std::string, Rows>> m_rows;
    bool m_active = false;
};

// Value of one operand "code@source<period>": another object (db_ZiDingYiZT) or an indicator
// (db_ZiDingY, db_YunSuan) for the period being evaluated; a statement or detail table for the
// period the marker names ("basep", "priorp", n periods back, "year,column"). A twelve-character
// code is an item code followed by a property code. Table is not read.
long double GetOperandValue(const QString &Table, const QString &Year, const QString &Company, const QString &Token,
                            const QString &PeriodField, TAnalysisContext &Context = analysisContext());

// Value of an arithmetic text rounded to four decimals; 0 when it has none (also for a number
// written with an exponent beyond MaxDecimalExponent).
long double EvaluateExpression(const QString &Expression);

// The text EvaluateExpression hands to the evaluator for Expression.
QString ExpressionEvaluatorInput(const QString &Expression);

// EvaluateExpression's last step on an evaluated value: rounded to four decimals (0 when it has
// none).
long double RoundedExpressionValue(long double Value);

// Builds the factor table from the display formula and one valued formula per period (period 0
// first). With fewer than two periods Table is left as it was. Without Effects the effect columns
// stay empty: their work grows with the square of the factors, and a composition reads none.
void BuildFactorTable(const QString &ObjectName, const QString &ObjectUnits, const QString &DisplayFormula,
                      const QStringList &ValuedFormulas, Tbiao &Table, bool Effects = true);

// Orders the factor rows by the number in Column; the object (last row) never moves.
void SortFactorRows(Tbiao &Table, int Column, bool Descending);

// The factor rows of a table sorted descending by the effect of pair 0, by what they did to the
// object against its comparison value B: Raised those whose effect is above B (RaisedUp by a
// rise of their own, RaisedDown by a fall), largest effect first; Lowered those below B
// (LoweredUp, LoweredDown), smallest effect first.
struct TFactorSplit {
    Tbiao Raised, RaisedUp, RaisedDown;
    Tbiao Lowered, LoweredUp, LoweredDown;
};
TFactorSplit SplitFactorRows(const Tbiao &Table, int PeriodCount);

// A multiplicative object of m >= 2 money factors (held in 万元) is a product of 万元 powers:
// its values and changes and every factor's effects are multiplied by 10000^(m-1). With fewer
// money factors nothing changes.
void ScaleMoneyRows(Tbiao &Table, int PeriodCount);
