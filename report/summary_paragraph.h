#pragma once

// The opening paragraph of a report (under "前言"): the analysis period's revenue, profits, cost
// total with the main margins, and balance-sheet totals with the debt ratio and the returns.

#include "analysis/analysis_context.h"

#include <QString>

// Sets Text to the paragraph for CurCorpCode and period 0. Expects the total assets of the period
// not to be 0 (the pre-check stops a report before). Each clause reads its figures as a sentence
// does: one over a figure the database does not hold (成本费用总额 over a 管理费用 without a number) is
// left out, and the line saying what is missing ends the paragraph; with no clause stated the
// paragraph meets the gap.
void SummaryParagraph(QString &Text, TAnalysisContext &Context = analysisContext());
