/*
 * Checks how renaming one detail item spreads to the places that hold its name: its own tree row,
 * the counterpart row with the other letter (p10001 and c10001), and the catalogue row in
 * db_Items. SetUp lays out such a pair before each test; the tests rename through RenameDetailItem
 * and read the outcome back with Rows and Catalogue. The Group flag decides whether the
 * counterpart follows, while the table decides what happens to the catalogue. Renames build on
 * each other only within one test body.
 */
#include "items_fixture.h"

#include "indicators/detail_item_rename.h"

class RenameTest : public ItemsDbTest {
protected:
    void SetUp() override
    {
        ItemsDbTest::SetUp();
        // The profit breakdown gets both rows of the pair, the revenue details p10001 alone and
        // the cost details c10001 alone. The ids differ, so equal ids cannot lead from one row to
        // its counterpart.
        for (int t : {ProfitBreakdownTable, RevenueDetailTable, CostDetailTable}) {
            if (t != CostDetailTable)
                AddRow(t, kItemsCompany, 1, 0, QStringLiteral("p10001"), QStringLiteral("产品A收入"));
            if (t != RevenueDetailTable)
                AddRow(t, kItemsCompany, 2, 0, QStringLiteral("c10001"), QStringLiteral("产品A成本"));
        }
        AddRow(ProfitBreakdownTable, kOtherCompany, 1, 0, QStringLiteral("p10001"), QStringLiteral("产品A收入"));
        // The catalogue code carries no letter: 10001 serves p10001 and c10001 alike. The cost
        // details get no catalogue row of their own, as their items share the one under db_shouru.
        for (const char *key : {"db_lirf", "db_shouru"})
            Tdm::ExecSQL(QStringLiteral("insert into db_Items (fd_ItemName, fd_ItemCode, fd_comcode, units) values ('产品A', '10001', ?, '台')"),
                         {QString::fromLatin1(key)});
    }
    // The caption goes in with its 收入 or 成本 ending, the new name without one; the rename puts the
    // ending back.
    static TRenameResult Rename(int Table, const char *Key, const char *Caption, bool Group, bool HasUnit = true,
                                const QString &Unit = QStringLiteral("台"))
    {
        return RenameDetailItem(TRenameItem{Table, QString::fromLatin1(Key), QString::fromUtf8(Caption)}, kItemsCompany,
                                TRenameChoice{QStringLiteral("产品B"), Group, HasUnit, Unit});
    }
};

TEST_P(RenameTest, StartShowsTheNameWithoutSuffixAndTheCatalogueUnit)
{
    const TRenameStart s = RenameStart(TRenameItem{RevenueDetailTable, QStringLiteral("p10001"), QStringLiteral("产品A收入")});
    EXPECT_EQ(s.Name, QStringLiteral("产品A"));
    EXPECT_TRUE(s.Group);
    EXPECT_TRUE(s.ChoiceShown);
    EXPECT_TRUE(s.UnitEditable);
    EXPECT_EQ(s.Unit, QStringLiteral("台"));
    // In an unlettered table 收入 at the end is part of the name, so it must not be cut off.
    const TRenameStart g = RenameStart(TRenameItem{AdministrativeExpenseTable, QStringLiteral("100001"), QStringLiteral("办公费收入")});
    EXPECT_EQ(g.Name, QStringLiteral("办公费收入"));
    EXPECT_FALSE(g.Group || g.ChoiceShown || g.UnitEditable);
}

