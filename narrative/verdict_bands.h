#pragma once

// Band tests shared by the verdict generators: intervals between two of the thresholds ValueOne to
// ValueFour (B0..B3), each end open or closed, and the cascade that sorts a rate of change into the
// seven bands of the multiple-change tables.

#include "analysis/number_format.h"

#include <array>

namespace narrative::bands {

// Thresholds B0..B3 of an analysis code as the comparisons read them (missing entries 0).
using Bounds = std::array<long double, 4>;

inline Bounds BoundsOf(const TParam &Thresholds)
{
    return {(long double)double(Thresholds.value(0)), (long double)double(Thresholds.value(1)),
            (long double)double(Thresholds.value(2)), (long double)double(Thresholds.value(3))};
}

inline constexpr signed char Open = -1; // no bound on that side

// lo/hi: index into Bounds or Open; loIn/hiIn: whether the end itself belongs to the interval.
struct Interval {
    signed char lo;
    bool loIn;
    signed char hi;
    bool hiIn;
};

inline bool Contains(const Interval &I, long double X, const Bounds &B)
{
    if (I.lo != Open && !(I.loIn ? X >= B[I.lo] : X > B[I.lo]))
        return false;
    if (I.hi != Open && !(I.hiIn ? X <= B[I.hi] : X < B[I.hi]))
        return false;
    return true;
}

// The five strict bands: 1 x > B1, 2 B0 < x < B1, 3 B2 < x < B0, 4 B3 < x < B2, 5 x < B3.
inline constexpr std::array<Interval, 5> FiveStrict = {
    Interval{1, false, Open, false}, Interval{0, false, 1, false}, Interval{2, false, 0, false},
    Interval{3, false, 2, false}, Interval{Open, false, 3, false}};

// The strict three-way split: up x > B0, flat B2 < x < B0, down x < B2.
inline constexpr std::array<Interval, 3> ThreeStrict = {
    Interval{0, false, Open, false}, Interval{2, false, 0, false}, Interval{Open, false, 2, false}};

// 1-based band of X among Bands (the first that holds), 0 when X falls in none.
template <std::size_t N>
int BandOf(const std::array<Interval, N> &Bands, long double X, const Bounds &B)
{
    for (std::size_t i = 0; i < N; ++i)
        if (Contains(Bands[i], X, B))
            return int(i) + 1;
    return 0;
}

// Seven bands of a rate of change, each taking the rates above its lower bound up to and including
// the next one: 1 r > 1, 2 (B1, 1], 3 (B0, B1], 4 (B2, B0], 5 (B3, B2], 6 (-1, B3], 7 r <= -1. A rate
// on a bound goes to the band below it, never past the neighbouring band.
inline int MultipleBandOf(long double R, const Bounds &B)
{
    const long double lower[6] = {1, B[1], B[0], B[2], B[3], -1};
    for (int i = 0; i < 6; ++i)
        if (R > lower[i])
            return i + 1;
    return 7;
}

} // namespace narrative::bands
