// The liability and capital-structure items on a small company of their own.
#include "items_rows.h"

#include "narrative/breakeven_risk.h"
#include "narrative/mixes.h"
#include "narrative/ratio_phrases.h"
#include "narrative/solvency.h"
#include "narrative/structure_generators.h"
#include "report/item_frame.h"
#include "report/items_capital_structure.h"

// Checks the liability and capital-structure getters by comparing their texts with those of the
// narrative writers, called with figures taken by hand from the rows of SetUp. UseCompany selects
// the analysed company first; a test may then point the context at the comparison company before
// it calls further getters. The getters share the context and the exhibit buffer, so changes to
// the context carry over to the later calls of the same test.
class CapitalItemsTest : public ItemsDbTest {
protected:
    void SetUp() override
    {
        ItemsDbTest::SetUp();
        Rows("db_zich", "2012",
             {{"100100", 2000}, {"200100", 1200}, {"320100", 800}, {"210100", 700},
              {"211001:短期借款", 300}, {"220100", 500}, {"213001", 90}, {"223001", 20}, {"223002", 10},
              {"212001:应付账款", 250}, {"212002", 50}, {"211002", 40}, {"212008", 30}, {"212007", 20},
              {"321001:实收资本", 500}, {"322001:未分配利润", 300}});
        // Liabilities grow by 200 (1000 to 1200), 100 each from 210100 and 220100, while equity
        // stays at 800. The drivers test relies on both facts.
        Rows("db_zich", "2011",
             {{"100100", 1800}, {"200100", 1000}, {"320100", 800}, {"210100", 600}, {"211001:短期借款", 200},
              {"212001:应付账款", 300}, {"220100", 400}, {"321001:实收资本", 500}, {"322001:未分配利润", 300}});
        // Only liabilities are stored for the comparison company. An equity getter that read this
        // company would find no 320100 row.
        Rows("db_zich", "2011", {{"200100", 900}}, Other);
        Threshold("2020", 0.1, 0.3, -0.1, -0.3);
        Threshold("2021", 0.1, 0.3, -0.1, -0.3);
    }
    // The same four limits that SetUp stores under 2020 and 2021, in the form the writers take.
    static TParam Thr() { return {0.1, 0.3, -0.1, -0.3}; }
};

TEST_P(CapitalItemsTest, SummaryMixAndChanges)
{
    UseCompany();
    QString expected, text;
    WriteLiabilitySummary(Settings(), Subjects(), Labels(), 2000, 1200, 500, 800, 700, 300, 500, 60, expected);
    GetLiabilityEquitySummaryText(text);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);

    expected.clear(), text.clear();
    // Arguments go by position, with 0 for items that have no row. The items passed add up to 690
    // of the 700 in current liabilities.
    WriteCurrentLiabilityMix(Settings(), expected, 250, 50, 300, 40, 0, 20, 0, 0, 30, 700);
    GetCurrentLiabilityMixText(text);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);
    EXPECT_EQ(exhibitBuffer().ExhibitItemCodes,
              QStringList({"211001", "212001", "211002", "212008", "212007", "212002", "210100"}));

    // Liabilities read period 1 for the comparison company, equity for the analysed one.
    analysisContext().CompareCorpCode = Other;
    expected.clear(), text.clear();
    // 900 is the comparison company's 2011 figure; the analysed company's own would be 1000.
    WriteTotalLiabilitiesChange(Settings(), Labels(), {1200, 900}, Thr(), expected);
    GetTotalLiabilitiesChangeText(text);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);

    expected.clear(), text.clear();
    WriteLiabilityScaleChange(Settings(), {1200, 900}, Thr(), expected);
    GetLiabilityScaleChangeText(text);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);
    EXPECT_EQ(exhibitBuffer().ExhibitItemCodes, QStringList({"200100", "211001", "212001", "212008", "210100", "220100"}));

    expected.clear(), text.clear();
    // 800 for the earlier period can only come from the analysed company's own row, although the
    // context still names the other company.
    WriteOwnersEquityChange(Settings(), Labels(), {800, 800}, Thr(), expected);
    GetOwnersEquityChangeText(text);
    EXPECT_EQ(text, expected);
}

TEST_P(CapitalItemsTest, DriversNameTheChangedItemsAndNothingForEqualTotals)
{
    UseCompany();
    QString expected, text;
    // Unused slots up to ContributionSlots keep a zero change and an empty name, so the lists
    // match the full length the getter is expected to pass.
    TParam changes(ContributionSlots, 0.0L);
    QStringList names(ContributionSlots, QString());
    // Every item that changed, also those with a figure in one year only, largest 2011 figure
    // first; then what the two subtotals leave unexplained, so the items add up to +200.
    const std::pair<const char *, double> rows[] = {
        {"应付账款", -50}, {"短期借款", 100}, {"211002", 40}, {"212002", 50}, {"212007", 20}, {"212008", 30},
        {"213001", 90},   {"223001", 20},   {"223002", 10}, {"210100其他项目", -180}, {"220100其他项目", 70}};
    for (int i = 0; i < int(std::size(rows)); ++i)
        names[i] = QString::fromUtf8(rows[i].first), changes[i] = rows[i].second;
    DescribeItemContributions(Settings(), "负债总额", Labels(), Subjects(), {1200, 1000}, changes,
                              TParam(ContributionSlots, 0.0L), names, QStringList(ContributionSlots, QString()),
                              expected);
    GetTotalLiabilitiesDriversText(text);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);

    // Equity 800 in both years.
    text.clear();
    // With a total change of 0 there is nothing to divide among the items, and the cleared text
    // must stay empty.
    GetOwnersEquityDriversText(text);
    EXPECT_EQ(text, "");
}

INSTANTIATE_TEST_SUITE_P(Engines, CapitalItemsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
