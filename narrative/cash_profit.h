#pragma once

// Why the net operating cash flow moved differently from operating profit: reads the cash-flow
// reconciliation items, the net operating cash flow and operating profit of the analysis period and
// the one before it, and lets WriteCashFlowProfitGap (cash_change.h) tell it.

#include "narrative/narrative_settings.h"
#include "analysis/analysis_context.h"

#include <QString>

// Figures of company Context.CurCorpCode for periods 0 and 1 of Context (db_xianjc / db_lirc in
// cumulative mode, else db_xianj / db_lir), thresholds of analysis code "2000". Settings supplies the
// period labels, the number settings and the diagnosis mode. Text gets the gap sentence; it keeps
// what it held when a previous operating profit, net operating cash flow or item 720112..720114 is 0.
void GetOperatingCashVsProfitText(const NarrativeSettings &Settings, QString &Text,
                                  TAnalysisContext &Context = analysisContext());
