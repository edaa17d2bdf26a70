/*
 * Writes the Chinese text that tells how the parts of a subject grew or fell between two periods.
 * Generate works out the growth rates, lets a TArrayPoint pick the leading and trailing parts, and
 * chooses the wording by the number of parts: up to 5 get a sentence each, while 6 to 10 and more
 * than 10 are summed up by the signs of their figures. Sentences on single parts come from one
 * History object, filled anew for each part. Names, CurrentValues and PreviousValues are matched
 * by index.
 */
#include "narrative/narrative_numbers.h"
#include "narrative/add_change_del.h"

#include "narrative/array_point.h"

#include <cmath>

namespace {

const QString Sep = QStringLiteral("、");

} // namespace

TAddChangeDel::TAddChangeDel(const NarrativeSettings &Settings)
    : History(Settings)
    , settings(Settings)
{
}

void TAddChangeDel::ComputeGrowthRates()
{
    GrowthRates.clear();
    for (int i = 0; i < Names.size(); ++i) {
        // value() gives 0 where a list is shorter than Names, and a previous value of 0 gives the
        // rate 0 instead of a division by zero. Dividing by the absolute value keeps the direction
        // of the change: -100 to -50 is +0.5, where dividing by -100 would give -0.5.
        const long double prev = PreviousValues.value(i);
        GrowthRates.append(prev != 0 ? (CurrentValues.value(i) - prev) / std::fabs(prev) : 0.0L);
    }
}

void TAddChangeDel::prepareHistory(int Part, const QString &PartSubject)
{
    // History is shared by all parts, so the figures must be set again before each description; a
    // skipped one would still belong to the part before.
    History.SetSubject(PartSubject);
    History.SetItemName(ItemName);
    History.SetCurValue(CurrentValues.value(Part));
    History.SetPriorValue(PreviousValues.value(Part));
    History.SetCurPeriodText(CurrentLabel);
    History.SetPriorPeriodText(PreviousLabel);
    History.SetLossFlag(LossFlag);
    // A part without a full row of thresholds gets no comparison sentence.
    const TParam row = Thresholds.value(Part);
    History.SetThresholds(row.size() >= 4 ? row.mid(0, 4) : row);
}

QString TAddChangeDel::comparison(int Part, bool CleanName)
{
    prepareHistory(Part, CleanName ? CleanItemName(Names[Part]) : Names[Part]);
    QString text;
    History.Describe(text);
    return text;
}

QString TAddChangeDel::pointsChange(int Part)
{
    prepareHistory(Part, Names[Part]);
    QString text;
    History.DescribePointsChange(text);
    return text;
}

QString TAddChangeDel::rateText(int Part) const
{
    return FormatAbsRatioPercent(GrowthRates[Part], settings.numbers);
}

