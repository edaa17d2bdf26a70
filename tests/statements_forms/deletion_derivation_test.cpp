/*
 * Tests two dialogs against a real database: one clears or deletes a company's figures for chosen
 * tables, years and periods, the other derives period figures from running totals. Each test
 * inserts rows with known values, ticks choices in the dialog, queues the answer to the expected
 * question and clicks. It then compares the recorded messages and the stored figures. Steps inside
 * a test build on one another, because ticks and database rows carry over from one click to the
 * next.
 */
#include "statements/forms/deletion_form.h"
#include "statements/forms/derivation_form.h"

#include "forms_fixture.h"

#include <QListWidget>

#include <functional>
#include <QPushButton>

namespace {

// Keeps the row order, so comparisons with it check the sorting of a list as well as its content.
QStringList Texts(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Demands exactly one match, so a year listed twice fails here as well as a missing one. The state
// is set directly, without a click on the item.
void Tick(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    found.first()->setCheckState(Qt::Checked);
}

} // namespace

// Adds the deletion dialog and its two lists to the common fixture. The test body sets up the
// company before open(), which hands it to the dialog.
class DeletionFormTest : public StatementFormsTest {
protected:
    void SetUp() override
    {
        StatementFormsTest::SetUp();
        const QStringList cols{QStringLiteral("fd_month1"), QStringLiteral("fd_month3")};
        // Four rows, one for each pair of year and table. January holds 1.0 and March 3.0, so a
        // value read back tells which month it came from and whether it was cleared.
        for (const char *year : {"2009", "2010"})
            for (const char *table : {"db_zich", "db_lir"})
                InsertRow(QString::fromLatin1(table), kCompanyCode, QString::fromLatin1(year), QStringLiteral("111001"),
                          QStringLiteral("货币资金"), QStringLiteral("1"), cols, {1.0, 3.0});
    }
    // The list pointers belong to the dialog made here and are valid until the next open()
    // replaces it.
    void open()
    {
        m_form = std::make_unique<DataDeletionDialog>(m_company);
        m_form->show();
        m_tables = m_form->findChild<QListWidget *>(QStringLiteral("CheckListBox1"));
        m_years = m_form->findChild<QListWidget *>(QStringLiteral("cybox"));
        ASSERT_TRUE(m_tables && m_years);
    }
    // Emits the signal without a mouse event, so Qt itself does not change the check mark. The
    // marks the tests find afterwards come from the form's own handler, which toggles them.
    void clickTable(int row) const { Q_EMIT m_tables->itemClicked(m_tables->item(row)); }
    // The numbers are part of the object names: 1 and 3 appear as 1月 and 3月 in the question, and
    // 20 is the box for the whole year.
    QCheckBox *box(int n) const { return m_form->findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(n)); }
    void clickDelete() const { m_form->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click(); }
    // Counts the rows of a year across all companies. The year is bound as a parameter; the table
    // name can't be, so it is joined into the text.
    static int Rows(const char *table, const char *year)
    {
        return Count(QStringLiteral("select count(*) from ") + QString::fromLatin1(table)
                         + QStringLiteral(" where fd_date=?"),
                     {QString::fromLatin1(year)});
    }

    std::unique_ptr<DataDeletionDialog> m_form;
    QListWidget *m_tables = nullptr;
    QListWidget *m_years = nullptr;
};

