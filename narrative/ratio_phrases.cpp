/*
 * Builds Chinese sentences that compare a current figure with a previous one, for percentages,
 * ratios, the two sides of a ratio, and the items behind a total. The percentage and ratio writers
 * send a difference through bandOf to ClassifyDifference, and the band picks the closing words.
 * The driver writer takes its two partial sentences from DescribeProfitChange and joins them
 * according to how numerator and denominator moved. Both item writers share one helper and differ
 * by a flag. Nothing is kept between calls; results go out through Text, which some writers
 * replace, some append to, and some leave untouched when there is nothing to say.
 */
#include "narrative/ratio_phrases.h"

#include "narrative/narrative_numbers.h"
#include "narrative/phrase_library.h"
#include "analysis/delphi_format.h"

#include <algorithm>
#include <cmath>

using namespace narrative;

DifferenceBand ClassifyDifference(long double Difference, double T1, double T2, double T3, double T4)
{
    if (Difference > T1)
        return Difference > T2 ? DifferenceBand::LargeRise : DifferenceBand::Rise;
    if (Difference >= T3)
        return DifferenceBand::SmallChange;
    if (Difference >= T4)
        return DifferenceBand::Fall;
    return DifferenceBand::LargeFall;
}

namespace {

DifferenceBand bandOf(long double d, const TParam &Thresholds)
{
    return ClassifyDifference(d, double(Thresholds.value(0)), double(Thresholds.value(1)),
                              double(Thresholds.value(2)), double(Thresholds.value(3)));
}

} // namespace

void DescribePercentChange(const NarrativeSettings &Settings, const QString &ItemName,
                           const QStringList &Labels, const TParam &Values, const TParam &Thresholds,
                           QString &Text)
{
    const NumberSettings &n = Settings.numbers;
    const double cur = double(Values.value(0));
    const double prev = double(Values.value(1));
    const QString l0 = LabelAt(Labels, 0);
    const QString l1 = LabelAt(Labels, 1);

    // The difference is rounded to four decimals by way of text, which is two decimals of a
    // percentage point: 0.2534 against 0.2411 gives 0.0123, told as 1.23 points. The fixed width
    // of 18 pads with blanks, hence the trim before parsing.
    const long double d = StrToFloatDelphi(FormatDelphi(QStringLiteral("%18.4f"), (long double)cur - prev).trimmed());
    // The sign is dropped because the closing words already say whether the figure rose or fell.
    const QString x = NumberText(RoundedAsText(std::fabs(d) * 100, 2), n);
    const QString curText = PercentText(RoundedAsText((long double)cur * 100, 2), n);
    const QString prevText = PercentText(RoundedAsText((long double)prev * 100, 2), n);

    // Only two figures of the same sign are compared. With a zero or a change of sign, such as
    // 0.05 after -0.02, both values are stated without a difference or a judgement.
    const bool positive = cur > 0 && prev > 0;
    const bool negative = cur < 0 && prev < 0;
    if (!positive && !negative) {
        Text = l0 + ItemName + "为" + curText + "，" + l1 + "为" + prevText + "。";
        return;
    }
    // Two negative margins: a rise still leaves a loss, a fall deepens it.
    const QString riseEnd = positive ? QStringLiteral("个百分点。") : QStringLiteral("个百分点，但盈利水平仍然为负。");
    const QString fallEnd = positive ? QStringLiteral("个百分点。") : QStringLiteral("个百分点，效益进一步下降。");
    QString closing;
    // The band is chosen from d as a fraction, not from the points in x, so thresholds must be
    // fractions too.
    switch (bandOf(d, Thresholds)) {
    case DifferenceBand::LargeRise: closing = "有较大幅度的提高，提高" + x + riseEnd; break;
    case DifferenceBand::Rise: closing = "有所提高，提高" + x + riseEnd; break;
    case DifferenceBand::SmallChange: closing = QStringLiteral("变化不大。"); break;
    case DifferenceBand::Fall: closing = "有所降低，降低" + x + fallEnd; break;
    case DifferenceBand::LargeFall: closing = "有较大幅度的降低，降低" + x + fallEnd; break;
    }
    Text = l0 + ItemName + "为" + curText + "，与" + l1 + "的" + prevText + "相比" + closing;
}

