/*
 * Drives the dialog that checks a company's statements for figures that do not agree, from the
 * choice of statement, format and periods to the result. A clean run ends in a message box; a run
 * with errors hands a result dialog to the presenter set by the fixture, which copies its lines
 * into m_lines and presses its export. The tests then compare the messages, the collected lines
 * and the exported sheet. One test works on the sample company with a dialog of its own, the
 * others on the small balance sheet that SetUp stores.
 */
#include "statements/forms/validation_form.h"

#include "forms_fixture.h"
#include "sample_company.h"

#include <QPushButton>
#include <QSpinBox>

// The presenter takes the place of a person at the result dialog, so m_headers and m_lines fill
// while the check button's click is still running. They are added to and not cleared between runs
// in one test.
class ValidationFormTest : public StatementFormsTest {
protected:
    void SetUp() override
    {
        StatementFormsTest::SetUp();
        // A balanced sheet for January 2009; March holds nothing, which balances too.
        const QStringList m1{QStringLiteral("fd_month1")};
        // The total 100100 is 1.55, met by 1.55 + 0 on one side and 1.0 + 0.55 on the other.
        // Changing one figure is therefore enough to break the balance.
        const QList<QPair<const char *, double>> rows{{"100100", 1.55}, {"110100", 1.55}, {"120100", 0},
                                                      {"330100", 1.55}, {"200100", 1.0},  {"320100", 0.55}};
        for (const auto &r : rows)
            InsertRow(QStringLiteral("db_zich"), kCompanyCode, QStringLiteral("2009"), QString::fromLatin1(r.first),
                      QString::fromLatin1(r.first), QStringLiteral("1"), m1, {r.second});

        m_form = std::make_unique<ValidationDialog>(m_company, m_output);
        m_form->setResultPresenter([this](ValidationResultDialog &dialog) { presented(dialog); });
        control<QSpinBox>("SpinEdit1")->setValue(2009);
    }
    template <class T>
    T *control(const char *name) const
    {
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns one. The name is reported before the caller uses the null pointer.
        T *w = m_form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void chooseNewBalanceSheetMonths13()
    {
        // The statement comes before the format, because the format box follows the statement and
        // could replace a format chosen earlier.
        choose(control<QComboBox>("ComboBox3"), QStringLiteral("资产负债表"));
        choose(control<QComboBox>("ComboBox1"), QStringLiteral("新表格式"));
        control<QCheckBox>("CheckBox1")->setChecked(true);
        control<QCheckBox>("CheckBox3")->setChecked(true);
    }
    // What a person reads in the result dialog, and its export pressed.
    void presented(ValidationResultDialog &dialog)
    {
        dialog.show();
        auto *grid = dialog.findChild<QTableWidget *>(QStringLiteral("GrdMessage"));
        ASSERT_NE(grid, nullptr);
        for (int c = 0; c < 3; ++c)
            m_headers << grid->horizontalHeaderItem(c)->text();
        for (int r = 0; r < grid->rowCount(); ++r)
            m_lines << QStringList{grid->item(r, 0)->text(), grid->item(r, 1)->text(), grid->item(r, 2)->text()};
        dialog.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        // This is the result dialog's own BitBtn3, not the button of the same name that starts the
        // check in ValidationDialog.
        dialog.findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click();
    }

    std::unique_ptr<ValidationDialog> m_form;
    QStringList m_headers;
    QList<QStringList> m_lines;
};

TEST_P(ValidationFormTest, BalancedSheetPassesAndBrokenOneIsListedAndExported)
{
    chooseNewBalanceSheetMonths13();
    EXPECT_EQ(control<QSpinBox>("SpinEdit2")->value(), 5);
    control<QPushButton>("BitBtn3")->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据验证完成，数据完全正确"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("提示窗"));
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Information);

    // The total assets typed wrong by 0.45: within the default tolerance of 5, outside 0.
    Tdm::ExecSQL(QStringLiteral("update db_zich set fd_month1=? where fd_code=?"), {2.0, QStringLiteral("100100")});
    m_messages.clear();
    control<QPushButton>("BitBtn3")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据验证完成，数据完全正确"));
    EXPECT_TRUE(m_lines.isEmpty());

    // With no tolerance the difference 2.00 - 1.55 = 0.45 counts. The wrong total breaks two rules
    // at once, against liabilities and equity and against its own parts, hence two lines for
    // January and none for March.
    control<QSpinBox>("SpinEdit2")->setValue(0);
    m_messages.clear();
    control<QPushButton>("BitBtn3")->click();
    ASSERT_EQ(m_opened.size(), 1);
    ExpectExportMessage(m_messages, m_opened.first());
    EXPECT_EQ(m_headers, (QStringList{QStringLiteral("实际数表"), QStringLiteral("运算数"), QStringLiteral("错误信息描述")}));
    ASSERT_EQ(m_lines.size(), 2);
    EXPECT_EQ(m_lines[0], (QStringList{QStringLiteral("资产总额为2.0000万元"), QStringLiteral("负债及权益总额为1.5500万元"),
                                       QStringLiteral("一月份：资产总额、负债所有者权益不相等，请查看资产负债表输入数据！")}));
    EXPECT_EQ(m_lines[1][2], QStringLiteral("一月份：资产各子项目合计与资产总计不符，请查看资产负债表输入数据！"));

