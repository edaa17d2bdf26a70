// Report models (the chapter tree, its ticks and the users' models in ReportTemplate), the
// analysis-item rules and budget content options, the report notes and the cost shares.

#include "output/report_models.h"
#include "output/report_notes_cost.h"

#include "shell/current_user.h"
#include "shell/data_module.h"
#include "analysis/delphi_format.h"
#include "test_database.h"

#include <gtest/gtest.h>

namespace {

// A small tree: A (1) with a1 (2), a2 (3); B (4) with b1 (5); C (6).
dataset::DataSet smallTreeRows()
{
    // ParentID refers to SelfID; ItemID is a separate number that identifies the item and takes no
    // part in the linking.
    dataset::DataSet rows({{QStringLiteral("SelfID"), dataset::FieldType::Integer},
                           {QStringLiteral("ParentID"), dataset::FieldType::Integer},
                           {QStringLiteral("ItemName"), dataset::FieldType::String},
                           {QStringLiteral("ItemID"), dataset::FieldType::Integer}});
    // Listed child first: the parent link decides, not the order.
    rows.appendRow({2, 1, QStringLiteral("a1"), 1001});
    // A parent of -1 matches no SelfID, which makes the row a chapter.
    rows.appendRow({1, -1, QStringLiteral("A"), 1000});
    rows.appendRow({3, 1, QStringLiteral("a2"), 1002});
    rows.appendRow({4, -1, QStringLiteral("B"), 2000});
    rows.appendRow({5, 4, QStringLiteral("b1"), 2001});
    rows.appendRow({6, -1, QStringLiteral("C"), 3000});
    return rows;
}

// Follows TreeOrder, so a chapter comes directly before its sections and one list comparison
// checks both order and ticks.
QStringList titles(const TModelTree &tree, bool tickedOnly = false)
{
    QStringList out;
    for (int i : tree.TreeOrder())
        if (!tickedOnly || tree.node(i).Ticked)
            out << tree.node(i).Title;
    return out;
}

// Gives the index of the first node in tree order with this title. With none it records a failure
// and returns -1, but the test goes on, so the caller then works with -1. A renamed node is found
// by its new title only.
int nodeNamed(const TModelTree &tree, const QString &title)
{
    for (int i : tree.TreeOrder())
        if (tree.node(i).Title == title)
            return i;
    ADD_FAILURE() << "no node " << title.toStdString();
    return -1;
}

// The starting point for the rights tests, which then switch off single entries by index.
TContentRights allRights()
{
    TContentRights rights;
    rights.fill(true);
    return rights;
}

} // namespace

TEST(ModelTree, BuildsFromParentLinksAndPropagatesTicks)
{
    TModelTree tree = TModelTree::FromRows(smallTreeRows());
    EXPECT_EQ(titles(tree), (QStringList{"A", "a1", "a2", "B", "b1", "C"}));
    // Levels count from 0, so a section is at level 1.
    EXPECT_EQ(tree.Level(nodeNamed(tree, "b1")), 1);

    // A section ticks its chapter; unticking it leaves the chapter ticked.
    const int a2 = nodeNamed(tree, "a2");
    // Two steps as in the form: SetTicked changes the one box, and Clicked then carries its new
    // state to the chapter or the sections. Clicked alone would pass on the old state.
    tree.SetTicked(a2, true);
    tree.Clicked(a2);
    EXPECT_EQ(titles(tree, true), (QStringList{"A", "a2"}));
    tree.SetTicked(a2, false);
    tree.Clicked(a2);
    EXPECT_EQ(titles(tree, true), (QStringList{"A"}));
    // A chapter passes its tick to every section, both ways.
    const int a = nodeNamed(tree, "A");
    // A is still ticked from the section above, so Clicked without a SetTicked hands that tick to
    // a1 and a2.
    tree.Clicked(a);
    EXPECT_EQ(titles(tree, true), (QStringList{"A", "a1", "a2"}));
    tree.SetTicked(a, false);
    tree.Clicked(a);
    EXPECT_TRUE(titles(tree, true).isEmpty());

    // Check(1) ticks all six nodes and Check(2) clears them.
    tree.Check(1);
    EXPECT_EQ(titles(tree, true).size(), 6);
    tree.Check(2);
    EXPECT_FALSE(tree.AnyTicked());
}

