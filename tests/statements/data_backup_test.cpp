/*
 * Checks that a data folder can be packed into an encrypted zip archive and put back, and that a
 * backup or restore that fails leaves things as they were. The helpers read and build archives
 * directly with libzip, so the results are not judged by the code under test. DataBackupTest works
 * on a plain folder without a server, while DataBackupDatabaseTest runs a server whose SQLite file
 * lies in the folder and is replaced along with it. Most tests follow one path: take the tree as
 * it is, change the folder or cause a failure, run the backup or restore, then compare the tree,
 * the subfolders and the stored figure. Full disks, size limits and locked files are set up for
 * the one call they concern and lifted before the checks.
 */
#include "statements/data_backup.h"
#include "statements/statement_tables.h"

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/schema_def.h"
#include "folder_files.h"
#include "other_program.h"
#include "platform/system_errors.h"
#include "small_disk.h"
#include "appserver/sql_driver.h"
#include "test_database.h"
#include "write_limit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace statements;

namespace {

// Mixes Latin and Chinese characters, so the archives open only if the code under test and the
// helpers here both encode the password as UTF-8.
const QString kPassword = QStringLiteral("Backup-密码-7");

using Tree = QMap<QString, QByteArray>;

void WriteTree(const QString &root, const Tree &tree)
{
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        WriteFile(root, it.key(), it.value());
}

// Every file below root (hidden ones and work folders included), by relative path.
Tree ReadTree(const QString &root)
{
    Tree tree;
    // Hidden files have to be listed, because a leftover work folder starts with a dot and its
    // files must show up in a comparison.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        tree.insert(QDir(root).relativeFilePath(path), f.readAll());
    }
    return tree;
}

QStringList Folders(const QString &root)
{
    // Lists only the folders directly below root, sorted by name so that a fixed list can be
    // compared. It finds an empty work folder too, which ReadTree misses because it collects files
    // only.
    return QDir(root).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// One archive entry as libzip reports it. The methods start at -1, which differs from both methods
// the backup test expects.
struct EntryInfo {
    QString name;
    int encryption = -1;
    int compression = -1;
};

QList<EntryInfo> Entries(const QString &archive)
{
    // An archive that cannot be opened gives an empty list, the same as an archive without
    // entries. Tests that loop over the result therefore need another check that something was
    // stored.
    QList<EntryInfo> out;
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, zip_uint64_t(i), 0, &st);
        out << EntryInfo{QString::fromUtf8(st.name), st.encryption_method, st.comp_method};
    }
    // Closes the archive without writing anything back.
    zip_discard(zip);
    return out;
}

std::optional<QByteArray> ReadEntry(const QString &archive, const QString &name, const QString &password)
{
    // Gives the bytes only if the entry opens with the password and reads through to its end.
    // Anything else gives nullopt, while an empty file gives an empty array, so the two stay
    // apart.
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return std::nullopt;
    std::optional<QByteArray> out;
    const QByteArray secret = password.toUtf8();
    // An empty password is passed as null, which asks for the entry without any password.
    if (zip_file_t *f = zip_fopen_encrypted(zip, name.toUtf8().constData(), 0,
                                            password.isEmpty() ? nullptr : secret.constData())) {
        QByteArray bytes;
        char buffer[4096];
        zip_int64_t n = 0;
        // zip_fread returns 0 at the end of the entry and a negative number on an error, so n
        // tells after the loop how the reading ended. The 70000-byte test file takes at least
        // eighteen rounds of this 4096-byte buffer.
        while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        // The handle is closed exactly once on each path. If n is 0, the condition itself closes
        // it, and a close that fails leaves out empty; the branch below closes only after a read
        // error.
        if (n == 0 && zip_fclose(f) == 0)
            out = bytes;
        else if (n != 0)
            zip_fclose(f);
    }
    zip_discard(zip);
    return out;
}

// An archive made by hand, as another program (or an attacker) would make it.
void MakeArchive(const QString &path, const QList<std::pair<QString, QByteArray>> &entries, const QString &password,
                 zip_uint16_t method = ZIP_EM_AES_256)
{
    int code = 0;
    // An archive already at this path is replaced, not added to, so a test can call this again for
    // each of its cases.
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    const QByteArray secret = password.toUtf8();
    for (const auto &[name, bytes] : entries) {
        // The source only points at the bytes, since the last argument is 0. The entries must stay
        // alive until zip_close below, which is when libzip reads them.
        zip_source_t *src = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // A name ending in a slash becomes a folder entry, which takes no source. For a file,
        // libzip takes the source over once the entry is added, so only the folder branch below
        // frees it.
        const zip_int64_t i = name.endsWith(u'/') ? zip_dir_add(zip, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8)
                                                  : zip_file_add(zip, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << name.toStdString();
        if (name.endsWith(u'/')) {
            zip_source_free(src);
        } else if (method != ZIP_EM_NONE) {
            ASSERT_EQ(zip_file_set_encryption(zip, zip_uint64_t(i), method, secret.constData()), 0);
        }
    }
    // This is the step that writes the archive; until here the entries are only queued.
    ASSERT_EQ(zip_close(zip), 0);
}

// A password other than the archive's whose check on the first entry fails (Passes false) or, as
// one in about 256 does with the old zip encryption, passes (Passes true).
QString AnotherPassword(const QString &archive, bool Passes)
{
    // Tries not-it-0, not-it-1 and so on against the first entry and returns the first candidate
    // whose outcome matches Passes. The result is empty if the archive cannot be opened or a
    // million candidates bring no match.
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return {};
    QString found;
    for (int n = 0; n < 1000000 && found.isEmpty(); ++n) {
        const QString candidate = QStringLiteral("not-it-%1").arg(n);
        // Opening the entry is enough to run the short password check; the data is not read. A
        // candidate that passes here may therefore still yield garbage.
        zip_file_t *f = zip_fopen_index_encrypted(zip, 0, 0, candidate.toUtf8().constData());
        if (f)
            zip_fclose(f);
        if ((f != nullptr) == Passes)
            found = candidate;
    }
    zip_discard(zip);
    return found;
}

// Bytes that do not compress, so that an archive or a restored file is as large as they are.
QByteArray Incompressible(int size)
{
    // Left uninitialized because the loop below sets every byte.
    QByteArray noise(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes in every run. The arithmetic is meant to wrap at 32
    // bits, and the top eight bits are taken because the low bits of such a generator repeat after
    // a few steps.
    quint32 state = 12345;
    for (char &c : noise)
        c = char((state = state * 1103515245u + 12345u) >> 24);
    return noise;
}

} // namespace

TEST(DataBackupNames, ArchiveNameGetsTheExtensionOnce)
{
    // Spaces around the name are cut off, and the extension is recognized in any mix of upper and
    // lower case. A name that already has it keeps its own spelling: X.QvK does not become
    // X.QvK.qvk.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("/tmp/b/月末"), QStringLiteral("/tmp/b/月末.qvk")},
        {QStringLiteral("  /tmp/b/x.qvk  "), QStringLiteral("/tmp/b/x.qvk")},
        {QStringLiteral("/tmp/b/X.QvK"), QStringLiteral("/tmp/b/X.QvK")},
        // "holds", not "ends with": the name stays as chosen.
        {QStringLiteral("/tmp/b/x.qvk.old"), QStringLiteral("/tmp/b/x.qvk.old")},
    };
    for (const auto &[chosen, expected] : cases)
        EXPECT_EQ(BackupArchiveName(chosen), expected) << chosen.toStdString();
}

