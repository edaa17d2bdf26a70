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
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include <QAbstractButton>
#include <QMessageBox>

#include <functional>
#include <optional>

using platform::MessageRecorder;
using platform::MsgButton;

class DevUzServerRestartTest : public OnOwnServer<DevUzFormsTest> {
protected:
    // A sheet of Rows rows: the name in A, a figure in B and C, notes in T and AD, beyond the
    // columns the grid's menu shows.
    static QString noteBook(int Rows)
    {
        const QString path = platform::homePath(QStringLiteral("notes.xlsx"));
        office::XlsxWorkbook workbook;
        office::XlsxSheet &sheet = workbook.addSheet(QStringLiteral("明细"));
        for (int r = 1; r <= Rows; ++r) {
            sheet.setText(r, 1, QStringLiteral("项目%1").arg(r));
            sheet.setNumber(r, 2, r);
            sheet.setNumber(r, 3, r + 0.5);
            sheet.setText(r, 20, QStringLiteral("T%1").arg(r));
            sheet.setText(r, 30, QStringLiteral("AD%1").arg(r));
        }
        workbook.save(path);
        return path;
    }
    // An income statement sheet: a name in A and a figure in B a row.
    static QString incomeBook(const QList<QPair<QString, double>> &Rows)
    {
        const QString path = platform::homePath(QStringLiteral("income.xlsx"));
        office::XlsxWorkbook workbook;
        office::XlsxSheet &sheet = workbook.addSheet(QStringLiteral("利润表"));
        for (int r = 0; r < Rows.size(); ++r) {
            sheet.setText(r + 1, 1, Rows[r].first);
            sheet.setNumber(r + 1, 2, Rows[r].second);
        }
        workbook.save(path);
        return path;
    }
    // The scratch table's columns C, T and AD of the item's row, and its row count.
    static QStringList tableRow(const TDataInputForm &Form, const QString &Name)
    {
        const dataset::DataSet row = appserver::AppServer::database().query(
            QStringLiteral("select C, T, AD, (select count(*) from %1) from %1 where A = ?").arg(Form.scratchTableName()),
            {Name});
        return row.rowCount() == 1 ? QStringList{row.asString(0, 0), row.asString(0, 1), row.asString(0, 2), row.asString(0, 3)}
                                   : QStringList{QStringLiteral("%1 rows").arg(row.rowCount())};
    }
    // Runs Step once, when the copy's progress window has taken its first buffer.
    static void duringCopy(QTimer &Watch, TDataInputForm &Form, const std::function<void()> &Step)
    {
        Watch.setInterval(0);
        QObject::connect(&Watch, &QTimer::timeout, [&Watch, &Form, Step] {
            const auto *progress = Form.findChild<QProgressDialog *>(QStringLiteral("CopyProgress"));
            if (!progress || progress->value() <= 0)
                return;
            Watch.stop();
            Step();
        });
        Watch.start();
    }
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
    const QString book = incomeBook({{QStringLiteral("一、营业收入"), 12345678}, {QStringLiteral("销售费用"), 29321}});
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
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("数据成功导入！！"))) << messages.last().text.toStdString();
    EXPECT_EQ(messages.count(), 3) << "nothing more is said";
}

// The table the copied sheet lives in goes with the connection; made again on the new one it holds
// every column of the sheet, those the grid does not show (a column hidden, Q to AD) too.
TEST_P(DevUzServerRestartTest, TheWholeCopiedSheetComesBackOnANewConnection)
{
    handOver();
    const QString book = noteBook(2);
    MessageRecorder messages;
    TDataInputForm form;
    form.setFileChooser([book](QWidget *) { return book; });
    form.show();
    control<QPushButton>(form, "BitBtn1")->click();
    control<QPushButton>(form, "BitBtn5")->click();
    ASSERT_EQ(form.gridRows().size(), 2);
    control<QAction>(form, "C1")->trigger(); // C hidden: the grid shows A, B, D … P
    ASSERT_FALSE(form.gridColumns().contains(QStringLiteral("C")));

    m_server->stop();
    m_server->start();
    control<QAction>(form, "C1")->trigger(); // shown again, read from the table on a new connection
    QApplication::processEvents();              // the notice of the new connection
    ASSERT_EQ(form.gridRows().size(), 2);
    EXPECT_EQ(form.gridRows()[1].mid(0, 3), (QStringList{QStringLiteral("项目2"), QStringLiteral("2"), QStringLiteral("2.5")}));
    EXPECT_EQ(tableRow(form, QStringLiteral("项目1")),
              (QStringList{QStringLiteral("1.5"), QStringLiteral("T1"), QStringLiteral("AD1"), QStringLiteral("2")}));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().icon, platform::MsgIcon::Information);
}

