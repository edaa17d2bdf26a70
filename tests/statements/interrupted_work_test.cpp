// A backup or restore killed (SIGKILL, in a process of its own) before each of its steps: the
// next start finishes or undoes the restore with nothing missing, and no unfinished archive stays.

#include "statements/data_backup.h"
#include "statements/statement_tables.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/schema_def.h"
#include "folder_files.h"
#include "other_program.h"
#include "test_database.h"
#include "write_limit.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>
#include <thread>

using namespace statements;

namespace {

const QString kWorkPassword = QStringLiteral("中断-Pass-9");

using FileTree = QMap<QString, QByteArray>;

// Every file below root by relative path, the database and its journal files left out.
FileTree UserFiles(const QString &root)
{
    FileTree tree;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (relative.startsWith(QStringLiteral("MorvexKVRN.sqlite")))
            continue;
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        tree.insert(relative, f.readAll());
    }
    return tree;
}

// The work folders and records of backups and restores directly in folder.
QStringList WorkEntries(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".morvex-*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

QByteArray Noise(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

const char *StepName(WorkStep step)
{
    switch (step) {
    case WorkStep::Extract: return "Extract";
    case WorkStep::FileAside: return "FileAside";
    case WorkStep::FileIn: return "FileIn";
    case WorkStep::DatabaseAside: return "DatabaseAside";
    case WorkStep::DatabaseIn: return "DatabaseIn";
    case WorkStep::Placed: return "Placed";
    case WorkStep::Restarted: return "Restarted";
    case WorkStep::Undo: return "Undo";
    case WorkStep::BackupCopied: return "BackupCopied";
    case WorkStep::BackupWriting: return "BackupWriting";
    case WorkStep::WorkLockWait: return "WorkLockWait";
    }
    return "";
}

// The home folder with the embedded database, backed up, then changed: the archive holds one
// state (figure 1234.5678), the folder and database another (figure 99).
class InterruptedWorkBase {
protected:
    void prepare()
    {
        m_db = std::make_unique<TestDatabase>(appserver::Engine::SQLite);
        m_db->start();
        m_folder = DataFolder();
        m_databaseFile = QFileInfo(m_db->settings().database).absoluteFilePath();
        m_archive = m_out.filePath(QStringLiteral("月末.qvk"));
        WriteFile(m_folder, QStringLiteral("Morvex.ini"), "[LUser]\nname=admin\n");
        WriteFile(m_folder, QStringLiteral("Corps.cds"), Noise(50000));
        WriteFile(m_folder, QStringLiteral("setup.scf"), "[office]\nsoft=word\n");
        WriteFile(m_folder, QStringLiteral("html/report.html"), "the page");
        WriteFile(m_folder, QStringLiteral("Files/2009/报告.docx"), "docx-bytes");
        SetFigure(1234.5678);
        BackupDataFolder(m_folder, m_archive, kWorkPassword);
        m_archived = UserFiles(m_folder);

        WriteFile(m_folder, QStringLiteral("Morvex.ini"), "[LUser]\nname=changed\n");
        WriteFile(m_folder, QStringLiteral("Corps.cds"), Noise(40000));
        WriteFile(m_folder, QStringLiteral("new-since.txt"), "written after the backup");
        WriteFile(m_folder, QStringLiteral("html/report.html"), "a later page");
        SetFigure(99);
        m_before = UserFiles(m_folder);
    }

    static void SetFigure(double value)
    {
        SetStatementCells(QStringLiteral("db_zich"), QStringLiteral("000777"), QStringLiteral("2012"), {{"111001", value}});
    }
    static double Figure()
    {
        return appserver::AppServer::database()
            .query(QStringLiteral("select fd_year from db_zich where fd_comcode = ? and fd_code = ?"),
                   {QStringLiteral("000777"), QStringLiteral("111001")})
            .asFloat(0, 0);
    }

    // Runs the child on the stopped database and returns whether it was killed.
    bool RunKilled(const QString &mode, WorkStep kill, int index, std::optional<WorkStep> fail = std::nullopt)
    {
        appserver::AppServer::shutdown();
        QStringList args{mode, m_folder, m_archive, kWorkPassword, m_databaseFile, QString::fromLatin1(StepName(kill)),
                         QString::number(index)};
        if (fail)
            args << QString::fromLatin1(StepName(*fail));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/statements_work_step_child"), args);
        EXPECT_TRUE(child.waitForFinished(60000));
        return child.exitStatus() == QProcess::CrashExit;
    }

    static void StartAgain(const appserver::ConnectionSettings &settings)
    {
        appserver::OpenOptions options;
        options.createIfMissing = false;
        appserver::AppServer::start(settings, options);
    }

    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_out;
    QString m_folder;
    QString m_databaseFile;
    QString m_archive;
    FileTree m_archived;
    FileTree m_before;
};

struct RestoreKill {
    const char *what;
    WorkStep kill;
    int index;
    std::optional<WorkStep> fail;
    InterruptedWork::Restore outcome;
};

void PrintTo(const RestoreKill &c, std::ostream *os)
{
    *os << c.what;
}

using R = InterruptedWork::Restore;

// The archive holds 5 files; the folder has 6 to put aside (4 at the top, 2 the archive brings
// into subfolders), then the database file: a failed restart undoes at least 13 moves.
const RestoreKill kRestoreKills[] = {
    {"extracting the second entry", WorkStep::Extract, 1, std::nullopt, R::Undone},
    {"putting the first file aside", WorkStep::FileAside, 0, std::nullopt, R::Undone},
    {"putting the last file aside", WorkStep::FileAside, 5, std::nullopt, R::Undone},
    {"moving the first file in", WorkStep::FileIn, 0, std::nullopt, R::Undone},
    {"moving the last file in", WorkStep::FileIn, 4, std::nullopt, R::Undone},
    {"putting the database aside", WorkStep::DatabaseAside, 0, std::nullopt, R::Undone},
    {"moving the database in", WorkStep::DatabaseIn, 0, std::nullopt, R::Undone},
    {"everything in place, before the restart", WorkStep::Placed, 0, std::nullopt, R::Completed},
    {"restarted, before the work folders go", WorkStep::Restarted, 0, std::nullopt, R::Completed},
    {"undoing the first move after a failed restart", WorkStep::Undo, 0, WorkStep::Placed, R::Undone},
    {"halfway through the undo", WorkStep::Undo, 6, WorkStep::Placed, R::Undone},
    {"undoing the last move", WorkStep::Undo, 11, WorkStep::Placed, R::Undone},
};

class InterruptedRestoreTest : public InterruptedWorkBase, public ::testing::TestWithParam<RestoreKill> {
protected:
    void SetUp() override { prepare(); }
};

TEST_P(InterruptedRestoreTest, NextStartFinishesOrUndoesItWithNothingMissing)
{
    const RestoreKill &c = GetParam();
    ASSERT_TRUE(RunKilled(QStringLiteral("restore"), c.kill, c.index, c.fail)) << "not killed at the step";
    ASSERT_FALSE(WorkEntries(m_folder).isEmpty()) << "the kill left no work folder";

    const InterruptedWork found = RecoverInterruptedWork(m_folder);
    EXPECT_EQ(found.restore, c.outcome);
    EXPECT_EQ(found.message, c.outcome == R::Completed ? backup_text::RestoreCompleted : backup_text::RestoreUndone);

    const bool completed = c.outcome == R::Completed;
    EXPECT_EQ(UserFiles(m_folder), completed ? m_archived : m_before);
    EXPECT_EQ(WorkEntries(m_folder), QStringList()) << "work folders left";
    StartAgain(m_db->settings());
    EXPECT_DOUBLE_EQ(Figure(), completed ? 1234.5678 : 99);
    EXPECT_EQ(appserver::AppServer::database().schemaVersion(), appserver::currentSchemaVersion());

    // Mended once: the next start finds nothing.
    appserver::AppServer::shutdown();
    const InterruptedWork again = RecoverInterruptedWork(m_folder);
    EXPECT_EQ(again.restore, R::None);
    EXPECT_TRUE(again.message.isEmpty());
    StartAgain(m_db->settings());
}

INSTANTIATE_TEST_SUITE_P(Steps, InterruptedRestoreTest, ::testing::ValuesIn(kRestoreKills),
                         [](const ::testing::TestParamInfo<RestoreKill> &info) {
                             return std::string(StepName(info.param.kill)) + std::to_string(info.param.index)
                                    + (info.param.fail ? "AfterFailed" + std::string(StepName(*info.param.fail)) : "");
                         });

class InterruptedRestoreBesideAnotherProgramTest : public InterruptedWorkBase, public ::testing::Test {
protected:
    void SetUp() override { prepare(); }
};

// Killed while it undid a swap whose database was already in place, and another program opened
// that database meanwhile: the start leaves everything as it is, says why, and undoes the restore
// at the first start after that program has closed the database.
TEST_F(InterruptedRestoreBesideAnotherProgramTest, UndoWaitsWhileTheRestoredDatabaseIsOpen)
{
    ASSERT_TRUE(RunKilled(QStringLiteral("restore"), WorkStep::Undo, 0, WorkStep::Placed)) << "not killed at the step";
    const FileTree killed = UserFiles(m_folder);
    const QStringList work = WorkEntries(m_folder);
    ASSERT_FALSE(work.isEmpty());
    {
        OtherProgramHolding other(m_databaseFile);
        ASSERT_TRUE(other.holding());
        const InterruptedWork found = RecoverInterruptedWork(m_folder);
        EXPECT_EQ(found.restore, R::Deferred);
        EXPECT_EQ(found.message, backup_text::RestoreDeferred);
        EXPECT_EQ(UserFiles(m_folder), killed);
        EXPECT_EQ(WorkEntries(m_folder), work);
        EXPECT_EQ(DeletedFilesHeld(other.pid(), m_folder), QStringList());
        EXPECT_TRUE(QFileInfo::exists(m_databaseFile));
    }
    const InterruptedWork found = RecoverInterruptedWork(m_folder);
    EXPECT_EQ(found.restore, R::Undone);
    EXPECT_EQ(UserFiles(m_folder), m_before);
    EXPECT_EQ(WorkEntries(m_folder), QStringList());
    StartAgain(m_db->settings());
    EXPECT_DOUBLE_EQ(Figure(), 99);
}

namespace {

class InterruptedBackupTest : public InterruptedWorkBase, public ::testing::Test {
protected:
    void SetUp() override
    {
        prepare();
        // An older archive of the same name stays until a new one is whole.
        QFile::rename(m_archive, m_out.filePath(QStringLiteral("older.qvk")));
        QFile::copy(m_out.filePath(QStringLiteral("older.qvk")), m_archive);
        m_olderArchive = UserFiles(m_out.path());
    }
    FileTree m_olderArchive;
};

} // namespace

TEST_F(InterruptedBackupTest, KilledBackupLeavesNothingAfterTheNextStart)
{
    for (const WorkStep kill : {WorkStep::BackupCopied, WorkStep::BackupWriting}) {
        SCOPED_TRACE(StepName(kill));
        ASSERT_TRUE(RunKilled(QStringLiteral("backup"), kill, 0));
        const QStringList left = WorkEntries(m_out.path());
        ASSERT_EQ(left.size(), 1) << "the kill left no unfinished archive";
        if (kill == WorkStep::BackupWriting) {
            // libzip's own temporary file, half written.
            const QStringList inside = QDir(m_out.filePath(left.first())).entryList(QDir::Files);
            EXPECT_TRUE(inside.filter(QStringLiteral("archive.")).size() == 1) << inside.join(u' ').toStdString();
        }

        const InterruptedWork found = RecoverInterruptedWork(m_folder);
        EXPECT_EQ(found.backupsCleared, 1);
        EXPECT_EQ(found.restore, R::None);
        EXPECT_TRUE(found.message.isEmpty());
        EXPECT_EQ(WorkEntries(m_out.path()), QStringList());
        EXPECT_EQ(WorkEntries(m_folder), QStringList());
        EXPECT_EQ(UserFiles(m_out.path()), m_olderArchive);
        EXPECT_EQ(UserFiles(m_folder), m_before);
        StartAgain(m_db->settings());
    }
}

// A backup that fails removes its unfinished archive itself, and the older archive stays.
TEST_F(InterruptedBackupTest, FailedBackupRemovesItsUnfinishedArchive)
{
    struct Case {
        const char *what;
        std::function<void()> during;
    };
    const QList<Case> cases{
        {"stopped while the archive is written",
         [this] {
             SetWorkStepHook([](WorkStep step, int) { return step != WorkStep::BackupWriting; });
             EXPECT_THROW(BackupDataFolder(m_folder, m_archive, kWorkPassword), StatementError);
         }},
        {"the disk full while the archive is written",
         [this] {
             // The database copy fits, the archive with an incompressible file larger than it does not.
             const qint64 copy = QFileInfo(m_databaseFile).size()
                                 + QFileInfo(m_databaseFile + QStringLiteral("-wal")).size() + 65536;
             WriteFile(m_folder, QStringLiteral("Files/scan.bin"), Noise(int(copy) + 100000));
             const WriteLimit full{rlim_t(copy)};
             EXPECT_THROW(BackupDataFolder(m_folder, m_archive, kWorkPassword), StatementError);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.during();
        SetWorkStepHook({});
        EXPECT_EQ(WorkEntries(m_out.path()), QStringList());
        EXPECT_EQ(WorkEntries(m_folder), QStringList());
        EXPECT_EQ(UserFiles(m_out.path()), m_olderArchive);
    }
}

// The folder's work lock held on a thread of its own, as DevUz holds it, until letGo() (which
// returns once it is given up) or the end.
class WorkLockHolder {
public:
    explicit WorkLockHolder(const QString &Folder)
        : m_thread([this, Folder] {
              std::optional<DataFolderLock> lock(std::in_place, Folder);
              m_held.set_value(lock->held());
              m_letGo.get_future().wait();
              lock.reset();
              m_given.set_value();
          })
    {
    }
    ~WorkLockHolder()
    {
        letGo();
        m_thread.join();
    }
    bool held() { return m_held.get_future().get(); }
    void letGo()
    {
        if (m_gone)
            return;
        m_gone = true;
        m_letGo.set_value();
        m_given.get_future().wait();
    }

private:
    std::promise<bool> m_held;
    std::promise<void> m_letGo, m_given;
    bool m_gone = false;
    std::thread m_thread;
};

// DevUz holds the folder's work lock for a moment as it starts: a backup or a restore begun then
// waits for it; one begun while another runs is refused with the reason. The holder lets go when
// the backup or restore says it waits, and not before.
TEST_F(InterruptedBackupTest, BackupAndRestoreWaitForAMomentaryLockOnly)
{
    const QList<std::pair<const char *, std::function<void()>>> works{
        {"backup", [this] { EXPECT_NO_THROW(BackupDataFolder(m_folder, m_archive, kWorkPassword)); }},
        {"restore", [this] { EXPECT_TRUE(RestoreDataFolder(m_folder, m_archive, kWorkPassword).restored); }},
    };
    for (const auto &[what, work] : works) {
        SCOPED_TRACE(what);
        WorkLockHolder holder(m_folder);
        ASSERT_TRUE(holder.held());
        int waits = 0;
        SetWorkStepHook([&](WorkStep step, int) {
            if (step == WorkStep::WorkLockWait && waits++ == 0)
                holder.letGo();
            return true;
        });
        work();
        SetWorkStepHook({});
        EXPECT_EQ(waits, 1);
    }

    WorkLockHolder holder(m_folder);
    ASSERT_TRUE(holder.held());
    try {
        BackupDataFolder(m_folder, m_archive, kWorkPassword);
        ADD_FAILURE() << "backed up beside another backup";
    } catch (const StatementError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("正在进行另一个备份或还原"))) << e.message().toStdString();
    }
}

// Files put aside are never dropped on a guess: without the journal that says where they belong,
// the work folder stays and the user is told where they are.
TEST(InterruptedRestoreJournal, LostJournalKeepsTheFilesPutAside)
{
    ScopedTestHome home;
    const QString work = home.filePath(QStringLiteral(".morvex-restore-lost"));
    WriteFile(work, QStringLiteral("old/Morvex.ini"), "[LUser]\nname=admin\n");
    WriteFile(work, QStringLiteral("new/Morvex.ini"), "from the archive");

    const InterruptedWork found = RecoverInterruptedWork(home.path());
    EXPECT_EQ(found.restore, InterruptedWork::Restore::Stuck);
    EXPECT_EQ(found.message, backup_text::RestoreStuck.arg(work));
    EXPECT_EQ(UserFiles(work).value(QStringLiteral("old/Morvex.ini")), QByteArray("[LUser]\nname=admin\n"));
}

} // namespace
