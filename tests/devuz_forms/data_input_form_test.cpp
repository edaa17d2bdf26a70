#include "devuz/forms/data_input_form.h"
#include "devuz/forms/input_more_form.h"

#include "devuz_forms_fixture.h"
#include "refused_processes.h"
#include "refused_threads.h"
#include "widget_driver.h"
#include "workbook_fixtures.h"
#include "write_limit.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "office/xlsx_workbook.h"
#include "platform/system_errors.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <cerrno>
#include <csignal>

using platform::MessageRecorder;
using platform::MsgButton;
using platform::MsgIcon;

namespace {

bool tableReadable(const QString &Name)
{
    try {
        appserver::AppServer::database().query(QStringLiteral("select count(*) from ") + Name);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

class DataInputFormTest : public DevUzFormsTest {
protected:
    // The window as DevUz shows it, a workbook chosen through "****".
    std::unique_ptr<TDataInputForm> openWindow(const QString &Workbook = {})
    {
        auto form = std::make_unique<TDataInputForm>();
        form->setFileChooser([Workbook](QWidget *) { return Workbook; });
        form->show();
        return form;
    }
    // A workbook in the home folder with one sheet: names in column A, amounts in B.
    static QString incomeBook(const QString &Name, const QList<QPair<QString, double>> &Rows,
                              const QString &Sheet = QStringLiteral("利润表"))
    {
        const QString path = platform::homePath(Name);
        office::XlsxWorkbook book;
        office::XlsxSheet &sheet = book.addSheet(Sheet);
        for (int r = 0; r < Rows.size(); ++r) {
            sheet.setText(r + 1, 1, Rows[r].first);
            sheet.setNumber(r + 1, 2, Rows[r].second);
        }
        book.save(path);
        return path;
    }
    // A workbook that takes long to read: huge.xlsx, 100,000 rows.
    static QString hugeBook()
    {
        QList<QPair<QString, double>> rows;
        for (int r = 1; r <= 100000; ++r)
            rows.append({QStringLiteral("明细%1").arg(r), r * 1.25});
        return incomeBook(QStringLiteral("huge.xlsx"), rows);
    }
    static double stored(const QString &Year, const QString &Name)
    {
        return appserver::AppServer::database()
            .query(QStringLiteral("select fd_year from db_lir where fd_date = ? and fd_name = ?"), {Year, Name})
            .asFloat(0, 0);
    }
    static QStringList column(const TDataInputForm &Form, int Column)
    {
        QStringList out;
        for (const QStringList &row : Form.gridRows())
            out << row.value(Column);
        return out;
    }
};

TEST_P(DataInputFormTest, StartsForTheHandedOverCompanyAndDropsItsScratchTableOnClosing)
{
    handOver();
    platform::IniFile(platform::setupFilePath()).writeString(QStringLiteral("office"), QStringLiteral("soft"), QStringLiteral("word"));
    platform::IniFile(platform::setupFilePath()).writeString(QStringLiteral("office"), QStringLiteral("type"), QStringLiteral("旧表格式"));
    MessageRecorder messages;
    auto form = openWindow();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(form->objectName(), QStringLiteral("DataInputForm"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("数据导入"));
    EXPECT_EQ(form->importCorpCode(), QStringLiteral("100001"));
    EXPECT_EQ(control<QLineEdit>(*form, "FlatEdit1")->text(), QStringLiteral("华信机械有限公司"));
    EXPECT_EQ(control<QComboBox>(*form, "ComboBox5")->currentText(), QStringLiteral("旧表格式"));
    EXPECT_EQ(control<QComboBox>(*form, "ComboBox4")->currentText(), QStringLiteral("元"));
    EXPECT_EQ(control<QSpinBox>(*form, "SpinEdit1")->value(), QDate::currentDate().year());
    EXPECT_TRUE(control<QCheckBox>(*form, "CheckBox19")->isChecked());
    EXPECT_FALSE(control<QPushButton>(*form, "BitBtn5")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(*form, "BitBtn2")->isEnabled());

    // Picking a format is remembered for the next start.
    auto *format = control<QComboBox>(*form, "ComboBox5");
    format->setCurrentIndex(0);
    Q_EMIT format->activated(0);
    EXPECT_EQ(platform::IniFile(platform::setupFilePath()).readString(QStringLiteral("office"), QStringLiteral("type")),
              QStringLiteral("新表格式"));
    // A choice that cannot be remembered (a full disk) is said, not lost without a word.
    format->setCurrentIndex(1);
    {
        WriteLimit fullDisk(8);
        Q_EMIT format->activated(1);
    }
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().icon, MsgIcon::Warning);
    EXPECT_EQ(messages.last().text, QStringLiteral("无法保存文件：") + platform::setupFilePath() + QStringLiteral("（")
                                        + platform::FileErrorReason(EFBIG)
                                        + QStringLiteral("），下次启动时不会记住所选的格式“旧表格式”，请在导入前核对格式。"));
    EXPECT_EQ(platform::IniFile(platform::setupFilePath()).readString(QStringLiteral("office"), QStringLiteral("type")),
              QStringLiteral("新表格式"));

    const QString scratch = form->scratchTableName();
    ASSERT_FALSE(scratch.isEmpty());
    EXPECT_TRUE(tableReadable(scratch));
    control<QPushButton>(*form, "BitBtn3")->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(tableReadable(scratch));
}

TEST_P(DataInputFormTest, WithoutTheHandOverItAsksToStartFromTheMainProgram)
{
    // No [devuz] section; type "0" preselects no format.
    platform::IniFile(platform::setupFilePath()).writeString(QStringLiteral("office"), QStringLiteral("soft"), QStringLiteral("wps"));
    MessageRecorder messages;
    auto form = openWindow();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("请通过主程序进入。"));
    EXPECT_EQ(messages.last().caption, QStringLiteral("导入数据"));
    EXPECT_EQ(messages.last().icon, MsgIcon::Error);
    EXPECT_TRUE(form->importCorpCode().isEmpty());
    EXPECT_TRUE(control<QLineEdit>(*form, "FlatEdit1")->text().isEmpty());
    EXPECT_EQ(control<QComboBox>(*form, "ComboBox5")->currentIndex(), -1);
    // An id that is not in the company cache: the same.
    handOver(QStringLiteral("404"));
    messages.clear();
    TDataInputForm other;
    EXPECT_EQ(messages.last().text, QStringLiteral("请通过主程序进入。"));
}

TEST_P(DataInputFormTest, OpensCopiesHidesDeletesAndSplitsABalanceSheet)
{
    handOver();
    MessageRecorder messages;
    auto form = openWindow(workbook(QStringLiteral("devuz/balance_100001.xlsx")));
    auto *sheets = control<QComboBox>(*form, "ComboBox1");
    auto *copy = control<QPushButton>(*form, "BitBtn5");

    control<QPushButton>(*form, "BitBtn1")->click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(control<QLineEdit>(*form, "Edit9")->text(), workbook(QStringLiteral("devuz/balance_100001.xlsx")));
    ASSERT_EQ(sheets->count(), 1);
    EXPECT_EQ(sheets->currentText(), QStringLiteral("资产负债表"));
    EXPECT_TRUE(copy->isEnabled());

    copy->click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(column(*form, 0), (QStringList{QStringLiteral("资产"), QStringLiteral("货币资金"), QStringLiteral("应收账款"),
                                             QStringLiteral("存货"), QStringLiteral("资产合计")}));
    // The amount as its value, not as the "8,234,500.50" the sheet shows.
    EXPECT_EQ(form->gridRows()[1][2], QStringLiteral("8234500.5"));
    EXPECT_EQ(form->gridColumns().size(), 30);
    EXPECT_EQ(control<QComboBox>(*form, "ComboBox3")->currentText(), QStringLiteral("资产负债表"));
    EXPECT_FALSE(control<QLineEdit>(*form, "Edit1")->isVisibleTo(form.get()));
    EXPECT_TRUE(control<QPushButton>(*form, "BitBtn2")->isEnabled());
    EXPECT_TRUE(control<QCheckBox>(*form, "C_line2")->isChecked());
    EXPECT_TRUE(control<QPushButton>(*form, "BitBtn4")->isEnabled());

    // The column menu: hiding B shows A, C … P; showing it again brings it back.
    QAction *hideB = control<QAction>(*form, "B1");
    EXPECT_EQ(hideB->text(), QStringLiteral("隐藏 B 列(&B)"));
    hideB->trigger();
    EXPECT_EQ(hideB->text(), QStringLiteral("显示 B 列(&B)"));
    EXPECT_EQ(form->gridColumns().mid(0, 3), (QStringList{"A", "C", "D"}));
    EXPECT_EQ(form->gridColumns().size(), 15);
    EXPECT_EQ(form->gridRows()[1][1], QStringLiteral("8234500.5"));
    hideB->trigger();
    EXPECT_EQ(form->gridColumns().mid(0, 3), (QStringList{"A", "B", "C"}));

    // 删除 on a cell of 资产合计 (any column), answered Yes.
    auto *grid = control<QTableView>(*form, "DBGrid1");
    grid->setCurrentIndex(grid->model()->index(4, 0));
    messages.queueAnswer(MsgButton::Yes);
    control<QAction>(*form, "Nn1")->trigger();
    EXPECT_EQ(messages.last().text, QStringLiteral("确定要删除 (资产合计) 的项吗？"));
    EXPECT_EQ(messages.last().caption, QStringLiteral("提示"));
    EXPECT_EQ(column(*form, 0).size(), 4);
    // Answered No: nothing goes.
    grid->setCurrentIndex(grid->model()->index(3, 0));
    messages.queueAnswer(MsgButton::No);
    control<QAction>(*form, "Nn1")->trigger();
    EXPECT_EQ(column(*form, 0).size(), 4);

    // 开始 at d: the liabilities come below the assets.
    control<QLineEdit>(*form, "Edit5")->setText(QStringLiteral("d"));
    control<QPushButton>(*form, "BitBtn4")->click();
    EXPECT_EQ(column(*form, 0), (QStringList{QStringLiteral("资产"), QStringLiteral("货币资金"), QStringLiteral("应收账款"),
                                             QStringLiteral("存货"), QStringLiteral("负债和所有者权益"),
                                             QStringLiteral("短期借款"), QStringLiteral("应付账款"),
                                             QStringLiteral("负债合计")}));
    EXPECT_EQ(form->gridRows()[5].mid(0, 4),
              (QStringList{QStringLiteral("短期借款"), QStringLiteral("3000000"), QStringLiteral("3500000"), QString()}));
    EXPECT_TRUE(form->gridRows()[1][3].isEmpty());
    EXPECT_TRUE(messages.isEmpty() || messages.last().text.startsWith(u"确定"));
}

// A file that is no readable workbook is refused with its reason, and nothing of the workbook open
// before stays to be copied or imported as if it were the new one.
TEST_P(DataInputFormTest, RefusesABadWorkbookWithItsReasonAndDropsTheEarlierOne)
{
    handOver();
    const QString empty = platform::homePath(QStringLiteral("empty.xlsx"));
    const QString text = platform::homePath(QStringLiteral("text.xls"));
    QFile(empty).open(QIODevice::WriteOnly);
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("项目,2012\n货币资金,100\n");
    }
    // Half a character in a text, which no format keeps: the cell to correct, no other advice.
    const QString broken = platform::homePath(QStringLiteral("broken.xls"));
    SaveWithHalfCharacter(QStringLiteral("devuz/balance_100001.xls"), QStringLiteral("货币资金"), 1, broken);
    const struct {
        QString path;
        const char *reason;
    } cases[] = {
        {broken, "工作表“资产负债表”第2行A列的文字“货?资金”中有残缺的字符（半个字符），文件无法读取。请在表格程序中改正后重新导入"},
        {workbook(QStringLiteral("truncated.xlsx")), "文件已损坏"},
        {workbook(QStringLiteral("encrypted.xlsx")), "文件有密码保护"},
        {workbook(QStringLiteral("excel40.xls")), "Excel 4.0及更早版本的旧格式文件不能读取，请在表格程序中另存为.xlsx"},
        {empty, "不是Excel表格文件"},
        {text, "不是Excel表格文件"},
    };
    MessageRecorder messages;
    QString chosen;
    auto form = openWindow();
    form->setFileChooser([&](QWidget *) { return chosen; });
    auto *sheets = control<QComboBox>(*form, "ComboBox1");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // A good balance sheet open and copied first.
        chosen = workbook(QStringLiteral("devuz/balance_100001.xlsx"));
        control<QPushButton>(*form, "BitBtn1")->click();
        control<QPushButton>(*form, "BitBtn5")->click();
        ASSERT_EQ(form->gridRows().size(), 5);
        messages.clear();

        chosen = c.path;
        control<QPushButton>(*form, "BitBtn1")->click();
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(messages.last().text, QStringLiteral("打开文件错误!\n") + c.path + QStringLiteral("：") + QString::fromUtf8(c.reason));
        EXPECT_EQ(sheets->count(), 0);
        EXPECT_FALSE(control<QPushButton>(*form, "BitBtn5")->isEnabled());
        EXPECT_TRUE(form->gridRows().isEmpty());
        EXPECT_FALSE(control<QPushButton>(*form, "BitBtn2")->isEnabled());
        // 打开 has no sheet to copy, 导入 nothing to write.
        control<QPushButton>(*form, "BitBtn5")->click();
        EXPECT_TRUE(form->gridRows().isEmpty());
        control<QComboBox>(*form, "ComboBox3")->setCurrentIndex(0);
        control<QPushButton>(*form, "BitBtn2")->click();
        EXPECT_EQ(appserver::AppServer::database().query(QStringLiteral("select count(*) from db_zich")).asInteger(0, 0), 0);
    }

