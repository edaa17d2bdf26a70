#include "statements/forms/entry_form.h"

#include "forms_fixture.h"

#include "sample_company.h"

#include "appserver/seed_data.h"
#include "statements/sample_load.h"

#include <functional>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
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

    // The balance sheet in the new format at the year end, typed in 万元.
    void chooseBalanceSheetYearEnd(int year)
    {
        choose(control<QComboBox>("TableNameBox"), QStringLiteral("资产负债表"));
        choose(control<QComboBox>("ComboBox4"), QStringLiteral("万元"));
        control<QSpinBox>("SpinEdit1")->setValue(year);
    }
    // A balanced balance sheet at the year end as a write leaves it, in 万元 times the factor:
    // assets 14000 (current 5000, fixed 9000), current liabilities 4050, long-term 3000, equity 6950.
    static void storeBalanceSheet(const char *year, double factor = 1)
    {
        const QHash<QString, double> figures{
            {"111001", 1000}, {"113001", 2400}, {"115001", 1600}, {"110100", 5000}, {"131903", 9000},
            {"120100", 9000}, {"100100", 14000}, {"211001", 1500}, {"212001", 2550}, {"210100", 4050},
            {"221001", 3000}, {"220100", 3000}, {"200100", 7050}, {"321001", 5000}, {"324001", 1950},
            {"320100", 6950}, {"330100", 14000}};
        for (const statements::TemplateItem &i :
             statements::LoadEntryTemplate(QStringLiteral("资产负债表"), statements::StatementFormat::New).items)
            InsertRow(QStringLiteral("db_zich"), kCompanyCode, QString::fromLatin1(year), i.code, i.name,
                      QStringLiteral("1"), {QStringLiteral("fd_year")}, {figures.value(i.code) * factor});
    }
    // The sum of a year's balance sheet figures at the year end.
    static double yearSum(const char *year)
    {
        return Tdm::OpenSQL(QStringLiteral("select coalesce(sum(fd_year),0) from db_zich where fd_comcode=? and fd_date=?"),
                            {kCompanyCode, QString::fromLatin1(year)})
            .asFloat(0, 0);
    }
    static double storedFigure(const char *year, const char *code)
    {
        return Value(QStringLiteral("db_zich"), kCompanyCode, QString::fromLatin1(year), QString::fromLatin1(code),
                     QStringLiteral("fd_year"));
    }
    static void pressPaste(QWidget *w)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        QApplication::sendEvent(w, &press);
    }

    // The first and last grid rows (from 0) whose cells can be typed into.
    int firstEditableRow() const
    {
        int r = 1;
        while (!m_form->isCellEditable(1, r))
            ++r;
        return r - 1;
    }
    int lastEditableRow() const
    {
        int r = m_form->RowCount() - 1;
        while (!m_form->isCellEditable(1, r))
            --r;
        return r - 1;
    }

    // A click into a cell as a person's: it lands in the cell's editor when one is open there.
    void clickIntoCell(int row, int column) const
    {
        const QPoint pos = m_grid->visualRect(m_grid->model()->index(row, column)).center();
        QWidget *target = m_grid->viewport()->childAt(pos);
        const QPoint local = target ? target->mapFrom(m_grid->viewport(), pos) : pos;
        QWidget *w = target ? target : m_grid->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(w->mapToGlobal(local)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), QPointF(w->mapToGlobal(local)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }
    // Keys typed where the keyboard is: into the current cell's editor when one is open, else into
    // the grid, which starts the edit. Enter ends it.
    void typeHere(const QString &text) const
    {
        for (const QChar c : text) {
            QWidget *editor = m_grid->indexWidget(m_grid->currentIndex());
            sendKey(editor ? editor : m_grid, keyOf(c), QString(c));
        }
        QWidget *editor = m_grid->indexWidget(m_grid->currentIndex());
        sendKey(editor ? editor : m_grid, Qt::Key_Return, QStringLiteral("\r"));
    }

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
    typeIntoCell(m_grid, rowOf("321001"), 1, QStringLiteral("30"));
    // 应收账款 and 短期借款, typed for 1月, are rows without a figure in 3月: their totals have none.
    EXPECT_EQ(cell("110100", 2), QString());
    EXPECT_EQ(cell("100100", 2), QString());
    EXPECT_EQ(cell("320100", 2), QStringLiteral("30"));
    EXPECT_EQ(cell("110100", 1), QStringLiteral("15.5")) << "another column's totals stay";
    EXPECT_TRUE(m_messages.isEmpty());

    control<QPushButton>("Button1")->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text,
              QStringLiteral("数据录入完成！\n以下合计数没有计算：流动资产合计（应收账款没有数值）、资产总计（流动资产合计没有计算）、"
                             "负债和所有者权益（或股东权益）总计（负债合计没有计算）。"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("批示窗"));
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Information);

    // The four items typed and their six totals; an item given no figure gets no row.
    const int items = 10;
    EXPECT_EQ(Written(), items);
    const QString y = QStringLiteral("2009");
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "111001", "fd_month1"), 1.2);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "111001", "fd_month3"), 3.0);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "110100", "fd_month1"), 1.55);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "330100", "fd_month1"), 1.55);
    EXPECT_TRUE(Values("db_zich", kCompanyCode, y, "113001", "fd_month3").first().isNull())
        << "an empty cell of an item typed elsewhere has no figure";
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_zich where fd_code in ('111002','12')")), 0)
        << "an item or heading given no figure gets no row";
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "320100", "fd_month3"), 3.0);
    EXPECT_TRUE(Values("db_zich", kCompanyCode, y, "110100", "fd_month3").first().isNull());
    EXPECT_TRUE(Values("db_zich", kCompanyCode, y, "111001", "fd_year").first().isNull());

    // Writing again updates the rows in place, once the user agrees to change the year's figures.
    typeIntoCell(m_grid, rowOf("111001"), 0, QStringLiteral("20"));
    typeIntoCell(m_grid, rowOf("211001"), 0, QStringLiteral("18"));
    m_messages.queueAnswer(platform::MsgButton::Yes);
    control<QPushButton>("Button1")->click();
    ASSERT_EQ(m_messages.count(), 3);
    EXPECT_EQ(m_messages.records()[1].text,
              QStringLiteral("2009年的资产负债表已有数据，本次导入将改变其中的7个数据。确定要导入吗？"));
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

    // Enter moves on like Tab and passes over 流动资产合计, which is computed, and the heading
    // below it.
    ASSERT_EQ(heading, m_form->FindEntryRow(QStringLiteral("118001")) + 2);
    typeIntoCell(m_grid, rowOf("118001"), 0, QStringLiteral("7"));
    EXPECT_EQ(m_grid->currentRow(), heading);
    EXPECT_EQ(cell("110100", 1), QStringLiteral("7"));
    EXPECT_EQ(cell("100100", 1), QStringLiteral("7"));

    // A lone "-" is a figure being typed: no message, read as 0.
    typeIntoCell(m_grid, rowOf("111001"), 0, QStringLiteral("-"));
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(cell("110100", 1), QStringLiteral("7"));

    // What is not a figure is not changed into one: "1.5e3" stays as typed and is refused once
    // its edit ends, and so is a letter.
    for (const char *text : {"1.5e3", "a"}) {
        SCOPED_TRACE(text);
        m_messages.clear();
        typeIntoCell(m_grid, rowOf("111001"), 0, QString::fromLatin1(text));
        EXPECT_EQ(cell("111001", 1), QString::fromLatin1(text));
        QApplication::processEvents();
        ASSERT_EQ(m_messages.count(), 1);
        EXPECT_EQ(m_messages.last().text, QStringLiteral("数据转换错误，请检查您的输入数据是否正确!"));
    }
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

