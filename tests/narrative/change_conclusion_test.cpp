#include "narrative/change_conclusion.h"
#include "narrative_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

namespace {

QString conclude(const QStringList &names, const TParam &cur, const TParam &prev, const TParam &thresholds,
                 const QString &incoming = QString())
{
    TChangeConclusion c;
    c.SetSubject(u("单位"));
    c.SetNames(names);
    c.SetFlag(false);
    c.SetThresholds(thresholds);
    c.SetCurrentValues(cur);
    c.SetPreviousValues(prev);
    QString text = incoming;
    c.Generate(text);
    return text;
}

const QStringList ThreeUnits = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};

} // namespace

TEST(TChangeConclusion, BandsInTheOrderABEDC)
{
    EXPECT_EQ(conclude(ThreeUnits, {150, 110, 70}, {100, 100, 100}, {0.3, 0.05, -0.05, -0.2}),
              u("从各单位的增长率可以看出:甲增长突出。乙有所增长。丙显著下降。"));
    // Thresholds in any order are sorted first.
    EXPECT_EQ(conclude(ThreeUnits, {150, 110, 70}, {100, 100, 100}, {-0.2, -0.05, 0.05, 0.3}),
              u("从各单位的增长率可以看出:甲增长突出。乙有所增长。丙显著下降。"));

    // Bounds belong to the band above them: 0.5 is A, 0.25 B, -0.25 C, -0.5 D.
    const QStringList five = {u("甲"), u("乙"), u("丙"), u("丁"), u("戊")};
    EXPECT_EQ(conclude(five, {150, 125, 75, 50, 25}, {100, 100, 100, 100, 100}, {0.5, 0.25, -0.25, -0.5}),
              u("从各单位的增长率可以看出:甲增长突出。乙有所增长。戊显著下降。丁有所下降。丙基本保持平稳。"));
    EXPECT_EQ(conclude({u("甲"), u("乙"), u("丙")}, {150, 100, 200}, {100, 100, 100}, {0.5, 0.25, -0.25, -0.5}),
              u("从各单位的增长率可以看出:甲、丙增长突出。"));
}

TEST(TChangeConclusion, ZeroRatesAndMissingThresholds)
{
    // Without previous values every rate is 0; in the stable band such names are left out.
    const QStringList four = {u("甲"), u("乙"), u("丙"), u("丁")};
    EXPECT_EQ(conclude(four, {10, 20, 30, 40}, {0, 0, 0, 0}, {0.3, 0.05, -0.05, -0.2}, u("前文")), QString());
    EXPECT_EQ(conclude({u("甲"), u("乙")}, {10, 150}, {0, 100}, {0.3, 0.05, -0.05, -0.2}),
              u("从各单位的增长率可以看出:乙增长突出。"));
    // A zero rate outside the stable band is placed.
    EXPECT_EQ(conclude({u("甲")}, {10}, {0}, {0.3, -0.1, -0.2, -0.3}), u("从各单位的增长率可以看出:甲有所增长。"));
    EXPECT_EQ(conclude(ThreeUnits, {150, 110, 70}, {100, 100, 100}, {0.3, 0.05, -0.05}, u("前文")), u("前文"));
}

TEST(TChangeConclusion, SixOrMoreNamesOnlyTheSelectedOnes)
{
    const QStringList seven = {u("甲"), u("乙"), u("丙"), u("丁"), u("戊"), u("己"), u("庚")};
    const TParam prev(7, 100);
    // Rates 0.7 … 0.1: the three fastest and the two slowest are named, 丁 and 戊 not at all.
    EXPECT_EQ(conclude(seven, {170, 160, 150, 140, 130, 120, 110}, prev, {0.55, 0.35, 0.15, 0.05}),
              u("从各单位的增长率可以看出:甲、乙增长突出。丙有所增长。庚有所下降。己基本保持平稳。"));
    // From six names on a zero rate in the stable band is placed, and a name in both lists twice.
    const QStringList six = {u("甲"), u("乙"), u("丙"), u("丁"), u("戊"), u("己")};
    EXPECT_EQ(conclude(six, TParam(6, 100), TParam(6, 100), {0.3, 0.05, -0.05, -0.2}),
              u("从各单位的增长率可以看出:甲、乙、丙、甲、乙基本保持平稳。"));
}
