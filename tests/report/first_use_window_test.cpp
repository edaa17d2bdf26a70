// The administrator's first use of backup and batch import in the real main window: 数据管理 →
// 备份还原 backs up the sample company, a changed figure comes back with the restore; with the ZP3
// edition on, 写入数据 imports a folder of workbooks and the new company's report runs.
#include "report_window_fixture.h"

#include "platform/codepage.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "statements/forms/batch_import_form.h"
#include "statements/forms/data_backup_form.h"
#include "statements/forms/statement_forms_registry.h"
#include "workbook_fixtures.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

// Carries out two whole tasks by clicking the widgets a person would click in the main window,
// then judges them by the recorded messages, the database and the files on disk. Both tests open
// their modal dialog through withDialog, which sets a timer before it runs the action, because the
// action does not come back until the dialog is closed. The backup test reaches its dialog through
// a hand-over it registers itself, with some of the services replaced; the import test clicks a
// tool button. The recorder has to exist before those clicks, since the checks read what it
// collected.
class FirstUseWindowTest : public ReportWindowFixture {
protected:
    void SetUp() override
    {
        ReportWindowFixture::SetUp();
        RegisterStatementForms();
    }

    // Runs work on the modal dialog the next action opens, then the action.
    template <class Dialog>
    static void withDialog(const std::function<void(Dialog &)> &work, const std::function<void()> &action)
    {
        bool seen = false;
        // The zero timer fires as soon as an event loop runs, which here is the dialog's own loop
        // inside action(). It must be set first: after action() there would be no dialog left to
        // work on.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            // A failed assertion leaves only this lambda, before seen is set, so the check after
            // the action fails too.
            ASSERT_NE(dialog, nullptr);
            seen = true;
            work(*dialog);
            // Ends the modal loop if work left the dialog open, so that action() can return. An
            // ASSERT failing inside work returns from work alone and still gets here.
            dialog->close();
        });
        action();
        EXPECT_TRUE(seen);
    }
};

TEST_P(FirstUseWindowTest, BackupAndRestoreFromTheDataMenuBringTheFigureBack)
{
    if (GetParam() != appserver::Engine::SQLite)
        GTEST_SKIP() << "the report data of a database server are not in the backup";
    QTemporaryDir out;
    int ended = 0;
    // The menu's hand-over, with the file dialogs answered.
    RegisterHandOver(QStringLiteral("Tfrm_beif"), [&](THandOverCall &call) {
        TBackupFormServices services = defaultBackupFormServices();
        // The bool is ignored and both runs get the same path, so the restore reads the archive
        // the backup wrote.
        services.chooseArchive = [&](QWidget *, bool) { return out.filePath(QStringLiteral("全部数据.qvk")); };
        // Counted instead of carried out, so the test goes on and can look at the restored data.
        services.endProgram = [&] { ++ended; };
        BackupRestoreDialog form(services, call.Owner);
        form.exec();
    });
    const auto figure = [] {
        return Tdm::OpenSQL(QStringLiteral("select fd_year from db_zich where fd_comcode = ? and fd_date = '2012' "
                                           "and fd_code = '100100'"),
                            {FixtureCode})
            .asFloat(0, 0);
    };
    const double before = figure();
    ASSERT_NE(before, 0);

    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    QAction *backup = w.findChild<QAction *>(QStringLiteral("mnuBackup"));
    ASSERT_NE(backup, nullptr);
    // Checked first because trigger() on a disabled action does nothing and no dialog would open.
    ASSERT_TRUE(backup->isVisible() && backup->isEnabled());
    const auto runDialog = [&](bool restore) {
        // The answer has to be waiting before the dialog opens, as the question comes up while a
        // click is still being handled. The backup run queues none.
        if (restore)
            messages.queueAnswer(platform::MsgButton::Yes); // the last question before the data are replaced
        withDialog<BackupRestoreDialog>(
            [restore](BackupRestoreDialog &d) {
                d.findChild<QRadioButton *>(restore ? QStringLiteral("rdb_huanY") : QStringLiteral("rdb_beiF"))->click();
                // Both runs fill both fields with the same text, so the archive is restored with
                // the password it was made with.
                for (const char *field : {"edtPassword", "edtPassword2"})
                    d.findChild<QLineEdit *>(QLatin1String(field))->setText(QStringLiteral("月末-备份"));
                d.findChild<QPushButton *>(QStringLiteral("backup"))->click();
                d.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
            },
            [&] { backup->trigger(); });
    };
    runDialog(false);
    ASSERT_EQ(messages.last().text, QStringLiteral("数据备份成功"));

    // Changed only after the backup is reported done, so the archive holds the old figure and the
    // database holds 1.
    Tdm::ExecSQL(QStringLiteral("update db_zich set fd_year = 1 where fd_comcode = ? and fd_date = '2012' and fd_code = '100100'"),
                 {FixtureCode});
    // Shows that the update reached the row; otherwise the last comparison would pass without any
    // restore.
    ASSERT_EQ(figure(), 1);
    runDialog(true);
    EXPECT_EQ(messages.last().text, QStringLiteral("请重新启动程序。"));
    // The counter spans both runs, so 1 means that backup and restore together asked once for the
    // program's end.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(figure(), before);
}