    // A sound .xls whose reader was stopped at its time limit or killed is not called damaged.
    chosen = workbook(QStringLiteral("devuz/sheet.xls"));
    for (const auto &[signal, reason] : {std::pair{SIGALRM, "读取超过了60秒的时间限制，已停止读取，文件没有读取"},
                                         std::pair{SIGKILL, "读取程序被终止，文件没有读取"}}) {
        SCOPED_TRACE(reason);
        messages.clear();
        {
            const EndedProcesses ended(signal);
            control<QPushButton>(*form, "BitBtn1")->click();
        }
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(messages.last().text, QStringLiteral("打开文件错误!\n") + chosen + QStringLiteral("：") + QString::fromUtf8(reason));
        EXPECT_EQ(sheets->count(), 0);
    }

    // The .xls twin of the case sheet opens; a copy with no sheet chosen asks for one.
    control<QPushButton>(*form, "BitBtn1")->click();
    EXPECT_EQ(sheets->count(), 3);
    sheets->setCurrentIndex(1);
    control<QPushButton>(*form, "BitBtn5")->click();
    EXPECT_EQ(control<QComboBox>(*form, "ComboBox3")->currentText(), QStringLiteral("利润表"));
    EXPECT_TRUE(control<QLineEdit>(*form, "Edit1")->isVisibleTo(form.get()));
    sheets->setCurrentIndex(-1);
    messages.clear();
    control<QPushButton>(*form, "BitBtn5")->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("请告诉文件页"));
    EXPECT_TRUE(form->gridRows().isEmpty());
}

