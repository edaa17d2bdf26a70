// The asset-structure items on a small company of their own.
#include "items_rows.h"

#include "narrative/mixes.h"
#include "narrative/ratio_phrases.h"
#include "narrative/structure_generators.h"
#include "report/item_frame.h"
#include "report/items_asset_structure.h"

// Checks the asset-structure getters against the narrative writers they feed. SetUp stores
// statement rows, thresholds and parameters; a test then calls UseCompany, lets a getter fill
// text, and calls the matching writer itself with figures worked out by hand from those rows.
// Equal strings mean that the getter read the right rows and periods and passed them on in the
// right order; the wording itself is not judged here. The exhibit buffer is shared between
// getters, so a check of its codes belongs directly after the getter concerned.
class AssetItemsTest : public ItemsDbTest {
protected:
    void SetUp() override
    {
        ItemsDbTest::SetUp();
        // A key is a code, optionally followed by a colon and a name. Rows without a name turn up
        // under their bare code in the expected contributions, as 115001 does below.
        Rows("db_zich", "2012",
             {{"111001:货币资金", 300}, {"121001:长期股权投资", 200}, {"131903:固定资产净值", 500}, {"110100", 800},
              {"100100", 1600}, {"113001", 100}, {"113002", 40}, {"113005", 30}, {"115001", 350}, {"116001", 5},
              {"146003", 5}, {"211001", 150}, {"211002", 20}, {"131904", 700}, {"121100", 200}, {"111002", 0}});
        // From here to 2012 total assets rise by 300 (1300 to 1600) and current assets by 100 (700
        // to 800); the contributions in the drivers test have to add up to these differences.
        Rows("db_zich", "2011",
             {{"111001:货币资金", 250}, {"121001:长期股权投资", 100}, {"131903:固定资产净值", 450}, {"110100", 700},
              {"100100", 1300}, {"113001", 70}, {"113002", 30}, {"113005", 10}, {"115001", 300}, {"131904", 600},
              {"121100", 100}});
        Rows("db_lir", "2012", {{"401003", 2000}, {"420100", 300}});
        Rows("db_lir", "2011", {{"401003", 1500}, {"420100", 200}});
        Rows("db_xianj", "2012", {{"622501", 12}});
        // Both figures differ from the analysed company's own 2011 rows (60 against 70, 1200
        // against 1300), so reading the wrong company changes the figures passed on.
        Rows("db_zich", "2011", {{"113001", 60}, {"100100", 1200}}, Other);
        Threshold("2036", 0.1, 0.3, -0.1, -0.3);
        Threshold("2014", 0.05);
        // 1012 to 1019 hold eight different values, so confusing two of them changes the list
        // handed to a writer. The order in such a list is the writer's, not that of the codes: the
        // verdict below expects {0.6, 0.7, 0.8, 0.5, 0.1}.
        const std::pair<const char *, double> params[] = {{"1001", 0.3}, {"1002", 0.5}, {"1003", 0.3}, {"1012", 0.1},
                                                          {"1013", 0.2}, {"1014", 0.3}, {"1015", 0.4}, {"1016", 0.5},
                                                          {"1017", 0.6}, {"1018", 0.7}, {"1019", 0.8}};
        for (const auto &[code, value] : params)
            Threshold(QString::fromLatin1(code), value);
    }
};

TEST_P(AssetItemsTest, CompositionLeavesMissingItemsEmpty)
{
    Tdm::ExecSQL("delete from db_zich where fd_date = '2012' and fd_code in ('113001', '113002', '113005', '115001', "
                 "'111002', '116001')");
    UseCompany();
    QString expected, text;
    // One current-asset item: two empty slots, not repeats of it. 其他应收款 and 预付账款, which 2011
    // reports, are missing under 2012's 流动资产合计, and so are the net lines over 应收账款 and 存货: named
    // with N/A, not ranked out in silence.
    WriteAssetSummary(Settings(), Subjects(), Labels(), 1600, 800, 800, 500, {300, 0, 0}, {500, 200, 0},
                      {"货币资金", "", ""}, {"固定资产净值", "长期股权投资", ""}, expected,
                      {"应收账款净额", "其他应收款", "预付账款", "存货净额"});
    GetAssetCompositionText(text);
    // Two empty strings would compare equal, so the writer must first be shown to have produced
    // something.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);
}