TEST(DataBackupNames, EntriesReturnToTheirFolderAndNeverOutside)
{
    // An empty result means the entry is refused. Backslashes count as separators, and inner "."
    // and empty parts drop out. A ".." part refuses the name even where the path would stay
    // inside, as in a\..\x.ini, and a name that ends in a slash or a dot part names no file.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("Morvex.ini"), QStringLiteral("Morvex.ini")},
        {QStringLiteral("html/tu1.bmp"), QStringLiteral("html/tu1.bmp")},
        {QStringLiteral("Files\\报告.docx"), QStringLiteral("Files/报告.docx")},
        {QStringLiteral("a/./b.txt"), QStringLiteral("a/b.txt")},
        {QStringLiteral("a//b.txt"), QStringLiteral("a/b.txt")},
        {QStringLiteral("/etc/passwd"), QString()},
        {QStringLiteral("\\windows\\x.ini"), QString()},
        {QStringLiteral("C:/data/x.ini"), QString()},
        {QStringLiteral("c:x.ini"), QString()},
        {QStringLiteral("../x.ini"), QString()},
        {QStringLiteral("a/../../x.ini"), QString()},
        {QStringLiteral("a\\..\\x.ini"), QString()},
        {QStringLiteral("a/.."), QString()},
        {QStringLiteral("a/."), QString()},
        {QStringLiteral("html/"), QString()},
        {QString(), QString()},
    };
    for (const auto &[entry, expected] : cases)
        EXPECT_EQ(RestoredPath(entry), expected) << entry.toStdString();
}

// A plain folder and an archive beside it, with no server running, so the backups made here hold
// files only.
class DataBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The folder and the archive lie side by side in the temporary folder, so a listing of
        // m_dir shows whatever a failed run leaves next to the data.
        m_data = m_dir.filePath(QStringLiteral("data"));
        m_archive = m_dir.filePath(QStringLiteral("备份.qvk"));
        WriteTree(m_data, m_original);
    }

    QTemporaryDir m_dir;
    QString m_data;
    QString m_archive;
    // Seven files that cover the layouts a backup must keep: files at the top, a hidden one, one
    // larger than a read buffer, nested folders and a Chinese name. The tests that count 7 files
    // depend on this list.
    const Tree m_original{
        {QStringLiteral("Morvex.ini"), "[LUser]\nname=admin\n"},
        {QStringLiteral(".hidden"), "h"},
        {QStringLiteral("Corps.cds"), QByteArray(70000, 'c')},
        {QStringLiteral("html/tu1.bmp"), "BM-picture"},
        // The same name in two folders.
        {QStringLiteral("html/report.html"), "the page"},
        {QStringLiteral("Files/report.html"), "a saved page"},
        {QStringLiteral("Files/2009/报告.docx"), "docx-bytes"},
    };
};

