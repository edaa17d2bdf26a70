/*
 * Opens the rename and properties dialogs from the item form, works their controls as a user
 * would, then checks the messages, the lists shown and the rows stored. A ModalDriver has to exist
 * before the click that opens a modal dialog: its callback acts inside the dialog, and the lines
 * after the click see the result. The message texts are read back through m_messages.last(), so
 * the order of steps matters. Both suites run once per value that testEngines() gives.
 */
#include "item_forms_fixture.h"

#include "indicators/forms/item_rename_dialog.h"
#include "indicators/forms/properties_dialog.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

// Holds one product under three linked codes: p10001 for its revenue row, c10001 for its cost row,
// and plain 10001 in the catalogue db_Items. The rename test relies on that shared number to see
// one change reach all three.
class RenameFormTest : public ItemFormsTest {
protected:
    void SetUp() override
    {
        ItemFormsTest::SetUp();
        AddRow(ProfitBreakdownTable, kItemsCompany, 11, 0, QStringLiteral("p10001"), QStringLiteral("产品A收入"));
        AddRow(ProfitBreakdownTable, kItemsCompany, 12, 0, QStringLiteral("c10001"), QStringLiteral("产品A成本"));
        Tdm::ExecSQL(QStringLiteral("insert into db_Items (fd_ItemName, fd_ItemCode, fd_comcode, units) values ('产品A', '10001', 'db_lirf', '￥')"));
        // The rows go in before the form opens, so they are there for the test to select by
        // caption.
        open();
    }
};

