#include "devuz/forms/data_input_form.h"
#include "devuz/forms/input_more_form.h"

#include "devuz_forms_fixture.h"
#include "widget_driver.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "statements/statement_grid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>

using platform::MessageRecorder;
using platform::MsgButton;
using platform::MsgIcon;

namespace {

appserver::Database &formsDb()
{
    return appserver::AppServer::database();
}

int countOf(const QString &Sql, const QVariantList &Params = {})
{
    return int(formsDb().query(Sql, Params).asInteger(0, 0));
}

// Chooses Name in the list laid over the second column of Row, as a person picks it.
void pickRowName(TInputMoreForm &Form, int Row, const QString &Name)
{
    auto *grid = control<QTableWidget>(Form, "StringGrid1");
    auto *list = control<QComboBox>(Form, "ComboBox1");
    grid->setCurrentCell(Row, 1);
    ASSERT_TRUE(list->isVisible());
    ASSERT_GE(list->findText(Name), 0) << Name.toStdString();
    list->setCurrentIndex(list->findText(Name));
}

} // namespace

class MatchingWindowTest : public DevUzFormsTest {
protected:
    // A year-end import of the sample company's 2011 balance sheet of the given lines.
    static devuz::TImportJob balanceSheet2011(const QList<QStringList> &Grid)
    {
        devuz::TImportJob job;
        job.CorpId = QString::number(kCorpId);
        job.CorpCode = QStringLiteral("100001");
        job.CorpName = QStringLiteral("华信机械有限公司");
        job.Year = QStringLiteral("2011");
        job.Type = 0;
        job.Format = 0;
        job.Periods[18] = true;
        job.Grid = Grid;
        return job;
    }
};

