// The statement grid of the main window over statement rows put into the database: its columns and
// headers, the matched and raw table, the money unit, the special tables, and the row deletion and
// double click with their rights.

#include "main_window_fixture.h"

#include "statements/data_deletion.h"
#include "statements/forms/entry_form.h"
#include "statements/forms/modification_form.h"

#include <QAction>
#include <QDate>
#include <QPushButton>
#include <QSpinBox>

namespace {

const QString kOther = QStringLiteral("000006");  // 上海甲, created by user 8

// The column list for rows that hold a year-end figure and nothing else; insertRow pairs its
// columns with the values given after it by position.
const QStringList kYearEnd{QStringLiteral("fd_year")};

} // namespace

// Runs once for each value of testEngines(). The two helpers bring the window to a known view and
// put a check box into a known state, so each test states just the rows it needs and what the grid
// must make of them.
class StatementGridTest : public MainWindowStatementsTest {
protected:
    // The main window in the statement view on the company's income statement.
    void open(MainWindow &w, const QString &company)
    {
        // The company is clicked before N66 is triggered, so the view opens on it, and the
        // statement is picked once the view stands. The ASSERT ends open() alone: if the view is
        // missing, the calling test still goes on and fails at its own checks.
        w.show();
        clickNode(w, company);
        entry(w, "N66")->trigger();
        ASSERT_TRUE(w.statementViewShowing());
        choose(control<QComboBox>(w, "ComboBox1"), QStringLiteral("利润表"));
    }
    static void tick(MainWindow &w, const char *box, bool on = true)
    {
        // The box is clicked instead of set, so the handlers of a user's click run too. The state
        // is compared first because a click toggles: on a box already as wanted it would undo the
        // state.
        auto *b = control<QCheckBox>(w, box);
        if (b->isChecked() != on)
            b->click();
    }
};