// A sheet of thousands of rows is copied whole, a buffer at a time, and the copy can be stopped:
// then the grid is empty rather than a part of the sheet.
TEST_P(DataInputFormTest, ALongSheetIsCopiedWholeAndCanBeStopped)
{
    handOver();
    const QString path = platform::homePath(QStringLiteral("long.xlsx"));
    office::XlsxWorkbook book;
    office::XlsxSheet &sheet = book.addSheet(QStringLiteral("明细"));
    for (int r = 1; r <= 3001; ++r) {
        sheet.setText(r, 1, QStringLiteral("项目%1").arg(r));
        sheet.setNumber(r, 2, r + 0.5);
    }
    book.save(path);
    MessageRecorder messages;
    auto form = openWindow(path);
    control<QPushButton>(*form, "BitBtn1")->click();
    control<QPushButton>(*form, "BitBtn5")->click();
    ASSERT_EQ(form->gridRows().size(), 3001);
    EXPECT_EQ(form->gridRows().last().mid(0, 2), (QStringList{QStringLiteral("项目3001"), QStringLiteral("3001.5")}));

    // 取消 in the copy's progress window, pressed as soon as it takes events.
    QTimer::singleShot(0, form.get(), [&] {
        if (auto *progress = form->findChild<QProgressDialog *>(QStringLiteral("CopyProgress")))
            progress->cancel();
    });
    control<QPushButton>(*form, "BitBtn5")->click();
    EXPECT_TRUE(form->gridRows().isEmpty());
    EXPECT_EQ(appserver::AppServer::database().query(QStringLiteral("select count(*) from ") + form->scratchTableName()).asInteger(0, 0),
              0);
    EXPECT_TRUE(messages.isEmpty());
}

