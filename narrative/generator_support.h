#pragma once

// Pieces the topic generators share: the factor that turns one period's flow into a year's flow
// (1 for "年", 2 for "年中", 4 for "季", 12 for "月") and a ratio told as a rounded percentage.

#include "analysis/number_format.h"
#include "narrative/narrative_settings.h"

#include <QString>

#include <optional>

namespace narrative {

// No factor for any other word, so the caller writes no sentence rather than a wrong count.
std::optional<long double> PeriodFactor(const QString &PeriodKind);

// As PeriodFactor, but a cumulative month figure covers Months months: 12 / Months for "月".
// No factor when Months is not positive (there is nothing to scale by).
std::optional<long double> CumulativePeriodFactor(const QString &PeriodKind, int Months);

// The factor that makes a return of the period's flows on balances (return on assets, on equity,
// on investments) a yearly return, as turnover figures are yearly: CumulativePeriodFactor of the
// settings' period in the cumulative mode, else PeriodFactor; 1 for a kind it does not know.
long double AnnualReturnFactor(const NarrativeSettings &Settings);

// The name a text gives such a return: "总资产报酬率（年化）" when Factor scaled the period's flows
// to a year, so it is not read as the period's figure that the tables and charts beside it show;
// the name alone for a year's flows.
QString AnnualReturnName(const QString &Name, long double Factor);

// Ratio × 100 rounded to two decimals, with FloatPattern and "%", trimmed (0.23406 → "23.41%").
QString RoundedRatioPercent(long double Ratio, const NumberSettings &Numbers);

} // namespace narrative
