#pragma once

// Whether long-term funding, operating funds and the cash payment ability fit together. The
// figures, in 万元, as the caller works them out from the balance sheet:
//   working capital K  = current assets − current liabilities;
//   working-capital need N = current assets less the cash items, less current liabilities net of
//                        short-term borrowing (negative: operations bring funds);
//   cash payment ability PA = cash items − short-term borrowing (= K − N).
// Problem sentences carry the marker; each generator applies the marker rule before it returns.

#include "narrative/narrative_settings.h"

#include <QString>
#include <QStringList>

#include <functional>

// Funding situation 1..6 of one period by the signs of PA, N and K; 0 when none fits (a zero
// figure, for instance).
int FundingSituation(long double PaymentAbility, long double Need, long double WorkingCapital);

// Long-term funding of the current period: the working capital it provides, or its gap.
void WriteLongTermFundingCoordination(const NarrativeSettings &Settings, QString &Text, long double CurrentAssets,
                                      long double CurrentLiabilities);

// Funding of operations in the current period.
void WriteOperatingFundingCoordination(const NarrativeSettings &Settings, QString &Text, long double Need,
                                       long double WorkingCapital);

// Cash payment ability of the current period by its funding situation; none: Text unchanged.
void WriteCashPaymentAbility(const NarrativeSettings &Settings, QString &Text, long double PaymentAbility,
                             long double Need, long double WorkingCapital);

// How the funding situation moved from the previous period (entry 1 of each pair) to the current
// one (entry 0). Revenue 401003, LongTermAssets total assets less current assets, LongTerm-
// Liabilities 220100, Profit total profit 430100 explain some moves. Subject is not read. A period
// in no situation (or a move with no paragraph) leaves Text unchanged; the marker rule removes
// every marker.
void WriteFundCoordinationComparison(const NarrativeSettings &Settings, const QString &Subject,
                                     const QStringList &Labels, const TParam &PaymentAbility, const TParam &Need,
                                     const TParam &WorkingCapital, const TParam &Revenue,
                                     const TParam &LongTermAssets, const TParam &LongTermLiabilities,
                                     const TParam &Profit, QString &Text);
// The same with the figures that explain some moves read only where the move's paragraph takes
// them: a move that states none of them reads none.
struct TFundCoordinationCauses {
    std::function<TParam()> Revenue, LongTermAssets, LongTermLiabilities, Profit;
};
void WriteFundCoordinationComparison(const NarrativeSettings &Settings, const QString &Subject,
                                     const QStringList &Labels, const TParam &PaymentAbility, const TParam &Need,
                                     const TParam &WorkingCapital, const TFundCoordinationCauses &Causes, QString &Text);
