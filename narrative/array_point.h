#pragma once

// Picks from one list of numbers the positions a sentence names: the largest ones and the
// smallest ones. How many it names follows from the number of values, their signs and two ratios.

#include "analysis/number_format.h"

#include <QList>

// Positions (0-based) in a value list, largest (or smallest) first.
using TMaxPoint = QList<int>;

class TArrayPoint {
public:
    virtual ~TArrayPoint() = default;

    // Copies the values; later changes to the caller's list do not reach the object.
    virtual void SetValues(const TParam &NewValues);
    // Shares of Count named among the largest and the smallest values (callers pass 0.3 and 0.2).
    virtual void SetTopRatio(long double Ratio);
    virtual void SetBottomRatio(long double Ratio);

    // Up to five values: all of them, largest first (BottomIndices untouched). Six or more: the
    // three largest non-negative and three smallest negative of a mixed list; the three largest
    // and two smallest of six to nine non-negative values; from ten on, Count × the ratios
    // (rounded, halves to even); of a list without positive values only the smallest.
    void Select();
    // TopIndices := every position, largest first.
    void SelectAllDescending();
    // TopIndices := the values ≥ 0, largest first; BottomIndices := the values < 0, smallest first.
    void SplitBySign();

    // 0 when the first Count values have both signs, else 1 when the first is ≥ 0 and −1 when it
    // is < 0 (zeros go with either sign: an all-zero list is 1). An empty list is 1.
    static int SignClass(const TParam &List, int Count);
    static int CountNonNegative(const TParam &List, int Count);
    static int CountNegative(const TParam &List, int Count);
    static long double SumValues(const TParam &List, int Count);

    // The N largest (smallest) positions; ties go to the lower position.
    TMaxPoint TopN(int N) const;
    TMaxPoint BottomN(int N) const;

    TMaxPoint TopIndices;
    TMaxPoint BottomIndices;
    TParam Values;
    long double TopRatio = 0;
    long double BottomRatio = 0;
    int Count = 0;
};
