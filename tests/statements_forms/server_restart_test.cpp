// The main window over a database server that is stopped and started under it, as a routine
// restart does. Each box that closes activates the window again, and the window reads the server
// when it is activated: no box may bring itself back, and the window works again once the server
// is back.

#include "main_window_fixture.h"
#include "own_server_fixture.h"

#include "shell/forms/check_list.h"

#include <algorithm>

class MainWindowServerRestartTest : public OnOwnServer<MainWindowStatementsTest> {
protected:
    // What a closing box does to the window below it: the window is activated again. A notice
    // comes once the work is done.
    static void reactivate(MainWindow &w)
    {
        QApplication::setActiveWindow(&w);
        QEvent activation(QEvent::ActivationChange);
        QApplication::sendEvent(&w, &activation);
        QApplication::processEvents();
    }
    static QStringList sortedYears(MainWindow &w)
    {
        QStringList years = listedYears(w);
        years.sort();
        return years;
    }
    // A year of the income statement, written by another program while the window's connection
    // stands.
    void addYearElsewhere(const QString &Year)
    {
        AdminExec(m_server->settings(m_db->settings().database),
                  QStringLiteral("insert into db_lir (fd_comcode, fd_date, fd_code, fd_name, fd_flag) values (?, ?, ?, ?, '1')"),
                  {kCorp, Year, QStringLiteral("501001"), QStringLiteral("营业收入")});
    }
};

TEST_P(MainWindowServerRestartTest, NoBoxBringsItselfBackAndTheWindowWorksOnceTheServerIsBack)
{
    insertRow(QStringLiteral("db_lir"), kCorp, QStringLiteral("2010"), QStringLiteral("501001"), QStringLiteral("营业收入"),
              QStringLiteral("1"));
    MainWindow w;
    w.show();
    clickNode(w, QStringLiteral("华东甲"));
    entry(w, "N66")->trigger();
    ASSERT_EQ(listedYears(w), QStringList{QStringLiteral("2010")});
    m_messages.clear();

    // Restarted while the window stood idle: its next activation reads over a new connection, and
    // the restart is told once.
    m_server->stop();
    m_server->start();
    addYearElsewhere(QStringLiteral("2011"));
    reactivate(w);
    EXPECT_EQ(sortedYears(w), (QStringList{QStringLiteral("2010"), QStringLiteral("2011")}));
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Information);
    EXPECT_TRUE(m_messages.last().text.startsWith(QStringLiteral("与数据库服务器的连接已中断，现已重新连接。")))
        << m_messages.last().text.toStdString();
    reactivate(w);
    EXPECT_EQ(m_messages.count(), 1);

    // Stopped: the activation says so once; the activations the closing boxes bring stay quiet.
    m_server->stop();
    for (int closedBoxes = 0; closedBoxes < 5; ++closedBoxes)
        reactivate(w);
    ASSERT_EQ(m_messages.count(), 2);
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Error);
    EXPECT_TRUE(m_messages.last().text.startsWith(
        QStringLiteral("与数据库服务器的连接已中断，重新连接没有成功：数据库服务器没有运行，或者主机、端口不对（")))
        << m_messages.last().text.toStdString();
    // A command of the user while the server is down: one box of its own.
    choose(control<QComboBox>(w, "ComboBox1"), QStringLiteral("资产负债表"));
    reactivate(w);
    EXPECT_EQ(m_messages.count(), 3);

    // Started again: the next command works, and nothing more is said.
    m_server->start();
    choose(control<QComboBox>(w, "ComboBox1"), QStringLiteral("利润表"));
    EXPECT_EQ(sortedYears(w), (QStringList{QStringLiteral("2010"), QStringLiteral("2011")}));
    reactivate(w);
    EXPECT_EQ(m_messages.count(), 3);

    // Stopped under a command: its box is the only word, also when the window's activation after
    // that box meets the stopped server too.
    m_server->stop();
    choose(control<QComboBox>(w, "ComboBox1"), QStringLiteral("资产负债表"));
    ASSERT_EQ(m_messages.count(), 4);
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Error);
    reactivate(w);
    EXPECT_EQ(m_messages.count(), 4);
    m_server->start();
}

