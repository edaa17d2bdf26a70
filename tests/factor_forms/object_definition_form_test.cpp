// 加减定义 / 相乘定义 / 相除定义 (ObjectDefinitionDialog) driven by its controls.
#include "factor_forms_fixture.h"

#include "factor/forms/object_definition_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

using platform::MessageRecorder;
using platform::MsgButton;
using platform::MsgIcon;

namespace {

// Chooses a list of 可选表 and double-clicks one of its factors, as a person picks it.
void pick(ObjectDefinitionDialog &form, const char *List, const char *Factor)
{
    // The two trees work in step: choosing a list in tablelist decides which factors tw_Source
    // shows, so the factor is searched only after the list is set. A caption that is not there
    // fails the test and picks nothing.
    auto *tables = control<QTreeWidget>(form, "tablelist");
    auto *factors = control<QTreeWidget>(form, "tw_Source");
    tables->setCurrentItem(nodeNamed(tables, QString::fromUtf8(List)));
    if (QTreeWidgetItem *item = nodeNamed(factors, QString::fromUtf8(Factor))) {
        factors->setCurrentItem(item);
        Q_EMIT factors->itemDoubleClicked(item, 0);
    }
}

QString shownFormula(ObjectDefinitionDialog &form)
{
    // The text the user reads, with captions and units. codedFormula() holds the same formula in
    // item codes, and the tests compare both.
    return control<QTextEdit>(form, "edt_value")->toPlainText();
}

} // namespace

// Adds nothing to the fixture; the name of its own keeps these tests in a separate suite with its
// own engine list.
class ObjectDefinitionFormTest : public FactorFormTest {};

TEST_P(ObjectDefinitionFormTest, ARatioIsOneFactorDividedByAnotherAndFactorsNeedAnOperatorBetween)
{
    MessageRecorder messages;
    // The number picks the kind of definition: 3 is the ratio form, with the divide button and the
    // plus button hidden, while 1 is the form for sums.
    ObjectDefinitionDialog form(3);
    EXPECT_EQ(form.objectName(), QStringLiteral("frm_jiajian"));
    EXPECT_EQ(control<QLineEdit>(form, "Edit1")->text(), QStringLiteral("%"));
    EXPECT_TRUE(control<QPushButton>(form, "BitBtn4")->isHidden());
    auto *divide = control<QPushButton>(form, "BitBtn8");

    divide->click(); // nothing to divide yet
    EXPECT_EQ(form.codedFormula(), QString());
    pick(form, "利润表", "营业成本");
    // Two factors in a row without an operator: the second is refused with a message and the
    // formula keeps only the first.
    pick(form, "利润表", "营业收入");
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("缺少运算符"));
    EXPECT_EQ(messages.last().caption, QStringLiteral("提示窗"));
    EXPECT_EQ(messages.last().icon, MsgIcon::Error);
    EXPECT_EQ(form.codedFormula(), QStringLiteral("401504@db_lir<basep>"));

    divide->click();
    // A ratio has one division, so the button goes dead after its first use and comes back only
    // when the formula is cleared.
    EXPECT_FALSE(divide->isEnabled());
    pick(form, "利润表", "营业收入");
    EXPECT_EQ(form.codedFormula(), QStringLiteral("401504@db_lir<basep>/401003@db_lir<basep>"));
    EXPECT_EQ(shownFormula(form), QStringLiteral("营业成本[￥]<利润表><当期>/营业收入[￥]<利润表><当期>"));

    click(form, "BitBtn2"); // 清 空
    EXPECT_TRUE(divide->isEnabled());
    EXPECT_EQ(form.codedFormula(), QString());
    EXPECT_EQ(shownFormula(form), QString());
}

