/*
 * Drives the item-tree editor as a user would, by clicking its buttons and filling its dialogs,
 * and compares the tree shown, the rows stored and the messages recorded. ItemsEditorTest starts
 * from the tables as the editor itself fills them, while ItemsEditingTest stores eight rows first
 * and then opens the editor on their table. A dialog opened by a click holds up that click until
 * it closes, so its ModalDriver has to exist beforehand and does its work in a callback.
 */
#include "item_forms_fixture.h"

#include "indicators/forms/add_item_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>

using ItemsEditorTest = ItemFormsTest;

TEST_P(ItemsEditorTest, OpensOnTheTemplateAndOffersPropertiesForRevenueAndCostOnly)
{
    open(true);
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("建立表项目"));
    ASSERT_EQ(m_form->Cbb_Name->count(), 8);
    EXPECT_EQ(m_form->Cbb_Name->currentText(), QStringLiteral("利润明细表"));
    EXPECT_EQ(shown(), (QStringList{"利润总额", " 销售费用", " 管理费用", " 财务费用"}));
    auto *properties = control<QPushButton>(*m_form, "Button1");
    EXPECT_FALSE(properties->isEnabled());
    choose(RevenueDetailTable);
    EXPECT_TRUE(properties->isEnabled());
    EXPECT_TRUE(shown().isEmpty());
    choose(FinancialExpenseTable);
    EXPECT_FALSE(properties->isEnabled());
    EXPECT_EQ(shown(), (QStringList{"财务费用合计", " 利息支出合计"}));
    EXPECT_FALSE(control<QPushButton>(*m_form, "BitBtn2")->isVisible()) << "刷新 stays hidden";
    // Closed before it is replaced, because the assignment below builds the new dialog while the
    // old one still exists.
    m_form->close();

    // A company below the top of the company tree: no total profit, its items at the top.
    m_form = std::make_unique<DetailItemsDialog>(kOtherCompany, false);
    m_form->show();
    EXPECT_EQ(shown(), (QStringList{"销售费用", "管理费用", "财务费用"}));
}

class ItemsEditingTest : public ItemFormsTest {
protected:
    // Stores the rows before the editor opens and the table is chosen, so that the tree is built
    // from them. The arguments after the company are row id, parent id (0 at the top), code, name
    // and an optional mark; Rows() prints them joined by slashes, as in 12/11/200001/A1.
    void SetUp() override
    {
        ItemFormsTest::SetUp();
        const int T = AdministrativeExpenseTable;
        AddRow(T, kItemsCompany, 1, 0, QStringLiteral("414502"), QStringLiteral("管理费用"));
        AddRow(T, kItemsCompany, 11, 0, QStringLiteral("100001"), QStringLiteral("A"), QStringLiteral("a"));
        AddRow(T, kItemsCompany, 12, 11, QStringLiteral("200001"), QStringLiteral("A1"));
        AddRow(T, kItemsCompany, 13, 11, QStringLiteral("200002"), QStringLiteral("A2"), QStringLiteral("a"));
        AddRow(T, kItemsCompany, 14, 11, QStringLiteral("200003"), QStringLiteral("A3"));
        AddRow(T, kItemsCompany, 15, 13, QStringLiteral("300001"), QStringLiteral("A21"));
        // Two rows of one name, told apart by id and code alone, show whether a button acts on the
        // chosen node or on the first of that name.
        AddRow(T, kItemsCompany, 16, 0, QStringLiteral("100002"), QStringLiteral("同名"));
        AddRow(T, kItemsCompany, 17, 0, QStringLiteral("100003"), QStringLiteral("同名"));
        open();
        choose(T);
    }
};

TEST_P(ItemsEditingTest, MovesStopAtBothEndsAndAreStoredInTreeOrder)
{
    const QStringList start{"管理费用", "A", " A1", " A2", "  A21", " A3", "同名", "同名"};
    EXPECT_EQ(shown(), start);
    // A1 is the first child of A and A3 the last. Moving one up and the other down must change
    // nothing: neither node may leave its parent, and no message appears.
    select(QStringLiteral("A1"));
    click("BitBtn7");
    select(QStringLiteral("A3"));
    click("BitBtn8");
    EXPECT_EQ(shown(), start);
    EXPECT_TRUE(m_messages.isEmpty());

    // The last but one goes to the end, with its subtree.
    select(QStringLiteral("A2"));
    click("BitBtn8");
    EXPECT_EQ(shown(), (QStringList{"管理费用", "A", " A1", " A3", " A2", "  A21", "同名", "同名"}));
    EXPECT_EQ(selected(), QStringLiteral("A2"));
    // The move is stored at once, without closing the editor. Row 14 now comes before 13 and 15,
    // while ids, parents, codes and marks stay as they were.
    EXPECT_EQ(Rows(AdministrativeExpenseTable),
              (QStringList{"1/0/414502/管理费用", "11/0/100001/A/a", "12/11/200001/A1", "14/11/200003/A3", "13/11/200002/A2/a",
                           "15/13/300001/A21", "16/0/100002/同名", "17/0/100003/同名"}));

    // Two items of one name: each moves with its own row.
    select(QStringLiteral("同名"), 1);
    click("BitBtn7");
    // The tree looks the same after this move, so the row ids have to prove it: 17 now stands
    // before 16. mid(6) skips 管理费用 and the five rows of A's subtree.
    EXPECT_EQ(Rows(AdministrativeExpenseTable).mid(6), (QStringList{"17/0/100003/同名", "16/0/100002/同名"}));

    // Chosen again, the table shows the stored order.
    choose(CustomItemTable);
    choose(AdministrativeExpenseTable);
    EXPECT_EQ(shown(), (QStringList{"管理费用", "A", " A1", " A3", " A2", "  A21", "同名", "同名"}));
}

