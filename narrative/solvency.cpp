/*
 * Turns balance-sheet and profit figures into Chinese sentences on whether a company can pay its
 * debts and should borrow more. The writers hold no state: they put their result in the caller's
 * Text, which keeps its old content when a needed divisor is zero, the period kind gives no factor
 * or no verdict rule holds. The payment and repayment writers pass the finished Text through
 * ApplyProblemMarker, since some sentences carry an '@'. The two change writers only name their
 * item and leave the wording to DescribeAmountChange.
 */
#include "narrative/solvency.h"

#include "narrative/generator_support.h"
#include "narrative/phrase_library.h"
#include "narrative/problem_marker.h"

using namespace narrative;

// Cash equal to the debt counts as able to pay. The '@' of the negative wording stands after the
// subject and period, not at the start of Text.
void WritePaymentAbility(const NarrativeSettings &Settings, const QString &Subject, const QString &Period,
                         QString &Text, long double MonetaryAssets, long double ShortLoansAndNotes)
{
    Text = "从支付能力来看，" + Subject + Period
         + (MonetaryAssets >= ShortLoansAndNotes ? QStringLiteral("是有现金支付能力的。 ")
                                                 : QStringLiteral("@的日常现金支付资金比较紧张，主要依靠短期借款。"));
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::First);
}

void WriteShortDebtRepaymentOutlook(const NarrativeSettings &Settings, const QString &PeriodKind,
                                    const QString &Subject, QString &Text, long double OperatingProfit,
                                    long double MonetaryAssets, long double ShortLoansAndNotes)
{
    Q_UNUSED(Subject);
    // A month's own profit is a twelfth of a year's; a running one covers the months to date.
    const auto k = Settings.cumulativeMode ? CumulativePeriodFactor(PeriodKind, Settings.periodMonths)
                                           : PeriodFactor(PeriodKind);
    if (!k)
        return;
    // Only profit is scaled, since cash is a balance and not a flow. With a month's factor of 12,
    // profit 10, cash 50 and debt 160, 12 * 10 + 50 = 170 covers the debt. Unlike in the payment
    // sentence, an exact match counts as not covered.
    if (*k * OperatingProfit + MonetaryAssets > ShortLoansAndNotes)
        Text = QStringLiteral("从发展角度来看，按照当前资产的周转速度和盈利水平，公司有能力偿还短期借款。");
    else
        Text = QStringLiteral("@从发展角度来看，按照当前资产的周转速度和盈利水平，公司短期债务的偿还没有充足的资金保证，需要依靠借新债还旧债。");
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::First);
}

void WriteShortTermSolvencyVerdict(const NarrativeSettings &Settings, const TParam &Thresholds, QString &Text,
                                   long double Cash, long double TradingAssets, long double NotesReceivable,
                                   long double ShortTermLoans, long double NotesPayable, long double CurrentAssets,
                                   long double CurrentLiabilities, long double Inventory, long double Item116001)
{
    Q_UNUSED(Settings);
    if (CurrentLiabilities == 0)
        return;
    const long double t0 = Thresholds.value(0), t1 = Thresholds.value(1), t2 = Thresholds.value(2),
                      t3 = Thresholds.value(3);
    // With bounds 1, 0.5, 2 and 1, liquid assets of 150 against loans and notes of 180 give z =
    // -30. Current assets 300, inventory 180, Item116001 0 and liabilities 200 give y = 1.5 and x
    // = 0.6, so the verdict is tight.
    const long double z = (Cash + TradingAssets + NotesReceivable) - (ShortTermLoans + NotesPayable);
    const long double y = CurrentAssets / CurrentLiabilities;
    const long double x = (CurrentAssets - Inventory - Item116001) / CurrentLiabilities;
    // While t0 is not above t2, the ranges of y used below do not overlap and at most one rule
    // holds, so the order of the tests does not matter.
    const bool middle = t0 < y && y < t2;

    const QString crisis = QStringLiteral("公司缺乏短期偿债能力，并且出现了支付危机。");
    const QString tight = QStringLiteral("公司拥有偿债能力，但经营业务活动出现了资金紧张。");
    const QString lacking = QStringLiteral("公司缺乏短期偿债能力。");
    const QString able = QStringLiteral("公司拥有短期偿债能力。");
    if (z < 0 && y < t0 && x < t1)
        Text = crisis;
    if (z < 0 && middle && x < t1)
        Text = crisis;
    if (z < 0 && middle && x > t1)
        Text = tight;
    if (z < 0 && y > t2)
        Text = tight;
    if (z > 0 && y < t0)
        Text = lacking;
    if (z > 0 && middle && x < t3)
        Text = lacking;
    if (z > 0 && middle && x > t3)
        Text = able;
    if (z > 0 && y > t2)
        Text = able;
}

void WriteBorrowingFeasibility(const NarrativeSettings &Settings, QString &Text, long double TotalProfit,
                               long double ShortTermLoans, long double LongTermLiabilities, long double OwnersEquity,
                               long double FinancialExpenses)
{
    Q_UNUSED(Settings);
    const long double beforeInterest = FinancialExpenses + TotalProfit;
    if (OwnersEquity == 0 || beforeInterest == 0)
        return;
    if (TotalProfit > 0) {
        // Debt 100, equity 100, profit 80 and expenses 20 give (1 + 1) * (1 - 0.2) = 1.6, which
        // favours borrowing; profit 20 and expenses 80 give 0.4, which does not. Exactly 1 counts
        // against it.
        const long double effect = ((ShortTermLoans + LongTermLiabilities) / OwnersEquity + 1)
                                 * (1 - FinancialExpenses / beforeInterest);
        Text = effect > 1 ? QStringLiteral("增加借款会提高公司的盈利水平，增加负债可行。")
                          : QStringLiteral("增加借款会降低公司盈利水平，并有可能带来亏损，增加负债不可行。");
    } else {
        Text = QStringLiteral("亏损运转，增加负债会增加公司的资金成本，增加负债是否可行主要取决于公司未来能否扭亏为盈。");
    }
}

void WriteTotalLiabilitiesChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &Values,
                                 const TParam &Thresholds, QString &Text)
{
    DescribeAmountChange(Settings, QStringLiteral("负债总额"), Labels, Values, Thresholds, AmountFinancingIncome, Text);
}

void WriteOwnersEquityChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &Values,
                             const TParam &Thresholds, QString &Text)
{
    DescribeAmountChange(Settings, QStringLiteral("所有者权益"), Labels, Values, Thresholds, -1, Text);
}
