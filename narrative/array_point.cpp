/*
 * Ranks a list of numbers by repeated search for the extreme value and hands back positions, not
 * values. SetValues and the two ratios have to be set before Select, which looks at the count and
 * the signs and then asks TopN and BottomN for as many positions as the case needs. Those two work
 * on a scratch copy, so Values keeps its order and content.
 */
#include "narrative/narrative_numbers.h"
#include "narrative/array_point.h"

#include <algorithm>
#include <cmath>

namespace {

// A taken value is pushed out of reach of every later pick.
constexpr long double TakenHigh = 1e100L;

} // namespace

void TArrayPoint::SetValues(const TParam &NewValues)
{
    Values = NewValues;
    Count = int(Values.size());
}

void TArrayPoint::SetTopRatio(long double Ratio)
{
    TopRatio = Ratio;
}

void TArrayPoint::SetBottomRatio(long double Ratio)
{
    BottomRatio = Ratio;
}

// Each round takes the largest remaining value and overwrites it in the copy. The strict
// comparison keeps the lower position on a tie: 4, 9, 9 with N = 2 gives positions 1 and 2.
TMaxPoint TArrayPoint::TopN(int N) const
{
    TMaxPoint result;
    TParam scratch = Values;
    const int n = std::min(N, Count);
    for (int k = 0; k < n; ++k) {
        int candidate = 0;
        for (int i = 1; i < Count; ++i)
            if (scratch[i] > scratch[candidate])
                candidate = i;
        result.append(candidate);
        scratch[candidate] = -TakenHigh;
    }
    return result;
}

TMaxPoint TArrayPoint::BottomN(int N) const
{
    TMaxPoint result;
    TParam scratch = Values;
    const int n = std::min(N, Count);
    for (int k = 0; k < n; ++k) {
        int candidate = 0;
        for (int i = 1; i < Count; ++i)
            if (scratch[i] < scratch[candidate])
                candidate = i;
        result.append(candidate);
        scratch[candidate] = TakenHigh;
    }
    return result;
}

int TArrayPoint::SignClass(const TParam &List, int Count)
{
    const int n = std::min<int>(Count, int(List.size()));
    if (n <= 0)
        return 1;
    // Values of one sign build both sums through the same steps, so they match exactly; 5 and −2
    // give 7 against 3 and count as mixed.
    long double sumOfAbs = 0, sum = 0;
    for (int i = 0; i < n; ++i) {
        sumOfAbs += std::fabs(List[i]);
        sum += List[i];
    }
    if (sumOfAbs != std::fabs(sum))
        return 0;
    return List[0] >= 0 ? 1 : -1;
}

int TArrayPoint::CountNonNegative(const TParam &List, int Count)
{
    const int n = std::min<int>(Count, int(List.size()));
    return int(std::count_if(List.begin(), List.begin() + std::max(n, 0), [](long double v) { return v >= 0; }));
}

int TArrayPoint::CountNegative(const TParam &List, int Count)
{
    const int n = std::min<int>(Count, int(List.size()));
    return int(std::count_if(List.begin(), List.begin() + std::max(n, 0), [](long double v) { return v < 0; }));
}

long double TArrayPoint::SumValues(const TParam &List, int Count)
{
    const int n = std::min<int>(Count, int(List.size()));
    long double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += List[i];
    return sum;
}

void TArrayPoint::Select()
{
    if (Count <= 5) {
        TopIndices = TopN(Count);
        return;
    }
    switch (SignClass(Values, Count)) {
    case 0:
        // Capping each pick by the count of its sign keeps negative values out of the top list and
        // the others out of the bottom list.
        TopIndices = TopN(std::min(3, CountNonNegative(Values, Count)));
        BottomIndices = BottomN(std::min(3, CountNegative(Values, Count)));
        break;
    case 1:
        if (Count <= 9) {
            TopIndices = TopN(3);
            BottomIndices = BottomN(2);
        } else {
            // Ten values with ratios 0.3 and 0.2 name three at the top and two at the bottom.
            TopIndices = TopN(narrative::RoundHalfEven(Count * TopRatio));
            BottomIndices = BottomN(narrative::RoundHalfEven(Count * BottomRatio));
        }
        break;
    default:
        BottomIndices = BottomN(narrative::RoundHalfEven(Count * BottomRatio));
        break;
    }
}

void TArrayPoint::SelectAllDescending()
{
    TopIndices = TopN(Count);
}

void TArrayPoint::SplitBySign()
{
    TopIndices = TopN(CountNonNegative(Values, Count));
    BottomIndices = BottomN(CountNegative(Values, Count));
}
