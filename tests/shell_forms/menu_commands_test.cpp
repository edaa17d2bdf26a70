/*
 * Tests what the main window's menu entries and tool buttons do when triggered: which company and
 * rights they demand, how they refuse and what they pass on. Forms are replaced by record(), which
 * keeps the THandOverCall of each opening and can run a callback that plays the form's part.
 * Outside programs go through a locator and a starter that read and fill the fixture's members. A
 * typical test logs in, shows a window, clicks a tree node, clears the recorder, triggers the
 * command and compares messages, calls, log rows and files. Two tests without a window cover the
 * calculator's locale and its choice.
 */
#include "navigation_fixture.h"

#include "shell/connection_config.h"
#include "shell/forms/app_globals.h"
#include "shell/forms/connection_form.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "analysis/statement_snapshot.h"
#include "write_limit.h"
#include "platform/system_errors.h"

#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <cerrno>

using platform::MessageRecorder;
using platform::MsgButton;
using platform::MsgIcon;

namespace {

// One request to start a program, with the path the locator returned rather than the name that was
// looked up.
struct Started {
    QString program;
    QStringList arguments;
};

class MenuCommandsTest : public NavigationTest {
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        // A name missing from m_present yields an empty path, which counts as not installed. The
        // map is read at the time of the call, so a test can install a program halfway through by
        // inserting it.
        SetProgramLocator([this](const QString &name) { return m_present.value(name); });
        // Reports success without launching anything. A test of a failing start puts its own
        // starter in place of this one.
        SetProgramStarter([this](const QString &path, const QStringList &args) {
            m_started << Started{path, args};
            return true;
        });
    }

    QHash<QString, QString> m_present;   // program name -> path
    // Grows over the whole test in the order of the starts, so later checks use the next index
    // instead of expecting an empty list.
    QList<Started> m_started;
};

