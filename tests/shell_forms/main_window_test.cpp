/*
 * Tests the main window from construction to closing, for the most part against a real MainWindow
 * on a SQLite test database. The fixture rebuilds the program-wide state before a test body runs,
 * so a test changes the user, the setup file or the tree before the step that reads it:
 * construction or the first showing. Widgets are reached by object name, and a MessageRecorder
 * supplies the answers to questions and keeps what was asked. The two rule tests at the top need
 * neither a window nor a database.
 */
#include "forms_fixture.h"

#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "analysis/analysis_context.h"
#include "shell/forms/main_window.h"
#include "shell/forms/main_window_rules.h"
#include "shell/forms/office_settings.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using platform::MessageRecorder;
using platform::MsgButton;

TEST(MainWindowRules, SplitterKeepsTheNavigatorBetween168And200Or260)
{
    // Each pair is the position asked for and the width expected. 100 and 167 are raised to 168,
    // 168 to 200 stay as they are, and from 201 on the width jumps to 260, so 167/168 and 200/201
    // pin both edges.
    const int cases[][2] = {{100, 168}, {167, 168}, {168, 168}, {190, 190}, {200, 200}, {201, 260}, {400, 260}};
    for (const auto &c : cases)
        EXPECT_EQ(NavigatorWidthAfterMove(c[0]), c[1]) << c[0];
}

TEST(MainWindowRules, ClockShowsShortDateAndLongTimeWithoutZone)
{
    // One-digit values show the padding rules: 5 January becomes 1/5, while 7 seconds becomes 07.
    // The locale is passed in, so the expected text does not depend on the machine's own.
    const QDateTime t(QDate(2024, 1, 5), QTime(13, 45, 7));
    const QString text = ClockText(t, QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(text, QStringLiteral("2024/1/5 13:45:07"));
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db.start();
        InitProgramGlobals();
        // Office is emptied while the suite goes only into the setup file. A test that later finds
        // the suite in Office therefore knows that the window loaded it, and the saved suite keeps
        // the modal office dialog from stopping the constructor.
        Office = TOffice{};
        WriteOfficeSection(SetupFilePath, MicrosoftOfficeSuite());
        // Level "1" with manage status 1 is the combination that sees both the log entry and the
        // organisation entries. Tests about lesser rights change the fields before they construct
        // their window.
        CurUser() = FuserInf{};
        CurUser().Name = QStringLiteral("总掌柜");
        CurUser().Jibie = QStringLiteral("1");
        CurUser().ManageStatus = 1;
    }
    // CurUser is global and outlives the fixture, so it is emptied here to keep one test's user
    // out of the next.
    void TearDown() override { CurUser() = FuserInf{}; }

    // Fills the tree before the first showing, as the tree part does at creation.
    static void fillTree(MainWindow &w, const QList<int> &levels)
    {
        auto *tree = w.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        tree->clear();
        // Holds the newest item of each level on the current path, so last[level - 1] is the
        // parent. The first level must be 0, and a level may exceed the one before it by at most
        // 1, or the index runs past the end.
        QList<QTreeWidgetItem *> last;
        for (int level : levels) {
            auto *item = level == 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(last[level - 1]);
            item->setText(0, QStringLiteral("节点%1").arg(TreeNodeCount(tree)));
            // Cuts the path back to the parent. With {0, 1, 1} the second 1 shrinks the list from
            // two items to one, then takes the place of its sibling.
            last.resize(level);
            last.append(item);
        }
        tree->expandAll();
    }

    TestDatabase m_db{appserver::Engine::SQLite};
};

