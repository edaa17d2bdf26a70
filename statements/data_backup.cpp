#include "data_backup.h"

#include "statement_tables.h"

#include "appserver/app_server.h"
#include "appserver/embedded_copy.h"
#include "appserver/errors.h"
#include "office/zip_errors.h"
#include "platform/home_folder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <zip.h>

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <memory>

namespace statements {

namespace {

// Work folders of restores live directly in the folder they restore into (the data folder, the
// database's folder), so that moving files between them is a rename on one file system; the
// database copy of a backup waits beside the archive. A backup never takes them.
const QString kWorkPrefix = QStringLiteral(".morvex-restore-");
const QString kCopyPrefix = QStringLiteral(".morvex-backup-");

struct ZipDiscard {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

using office::ArchiveErrorText;
using office::ZipErrorText;

// Both spellings of a path, so that a link in the way does not hide a match.
QSet<QString> PathForms(const QString &path)
{
    const QFileInfo info(path);
    QSet<QString> forms{QDir::cleanPath(info.absoluteFilePath())};
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        forms.insert(canonical);
    return forms;
}

bool Matches(const QSet<QString> &paths, const QString &path)
{
    return PathForms(path).intersects(paths);
}

// The running server's embedded database file; empty when it runs on PostgreSQL or not at all.
QString EmbeddedDatabaseFile()
{
    if (!appserver::AppServer::isRunning())
        return {};
    const appserver::ConnectionSettings &settings = appserver::AppServer::database().settings();
    if (settings.engine != appserver::Engine::SQLite)
        return {};
    return QFileInfo(settings.database).absoluteFilePath();
}

// The database file with the journal files SQLite keeps beside it.
QStringList DatabaseFiles(const QString &file)
{
    if (file.isEmpty())
        return {};
    return {file, file + QStringLiteral("-journal"), file + QStringLiteral("-wal"), file + QStringLiteral("-shm")};
}

bool IsWorkName(const QString &name)
{
    return name.startsWith(kWorkPrefix) || name.startsWith(kCopyPrefix) || name == DatabaseEntry;
}

// The files backed up, relative to root, in name order.
QStringList FilesToBackUp(const QString &root, const QSet<QString> &skip)
{
    QStringList files;
    // No QDir::System: a broken link has nothing to store.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        if (IsWorkName(relative.section(u'/', 0, 0)) || Matches(skip, path))
            continue;
        files << relative;
    }
    files.sort();
    return files;
}

// Adds the file at path as an encrypted, deflated entry. StatementError on failure.
void AddEntry(zip_t *zip, const QString &path, const QString &entry, const QByteArray &secret, const QString &failed)
{
    const QByteArray local = QFile::encodeName(path);
    zip_source_t *source = zip_source_file(zip, local.constData(), 0, 0);
    if (!source)
        throw StatementError(failed, entry + QStringLiteral(": ") + ArchiveErrorText(zip));
    const zip_int64_t index = zip_file_add(zip, entry.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        throw StatementError(failed, entry + QStringLiteral(": ") + ArchiveErrorText(zip));
    }
    const auto at = zip_uint64_t(index);
    if (zip_set_file_compression(zip, at, ZIP_CM_DEFLATE, 9) != 0
        || zip_file_set_encryption(zip, at, ZIP_EM_AES_256, secret.constData()) != 0)
        throw StatementError(failed, ArchiveErrorText(zip));
    struct stat info;
    if (::stat(local.constData(), &info) == 0)
        zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX, zip_uint32_t(info.st_mode) << 16);
}

// The entry's bytes written to target (its folders made); false when the entry does not come out
// whole (another password, damage) or the file cannot be written. A failed file is removed again.
bool ExtractEntry(zip_t *archive, zip_uint64_t index, const QByteArray &password, const QString &target)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0)
        return false;
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    zip_file_t *entry =
        zip_fopen_index_encrypted(archive, index, 0, password.isEmpty() ? nullptr : password.constData());
    if (!entry)
        return false;

    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        zip_fclose(entry);
        return false;
    }
    bool ok = true;
    zip_uint64_t total = 0;
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const zip_int64_t read = zip_fread(entry, buffer.data(), buffer.size());
        if (read < 0) {
            ok = false; // a CRC or decryption error shows here
            break;
        }
        if (read == 0)
            break;
        if (out.write(buffer.data(), read) != read) {
            ok = false;
            break;
        }
        total += zip_uint64_t(read);
    }
    if (zip_fclose(entry) != 0)
        ok = false;
    if ((stat.valid & ZIP_STAT_SIZE) && total != stat.size)
        ok = false;
    if (ok && (stat.valid & ZIP_STAT_MTIME))
        out.setFileTime(QDateTime::fromSecsSinceEpoch(stat.mtime), QFileDevice::FileModificationTime);
    out.close();
    if (!ok || out.error() != QFileDevice::NoError) {
        out.remove();
        return false;
    }

    // The stored attributes, as far as they mean something here; the owner can always read and
    // write (a restored file must be replaceable by the next restore).
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0) {
        const QByteArray name = QFile::encodeName(target);
        if (system == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0777) != 0)
            ::chmod(name.constData(), mode_t(((attributes >> 16) & 0777) | S_IRUSR | S_IWUSR));
    }
    return true;
}