// Two years and two periods are shown together, and each row put in stands for one rule: a figure
// in both years, in one year, without code, auxiliary, zero, or empty. The later steps change the
// table and the unit over the same rows, so the figures must come back unchanged at the end.
TEST_P(StatementGridTest, ColumnsRowsAndUnitsOfTheIncomeStatement)
{
    const QStringList yearAndHalf{QStringLiteral("fd_year"), QStringLiteral("fd_demi1")};
    // 2010 gets 100 and 2011 gets 120 at the year end, while both get 40 for the half year. The
    // year-end figures differ so that swapped year columns would be noticed.
    for (const char *year : {"2010", "2011"})
        insertRow(QStringLiteral("db_lir"), kCorp, QLatin1String(year), QStringLiteral("401003"), QStringLiteral("营业收入"),
                  QStringLiteral("1"), yearAndHalf, {qstrcmp(year, "2010") == 0 ? 100.0 : 120.0, 40.0});
    // The same item and year for another company. If the grid did not keep to the company clicked,
    // 999 could turn up where 100.00 is expected.
    insertRow(QStringLiteral("db_lir"), kOther, QStringLiteral("2010"), QStringLiteral("401003"), QStringLiteral("营业收入"),
              QStringLiteral("1"), kYearEnd, {999.0});

    MainWindow w;
    open(w, QStringLiteral("华东甲"));
    // The order of the years is read from the window and not assumed. The rows below depend on
    // which year comes first, so they can only be put in once the window is open; ticking the
    // years afterwards must fetch them.
    const QStringList listed = listedYears(w);
    ASSERT_EQ(listed.size(), 2);
    const QString first = listed.last();   // the year the grid takes first
    const QString second = listed.first();
    // Items of one year only: the first year taken brings its rows, the other's are not shown.
    insertRow(QStringLiteral("db_lir"), kCorp, first, QStringLiteral("410100"), QStringLiteral("营业利润"),
              QStringLiteral("1"), kYearEnd, {30.0});
    insertRow(QStringLiteral("db_lir"), kCorp, second, QStringLiteral("420100"), QStringLiteral("利润总额"),
              QStringLiteral("1"), kYearEnd, {9.0});
    insertRow(QStringLiteral("db_lir"), kCorp, first, QStringLiteral(""), QStringLiteral("其他收入"), QStringLiteral("1"),
              kYearEnd, {7.0});
    insertRow(QStringLiteral("db_lir"), kCorp, first, QStringLiteral("401504"), QStringLiteral("辅助行"),
              QStringLiteral("A"), kYearEnd, {5.0});
    // A stored 0 and a cell without a figure (a total an import left uncomputed).
    insertRow(QStringLiteral("db_lir"), kCorp, first, QStringLiteral("440100"), QStringLiteral("净利润"),
              QStringLiteral("1"), yearAndHalf, {0.0, QVariant(QMetaType::fromType<double>())});

    tickYears(w, listed);
    // CheckBox19 stands for the year-end column and CheckBox17 for the first half year, as the
    // headers and GridColumns below show.
    tick(w, "CheckBox19");
    tick(w, "CheckBox17");
    StatementGridView *g = grid(w);
    // One name column plus 2 periods × 2 years gives 5. The check is fatal because the next one
    // reads the headers up to column 4.
    ASSERT_EQ(g->ColCount(), 5);
    // Columns are grouped by period first and by year within it: both year ends, then both half
    // years, the years in the same order in each group.
    EXPECT_EQ((QStringList{g->Cells(1, 0), g->Cells(2, 0), g->Cells(3, 0), g->Cells(4, 0)}),
              (QStringList{first + QStringLiteral("年  年终"), second + QStringLiteral("年  年终"),
                           first + QStringLiteral("年  上半年"), second + QStringLiteral("年  上半年")}));
    // The field list names each period once, however many years are ticked; the years multiply the
    // columns of the grid, not this list.
    EXPECT_EQ(g->GridColumns, QStringLiteral("fd_name,fd_year,fd_demi1"));
    // rowOf gives 0 for an item that is not shown. Row 0 is the header line, so a found item has a
    // row of 1 or more.
    const int revenue = rowOf(w, QStringLiteral("营业收入"));
    ASSERT_GT(revenue, 0);
    const QString revenueOf2010 = QStringLiteral("100.00");
    EXPECT_EQ(cell(w, QStringLiteral("营业收入"), QStringLiteral("2010年  年终")), revenueOf2010);
    EXPECT_EQ(cell(w, QStringLiteral("营业收入"), QStringLiteral("2011年  年终")), QStringLiteral("120.00"));
    EXPECT_EQ(cell(w, QStringLiteral("营业收入"), QStringLiteral("2011年  上半年")), QStringLiteral("40.00"));
    // 营业利润 has a row in the first year alone, so it is listed with an empty cell under the second.
    // 利润总额 exists just in the second year and gets no row: the first year decides which items are
    // listed.
    EXPECT_EQ(cell(w, QStringLiteral("营业利润"), second + QStringLiteral("年  年终")), QString());
    EXPECT_EQ(rowOf(w, QStringLiteral("利润总额")), 0);
    // The matched table leaves out the row without code; auxiliary rows never show.
    EXPECT_EQ(rowOf(w, QStringLiteral("其他收入")), 0);
    EXPECT_EQ(rowOf(w, QStringLiteral("辅助行")), 0);
    EXPECT_EQ(cell(w, QStringLiteral("净利润"), first + QStringLiteral("年  年终")), QStringLiteral("0.00"));
    EXPECT_EQ(cell(w, QStringLiteral("净利润"), first + QStringLiteral("年  上半年")), QString());
    // The header line and three items: 营业收入, 营业利润 and 净利润. The four other items or rows put in for
    // this company and its neighbour add no line.
    EXPECT_EQ(g->RowCount(), 4);

    control<QPushButton>(w, "btn2")->click();   // 原始表
    EXPECT_FALSE(g->GridMatchedMode);
    EXPECT_EQ(cell(w, QStringLiteral("其他收入"), first + QStringLiteral("年  年终")), QStringLiteral("7.00"));
    EXPECT_EQ(rowOf(w, QStringLiteral("辅助行")), 0);
    auto *toggle = control<QPushButton>(w, "SpeedButton24");
    // The button names the table a click would lead to, not the one on show: 匹配表 while the raw
    // table stands, 原始表 once the matched one is back.
    ASSERT_EQ(toggle->text(), QStringLiteral("匹配表"));
    toggle->click();
    EXPECT_TRUE(g->GridMatchedMode);
    EXPECT_EQ(toggle->text(), QStringLiteral("原始表"));
    EXPECT_EQ(rowOf(w, QStringLiteral("其他收入")), 0);

    // 元 multiplies every amount by 10000; ticking a year shows 万元 again.
    control<QRadioButton>(w, "RadioButton1")->click();
    // The label comes from the shared context, so this checks that the button changed the unit
    // there as well as in the cells. The stored 100 is in 万元 and reads 1000000.00 in 元.
    EXPECT_EQ(analysisContext().MoneyUnitLabel(), QStringLiteral("元"));
    EXPECT_EQ(cell(w, QStringLiteral("营业收入"), QStringLiteral("2010年  年终")), QStringLiteral("1000000.00"));
    tickYears(w, listed);
    EXPECT_TRUE(control<QRadioButton>(w, "RadioButton2")->isChecked());
    EXPECT_EQ(cell(w, QStringLiteral("营业收入"), QStringLiteral("2010年  年终")), revenueOf2010);

    // Leaving and entering the view starts on the matched table again.
    control<QPushButton>(w, "btn2")->click();
    entry(w, "N79")->trigger();
    entry(w, "N79")->trigger();
    EXPECT_TRUE(g->GridMatchedMode);
    EXPECT_EQ(control<QComboBox>(w, "ComboBox1")->currentText(), QStringLiteral("利润表"));
}