TEST(ModelTree, MovesWithinSiblingsAndTicksByPosition)
{
    TModelTree tree = TModelTree::FromRows(smallTreeRows());
    // The first chapter cannot go up, the last cannot go down, and a section without siblings does
    // not leave its chapter.
    EXPECT_FALSE(tree.MoveUp(nodeNamed(tree, "A")));
    EXPECT_FALSE(tree.MoveDown(nodeNamed(tree, "C")));
    EXPECT_FALSE(tree.MoveDown(nodeNamed(tree, "b1"))) << "only sibling";
    // A chapter moves together with its sections: A changes places with B, and a1 and a2 follow
    // it.
    EXPECT_TRUE(tree.MoveDown(nodeNamed(tree, "A")));
    EXPECT_EQ(titles(tree), (QStringList{"B", "b1", "A", "a1", "a2", "C"}));
    EXPECT_TRUE(tree.MoveUp(nodeNamed(tree, "a2")));
    EXPECT_EQ(titles(tree), (QStringList{"B", "b1", "A", "a2", "a1", "C"}));

    // Positions count the tree as it now stands; those outside it tick nothing.
    tree.TickPositions({2, 4, 7, 0});
    // Positions count from 1 through chapters and sections alike: B, b1, A, a2, a1, C. So 2 is b1
    // and 4 is a2, while 0 and 7 fall outside. The chapters B and A stay clear, as ticking by
    // position does not pass ticks on.
    EXPECT_EQ(titles(tree, true), (QStringList{"b1", "a2"}));
    // Renaming changes the title given out with the ticked items; the item's id stays 1002.
    tree.SetTitle(nodeNamed(tree, "a2"), "改名");
    const QList<TModelItemRef> ticked = tree.TickedItems();
    ASSERT_EQ(ticked.size(), 2);
    EXPECT_EQ(ticked[1].ItemId, "1002");
    EXPECT_EQ(ticked[1].Title, "改名");
}

TEST(ModelTree, ParentCyclesAndMissingParentsGoToTheTop)
{
    dataset::DataSet rows({{QStringLiteral("SelfID"), dataset::FieldType::Integer},
                           {QStringLiteral("ParentID"), dataset::FieldType::Integer},
                           {QStringLiteral("ItemName"), dataset::FieldType::String},
                           {QStringLiteral("ItemID"), dataset::FieldType::Integer}});
    // x and y name each other as parent, so neither can be reached from a top node unless the
    // cycle is broken.
    rows.appendRow({1, 2, QStringLiteral("x"), 1000});
    rows.appendRow({2, 1, QStringLiteral("y"), 2000});
    // The third row is its own parent, and the fourth names a parent that has no row.
    rows.appendRow({3, 3, QStringLiteral("self"), 3000});
    rows.appendRow({4, 99, QStringLiteral("orphan"), 4000});
    const TModelTree tree = TModelTree::FromRows(rows);
    EXPECT_EQ(tree.Count(), 4) << "every row stays reachable";
    // For x and y the test leaves open which of them becomes the root; these two must be roots
    // themselves.
    EXPECT_TRUE(tree.Roots().contains(nodeNamed(tree, "self")));
    EXPECT_TRUE(tree.Roots().contains(nodeNamed(tree, "orphan")));
}

// The tests run once per engine against a new TestDatabase. User 7 and company 000123 are the ones
// most tests work with; other ids appear where rows of one must not affect another.
class ReportModelsDb : public ::testing::TestWithParam<appserver::Engine> {
protected:
    static constexpr int kUser = 7;
    const QString kCo = QStringLiteral("000123");

    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        // The current user is global state, so it is cleared before the id is set and cleared
        // again in TearDown. Otherwise one test's user would be seen by the next.
        CurUser() = FuserInf{};
        CurUser().Id = kUser;
    }
    void TearDown() override
    {
        m_db.reset();
        CurUser() = FuserInf{};
    }

    // For queries that return a single number; it reads the first cell without checking for a row,
    // which count(*) always supplies.
    static qint64 count(const QString &sql, const QVariantList &params = {})
    {
        return Tdm::OpenSQL(sql, params).asInteger(0, 0);
    }
    // Returns a marker text when there is no row, so a missing row cannot be mistaken for an empty
    // value.
    static QString one(const QString &sql, const QVariantList &params = {})
    {
        const dataset::DataSet rows = Tdm::OpenSQL(sql, params);
        return rows.rowCount() > 0 ? rows.asString(0, 0) : QStringLiteral("<none>");
    }

    std::unique_ptr<TestDatabase> m_db;
};