TEST_P(AssetItemsTest, PeriodZeroItemsAndTheChangeOfTotalAssets)
{
    UseCompany();
    // Set after UseCompany and before the getters, which read the comparison company from the
    // context. The change of total assets then runs from 1200, not from the company's own 1300.
    analysisContext().CompareCorpCode = Other;
    QString expected, text;
    WriteAssetTypeVerdict(Settings(), expected, 500, 1600, 800, 200, 0.3, 0.5, 0.3);
    GetAssetTypeText(text);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);

    expected.clear(), text.clear();
    // The zeros stand for positions without a figure in 2012; the writer takes its amounts by
    // position, so an absent item still needs its slot.
    WriteCurrentAssetMix(Settings(), expected, 300, 0, 100, 40, 350, 0, 5, 0, 0, 800, 0, 150, 0);
    GetCurrentAssetMixText(text);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);

    expected.clear(), text.clear();
    WriteTotalAssetsChange(Settings(), Labels(), {1600, 1200}, {0.1, 0.3, -0.1, -0.3}, expected);
    GetTotalAssetsChangeText(text);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);

    // The verdict averages this year's receivables with the comparison company's: (100 + 60) / 2.
    expected.clear(), text.clear();
    // Two more arguments are sums of period 0 rows: 10 is 5 + 5 from 116001 and 146003, and 170 is
    // 150 + 20 from 211001 and 211002.
    WriteAssetStructureVerdict(Settings(), Labels(), 80, 350, 40, 300, 10, 800, 2000, 1600, 300, 170,
                               {0.6, 0.7, 0.8, 0.5, 0.1}, expected);
    GetAssetStructureVerdictText(text);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(exhibitBuffer().ExhibitItemCodes,
              QStringList({"401003", "420100", "113001", "113002", "110100", "100100", "111001", "115001"}));
}

TEST_P(AssetItemsTest, RatiosToSalesDriversAndStructureChange)
{
    UseCompany();
    QString expected, text;
    // Both lists must keep the same order, since the writer pairs them by index. The 12 is row
    // 622501 of db_xianj, which has no 2011 row and is therefore 0 in the previous list; 10 is
    // again 5 + 5.
    const TParam current{100, 40, 350, 12, 500, 10, 2000, 700, 200, 0, 1600};
    const TParam previous{70, 30, 300, 0, 450, 0, 1500, 600, 100, 0, 1300};
    WriteAssetToSalesRatios(Settings(), "2012年", {0.05, 0.7, 0.1, 0.3, 0.2, 0.4, 0.5}, current, previous, expected);
    GetAssetToSalesRatiosText(text);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);

    // The old format's leaf items, largest 2011 figure first: 固定资产净额 worked out from 固定资产净值,
    // not 固定资产原价 beside it; then what the statement's totals leave unexplained.
    expected.clear(), text.clear();
    // The lists have the fixed length ContributionSlots; slots after the last item keep a zero
    // change and an empty name.
    TParam changes(ContributionSlots, 0.0L);
    QStringList names(ContributionSlots, QString());
    // The two remainders close the sums. Current items change by 50 + 50 + 30 + 10 + 20 + 0 + 5 =
    // 165 against 100 for 110100, leaving -65. The other items change by 50 + 100 + 5 = 155
    // against 300 - 100 = 200, leaving 45.
    const std::pair<const char *, double> rows[] = {
        {"固定资产净额", 50}, {"115001", 50}, {"货币资金", 50}, {"121100", 100}, {"113001", 30},
        {"113002", 10},      {"113005", 20}, {"111002", 0},     {"116001", 5},   {"146003", 5},
        {"110100其他项目", -65}, {"100100其他项目", 45}};
    for (int i = 0; i < int(std::size(rows)); ++i) {
        names[i] = QString::fromUtf8(rows[i].first);
        changes[i] = rows[i].second;
    }
    DescribeItemContributions(Settings(), "资产总额", Labels(), Subjects(), {1600, 1300}, changes,
                              TParam(ContributionSlots, 0.0L), names, QStringList(ContributionSlots, QString()),
                              expected);
    GetTotalAssetsDriversText(text);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);

    // Return on own operating assets: 300 / (1600 - 5 - 5 - 200 - 0) and 200 / (1300 - 100).
    expected.clear(), text.clear();
    WriteAssetStructureChange(Settings(), "乙公司", Labels(), {350, 300}, {100, 70}, {40, 30}, {30, 10}, {800, 700},
                              {2000, 1500}, {300.0 / 1390, 200.0 / 1200}, 0.05, expected);
    GetAssetStructureChangeText(text);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);
    EXPECT_EQ(exhibitBuffer().ExhibitItemCodes,
              QStringList({"110100", "121001", "131903", "115001", "113001", "111002"}));

    // No own operating assets in 2011: no text and no exhibit.
    Tdm::ExecSQL("update db_zich set fd_year = 100 where fd_code = '121100' and fd_date = '2011'");
    // With 121100 also at 100, the 2011 denominator becomes 100 - 100 = 0, so the return on own
    // operating assets cannot be formed.
    Tdm::ExecSQL("update db_zich set fd_year = 100 where fd_code = '100100' and fd_date = '2011'");
    UseCompany();
    // A marker text tells a getter that leaves its argument alone from one that clears it.
    text = "kept";
    GetAssetStructureChangeText(text);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(exhibitBuffer().ExhibitItemCount, 0);
}

// Runs the tests once per entry of testEngines(), so the SQL and the expected figures have to hold
// on each engine.
INSTANTIATE_TEST_SUITE_P(Engines, AssetItemsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
