#pragma once

// The solvency chapter: payment ability, the repayment outlook of short-term debt, the short-term
// solvency verdict, whether more borrowing pays, and the change of total liabilities and of owners'
// equity. Figures of the analysis period in 万元 as the analysis items pass them:
//   MonetaryAssets     111001 + 111002 + 111005;
//   ShortLoansAndNotes 211001 + 211002.

#include "narrative/narrative_settings.h"

#include <QString>
#include <QStringList>

// Whether the cash covers short-term loans and notes payable (first-marker rule).
void WritePaymentAbility(const NarrativeSettings &Settings, const QString &Subject, const QString &Period,
                         QString &Text, long double MonetaryAssets, long double ShortLoansAndNotes);

// Whether a year's operating profit plus the cash covers short-term loans and notes: the period's
// profit scaled to a year (a month's by 12, in cumulative mode the months to date by 12 /
// Settings.periodMonths); no text when that is not positive or for an unknown kind.
// Subject is not read. First-marker rule.
void WriteShortDebtRepaymentOutlook(const NarrativeSettings &Settings, const QString &PeriodKind,
                                    const QString &Subject, QString &Text, long double OperatingProfit,
                                    long double MonetaryAssets, long double ShortLoansAndNotes);

// Verdict from the net monetary position, the current ratio and the quick ratio. Thresholds are
// parameters 1025, 1024, 1026, 1023 (T0..T3). The last rule that holds stands; none (a zero net
// position, a ratio on a bound): Text unchanged. No text when CurrentLiabilities is zero.
void WriteShortTermSolvencyVerdict(const NarrativeSettings &Settings, const TParam &Thresholds, QString &Text,
                                   long double Cash, long double TradingAssets, long double NotesReceivable,
                                   long double ShortTermLoans, long double NotesPayable, long double CurrentAssets,
                                   long double CurrentLiabilities, long double Inventory, long double Item116001);

// Whether more debt raises the owners' return (financial leverage). No text when OwnersEquity or
// FinancialExpenses + TotalProfit is zero.
void WriteBorrowingFeasibility(const NarrativeSettings &Settings, QString &Text, long double TotalProfit,
                               long double ShortTermLoans, long double LongTermLiabilities, long double OwnersEquity,
                               long double FinancialExpenses);

// The change sentences of "负债总额" and "所有者权益".
void WriteTotalLiabilitiesChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &Values,
                                 const TParam &Thresholds, QString &Text);
void WriteOwnersEquityChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &Values,
                             const TParam &Thresholds, QString &Text);