// 数据修改 and 数据查看 open the view on figures: the statement's latest year at the year end, which
// the year box shows; another statement or company keeps the years ticked that it has, else takes
// its latest; a company without figures shows the current year in the box.
TEST_P(StatementGridTest, TheViewOpensOnTheLatestYearsFigures)
{
    // Just the first element spells out std::pair. The list's element type is deduced from it, and
    // the plain braces after it are converted to that type.
    for (const auto &[year, value] : {std::pair{"2010", 100.0}, {"2011", 120.0}})
        insertRow(QStringLiteral("db_lir"), kCorp, QLatin1String(year), QStringLiteral("401003"),
                  QStringLiteral("营业收入"), QStringLiteral("1"), kYearEnd, {value});
    // The balance sheet ends in 2010 and the income statement in 2011, and company 000002 has 2011
    // alone. The latest year therefore changes with the statement and the company, and a year
    // carried over wrongly would show.
    insertRow(QStringLiteral("db_zich"), kCorp, QStringLiteral("2010"), QStringLiteral("111001"), QStringLiteral("货币资金"),
              QStringLiteral("1"), kYearEnd, {30.0});
    insertRow(QStringLiteral("db_lir"), QStringLiteral("000002"), QStringLiteral("2011"), QStringLiteral("401003"),
              QStringLiteral("营业收入"), QStringLiteral("1"), kYearEnd, {7.0});

    MainWindow w;
    w.show();
    clickNode(w, QStringLiteral("华东甲"));
    entry(w, "N64")->trigger();   // 数据修改
    ASSERT_TRUE(w.statementViewShowing());
    StatementGridView *g = grid(w);
    EXPECT_EQ(cell(w, QStringLiteral("营业收入"), QStringLiteral("2011年  年终")), QStringLiteral("120.00"));
    // The name column and one year: although 2010 has figures too, the view opens on the latest
    // year alone. No year or period box has been ticked by the test up to here.
    EXPECT_EQ(g->ColCount(), 2);
    EXPECT_EQ(g->GridCaption, QStringLiteral("华东甲2011年利润表"));
    auto *yearBox = control<QSpinBox>(w, "se1");
    EXPECT_EQ(yearBox->text(), QStringLiteral("2011"));

    // A figure of the shown year written through 写数据 is shown on return.
    {
        // The driver is in place before the menu entry is triggered, because the modal dialog
        // holds trigger() until it is closed. The steps inside run while the dialog is open, and
        // ran() afterwards tells whether it opened at all.
        ModalDriver<StatementEntryDialog> driver([this](StatementEntryDialog &f) {
            control<QSpinBox>(f, "SpinEdit1")->setValue(2011);
            choose(control<QComboBox>(f, "ComboBox4"), QStringLiteral("万元"));
            // FindEntryRow counts the header line as a row, as the grid's own row numbers do,
            // while the table widget counts from the first data row; hence the 1 taken off.
            typeIntoCell(control<QTableWidget>(f, "StringGrid1"), f.FindEntryRow(QStringLiteral("401003")) - 1, 0,
                         QStringLiteral("130"));
            // The answer has to be queued before Button1 is clicked, since the question is asked
            // within that click.
            m_messages.queueAnswer(platform::MsgButton::Yes); // 2011 holds figures: changed all the same
            control<QPushButton>(f, "Button1")->click();
            control<QPushButton>(f, "Button2")->click();
        });
        entry(w, "mnuWriteData")->trigger();
        ASSERT_TRUE(driver.ran());
    }
    EXPECT_EQ(cell(w, QStringLiteral("营业收入"), QStringLiteral("2011年  年终")), QStringLiteral("130.00"));

    // The income statement stood on 2011, which the balance sheet does not have. No ticked year is
    // left to keep, so the view falls back to the sheet's latest year and the box follows to 2010.
    choose(control<QComboBox>(w, "ComboBox1"), QStringLiteral("资产负债表"));
    EXPECT_EQ(cell(w, QStringLiteral("货币资金"), QStringLiteral("2010年  年终")), QStringLiteral("30.00"));
    EXPECT_EQ(yearBox->text(), QStringLiteral("2010"));

    choose(control<QComboBox>(w, "ComboBox1"), QStringLiteral("利润表"));
    // Both years are ticked on purpose: the next company has just one of them, so the grid must
    // keep 2011 and drop 2010, which leaves the name column and a single year.
    tickYears(w, {QStringLiteral("2010"), QStringLiteral("2011")});
    clickNode(w, QStringLiteral("总部甲"));   // 000002: 2011 only
    EXPECT_EQ(cell(w, QStringLiteral("营业收入"), QStringLiteral("2011年  年终")), QStringLiteral("7.00"));
    EXPECT_EQ(g->ColCount(), 2);
    clickNode(w, QStringLiteral("上海甲"));   // no statements
    EXPECT_EQ(yearBox->text(), QString::number(QDate::currentDate().year()));
}

