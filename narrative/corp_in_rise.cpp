/*
 * Explains a group's change through its members: Generate derives each member's difference and
 * share, lets TArrayPoint pick the leading risers and fallers, and words one of three sentences by
 * the signs. The setters must run first, since Generate works from the stored fields and refills
 * Differences and ChangeShares on every call. Names, values, differences and shares are parallel
 * lists joined by member index.
 */
#include "narrative/corp_in_rise.h"

#include "narrative/array_point.h"
#include "narrative/narrative_numbers.h"

#include <cmath>

using namespace narrative;

TCorpInRise::TCorpInRise(const NarrativeSettings &Settings)
    : settings(Settings)
{
}

QString TCorpInRise::GetItemName() const
{
    return CleanItemName(ItemName);
}

void TCorpInRise::Generate(QString &Text)
{
    // Names sets the member count; a value list shorter than it counts as zero for the members it
    // lacks.
    const int n = int(Names.size());
    Differences.clear();
    ChangeShares.clear();
    for (int i = 0; i < n; ++i)
        Differences.append(CurrentValues.value(i) - PreviousValues.value(i));
    const long double change = CurrentTotal - PreviousTotal;
    // Differences of 30 and 10 in a group change of 40 give 0.75 and 0.25. The totals are set
    // separately, not summed from the members, so the shares need not add up to 1.
    for (int i = 0; i < n; ++i)
        ChangeShares.append(CurrentTotal == 0 || change == 0 ? 0.0L : Differences[i] / change);
    if (n == 0)
        return;

    TArrayPoint picker;
    picker.SetValues(Differences);
    picker.SplitBySign();
    const TMaxPoint up = picker.TopIndices;
    const TMaxPoint down = picker.BottomIndices;
    const QString it = CleanItemName(ItemName);
    const NumberSettings &num = settings.numbers;
    const auto share = [&](int p) { return FormatAbsRatioPercent(ChangeShares[p], num); };

    switch (TArrayPoint::SignClass(Differences, n)) {
    case 1: {
        // A single rising member leaves Text as it came, whereas a single falling one clears it.
        if (n == 1 || up.isEmpty())
            return;
        const QString part = ItemCaption + "增长额占" + CorpName + it + "增加额的";
        QString text = "从增长情况来看，" + CorpName + "各" + Subject + "收入普遍提高，增长最快的是" + Names[up[0]]
                     + (n == 2 ? QStringLiteral("，其") : QStringLiteral(" ，其")) + part + share(up[0]) + "。";
        if (up.size() >= 2)
            text += "其次为" + Names[up[1]] + "， 其" + part + share(up[1]) + "。";
        if (n >= 3 && up.size() >= 3)
            text += "增长较少的" + Subject + "是" + Names[up[2]] + " ，其" + part + share(up[2]) + "。";
        Text = text;
        break;
    }
    case -1: {
        if (n == 1) {
            Text.clear();
            return;
        }
        const QString part = ItemCaption + "占" + CorpName + it + "总减少的";
        QString text = "从发展情况来看，" + CorpName + "各" + Subject + "收入普遍下降，下降最严重的是" + Names[down[0]]
                     + "，其减少的" + part + share(down[0]) + "。";
        if (down.size() >= 2)
            text += "其次为" + Names[down[1]] + "， 其减少的" + part + share(down[1]) + "。";
        Text = text;
        break;
    }
    default: {
        const QString sep = QStringLiteral("、");
        QStringList upNames, upAmounts, downNames, downAmounts;
        for (int p : up) {
            // Members without change are not named as risers: of the differences 50, 0 and −20,
            // only the 50 is listed here.
            if (Differences[p] == 0)
                continue;
            upNames << Names[p];
            upAmounts << AmountText(Differences[p], num);
        }
        for (int p : down) {
            downNames << Names[p];
            // The wording already says the figure fell, so the amount is given without its sign.
            downAmounts << AmountText(std::fabs(Differences[p]), num);
        }
        // "分别" only where several members are named.
        const auto each = [](const QStringList &list) {
            return list.size() == 1 ? QStringLiteral("，使") : QStringLiteral("，分别使");
        };
        Text = "从发展情况看，使" + CorpName + it + "上升的" + Subject + "有:" + upNames.join(sep) + each(upNames)
             + CorpName + it + "增长" + upAmounts.join(sep) + ";" + "使" + CorpName + it + "减少的" + Subject + "有:"
             + downNames.join(sep) + each(downNames) + CorpName + it + "下降" + downAmounts.join(sep) + "。";
        break;
    }
    }
}