TEST_F(DataBackupTest, BackupStoresEveryFileEncryptedWithItsPath)
{
    // With umask 022 a new file would normally be readable by everyone. Setting it here makes the
    // permission check show that the backup narrows the rights itself, whatever umask the test was
    // started with.
    const mode_t umaskBefore = ::umask(022);
    const BackupResult result = BackupDataFolder(m_data, m_archive, kPassword);
    ::umask(umaskBefore);
    EXPECT_EQ(result.filesStored, 7);
    EXPECT_FALSE(result.databaseStored);
    // The whole folder, for its owner only wherever it is kept.
    EXPECT_EQ(QFileInfo(m_archive).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    QStringList names;
    for (const EntryInfo &e : Entries(m_archive)) {
        names << e.name;
        EXPECT_EQ(e.encryption, ZIP_EM_AES_256) << e.name.toStdString();
        EXPECT_EQ(e.compression, ZIP_CM_DEFLATE) << e.name.toStdString();
    }
    // The order of the entries in the archive is not part of what is promised, so both lists are
    // sorted before they are compared.
    names.sort();
    QStringList expected = m_original.keys();
    expected.sort();
    EXPECT_EQ(names, expected);

    EXPECT_EQ(ReadEntry(m_archive, QStringLiteral("Files/2009/报告.docx"), kPassword), QByteArray("docx-bytes"));
    EXPECT_EQ(ReadEntry(m_archive, QStringLiteral("Corps.cds"), kPassword), QByteArray(70000, 'c'));
    // Neither a different password nor none at all gives the content, although the entry's name
    // can be listed without one.
    EXPECT_EQ(ReadEntry(m_archive, QStringLiteral("Morvex.ini"), QStringLiteral("another")), std::nullopt);
    EXPECT_EQ(ReadEntry(m_archive, QStringLiteral("Morvex.ini"), QString()), std::nullopt);
}

TEST_F(DataBackupTest, BackupLeavesOutItselfAndWorkFolders)
{
    // The archive is created inside the folder that is being read, so the backup meets its own
    // output file while it collects.
    const QString inside = m_data + QStringLiteral("/自己.qvk");
    WriteFile(m_data, QStringLiteral(".morvex-restore-abc123/old/x"), "left by a crash");
    WriteFile(m_data, QStringLiteral(".morvex-backup-abc123/database"), "left by a crash");
    const BackupResult result = BackupDataFolder(m_data, inside, kPassword);
    // The folder holds nine files besides the archive: the seven original ones and the two in work
    // folders, which are not stored.
    EXPECT_EQ(result.filesStored, 7);
    for (const EntryInfo &e : Entries(inside))
        EXPECT_TRUE(m_original.contains(e.name)) << e.name.toStdString();
}

TEST_F(DataBackupTest, BackupWithoutPasswordIsRefused)
{
    try {
        BackupDataFolder(m_data, m_archive, QString());
        FAIL() << "no error";
    } catch (const StatementError &e) {
        EXPECT_EQ(e.message(), backup_text::NoPassword);
    }
    // The refusal comes before anything is created, so there is no empty archive either.
    EXPECT_FALSE(QFileInfo::exists(m_archive));
}

// Each file goes back to its own folder: two files of one name in two folders both come back.
TEST_F(DataBackupTest, RestoreReplacesTopFilesAndPutsEachFileInItsFolder)
{
    BackupDataFolder(m_data, m_archive, kPassword);
    // From here the folder is changed in each way a restore has to handle: top files altered and
    // added, and files in subfolders altered, removed and added.
    WriteFile(m_data, QStringLiteral("Morvex.ini"), "changed since");
    WriteFile(m_data, QStringLiteral("new-since.txt"), "gone after the restore");
    WriteFile(m_data, QStringLiteral("html/report.html"), "changed since");
    QFile::remove(m_data + QStringLiteral("/Files/2009/报告.docx"));
    WriteFile(m_data, QStringLiteral("html/tu2.bmp"), "stays: subfolders are not cleared");

    const RestoreResult result = RestoreDataFolder(m_data, m_archive, kPassword);
    EXPECT_EQ(result.entries, 7);
    EXPECT_EQ(result.extracted, 7);
    EXPECT_TRUE(result.restored) << result.problem.toStdString();

    // The file new-since.txt is missing here because top files that are not in the archive go
    // away. In subfolders the archive's files are written over or put back, and others such as
    // html/tu2.bmp stay.
    Tree expected = m_original;
    expected.insert(QStringLiteral("html/tu2.bmp"), "stays: subfolders are not cleared");
    EXPECT_EQ(ReadTree(m_data), expected);
    EXPECT_EQ(Folders(m_data), QStringList({QStringLiteral("Files"), QStringLiteral("html")})) << "work folder left";
}

TEST_F(DataBackupTest, TraditionalEncryptionFolderEntriesAndBackslashesRestore)
{
    // The archive has the older zip encryption, an entry for the folder itself, and both kinds of
    // separator for files of the same folder.
    MakeArchive(m_archive,
                {{QStringLiteral("dd/"), {}},
                 {QStringLiteral("dd\\a.db"), "table rows"},
                 {QStringLiteral("dd/sub/b.px"), "index"},
                 {QStringLiteral("top.txt"), "top"}},
                kPassword, ZIP_EM_TRAD_PKWARE);
    const RestoreResult result = RestoreDataFolder(m_data, m_archive, kPassword);
    // Four entries were added, but dd/ is a folder and is not counted.
    EXPECT_EQ(result.entries, 3);
    EXPECT_TRUE(result.restored);
    Tree expected = m_original;
    // These three top files are not in the archive, so the restore removes them, the hidden one
    // included. The files in html and Files are left alone.
    for (const char *top : {"Morvex.ini", ".hidden", "Corps.cds"})
        expected.remove(QString::fromLatin1(top));
    // The backslash was read as a separator: the result is a file a.db in the folder dd, not a top
    // file with a backslash in its name.
    expected.insert(QStringLiteral("dd/a.db"), "table rows");
    expected.insert(QStringLiteral("dd/sub/b.px"), "index");
    expected.insert(QStringLiteral("top.txt"), "top");
    EXPECT_EQ(ReadTree(m_data), expected);
}

// Every way a restore can fail leaves the folder exactly as it was and no work folder behind.
TEST_F(DataBackupTest, FailedRestoreLeavesTheFolderAsItWas)
{
    // One archive that must be refused, the password to try, and what the result has to report.
    struct Case {
        const char *what;
        QList<std::pair<QString, QByteArray>> entries;
        QString password;
        zip_uint16_t method = ZIP_EM_AES_256;
        // Counts the files that came out although the restore fails as a whole. An absolute name
        // followed by a.txt still gives 1, and the last case gives 2 because it fails only when
        // the files are put in place.
        int extracted;
        const char *reason;   // what the user is told after "还原不成功："
    };
    const QList<Case> cases{
        {"another password", {{"a.txt", "x"}, {"b.txt", "y"}}, QStringLiteral("not-it"), ZIP_EM_AES_256, 0,
         "密码不正确。"},
        {"another password, old encryption", {{"a.txt", QByteArray(5000, 'x')}}, QStringLiteral("not-it"),
         ZIP_EM_TRAD_PKWARE, 0, "密码不正确。"},
        {"a name above the folder", {{"a.txt", "x"}, {"../evil.txt", "y"}}, kPassword, ZIP_EM_AES_256, 1,
         "备份文件中有不能还原的文件：../evil.txt"},
        {"an absolute name", {{"/tmp/evil.txt", "y"}, {"a.txt", "x"}}, kPassword, ZIP_EM_AES_256, 1,
         "备份文件中有不能还原的文件：/tmp/evil.txt"},
        {"a work folder's name", {{".morvex-restore-x/a", "y"}}, kPassword, ZIP_EM_AES_256, 0,
         "备份文件中有不能还原的文件：.morvex-restore-x/a"},
        // Extracted whole, but a file cannot take the place of the folder "html": put back.
        {"a file where a folder is", {{"a.txt", "x"}, {"html", "y"}}, kPassword, ZIP_EM_AES_256, 2,
         "无法替换文件：html（这是一个文件夹"},
    };
    // Taken once before the loop: no case may change anything, so each must find the same tree as
    // the first.
    const Tree before = ReadTree(m_data);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The archive is always made with kPassword. The password in the case only decides what
        // the restore is given.
        MakeArchive(m_archive, c.entries, kPassword, c.method);
        // The check of a password is short: take another one that fails it.
        const QString password = c.password == kPassword ? c.password : AnotherPassword(m_archive, false);
        const RestoreResult result = RestoreDataFolder(m_data, m_archive, password);
        EXPECT_FALSE(result.restored);
        // The entries are counted even when the password is wrong, since the list of an archive
        // can be read without it.
        EXPECT_EQ(result.entries, c.entries.size());
        EXPECT_EQ(result.extracted, c.extracted);
        EXPECT_TRUE(result.reason.startsWith(QString::fromUtf8(c.reason))) << result.reason.toStdString();
        EXPECT_EQ(ReadTree(m_data), before);
        EXPECT_EQ(Folders(m_data), QStringList({QStringLiteral("Files"), QStringLiteral("html")}));
        // A name with ".." resolved against the data folder would land here, beside it, where the
        // tree comparison does not look.
        EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("evil.txt"))));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil.txt")));
    }
}

// Another password that passes the old encryption's one-byte check only garbles the data, which
// cannot be told from damage: the user is told both, and nothing is restored.
TEST_F(DataBackupTest, AnotherPasswordPassingTheOldEncryptionsCheckIsNoDamageAlone)
{
    MakeArchive(m_archive, {{QStringLiteral("a.txt"), QByteArray(5000, 'x')}}, kPassword, ZIP_EM_TRAD_PKWARE);
    const QString password = AnotherPassword(m_archive, true);
    // An empty string would mean that no candidate passed the check, and the restore below would
    // then test something else.
    ASSERT_FALSE(password.isEmpty());
    const Tree before = ReadTree(m_data);
    const RestoreResult result = RestoreDataFolder(m_data, m_archive, password);
    EXPECT_FALSE(result.restored);
    // Opening the entry succeeds with this password, but its content does not read through, so it
    // does not count as extracted.
    EXPECT_EQ(result.extracted, 0);
    EXPECT_EQ(result.reason, QStringLiteral("密码不正确或备份文件已损坏。"));
    EXPECT_EQ(ReadTree(m_data), before);
}

