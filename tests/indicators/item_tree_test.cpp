/*
 * Follows a company's item trees through template copy, database upgrade, reordering, write-back
 * and deletion, on each engine. Template rows are stored under the company code 'System' and
 * copied into a company's own rows, which the editing functions then rewrite or delete. Most
 * checks compare the complete row list in stored order, so a lost mark, a changed parent or a
 * misplaced row shows up. A second company with overlapping ids guards the company filter, and a
 * forced insert failure guards the rollback.
 */
#include "items_fixture.h"

#include "indicators/detail_item_tree.h"

using TreeTest = ItemsDbTest;

TEST_P(TreeTest, TemplateIsCopiedOnceIntoEveryTable)
{
    // The last argument tells that the company stands at the top of the company tree; with false
    // the 利润总额 row is left out.
    for (const QString &t : DetailListTables)
        CopyDetailTemplate(t, kItemsCompany, true);
    // Ids and parent ids arrive as the template has them: the three expense rows hang below id 1.
    EXPECT_EQ(Rows(ProfitBreakdownTable), (QStringList{"1/0/430100/利润总额", "2/1/414506/销售费用", "3/1/414502/管理费用",
                                                       "4/1/414593/财务费用"}));
    // The expense and user-defined items come ticked for the report's detail analyses, as every item
    // made there is.
    EXPECT_EQ(Rows(AdministrativeExpenseTable), QStringList{"1/0/414502/管理费用/a"});
    EXPECT_EQ(Rows(SellingExpenseTable), QStringList{"1/0/414506/销售费用/a"});
    EXPECT_EQ(Rows(FinancialExpenseTable), (QStringList{"1/0/414593/财务费用合计/a", "2/1/450000/利息支出合计/a"}));
    EXPECT_EQ(Rows(CustomItemTable), QStringList{"1/0/402501/自定义费用合计/a"});
    for (int t : {RevenueDetailTable, CostDetailTable, SpecialItemTable})
        EXPECT_TRUE(Rows(t).isEmpty()) << t;
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_lirf_list where fd_comcode = ? and Fd_Type = '利润明细表'"),
                    {kItemsCompany}),
              4);

    // Opened again: nothing more.
    for (const QString &t : DetailListTables)
        EXPECT_EQ(CopyDetailTemplate(t, kItemsCompany, true), 0) << t.toStdString();
    EXPECT_EQ(Rows(ProfitBreakdownTable).size(), 4);

    // A company below the top of the company tree gets no total profit row; its expense items
    // have no parent then and show at the top.
    EXPECT_EQ(CopyDetailTemplate(QStringLiteral("DB_LIRF_LIST"), kOtherCompany, false), 3);
    // The ids still start at 2 and the parent id 1 is kept although no such row exists. Code that
    // walks the tree must therefore cope with a parent that cannot be found.
    EXPECT_EQ(Rows(ProfitBreakdownTable, kOtherCompany),
              (QStringList{"2/1/414506/销售费用", "3/1/414502/管理费用", "4/1/414593/财务费用"}));
}

TEST_P(TreeTest, OneTemplateCodeLeftKeepsTheTemplateOutAndIdZeroRowsGoForTheCompanyOnly)
{
    // 450000 is one of the two template codes of this table. Finding it is enough to stop the
    // copy, so 414593, which a user may have removed, does not come back.
    AddRow(FinancialExpenseTable, kItemsCompany, 7, 0, QStringLiteral("450000"), QStringLiteral("利息支出合计"));
    AddRow(FinancialExpenseTable, kItemsCompany, 0, 0, QStringLiteral("100001"), QStringLiteral("残行"));
    AddRow(FinancialExpenseTable, kOtherCompany, 0, 0, QStringLiteral("100001"), QStringLiteral("别家"));
    // The result counts copied rows, not removed ones: it is 0 although the row with id 0 goes in
    // the same call.
    EXPECT_EQ(CopyDetailTemplate(DetailListTables[FinancialExpenseTable], kItemsCompany, true), 0);
    EXPECT_EQ(Rows(FinancialExpenseTable), QStringList{"7/0/450000/利息支出合计"});
    EXPECT_EQ(Rows(FinancialExpenseTable, kOtherCompany), QStringList{"0/0/100001/别家"});
    // The cleaning must not touch the template's own two rows, or later companies would get
    // nothing.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_CaiWufy_list where fd_comcode = 'System'")), 2);

    // All template items gone: the template comes again.
    Tdm::ExecSQL(QStringLiteral("delete from db_CaiWufy_list where fd_comcode = ?"), {kItemsCompany});
    EXPECT_EQ(CopyDetailTemplate(DetailListTables[FinancialExpenseTable], kItemsCompany, true), 2);
}