// No window is opened here. The grid content is built directly from a request, which makes the
// unit of each line or column visible without the main window's own state.
TEST_P(StatementGridTest, SpecialAndDetailTablesShowTheirOwnUnits)
{
    insertRow(QStringLiteral("db_lir"), kCorp, QStringLiteral("2010"), QStringLiteral("401003"), QStringLiteral("营业收入"),
              QStringLiteral("1"), kYearEnd, {1.0});
    // The unit decides whether an item follows the money unit. With the factor 10000, V1 in 吨
    // stays 3.00, while V2 marked ￥ goes from 2 to 20000.00.
    Tdm::ExecSQL(QStringLiteral("insert into db_items (fd_ItemName, fd_ItemCode, fd_comcode, units) values "
                                "('产量', 'V1', 'variant', '吨'), ('特殊收入', 'V2', 'variant', '￥')"));
    insertRow(QStringLiteral("variant"), kCorp, QStringLiteral("2010"), QStringLiteral("V1"), QStringLiteral("产量"),
              QStringLiteral("1"), kYearEnd, {3.0});
    insertRow(QStringLiteral("variant"), kCorp, QStringLiteral("2010"), QStringLiteral("V2"), QStringLiteral("特殊收入"),
              QStringLiteral("1"), kYearEnd, {2.0});
    // The two properties differ in huobi: P1 has 1 and is the monetary one, P2 has 0. They are
    // entered under db_shouru_list, while their figures go into Db_shouru.
    Tdm::ExecSQL(QStringLiteral("insert into property (PropertyName, PropertyCode, OwerTable, Comcode, Flag, huobi) values "
                                "('金额', 'P1', 'db_shouru_list', ?, '1', '1'), ('数量', 'P2', 'db_shouru_list', ?, '1', '0')"),
                 {kCorp, kCorp});
    // Both rows carry the same item code and name and differ in PropertyCode and figure. The grid
    // has to fold them into a single line with one column for each property.
    for (const auto &[property, value] : {std::pair{"P1", 2.0}, {"P2", 0.5}})
        insertRow(QStringLiteral("Db_shouru"), kCorp, QStringLiteral("2010"), QStringLiteral("S1"), QStringLiteral("产品甲"),
                  QStringLiteral("1"), {QStringLiteral("fd_year"), QStringLiteral("PropertyCode")},
                  {value, QLatin1String(property)});

    // The grid of each table in 元.
    const auto gridOf = [](const QString &Table) {
        statements::GridRequest request;
        request.table = Table;
        request.companyCode = kCorp;
        request.checkedYears = {QStringLiteral("2010")};
        // 19 is the number of the window's year-end check box, so the request asks for the same
        // column that ticking CheckBox19 gives.
        request.columns = statements::gridColumnChoice({19});
        request.moneyFactor = 10000;
        request.numberFormat = analysisContext().NumberFormat;
        return statements::BuildStatementGrid(request);
    };
    // Lines are looked up by name, so the check does not depend on their order. A line missing
    // from the grid would give an empty string and fail the comparison.
    QHash<QString, QString> shown;
    for (const statements::GridLine &line : gridOf(QStringLiteral("variant")).rows)
        shown.insert(line.name, line.cells.value(0));
    EXPECT_EQ(shown.value(QStringLiteral("产量")), QStringLiteral("3.00")) << "its own unit";
    EXPECT_EQ(shown.value(QStringLiteral("特殊收入")), QStringLiteral("20000.00"));

    const statements::GridContent detail = gridOf(QStringLiteral("Db_shouru"));
    // The name column plus one column for each of the two properties. The headers count the name
    // column as 0, but a line keeps its name apart, so header 1 belongs to cell 0 and header 2 to
    // cell 1.
    ASSERT_EQ(detail.columnCount, 3);
    EXPECT_EQ(detail.headers.value(1), QStringLiteral("年终金额"));
    EXPECT_EQ(detail.headers.value(2), QStringLiteral("年终数量"));
    ASSERT_EQ(detail.rows.size(), 1);
    EXPECT_EQ(detail.rows[0].name, QStringLiteral("产品甲"));
    EXPECT_EQ(detail.rows[0].cells.value(0), QStringLiteral("20000.00")) << "a monetary property follows the unit";
    EXPECT_EQ(detail.rows[0].cells.value(1), QStringLiteral("5000.00")) << "any other is shown × 10000";
}