TEST_P(RenameTest, ProfitBreakdownRenamesBothInGroupAndTheCatalogueAlways)
{
    const TRenameResult r = Rename(ProfitBreakdownTable, "p10001", "产品A收入", true);
    EXPECT_EQ(r.NewName, QStringLiteral("产品B收入"));
    EXPECT_EQ(r.MirrorKey, QStringLiteral("c10001"));
    EXPECT_EQ(r.MirrorName, QStringLiteral("产品B成本"));
    EXPECT_EQ(Rows(ProfitBreakdownTable), (QStringList{"1/0/p10001/产品B收入", "2/0/c10001/产品B成本"}));
    // The same key and name in another company stay, although the catalogue row is shared by the
    // companies.
    EXPECT_EQ(Rows(ProfitBreakdownTable, kOtherCompany), QStringList{"1/0/p10001/产品A收入"});
    EXPECT_EQ(Catalogue(QStringLiteral("db_lirf")).filter(QStringLiteral("产品")), QStringList{"10001/产品B/台"});

    // Without Group, p10001 keeps 产品B收入 while the catalogue still moves on to 产品C. HasUnit is
    // false here, which empties the stored unit 台.
    const TRenameResult alone = RenameDetailItem(TRenameItem{ProfitBreakdownTable, QStringLiteral("c10001"), QStringLiteral("产品B成本")},
                                                 kItemsCompany, TRenameChoice{QStringLiteral("产品C"), false, false, {}});
    EXPECT_TRUE(alone.MirrorKey.isEmpty());
    EXPECT_EQ(Rows(ProfitBreakdownTable), (QStringList{"1/0/p10001/产品B收入", "2/0/c10001/产品C成本"}));
    EXPECT_EQ(Catalogue(QStringLiteral("db_lirf")).filter(QStringLiteral("产品")), QStringList{"10001/产品C/"});
}

TEST_P(RenameTest, RevenueAndCostRenameTheOtherTableInGroupOnly)
{
    Rename(RevenueDetailTable, "p10001", "产品A收入", true);
    EXPECT_EQ(Rows(RevenueDetailTable), QStringList{"1/0/p10001/产品B收入"});
    EXPECT_EQ(Rows(CostDetailTable), QStringList{"2/0/c10001/产品B成本"});
    EXPECT_EQ(Catalogue(QStringLiteral("db_shouru")), QStringList{"10001/产品B/台"});

    // 单独修改 from the cost side: the catalogue stays.
    RenameDetailItem(TRenameItem{CostDetailTable, QStringLiteral("c10001"), QStringLiteral("产品B成本")}, kItemsCompany,
                     TRenameChoice{QStringLiteral("产品C"), false, true, QStringLiteral("件")});
    // The unit 件 handed in is dropped along with the catalogue change, so 产品B and 台 remain.
    EXPECT_EQ(Rows(CostDetailTable), QStringList{"2/0/c10001/产品C成本"});
    EXPECT_EQ(Rows(RevenueDetailTable), QStringList{"1/0/p10001/产品B收入"});
    EXPECT_EQ(Catalogue(QStringLiteral("db_shouru")), QStringList{"10001/产品B/台"});
}

TEST_P(RenameTest, UnletteredTablesRenameTreeAndCatalogueWithTheUnit)
{
    // Two rows carry code 100001 under different ids. One rename must reach both, since the item
    // is named by its key and not by a row id.
    AddRow(SpecialItemTable, kItemsCompany, 1, 0, QStringLiteral("100001"), QStringLiteral("员工人数"));
    AddRow(SpecialItemTable, kItemsCompany, 2, 1, QStringLiteral("100001"), QStringLiteral("员工人数"));
    Tdm::ExecSQL(QStringLiteral("insert into db_Items (fd_ItemName, fd_ItemCode, fd_comcode, units) values ('员工人数', '100001', 'variant', '人')"));
    const TRenameItem item{SpecialItemTable, QStringLiteral("100001"), QStringLiteral("员工人数")};
    EXPECT_FALSE(RenameStart(item).Group);
    RenameDetailItem(item, kItemsCompany, TRenameChoice{QStringLiteral("职工人数"), false, false, {}});
    EXPECT_EQ(Rows(SpecialItemTable), (QStringList{"1/0/100001/职工人数", "2/1/100001/职工人数"}));
    EXPECT_EQ(Catalogue(QStringLiteral("variant")), QStringList{"100001/职工人数/"});
    // The item still carries the old caption 员工人数, yet its catalogue row is found, so the code is
    // what identifies it. A blank unit with HasUnit set becomes ￥, whereas HasUnit false above
    // left the unit empty.
    RenameDetailItem(item, kItemsCompany, TRenameChoice{QStringLiteral("职工人数"), false, true, QStringLiteral("  ")});
    EXPECT_EQ(Catalogue(QStringLiteral("variant")), QStringList{"100001/职工人数/￥"});
}

INSTANTIATE_TEST_SUITE_P(Engines, RenameTest, ::testing::ValuesIn(testEngines()), EngineParamName());
