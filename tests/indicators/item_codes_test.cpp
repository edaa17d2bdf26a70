#include "items_fixture.h"

#include "indicators/detail_item_codes.h"

class CodesTest : public ItemsDbTest {
protected:
    // The company's tree as the editor hands it over: its rows as nodes, in stored order.
    static QList<TDetailItemNode> Tree(int Table, const QString &Company = kItemsCompany)
    {
        QList<TDetailItemNode> nodes;
        for (const TDetailItemRow &r : ReadDetailItems(Table, Company))
            nodes << TDetailItemNode{r.SelfId, r.ParentId, r.Code, r.Name};
        return nodes;
    }
    static int IndexOf(const QList<TDetailItemNode> &Tree, const QString &Key)
    {
        for (qsizetype i = 0; i < Tree.size(); ++i)
            if (Tree[i].Key == Key)
                return int(i);
        ADD_FAILURE() << "no node " << Key.toStdString();
        return -1;
    }
    // Adds under the node of ParentKey (empty: top level); the keys of the nodes made.
    static QStringList Add(int Table, const QString &Name, const QString &ParentKey, const TAddItemChoice &Choice,
                           bool SameName = false, const QString &Company = kItemsCompany)
    {
        const QList<TDetailItemNode> tree = Tree(Table, Company);
        const int parent = ParentKey.isEmpty() ? -1 : IndexOf(tree, ParentKey);
        QStringList keys;
        for (const TAddedItem &a : AddDetailItem(Table, Company, Name, parent, tree, Choice, SameName)) {
            EXPECT_EQ(a.Node.ParentId, a.ParentIndex >= 0 ? tree[a.ParentIndex].Id : 0);
            keys << a.Node.Key + u'@' + (a.ParentIndex >= 0 ? tree[a.ParentIndex].Key : QStringLiteral("top"));
        }
        return keys;
    }
    static TAddItemChoice Choice(bool Revenue, bool Cost, bool Suffix, const QString &Unit = QStringLiteral("￥"))
    {
        return TAddItemChoice{Revenue, Cost, Suffix, Unit};
    }
};

TEST_P(CodesTest, SixDigitCodesCountTheirLevelAndReuseTheCatalogue)
{
    const int T = AdministrativeExpenseTable;
    const TAddItemChoice plain = Choice(false, false, false);
    EXPECT_EQ(Add(T, QStringLiteral("办公费"), {}, plain), QStringList{"100001@top"});
    EXPECT_EQ(Add(T, QStringLiteral("差旅费"), {}, plain), QStringList{"100002@top"});
    EXPECT_EQ(Add(T, QStringLiteral("招待费"), {}, plain), QStringList{"100003@top"});
    // The second digit of 100003 is 0: its child is on level 1 again.
    EXPECT_EQ(Add(T, QStringLiteral("餐费"), QStringLiteral("100003"), plain), QStringList{"100004@100003"});
    EXPECT_EQ(Add(T, QStringLiteral("会议费"), QStringLiteral("100004"), plain), QStringList{"100005@100004"});
    // Below the template's 414502 the level is 2.
    Tdm::ExecSQL(QStringLiteral("insert into Db_GuanLiFY_list (Fd_selfID, fd_ParaentID, fd_code, fd_name, fd_comcode) "
                                "values (40, 0, '414502', '管理费用', ?)"),
                 {kItemsCompany});
    EXPECT_EQ(Add(T, QStringLiteral("工资"), QStringLiteral("414502"), plain), QStringList{"200001@414502"});

    // Another company: the catalogued name keeps its code; a same-name item wanted gets a new one.
    EXPECT_EQ(Add(T, QStringLiteral("差旅费"), {}, plain, false, kOtherCompany), QStringList{"100002@top"});
    EXPECT_EQ(Add(T, QStringLiteral("差旅费"), {}, plain, true, kOtherCompany), QStringList{"100006@top"});
    EXPECT_EQ(Catalogue(QStringLiteral("Db_GuanLiFY")).filter(QStringLiteral("差旅费")),
              (QStringList{"100002/差旅费/￥", "100006/差旅费/￥"}));

    // Ids: one more than the largest of the table over all companies.
    QList<int> ids;
    for (const TDetailItemRow &r : ReadDetailItems(T, kOtherCompany))
        ids << r.SelfId;
    EXPECT_EQ(ids, (QList<int>{42, 43}));
    EXPECT_EQ(ReadDetailItems(T, kItemsCompany).last().Type, QStringLiteral("管理费用表"));
}

