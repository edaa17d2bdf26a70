#include "statements/forms/entry_form.h"

#include "forms_fixture.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

class EntryFormTest : public StatementFormsTest {
protected:
    void SetUp() override
    {
        StatementFormsTest::SetUp();
        m_form = std::make_unique<StatementEntryDialog>(m_company);
        m_form->show();
        m_grid = m_form->findChild<QTableWidget *>(QStringLiteral("StringGrid1"));
        ASSERT_NE(m_grid, nullptr);
    }
    template <class T>
    T *control(const char *name) const
    {
        T *w = m_form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The grid row (from 0) of an item, as StringGrid1 holds it.
    int rowOf(const QString &code) const { return m_form->FindEntryRow(code) - 1; }
    QString cell(const QString &code, int col) const { return m_form->Cells(col, m_form->FindEntryRow(code)); }

    // The balance sheet in the new format, months 1 and 3, typed in 千元, for 2009.
    void chooseBalanceSheetMonths()
    {
        choose(control<QComboBox>("TableNameBox"), QStringLiteral("资产负债表"));
        choose(control<QComboBox>("cj_cbbox"), QStringLiteral("月份"));
        control<QCheckBox>("CheckBox1")->click();
        control<QCheckBox>("CheckBox3")->click();
        choose(control<QComboBox>("ComboBox4"), QStringLiteral("千元"));
        control<QSpinBox>("SpinEdit1")->setValue(2009);
    }
    int Written() const { return Count(QStringLiteral("select count(*) from db_zich where fd_comcode=?"), {kCompanyCode}); }

    std::unique_ptr<StatementEntryDialog> m_form;
    QTableWidget *m_grid = nullptr;
};

TEST_P(EntryFormTest, TypedBalanceSheetIsTotalledAndWritten)
{
    EXPECT_EQ(control<QLabel>("Label7")->text(), QStringLiteral("公司名称：华兴公司"));
    // Shown with the income statement, one column for the year end.
    EXPECT_EQ(m_form->ValueTable(), QStringLiteral("db_lir"));
    EXPECT_EQ(m_form->Cells(1, 0), QStringLiteral("年终"));

    chooseBalanceSheetMonths();
    ASSERT_EQ(m_form->ValueTable(), QStringLiteral("db_zich"));
    EXPECT_EQ(m_form->Cells(0, 1), QStringLiteral("货币资金"));
    EXPECT_EQ(m_form->EntryRowCode(1), QStringLiteral("111001"));
    ASSERT_EQ(m_form->ColCount(), 3);
    EXPECT_EQ(m_form->Cells(1, 0), QStringLiteral("1月"));
    EXPECT_EQ(m_form->Cells(2, 0), QStringLiteral("3月"));

    typeIntoCell(m_grid, rowOf("111001"), 0, QStringLiteral("12"));
    typeIntoCell(m_grid, rowOf("113001"), 0, QStringLiteral("3.5"));
    EXPECT_EQ(cell("110100", 1), QStringLiteral("15.5"));
    EXPECT_EQ(cell("100100", 1), QStringLiteral("15.5"));
    typeIntoCell(m_grid, rowOf("211001"), 0, QStringLiteral("10"));
    typeIntoCell(m_grid, rowOf("321001"), 0, QStringLiteral("5.5"));
    EXPECT_EQ(cell("210100", 1), QStringLiteral("10"));
    EXPECT_EQ(cell("200100", 1), QStringLiteral("10"));
    EXPECT_EQ(cell("320100", 1), QStringLiteral("5.5"));
    EXPECT_EQ(cell("330100", 1), QStringLiteral("15.5"));
    typeIntoCell(m_grid, rowOf("111001"), 1, QStringLiteral("30"));
    EXPECT_EQ(cell("110100", 2), QStringLiteral("30"));
    EXPECT_EQ(cell("110100", 1), QStringLiteral("15.5")) << "another column's totals stay";
    EXPECT_TRUE(m_messages.isEmpty());

    control<QPushButton>("Button1")->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据录入完成！"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("批示窗"));
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Information);

    const int items = m_form->RowCount() - 1;
    EXPECT_EQ(Written(), items);
    const QString y = QStringLiteral("2009");
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "111001", "fd_month1"), 1.2);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "111001", "fd_month3"), 3.0);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "110100", "fd_month1"), 1.55);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "330100", "fd_month1"), 1.55);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "111002", "fd_month3"), 0.0) << "an empty cell is 0";
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "12", "fd_month1"), 0.0) << "headings are written too";
    EXPECT_TRUE(Values("db_zich", kCompanyCode, y, "111001", "fd_year").first().isNull());

    // Writing again updates the rows in place.
    typeIntoCell(m_grid, rowOf("111001"), 0, QStringLiteral("20"));
    control<QPushButton>("Button1")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据录入完成！"));
    EXPECT_EQ(Written(), items);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "111001", "fd_month1"), 2.0);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "110100", "fd_month1"), 2.35);
}

