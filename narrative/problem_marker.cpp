/*
 * Strips the marker from a finished text, or empties an unmarked text when only problem sentences
 * are wanted.
 */
#include "narrative/problem_marker.h"

void ApplyProblemMarker(QString &Text, bool ProblemDiagnosisMode, ProblemMarkerForm Form)
{
    const qsizetype at = Text.indexOf(ProblemMarker);
    if (at < 0) {
        if (ProblemDiagnosisMode)
            Text.clear();
        return;
    }
    if (Form == ProblemMarkerForm::First)
        Text.remove(at, 1);
    else
        Text.remove(ProblemMarker);
}