// 每股收益 is no amount: typed in 元 with four decimals it is taken without a word (as an amount in
// 元 it would be finer than a fen), written as typed, and shown so in every unit; the amount beside
// it follows the unit.
TEST_P(EntryFormTest, PerShareFiguresAreTypedAndShownAsTheyAreInEveryUnit)
{
    ASSERT_EQ(m_form->ValueTable(), QStringLiteral("db_lir"));
    choose(control<QComboBox>("ComboBox4"), QStringLiteral("元"));
    control<QSpinBox>("SpinEdit1")->setValue(2009);
    typeIntoCell(m_grid, rowOf("401003"), 0, QStringLiteral("25000"));
    typeIntoCell(m_grid, rowOf("460101"), 0, QStringLiteral("0.5312"));
    QApplication::processEvents();
    EXPECT_TRUE(m_messages.isEmpty());

    control<QPushButton>("Button1")->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据录入完成！"));
    const QString y = QStringLiteral("2009");
    EXPECT_DOUBLE_EQ(Value("db_lir", kCompanyCode, y, "460101", "fd_year"), 0.5312);
    EXPECT_DOUBLE_EQ(Value("db_lir", kCompanyCode, y, "401003", "fd_year"), 2.5);

    for (const char *unit : {"元", "千元", "亿"}) {
        choose(control<QComboBox>("ComboBox4"), QString::fromUtf8(unit));
        EXPECT_EQ(cell("460101", 1), QStringLiteral("0.5312")) << unit;
    }
    EXPECT_EQ(cell("401003", 1), QStringLiteral("0.00025"));
}