// The grid shows the table its box names, whatever table another part of the program (a report,
// an export) left in the shared context since: a unit chosen, another company clicked, the
// grid's own commands all stay on it.
TEST_P(StatementGridTest, TheGridShowsTheTableItsBoxNames)
{
    // Each company gets both statements with different items and figures. If the grid followed the
    // shared context instead of its box, 货币资金 would appear in place of 营业收入.
    for (const QString &company : {kCorp, kOther}) {
        insertRow(QStringLiteral("db_lir"), company, QStringLiteral("2010"), QStringLiteral("401003"),
                  QStringLiteral("营业收入"), QStringLiteral("1"), kYearEnd, {1.0});
        insertRow(QStringLiteral("db_zich"), company, QStringLiteral("2010"), QStringLiteral("111001"),
                  QStringLiteral("货币资金"), QStringLiteral("1"), kYearEnd, {2.0});
    }
    // The third argument is the manage right. It is needed because the deletion at the end hits
    // 上海甲, which another user created and which an ordinary user may not delete from.
    login("1", 0, 1, 1, 7);
    MainWindow w;
    open(w, QStringLiteral("华东甲"));
    tickYears(w, {QStringLiteral("2010")});
    tick(w, "CheckBox19");
    ASSERT_GT(rowOf(w, QStringLiteral("营业收入")), 0);

    // This plays the part of a report that changed the table behind the grid's back. It is set
    // anew before each of the three steps, so each one starts from the wrong table whatever the
    // step before left there.
    analysisContext().CurTableName = QStringLiteral("db_zich");
    control<QRadioButton>(w, "RadioButton1")->click();
    EXPECT_EQ(cell(w, QStringLiteral("营业收入"), QStringLiteral("2010年  年终")), QStringLiteral("10000.00"));
    EXPECT_EQ(rowOf(w, QStringLiteral("货币资金")), 0);

    analysisContext().CurTableName = QStringLiteral("db_zich");
    clickNode(w, QStringLiteral("上海甲"));
    EXPECT_EQ(control<QComboBox>(w, "ComboBox1")->currentText(), QStringLiteral("利润表"));
    EXPECT_EQ(cell(w, QStringLiteral("营业收入"), QStringLiteral("2010年  年终")), QStringLiteral("10000.00"));
    EXPECT_EQ(rowOf(w, QStringLiteral("货币资金")), 0);

    // The row deleted is the shown table's.
    analysisContext().CurTableName = QStringLiteral("db_zich");
    control<QTableWidget>(w, "Sjk_dbgrid")->setCurrentCell(rowOf(w, QStringLiteral("营业收入")) - 1, 0);
    m_messages.queueAnswer(platform::MsgButton::Ok);
    entry(w, "N78")->trigger();
    // The company clicked last is 上海甲, so its income row must go. Its balance sheet row must stay,
    // although the context named that table when the deletion began.
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_comcode=?"), {kOther}), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_zich where fd_comcode=?"), {kOther}), 1);
}

