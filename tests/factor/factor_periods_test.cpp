// The period list of the factor analysis and the context it sets.
#include "factor/factor_periods.h"

#include "test_home.h"

#include <gtest/gtest.h>

TEST(FactorPeriods, EntriesAreNewestFirstWhateverTheOrderOfTicking)
{
    EXPECT_EQ(FactorPeriodEntries(QStringLiteral("年终"), {"2011年", "2012年"}, {}), (QStringList{"2012年", "2011年"}));
    // The years and their parts are both given oldest first; the result reverses both, with the
    // year as the outer order.
    EXPECT_EQ(FactorPeriodEntries(QStringLiteral("中期"), {"2011年", "2012年"}, FactorSubPeriods(QStringLiteral("中期"))),
              (QStringList{"2012年下半年", "2012年上半年", "2011年下半年", "2011年上半年"}));
    EXPECT_EQ(FactorPeriodEntries(QStringLiteral("月份"), {"2011年", "2012年"}, {"02月", "11月"}),
              (QStringList{"2012年11月", "2012年02月", "2011年11月", "2011年02月"}));
    EXPECT_EQ(FactorSubPeriods(QStringLiteral("季度")), (QStringList{"01季度", "02季度", "03季度", "04季度"}));
    // A whole year has no parts, which is why the first call above passes an empty list.
    EXPECT_TRUE(FactorSubPeriods(QStringLiteral("年终")).isEmpty());
}

TEST(FactorPeriods, TheNewestTwelveEntriesSetTheContext)
{
    QStringList months;
    for (int m = 12; m >= 1; --m)
        months << QStringLiteral("2012年%1月").arg(m, 2, 10, QLatin1Char('0'));
    months << QStringLiteral("2011年12月");
    TAnalysisContext ctx;
    ctx.CurCorpCode = QStringLiteral("C1");
    // Set to true, with CompareCorpCode left unset, so that the checks below prove the call resets
    // the one and fills the other from CurCorpCode.
    ctx.CumulativeMode = true;
    LoadFactorPeriods(months, QStringLiteral("月份"), ctx);
    EXPECT_EQ(ctx.ComparePeriodCount, 12);
    EXPECT_EQ(ctx.PeriodKindWord, QStringLiteral("月"));
    EXPECT_FALSE(ctx.CumulativeMode);
    EXPECT_EQ(ctx.CompareCorpCode, QStringLiteral("C1"));
    EXPECT_EQ(ctx.PeriodLabels[0], QStringLiteral("2012年12月"));
    EXPECT_EQ(ctx.PeriodColumns[0], QStringLiteral("fd_month12"));
    // The label has 01月 but the column name drops the leading zero.
    EXPECT_EQ(ctx.PeriodColumns[11], QStringLiteral("fd_month1"));
    EXPECT_TRUE(ctx.PeriodLabels[12].isEmpty()) << "the thirteenth is not analysed";

    // The same context is loaded again: the new entries must replace the month columns. The column
    // follows the entry's own wording, 03季度 giving fd_quarter3.
    LoadFactorPeriods({"2012年03季度", "2012年下半年"}, QStringLiteral("季度"), ctx);
    EXPECT_EQ(ctx.PeriodColumns[0], QStringLiteral("fd_quarter3"));
    EXPECT_EQ(ctx.PeriodYears[0], QStringLiteral("2012"));
    LoadFactorPeriods({"2012年上半年", "2011年下半年"}, QStringLiteral("中期"), ctx);
    EXPECT_EQ(ctx.PeriodColumns[0], QStringLiteral("fd_demi1"));
    EXPECT_EQ(ctx.PeriodColumns[1], QStringLiteral("fd_demi2"));
    // The kind word is not simply the list's name: 中期 becomes 年中 here, as 月份 became 月 above.
    EXPECT_EQ(ctx.PeriodKindWord, QStringLiteral("年中"));
}