TEST_P(ReportModelsDb, MasterTreeHoldsEveryWrittenChapterAndFollowsTheContentRights)
{
    const QStringList chapters{"实现利润分析", "收入分析",     "成本分析",     "毛利分析",     "期间费用分析", "自定义费用分析",
                               "资产结构分析", "资本结构分析", "偿债能力分析", "盈利能力分析", "营运能力分析", "发展能力分析",
                               "经营协调分析", "经营风险分析", "现金流量分析", "杜邦分析"};
    // With all rights granted, this is the full tree that the positions of the built-in models
    // refer to.
    const TModelTree full = LoadMasterTree(allRights());
    QStringList roots;
    for (int root : full.Roots())
        roots << full.node(root).Title;
    EXPECT_EQ(roots, chapters);
    // Counts chapters and sections together.
    EXPECT_EQ(full.Count(), 101);
    const int expense = nodeNamed(full, "期间费用分析");
    QStringList sections;
    for (int child : full.node(expense).Children)
        sections << full.node(child).ItemID;
    EXPECT_EQ(sections, (QStringList{"15001", "15002", "15003"}));

    // A chapter goes with its own content right; 毛利, 期间费用, 自定义费用 and 杜邦 have none and
    // stay for every user. A built-in model's SelfIDs (counted on the full tree) then fall on the
    // items after a removed chapter.
    const struct {
        // Indexes into the rights array; the titles beside them are the chapters expected to go.
        QList<int> withheld;
        QStringList gone;
    } cases[] = {
        {{2}, {"收入分析"}},
        {{3}, {"成本分析"}},
        {{4, 12}, {"资产结构分析", "现金流量分析"}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {"实现利润分析", "收入分析", "成本分析", "资产结构分析", "资本结构分析", "偿债能力分析", "盈利能力分析",
          "营运能力分析", "发展能力分析", "经营协调分析", "经营风险分析", "现金流量分析"}},
    };
    // The expected list is the full one less the withheld titles, so the order of the remaining
    // chapters is checked too. In the last case only the four chapters without a right of their
    // own remain.
    for (const auto &c : cases) {
        TContentRights rights = allRights();
        for (int k : c.withheld)
            rights[size_t(k)] = false;
        const TModelTree tree = LoadMasterTree(rights);
        QStringList kept;
        for (int root : tree.Roots())
            kept << tree.node(root).Title;
        QStringList expected = chapters;
        for (const QString &g : c.gone)
            expected.removeAll(g);
        EXPECT_EQ(kept, expected) << c.withheld.size();
    }
    TContentRights noRevenue = allRights();
    noRevenue[2] = false;
    TModelTree shifted = LoadMasterTree(noRevenue);
    // On the full tree position 9 is 收入分析, since 实现利润分析 and its sections fill the first eight.
    // With that chapter removed, the same number falls on 成本分析.
    shifted.TickPositions({9});
    EXPECT_EQ(titles(shifted, true), (QStringList{"成本分析"}));
}