// A long sheet copied while the server restarts: the copy goes on over the new connection and is
// whole. Copied while the server stops: the copy is said to be unfinished and the grid is empty;
// once the server is back the sheet is copied again.
TEST_P(DevUzServerRestartTest, ASheetCopyThatMeetsARestartFinishesAndOneThatMeetsAStopSaysSo)
{
    handOver();
    const int rows = 2 * devuz::kSheetCopyRows + 10;
    const QString book = noteBook(rows);
    MessageRecorder messages;
    TDataInputForm form;
    form.setFileChooser([book](QWidget *) { return book; });
    form.show();
    control<QPushButton>(form, "BitBtn1")->click();
    const auto copiedWhole = [&] {
        ASSERT_EQ(form.gridRows().size(), rows);
        EXPECT_EQ(form.gridRows().last()[0], QStringLiteral("项目%1").arg(rows));
        EXPECT_EQ(tableRow(form, QStringLiteral("项目1")),
                  (QStringList{QStringLiteral("1.5"), QStringLiteral("T1"), QStringLiteral("AD1"), QString::number(rows)}));
    };

    QTimer restart;
    bool restarted = false;
    duringCopy(restart, form, [&] {
        m_server->stop();
        m_server->start();
        restarted = true;
    });
    control<QPushButton>(form, "BitBtn5")->click();
    QApplication::processEvents(); // the notice of the new connection
    ASSERT_TRUE(restarted);
    copiedWhole();
    ASSERT_EQ(messages.count(), 1) << messages.last().text.toStdString();
    EXPECT_EQ(messages.last().icon, platform::MsgIcon::Information);

    QTimer stop;
    duringCopy(stop, form, [&] { m_server->stop(); });
    control<QPushButton>(form, "BitBtn5")->click();
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.last().icon, platform::MsgIcon::Error);
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral(
        "复制文件页“明细”时与数据库服务器的连接中断，复制没有完成，表格已清空。请在数据库服务器恢复后重新复制。（数据库服务器没有运行")))
        << messages.last().text.toStdString();
    EXPECT_TRUE(form.gridRows().isEmpty());

    m_server->start();
    control<QPushButton>(form, "BitBtn5")->click();
    copiedWhole();
    EXPECT_EQ(messages.count(), 2) << messages.last().text.toStdString();
}

// Real boxes, answered as they come (是 where the box has it, else its only button): each box's text
// and how many boxes stood open with it. onBox runs when a box comes, before it is answered.
class BoxWatch {
public:
    struct Seen {
        QString text;
        int open = 0;
    };
    BoxWatch()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    std::function<void(const QString &Text)> onBox;
    QList<Seen> seen;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        int open = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(w) && w->isVisible())
                ++open;
        seen.append({box->text(), open});
        if (onBox)
            onBox(box->text());
        QAbstractButton *answer = box->button(QMessageBox::Yes);
        if (!answer)
            answer = box->buttons().value(0);
        answer->click();
    }

    QTimer m_timer;
};

// The server restarts while 撤消 asks (the main window's, then the matching window's): the undo goes
// on over a new connection, the restart is told in one box of its own, and no box stands beside
// another.
TEST_P(DevUzServerRestartTest, ARestartDuringUndoIsToldInOneBoxOfItsOwn)
{
    handOver();
    const QString book = incomeBook({{QStringLiteral("一、营业收入"), 12345678}});
    BoxWatch boxes;
    TDataInputForm form;
    form.setFileChooser([book](QWidget *) { return book; });
    form.show();
    control<QPushButton>(form, "BitBtn1")->click();
    const auto restartAt = [&](const QString &Lead) {
        boxes.seen.clear();
        boxes.onBox = [this, Lead](const QString &Text) {
            if (Text.startsWith(Lead)) {
                m_server->stop();
                m_server->start();
            }
        };
    };
    const auto importSheet = [&](int Year, const std::function<void(TInputMoreForm &)> &Match) {
        control<QPushButton>(form, "BitBtn5")->click();
        control<QComboBox>(form, "ComboBox3")->setCurrentIndex(1);
        control<QComboBox>(form, "ComboBox4")->setCurrentIndex(0);
        control<QComboBox>(form, "ComboBox5")->setCurrentIndex(0);
        control<QSpinBox>(form, "SpinEdit1")->setValue(Year);
        ModalDriver<TInputMoreForm> matching(Match);
        control<QPushButton>(form, "BitBtn2")->click();
        EXPECT_TRUE(matching.ran());
        QApplication::processEvents();
    };
    const auto toldAlone = [&] {
        int notices = 0;
        for (const BoxWatch::Seen &box : std::as_const(boxes.seen)) {
            EXPECT_EQ(box.open, 1) << box.text.toStdString();
            notices += box.text.startsWith(QStringLiteral("与数据库服务器的连接已中断，现已重新连接。")) ? 1 : 0;
        }
        EXPECT_EQ(notices, 1);
    };
    const auto yearRows = [](int Year) {
        return appserver::AppServer::database()
            .query(QStringLiteral("select count(*) from db_lir where fd_date = ?"), {QString::number(Year)})
            .asInteger(0, 0);
    };

    importSheet(2012, [](TInputMoreForm &Window) { control<QPushButton>(Window, "BitBtn3")->click(); });
    restartAt(QStringLiteral("撤消最近一次导入："));
    control<QPushButton>(form, "BitBtn6")->click();
    QApplication::processEvents();
    toldAlone();
    ASSERT_FALSE(boxes.seen.isEmpty());
    EXPECT_TRUE(boxes.seen.last().text.startsWith(QStringLiteral("已撤消："))) << boxes.seen.last().text.toStdString();
    EXPECT_EQ(yearRows(2012), 0);

    boxes.onBox = {};
    importSheet(2013, [&](TInputMoreForm &Window) {
        restartAt(QStringLiteral("撤消本次导入："));
        control<QPushButton>(Window, "BitBtn2")->click();
    });
    toldAlone();
    EXPECT_EQ(yearRows(2013), 0);
}

INSTANTIATE_TEST_SUITE_P(Server, DevUzServerRestartTest, ::testing::Values(appserver::Engine::PostgreSQL),
                         EngineParamName());

