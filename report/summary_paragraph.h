#pragma once

// The opening paragraph of a report (under "前言"): the analysis period's revenue, profits, cost
// total with the main margins, and balance-sheet totals with the debt ratio and the returns.

#include "analysis/analysis_context.h"

#include <QString>

// Sets Text to the paragraph for CurCorpCode and period 0. Expects the total assets of the period
// not to be 0 (the pre-check stops a report before).
void SummaryParagraph(QString &Text, TAnalysisContext &Context = analysisContext());
