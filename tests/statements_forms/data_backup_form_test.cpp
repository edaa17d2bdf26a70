/*
 * Drives the backup and restore dialog through its own buttons and fields and checks the messages
 * it shows and the files it leaves on disk. The fixture replaces the dialog's services with
 * lambdas over its members, so a test sets the folder, the password or the next chosen archive and
 * then clicks. Answers for the file chooser and the message box have to be queued before the click
 * that uses them, because the click runs the whole action before it returns. Further tests open
 * the dialog by its registered name, run it on a live database for each engine, and check the
 * clean-up of an interrupted restore at program start.
 */
#include "statements/forms/data_backup_form.h"

#include "statements/data_backup.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "platform/message_box.h"
#include "shell/data_module.h"
#include "shell/forms/hand_overs.h"
#include "test_database.h"
#include "test_home.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using platform::MsgIcon;

namespace {

// Mixes ASCII with Chinese characters, so the fixture's backups and restores run with a password
// outside ASCII. ConfirmRefusals uses a second password that differs from this one in the last
// digit alone.
const QString kPassword = QStringLiteral("Form-备份-9");

// Creates the parent folders first, because QFile::open does not make them. WriteOnly truncates,
// so a shorter text leaves no tail of the earlier content behind.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// A file that can't be opened yields "<missing>" and not an empty array, so a comparison tells a
// lost file from an empty one and the failure text shows which it was.
QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Holds one dialog at a time together with everything it asks of its surroundings. A test changes
// the members first and calls open() afterwards, since the dialog takes its services at
// construction.
class BackupFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambdas capture this and read the members at the moment of the call, so a value set
        // after SetUp still reaches the dialog.
        m_services.dataFolder = [this] { return m_folder; };
        m_services.password = [this] { return m_password; };
        m_services.databaseOnServer = [this] { return m_onServer; };
        m_services.endProgram = [this] { ++m_ended; };
        // Records whether the dialog asked for a name to save or to open, then hands out the
        // queued answers in order. With none left it returns an empty string, which stands for a
        // cancelled choice.
        m_services.chooseArchive = [this](QWidget *, bool save) {
            m_asked << save;
            return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        };
        // Three files, one of them in a subfolder: more than one is needed for the success message
        // that OneFileIsBackedUpWithoutMessage expects to be absent, and the subfolder shows
        // whether paths survive the round trip.
        WriteFile(m_folder + QStringLiteral("/Morvex.ini"), "[LUser]\n");
        WriteFile(m_folder + QStringLiteral("/Corps.cds"), "corps");
        WriteFile(m_folder + QStringLiteral("/html/tu1.bmp"), "picture");
    }

    // Finds a child of the current dialog by its object name. When there is none, the failure
    // carries that name and the result is null, so a test that expects absence calls findChild
    // itself.
    template <class T>
    T *control(const char *name)
    {
        T *w = m_form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Builds a fresh dialog in place of any earlier one, with the fields at their starting values.
    // It has to be shown, because isVisible() on a child is false as long as its window is hidden.
    void open()
    {
        m_form = std::make_unique<BackupRestoreDialog>(m_services);
        m_form->show();
    }

    // "......" then "确定", the archive chosen in the dialog. A restore's last question, when it
    // comes, is answered Yes.
    void run(bool restore, const QString &archive)
    {
        (restore ? control<QRadioButton>("rdb_huanY") : control<QRadioButton>("rdb_beiF"))->click();
        // The archive is queued before the click, since chooseArchive takes it while the click is
        // still running.
        m_answers << archive;
        control<QPushButton>("backup")->click();
        // Queued for a restore alone, as a backup asks nothing here. A restore refused before the
        // question leaves this answer unused.
        if (restore)
            m_messages.queueAnswer(platform::MsgButton::Yes);
        control<QPushButton>("BitBtn1")->click();
    }
    // The messages that followed the restore's question.
    QList<platform::MessageRecorder::Record> afterQuestion() const
    {
        // The flag is raised after the append, so the question itself is left out. With the
        // records question, 还原成功, 请重新启动程序。 the result has two entries; if the question never came,
        // the list is empty.
        QList<platform::MessageRecorder::Record> out;
        bool asked = false;
        for (const auto &r : m_messages.records()) {
            if (asked)
                out << r;
            asked = asked || r.text.startsWith(QStringLiteral("还原将用备份文件"));
        }
        return out;
    }

    // Checks the last message only, so a test that cares about earlier ones counts them itself.
    // The ASSERT leaves this helper and not the calling test; it keeps last() from being called on
    // an empty list.
    void expectMessage(const QString &text, MsgIcon icon)
    {
        ASSERT_FALSE(m_messages.isEmpty()) << "no message, expected " << text.toStdString();
        EXPECT_EQ(m_messages.last().text, text);
        EXPECT_EQ(m_messages.last().caption, QStringLiteral("提示窗"));
        EXPECT_EQ(m_messages.last().icon, icon);
    }

    ScopedTestHome m_home;
    QTemporaryDir m_out;
    // Initialised from m_home, so it must stay declared after it. It can be pointed elsewhere by a
    // test, while m_home.path() still names the real folder.
    QString m_folder = m_home.path();
    QString m_password = kPassword;
    bool m_onServer = false;
    int m_ended = 0;
    TBackupFormServices m_services;
    QStringList m_answers;
    QList<bool> m_asked;
    platform::MessageRecorder m_messages;
    // Declared last and so destroyed first, while the services and the recorder it may use still
    // exist.
    std::unique_ptr<BackupRestoreDialog> m_form;
};