void DescribeRatioChange(const NarrativeSettings &Settings, const QString &ItemName,
                         const QStringList &Labels, const TParam &Values, const TParam &Thresholds,
                         QString &Text)
{
    const NumberSettings &n = Settings.numbers;
    // The values as the report shows them, so the told difference matches the two shown values.
    const long double cur = RoundedAsNumberFormat(double(Values.value(0)), n);
    const long double prev = RoundedAsNumberFormat(double(Values.value(1)), n);
    // The test sees the rounded values, so with a two-decimal format a ratio of 0.004 counts as
    // zero. Text then keeps what it held before the call.
    if (!(cur > 0 && prev > 0))
        return;
    // Taken from the rounded values: at two decimals 1.524 and 1.476 show as 1.52 and 1.48, and
    // the difference told is 0.04, not the 0.05 that rounding 0.048 would give.
    const long double d = cur - prev;
    const QString dText = FormatFloat(n.floatPattern, std::fabs(d)).trimmed();
    QString closing;
    switch (bandOf(d, Thresholds)) {
    case DifferenceBand::LargeRise: closing = "有较大增长，增长了" + dText + "。"; break;
    case DifferenceBand::Rise: closing = "有所增长，增长了" + dText + "。"; break;
    case DifferenceBand::Fall: closing = "有所下降，下降了" + dText + "。"; break;
    case DifferenceBand::LargeFall: closing = "有较大下降，下降了" + dText + "。"; break;
    // Comparing ten-decimal texts treats values that differ only by floating-point noise as
    // unchanged; otherwise even a small move gets a direction.
    case DifferenceBand::SmallChange: {
        const QString curTen = FormatDelphi(QStringLiteral("%.10f"), cur);
        const QString prevTen = FormatDelphi(QStringLiteral("%.10f"), prev);
        if (curTen == prevTen)
            closing = QStringLiteral("基本没有变化。");
        else
            closing = cur > prev ? QStringLiteral("略有增长。") : QStringLiteral("略有下降。");
        break;
    }
    }
    Text = LabelAt(Labels, 0) + ItemName + "为" + FormatFloat(n.floatPattern, cur).trimmed() + "，与"
         + LabelAt(Labels, 1) + "的" + FormatFloat(n.floatPattern, prev).trimmed() + "相比" + closing;
}

