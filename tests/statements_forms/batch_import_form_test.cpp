#include "statements/forms/batch_import_form.h"

#include "../statements/statements_fixture.h"

#include "own_server_fixture.h"
#include "refused_processes.h"
#include "workbook_fixtures.h"

#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "shell/forms/hand_overs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <csignal>

using platform::MsgIcon;
using statements::ImportLayout;

class BatchImportFormTest : public StatementsDbTest {
protected:
    void SetUp() override
    {
        StatementsDbTest::SetUp();
        m_services.setupFile = [this] { return m_home.filePath(QStringLiteral("setup.scf")); };
        m_services.homeFolder = [this] { return m_home.path(); };
        m_services.openText = [this](const QString &path) {
            m_opened << path;
            return m_openerPresent;
        };
        m_services.startFolder = [this] { return m_folder.path(); };
    }

    // Copies of the import fixtures (fixture name -> name in the folder).
    void addWorkbooks(const QList<std::pair<const char *, const char *>> &files)
    {
        for (const auto &[fixture, name] : files)
            ASSERT_TRUE(QFile::copy(WorkbookFixture(QString::fromUtf8(fixture)), m_folder.filePath(QString::fromUtf8(name))));
    }

    void open(ImportLayout layout)
    {
        m_form = std::make_unique<BatchImportDialog>(layout, m_services);
        m_form->show();
    }

    template <class T>
    T *control(const char *name)
    {
        T *w = m_form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // A click on the folder in the folder tree, opened down to it.
    void chooseFolder(const QString &path)
    {
        ASSERT_TRUE(m_form->showFolder(path));
        auto *tree = control<QTreeView>("STV");
        clickRow(tree->currentIndex());
    }

    void clickRow(const QModelIndex &index)
    {
        auto *tree = control<QTreeView>("STV");
        const QRect row = tree->visualRect(index);
        ASSERT_TRUE(row.isValid());
        const QPoint at = row.center();
        QMouseEvent press(QEvent::MouseButtonPress, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &press);
        QApplication::sendEvent(tree->viewport(), &release);
    }

    void pressKey(int key)
    {
        auto *tree = control<QTreeView>("STV");
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(tree, &press);
        QApplication::sendEvent(tree, &release);
    }

    // The names of the rows below the folder in the tree, as it shows them.
    QStringList rowsBelow(const QModelIndex &folder)
    {
        QStringList names;
        const QAbstractItemModel *model = control<QTreeView>("STV")->model();
        for (int r = 0; r < model->rowCount(folder); ++r)
            names << model->index(r, 0, folder).data().toString();
        return names;
    }

    QStringList listed()
    {
        QStringList names;
        auto *list = control<QListWidget>("FileNames");
        for (int i = 0; i < list->count(); ++i)
            names << QFileInfo(list->item(i)->text()).fileName();
        return names;
    }

    ScopedTestHome m_home;
    QTemporaryDir m_folder;
    TBatchImportServices m_services;
    QStringList m_opened;
    bool m_openerPresent = true;
    platform::MessageRecorder m_messages;
    std::unique_ptr<BatchImportDialog> m_form;
};

TEST_P(BatchImportFormTest, Zp3FolderChosenImportedAndUnmatchedItemsExported)
{
    addWorkbooks({{"zp3_3_xianjin.xlsx", "c.xlsx"}, {"zp3_1_zichan.xls", "a.xls"}, {"zp3_6_unknown.xlsx", "d.xlsx"},
                  {"zp3_2_lirun.xlsx", "b.et"}});
    platform::IniFile(m_services.setupFile()).writeString(QStringLiteral("office"), QStringLiteral("soft"), QStringLiteral("wps"));
    open(ImportLayout::ZP3);
    EXPECT_EQ(m_form->objectName(), QStringLiteral("BatImportFrm"));
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("ZP3数据导入"));
    EXPECT_TRUE(control<QPlainTextEdit>("Memo1")->isHidden());
    EXPECT_FALSE(m_form->imported());

    // With WPS as the office suite, .et files are listed after the others.
    chooseFolder(m_folder.path());
    EXPECT_EQ(listed(), (QStringList{"a.xls", "c.xlsx", "d.xlsx", "b.et"}));