TEST_P(EntryFormTest, PeriodChoiceRelabelsAndIsRequired)
{
    chooseBalanceSheetMonths();
    typeIntoCell(m_grid, rowOf("111001"), 0, QStringLiteral("30"));
    typeIntoCell(m_grid, rowOf("321001"), 0, QStringLiteral("30"));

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

// The grid leaves a total empty over an item without a figure: in a statement one the year holds
// without a number, in a budget any.
TEST_P(EntryFormTest, ATotalOverAnItemWithoutAFigureStaysEmpty)
{
    InsertRow(QStringLiteral("db_lir"), kCompanyCode, QStringLiteral("2009"), QStringLiteral("401504"),
              QStringLiteral("营业成本"), QStringLiteral("1"), {QStringLiteral("fd_year")},
              {QVariant(QMetaType::fromType<double>())});
    control<QSpinBox>("SpinEdit1")->setValue(2009);
    choose(control<QComboBox>("ComboBox4"), QStringLiteral("万元"));
    for (const char *statement : {"利润表", "利润预算表"}) {
        SCOPED_TRACE(statement);
        m_messages.queueAnswer(platform::MsgButton::Yes);
        choose(control<QComboBox>("TableNameBox"), QString::fromUtf8(statement));
        typeIntoCell(m_grid, rowOf("401003"), 0, QStringLiteral("110"));
        EXPECT_EQ(cell("420100", 1), QString());
        EXPECT_EQ(cell("440100", 1), QString());
        typeIntoCell(m_grid, rowOf("401504"), 0, QStringLiteral("0"));
        EXPECT_EQ(cell("420100", 1), QByteArray(statement) == "利润表" ? QStringLiteral("110") : QString());
    }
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

    // In the old income statement the item is computed from the gross income, and drives the
    // totals below it (the typed figure given up).
    m_messages.queueAnswer(platform::MsgButton::Yes);
    choose(control<QComboBox>("TableNameBox"), QStringLiteral("利润表"));
    EXPECT_EQ(m_messages.count(), 1);
    EXPECT_FALSE(m_form->isCellEditable(1, m_form->FindEntryRow(QStringLiteral("401003"))));
    typeIntoCell(m_grid, rowOf("401901"), 0, QStringLiteral("8"));
    EXPECT_EQ(cell("401003", 1), QStringLiteral("8"));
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
    EXPECT_EQ(cell("111001", 2), QStringLiteral("30")) << "the stored figure, in 千元";
    typeIntoCell(m_grid, rowOf("111001"), 0, QStringLiteral("12"));
    typeIntoCell(m_grid, rowOf("321001"), 0, QStringLiteral("12"));
    std::unique_ptr<appserver::Database> other = OtherProgram();
    other->execute(QStringLiteral("update db_zich set fd_month1=?, fd_month3=? where fd_code='111001'"), {4.0, 6.0});

    m_messages.queueAnswer(platform::MsgButton::Yes);
    control<QPushButton>("Button1")->click();
    ASSERT_EQ(m_messages.count(), 2);
    EXPECT_EQ(m_messages.last().text,
              QStringLiteral("货币资金（2009年1月）的数据已被他人修改，已重新读取。本次没有保存任何数据，请核对后再保存。"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("批示窗"));
    EXPECT_EQ(Written(), 1) << "nothing was written";
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, "2009", "111001", "fd_month1"), 4.0);
    EXPECT_EQ(cell("111001", 2), QStringLiteral("60")) << "read again";
    EXPECT_EQ(cell("111001", 1), QStringLiteral("12")) << "the typed figure stays";

    m_messages.queueAnswer(platform::MsgButton::Yes);
    control<QPushButton>("Button1")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据录入完成！"));
    // The two items typed and their four totals: an item given no figure gets no row.
    EXPECT_EQ(Written(), 6);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, "2009", "111001", "fd_month1"), 1.2);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, "2009", "111001", "fd_month3"), 6.0)
        << "a cell not typed into keeps the other user's figure";
}