TEST_P(ReportModelsDb, SavingAModelRefusesBadNamesAndStoresTreePositions)
{
    TModelTree tree = LoadMasterTree(allRights());
    struct Case {
        QString name;
        QString text;
    };
    // Blank names and the names of built-in models are refused. The blanks around System do not
    // get it past the check, yet the message repeats the name as it was typed.
    const Case refused[] = {
        {"   ", "模板名不能为空！"},
        {"年度", "名为年度与系统模板定义区同名！"},
        {" System ", "名为 System 与系统模板定义区同名！"},
    };
    for (const Case &c : refused) {
        const TModelSaving saving = SaveModel(tree, c.name, kUser);
        EXPECT_FALSE(saving.Saved) << c.name.toStdString();
        EXPECT_EQ(saving.Message.Text, c.text);
        EXPECT_EQ(saving.Message.Caption, "信息窗");
        EXPECT_EQ(saving.Message.Icon, platform::MsgIcon::Error);
    }

    // 偿债能力分析 (position 37) moved above 资本结构分析 (30), one section of it renamed and ticked.
    const int solvency = nodeNamed(tree, "偿债能力分析");
    // Everything below depends on this move, because the stored numbers are positions in the tree
    // as it stands when saved.
    ASSERT_TRUE(tree.MoveUp(solvency));
    // The node is looked up before it is renamed, as the lookup goes by title.
    const int quick = nodeNamed(tree, "速动比率");
    tree.SetTitle(quick, "速动比率分析");
    tree.SetTicked(quick, true);
    // Carries the section's tick to its chapter, which is why two rows are stored below although
    // one section was ticked.
    tree.Clicked(quick);
    const TModelSaving saving = SaveModel(tree, " 我的模型 ", kUser);
    ASSERT_TRUE(saving.Saved);
    EXPECT_EQ(saving.Name, "我的模型");
    EXPECT_EQ(saving.Message.Text, "名为“我的模型”的模板创建成功！");
    EXPECT_EQ(saving.Message.Icon, platform::MsgIcon::Information);

    const dataset::DataSet rows = Tdm::OpenSQL(
        "select userid, itemname, type, LevelID, itemid, SelfID, ParentID, Edition from ReportTemplate "
        "where TemplateName = ? order by SelfID",
        {"我的模型"});
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.asString(0, 0), "7");
    EXPECT_EQ(rows.asString(0, 1), "偿债能力分析");
    EXPECT_EQ(rows.asInteger(0, 3), 1);
    // The item id belongs to the item and is not affected by the move or the new title.
    EXPECT_EQ(rows.asInteger(0, 4), 7000);
    EXPECT_EQ(rows.asInteger(0, 5), 30) << "the chapter's position after the move";
    // A chapter is stored with parent 0, while its section below carries the chapter's position,
    // 30.
    EXPECT_EQ(rows.asInteger(0, 6), 0);
    EXPECT_EQ(rows.asString(1, 1), "速动比率分析");
    EXPECT_EQ(rows.asString(1, 2), "C");
    // The stored level counts from 1, one more than the level in the tree: 1 for a chapter, 2 for
    // a section.
    EXPECT_EQ(rows.asInteger(1, 3), 2);
    EXPECT_EQ(rows.asInteger(1, 4), 7003);
    // The third place after the chapter at 30. Before the move the same section stood at 40, with
    // its chapter at 37.
    EXPECT_EQ(rows.asInteger(1, 5), 33);
    EXPECT_EQ(rows.asInteger(1, 6), 30);
    EXPECT_EQ(rows.asString(1, 7), "1");

    // The same name again, with blanks around it, is refused as existing.
    EXPECT_EQ(SaveModel(tree, "我的模型 ", kUser).Message.Text, "名为我的模型的模板已经存在");

    // Shown again on the tree as it was moved, the model ticks the same items.
    TModelTree moved = LoadMasterTree(allRights());
    // The saved positions 30 and 33 mean the moved order. On an unmoved tree they would tick
    // 资本结构分析 and one of its sections instead.
    moved.MoveUp(nodeNamed(moved, "偿债能力分析"));
    moved.TickPositions(ModelSelfIds("我的模型", kUser));
    // The section shows its original title: ticking by position does not bring back the title
    // stored with the model.
    EXPECT_EQ(titles(moved, true), (QStringList{"偿债能力分析", "速动比率"}));

    // Nothing ticked: reported as created, nothing stored.
    tree.Check(2);
    EXPECT_TRUE(SaveModel(tree, "空模型", kUser).Saved);
    EXPECT_EQ(count("select count(*) from ReportTemplate where TemplateName = ?", {"空模型"}), 0);
}