TEST_P(MatchingWindowTest, ListOverlayRefusalsImportAndUndo)
{
    // A first import of a balance sheet whose totals no rule recognises.
    handOver();
    const devuz::TImportJob job = balanceSheet2011({{QStringLiteral("货币资金"), QStringLiteral("10000")},
                                                    {QStringLiteral("负债总额"), QStringLiteral("20000")},
                                                    {QStringLiteral("资产总额"), QStringLiteral("30000")},
                                                    {QStringLiteral("客户欠款"), QStringLiteral("40000")}});
    const devuz::TImportResult result = devuz::RunImport(job, {});
    ASSERT_EQ(result.kind, devuz::TImportResult::Kind::Matching);
    ASSERT_TRUE(result.UnmatchedItems.contains(QStringLiteral("负债合计")));
    ASSERT_TRUE(result.UnmatchedItems.contains(QStringLiteral("资产总计")));
    EXPECT_EQ(result.UnmatchedRowNames, (QStringList{QString(), QStringLiteral("负债总额"), QStringLiteral("资产总额"),
                                                     QStringLiteral("客户欠款")}));

    const QStringList items{QStringLiteral("负债合计"), QStringLiteral("资产总计"), QStringLiteral("应收账款")};
    MessageRecorder messages;
    TInputMoreForm form(result.target, items, result.UnmatchedRowNames);
    form.show();
    EXPECT_EQ(form.objectName(), QStringLiteral("InputMoreForm"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("数据匹配"));
    auto *grid = control<QTableWidget>(form, "StringGrid1");
    auto *list = control<QComboBox>(form, "ComboBox1");
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("项目名"));
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("被导入表的项目名称"));
    EXPECT_EQ(grid->columnWidth(0), 240);
    EXPECT_EQ(grid->columnWidth(1), 340);
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_FALSE(list->isVisible());

    // The list lies over the selected cell of the second column, on its empty entry.
    grid->setCurrentCell(1, 1);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->currentIndex(), 0);
    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
    EXPECT_EQ(list->geometry().topLeft(), cell.topLeft());
    EXPECT_EQ(list->width(), cell.width() + 5);
    EXPECT_EQ(list->count(), 4);
    grid->setCurrentCell(1, 0);
    EXPECT_FALSE(list->isVisible());
    // Escape does not end the window.
    typeKey(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());

    // Both totals must be paired; nothing is written before.
    control<QPushButton>(form, "BitBtn3")->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("负债合计没有匹配！"));
    EXPECT_EQ(messages.last().caption, QStringLiteral("提示"));
    EXPECT_EQ(messages.last().icon, MsgIcon::Information);
    pickRowName(form, 0, QStringLiteral("负债总额"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("负债总额"));
    control<QPushButton>(form, "BitBtn3")->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("资产总计没有匹配！"));
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from Match")), 0);
    EXPECT_TRUE(form.isVisible());

    pickRowName(form, 1, QStringLiteral("资产总额"));
    control<QPushButton>(form, "BitBtn3")->click();
    // 客户欠款, left unpaired, is printed after the statement's last total (资产总额) and lies in none: the
    // totals the sheet leaves out are made of their items, and the closing message says so.
    EXPECT_EQ(messages.last().text, QStringLiteral("数据成功导入！！\n以下项目表中没有给出，已由系统按相关项目算出：流动资产合计、"
                                                   "负债和所有者权益（或股东权益）总计。"));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from Match where Id = '100001' and TableName = 'db_zich'")), 3);
    const auto codeOf = [](const QString &Name) {
        return formsDb()
            .query(QStringLiteral("select fd_code, fd_flag from db_zich where fd_date = '2011' and fd_name = ?"), {Name})
            .asString(0, 0)
            .trimmed();
    };
    EXPECT_EQ(codeOf(QStringLiteral("负债总额")), formsDb()
                                                    .query(QStringLiteral("select itemid from db_zich_list1 where itemname = ?"),
                                                           {QStringLiteral("负债合计")})
                                                    .asString(0, 0));
    EXPECT_FALSE(codeOf(QStringLiteral("资产总额")).isEmpty());
    // 应收账款 left empty: an empty row stands for it.
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from db_zich where fd_name = ? and fd_flag = 'A'"),
                      {QStringLiteral("应收账款")}),
              1);

    // 撤消 in a window of the same import asks first (No keeps everything), then takes the year
    // back with its CorpTable row.
    TInputMoreForm undo(form.target(), items, result.UnmatchedRowNames);
    undo.show();
    messages.clear();
    control<QPushButton>(undo, "BitBtn2")->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("撤消本次导入：删除“华信机械有限公司”2011年的资产负债表的全部导入数据？"));
    EXPECT_EQ(messages.last().defaultButton, MsgButton::No);
    EXPECT_TRUE(undo.isVisible());
    // The sheet's four rows, 应收账款's empty one and the two totals made.
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from db_zich where fd_date = '2011'")), 7);
    messages.queueAnswer(MsgButton::Yes);
    control<QPushButton>(undo, "BitBtn2")->click();
    EXPECT_FALSE(undo.isVisible());
    EXPECT_TRUE(undo.undone());
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from db_zich where fd_date = '2011'")), 0);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from CorpTable where CorpID = ? and idate = '2011'"), {kCorpId}), 0);
    // The pairs the window remembered go with the import.
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from Match")), 0);

    // The title bar's close button: the import is undone when the user says so, else the window stays.
    const devuz::TImportResult again = devuz::RunImport(job, {});
    ASSERT_EQ(again.kind, devuz::TImportResult::Kind::Matching);
    TInputMoreForm closing(again.target, items, result.UnmatchedRowNames);
    closing.show();
    messages.clear();
    messages.queueAnswer(MsgButton::No);
    closing.close();
    EXPECT_EQ(messages.last().text, QStringLiteral("项目还没有匹配。关闭窗口将撤消本次导入的2011年数据，是否撤消？"));
    EXPECT_TRUE(closing.isVisible());
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from db_zich where fd_date = '2011'")), 4);
    messages.queueAnswer(MsgButton::Yes);
    closing.close();
    EXPECT_FALSE(closing.isVisible());
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from db_zich where fd_date = '2011'")), 0);
}