TEST_F(DataBackupTest, UnreadableArchiveIsAnErrorAndChangesNothing)
{
    BackupDataFolder(m_data, m_archive, kPassword);
    // The valid archive is read back so that the truncated one is a real archive cut in two. A zip
    // keeps its list of entries at the end, so the first half cannot be opened as one.
    QFile whole(m_archive);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QString truncated = m_dir.filePath(QStringLiteral("truncated.qvk"));
    WriteFile(m_dir.path(), QStringLiteral("truncated.qvk"), bytes.left(bytes.size() / 2));
    WriteFile(m_dir.path(), QStringLiteral("garbage.qvk"), "not a zip file at all");
    // The reason in Chinese before libzip's own words.
    const std::pair<QString, QString> cases[] = {
        {truncated, QStringLiteral("不是压缩文件：")},
        {m_dir.filePath(QStringLiteral("garbage.qvk")), QStringLiteral("不是压缩文件：")},
        {m_dir.filePath(QStringLiteral("missing.qvk")), QStringLiteral("文件不存在：")},
    };
    for (const auto &[archive, reason] : cases) {
        try {
            RestoreDataFolder(m_data, archive, kPassword);
            // ADD_FAILURE records the failure and lets the loop go on, so the other archives are
            // still tried.
            ADD_FAILURE() << "restored " << archive.toStdString();
        } catch (const StatementError &e) {
            // The message names the archive's full path and then the reason in brackets. Only the
            // beginning is compared because the end holds the library's own text.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("无法读取文件：") + archive + QStringLiteral("（") + reason))
                << e.message().toStdString();
        }
        EXPECT_EQ(ReadTree(m_data), m_original);
    }
}

// A full disk: the message gives the reason, and neither a part of the archive nor its work folder
// is left behind.
TEST_F(DataBackupTest, BackupOnAFullDiskSaysWhyAndLeavesNothing)
{
    // The archive outgrows what the disk has left.
    WriteFile(m_data, QStringLiteral("Files/scan.bin"), Incompressible(65536));
    // Taken after scan.bin is added, so the comparison at the end includes that file.
    const Tree before = ReadTree(m_data);
    try {
        // The limit of 32768 bytes is half of scan.bin, which does not compress, so the archive is
        // bound to hit it. It exists only within this block, so the checks below run without it.
        WriteLimit fullDisk(32768);
        BackupDataFolder(m_data, m_archive, kPassword);
        ADD_FAILURE() << "backed up on a full disk";
    } catch (const StatementError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("无法保存文件：") + m_archive + QStringLiteral("（磁盘空间不足")))
            << e.message().toStdString();
    }
    // Only the data folder may be left in m_dir. Hidden names are listed too, since a work folder
    // would start with a dot.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("data")});
    EXPECT_EQ(ReadTree(m_data), before);
}

// A restore on a full disk gives the system's reason, whether the disk is full (a small file system
// filled, as root) or the file may not grow (a file-size limit), and leaves the folder as it was.
TEST_F(DataBackupTest, RestoreOnAFullDiskSaysTheSystemsReason)
{
    // The second file has 512 KiB, more than the small disk (256 KiB) and the size limit (64 KiB)
    // used below, so the extraction fails in both cases whatever else is on the disk.
    MakeArchive(m_archive, {{QStringLiteral("Morvex.ini"), "[LUser]\nname=other\n"},
                            {QStringLiteral("Files/scan.bin"), Incompressible(512 * 1024)}},
                kPassword);
    struct Case {
        const char *what;
        int error;
    };
    // Both errors end in the same message and differ only in the reason inside the brackets.
    for (const Case &c : {Case{"a full disk", ENOSPC}, Case{"a file-size limit", EFBIG}}) {
        SCOPED_TRACE(c.what);
        QString data = m_data;
        // Declared inside the loop, so each case starts without the disk or the limit of the one
        // before.
        std::unique_ptr<SmallDisk> disk;
        std::optional<WriteLimit> limit;
        if (c.error == ENOSPC) {
            disk = std::make_unique<SmallDisk>(256 * 1024);
            if (!disk->mounted()) {
                std::cout << "not tried on a full disk: " << disk->problem().toStdString() << std::endl;
                // Without the rights to mount, only this case is left out; the file-size limit is
                // still tried.
                continue;
            }
            // The folder itself moves to the small disk. The archive stays on the normal one, so
            // reading it is not affected.
            data = disk->path() + QStringLiteral("/data");
            WriteTree(data, m_original);
        }
        const Tree before = ReadTree(data);
        // Set only after the folder has been written and read, so the limit meets nothing but the
        // restore.
        if (c.error == EFBIG)
            limit.emplace(65536);
        const RestoreResult result = RestoreDataFolder(data, m_archive, kPassword);
        // Lifted before the checks, so that the limit cannot get in the way of the test's own
        // output.
        limit.reset();
        EXPECT_FALSE(result.restored);
        EXPECT_EQ(result.reason, QStringLiteral("无法在数据文件夹中写入还原的文件（") + platform::FileErrorReason(c.error)
                                     + QStringLiteral("）。"));
        EXPECT_EQ(ReadTree(data), before);
        EXPECT_EQ(Folders(data), QStringList({QStringLiteral("Files"), QStringLiteral("html")}));
    }
}

// A file of the folder that cannot be moved aside (immutable: not even root may rename it) is
// named with the system's reason, and nothing changes.
TEST_F(DataBackupTest, AFileThatCannotBeMovedAsideIsNamedWithTheReason)
{
    MakeArchive(m_archive, {{QStringLiteral("Morvex.ini"), "[LUser]\nname=other\n"}}, kPassword);
    // The file lies at the top of the folder and is not in the archive, so the restore has to move
    // it away.
    WriteFile(m_data, QStringLiteral("锁定.txt"), "kept");
    const QByteArray locked = QFile::encodeName(m_data + QStringLiteral("/锁定.txt"));
    // Sets or clears the immutable flag and returns whether that worked. The present flags are
    // read first and written back with one bit changed, so the file's other flags stay.
    const auto immutable = [&locked](bool on) {
        const int fd = ::open(locked.constData(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        // Each step runs only if the one before succeeded. The comma stores the changed flags
        // first and then makes the second ioctl the value that is tested.
        const bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
                          && (flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL,
                              ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        if (fd >= 0)
            ::close(fd);
        return done;
    };
    if (!immutable(true))
        GTEST_SKIP() << "no immutable files here (needs root and a file system that has them)";
    const Tree before = ReadTree(m_data);
    try {
        RestoreDataFolder(m_data, m_archive, kPassword);
        ADD_FAILURE() << "restored around a file that cannot be moved";
    } catch (const StatementError &e) {
        // The file is named relative to the folder. EPERM is the system's answer for an immutable
        // file, even to root.
        EXPECT_EQ(e.message(), QStringLiteral("删除文件错误：锁定.txt（") + platform::FileErrorReason(EPERM) + u'）');
    }
    // The flag has to go before the fixture ends, since the temporary folder could not be deleted
    // with an immutable file in it.
    EXPECT_TRUE(immutable(false));
    EXPECT_EQ(ReadTree(m_data), before);
    EXPECT_EQ(Folders(m_data), QStringList({QStringLiteral("Files"), QStringLiteral("html")}));
}

// No room for the lock file: the backup and the restore say so, not that another one runs.
TEST_F(DataBackupTest, ALockFileOnAFullDiskIsNoOtherBackup)
{
    MakeArchive(m_archive, {{QStringLiteral("Morvex.ini"), "[LUser]\nname=other\n"}}, kPassword);
    // Besides the files under test, the disk has to hold nothing: once it is filled, it serves
    // only as the place for the lock file.
    SmallDisk disk(64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.problem().toStdString();
    disk.fill();
    // The variable belongs to the whole process, so its old value is kept and set again after the
    // runs.
    const QByteArray previous = qgetenv("MORVEX_LOCK_DIR");
    qputenv("MORVEX_LOCK_DIR", QFile::encodeName(disk.path()));
    const Tree before = ReadTree(m_data);
    // The data folder and both archive paths are on the normal disk. Only the lock can run out of
    // room, in the backup as well as in the restore.
    const QList<std::pair<const char *, std::function<void()>>> runs{
        {"backup", [&] { BackupDataFolder(m_data, m_dir.filePath(QStringLiteral("new.qvk")), kPassword); }},
        {"restore", [&] { RestoreDataFolder(m_data, m_archive, kPassword); }},
    };
    for (const auto &[what, run] : runs) {
        SCOPED_TRACE(what);
        try {
            run();
            ADD_FAILURE() << "ran without its lock";
        } catch (const StatementError &e) {
            // The message must give the lock folder and the system's reason. The text about
            // another running backup would send the user looking for a program that does not
            // exist.
            EXPECT_TRUE(e.message().contains(QStringLiteral("无法写入锁文件") + disk.path())) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(platform::FileErrorReason(ENOSPC))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QStringLiteral("正在进行另一个备份或还原"))) << e.message().toStdString();
        }
    }
    qputenv("MORVEX_LOCK_DIR", previous);
    // qgetenv gives an empty value both for a variable that is empty and for one that is not set;
    // either way it is removed again here.
    if (previous.isEmpty())
        qunsetenv("MORVEX_LOCK_DIR");
    EXPECT_EQ(ReadTree(m_data), before);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("new.qvk"))));
}