TEST_P(TreeTest, UpgradeBringsTheTemplateCatalogueAndTheRight)
{
    // user 7 holds 数据管理, user 8 something else.
    Tdm::ExecSQL(QStringLiteral("insert into UserRight (userid, rightid) select 'u07', id from \"right\" where ComponentName = 'mnuData'"));
    Tdm::ExecSQL(QStringLiteral("insert into UserRight (userid, rightid) select 'u08', id from \"right\" where ComponentName = 'N14'"));
    // As an older database has them: no template, no catalogue, no right.
    for (const QString &t : DetailListTables)
        Tdm::ExecSQL(QStringLiteral("delete from ") + t);
    Tdm::ExecSQL(QStringLiteral("delete from db_Items"));
    // The grants go before the right itself, because the subquery needs the right's row to find
    // its id.
    Tdm::ExecSQL(QStringLiteral("delete from UserRight where rightid in (select id from \"right\" where ComponentName = 'mnuBuildItems')"));
    Tdm::ExecSQL(QStringLiteral("delete from \"right\" where ComponentName = 'mnuBuildItems'"));
    // The upgrade runs again from step 3 over the emptied tables, as it would on an older
    // database.
    m_db->rewindAndRestart(3);

    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_lirf_list where fd_comcode = 'System'")), 4);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_common_list where fd_comcode = 'System'")), 1);
    EXPECT_EQ(Catalogue(QStringLiteral("Db_CaiWuFY")), (QStringList{"414593/财务费用合计/￥", "450000/利息支出合计/￥"}));
    EXPECT_EQ(Catalogue(QStringLiteral("db_lirf")).size(), 4);
    // The name right is quoted in the SQL because it is a reserved word there.
    const dataset::DataSet right =
        Tdm::OpenSQL(QStringLiteral("select id, RightName from \"right\" where ComponentName = 'mnuBuildItems'"));
    ASSERT_EQ(right.rowCount(), 1);
    EXPECT_EQ(right.asString(0, 1), QStringLiteral("数据管理-建立项目"));
    // UserRight refers to rights by id, so an id shared with another right would grant both at
    // once.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from \"right\" where id = ?"), {right.value(0, 0)}), 1) << "an id of its own";
    // The id is taken from the result of the first run. Calling this again after the second run
    // therefore also proves that the right kept its id.
    const auto holders = [&] {
        QStringList out;
        const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select userid from UserRight where rightid = ? order by userid"),
                                                {right.value(0, 0)});
        for (int r = 0; r < d.rowCount(); ++r)
            out << d.asString(r, 0);
        return out;
    };
    // u07 gets the new right because it holds mnuData; u08, with N14 alone, does not.
    EXPECT_EQ(holders(), (QStringList{"admin", "u07"}));

    // Run again over what it wrote: nothing twice.
    m_db->rewindAndRestart(3);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_lirf_list where fd_comcode = 'System'")), 4);
    EXPECT_EQ(Catalogue(QStringLiteral("db_lirf")).size(), 4);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from \"right\" where ComponentName = 'mnuBuildItems'")), 1);
    EXPECT_EQ(holders(), (QStringList{"admin", "u07"}));
}

TEST_P(TreeTest, UpgradeBringsTheCommonIndicatorsOnce)
{
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_YunSuan")), 18);
    // One of the 18 indicators is left and given a changed name. The rerun has to add the 17
    // others, recognising the remaining one by its code and not by its name.
    Tdm::ExecSQL(QStringLiteral("delete from db_YunSuan where fd_code <> '600002'"));
    Tdm::ExecSQL(QStringLiteral("update db_YunSuan set fd_name = '改过的' where fd_code = '600002'"));
    m_db->rewindAndRestart(4);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_YunSuan")), 18);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_YunSuan where fd_name = '改过的'")), 1) << "an indicator there stays";
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_YunSuan where fd_code between '600002' and '600051'")), 18);
}

