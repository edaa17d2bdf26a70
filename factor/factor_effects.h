#pragma once

// The effects of one pair of periods in the factor table: for each row, the object computed from
// the comparison period's valued formula with only that row's operand at its newer value.
//
// The valued formula is read once. Where it is a plain chain of numbers and + - * / (what valued
// formulas are, brackets aside), each effect is computed on the numbers, step for step as the
// evaluator computes the text "before + newer + after", with each step's result rounded to the
// 15 digits it would carry as text; anything else takes the text way, one evaluation a row.

#include <QString>
#include <QStringList>

// A valued formula starts with a "0" of its own ("0-5-3" for -5 - 3): the scan for the end of the
// first operand starts behind it, so that a negative first value keeps its sign.
inline constexpr qsizetype FirstOperandScan = 2;

// One effect per entry of Newer (a row's value text of the newer period), in the general float
// form, as FloatToStrGeneral(EvaluateExpression(text)) gives it for the text of that row: the
// formula Compare before the row's operand, Newer, then the rest of Compare from the operator
// that ends the operand. Rows past the last operand replace the last one.
QStringList FactorEffects(const QString &Compare, const QStringList &Newer);

// EvaluateExpression(Valued), on the numbers where the formula is such a chain.
long double ValuedFormulaValue(const QString &Valued);

// The same as FactorEffects, each row evaluated as text (the reference the numbers must match).
QStringList FactorEffectsByText(const QString &Compare, const QStringList &Newer);