TEST_P(ReportModelsDb, ModelListDefaultAndDeletion)
{
    TModelTree tree = LoadMasterTree(allRights());
    // Two ticked items, so each model saved from this tree has two rows; the counts of 2 below
    // come from here.
    tree.TickPositions({1, 2});
    ASSERT_TRUE(SaveModel(tree, "乙", kUser).Saved);
    ASSERT_TRUE(SaveModel(tree, "甲", kUser).Saved);
    // User 8 may use a name that user 7 has taken, as names have to be unique per user only.
    ASSERT_TRUE(SaveModel(tree, "甲", 8).Saved);
    ASSERT_TRUE(SaveModel(tree, "他人的", 8).Saved);

    const QStringList listed = ModelListTexts(kUser);
    // The five built-in models come first, in this fixed order.
    EXPECT_EQ(listed.mid(0, 5), (QStringList{"默认", "年度", "半年", "季度", "月度"}));
    QStringList own = listed.mid(5);
    // Sorted because the test does not prescribe the order of the user's own models.
    own.sort();
    EXPECT_EQ(own, (QStringList{"乙", "甲"})) << "the user's own, not another user's";
    // The yearly model covers 90 items of the tree, the default one all 101.
    EXPECT_EQ(ModelSelfIds("年度", kUser).size(), 90);
    EXPECT_EQ(ModelSelfIds("默认", kUser).size(), 101);

    EXPECT_EQ(DefaultModelLabel(kUser), "当前默认：无");
    // No selection in the list arrives as nullopt and gives a message instead of a change.
    const TFormMessage none = SetDefaultModel(std::nullopt, kUser);
    EXPECT_EQ(none.Text, "请选择报告模型");
    EXPECT_EQ(none.Caption, "提示窗");
    EXPECT_EQ(none.Icon, platform::MsgIcon::Error);

    // Blanks after the name are ignored. User 8 gets his default first, so that the later changes
    // for user 7 can be shown to leave it alone.
    ASSERT_EQ(SetDefaultModel(QString("甲 "), 8).Text, "当前报告模板设置成功");
    const TFormMessage made = SetDefaultModel(QString("甲"), kUser);
    EXPECT_EQ(made.Text, "当前报告模板设置成功");
    EXPECT_EQ(made.Icon, platform::MsgIcon::Information);
    EXPECT_EQ(DefaultModelLabel(kUser), "当前默认：甲");
    // The flag is set on both rows of the model, not on one row that stands for it.
    EXPECT_EQ(count("select count(*) from ReportTemplate where flag = '1' and userid = '7'"), 2);

    // A built-in model becomes the user's default as his copy of its rows; choosing it again
    // makes no second copy.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(SetDefaultModel(QString("年度"), kUser).Text, "当前报告模板设置成功");
    EXPECT_EQ(DefaultModelLabel(kUser), "当前默认：年度");
    // Still 90 after choosing the model twice; a second copy would make it 180.
    EXPECT_EQ(count("select count(*) from ReportTemplate where flag = '1' and userid = '7'"), 90);
    // The earlier default keeps its rows but loses the flag, so a user has one default at a time.
    EXPECT_EQ(count("select count(*) from ReportTemplate where flag = '1' and userid = '7' and TemplateName = '甲'"), 0);
    // The user's copy bears the same name as the built-in model, and the list must show that name
    // once.
    EXPECT_EQ(ModelListTexts(kUser).count("年度"), 1);
    EXPECT_EQ(DefaultModelLabel(8), "当前默认：甲") << "another user's default stays";

    EXPECT_EQ(DeleteModelQuestion("甲"), "确定要删除甲吗？");
    // Besides the five listed names, System is protected from deletion as well.
    for (const char *builtIn : {"默认", "年度", "半年", "季度", "月度", "System"}) {
        const TModelDeletion refused = DeleteModel(QString::fromUtf8(builtIn), kUser);
        EXPECT_FALSE(refused.Deleted) << builtIn;
        EXPECT_EQ(refused.Message.Text, "名为" + QString::fromUtf8(builtIn) + "系统模板不能删除！");
    }
    // The built-in rows belong to user 0 and are stored under a name other than the one shown. All
    // 90 must survive the refused deletion.
    EXPECT_EQ(count("select count(*) from ReportTemplate where TemplateName = 'SystemYear' and userid = '0'"), 90);
    const TModelDeletion deleted = DeleteModel(" 甲", kUser);
    EXPECT_TRUE(deleted.Deleted);
    EXPECT_EQ(deleted.Message.Text, "删除成功！");
    EXPECT_EQ(deleted.Message.Caption, "指示窗");
    EXPECT_EQ(count("select count(*) from ReportTemplate where TemplateName = '甲' and userid = '7'"), 0);
    // Deleting goes by name and user together: user 8 keeps the two rows of his model of the same
    // name.
    EXPECT_EQ(count("select count(*) from ReportTemplate where TemplateName = '甲' and userid = '8'"), 2);
}

