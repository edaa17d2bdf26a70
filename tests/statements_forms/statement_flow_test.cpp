// A balance sheet's way through the main window: typed into the entry form opened from the menu,
// seen in the statement grid, changed through the modification dialog, validated, derived, a year
// deleted and exported; the database and the workbooks are looked at after every step.

#include "main_window_fixture.h"

#include "shell/forms/check_list.h"

#include "statements/forms/deletion_form.h"
#include "statements/forms/derivation_form.h"
#include "statements/forms/entry_form.h"
#include "statements/forms/export_form.h"
#include "statements/forms/merge_form.h"
#include "statements/forms/modification_form.h"
#include "statements/forms/validation_form.h"

#include <QPushButton>
#include <QSpinBox>

#include <optional>

namespace {


// Column B of the sheet's row whose column A holds the name.
QString besideName(const QMap<QString, QString> &sheet, const QString &name)
{
    // QMap walks its keys in string order, so "A12" comes before "A5"; if a name stood in two
    // rows, the first in that order would win. The row number is cut off the key and put behind B:
    // a name found at A12 gives the text of B12, or an empty string when B12 holds nothing.
    for (auto it = sheet.cbegin(); it != sheet.cend(); ++it)
        if (it.key().startsWith(u'A') && it.value() == name)
            return sheet.value(u'B' + it.key().mid(1));
    // Told apart from an empty cell, so that a failing comparison says whether the row or just its
    // figure is absent.
    return QStringLiteral("<no row>");
}

// The list is taken by value: the caller's list keeps its order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// Drives the real dialogs from the window's menu. A ModalDriver is set up before the entry that
// opens its dialog is triggered, its function works on the dialog, and ran() is asked once the
// trigger has returned. Without that last check a dialog that never opened would pass unnoticed,
// since the expectations inside the function would not run.
class StatementFlowTest : public MainWindowStatementsTest {
protected:
    // The balance sheet of a year at the year end, in 万元: cash and receivables, a liability and
    // the capital; the form's totals follow each figure.
    void typeBalanceSheet(StatementEntryDialog &f, int year, const QString &cash, const QString &liability)
    {
        // The table comes first: the item codes looked up further down are rows of the table
        // chosen here.
        choose(control<QComboBox>(f, "TableNameBox"), QStringLiteral("资产负债表"));
        choose(control<QComboBox>(f, "ComboBox4"), QStringLiteral("万元"));
        control<QSpinBox>(f, "SpinEdit1")->setValue(year);
        auto *g = control<QTableWidget>(f, "StringGrid1");
        // FindEntryRow and Cells count a heading row and the name column, the widget counts
        // neither. Row r, column 0 of the widget is therefore Cells(1, r + 1), which is why 1 is
        // taken off the row found.
        typeIntoCell(g, f.FindEntryRow(QStringLiteral("111001")) - 1, 0, cash);
        // Receivables and capital are fixed, so the sheet balances only if cash + 3.5 equals
        // liability + 5.5, that is, if the cash given is 2 more than the liability: 12 with 10, or
        // 8 with 6.
        typeIntoCell(g, f.FindEntryRow(QStringLiteral("113001")) - 1, 0, QStringLiteral("3.5"));
        typeIntoCell(g, f.FindEntryRow(QStringLiteral("211001")) - 1, 0, liability);
        typeIntoCell(g, f.FindEntryRow(QStringLiteral("321001")) - 1, 0, QStringLiteral("5.5"));
        // Writes the sheet and leaves the form open, so that another year can be typed into it.
        // Each write of a balanced sheet brings one message.
        control<QPushButton>(f, "Button1")->click();
    }