TEST_F(DataBackupTest, ArchiveInsideTheFolderSurvivesItsRestore)
{
    const QString inside = m_data + QStringLiteral("/月末.qvk");
    BackupDataFolder(m_data, inside, kPassword);
    // The archive's bytes are kept before the restore, to show afterwards that it is the same file
    // and not just one of the same name.
    const QByteArray archiveBytes = ReadTree(m_data).value(QStringLiteral("月末.qvk"));
    ASSERT_FALSE(archiveBytes.isEmpty());

    EXPECT_TRUE(RestoreDataFolder(m_data, inside, kPassword).restored);
    Tree expected = m_original;
    // The archive is a top file and does not contain itself, so the rule that clears the top files
    // would remove it. It has to be spared.
    expected.insert(QStringLiteral("月末.qvk"), archiveBytes);
    EXPECT_EQ(ReadTree(m_data), expected);
}

// The running database: held by the backup as a copy from its open connection, put back by the
// restore, on which the server starts again.
class DataBackupDatabaseTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override
    {
        // The server starts before the files and the figure are written, because SetFigure works
        // through the running database.
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        m_folder = DataFolder();
        // The archive is kept outside the data folder, so neither the backup nor the tree
        // comparisons meet it.
        m_archive = m_out.filePath(QStringLiteral("home.qvk"));
        WriteFile(m_folder, QStringLiteral("setup.scf"), "[office]\nsoft=word\n");
        WriteFile(m_folder, QStringLiteral("html/report.html"), "the page");
        SetFigure(1234.5678);
    }
    // Members are destroyed in reverse order, so without this m_out, and what the tests put into
    // it, would go before the database is stopped.
    void TearDown() override { m_db.reset(); }

    // With SQLite the database is a file in the folder and belongs to the backup. With a server
    // engine only the files are stored and restored.
    bool embedded() const { return GetParam() == appserver::Engine::SQLite; }

    // Writes one cell, item 111001 of company 000777 for 2012. Tests set it to 99 after a backup,
    // so the value read later tells which database is in use: 1234.5678 is the archived one, 99
    // the one changed since.
    static void SetFigure(double value) { SetStatementCells(QStringLiteral("db_zich"), QStringLiteral("000777"), QStringLiteral("2012"), {{"111001", value}}); }
    static double Figure()
    {
        // Asks the server for its database on each call. A restore restarts the server, so a
        // reference kept from before would not belong to the new connection.
        return appserver::AppServer::database()
            .query(QStringLiteral("select fd_year from db_zich where fd_comcode = ? and fd_code = ?"),
                   {QStringLiteral("000777"), QStringLiteral("111001")})
            .asFloat(0, 0);
    }

    // The archive's entries read back and written again with changes.
    void Rewrite(const std::function<void(QList<std::pair<QString, QByteArray>> &)> &change)
    {
        // All entries are read into memory before MakeArchive truncates the same file. An entry
        // that cannot be read becomes empty here, not an error.
        QList<std::pair<QString, QByteArray>> entries;
        for (const EntryInfo &e : Entries(m_archive))
            entries.append({e.name, ReadEntry(m_archive, e.name, kPassword).value_or(QByteArray())});
        change(entries);
        MakeArchive(m_archive, entries, kPassword);
    }

    // A statement run on a database file of its own.
    static void OnFile(const QString &file, const QStringList &statements)
    {
        {
            // The connection lives in an inner block because Qt wants every QSqlDatabase and
            // QSqlQuery that uses it gone before removeDatabase. Closing it also leaves the
            // changes in the file itself, which the callers then read as plain bytes.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("backup-copy"));
            db.setDatabaseName(file);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString &sql : statements)
                ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("backup-copy"));
    }

    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_out;
    QString m_folder;
    QString m_archive;
};

TEST_P(DataBackupDatabaseTest, BackupHoldsTheRunningDatabaseAndRestoreBringsItBack)
{
    const QString file = QFileInfo(m_db->settings().database).absoluteFilePath();
    if (embedded()) {
        // The figure lies in the write-ahead log, not checkpointed into the file.
        ASSERT_GT(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
    }
    const BackupResult backup = BackupDataFolder(m_folder, m_archive, kPassword);
    EXPECT_EQ(backup.databaseStored, embedded());
    QStringList names;
    for (const EntryInfo &e : Entries(m_archive))
        names << e.name;
    // The copy is stored under the name DatabaseEntry, and only with the embedded engine.
    EXPECT_EQ(names.contains(DatabaseEntry), embedded());
    for (const QString &name : names)
        EXPECT_FALSE(name.startsWith(QStringLiteral("MorvexKVRN.sqlite"))) << "journal or live file stored: " << name.toStdString();

    if (embedded()) {
        // The copy is a database of its own: intact, with the figure.
        const QString copy = m_out.filePath(QStringLiteral("copy.sqlite"));
        // The copy is opened on its own, away from any log file, so what it shows was in the
        // archive entry itself.
        WriteFile(m_out.path(), QStringLiteral("copy.sqlite"), ReadEntry(m_archive, DatabaseEntry, kPassword).value());
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("archived"));
        db.setDatabaseName(copy);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
        ASSERT_TRUE(q.exec(QStringLiteral("select fd_year from db_zich where fd_code = '111001'")) && q.next());
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 1234.5678);
        // The query and the handle are emptied by hand, because both still refer to the connection
        // that removeDatabase is about to drop.
        q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("archived"));
    }

    // Changes made after the backup, one in the database and one in a file, show which of the two
    // the restore has brought back.
    SetFigure(99);
    WriteFile(m_folder, QStringLiteral("setup.scf"), "changed");
    const RestoreResult restore = RestoreDataFolder(m_folder, m_archive, kPassword);
    ASSERT_TRUE(restore.restored) << restore.problem.toStdString();
    EXPECT_EQ(restore.databaseRestored, embedded());
    ASSERT_TRUE(appserver::AppServer::isRunning());
    // A database server keeps its data; the embedded database is the archive's again.
    EXPECT_DOUBLE_EQ(Figure(), embedded() ? 1234.5678 : 99);
    // The folder's own files come back with every engine, also where the database is left as it
    // is.
    EXPECT_EQ(ReadTree(m_folder).value(QStringLiteral("setup.scf")), QByteArray("[office]\nsoft=word\n"));
    EXPECT_EQ(Folders(m_folder), QStringList{QStringLiteral("html")}) << "work folder left";
    if (embedded()) {
        // Started again on the restored file, where it was.
        EXPECT_EQ(QFileInfo(appserver::AppServer::database().settings().database).absoluteFilePath(), file);
        // The archived copy was made by the same program, so its version must be unchanged after
        // the restart.
        EXPECT_EQ(appserver::AppServer::database().schemaVersion(), appserver::currentSchemaVersion());
    }
}

