#pragma once

// Paragraph drivers of the conclusion report (the single-period report): each reads the figures of
// the analysis period (period 0 of the context: PeriodYears[0], PeriodColumns[0], CurCorpCode)
// through the value services, with the company's parameters where it needs them, and returns the
// paragraph of its sentence builder. Income figures come from "db_lirc" in cumulative mode and from
// "db_lir" otherwise, balance-sheet figures from "db_zich". Settings supplies the number formats.
// Each driver assigns Text (empty where its builder gives no sentence).

#include "narrative/narrative_settings.h"
#include "analysis/analysis_context.h"

#include <QString>

// Where the profit comes from (430100, 420100, 425001, 427001 − 427501, 428081).
void ConclusionProfitSources(const NarrativeSettings &Settings, QString &Text,
                             TAnalysisContext &Context = analysisContext());

// Revenue, cost and the two margins; empty when the revenue is zero.
void ConclusionOperatingResults(const NarrativeSettings &Settings, QString &Text,
                                TAnalysisContext &Context = analysisContext());

// Four blanks, the cost total, the cost composition and the cost flexibility (parameters 1010 and
// 1011; the three largest cost rows by name).
void ConclusionCostStructure(const NarrativeSettings &Settings, QString &Text,
                             TAnalysisContext &Context = analysisContext());

// Balance-sheet summary; the interest-bearing long-term debt is 220100 − 223001 − 223002 + 213001.
void ConclusionBalanceSheet(const NarrativeSettings &Settings, QString &Text,
                            TAnalysisContext &Context = analysisContext());

// Asset type (parameters 1001, 1002, 1003).
void ConclusionAssetType(const NarrativeSettings &Settings, QString &Text,
                         TAnalysisContext &Context = analysisContext());

// Capital structure (ValueOne and ValueTwo of code 2005).
void ConclusionCapitalStructure(const NarrativeSettings &Settings, QString &Text,
                                TAnalysisContext &Context = analysisContext());

// What the current assets are mostly made of.
void ConclusionCurrentAssetItems(const NarrativeSettings &Settings, QString &Text,
                                 TAnalysisContext &Context = analysisContext());

// Turnover with the average balances of total assets, inventory and receivables of the analysis
// period.
void ConclusionTurnover(const NarrativeSettings &Settings, QString &Text,
                        TAnalysisContext &Context = analysisContext());

// Called by the chapter writer between chapters; does nothing.
void ConclusionPlaceholder();
