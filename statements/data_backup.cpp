#include "data_backup.h"

#include "statement_tables.h"

#include "appserver/app_server.h"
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

// Work folders of restores live directly in the data folder, so that moving files between them
// and the folder is a rename on one file system. A backup never takes them.
const QString kWorkPrefix = QStringLiteral(".morvex-restore-");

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

bool SameFolder(const QString &a, const QString &b)
{
    return PathForms(a).intersects(PathForms(b));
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
        if (relative.section(u'/', 0, 0).startsWith(kWorkPrefix) && relative.contains(u'/'))
            continue;
        if (Matches(skip, path))
            continue;
        files << relative;
    }
    files.sort();
    return files;
}

// The entry's bytes written to target; false when the entry does not come out whole (another
// password, damage) or the file cannot be written. A failed file is removed again.
bool ExtractEntry(zip_t *archive, zip_uint64_t index, const QByteArray &password, const QString &target)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0)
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

    // The stored attributes, as far as they mean something here; the owner can always read.
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0) {
        const QByteArray name = QFile::encodeName(target);
        if (system == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0777) != 0)
            ::chmod(name.constData(), mode_t(((attributes >> 16) & 0777) | S_IRUSR));
        else if (system == ZIP_OPSYS_DOS && (attributes & 0x01)) // read-only
            ::chmod(name.constData(), S_IRUSR | S_IRGRP | S_IROTH);
    }
    return true;
}

// Moves each named file from one folder to another. Returns the names moved before the first
// failure (all of them on success) and sets ok.
QStringList MoveFiles(const QStringList &names, const QString &from, const QString &to, bool &ok)
{
    QStringList moved;
    ok = true;
    for (const QString &name : names) {
        const QString target = to + u'/' + name;
        // rename() would replace a file silently; nothing may stand there.
        const QFileInfo there(target);
        if (there.exists() || there.isSymLink()
            || std::rename(QFile::encodeName(from + u'/' + name).constData(), QFile::encodeName(target).constData())
                   != 0) {
            ok = false;
            break;
        }
        moved << name;
    }
    return moved;
}

} // namespace

QString DataFolder()
{
    return platform::homeFolder();
}

QString BackupPassword()
{
    return qEnvironmentVariable("MORVEX_BACKUP_PASSWORD");
}

QStringList KeptDataFiles()
{
    if (!appserver::AppServer::isRunning())
        return {};
    const appserver::ConnectionSettings &settings = appserver::AppServer::database().settings();
    if (settings.engine != appserver::Engine::SQLite)
        return {};
    const QString file = QFileInfo(settings.database).absoluteFilePath();
    return {file, file + QStringLiteral("-journal"), file + QStringLiteral("-wal"), file + QStringLiteral("-shm")};
}