// A figure typed into a filled cell takes its place, however the cell was reached: after Enter
// moved on along the row, and after Enter on the last row went back to the top.
TEST_P(EntryFormTest, TypingIntoAFilledCellReplacesItsFigure)
{
    chooseBalanceSheetMonths();
    const int first = firstEditableRow();
    const int last = lastEditableRow();
    typeIntoCell(m_grid, first, 0, QStringLiteral("1252000"));
    typeIntoCell(m_grid, first, 1, QStringLiteral("1252000"));

    const struct {
        const char *name;
        int typedRow, typedColumn;   // Enter here leads to the filled cell
        int row, column;             // the filled cell clicked and typed into
    } cases[] = {
        {"along the row", first, 0, first, 1},
        {"after the last row", last, 1, first, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        typeIntoCell(m_grid, c.typedRow, c.typedColumn, QStringLiteral("7"));
        EXPECT_EQ(m_grid->currentRow(), c.row);
        EXPECT_EQ(m_grid->currentColumn(), c.column);
        clickIntoCell(c.row, c.column);
        typeHere(QStringLiteral("52000"));
        EXPECT_EQ(m_form->Cells(c.column + 1, c.row + 1), QStringLiteral("52000"));
    }

    // Down ends the edit on the last row as on the others: the next keys make a new figure.
    // Going down passes over the totals.
    const struct {
        const char *name;
        int row;
        int next;
    } downs[] = {
        {"last row", last, last},
        {"above a total", rowOf("118001"), rowOf("121003")},
    };
    for (const auto &d : downs) {
        SCOPED_TRACE(d.name);
        m_grid->setCurrentCell(d.row, 0);
        sendKey(m_grid, Qt::Key_5, QStringLiteral("5"));
        QWidget *editor = m_grid->indexWidget(m_grid->currentIndex());
        ASSERT_NE(editor, nullptr);
        sendKey(editor, Qt::Key_Down);
        EXPECT_EQ(m_grid->currentRow(), d.next);
        typeHere(QStringLiteral("6"));
        EXPECT_EQ(m_form->Cells(1, d.row + 1), d.row == d.next ? QStringLiteral("6") : QStringLiteral("5"));
        EXPECT_EQ(m_form->Cells(1, d.next + 1), QStringLiteral("6"));
    }
    EXPECT_TRUE(m_messages.isEmpty());
}

// After 导入, and when the year changes, the next figures go into the first row, whatever cell
// and scroll position the last entry ended on.
TEST_P(EntryFormTest, EachEntryStartsAtTheFirstRow)
{
    // At the opening the first key goes into the first row.
    EXPECT_EQ(m_form->focusWidget(), m_grid) << "the keys go to the grid from the start";
    const int firstIncome = firstEditableRow();
    EXPECT_EQ(m_grid->currentRow(), firstIncome);
    EXPECT_EQ(m_grid->currentColumn(), 0);
    typeHere(QStringLiteral("3"));
    EXPECT_EQ(m_form->Cells(1, firstIncome + 1), QStringLiteral("3"));
    m_messages.queueAnswer(platform::MsgButton::Yes);   // given up for the balance sheet

    chooseBalanceSheetMonths();
    const int first = firstEditableRow();
    const int last = lastEditableRow();
    ASSERT_GT(last, first + 24);
    // A balanced sheet: the first item and the last one.
    const auto endAtTheBottom = [&] {
        typeIntoCell(m_grid, first, 0, QStringLiteral("9"));
        typeIntoCell(m_grid, last, 0, QStringLiteral("9"));
        m_grid->setCurrentCell(last, 0);
        ASSERT_GT(m_grid->verticalScrollBar()->value(), 0);
    };
    const auto expectAtTheTop = [&] {
        EXPECT_EQ(m_grid->currentRow(), first);
        EXPECT_EQ(m_grid->currentColumn(), 0);
        EXPECT_EQ(m_grid->verticalScrollBar()->value(), 0);
    };

    endAtTheBottom();
    control<QPushButton>("Button1")->setFocus();
    control<QPushButton>("Button1")->click();
    ASSERT_EQ(m_messages.last().text, QStringLiteral("数据录入完成！"));
    expectAtTheTop();
    EXPECT_EQ(m_form->focusWidget(), m_grid);

    endAtTheBottom();
    control<QSpinBox>("SpinEdit1")->setValue(2010);
    expectAtTheTop();
    typeHere(QStringLiteral("4"));
    EXPECT_EQ(m_form->Cells(1, first + 1), QStringLiteral("4"));
}

// Figures typed and not written are given up only when the user says so: at Escape, the close
// box, 返回 and another statement. Once written, the form closes without a question.
TEST_P(EntryFormTest, TypedFiguresAreGivenUpOnlyWhenTheUserSaysSo)
{
    const QString question = QStringLiteral("输入的数据还没有导入，确定要放弃这些数据吗？");
    const struct {
        const char *name;
        std::function<void()> leave;
    } exits[] = {
        {"Escape", [this] { sendKey(m_grid, Qt::Key_Escape); }},
        {"close box", [this] { m_form->close(); }},
        {"返回", [this] { control<QPushButton>("Button2")->click(); }},
    };
    chooseBalanceSheetMonths();
    const int row = firstEditableRow();
    for (const auto &e : exits) {
        SCOPED_TRACE(e.name);
        m_form->show();
        typeIntoCell(m_grid, row, 0, QStringLiteral("12"));
        m_messages.clear();
        m_messages.queueAnswer(platform::MsgButton::No);
        e.leave();
        ASSERT_EQ(m_messages.count(), 1);
        EXPECT_EQ(m_messages.last().text, question);
        EXPECT_EQ(m_messages.last().defaultButton, platform::MsgButton::No);
        EXPECT_TRUE(m_form->isVisible());
        EXPECT_EQ(m_form->Cells(1, row + 1), QStringLiteral("12"));

        m_messages.queueAnswer(platform::MsgButton::Yes);
        e.leave();
        EXPECT_FALSE(m_form->isVisible());
    }

    // Another statement: No keeps the balance sheet and its figure.
    m_form->show();
    typeIntoCell(m_grid, row, 0, QStringLiteral("12"));
    m_messages.clear();
    m_messages.queueAnswer(platform::MsgButton::No);
    choose(control<QComboBox>("TableNameBox"), QStringLiteral("利润表"));
    EXPECT_EQ(m_messages.last().text, question);
    EXPECT_EQ(control<QComboBox>("TableNameBox")->currentText(), QStringLiteral("资产负债表"));
    EXPECT_EQ(m_form->ValueTable(), QStringLiteral("db_zich"));
    EXPECT_EQ(m_form->Cells(1, row + 1), QStringLiteral("12"));

    // Written: nothing to lose.
    typeIntoCell(m_grid, rowOf("321001"), 0, QStringLiteral("12"));
    control<QPushButton>("Button1")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据录入完成！"));
    m_messages.clear();
    sendKey(m_grid, Qt::Key_Escape);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_FALSE(m_form->isVisible());
}

// Typed over a year that holds figures: the grid opens with them, the totals follow from them and
// the typed ones, and the write changes what the user changed, after saying how much.
TEST_P(EntryFormTest, TotalsOfAYearWithFiguresComeFromItsFiguresAndTheTypedOnes)
{
    storeBalanceSheet("2023");
    const double before = yearSum("2023");
    chooseBalanceSheetYearEnd(2023);
    EXPECT_EQ(cell("111001", 1), QStringLiteral("1000"));
    EXPECT_EQ(cell("110100", 1), QStringLiteral("5000"));
    EXPECT_EQ(cell("330100", 1), QStringLiteral("14000"));

    typeIntoCell(m_grid, rowOf("111001"), 0, QStringLiteral("1250"));
    EXPECT_EQ(cell("110100", 1), QStringLiteral("5250"));
    EXPECT_EQ(cell("100100", 1), QStringLiteral("14250"));
    EXPECT_EQ(cell("330100", 1), QStringLiteral("14000"));

    // Only the cash changed: the sheet no longer balances, and nothing is written.
    control<QPushButton>("Button1")->setFocus();
    control<QPushButton>("Button1")->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text,
              QStringLiteral("全年：资产总额、负债所有者权益不相等，请查看资产负债表输入数据！（资产总额为14250.0000万元，"
                             "负债及权益总额为14000.0000万元），数据没有写入。"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("批示窗"));
    EXPECT_DOUBLE_EQ(yearSum("2023"), before);
    EXPECT_EQ(m_grid->currentRow(), rowOf("100100"));
    EXPECT_EQ(m_form->focusWidget(), m_grid) << "the keys go back to the grid, not to 导入";

    // With the loan that pays for it, the year's figures change once the user agrees.
    typeIntoCell(m_grid, rowOf("211001"), 0, QStringLiteral("1750"));
    m_messages.clear();
    m_messages.queueAnswer(platform::MsgButton::Yes);
    control<QPushButton>("Button1")->click();
    ASSERT_EQ(m_messages.count(), 2);
    EXPECT_EQ(m_messages.records()[0].text,
              QStringLiteral("2023年的资产负债表已有数据，本次导入将改变其中的7个数据。确定要导入吗？"));
    EXPECT_EQ(m_messages.records()[0].defaultButton, platform::MsgButton::No);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据录入完成！"));
    const struct {
        const char *code;
        double figure;
    } expected[] = {{"111001", 1250}, {"113001", 2400}, {"110100", 5250}, {"100100", 14250},
                    {"210100", 4300}, {"200100", 7300}, {"320100", 6950}, {"330100", 14250}};
    for (const auto &e : expected)
        EXPECT_DOUBLE_EQ(storedFigure("2023", e.code), e.figure) << e.code;
    EXPECT_DOUBLE_EQ(yearSum("2023"), before + 7 * 250);
}

// The grid keeps typed figures when the year changes, and says they will go into the new year;
// the cells not typed into show that year's figures. A year that holds figures is written over
// only when the user says so, 否 being the default. After a write nothing is carried over.
TEST_P(EntryFormTest, FiguresGoIntoAnotherYearOnlyWhenTheUserSaysSo)
{
    storeBalanceSheet("2022", 0.8);
    storeBalanceSheet("2023");
    const double sum2022 = yearSum("2022");
    chooseBalanceSheetYearEnd(2023);
    typeIntoCell(m_grid, rowOf("111001"), 0, QStringLiteral("1250"));
    typeIntoCell(m_grid, rowOf("211001"), 0, QStringLiteral("1650"));

    const struct {
        int year;
        const char *receivables; // shown, not typed
        const char *currentAssets;
    } moves[] = {{2024, "", "1250"}, {2022, "1920", "4450"}};
    for (const auto &m : moves) {
        SCOPED_TRACE(m.year);
        m_messages.clear();
        control<QSpinBox>("SpinEdit1")->setValue(m.year);
        QApplication::processEvents();
        ASSERT_EQ(m_messages.count(), 1);
        EXPECT_EQ(m_messages.last().text, QStringLiteral("年份已改为%1年：表格中已输入的2个数据保留，导入时将写入%1年。").arg(m.year));
        EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Information);
        EXPECT_EQ(cell("111001", 1), QStringLiteral("1250"));
        EXPECT_EQ(cell("113001", 1), QString::fromLatin1(m.receivables));
        EXPECT_EQ(cell("110100", 1), QString::fromLatin1(m.currentAssets));
    }

    // 2022 holds figures: asked, 否 by default, nothing written.
    m_messages.clear();
    control<QPushButton>("Button1")->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("2022年的资产负债表已有数据，本次导入将改变其中的7个数据。确定要导入吗？"));
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Question);
    EXPECT_EQ(m_messages.last().defaultButton, platform::MsgButton::No);
    EXPECT_DOUBLE_EQ(yearSum("2022"), sum2022);
    EXPECT_DOUBLE_EQ(storedFigure("2022", "111001"), 800);

    m_messages.queueAnswer(platform::MsgButton::Yes);
    control<QPushButton>("Button1")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据录入完成！"));
    EXPECT_DOUBLE_EQ(storedFigure("2022", "111001"), 1250);
    EXPECT_DOUBLE_EQ(storedFigure("2022", "330100"), 11650);
    EXPECT_DOUBLE_EQ(yearSum("2022"), sum2022 + 7 * 450);
    EXPECT_DOUBLE_EQ(storedFigure("2023", "111001"), 1000) << "the year typed over first keeps its figures";

    // Written, the figures are the year's: another year shows its own, and with nothing typed 导入
    // writes nothing.
    m_messages.clear();
    control<QSpinBox>("SpinEdit1")->setValue(2024);
    QApplication::processEvents();
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(cell("111001", 1), QString());
    control<QPushButton>("Button1")->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("没有输入数据，没有可导入的内容。"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_zich where fd_date='2024'")), 0);
}