// The window's 导入 that would make a figure no row can hold (流动资产合计 of two 5e12 万元) writes
// nothing and says why; the window stays, to pair otherwise or take the import back.
TEST_P(MatchingWindowTest, APairingRefusedForItsFiguresKeepsTheWindow)
{
    handOver();
    devuz::TImportJob job = balanceSheet2011({{QStringLiteral("货币资金"), QStringLiteral("5000000000000")},
                                              {QStringLiteral("应收账款"), QStringLiteral("5000000000000")}});
    job.Unit = 2;
    const devuz::TImportResult result = devuz::RunImport(job, {});
    ASSERT_EQ(result.kind, devuz::TImportResult::Kind::Matching);
    const auto rows = []() -> QString {
        const dataset::DataSet r =
            formsDb().query(QStringLiteral("select count(*), count(fd_code) from db_zich where fd_date = '2011'"));
        return r.asString(0, 0) + u'/' + r.asString(0, 1);
    };
    const QString written = rows();

    MessageRecorder messages;
    TInputMoreForm form(result.target, {QStringLiteral("应收票据")}, result.UnmatchedRowNames);
    form.show();
    control<QPushButton>(form, "BitBtn3")->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("按表中的数值算出的合计数超出了可以保存的范围，本次没有写入任何数据。请检查表中过大的数值。"));
    EXPECT_EQ(messages.last().icon, MsgIcon::Warning);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.undone());
    EXPECT_EQ(rows(), written);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from Match")), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, MatchingWindowTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// As a new user goes: the sample company loaded and handed over from 导入数据, its LibreOffice-made
// income statement of 2009 opened, imported in the old format, the one row no rule knows paired in
// the matching window; the main window's statement grid then shows 2009.
class NewUserImportTest : public DevUzFormsTest {};