QString BackupArchiveName(const QString &chosen)
{
    const QString name = chosen.trimmed();
    return name.contains(QStringLiteral(".qvk"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".qvk");
}

QString RestoredFileName(const QString &entryName)
{
    if (entryName.isEmpty() || entryName.startsWith(u'/') || entryName.startsWith(u'\\'))
        return {};
    if (entryName.size() >= 2 && entryName.at(1) == u':' && entryName.at(0).isLetter())
        return {};
    QString name = entryName;
    name.replace(u'\\', u'/');
    const QStringList steps = name.split(u'/');
    if (steps.contains(QStringLiteral("..")))
        return {};
    const QString last = steps.last();
    if (last.isEmpty() || last == u".")
        return {};
    return last;
}

BackupResult BackupDataFolder(const QString &folder, const QString &archive, const QString &password,
                              const QStringList &kept)
{
    if (password.isEmpty())
        throw StatementError(backup_text::NoPassword);
    const QString failed = QStringLiteral("无法保存文件：") + archive;
    const QString root = QDir(folder).absolutePath();
    if (!QFileInfo(root).isDir())
        throw StatementError(failed, QStringLiteral("data folder does not exist: ") + root);

    QSet<QString> skip = PathForms(archive);
    for (const QString &path : kept)
        skip.unite(PathForms(path));
    const QStringList files = FilesToBackUp(root, skip);

    int code = 0;
    ZipHandle zip(zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!zip)
        throw StatementError(failed, ZipErrorText(code));

    const QByteArray secret = password.toUtf8();
    for (const QString &relative : files) {
        const QByteArray path = QFile::encodeName(root + u'/' + relative);
        zip_source_t *source = zip_source_file(zip.get(), path.constData(), 0, 0);
        if (!source)
            throw StatementError(failed, relative + QStringLiteral(": ") + ArchiveErrorText(zip.get()));
        const zip_int64_t index = zip_file_add(zip.get(), relative.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            throw StatementError(failed, relative + QStringLiteral(": ") + ArchiveErrorText(zip.get()));
        }
        const auto entry = zip_uint64_t(index);
        if (zip_set_file_compression(zip.get(), entry, ZIP_CM_DEFLATE, 9) != 0
            || zip_file_set_encryption(zip.get(), entry, ZIP_EM_AES_256, secret.constData()) != 0)
            throw StatementError(failed, ArchiveErrorText(zip.get()));
        struct stat info;
        if (::stat(path.constData(), &info) == 0)
            zip_file_set_external_attributes(zip.get(), entry, 0, ZIP_OPSYS_UNIX, zip_uint32_t(info.st_mode) << 16);
    }
    if (zip_close(zip.get()) != 0)
        throw StatementError(failed, ArchiveErrorText(zip.get()));
    zip.release(); // closed: nothing left to discard
    return BackupResult{int(files.size())};
}

RestoreResult RestoreDataFolder(const QString &folder, const QString &archive, const QString &password,
                                const QStringList &kept)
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

    // Files directly in the folder that stay as they are: the kept ones and the archive read.
    QSet<QString> keptNames;
    QStringList keptPaths = kept;
    keptPaths << archive;
    for (const QString &path : keptPaths) {
        const QFileInfo info(path);
        if (SameFolder(info.absolutePath(), root))
            keptNames.insert(info.fileName());
    }

    QTemporaryDir work(root + u'/' + kWorkPrefix + QStringLiteral("XXXXXX"));
    const QString incoming = work.path() + QStringLiteral("/new");
    const QString aside = work.path() + QStringLiteral("/old");
    if (!work.isValid() || !QDir().mkpath(incoming) || !QDir().mkpath(aside))
        throw StatementError(backup_text::RestoreFailed, QStringLiteral("cannot create a work folder in ") + root);

    RestoreResult result;
    const QByteArray secret = password.toUtf8();
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(zip.get(), zip_uint64_t(i), 0);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (name.endsWith(u'/'))
            continue; // a folder entry holds no file
        ++result.entries;
        const QString target = RestoredFileName(name);
        if (target.isEmpty() || keptNames.contains(target))
            continue;
        if (ExtractEntry(zip.get(), zip_uint64_t(i), secret, incoming + u'/' + target))
            ++result.extracted;
    }
    zip.reset();
    if (result.extracted != result.entries)
        return result;

    // The swap: the folder's files aside, the extracted ones in; any failure puts everything back.
    QStringList current = QDir(root).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    current.removeIf([&](const QString &name) { return keptNames.contains(name); });
    bool ok = false;
    const QStringList movedAside = MoveFiles(current, root, aside, ok);
    const auto putBack = [&](const QStringList &placed) {
        bool back = false;
        MoveFiles(placed, root, incoming, back);
        bool restoredOld = false;
        if (back)
            MoveFiles(movedAside, aside, root, restoredOld);
        if (!back || !restoredOld) {
            work.setAutoRemove(false);
            throw StatementError(backup_text::RestoreFailed + QStringLiteral("：原有文件保存在") + aside);
        }
    };
    if (!ok) {
        putBack({});
        throw StatementError(backup_text::DeleteFailed);
    }
    const QStringList extracted = QDir(incoming).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    const QStringList placed = MoveFiles(extracted, incoming, root, ok);
    if (!ok) {
        putBack(placed);
        return result;
    }
    result.restored = true;
    return result;
}

} // namespace statements
