#pragma once

// The number pieces every sentence is built from, so all generators write amounts, percentages,
// points and multiples the same way.

#include "analysis/number_format.h"

#include <QString>
#include <QStringList>

namespace narrative {

// Amount held in 万元, in the display unit with FloatPattern, trimmed, then the unit word
// (1,234.50万元). Signed: callers pass |x| where the sentence says "为负" itself.
QString AmountText(long double Value, const NumberSettings &Numbers);

// Value formatted with NumberFormat ("%18.2f") and trimmed: multiples, points, ratios.
QString NumberText(long double Value, const NumberSettings &Numbers);

// Value already in per cent, with FloatPattern and "%", trimmed.
QString PercentText(long double Value, const NumberSettings &Numbers);

// Value written with Decimals fixed decimals and read back (the rounding of the shown text).
long double RoundedAsText(long double Value, int Decimals);

// Value as NumberFormat shows it, read back.
long double RoundedAsNumberFormat(long double Value, const NumberSettings &Numbers);

// Labels[Index], or empty when the caller passed fewer labels.
QString LabelAt(const QStringList &Labels, int Index);

// Nearest whole number, halves to even.
int RoundHalfEven(long double Value);

} // namespace narrative