// Another window (加减分析, a report) may leave its own money unit in the shared context: the grid
// still shows, and 数据修改 from it still shows and takes, figures in the unit its buttons name.
TEST_P(StatementGridTest, TheGridShowsAndTakesFiguresInTheUnitItsButtonsName)
{
    insertRow(QStringLiteral("db_zich"), kCorp, QStringLiteral("2012"), QStringLiteral("111001"),
              QStringLiteral("货币资金"), QStringLiteral("1"), kYearEnd, {1501.0});
    MainWindow w;
    open(w, QStringLiteral("华东甲"));
    choose(control<QComboBox>(w, "ComboBox1"), QStringLiteral("资产负债表"));
    tickYears(w, {QStringLiteral("2012")});
    tick(w, "CheckBox19");
    // The test rests on the button standing at 万元 while the context is changed underneath it, so
    // the starting state is checked before anything else.
    ASSERT_TRUE(control<QRadioButton>(w, "RadioButton2")->isChecked());
    ASSERT_EQ(control<QRadioButton>(w, "RadioButton2")->text(), QStringLiteral("万元"));
    ASSERT_EQ(cell(w, QStringLiteral("货币资金"), QStringLiteral("2012年  年终")), QStringLiteral("1501.00"));

    // The unit is changed in the context alone and the buttons are left as they are. A grid that
    // followed the context would show 15010000.00 instead of 1501.00.
    analysisContext().SetMoneyUnit(QStringLiteral("元"));
    control<QPushButton>(w, "btn1")->click();   // 匹配表: the grid filled again
    EXPECT_EQ(cell(w, QStringLiteral("货币资金"), QStringLiteral("2012年  年终")), QStringLiteral("1501.00"));

    // The context is put on 元 again, so the dialog too starts from the disagreement, whatever the
    // refill before it left there.
    analysisContext().SetMoneyUnit(QStringLiteral("元"));
    QString shown;
    // The dialog has to show 1501 and take 1502 as 万元. Taken as 元, the typed figure would be
    // stored as 0.1502, which the check on the database below would catch.
    ModalDriver<DataModificationDialog> driver([&shown](DataModificationDialog &f) {
        shown = f.periodEdit(19)->text();
        f.periodEdit(19)->setText(QStringLiteral("1502"));
        f.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
    // Queued ahead of the double click, because the dialog is opened, edited and confirmed before
    // that call returns. Column 1 is the first figure column; column 0 holds the names.
    m_messages.queueAnswer(platform::MsgButton::Yes);
    doubleClickCell(w, rowOf(w, QStringLiteral("货币资金")), 1);
    ASSERT_TRUE(driver.ran());
    EXPECT_EQ(shown, QStringLiteral("1501"));
    // The stored figure is read straight from the table. The grid check after it could not tell a
    // wrong amount from a wrong unit if the two cancelled each other out.
    EXPECT_DOUBLE_EQ(Tdm::OpenSQL(QStringLiteral("select fd_year from db_zich where fd_comcode=? and fd_code='111001'"), {kCorp})
                         .asFloat(0, 0),
                     1502.0);
    EXPECT_EQ(cell(w, QStringLiteral("货币资金"), QStringLiteral("2012年  年终")), QStringLiteral("1502.00"));
}

// Each case starts from the same four rows and an empty log, and deletes one item. The rights
// decide whether the question is asked at all, and the answer decides whether anything goes.
TEST_P(StatementGridTest, RowDeletionNeedsTheRightsAndIsLogged)
{
    struct Case {
        const char *node;
        const char *code;
        int manage;
        platform::MsgButton answer;
        // asked tells whether the confirmation appears instead of the refusal, deleted whether the
        // rows are gone afterwards. They differ when the user cancels: asked, but nothing deleted.
        bool asked, deleted;
    };
    const Case cases[] = {
        {"华东甲", "000004", 0, platform::MsgButton::Ok, true, true},
        {"华东甲", "000004", 0, platform::MsgButton::Cancel, true, false},
        {"上海甲", "000006", 0, platform::MsgButton::Ok, false, false},   // another user's company
        {"上海甲", "000006", 1, platform::MsgButton::Ok, true, true},     // a manager may
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.node) + " manage " + std::to_string(c.manage));
        const QString company = QLatin1String(c.code);
        // Both tables are emptied for each case, so the counts below belong to that case alone and
        // not to rows or log entries left by the one before.
        Tdm::ExecSQL(QStringLiteral("delete from db_lir"));
        Tdm::ExecSQL(QStringLiteral("delete from t_log"));
        // Two years × two items give four rows. Only 2010 is shown later, yet deleting 营业收入 must
        // take its 2011 row too, while both rows of 营业成本 stay in every case.
        for (const char *year : {"2010", "2011"})
            for (const auto &[code, name] : {std::pair{"401003", "营业收入"}, {"401504", "营业成本"}})
                insertRow(QStringLiteral("db_lir"), company, QLatin1String(year), QLatin1String(code), QString::fromUtf8(name),
                          QStringLiteral("1"), kYearEnd, {1.0});
        login("1", 0, c.manage, 1, 7);
        MainWindow w;
        open(w, QString::fromUtf8(c.node));
        tickYears(w, {QStringLiteral("2010")});
        tick(w, "CheckBox19");
        // The grid is put on 元 before the deletion, so that 万元 at the end of the case shows the
        // unit going back when the grid is refilled.
        control<QRadioButton>(w, "RadioButton1")->click();
        const int row = rowOf(w, QStringLiteral("营业收入"));
        ASSERT_GT(row, 0);
        control<QTableWidget>(w, "Sjk_dbgrid")->setCurrentCell(row - 1, 0);

        // Messages from opening the view are dropped, so the count of 1 covers the deletion alone:
        // either the question or the refusal, with no further box after it.
        m_messages.clear();
        m_messages.queueAnswer(c.answer);
        entry(w, "N78")->trigger();
        ASSERT_EQ(m_messages.count(), 1);
        const platform::MessageRecorder::Record box = m_messages.last();
        if (c.asked) {
            EXPECT_EQ(box.text, statements::rowDeletionQuestion(QStringLiteral("营业收入")));
            EXPECT_EQ(box.caption, QStringLiteral("提示窗"));
            EXPECT_EQ(box.icon, platform::MsgIcon::Question);
            EXPECT_EQ(box.buttons, platform::MsgButton::Ok | platform::MsgButton::Cancel);
            // Cancel is the default button, so pressing Enter without reading deletes nothing.
            EXPECT_EQ(box.defaultButton, platform::MsgButton::Cancel);
        } else {
            EXPECT_EQ(box.text, QStringLiteral("您不能删除别人的数据。"));
            EXPECT_EQ(box.caption, QStringLiteral("数据删除"));
            EXPECT_EQ(box.icon, platform::MsgIcon::Error);
        }
        const int left = count(QStringLiteral("select count(*) from db_lir where fd_comcode=? and fd_name=?"),
                               {company, QStringLiteral("营业收入")});
        EXPECT_EQ(left, c.deleted ? 0 : 2) << "every year's rows go";
        EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_name=?"), {QStringLiteral("营业成本")}), 2);
        // A log entry is expected just where rows went: a cancelled question or a refusal leaves
        // the log empty. The text names the company as the tree shows it, not its code.
        EXPECT_EQ(count(QStringLiteral("select count(*) from t_log where loginfo=? and logtype='3'"),
                        {QString(QStringLiteral("删除") + QString::fromUtf8(c.node) + QStringLiteral("数据"))}),
                  c.deleted ? 1 : 0);
        EXPECT_EQ(rowOf(w, QStringLiteral("营业收入")) == 0, c.deleted) << "the grid is refilled";
        if (c.deleted) {
            EXPECT_EQ(analysisContext().MoneyUnitLabel(), QStringLiteral("万元"));
        }
    }
}

