#pragma once

// Backup of the local data folder into a password-protected zip archive (".qvk") and its restore.
// The data folder is the home folder. A restore works on a copy: the archive is extracted into a
// work folder inside the data folder and checked there, and only then are the folder's files
// swapped for the extracted ones, so a failed restore leaves the folder as it was.

#include <QString>
#include <QStringList>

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
inline const QString DeleteFailed = QStringLiteral("删除文件错误");
inline const QString NoPassword = QStringLiteral("备份文件需要密码（设置 MORVEX_BACKUP_PASSWORD）。");
inline const QString Filter = QStringLiteral("数据备份文件 (*.qvk)");
} // namespace backup_text

// The folder that is backed up and restored: the home folder.
QString DataFolder();

// The archives' password: the setting MORVEX_BACKUP_PASSWORD (environment); empty when not set.
// It is never built in, and an archive is never written without one.
QString BackupPassword();

// Files of the data folder that a backup leaves out and a restore neither removes nor replaces:
// the embedded database the running server has open, with its journal files. Absolute paths.
QStringList KeptDataFiles();

// The archive name for a name chosen in the save dialog: trimmed, with ".qvk" appended unless it
// already holds ".qvk" in any letter case.
QString BackupArchiveName(const QString &chosen);

// The name an archive entry is restored under, directly in the data folder (stored folders are
// not recreated); empty when the entry is refused: an absolute name, a drive letter, a ".."
// step, or no file name at all.
QString RestoredFileName(const QString &entryName);

struct BackupResult {
    int filesStored = 0;
};

// Writes every file of folder and its subfolders into the archive (AES-256 with the password,
// deflate level 9, paths relative to folder). Left out: the archive itself, the kept files and
// the work folders of restores. StatementError when the password is empty, a file cannot be read
// or the archive cannot be written.
BackupResult BackupDataFolder(const QString &folder, const QString &archive, const QString &password,
                              const QStringList &kept = {});

struct RestoreResult {
    int entries = 0;        // file entries of the archive (folder entries are not counted)
    int extracted = 0;      // of them, extracted and checked
    bool restored = false;  // the folder's files are now the archive's
};

// Extracts every file entry into a work folder inside folder; when all of them came out whole,
// the files directly in folder (not its subfolders, not the kept files, not the archive itself)
// are replaced by the extracted ones. Otherwise, or when a file cannot be put in place, folder is
// left as it was and restored is false. StatementError with DeleteFailed when the old files
// cannot be moved aside (folder unchanged); StatementError when the archive cannot be opened.
RestoreResult RestoreDataFolder(const QString &folder, const QString &archive, const QString &password,
                                const QStringList &kept = {});

} // namespace statements