// Totals are computed, not typed: a key on a total is refused with a word, and a sheet whose
// assets are not its liabilities and equity is not written.
TEST_P(EntryFormTest, TotalsAreComputedNotTyped)
{
    chooseBalanceSheetYearEnd(2009);
    for (const char *code : {"210100", "330100"}) {
        SCOPED_TRACE(code);
        m_messages.clear();
        EXPECT_FALSE(m_form->isCellEditable(1, m_form->FindEntryRow(QLatin1String(code))));
        m_grid->setCurrentCell(rowOf(code), 0);
        sendKey(m_grid, Qt::Key_2, QStringLiteral("2"));
        EXPECT_EQ(m_grid->indexWidget(m_grid->currentIndex()), nullptr) << "no editor";
        EXPECT_EQ(cell(code, 1), QString());
        QApplication::processEvents();
        ASSERT_EQ(m_messages.count(), 1);
        EXPECT_EQ(m_messages.last().text, QStringLiteral("“") + m_form->Cells(0, m_form->FindEntryRow(QLatin1String(code)))
                                              + QStringLiteral("”是合计数，由各项自动计算，不能直接输入。"));
    }
    typeIntoCell(m_grid, rowOf("211001"), 0, QStringLiteral("1500"));
    typeIntoCell(m_grid, rowOf("212001"), 0, QStringLiteral("2550"));
    EXPECT_EQ(cell("210100", 1), QStringLiteral("4050"));
    typeIntoCell(m_grid, rowOf("111001"), 0, QStringLiteral("11350"));
    m_messages.clear();
    control<QPushButton>("Button1")->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text,
              QStringLiteral("全年：资产总额、负债所有者权益不相等，请查看资产负债表输入数据！（资产总额为11350.0000万元，"
                             "负债及权益总额为4050.0000万元），数据没有写入。"));
    EXPECT_EQ(Written(), 0);
}

