#pragma once

// The three paragraphs of the DuPont chapter: each compares the ratio fields of two loaded DuPont
// analyses (the analysis period's and the comparison period's) and picks one fixed sentence by
// the directions of change, quoting the previous and the current values. Percent values carry
// "%", the others (turnover, multiplier, debt ratio, averages) no unit. A combination without a
// sentence leaves Text as it came in.

#include "analysis/analysis_context.h"
#include "detail/dupont.h"

#include <QString>

// 资产净利率 as 销售净利率 × 资产周转率.
void DuPontAssetReturnText(const TDuPontAnalysis &Current, const TDuPontAnalysis &Previous, QString &Text,
                           const TAnalysisContext &Context = analysisContext());
// 权益乘数, told by the growth of liabilities and assets.
void DuPontEquityMultiplierText(const TDuPontAnalysis &Current, const TDuPontAnalysis &Previous, QString &Text,
                                const TAnalysisContext &Context = analysisContext());
// 净资产收益率 as 资产净利率 × 权益乘数, with advice.
void DuPontEquityReturnText(const TDuPontAnalysis &Current, const TDuPontAnalysis &Previous, QString &Text,
                            const TAnalysisContext &Context = analysisContext());