// The same double click runs without and with the manage right. Without it one error box must
// appear and no dialog; with it the dialog must open on the stored figure and no box may appear.
TEST_P(StatementGridTest, DoubleClickOnAnotherUsersCompanyIsRefused)
{
    for (int manage : {0, 1}) {
        SCOPED_TRACE(manage);
        Tdm::ExecSQL(QStringLiteral("delete from db_lir"));
        insertRow(QStringLiteral("db_lir"), kOther, QStringLiteral("2010"), QStringLiteral("401003"),
                  QStringLiteral("营业收入"), QStringLiteral("1"), kYearEnd, {1.5});
        login("1", 0, manage, 1, 7);
        MainWindow w;
        open(w, QStringLiteral("上海甲"));
        tickYears(w, {QStringLiteral("2010")});
        tick(w, "CheckBox19");
        m_messages.clear();
        QString shown;
        // The driver is set up in both runs. Should the dialog open where it must be refused,
        // ran() reports it in place of a window left waiting for input.
        ModalDriver<DataModificationDialog> driver([&shown](DataModificationDialog &f) { shown = f.periodEdit(19)->text(); });
        doubleClickCell(w, rowOf(w, QStringLiteral("营业收入")), 1);
        if (manage == 0) {
            EXPECT_FALSE(driver.ran());
            ASSERT_EQ(m_messages.count(), 1);
            EXPECT_EQ(m_messages.last().text, QStringLiteral("您无权修改他人数据。"));
            EXPECT_EQ(m_messages.last().caption, QStringLiteral("修改数据"));
            EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Error);
        } else {
            EXPECT_TRUE(driver.ran());
            EXPECT_TRUE(m_messages.isEmpty());
            EXPECT_EQ(shown, QStringLiteral("1.5"));
        }
    }
}

// The grid shows to every user who may view the statements; what it does beyond showing belongs
// to the commands 数据修改, 数据删除 and 数据输出 and is refused without their rights.
TEST_P(StatementGridTest, EditingDeletingAndExportingNeedTheirCommandsRights)
{
    struct Case {
        const char *command;
        const char *path;   // a cell double-clicked, or an entry of the grid's menu or a button
        const char *refusal;
    };
    // The cell appears twice because editing needs both N64 and mnuData: losing either one gives
    // the same refusal. The menu entry Execl1 and the button btn3 are two ways to the same export
    // and hang on one right.
    const Case cases[] = {
        {"N64", "cell", "您没有数据修改权限。"},
        {"mnuData", "cell", "您没有数据修改权限。"},
        {"mnuDeleteData", "N78", "您没有数据删除权限。"},
        {"mnuExportData", "Execl1", "您没有数据输出权限。"},
        {"mnuExportData", "btn3", "您没有数据输出权限。"},
    };
    // The row is put in once for all ten runs. That works because the deletion's question is
    // answered with Cancel, so no run may remove it; the count at the end of each run holds this.
    Tdm::ExecSQL(QStringLiteral("delete from db_lir"));
    insertRow(QStringLiteral("db_lir"), kCorp, QStringLiteral("2010"), QStringLiteral("401003"), QStringLiteral("营业收入"),
              QStringLiteral("1"), kYearEnd, {1.5});
    for (const Case &c : cases) {
        for (const bool held : {true, false}) {
            SCOPED_TRACE(std::string(c.command) + " / " + c.path + (held ? " held" : " withdrawn"));
            // The user's rights are built afresh in each run by copying the rights except the one
            // named. The dash is not the name of any command tested here, so in the held run none
            // of them is left out.
            Tdm::ExecSQL(QStringLiteral("delete from UserRight where userid = ?"), {CurUser().Bianma});
            Tdm::ExecSQL(QStringLiteral("insert into UserRight (userid, rightid) select ?, id from \"right\" "
                                        "where ComponentName <> ?"),
                         {CurUser().Bianma, QString::fromLatin1(held ? "-" : c.command)});
            // The names suggested for an export are the sign that one took place, so those of the
            // run before must be gone first.
            m_suggestedNames.clear();
            MainWindow w;
            w.show();
            clickNode(w, QStringLiteral("华东甲"));
            // The view itself, as the report panel enters it: the grid's own paths check their
            // rights even where no menu led there.
            w.ToggleDataView();
            ASSERT_TRUE(w.statementViewShowing());
            choose(control<QComboBox>(w, "ComboBox1"), QStringLiteral("利润表"));
            tickYears(w, {QStringLiteral("2010")});
            tick(w, "CheckBox19");
            const int row = rowOf(w, QStringLiteral("营业收入"));
            ASSERT_GT(row, 0);
            control<QTableWidget>(w, "Sjk_dbgrid")->setCurrentCell(row - 1, 0);

            m_messages.clear();
            m_messages.queueAnswer(platform::MsgButton::Cancel);   // the deletion's question, if asked
            // An empty driver is enough, since the test needs to know whether the dialog opened
            // and not what it shows.
            ModalDriver<DataModificationDialog> driver([](DataModificationDialog &) {});
            const QString path = QLatin1String(c.path);
            if (path == u"cell")
                doubleClickCell(w, row, 1);
            else if (path == u"btn3")
                control<QPushButton>(w, "btn3")->click();
            else
                clickMenuEntry(control<QAction>(w, c.path));
            // Lets whatever the click left in the event queue run before the results are read.
            QApplication::processEvents();

            const bool refused = !m_messages.isEmpty() && m_messages.last().text == QString::fromUtf8(c.refusal);
            EXPECT_EQ(refused, !held);
            if (refused) {
                EXPECT_EQ(m_messages.count(), 1);
                EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Error);
            }
            // What the path does when it may: the dialog, the question, the workbook.
            const bool worked = path == u"cell"  ? driver.ran()
                                : path == u"N78" ? !m_messages.isEmpty() && m_messages.last().icon == platform::MsgIcon::Question
                                                 : !m_suggestedNames.isEmpty();
            EXPECT_EQ(worked, held);
            EXPECT_EQ(count(QStringLiteral("select count(*) from db_lir where fd_comcode = ?"), {kCorp}), 1);
        }
    }
}