// A backup whose database copy meets a full disk says the disk is full, as the system says it: a
// small file system filled (as root), or a file-size limit (the engine's "disk I/O error" with the
// system's reason).
TEST_P(DataBackupDatabaseTest, BackupOnAFullDiskSaysTheDiskIsFull)
{
    if (!embedded())
        GTEST_SKIP() << "the server's database is not copied";
    // Measured before the disk or the limit exists; the limit below is derived from it.
    const qint64 database = QFileInfo(m_db->settings().database).size();
    for (const int error : {ENOSPC, EFBIG}) {
        SCOPED_TRACE(error == ENOSPC ? "a full disk" : "a file-size limit");
        QString archive = m_archive;
        std::unique_ptr<SmallDisk> disk;
        std::optional<WriteLimit> limit;
        if (error == ENOSPC) {
            // Mounted below m_out, away from the data folder, so the database keeps its room and
            // only the archive's side runs out.
            disk = std::make_unique<SmallDisk>(1024 * 1024, m_out.filePath(QStringLiteral("small")));
            if (!disk->mounted()) {
                std::cout << "not tried on a full disk: " << disk->problem().toStdString() << std::endl;
                continue;
            }
            // Filled before the backup starts, so there is no room left for the copy of the
            // database.
            disk->fill();
            archive = disk->path() + QStringLiteral("/home.qvk");
        } else {
            // Half the size of the database file, so a copy must break off partway: with a file of
            // 400 KiB the limit is 200 KiB.
            limit.emplace(rlim_t(database / 2));
        }
        try {
            BackupDataFolder(m_folder, archive, kPassword);
            ADD_FAILURE() << "backed up on a full disk";
        } catch (const StatementError &e) {
            const QString said = e.message();
            EXPECT_TRUE(said.startsWith(QStringLiteral("无法保存文件：") + archive + QStringLiteral("（数据库备份失败："))) << said.toStdString();
            EXPECT_TRUE(said.contains(platform::FileErrorWords(error))) << said.toStdString();
            // The word 可能 (perhaps) would turn the reason into a guess. The system has reported
            // it, so the message must state it plainly.
            EXPECT_FALSE(said.contains(QStringLiteral("可能"))) << said.toStdString();
            if (error == EFBIG) {
                // The engine says only that there was an I/O error, so the system's own words have
                // to be added to its message.
                EXPECT_TRUE(said.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << said.toStdString();
            }
        }
        limit.reset();
        // Checked for each error: a copy that broke off must leave no archive under the chosen
        // name.
        EXPECT_FALSE(QFileInfo::exists(archive));
    }
}

// Refused archives change neither the folder nor the database, and the server keeps running.
TEST_P(DataBackupDatabaseTest, RefusedRestoreChangesNothing)
{
    if (!embedded())
        GTEST_SKIP() << "the database entry is only restored into the embedded database";
    BackupDataFolder(m_folder, m_archive, kPassword);
    // Each case below overwrites home.qvk, so the bytes of the good archive are kept in memory to
    // start from again.
    const QByteArray good = [this] {
        QFile f(m_archive);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const QString copy = m_out.filePath(QStringLiteral("copy.sqlite"));
    WriteFile(m_out.path(), QStringLiteral("copy.sqlite"), ReadEntry(m_archive, DatabaseEntry, kPassword).value());
    // Version 99 is above the program's own schema version, so this copy looks as if a later
    // program had written it.
    OnFile(copy, {QStringLiteral("insert into morvex_schema (version, applied) values (99, 'later')")});
    QFile newer(copy);
    newer.open(QIODevice::ReadOnly);
    const QByteArray newerBytes = newer.readAll();

    // The archive is made only when its case runs, since all cases share one path. The defaults
    // suit the cases that differ only in their database.
    struct Case {
        const char *what;
        std::function<void()> make;
        QString password = kPassword;
        QString reason = QStringLiteral("备份中的数据库不能使用：");   // how the user's reason begins
    };
    const QList<Case> cases{
        {"another password", [&] { WriteFile(m_out.path(), QStringLiteral("home.qvk"), good); }, QStringLiteral("not-it"),
         QStringLiteral("密码不正确。")},
        {"a damaged database entry",
         [&] {
             // The good archive has to be put back first, because Rewrite reads the entries of
             // whatever lies at m_archive.
             WriteFile(m_out.path(), QStringLiteral("home.qvk"), good);
             Rewrite([](auto &entries) {
                 for (auto &[name, bytes] : entries)
                     if (name == DatabaseEntry)
                         bytes = bytes.left(bytes.size() / 2);
             });
         }},
        {"a database entry that is no database",
         [&] {
             WriteFile(m_out.path(), QStringLiteral("home.qvk"), good);
             Rewrite([](auto &entries) {
                 for (auto &[name, bytes] : entries)
                     if (name == DatabaseEntry)
                         bytes = QByteArray(8192, 'x');
             });
         }},
        {"a newer database",
         [&] {
             WriteFile(m_out.path(), QStringLiteral("home.qvk"), good);
             Rewrite([&](auto &entries) {
                 for (auto &[name, bytes] : entries)
                     if (name == DatabaseEntry)
                         bytes = newerBytes;
             });
         }},
    };
    // The figure and the file differ from the archive, so a restore that went through in part
    // would show.
    SetFigure(99);
    WriteFile(m_folder, QStringLiteral("setup.scf"), "changed");
    const Tree before = [this] {
        Tree t = ReadTree(m_folder);
        // The database's three files change while the server works, so their bytes cannot be
        // compared. The figure, read after each case, stands in for them.
        t.remove(QStringLiteral("MorvexKVRN.sqlite"));
        t.remove(QStringLiteral("MorvexKVRN.sqlite-wal"));
        t.remove(QStringLiteral("MorvexKVRN.sqlite-shm"));
        return t;
    }();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const RestoreResult result = RestoreDataFolder(m_folder, m_archive, c.password);
        EXPECT_FALSE(result.restored);
        EXPECT_TRUE(result.reason.startsWith(c.reason)) << result.reason.toStdString();
        // The loop ends here if the server is down, because Figure() needs it.
        ASSERT_TRUE(appserver::AppServer::isRunning());
        EXPECT_DOUBLE_EQ(Figure(), 99);
        Tree after = ReadTree(m_folder);
        after.remove(QStringLiteral("MorvexKVRN.sqlite"));
        after.remove(QStringLiteral("MorvexKVRN.sqlite-wal"));
        after.remove(QStringLiteral("MorvexKVRN.sqlite-shm"));
        EXPECT_EQ(after, before);
    }
    // The truncated archive cannot even be opened.
    WriteFile(m_out.path(), QStringLiteral("home.qvk"), good.left(good.size() / 2));
    // An archive that cannot be opened is reported by an exception. The cases above opened and
    // were refused through the result instead.
    EXPECT_THROW(RestoreDataFolder(m_folder, m_archive, kPassword), StatementError);
    EXPECT_DOUBLE_EQ(Figure(), 99);
}

// A backup of an older program's database: the restart brings it up the ladder.
TEST_P(DataBackupDatabaseTest, RestoredOlderDatabaseIsUpgradedAtTheRestart)
{
    if (!embedded())
        GTEST_SKIP() << "the database entry is only restored into the embedded database";
    BackupDataFolder(m_folder, m_archive, kPassword);
    const QString copy = m_out.filePath(QStringLiteral("copy.sqlite"));
    WriteFile(m_out.path(), QStringLiteral("copy.sqlite"), ReadEntry(m_archive, DatabaseEntry, kPassword).value());
    // As version 5 left it: without the backup right and without what came after.
    constexpr int olderVersion = 5;
    // The order matters: the grants are found through the right's id, so they must be deleted
    // while the right still exists.
    QStringList toOlder{QStringLiteral("delete from userright where rightid in (select id from \"right\" where ComponentName = 'mnuBackup')"),
                        QStringLiteral("delete from \"right\" where ComponentName = 'mnuBackup'"),
                        QStringLiteral("delete from morvex_schema"),
                        QStringLiteral("insert into morvex_schema (version, applied) values (%1, 'older')").arg(olderVersion)};
    for (const appserver::TableDef &t : appserver::schemaTables()) {
        // A table newer than version 5 is dropped whole, and its indexes and columns go with it,
        // so the rest of the loop is skipped.
        if (t.since > olderVersion) {
            toOlder << QStringLiteral("drop table \"%1\"").arg(t.name);
            continue;
        }
        // Indexes go before columns, because SQLite refuses to drop a column that an index still
        // uses. For example, a table from version 3 with a column since 7 loses that column only
        // after any newer index on it.
        for (const appserver::IndexDef &i : t.indexes)
            if (i.since > olderVersion)
                toOlder << QStringLiteral("drop index if exists ")
                               + appserver::SqlDriver::quoteIdentifier(appserver::SqlDriver::indexName(t, i));
        for (const appserver::ColumnDef &c : t.columns)
            if (c.since > olderVersion)
                toOlder << QStringLiteral("alter table \"%1\" drop column \"%2\"").arg(t.name, c.name);
    }
    // Applied to the unpacked copy, not to the running database, which stays at the current
    // version until the restore.
    OnFile(copy, toOlder);
    QFile older(copy);
    older.open(QIODevice::ReadOnly);
    const QByteArray olderBytes = older.readAll();
    Rewrite([&](auto &entries) {
        for (auto &[name, bytes] : entries)
            if (name == DatabaseEntry)
                bytes = olderBytes;
    });

    const RestoreResult result = RestoreDataFolder(m_folder, m_archive, kPassword);
    ASSERT_TRUE(result.restored) << result.problem.toStdString();
    appserver::Database &db = appserver::AppServer::database();
    EXPECT_EQ(db.schemaVersion(), appserver::currentSchemaVersion());
    // The older database had neither the right nor its grant, so a count of 1 shows that the
    // upgrade added both, and only once.
    EXPECT_EQ(db.query(QStringLiteral("select count(*) from userright u join \"right\" r on r.id = u.rightid "
                                      "where u.userid = 'admin' and r.ComponentName = 'mnuBackup'"))
                  .asInteger(0, 0),
              1);
    // The figure comes through both the restore and the upgrade.
    EXPECT_DOUBLE_EQ(Figure(), 1234.5678);
}

// A restore while another program has the database open would move the files that program goes
// on writing into: it is refused, names the reason and changes nothing; once that program has
// closed the database it runs.
TEST_P(DataBackupDatabaseTest, RestoreWhileAnotherProgramHasTheDatabaseOpenChangesNothing)
{
    if (!embedded())
        GTEST_SKIP() << "a database server's files are its own";
    const QString file = QFileInfo(m_db->settings().database).absoluteFilePath();
    BackupDataFolder(m_folder, m_archive, kPassword);
    SetFigure(99);
    WriteFile(m_folder, QStringLiteral("setup.scf"), "changed");
    // The folder's files without the database and its journals, whose bytes may change while two
    // programs use them. The names come from keys(), a list of its own, so entries can be removed
    // from the tree during the loop.
    const auto userFiles = [this] {
        Tree t = ReadTree(m_folder);
        for (const QString &name : t.keys())
            if (name.startsWith(QStringLiteral("MorvexKVRN.sqlite")))
                t.remove(name);
        return t;
    };
    const Tree before = userFiles();
    {
        // The other program holds the database only within this block. The restore after the block
        // uses the same archive and must succeed, so nothing but that program was in the way.
        OtherProgramHolding other(file);
        ASSERT_TRUE(other.holding());
        try {
            RestoreDataFolder(m_folder, m_archive, kPassword);
            ADD_FAILURE() << "restored under another program";
        } catch (const StatementError &e) {
            EXPECT_EQ(e.message(), backup_text::DatabaseInUse);
        }
        // A file moved or replaced under the other program would show up here as deleted but still
        // held open by it.
        EXPECT_EQ(DeletedFilesHeld(other.pid(), m_folder), QStringList());
        ASSERT_TRUE(appserver::AppServer::isRunning());
        EXPECT_DOUBLE_EQ(Figure(), 99);
        // The refusal came before any file was moved: setup.scf still has its changed content.
        EXPECT_EQ(userFiles(), before);
        EXPECT_EQ(Folders(m_folder), QStringList{QStringLiteral("html")}) << "work folder left";
        ExpectDatabaseStillShared(file);
    }
    const RestoreResult restored = RestoreDataFolder(m_folder, m_archive, kPassword);
    EXPECT_TRUE(restored.restored) << restored.problem.toStdString();
    EXPECT_DOUBLE_EQ(Figure(), 1234.5678);
}

// A database reached through a link keeps its journal files beside the file the link leads to: the
// backup stores them no more than those beside the link, for reading one as a file would drop the
// program's locks on it.
TEST_P(DataBackupDatabaseTest, BackupLeavesOutTheJournalFilesOfALinkedDatabase)
{
    if (!embedded())
        GTEST_SKIP() << "a database server's files are its own";
    const appserver::ConnectionSettings settings = m_db->settings();
    const QString link = QFileInfo(settings.database).absoluteFilePath();
    // The server must be stopped while the file is moved, or it would go on writing to it under
    // its old journal names.
    appserver::AppServer::shutdown();
    ASSERT_TRUE(QDir(m_folder).mkdir(QStringLiteral("data")));
    const QString real = m_folder + QStringLiteral("/data/real.sqlite");
    ASSERT_TRUE(QFile::rename(link, real));
    // The link takes the database's old name, so the settings can be used unchanged and now lead
    // through it to data/real.sqlite.
    ASSERT_TRUE(QFile::link(real, link));
    appserver::OpenOptions options;
    options.createIfMissing = false;
    appserver::AppServer::start(settings, options);
    ASSERT_DOUBLE_EQ(Figure(), 1234.5678);
    // The journal must really lie beside the linked file, or the check of the entries would have
    // nothing to find.
    ASSERT_TRUE(QFileInfo::exists(real + QStringLiteral("-wal")));

    const BackupResult backup = BackupDataFolder(m_folder, m_archive, kPassword);
    EXPECT_TRUE(backup.databaseStored);
    // The prefix covers the database file and both journal files. The database is in the archive
    // all the same, as the copy stored under DatabaseEntry.
    for (const EntryInfo &e : Entries(m_archive))
        EXPECT_FALSE(e.name.startsWith(QStringLiteral("data/real.sqlite"))) << "stored: " << e.name.toStdString();
    ExpectDatabaseStillShared(link);
}

// A hard link to the database is the database under another name: the backup reads it no more
// than the database's own name (closing it would drop the program's locks), and a restore leaves
// it where it is.
TEST_P(DataBackupDatabaseTest, HardLinksToTheDatabaseAreLeftOut)
{
    if (!embedded())
        GTEST_SKIP() << "a database server's files are its own";
    const QString file = QFileInfo(m_db->settings().database).absoluteFilePath();
    ASSERT_TRUE(QDir(m_folder).mkpath(QStringLiteral("old")));
    // A name at the top, one in a subfolder with a different extension, and a second name for the
    // write-ahead log. None of them looks like the database's own, so they cannot be recognized by
    // name.
    const QStringList links{QStringLiteral("副本.sqlite"), QStringLiteral("old/again.db"), QStringLiteral("journal-again")};
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(m_folder + u'/' + links[0]).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(m_folder + u'/' + links[1]).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(file + QStringLiteral("-wal")).constData(),
                     QFile::encodeName(m_folder + u'/' + links[2]).constData()),
              0);

    const BackupResult backup = BackupDataFolder(m_folder, m_archive, kPassword);
    EXPECT_TRUE(backup.databaseStored);
    QStringList names;
    for (const EntryInfo &e : Entries(m_archive))
        names << e.name;
    for (const QString &link : links)
        EXPECT_FALSE(names.contains(link)) << "stored: " << link.toStdString();
    // An ordinary file is expected as well, since an archive that stored nothing would pass the
    // loop above.
    EXPECT_TRUE(names.contains(QStringLiteral("html/report.html")));
    // POSIX drops all of a process's locks on a file when it closes any descriptor of that file,
    // under whichever name it was opened. Reading one of the links would therefore have released
    // the server's locks.
    ExpectDatabaseStillShared(file);

    SetFigure(99);
    const RestoreResult restore = RestoreDataFolder(m_folder, m_archive, kPassword);
    ASSERT_TRUE(restore.restored) << restore.problem.toStdString();
    EXPECT_DOUBLE_EQ(Figure(), 1234.5678);
    // Checks the two names of the database file. The first lies at the top and is not in the
    // archive, so without an exception for it the restore would clear it away.
    for (const QString &link : links.mid(0, 2))
        EXPECT_TRUE(QFileInfo::exists(m_folder + u'/' + link)) << "taken away: " << link.toStdString();
}