// The calculator speaks Chinese: under a locale that is not Chinese (where gettext would ignore
// LANGUAGE) it gets zh_CN.UTF-8, or C.UTF-8 where that is not installed (a missing locale falls
// back to "C", which would show English); a Chinese locale of the user's stays when installed.
TEST(OutsidePrograms, TheCalculatorRunsInAChineseLocale)
{
    // The first three columns are the environment given, the last two the values expected. The
    // first variable set among LC_ALL, LC_MESSAGES and LANG decides: with LC_ALL en_US.UTF-8 over
    // LANG zh_CN.UTF-8 the locale does not count as Chinese and both are overwritten, while
    // LC_MESSAGES zh_CN.GB18030 over LANG en_US.UTF-8 does count and LANG stays.
    const struct {
        const char *lcAll, *lcMessages, *lang;
        bool zhInstalled;
        const char *expectLcAll, *expectLang;
    } cases[] = {
        {"", "", "C.UTF-8", true, "zh_CN.UTF-8", "zh_CN.UTF-8"},
        {"", "", "", true, "zh_CN.UTF-8", "zh_CN.UTF-8"},
        {"en_US.UTF-8", "", "zh_CN.UTF-8", true, "zh_CN.UTF-8", "zh_CN.UTF-8"},   // LC_ALL decides
        {"", "", "zh_TW.UTF-8", true, "", "zh_TW.UTF-8"},
        {"", "zh_CN.GB18030", "en_US.UTF-8", true, "", "en_US.UTF-8"},
        {"zh_CN.UTF-8", "", "de_DE.UTF-8", true, "zh_CN.UTF-8", "de_DE.UTF-8"},
        // No Chinese locale on the machine.
        {"", "", "C.UTF-8", false, "C.UTF-8", "C.UTF-8"},
        {"", "", "en_US.UTF-8", false, "C.UTF-8", "C.UTF-8"},
        {"zh_CN.UTF-8", "", "", false, "C.UTF-8", "C.UTF-8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.lcAll) + "|" + c.lcMessages + "|" + c.lang + (c.zhInstalled ? "" : " without zh"));
        QProcessEnvironment given;
        given.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin"));
        // A variable whose column is empty is left out of the environment altogether, as on a
        // machine where it was never set.
        for (const auto &[name, value] : {std::pair{"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}})
            if (*value)
                given.insert(QLatin1String(name), QLatin1String(value));
        // Plays the machine's list of locales. Without Chinese ones it refuses any name that
        // starts with zh, the user's own included, which is why zh_CN.UTF-8 in LC_ALL turns into
        // C.UTF-8 in the last row.
        const auto installed = [&c](const QString &Locale) { return c.zhInstalled || !Locale.startsWith(u"zh"); };
        const QProcessEnvironment e = ChineseLocaleEnvironment(given, installed);
        EXPECT_EQ(e.value(QStringLiteral("LC_ALL")), QLatin1String(c.expectLcAll));
        EXPECT_EQ(e.value(QStringLiteral("LANG")), QLatin1String(c.expectLang));
        EXPECT_EQ(e.value(QStringLiteral("LANGUAGE")), QStringLiteral("zh_CN:zh"));
        // The environment is amended, not built anew: losing PATH would leave the started program
        // without its search path.
        EXPECT_EQ(e.value(QStringLiteral("PATH")), QStringLiteral("/usr/bin"));
    }
}

// Only a calculator with Chinese texts is taken, in the order preferred; xcalc, which has none, never.
TEST(OutsidePrograms, OnlyACalculatorThatSpeaksChineseIsTaken)
{
    QTemporaryDir locales;
    // An empty .mo file is enough, since this test depends on the catalogue's presence and not on
    // its texts. ASSERT_TRUE returns from the lambda alone, which therefore has to return void.
    const auto catalogue = [&locales](const char *Name) {
        QDir().mkpath(locales.filePath(QStringLiteral("zh_CN/LC_MESSAGES")));
        QFile f(locales.filePath(QStringLiteral("zh_CN/LC_MESSAGES/%1.mo").arg(QLatin1String(Name))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    QStringList present;
    // Captures the list by reference, so programs added to it below are found by the next call.
    const auto find = [&present](const QString &Program) {
        return present.contains(Program) ? QStringLiteral("/usr/bin/") + Program : QString();
    };
    present = {QStringLiteral("xcalc")};
    EXPECT_EQ(LocateChineseCalculator(find, locales.path()), QString());
    present << QStringLiteral("kcalc") << QStringLiteral("galculator");
    EXPECT_EQ(LocateChineseCalculator(find, locales.path()), QString()) << "no Chinese catalogue installed";
    catalogue("galculator");
    EXPECT_EQ(LocateChineseCalculator(find, locales.path()), QStringLiteral("/usr/bin/galculator"));
    // Both programs were already present; the new catalogue alone moves the answer from galculator
    // to kcalc. The preference thus comes from the program's own order, not from which catalogue
    // arrived first.
    catalogue("kcalc");
    EXPECT_EQ(LocateChineseCalculator(find, locales.path()), QStringLiteral("/usr/bin/kcalc"));
    for (const TChineseCalculator &c : ChineseCalculators())
        EXPECT_NE(c.Program, QStringLiteral("xcalc"));
}

TEST_P(MenuCommandsTest, ImportHandsTheCreatorsCompanyToDevUz)
{
    login("1", 0, 1, 1, 7);   // a manager, and the creator of 华东甲
    MessageRecorder recorder;
    MainWindow w;
    w.show();
    auto *button = w.findChild<QToolButton *>(QStringLiteral("SpeedButton160"));
    // Opens the file anew on each call, so it reports what is on disk after the command and not a
    // value read earlier.
    const auto devuzId = [] {
        return platform::IniFile(SetupFilePath).readString(QStringLiteral("devuz"), QStringLiteral("devuz"));
    };
    const auto logRows = [] {
        return Tdm::OpenSQL(QStringLiteral("select count(*) from t_log where loginfo = ? and logtype = ?"),
                            {QStringLiteral("普通报表导入数据"), QStringLiteral("4")})
            .asInteger(0, 0);
    };

    clickNode(w, QStringLiteral("华东分行"));
    // Drops whatever the showing and the click may have reported, so that the single message
    // counted below belongs to the command.
    recorder.clear();
    button->click();
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("请选择要导入数据的公司！"));

    // Another user's company is refused even to a manager.
    clickNode(w, QStringLiteral("上海甲"));
    recorder.clear();
    // The same command is reached through the menu here and through the tool button in the other
    // steps, so both ways are covered.
    entry(w, "mnuImportData")->trigger();
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("您无权操作他人数据。"));
    EXPECT_EQ(recorder.last().caption, QStringLiteral("导入数据"));
    EXPECT_EQ(recorder.last().icon, MsgIcon::Error);

    // Without the import program nothing is written.
    clickNode(w, QStringLiteral("华东甲"));
    recorder.clear();
    // The user created this company, so the checks on company and creator pass and the missing
    // program is what stops the command.
    button->click();
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().caption, QStringLiteral("导入数据"));
    EXPECT_TRUE(devuzId().isEmpty());
    EXPECT_TRUE(m_started.isEmpty());
    EXPECT_EQ(logRows(), 0);

    // setup.scf cannot be written (a full disk): DevUz would open the company handed over before.
    m_present.insert(QStringLiteral("DevUz"), QStringLiteral("/opt/morvex/DevUz"));
    // The 999 marks an earlier hand-over. It must still be readable after the failed write, which
    // shows that the failure left the old file whole.
    platform::IniFile(SetupFilePath).writeString(QStringLiteral("devuz"), QStringLiteral("devuz"), QStringLiteral("999"));
    {
        // The limit holds for this block only; the retry further down needs to write again.
        // Exceeding it gives EFBIG, hence that reason in the expected message.
        WriteLimit fullDisk(8);
        recorder.clear();
        button->click();
    }
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().caption, QStringLiteral("导入数据"));
    EXPECT_EQ(recorder.last().icon, MsgIcon::Error);
    EXPECT_EQ(recorder.last().text, QStringLiteral("无法保存文件：") + SetupFilePath + QStringLiteral("（")
                                        + platform::FileErrorReason(EFBIG)
                                        + QStringLiteral("），无法把公司交给数据导入程序，数据导入程序没有启动。"));
    EXPECT_TRUE(m_started.isEmpty());
    EXPECT_EQ(devuzId(), QStringLiteral("999"));
    EXPECT_EQ(logRows(), 0);

    recorder.clear();
    button->click();
    EXPECT_TRUE(recorder.isEmpty());
    // The company travels two ways: its database id goes into setup.scf, while its code, 000004,
    // is the program's argument. The log row is written only for this attempt, the one that
    // started the program.
    EXPECT_EQ(devuzId(), QString::number(m_companies.ids.value("华东甲")));
    ASSERT_EQ(m_started.size(), 1);
    EXPECT_EQ(m_started[0].program, QStringLiteral("/opt/morvex/DevUz"));
    EXPECT_EQ(m_started[0].arguments, QStringList{"000004"});
    EXPECT_EQ(logRows(), 1);
    EXPECT_TRUE(w.findChild<QWidget *>(QStringLiteral("Panel2"))->isHidden());

    // The hidden import entries start their program with the code, unchecked and unlogged.
    m_present.insert(QStringLiteral("Tovrain"), QStringLiteral("/opt/Tovrain"));
    entry(w, "mnuImportCustom")->trigger();
    ASSERT_EQ(m_started.size(), 2);
    EXPECT_EQ(m_started[1].program, QStringLiteral("/opt/Tovrain"));
    EXPECT_EQ(m_started[1].arguments, QStringList{"000004"});
    recorder.clear();
    // No program was added to m_present for this entry, so it reports one message and the list of
    // starts stays at two.
    entry(w, "mnuImportDetail")->trigger();
    EXPECT_EQ(recorder.count(), 1);
    EXPECT_EQ(m_started.size(), 2);
    EXPECT_EQ(logRows(), 1);
}

TEST_P(MenuCommandsTest, DeletingAndWritingDataCheckTheCompanyAndItsCreator)
{
    // One row is one attempt: the entry triggered, the node chosen and the user's manage status. A
    // row with a message expects exactly that message and no form, a row without one expects a
    // form and silence.
    struct Case {
        const char *entry;
        const char *node;
        int manage;
        QString message, caption;   // empty: handed over
    };
    const Case cases[] = {
        {"mnuDeleteData", "华东分行", 0, "请选择要删除数据的公司！", ""},
        {"mnuDeleteData", "上海甲", 0, "您不能删除别人的数据。", "数据删除"},
        {"mnuDeleteData", "上海甲", 1, "", ""},   // a manager may
        {"mnuDeleteData", "华东甲", 0, "", ""},
        {"mnuWriteData", "华东分行", 0, "请选择要写入数据的公司！", ""},
        {"mnuWriteData", "上海甲", 1, "您无权修改他人数据。", "修改数据"},   // a manager may not
        {"mnuWriteData", "华东甲", 0, "", ""},
    };
    // The references are taken once and stay in use over all cases, so both lists are emptied at
    // the start of each round.
    QList<THandOverCall> &deletions = record(QStringLiteral("TForm15"));
    QList<THandOverCall> &writes = record(QStringLiteral("TForm_wirteto"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + c.node);
        // The third argument is the manage status under test. The login comes before the window is
        // constructed, so the window starts out with this user.
        login("1", 0, c.manage, 1, 7);
        deletions.clear();
        writes.clear();
        MessageRecorder recorder;
        MainWindow w;
        w.show();
        clickNode(w, QString::fromUtf8(c.node));
        recorder.clear();
        entry(w, c.entry)->trigger();
        // Adding up both lists lets one check serve both entries: one call if the command was
        // allowed, none if it was refused.
        const int handedOver = int(deletions.size() + writes.size());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(recorder.isEmpty());
            EXPECT_EQ(handedOver, 1);
        } else {
            ASSERT_EQ(recorder.count(), 1);
            EXPECT_EQ(recorder.last().text, c.message);
            EXPECT_EQ(recorder.last().caption, c.caption);
            // The two kinds of refusal look different: the request to choose a company has neither
            // caption nor icon, while the refusal over another user's data has a caption and the
            // error icon.
            EXPECT_EQ(recorder.last().icon, c.caption.isEmpty() ? MsgIcon::None : MsgIcon::Error);
            EXPECT_EQ(handedOver, 0);
        }
    }
    // The tool button 写入数据 goes the same way.
    login("1", 0, 0, 1, 7);
    MainWindow w;
    w.show();
    clickNode(w, QStringLiteral("华东甲"));
    writes.clear();
    w.findChild<QToolButton *>(QStringLiteral("SpeedButton161"))->click();
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].CorpCode, QStringLiteral("000004"));
}

