// Rights belong to commands: every path to a command (menu entry, tool button, tree pop-up entry,
// report-kind button and the report run after it) is refused without the command's right and
// works with it. Each path is used through its widget, as a person would.

#include "navigation_fixture.h"

#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "shell/forms/app_globals.h"

#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

namespace {

void clickButton(QAbstractButton *button)
{
    if (button->isVisible())
        clickAt(button, button->rect().center());
}

enum class Path { MenuEntry, PopupEntry, ToolButton };

} // namespace

class CommandRightsTest : public NavigationTest {
protected:
    // A fresh start for one case: every right but Withdrawn (none when empty, all for "*"), every
    // form and program recorded.
    void prepare(const QString &withdrawn = {})
    {
        resetState();
        m_calls.clear();
        m_started.clear();
        Tdm::ExecSQL(QStringLiteral("delete from UserRight where userid = ?"), {CurUser().Bianma});
        if (withdrawn != u"*")
            Tdm::ExecSQL(QStringLiteral("insert into UserRight (userid, rightid) select ?, id from \"right\" "
                                        "where ComponentName <> ?"),
                         {CurUser().Bianma, withdrawn.isEmpty() ? QStringLiteral("-") : withdrawn});
        SetProgramLocator([](const QString &name) -> QString { return QStringLiteral("/opt/morvex/") + name; });
        SetProgramStarter([this](const QString &path, const QStringList &) {
            m_started << path;
            return true;
        });
        for (const char *name : {"NewCompany", "ChangeCompany", "DeleteCompany", "ExportCompanyList", "TForm_wirteto",
                                 "TCalculateFrm", "TForm1.data", "TForm1.mmclick"})
            record(QString::fromLatin1(name));
    }

    // Uses the path named Name of the kind given.
    static void use(MainWindow &w, Path kind, const char *name)
    {
        switch (kind) {
        case Path::MenuEntry:
            clickMenuEntry(w.findChild<QMenuBar *>(QStringLiteral("MainMenu2"))->findChild<QAction *>(QLatin1String(name)));
            break;
        case Path::PopupEntry:
            clickMenuEntry(w.findChild<QMenu *>(QStringLiteral("PopupMenu4"))->findChild<QAction *>(QLatin1String(name)));
            break;
        case Path::ToolButton:
            clickButton(w.findChild<QAbstractButton *>(QLatin1String(name)));
            break;
        }
    }

    QStringList m_started;
};