// A workbook that takes long to read is read aside with a progress window; its 取消 stops the
// reading and leaves nothing open.
TEST_P(DataInputFormTest, ALongReadShowsItsProgressAndCanBeStopped)
{
    handOver();
    const QString path = hugeBook();
    MessageRecorder messages;
    auto form = openWindow(path);
    bool shown = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *progress = form->findChild<QProgressDialog *>(QStringLiteral("ReadProgress"));
        if (progress && progress->isVisible()) {
            shown = true;
            EXPECT_EQ(progress->labelText(), QStringLiteral("正在读取“huge.xlsx”……"));
            // Its 取消 button, as a person presses it.
            auto *button = progress->findChild<QPushButton *>();
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), QStringLiteral("取消"));
            button->click();
            watch.stop();
        }
    });
    watch.start();
    control<QPushButton>(*form, "BitBtn1")->click();
    watch.stop();
    ASSERT_TRUE(shown) << "the reading ended before its progress window came up";
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(control<QComboBox>(*form, "ComboBox1")->count(), 0);
    EXPECT_FALSE(control<QPushButton>(*form, "BitBtn5")->isEnabled());
}

// The connection opened anew while a long read shows its progress and another program is in
// front: the notice stands in front of that progress window, modal to it and active, not behind
// DevUz's windows where the progress would seem to hang.
TEST_P(DataInputFormTest, ANoticeDuringALongReadStandsInFrontOfItsProgress)
{
    handOver();
    const QString path = hugeBook();
    auto form = openWindow(path);
    const QString notice = QStringLiteral("与数据库服务器的连接已中断，现已重新连接。");
    QProgressDialog *progress = nullptr;
    QWidget *owner = nullptr;
    bool active = false;
    QString said;
    int ticks = 0;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!progress) {
            progress = form->findChild<QProgressDialog *>(QStringLiteral("ReadProgress"));
            if (!progress || !progress->isVisible()) {
                progress = nullptr;
                return;
            }
            QApplication::setActiveWindow(nullptr);
            platform::PostNotice(notice);
            return;
        }
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Activation comes through the window system's events: a few turns at most.
        if (QApplication::activeWindow() != box && ++ticks < 25)
            return;
        said = box->text();
        owner = box->parentWidget();
        active = QApplication::activeWindow() == box;
        watch.stop();
        box->button(QMessageBox::Ok)->click();
        progress->findChild<QPushButton *>()->click();
    });
    watch.start();
    control<QPushButton>(*form, "BitBtn1")->click();
    watch.stop();
    platform::DropWaitingNotices();
    ASSERT_NE(progress, nullptr) << "the reading ended before its progress window came up";
    EXPECT_EQ(said, notice);
    EXPECT_EQ(owner, progress);
    EXPECT_TRUE(active);
}

// A workbook is read aside; when the system refuses the thread, it is read all the same, and the
// window does not wait for a thread that never starts.
TEST_P(DataInputFormTest, AWorkbookIsReadWhenTheSystemRefusesThreads)
{
    handOver();
    const QString path = incomeBook(QStringLiteral("refused.xlsx"), {{QStringLiteral("营业收入"), 1200.5}});
    MessageRecorder messages;
    auto form = openWindow(path);
    const RefusedThreads refused;
    control<QPushButton>(*form, "BitBtn1")->click();
    EXPECT_TRUE(messages.isEmpty());
    auto *sheets = control<QComboBox>(*form, "ComboBox1");
    ASSERT_EQ(sheets->count(), 1);
    EXPECT_EQ(sheets->currentText(), QStringLiteral("利润表"));
    control<QPushButton>(*form, "BitBtn5")->click();
    EXPECT_EQ(form->gridRows().value(0).mid(0, 2), (QStringList{QStringLiteral("营业收入"), QStringLiteral("1200.5")}));
}