void TAddChangeDel::Generate(int Mode, int Option, QString &Text)
{
    // Has to come first: the picker and the sign test both read GrowthRates.
    ComputeGrowthRates();
    const int n = int(Names.size());
    TArrayPoint picker;
    picker.SetValues(GrowthRates);
    picker.SetTopRatio(TopRatio);
    picker.SetBottomRatio(BottomRatio);
    picker.Select();
    // Copies, so later calls on the picker do not change them.
    const TMaxPoint top = picker.TopIndices;
    const TMaxPoint bottom = picker.BottomIndices;

    const QString h0 = "从各" + Subject + "情况来看，" + CurrentLabel + "各" + Subject + ItemName;
    const auto names = [&](const TMaxPoint &parts) {
        QStringList list;
        for (int p : parts)
            list << Names[p];
        return list.join(Sep);
    };
    const auto rates = [&](const TMaxPoint &parts) {
        QStringList list;
        for (int p : parts)
            list << rateText(p);
        return list.join(Sep);
    };
    const auto comparisons = [&](const TMaxPoint &parts, bool clean = false) {
        QString text;
        for (int p : parts)
            text += comparison(p, clean);
        return text;
    };

    // Mode is read only in this branch; larger numbers of parts are worded without it.
    if (n <= 5) {
        QString text;
        if (Mode == 2) {
            text = QStringLiteral("主要是因为：");
            for (int p = 0; p < n; ++p)
                text += pointsChange(p);
        } else {
            text = Mode == 1 ? QStringLiteral("其主要原因是：") : QString("从各" + Subject + "来看：");
            for (int p = 0; p < n; ++p)
                text += comparison(p);
        }
        Text = text;
        return;
    }

    const int rateClass = TArrayPoint::SignClass(GrowthRates, n);
    if (n <= 10) {
        // When the picker yields too few parts for this sentence, Text stays as the caller passed
        // it.
        if (rateClass == 1) {
            // Select names three fast and two slow parts of six to ten growing ones (ten only
            // while TopRatio stays 0.3).
            if (top.size() < 3 || bottom.isEmpty())
                return;
            const QString fast = Names[top[0]] + "," + Names[top[1]] + "," + Names[top[2]];
            Text = h0 + "均有不同程度的增长，其中" + fast + " 增长最快，其" + ItemName + "分别比" + PreviousLabel
                 + "期增长了" + rateText(top[0]) + "、" + rateText(top[1]) + "和" + rateText(top[2])
                 + "。增长幅度最小的是" + Names[bottom[0]] + "，其" + ItemName + "的增长" + rateText(bottom[0]) + "。";
        } else if (rateClass == 0) {
            // 分别 (respectively) needs several parts, so a single falling one gets the wording
            // without it.
            const QString fallWord = bottom.size() == 1 ? QStringLiteral("有所下降，下降：") : QStringLiteral("有所下降，分别下降：");
            Text = h0 + "有增有减，其中:" + comparisons(top) + "而" + names(bottom) + "的" + ItemName + fallWord
                 + rates(bottom) + "。";
        } else {
            picker.SplitBySign();
            // The three steepest falls, or as many as there are.
            const TMaxPoint steepest = picker.BottomIndices.mid(0, 3);
            Text = h0 + "均在下降，其中:" + comparisons(steepest);
        }
        return;
    }

    // Above 10 parts the signs of the current values decide first, and the rates count only in
    // case 1.
    switch (TArrayPoint::SignClass(CurrentValues.mid(0, n), n)) {
    case 1:
        if (rateClass == 1) {
            picker.SelectAllDescending();
            const TMaxPoint order = picker.TopIndices;
            // For 12 parts and a TopRatio of 0.3, 3.6 rounds to 4 fast parts. The min keeps a
            // ratio above 1 from reaching past the end of order.
            const int a = std::min(n, narrative::RoundHalfEven(n * TopRatio));
            const int b = std::min(n, narrative::RoundHalfEven(n * BottomRatio));
            const TMaxPoint fast = order.mid(0, a);
            TMaxPoint slow;
            // Runs backwards, so the slowest part is named first: 12 parts with b = 2 take
            // order[11], then order[10].
            for (int k = n - 1; k >= n - b; --k)
                slow << order[k];
            // Option is read only here: 1 and 2 add comparison sentences, 2 with an opening about
            // the main reason, and other values list the rates.
            if (Option == 1)
                Text = h0 + "均有不同程度的增长,其中增长较快的有:" + names(fast) + comparisons(fast) + "；增长较慢的有："
                     + names(slow) + comparisons(slow);
            else if (Option == 2)
                Text = "主要原因是，" + CurrentLabel + "各" + Subject + ItemName + "均有不同程度的增长,其中增长较快的有:"
                     + names(fast) + "，" + comparisons(fast) + "；增长较慢的有：" + names(slow) + "，" + comparisons(slow);
            else
                Text = h0 + "均有不同程度的增长,其中增长较快的有:" + names(fast) + "，分别增长" + rates(fast)
                     + "；增长较慢的有：" + names(slow) + "，分别增长" + rates(slow) + "。";
        } else if (rateClass == 0) {
            Text += h0 + "有增有减，其中:" + names(top) + "有所增长，分别增长" + rates(top) + "；而" + names(bottom)
                  + "有所下降，分别下降：" + rates(bottom) + "。";
        } else {
            Text = h0 + "均在下降，其中:" + names(bottom) + "下降较大，分别下降" + rates(bottom) + "。";
        }
        break;
    case 0:
        // The growing parts' names are cleaned of brackets and numbering; the falling ones not.
        Text = h0 + "增长的有：" + comparisons(top, true) + "而" + "下降的有：" + comparisons(bottom);
        break;
    default:
        Text = h0 + "全部下降，其中下降较快的有：" + comparisons(bottom);
        break;
    }
}
