#pragma once

// Pieces the topic generators share: the factor that turns one period's flow into a year's flow
// (1 for "年", 2 for "年中", 4 for "季", 12 for "月") and a ratio told as a rounded percentage.

#include "analysis/number_format.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace narrative {

// No factor for any other word, so the caller writes no sentence rather than a wrong count.
std::optional<long double> PeriodFactor(const QString &PeriodKind);

// As PeriodFactor, but a cumulative month figure covers Months months: 12 / Months for "月".
// No factor when Months is not positive (there is nothing to scale by).
std::optional<long double> CumulativePeriodFactor(const QString &PeriodKind, int Months);

// Ratio × 100 rounded to two decimals, with FloatPattern and "%", trimmed (0.23406 → "23.41%").
QString RoundedRatioPercent(long double Ratio, const NumberSettings &Numbers);

// Figures of the periods read when a sentence first takes one: a branch of a text that does not
// weigh them reads none (so that their absence takes no text with it).
class LazyFigures {
public:
    explicit LazyFigures(std::function<TParam()> Read) : m_read(std::move(Read)) {}
    long double value(int Index)
    {
        if (!m_values)
            m_values = m_read();
        return m_values->value(Index);
    }

private:
    std::function<TParam()> m_read;
    std::optional<TParam> m_values;
};

} // namespace narrative