// setup.scf [edition] import turns on a batch importer: 写入数据 opens it in place of the entry,
// whichever node is chosen, and an import rebuilds the tree and is logged.
TEST_P(MenuCommandsTest, EditionSwitchPutsTheBatchImporterBehindTheWriteButton)
{
    // Ties an edition value to the form its button opens, the button's text and the loginfo text
    // of the row it leaves in t_log.
    struct Case {
        const char *edition;
        const char *handOver;
        const char *caption;
        const char *logRow;
    };
    const Case cases[] = {{"zp3", "TBatImportFrm", "ZP3数据导入", "ZP3报表导入数据"},
                          {"Bank", "TTarvelBatForm", "写入数据", "批量导入数据"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edition);
        platform::IniFile(SetupFilePath).writeString(QStringLiteral("edition"), QStringLiteral("import"), QString::fromLatin1(c.edition));
        // Rereads the file just written and sets the two edition flags. It has to run before the
        // window is constructed, because the button's text depends on the edition.
        InitProgramGlobals();
        EXPECT_EQ(ZP3ImportEdition, QByteArray(c.edition) == "zp3");
        EXPECT_EQ(BankBatchEdition, QByteArray(c.edition) == "Bank");
        // The callback sets Changed, as the form does after importing something; the log row
        // expected below depends on it.
        QList<THandOverCall> &imports = record(QString::fromLatin1(c.handOver), [](THandOverCall &call) { call.Changed = true; });
        QList<THandOverCall> &writes = record(QStringLiteral("TForm_wirteto"));
        // The round before ended with a recorded write from the menu entry, which must not count
        // in this one.
        writes.clear();
        login("1", 0, 0, 1, 7);
        MessageRecorder recorder;
        MainWindow w;
        w.show();
        auto *button = w.findChild<QToolButton *>(QStringLiteral("SpeedButton161"));
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        // An organisation is chosen on purpose: the ordinary write command refuses it with a
        // message, so the silence below shows that the importer does not ask for a company.
        clickNode(w, QStringLiteral("华东分行"));
        recorder.clear();
        button->click();
        EXPECT_TRUE(recorder.isEmpty());
        EXPECT_EQ(imports.size(), 1);
        EXPECT_TRUE(writes.isEmpty());
        // Each edition logs a text of its own, so the row from the first round is not counted in
        // the second and 1 holds for both.
        EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from t_log where loginfo = ? and logtype = '4'"),
                               {QString::fromUtf8(c.logRow)})
                      .asInteger(0, 0),
                  1);
        // The menu entry 数据写入 still opens the entry form.
        clickNode(w, QStringLiteral("华东甲"));
        entry(w, "mnuWriteData")->trigger();
        EXPECT_EQ(writes.size(), 1);
    }
    // The switch lives in a file and in global flags, both of which outlast the window. They are
    // put back so that later tests get the ordinary write button again.
    platform::IniFile(SetupFilePath).writeString(QStringLiteral("edition"), QStringLiteral("import"), QString());
    InitProgramGlobals();
    EXPECT_FALSE(ZP3ImportEdition || BankBatchEdition);
}