// Per-share figures are 元 a share whatever the unit of the amounts: 每股收益 0.32 stays 0.32.
TEST_P(DataInputFormTest, PerShareFiguresAreNotScaledByTheUnit)
{
    handOver();
    const QList<QPair<QString, double>> rows{{QStringLiteral("一、营业收入"), 12345678},
                                             {QStringLiteral("(一)基本每股收益"), 0.32},
                                             {QStringLiteral("(二)稀释每股收益"), 0.3}};
    const QString path = incomeBook(QStringLiteral("income.xlsx"), rows);
    MessageRecorder messages;
    auto form = openWindow(path);
    control<QPushButton>(*form, "BitBtn1")->click();
    control<QPushButton>(*form, "BitBtn5")->click();
    control<QComboBox>(*form, "ComboBox3")->setCurrentIndex(1);
    control<QComboBox>(*form, "ComboBox4")->setCurrentIndex(0); // 元
    control<QComboBox>(*form, "ComboBox5")->setCurrentIndex(0);
    control<QSpinBox>(*form, "SpinEdit1")->setValue(2012);
    ModalDriver<TInputMoreForm> matching([](TInputMoreForm &Window) { control<QPushButton>(Window, "BitBtn3")->click(); });
    control<QPushButton>(*form, "BitBtn2")->click();
    EXPECT_TRUE(matching.ran());
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("2012"), rows[0].first), 1234.5678);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("2012"), rows[1].first), 0.32);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("2012"), rows[2].first), 0.3);
}

// A budget sheet imported by a slip (表类型 still 利润表) into a year that holds the income
// statement: DevUz says what it would replace and asks, No by default; 撤消 asks too and brings the
// old figures back, the totals' among them. The year the user chose stays through 打开 and 导入. The
// sheet's row 预算调整, which no item took, could belong to any total: the totals over the changed
// figures cannot be made up, so they lose the figures their items no longer make up; the question
// counts and names them and the closing message says why.
TEST_P(DataInputFormTest, ImportingOverAYearsFiguresAsksFirstAndUndoBringsThemBack)
{
    handOver();
    const QString statement = incomeBook(QStringLiteral("statement.xlsx"),
                                         {{QStringLiteral("一、营业收入"), 52000}, {QStringLiteral("销售费用"), 2932.1},
                                          {QStringLiteral("管理费用"), 3518.52}, {QStringLiteral("财务费用"), 1200}});
    const QString budget = incomeBook(QStringLiteral("budget.xlsx"),
                                      {{QStringLiteral("一、营业收入"), 52000}, {QStringLiteral("销售费用"), 3000},
                                       {QStringLiteral("管理费用"), 3400}, {QStringLiteral("利息支出"), 900},
                                       {QStringLiteral("预算调整"), 10}},
                                      QStringLiteral("预算"));
    MessageRecorder messages;
    QString chosen;
    auto form = openWindow();
    form->setFileChooser([&](QWidget *) { return chosen; });
    auto *year = control<QSpinBox>(*form, "SpinEdit1");
    auto *importButton = control<QPushButton>(*form, "BitBtn2");
    const auto openSheet = [&](const QString &Book) {
        chosen = Book;
        control<QPushButton>(*form, "BitBtn1")->click();
        control<QPushButton>(*form, "BitBtn5")->click();
        control<QComboBox>(*form, "ComboBox4")->setCurrentIndex(2); // 万元
        control<QComboBox>(*form, "ComboBox5")->setCurrentIndex(0); // 新表格式
    };
    const auto figures = [] {
        QStringList out;
        for (const char *name : {"销售费用", "管理费用", "利息支出", "一、营业收入"})
            out << QString::number(stored(QStringLiteral("2012"), QString::fromUtf8(name)), 'g', 10);
        return out;
    };
    const QStringList entered{"2932.1", "3518.52", "945", "52000"};
    // The year-end figures of 营业利润, 利润总额 and 净利润 the year holds.
    const auto totals = [] {
        return appserver::AppServer::database()
            .query(QStringLiteral("select count(*) from db_lir where fd_date = '2012' and fd_year is not null "
                                  "and fd_code in ('420100', '430100', '440100')"))
            .asInteger(0, 0);
    };

    year->setValue(2012);
    openSheet(statement);
    EXPECT_EQ(year->value(), 2012);
    EXPECT_EQ(control<QComboBox>(*form, "ComboBox3")->currentText(), QStringLiteral("利润表"));
    control<QLineEdit>(*form, "Edit1")->setText(QStringLiteral("945"));
    ModalDriver<TInputMoreForm> matching([](TInputMoreForm &Window) { control<QPushButton>(Window, "BitBtn3")->click(); });
    importButton->click();
    ASSERT_TRUE(matching.ran());
    const QString madeTotals = QStringLiteral("\n以下项目表中没有给出，已由系统按相关项目算出：营业利润、利润总额、净利润。");
    EXPECT_EQ(messages.last().text, QStringLiteral("数据成功导入！！") + madeTotals);
    EXPECT_EQ(year->value(), 2012);
    ASSERT_EQ(figures(), entered);

    // The same workbook again: every figure as stored, nothing written, and it says so.
    openSheet(statement);
    control<QLineEdit>(*form, "Edit1")->setText(QStringLiteral("945"));
    messages.clear();
    importButton->click();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("表中的数据与已存的数据相同，没有可导入的内容。"));
    EXPECT_EQ(messages.last().icon, MsgIcon::Information);
    EXPECT_EQ(figures(), entered);

    // The budget: a question naming year, table, the three figures and the row the year lacks; its
    // default No keeps them.
    openSheet(budget);
    EXPECT_EQ(control<QComboBox>(*form, "ComboBox3")->currentText(), QStringLiteral("利润表"));
    messages.clear();
    importButton->click();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("“华信机械有限公司”2012年的利润表已有数据，本次导入将替换其中3个不同的数值"
                                                   "（销售费用、管理费用、利息支出）。另有3个数值随之重新计算"
                                                   "（营业利润、利润总额、净利润）。表中另有1行该年还没有，将一并写入。\r是否替换？"));
    EXPECT_EQ(messages.last().icon, MsgIcon::Question);
    EXPECT_EQ(messages.last().defaultButton, MsgButton::No);
    EXPECT_EQ(figures(), entered);

    messages.queueAnswer(MsgButton::Yes);
    importButton->click();
    // The new line 预算调整 lies in none of the totals, which its items made up: they follow them.
    EXPECT_EQ(messages.last().text,
              QStringLiteral("数据成功导入！！\n以下项目表中没有给出，已由系统按相关项目算出：净利润。"
                             "\n以下合计数表中没有给出，已按其项目的变动调整：营业利润、利润总额。"));
    EXPECT_EQ(totals(), 3);
    EXPECT_EQ(figures(), (QStringList{"3000", "3400", "900", "52000"}));
    EXPECT_EQ(stored(QStringLiteral("2012"), QStringLiteral("预算调整")), 10);
    EXPECT_EQ(year->value(), 2012);

    // The same budget again changes nothing, and leaves the 撤消 of the import before it.
    auto *undo = control<QPushButton>(*form, "BitBtn6");
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text(), QStringLiteral("撤消"));
    openSheet(budget);
    messages.clear();
    importButton->click();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("表中的数据与已存的数据相同，没有可导入的内容。")));

    // 撤消: asked first (No keeps the import), then the old figures are back and the new row gone.
    ASSERT_TRUE(undo->isEnabled());
    messages.clear();
    undo->click();
    EXPECT_EQ(messages.last().text,
              QStringLiteral("撤消最近一次导入：把“华信机械有限公司”2012年的利润表中被替换的6个数值恢复为导入前的数值，"
                             "并删除导入时新写入的1行？"));
    EXPECT_EQ(messages.last().defaultButton, MsgButton::No);
    EXPECT_EQ(figures(), (QStringList{"3000", "3400", "900", "52000"}));
    messages.queueAnswer(MsgButton::Yes);
    undo->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("已撤消：“华信机械有限公司”2012年的利润表的6个数值已恢复为导入前的数值，"
                                                   "导入时新写入的1行已删除。"));
    EXPECT_EQ(figures(), entered);
    EXPECT_EQ(totals(), 3);
    EXPECT_EQ(appserver::AppServer::database()
                  .query(QStringLiteral("select count(*) from db_lir where fd_name = '预算调整'"))
                  .asInteger(0, 0),
              0);
    EXPECT_FALSE(undo->isEnabled());
}

