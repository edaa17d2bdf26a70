#include "statements/data_backup.h"
#include "statements/statement_tables.h"

#include "appserver/app_server.h"
#include "test_database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <optional>
#include <utility>

using namespace statements;

namespace {

const QString kPassword = QStringLiteral("Backup-密码-7");

using Tree = QMap<QString, QByteArray>;

void WriteFile(const QString &root, const QString &relative, const QByteArray &bytes)
{
    const QString path = root + u'/' + relative;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void WriteTree(const QString &root, const Tree &tree)
{
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        WriteFile(root, it.key(), it.value());
}

// Every file below root (hidden ones and work folders included), by relative path.
Tree ReadTree(const QString &root)
{
    Tree tree;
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
    return QDir(root).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

struct EntryInfo {
    QString name;
    int encryption = -1;
    int compression = -1;
};

QList<EntryInfo> Entries(const QString &archive)
{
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
    zip_discard(zip);
    return out;
}

std::optional<QByteArray> ReadEntry(const QString &archive, const QString &name, const QString &password)
{
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return std::nullopt;
    std::optional<QByteArray> out;
    const QByteArray secret = password.toUtf8();
    if (zip_file_t *f = zip_fopen_encrypted(zip, name.toUtf8().constData(), 0,
                                            password.isEmpty() ? nullptr : secret.constData())) {
        QByteArray bytes;
        char buffer[4096];
        zip_int64_t n = 0;
        while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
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
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    const QByteArray secret = password.toUtf8();
    for (const auto &[name, bytes] : entries) {
        zip_source_t *src = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t i = name.endsWith(u'/') ? zip_dir_add(zip, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8)
                                                  : zip_file_add(zip, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << name.toStdString();
        if (name.endsWith(u'/')) {
            zip_source_free(src);
        } else if (method != ZIP_EM_NONE) {
            ASSERT_EQ(zip_file_set_encryption(zip, zip_uint64_t(i), method, secret.constData()), 0);
        }
    }
    ASSERT_EQ(zip_close(zip), 0);
}

} // namespace

TEST(DataBackupNames, ArchiveNameGetsTheExtensionOnce)
{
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

TEST(DataBackupNames, EntriesLandFlatAndNeverOutside)
{
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("Morvex.ini"), QStringLiteral("Morvex.ini")},
        {QStringLiteral("html/tu1.bmp"), QStringLiteral("tu1.bmp")},
        {QStringLiteral("Files\\报告.docx"), QStringLiteral("报告.docx")},
        {QStringLiteral("a/./b.txt"), QStringLiteral("b.txt")},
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
        EXPECT_EQ(RestoredFileName(entry), expected) << entry.toStdString();
}

class DataBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_data = m_dir.filePath(QStringLiteral("data"));
        m_archive = m_dir.filePath(QStringLiteral("备份.qvk"));
        WriteTree(m_data, m_original);
    }

    // What a restore of m_original gives: the top files as they were, the subfolders' files
    // beside them.
    Tree Flattened() const
    {
        Tree t;
        for (auto it = m_original.cbegin(); it != m_original.cend(); ++it)
            t.insert(it.key().section(u'/', -1), it.value());
        return t;
    }

    QTemporaryDir m_dir;
    QString m_data;
    QString m_archive;
    const Tree m_original{
        {QStringLiteral("Morvex.ini"), "[LUser]\nname=admin\n"},
        {QStringLiteral(".hidden"), "h"},
        {QStringLiteral("Corps.cds"), QByteArray(70000, 'c')},
        {QStringLiteral("html/tu1.bmp"), "BM-picture"},
        {QStringLiteral("Files/2009/报告.docx"), "docx-bytes"},
    };
};

TEST_F(DataBackupTest, BackupStoresEveryFileEncryptedWithItsPath)
{
    const BackupResult result = BackupDataFolder(m_data, m_archive, kPassword);
    EXPECT_EQ(result.filesStored, 5);

    QStringList names;
    for (const EntryInfo &e : Entries(m_archive)) {
        names << e.name;
        EXPECT_EQ(e.encryption, ZIP_EM_AES_256) << e.name.toStdString();
        EXPECT_EQ(e.compression, ZIP_CM_DEFLATE) << e.name.toStdString();
    }
    names.sort();
    QStringList expected = m_original.keys();
    expected.sort();
    EXPECT_EQ(names, expected);

    EXPECT_EQ(ReadEntry(m_archive, QStringLiteral("Files/2009/报告.docx"), kPassword), QByteArray("docx-bytes"));
    EXPECT_EQ(ReadEntry(m_archive, QStringLiteral("Corps.cds"), kPassword), QByteArray(70000, 'c'));
    EXPECT_EQ(ReadEntry(m_archive, QStringLiteral("Morvex.ini"), QStringLiteral("another")), std::nullopt);
    EXPECT_EQ(ReadEntry(m_archive, QStringLiteral("Morvex.ini"), QString()), std::nullopt);
}

TEST_F(DataBackupTest, BackupLeavesOutItselfKeptFilesAndWorkFolders)
{
    const QString inside = m_data + QStringLiteral("/自己.qvk");
    WriteFile(m_data, QStringLiteral("MorvexKVRN.sqlite"), "database");
    WriteFile(m_data, QStringLiteral(".morvex-restore-abc123/old/x"), "left by a crash");
    const BackupResult result =
        BackupDataFolder(m_data, inside, kPassword, {m_data + QStringLiteral("/MorvexKVRN.sqlite")});
    EXPECT_EQ(result.filesStored, 5);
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
    EXPECT_FALSE(QFileInfo::exists(m_archive));
}

TEST_F(DataBackupTest, RestoreReplacesTopFilesAndKeepsSubfolders)
{
    BackupDataFolder(m_data, m_archive, kPassword);
    WriteFile(m_data, QStringLiteral("Morvex.ini"), "changed since");
    WriteFile(m_data, QStringLiteral("new-since.txt"), "gone after the restore");
    WriteFile(m_data, QStringLiteral("html/report.html"), "stays: subfolders are not cleared");

    const RestoreResult result = RestoreDataFolder(m_data, m_archive, kPassword);
    EXPECT_EQ(result.entries, 5);
    EXPECT_EQ(result.extracted, 5);
    EXPECT_TRUE(result.restored);

    Tree expected = Flattened();
    expected.insert(QStringLiteral("html/tu1.bmp"), "BM-picture");
    expected.insert(QStringLiteral("Files/2009/报告.docx"), "docx-bytes");
    expected.insert(QStringLiteral("html/report.html"), "stays: subfolders are not cleared");
    EXPECT_EQ(ReadTree(m_data), expected);
    EXPECT_EQ(Folders(m_data), QStringList({QStringLiteral("Files"), QStringLiteral("html")})) << "work folder left";
}

TEST_F(DataBackupTest, TraditionalEncryptionFolderEntriesAndBackslashesRestore)
{
    // Traditional zip encryption, folder entries and backslash paths.
    MakeArchive(m_archive,
                {{QStringLiteral("dd/"), {}},
                 {QStringLiteral("dd\\a.db"), "table rows"},
                 {QStringLiteral("dd/sub/b.px"), "index"}},
                kPassword, ZIP_EM_TRAD_PKWARE);
    const RestoreResult result = RestoreDataFolder(m_data, m_archive, kPassword);
    EXPECT_EQ(result.entries, 2);
    EXPECT_TRUE(result.restored);
    EXPECT_EQ(ReadTree(m_data),
              Tree({{QStringLiteral("a.db"), "table rows"},
                    {QStringLiteral("b.px"), "index"},
                    {QStringLiteral("html/tu1.bmp"), "BM-picture"},
                    {QStringLiteral("Files/2009/报告.docx"), "docx-bytes"}}));
}

// Every way a restore can fail leaves the folder exactly as it was and no work folder behind.
TEST_F(DataBackupTest, FailedRestoreLeavesTheFolderAsItWas)
{
    struct Case {
        const char *what;
        QList<std::pair<QString, QByteArray>> entries;
        QString password;
        zip_uint16_t method = ZIP_EM_AES_256;
        int extracted;
    };
    const QList<Case> cases{
        {"another password", {{"a.txt", "x"}, {"b.txt", "y"}}, QStringLiteral("not-it"), ZIP_EM_AES_256, 0},
        {"another password, old encryption", {{"a.txt", QByteArray(5000, 'x')}}, QStringLiteral("not-it"),
         ZIP_EM_TRAD_PKWARE, 0},
        {"a name above the folder", {{"a.txt", "x"}, {"../evil.txt", "y"}}, kPassword, ZIP_EM_AES_256, 1},
        {"an absolute name", {{"/tmp/evil.txt", "y"}, {"a.txt", "x"}}, kPassword, ZIP_EM_AES_256, 1},
        {"the open database's name", {{"x/MorvexKVRN.sqlite", "y"}}, kPassword, ZIP_EM_AES_256, 0},
        // Extracted whole, but a file cannot take the place of the folder "html": put back.
        {"a file where a folder is", {{"a.txt", "x"}, {"pictures/html", "y"}}, kPassword, ZIP_EM_AES_256, 2},
    };
    WriteFile(m_data, QStringLiteral("MorvexKVRN.sqlite"), "live database");
    const Tree before = ReadTree(m_data);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MakeArchive(m_archive, c.entries, kPassword, c.method);
        const RestoreResult result = RestoreDataFolder(m_data, m_archive, c.password,
                                                       {m_data + QStringLiteral("/MorvexKVRN.sqlite")});
        EXPECT_FALSE(result.restored);
        EXPECT_EQ(result.entries, c.entries.size());
        EXPECT_EQ(result.extracted, c.extracted);
        EXPECT_EQ(ReadTree(m_data), before);
        EXPECT_EQ(Folders(m_data), QStringList({QStringLiteral("Files"), QStringLiteral("html")}));
        EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("evil.txt"))));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil.txt")));
    }
}