TEST_F(MainWindowTest, CreationShowsUserStartPageAndOfficeSettings)
{
    // Made before the window, so that a message during construction is caught as well; the check
    // at the end expects none.
    MessageRecorder recorder;
    MainWindow w;
    EXPECT_EQ(Form1, &w);
    EXPECT_FALSE(w.terminateRequested());
    EXPECT_EQ(w.statusPanelText(4), QStringLiteral("当前用户：总掌柜"));
    EXPECT_EQ(Office, MicrosoftOfficeSuite());

    const QString startPage = platform::homePath(QStringLiteral("html/main.htm"));
    EXPECT_TRUE(QFile::exists(startPage));
    const auto *browser = w.findChild<QTextBrowser *>(QStringLiteral("mainBrower"));
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(startPage));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("生成报告")));

    EXPECT_EQ(w.findChild<QComboBox *>(QStringLiteral("cj_cbbox"))->currentText(), QStringLiteral("年终"));
    // The window is never shown here, which would make isVisible() false for any child.
    // isVisibleTo asks whether the panel would appear along with the window.
    EXPECT_FALSE(w.findChild<QWidget *>(QStringLiteral("Panel2"))->isVisibleTo(&w));
    for (const char *name : {"MainMenu2", "ToolBar1", "CoolBar1", "CoolBar2", "PnlNavigator", "PnlUserManage",
                             "EditCorp", "FlatButton1", "Panel3", "Sjk_dbgrid", "pnl1", "Panel5", "StatusBar1",
                             "SpeedButton160", "SpeedButton5", "SpeedButton161", "SpeedButton9", "SpeedButton14"})
        EXPECT_NE(w.findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
    EXPECT_TRUE(recorder.isEmpty());
}

TEST_F(MainWindowTest, StartPageOfTheUserIsKept)
{
    const QString startPage = platform::homePath(QStringLiteral("html/main.htm"));
    QDir().mkpath(QFileInfo(startPage).absolutePath());
    QFile f(startPage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body>Eigene Seite</body></html>");
    // Closing flushes the page to disk before the constructor looks for it.
    f.close();
    MainWindow w;
    EXPECT_EQ(w.findChild<QTextBrowser *>(QStringLiteral("mainBrower"))->toPlainText(), QStringLiteral("Eigene Seite"));
}

TEST_F(MainWindowTest, ClosingAsksAndOnlyYesEndsTheServer)
{
    MessageRecorder recorder;
    MainWindow w;
    w.show();

    // The question is asked inside close(), so the answer has to be queued beforehand.
    recorder.queueAnswer(MsgButton::No);
    EXPECT_FALSE(w.close());
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("您确定要退出吗？"));
    EXPECT_EQ(recorder.last().caption, QStringLiteral("系统提示"));
    EXPECT_EQ(recorder.last().icon, platform::MsgIcon::Question);
    EXPECT_EQ(recorder.last().buttons, MsgButton::Yes | MsgButton::No);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(appserver::AppServer::isRunning());

    recorder.queueAnswer(MsgButton::Yes);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(recorder.count(), 2);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(appserver::AppServer::isRunning());
}

TEST_F(MainWindowTest, FirstShowingSelectsTheFirstCompanyOnlyWhenTheTreeHasOne)
{
    // The levels list the tree from top to bottom. The button is pressed when there are more than
    // two nodes and the second is on level 1: {0, 1} fails on the count, {0, 0, 0} on the level.
    struct Case {
        QList<int> levels;
        bool pressed;
    };
    const Case cases[] = {
        {{0, 1, 1}, true},    // organisation with two companies
        {{0, 1, 2}, true},
        {{0, 1}, false},      // exactly two nodes
        {{0}, false},
        {{0, 0, 0}, false},   // the second node is not on level 1
    };
    CurUser().Bianma = QStringLiteral("admin");   // 结论报告 needs the right of 顾问报告
    for (const Case &c : cases) {
        SCOPED_TRACE(c.levels.size());
        // The context is global; emptying it proves that the formats checked below were set by
        // this window and not by the case before.
        analysisContext() = TAnalysisContext{};
        MainWindow w;
        fillTree(w, c.levels);
        auto *button = w.findChild<QToolButton *>(QStringLiteral("SpeedButton1"));
        int pressed = 0;
        // Connected before show(), because the press happens during the first showing.
        QObject::connect(button, &QToolButton::clicked, [&pressed] { ++pressed; });
        w.show();
        auto *tree = w.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        EXPECT_EQ(button->isChecked(), c.pressed);
        EXPECT_EQ(pressed, c.pressed ? 1 : 0);
        if (c.pressed) {
            EXPECT_EQ(tree->currentItem(), TreeNodeAt(tree, 1));
        }
        EXPECT_TRUE(w.findChild<QWidget *>(QStringLiteral("Panel5"))->isVisible());
        EXPECT_EQ(analysisContext().FloatPattern, QStringLiteral("##,#0.00"));
        EXPECT_EQ(analysisContext().NumberFormat, QStringLiteral("%18.2f"));
    }
}

