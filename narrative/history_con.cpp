/*
 * Tells in Chinese how a figure moved from a prior to a current value. The signs of the two values
 * choose the kind of sentence, and for values of equal sign the relative change chooses its
 * strength. The Describe methods store the change in Rise before any wording is built; percent,
 * points and multiple read it from there, and several Say methods also read LossText. A Say method
 * called on its own therefore tells the change stored last.
 */
#include "narrative/history_con.h"

#include "narrative/narrative_numbers.h"
#include "analysis/delphi_format.h"

#include <cmath>

using namespace narrative;

// Dividing by the absolute prior value keeps the sign in line with the direction even for negative
// figures: from -100 to -60 gives 40 / 100 = 0.4, a rise. A prior value of zero yields 1 to avoid
// the division; Describe words that case without weighing the rate.
long double THistory::Rate(long double Current, long double Prior)
{
    if (Prior == 0)
        return 1;
    return (Current - Prior) / std::fabs(Prior);
}

// Tokens are matched exactly, including case and spacing; any other token gives a null string.
QString THistory::ValueText(const QString &Token, long double Value) const
{
    if (Token == QStringLiteral("X"))
        return FloatToStrGeneral(Value);
    if (Token == QStringLiteral("ABS(X)"))
        return FloatToStrGeneral(std::fabs(Value));
    return QString();
}

// Formats the stored Rise, so the rate has to be set before this is called.
QString THistory::RateText(const QString &Token) const
{
    if (Token == QStringLiteral("RISE"))
        return FloatToStrGeneral(Rise);
    if (Token == QStringLiteral("ABS(RISE)"))
        return FloatToStrGeneral(std::fabs(Rise));
    if (Token == QStringLiteral("RISE*100"))
        return FloatToStrGeneral(Rise * 100);
    if (Token == QStringLiteral("ABS(RISE)*100"))
        return FloatToStrGeneral(std::fabs(Rise) * 100);
    return QString();
}

THistoryCon1::THistoryCon1(const NarrativeSettings &Settings)
    : settings(Settings)
{
}

QString THistoryCon1::amount(long double Value) const
{
    return AmountText(Value, settings.numbers);
}

// The sign is dropped because the verb in front of the amount already says whether the figure rose
// or fell. This holds for points and multiple too.
QString THistoryCon1::percent() const
{
    return PercentText(std::fabs(Rise) * 100, settings.numbers);
}

QString THistoryCon1::points() const
{
    return NumberText(std::fabs(Rise) * 100, settings.numbers);
}

// Not scaled by 100: from 100 to 350 Rise is 2.5, and that is the number put before 倍.
QString THistoryCon1::multiple() const
{
    return NumberText(std::fabs(Rise), settings.numbers);
}

// Ends in a comma, so each caller has to go on with the verdict. Both amounts keep their sign
// here.
QString THistoryCon1::opening() const
{
    return Subject + CurPeriodText + ItemName + "为" + amount(CurValue) + "，" + "与" + PriorPeriodText + "的"
         + amount(PriorValue) + "相比，";
}

void THistoryCon1::SayLargeRise(QString &Text) { Text = opening() + "有较大幅度增长，" + "增长了" + percent() + "。"; }
void THistoryCon1::SayRise(QString &Text) { Text = opening() + "有所增长，" + "增长了" + percent() + "。"; }
void THistoryCon1::SayMultipleRise(QString &Text) { Text = opening() + "成倍增长，" + "增长了" + multiple() + "倍。"; }
void THistoryCon1::SayMultipleFall(QString &Text) { Text = opening() + "成倍下降，" + "降低了" + multiple() + "倍。"; }
void THistoryCon1::SayLargeFall(QString &Text) { Text = opening() + "有较大幅度的下降，" + "下降率为" + percent() + "。"; }
void THistoryCon1::SayFall(QString &Text) { Text = opening() + "有所下降，" + "降低了" + percent() + "。"; }
void THistoryCon1::SaySmallChange(QString &Text) { Text = opening() + "变化不大，变化了" + points() + "个百分点。"; }

// LossText stands between the opening and the verdict. For a loss figure the sentence speaks of
// the loss shrinking; otherwise LossText is empty and the same words describe the item itself. The
// other reduction and increase methods work the same way.
void THistoryCon1::SayLargeReduction(QString &Text)
{
    Text = opening() + LossText + "有较大幅度的减少，减少了" + points() + "个百分点。";
}