// Switching to restore hides the second password field and switching back shows it again. BitBtn2
// closes the form without doing anything else that the test looks for.
TEST_F(BackupFormTest, OpensInBackupModeWithConfirmDisabled)
{
    open();
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("数据备份与还原"));
    EXPECT_TRUE(control<QRadioButton>("rdb_beiF")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("rdb_huanY")->isChecked());
    EXPECT_TRUE(control<QLineEdit>("Edit1")->isReadOnly());
    EXPECT_FALSE(control<QPushButton>("BitBtn1")->isEnabled());
    // The password from the setting, typed twice for a backup, once for a restore.
    for (const char *field : {"edtPassword", "edtPassword2"}) {
        EXPECT_EQ(control<QLineEdit>(field)->text(), kPassword);
        EXPECT_EQ(control<QLineEdit>(field)->echoMode(), QLineEdit::Password);
    }
    EXPECT_TRUE(control<QLineEdit>("edtPassword2")->isVisible());
    control<QRadioButton>("rdb_huanY")->click();
    EXPECT_FALSE(control<QLineEdit>("edtPassword2")->isVisible());
    control<QRadioButton>("rdb_beiF")->click();
    EXPECT_TRUE(control<QLineEdit>("edtPassword2")->isVisible());
    // Looked up directly because absence is the expected result; control() would record a failure.
    EXPECT_EQ(m_form->findChild<QLabel *>(QStringLiteral("lblServerData")), nullptr);
    control<QPushButton>("BitBtn2")->click();
    EXPECT_FALSE(m_form->isVisible());
}

// The label exists only when the service reports a server database, so the flag is set before the
// dialog is built. OpensInBackupModeWithConfirmDisabled covers the opposite case.
TEST_F(BackupFormTest, ServerDatabaseIsSaidToStayOutside)
{
    m_onServer = true;
    open();
    EXPECT_EQ(control<QLabel>("lblServerData")->text(),
              QStringLiteral("报表数据保存在数据库服务器上，不在本备份中，请用服务器的备份工具（pg_dump）备份。"));
}

