/*
 * Writes the Chinese report paragraphs on cash: whether operating cash suffices, how the net flows
 * moved, how steady receipts and wages are, why operating cash differs from profit, and what free
 * cash remains. WriteOperatingCashSufficiency appends to Text, while the other writers build a new
 * one. The net flow and total writers leave the wording to the phrase library and only arrange the
 * result; receipts and wages share writeStability and differ only in their phrases. The rest
 * choose sentences here from signs and thresholds.
 */
#include "narrative/cash_change.h"

#include "narrative/narrative_numbers.h"
#include "narrative/phrase_library.h"
#include "narrative/problem_marker.h"

#include <cmath>

using namespace narrative;

void WriteOperatingCashSufficiency(const NarrativeSettings &Settings, QString &Text, double DepreciationShare,
                                   double DebtPaybackYears, double DebtRepaymentRate, double DebtRepaymentYears,
                                   double ThreeYearCoverage, double OperatingCash, double InterestBearingDebt)
{
    const NumberSettings &n = Settings.numbers;
    // The checks from here on are independent and append in this order, so several sentences can
    // follow one another. Negative cash rules out the repayment sentence, which needs
    // OperatingCash above 0.
    if (OperatingCash < 0)
        Text += QStringLiteral("公司当期经营活动缺乏创造现金的能力，需要依靠投资活动或融资活动来弥补其经营活动的现金亏空。经营现金是不充足的。");
    // The share is a fraction: 0.25 passes the limit and is printed as 25 percent, while exactly
    // 0.2 adds nothing.
    if (DepreciationShare > 0.2)
        Text += "在公司经营活动所创造的现金净流量中，有" + PercentText((long double)DepreciationShare * 100, n)
              + " 的现金来自于折旧资金，表明折旧对公司成本和现金流量的影响较大。";
    if (InterestBearingDebt == 0 && DebtRepaymentRate == 0)
        Text += QStringLiteral("公司本期无付息负债。");
    if (DebtRepaymentRate != 0 && OperatingCash > 0)
        Text += "从当期经营活动创造的现金流量来看，公司依靠经营活动创造的现金来偿还有息债务约需要" + NumberText(DebtPaybackYears, n)
              + "年，而公司债务偿还率为" + PercentText((long double)DebtRepaymentRate * 100, n) + "，按照本期债务偿还速度，还债期为"
              + NumberText(DebtRepaymentYears, n) + "年。";
    // Zero stands for no statement at all. A coverage of exactly 1 takes the wording for
    // insufficient cash, since only values above 1 count as enough.
    if (ThreeYearCoverage != 0) {
        if (ThreeYearCoverage > 1)
            Text += QStringLiteral("从近三年情况来看，企业经营活动创造的现金流量能够满足企业资本性投资、存货投资与现金股利支付的需要") + u'。';
        else
            Text += QStringLiteral("从近三年情况来看，企业经营活动创造的现金流量不能满足企业资本性投资、存货投资与现金股利支付的需要，这些支出的满足还需要依靠外部融资解决。");
    }
}

void WriteNetCashFlowChanges(const NarrativeSettings &Settings, const QStringList &Labels, const QStringList &,
                             const TParam &NetCash, const TParam &Investing, const TParam &Operating,
                             const TParam &Financing, const TParam &ThresholdsNet, const TParam &ThresholdsOperating,
                             const TParam &ThresholdsInvesting, const TParam &ThresholdsFinancing,
                             const QString &ProfitGap, QString &Text)
{
    const QString cr = QStringLiteral("\r");
    const QString indent = QStringLiteral("    ");
    // Every call gets a fresh string, so the phrase library never sees the paragraphs already
    // collected in Text.
    const auto line = [&](const char *Name, const TParam &Values, const TParam &Thresholds, int Kind) {
        QString s;
        DescribeCashFlowChange(Settings, QString::fromUtf8(Name), Labels, Values, Thresholds, Kind, s);
        return s;
    };
    Text = line("现金及现金等价物净额", NetCash, ThresholdsNet, CashFlowNetChange) + cr + indent
         + line("经营活动产生的现金流量净额", Operating, ThresholdsOperating, CashFlowOperating) + cr;
    // The profit gap belongs directly after the operating flow it explains. An empty one is
    // skipped together with its indent and line end, so no blank paragraph appears.
    if (!ProfitGap.isEmpty())
        Text += indent + ProfitGap + cr;
    Text += indent + line("投资活动产生的现金流量净额", Investing, ThresholdsInvesting, CashFlowInvesting) + cr + indent
          + line("筹资活动产生的现金流量净额", Financing, ThresholdsFinancing, CashFlowFinancing);
}

