// DevUz over a database server that is stopped and started under it: the copied sheet, which lives
// in a table of DevUz's connection, stays; each command while the server is down says so once; the
// import works once the server is back.

#include "devuz/forms/data_input_form.h"
#include "devuz/forms/input_more_form.h"

#include "devuz_forms_fixture.h"
#include "own_server_fixture.h"
#include "widget_driver.h"

#include "office/xlsx_workbook.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

using platform::MessageRecorder;
using platform::MsgButton;

class DevUzServerRestartTest : public OnOwnServer<DevUzFormsTest> {
protected:
    static double stored(const QString &Name)
    {
        return appserver::AppServer::database()
            .query(QStringLiteral("select fd_year from db_lir where fd_date = '2012' and fd_name = ?"), {Name})
            .asFloat(0, 0);
    }
};

TEST_P(DevUzServerRestartTest, TheCopiedSheetStaysAndTheImportWorksOnceTheServerIsBack)
{
    handOver();
    const QString book = platform::homePath(QStringLiteral("income.xlsx"));
    {
        office::XlsxWorkbook workbook;
        office::XlsxSheet &sheet = workbook.addSheet(QStringLiteral("利润表"));
        sheet.setText(1, 1, QStringLiteral("一、营业收入"));
        sheet.setNumber(1, 2, 12345678);
        sheet.setText(2, 1, QStringLiteral("销售费用"));
        sheet.setNumber(2, 2, 29321);
        workbook.save(book);
    }
    MessageRecorder messages;
    TDataInputForm form;
    form.setFileChooser([book](QWidget *) { return book; });
    form.show();
    control<QPushButton>(form, "BitBtn1")->click();
    control<QPushButton>(form, "BitBtn5")->click();
    ASSERT_EQ(form.gridRows().size(), 2);
    control<QComboBox>(form, "ComboBox3")->setCurrentIndex(1); // 利润表
    control<QComboBox>(form, "ComboBox4")->setCurrentIndex(0); // 元
    control<QComboBox>(form, "ComboBox5")->setCurrentIndex(0);
    control<QSpinBox>(form, "SpinEdit1")->setValue(2012);

    // Restarted while DevUz stood idle: 删除 of 销售费用 works on the sheet as copied, and the restart
    // is told once.
    m_server->stop();
    m_server->start();
    auto *grid = control<QTableView>(form, "DBGrid1");
    grid->setCurrentIndex(grid->model()->index(1, 0));
    messages.queueAnswer(MsgButton::Yes);
    control<QAction>(form, "Nn1")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(form.gridRows().size(), 1);
    EXPECT_EQ(form.gridRows()[0][0], QStringLiteral("一、营业收入"));
    ASSERT_EQ(messages.count(), 2);
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("与数据库服务器的连接已中断，现已重新连接。")))
        << messages.last().text.toStdString();

    // Stopped: each command says so once, and the grid keeps the sheet.
    m_server->stop();
    messages.clear();
    for (int clicks = 1; clicks <= 2; ++clicks) {
        control<QPushButton>(form, "BitBtn2")->click();
        QApplication::processEvents();
        ASSERT_EQ(messages.count(), clicks);
        EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("与数据库服务器的连接已中断，重新连接没有成功：")))
            << messages.last().text.toStdString();
    }
    EXPECT_EQ(form.gridRows().size(), 1);

    // Started again: the import writes what the grid holds.
    m_server->start();
    ModalDriver<TInputMoreForm> matching(
        [](TInputMoreForm &Window) { control<QPushButton>(Window, "BitBtn3")->click(); });
    control<QPushButton>(form, "BitBtn2")->click();
    EXPECT_TRUE(matching.ran());
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("一、营业收入")), 1234.5678);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("销售费用")), 0) << "deleted from the grid after the restart";
    EXPECT_EQ(messages.last().text, QStringLiteral("数据成功导入！！"));
    EXPECT_EQ(messages.count(), 3) << "nothing more is said";
}

INSTANTIATE_TEST_SUITE_P(Server, DevUzServerRestartTest, ::testing::Values(appserver::Engine::PostgreSQL),
                         EngineParamName());
