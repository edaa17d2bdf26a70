/*
 * Ranks the members of a group by amount and words how they make up the total, either as largest
 * and smallest contributors, as a list of positive amounts or as a statement on how concentrated
 * the figure is. The three methods share orderBySize and reach names and values through the
 * positions it returns. They read the fields at the time of the call, so the fields must be filled
 * first, and a Total of 0 leaves the text alone.
 */
#include "narrative/composition_builders.h"

#include "narrative/array_point.h"
#include "narrative/narrative_numbers.h"

#include <algorithm>
#include <cmath>

using namespace narrative;

namespace {

// Positions of the members, largest amount first. Only as many values as there are names count,
// and a member without a value counts as 0.
TMaxPoint orderBySize(const QStringList &Names, const TParam &Values, TParam &Used)
{
    // Callers index Used and not Values, because a returned position can lie past the end of a
    // shorter Values.
    Used.clear();
    for (int i = 0; i < Names.size(); ++i)
        Used.append(Values.value(i));
    TArrayPoint picker;
    picker.SetValues(Used);
    picker.SelectAllDescending();
    return picker.TopIndices;
}

} // namespace

TProfferToCorp::TProfferToCorp(const NarrativeSettings &Settings)
    : settings(Settings)
{
}

void TProfferToCorp::Generate(QString &Text)
{
    const int n = int(Names.size());
    if (Total == 0 || n == 0)
        return;
    TParam v;
    const TMaxPoint o = orderBySize(Names, Values, v);
    // k is a rank, 0 for the largest; o turns it into a position in the lists.
    const auto name = [&](int k) { return Names[o[k]]; };
    const auto share = [&](int k) { return RatioToPercentText(v[o[k]] / Total, settings.numbers); };
    const QString whole = CorpName + ItemName + "总额的";
    const QString opening = "从各" + Subject + "对" + CorpName + ItemName + "的贡献来看，贡献最大的是";

    if (n <= 4) {
        QString text = opening + name(0) + "，其" + ItemName + "占" + whole + share(0);
        if (n >= 2)
            text += "。 其次为" + name(1) + "占" + whole + share(1);
        if (n >= 3) {
            // With four members the third largest is skipped: the smallest is named.
            const int last = n - 1;
            text += "。贡献较小的" + Subject + "为" + name(last) + "仅占" + whole + share(last);
        }
        Text = text + "。";
        return;
    }

    // The caps keep every rank used below within the n members.
    const int top = std::min(n, ShareCount(0.2L, n));
    const int bottom = std::min(n, ShareCount(0.1L, n));
    QStringList topNames, topShares, bottomNames, bottomShares;
    for (int k = 0; k < top; ++k) {
        topNames << name(k);
        topShares << share(k);
    }
    // Starts at the smallest member, and names and shares are filled together so that they pair up
    // in the sentence.
    for (int k = n - 1; k >= n - bottom; --k) {
        bottomNames << name(k);
        bottomShares << share(k);
    }
    const QString sep = QStringLiteral("、");
    Text = opening + topNames.join(sep) + "，其" + ItemName + "占" + whole + topShares.join(sep) + "；贡献较小的"
         + Subject + "有" + bottomNames.join(sep) + "，其" + ItemName + "仅占" + whole + bottomShares.join(sep) + "。";
}

void TProfferToCorp::GeneratePositiveList(QString &Text)
{
    if (Total == 0)
        return;
    TParam v;
    const TMaxPoint o = orderBySize(Names, Values, v);
    // Cleared after the total check, so a group without positive amounts ends with an empty text,
    // whereas a missing total keeps the old one.
    Text.clear();
    for (int p : o) {
        if (v[p] <= 0)
            continue;
        Text += Names[p] + "为" + FormatAmount(double(v[p]), settings.numbers) + settings.numbers.moneyUnitLabel + "，占"
              + ItemName + "的" + FormatPercent(double(v[p] / Total * 100), settings.numbers) + "。";
    }
}

TUnitSonComposing::TUnitSonComposing(const NarrativeSettings &Settings)
    : settings(Settings)
{
}

void TUnitSonComposing::Generate(QString &Text)
{
    const int n = int(Names.size());
    if (Total == 0 || n == 0)
        return;
    TParam v;
    const TMaxPoint o = orderBySize(Names, Values, v);
    // The largest amount stands for all: if it is not positive, none is.
    if (!(v[o[0]] > 0))
        return;
    const auto s = [&](int k) { return v[o[k]] / Total; };
    const auto name = [&](int k) { return Names[o[k]]; };
    const QString smallGap = QStringLiteral("表明集团公司各单位的收入差距不大。");
    const QString mainSource = "说明" + name(0) + "是" + CorpName + ItemName + "的主要来源。";
    const QString mainSources = "说明" + CorpName + ItemName + "主要依靠";

    // The gap test is strict; the share tests include their bound.
    if (n == 1) {
        Text = "说明" + Names[0] + "是" + CorpName + ItemName + "的主要来源。";
    } else if (n == 2) {
        // Shares of 0.55 and 0.45 differ by 0.1 and count as a small gap; 0.7 and 0.3 differ by
        // 0.4 and make the first the main source.
        if (std::fabs(s(0) - s(1)) < 0.2L)
            Text = smallGap;
        else if (s(0) >= 0.4L || v[o[1]] <= 0)
            Text = mainSource;
        else
            Text = mainSources + Names[0] + "和" + Names[1] + "。";
    } else if (n == 3) {
        // Shares of 0.38, 0.34 and 0.10 have a gap of 0.28, a leader below 0.4 and a leading pair
        // of 0.72, so two sources are named.
        if (std::fabs(s(0) - s(2)) < 0.2L)
            Text = smallGap;
        else if (s(0) >= 0.4L || v[o[1]] <= 0)
            Text = mainSource;
        else if (s(0) + s(1) >= 0.5L)
            Text = mainSources + name(0) + "和" + name(1) + "。";
    } else {
        // From four members on, no share test applies: after the gap test, the leading members
        // with positive amounts are named, three at most.
        if (std::fabs(s(0) - s(n - 1)) < 0.2L)
            Text = smallGap;
        else if (v[o[2]] > 0)
            Text = mainSources + name(0) + "、" + name(1) + "和" + name(2) + "。";
        else if (v[o[1]] > 0)
            Text = mainSources + name(0) + "、" + name(1) + "。";
        else
            Text = mainSources + name(0) + "。";
    }
}