// The sample, an old-format company, opens in 旧表格式 whether its format is recorded or only told
// by its items: its figures stand under their own items, the net rows it keeps only as derived
// rows are made up of their items, and the totals of what is typed count them. A balanced change
// is saved.
TEST_P(EntryFormTest, TheSampleOpensInItsOwnFormatWithItsNetRowsMadeUp)
{
    LoadSampleCompanies(appserver::readSeedFolder(ReportFixtureFolder()));
    const QString id = Tdm::OpenSQL(QStringLiteral("select id from corp where CorpCode=?"), {FixtureCode}).asString(0, 0);
    for (const bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "recorded" : "told by its items");
        if (!recorded)
            Tdm::ExecSQL(QStringLiteral("delete from CorpTable"));
        StatementEntryDialog form(TStatementCompany{FixtureCode, id, FixtureName, -1});
        form.show();
        EXPECT_EQ(form.findChild<QComboBox *>(QStringLiteral("ComboBox1"))->currentText(), QStringLiteral("旧表格式"));
        choose(form.findChild<QComboBox *>(QStringLiteral("TableNameBox")), QStringLiteral("资产负债表"));
        choose(form.findChild<QComboBox *>(QStringLiteral("ComboBox4")), QStringLiteral("万元"));
        form.findChild<QSpinBox *>(QStringLiteral("SpinEdit1"))->setValue(2012);
        const auto shown = [&form](const char *code) { return form.Cells(1, form.FindEntryRow(QLatin1String(code))); };
        EXPECT_EQ(form.Cells(0, form.FindEntryRow(QStringLiteral("121002"))), QStringLiteral("长期债权投资"));
        EXPECT_EQ(form.Cells(0, form.FindEntryRow(QStringLiteral("115001"))), QStringLiteral("存货净额"));
        const struct {
            const char *code, *opened, *typed; // shown at the opening, and with 货币资金 1600 typed
        } rows[] = {{"121002", "220", "220"},     {"115001", "3480", "3480"},   {"111002", "330", "330"},
                    {"113001", "2970", "2970"},   {"110100", "8280", "8380"},   {"100100", "16200", "16300"},
                    {"330100", "16200", "16200"}};
        for (const auto &r : rows)
            EXPECT_EQ(shown(r.code), QLatin1String(r.opened)) << r.code;
        auto *grid = form.findChild<QTableWidget *>(QStringLiteral("StringGrid1"));
        typeIntoCell(grid, form.FindEntryRow(QStringLiteral("111001")) - 1, 0, QStringLiteral("1600"));
        for (const auto &r : rows)
            EXPECT_EQ(shown(r.code), QLatin1String(r.typed)) << r.code;
        if (recorded)
            continue;
        typeIntoCell(grid, form.FindEntryRow(QStringLiteral("211001")) - 1, 0, QStringLiteral("2350"));
        EXPECT_EQ(shown("330100"), QStringLiteral("16300"));
        m_messages.queueAnswer(platform::MsgButton::Yes);
        form.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        ASSERT_FALSE(m_messages.isEmpty());
        EXPECT_EQ(m_messages.last().text, QStringLiteral("数据录入完成！"));
        for (const auto &[code, figure] : {std::pair{"110100", 8380.0}, {"100100", 16300.0}, {"210100", 5250.0},
                                           {"200100", 8450.0}, {"330100", 16300.0}})
            EXPECT_DOUBLE_EQ(Value("db_zich", FixtureCode, "2012", QLatin1String(code), "fd_year"), figure) << code;
    }
}

// The question before a write counts every stored figure its answer changes: in the sample, the
// derived net row 应收账款净额 follows the gross 应收账款 typed, beside the totals.
TEST_P(EntryFormTest, TheQuestionCountsTheDerivedRowsThatFollow)
{
    LoadSampleCompanies(appserver::readSeedFolder(ReportFixtureFolder()));
    const QString id = Tdm::OpenSQL(QStringLiteral("select id from corp where CorpCode=?"), {FixtureCode}).asString(0, 0);
    StatementEntryDialog form(TStatementCompany{FixtureCode, id, FixtureName, -1});
    form.show();
    choose(form.findChild<QComboBox *>(QStringLiteral("TableNameBox")), QStringLiteral("资产负债表"));
    choose(form.findChild<QComboBox *>(QStringLiteral("ComboBox4")), QStringLiteral("万元"));
    form.findChild<QSpinBox *>(QStringLiteral("SpinEdit1"))->setValue(2012);
    auto *grid = form.findChild<QTableWidget *>(QStringLiteral("StringGrid1"));
    typeIntoCell(grid, form.FindEntryRow(QStringLiteral("113904")) - 1, 0, QStringLiteral("3200"));
    typeIntoCell(grid, form.FindEntryRow(QStringLiteral("211001")) - 1, 0, QStringLiteral("2350"));
    m_messages.queueAnswer(platform::MsgButton::Yes);
    form.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    ASSERT_EQ(m_messages.count(), 2);
    // 应收账款, 应收账款净额, 流动资产合计, 资产总计; 短期借款, 流动负债合计, 负债合计, the last total.
    EXPECT_EQ(m_messages.records()[0].text, QStringLiteral("2012年的资产负债表已有数据，本次导入将改变其中的8个数据。确定要导入吗？"));
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据录入完成！"));
    for (const auto &[code, figure] : {std::pair{"113904", 3200.0}, {"113001", 3070.0}, {"110100", 8380.0},
                                       {"100100", 16300.0}, {"211001", 2350.0}, {"210100", 5250.0}, {"200100", 8450.0},
                                       {"330100", 16300.0}})
        EXPECT_DOUBLE_EQ(Value("db_zich", FixtureCode, "2012", QLatin1String(code), "fd_year"), figure) << code;
}