    control<QPushButton>("btnImport")->click();
    EXPECT_TRUE(m_form->imported());
    ASSERT_EQ(m_messages.count(), 1);
    // After the verdict, the totals the import computed (the heading 补充资料, no item, is no line
    // without a number; 自编项目 stands in 资产合计, which the sheet gives) and those it left without a
    // figure, with why.
    EXPECT_EQ(m_messages.last().text,
              QStringLiteral("部分报表导入有误，请检查报表格式！"
                             "\n\n以下合计数表中没有给出，由各项自动计算："
                             "\na.xls：流动资产合计、流动负债合计、负债和所有者权益（或股东权益）总计"
                             "\nc.xlsx：现金及现金等价物净增加额、投资活动产生的现金流量净额、筹资活动产生的现金流量净额"
                             "\nb.et：利润总额、净利润"
                             "\n\n以下合计数没有计算："
                             "\nc.xlsx：期末现金及现金等价物余额（期初现金及现金等价物余额表中没有给出）"));
    EXPECT_EQ(m_messages.last().icon, MsgIcon::Information);
    EXPECT_TRUE(control<QTreeView>("STV")->isEnabled());

    const QStringList log = control<QPlainTextEdit>("Logs")->toPlainText().split(u'\n');
    ASSERT_GT(log.size(), 10);
    EXPECT_EQ(log.first(), QString(89, u'='));
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("开始导入第1个文件！ ")));
    EXPECT_TRUE(log[1].contains(QStringLiteral("-->")));
    EXPECT_TRUE(log.contains(QString(89, u'=')));
    const QString code = Tdm::OpenSQL(QStringLiteral("select CorpCode from corp where CorpName = ?"),
                                      {QStringLiteral("新华五金有限公司")})
                             .asString(0, 0);
    // The lines and the totals that follow them: the balance sheet's 自编项目 stands in 资产合计, which its
    // items make up without it; the totals the sheet leaves out are made of their items.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_zich where fd_comcode = ?"), {code}), 10);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_lirc where fd_comcode = ?"), {code}), 3 + 2);

    // The template items no line carried, each workbook's path first.
    auto *memo = control<QPlainTextEdit>("Memo1");
    EXPECT_FALSE(memo->isHidden());
    const QStringList unmatched = memo->toPlainText().split(u'\n');
    EXPECT_TRUE(unmatched.contains(m_folder.filePath(QStringLiteral("a.xls"))));
    EXPECT_TRUE(unmatched.contains(QStringLiteral("交易性金融资产")));

    control<QPushButton>("SpeedButton2")->click();
    ASSERT_EQ(m_opened.size(), 1);
    const QFileInfo saved(m_opened.first());
    EXPECT_EQ(saved.absolutePath(), m_home.filePath(QStringLiteral("Log")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{12}\\.txt$")).match(saved.fileName()).hasMatch());
    QFile file(saved.absoluteFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), memo->toPlainText() + u'\n');
    EXPECT_EQ(m_messages.count(), 1);

    // Without a program to show it, the list is saved all the same and the user is told where.
    m_openerPresent = false;
    control<QPushButton>("SpeedButton2")->click();
    EXPECT_EQ(m_messages.last().text, QStringLiteral("没有找到文本编辑器，未匹配项已保存在：") + m_opened.last());
    EXPECT_TRUE(QFile::exists(m_opened.last()));

    control<QPushButton>("SpeedButton1")->click();
    EXPECT_FALSE(m_form->isVisible());
}

