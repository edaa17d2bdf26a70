#pragma once

// The periods of a factor analysis: the kinds 年终, 中期, 季度 and 月份, the list of chosen periods
// (newest first) and how that list sets the analysis context.

#include "analysis/analysis_context.h"

#include <QString>
#include <QStringList>

// At most this many periods are analysed, the analysis period included.
inline constexpr int MaxFactorPeriods = 12;

// The sub-periods a kind offers: 中期 上半年, 下半年; 季度 01季度 .. 04季度; 月份 01月 .. 12月;
// none for 年终.
QStringList FactorSubPeriods(const QString &KindText);

// The entries for the ticked years ("2012年") and sub-periods: one per year for 年终, else one per
// year and sub-period ("2012年03月"), newest first.
QStringList FactorPeriodEntries(const QString &KindText, const QStringList &Years, const QStringList &SubPeriods);

// Periods 0 .. n-1 of the context from the newest n entries (n at most 12): years, labels,
// columns, the period kind, CompareCorpCode := CurCorpCode and ComparePeriodCount := n. Entry 0 is
// the analysis period, entry 1 the comparison period of texts and tables.
void LoadFactorPeriods(const QStringList &Entries, const QString &KindText,
                       TAnalysisContext &Context = analysisContext());