TEST_F(MainWindowTest, FirstShowingHidesEntriesTheUserMayNotUse)
{
    struct Case {
        const char *jibie;
        int manage;
        bool logVisible, orgVisible;
    };
    // The two rights are independent: level "1" shows the log entry N46, manage status 1 shows N52
    // and N98. A status of 2 hides them just as 0 does.
    const Case cases[] = {{"1", 1, true, true}, {"2", 1, false, true}, {"1", 0, true, false}, {"2", 2, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.jibie) + "/" + std::to_string(c.manage));
        CurUser().Jibie = QString::fromLatin1(c.jibie);
        CurUser().ManageStatus = c.manage;
        MainWindow w;
        QHash<QString, QAction *> actions;
        for (const char *name : {"N46", "N52", "N98", "N76"})
            actions.insert(QLatin1String(name), w.findChild<QAction *>(QLatin1String(name)));
        EXPECT_FALSE(actions["N76"]->isVisible());
        w.show();
        EXPECT_EQ(actions["N46"]->isVisible(), c.logVisible);
        EXPECT_EQ(actions["N52"]->isVisible(), c.orgVisible);
        EXPECT_EQ(actions["N98"]->isVisible(), c.orgVisible);
        EXPECT_TRUE(actions["N76"]->isVisible());
    }
}

TEST_F(MainWindowTest, ActivationSelectsTheFirstNodeWhenNoneIs)
{
    MainWindow w;
    w.show();
    fillTree(w, {0, 0});
    auto *tree = w.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    // The tree is filled after the first showing and its current item cleared, so a selection
    // found later can only come from activation.
    tree->setCurrentItem(nullptr);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    EXPECT_EQ(tree->currentItem(), nullptr);
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
}

TEST_F(MainWindowTest, SplitterMovedSnapsTheNavigatorWidth)
{
    MainWindow w;
    w.show();
    auto *splitter = w.findChild<QSplitter *>(QStringLiteral("Splitter1"));
    EXPECT_EQ(splitter->sizes().value(0), kNavigatorWidth);
    for (const auto &c : {std::pair{100, 168}, std::pair{190, 190}, std::pair{201, 260}}) {
        QList<int> sizes = splitter->sizes();
        // The neighbouring pane takes up the difference, so the total stays the same and setSizes
        // has no reason to scale the values.
        sizes[1] += sizes[0] - c.first;
        sizes[0] = c.first;
        splitter->setSizes(sizes);
        // setSizes does not emit splitterMoved, so the handler is called directly.
        w.Splitter1Moved();
        EXPECT_EQ(splitter->sizes().value(0), c.second) << c.first;
    }
}

TEST_F(MainWindowTest, ClockTicksIntoTheLastStatusPanel)
{
    MainWindow w;
    EXPECT_TRUE(w.statusPanelText(6).isEmpty());
    // The second may change around the tick, so the texts from just before and just after are both
    // accepted.
    const QString before = ClockText(QDateTime::currentDateTime());
    w.Timer1Timer();
    const QString after = ClockText(QDateTime::currentDateTime());
    EXPECT_TRUE(w.statusPanelText(6) == before || w.statusPanelText(6) == after) << w.statusPanelText(6).toStdString();
}

// With no suite in setup.scf the office dialog comes first; cancelling it ends the program.
TEST_F(MainWindowTest, NoOfficeSuiteAsksAndCancelEndsTheProgram)
{
    QFile::remove(SetupFilePath);
    QString shown;
    // The dialog blocks inside the constructor in its own event loop. A timer queued beforehand
    // fires in that loop and presses the cancel button, which lets the constructor return.
    QTimer::singleShot(0, [&shown] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        shown = dialog->windowTitle();
        dialog->findChild<QPushButton *>(QStringLiteral("btn2"))->click();
    });
    MainWindow w;
    EXPECT_EQ(shown, QStringLiteral("设置办公软件"));
    EXPECT_TRUE(w.terminateRequested());
    EXPECT_FALSE(QFile::exists(SetupFilePath));
}