// Handed over by a user without 数据查看: a repeat of the sheet as stored is asked about and said
// to be imported, as one with other figures is; 撤消 counts nothing.
TEST_P(DataInputFormTest, AUserWhoMayNotViewTheFiguresIsAskedAndToldAlike)
{
    handOver(QString::number(kCorpId), false);
    const QString statement = incomeBook(QStringLiteral("statement.xlsx"),
                                         {{QStringLiteral("营业收入"), 52000}, {QStringLiteral("销售费用"), 2932.1}});
    MessageRecorder messages;
    auto form = openWindow(statement);
    control<QSpinBox>(*form, "SpinEdit1")->setValue(2012);
    auto *importButton = control<QPushButton>(*form, "BitBtn2");
    const auto importSheet = [&](bool Asked) {
        control<QPushButton>(*form, "BitBtn1")->click();
        control<QPushButton>(*form, "BitBtn5")->click();
        control<QComboBox>(*form, "ComboBox4")->setCurrentIndex(2); // 万元
        control<QComboBox>(*form, "ComboBox5")->setCurrentIndex(0); // 新表格式
        messages.clear();
        if (Asked)
            messages.queueAnswer(MsgButton::Yes);
        importButton->click();
    };
    ModalDriver<TInputMoreForm> matching([](TInputMoreForm &Window) { control<QPushButton>(Window, "BitBtn3")->click(); });
    importSheet(false);
    ASSERT_TRUE(matching.ran());

    importSheet(true);
    const QList<MessageRecorder::Record> said = messages.records();
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[0].text, QStringLiteral("“华信机械有限公司”2012年的利润表已有数据，本次导入的数据（营业收入、销售费用）"
                                               "将替换同一项目、同一期间已存的数据。确定要导入吗？"));
    EXPECT_EQ(said[0].defaultButton, MsgButton::No);
    EXPECT_EQ(said[1].text, QStringLiteral("数据成功导入！！"));

    auto *undo = control<QPushButton>(*form, "BitBtn6");
    ASSERT_TRUE(undo->isEnabled());
    messages.clear();
    undo->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("撤消最近一次导入：把“华信机械有限公司”2012年的利润表恢复为导入前的数据？"));
}