// After a batch import rebuilt the tree, the window is still on its company, chosen in the tree:
// the commands that need a chosen company (主表预算 …) take it without another click.
TEST_P(MenuCommandsTest, ABatchImportLeavesTheCurrentCompanyChosen)
{
    platform::IniFile(SetupFilePath).writeString(QStringLiteral("edition"), QStringLiteral("import"), QStringLiteral("zp3"));
    InitProgramGlobals();
    // Reporting a change makes the window rebuild its tree, the step after which the selection has
    // to be restored.
    record(QStringLiteral("TBatImportFrm"), [](THandOverCall &call) { call.Changed = true; });
    login("1", 0, 0, 1, 7);
    MessageRecorder recorder;
    MainWindow w;
    w.show();
    clickNode(w, QStringLiteral("华东甲"));
    w.findChild<QToolButton *>(QStringLiteral("SpeedButton161"))->click();
    // The node is fetched from the window after the import because a rebuild replaces the tree
    // items. Tree selection and CurGroupCom() are checked separately, since the commands need both
    // to name the same company.
    ASSERT_NE(w.selectedCompanyNode(), nullptr);
    EXPECT_EQ(w.selectedCompanyNode()->text(0), QStringLiteral("华东甲"));
    ASSERT_NE(CurGroupCom(), nullptr);
    EXPECT_EQ(CurGroupCom()->Name, QStringLiteral("华东甲"));
    // Stands for the commands that need a chosen company: it succeeds without a message and
    // without another click on the tree.
    EXPECT_TRUE(w.CacheGroupStatements());
    EXPECT_TRUE(recorder.isEmpty());
    platform::IniFile(SetupFilePath).writeString(QStringLiteral("edition"), QStringLiteral("import"), QString());
    InitProgramGlobals();
}