TEST_F(DataBackupTest, UnreadableArchiveIsAnErrorAndChangesNothing)
{
    WriteFile(m_dir.path(), QStringLiteral("备份.qvk"), "not a zip file at all");
    for (const QString &archive : {m_archive, m_dir.filePath(QStringLiteral("missing.qvk"))}) {
        EXPECT_THROW(RestoreDataFolder(m_data, archive, kPassword), StatementError) << archive.toStdString();
        EXPECT_EQ(ReadTree(m_data), m_original);
    }
}

TEST_F(DataBackupTest, ArchiveInsideTheFolderSurvivesItsRestore)
{
    const QString inside = m_data + QStringLiteral("/月末.qvk");
    BackupDataFolder(m_data, inside, kPassword);
    const QByteArray archiveBytes = ReadTree(m_data).value(QStringLiteral("月末.qvk"));
    ASSERT_FALSE(archiveBytes.isEmpty());

    EXPECT_TRUE(RestoreDataFolder(m_data, inside, kPassword).restored);
    Tree expected = Flattened();
    expected.insert(QStringLiteral("html/tu1.bmp"), "BM-picture");
    expected.insert(QStringLiteral("Files/2009/报告.docx"), "docx-bytes");
    expected.insert(QStringLiteral("月末.qvk"), archiveBytes);
    EXPECT_EQ(ReadTree(m_data), expected);
}