// Goes from incomplete choices to clearing one month and then to deleting the year, all in one
// dialog. Later steps rely on the tables and the year ticked at the start.
TEST_P(DeletionFormTest, PeriodColumnsThenWholeYear)
{
    open();
    EXPECT_EQ(Texts(m_tables), (QStringList{QStringLiteral("资产负债表"), QStringLiteral("利润表"), QStringLiteral("现金流量表"),
                                            QStringLiteral("利润表(累计)"), QStringLiteral("现金流量表(累计)")}));
    EXPECT_EQ(box(20)->text(), QStringLiteral("全年"));

    // A choice not complete: the form says what is missing, and nothing runs.
    const struct {
        // Each entry adds one choice to those before it: nothing, then two tables, then the year
        // 2009. After the third round only the period is missing, and these ticks serve the rest
        // of the test.
        std::function<void()> tick;
        const char *message;
    } missing[] = {
        {[] {}, "请选择要删除的表类型。"},
        {[this] { clickTable(0); clickTable(1); }, "请选择要删除的年份。"},
        {[this] { Tick(m_years, QStringLiteral("2009")); }, "请选择要删除的月份、季度或全年。"},
    };
    for (const auto &m : missing) {
        m.tick();
        m_messages.clear();
        clickDelete();
        ASSERT_EQ(m_messages.count(), 1);
        EXPECT_EQ(m_messages.last().text, QString::fromUtf8(m.message));
        EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Warning);
    }
    // The refused clicks have kept the choices.
    EXPECT_EQ(m_tables->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(Texts(m_years), (QStringList{QStringLiteral("2009"), QStringLiteral("2010")})) << "each year once";
    // A refused deletion writes no log row either, which the count of one further down depends on.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from t_log")), 0);

    // The question names what goes; No leaves it.
    box(3)->setChecked(true);
    // Ticked after box 3, yet the question names 1月 before 3月: the months are listed in calendar
    // order and not in the order of ticking.
    box(1)->setChecked(true);
    m_messages.clear();
    m_messages.queueAnswer(platform::MsgButton::No);
    clickDelete();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text,
              QStringLiteral("确定要将华兴公司的资产负债表、利润表中2009年的1月、3月数据清为0吗？\n清除后不能恢复。"));
    EXPECT_EQ(m_messages.last().defaultButton, platform::MsgButton::No);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, "2009", "111001", "fd_month3"), 3.0);

    // March alone remains ticked. In both tables its 3.0 becomes 0, while January of 2009 and
    // March of 2010 keep their values.
    box(1)->setChecked(false);
    m_messages.clear();
    m_messages.queueAnswer(platform::MsgButton::Yes);
    clickDelete();
    ASSERT_EQ(m_messages.count(), 2);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据删除完成！"));
    EXPECT_EQ(m_messages.last().caption, QStringLiteral("提示窗"));
    for (const char *table : {"db_zich", "db_lir"}) {
        EXPECT_DOUBLE_EQ(Value(table, kCompanyCode, "2009", "111001", "fd_month3"), 0.0) << table;
        EXPECT_DOUBLE_EQ(Value(table, kCompanyCode, "2009", "111001", "fd_month1"), 1.0) << table;
        EXPECT_DOUBLE_EQ(Value(table, kCompanyCode, "2010", "111001", "fd_month3"), 3.0) << table;
    }
    const dataset::DataSet log = Tdm::OpenSQL(QStringLiteral("select loginfo, logtype from t_log"));
    // One row for the whole action although two tables were changed; the answer No before it added
    // none.
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.asString(0, 0), QStringLiteral("删除华兴公司数据"));
    EXPECT_EQ(log.asString(0, 1), QStringLiteral("3"));

    // Box 3 is still ticked, but the question speaks of the whole year, so 全年 takes precedence
    // over single months.
    box(20)->setChecked(true);
    m_messages.queueAnswer(platform::MsgButton::Yes);
    clickDelete();
    // The records were not cleared before this click, so the question is found by counting back
    // from the end, one before the closing message.
    EXPECT_EQ(m_messages.records().at(m_messages.count() - 2).text,
              QStringLiteral("确定要删除华兴公司的资产负债表、利润表中2009年的全部数据吗？\n删除后不能恢复。"));
    // The whole year removes the rows, whereas a single month is set to 0 and its row stays. The
    // rows of 2010 are not touched.
    EXPECT_EQ(Rows("db_zich", "2009"), 0);
    EXPECT_EQ(Rows("db_lir", "2009"), 0);
    EXPECT_EQ(Rows("db_zich", "2010"), 1);

    // A second click takes the mark away; the years stay listed.
    clickTable(0);
    EXPECT_EQ(m_tables->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(m_years->count(), 2);
}