// Renames that can be undone, with the folders they made.
class Moves {
public:
    // Moves a file; false when something stands at the target or the rename fails.
    bool move(const QString &from, const QString &to)
    {
        // rename() would replace a file silently; nothing may stand there.
        const QFileInfo there(to);
        if (there.exists() || there.isSymLink())
            return false;
        QStringList missing;
        for (QString dir = QFileInfo(to).absolutePath(); !QFileInfo::exists(dir); dir = QFileInfo(dir).absolutePath())
            missing.prepend(dir);
        for (const QString &dir : std::as_const(missing)) {
            if (!QDir().mkdir(dir))
                return false;
            m_made << dir;
        }
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            return false;
        m_done << qMakePair(from, to);
        return true;
    }
    // Puts every file back where it was; false when one could not be.
    bool undo()
    {
        bool ok = true;
        while (!m_done.isEmpty()) {
            const auto [from, to] = m_done.takeLast();
            if (std::rename(QFile::encodeName(to).constData(), QFile::encodeName(from).constData()) != 0)
                ok = false;
        }
        while (!m_made.isEmpty())
            QDir().rmdir(m_made.takeLast());
        return ok;
    }

private:
    QList<QPair<QString, QString>> m_done;
    QStringList m_made;
};

appserver::OpenOptions ExistingDatabaseOnly()
{
    appserver::OpenOptions options;
    options.createIfMissing = false;
    return options;
}

} // namespace

QString DataFolder()
{
    return platform::homeFolder();
}

QString DefaultBackupPassword()
{
    return qEnvironmentVariable("MORVEX_BACKUP_PASSWORD");
}

bool DatabaseOnServer()
{
    return appserver::AppServer::isRunning()
           && appserver::AppServer::database().settings().engine == appserver::Engine::PostgreSQL;
}