void DescribeRatioDrivers(const NarrativeSettings &Settings, const QString &RatioName,
                          const QStringList &Labels, const QString &NumeratorName,
                          const QString &DenominatorName, const TParam &NumeratorValues,
                          const TParam &DenominatorValues, const TParam &NumeratorThresholds,
                          const TParam &DenominatorThresholds, int Kind, QString &Text)
{
    const QString up = Kind == RatioDriverDays ? QStringLiteral("延长") : QStringLiteral("提高");
    const QString down = Kind == RatioDriverDays ? QStringLiteral("缩短") : QStringLiteral("下降");
    const long double curN = double(NumeratorValues.value(0));
    const long double prevN = double(NumeratorValues.value(1));
    const long double curD = double(DenominatorValues.value(0));
    const long double prevD = double(DenominatorValues.value(1));
    // prevN is tested because it divides the growth rate below, the other two because they divide
    // the ratios. A current numerator of zero is allowed.
    if (prevN == 0 || prevD == 0 || curD == 0)
        return;

    QString tn, td;
    // Both sentences are prepared up front, each with its own thresholds; the branches below
    // decide which of them are used.
    DescribeProfitChange(Settings, NumeratorName, Labels, NumeratorValues, NumeratorThresholds, tn);
    DescribeProfitChange(Settings, DenominatorName, Labels, DenominatorValues, DenominatorThresholds, td);
    // Dividing by the absolute value keeps the sign of the movement: a numerator going from -10 to
    // -5 gives +0.5, a rise.
    const long double rN = (curN - prevN) / std::fabs(prevN);
    const long double rD = (curD - prevD) / prevD; // the signed previous value, as the ratio is built
    const long double curRatio = curN / curD;
    const long double prevRatio = prevN / prevD;
    const QString opening = LabelAt(Labels, 0) + RatioName + "比" + LabelAt(Labels, 1);

    if (curRatio > prevRatio) {
        // The assignment replaces earlier text; the branches then append the reasons. For a
        // numerator going from 100 to 120 and a denominator from 100 to 110, the ratio rises from
        // 1 to about 1.09 and the rates are 0.2 and 0.1, so both sentences follow, with the remark
        // that the numerator grew faster.
        Text = opening + up + "的主要原因是：";
        if (curN > prevN && curD == prevD)
            Text += tn;
        else if (curN > prevN && curD > prevD && rN > rD)
            Text += tn + td + NumeratorName + "增长速度快于" + DenominatorName + "的增长速度，致使" + RatioName + up + "。";
        else if (curN > prevN && curD < prevD)
            Text += tn + td;
        else if (curN < prevN && curD < prevD && rN > rD)
            Text += tn + td + NumeratorName + "下降速度慢于" + DenominatorName + "的下降速度，致使" + RatioName + up + "。";
        else if (curN == prevN && curD < prevD)
            Text += NumeratorName + "变化不大。" + td;
    } else if (curRatio < prevRatio) {
        Text = opening + down + "的主要原因是：";
        if (curN < prevN && curD == prevD) {
            Text += tn;
        } else if (curN < prevN && curD < prevD) {
            Text += tn + td;
            // Both rates are negative for positive figures that fall, so the smaller one is the
            // faster fall: 100 to 80 is -0.2, 100 to 90 is -0.1.
            if (rN < rD)
                Text += NumeratorName + "下降速度快于" + DenominatorName + "的下降速度，致使" + RatioName + down + "。";
        } else if (curN < prevN && curD > prevD) {
            Text += tn + td;
        } else if (curN > prevN && curD > prevD && rN < rD) {
            Text += tn + td + NumeratorName + "增加速度慢于" + DenominatorName + "的增长速度，致使" + RatioName + down + "。";
        } else if (curN == prevN && curD > prevD) {
            // An unchanged numerator gets fixed words instead of its prepared sentence, leaving
            // the denominator as the reason.
            Text += NumeratorName + "变化不大。" + td;
        }
    }
}