// Which totals a run made or left without a figure tells what the year held (none is left for
// want of a stored figure but in a year that held none): a user without 数据查看 is told neither in
// the box nor in the log, into an empty year and over one that holds the figures alike. A user with
// it reads in both the totals the run computed: those the sheet leaves out, into an empty year; none
// over the same figures, which the run leaves as they are.
TEST_P(BatchImportFormTest, ATotalsNoteIsForAUserWhoMayViewTheFigures)
{
    addWorkbooks({{"zp3_1_zichan.xls", "a.xls"}, {"zp3_2_lirun.xlsx", "b.xlsx"}});
    for (const bool mayView : {false, true}) {
        SCOPED_TRACE(mayView ? "a user with 数据查看" : "a user without 数据查看");
        for (const char *table : {"db_zich", "db_lir", "db_lirc", "db_xianj", "db_xianjc"})
            Tdm::ExecSQL(QStringLiteral("delete from ") + QLatin1String(table));
        m_form = std::make_unique<BatchImportDialog>(ImportLayout::ZP3, m_services, nullptr, mayView);
        m_form->show();
        chooseFolder(m_folder.path());
        for (const bool again : {false, true}) {
            SCOPED_TRACE(again ? "again" : "into an empty year");
            control<QPushButton>("btnImport")->click();
            ASSERT_EQ(m_messages.count(), 1);
            const QString box = m_messages.last().text;
            const QString log = control<QPlainTextEdit>("Logs")->toPlainText();
            if (mayView && !again) {
                EXPECT_TRUE(box.startsWith(QStringLiteral("数据导入完成！\n\n以下合计数表中没有给出，由各项自动计算："))) << box.toStdString();
                EXPECT_TRUE(box.contains(QStringLiteral("\nb.xlsx：利润总额、净利润"))) << box.toStdString();
                EXPECT_TRUE(log.contains(QStringLiteral("b.xlsx：以下合计数表中没有给出，由各项自动计算：利润总额、净利润")))
                    << log.toStdString();
            } else {
                EXPECT_EQ(box, QStringLiteral("数据导入完成！"));
                EXPECT_EQ(log.contains(QStringLiteral("以下合计数")), mayView);
            }
            m_messages.clear();
        }
        EXPECT_GT(Count(QStringLiteral("select count(*) from db_lirc")), 0);
    }
}

TEST_P(BatchImportFormTest, BankLayoutSaysWhenItemsWentUnmatched)
{
    addWorkbooks({{"tarvel_1_zichan.xls", "a.xls"}});
    open(ImportLayout::Tarvel);
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("批量导入"));
    EXPECT_EQ(control<QLabel>("Label1")->text(), QStringLiteral("说明：请选择你报表存放的路径，然后直接点击导入按钮"));

    // The tree opens at the start folder with its workbooks listed.
    EXPECT_EQ(listed(), QStringList{"a.xls"});
    EXPECT_TRUE(m_messages.isEmpty());
    control<QPushButton>("btnImport")->click();
    EXPECT_TRUE(m_form->imported());
    EXPECT_EQ(m_messages.last().text,
              QStringLiteral("部分报表没有成功导入，请检查报表格式！\n\n以下合计数表中没有给出，由各项自动计算："
                             "\na.xls：资产总计、流动资产合计、负债合计、流动负债合计、负债和所有者权益（或股东权益）总计"));
    const QString first = control<QPlainTextEdit>("Logs")->toPlainText().section(u'\n', 0, 0);
    EXPECT_TRUE(first.startsWith(QString(63, u'=') + QStringLiteral("-->"))) << first.toStdString();

    // A workbook without company name ends the run without a final message.
    QDir(m_folder.path()).removeRecursively();
    QDir().mkpath(m_folder.path());
    addWorkbooks({{"tarvel_3_noname.xlsx", "a.xlsx"}});
    chooseFolder(m_folder.path());
    m_messages.clear();
    control<QPushButton>("btnImport")->click();
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(control<QPlainTextEdit>("Logs")->toPlainText().contains(QStringLiteral("缺少公司名称!")));
}

