/*
 * Ranks the current values and writes one clause per ranked item into Text, replacing what it
 * held. Values, totals and names must be set before Generate is called.
 */
#include "detail/composition_builder.h"

#include "narrative/array_point.h"
#include "narrative/narrative_numbers.h"

void TGouChen::Generate(QString &Text) const
{
    // Guards the division by CurrentTotal below.
    if (CurrentTotal == 0)
        return;
    TArrayPoint ranking;
    ranking.SetValues(CurrentValues);
    ranking.SelectAllDescending();
    Text = QStringLiteral("在") + WholeName + QStringLiteral("中，");
    const int count = int(ranking.TopIndices.size());
    for (int i = 0; i < count; ++i) {
        // k is the item's original position, shared by the values of both periods and the names.
        const int k = ranking.TopIndices.at(i);
        const long double current = CurrentValues.value(k);
        const QString head = Names.value(k) + QStringLiteral("为") + narrative::AmountText(current, m_numbers) +
                             QStringLiteral("，占") + WholeName + QStringLiteral("的比例为");
        // A share of a zero previous total cannot be worked out: the text is given up.
        if (PreviousTotal == 0) {
            Text.clear();
            continue;
        }
        const long double share = current / CurrentTotal;
        // The change is a difference of shares: 120 of 200 now and 110 of 200 before give 0.60 -
        // 0.55 = 0.05, a rise of 5 points.
        const long double moved = share - PreviousValues.value(k) / PreviousTotal;
        if (moved > 0)
            Text += head + FormatAbsRatioPercent(share, m_numbers) + QStringLiteral("，占比上升") +
                    FormatRatioPoints(moved, m_numbers);
        else if (moved < 0)
            Text += head + FormatRatioPercent(share, m_numbers) + QStringLiteral("，占比下降") +
                    FormatRatioPoints(-moved, m_numbers);
        else
            Text += head + FormatAbsRatioPercent(share, m_numbers);
        if (!Text.isEmpty())
            Text += i == count - 1 ? QStringLiteral("。") : QStringLiteral("；");
    }
}
