#pragma once

// Items of the solvency chapter: payment ability, current and quick ratio, the reliability of a
// better short-term solvency, short- and long-term interest cover, the risk and feasibility of
// debt, and the single-period solvency verdict and borrowing feasibility.
//
// Also the two helpers that the ratio items (solvency, profitability, turnover, coordination and
// risk) use for a pair of companies.

#include "narrative/narrative_settings.h"
#include "analysis/analysis_context.h"

#include <QString>
#include <QStringList>

namespace ratio_items {

// Company of period k in an item that reads two periods: CompareCorpCode for period 1.
QString PairCompany(int K, const TAnalysisContext &Context);
// The interest of period k for the company PairCompany gives: 450000 of the income table, or the
// financial expenses 414593 when that is below 2e-10.
double PairInterest(int K, TAnalysisContext &Context);

} // namespace ratio_items

void GetPaymentAbilityText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetCurrentRatioChangeText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetQuickRatioChangeText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetShortTermSolvencyChangeText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetShortTermInterestText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetInterestCoverageText(QString &Text, TAnalysisContext &Context = analysisContext());
// Mode reaches only the shorter text of the conclusion report (the feasibility of more debt).
void GetDebtRiskText(bool Mode, QString &Text, TAnalysisContext &Context = analysisContext());
void GetShortTermSolvencyVerdictText(QString &Text, TAnalysisContext &Context = analysisContext());
void GetBorrowingFeasibilityText(QString &Text, TAnalysisContext &Context = analysisContext());