void THistoryCon1::SayReduction(QString &Text)
{
    Text = opening() + LossText + "有所减少，减少了" + points() + "个百分点。";
}

void THistoryCon1::SayMultipleReduction(QString &Text)
{
    Text = opening() + LossText + "成倍减少，减少了" + multiple() + "倍。";
}

void THistoryCon1::SayMultipleIncrease(QString &Text)
{
    Text = opening() + LossText + "成倍增加，增加了" + multiple() + "倍。";
}

void THistoryCon1::SayLargeIncrease(QString &Text)
{
    Text = opening() + LossText + "有较大幅度增加，增加了" + points() + "个百分点。";
}

void THistoryCon1::SayIncrease(QString &Text)
{
    Text = opening() + LossText + "有所增加，增加了" + points() + "个百分点。";
}

void THistoryCon1::SaySmallVariation(QString &Text) { Text = opening() + "变化不大，变化幅度为" + points() + "个百分点。"; }
void THistoryCon1::SayNoChange(QString &Text) { Text = opening() + "没有变化。"; }

void THistoryCon1::SayRiseFromZero(QString &Text)
{
    Text = Subject + PriorPeriodText + ItemName + "为零，" + CurPeriodText + "有所增长，" + "增长到" + amount(CurValue) + "。";
}

void THistoryCon1::SayFallFromZero(QString &Text)
{
    // The current value appears twice: signed as the level reached, then absolute as the size of
    // the drop. Both have the same magnitude because the start was zero.
    Text = Subject + PriorPeriodText + "的" + ItemName + "为零，" + CurPeriodText + "的" + ItemName + "为"
         + amount(CurValue) + "，" + "与" + PriorPeriodText + "相比有所下降，" + "下降了"
         + amount(std::fabs(CurValue)) + "。";
}