// A figure typed again as it is stored changes nothing: 导入 says so, asks nothing and writes nothing.
TEST_P(EntryFormTest, AFigureRetypedAsStoredWritesNothing)
{
    storeBalanceSheet("2023");
    Tdm::ExecSQL(QStringLiteral("delete from db_zich where fd_code=?"), {QStringLiteral("12")});
    const int rows = Written();
    chooseBalanceSheetYearEnd(2023);
    ASSERT_EQ(cell("111001", 1), QStringLiteral("1000"));
    typeIntoCell(m_grid, rowOf("111001"), 0, QStringLiteral("1000"));
    control<QPushButton>("Button1")->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("输入的数据与已存的数据相同，没有可导入的内容。"));
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Information);
    EXPECT_EQ(Written(), rows);
}

// A user without 数据查看 cannot find a stored figure by typing guesses: the question and the closing
// message are the same whether what he types is what the year holds or not.
TEST_P(EntryFormTest, AUserWhoMayNotSeeTheFiguresIsToldTheSameWhetherTheyDifferOrNot)
{
    storeBalanceSheet("2023");
    m_form = std::make_unique<StatementEntryDialog>(m_company, nullptr, false);
    m_form->show();
    m_grid = m_form->findChild<QTableWidget *>(QStringLiteral("StringGrid1"));
    chooseBalanceSheetYearEnd(2023);
    ASSERT_EQ(cell("111001", 1), QString());
    // Cash and a loan typed alike keep the sheet in balance: first as stored, then otherwise.
    QList<QStringList> told;
    for (const char *figures : {"1000 1500", "1200 1700"}) {
        const QStringList typed = QString::fromLatin1(figures).split(u' ');
        typeIntoCell(m_grid, rowOf(QStringLiteral("111001")), 0, typed[0]);
        typeIntoCell(m_grid, rowOf(QStringLiteral("211001")), 0, typed[1]);
        m_messages.clear();
        control<QPushButton>("Button1")->click(); // 否, the default
        m_messages.queueAnswer(platform::MsgButton::Yes);
        control<QPushButton>("Button1")->click();
        QStringList texts;
        for (const auto &r : m_messages.records())
            texts << r.text;
        told << texts;
        EXPECT_DOUBLE_EQ(storedFigure("2023", "111001"), typed[0].toDouble());
    }
    EXPECT_EQ(told[0], told[1]);
    const QString asked = QStringLiteral("2023年的资产负债表已有数据，本次导入的数据（") + cell("111001", 0) + u'、'
                          + cell("211001", 0) + QStringLiteral("）将替换同一项目、同一期间已存的数据。确定要导入吗？");
    EXPECT_EQ(told[0], (QStringList{asked, asked, QStringLiteral("数据录入完成！")}));
}

// With nothing typed, a year the company keeps in the other format is shown in that format;
// figures typed keep the format they were typed in when the year changes.
TEST_P(EntryFormTest, AYearKeptInTheOtherFormatIsShownInIt)
{
    storeBalanceSheet("2023");
    Tdm::ExecSQL(QStringLiteral("insert into CorpTable (CorpID, TableType, idate) values (?, 'Old', '2022')"),
                 {m_company.Id.toLongLong()});
    auto *format = control<QComboBox>("ComboBox1");
    chooseBalanceSheetYearEnd(2023);
    EXPECT_EQ(format->currentText(), QStringLiteral("新表格式"));
    EXPECT_EQ(cell("110100", 1), QStringLiteral("5000"));
    control<QSpinBox>("SpinEdit1")->setValue(2022);
    EXPECT_EQ(format->currentText(), QStringLiteral("旧表格式"));
    EXPECT_GT(m_form->FindEntryRow(QStringLiteral("111904")), 0) << "the old format's items";
    control<QSpinBox>("SpinEdit1")->setValue(2023);
    EXPECT_EQ(format->currentText(), QStringLiteral("新表格式"));

    typeIntoCell(m_grid, rowOf("111001"), 0, QStringLiteral("1250"));
    control<QSpinBox>("SpinEdit1")->setValue(2022);
    QApplication::processEvents();
    EXPECT_EQ(format->currentText(), QStringLiteral("新表格式"));
    EXPECT_EQ(cell("111001", 1), QStringLiteral("1250"));
    EXPECT_TRUE(m_messages.last().text.startsWith(QStringLiteral("年份已改为2022年")));
}