// The box that closed told something else (a warning of the report panel): the first failure of
// the window's activation after it is shown, once.
TEST_P(MainWindowServerRestartTest, AFirstFailureRightAfterAnUnrelatedBoxIsShown)
{
    MainWindow w;
    w.show();
    clickNode(w, QStringLiteral("华东甲"));
    reactivate(w);
    m_messages.clear();

    m_server->stop();
    w.ck_buttonClick(); // no analysis period yet
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("请先选择比较年份！"));
    reactivate(w);
    ASSERT_EQ(m_messages.count(), 2);
    EXPECT_EQ(m_messages.last().icon, platform::MsgIcon::Error);
    EXPECT_TRUE(m_messages.last().text.startsWith(QStringLiteral("与数据库服务器的连接已中断，重新连接没有成功：")))
        << m_messages.last().text.toStdString();
    reactivate(w);
    EXPECT_EQ(m_messages.count(), 2);
}

// A company chosen while the server is down: one box, and the tree, the current company, the
// status bar and the year lists all stay on the company the window had; once the server is back a
// click on any company works.
TEST_P(MainWindowServerRestartTest, AChangeOfCompanyThatFailsLeavesTheWindowOnTheCompanyItHad)
{
    const QString other = QStringLiteral("000007"); // 上海乙, created by the same user
    for (const auto &[company, years] : {std::pair{kCorp, QStringList{QStringLiteral("2009"), QStringLiteral("2010")}},
                                         {other, QStringList{QStringLiteral("2011"), QStringLiteral("2012")}}})
        for (const QString &year : years)
            insertRow(QStringLiteral("db_lir"), company, year, QStringLiteral("501001"), QStringLiteral("营业收入"),
                      QStringLiteral("1"));
    MainWindow w;
    w.show();
    const auto onCompany = [&w](const QString &name, const QString &code, const QStringList &years) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_NE(tree(w)->currentItem(), nullptr);
        EXPECT_EQ(tree(w)->currentItem()->text(0), name);
        ASSERT_EQ(tree(w)->selectedItems().size(), 1);
        EXPECT_EQ(tree(w)->selectedItems().first()->text(0), name);
        ASSERT_NE(CurGroupCom(), nullptr);
        EXPECT_EQ(CurGroupCom()->Name, name);
        EXPECT_EQ(CurGroupCom()->Code, code);
        EXPECT_EQ(analysisContext().CurCorpCode, code);
        EXPECT_EQ(analysisContext().CurCorpName, name);
        EXPECT_EQ(w.statusPanelText(0), QStringLiteral("当前公司<%1>，创建人<张三>").arg(name));
        QStringList reportYears;
        for (const QString &year : years)
            reportYears << year + u'年';
        EXPECT_EQ(ListTexts(control<QListWidget>(w, "cybox")), reportYears);
        EXPECT_EQ(w.reportYearText(), reportYears.last());
        EXPECT_EQ(w.analysisPeriodEntry(), reportYears.last());
    };
    const auto errorBoxes = [this] {
        return std::count_if(m_messages.records().cbegin(), m_messages.records().cend(),
                             [](const auto &r) { return r.icon == platform::MsgIcon::Error; });
    };
    clickNode(w, QStringLiteral("华东甲"));
    entry(w, "N66")->trigger(); // the statement view, whose years follow the company too
    onCompany(QStringLiteral("华东甲"), kCorp, {QStringLiteral("2009"), QStringLiteral("2010")});
    EXPECT_EQ(sortedYears(w), (QStringList{QStringLiteral("2009"), QStringLiteral("2010")}));
    m_messages.clear();

    m_server->stop();
    clickNode(w, QStringLiteral("上海乙"));
    reactivate(w);
    EXPECT_EQ(errorBoxes(), 1);
    onCompany(QStringLiteral("华东甲"), kCorp, {QStringLiteral("2009"), QStringLiteral("2010")});
    EXPECT_EQ(sortedYears(w), (QStringList{QStringLiteral("2009"), QStringLiteral("2010")}));

    m_server->start();
    clickNode(w, QStringLiteral("上海乙"));
    reactivate(w);
    onCompany(QStringLiteral("上海乙"), other, {QStringLiteral("2011"), QStringLiteral("2012")});
    EXPECT_EQ(sortedYears(w), (QStringList{QStringLiteral("2011"), QStringLiteral("2012")}));
    clickNode(w, QStringLiteral("华东甲"));
    onCompany(QStringLiteral("华东甲"), kCorp, {QStringLiteral("2009"), QStringLiteral("2010")});
    EXPECT_EQ(sortedYears(w), (QStringList{QStringLiteral("2009"), QStringLiteral("2010")}));
    EXPECT_EQ(errorBoxes(), 1);
}

INSTANTIATE_TEST_SUITE_P(Server, MainWindowServerRestartTest, ::testing::Values(appserver::Engine::PostgreSQL),
                         EngineParamName());