TEST_P(DeletionFormTest, AnotherUsersCompanyIsRefused)
{
    // Any Id other than the current user's makes the company someone else's. It is changed before
    // open(), which passes m_company to the dialog.
    m_company.Creator = CurUser().Id + 1;
    open();
    clickTable(0);
    Tick(m_years, QStringLiteral("2009"));
    box(20)->setChecked(true);
    clickDelete();
    // The single message is the refusal, so no question was put although the choices were
    // complete.
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("您不能删除别人的数据。"));
    EXPECT_EQ(Rows("db_zich", "2009"), 1);

    // A manager may.
    CurUser().ManageStatus = 1;
    // The dialog was not reopened and its ticks are still in place. The changed status is
    // therefore looked up at the click and not remembered from the opening.
    m_messages.queueAnswer(platform::MsgButton::Yes);
    clickDelete();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据删除完成！"));
    EXPECT_EQ(Rows("db_zich", "2009"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, DeletionFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// Adds nothing to the common fixture; it gives the derivation tests a suite name of their own.
class DerivationFormTest : public StatementFormsTest {};

// Derives one of two years and checks both kinds of table: income figures are differences of
// running totals, balance sheet figures are the balance at the end of the period.
TEST_P(DerivationFormTest, CheckedYearsAreDerived)
{
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("fd_month%1").arg(m);
    // Running totals from January to December. February alone is 25 - 10 = 15, March is 25 - 25 =
    // 0, the first quarter equals the total at March, 25, and the year equals the one at December,
    // 60.
    const QVariantList cumulative{10.0, 25.0, 25.0, 30.0, 31.0, 36.0, 40.0, 41.0, 45.0, 50.0, 52.0, 60.0};
    for (const char *year : {"2008", "2009"})
        InsertRow(QStringLiteral("db_lirc"), kCompanyCode, QString::fromLatin1(year), QStringLiteral("401003"),
                  QStringLiteral("营业收入"), QStringLiteral("1"), months, cumulative);
    InsertRow(QStringLiteral("db_zich"), kCompanyCode, QStringLiteral("2009"), QStringLiteral("111001"),
              QStringLiteral("货币资金"), QStringLiteral("1"), months, cumulative);

    DerivationDialog form(m_company);
    EXPECT_EQ(form.CorpCodes, kCompanyCode);
    form.show();
    auto *years = form.findChild<QListWidget *>(QStringLiteral("DateBox"));
    ASSERT_NE(years, nullptr);
    EXPECT_EQ(Texts(years), (QStringList{QStringLiteral("2009"), QStringLiteral("2008")})) << "newest first";
    auto *calculate = form.findChild<QPushButton *>(QStringLiteral("btnCalculate"));

    // No year: the run fails as a whole.
    calculate->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据异常！"));
    // The failed run wrote nothing to the income statement.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_lir")), 0);

    // 全选 then 反选 leaves none; ticking 2009 derives that year only.
    form.findChild<QPushButton *>(QStringLiteral("btnSelectAll"))->click();
    form.findChild<QPushButton *>(QStringLiteral("btnUnSelect"))->click();
    EXPECT_EQ(years->item(0)->checkState(), Qt::Unchecked);
    Tick(years, QStringLiteral("2009"));
    calculate->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("计算完成!"));
    EXPECT_EQ(form.DateList, QStringLiteral("2009"));
    const QString y = QStringLiteral("2009");
    EXPECT_DOUBLE_EQ(Value("db_lir", kCompanyCode, y, "401003", "fd_month2"), 15.0);
    EXPECT_DOUBLE_EQ(Value("db_lir", kCompanyCode, y, "401003", "fd_month3"), 0.0);
    EXPECT_DOUBLE_EQ(Value("db_lir", kCompanyCode, y, "401003", "fd_quarter1"), 25.0);
    EXPECT_DOUBLE_EQ(Value("db_lir", kCompanyCode, y, "401003", "fd_year"), 60.0);
    // 2008 has running totals as well but was not ticked, so no row was made for it.
    EXPECT_EQ(Values("db_lir", kCompanyCode, "2008", "401003", "fd_year").size(), 0);
    EXPECT_DOUBLE_EQ(Value("db_zich", kCompanyCode, y, "111001", "fd_quarter2"), 36.0) << "the balance at the end of June";

    // Again: the first run's rows are replaced, not doubled.
    calculate->click();
    EXPECT_EQ(Values("db_lir", kCompanyCode, y, "401003", "fd_year").size(), 1);
}

// A half year typed in 写数据 that differs from the running totals is not overruled without a word:
// the question names it, 否 (the default) keeps it and derives the empty periods, 是 replaces it.
TEST_P(DerivationFormTest, AFigureTypedInIsReplacedOnlyWhenTheUserSaysSo)
{
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("fd_month%1").arg(m);
    // The total at June is 1400, against 1450 stored for the half year in the next insert: one
    // figure in conflict. June alone comes to 1400 - 500 = 900.
    InsertRow(QStringLiteral("db_lirc"), kCompanyCode, QStringLiteral("2009"), QStringLiteral("550201"),
              QStringLiteral("管理费用"), QStringLiteral("1"), months,
              {100.0, 200.0, 300.0, 400.0, 500.0, 1400.0, 1400.0, 1400.0, 1400.0, 1400.0, 1400.0, 1400.0});
    InsertRow(QStringLiteral("db_lir"), kCompanyCode, QStringLiteral("2009"), QStringLiteral("550201"),
              QStringLiteral("管理费用"), QStringLiteral("1"), {QStringLiteral("fd_demi1")}, {1450.0});

    DerivationDialog form(m_company);
    form.show();
    Tick(form.findChild<QListWidget *>(QStringLiteral("DateBox")), QStringLiteral("2009"));
    auto *calculate = form.findChild<QPushButton *>(QStringLiteral("btnCalculate"));
    const QString question = QStringLiteral("2009年的利润表已有数据，本次计算将改变其中的1个数据（管理费用）。是否替换？\n"
                                            "选“否”则保留这些数据，只计算空缺的数据。");
    const struct {
        platform::MsgButton answer;
        double firstHalf;
    } answers[] = {{platform::MsgButton::No, 1450}, {platform::MsgButton::Yes, 1400}};
    // No has to come first, because Yes puts 1400 in place of 1450 and leaves nothing to ask
    // about. The second question still counts one figure, as those filled in by the first pass
    // agree with the totals.
    for (const auto &a : answers) {
        m_messages.clear();
        m_messages.queueAnswer(a.answer);
        calculate->click();
        ASSERT_EQ(m_messages.count(), 2);
        const auto asked = m_messages.records().first();
        EXPECT_EQ(asked.text, question);
        EXPECT_EQ(asked.icon, platform::MsgIcon::Question);
        EXPECT_EQ(asked.defaultButton, platform::MsgButton::No);
        EXPECT_EQ(m_messages.last().text, QStringLiteral("计算完成!"));
        EXPECT_DOUBLE_EQ(Value("db_lir", kCompanyCode, "2009", "550201", "fd_demi1"), a.firstHalf);
        // 900 after either answer: No protects the stored half year but still fills the empty
        // months.
        EXPECT_DOUBLE_EQ(Value("db_lir", kCompanyCode, "2009", "550201", "fd_month6"), 900.0);
    }
    // Nothing differs any more: nothing to ask.
    m_messages.clear();
    calculate->click();
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("计算完成!"));
}