TEST_P(EntryFormTest, KeysAndHeadingsOfTheGrid)
{
    choose(control<QComboBox>("TableNameBox"), QStringLiteral("资产负债表"));
    const int heading = m_form->FindEntryRow(QStringLiteral("12"));
    ASSERT_GT(heading, 0);
    EXPECT_FALSE(m_form->isCellEditable(1, heading));
    EXPECT_EQ(m_grid->item(heading - 1, 0)->flags(), Qt::NoItemFlags);

    // A letter neither starts an edit nor reaches the cell.
    m_grid->setCurrentCell(rowOf("111001"), 0);
    sendKey(m_grid, Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(m_grid->indexWidget(m_grid->currentIndex()), nullptr);
    EXPECT_EQ(cell("111001", 1), QString());

    // Enter moves on like Tab and passes over the heading below 流动资产合计.
    ASSERT_EQ(heading, m_form->FindEntryRow(QStringLiteral("110100")) + 1);
    typeIntoCell(m_grid, rowOf("110100"), 0, QStringLiteral("7"));
    EXPECT_EQ(m_grid->currentRow(), heading);
    EXPECT_EQ(cell("110100", 1), QStringLiteral("7"));
    EXPECT_EQ(cell("100100", 1), QStringLiteral("7")) << "a typed subtotal counts in its total";

    // A lone "-" is a figure being typed: no message, read as 0.
    typeIntoCell(m_grid, rowOf("111001"), 0, QStringLiteral("-"));
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(cell("110100", 1), QStringLiteral("0"));
}

TEST_P(EntryFormTest, UnreadableFigureIsReportedAndNothingIsWritten)
{
    chooseBalanceSheetMonths();
    typeIntoCell(m_grid, rowOf("111001"), 0, QStringLiteral("12"));
    typeIntoCell(m_grid, rowOf("113001"), 0, QStringLiteral("1-2"));
    EXPECT_TRUE(m_messages.isEmpty()) << "said once the cell's editor has closed";
    QApplication::processEvents();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据转换错误，请检查您的输入数据是否正确!"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("提示信息"));
    EXPECT_EQ(m_messages.last().buttons, platform::MsgButton::Ok | platform::MsgButton::Cancel);
    EXPECT_EQ(cell("110100", 1), QStringLiteral("12")) << "the unreadable member counts as 0";

    m_messages.clear();
    m_grid->setCurrentCell(0, 0);
    control<QPushButton>("Button1")->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("批示窗"));
    EXPECT_TRUE(m_messages.last().text.contains(QStringLiteral("1-2")));
    EXPECT_EQ(m_grid->currentRow(), rowOf("113001")) << "the cell to correct is chosen";
    EXPECT_EQ(Written(), 0);
}

// A figure too large to store, typed digit by digit: no box while the editor is at work (a modal
// box there took the editor away under its own key handling), the text stays in the cell, and the
// box comes once the edit has ended.
TEST_P(EntryFormTest, HugeFigureIsSaidAfterTheEditAndKeptInTheCell)
{
    chooseBalanceSheetMonths();
    const QString huge = QStringLiteral("12345678901234567890");
    const int row = rowOf("111001");
    m_grid->setCurrentCell(row, 0);
    sendKey(m_grid, keyOf(huge.at(0)), huge.left(1));
    QPointer<QWidget> editor = m_grid->indexWidget(m_grid->model()->index(row, 0));
    ASSERT_NE(editor, nullptr);
    for (qsizetype i = 1; i < huge.size(); ++i) {
        sendKey(editor, keyOf(huge.at(i)), huge.mid(i, 1));
        QApplication::processEvents();
        ASSERT_TRUE(editor) << "the editor lives on while typing";
    }
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(cell("110100", 1), QStringLiteral("0")) << "the unreadable member counts as 0";
    sendKey(editor, Qt::Key_Return, QStringLiteral("\r"));
    QApplication::processEvents();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据超出了可保存的范围，请检查您的输入数据是否正确!"));
    EXPECT_EQ(cell("111001", 1), huge) << "what was typed is kept";

    // Nothing is written while it stands there.
    control<QPushButton>("Button1")->click();
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("批示窗"));
    EXPECT_TRUE(m_messages.last().text.contains(huge));
    EXPECT_EQ(Written(), 0);
}

