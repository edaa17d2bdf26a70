#pragma once

// What the sentence generators read of a report run besides their own arguments. The report
// driver fills one from the analysis context and passes it down, so a generator can be run from a
// test with nothing but a table of inputs.

#include "analysis/number_format.h"

#include <QString>
#include <QStringList>

struct NarrativeSettings {
    NumberSettings numbers;            // money unit, FloatPattern, NumberFormat
    bool problemDiagnosisMode = false; // only texts that report a problem survive

    // Period facts some topic generators read (labels are otherwise passed as arguments).
    QStringList periodLabels;                        // entry 0 the analysis period
    QString periodKindWord = QStringLiteral("年");   // "年", "年中", "季" or "月"
    int periodMonths = 12;                           // months a cumulative figure covers
    bool cumulativeMode = false;                     // 月份累计
    QString curCorpName;                             // the analysed company
};
