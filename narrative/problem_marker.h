#pragma once

// A sentence that reports a problem carries "@" (at its start or after an opening phrase). A
// diagnosis report keeps only the texts that hold one; no writer ever sees the marker.

#include <QString>

inline constexpr QChar ProblemMarker = u'@';

enum class ProblemMarkerForm {
    First, // removes the first "@" only
    Every, // removes every "@"
};

// The last step of a generator that writes the marker: outside diagnosis mode the marker is
// removed; in diagnosis mode a text without it becomes empty, otherwise the marker is removed.
void ApplyProblemMarker(QString &Text, bool ProblemDiagnosisMode, ProblemMarkerForm Form);
