#pragma once

// The paragraph on how one figure moved over three consecutive periods (the analysis period and
// the two before it): growth or fall in each step, faster or slower, a loss shrinking or growing,
// a turn from loss to profit. A pure text generator: besides its record it reads only the money
// unit and number patterns of the context; no problem marker, the same text in every report kind.

#include "analysis/analysis_context.h"

#include <QString>

#include <array>

struct In_Paramer {
    // Rates[i] = (Values[i] - Values[i+1]) / Values[i+1]; [0] and [1] are read.
    std::array<double, 10> Rates{};
    // The figure per period index (0 = analysis period), 万元; [0..2] are read.
    std::array<double, 10> Values{};
    // ValueOne..ValueFour of the figure's analysis code: increase, large increase, decrease, large
    // decrease bounds.
    std::array<double, 4> Thresholds{};
    std::array<QString, 10> Labels; // [0] analysis period, [1], [2] the two before
    QString CompanyName;
    QString ItemName;   // "销售收入", "净利润", "权益资本" ...
    QString PeriodWord; // "期" in cumulative mode, else the period kind word
};

// Sets Text to the paragraph. The callers guarantee three periods and non-zero Values[1] and
// Values[2]; with a zero there the paragraph falls back to the "stable" sentence or a mixed-sign
// one, never to a division.
void DescribeThreePeriodTrend(const In_Paramer &Params, QString &Text,
                              const TAnalysisContext &Context = analysisContext());