// Each case starts from a new dialog whose name field already holds a path, then makes one choice.
// A backup adds .qvk unless the name has it in either case, and refuses a name that exists; a
// restore takes the name unchanged.
TEST_F(BackupFormTest, ChoosingTheArchiveName)
{
    // The case "existing file" chooses "taken" without extension. The refusal therefore shows that
    // the check is made on the completed name, taken.qvk, and not on the name as typed.
    const QString taken = m_out.filePath(QStringLiteral("taken.qvk"));
    WriteFile(taken, "old backup");
    struct Case {
        const char *what;
        bool restore;
        QString chosen;
        QString edit;      // Edit1 afterwards
        bool enabled;      // BitBtn1 afterwards
        bool refused;      // "此文件已存在！"
    };
    // Put into the field before each choice, so that a field left alone can be told from one that
    // was cleared. After a refusal the old name stays but BitBtn1 is disabled; after a cancel both
    // remain usable.
    const QString keep = QStringLiteral("/before/a.qvk");
    const QList<Case> cases{
        {"extension added", false, m_out.filePath(QStringLiteral("周一")), m_out.filePath(QStringLiteral("周一.qvk")),
         true, false},
        {"extension kept", false, m_out.filePath(QStringLiteral("b.QVK")), m_out.filePath(QStringLiteral("b.QVK")),
         true, false},
        {"cancelled", false, QString(), keep, true, false},
        {"existing file", false, m_out.filePath(QStringLiteral("taken")), keep, false, true},
        {"restore takes the name as chosen", true, m_out.filePath(QStringLiteral("x.zip")),
         m_out.filePath(QStringLiteral("x.zip")), true, false},
        {"restore cancelled", true, QString(), keep, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open();
        m_messages.clear();
        m_asked.clear();
        control<QLineEdit>("Edit1")->setText(keep);
        (c.restore ? control<QRadioButton>("rdb_huanY") : control<QRadioButton>("rdb_beiF"))->click();
        m_answers = {c.chosen};
        control<QPushButton>("backup")->click();
        // One call to the chooser per click, with the save flag true for a backup and false for a
        // restore.
        EXPECT_EQ(m_asked, QList<bool>{!c.restore});
        EXPECT_EQ(control<QLineEdit>("Edit1")->text(), c.edit);
        EXPECT_EQ(control<QPushButton>("BitBtn1")->isEnabled(), c.enabled);
        if (c.refused)
            expectMessage(QStringLiteral("此文件已存在！"), MsgIcon::Error);
        else
            EXPECT_TRUE(m_messages.isEmpty());
    }
    // The refusal came before anything was written to the existing archive.
    EXPECT_EQ(ReadFile(taken), QByteArray("old backup"));
}

// Makes a backup, disturbs the folder and restores it through the same dialog.
TEST_F(BackupFormTest, BackupThenRestoreBringsTheFilesBack)
{
    open();
    run(false, m_out.filePath(QStringLiteral("全部")));
    expectMessage(QStringLiteral("数据备份成功"), MsgIcon::Information);
    const QString archive = m_out.filePath(QStringLiteral("全部.qvk"));
    ASSERT_TRUE(QFileInfo::exists(archive));

    // One file changed, one removed and one added. The restore must undo all three, so it replaces
    // the content of the folder and does not merge the archive into it: extra.txt has to be gone
    // at the end.
    WriteFile(m_folder + QStringLiteral("/Morvex.ini"), "changed");
    QFile::remove(m_folder + QStringLiteral("/Corps.cds"));
    WriteFile(m_folder + QStringLiteral("/extra.txt"), "new");
    m_messages.clear();
    run(true, archive);
    // Restored, and the program ends to be started on what was restored.
    ASSERT_EQ(afterQuestion().size(), 2);
    EXPECT_EQ(afterQuestion()[0].text, QStringLiteral("还原成功"));
    EXPECT_EQ(afterQuestion()[0].icon, MsgIcon::Information);
    expectMessage(QStringLiteral("请重新启动程序。"), MsgIcon::Information);
    EXPECT_EQ(m_ended, 1);
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_EQ(ReadFile(m_folder + QStringLiteral("/Morvex.ini")), QByteArray("[LUser]\n"));
    EXPECT_EQ(ReadFile(m_folder + QStringLiteral("/Corps.cds")), QByteArray("corps"));
    EXPECT_EQ(ReadFile(m_folder + QStringLiteral("/html/tu1.bmp")), QByteArray("picture"));
    // The picture belongs in html/ and must not turn up in the root, as it would if the archive
    // kept bare file names.
    EXPECT_FALSE(QFileInfo::exists(m_folder + QStringLiteral("/tu1.bmp")));
    EXPECT_FALSE(QFileInfo::exists(m_folder + QStringLiteral("/extra.txt")));
}

// The data are replaced only after a last question, asked with the archive's name, No the default;
// No leaves everything as it was.
TEST_F(BackupFormTest, RestoreAsksBeforeReplacingTheData)
{
    open();
    run(false, m_out.filePath(QStringLiteral("周末")));
    const QString archive = m_out.filePath(QStringLiteral("周末.qvk"));
    WriteFile(m_folder + QStringLiteral("/Morvex.ini"), "current");

    // No has to come first: Yes overwrites the "current" text that the No pass compares with.
    // m_ended is not reset between the passes, so it reads 0 after No and 1 after Yes.
    for (const platform::MsgButton answer : {platform::MsgButton::No, platform::MsgButton::Yes}) {
        SCOPED_TRACE(answer == platform::MsgButton::Yes ? "Yes" : "No");
        open();
        control<QRadioButton>("rdb_huanY")->click();
        m_answers << archive;
        control<QPushButton>("backup")->click();
        // Cleared after the archive is chosen, so that the first record is the question itself.
        m_messages.clear();
        m_messages.queueAnswer(answer);
        control<QPushButton>("BitBtn1")->click();
        ASSERT_FALSE(m_messages.isEmpty());
        const platform::MessageRecorder::Record question = m_messages.records().first();
        // The question quotes the file name without its folder.
        EXPECT_EQ(question.text, QStringLiteral("还原将用备份文件“周末.qvk”中的数据替换现有的数据，还原后不能撤销。确定要还原吗？"));
        EXPECT_EQ(question.caption, QStringLiteral("提示窗"));
        EXPECT_EQ(question.icon, MsgIcon::Question);
        EXPECT_EQ(question.buttons, platform::MsgButton::Yes | platform::MsgButton::No);
        EXPECT_EQ(question.defaultButton, platform::MsgButton::No);
        if (answer == platform::MsgButton::No) {
            EXPECT_EQ(m_messages.count(), 1);
            EXPECT_EQ(ReadFile(m_folder + QStringLiteral("/Morvex.ini")), QByteArray("current"));
            EXPECT_EQ(m_ended, 0);
            EXPECT_TRUE(m_form->isVisible());
        } else {
            EXPECT_EQ(m_messages.records()[1].text, QStringLiteral("还原成功"));
            EXPECT_EQ(ReadFile(m_folder + QStringLiteral("/Morvex.ini")), QByteArray("[LUser]\n"));
            EXPECT_EQ(m_ended, 1);
        }
    }
}

// Removes the whole home folder, which WriteFile then creates again with a single file. The
// archive is written, but no success message appears, unlike in the test with three files.
TEST_F(BackupFormTest, OneFileIsBackedUpWithoutMessage)
{
    QDir(m_folder).removeRecursively();
    WriteFile(m_folder + QStringLiteral("/Morvex.ini"), "only one");
    open();
    run(false, m_out.filePath(QStringLiteral("one")));
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(m_out.filePath(QStringLiteral("one.qvk"))));
}