TEST_P(ReportModelsDb, SelectionRulesAreSeededSavedRestoredAndRead)
{
    // The return value is the number of rows added, which is nine for a company that has none.
    EXPECT_EQ(SeedSelectionRows(kCo), 9);
    EXPECT_EQ(SeedSelectionRows(kCo), 0) << "only a company without rows";
    const QList<TSelectionRow> rows = LoadSelectionRows(kCo);
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows[5].Name, "增长率底临界");
    EXPECT_EQ(rows[5].MoRen, "-20");
    EXPECT_TRUE(rows[0].Checked.isEmpty()) << "the mark is not copied";
    // The level is kept in the same table as the rules, in the row with code 8.
    EXPECT_EQ(LoadAnalysisLevel(kCo), 3);

    // The index is the rule's code, and each entry holds the typed parameter and whether the rule
    // is active.
    std::array<TRuleSetting, kSelectionRuleCount> rules;
    rules[2] = {"5", true};
    rules[3] = {"", false};
    rules[6] = {"100", false};
    // The last argument says whether any box is ticked: true clears the mark, false sets it to
    // 'a', which is read as every item.
    SaveSelection(kCo, rules, "4", true);
    // Reads one row by its code; the columns are parameter 0, activity 1 and mark 2.
    const auto stored = [&](int code) {
        return Tdm::OpenSQL("select Fd_SheZhi, Flag, Fd_checked from db_BaoGaoSheZhi where fd_comcode = ? and fd_code = ?",
                            {kCo, QString::number(code)});
    };
    EXPECT_EQ(stored(2).asString(0, 0), "5");
    EXPECT_EQ(stored(2).asInteger(0, 1), 1);
    EXPECT_EQ(stored(3).asString(0, 0), "0") << "an empty edit is stored as 0";
    EXPECT_EQ(stored(6).asString(0, 0), "100");
    EXPECT_EQ(stored(6).asInteger(0, 1), 0);
    EXPECT_EQ(stored(8).asString(0, 0), "4");
    EXPECT_EQ(stored(0).asString(0, 2), "");
    // Rule 6 has the parameter 100 but is not active, so rule 2 alone is returned, its text "5"
    // turned into the number 5.0.
    TItemSelection selection = ReadItemSelection(kCo);
    EXPECT_FALSE(selection.AllItems);
    ASSERT_EQ(selection.ActiveRules.size(), 1);
    EXPECT_EQ(selection.ActiveRules[0], (std::pair<int, double>{2, 5.0}));

    // No box ticked: every item.
    SaveSelection(kCo, rules, "4", false);
    EXPECT_EQ(stored(5).asString(0, 2), "a");
    EXPECT_TRUE(ReadItemSelection(kCo).AllItems);

    // The defaults by rule number: parameter, activity and mark; the edits get Fd_MoRen.
    Tdm::ExecSQL("update db_BaoGaoSheZhi set Flag = 1, Fd_SheZhi = '7' where fd_comcode = 'System' and fd_code = '4'");
    // The update above gives rule 4 of System the parameter 7 and makes it active, so the values
    // can be followed into the company's row. The returned texts come from another column than the
    // stored parameters.
    const auto shown = RestoreSelectionDefaults(kCo);
    EXPECT_EQ(shown[0], "3");
    EXPECT_EQ(shown[7], "10");
    EXPECT_EQ(shown[8], "3");
    EXPECT_EQ(stored(4).asString(0, 0), "7");
    EXPECT_EQ(stored(4).asInteger(0, 1), 1);
    // Rule 2 was active with parameter 5 before; the restored row takes its activity from the
    // defaults as well.
    EXPECT_EQ(stored(2).asInteger(0, 1), 0);
    EXPECT_EQ(stored(8).asString(0, 0), "3");
    EXPECT_EQ(stored(1).asString(0, 2), "a");

    // Saves active rules and clears the mark first, so that SelectAllItems has something to undo.
    SaveSelection(kCo, rules, "2", true);
    SelectAllItems(kCo);
    // Codes 0 to 7 are reset; the row with code 8 holds the level and is checked separately, as it
    // becomes 6.
    for (int code = 0; code < 8; ++code) {
        EXPECT_EQ(stored(code).asString(0, 0), "0") << code;
        EXPECT_EQ(stored(code).asInteger(0, 1), 0) << code;
        EXPECT_EQ(stored(code).asString(0, 2), "a") << code;
    }
    EXPECT_EQ(LoadAnalysisLevel(kCo), 6);

    // A level that is no integer, or none at all, does not read.
    Tdm::ExecSQL("update db_BaoGaoSheZhi set Fd_SheZhi = 'x' where fd_comcode = ? and fd_code = '8'", {kCo});
    // The text is converted strictly and the error reaches the caller. The second call gets the
    // same exception because that company has no rows.
    EXPECT_THROW(LoadAnalysisLevel(kCo), EConvertError);
    EXPECT_THROW(LoadAnalysisLevel("999999"), EConvertError);
}

