#pragma once

// Backup of the local data folder and the embedded database into a password-protected zip
// archive (".qvk"), and its restore. The data folder is the home folder. The embedded database is
// copied from the running server's open connection; a PostgreSQL database stays on its server.
//
// A restore works on copies: the archive is extracted into a work folder inside the data folder
// and checked there (every entry whole, the database copy intact and not newer than the program),
// and only then are the folder's files and the database swapped for the extracted ones, the
// server restarted on the restored database. Any failure puts everything back as it was.
//
// Both write down what they are doing in the data folder before each step (a restore its journal
// in its work folder, a backup the place of its unfinished archive), so that the next start of
// either program can finish or undo what a killed one left: RecoverInterruptedWork.

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace platform {
class InstanceLock;
}

namespace statements {

// Texts of the backup dialog.
namespace backup_text {
inline const QString Caption = QStringLiteral("提示窗");
inline const QString NoFileName = QStringLiteral("先输入要备份成或还原的文件名");
inline const QString NoDataFolder = QStringLiteral("请先安装--Ardentis");
inline const QString FileExists = QStringLiteral("此文件已存在！");
inline const QString BackupDone = QStringLiteral("数据备份成功");
inline const QString RestoreDone = QStringLiteral("还原成功");
inline const QString RestoreFailed = QStringLiteral("还原不成功");
// Asked before a restore begins; %1 the archive's file name.
inline const QString RestoreQuestion =
    QStringLiteral("还原将用备份文件“%1”中的数据替换现有的数据，还原后不能撤销。确定要还原吗？");
inline const QString DeleteFailed = QStringLiteral("删除文件错误");
inline const QString Restart = QStringLiteral("请重新启动程序。");
inline const QString NoPassword = QStringLiteral("请输入备份文件的密码。");
inline const QString PasswordsDiffer = QStringLiteral("两次输入的密码不一致。");
inline const QString ServerData =
    QStringLiteral("报表数据保存在数据库服务器上，不在本备份中，请用服务器的备份工具（pg_dump）备份。");
inline const QString Filter = QStringLiteral("数据备份文件 (*.qvk)");
inline const QString RestoreCompleted = QStringLiteral("上次的数据还原在中途被中断，现已完成还原。");
inline const QString RestoreUndone = QStringLiteral("上次的数据还原在中途被中断，已恢复为还原前的数据。");
inline const QString RestoreStuck =
    QStringLiteral("上次的数据还原在中途被中断，无法自动恢复。原有文件保存在%1，请不要删除。");
inline const QString CloseDevUz =
    QStringLiteral("数据导入程序 DevUz 正在使用本数据，请先关闭数据导入窗口，再进行还原。");
inline const QString DatabaseInUse =
    QStringLiteral("另一个程序正在使用数据库文件，请先关闭该程序，再进行还原。");
inline const QString RestoreDeferred = QStringLiteral(
    "上次的数据还原在中途被中断，但另一个程序正在使用数据库，现在不能恢复。请关闭该程序后重新启动本程序。");
inline const QString DataFolderBusy =
    QStringLiteral("Morvex 正在备份或还原数据，请在备份或还原结束后再启动数据导入程序。");
} // namespace backup_text

// The folder that is backed up and restored: the home folder.
QString DataFolder();

// The password the dialog starts with: the setting MORVEX_BACKUP_PASSWORD (environment), empty
// when it is not set. It is never built in, stored or logged.
QString DefaultBackupPassword();

// Whether the running server keeps the report data on a database server (PostgreSQL), out of the
// backup's reach.
bool DatabaseOnServer();

// The archive entry that holds the embedded database.
inline const QString DatabaseEntry = QStringLiteral(".morvex-database");

// The archive name for a name chosen in the save dialog: trimmed, with ".qvk" appended unless it
// already holds ".qvk" in any letter case.
QString BackupArchiveName(const QString &chosen);

// Where an archive entry is restored, relative to the data folder ("/" between folders); empty
// when the entry is refused: an absolute name, a drive letter, a ".." step, or no file name.
QString RestoredPath(const QString &entryName);

struct BackupResult {
    int filesStored = 0;          // the database copy counts as one
    bool databaseStored = false;
};

// Writes every file of folder and its subfolders into the archive (AES-256 with the password,
// deflate level 9, paths relative to folder) and, when the running server is embedded, a checked
// copy of its database taken from the open connection. Left out: the archive itself, the database
// file and its journal files under any name (links, hard links), the work folders and records of
// backups and restores. The archive
// is written in a work folder beside its place and renamed there when whole; an older archive of
// the name stays until then. StatementError when the password is empty, a file cannot be read, the
// database cannot be copied or the archive cannot be written (the work folder removed).
BackupResult BackupDataFolder(const QString &folder, const QString &archive, const QString &password);

struct RestoreResult {
    int entries = 0;          // file entries of the archive (folder entries are not counted)
    int extracted = 0;        // of them, extracted and checked
    bool databaseRestored = false;
    bool restored = false;    // the folder's files (and the database) are now the archive's
    QString problem;          // why not, for the developer log
    QString reason;           // why not, for the user (Chinese): the password, damage, the disk …
};

// Restores folder (and, when the archive holds one and the running server is embedded, the
// database) from the archive. Every file directly in folder is replaced by the archive's; a file
// of a subfolder is replaced when the archive holds it and stays otherwise; each file returns to
// its own folder. The server is closed for the swap and started again on the restored database,
// which brings it up to the program's schema. When not every entry came out whole, the database
// copy is refused or anything of the swap or the restart fails, folder, database and server are
// as they were and restored is false. StatementError when the archive cannot be opened, with
// CloseDevUz while DevUz uses the folder, with DatabaseInUse while another program has the database
// open, or with DeleteFailed, the file and the system's reason when an old file cannot be moved
// aside (nothing changed in any of these). Hard links to the database and its journal files stay
// where they are; a database reached through a symbolic link is replaced where the link leads.
RestoreResult RestoreDataFolder(const QString &folder, const QString &archive, const QString &password);

// The locks of a data folder, each held by one live process at a time (a holder that was killed
// leaves it free). Work: one backup, restore or start-up repair at a time, across Morvex and DevUz.
// Use: DevUz has the folder's database and files open; a restore refuses to run meanwhile.
class DataFolderLock {
public:
    enum class Kind { Work, Use };
    // Tries to take the lock.
    explicit DataFolderLock(const QString &folder, Kind kind = Kind::Work);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