// A small tree with marks at two depths and gaps between them, so that a mark moved to a parent or
// neighbour is noticed. The other company reuses ids 1 and 2: a statement that forgets the company
// would hit its rows too.
class TreeEditTest : public ItemsDbTest {
protected:
    // A  (1)           marked
    // ├── A1 (2)
    // │   └── A11 (4)  marked
    // └── A2 (3)
    // B  (5)
    // 管理费用 (6, 414502)
    void SetUp() override
    {
        // The base class prepares the fresh database, so it has to run before the first AddRow.
        ItemsDbTest::SetUp();
        AddRow(AdministrativeExpenseTable, kItemsCompany, 1, 0, QStringLiteral("100001"), QStringLiteral("A"), QStringLiteral("a"));
        AddRow(AdministrativeExpenseTable, kItemsCompany, 2, 1, QStringLiteral("200001"), QStringLiteral("A1"));
        AddRow(AdministrativeExpenseTable, kItemsCompany, 3, 1, QStringLiteral("200002"), QStringLiteral("A2"));
        AddRow(AdministrativeExpenseTable, kItemsCompany, 4, 2, QStringLiteral("300001"), QStringLiteral("A11"), QStringLiteral("a"));
        AddRow(AdministrativeExpenseTable, kItemsCompany, 5, 0, QStringLiteral("100002"), QStringLiteral("B"));
        AddRow(AdministrativeExpenseTable, kItemsCompany, 6, 0, QStringLiteral("414502"), QStringLiteral("管理费用"));
        // Another company with the same ids.
        AddRow(AdministrativeExpenseTable, kOtherCompany, 1, 0, QStringLiteral("100001"), QStringLiteral("A"));
        AddRow(AdministrativeExpenseTable, kOtherCompany, 2, 1, QStringLiteral("200001"), QStringLiteral("A1"));
    }
    // The helpers take the table by value, so this constant needs no definition outside the class;
    // binding it to a const reference would require one.
    static const int T = AdministrativeExpenseTable;
};

TEST_P(TreeEditTest, OrderIsStoredByIdWithMarksKept)
{
    // The list holds item ids in the wanted order. Rows sorts by the column id, not by Fd_selfID,
    // so the new order is visible while ids and parents stay the same.
    StoreDetailOrder(T, kItemsCompany, {5, 1, 3, 2, 4, 6});
    EXPECT_EQ(Rows(T), (QStringList{"5/0/100002/B", "1/0/100001/A/a", "3/1/200002/A2", "2/1/200001/A1", "4/2/300001/A11/a",
                                    "6/0/414502/管理费用"}));
    // AddRow wrote the type 'old'. The rewrite replaces it with the table's own type text.
    EXPECT_EQ(ReadDetailItems(T, kItemsCompany).first().Type, QStringLiteral("管理费用表"));
    EXPECT_EQ(Rows(T, kOtherCompany).size(), 2);
}

TEST_P(TreeEditTest, WriteBackTakesTheNodesAndKeepsMarksById)
{
    // A row's mark or its absence stays with its id; a node without a row is a new item, ticked in
    // an expense table and not in the profit breakdown.
    WriteDetailTree(T, kItemsCompany,
                    {{1, 0, QStringLiteral("100001"), QStringLiteral("甲")}, {4, 1, QStringLiteral("300001"), QStringLiteral("A11")},
                     {5, 0, QStringLiteral("100002"), QStringLiteral("B")}, {9, 1, QStringLiteral("200009"), QStringLiteral("新")}});
    // The nodes handed over are the whole tree: ids 2, 3 and 6 are missing from them and lose
    // their rows, even 管理费用. A11 moves from parent 2 to parent 1 and keeps its mark.
    EXPECT_EQ(Rows(T), (QStringList{"1/0/100001/甲/a", "4/1/300001/A11/a", "5/0/100002/B", "9/1/200009/新/a"}));
    WriteDetailTree(ProfitBreakdownTable, kItemsCompany, {{9, 0, QStringLiteral("p10009"), QStringLiteral("新")}});
    EXPECT_EQ(Rows(ProfitBreakdownTable), QStringList{"9/0/p10009/新"});
}