void WriteCashTotalChange(const NarrativeSettings &Settings, const QStringList &Labels, const QStringList &,
                          const QString &ItemName, const TParam &Values, const TParam &Thresholds, QString &Text)
{
    // Collected in a local string, so Text is replaced even when the phrase library writes
    // nothing.
    QString s;
    DescribeProfitChange(Settings, ItemName, Labels, Values, Thresholds, s);
    Text = s;
}

namespace {

// The phrases for one figure. The objects below are filled by position, so the order of the fields
// must not change without them; an "@" at the start of a phrase marks it as a problem.
struct StabilityPieces {
    const char *opening;
    const char *largeRise;
    const char *rise;
    const char *fall;
    const char *largeFall;
    const char *unchanged;
};

void writeStability(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &Values,
                    const TParam &Thresholds, const StabilityPieces &Pieces, QString &Text)
{
    const long double v0 = double(Values.value(0)), v1 = double(Values.value(1));
    if (v1 == 0)
        return;
    // The change as a share of the earlier value, which must not be 0: 115 after 100 gives 0.15.
    const long double d = (v0 - v1) / v1;
    const long double t0 = double(Thresholds.value(0)), t1 = double(Thresholds.value(1));
    const long double t2 = double(Thresholds.value(2)), t3 = double(Thresholds.value(3));
    // Expects t1 ≥ t0 ≥ t2 ≥ t3, the first two for rises and the last two for falls. With bounds
    // 0.05, 0.2, −0.05 and −0.2, a change of 0.15 is a rise, −0.25 a large fall and 0.02
    // unchanged. A value equal to t0 is still unchanged, one equal to t2 is already a fall.
    const char *piece = d > t1               ? Pieces.largeRise
                        : t0 < d && d <= t1  ? Pieces.rise
                        : t3 < d && d <= t2  ? Pieces.fall
                        : d <= t3            ? Pieces.largeFall
                                             : Pieces.unchanged;
    Text = LabelAt(Labels, 0) + QString::fromUtf8(Pieces.opening) + QString::fromUtf8(piece);
    // Has to follow the assembly, because the "@" of a phrase sits behind the label and the
    // opening.
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::First);
}

} // namespace

void WriteSalesCashReceiptsChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &Values,
                                  const TParam &Thresholds, QString &Text)
{
    static const StabilityPieces pieces = {
        "，营业收到的现金", "有较大幅度增加，公司经营活动现金流入的稳定性提高。", "有所增加，经营活动现金流入的稳定性有所增强。",
        "@有所减少，经营活动现金流入的稳定性下降。", "@有较大幅度减少，经营活动现金流入的稳定性明显下降。",
        "基本不变，公司经营活动现金流入基本稳定。"};
    writeStability(Settings, Labels, Values, Thresholds, pieces, Text);
}

void WriteWagePaymentsChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &Values,
                             const TParam &Thresholds, QString &Text)
{
    static const StabilityPieces pieces = {"，工资性支出",
                                           "有较大幅度增加，现金流出的刚性明显增强。",
                                           "有所增加，公司现金流出的刚性增加。",
                                           "@有所减少，公司现金流出的刚性有所下降。",
                                           "@有较大幅度减少，公司现金流出的刚性明显下降。",
                                           "基本不变，刚性现金支出基本稳定。"};
    writeStability(Settings, Labels, Values, Thresholds, pieces, Text);
}