// A balance sheet with two rows named 其他: the matching window lists both, telling them apart, and
// the second one chosen for 其他非流动资产 gives it the second row's figure, not the first's.
TEST_P(DataInputFormTest, TheMatchingWindowPairsTheRowOfANameChosen)
{
    handOver();
    const QString book = incomeBook(QStringLiteral("others.xlsx"),
                                    {{QStringLiteral("货币资金"), 100}, {QStringLiteral("其他"), 15}, {QStringLiteral("固定资产"), 200},
                                     {QStringLiteral("其他"), 25}, {QStringLiteral("资产总计"), 340}, {QStringLiteral("负债合计"), 0}},
                                    QStringLiteral("资产负债表"));
    MessageRecorder messages;
    auto form = openWindow(book);
    control<QPushButton>(*form, "BitBtn1")->click();
    control<QPushButton>(*form, "BitBtn5")->click();
    control<QComboBox>(*form, "ComboBox3")->setCurrentIndex(0); // 资产负债表
    control<QComboBox>(*form, "ComboBox4")->setCurrentIndex(2); // 万元
    control<QComboBox>(*form, "ComboBox5")->setCurrentIndex(0);
    control<QSpinBox>(*form, "SpinEdit1")->setValue(2012);
    QStringList listed;
    ModalDriver<TInputMoreForm> matching([&](TInputMoreForm &Window) {
        auto *grid = control<QTableWidget>(Window, "StringGrid1");
        auto *list = control<QComboBox>(Window, "ComboBox1");
        for (int i = 0; i < list->count(); ++i)
            listed << list->itemText(i);
        // Item, then the place of its row in the list.
        const QList<QPair<QString, int>> chosen{{QStringLiteral("其他流动资产"), 1}, {QStringLiteral("其他非流动资产"), 2}};
        for (const auto &[item, entry] : chosen) {
            const QList<QTableWidgetItem *> found = grid->findItems(item, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << item.toStdString();
            grid->setCurrentCell(found[0]->row(), 1);
            list->setCurrentIndex(entry);
        }
        control<QPushButton>(Window, "BitBtn3")->click();
    });
    control<QPushButton>(*form, "BitBtn2")->click();
    ASSERT_TRUE(matching.ran());
    EXPECT_EQ(listed, (QStringList{QString(), QStringLiteral("其他（第1行）"), QStringLiteral("其他（第2行）")}));
    const auto yearEnd = [](const char *Code) {
        const dataset::DataSet r = appserver::AppServer::database().query(
            QStringLiteral("select fd_year from db_zich where fd_date = '2012' and fd_code = ?"), {QString::fromLatin1(Code)});
        return r.rowCount() == 1 ? r.asFloat(0, 0) : -r.rowCount();
    };
    EXPECT_EQ(yearEnd("118001"), 15);
    EXPECT_EQ(yearEnd("148001"), 25);
}

// An empty workbook, an empty sheet and an empty grid are said to be empty; an import of many
// thousand rows shows its progress and 取消 stops it with nothing written.
TEST_P(DataInputFormTest, EmptySheetsAreSaidSoAndALongImportCanBeStopped)
{
    handOver();
    const QString empty = platform::homePath(QStringLiteral("blank.xlsx"));
    {
        office::XlsxWorkbook book;
        book.addSheet(QStringLiteral("Sheet1"));
        book.save(empty);
    }
    QList<QPair<QString, double>> rows;
    for (int r = 1; r <= 6000; ++r)
        rows.append({QStringLiteral("明细%1").arg(r), r * 10.5});
    const QString longSheet = incomeBook(QStringLiteral("long.xlsx"), rows);
    MessageRecorder messages;
    QString chosen = empty;
    auto form = openWindow();
    form->setFileChooser([&](QWidget *) { return chosen; });

    control<QPushButton>(*form, "BitBtn1")->click();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("文件“blank.xlsx”是空的：它的文件页中没有任何数据，没有可导入的内容。"));
    messages.clear();
    control<QPushButton>(*form, "BitBtn5")->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("文件页“Sheet1”是空的，没有可导入的数据。请选择有数据的文件页。"));
    control<QComboBox>(*form, "ComboBox3")->setCurrentIndex(1);
    control<QComboBox>(*form, "ComboBox5")->setCurrentIndex(0);
    control<QPushButton>(*form, "BitBtn2")->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("表格是空的，没有可导入的数据。请先选择有数据的文件页并按“打开”。"));

    chosen = longSheet;
    control<QPushButton>(*form, "BitBtn1")->click();
    control<QPushButton>(*form, "BitBtn5")->click();
    ASSERT_EQ(form->gridRows().size(), 6000);
    control<QComboBox>(*form, "ComboBox3")->setCurrentIndex(1);
    control<QSpinBox>(*form, "SpinEdit1")->setValue(2012);
    messages.clear();
    bool progressShown = false;
    QTimer::singleShot(0, form.get(), [&] {
        if (auto *progress = form->findChild<QProgressDialog *>(QStringLiteral("ImportProgress"))) {
            progressShown = progress->isVisible();
            progress->cancel();
        }
    });
    control<QPushButton>(*form, "BitBtn2")->click();
    EXPECT_TRUE(progressShown);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("导入已取消：“华信机械有限公司”2012年的利润表没有写入任何数据。"));
    const auto countOf = [](const QString &Sql) {
        return appserver::AppServer::database().query(Sql).asInteger(0, 0);
    };
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from db_lir")), 0);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from CorpTable where idate = '2012'")), 0);
    EXPECT_FALSE(control<QPushButton>(*form, "BitBtn6")->isEnabled());
}