// Each TEST_P above is run once for each engine. The export test below is a plain TEST, because it
// builds its workbook from lists in memory and needs no database.
INSTANTIATE_TEST_SUITE_P(Engines, StatementGridTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// The grid's workbook: the unit in D4 stays with three grid columns and gives way to the header of
// grid column 3 with five.
TEST(StatementGridExport, UnitCellAndColumnWidths)
{
    // The date is handed in rather than taken from the clock, so the date cell can be compared
    // with a fixed value.
    const QDate day(2011, 3, 4);
    // The first list is the header line and the rest are data, as the grid holds them. On the
    // sheet the header lands in row 4 and the data from row 5, each column one further on: grid
    // column 1 is sheet column 2.
    const QList<QStringList> three{{QString(), QStringLiteral("2011年  年终"), QStringLiteral("2010年  年终")},
                                   {QStringLiteral("营业收入"), QStringLiteral("1.50"), QStringLiteral("2.00")}};
    auto book = statements::BuildGridExport(QStringLiteral("华东甲2010年,2011年利润表"), QStringLiteral("万元"), three, day);
    ASSERT_NE(book, nullptr);
    const office::XlsxSheet &sheet = book->sheet(0);
    EXPECT_EQ(book->title(), QStringLiteral("Zelmont－Ardentis－数据输出"));
    EXPECT_EQ(sheet.cellText(2, 2), QStringLiteral("华东甲2010年,2011年利润表"));
    EXPECT_EQ(sheet.cell(3, 4)->date, day);
    EXPECT_EQ(sheet.cellText(4, 4), QStringLiteral("万元"));
    EXPECT_EQ(sheet.cellText(4, 2), QStringLiteral("2011年  年终"));
    EXPECT_EQ(sheet.cellText(5, 1), QStringLiteral("营业收入"));
    // The grid holds text, but a figure has to reach the sheet as a number: "1.50" becomes 1.5,
    // which can be calculated with.
    EXPECT_EQ(sheet.cell(5, 2)->kind, office::XlsxSheet::Kind::Number);
    EXPECT_DOUBLE_EQ(sheet.cell(5, 2)->number, 1.5);
    EXPECT_EQ(sheet.columnWidth(1), 30);
    EXPECT_EQ(sheet.columnWidth(3), 12);
    // Three grid columns fill sheet columns 1 to 3. Column 4 holds just the unit and is given no
    // width, which reads back as -1.
    EXPECT_EQ(sheet.columnWidth(4), -1);

    // A copy is extended, so the three-column list stays as it was for the last check. Grid column
    // 3 now falls on sheet column 4, the very cell that held the unit.
    QList<QStringList> five = three;
    five[0] << QStringLiteral("2011年  上半年") << QStringLiteral("2010年  上半年");
    five[1] << QStringLiteral("0.50") << QStringLiteral("0.70");
    book = statements::BuildGridExport(QStringLiteral("t"), QStringLiteral("万元"), five, day);
    EXPECT_EQ(book->sheet(0).cellText(4, 4), QStringLiteral("2011年  上半年"));
    EXPECT_EQ(book->sheet(0).columnWidth(5), 12);

    // A grid of the header row alone exports nothing.
    EXPECT_EQ(statements::BuildGridExport(QStringLiteral("t"), QStringLiteral("万元"), {three.first()}, day), nullptr);
}