void WriteCashFlowProfitGap(const NarrativeSettings &Settings, const QStringList &Labels, double S,
                            double ProfitRate, double CashRate, double, double, double, double OperatingProfit,
                            double OperatingCash, double V112, double V113, double V114, double, double,
                            const TParam &Thresholds, QString &Text)
{
    const NumberSettings &n = Settings.numbers;
    const QString l0 = LabelAt(Labels, 0);
    const long double t0 = double(Thresholds.value(0)), t1 = double(Thresholds.value(1));
    // Two growth rates closer than t0 count as moving together, and the paragraph ends before any
    // amount is named.
    if (std::fabs((long double)CashRate - ProfitRate) < t0) {
        Text = l0 + "经营活动现金净流量的变化情况基本正常。";
        return;
    }
    Text = l0 + "经营活动现金净流量的变化与营业利润的变化不同步，" + "经营活动现金净流量为" + AmountText(OperatingCash, n)
         + "，营业利润为" + AmountText(OperatingProfit, n) + "。";
    const long double op = OperatingProfit;
    // The gap is measured against the size of the profit: 100 against cash of 95 gives 0.05. A
    // profit of 0 has no such ratio and goes straight on to the causes.
    if (op != 0 && std::fabs(op - OperatingCash) / std::fabs(op) < t1) {
        Text += QStringLiteral("经营活动现金净流量与当年营业利润相比，差异不大。");
        return;
    }
    Text += QStringLiteral("主要是因为");

    struct Item {
        const char *name;
        double value;
        bool payable;
    };
    // The flag tells how to read the sign: a positive value means a decrease for stock and
    // receivables but an increase for payables, and in both cases it helps cash. The exchanges
    // below move whole items, so the flag stays with its value.
    Item items[3] = {{"存货", V112, false}, {"应收项目", V113, false}, {"应付项目", V114, true}};
    // One pass of neighbour exchanges from the front.
    if (items[1].value > items[0].value)
        std::swap(items[0], items[1]);
    // After this the smallest value is last. The order matters because the loop below names the
    // items in it.
    if (items[2].value > items[1].value)
        std::swap(items[1], items[2]);
    QString favourable, unfavourable;
    for (const Item &item : items) {
        const QString amount = AmountText(std::fabs(item.value), n) + u'、';
        const QString name = QString::fromUtf8(item.name);
        if (!item.payable) {
            // A zero for stock or receivables goes to the unfavourable list, a zero for payables
            // to the favourable one, so each item lands in exactly one list.
            if (item.value > 0)
                favourable += name + "减少" + amount;
            else
                unfavourable += name + "增加" + amount;
        } else {
            if (item.value >= 0)
                favourable += name + "增加" + amount;
            else
                unfavourable += name + "减少" + amount;
        }
    }
    // Takes off the separator left after the last item; an empty list has none.
    favourable.chop(favourable.isEmpty() ? 0 : 1);
    unfavourable.chop(unfavourable.isEmpty() ? 0 : 1);
    // The comparison of S with the operating cash decides which side leads; the other list follows
    // as the qualification after "但".
    if (S > OperatingCash) {
        if (favourable.isEmpty())
            Text += unfavourable + "，给经营活动现金流量的变化产生消极影响。";
        else
            Text += unfavourable + "，给经营活动现金流量的变化产生消极影响，" + "但" + favourable + "，这在一定程度上增加了经营活动现金净流量。";
    } else {
        if (unfavourable.isEmpty())
            Text += favourable + "，给经营活动现金流量的变化产生积极影响。";
        else
            Text += favourable + "，给经营活动现金流量的变化产生积极影响，" + "但" + unfavourable + "，这在一定程度上减少了经营活动现金净流量。";
    }
}

void WriteFreeCashFlow(const NarrativeSettings &Settings, const QStringList &Labels, double FreeCash,
                       double FreeCashAfterExpansion, const TParam &Thresholds, QString &Text)
{
    // F is the divisor of the ratio below, so 0 ends the method with Text unchanged.
    if (FreeCash == 0)
        return;
    const NumberSettings &n = Settings.numbers;
    const QString l0 = LabelAt(Labels, 0);
    const long double F = FreeCash, C = FreeCashAfterExpansion;
    if (F > 0)
        Text = "通过企业的经营努力，" + l0 + "创造的自由现金流量为" + AmountText(F, n) + "。";
    else
        Text = l0 + "企业经营活动，不但没有给企业带来自由现金流量，而且使企业现金净流失" + AmountText(std::fabs(F), n) + "。";
    // A negative amount is told by the word "负", which is why the figure itself is printed without
    // its sign.
    Text += l0 + (C >= 0 ? QStringLiteral("经营活动扩大后，企业可支配的自由现金流量为") : QStringLiteral("经营活动扩大后，企业可支配的自由现金流量为负"))
          + AmountText(std::fabs(C), n) + "。";
    // Dividing by the absolute value keeps the direction when F is negative: from −100 to −50
    // gives 0.5, an improvement. Results from t2 up to and including t0 count as little influence.
    const long double r = (C - F) / std::fabs(F);
    const long double t0 = double(Thresholds.value(0)), t2 = double(Thresholds.value(2));
    if (r > t0)
        Text += QStringLiteral("当期经营活动的扩大带来现金流量的增加，表明现金管理效率提高。");
    else if (r >= t2)
        Text += QStringLiteral("当期经营活动的扩大，没有给企业的自由现金流量带来多大影响，表明经营活动平稳开展。");
    else
        Text += QStringLiteral("当期经营活动的扩大使企业可支配的现金降低，表明现金管理效率下降。");
}