TEST_P(ReportModelsDb, BudgetContentRowsAreCreatedClearedThenFollowTheTicks)
{
    // First opening: all rows from the defaults, every box clear whatever the defaults say.
    std::array<bool, kBudgetContentCount> ticks = LoadBudgetContent(kCo);
    EXPECT_EQ(ticks, (std::array<bool, kBudgetContentCount>{}));
    // The table holds more than the content boxes: the 19 rows include the rules, while the
    // content rows start at code 14.
    EXPECT_EQ(count("select count(*) from db_BaoGaoSheZhiys where fd_comcode = ?", {kCo}), 19);
    // The row is stored as ticked although the first opening returned it clear, which is why the
    // second opening gives a different result.
    EXPECT_EQ(one("select Flag from db_BaoGaoSheZhiys where fd_comcode = ? and fd_code = '1'", {kCo}), "1");
    // The next opening shows the stored values.
    ticks = LoadBudgetContent(kCo);
    EXPECT_EQ(ticks, (std::array<bool, kBudgetContentCount>{true, true, true, true, true, true}));

    SaveBudgetContent(kCo, {true, false, true, false, false, true});
    // The report reads the same ticks as the texts "1" and "0" that the form reads as booleans.
    EXPECT_EQ(ReadBudgetReportOptions(kCo), (std::array<QString, kBudgetContentCount>{"1", "0", "1", "0", "0", "1"}));
    EXPECT_EQ(LoadBudgetContent(kCo), (std::array<bool, kBudgetContentCount>{true, false, true, false, false, true}));
    EXPECT_EQ(count("select count(*) from db_BaoGaoSheZhiys where fd_comcode = ?", {kCo}), 19);

    // A company with its rules but no content rows gets only the content rows.
    Tdm::ExecSQL("delete from db_BaoGaoSheZhiys where fd_comcode = ? and cast(fd_code as integer) >= 14", {kCo});
    // Called for the rows it creates; its result is not needed. Reaching 19 again shows that the
    // rules still present were not added a second time.
    LoadBudgetContent(kCo);
    EXPECT_EQ(count("select count(*) from db_BaoGaoSheZhiys where fd_comcode = ?", {kCo}), 19);
}

TEST_P(ReportModelsDb, ReportNotesAreChosenByName)
{
    // Adds a second row under a name the table already has, for the check at the end.
    Tdm::ExecSQL("insert into DB_beizhu (ZbName, ZbGong, ZbXuanZ) values ('流动比率', 'x', 'B')");
    QList<TReportNote> notes = LoadReportNotes();
    // The list has one entry per row, so both rows of the doubled name are in it.
    ASSERT_EQ(notes.size(), 14);
    for (TReportNote &note : notes)
        note.Chosen = note.Name == u"营运资本";
    SaveReportNotes(notes);
    // A marks a chosen note and B one that is not; 1 and 13 make up the 14 rows.
    EXPECT_EQ(count("select count(*) from DB_beizhu where ZbXuanZ = 'A'"), 1);
    EXPECT_EQ(count("select count(*) from DB_beizhu where ZbXuanZ = 'B'"), 13);

    // Two rows of a name are always set together.
    SaveReportNotes({{"流动比率", true}});
    EXPECT_EQ(count("select count(*) from DB_beizhu where ZbName = '流动比率' and ZbXuanZ = 'A'"), 2);
}