TEST_P(MenuCommandsTest, SnapshotCommandsNeedACompanyAndPassTheirModeAndCaption)
{
    QList<THandOverCall> &definitions = record(QStringLiteral("Tfrm_jiajian"));
    QList<THandOverCall> &views = record(QStringLiteral("TFrm_look"));
    MessageRecorder recorder;
    MainWindow w;
    w.show();
    clickNode(w, QStringLiteral("华东分行"));
    // Removed so that its absence or presence later tells whether a command wrote it.
    QFile::remove(SnapshotFilePath(TSnapshotKind::Actual));
    recorder.clear();

    entry(w, "muldefine")->trigger();   // 相乘定义 writes the snapshot first
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("请选择公司。"));
    EXPECT_EQ(recorder.last().caption, QStringLiteral("Zelmont软件"));
    EXPECT_EQ(recorder.last().icon, MsgIcon::Error);
    EXPECT_TRUE(definitions.isEmpty());
    entry(w, "adddefine")->trigger();
    entry(w, "chudefine")->trigger();
    ASSERT_EQ(definitions.size(), 2);
    // One form serves three entries and is told apart by Mode: adddefine passes 1, muldefine 2 and
    // chudefine 3. These two open even on an organisation and write no snapshot, whereas muldefine
    // needs a company because it writes one.
    EXPECT_EQ(definitions[0].Mode, 1);
    EXPECT_EQ(definitions[0].Caption, QStringLiteral("加减定义"));
    EXPECT_EQ(definitions[1].Mode, 3);
    EXPECT_FALSE(QFile::exists(SnapshotFilePath(TSnapshotKind::Actual)));

    clickNode(w, QStringLiteral("华东甲"));
    recorder.clear();
    entry(w, "muldefine")->trigger();
    entry(w, "mnuTableView")->trigger();
    EXPECT_TRUE(recorder.isEmpty());
    EXPECT_TRUE(QFile::exists(SnapshotFilePath(TSnapshotKind::Actual)));
    // Two calls came from the first half, so the multiplication opened on the company is the
    // third, at index 2.
    ASSERT_EQ(definitions.size(), 3);
    EXPECT_EQ(definitions[2].Mode, 2);
    EXPECT_EQ(definitions[2].CorpCode, QStringLiteral("000004"));
    ASSERT_EQ(views.size(), 1);
    EXPECT_EQ(views[0].Variant, QStringLiteral("表展现"));
    EXPECT_EQ(views[0].Caption, QStringLiteral("表展现"));
}