TEST_P(NewUserImportTest, ImportsTheSampleCompanysIncomeStatementOf2009)
{
    const QString id = handOverSampleCompany();

    MessageRecorder messages;
    TDataInputForm form;
    form.setFileChooser([](QWidget *) { return workbook(QStringLiteral("devuz/income_100001_2009.xls")); });
    form.show();
    control<QPushButton>(form, "BitBtn1")->click();
    control<QPushButton>(form, "BitBtn5")->click();
    EXPECT_EQ(control<QComboBox>(form, "ComboBox3")->currentText(), QStringLiteral("利润表"));
    ASSERT_EQ(form.gridRows().size(), 17);
    EXPECT_EQ(form.gridRows()[9].mid(0, 2), (QStringList{QStringLiteral("汇兑净损失"), QStringLiteral("12345.67")}));

    // The header line goes (删除, Yes).
    auto *grid = control<QTableView>(form, "DBGrid1");
    grid->setCurrentIndex(grid->model()->index(0, 0));
    messages.queueAnswer(MsgButton::Yes);
    control<QAction>(form, "Nn1")->trigger();
    ASSERT_EQ(form.gridRows().size(), 16);

    // Without a statement type nothing happens but the warning.
    auto *type = control<QComboBox>(form, "ComboBox3");
    type->setCurrentIndex(-1);
    messages.clear();
    control<QPushButton>(form, "BitBtn2")->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("公司、年分或表名不能为空！！"));
    EXPECT_EQ(messages.last().icon, MsgIcon::Warning);
    type->setCurrentIndex(1);

    control<QSpinBox>(form, "SpinEdit1")->setValue(2009);
    control<QComboBox>(form, "ComboBox5")->setCurrentIndex(1);
    const int pairsBefore = countOf(QStringLiteral("select count(*) from Match"));
    QStringList listed;
    QStringList offered;
    ModalDriver<TInputMoreForm> drive([&](TInputMoreForm &Window) {
        auto *items = control<QTableWidget>(Window, "StringGrid1");
        for (int r = 0; r < items->rowCount(); ++r)
            listed << items->item(r, 0)->text();
        auto *list = control<QComboBox>(Window, "ComboBox1");
        for (int i = 0; i < list->count(); ++i)
            offered << list->itemText(i);
        pickRowName(Window, int(listed.indexOf(QStringLiteral("汇兑损失"))), QStringLiteral("汇兑净损失"));
        control<QPushButton>(Window, "BitBtn3")->click();
    });
    messages.clear();
    control<QPushButton>(form, "BitBtn2")->click();
    EXPECT_TRUE(drive.ran());
    EXPECT_TRUE(listed.contains(QStringLiteral("汇兑损失")));
    EXPECT_FALSE(listed.contains(QStringLiteral("主营业务收入")));
    EXPECT_EQ(offered, (QStringList{QString(), QStringLiteral("汇兑净损失")}));
    EXPECT_EQ(messages.last().text,
              QStringLiteral("数据成功导入！！\n以下项目表中没有给出，已由系统按相关项目算出：主营业务收入净额。"));
    // Back in the import window: the grid is empty again.
    EXPECT_TRUE(form.gridRows().isEmpty());

    // The main window's grid: 2009 among the income statement's years, its coded rows in 万元.
    EXPECT_TRUE(statements::LoadGridYears(QStringLiteral("利润表"), FixtureCode).contains(QStringLiteral("2009")));
    statements::GridRequest request;
    request.table = QStringLiteral("db_lir");
    request.companyCode = FixtureCode;
    request.checkedYears = {QStringLiteral("2009")};
    request.columns = statements::gridColumnChoice({19});
    const statements::GridContent content = statements::BuildStatementGrid(request);
    QHash<QString, QString> shown;
    for (const statements::GridLine &line : content.rows)
        shown.insert(line.name, line.cells.value(0).trimmed());
    EXPECT_EQ(shown.value(QStringLiteral("一、主营业务收入")), QStringLiteral("5200.00"));
    EXPECT_EQ(shown.value(QStringLiteral("五、净利润")), QStringLiteral("501.57"));
    EXPECT_EQ(shown.value(QStringLiteral("汇兑净损失")), QStringLiteral("1.23"));
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from CorpTable where CorpID = ? and idate = '2009' and TableType = 'Old'"),
                      {id.toInt()}),
              1);

    // Another desktop changes 管理费用 of 2009, then 撤消 here: the rows of the import and of its
    // matching window go, but that one, which the message names; the window's pair goes too.
    formsDb().execute(QStringLiteral("update db_lir set fd_year = 400 where fd_comcode = ? and fd_date = '2009' and "
                                     "fd_name = '管理费用'"),
                      {FixtureCode});
    messages.clear();
    messages.queueAnswer(MsgButton::Yes);
    control<QPushButton>(form, "BitBtn6")->click();
    const QString what = u'“' + form.companyName() + QStringLiteral("”2009年的利润表");
    ASSERT_EQ(messages.count(), 2);
    // The question says what 撤消 will do: the changed row stays.
    EXPECT_EQ(messages.records().first().text, QStringLiteral("撤消最近一次导入：删除") + what
                                                   + QStringLiteral("的导入数据，保留导入之后被另一程序更改过的1行（“管理费用”）？"));
    EXPECT_EQ(messages.last().text, QStringLiteral("已撤消：") + what
                                        + QStringLiteral("的导入数据已删除，只保留导入之后被另一程序更改过的1行：“管理费用”。"));
    EXPECT_EQ(messages.last().icon, MsgIcon::Warning);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from db_lir where fd_comcode = ? and fd_date = '2009'"), {FixtureCode}),
              1);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from Match")), pairsBefore);
}

INSTANTIATE_TEST_SUITE_P(Engines, NewUserImportTest, ::testing::ValuesIn(testEngines()), EngineParamName());