namespace {

// DescribeItemContributions, and without Sums its lists alone.
void describeItemChanges(const NarrativeSettings &Settings, const QString &TotalName, const TParam &Totals,
                         const TParam &PlusChanges, const TParam &MinusChanges, const QStringList &PlusNames,
                         const QStringList &MinusNames, bool Sums, QString &Text)
{
    const NumberSettings &n = Settings.numbers;
    const long double curTotal = double(Totals.value(0));
    const long double prevTotal = double(Totals.value(1));
    const QString direction = curTotal > prevTotal   ? QStringLiteral("增长")
                              : curTotal < prevTotal ? QStringLiteral("下降")
                                                     : QString();

    // Slots beyond the arrays the caller passed are unused ones.
    const int plusCount = int(std::min<qsizetype>({ContributionSlots, PlusNames.size(), PlusChanges.size()}));
    // The smallest of the three limits keeps every index within both the names and the changes.
    const int minusCount = int(std::min<qsizetype>({ContributionSlots, MinusNames.size(), MinusChanges.size()}));

    QString increases, decreases;
    long double increaseSum = 0, decreaseSum = 0;
    // The verb tells how the item itself moved, while the list it is added to tells the effect on
    // the total. Each entry ends in a comma, which the code that uses the lists must continue from
    // or cut off.
    const auto listRaise = [&](QString &list, long double &sum, const QString &name, long double change) {
        list += CleanItemName(name.trimmed()) + "增加" + AmountText(change, n) + "，";
        sum += std::fabs(change);
    };
    const auto listCut = [&](QString &list, long double &sum, const QString &name, long double change) {
        list += CleanItemName(name.trimmed()) + "减少" + AmountText(std::fabs(change), n) + "，";
        sum += std::fabs(change);
    };
    for (int i = 0; i < plusCount; ++i)
        if (!PlusNames.at(i).isEmpty() && double(PlusChanges.at(i)) > 0)
            listRaise(increases, increaseSum, PlusNames.at(i), double(PlusChanges.at(i)));
    // A fall in a minus item raises the total, so a change of -30 is listed as a decrease of 30
    // among the increases. Changes of exactly zero enter neither list.
    for (int i = 0; i < minusCount; ++i)
        if (!MinusNames.at(i).isEmpty() && double(MinusChanges.at(i)) < 0)
            listCut(increases, increaseSum, MinusNames.at(i), double(MinusChanges.at(i)));
    // The mirror case, here with the minus items first.
    for (int i = 0; i < minusCount; ++i)
        if (!MinusNames.at(i).isEmpty() && double(MinusChanges.at(i)) > 0)
            listRaise(decreases, decreaseSum, MinusNames.at(i), double(MinusChanges.at(i)));
    for (int i = 0; i < plusCount; ++i)
        if (!PlusNames.at(i).isEmpty() && double(PlusChanges.at(i)) < 0)
            listCut(decreases, decreaseSum, PlusNames.at(i), double(PlusChanges.at(i)));

    // This comes before the Sums test, so it holds for both public functions, and it also discards
    // text the caller had already gathered. Past this point direction is never empty.
    if (curTotal == prevTotal) {
        Text.clear();
        return;
    }
    if (!Sums) {
        // Items listed alone: what the lists leave out may take a part of any sum over them.
        QStringList lists;
        // chopped(1) removes the comma after the last entry, since no sum follows it here.
        if (!increases.isEmpty())
            lists << "以下项目的变动使" + TotalName + "增加：" + increases.chopped(1);
        if (!decreases.isEmpty())
            lists << "以下项目的变动使" + TotalName + "减少：" + decreases.chopped(1);
        if (!lists.isEmpty())
            Text += (increases.isEmpty() ? QString() : QStringLiteral("具体来说，")) + lists.join(u'；') + "。";
        return;
    }
    // The trailing comma of the list is kept, because the sum continues the same sentence.
    const QString raisedBy = "以下项目的变动使" + TotalName + "增加：" + increases + "共计增加" + AmountText(increaseSum, n);
    const QString loweredBy = "以下项目的变动使" + TotalName + "减少：" + decreases + "共计减少" + AmountText(decreaseSum, n);
    // The sums add magnitudes, so zero means that side has no items; when both are zero Text stays
    // as it was. With increases of 50 and 30 and a decrease of 20, both lists are written and the
    // offset told is 60.
    if (increaseSum != 0 && decreaseSum == 0) {
        Text += "具体来说，" + raisedBy + "。";
    } else if (increaseSum == 0 && decreaseSum != 0) {
        Text += loweredBy + "。";
    } else if (increaseSum != 0 && decreaseSum != 0) {
        // The direction follows the totals, the amount the item sums; they are not reconciled.
        Text += "具体来说，" + raisedBy + "；" + loweredBy + "。" + "增加项与减少项相抵，使" + TotalName + direction
              + AmountText(std::fabs(increaseSum - decreaseSum), n) + "。";
    }
}

} // namespace

void DescribeItemContributions(const NarrativeSettings &Settings, const QString &TotalName,
                               const QStringList &Labels, const QStringList &Names,
                               const TParam &Totals, const TParam &PlusChanges,
                               const TParam &MinusChanges, const QStringList &PlusNames,
                               const QStringList &MinusNames, QString &Text)
{
    // No period label appears in these sentences, so Labels has no effect on the result.
    Q_UNUSED(Labels);
    Q_UNUSED(Names);
    describeItemChanges(Settings, TotalName, Totals, PlusChanges, MinusChanges, PlusNames, MinusNames, true, Text);
}

void DescribeItemChanges(const NarrativeSettings &Settings, const QString &TotalName, const TParam &Totals,
                         const TParam &PlusChanges, const TParam &MinusChanges, const QStringList &PlusNames,
                         const QStringList &MinusNames, QString &Text)
{
    describeItemChanges(Settings, TotalName, Totals, PlusChanges, MinusChanges, PlusNames, MinusNames, false, Text);
}