// A workbook's error values: the grid shows their texts, 导入 writes no figure for them and says
// which cells of the sheet they were.
TEST_P(DataInputFormTest, ErrorValuesAreShownAndLeftOutOfTheImport)
{
    handOver();
    MessageRecorder messages;
    auto form = openWindow(workbook(QStringLiteral("devuz/errors.xls")));
    control<QPushButton>(*form, "BitBtn1")->click();
    control<QPushButton>(*form, "BitBtn5")->click();
    EXPECT_EQ(column(*form, 2).mid(0, 3), (QStringList{QStringLiteral("期末数"), QStringLiteral("#DIV/0!"), QStringLiteral("2000000")}));
    EXPECT_EQ(column(*form, 1).value(2), QStringLiteral("#N/A"));
    control<QComboBox>(*form, "ComboBox3")->setCurrentIndex(0);
    control<QComboBox>(*form, "ComboBox4")->setCurrentIndex(0); // 元
    control<QComboBox>(*form, "ComboBox5")->setCurrentIndex(0);
    control<QSpinBox>(*form, "SpinEdit1")->setValue(2012);
    control<QCheckBox>(*form, "CheckBox12")->setChecked(true); // 12月: column B, 年终: column C
    ModalDriver<TInputMoreForm> matching([](TInputMoreForm &Window) { control<QPushButton>(Window, "BitBtn3")->click(); });
    control<QPushButton>(*form, "BitBtn2")->click();

    const auto stored = [](const QString &Name, const QString &Column) {
        const dataset::DataSet r = appserver::AppServer::database().query(
            QStringLiteral("select %1 from db_zich where fd_date = '2012' and fd_name = ?").arg(Column), {Name});
        return r.rowCount() == 0 ? QStringLiteral("no row") : r.isNull(0, 0) ? QStringLiteral("null") : r.asString(0, 0);
    };
    EXPECT_EQ(stored(QStringLiteral("货币资金"), QStringLiteral("fd_month12")), QStringLiteral("100"));
    EXPECT_EQ(stored(QStringLiteral("货币资金"), QStringLiteral("fd_year")), QStringLiteral("null"));
    EXPECT_EQ(stored(QStringLiteral("应收账款"), QStringLiteral("fd_month12")), QStringLiteral("null"));
    EXPECT_EQ(stored(QStringLiteral("应收账款"), QStringLiteral("fd_year")), QStringLiteral("200"));
    EXPECT_EQ(stored(QStringLiteral("资产合计"), QStringLiteral("fd_month12")), QStringLiteral("null"));

    const QList<MessageRecorder::Record> records = messages.records();
    const auto said = std::find_if(records.cbegin(), records.cend(),
                                   [](const MessageRecorder::Record &r) { return r.text.contains(QStringLiteral("错误值")); });
    ASSERT_NE(said, records.cend());
    EXPECT_EQ(said->text, QStringLiteral("以下单元格是错误值，不是数字，没有导入：\n"
                                         "文件页“资产负债表”第2行C列（货币资金）：#DIV/0!\n"
                                         "文件页“资产负债表”第3行B列（应收账款）：#N/A\n"
                                         "文件页“资产负债表”第5行B列（资产合计）：#DIV/0!"));
    EXPECT_EQ(said->icon, MsgIcon::Warning);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataInputFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// As a new user meets it: the sample company loaded, the company cache written as Morvex writes it
// when it builds its tree, 导入数据 handing the company over; a LibreOffice-made balance sheet of
// it (.xls) opens, copies and splits.
class SampleCompanyImportTest : public DataInputFormTest {};

TEST_P(SampleCompanyImportTest, TheHandedOverSampleCompanyOpensCopiesAndSplitsItsBalanceSheet)
{
    handOverSampleCompany();

    MessageRecorder messages;
    auto form = openWindow(workbook(QStringLiteral("devuz/balance_100001.xls")));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(form->importCorpCode(), FixtureCode);
    EXPECT_EQ(control<QLineEdit>(*form, "FlatEdit1")->text(), FixtureName);
    control<QPushButton>(*form, "BitBtn1")->click();
    control<QPushButton>(*form, "BitBtn5")->click();
    EXPECT_EQ(form->gridRows().size(), 5);
    control<QLineEdit>(*form, "Edit5")->setText(QStringLiteral("D"));
    control<QPushButton>(*form, "BitBtn4")->click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(column(*form, 0).size(), 10);
    EXPECT_EQ(form->gridRows()[9].mid(0, 3), (QStringList{QStringLiteral("负债和所有者权益合计"), QStringLiteral("18000000"),
                                                          QStringLiteral("20134500.5")}));
}

INSTANTIATE_TEST_SUITE_P(Engines, SampleCompanyImportTest, ::testing::ValuesIn(testEngines()), EngineParamName());