TEST_F(BackupFormTest, RestoreWithAnotherPasswordFailsAndKeepsTheFolder)
{
    open();
    run(false, m_out.filePath(QStringLiteral("a")));
    WriteFile(m_folder + QStringLiteral("/Morvex.ini"), "current");
    m_messages.clear();
    // Only the first field is changed; the second still holds the old password. The answer is a
    // wrong password and not a mismatch, so a restore does not compare the two fields.
    control<QLineEdit>("edtPassword")->setText(QStringLiteral("changed since"));
    run(true, m_out.filePath(QStringLiteral("a.qvk")));
    expectMessage(QStringLiteral("还原不成功：密码不正确。"), MsgIcon::Error);
    EXPECT_EQ(m_ended, 0);
    EXPECT_EQ(ReadFile(m_folder + QStringLiteral("/Morvex.ini")), QByteArray("current"));
    // The archive is opened with the wrong password after the user has said Yes, and still neither
    // file in the folder may differ from its state before the attempt.
    EXPECT_EQ(ReadFile(m_folder + QStringLiteral("/Corps.cds")), QByteArray("corps"));
}

// Seven runs: four refusals for a backup and three for a restore. Each must give exactly one
// error, write no archive and leave the data as they were.
TEST_F(BackupFormTest, ConfirmRefusals)
{
    struct Case {
        const char *what;
        QString archive;   // chosen; empty: cancelled
        QString folder;
        QString password;
        QString confirmation;
        QString message;
        // Defaults to false so that the rows valid for both modes can leave it out.
        bool backupOnly = false;
    };
    const QString archive = m_out.filePath(QStringLiteral("r"));
    const QList<Case> cases{
        {"no file name", QString(), m_folder, kPassword, kPassword, QStringLiteral("先输入要备份成或还原的文件名")},
        {"no data folder", archive, QString(), kPassword, kPassword, QStringLiteral("请先安装--Ardentis")},
        {"no password", archive, m_folder, QString(), QString(), QStringLiteral("请输入备份文件的密码。")},
        {"passwords differ", archive, m_folder, kPassword, QStringLiteral("Form-备份-8"),
         QStringLiteral("两次输入的密码不一致。"), true},
    };
    for (const bool restore : {false, true}) {
        for (const Case &c : cases) {
            if (restore && c.backupOnly)
                continue;
            SCOPED_TRACE(std::string(c.what) + (restore ? " (restore)" : " (backup)"));
            // Set before open(), so the dialog sees the case's folder from its construction on.
            // The passwords below are typed after open(), which fills both fields from the service
            // and would otherwise overwrite them.
            m_folder = c.folder;
            open();
            control<QLineEdit>("edtPassword")->setText(c.password);
            control<QLineEdit>("edtPassword2")->setText(c.confirmation);
            m_messages.clear();
            // For "no file name" the chooser is cancelled and the field stays empty. A disabled
            // button ignores click(), so the expected message also shows that BitBtn1 is enabled
            // after a cancelled choice.
            run(restore, c.archive);
            // Refused before any question.
            ASSERT_EQ(m_messages.count(), 1);
            expectMessage(c.message, MsgIcon::Error);
            EXPECT_FALSE(QFileInfo::exists(archive + QStringLiteral(".qvk")));
            // Read through m_home because m_folder is empty in the case without a data folder.
            EXPECT_EQ(ReadFile(m_home.filePath(QStringLiteral("Morvex.ini"))), QByteArray("[LUser]\n"));
        }
    }
}