TEST_P(ObjectDefinitionFormTest, TurnoverTimesOverACumulativeTableIsSavedAsType39)
{
    MessageRecorder messages;
    ObjectDefinitionDialog form(3);
    // Nothing is filled in yet, and the name is asked for before the formula.
    click(form, "BitBtn1");
    EXPECT_EQ(messages.last().text, QStringLiteral("分析对象名不能为空！"));
    // The spaces around the name are there on purpose: the object must be stored as 存货周转次数 without
    // them.
    control<QLineEdit>(form, "edt_name")->setText(QStringLiteral("  存货周转次数 "));
    click(form, "BitBtn1");
    EXPECT_EQ(messages.last().text, QStringLiteral("请先定义分析对象！"));
    EXPECT_EQ(messages.last().icon, MsgIcon::Warning);

    // Choosing this kind changes the unit from % to 次.
    control<QRadioButton>(form, "RadioGroup2_2")->click(); // 周转次数
    EXPECT_EQ(control<QLineEdit>(form, "Edit1")->text(), QStringLiteral("次"));
    pick(form, "利润累计表", "营业成本");
    click(form, "BitBtn8");
    pick(form, "资产负债表", "存货");
    // Drops the two earlier refusals, so that an empty recorder below means the save raised no
    // message.
    messages.clear();
    click(form, "BitBtn1");
    EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();

    const std::optional<TAnalysisObject> saved = FindAnalysisObject(QStringLiteral("600002"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Name, QStringLiteral("存货周转次数"));
    // The type records both choices made above, the ratio counted in times and the cumulative
    // table as its numerator.
    EXPECT_EQ(saved->Type, QStringLiteral("39"));
    EXPECT_EQ(saved->Units, QStringLiteral("次"));
    // The table part differs from the first test: 利润累计表 is db_lirc, where 利润表 is db_lir, though
    // the item code 401504 is the same in both.
    EXPECT_EQ(saved->CodedFormula, QStringLiteral("401504@db_lirc<basep>/115001@db_zich<basep>"));
    EXPECT_EQ(saved->DisplayFormula, QStringLiteral("营业成本[￥]<利润累计表><当期>/存货[￥]<资产负债表><当期>"));
    EXPECT_EQ(saved->ModuleName, QStringLiteral("存货周转次数"));
    EXPECT_EQ(saved->UserId, QStringLiteral("7"));
    EXPECT_EQ(saved->Flag, QStringLiteral("1"));

    // The list shows the objects with the new one chosen; the fields are empty again.
    auto *factors = control<QTreeWidget>(form, "tw_Source");
    // Guards the line below, which would otherwise read a null item.
    ASSERT_NE(factors->currentItem(), nullptr);
    EXPECT_EQ(factors->currentItem()->text(0), QStringLiteral("存货周转次数"));
    EXPECT_EQ(control<QLineEdit>(form, "edt_name")->text(), QString());
    EXPECT_EQ(shownFormula(form), QString());
    // The name and formula are emptied after saving, but the unit of the chosen kind stays.
    EXPECT_EQ(control<QLineEdit>(form, "Edit1")->text(), QStringLiteral("次"));
    EXPECT_TRUE(control<QPushButton>(form, "BitBtn8")->isEnabled());

    // An object built on it: its unit in brackets, its code as the operand.
    ObjectDefinitionDialog sum(1);
    pick(sum, "已定义分析对象", "存货周转次数");
    click(sum, "BitBtn4");
    pick(sum, "利润表", "营业成本");
    // The saved object enters the formula by its code 600002 and the table db_ZiDingYiZT, not by
    // its own formula written out.
    EXPECT_EQ(sum.codedFormula(), QStringLiteral("600002@db_ZiDingYiZT<basep>+401504@db_lir<basep>"));
    EXPECT_EQ(shownFormula(sum), QStringLiteral("存货周转次数[次]+营业成本[￥]<利润表><当期>"));
}

TEST_P(ObjectDefinitionFormTest, CaptionsWithOperatorsAreEscapedAndIndicatorsBringTheirUnit)
{
    // The name holds a minus sign and the unit a slash, both of which are operators in a formula.
    Tdm::ExecSQL(QStringLiteral("insert into db_ZiDingY (fd_code, fd_name, fd_gongShi, units, userid) values "
                                "('Z01', '1-3年应收账款', '113001@db_zich<basep>', '万/元', '0')"));
    ObjectDefinitionDialog form(2);
    EXPECT_EQ(control<QLineEdit>(form, "Edit1")->text(), QStringLiteral("￥"));
    pick(form, "自定义指标", "1-3年应收账款");
    // Each operator character inside a caption or unit is set between two dots: 1-3年 becomes
    // 1.-.3年 and 万/元 becomes 万./.元. This keeps them apart from the real operators of the formula.
    EXPECT_EQ(shownFormula(form), QStringLiteral("1.-.3年应收账款[万./.元]"));
    EXPECT_EQ(form.codedFormula(), QStringLiteral("Z01@db_ZiDingY<basep>"));
}

TEST_P(ObjectDefinitionFormTest, OnlyTheCreatorDeletesAndNotWhileAnotherObjectUsesIt)
{
    const QString base = InsertAnalysisObject(
        object(QStringLiteral("收入"), QStringLiteral("401003@db_lir<basep>"), QStringLiteral("收入[￥]"), "10"));
    // User 0 marks an object of the system; the others belong to user 7, who is logged in.
    const QString system = InsertAnalysisObject(object(QStringLiteral("系统对象"), QStringLiteral("401003@db_lir<basep>"),
                                                       QStringLiteral("收入[￥]"), "10", QStringLiteral("0")));
    // The formula contains the code of the first object, which is what makes 收入 an object in use.
    const QString user = InsertAnalysisObject(object(QStringLiteral("毛利"),
                                                     base + QStringLiteral("@db_ZiDingYiZT<basep>-401504@db_lir<basep>"),
                                                     QStringLiteral("收入[￥]-营业成本[￥]"), "10"));
    // Two stored output choices for the object that will be deleted, so that the test can see both
    // rows go with it.
    SaveFactorOutputChoice(user, 0, true, true, true, 7);
    SaveFactorOutputChoice(user, 1, false, true, true, 7);

    MessageRecorder messages;
    ObjectDefinitionDialog form(1);
    auto *tables = control<QTreeWidget>(form, "tablelist");
    auto *factors = control<QTreeWidget>(form, "tw_Source");
    // Clears the recorder last, so that the counts and texts checked afterwards belong to the
    // click on delete alone.
    const auto chooseObject = [&](const char *Name) {
        tables->setCurrentItem(nodeNamed(tables, QStringLiteral("已定义分析对象")));
        factors->setCurrentItem(nodeNamed(factors, QString::fromUtf8(Name)));
        messages.clear();
    };

    chooseObject("系统对象");
    // The answer is queued before the click because the question is asked while click() is still
    // running.
    messages.queueAnswer(MsgButton::Yes);
    click(form, "Button1");
    // The question comes first and the refusal second, so the right to delete is checked only
    // after the user has said yes.
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.records()[0].text, QStringLiteral(" 确定要删除<系统对象>吗？"));
    EXPECT_EQ(messages.records()[0].icon, MsgIcon::Question);
    EXPECT_EQ(messages.last().text, QStringLiteral("系统图表，没有权限删除！"));
    EXPECT_TRUE(FindAnalysisObject(system));

    chooseObject("收入");
    messages.queueAnswer(MsgButton::Yes);
    click(form, "Button1");
    EXPECT_EQ(messages.last().text, QStringLiteral("分析对象<收入>被毛利使用，不能删除！"));
    EXPECT_TRUE(FindAnalysisObject(base));

    chooseObject("毛利");
    messages.queueAnswer(MsgButton::No);
    click(form, "Button1");
    EXPECT_TRUE(FindAnalysisObject(user)) << "answered No";

    // Nothing is chosen again here: after the answer No the same object is still the current one.
    messages.queueAnswer(MsgButton::Yes);
    click(form, "Button1");
    EXPECT_EQ(messages.last().text, QStringLiteral("删除成功"));
    EXPECT_EQ(messages.last().icon, MsgIcon::Information);
    EXPECT_FALSE(FindAnalysisObject(user));
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_contentdefine where contentcode = ?"), {user}), 0);
    // Three objects less the deleted one leave two, and the first of them becomes current.
    EXPECT_EQ(factors->topLevelItemCount(), 2);
    EXPECT_EQ(factors->currentItem(), factors->topLevelItem(0));

    // Outside the list of objects the button does nothing.
    tables->setCurrentItem(nodeNamed(tables, QStringLiteral("利润表")));
    messages.clear();
    click(form, "Button1");
    EXPECT_TRUE(messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ObjectDefinitionFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());