TEST_P(RenameFormTest, RefusalsThenAGroupRenameOfTheProfitBreakdown)
{
    m_form->tvwItem->setCurrentItem(nullptr);
    click("BitBtn6");
    EXPECT_EQ(m_messages.last().text, QStringLiteral("请选择要修改的项目"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("消息窗"));
    select(QStringLiteral("销售费用"));
    click("BitBtn6");
    EXPECT_EQ(m_messages.last().text, QStringLiteral("该项目不可以修改！"));
    // Emptying the list keeps the two refusals above from being taken for a message of the rename
    // that follows.
    m_messages.clear();

    select(QStringLiteral("产品A收入"));
    // The expectations in the callback run only if the dialog really opens. Without this flag and
    // the ASSERT after the click, a dialog that never appeared would go unnoticed.
    bool ran = false;
    ModalDriver<DetailItemRenameDialog> drive([&](DetailItemRenameDialog &d) {
        ran = true;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改名称"));
        // The row selected is 产品A收入, but the box offers the product's name without its ending,
        // because the rename works on the whole group.
        EXPECT_EQ(d.Edit1->text(), QStringLiteral("产品A"));
        EXPECT_TRUE(d.RadioButton1->isChecked() && d.RadioButton1->isVisibleTo(&d));
        EXPECT_FALSE(d.Edit2->isEnabled() || d.Label1->isEnabled() || d.RadioButton3->isEnabled());
        // Two spaces count as no name. The refusal leaves the dialog open, so the second try below
        // uses the same one.
        d.Edit1->setText(QStringLiteral("  "));
        control<QPushButton>(d, "BitBtn1")->click();
        EXPECT_EQ(m_messages.last().text, QStringLiteral("请键入有效名称！"));
        EXPECT_TRUE(d.isVisible()) << "the dialog stays for a name";
        d.Edit1->setText(QStringLiteral("产品B"));
        control<QPushButton>(d, "BitBtn1")->click();
    });
    click("BitBtn6");
    ASSERT_TRUE(ran);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("修改成功！"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("提示窗体"));
    // Each row keeps its own ending: 产品A收入 becomes 产品B收入 and 产品A成本 becomes 产品B成本, from a single
    // entry. The codes p10001 and c10001 stay as they were, as does the catalogue's unit.
    EXPECT_EQ(shown().filter(QStringLiteral("产品")), (QStringList{"产品B收入", "产品B成本"}));
    EXPECT_EQ(Rows(ProfitBreakdownTable).filter(QStringLiteral("产品")), (QStringList{"11/0/p10001/产品B收入", "12/0/c10001/产品B成本"}));
    EXPECT_EQ(Catalogue(QStringLiteral("db_lirf")).filter(QStringLiteral("产品")), QStringList{"10001/产品B/￥"});

    // 返回 changes nothing.
    select(QStringLiteral("产品B成本"));
    ModalDriver<DetailItemRenameDialog> back([&](DetailItemRenameDialog &d) {
        d.Edit1->setText(QStringLiteral("产品C"));
        control<QPushButton>(d, "BitBtn2")->click();
    });
    click("BitBtn6");
    EXPECT_EQ(shown().filter(QStringLiteral("产品")), (QStringList{"产品B收入", "产品B成本"}));
}

using PropertiesFormTest = ItemFormsTest;

TEST_P(PropertiesFormTest, EnteredAndDerivedPropertiesByTheirControls)
{
    open();
    // The table is chosen before the dialog opens, since it decides whose properties are edited;
    // the query at the end finds them under db_shouru_list.
    choose(RevenueDetailTable);
    bool ran = false;
    ModalDriver<DetailPropertiesDialog> drive([&](DetailPropertiesDialog &d) {
        ran = true;
        // Reads the list box afresh at each call, so a comparison also covers the order of the
        // rows.
        const auto listed = [&d] {
            QStringList out;
            for (int i = 0; i < d.ListBox1->count(); ++i)
                out << d.ListBox1->item(i)->text();
            return out;
        };
        const auto doubleClick = [&d](int row) {
            d.ListBox1->setCurrentRow(row);
            // Selecting a row does not emit itemDoubleClicked, so the signal is raised by hand
            // after the row has become current.
            Q_EMIT d.ListBox1->itemDoubleClicked(d.ListBox1->item(row));
        };
        const auto key = [&d](const char *name) { control<QToolButton>(d, name)->click(); };
        EXPECT_EQ(listed(), QStringList{"收入"});

        control<QPushButton>(d, "Button11")->click();
        EXPECT_EQ(m_messages.last().text, QStringLiteral("请输入属性名"));
        // The spaces around 数量 are trimmed before storing, and the box is emptied once the
        // property is added.
        d.Edit1->setText(QStringLiteral(" 数量 "));
        control<QPushButton>(d, "Button11")->click();
        EXPECT_EQ(m_messages.last().text, QStringLiteral("增加属性成功！"));
        EXPECT_EQ(listed(), (QStringList{"收入", "数量"}));
        EXPECT_TRUE(d.Edit1->text().isEmpty());

        d.ListBox1->setCurrentRow(0);
        control<QPushButton>(d, "Button6")->click();
        EXPECT_EQ(m_messages.last().text, QStringLiteral("默认属性不能删除"));

        // 收入 ÷ 数量, with a power typed into the question box.
        doubleClick(0);
        // Two operands in a row are refused. The text checked after the division shows that the
        // refused 数量 was not appended: it appears once, not twice.
        doubleClick(1);
        EXPECT_EQ(m_messages.last().text, QStringLiteral("缺少运算符"));
        key("sbt_div");
        doubleClick(1);
        EXPECT_EQ(d.edt_value->text(), QStringLiteral("收入<当期>/数量<当期>"));
        {
            // This driver answers a second modal box while the outer callback is still running.
            // The braces end its life before the next key is pressed.
            ModalDriver<QInputDialog> count([](QInputDialog &box) {
                EXPECT_EQ(box.windowTitle(), QStringLiteral("输入窗"));
                EXPECT_EQ(box.textValue(), QStringLiteral("2"));
                box.setTextValue(QStringLiteral("10"));
                box.accept();
            });
            key("Sbbn_LF");
        }
        // The formula is kept in two forms: edt_value shows names, Code() holds codes, with
        // X000000 for 收入 and X000001 for 数量. The 10 typed into the box arrives as ^010.
        EXPECT_EQ(d.formula().Code(), QStringLiteral("X000000@db_shouru<basep>/X000001@db_shouru<basep>^010"));
        key("Sbbn_PF");
        EXPECT_TRUE(d.formula().Code().endsWith(QStringLiteral("^010^2")));

        // Unbalanced or empty formulas are not stored.
        d.Edit2->setText(QStringLiteral("单价"));
        // The open bracket added here is never closed, so saving is refused; Button3 then clears
        // the formula, and the next save meets the refusal for an empty one.
        key("sbt_add");
        key("sbt_leftK");
        control<QPushButton>(d, "Button2")->click();
        EXPECT_EQ(m_messages.last().text, QStringLiteral("运算符不匹配！"));
        control<QPushButton>(d, "Button3")->click();
        EXPECT_TRUE(d.edt_value->text().isEmpty());
        control<QPushButton>(d, "Button2")->click();
        EXPECT_EQ(m_messages.last().text, QStringLiteral("请先定义公式！"));

        // Edit2 still holds 单价 after the refusals, so just the formula has to be built again.
        doubleClick(0);
        key("sbt_div");
        doubleClick(1);
        // The tick is expected back as huobi 1 in the stored row.
        d.CheckBox2->setChecked(true);
        control<QPushButton>(d, "Button2")->click();
        EXPECT_EQ(m_messages.last().text, QStringLiteral("增加属性成功！"));
        EXPECT_EQ(listed(), (QStringList{"收入", "数量", "单价"}));
        EXPECT_TRUE(d.edt_value->text().isEmpty() && d.Edit2->text().isEmpty());
        EXPECT_EQ(d.formula().OpenBrackets(), 0);

        d.ListBox1->setCurrentRow(1);
        d.Edit1->setText(QStringLiteral("销量"));
        control<QPushButton>(d, "Button5")->click();
        EXPECT_EQ(m_messages.last().text, QStringLiteral("修改属性成功！"));
        EXPECT_EQ(listed(), (QStringList{"收入", "销量", "单价"}));
        control<QPushButton>(d, "Button4")->click();
    });
    click("Button1");
    ASSERT_TRUE(ran);
    // Codes count from 000000, so 000002 is the third property, 单价.
    const dataset::DataSet d = Tdm::OpenSQL(QStringLiteral("select PropertyName, InhertProperty, InhertPropertyname, huobi from property "
                                                           "where OwerTable = 'db_shouru_list' and Comcode = ? and PropertyCode = '000002'"),
                                            {kItemsCompany});
    ASSERT_EQ(d.rowCount(), 1);
    EXPECT_EQ(d.asString(0, 0), QStringLiteral("单价"));
    EXPECT_EQ(d.asString(0, 1), QStringLiteral("X000000@db_shouru<basep>/X000001@db_shouru<basep>"));
    // The stored text still says 数量, although that property was renamed to 销量 after the formula
    // was saved. The code form beside it refers to the property by number.
    EXPECT_EQ(d.asString(0, 2), QStringLiteral("收入<当期>/数量<当期>"));
    EXPECT_EQ(d.asString(0, 3), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Engines, RenameFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());
INSTANTIATE_TEST_SUITE_P(Engines, PropertiesFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());