    // 数据删除 from the menu: the whole year of the tables at these places of the list, agreed to.
    void deleteWholeYear(MainWindow &w, const QString &year, const QList<int> &tables)
    {
        ModalDriver<DataDeletionDialog> driver([&](DataDeletionDialog &f) {
            // The signal is emitted by hand, without a mouse click. That alone changes no check
            // mark: the tables get chosen by what the dialog does on the signal.
            auto *list = control<QListWidget>(f, "CheckListBox1");
            for (int i : tables)
                Q_EMIT list->itemClicked(list->item(i));
            const QList<QListWidgetItem *> found = control<QListWidget>(f, "cybox")->findItems(year, Qt::MatchExactly);
            // Guards first() against an empty list. A failed ASSERT leaves just this function, not
            // the test, so the dialog would remain without its button being pressed.
            ASSERT_EQ(found.size(), 1);
            found.first()->setCheckState(Qt::Checked);
            control<QCheckBox>(f, "CheckBox20")->setChecked(true);
            control<QPushButton>(f, "BitBtn1")->click();
        });
        // Queued before the trigger, because the confirmation is asked while the trigger is still
        // running.
        m_messages.queueAnswer(platform::MsgButton::Yes);
        entry(w, "mnuDeleteData")->trigger();
        ASSERT_TRUE(driver.ran());
    }

    // A code that was not collected gives an empty string, and a lookup in the grid by that name
    // would mislead.
    QString nameOf(const char *code) const { return m_names.value(QLatin1String(code)); }

