/*
 * Pins down how TArrayPoint picks the positions of the largest and the smallest values of a list.
 * The results are indices into the values, largest first in TopIndices and smallest first in
 * BottomIndices. Values and ratios are set first, then a selection runs, and only then are the
 * lists read. The sign and count helpers are static and are checked without an object.
 */
#include "narrative/array_point.h"

#include <gtest/gtest.h>

namespace {

TArrayPoint selected(const TParam &values, long double top = 0.3L, long double bottom = 0.2L)
{
    TArrayPoint p;
    p.SetValues(values);
    p.SetTopRatio(top);
    p.SetBottomRatio(bottom);
    p.Select();
    return p;
}

// Value i stands at position i - 1, so the largest of n is at n - 1 and the smallest at 0, which
// the first() checks rely on.
TParam ascending(int n)
{
    TParam values;
    for (int i = 1; i <= n; ++i)
        values << i;
    return values;
}

} // namespace

// No list here reaches ten values, so the ratios play no part. In the mixed row 5 and 0 give the
// top {1, 3}, and of the five negatives only -7, -4 and -3 are kept, as {5, 6, 2}.
TEST(TArrayPoint, SelectByCountAndSigns)
{
    const struct {
        const char *what;
        TParam values;
        TMaxPoint top, bottom;
    } cases[] = {
        {"ties keep list order", {5, 1, 5, 3}, {0, 2, 3, 1}, {}},
        {"five or fewer: all, whatever the signs", {-1, 4, -6, 0, 2}, {1, 4, 3, 0, 2}, {}},
        {"empty", {}, {}, {}},
        {"six equal values: a position may stand in both lists", {7, 7, 7, 7, 7, 7}, {0, 1, 2}, {0, 1}},
        {"mixed: largest non-negative and smallest negative", {-1, 5, -3, 0, -2, -7, -4}, {1, 3}, {5, 6, 2}},
        {"mixed with many of each sign", {3, -1, 2, -2, 1, -3, 4, -4}, {6, 0, 2}, {7, 5, 3}},
        {"none positive, first negative: only the smallest", {-1, 0, -3, -2, 0, -5, -4, -6}, {}, {7, 5}},
        {"starts with zero, then negatives: counts as non-negative", {0, -1, -2, -3, -4, -5}, {0, 1, 2}, {5, 4}},
        {"nine non-negative", {9, 8, 7, 6, 5, 4, 3, 2, 1}, {0, 1, 2}, {8, 7}},
    };
    for (const auto &c : cases) {
        const TArrayPoint p = selected(c.values);
        EXPECT_EQ(p.TopIndices, c.top) << c.what;
        EXPECT_EQ(p.BottomIndices, c.bottom) << c.what;
    }
}

TEST(TArrayPoint, FromTenValuesTheRatiosSizeTheListsHalvesToEven)
{
    // Each size is ratio times n, rounded: 13 gives 3.9 and 2.6, so 4 and 3, while 15 gives
    // exactly 4.5 on top, which becomes 4.
    const struct {
        int n;
        int top, bottom;
    } cases[] = {{10, 3, 2}, {12, 4, 2}, {13, 4, 3}, {15, 4, 3}, {20, 6, 4}};
    for (const auto &c : cases) {
        const TArrayPoint p = selected(ascending(c.n));
        ASSERT_EQ(p.TopIndices.size(), c.top) << c.n;
        ASSERT_EQ(p.BottomIndices.size(), c.bottom) << c.n;
        EXPECT_EQ(p.TopIndices.first(), c.n - 1);
        EXPECT_EQ(p.BottomIndices.first(), 0);
    }
    // 2.5 rounds to 2, 3.5 to 4.
    EXPECT_EQ(selected(ascending(10), 0.25L, 0.25L).TopIndices.size(), 2);
    EXPECT_EQ(selected(ascending(14), 0.25L, 0.25L).BottomIndices.size(), 4);
    // Ratios left at 0 name nobody.
    const TArrayPoint none = selected(ascending(11), 0, 0);
    EXPECT_TRUE(none.TopIndices.isEmpty());
    EXPECT_TRUE(none.BottomIndices.isEmpty());
}

TEST(TArrayPoint, SplitBySignAndSelectAllDescending)
{
    // Zero goes with the non-negative values, so position 2 closes the top list after 3 and 2.
    TArrayPoint p;
    p.SetValues({3, -1, 0, -5, 2});
    p.SplitBySign();
    EXPECT_EQ(p.TopIndices, TMaxPoint({0, 4, 2}));
    EXPECT_EQ(p.BottomIndices, TMaxPoint({3, 1}));

    // A second selection overwrites only the list it fills.
    p.SelectAllDescending();
    EXPECT_EQ(p.TopIndices, TMaxPoint({0, 4, 2, 1, 3}));
    EXPECT_EQ(p.BottomIndices, TMaxPoint({3, 1}));

    // Asking for more than the list holds returns what is there: nine wanted, five given.
    EXPECT_EQ(p.TopN(9), TMaxPoint({0, 4, 2, 1, 3}));
    EXPECT_EQ(p.BottomN(2), TMaxPoint({3, 1}));
    EXPECT_TRUE(p.TopN(0).isEmpty());
}

TEST(TArrayPoint, SignClassAndCounts)
{
    // Without a positive value the first element decides: {0, -1, -2} is class 1, {-1, 0, -2} is
    // class -1. An empty list is class 1.
    const struct {
        TParam values;
        int signClass;
    } cases[] = {
        {{1, 2, 3}, 1}, {{0, 0, 0}, 1}, {{0, -1, -2}, 1}, {{-1, 0, -2}, -1},
        {{1, -1}, 0},   {{-2, 0, 3}, 0}, {{}, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TArrayPoint::SignClass(c.values, int(c.values.size())), c.signClass);
    // Only the first Count values are looked at.
    EXPECT_EQ(TArrayPoint::SignClass({1, 2, -3}, 2), 1);

    const TParam mixed = {-1, 0, 2, -3};
    EXPECT_EQ(TArrayPoint::CountNonNegative(mixed, 4), 2);
    EXPECT_EQ(TArrayPoint::CountNegative(mixed, 4), 2);
    EXPECT_EQ(TArrayPoint::CountNegative(mixed, 1), 1);
    EXPECT_EQ(TArrayPoint::SumValues(mixed, 4), -2.0L);
}
