/*
 * Pins how a period choice becomes the columns, captions and rule texts of a merge, and which
 * tables the merge tree offers. The PeriodMerge tests feed a period kind and a list of box numbers
 * to functions that need no fixture. Boxes 1 to 12 stand for months, 13 to 16 for quarters, 17 and
 * 18 for half years. MergeTreeTest reads its tree through the database fixture instead and runs
 * once per engine.
 */
#include "statements/period_merge.h"

#include "statements_fixture.h"

#include <gtest/gtest.h>

using namespace statements;

TEST(PeriodMerge, ColumnsOfEachPeriodKind)
{
    // Without a kind the year is taken. The last number is one more than the captions: one period
    // gives 2.
    EXPECT_EQ(mergeColumns(std::nullopt, {}), (MergeColumns{QStringLiteral("fd_name,fd_year"), {QStringLiteral("年终")}, 2}));
    EXPECT_EQ(mergeColumns(PeriodKind::YearEnd, {13}),
              (MergeColumns{QStringLiteral("fd_name,fd_year"), {QStringLiteral("年终")}, 2}));
    EXPECT_EQ(mergeColumns(PeriodKind::Half, {18}),
              (MergeColumns{QStringLiteral("fd_name,fd_demi2"), {QStringLiteral("下半年")}, 2}));
    // Boxes come out in ascending order, not as ticked, and box 2 is dropped because it is no
    // quarter.
    EXPECT_EQ(mergeColumns(PeriodKind::Quarter, {16, 13, 2}),
              (MergeColumns{QStringLiteral("fd_name,fd_quarter1,fd_quarter4"),
                            {QStringLiteral("一季度"), QStringLiteral("四季度")}, 3}));
    // Month columns come without fd_name, yet two months still count 3, and no month at all counts
    // 1.
    EXPECT_EQ(mergeColumns(PeriodKind::Month, {12, 1}),
              (MergeColumns{QStringLiteral("fd_month1,fd_month12"), {QStringLiteral("1月"), QStringLiteral("12月")}, 3}));
    EXPECT_EQ(mergeColumns(PeriodKind::Month, {}).count, 1);
}

TEST(PeriodMerge, MonthSumEntryForThreeMonthsUnderATopNode)
{
    const std::optional<MonthSumEntry> e = monthSumEntry(PeriodKind::Month, {1, 2, 3}, MergeNodeLevel::Top, QString());
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->caption, QStringLiteral("月累加"));
    EXPECT_EQ(e->text, QStringLiteral("fd_month1@,fd_month2@,fd_month3@,"));
    EXPECT_EQ(monthSumEntry(PeriodKind::Month, {4, 5, 6}, MergeNodeLevel::Top, QStringLiteral("db_lir"))->text,
              QStringLiteral("fd_month4@db_lir,fd_month5@db_lir,fd_month6@db_lir,"));
    // No entry arises at table level, without a node, for two months, or for quarters.
    EXPECT_FALSE(monthSumEntry(PeriodKind::Month, {1, 2, 3}, MergeNodeLevel::Table, QStringLiteral("db_lir")));
    EXPECT_FALSE(monthSumEntry(PeriodKind::Month, {1, 2, 3}, MergeNodeLevel::None, QString()));
    EXPECT_FALSE(monthSumEntry(PeriodKind::Month, {1, 2}, MergeNodeLevel::Top, QString()));
    EXPECT_FALSE(monthSumEntry(PeriodKind::Quarter, {13, 14, 15}, MergeNodeLevel::Top, QString()));
}

TEST(PeriodMerge, RuleEditorTexts)
{
    // With both halves ticked the second one wins.
    EXPECT_EQ(mergeTargetText(PeriodKind::Half, {17, 18}, QStringLiteral("db_lir_list1")),
              QStringLiteral("fd_demi2@db_lir_list1"));
    EXPECT_EQ(mergeTargetText(PeriodKind::Half, {17}, QStringLiteral("x")), QStringLiteral("fd_demi1@x"));
    EXPECT_EQ(mergeTargetText(PeriodKind::YearEnd, {}, QStringLiteral("x")), QStringLiteral("fd_year@x"));
    // The half-year box decides even under the quarter kind; a quarter or month alone has no
    // target.
    EXPECT_EQ(mergeTargetText(PeriodKind::Quarter, {13, 17}, QStringLiteral("x")), QStringLiteral("fd_demi1@x"));
    EXPECT_FALSE(mergeTargetText(PeriodKind::Quarter, {13}, QStringLiteral("x")).has_value());
    EXPECT_FALSE(mergeTargetText(PeriodKind::Month, {1}, QStringLiteral("x")).has_value());
    EXPECT_EQ(appendMergeSource(QString(), QStringLiteral("利润表")), QStringLiteral("利润表"));
    EXPECT_EQ(appendMergeSource(QStringLiteral("利润表"), QStringLiteral("利润预算表")), QStringLiteral("利润表+利润预算表"));

    const MergeKindLayout month = mergeKindLayout(PeriodKind::Month);
    EXPECT_EQ(month.periodKindWord, QStringLiteral("月"));
    EXPECT_EQ(month.frameWidth, 247);
    EXPECT_EQ(month.shownBoxes.size(), 12);
    const MergeKindLayout half = mergeKindLayout(PeriodKind::Half);
    EXPECT_EQ(half.frameCaption, QStringLiteral("年中"));
    EXPECT_EQ(half.shownBoxes, (QList<int>{17, 18}));
    const MergeKindLayout year = mergeKindLayout(PeriodKind::YearEnd);
    EXPECT_EQ(year.periodKindWord, QStringLiteral("年"));
    EXPECT_FALSE(year.boxesEnabled);
}

class MergeTreeTest : public StatementsDbTest {};

TEST_P(MergeTreeTest, TableTreeFromTheCatalogue)
{
    const QList<MergeTreeNode> tree = LoadMergeTableTree();
    // Fatal on a mismatch, because the checks below index up to tree[5].
    ASSERT_EQ(tree.size(), 6);
    QStringList captions;
    for (const MergeTreeNode &n : tree)
        captions << n.caption;
    EXPECT_EQ(captions, (QStringList{QStringLiteral("实际数表"), QStringLiteral("预算数表"), QStringLiteral("累计数表"),
                                     QStringLiteral("累计预算数表"), QStringLiteral("常用指标"), QStringLiteral("自定义指标")}));
    ASSERT_FALSE(tree[0].tables.isEmpty());
    EXPECT_EQ(tree[0].tables.first(),
              (MergeTableInfo{QStringLiteral("资产负债表"), QStringLiteral("db_zich"), QStringLiteral("db_zich_list1")}));
    EXPECT_EQ(tree[1].tables.first().table, QStringLiteral("db_zichy"));
    // The two indicator groups keep their captions even with no table under them.
    EXPECT_TRUE(tree[4].tables.isEmpty());
    EXPECT_TRUE(tree[5].tables.isEmpty());
}

// TEST_P bodies run only through this instantiation, once for each value of testEngines().
INSTANTIATE_TEST_SUITE_P(Engines, MergeTreeTest, ::testing::ValuesIn(testEngines()), EngineParamName());
