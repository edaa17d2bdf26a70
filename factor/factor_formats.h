#pragma once

// The three ways the factor texts and tables write a number: an amount held in 万元 in the money
// unit, a plain number and a percentage (already in per cent), each with the context's pattern.

#include "analysis/delphi_format.h"
#include "analysis/number_format.h"

#include <QString>

namespace factor_format {

inline QString Amount(long double Value, const NumberSettings &Numbers)
{
    return FormatAmount(double(Value), Numbers).trimmed();
}

inline QString Number(long double Value, const NumberSettings &Numbers)
{
    return FormatFloat(Numbers.floatPattern, Value).trimmed();
}

inline QString Percent(long double Value, const NumberSettings &Numbers)
{
    return FormatPercent(double(Value), Numbers).trimmed();
}

} // namespace factor_format