TEST_P(CodesTest, ProfitBreakdownGivesRevenueAndCostItemsUnderTheirCounterparts)
{
    const int T = ProfitBreakdownTable;
    EXPECT_EQ(Add(T, QStringLiteral("产品A"), {}, Choice(true, true, true)), (QStringList{"p10001@top", "c10001@top"}));
    // The template's rows hold ids 1 to 4.
    EXPECT_EQ(Rows(T), (QStringList{"5/0/p10001/产品A收入", "6/0/c10001/产品A成本"}));
    EXPECT_EQ(Catalogue(QStringLiteral("db_lirf")).filter(QStringLiteral("产品")), QStringList{"10001/产品A/￥"});
    // A child of p10001 is on level 2, its revenue below p10001 and its cost below c10001.
    EXPECT_EQ(Add(T, QStringLiteral("型号1"), QStringLiteral("p10001"), Choice(true, true, true)),
              (QStringList{"p20001@p10001", "c20001@c10001"}));
    // Neither revenue nor cost: one X item.
    EXPECT_EQ(Add(T, QStringLiteral("其他"), {}, Choice(false, false, false)), QStringList{"X10002@top"});
    EXPECT_EQ(SameNameQuestions(T, kItemsCompany, QStringLiteral("产品A"), Choice(true, true, true)),
              (QStringList{"产品A收入已存在,是否增加同名项目?", "产品A成本已存在,是否增加同名项目?"}));
    EXPECT_TRUE(SameNameQuestions(T, kItemsCompany, QStringLiteral("产品A"), Choice(true, true, false)).isEmpty());
    EXPECT_EQ(SameNameQuestions(T, kItemsCompany, QStringLiteral("其他"), Choice(false, false, false)),
              QStringList{"其他已存在,是否增加同名项目?"});
}

TEST_P(CodesTest, RevenueItemsAreMirroredIntoTheCostDetails)
{
    // An unrelated cost row holds id 7: the mirrored pair takes an id free in both tables.
    AddRow(CostDetailTable, kOtherCompany, 7, 0, QStringLiteral("c19999"), QStringLiteral("别家"));
    EXPECT_EQ(Add(RevenueDetailTable, QStringLiteral("产品A"), {}, Choice(true, true, true, QStringLiteral("台"))),
              QStringList{"p10001@top"});
    EXPECT_EQ(Rows(RevenueDetailTable), QStringList{"8/0/p10001/产品A收入/a"});
    EXPECT_EQ(Rows(CostDetailTable), QStringList{"8/0/c10001/产品A成本"});
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_chengben_list where fd_code = 'c10001' and Fd_Type = '成本明细表'")), 1);
    EXPECT_EQ(Catalogue(QStringLiteral("db_shouru")), QStringList{"10001/产品A/台"});

    // A child of p10001 starts with 2; its mirror has the same parent id.
    EXPECT_EQ(Add(RevenueDetailTable, QStringLiteral("型号1"), QStringLiteral("p10001"), Choice(true, true, false)),
              QStringList{"p20001@p10001"});
    EXPECT_EQ(Rows(CostDetailTable).last(), QStringLiteral("9/8/c20001/型号1"));

    // The cost details with 成本 only: no mirror; the catalogue is the revenue one.
    EXPECT_EQ(Add(CostDetailTable, QStringLiteral("材料"), {}, Choice(false, true, true)), QStringList{"c10002@top"});
    EXPECT_EQ(Rows(RevenueDetailTable).size(), 2);
    EXPECT_EQ(Catalogue(QStringLiteral("db_shouru")).size(), 3);
    // Without 收入 the revenue table adds nothing.
    EXPECT_TRUE(Add(RevenueDetailTable, QStringLiteral("空"), {}, Choice(false, true, false)).isEmpty());
    EXPECT_EQ(SameNameQuestions(CostDetailTable, kItemsCompany, QStringLiteral("产品A"), Choice(true, true, true)),
              QStringList{"产品A成本表里已存在,是否增加同名项目？"});
}

