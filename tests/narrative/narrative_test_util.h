#pragma once

#include "narrative/narrative_settings.h"
#include "test_home.h" // PrintTo(QString)

#include <QString>
#include <QStringList>

namespace narrative_test {

inline QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Settings of a report run in the given money unit, two decimals.
inline NarrativeSettings settingsIn(const char *unit = "万元")
{
    NarrativeSettings s;
    s.numbers.moneyUnitLabel = u(unit);
    return s;
}

// Those settings in the problem-only mode of 问题诊断 or not, for a period of Months months.
inline NarrativeSettings mode(bool diagnosis, int months = 12)
{
    NarrativeSettings s = settingsIn();
    s.problemDiagnosisMode = diagnosis;
    s.periodMonths = months;
    return s;
}

inline const QStringList Labels = {QStringLiteral("2009年"), QStringLiteral("2008年")};

// The thresholds most companies use, and a set whose bounds are exact binary fractions so that a
// rate can sit exactly on a bound.
inline const TParam Usual = {0.05, 0.3, -0.05, -0.3};
inline const TParam Dyadic = {0.25, 0.5, -0.25, -0.5};

} // namespace narrative_test