// 导入 into a company another desktop deleted while the grid was open: the company is said to be
// deleted and nothing is written.
TEST_P(EntryFormTest, NothingIsWrittenIntoACompanyDeletedMeanwhile)
{
    chooseBalanceSheetYearEnd(2009);
    typeIntoCell(m_grid, rowOf("111001"), 0, QStringLiteral("12"));
    typeIntoCell(m_grid, rowOf("321001"), 0, QStringLiteral("12"));
    OtherProgram()->execute(QStringLiteral("delete from corp where id=?"), {m_company.Id.toLongLong()});

    control<QPushButton>("Button1")->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("“华兴公司”已被删除，本次没有写入任何数据。"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("批示窗"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_zich")), 0);
}

// Another program (a repeated DevUz import) changes figures of the year the grid shows, so that a
// balanced change typed over the old ones would not balance: the save says the figures were changed
// since they were loaded, shows them, and writes nothing; typed again over them, it balances.
TEST_P(EntryFormTest, FiguresChangedByAnotherProgramSinceLoadingAreSaidAsSuch)
{
    storeBalanceSheet("2023");
    chooseBalanceSheetYearEnd(2023);
    typeIntoCell(m_grid, rowOf("111001"), 0, QStringLiteral("1250"));
    typeIntoCell(m_grid, rowOf("211001"), 0, QStringLiteral("1750"));
    OtherProgram()->execute(QStringLiteral("update db_zich set fd_year=fd_year+500 where fd_comcode=? and fd_date='2023' "
                                           "and fd_code in ('113001','110100','100100')"),
                            {kCompanyCode});
    const double before = yearSum("2023");

    control<QPushButton>("Button1")->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text,
              QStringLiteral("资产负债表（2023年年终）中应收账款等3个数据在载入后已被另一程序更改，已重新读取。"
                             "本次没有保存任何数据，请核对后再保存。"));
    EXPECT_DOUBLE_EQ(yearSum("2023"), before);
    EXPECT_EQ(cell("113001", 1), QStringLiteral("2900"));
    EXPECT_EQ(cell("111001", 1), QStringLiteral("1250"));
    EXPECT_EQ(cell("110100", 1), QStringLiteral("5750"));

    typeIntoCell(m_grid, rowOf("211001"), 0, QStringLiteral("2250"));
    m_messages.queueAnswer(platform::MsgButton::Yes);
    control<QPushButton>("Button1")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据录入完成！"));
    EXPECT_DOUBLE_EQ(storedFigure("2023", "330100"), 14750);
}

// A figure, or a column of figures copied from a spreadsheet, goes into the cells from the current
// one down, the totals following; what is not a figure, or runs past the last row, pastes nothing.
TEST_P(EntryFormTest, FiguresArePastedFromTheCurrentCellDown)
{
    chooseBalanceSheetYearEnd(2009);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("2500"));
    m_grid->setCurrentCell(rowOf("113001"), 0);
    pressPaste(m_grid);
    EXPECT_EQ(cell("113001", 1), QStringLiteral("2500"));
    EXPECT_EQ(cell("110100", 1), QStringLiteral("2500"));

    // From a spreadsheet: the first column of each line, grouping commas, an empty cell, the line
    // break at the end. Pasted into an open editor, it goes to the cells all the same.
    clipboard->setText(QStringLiteral("1,000\t备注\n\n300.5\n"));
    m_grid->setCurrentCell(rowOf("111001"), 0);
    sendKey(m_grid, Qt::Key_7, QStringLiteral("7"));
    QWidget *editor = m_grid->indexWidget(m_grid->currentIndex());
    ASSERT_NE(editor, nullptr);
    pressPaste(editor);
    EXPECT_EQ(cell("111001", 1), QStringLiteral("1000"));
    EXPECT_EQ(cell("111002", 1), QString());
    EXPECT_EQ(cell("111005", 1), QStringLiteral("300.5"));
    EXPECT_EQ(cell("110100", 1), QStringLiteral("3800.5"));
    EXPECT_TRUE(m_messages.isEmpty());

    // A total among the lines is computed; one that differs from its items is said.
    const struct {
        const char *text;
        const char *message; // empty: none
    } totals[] = {
        {"50\n3850.5", ""},
        {"50\n9999", "合计数由各项自动计算，没有粘贴。以下合计数与各项的合计不符：\n流动资产合计粘贴为9999，各项合计为3850.5"},
    };
    for (const auto &t : totals) {
        SCOPED_TRACE(t.text);
        m_messages.clear();
        clipboard->setText(QString::fromUtf8(t.text));
        m_grid->setCurrentCell(rowOf("118001"), 0);
        pressPaste(m_grid);
        QApplication::processEvents();
        EXPECT_EQ(cell("118001", 1), QStringLiteral("50"));
        EXPECT_EQ(cell("110100", 1), QStringLiteral("3850.5"));
        if (*t.message) {
            ASSERT_EQ(m_messages.count(), 1);
            EXPECT_EQ(m_messages.last().text, QString::fromUtf8(t.message));
        } else {
            EXPECT_TRUE(m_messages.isEmpty());
        }
    }

    // Refused whole.
    const QString bottomItem = m_form->Cells(0, lastEditableRow() + 1);
    const struct {
        const char *text;
        int row;
        QString message;
    } refused[] = {
        {"12\n1.5e3", rowOf("111001"), QStringLiteral("交易性金融资产：粘贴的“1.5e3”数据转换错误，请检查您的输入数据是否正确!没有粘贴任何数据。")},
        {"1\n2\n3\n4", lastEditableRow(), QStringLiteral("要粘贴的4个数据超出了表格的最后一行，没有粘贴任何数据。")},
        {"", rowOf("111001"), QStringLiteral("剪贴板中没有可粘贴的数据。")},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.text);
        m_messages.clear();
        clipboard->setText(QString::fromLatin1(r.text));
        m_grid->setCurrentCell(r.row, 0);
        pressPaste(m_grid);
        QApplication::processEvents();
        ASSERT_EQ(m_messages.count(), 1);
        EXPECT_EQ(m_messages.last().text, r.message);
        EXPECT_EQ(cell("111001", 1), QStringLiteral("1000"));
        EXPECT_EQ(m_form->Cells(1, lastEditableRow() + 1), QString()) << bottomItem.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EntryFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());