TEST_P(EntryFormTest, PeriodChoiceRelabelsAndIsRequired)
{
    chooseBalanceSheetMonths();
    typeIntoCell(m_grid, rowOf("111001"), 0, QStringLiteral("30"));

    // Months with none ticked: the columns stay as they were, and nothing may be written.
    control<QCheckBox>("CheckBox3")->click();
    control<QCheckBox>("CheckBox1")->click();
    EXPECT_EQ(m_form->ColCount(), 2);
    EXPECT_EQ(m_form->Cells(1, 0), QStringLiteral("1月"));
    EXPECT_FALSE(m_form->PSelecePrise());
    control<QPushButton>("Button1")->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("请确认时间是否选择！"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("批示窗"));
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Warning);
    EXPECT_EQ(Written(), 0);

    // Quarters: the frame shows them usable; the typed figure stays in its grid column.
    choose(control<QComboBox>("cj_cbbox"), QStringLiteral("季度"));
    EXPECT_FALSE(control<QCheckBox>("CheckBox1")->isVisible());
    EXPECT_TRUE(control<QCheckBox>("CheckBox14")->isEnabled());
    control<QCheckBox>("CheckBox13")->click();
    control<QCheckBox>("CheckBox14")->click();
    EXPECT_EQ(m_form->Cells(1, 0), QStringLiteral("一季度"));
    EXPECT_EQ(m_form->Cells(2, 0), QStringLiteral("二季度"));
    EXPECT_EQ(cell("111001", 1), QStringLiteral("30")) << "a typed figure stays in its grid column";

    // The year end needs no box and greys the quarters.
    choose(control<QComboBox>("cj_cbbox"), QStringLiteral("年终"));
    EXPECT_FALSE(control<QCheckBox>("CheckBox13")->isEnabled());
    EXPECT_EQ(m_form->ColCount(), 2);
    EXPECT_EQ(m_form->Cells(1, 0), QStringLiteral("年终"));
    control<QPushButton>("Button1")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据录入完成！"));
    EXPECT_GT(Written(), 0);
}

TEST_P(EntryFormTest, OldFormatBudgetCumulativeHasNoTotals)
{
    choose(control<QComboBox>("ComboBox1"), QStringLiteral("旧表格式"));
    choose(control<QComboBox>("TableNameBox"), QStringLiteral("利润预算累计表"));
    ASSERT_GT(m_form->FindEntryRow(QStringLiteral("401003")), 0);
    typeIntoCell(m_grid, rowOf("401003"), 0, QStringLiteral("8"));
    for (int r = 1; r < m_form->RowCount(); ++r) {
        if (m_form->EntryRowCode(r) == u"401003")
            continue;
        EXPECT_EQ(m_form->Cells(1, r), QString()) << m_form->EntryRowCode(r).toStdString();
    }

    // The same item in the old income statement drives its totals.
    choose(control<QComboBox>("TableNameBox"), QStringLiteral("利润表"));
    typeIntoCell(m_grid, rowOf("401003"), 0, QStringLiteral("8"));
    EXPECT_EQ(cell("410100", 1), QStringLiteral("8"));
    EXPECT_EQ(cell("440100", 1), QStringLiteral("8"));
}

// Typed over a year another user saves meanwhile: the cells this form changed are checked, the save
// stops with a word and writes nothing; saved again, it writes only the cells typed here.
TEST_P(EntryFormTest, ACellSavedByAnotherUserMeanwhileStopsTheWrite)
{
    InsertRow(QStringLiteral("db_zich"), kCompanyCode, QStringLiteral("2009"), QStringLiteral("111001"),
              QStringLiteral("货币资金"), QStringLiteral("1"), {QStringLiteral("fd_month1"), QStringLiteral("fd_month3")},
              {1.0, 3.0});
    chooseBalanceSheetMonths();
    typeIntoCell(m_grid, rowOf("111001"), 0, QStringLiteral("12"));
    std::unique_ptr<appserver::Database> other = OtherProgram();
    other->execute(QStringLiteral("update db_zich set fd_month1=?, fd_month3=? where fd_code='111001'"), {4.0, 6.0});

    control<QPushButton>("Button1")->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text,
              QStringLiteral("货币资金（2009年1月）的数据已被他人修改，已重新读取。本次没有保存任何数据，请核对后再保存。"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("批示窗"));
    EXPECT_EQ(Written(), 1) << "nothing was written";
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, "2009", "111001", "fd_month1"), 4.0);

    control<QPushButton>("Button1")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据录入完成！"));
    EXPECT_EQ(Written(), m_form->RowCount() - 1);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, "2009", "111001", "fd_month1"), 1.2);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, "2009", "111001", "fd_month3"), 6.0)
        << "a cell not typed into keeps the other user's figure";
}

INSTANTIATE_TEST_SUITE_P(Engines, EntryFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());