    bool held() const;
    // Why it is not held although no live process holds it: the lock file could not be written
    // (the words for the user, the file named); empty otherwise.
    QString failure() const;
    // Whether some live process holds it.
    static bool isHeld(const QString &folder, Kind kind);

private:
    std::unique_ptr<platform::InstanceLock> m_lock;
};

// DevUz's use of the folder, taken while no backup, restore or repair runs (waiting up to Wait for
// one to end); nullptr when one still runs or another DevUz uses the folder, or when a lock file
// cannot be written: failure, when given, then receives DataFolderLock::failure() (empty when
// another holds the lock).
std::unique_ptr<DataFolderLock> TakeDataFolderUse(const QString &folder, std::chrono::milliseconds wait,
                                                  QString *failure = nullptr);

// What the start found of a backup or restore that ended without finishing.
struct InterruptedWork {
    enum class Restore { None, Completed, Undone, Stuck, Deferred };
    Restore restore = Restore::None;
    int backupsCleared = 0;   // unfinished archives of killed backups removed
    int temporariesRemoved = 0; // temporaries of files a killed program was writing, removed
    QString message;          // for the user (Chinese); empty when there was no restore to mend
};

// Finishes or undoes a restore that was killed, from its journal in the folder's work folder: when
// every new file and the database were in place and the database checks out, the old files are
// dropped (Completed); otherwise every file goes back where it was (Undone). Stuck when a file
// cannot be moved back: the work folder stays for the next start, the message names it. Deferred,
// with everything left as it is for the next start, when the undo would move a restored database
// that another program has open. Removes
// what killed backups left beside their archive, and the temporaries of files a killed program
// was writing (documents, exports, settings) wherever they were. Run at the start of each program,
// before anything reads the folder's files or opens the database; a backup or restore running in
// another program is left alone.
InterruptedWork RecoverInterruptedWork(const QString &folder);

// The steps of a backup and restore, for the tests that stop one there. A hook is called before
// each step with its number among steps of its kind; returning false makes the step fail.
enum class WorkStep {
    Extract,        // an archive entry extracted into the work folder
    FileAside,      // a file of the folder moved into the work folder
    FileIn,         // a restored file moved into the folder
    DatabaseAside,  // the database file or one of its journal files moved aside
    DatabaseIn,     // the restored database moved into place
    Placed,         // everything in place; false: the server does not start on it
    Restarted,      // the server runs on the restored database; the work folders go next
    Undo,           // a move undone after a failure
    BackupCopied,   // the database copied beside the archive
    BackupWriting,  // the archive being written (called repeatedly)
    WorkLockWait,   // the folder's work lock found held by another, before the next try
};
using WorkStepHook = std::function<bool(WorkStep step, int index)>;
void SetWorkStepHook(WorkStepHook hook);

} // namespace statements
