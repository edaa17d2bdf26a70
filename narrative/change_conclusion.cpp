/*
 * Turns two periods of values into growth rates, sorts the names into bands by four thresholds and
 * joins the bands into one sentence. Generate recomputes the rates and reorders the threshold
 * field before it reads either, so a caller fills the fields first and then makes that single
 * call. Values and rates are matched to names by position.
 */
#include "narrative/change_conclusion.h"

#include "narrative/array_point.h"

#include <cmath>
#include <utility>

void TChangeConclusion::ComputeGrowthRates()
{
    GrowthRates.clear();
    for (int i = 0; i < Names.size(); ++i) {
        const long double prev = PreviousValues.value(i);
        // Dividing by the magnitude keeps the direction of the change for a negative base: -100 to
        // -50 gives 0.5, a rise.
        GrowthRates.append(prev != 0 ? (CurrentValues.value(i) - prev) / std::fabs(prev) : 0.0L);
    }
}

void TChangeConclusion::SortDescending(TParam &List)
{
    for (int i = 0; i < List.size(); ++i)
        for (int j = i + 1; j < List.size(); ++j)
            if (List[j] > List[i])
                std::swap(List[i], List[j]);
}

void TChangeConclusion::Generate(QString &Text)
{
    ComputeGrowthRates();
    SortDescending(Thresholds);
    if (Thresholds.size() < 4)
        return;
    const long double t0 = Thresholds[0], t1 = Thresholds[1], t2 = Thresholds[2], t3 = Thresholds[3];

    enum Band { A, B, C, D, E };
    QStringList bands[5];
    // A rate on a threshold joins the band above it: with 0.3, 0.1, -0.1 and -0.3, a rate of 0.1
    // is B and -0.3 is D.
    const auto bandOf = [&](long double r) {
        if (r >= t0)
            return A;
        if (r >= t1)
            return B;
        if (r >= t2)
            return C;
        if (r >= t3)
            return D;
        return E;
    };

    const int n = int(Names.size());
    if (n <= 5) {
        for (int i = 0; i < n; ++i) {
            const Band band = bandOf(GrowthRates[i]);
            // Items without a previous value (rate 0) stay out of the stable band.
            if (band == C && GrowthRates[i] == 0)
                continue;
            bands[band].append(Names[i]);
        }
    } else {
        // Longer lists name just the picked positions, which index rates and names alike.
        TArrayPoint picker;
        picker.SetValues(GrowthRates);
        picker.SetTopRatio(TopRatio);
        picker.SetBottomRatio(BottomRatio);
        picker.Select();
        for (int p : std::as_const(picker.TopIndices))
            bands[bandOf(GrowthRates[p])].append(Names[p]);
        for (int p : std::as_const(picker.BottomIndices))
            bands[bandOf(GrowthRates[p])].append(Names[p]);
    }

    static const char *const closings[5] = {"增长突出。", "有所增长。", "基本保持平稳。", "有所下降。", "显著下降。"};
    QString sentence;
    // Rises come first, then the strongest falls; the stable band closes the sentence.
    for (Band band : {A, B, E, D, C})
        if (!bands[band].isEmpty())
            sentence += bands[band].join(QStringLiteral("、")) + QString::fromUtf8(closings[band]);
    Text = sentence.isEmpty() ? QString() : QString("从各" + Subject + "的增长率可以看出:" + sentence);
}