// The folder tree opens at the start folder (later at the folder of the last run), every folder
// above it open; its rows stay where they are while other programs change the folders; a folder
// chosen by the keyboard is listed as one clicked; the chosen path shows, and 导入 says when the
// folder holds no workbook.
TEST_P(BatchImportFormTest, TheFolderTreeOpensAtTheFolderAndHoldsStillWhileTheUserAims)
{
    const QDir folder(m_folder.path());
    ASSERT_TRUE(folder.mkpath(QStringLiteral("1甲")) && folder.mkpath(QStringLiteral("2乙")));
    addWorkbooks({{"zp3_2_lirun.xlsx", "top.xlsx"}, {"zp3_1_zichan.xls", "1甲/a.xls"}});
    const QString first = folder.filePath(QStringLiteral("1甲"));
    const QString second = folder.filePath(QStringLiteral("2乙"));
    open(ImportLayout::ZP3);
    auto *tree = control<QTreeView>("STV");
    auto *path = control<QLabel>("lblFolder");
    EXPECT_EQ(m_form->chosenFolder(), folder.path());
    for (QModelIndex above = tree->currentIndex().parent(); above.isValid(); above = above.parent())
        EXPECT_TRUE(tree->isExpanded(above)) << above.data().toString().toStdString();
    EXPECT_EQ(path->text(), QStringLiteral("文件夹：") + folder.path());
    EXPECT_EQ(listed(), QStringList{"top.xlsx"});

    // Another program adds a folder beside it: no row moves under the mouse.
    const QModelIndex parent = tree->currentIndex().parent();
    const QStringList rows = rowsBelow(parent);
    const QRect shown = tree->visualRect(tree->currentIndex());
    QTemporaryDir neighbour(QFileInfo(folder.path()).absolutePath() + QStringLiteral("/0-beside-XXXXXX"));
    ASSERT_TRUE(neighbour.isValid());
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(rowsBelow(parent), rows);
    EXPECT_EQ(tree->visualRect(tree->currentIndex()), shown);

    // The keyboard: open the folder, go down to its first and second folder.
    tree->setFocus();
    pressKey(Qt::Key_Right);
    pressKey(Qt::Key_Down);
    EXPECT_EQ(m_form->chosenFolder(), first);
    EXPECT_EQ(path->text(), QStringLiteral("文件夹：") + first);
    EXPECT_EQ(listed(), QStringList{"a.xls"});
    pressKey(Qt::Key_Down);
    EXPECT_EQ(m_form->chosenFolder(), second);
    EXPECT_EQ(listed(), QStringList());
    control<QPushButton>("btnImport")->click();
    EXPECT_FALSE(m_form->imported());
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("文件夹%1中没有可导入的报表（.xls、.xlsx）。").arg(second));

    // A click chooses as well; the folder a run imported from is where the tree opens next.
    clickRow(tree->currentIndex().siblingAtRow(0));
    EXPECT_EQ(m_form->chosenFolder(), first);
    EXPECT_EQ(listed(), QStringList{"a.xls"});
    control<QPushButton>("btnImport")->click();
    EXPECT_TRUE(m_form->imported());
    m_form.reset();
    open(ImportLayout::ZP3);
    EXPECT_EQ(m_form->chosenFolder(), first);
    EXPECT_EQ(listed(), QStringList{"a.xls"});
}

