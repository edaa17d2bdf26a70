/*
 * Turns numbers into trimmed text pieces for the sentences, and rounds values by reading such text
 * back or with the math library.
 */
#include "narrative/narrative_numbers.h"

#include "analysis/delphi_format.h"

#include <cmath>

namespace narrative {

QString AmountText(long double Value, const NumberSettings &Numbers)
{
    return FormatAmount(double(Value), Numbers).trimmed() + Numbers.moneyUnitLabel;
}

QString NumberText(long double Value, const NumberSettings &Numbers)
{
    return FormatDelphi(Numbers.numberFormat, Value).trimmed();
}

QString PercentText(long double Value, const NumberSettings &Numbers)
{
    return FormatPercent(double(Value), Numbers).trimmed();
}

long double RoundedAsText(long double Value, int Decimals)
{
    // Decimals 2 builds the pattern "%.2f", so 12.346 comes back as 12.35.
    return StrToFloatDelphi(FormatDelphi(QStringLiteral("%.") + QString::number(Decimals) + QLatin1Char('f'), Value));
}

long double RoundedAsNumberFormat(long double Value, const NumberSettings &Numbers)
{
    return StrToFloatDelphi(FormatDelphi(Numbers.numberFormat, Value).trimmed());
}

QString LabelAt(const QStringList &Labels, int Index)
{
    return Labels.value(Index);
}

int RoundHalfEven(long double Value)
{
    // Follows the current floating-point rounding mode; under the default one 2.5 gives 2 and 3.5
    // gives 4.
    return int(std::nearbyintl(Value));
}

} // namespace narrative