TEST_P(ItemsEditingTest, DeletionRefusesProtectedItemsAndTakesOneSubtree)
{
    m_form->tvwItem->setCurrentItem(nullptr);
    click("BitBtn5");
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("请选择要删除的项目"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("消息窗"));
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Error);
    select(QStringLiteral("管理费用"));
    click("BitBtn5");
    EXPECT_EQ(m_messages.last().text, QStringLiteral("该项目不可以删除！"));

    select(QStringLiteral("A2"));
    click("BitBtn5");
    EXPECT_EQ(shown(), (QStringList{"管理费用", "A", " A1", " A3", "同名", "同名"}));
    EXPECT_EQ(selected(), QStringLiteral("A1")) << "the node before it";
    EXPECT_EQ(Rows(AdministrativeExpenseTable).size(), 6);
    // Child 15 must go with its parent 13, or it would be left pointing at a row that no longer
    // exists. Eight rows less these two make the six above.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_guanlify_list where Fd_selfID in (13, 15)")), 0);

    // The second of two items of one name goes alone.
    select(QStringLiteral("同名"), 1);
    click("BitBtn5");
    EXPECT_EQ(Rows(AdministrativeExpenseTable).last(), QStringLiteral("16/0/100002/同名"));
    EXPECT_EQ(m_messages.count(), 2);
}

TEST_P(ItemsEditingTest, DeletingAllAsksFirstAndLeavesTheProtectedCodes)
{
    // The answer is queued first because the question comes up, and is answered, inside the click.
    m_messages.queueAnswer(platform::MsgButton::Cancel);
    click("BitBtn1");
    EXPECT_EQ(m_messages.last().text, QStringLiteral("确定要删除所有吗！"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("提示窗"));
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Question);
    EXPECT_EQ(Rows(AdministrativeExpenseTable).size(), 8);
    m_messages.queueAnswer(platform::MsgButton::Ok);
    click("BitBtn1");
    EXPECT_EQ(shown(), QStringList{"管理费用"});
    EXPECT_EQ(Rows(AdministrativeExpenseTable), QStringList{"1/0/414502/管理费用"});
}

TEST_P(ItemsEditingTest, AddedNamesBecomeChildrenThenSiblingsAndAreStoredOnClosing)
{
    select(QStringLiteral("A"));
    bool ran = false;
    {
        ModalDriver<AddDetailItemDialog> drive([&](AddDetailItemDialog &d) {
            ran = true;
            EXPECT_EQ(d.windowTitle(), QStringLiteral("新增项目"));
            EXPECT_TRUE(d.RadioButton2->isChecked()) << "下级";
            EXPECT_FALSE(d.CheckBox1->isEnabled() || d.CheckBox1->isChecked());
            EXPECT_FALSE(d.GroupBox3->isVisibleTo(&d));
            d.fedname->setPlainText(QStringLiteral("甲\n 乙 \n \u3000 \n丙　丁"));
            control<QPushButton>(d, "BitBtn1")->click();
        });
        click("BitBtn3");
    }
    ASSERT_TRUE(ran);
    EXPECT_EQ(shown(), (QStringList{"管理费用", "A", " A1", " A2", "  A21", " A3", " 甲", " 乙", " 丙丁", "同名", "同名"}));
    EXPECT_EQ(selected(), QStringLiteral("丙丁"));
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("创建项目完成！"));
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Information);
    EXPECT_EQ(m_form->LastUnit, QStringLiteral("￥"));
    // Made ticked for the report's detail analyses.
    EXPECT_TRUE(Rows(AdministrativeExpenseTable).contains(QStringLiteral("18/11/100001/甲/a")));

    // A same-name question answered No leaves the name out; closing the window adds nothing and
    // says nothing.
    m_messages.clear();
    m_messages.queueAnswer(platform::MsgButton::No);
    {
        ModalDriver<AddDetailItemDialog> drive([&](AddDetailItemDialog &d) {
            d.fedname->setPlainText(QStringLiteral("甲\n戊"));
            control<QPushButton>(d, "BitBtn1")->click();
        });
        click("BitBtn3");
    }
    ASSERT_EQ(m_messages.count(), 2);
    EXPECT_EQ(m_messages.records()[0].text, QStringLiteral("甲已存在,是否增加同名项目?"));
    EXPECT_EQ(m_messages.records()[1].text, QStringLiteral("创建项目完成！"));
    EXPECT_EQ(shown().filter(QStringLiteral("甲")).size(), 1);
    // One blank means depth one. The selected 丙丁 is itself a child of A, so 戊 was put beside it
    // and not below it.
    EXPECT_EQ(shown().filter(QStringLiteral("戊")), QStringList{" 戊"});
    m_messages.clear();
    {
        ModalDriver<AddDetailItemDialog> drive([&](AddDetailItemDialog &d) {
            d.fedname->setPlainText(QStringLiteral("己"));
            d.close();
        });
        click("BitBtn3");
    }
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(shown().filter(QStringLiteral("己")).isEmpty());

    // A name that cannot be stored keeps the dialog open, named with why, and nothing is added.
    {
        ModalDriver<AddDetailItemDialog> drive([&](AddDetailItemDialog &d) {
            // 庚 could be stored, the name with the null character could not. The names are added
            // together or not at all, so 庚 must be missing from the tree afterwards too.
            d.fedname->setPlainText(QStringLiteral("庚\n辛") + QChar(0) + QStringLiteral("壬"));
            control<QPushButton>(d, "BitBtn1")->click();
            EXPECT_TRUE(d.isVisible());
            ASSERT_EQ(m_messages.count(), 1);
            EXPECT_EQ(m_messages.last().text, QStringLiteral("项目名称“辛\\0壬”中有空字符（\\0），无法按原样保存，请改正后再保存。"));
            // The refusal left the dialog open, and the click on BitBtn3 returns only once it is
            // closed.
            d.close();
        });
        click("BitBtn3");
    }
    EXPECT_TRUE(shown().filter(QStringLiteral("庚")).isEmpty());
    m_messages.clear();

    // Closing stores the tree with every node's parent, the mark of A kept.
    m_form->close();
    const QStringList rows = Rows(AdministrativeExpenseTable);
    EXPECT_EQ(rows.mid(0, 2), (QStringList{"1/0/414502/管理费用", "11/0/100001/A/a"}));
    // Seven rows have parent 11: A1, A2, A3, 甲, 乙, 丙丁 and 戊. A's own row begins with 11/ without a
    // slash before it and is not counted.
    EXPECT_EQ(rows.filter(QStringLiteral("/11/")).size(), 7);
}