TEST_P(CommandRightsTest, EveryPathOfACommandFollowsItsRight)
{
    struct Case {
        const char *command;   // the right withdrawn
        Path kind;
        const char *path;
        std::function<int(MainWindow &)> done;   // how often the command did its work
    };
    const auto handedTo = [this](const char *form) {
        return [this, form](MainWindow &) { return int(m_calls[QString::fromLatin1(form)].size()); };
    };
    const auto importStarted = [this](MainWindow &) { return int(m_started.size()); };
    const auto statementView = [](MainWindow &w) { return w.statementViewShowing() ? 1 : 0; };
    const Case cases[] = {
        {"N95", Path::MenuEntry, "N95", handedTo("NewCompany")},
        {"N95", Path::PopupEntry, "N17", handedTo("NewCompany")},
        {"N95", Path::ToolButton, "SpeedButton5", handedTo("NewCompany")},
        {"N97", Path::MenuEntry, "N97", handedTo("ChangeCompany")},
        {"N97", Path::PopupEntry, "N70", handedTo("ChangeCompany")},
        {"N99", Path::MenuEntry, "N99", handedTo("DeleteCompany")},
        {"N99", Path::PopupEntry, "N21", handedTo("DeleteCompany")},
        {"mnuCompany", Path::MenuEntry, "N95", handedTo("NewCompany")},
        {"mnuCompany", Path::PopupEntry, "N17", handedTo("NewCompany")},
        {"mnuCompany", Path::ToolButton, "SpeedButton5", handedTo("NewCompany")},
        {"mnuCompany", Path::PopupEntry, "N98", handedTo("ExportCompanyList")},
        {"mnuImportData", Path::MenuEntry, "mnuImportData", importStarted},
        {"mnuImportData", Path::ToolButton, "SpeedButton160", importStarted},
        {"mnuData", Path::ToolButton, "SpeedButton160", importStarted},
        {"mnuWriteData", Path::MenuEntry, "mnuWriteData", handedTo("TForm_wirteto")},
        {"mnuWriteData", Path::ToolButton, "SpeedButton161", handedTo("TForm_wirteto")},
        {"mnuWriteData", Path::PopupEntry, "N76", handedTo("TCalculateFrm")},
        {"mnuData", Path::ToolButton, "SpeedButton161", handedTo("TForm_wirteto")},
        {"N66", Path::MenuEntry, "N66", statementView},
        {"N66", Path::ToolButton, "SpeedButton9", statementView},
        // 转换 is 数据查看 reached another way.
        {"N66", Path::MenuEntry, "N79", statementView},
        {"mnuData", Path::MenuEntry, "N79", statementView},
        {"*", Path::MenuEntry, "N79", statementView},
    };
    for (const Case &c : cases) {
        for (const bool held : {true, false}) {
            SCOPED_TRACE(std::string(c.command) + " / " + c.path + (held ? " held" : " withdrawn"));
            prepare(held ? QString() : QString::fromLatin1(c.command));
            platform::MessageRecorder messages;
            MainWindow w;
            w.show();
            clickNode(w, QStringLiteral("华东甲"));   // the user's own company
            use(w, c.kind, c.path);
            EXPECT_EQ(c.done(w), held ? 1 : 0);
            EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
        }
    }
}