QString BackupArchiveName(const QString &chosen)
{
    const QString name = chosen.trimmed();
    return name.contains(QStringLiteral(".qvk"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".qvk");
}

QString RestoredPath(const QString &entryName)
{
    if (entryName.isEmpty() || entryName.startsWith(u'/') || entryName.startsWith(u'\\'))
        return {};
    if (entryName.size() >= 2 && entryName.at(1) == u':' && entryName.at(0).isLetter())
        return {};
    QString name = entryName;
    name.replace(u'\\', u'/');
    QStringList steps = name.split(u'/');
    if (steps.contains(QStringLiteral("..")))
        return {};
    const QString last = steps.last();
    if (last.isEmpty() || last == u".")
        return {};
    steps.removeAll(QString());
    steps.removeAll(QStringLiteral("."));
    return steps.join(u'/');
}

BackupResult BackupDataFolder(const QString &folder, const QString &archive, const QString &password)
{
    if (password.isEmpty())
        throw StatementError(backup_text::NoPassword);
    const QString failed = QStringLiteral("无法保存文件：") + archive;
    const QString root = QDir(folder).absolutePath();
    if (!QFileInfo(root).isDir())
        throw StatementError(failed, QStringLiteral("data folder does not exist: ") + root);

    const QString database = EmbeddedDatabaseFile();
    QSet<QString> skip = PathForms(archive);
    for (const QString &path : DatabaseFiles(database))
        skip.unite(PathForms(path));
    const QStringList files = FilesToBackUp(root, skip);

    // The database copy waits beside the archive until the archive is written.
    std::unique_ptr<QTemporaryDir> copyFolder;
    QString copy;
    if (!database.isEmpty()) {
        copyFolder = std::make_unique<QTemporaryDir>(QFileInfo(archive).absolutePath() + u'/' + kCopyPrefix
                                                     + QStringLiteral("XXXXXX"));
        if (!copyFolder->isValid())
            throw StatementError(failed, copyFolder->errorString());
        copy = copyFolder->filePath(QStringLiteral("database"));
        try {
            appserver::CopyEmbeddedDatabase(appserver::AppServer::database(), copy);
        } catch (const appserver::ServerError &e) {
            throw StatementError(failed, e.message());
        }
    }

    int code = 0;
    ZipHandle zip(zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!zip)
        throw StatementError(failed, ZipErrorText(code));

    const QByteArray secret = password.toUtf8();
    for (const QString &relative : files)
        AddEntry(zip.get(), root + u'/' + relative, relative, secret, failed);
    if (!copy.isEmpty())
        AddEntry(zip.get(), copy, DatabaseEntry, secret, failed);
    if (zip_close(zip.get()) != 0)
        throw StatementError(failed, ArchiveErrorText(zip.get()));
    zip.release(); // closed: nothing left to discard
    return BackupResult{int(files.size()) + (copy.isEmpty() ? 0 : 1), !copy.isEmpty()};
}

RestoreResult RestoreDataFolder(const QString &folder, const QString &archive, const QString &password)
{
    const QString root = QDir(folder).absolutePath();
    const QString unreadable = QStringLiteral("无法读取文件：") + archive;
    int code = 0;
    ZipHandle zip(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code));
    if (!zip)
        throw StatementError(unreadable, ZipErrorText(code));
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count < 0)
        throw StatementError(unreadable, ArchiveErrorText(zip.get()));

    // Files that stay as they are whatever the archive holds: the archive read and the database.
    const QString database = EmbeddedDatabaseFile();
    QSet<QString> kept = PathForms(archive);
    for (const QString &path : DatabaseFiles(database))
        kept.unite(PathForms(path));

    QTemporaryDir work(root + u'/' + kWorkPrefix + QStringLiteral("XXXXXX"));
    const QString incoming = work.path() + QStringLiteral("/new");
    const QString aside = work.path() + QStringLiteral("/old");
    if (!work.isValid() || !QDir().mkpath(incoming) || !QDir().mkpath(aside))
        throw StatementError(backup_text::RestoreFailed, QStringLiteral("cannot create a work folder in ") + root);
    // The database copy is extracted beside the database, where it is renamed into place.
    std::unique_ptr<QTemporaryDir> databaseWork;
    QString databaseCopy;

    RestoreResult result;
    QStringList restoredFiles;
    const QByteArray secret = password.toUtf8();
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(zip.get(), zip_uint64_t(i), 0);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (name.endsWith(u'/'))
            continue; // a folder entry holds no file
        ++result.entries;
        if (name == DatabaseEntry) {
            QString target;
            if (database.isEmpty()) {
                // A database server keeps its data: the copy is only checked to come out whole.
                target = work.filePath(QStringLiteral("unused-database"));
            } else {
                databaseWork = std::make_unique<QTemporaryDir>(QFileInfo(database).absolutePath() + u'/' + kWorkPrefix
                                                               + QStringLiteral("XXXXXX"));
                if (!databaseWork->isValid())
                    continue;
                target = databaseCopy = databaseWork->filePath(QStringLiteral("database"));
            }
            if (ExtractEntry(zip.get(), zip_uint64_t(i), secret, target))
                ++result.extracted;
            continue;
        }
        const QString relative = RestoredPath(name);
        if (relative.isEmpty() || IsWorkName(relative.section(u'/', 0, 0)) || Matches(kept, root + u'/' + relative)
            || restoredFiles.contains(relative))
            continue;
        if (ExtractEntry(zip.get(), zip_uint64_t(i), secret, incoming + u'/' + relative)) {
            ++result.extracted;
            restoredFiles << relative;
        }
    }
    zip.reset();
    if (result.extracted != result.entries) {
        result.problem = QStringLiteral("%1 of %2 entries extracted").arg(result.extracted).arg(result.entries);
        return result;
    }
    if (!databaseCopy.isEmpty()) {
        try {
            appserver::CheckEmbeddedDatabase(databaseCopy);
        } catch (const appserver::ServerError &e) {
            result.problem = e.message();
            return result;
        }
    }

    // The swap: the folder's files aside, the extracted ones in, then the database; any failure
    // puts everything back.
    Moves moves;
    const auto giveUp = [&] {
        if (!moves.undo()) {
            work.setAutoRemove(false);
            if (databaseWork)
                databaseWork->setAutoRemove(false);
            throw StatementError(backup_text::RestoreFailed + QStringLiteral("：原有文件保存在") + work.path());
        }
    };
    QStringList current = QDir(root).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    current.removeIf([&](const QString &name) { return Matches(kept, root + u'/' + name); });
    for (const QString &relative : std::as_const(restoredFiles)) {
        const QFileInfo there(root + u'/' + relative);
        if (relative.contains(u'/') && (there.isFile() || there.isSymLink()))
            current << relative;
    }
    for (const QString &relative : std::as_const(current)) {
        if (!moves.move(root + u'/' + relative, aside + u'/' + relative)) {
            giveUp();
            throw StatementError(backup_text::DeleteFailed, relative);
        }
    }
    for (const QString &relative : std::as_const(restoredFiles)) {
        if (!moves.move(incoming + u'/' + relative, root + u'/' + relative)) {
            giveUp();
            result.problem = QStringLiteral("cannot put in place: ") + relative;
            return result;
        }
    }
    if (!databaseCopy.isEmpty()) {
        const appserver::ConnectionSettings settings = appserver::AppServer::database().settings();
        appserver::AppServer::shutdown();
        bool placed = true;
        for (const QString &path : DatabaseFiles(database)) {
            const QFileInfo file(path);
            if ((file.exists() || file.isSymLink())
                && !moves.move(path, databaseWork->filePath(QStringLiteral("old/")) + file.fileName())) {
                placed = false;
                break;
            }
        }
        placed = placed && moves.move(databaseCopy, database);
        QString startProblem;
        if (placed) {
            try {
                appserver::AppServer::start(settings, ExistingDatabaseOnly());
            } catch (const appserver::ServerError &e) {
                startProblem = e.message();
            }
        }
        if (!placed || !startProblem.isEmpty()) {
            appserver::AppServer::shutdown();
            giveUp();
            // The database as it was, open again.
            appserver::AppServer::start(settings, ExistingDatabaseOnly());
            result.problem = placed ? startProblem : QStringLiteral("cannot put the database in place");
            return result;
        }
        result.databaseRestored = true;
    }
    result.restored = true;
    return result;
}

} // namespace statements