TEST_P(MenuCommandsTest, DuPontEntryWritesTheCompanysSnapshotBeforeTheForm)
{
    QList<THandOverCall> &forms = record(QStringLiteral("TForm19"));
    MessageRecorder recorder;
    MainWindow w;
    w.show();
    EXPECT_TRUE(entry(w, "mnuDuPont")->isEnabled());
    // The DuPont form reads the snapshot: the company's own is written first, every time.
    clickNode(w, QStringLiteral("华东甲"));
    // With the old file gone, finding it after the trigger proves that this command wrote it.
    QFile::remove(SnapshotFilePath(TSnapshotKind::Actual));
    entry(w, "mnuDuPont")->trigger();
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms[0].CorpCode, QStringLiteral("000004"));
    EXPECT_TRUE(QFile::exists(SnapshotFilePath(TSnapshotKind::Actual)));
    EXPECT_TRUE(QFile::exists(SnapshotFilePath(TSnapshotKind::ByTable)));
    EXPECT_TRUE(recorder.isEmpty());
}

TEST_P(MenuCommandsTest, ThresholdEntriesOpenTheirGroupForTheSelectedCompany)
{
    QList<THandOverCall> &opened = record(QStringLiteral("Tform7"));
    MessageRecorder recorder;
    MainWindow w;
    w.show();
    clickNode(w, QStringLiteral("华东分行"));
    recorder.clear();
    // On an organisation the entry is refused before the form opens, so the list is still empty
    // when the company is chosen.
    entry(w, "mnuParamsAll")->trigger();
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("请选择公司。"));
    EXPECT_TRUE(opened.isEmpty());

    clickNode(w, QStringLiteral("上海乙"));
    for (const char *name : {"mnuParamsAll", "mnuParamsProfit", "mnuParamsSolvency", "mnuParamsRisk", "mnuParamsCash"})
        entry(w, name)->trigger();
    ASSERT_EQ(opened.size(), 5);
    // The groups follow the order of the names above. 0 appears twice, for mnuParamsAll and
    // mnuParamsProfit, so the mode alone cannot tell them apart; the variant 全部, expected for
    // index 0 only, does.
    const int expectedGroups[] = {0, 0, 4, 7, 9};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(opened[i].CorpId, QString::number(m_companies.ids.value("上海乙"))) << i;
        EXPECT_EQ(opened[i].Mode, expectedGroups[i]) << i;
        EXPECT_EQ(opened[i].Variant == u"全部", i == 0) << i;
    }
}

