#pragma once

#include "narrative_test_util.h"

#include <QString>

namespace narrative_test {

// Settings of a report run in 万元, in or out of a problem-diagnosis report.
inline NarrativeSettings settingsFor(bool Diagnosis)
{
    NarrativeSettings s = settingsIn();
    s.problemDiagnosisMode = Diagnosis;
    return s;
}

// What the problem-marker rule leaves of an expected text written with its markers: outside a
// diagnosis report the first (or every) "@" removed; in one the same when the text has a marker,
// else nothing.
inline QString shown(const QString &Expected, bool Diagnosis, bool EveryMarker = false)
{
    QString text = Expected;
    const qsizetype at = text.indexOf(u'@');
    if (at < 0)
        return Diagnosis ? QString() : text;
    if (EveryMarker)
        text.remove(u'@');
    else
        text.remove(at, 1);
    return text;
}

inline QString shown(const char *Expected, bool Diagnosis, bool EveryMarker = false)
{
    return shown(u(Expected), Diagnosis, EveryMarker);
}

} // namespace narrative_test