// A failing workbook ends the run with its error, which the box and the log give with the workbooks
// imported and those not; the tree is usable again and the flag is set.
TEST_P(BatchImportFormTest, FailureIsSaidAndTheFormStaysUsable)
{
    addWorkbooks({{"zp3_2_lirun.xlsx", "a.xlsx"}, {"zp3_7_badperiod.xlsx", "b.xlsx"}, {"zp3_1_zichan.xls", "c.xlsx"}});
    open(ImportLayout::ZP3);
    chooseFolder(m_folder.path());
    control<QPushButton>("btnImport")->click();
    ASSERT_EQ(m_messages.count(), 1);
    const QString told = QStringLiteral("第2个文件“b.xlsx”没有导入：报表期间不正确：2012ab（%1）\n已导入的文件（1个）：a.xlsx\n"
                                        "没有导入的文件（2个）：b.xlsx、c.xlsx")
                             .arg(m_folder.filePath(QStringLiteral("b.xlsx")));
    EXPECT_EQ(m_messages.last().text, told);
    EXPECT_EQ(m_messages.last().icon, MsgIcon::Error);
    for (const QString &line : told.split(u'\n'))
        EXPECT_TRUE(control<QPlainTextEdit>("Logs")->toPlainText().contains(line)) << line.toStdString();
    EXPECT_TRUE(m_form->imported());
    EXPECT_TRUE(control<QTreeView>("STV")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("btnImport")->isEnabled());
    EXPECT_EQ(Count(QStringLiteral("select count(*) from corp where CorpName = ?"), {QStringLiteral("坏期间公司")}), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from corp where CorpName = ?"), {QStringLiteral("新华五金有限公司")}), 1);
}

// An .xls the system lets not be read (no process for its reader, the reader stopped at its time
// limit or killed) is not the workbook's fault: the closing box says which and why, not to check
// the format, and the other workbooks are imported.
TEST_P(BatchImportFormTest, AWorkbookTheSystemLetsNotBeReadIsNoFormatError)
{
    addWorkbooks({{"zp3_1_zichan.xls", "a.xls"}, {"zp3_2_lirun.xlsx", "b.xlsx"}});
    open(ImportLayout::ZP3);
    chooseFolder(m_folder.path());
    const QList<std::pair<int, QString>> cases{
        {0, QStringLiteral("系统无法启动读取程序（系统的进程数已达上限：Resource temporarily unavailable），文件没有读取")},
        {SIGALRM, QStringLiteral("读取超过了60秒的时间限制，已停止读取，文件没有读取")},
        {SIGKILL, QStringLiteral("读取程序被终止，文件没有读取")},
    };
    for (const auto &[signal, why] : cases) {
        SCOPED_TRACE(why.toStdString());
        m_messages.clear();
        {
            std::optional<RefusedProcesses> refused;
            std::optional<EndedProcesses> ended;
            if (signal == 0)
                refused.emplace(RefusedProcesses::What::Processes);
            else
                ended.emplace(signal);
            control<QPushButton>("btnImport")->click();
        }
        ASSERT_EQ(m_messages.count(), 1);
        EXPECT_EQ(m_messages.last().text.split(u'\n').mid(0, 4),
                  (QStringList{QStringLiteral("部分报表没有读取！"), QString(), QStringLiteral("以下文件没有读取，可稍后重新导入："),
                               QStringLiteral("a.xls：") + why}));
        EXPECT_FALSE(m_messages.last().text.contains(QStringLiteral("请检查报表格式"))) << m_messages.last().text.toStdString();
        EXPECT_TRUE(control<QPlainTextEdit>("Logs")->toPlainText().contains(
            QStringLiteral("无法读取表格文件：") + m_folder.filePath(QStringLiteral("a.xls")) + QStringLiteral("，") + why));
    }
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_zich")), 0);
    EXPECT_GT(Count(QStringLiteral("select count(*) from db_lirc")), 0);
}

TEST_P(BatchImportFormTest, HandOversOpenTheDialogsModally)
{
    RegisterBatchImportForms();
    for (const auto &[name, title] : {std::pair{"TBatImportFrm", "ZP3数据导入"}, std::pair{"TTarvelBatForm", "批量导入"}}) {
        SCOPED_TRACE(name);
        QString shown;
        QTimer::singleShot(0, [&shown] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            shown = dialog->windowTitle();
            EXPECT_EQ(dialog->parentWidget(), nullptr);
            dialog->findChild<QPushButton *>(QStringLiteral("SpeedButton1"))->click();
        });
        THandOverCall call;
        call.Changed = true;
        EXPECT_TRUE(RunHandOver(QString::fromLatin1(name), call));
        EXPECT_EQ(shown, QString::fromUtf8(title));
        EXPECT_FALSE(call.Changed) << "nothing imported";
        RegisterHandOver(QString::fromLatin1(name), {});
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchImportFormTest, ::testing::ValuesIn(testEngines()), EngineParamName());

class BatchImportRestartTest : public OnOwnServer<BatchImportFormTest> {};

// The server restarted while the dialog stood idle: the next run goes on over a new connection, as
// every other command does, and the restart is told once beside the run's own box.
TEST_P(BatchImportRestartTest, ARunAfterARestartGoesOnOverTheNewConnection)
{
    addWorkbooks({{"zp3_1_zichan.xls", "a.xls"}, {"zp3_2_lirun.xlsx", "b.xlsx"}});
    open(ImportLayout::ZP3);
    chooseFolder(m_folder.path());
    for (int restart = 0; restart < 4; ++restart) {
        SCOPED_TRACE(restart);
        m_server->stop();
        m_server->start();
        m_messages.clear();
        control<QPlainTextEdit>("Logs")->clear();
        control<QPushButton>("btnImport")->click();
        QApplication::processEvents();
        const QString log = control<QPlainTextEdit>("Logs")->toPlainText();
        QStringList texts;
        for (const auto &box : m_messages.records())
            texts << box.text;
        ASSERT_EQ(m_messages.count(), 2) << texts.join(u'\n').toStdString() << "\n" << log.toStdString();
        EXPECT_TRUE(texts[0].startsWith(QStringLiteral("与数据库服务器的连接已中断，现已重新连接。"))) << texts[0].toStdString();
        EXPECT_TRUE(texts[1].startsWith(QStringLiteral("数据导入完成！"))) << texts[1].toStdString();
        EXPECT_EQ(Count(QStringLiteral("select count(*) from corp")), 1);
        EXPECT_EQ(log.count(QStringLiteral("公司添加成功！")), restart == 0 ? 1 : 0) << log.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Server, BatchImportRestartTest, ::testing::Values(appserver::Engine::PostgreSQL), EngineParamName());