// A user without 数据查看 types a guess of 2009's 管理费用 into the running statement and runs 数据计算:
// the question comes alike, neither counting nor naming, whether the guess is the 1,400 the income
// statement holds or not, and so does the message after it; 否 keeps the stored figure either way.
// A user who may view the figures is asked only when the guess differs.
TEST_P(DerivationFormTest, AUserWithoutDataViewLearnsNothingFromTheQuestion)
{
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("fd_month%1").arg(m);
    // One complete run with a given guess, returning what the user was told. Both tables are
    // emptied first, since rows derived in an earlier run would otherwise decide whether the next
    // one finds a difference.
    const auto calculate = [&](double Guess, bool ShowStored) {
        for (const char *table : {"db_lirc", "db_lir"})
            Tdm::ExecSQL(QStringLiteral("delete from ") + QLatin1String(table));
        InsertRow(QStringLiteral("db_lir"), kCompanyCode, QStringLiteral("2009"), QStringLiteral("550201"),
                  QStringLiteral("管理费用"), QStringLiteral("1"), {QStringLiteral("fd_year")}, {1400.0});
        InsertRow(QStringLiteral("db_lirc"), kCompanyCode, QStringLiteral("2009"), QStringLiteral("550201"),
                  QStringLiteral("管理费用"), QStringLiteral("1"), {QStringLiteral("fd_month12"), QStringLiteral("fd_year")},
                  {Guess, Guess});
        // The third argument says whether this user may see stored figures.
        DerivationDialog form(m_company, nullptr, ShowStored);
        form.show();
        Tick(form.findChild<QListWidget *>(QStringLiteral("DateBox")), QStringLiteral("2009"));
        m_messages.clear();
        m_messages.queueAnswer(platform::MsgButton::No);
        form.findChild<QPushButton *>(QStringLiteral("btnCalculate"))->click();
        QStringList said;
        // Icon and default button go into the text, so comparing two runs also catches a
        // difference that the wording alone would not show.
        for (const auto &m : m_messages.records())
            said << m.text + QStringLiteral(" | %1 %2").arg(int(m.icon)).arg(int(m.defaultButton));
        return said;
    };
    const QStringList right = calculate(1400, false);
    const QStringList wrong = calculate(1300, false);
    // 1400 matches the stored figure and 1300 does not. If the two lists differed in any part, the
    // user could find out the stored value by trying guesses.
    EXPECT_EQ(right, wrong);
    ASSERT_EQ(wrong.size(), 2);
    EXPECT_TRUE(wrong[0].startsWith(QStringLiteral("2009年的利润表、现金流量表和资产负债表中与本次计算结果不同的已有数据将被替换。"
                                                   "是否替换？\n选“否”则保留已有的数据，只计算空缺的数据。")))
        << wrong[0].toStdString();
    EXPECT_TRUE(wrong[1].startsWith(QStringLiteral("计算完成!")));
    // Read after the run with 1300: the answer No kept the stored 1400.
    EXPECT_DOUBLE_EQ(Value("db_lir", kCompanyCode, "2009", "550201", "fd_year"), 1400.0);

    // With the right to view, the matching guess brings the closing message alone, and the other
    // one brings the question before it.
    EXPECT_EQ(calculate(1400, true).size(), 1);
    EXPECT_EQ(calculate(1300, true).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, DerivationFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());