// Morvex.ini may name a link to the database, the file itself beside it or in a folder of its
// own: a restore replaces the file the link leads to (with the journal files beside it), and the
// link stays.
TEST_P(DataBackupDatabaseTest, RestoreThroughALinkReplacesTheFileItLeadsTo)
{
    if (!embedded())
        GTEST_SKIP() << "a database server's files are its own";
    // The linked file lies once at the top, where a restore clears files, and once in a subfolder,
    // where it does not.
    for (const QString &place : {QStringLiteral("real.sqlite"), QStringLiteral("data/real.sqlite")}) {
        SCOPED_TRACE(place.toStdString());
        const appserver::ConnectionSettings settings = m_db->settings();
        const QString link = QFileInfo(settings.database).absoluteFilePath();
        const QString real = m_folder + u'/' + place;
        appserver::AppServer::shutdown();
        // For the first place this is the data folder itself, which exists; mkpath accepts that.
        ASSERT_TRUE(QDir(m_folder).mkpath(QFileInfo(real).absolutePath()));
        ASSERT_TRUE(QFile::rename(link, real));
        ASSERT_TRUE(QFile::link(real, link));
        appserver::OpenOptions options;
        options.createIfMissing = false;
        appserver::AppServer::start(settings, options);
        // Set again in each round, so the backup that follows does not depend on what the round
        // before left.
        SetFigure(1234.5678);
        BackupDataFolder(m_folder, m_archive, kPassword);
        SetFigure(99);

        const RestoreResult restore = RestoreDataFolder(m_folder, m_archive, kPassword);
        ASSERT_TRUE(restore.restored) << restore.problem.toStdString();
        EXPECT_TRUE(restore.databaseRestored);
        EXPECT_DOUBLE_EQ(Figure(), 1234.5678);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        // The link must lead to the same path as before, now with the archive's database behind
        // it.
        EXPECT_EQ(QFileInfo(link).canonicalFilePath(), QFileInfo(real).canonicalFilePath());
        // Looks for work folders by their prefix, because the subfolders to expect differ between
        // the two places.
        for (const QString &name : QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            EXPECT_FALSE(name.startsWith(QStringLiteral(".morvex-"))) << "work folder left: " << name.toStdString();
        ExpectDatabaseStillShared(link);

        // The next place starts from the file under its own name again.
        appserver::AppServer::shutdown();
        // Removes the link, not the file it leads to. It has to go first, since QFile::rename does
        // not overwrite an existing name.
        ASSERT_TRUE(QFile::remove(link));
        ASSERT_TRUE(QFile::rename(real, link));
        appserver::AppServer::start(settings, options);
        // The next round then has to write an archive of its own and cannot restore from this one.
        QFile::remove(m_archive);
    }
}

// Runs each test once for every engine that testEngines() gives. With a server engine only the
// first test does its work; the others skip, because they deal with the embedded database file.
INSTANTIATE_TEST_SUITE_P(Engines, DataBackupDatabaseTest, ::testing::ValuesIn(testEngines()), EngineParamName());