// The home folder holds the embedded database the server has open: it is no part of the data
// folder's backup, and a restore leaves it alone.
TEST(DataBackupHome, OpenEmbeddedDatabaseStaysOutOfBackupAndRestore)
{
    TestDatabase db(appserver::Engine::SQLite);
    db.start();
    const QString folder = DataFolder();
    const QStringList kept = KeptDataFiles();
    ASSERT_TRUE(kept.contains(QFileInfo(db.settings().database).absoluteFilePath()));

    WriteFile(folder, QStringLiteral("setup.scf"), "[office]\n");
    WriteFile(folder, QStringLiteral("DBAll"), "snapshot");
    QTemporaryDir out;
    const QString archive = out.filePath(QStringLiteral("home.qvk"));
    BackupDataFolder(folder, archive, kPassword, kept);
    for (const EntryInfo &e : Entries(archive))
        EXPECT_FALSE(e.name.startsWith(QStringLiteral("MorvexKVRN.sqlite"))) << e.name.toStdString();

    appserver::AppServer::database().execute(QStringLiteral("insert into t_org (OrgID, OrgName) values (?, ?)"),
                                             {9001, QStringLiteral("备份后")});
    WriteFile(folder, QStringLiteral("DBAll"), "newer snapshot");
    ASSERT_TRUE(RestoreDataFolder(folder, archive, kPassword, kept).restored);

    EXPECT_EQ(ReadTree(folder).value(QStringLiteral("DBAll")), QByteArray("snapshot"));
    // The database was neither replaced nor rolled back under the open connection.
    const auto rows = appserver::AppServer::database().query(QStringLiteral("select count(*) from t_org where OrgName=?"),
                                                             {QStringLiteral("备份后")});
    EXPECT_EQ(rows.asInteger(0, 0), 1);
    EXPECT_TRUE(QFileInfo::exists(db.settings().database));
}