TEST_P(MenuCommandsTest, SystemEntries)
{
    MessageRecorder recorder;
    // Level "2" with manage status 1 separates the two rights: the log entry stays closed to this
    // user while the organisation entry works.
    login("2", 0, 1, 1, 7);
    QList<THandOverCall> &logs = record(QStringLiteral("TFrmLog"));
    // The organisation manager adds an organisation; the tree shows it afterwards.
    record(QStringLiteral("TFrmOrgManage"), [](THandOverCall &call) {
        Tdm::ExecSQL(QStringLiteral("insert into t_org (OrgID, OrgName, POrgID) values (6, ?, 0)"), {QStringLiteral("西南分行")});
        // Tells the window that the form altered the data. The new organisation is then looked up
        // in the tree, so the row in the database would not be enough.
        call.Changed = true;
    });
    MainWindow w;
    w.show();
    recorder.clear();

    entry(w, "N46")->trigger();   // 日志管理: level "1" only, even when reached
    EXPECT_TRUE(logs.isEmpty());
    EXPECT_FALSE(entry(w, "N46")->isVisible());

    entry(w, "N52")->trigger();
    EXPECT_NE(node(w, QStringLiteral("西南分行")), nullptr);

    entry(w, "N822")->trigger();   // 帮助 without the file
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("没有找到帮助文件 help.chm。"));
    QFile help(platform::homePath(QStringLiteral("help.chm")));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    // An empty file will do, as the command is tested for finding help.chm and passing its path
    // on.
    help.close();
    // Files are opened through the same locator, under the name open. The first request for help
    // started nothing, so this start is the first in the list.
    m_present.insert(QStringLiteral("open"), QStringLiteral("/usr/bin/xdg-open"));
    entry(w, "N822")->trigger();
    ASSERT_EQ(m_started.size(), 1);
    EXPECT_EQ(m_started[0].arguments, QStringList{help.fileName()});

    recorder.clear();
    entry(w, "N15")->trigger();   // 计 算 器
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text,
              QStringLiteral("没有找到能显示中文的计算器。请安装 gnome-calculator、mate-calc、kcalc、galculator 或 "
                             "qalculate-gtk 中的一个后再试（xcalc 只有英文界面，不予使用）。"));
    // The locator is asked for calc and not for a particular program. Which calculator that stands
    // for is the subject of LocateChineseCalculator, tested further up.
    m_present.insert(QStringLiteral("calc"), QStringLiteral("/usr/bin/gnome-calculator"));
    entry(w, "N15")->trigger();
    ASSERT_EQ(m_started.size(), 2);
    EXPECT_EQ(m_started[1].program, QStringLiteral("/usr/bin/gnome-calculator"));
    EXPECT_EQ(recorder.count(), 1);
    // A calculator that does not start is said too.
    SetProgramStarter([](const QString &, const QStringList &) { return false; });
    entry(w, "N15")->trigger();
    ASSERT_EQ(recorder.count(), 2);
    EXPECT_EQ(recorder.last().text, QStringLiteral("计算器程序/usr/bin/gnome-calculator无法启动。"));

    // 关于 and 办公软件设置 open their dialogs modally.
    for (const auto &[name, title] : {std::pair{"N823", "关于"}, {"mnuOfficeSettings", "设置办公软件"}}) {
        QString shown;
        // trigger() does not return while the dialog is open, so the timer has to be queued first.
        // It fires in the dialog's event loop, notes the title and closes the dialog; if no dialog
        // is active, shown stays empty and the comparison of titles fails.
        QTimer::singleShot(0, [&shown] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                shown = dialog->windowTitle();
                dialog->reject();
            }
        });
        entry(w, name)->trigger();
        EXPECT_EQ(shown, QString::fromUtf8(title)) << name;
    }

    // 退出系统 asks first.
    recorder.clear();
    recorder.queueAnswer(MsgButton::No);
    entry(w, "close1")->trigger();
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("您确定要退出吗？"));
    EXPECT_TRUE(w.isVisible());
}