    ASSERT_EQ(m_opened.size(), 1);
    const QMap<QString, QString> cells = SheetCells(m_opened.first());
    EXPECT_EQ(cells.value(QStringLiteral("B2")), QStringLiteral("Zelmont－Ardentis－数据验证信息"));
    EXPECT_EQ(cells.value(QStringLiteral("A4")), QStringLiteral("实际数表"));
    EXPECT_EQ(cells.value(QStringLiteral("C4")), QStringLiteral("错误信息描述"));
    EXPECT_EQ(cells.value(QStringLiteral("A5")), QStringLiteral("资产总额为2.0000万元"));
    EXPECT_EQ(cells.value(QStringLiteral("C6")), m_lines[1][2]);
    // The headers stand in row 4 and the two lines in rows 5 and 6, so an empty row 7 shows that
    // nothing else was exported.
    EXPECT_FALSE(cells.contains(QStringLiteral("A7")));
}

TEST_P(ValidationFormTest, RefusedRuns)
{
    // The dialog opens with the format the statement is written in; without one nothing is checked.
    choose(control<QComboBox>("ComboBox3"), QStringLiteral("资产负债表"));
    EXPECT_EQ(control<QComboBox>("ComboBox1")->currentText(), QStringLiteral("新表格式"));
    // Clears the format box. A month is ticked as well, so the missing format is the one thing
    // left to refuse.
    control<QComboBox>("ComboBox1")->setCurrentIndex(-1);
    control<QCheckBox>("CheckBox1")->setChecked(true);
    control<QPushButton>("BitBtn3")->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("请选择表格式"));

    // No period: the system's own box.
    choose(control<QComboBox>("ComboBox1"), QStringLiteral("旧表格式"));
    control<QCheckBox>("CheckBox1")->setChecked(false);
    control<QPushButton>("BitBtn3")->click();
    // The messages are not cleared in between, so the last one is read here and not the first.
    EXPECT_EQ(m_messages.last().text, QStringLiteral("请选择验证时期"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("消息窗"));
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Error);
    EXPECT_TRUE(m_lines.isEmpty());
}

TEST_P(ValidationFormTest, CumulativeStatementsOfferTheMonthsOnly)
{
    // Ticked while still enabled, so that the change of statement greys a box that already has a
    // tick.
    control<QCheckBox>("CheckBox19")->setChecked(true);
    choose(control<QComboBox>("ComboBox3"), QStringLiteral("利润表(累计)"));
    for (int n = 13; n <= 19; ++n)
        EXPECT_FALSE(control<QCheckBox>(QStringLiteral("CheckBox%1").arg(n).toLatin1().constData())->isEnabled());
    // BitBtn1 ticks and BitBtn2 unticks, and both pass over greyed boxes: 13 stays empty after the
    // first and 19 stays ticked after the second.
    control<QPushButton>("BitBtn1")->click();
    EXPECT_TRUE(control<QCheckBox>("CheckBox12")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("CheckBox13")->isChecked());
    control<QPushButton>("BitBtn2")->click();
    EXPECT_FALSE(control<QCheckBox>("CheckBox12")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("CheckBox19")->isChecked()) << "a greyed box keeps its tick";

    choose(control<QComboBox>("ComboBox3"), QStringLiteral("现金流量表"));
    EXPECT_TRUE(control<QCheckBox>("CheckBox19")->isEnabled());
}

// The sample a new user loads: the dialog opens on its latest year in the old format its
// statements are written in, and every statement passes in every period.
TEST_P(ValidationFormTest, SampleCompanyPassesAsTheDialogOpens)
{
    LoadFixtureFolder(ReportFixtureFolder());
    // A dialog of its own, since m_form belongs to another company. It is built after the sample
    // is loaded, because it looks up the latest year as it opens.
    ValidationDialog form(TStatementCompany{FixtureCode, QStringLiteral("1"), FixtureName, -1}, m_output);
    form.setResultPresenter([this](ValidationResultDialog &dialog) { presented(dialog); });
    EXPECT_EQ(form.findChild<QSpinBox *>(QStringLiteral("SpinEdit1"))->value(), 2012);
    auto *statements = form.findChild<QComboBox *>(QStringLiteral("ComboBox3"));
    // The periods are ticked once, before the loop; the ticks stay when the statement changes, so
    // each statement is checked over the periods it offers.
    form.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    for (int i = 0; i < statements->count(); ++i) {
        choose(statements, statements->itemText(i));
        EXPECT_EQ(form.findChild<QComboBox *>(QStringLiteral("ComboBox1"))->currentText(), QStringLiteral("旧表格式"));
        m_messages.clear();
        form.findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click();
        ASSERT_EQ(m_messages.count(), 1) << statements->itemText(i).toStdString();
        EXPECT_EQ(m_messages.last().text, QStringLiteral("数据验证完成，数据完全正确")) << statements->itemText(i).toStdString();
    }
    EXPECT_TRUE(m_lines.isEmpty()) << m_lines.value(0).join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, ValidationFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());