void THistoryCon1::Describe(QString &Text)
{
    // Rise and LossText are set before the threshold check, so they are up to date even when no
    // sentence is written.
    Rise = Rate(CurValue, PriorValue);
    LossText = LossFlag ? QStringLiteral("亏损") : QString();
    // Any other number of thresholds leaves Text as the caller passed it.
    if (Thresholds.size() != 4)
        return;
    // The tests expect descending bounds, two above zero and two below. With 0.3, 0.1, -0.1 and
    // -0.3 and a prior value of 100, a current 120 is a rise, 105 a small change, 85 a fall and 60
    // a large fall.
    const long double t1 = Thresholds[0], t2 = Thresholds[1], t3 = Thresholds[2], t4 = Thresholds[3];
    const long double cur = CurValue, prev = PriorValue;

    if (cur > 0 && prev > 0) {
        // ValueOne is the large-rise bound here and is tested first.
        if (Rise >= 1)
            SayMultipleRise(Text);
        else if (Rise >= t1)
            SayLargeRise(Text);
        else if (Rise >= t2)
            SayRise(Text);
        else if (Rise == 0)
            SayNoChange(Text);
        else if (Rise >= t3)
            SaySmallChange(Text);
        else if (Rise >= t4)
            SayFall(Text);
        else if (Rise >= -1)
            SayLargeFall(Text);
        else
            SayMultipleFall(Text);
    } else if (cur > 0 && prev == 0) {
        SayRiseFromZero(Text);
    } else if (cur > 0 && prev < 0) {
        // With LossFlag set, crossing zero upwards is told as a loss turned into profit; other
        // figures state the increase, so -30 to 50 gives 80.
        if (LossFlag)
            Text = Subject + PriorPeriodText + ItemName + "为" + amount(prev) + "，本期扭亏增盈，盈利" + amount(cur) + "。";
        else
            Text = Subject + CurPeriodText + ItemName + "为" + amount(cur) + "，与上期相比增加" + amount(cur - prev) + "。";
    } else if (cur == 0 && prev > 0) {
        Text = Subject + PriorPeriodText + ItemName + "为" + amount(prev) + "，本期为零。";
    } else if (cur == 0 && prev == 0) {
        Text = Subject + CurPeriodText + "和" + PriorPeriodText + ItemName + "均为零。";
    } else if (cur == 0) { // prev < 0
        if (LossFlag)
            Text = Subject + PriorPeriodText + ItemName + "为" + amount(prev) + "，本期实现了盈亏平衡。";
        else
            Text = Subject + PriorPeriodText + ItemName + "为" + amount(prev) + "，本期为零。";
    } else if (prev == 0) { // cur < 0
        SayFallFromZero(Text);
    } else if (prev > 0) { // cur < 0
        // For a loss figure the bound -2 is the point where the loss equals the earlier profit.
        // From 100 to -80 Rise is -1.8, an ordinary loss; from 100 to -150 it is -2.5, a large
        // one.
        if (!LossFlag)
            Text = Subject + ItemName + "本期出现下降，与上期相比下降" + amount(std::fabs(cur - prev)) + "。";
        else if (Rise >= -2)
            Text = Subject + ItemName + "本期出现亏损，亏损" + amount(std::fabs(cur)) + "。";
        else
            Text = Subject + ItemName + "本期出现较大幅度亏损，亏损" + amount(std::fabs(cur)) + "。";
    } else {
        // Two negative values: each window is bounded on both sides; a rise of a negative profit
        // is a shrinking loss.
        using Say = void (THistoryCon1::*)(QString &);
        // Pairs each range of Rise with two wordings, since the same movement reads in opposite
        // ways. From -100 to -80 Rise is 0.2: a loss shrinks, while any other figure increases.
        struct Window {
            bool holds;
            Say loss;
            Say other;
        };
        // Each lower bound is inclusive and each upper bound exclusive, so a Rise equal to a
        // threshold belongs to the window above it. Equal values fall into the small variation
        // window; there is no separate sentence for them here.
        const Window windows[] = {
            {Rise >= 1, &THistoryCon1::SayMultipleReduction, &THistoryCon1::SayMultipleIncrease},
            {Rise >= t1 && Rise < 1, &THistoryCon1::SayLargeReduction, &THistoryCon1::SayLargeIncrease},
            {Rise >= t2 && Rise < t1, &THistoryCon1::SayReduction, &THistoryCon1::SayIncrease},
            {Rise >= t3 && Rise < t2, &THistoryCon1::SaySmallVariation, &THistoryCon1::SaySmallVariation},
            {Rise >= t4 && Rise < t3, &THistoryCon1::SayIncrease, &THistoryCon1::SayReduction},
            {Rise >= -1 && Rise < t4, &THistoryCon1::SayLargeIncrease, &THistoryCon1::SayLargeReduction},
            {Rise < -1, &THistoryCon1::SayMultipleIncrease, &THistoryCon1::SayMultipleReduction},
        };
        // The first window that holds writes the sentence through its member pointer, and LossFlag
        // selects the column.
        for (const Window &w : windows) {
            if (w.holds) {
                (this->*(LossFlag ? w.loss : w.other))(Text);
                break;
            }
        }
    }
}

// Equal values leave Text untouched, unlike DescribeRatioChange, which clears it first.
void THistoryCon1::DescribePointsChange(QString &Text)
{
    Rise = Rate(CurValue, PriorValue);
    if (Rise > 0)
        Text = Subject + ItemName + "增长了" + points() + "个百分点。";
    else if (Rise < 0)
        Text = Subject + ItemName + "减少了" + points() + "个百分点。";
}

void THistoryCon1::DescribeRatioChange(QString &Text)
{
    Text.clear();
    // Here Rise is the plain difference of two ratios, not the relative change: from 0.23 to 0.25
    // it is 0.02 and is told as 2.00 points.
    Rise = CurValue - PriorValue;
    // The fixed pattern gives two decimals whatever the number settings say.
    const QString pattern = QStringLiteral("#,##0.00");
    const QString cur = FormatFloat(pattern, CurValue * 100);
    const QString prev = FormatFloat(pattern, PriorValue * 100);
    // Two zero ratios match no branch and leave the text empty.
    if (Rise > 0)
        Text = Subject + CurPeriodText + ItemName + "为" + cur + "%，与" + PriorPeriodText + "的" + prev
             + "% 相比有所增长，增长" + FormatFloat(pattern, Rise * 100) + "个百分点。";
    else if (Rise < 0)
        Text = Subject + CurPeriodText + ItemName + "为" + cur + "%，与" + PriorPeriodText + "的" + prev
             + "% 相比有所下降，下降" + FormatFloat(pattern, std::fabs(Rise) * 100) + "个百分点。";
    else if (CurValue != 0)
        Text = Subject + CurPeriodText + ItemName + "与" + PriorPeriodText + "比没有变化。";
}
