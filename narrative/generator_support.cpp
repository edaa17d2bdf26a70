/*
 * Gives the number by which a period's flow is scaled to a year, and formats a ratio as a
 * percentage.
 */
#include "narrative/generator_support.h"

#include "narrative/narrative_numbers.h"

namespace narrative {

std::optional<long double> PeriodFactor(const QString &PeriodKind)
{
    if (PeriodKind == QStringLiteral("年"))
        return 1.0L;
    if (PeriodKind == QStringLiteral("年中"))
        return 2.0L;
    if (PeriodKind == QStringLiteral("季"))
        return 4.0L;
    if (PeriodKind == QStringLiteral("月"))
        return 12.0L;
    return std::nullopt;
}

std::optional<long double> CumulativePeriodFactor(const QString &PeriodKind, int Months)
{
    if (PeriodKind == QStringLiteral("月")) {
        if (Months <= 0)
            return std::nullopt;
        // A cumulative figure over five months is scaled by 2.4; the long double literal prevents
        // an integer division, which would give 2.
        return 12.0L / Months;
    }
    // Months is ignored for other period words.
    return PeriodFactor(PeriodKind);
}

QString RoundedRatioPercent(long double Ratio, const NumberSettings &Numbers)
{
    return PercentText(RoundedAsText(Ratio * 100, 2), Numbers);
}

} // namespace narrative