// 导入数据 hands DevUz, with the company, whether the user may see the stored figures (数据查看), so
// that its questions tell one who may not nothing of them.
TEST_P(CommandRightsTest, ImportTellsDevUzWhetherTheUserMayViewTheFigures)
{
    for (const bool viewHeld : {true, false}) {
        SCOPED_TRACE(viewHeld ? "数据查看 held" : "数据查看 withdrawn");
        prepare(viewHeld ? QString() : QStringLiteral("N66"));
        MainWindow w;
        w.show();
        clickNode(w, QStringLiteral("华东甲"));
        use(w, Path::MenuEntry, "mnuImportData");
        ASSERT_EQ(m_started.size(), 1);
        EXPECT_EQ(platform::IniFile(SetupFilePath).readString(QStringLiteral("devuz"), QStringLiteral("view")),
                  viewHeld ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

// A report-kind button, and its menu entry, choose the report that 分析预览 then runs; without the
// right neither chooses it and no run of that kind follows.
TEST_P(CommandRightsTest, ReportKindsFollowTheirEntries)
{
    struct Case {
        const char *command;
        const char *button;
        const char *entry;   // none for 结论报告, which only the tool bar offers
    };
    const Case cases[] = {
        {"mnuAdvisoryReport", "SpeedButton1", nullptr},
        {"mnuRptManagement", "btnGuanLi", "mnuRptManagement"},
        {"mnuRptFinancialPosition", "BtnCaiWuZhuangKuang", "mnuRptFinancialPosition"},
        {"mnuRptFourAbilities", "btnCaiWuZhiBiao", "mnuRptFourAbilities"},
        {"mnuRptOperatingResults", "btnJingYingCG", "mnuRptOperatingResults"},
        {"mnuRptOperatingRisk", "btnJingYingFX", "mnuRptOperatingRisk"},
        {"mnuRptCashFlow", "btnXianJinLL", "mnuRptCashFlow"},
        {"mnuRptFreeCombination", "btnZiDingY", "mnuRptFreeCombination"},
        {"mnuRptDiagnosis", "btnWenTiZhenDuan", "mnuRptDiagnosis"},
        {"mnuDiagnosis", "btnWenTiZhenDuan", "mnuRptDiagnosis"},
        {"N129", "SpeedButton14", "N129"},
        {"mnuAdvisoryReport", "btnGuanLi", "mnuRptManagement"},
    };
    for (const Case &c : cases) {
        for (const Path kind : {Path::ToolButton, Path::MenuEntry}) {
            if (kind == Path::MenuEntry && !c.entry)
                continue;
            for (const bool held : {true, false}) {
                SCOPED_TRACE(std::string(c.command) + " / " + (kind == Path::MenuEntry ? c.entry : c.button)
                             + (held ? " held" : " withdrawn"));
                prepare(held ? QString() : QString::fromLatin1(c.command));
                QStringList runs;   // the kind that is down when the report runs
                RegisterHandOver(QStringLiteral("TForm1.BitBtn2Click"), [&runs](THandOverCall &call) {
                    QToolButton *down = qobject_cast<MainWindow *>(call.Owner)->downReportKindButton();
                    runs << (down ? down->objectName() : QString());
                });
                MainWindow w;
                platform::MessageRecorder messages;
                w.show();
                clickNode(w, QStringLiteral("华东甲"));
                // The first showing may have chosen 结论报告, and pressing it again keeps it: let it go
                // so that only the path under test chooses a kind.
                if (QToolButton *down = w.downReportKindButton())
                    down->setChecked(false);
                ASSERT_EQ(w.downReportKindButton(), nullptr);
                use(w, kind, kind == Path::MenuEntry ? c.entry : c.button);
                auto *preview = w.findChild<QPushButton *>(QStringLiteral("BitBtn8"));
                clickButton(preview);
                EXPECT_EQ(w.findChild<QToolButton *>(QLatin1String(c.button))->isChecked(), held);
                EXPECT_EQ(runs.count(QLatin1String(c.button)), held ? 1 : 0);
                EXPECT_TRUE(messages.isEmpty());
            }
        }
    }
}

// In the batch editions 写入数据 opens the batch importer, not the entry form of 数据写入, and still
// goes with the right of 数据写入, whether or not the entry form is there.
TEST_P(CommandRightsTest, TheBatchImporterBehindTheWriteButtonFollowsTheWriteRight)
{
    const QStringList editions{QStringLiteral("zp3"), QStringLiteral("Bank")};
    const QStringList importers{QStringLiteral("TBatImportFrm"), QStringLiteral("TTarvelBatForm")};
    for (qsizetype i = 0; i < editions.size(); ++i) {
        for (const bool held : {true, false}) {
            SCOPED_TRACE(editions[i].toStdString() + (held ? " held" : " withdrawn"));
            platform::IniFile(SetupFilePath).writeString(QStringLiteral("edition"), QStringLiteral("import"), editions[i]);
            InitProgramGlobals();
            prepare(held ? QString() : QStringLiteral("mnuWriteData"));
            RegisterHandOver(QStringLiteral("TForm_wirteto"), {});
            QList<THandOverCall> &imports = record(importers[i]);
            MainWindow w;
            w.show();
            clickButton(w.findChild<QToolButton *>(QStringLiteral("SpeedButton161")));
            EXPECT_EQ(imports.size(), held ? 1 : 0);
        }
    }
    platform::IniFile(SetupFilePath).writeString(QStringLiteral("edition"), QStringLiteral("import"), QString());
    InitProgramGlobals();
}

// 明细分析 and its entries are open to every user: the topic buttons stay usable without any
// right, and their report runs, while every path of a command held by rights is disabled. The
// navigator's list, which no right disables, refuses at the double-click with the usual message.
TEST_P(CommandRightsTest, WithoutAnyRightOnlyTheOpenCommandsWork)
{
    prepare();
    Tdm::ExecSQL(QStringLiteral("delete from UserRight where userid = ?"), {CurUser().Bianma});
    int runs = 0;
    RegisterHandOver(QStringLiteral("TForm1.BitBtn2Click"), [&runs](THandOverCall &) { ++runs; });
    RegisterHandOver(QStringLiteral("TForm23"), [](THandOverCall &) { ADD_FAILURE() << "validation opened"; });
    MainWindow w;
    w.show();
    clickNode(w, QStringLiteral("华东甲"));
    for (const char *name : {"SpeedButton160", "SpeedButton5", "SpeedButton161", "SpeedButton9", "SpeedButton1",
                             "btnWenTiZhenDuan", "btnGuanLi", "btnZiDingY", "SpeedButton14"})
        EXPECT_FALSE(w.findChild<QAbstractButton *>(QLatin1String(name))->isEnabled()) << name;
    for (const char *name : {"N17", "N70", "N21", "N98", "N76"})
        EXPECT_FALSE(entry(w, name)->isEnabled()) << name;

    platform::MessageRecorder messages;
    w.navigatorSectionClicked(w.findChild<QWidget *>(QStringLiteral("PnlReportManage")));
    QApplication::processEvents();
    auto *list = w.findChild<QListWidget *>(QStringLiteral("LstDetail"));
    for (const auto &[row, text] : {std::pair{1, "您没有数据写入权限。"}, {2, "您没有数据验证权限。"}, {0, "您没有导入数据权限。"}}) {
        messages.clear();
        const QPoint at = list->visualItemRect(list->item(row)).center();
        clickAt(list->viewport(), at);
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at), QPointF(list->viewport()->mapToGlobal(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &twice);
        ASSERT_EQ(messages.count(), 1) << row;
        EXPECT_EQ(messages.last().text, QString::fromUtf8(text));
        EXPECT_EQ(messages.last().caption, QStringLiteral("系统提示"));
        EXPECT_EQ(messages.last().icon, platform::MsgIcon::Error);
    }
    EXPECT_TRUE(m_calls[QStringLiteral("TForm_wirteto")].isEmpty());
    EXPECT_TRUE(m_started.isEmpty());

    auto *cost = w.findChild<QToolButton *>(QStringLiteral("fcShapeBtn2"));   // 成本分析
    ASSERT_TRUE(cost->isEnabled());
    clickButton(cost);
    EXPECT_TRUE(cost->isChecked());
    clickButton(w.findChild<QPushButton *>(QStringLiteral("BitBtn8")));
    EXPECT_EQ(runs, 1);
}

// 数据修改 enters the statement view, which shows every figure: without 数据查看 it is refused on
// the menu and in the navigator alike, with the usual message, and no figure is shown.
TEST_P(CommandRightsTest, ChangingDataShowsTheStatementsOnlyWithTheRightToView)
{
    for (const bool viewHeld : {true, false}) {
        for (const bool navigator : {false, true}) {
            SCOPED_TRACE(std::string(viewHeld ? "数据查看 held" : "数据查看 withdrawn") + (navigator ? ", navigator" : ", menu"));
            prepare(viewHeld ? QString() : QStringLiteral("N66"));
            platform::MessageRecorder messages;
            MainWindow w;
            w.show();
            clickNode(w, QStringLiteral("华东甲"));
            ASSERT_TRUE(entry(w, "N64")->isEnabled());
            if (navigator) {
                w.navigatorSectionClicked(w.findChild<QWidget *>(QStringLiteral("PnlReportManage")));
                QApplication::processEvents();
                auto *list = w.findChild<QListWidget *>(QStringLiteral("LstDetail"));
                ASSERT_EQ(list->item(3)->text(), QStringLiteral("数据修改"));
                const QPoint at = list->visualItemRect(list->item(3)).center();
                clickAt(list->viewport(), at);
                QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at), QPointF(list->viewport()->mapToGlobal(at)),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(list->viewport(), &twice);
            } else {
                use(w, Path::MenuEntry, "N64");
            }
            EXPECT_EQ(w.statementViewShowing(), viewHeld);
            if (viewHeld) {
                EXPECT_TRUE(messages.isEmpty()) << messages.last().text.toStdString();
                continue;
            }
            ASSERT_EQ(messages.count(), 1);
            EXPECT_EQ(messages.last().text, QStringLiteral("您没有数据查看权限。"));
            EXPECT_EQ(messages.last().caption, QStringLiteral("系统提示"));
            EXPECT_EQ(messages.last().icon, platform::MsgIcon::Error);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CommandRightsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