TEST_P(ReportModelsDb, CostSharesDefaultInsertUpdateAndBadInput)
{
    // Without stored rows the form gets default shares, and in each default pair the two add up to
    // 100.
    TCostShares shares = LoadCostShares(kCo);
    EXPECT_FALSE(shares.Stored);
    EXPECT_EQ(shares.Gcost, (std::array<QString, kCostItemCount>{"0", "0", "100", "100", "100"}));
    EXPECT_EQ(shares.Bcost, (std::array<QString, kCostItemCount>{"100", "100", "0", "0", "0"}));

    // Saved unchanged: the five rows in the form's order, with the shares as the readers take them.
    shares.Gcost[0] = "60";
    // The blank before the number is accepted, and 60 is stored.
    shares.Bcost[0] = " 60";
    SaveCostShares(kCo, shares);
    // Ordering by id gives the rows in the order they were inserted.
    const dataset::DataSet rows =
        Tdm::OpenSQL("select CorpID, itemcode, itemname, gcost, bcost from Db_Cost where CorpID = ? order by id", {kCo});
    ASSERT_EQ(rows.rowCount(), 5);
    EXPECT_EQ(rows.asString(0, 1), "401504");
    EXPECT_EQ(rows.asString(0, 2), "营业成本");
    EXPECT_DOUBLE_EQ(rows.asFloat(0, 3), 60);
    EXPECT_DOUBLE_EQ(rows.asFloat(0, 4), 60);
    EXPECT_EQ(rows.asString(4, 1), "414506");
    EXPECT_DOUBLE_EQ(rows.asFloat(4, 3), 100);

    // Now the shares come from the table and Stored is true, so the next saving updates these rows
    // instead of inserting five more.
    shares = LoadCostShares(kCo);
    EXPECT_TRUE(shares.Stored);
    EXPECT_EQ(shares.Gcost[0], "60");
    shares.Gcost[1] = "12.5";
    // A share that is no number is told in the user's words, by its item and column.
    const struct {
        const char *Typed;
        const char *Told;
    } bad[] = {{"abc", "管理费用的变动成本比例(%)“abc”不是有效的数值！"}, {" ", "管理费用的变动成本比例(%)没有填写数值！"}};
    for (const auto &b : bad) {
        // The third item is the bad one, with a valid change to the second item waiting before it.
        // Items are written in order until the conversion fails.
        shares.Bcost[2] = QString::fromUtf8(b.Typed);
        try {
            SaveCostShares(kCo, shares);
            // Reached only if the saving did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << b.Typed << " saved";
        } catch (const EConvertError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(b.Told));
        }
    }
    EXPECT_DOUBLE_EQ(Tdm::OpenSQL("select gcost from Db_Cost where CorpID = ? and itemcode = '401505'", {kCo}).asFloat(0, 0),
                     12.5)
        << "the items before the bad one stay written";
    // The failed savings have added no rows.
    EXPECT_EQ(count("select count(*) from Db_Cost where CorpID = ?", {kCo}), 5);

    // A company holding some items only: the others show empty and saving adds none.
    const QString other = QStringLiteral("000456");
    Tdm::ExecSQL("insert into Db_Cost (CorpID, itemcode, itemname, gcost, bcost) values (?, '414502', '管理费用', 80, 20)",
                 {other});
    shares = LoadCostShares(other);
    // The stored row lands in the slot of its item, index 2, and not in the first free one.
    EXPECT_EQ(shares.Gcost, (std::array<QString, kCostItemCount>{"", "", "80", "", ""}));
    // All five slots are filled, so the items without a row have values that could be inserted by
    // mistake.
    for (int i = 0; i < kCostItemCount; ++i) {
        shares.Gcost[size_t(i)] = "1";
        shares.Bcost[size_t(i)] = "2";
    }
    SaveCostShares(other, shares);
    EXPECT_EQ(count("select count(*) from Db_Cost where CorpID = ?", {other}), 1);
    // The existing row was updated from 80 to 1, while the count above shows the other four were
    // passed over.
    EXPECT_EQ(one("select gcost from Db_Cost where CorpID = ?", {other}), "1");
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportModelsDb, ::testing::ValuesIn(testEngines()), EngineParamName());