// The question is still asked for a file that is no archive; the error is the single message after
// it. The text joins the path with the reason, and the data stay untouched.
TEST_F(BackupFormTest, UnreadableArchiveIsSaid)
{
    const QString archive = m_out.filePath(QStringLiteral("broken.qvk"));
    WriteFile(archive, "not a zip file");
    open();
    run(true, archive);
    ASSERT_EQ(afterQuestion().size(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("无法读取文件：") + archive + QStringLiteral("（不是压缩文件：Not a zip archive）"));
    EXPECT_EQ(m_messages.last().icon, MsgIcon::Error);
    EXPECT_EQ(ReadFile(m_folder + QStringLiteral("/Morvex.ini")), QByteArray("[LUser]\n"));
}

TEST(BackupFormRegistry, MenuNameOpensTheDialogModally)
{
    RegisterBackupForms();
    ASSERT_TRUE(HasHandOver(QStringLiteral("Tfrm_beif")));
    QString shown;
    // Scheduled before RunHandOver, which does not return while the modal dialog is open. The
    // timer fires inside the dialog's own event loop, notes the title and clicks BitBtn2 to let
    // the call return.
    QTimer::singleShot(0, [&shown] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        shown = dialog->windowTitle();
        dialog->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
    });
    THandOverCall call;
    EXPECT_TRUE(RunHandOver(QStringLiteral("Tfrm_beif"), call));
    EXPECT_EQ(shown, QStringLiteral("数据备份与还原"));
    // Puts an empty entry under the name, so that tests run later in this process do not open the
    // dialog through it.
    RegisterHandOver(QStringLiteral("Tfrm_beif"), {});
}

// The dialog on the running database of the home folder: back up, change a figure, restore, and
// the figure is back. The password stays in no file of the home folder and no log row.
class BackupFormDatabaseTest : public ::testing::TestWithParam<appserver::Engine> {};

