#pragma once

// The analysis items of the profit chapter: total, operating and non-operating profit, investment
// income, the drivers of operating profit, revenue against cost, whether profit is genuine, the
// profit sources, and the profit-quality paragraph prepared once per report run.
//
// Every item reads period 0 for CurCorpCode and leaves Text as it came when it has nothing to say.

#include "narrative/narrative_settings.h"
#include "report/item_frame.h"
#include "analysis/analysis_context.h"
#include "analysis/item_values.h"

#include <QString>
#include <QStringList>

#include <optional>

// The profit-quality paragraph of the running report, printed by the profit chapter and the
// detailed text report.
QString &otherProfitText();

void GetTotalProfitText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetOperatingProfitText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetOperatingProfitDriversText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetInvestmentIncomeText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetNonOperatingProfitText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetRevenueCostChangeText(QString &Text, TAnalysisContext &Context = analysisContext());
// Fills the exhibit buffer with 401003, 420100, 113001.
void GetProfitAuthenticityText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetProfitSourcesText(QString &Text, TAnalysisContext &Context = analysisContext());

// Builds otherProfitText(): revenue quality, operating profit adjusted for new receivables and bad
// assets, and how reliable the other profit sources are. The pipeline runs it before the chapters.
void PrepareProfitQualityText(TAnalysisContext &Context = analysisContext());
// The gap of a statement period the profit-quality text was prepared over, if any: where the text is
// stated, the run stops with it (the report's guard).
std::optional<TStatementGap> &profitQualityGap();
// The profit-quality text for a section that states it; throws profitQualityGap() when there is one.
QString StatedProfitQualityText();

// The three-period trends of the development chapter: sales revenue, net profit, equity. Nothing
// when a comparison value is 0; "本分析需要三期数据。" with fewer than two comparison periods.
void GetSalesGrowthTrendText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetNetProfitGrowthTrendText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetEquityGrowthTrendText(QString &Text, TAnalysisContext &Context = analysisContext());