TEST_P(FirstUseWindowTest, ZP3EditionImportsAFolderAndTheNewCompanysReportRuns)
{
    // The edition goes into the setup file first, then the globals are set up again, and only then
    // is the window built; the button's text below shows that it took effect.
    platform::IniFile(SetupFilePath).writeString(QStringLiteral("edition"), QStringLiteral("import"), QStringLiteral("zp3"));
    InitProgramGlobals();
    // The fixture folder itself: the import only reads the workbooks.
    const QString folder = ImportFixtureFolder(QStringLiteral("zp3"));
    // One line per file, name and hash, sorted by name, so a changed, added, removed or renamed
    // workbook makes two listings differ. Hidden files and subfolders are not listed.
    const auto contents = [&folder] {
        QStringList out;
        for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
            QFile file(f.absoluteFilePath());
            file.open(QIODevice::ReadOnly);
            out << f.fileName() + u' ' + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        }
        return out;
    };
    const QStringList before = contents();

    platform::MessageRecorder messages;
    MainWindow w;
    w.show();
    auto *write = w.findChild<QToolButton *>(QStringLiteral("SpeedButton161"));
    EXPECT_EQ(write->text(), QStringLiteral("ZP3数据导入"));
    withDialog<BatchImportDialog>(
        [&](BatchImportDialog &d) {
            ASSERT_TRUE(d.showFolder(folder));
            auto *tree = d.findChild<QTreeView *>(QStringLiteral("STV"));
            // Raises the signal by hand for the current index, so whatever is connected to a press
            // runs without a mouse event.
            Q_EMIT tree->pressed(tree->currentIndex());
            d.findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
        },
        [&] { write->click(); });
    ASSERT_FALSE(messages.isEmpty());
    // The closing message names the totals the system computed, workbook by workbook.
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("数据导入完成！\n\n以下合计数表中没有给出，由各项自动计算：\n")))
        << messages.last().text.toStdString();
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("zp3_2_lirun.xlsx：利润总额、净利润")))
        << messages.last().text.toStdString();
    EXPECT_EQ(contents(), before) << "the workbooks are never changed";
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from t_log where loginfo = ? and logtype = '4'"),
                           {QStringLiteral("ZP3报表导入数据")})
                  .asInteger(0, 0),
              1);

    // The tree shows the new company; its conclusion report runs on what was imported.
    const QString company = QStringLiteral("新华五金有限公司");
    ASSERT_NE(node(w, company), nullptr);
    selectCompany(w, company);
    // Removes the page of an earlier run, so that the file opened below can only come from this
    // click.
    QFile::remove(platform::homePath(QStringLiteral("html/report.html")));
    // Drops the import's messages; the loop below counts every remaining one as a failure of the
    // report run.
    messages.clear();
    auto *conclusion = w.findChild<QToolButton *>(QStringLiteral("SpeedButton1"));
    if (!conclusion->isChecked()) // pressed at the first showing of a larger tree
        conclusion->click();
    auto *preview = w.findChild<QPushButton *>(QStringLiteral("BitBtn8"));
    ASSERT_TRUE(preview->isEnabled());
    preview->click();
    QFile page(platform::homePath(QStringLiteral("html/report.html")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << (messages.isEmpty() ? std::string() : messages.last().text.toStdString());
    // The page is stored in code page 936 and must be decoded before it is compared with Chinese
    // text.
    const QString html = platform::fromCp936(page.readAll());
    EXPECT_TRUE(html.contains(company + QStringLiteral("2012年"))) << html.left(3000).toStdString();
    for (const auto &m : messages.records())
        ADD_FAILURE() << m.text.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("一、实现利润分析")));
}

INSTANTIATE_TEST_SUITE_P(Engines, FirstUseWindowTest, ::testing::ValuesIn(testEngines()), EngineParamName());