TEST_P(TreeEditTest, AFailedRewriteLeavesEveryRow)
{
    const QStringList before = Rows(T);
    // The insert of A2 fails. In the order 5, 1, 3 it comes third, after the old rows have made
    // way and two new ones are in, so the unchanged list proves that the whole rewrite is one
    // transaction.
    FailOn(QStringLiteral("db_guanlify_list"), QStringLiteral("insert"), QStringLiteral("row.fd_name = 'A2'"));
    EXPECT_THROW(StoreDetailOrder(T, kItemsCompany, {5, 1, 3, 2, 4, 6}), std::exception);
    EXPECT_EQ(Rows(T), before);
    // Here the failing row is the only node, so without a rollback the company would be left with
    // an empty tree.
    EXPECT_THROW(WriteDetailTree(T, kItemsCompany, {{3, 1, QStringLiteral("200002"), QStringLiteral("A2")}}), std::exception);
    EXPECT_EQ(Rows(T), before);
}

TEST_P(TreeEditTest, DeletionTakesTheSubtreeAndNothingElse)
{
    // Id 1 takes 2 and 3 with it and, one level deeper, 4: four rows. The other company's ids 1
    // and 2 stay.
    EXPECT_EQ(DeleteDetailSubtree(T, kItemsCompany, 1), 4);
    EXPECT_EQ(Rows(T), (QStringList{"5/0/100002/B", "6/0/414502/管理费用"}));
    EXPECT_EQ(Rows(T, kOtherCompany).size(), 2);
    EXPECT_EQ(DeleteDetailSubtree(T, kItemsCompany, 5), 1);
    // An unknown id is no error; it deletes nothing and gives 0.
    EXPECT_EQ(DeleteDetailSubtree(T, kItemsCompany, 42), 0);
    EXPECT_EQ(Rows(T), QStringList{"6/0/414502/管理费用"});
}

TEST_P(TreeEditTest, DeletingAllKeepsTheProtectedCodes)
{
    // The id grows with the row count: six rows give 26, then 27, up to 30. Their parent 1 is
    // deleted below, yet these rows must survive without it.
    for (const char *code : {"414506", "414593", "450000", "402501", "430100"})
        AddRow(T, kItemsCompany, 20 + int(Rows(T).size()), 1, QString::fromLatin1(code), QString::fromLatin1(code));
    // A protected name under an ordinary code. Deleting everything goes by the code alone, so this
    // row is removed.
    AddRow(T, kItemsCompany, 40, 0, QStringLiteral("100009"), QStringLiteral("管理费用"));
    DeleteAllDetailItems(T, kItemsCompany);
    QStringList codes;
    for (const TDetailItemRow &r : ReadDetailItems(T, kItemsCompany))
        codes << r.Code;
    EXPECT_EQ(codes, (QStringList{"414502", "414506", "414593", "450000", "402501", "430100"}));
    EXPECT_EQ(Rows(T, kOtherCompany).size(), 2);
}

// Deleting a single item is refused by code or by name, renaming by code. These are plain
// functions, so no engine is needed.
TEST(ProtectedItems, ByCodeAndByName)
{
    EXPECT_TRUE(IsDeleteProtected(QStringLiteral("402501"), QStringLiteral("x")));
    EXPECT_TRUE(IsDeleteProtected(QStringLiteral("100001"), QStringLiteral("利息支出合计")));
    // 430100 survives DeleteAllDetailItems but is not protected here: the two deletions keep
    // different lists of codes.
    EXPECT_FALSE(IsDeleteProtected(QStringLiteral("430100"), QStringLiteral("利润总额")));
    EXPECT_TRUE(IsRenameProtected(QStringLiteral("450000")));
    // 402501 may be renamed although it may not be deleted.
    EXPECT_FALSE(IsRenameProtected(QStringLiteral("402501")));
}

// A TEST_P body runs only once its suite is instantiated, so both suites of this file need a line
// here.
INSTANTIATE_TEST_SUITE_P(Engines, TreeTest, ::testing::ValuesIn(testEngines()), EngineParamName());
INSTANTIATE_TEST_SUITE_P(Engines, TreeEditTest, ::testing::ValuesIn(testEngines()), EngineParamName());