// 配置数据库 opens with the database in use (as saved, for a server); 确定 without a change leaves the
// program on it. Another database is used only once agreed to: Morvex.ini names it and the program
// starts again on it, the window closing without the exit question; nothing is created before.
TEST_P(MenuCommandsTest, ConfigureDatabaseStartsFromTheDatabaseInUseAndSwitchesOnlyWhenAgreed)
{
    const QString inUse = appserver::AppServer::connectionString();
    const QString iniPath = platform::morvexIniPath();
    if (GetParam() == appserver::Engine::PostgreSQL) {
        // Saves the connection the test runs on, so that the dialog has server settings to open
        // with. With SQLite the file is left as it is, and the comparisons below use whatever it
        // holds.
        ASSERT_TRUE(WriteIniFile(iniPath, inUse));   // the server's settings saved
    }
    const QString savedBefore = ReadLinkString(iniPath);
    MessageRecorder recorder;
    MainWindow w;
    w.show();
    recorder.clear();

    ModalDriver<ConnectionDialog> keep([&](ConnectionDialog &d) {
        EXPECT_EQ(control<QRadioButton>(d, "RadPg")->isChecked(), GetParam() == appserver::Engine::PostgreSQL);
        EXPECT_EQ(BuildConnectionString(d.choice()), inUse);
        control<QPushButton>(d, "BtnOK")->click();
    });
    entry(w, "mnuDbConnection")->trigger();
    // The expectations inside the callback run only if the dialog opened. Without this check, a
    // command that opened nothing would pass them by unnoticed.
    ASSERT_TRUE(keep.ran());
    EXPECT_TRUE(recorder.isEmpty());
    EXPECT_EQ(ReadLinkString(iniPath), savedBefore);
    EXPECT_EQ(appserver::AppServer::connectionString(), inUse);
    EXPECT_FALSE(w.restartRequested());
    EXPECT_TRUE(w.isVisible());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("新账套.sqlite"));
    // Both answers are queued at once and used up in order: the first click on BtnOK gets No,
    // which leaves the dialog open and Morvex.ini untouched, the second gets Yes.
    recorder.queueAnswer(MsgButton::No);
    recorder.queueAnswer(MsgButton::Yes);
    ModalDriver<ConnectionDialog> change([&](ConnectionDialog &d) {
        control<QRadioButton>(d, "RadSqlite")->click();
        control<QLineEdit>(d, "EditFile")->setText(file);
        control<QPushButton>(d, "BtnOK")->click();
        ASSERT_EQ(recorder.count(), 1);
        EXPECT_EQ(recorder.last().text,
                  QStringLiteral("从现在起程序将使用本机数据库文件 %1。\n\n这是一个新的数据库：将建立 Morvex 的表，"
                                 "其中没有任何公司和报表数据。\n\n改用数据库后程序将重新启动，请在这个数据库上重新登录。"
                                 "\n确定要改用这个数据库吗？")
                      .arg(file));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(ReadLinkString(iniPath), savedBefore);
        control<QPushButton>(d, "BtnOK")->click();
    });
    entry(w, "mnuDbConnection")->trigger();
    ASSERT_TRUE(change.ran());
    // Both messages are the question about switching. The question asked on leaving the program
    // would have been a third.
    EXPECT_EQ(recorder.count(), 2);
    EXPECT_EQ(ReadLinkString(iniPath), QStringLiteral("Driver=QSQLITE;Database=") + file);
    EXPECT_TRUE(w.restartRequested());
    EXPECT_FALSE(w.isVisible());
    // The agreement names the new file in Morvex.ini but does not create it.
    EXPECT_FALSE(QFileInfo::exists(file)) << "made at the next start, from its login";
}

TEST_P(MenuCommandsTest, SearchAndTreePopupWorkOnTheSelectedCompany)
{
    const int target = m_companies.ids.value("北京甲");
    // Plays the search form: it returns the id of 北京甲, and the window is expected to make that
    // company the current one although no node was clicked.
    record(QStringLiteral("SearchCompany"), [target](THandOverCall &call) { call.SelectedCorpId = target; });
    QList<THandOverCall> &calculations = record(QStringLiteral("TCalculateFrm"));
    // Plays the form that edits a company: it renames the row in the database and reports the
    // change.
    QList<THandOverCall> &changes = record(QStringLiteral("ChangeCompany"), [](THandOverCall &call) {
        Tdm::ExecSQL(QStringLiteral("update corp set CorpName = ? where CorpCode = ?"), {QStringLiteral("北京甲公司"), QStringLiteral("000008")});
        call.Changed = true;
    });
    MainWindow w;
    w.show();
    w.findChild<QPushButton *>(QStringLiteral("FlatButton1"))->click();
    ASSERT_NE(CurGroupCom(), nullptr);
    EXPECT_EQ(CurGroupCom()->Name, QStringLiteral("北京甲"));
    EXPECT_TRUE(entry(w, "N76")->isVisible());
    entry(w, "N76")->trigger();
    ASSERT_EQ(calculations.size(), 1);
    EXPECT_EQ(calculations[0].CorpCode, QStringLiteral("000008"));
    entry(w, "N70")->trigger();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].Entry, QStringLiteral("N70"));
    // The new name exists in the database alone until the tree is rebuilt, so finding the node
    // proves that the change was taken up.
    EXPECT_NE(node(w, QStringLiteral("北京甲公司")), nullptr);
}

// Runs each TEST_P above once for every engine that testEngines() returns. The two OutsidePrograms
// tests are plain tests and run once, as they use no database.
INSTANTIATE_TEST_SUITE_P(Engines, MenuCommandsTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