// The report analyses an item of the expense tables, of the user-defined items or of the revenue
// details only when it is ticked: what the editor makes there is ticked, what it makes elsewhere
// is not; a mirror takes the mark of the table it lands in.
TEST_P(CodesTest, ItemsAreTickedWhenMadeWhereTheReportNeedsATick)
{
    const struct {
        int table;
        bool ticked;
    } cases[] = {{ProfitBreakdownTable, false}, {AdministrativeExpenseTable, true}, {SellingExpenseTable, true},
                 {FinancialExpenseTable, true},  {CustomItemTable, true},             {RevenueDetailTable, true},
                 {SpecialItemTable, false}};
    for (const auto &c : cases) {
        ASSERT_FALSE(Add(c.table, QStringLiteral("新项目"), {}, Choice(true, true, true)).isEmpty()) << c.table;
        const QString below = Rows(c.table).last().section(u'/', 2, 2);
        ASSERT_FALSE(Add(c.table, QStringLiteral("下级"), below, Choice(true, true, false)).isEmpty()) << c.table;
        const QStringList rows = Rows(c.table);
        for (const QString &row : rows)
            EXPECT_EQ(row.endsWith(QStringLiteral("/a")), c.ticked) << c.table << " " << row.toStdString();
    }
    ASSERT_EQ(Rows(CostDetailTable).size(), 2) << "the revenue items' mirrors";
    for (const QString &row : Rows(CostDetailTable))
        EXPECT_FALSE(row.endsWith(QStringLiteral("/a"))) << row.toStdString();
    // A cost item made with its revenue twin: the twin is ticked, the cost item is not.
    ASSERT_EQ(Add(CostDetailTable, QStringLiteral("材料"), {}, Choice(true, true, true)).size(), 1);
    EXPECT_TRUE(Rows(RevenueDetailTable).last().endsWith(QStringLiteral("/材料收入/a"))) << Rows(RevenueDetailTable).last().toStdString();
    EXPECT_TRUE(Rows(CostDetailTable).last().endsWith(QStringLiteral("/材料成本"))) << Rows(CostDetailTable).last().toStdString();
}

TEST_P(CodesTest, AnEmptyRevenueUnitIsFilledFromTheNextAdd)
{
    Tdm::ExecSQL(QStringLiteral("insert into db_Items (fd_ItemName, fd_ItemCode, fd_comcode, units) values ('产品B', '10001', 'db_shouru', ' ')"));
    EXPECT_EQ(Add(RevenueDetailTable, QStringLiteral("产品B"), {}, Choice(true, false, false, QStringLiteral("吨"))),
              QStringList{"p10001@top"});
    EXPECT_EQ(Catalogue(QStringLiteral("db_shouru")), QStringList{"10001/产品B/吨"});
}

TEST_P(CodesTest, AParentKeyWithoutLevelStopsTheAddBeforeAnyWrite)
{
    AddRow(SpecialItemTable, kItemsCompany, 1, 0, QStringLiteral("AB"), QStringLiteral("坏代码"));
    EXPECT_THROW(Add(SpecialItemTable, QStringLiteral("子项"), QStringLiteral("AB"), Choice(false, false, false)), std::runtime_error);
    EXPECT_EQ(Rows(SpecialItemTable).size(), 1);
    EXPECT_TRUE(Catalogue(QStringLiteral("variant")).isEmpty());
    EXPECT_EQ(ItemLevelDigit(nullptr), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, CodesTest, ::testing::ValuesIn(testEngines()), EngineParamName());