TEST_P(ItemsEditingTest, ContinuousAddingChainsDialogsUntilReturn)
{
    select(QStringLiteral("A3"));
    // Held out here so that it outlives the first callback, which creates it while the next dialog
    // is still to come.
    std::unique_ptr<ModalDriver<AddDetailItemDialog>> second;
    bool secondTicked = false;
    ModalDriver<AddDetailItemDialog> first([&](AddDetailItemDialog &d) {
        second = std::make_unique<ModalDriver<AddDetailItemDialog>>([&](AddDetailItemDialog &n) {
            secondTicked = n.CheckBox3->isChecked();
            n.fedname->setPlainText(QStringLiteral("不加"));
            control<QPushButton>(n, "BitBtn2")->click();
        });
        d.CheckBox3->setChecked(true);
        d.RadioButton1->setChecked(true);
        d.fedname->setPlainText(QStringLiteral("庚"));
        control<QPushButton>(d, "BitBtn1")->click();
    });
    click("BitBtn3");
    ASSERT_TRUE(second && second->ran());
    EXPECT_TRUE(secondTicked);
    EXPECT_TRUE(m_messages.isEmpty()) << "连续添加 says nothing";
    // RadioButton1 puts 庚 at the level of the selected A3, right after it: entries 5 and 6 of the
    // list.
    EXPECT_EQ(shown().mid(5, 2), (QStringList{" A3", " 庚"}));
    EXPECT_TRUE(shown().filter(QStringLiteral("不加")).isEmpty());
}

TEST_P(ItemsEditingTest, ProfitBreakdownAddsRevenueAndCostWithSuffixes)
{
    choose(ProfitBreakdownTable);
    select(QStringLiteral("利润总额"));
    ModalDriver<AddDetailItemDialog> drive([&](AddDetailItemDialog &d) {
        EXPECT_TRUE(d.CheckBox1->isChecked() && d.CheckBox2->isChecked() && d.CheckBox4->isEnabled());
        d.CheckBox4->setChecked(true);
        d.fedname->setPlainText(QStringLiteral("产品A"));
        control<QPushButton>(d, "BitBtn1")->click();
    });
    click("BitBtn3");
    EXPECT_EQ(shown(), (QStringList{"利润总额", " 销售费用", " 管理费用", " 财务费用", " 产品A收入", " 产品A成本"}));
    // One name gives two rows under 利润总额 (id 1). Ids 5 and 6 follow the four template rows, and
    // the codes share the number 40005 and differ in the letter, p for 收入 and c for 成本.
    EXPECT_EQ(Rows(ProfitBreakdownTable).mid(4), (QStringList{"5/1/p40005/产品A收入", "6/1/c40005/产品A成本"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ItemsEditorTest, ::testing::ValuesIn(testEngines()), EngineParamName());
INSTANTIATE_TEST_SUITE_P(Engines, ItemsEditingTest, ::testing::ValuesIn(testEngines()), EngineParamName());