    // Filled inside the first entry dialog of the long test, with three codes. Googletest builds a
    // new fixture for each test, so the other tests start with it empty.
    QHash<QString, QString> m_names; // item code -> name, as the entry form lists them
};

// One long chain: each step starts from what the step before left in the database, the grid and
// the message list. A step added, moved or dropped shifts later expectations, such as the numbers
// of the exported workbooks, the years listed and the total of 25.5.
TEST_P(StatementFlowTest, BalanceSheetFromEntryThroughTheGridToTheWorkbooks)
{
    MainWindow w;
    w.show();
    for (const char *name : {"mnuWriteData", "mnuValidateData", "mnuDeleteData", "mnuExportData", "N66", "N64", "N79",
                             "N76"})
        EXPECT_TRUE(entry(w, name)->isEnabled()) << name;
    // The company chosen here is the one the dialogs below work on; its figures are looked up
    // under 000004.
    clickNode(w, QStringLiteral("华东甲"));

    // --- 数据写入: two years typed, the totals shown while typing.
    {
        ModalDriver<StatementEntryDialog> driver([this](StatementEntryDialog &f) {
            typeBalanceSheet(f, 2010, QStringLiteral("12"), QStringLiteral("10"));
            // Both sides by hand: 12 + 3.5 on the assets, 10 + 5.5 on liabilities and capital. The
            // total of the current assets and that of all assets agree because nothing else was
            // typed.
            EXPECT_EQ(f.Cells(1, f.FindEntryRow(QStringLiteral("110100"))), QStringLiteral("15.5"));
            EXPECT_EQ(f.Cells(1, f.FindEntryRow(QStringLiteral("100100"))), QStringLiteral("15.5"));
            EXPECT_EQ(f.Cells(1, f.FindEntryRow(QStringLiteral("330100"))), QStringLiteral("15.5"));
            // The grid and the workbooks are searched by item name, so the names are taken from
            // the form while it is open.
            for (const char *code : {"111001", "110100", "100100"})
                m_names.insert(QLatin1String(code), f.Cells(0, f.FindEntryRow(QLatin1String(code))));
            // 8 + 3.5 = 6 + 5.5 = 11.5: this year balances too.
            typeBalanceSheet(f, 2009, QStringLiteral("8"), QStringLiteral("6"));
        });
        entry(w, "mnuWriteData")->trigger();
        ASSERT_TRUE(driver.ran());
    }
    // One message for each of the two years written.
    ASSERT_EQ(m_messages.count(), 2);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据录入完成！"));
    EXPECT_DOUBLE_EQ(stored("db_zich", "000004", "2010", "111001", "fd_year"), 12.0);
    // The totals are stored as rows of their own beside the typed items, in 万元 as typed.
    EXPECT_DOUBLE_EQ(stored("db_zich", "000004", "2010", "100100", "fd_year"), 15.5);
    EXPECT_DOUBLE_EQ(stored("db_zich", "000004", "2009", "111001", "fd_year"), 8.0);
    // Stops here if the names were not collected, before they serve as search keys.
    ASSERT_FALSE(nameOf("111001").isEmpty());

    // --- 数据查看: the balance sheet of both years at the year end.
    entry(w, "N66")->trigger();
    ASSERT_TRUE(w.statementViewShowing());
    choose(control<QComboBox>(w, "ComboBox1"), QStringLiteral("资产负债表"));
    EXPECT_EQ(analysisContext().CurTableName, QStringLiteral("db_zich"));
    // Compared sorted, as the order of the list is not what is tested here; the heading and the
    // caption below take the order from the list itself.
    ASSERT_EQ(sorted(listedYears(w)), (QStringList{QStringLiteral("2009"), QStringLiteral("2010")}));
    tickYears(w, {QStringLiteral("2009"), QStringLiteral("2010")});
    EXPECT_TRUE(control<QCheckBox>(w, "CheckBox19")->isChecked()) << "the view opens on the year end";
    StatementGridView *g = grid(w);
    // The column of names and one for each ticked year.
    ASSERT_EQ(g->ColCount(), 3);
    EXPECT_EQ(g->Cells(1, 0), listedYears(w).last() + QStringLiteral("年  年终")) << "the last listed year first";
    EXPECT_EQ(cell(w, nameOf("111001"), QStringLiteral("2010年  年终")), QStringLiteral("12.00"));
    EXPECT_EQ(cell(w, nameOf("111001"), QStringLiteral("2009年  年终")), QStringLiteral("8.00"));
    EXPECT_EQ(cell(w, nameOf("100100"), QStringLiteral("2010年  年终")), QStringLiteral("15.50"));
    EXPECT_EQ(g->RowItemCode(rowOf(w, nameOf("111001"))), QStringLiteral("111001"));
    // The separator brings the 年 of every year but the last, whose own comes with the closing
    // text: years listed as 2009, 2010 give 华东甲2009年,2010年资产负债表数据.
    EXPECT_EQ(g->GridCaption, QStringLiteral("华东甲") + listedYears(w).join(QStringLiteral("年,"))
                                  + QStringLiteral("年资产负债表数据"));

    // --- 数据验证 of the typed year: it balances.
    const auto validate = [&w](const std::function<void(ValidationResultDialog &)> &onResult) {
        // An empty onResult means that no result dialog is expected and a message tells the
        // outcome; otherwise a second driver handles the result dialog opened from within this
        // one.
        ModalDriver<ValidationDialog> driver([&onResult](ValidationDialog &f) {
            control<QSpinBox>(f, "SpinEdit1")->setValue(2010);
            choose(control<QComboBox>(f, "ComboBox3"), QStringLiteral("资产负债表"));
            choose(control<QComboBox>(f, "ComboBox1"), QStringLiteral("新表格式"));
            control<QCheckBox>(f, "CheckBox19")->setChecked(true);
            std::optional<ModalDriver<ValidationResultDialog>> result;
            // Set up before the button is pressed, since the result dialog opens during the click.
            // It sits in an optional so that no driver waits for a dialog when none is expected.
            if (onResult)
                result.emplace(onResult);
            control<QPushButton>(f, "BitBtn3")->click();
            if (result) {
                EXPECT_TRUE(result->ran()) << "no result shown";
            }
        });
        entry(w, "mnuValidateData")->trigger();
        EXPECT_TRUE(driver.ran());
    };
    m_messages.clear();
    // The braces make an empty function: 15.5 stands on both sides, so there are no failures to
    // list.
    validate({});
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据验证完成，数据完全正确"));

    // --- 数据修改 from the grid, shown in 元: the total assets of 2010 become 255000 元.
    control<QRadioButton>(w, "RadioButton1")->click();
    // 15.5 万元 times 10000.
    EXPECT_EQ(cell(w, nameOf("100100"), QStringLiteral("2010年  年终")), QStringLiteral("155000.00"));
    {
        QString shown;
        ModalDriver<DataModificationDialog> driver([&shown](DataModificationDialog &f) {
            // Field 19 is the year end, like CheckBox19 elsewhere. The text is copied out for the
            // check after the dialog; it has no decimals, unlike the grid's cell.
            shown = f.periodEdit(19)->text();
            EXPECT_EQ(control<QLineEdit>(f, "edt1")->text(), QStringLiteral("2010"));
            f.periodEdit(19)->setText(QStringLiteral("255000"));
            control<QPushButton>(f, "BitBtn1")->click();
        });
        doubleClickCell(w, rowOf(w, nameOf("100100")), columnOf(w, QStringLiteral("2010年  年终")));
        ASSERT_TRUE(driver.ran());
        EXPECT_EQ(shown, QStringLiteral("155000"));
    }
    // Typed in 元, stored in 万元: 255000 / 10000. Only the total changes, not the cash and
    // receivables under it nor the other side, which still adds up to 15.5; the next validation
    // needs this mismatch.
    EXPECT_DOUBLE_EQ(stored("db_zich", "000004", "2010", "100100", "fd_year"), 25.5);
    EXPECT_EQ(cell(w, nameOf("100100"), QStringLiteral("2010年  年终")), QStringLiteral("255000.00"))
        << "the dialog refreshed the grid";
    // A year ticked again shows 万元 again.
    tickYears(w, {QStringLiteral("2009"), QStringLiteral("2010")});
    // Later steps rely on this return to 万元: the 25.50 in the grid after the deletion and the unit
    // written into the grid's workbook.
    EXPECT_EQ(analysisContext().MoneyUnitLabel(), QStringLiteral("万元"));
    EXPECT_EQ(cell(w, nameOf("100100"), QStringLiteral("2010年  年终")), QStringLiteral("25.50"));

    // --- 数据验证 again: the assets no longer match liabilities and equity; the result is exported.
    QList<QStringList> failed;
    m_messages.clear();
    validate([&failed](ValidationResultDialog &m) {
        auto *lines = control<QTableWidget>(m, "GrdMessage");
        // The lines are copied as text, so that they can be looked at after the dialog has been
        // dealt with.
        for (int r = 0; r < lines->rowCount(); ++r)
            failed << QStringList{lines->item(r, 0)->text(), lines->item(r, 2)->text()};
        control<QPushButton>(m, "Button1")->click();
    });
    ExpectExportMessage(m_messages, m_files.filePath(QStringLiteral("out1.xlsx")));
    ASSERT_FALSE(failed.isEmpty());
    // Each export adds one suggested name, and the workbooks are numbered in the same order: this
    // is out1, the next two are out2 and out3.
    ASSERT_EQ(m_suggestedNames.size(), 1);
    EXPECT_EQ(SheetCells(m_files.filePath(QStringLiteral("out1.xlsx"))).value(QStringLiteral("B2")),
              QStringLiteral("Zelmont－Ardentis－数据验证信息"));

    // --- 数据计算 from the tree's popup: the income statement of 2010 from its cumulative figures.
    {
        ModalDriver<StatementEntryDialog> driver([](StatementEntryDialog &f) {
            choose(control<QComboBox>(f, "TableNameBox"), QStringLiteral("利润累计表"));
            choose(control<QComboBox>(f, "cj_cbbox"), QStringLiteral("月份"));
            for (const char *box : {"CheckBox1", "CheckBox2", "CheckBox3"})
                control<QCheckBox>(f, box)->click();
            choose(control<QComboBox>(f, "ComboBox4"), QStringLiteral("万元"));
            control<QSpinBox>(f, "SpinEdit1")->setValue(2010);
            const int row = f.FindEntryRow(QStringLiteral("401003")) - 1;
            auto *grid = control<QTableWidget>(f, "StringGrid1");
            // Cumulative figures for January to March. March repeats February on purpose, so that
            // its own month must come out as 0.
            typeIntoCell(grid, row, 0, QStringLiteral("10"));
            typeIntoCell(grid, row, 1, QStringLiteral("25"));
            typeIntoCell(grid, row, 2, QStringLiteral("25"));
            control<QPushButton>(f, "Button1")->click();
        });
        entry(w, "mnuWriteData")->trigger();
        ASSERT_TRUE(driver.ran());
    }
    // The cumulative figure is stored as typed; a wrong result below is then the derivation's
    // doing, not the entry's.
    EXPECT_DOUBLE_EQ(stored("db_lirc", "000004", "2010", "401003", "fd_month2"), 25.0);
    {
        ModalDriver<DerivationDialog> driver([](DerivationDialog &f) {
            EXPECT_EQ(f.CorpCodes, kCorp);
            auto *years = control<QListWidget>(f, "DateBox");
            // One year, although the balance sheet has two: cumulative figures were entered for
            // 2010 alone.
            ASSERT_EQ(years->count(), 1);
            years->item(0)->setCheckState(Qt::Checked);
            control<QPushButton>(f, "btnCalculate")->click();
        });
        entry(w, "N76")->trigger();
        ASSERT_TRUE(driver.ran());
    }
    EXPECT_EQ(m_messages.last().text, QStringLiteral("计算完成!"));
    // February is 25 - 10 = 15, March 25 - 25 = 0, and the first quarter 10 + 15 + 0 = 25.
    EXPECT_DOUBLE_EQ(stored("db_lir", "000004", "2010", "401003", "fd_month2"), 15.0);
    EXPECT_DOUBLE_EQ(stored("db_lir", "000004", "2010", "401003", "fd_month3"), 0.0);
    EXPECT_DOUBLE_EQ(stored("db_lir", "000004", "2010", "401003", "fd_quarter1"), 25.0);

    // --- 数据删除 of the year 2009 of the balance sheet.
    deleteWholeYear(w, QStringLiteral("2009"), {0});
    EXPECT_EQ(m_messages.last().text, QStringLiteral("数据删除完成！"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_zich where fd_comcode=? and fd_date='2009'"), {kCorp}), 0);
    // The other year must survive; a deletion that ignored the year would pass the check above.
    EXPECT_GT(count(QStringLiteral("select count(*) from db_zich where fd_comcode=? and fd_date='2010'"), {kCorp}), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from t_log where loginfo=? and logtype='3'"),
                    {QStringLiteral("删除华东甲数据")}),
              1);

    // The grid shows what is left at once, and when the statement is chosen again.
    EXPECT_EQ(listedYears(w), QStringList{QStringLiteral("2010")});
    // Names and 2010. The grid is still the object fetched before the deletion, filled anew.
    EXPECT_EQ(g->ColCount(), 2);
    EXPECT_EQ(cell(w, nameOf("100100"), QStringLiteral("2010年  年终")), QStringLiteral("25.50"));
    EXPECT_EQ(g->GridCaption, QStringLiteral("华东甲2010年资产负债表数据"));
    choose(control<QComboBox>(w, "ComboBox1"), QStringLiteral("资产负债表"));
    EXPECT_EQ(listedYears(w), QStringList{QStringLiteral("2010")});
    tickYears(w, {QStringLiteral("2010")});
    ASSERT_EQ(g->ColCount(), 2);
    EXPECT_EQ(cell(w, nameOf("100100"), QStringLiteral("2010年  年终")), QStringLiteral("25.50"));

    // --- 数据输出 of 2010.
    {
        ModalDriver<StatementExportDialog> driver([](StatementExportDialog &f) {
            control<QSpinBox>(f, "SpinEdit1")->setValue(2010);
            choose(control<QComboBox>(f, "ComboBox3"), QStringLiteral("资产负债表"));
            // The company comes from the window, nobody chose it in this dialog.
            EXPECT_EQ(control<QComboBox>(f, "ComboBox2")->currentText(), QStringLiteral("华东甲"));
            control<QCheckBox>(f, "CheckBox19")->setChecked(true);
            control<QPushButton>(f, "BitBtn3")->click();
        });
        entry(w, "mnuExportData")->trigger();
        ASSERT_TRUE(driver.ran());
    }
    ASSERT_EQ(m_suggestedNames.size(), 2);
    QMap<QString, QString> sheet = SheetCells(m_files.filePath(QStringLiteral("out2.xlsx")));
    EXPECT_EQ(sheet.value(QStringLiteral("B2")), QStringLiteral("华东甲2010资产负债表"));
    EXPECT_EQ(sheet.value(QStringLiteral("B4")), QStringLiteral("年终"));
    EXPECT_EQ(sheet.value(QStringLiteral("A5")), nameOf("111001"));
    // The workbook has 12 where the grid shows 12.00.
    EXPECT_EQ(sheet.value(QStringLiteral("B5")), QStringLiteral("12"));
    // Found by name, as the row of the total depends on how many items stand above it.
    EXPECT_EQ(besideName(sheet, nameOf("100100")), QStringLiteral("25.5"));

    // --- 报表输出 of the grid.
    control<QPushButton>(w, "btn3")->click();
    ASSERT_EQ(m_suggestedNames.size(), 3);
    EXPECT_EQ(m_suggestedNames.last(), QStringLiteral("华东甲2010年资产负债表数据.xlsx"));
    sheet = SheetCells(m_files.filePath(QStringLiteral("out3.xlsx")));
    EXPECT_EQ(sheet.value(QStringLiteral("B2")), QStringLiteral("华东甲2010年资产负债表数据"));
    EXPECT_EQ(sheet.value(QStringLiteral("D4")), QStringLiteral("万元")) << "two columns leave the unit";
    EXPECT_EQ(sheet.value(QStringLiteral("B4")), QStringLiteral("2010年  年终"));
    EXPECT_EQ(sheet.value(QStringLiteral("A5")), nameOf("111001"));
    EXPECT_EQ(sheet.value(QStringLiteral("B5")), QStringLiteral("12"));
    EXPECT_EQ(besideName(sheet, nameOf("100100")), QStringLiteral("25.5"));
    // All three workbooks, the validation result, the statement and the grid, were opened after
    // their export.
    EXPECT_EQ(m_opened.size(), 3);

    // --- 数据合并 (hidden): it starts from the grid's years and its column choice reaches the grid.
    {
        ModalDriver<DataMergeDialog> driver([](DataMergeDialog &f) {
            auto *years = control<QComboBox>(f, "cybox");
            // 2009 was deleted above, which leaves one year to offer.
            ASSERT_EQ(years->count(), 1);
            EXPECT_EQ(years->itemText(0), QStringLiteral("2010"));
            choose(control<QComboBox>(f, "cj_cbbox"), QStringLiteral("月份"));
            control<QCheckBox>(f, "CheckBox1")->click();
        });
        entry(w, "mnuMergeData")->trigger();
        ASSERT_TRUE(driver.ran());
    }
    // The month ticked in the dialog has replaced the year end as the grid's column.
    EXPECT_EQ(g->GridColumns, QStringLiteral("fd_month1"));
    EXPECT_EQ(g->GridColumnCaptions, QStringList{QStringLiteral("1月")});
}

// 数据删除 from the report view: the report's period lists follow at once, and the year deleted is
// no longer chosen for the report.
TEST_P(StatementFlowTest, AYearDeletedLeavesTheReportsPeriodLists)
{
    // Both tables get both years, so 2023 has to be deleted from both before it can leave the
    // lists. The rows are there before the window opens.
    for (const char *year : {"2022", "2023"}) {
        insertRow(QStringLiteral("db_lir"), kCorp, QLatin1String(year), QStringLiteral("401003"),
                  QStringLiteral("营业收入"), QStringLiteral("1"), {QStringLiteral("fd_year")}, {100.0});
        insertRow(QStringLiteral("db_zich"), kCorp, QLatin1String(year), QStringLiteral("100100"),
                  QStringLiteral("资产总计"), QStringLiteral("1"), {QStringLiteral("fd_year")}, {500.0});
    }
    MainWindow w;
    w.show();
    ASSERT_FALSE(w.statementViewShowing());
    clickNode(w, QStringLiteral("华东甲"));
    ASSERT_EQ(MainWindowYears(&w), (QStringList{QStringLiteral("2022年"), QStringLiteral("2023年")}));
    // The latest year is the one chosen at first, so deleting it hits the current choice.
    ASSERT_TRUE(w.analysisPeriodEntry().contains(QStringLiteral("2023"))) << w.analysisPeriodEntry().toStdString();

    deleteWholeYear(w, QStringLiteral("2023"), {0, 1});
    ASSERT_EQ(m_messages.last().text, QStringLiteral("数据删除完成！"));

    EXPECT_EQ(MainWindowYears(&w), QStringList{QStringLiteral("2022年")});
    EXPECT_EQ(w.reportYearText(), QStringLiteral("2022年"));
    EXPECT_FALSE(w.analysisPeriodEntry().contains(QStringLiteral("2023"))) << w.analysisPeriodEntry().toStdString();
    // Joined into one text, a single search covers every comparison period.
    EXPECT_FALSE(w.comparisonPeriodEntries().join(u',').contains(QStringLiteral("2023")));
}

// 写数据 shows the year's stored figures only to a user who may view them (数据查看): without the
// right its cells stay empty, and so does every total that counts a stored figure, until what he
// types makes it up alone.
TEST_P(StatementFlowTest, EntryShowsStoredFiguresOnlyToAUserWhoMayViewThem)
{
    // The totals are listed too, because rows inserted directly pass by the form that would add
    // them up. They agree: 12 + 3.5 = 10 + 5.5 = 15.5.
    const QList<std::pair<const char *, double>> sheet{{"111001", 12},  {"113001", 3.5}, {"110100", 15.5},
                                                       {"100100", 15.5}, {"211001", 10}, {"210100", 10},
                                                       {"200100", 10},  {"321001", 5.5}, {"320100", 5.5},
                                                       {"330100", 15.5}};
    // The code is stored as the name as well, so the item names expected in the question further
    // down cannot come from these rows.
    for (const auto &[code, figure] : sheet)
        insertRow(QStringLiteral("db_zich"), kCorp, QStringLiteral("2010"), QLatin1String(code), QLatin1String(code),
                  QStringLiteral("1"), {QStringLiteral("fd_year")}, {figure});
    // The round with the right must come first: the next one deletes the right and nothing gives
    // it back.
    for (const bool mayView : {true, false}) {
        SCOPED_TRACE(mayView ? "with 数据查看" : "without it");
        // Taken away before the window of this round is built. The table name right is quoted
        // because it is an SQL keyword.
        if (!mayView)
            Tdm::ExecSQL(QStringLiteral("delete from UserRight where userid = ? and rightid in "
                                        "(select id from \"right\" where ComponentName = 'N66')"),
                         {CurUser().Bianma});
        MainWindow w;
        w.show();
        clickNode(w, QStringLiteral("华东甲"));
        ModalDriver<StatementEntryDialog> driver([this, mayView](StatementEntryDialog &f) {
            choose(control<QComboBox>(f, "TableNameBox"), QStringLiteral("资产负债表"));
            choose(control<QComboBox>(f, "ComboBox4"), QStringLiteral("万元"));
            control<QSpinBox>(f, "SpinEdit1")->setValue(2010);
            const auto shown = [&f](const char *code) { return f.Cells(1, f.FindEntryRow(QLatin1String(code))); };
            // What a cell resting on a stored figure should show: the figure with the right,
            // nothing without it. Inside this function the name hides the fixture's own stored().
            const auto stored = [mayView](const char *figure) { return mayView ? QString::fromLatin1(figure) : QString(); };
            const struct {
                const char *code, *figure;
            } opened[] = {{"111001", "12"}, {"113001", "3.5"}, {"110100", "15.5"}, {"330100", "15.5"}};
            for (const auto &o : opened)
                EXPECT_EQ(shown(o.code), stored(o.figure)) << o.code;
            typeIntoCell(control<QTableWidget>(f, "StringGrid1"), f.FindEntryRow(QStringLiteral("111001")) - 1, 0,
                         QStringLiteral("20"));
            // 流动资产合计 counts the stored 3.5 beside the 20 typed.
            EXPECT_EQ(shown("110100"), stored("23.5"));
            EXPECT_EQ(shown("100100"), stored("23.5"));
            EXPECT_EQ(shown("113001"), stored("3.5"));
            EXPECT_EQ(shown("330100"), stored("15.5"));
            typeIntoCell(control<QTableWidget>(f, "StringGrid1"), f.FindEntryRow(QStringLiteral("113001")) - 1, 0,
                         QStringLiteral("1"));
            // Both parts are typed now, 20 + 1, so the total shows for either user. The other side
            // still rests on stored figures and stays empty without the right.
            EXPECT_EQ(shown("110100"), QStringLiteral("21"));
            EXPECT_EQ(shown("100100"), QStringLiteral("21"));
            EXPECT_EQ(shown("330100"), stored("15.5"));

            // Nor do the write's words give a stored figure away: not the totals of a sheet out of
            // balance, not which stored figures are not 0.
            const auto write = [this, &f] {
                // Exactly one new box is expected. With none or several, their number is returned
                // instead of a text, and the comparison fails showing it.
                const qsizetype before = m_messages.count();
                control<QPushButton>(f, "Button1")->click();
                return m_messages.count() == before + 1 ? m_messages.last().text
                                                        : QStringLiteral("<%1 boxes>").arg(m_messages.count() - before);
            };
            // The assets are 21, the other side still 10 + 5.5 = 15.5.
            const QString unbalanced = write();
            if (mayView)
                EXPECT_TRUE(unbalanced.contains(QStringLiteral("（资产总额为21.0000万元，负债及权益总额为15.5000万元），")))
                    << unbalanced.toStdString();
            else
                EXPECT_EQ(unbalanced, QStringLiteral("全年：资产总额、负债所有者权益不相等，请查看资产负债表输入数据！数据没有写入。"));
            // 15.5 + 5.5 = 21 matches the assets, so the write gets past the balance check to the
            // question about replacing stored data.
            typeIntoCell(control<QTableWidget>(f, "StringGrid1"), f.FindEntryRow(QStringLiteral("211001")) - 1, 0,
                         QStringLiteral("15.5"));
            // The No also keeps the stored figures as they were for the second round, which
            // expects the same ones.
            const QString question = write(); // answered No, the box's default
            if (mayView)
                EXPECT_TRUE(question.startsWith(QStringLiteral("2010年的资产负债表已有数据，本次导入将改变其中的")))
                    << question.toStdString();
            else
                EXPECT_EQ(question, QStringLiteral("2010年的资产负债表已有数据，本次导入的数据（货币资金、应收账款、短期借款）"
                                                   "将替换同一项目、同一期间已存的数据。确定要导入吗？"));
            // Queued after both writes: earlier, it could answer the question about replacing and
            // let the sheet be written.
            m_messages.queueAnswer(platform::MsgButton::Yes); // the typed figures given up
        });
        entry(w, "mnuWriteData")->trigger();
        ASSERT_TRUE(driver.ran());
    }
}

// Every test of this class runs once for each engine that testEngines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, StatementFlowTest, ::testing::ValuesIn(testEngines()), EngineParamName());