TEST_P(BackupFormDatabaseTest, FigureComesBackAndThePasswordIsKeptNowhere)
{
    TestDatabase db(GetParam());
    db.start();
    WriteFile(statements::DataFolder() + QStringLiteral("/setup.scf"), "[office]\nsoft=word\n");
    WriteFile(statements::DataFolder() + QStringLiteral("/Morvex.ini"), "[LUser]\n");
    const QString secret = QStringLiteral("Only-在此-4711");
    // Set before the default services are built and removed on the last line, so that other tests
    // do not inherit it. The test types no password into either dialog.
    qputenv("MORVEX_BACKUP_PASSWORD", secret.toUtf8());
    // Fetches the database anew on each call, so the query after the restore goes to the one that
    // is running then.
    const auto figure = [] {
        return appserver::AppServer::database()
            .query(QStringLiteral("select fd_year from db_lir where fd_comcode = '000888' and fd_code = '401003'"))
            .asFloat(0, 0);
    };
    SetStatementCells(QStringLiteral("db_lir"), QStringLiteral("000888"), QStringLiteral("2012"), {{"401003", 512.25}});
    QTemporaryDir out;
    // The backup takes the first name and gets its extension added; the restore takes the second,
    // which is the file that resulted.
    QStringList answers{out.filePath(QStringLiteral("整库")), out.filePath(QStringLiteral("整库.qvk"))};
    int ended = 0;
    TBackupFormServices services = defaultBackupFormServices();
    services.chooseArchive = [&answers](QWidget *, bool) { return answers.takeFirst(); };
    // Counts the request to end and lets the test process go on.
    services.endProgram = [&ended] { ++ended; };
    platform::MessageRecorder messages;

    BackupRestoreDialog backupForm(services);
    backupForm.show();
    backupForm.findChild<QPushButton *>(QStringLiteral("backup"))->click();
    backupForm.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().text, QStringLiteral("数据备份成功"));
    // With SQLite the figures lie in the home folder and so in the archive. With a server engine
    // they stay outside, and the dialog must show the label that says so.
    const bool embedded = GetParam() == appserver::Engine::SQLite;
    EXPECT_EQ(backupForm.findChild<QLabel *>(QStringLiteral("lblServerData")) != nullptr, !embedded);

    SetStatementCells(QStringLiteral("db_lir"), QStringLiteral("000888"), QStringLiteral("2012"), {{"401003", 1}});
    BackupRestoreDialog restoreForm(services);
    restoreForm.show();
    restoreForm.findChild<QRadioButton *>(QStringLiteral("rdb_huanY"))->click();
    restoreForm.findChild<QPushButton *>(QStringLiteral("backup"))->click();
    messages.clear();
    messages.queueAnswer(platform::MsgButton::Yes);
    restoreForm.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    // The question, the success message and one more after it.
    ASSERT_EQ(messages.count(), 3);
    EXPECT_EQ(messages.records()[0].icon, MsgIcon::Question);
    EXPECT_EQ(messages.records()[1].text, QStringLiteral("还原成功"));
    EXPECT_EQ(ended, 1);
    ASSERT_TRUE(appserver::AppServer::isRunning());
    // The backup held 512.25 and the figure was then set to 1. SQLite gets 512.25 back from the
    // archive; a server database keeps the 1, as the restore does not reach it.
    EXPECT_DOUBLE_EQ(figure(), embedded ? 512.25 : 1);

    // Written after the restore, so the log is known to take rows again and the loop below has
    // something to look at.
    Tdm::WriteLog(QStringLiteral("备份还原之后"), QStringLiteral("1"));
    const dataset::DataSet log = Tdm::OpenSQL(QStringLiteral("select loginfo from t_log"));
    for (int r = 0; r < log.rowCount(); ++r)
        EXPECT_FALSE(log.asString(r, 0).contains(secret)) << log.asString(r, 0).toStdString();
    // Hidden files and subfolders are included, since a leftover work folder could begin with a
    // dot.
    QDirIterator files(statements::DataFolder(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QByteArray bytes = f.readAll();
        EXPECT_FALSE(bytes.contains(secret.toUtf8())) << f.fileName().toStdString();
        // The second search covers text stored as UTF-16, the form QString uses in memory; each
        // code unit takes two bytes, hence the size times two.
        EXPECT_FALSE(bytes.contains(QByteArray(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2)))
            << f.fileName().toStdString();
    }
    qunsetenv("MORVEX_BACKUP_PASSWORD");
}

// Runs the test once for each engine that testEngines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, BackupFormDatabaseTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// What the programs do first: a restore killed before it changed anything is cleared away and the
// user told that the data are as before; a clean home folder shows nothing.
TEST(BackupFormStart, KilledRestoreIsMendedAndSaidAtTheStart)
{
    ScopedTestHome home;
    WriteFile(home.filePath(QStringLiteral("Morvex.ini")), "[LUser]\nname=admin\n");
    // Imitates a restore stopped after unpacking: the new files lie in their work folder while the
    // ini file in the home folder is still the old one.
    WriteFile(home.filePath(QStringLiteral(".morvex-restore-5e1f/new/Morvex.ini")), "from the archive");
    platform::MessageRecorder boxes;
    // The text shown to the user is also the return value, so both are compared with the same
    // constant.
    EXPECT_EQ(RecoverInterruptedWorkAtStart(), statements::backup_text::RestoreUndone);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, statements::backup_text::RestoreUndone);
    EXPECT_EQ(boxes.last().icon, MsgIcon::Information);
    EXPECT_EQ(ReadFile(home.filePath(QStringLiteral("Morvex.ini"))), QByteArray("[LUser]\nname=admin\n"));
    // Lists hidden entries too. Without that flag the dot folder would be missed on Unix and the
    // check would pass although it was still there.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Morvex.ini")});

    // A second start finds nothing to mend: an empty text and no message box.
    boxes.clear();
    EXPECT_EQ(RecoverInterruptedWorkAtStart(), QString());
    EXPECT_TRUE(boxes.isEmpty());
}
