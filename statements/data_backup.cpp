#include "data_backup.h"

#include "statement_tables.h"

#include "appserver/app_server.h"
#include "appserver/embedded_copy.h"
#include "appserver/errors.h"
#include "office/zip_errors.h"
#include "platform/home_folder.h"
#include "platform/instance_lock.h"
#include "platform/system_errors.h"
#include "platform/unfinished_files.h"
#include "platform/whole_file.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QThread>
#include <QUuid>

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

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
using platform::Because;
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

// Every spelling of the database and its journal files, those beside the file a link leads to
// included (SQLite keeps them there): no copy of the folder reads one as a file of its own, for
// closing it would drop the program's locks on it.
QSet<QString> DatabaseFileForms(const QString &file)
{
    QSet<QString> forms;
    for (const QString &path : DatabaseFiles(file))
        forms.unite(PathForms(path));
    for (const QString &path : DatabaseFiles(QFileInfo(file).canonicalFilePath()))
        forms.unite(PathForms(path));
    return forms;
}

// A file on disk, whatever name reaches it: a hard link is the same file under another name.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId &) const = default;
};

std::optional<FileId> IdOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

// The database and its journal files as files on disk, those a link leads to included: a hard
// link to one of them read or moved as a file of its own would drop the program's locks on it.
QList<FileId> DatabaseFileIds(const QString &file)
{
    QList<FileId> ids;
    for (const QString &path : DatabaseFiles(file) + DatabaseFiles(QFileInfo(file).canonicalFilePath()))
        if (const std::optional<FileId> id = IdOf(path); id && !ids.contains(*id))
            ids << *id;
    return ids;
}

bool IsOneOf(const QList<FileId> &ids, const QString &path)
{
    if (ids.isEmpty())
        return false;
    const std::optional<FileId> id = IdOf(path);
    return id && ids.contains(*id);
}

bool IsWorkName(const QString &name)
{
    return name.startsWith(kWorkPrefix) || name.startsWith(kCopyPrefix) || name == DatabaseEntry
           || name == platform::UnfinishedFolderName;
}

// The files backed up, relative to root, in name order.
QStringList FilesToBackUp(const QString &root, const QSet<QString> &skip, const QList<FileId> &skipFiles)
{
    QStringList files;
    // No QDir::System: a broken link has nothing to store.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        if (IsWorkName(relative.section(u'/', 0, 0)) || Matches(skip, path) || IsOneOf(skipFiles, path))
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
        throw StatementError(Because(failed, entry + QStringLiteral("：") + ArchiveErrorText(zip)));
    const zip_int64_t index = zip_file_add(zip, entry.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        throw StatementError(Because(failed, entry + QStringLiteral("：") + ArchiveErrorText(zip)));
    }
    const auto at = zip_uint64_t(index);
    if (zip_set_file_compression(zip, at, ZIP_CM_DEFLATE, 9) != 0
        || zip_file_set_encryption(zip, at, ZIP_EM_AES_256, secret.constData()) != 0)
        throw StatementError(Because(failed, ArchiveErrorText(zip)));
    struct stat info;
    if (::stat(local.constData(), &info) == 0)
        zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX, zip_uint32_t(info.st_mode) << 16);
}

// How an entry came out of the archive.
enum class Extracted { Whole, WrongPassword, WrongPasswordOrDamaged, Damaged, NotWritten };

// The reason the user is given for an entry that did not come out whole; Why: the system's reason
// for a file that could not be written.
QString ExtractedReason(Extracted how, const QString &why = {})
{
    switch (how) {
    case Extracted::WrongPassword: return QStringLiteral("密码不正确。");
    case Extracted::WrongPasswordOrDamaged: return QStringLiteral("密码不正确或备份文件已损坏。");
    case Extracted::Damaged: return QStringLiteral("备份文件已损坏。");
    case Extracted::NotWritten: return Because(QStringLiteral("无法在数据文件夹中写入还原的文件"), why) + u'。';
    case Extracted::Whole: break;
    }
    return {};
}

// The password check of an encrypted entry is short (one byte of the old zip encryption, two of
// AES), so now and then another password passes it and only the data that follows comes out wrong:
// that cannot be told from damage.
Extracted FailureOf(int code, bool encrypted)
{
    if (code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD)
        return Extracted::WrongPassword;
    const bool badData = code == ZIP_ER_CRC || code == ZIP_ER_ZLIB || code == ZIP_ER_COMPRESSED_DATA || code == ZIP_ER_INCONS;
    return encrypted && badData ? Extracted::WrongPasswordOrDamaged : Extracted::Damaged;
}

// The entry's bytes written to target (its folders made); otherwise why not: another password,
// damage, or a file that cannot be written (Why: the system's reason). A failed file is removed
// again.
Extracted ExtractEntry(zip_t *archive, zip_uint64_t index, const QByteArray &password, const QString &target, QString &why)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0)
        return Extracted::Damaged;
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        why = platform::FileErrorReason(errno);
        return Extracted::NotWritten;
    }
    const bool encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    zip_file_t *entry =
        zip_fopen_index_encrypted(archive, index, 0, password.isEmpty() ? nullptr : password.constData());
    if (!entry)
        return FailureOf(zip_error_code_zip(zip_get_error(archive)), encrypted);

    const QByteArray local = QFile::encodeName(target);
    const int out = ::open(local.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        why = platform::FileErrorReason(errno);
        zip_fclose(entry);
        return Extracted::NotWritten;
    }
    Extracted how = Extracted::Whole;
    int error = 0;
    zip_uint64_t total = 0;
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const zip_int64_t read = zip_fread(entry, buffer.data(), buffer.size());
        if (read < 0) {
            how = FailureOf(zip_error_code_zip(zip_file_get_error(entry)), encrypted); // a CRC or decryption error shows here
            break;
        }
        if (read == 0)
            break;
        if ((error = platform::WriteAll(out, buffer.data(), read)) != 0) {
            how = Extracted::NotWritten;
            break;
        }
        total += zip_uint64_t(read);
    }
    const int closed = zip_fclose(entry);
    if (how == Extracted::Whole && (closed != 0 || ((stat.valid & ZIP_STAT_SIZE) && total != stat.size)))
        how = closed != 0 ? FailureOf(closed, encrypted) : Extracted::Damaged;
    if (how == Extracted::Whole && (stat.valid & ZIP_STAT_MTIME)) {
        const timespec times[2] = {{0, UTIME_OMIT}, {stat.mtime, 0}};
        ::futimens(out, times);
    }
    // Some file systems say the disk is full only when the file is closed.
    if (::close(out) != 0 && errno != EINTR && how == Extracted::Whole) {
        error = errno;
        how = Extracted::NotWritten;
    }
    if (how != Extracted::Whole) {
        if (how == Extracted::NotWritten)
            why = platform::FileErrorReason(error);
        ::unlink(local.constData());
        return how;
    }

    // The stored attributes, as far as they mean something here; the owner can always read and
    // write (a restored file must be replaceable by the next restore).
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0) {
        if (system == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0777) != 0)
            ::chmod(local.constData(), mode_t(((attributes >> 16) & 0777) | S_IRUSR | S_IWUSR));
    }
    return Extracted::Whole;
}

WorkStepHook &StepHook()
{
    static WorkStepHook hook;
    return hook;
}

bool StepAllowed(WorkStep step, int index)
{
    const WorkStepHook &hook = StepHook();
    return !hook || hook(step, index);
}

bool Present(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool Rename(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A rename is only as lasting as the folder entry that records it.
void SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Written whole and on disk before the step it announces; Why: the reason when it was not.
bool SaveSynced(const QString &path, const QByteArray &bytes, QString *why = nullptr)
{
    if (!platform::SaveWholeFile(path, bytes, why))
        return false;
    SyncFolder(QFileInfo(path).absolutePath());
    return true;
}

QString NewWorkId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

// The folder's one spelling, whatever link it was reached through.
QByteArray FolderKey(const QString &root)
{
    const QFileInfo info(root);
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? info.absoluteFilePath() : canonical).toUtf8();
}

QString DataFolderLockName(const QString &root, DataFolderLock::Kind kind)
{
    return QStringLiteral("MorvexData-")
           + QString::fromLatin1(QCryptographicHash::hash(FolderKey(QDir(root).absolutePath()), QCryptographicHash::Sha1)
                                     .toHex()
                                     .left(16))
           + (kind == DataFolderLock::Kind::Use ? QStringLiteral("-devuz") : QString());
}

// The journal of a restore, kept in its work folder: which moves the swap makes, in order, and how
// far it got. Each move is a rename onto a free name, so a move is done exactly when its source is
// gone and its target there; undone in reverse order, that test tells every move's state.
struct RestoreJournal {
    struct Move {
        QString from;
        QString to;
        WorkStep step = WorkStep::FileAside;
    };
    // prepare: extracting, nothing changed; swap: moving, next is the move under way; placed:
    // everything moved, the server not yet started on it; done: the work folders go; undo: moving
    // back after a failure.
    QString state;
    QString folder;         // the work folder in the data folder, holding this journal
    QString databaseWork;   // the work folder beside the database; empty when none is restored
    QString database;       // the database file
    QList<Move> moves;
    int next = 0;
    QStringList made;       // folders the moves made, outermost first

    static QString fileIn(const QString &folder) { return folder + QStringLiteral("/journal"); }
    static QString movesIn(const QString &folder) { return folder + QStringLiteral("/moves"); }

    // The moves, written once before the first of them; the journal stays small.
    bool saveMoves(QString *why = nullptr) const
    {
        QJsonArray list;
        for (const Move &m : moves)
            list.append(QJsonObject{{QStringLiteral("from"), m.from}, {QStringLiteral("to"), m.to},
                                    {QStringLiteral("step"), int(m.step)}});
        return SaveSynced(movesIn(folder), QJsonDocument(list).toJson(QJsonDocument::Compact), why);
    }

    bool save(QString *why = nullptr) const
    {
        const QJsonObject o{{QStringLiteral("state"), state},
                            {QStringLiteral("databaseWork"), databaseWork},
                            {QStringLiteral("database"), database},
                            {QStringLiteral("next"), next},
                            {QStringLiteral("made"), QJsonArray::fromStringList(made)}};
        return SaveSynced(fileIn(folder), QJsonDocument(o).toJson(QJsonDocument::Compact), why);
    }

    static std::optional<RestoreJournal> load(const QString &folder)
    {
        const auto read = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
        };
        const QJsonDocument doc = read(fileIn(folder));
        if (!doc.isObject())
            return std::nullopt;
        const QJsonObject o = doc.object();
        RestoreJournal j;
        j.folder = folder;
        j.state = o.value(QStringLiteral("state")).toString();
        j.databaseWork = o.value(QStringLiteral("databaseWork")).toString();
        j.database = o.value(QStringLiteral("database")).toString();
        j.next = o.value(QStringLiteral("next")).toInt();
        for (const QJsonValue &v : o.value(QStringLiteral("made")).toArray())
            j.made << v.toString();
        for (const QJsonValue &v : read(movesIn(folder)).array()) {
            const QJsonObject m = v.toObject();
            j.moves.append(Move{m.value(QStringLiteral("from")).toString(), m.value(QStringLiteral("to")).toString(),
                                WorkStep(m.value(QStringLiteral("step")).toInt())});
        }
        return j;
    }

    // Moves back, newest first, every move that was made; false when one could not be.
    bool undo()
    {
        state = QStringLiteral("undo");
        save();
        bool ok = true;
        int undone = 0;
        for (qsizetype i = moves.size() - 1; i >= 0; --i) {
            const Move &m = moves.at(i);
            if (Present(m.from) || !Present(m.to))
                continue; // never made, or made back already
            StepAllowed(WorkStep::Undo, undone++);
            if (!QDir().mkpath(QFileInfo(m.from).absolutePath()) || !Rename(m.to, m.from))
                ok = false;
        }
        for (qsizetype i = made.size() - 1; i >= 0; --i)
            QDir().rmdir(made.at(i));
        return ok;
    }

    // Whether the last move, and with it every one before, was made.
    bool allMoved() const
    {
        return moves.isEmpty() || (!Present(moves.last().from) && Present(moves.last().to));
    }

    // Everything the restore brings is where it belongs and the database can serve.
    bool placedAndChecked() const
    {
        for (const Move &m : moves)
            if ((m.step == WorkStep::FileIn || m.step == WorkStep::DatabaseIn) && (Present(m.from) || !Present(m.to)))
                return false;
        const bool databaseIn =
            std::any_of(moves.cbegin(), moves.cend(), [](const Move &m) { return m.step == WorkStep::DatabaseIn; });
        if (databaseIn) {
            try {
                appserver::CheckEmbeddedDatabase(database);
            } catch (const appserver::ServerError &) {
                return false;
            }
        }
        return true;
    }

    // Whether the database the restore put in place is open in another program: moving it back
    // would take it from under that program's connection.
    bool restoredDatabaseInUse() const
    {
        for (const Move &m : moves)
            if (m.step == WorkStep::DatabaseIn && !Present(m.from) && Present(m.to)) {
                try {
                    return appserver::EmbeddedDatabaseInUse(m.to);
                } catch (const appserver::ServerError &) {
                    return true;
                }
            }
        return false;
    }

    // The work folders go, the journal's first: renamed out of the way in one step, so that a
    // start after a kill here never takes the half-removed folders for a swap to undo.
    void removeFolders() const
    {
        const QString gone = folder + QStringLiteral(".gone");
        const bool renamed = Rename(folder, gone);
        if (!databaseWork.isEmpty() && QFileInfo(databaseWork).fileName().startsWith(kWorkPrefix))
            QDir(databaseWork).removeRecursively();
        QDir(renamed ? gone : folder).removeRecursively();
    }
};

// The moves of a swap, each announced in the journal before it is made.
class JournaledMoves {
public:
    explicit JournaledMoves(RestoreJournal &journal) : m_journal(journal) {}

    // Makes move i; false when something stands at the target, the journal cannot be written or
    // the rename fails, with the reason in Why.
    bool make(qsizetype i, int indexInStep, QString &why)
    {
        const RestoreJournal::Move &m = m_journal.moves.at(i);
        // rename() would replace a file silently; nothing may stand there.
        if (Present(m.to)) {
            const QFileInfo there(m.to);
            why = platform::FileErrorReason(there.isDir() && !there.isSymLink() ? EISDIR : EEXIST);
            return false;
        }
        QStringList missing;
        for (QString dir = QFileInfo(m.to).absolutePath(); !QFileInfo::exists(dir); dir = QFileInfo(dir).absolutePath())
            missing.prepend(dir);
        m_journal.made << missing;
        m_journal.next = int(i);
        if (!m_journal.save(&why))
            return false;
        if (!StepAllowed(m.step, indexInStep)) {
            why = QStringLiteral("已中止");
            return false;
        }
        for (const QString &dir : std::as_const(missing))
            if (!QDir().mkdir(dir)) {
                why = platform::FileErrorReason(errno);
                return false;
            }
        if (Rename(m.from, m.to))
            return true;
        why = platform::FileErrorReason(errno);
        return false;
    }

private:
    RestoreJournal &m_journal;
};

// The pending record of a backup: the folder beside the archive where it is being written.
QString PendingRecord(const QString &root, const QString &id)
{
    return root + u'/' + kCopyPrefix + id + QStringLiteral(".pending");
}

// Removes what killed backups left: the folder each pending record names, and the record.
int ClearAbandonedBackups(const QString &root)
{
    int cleared = 0;
    const QStringList records = QDir(root).entryList({kCopyPrefix + QStringLiteral("*.pending")},
                                                     QDir::Files | QDir::Hidden);
    for (const QString &name : records) {
        QFile record(root + u'/' + name);
        QString folder;
        if (record.open(QIODevice::ReadOnly))
            folder = QString::fromUtf8(record.readAll());
        record.close();
        // Only a folder of the backup's own making is removed, whatever the record says.
        const QFileInfo info(folder);
        if (!folder.isEmpty() && info.isAbsolute() && info.fileName().startsWith(kCopyPrefix) && info.isDir()
            && !info.isSymLink()) {
            QDir(folder).removeRecursively();
            ++cleared;
        }
        record.remove();
    }
    return cleared;
}

InterruptedWork::Restore RecoverRestore(const QString &workFolder)
{
    using R = InterruptedWork::Restore;
    std::optional<RestoreJournal> journal = RestoreJournal::load(workFolder);
    // Files put aside are never dropped without a journal that tells where they belong.
    const auto holdsOldFiles = [&] {
        return QDirIterator(workFolder + QStringLiteral("/old"), QDir::Files | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories)
            .hasNext();
    };
    if (!journal) {
        // Killed before its journal was written: nothing had been changed yet.
        if (holdsOldFiles())
            return R::Stuck;
        QDir(workFolder).removeRecursively();
        return R::Undone;
    }
    RestoreJournal &j = *journal;
    if (j.state != u"prepare" && !QFileInfo::exists(RestoreJournal::movesIn(workFolder)))
        return R::Stuck;
    if (j.state == u"done") {
        j.removeFolders();
        return R::Completed;
    }
    if (j.state == u"placed" || (j.state == u"swap" && j.allMoved())) {
        if (j.placedAndChecked()) {
            j.state = QStringLiteral("done");
            j.save();
            j.removeFolders();
            return R::Completed;
        }
    }
    if (j.state != u"prepare" && j.restoredDatabaseInUse())
        return R::Deferred;
    if (j.state != u"prepare" && !j.undo())
        return R::Stuck;
    j.removeFolders();
    return R::Undone;
}

} // namespace

void SetWorkStepHook(WorkStepHook hook)
{
    StepHook() = std::move(hook);
}

namespace {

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

namespace {

// The folder's work lock, waited for up to Wait; not held when another still has it.
std::unique_ptr<DataFolderLock> TakeWorkLock(const QString &folder, std::chrono::milliseconds wait)
{
    QElapsedTimer waited;
    waited.start();
    for (int tries = 0;; ++tries) {
        auto lock = std::make_unique<DataFolderLock>(folder);
        // A lock file that cannot be written is no other's work to wait for.
        if (lock->held() || !lock->failure().isEmpty() || waited.elapsed() >= wait.count())
            return lock;
        StepAllowed(WorkStep::WorkLockWait, tries);
        QThread::msleep(50);
    }
}

// A backup or restore waits a moment for the work lock: DevUz holds it while it checks that no
// backup or restore runs as it starts to use the folder.
constexpr std::chrono::milliseconds kWorkLockWait{1000};

} // namespace

BackupResult BackupDataFolder(const QString &folder, const QString &archive, const QString &password)
{
    if (password.isEmpty())
        throw StatementError(backup_text::NoPassword);
    const QString failed = QStringLiteral("无法保存文件：") + archive;
    const QString root = QDir(folder).absolutePath();
    if (!QFileInfo(root).isDir())
        throw StatementError(Because(failed, QStringLiteral("数据文件夹不存在")), root);
    const std::unique_ptr<DataFolderLock> lock = TakeWorkLock(root, kWorkLockWait);
    if (!lock->held())
        throw StatementError(Because(failed, lock->failure().isEmpty() ? QStringLiteral("正在进行另一个备份或还原") : lock->failure()), root);

    const QString database = EmbeddedDatabaseFile();
    QSet<QString> skip = PathForms(archive);
    skip.unite(DatabaseFileForms(database));
    const QStringList files = FilesToBackUp(root, skip, DatabaseFileIds(database));

    // The archive is written in a folder of its own beside its place (with the database copy and
    // libzip's temporary file), recorded in the data folder before it is made, and renamed into
    // place when whole. The folder goes on every failure, or at the next start after a kill.
    const QString id = NewWorkId();
    const QString work = QFileInfo(archive).absolutePath() + u'/' + kCopyPrefix + id;
    const QString record = PendingRecord(root, id);
    if (!SaveSynced(record, work.toUtf8()))
        throw StatementError(platform::SaveFailedText(archive, platform::FileErrorReason(errno)), record);
    struct Cleanup {
        QString work, record;
        ~Cleanup()
        {
            QDir(work).removeRecursively();
            QFile::remove(record);
        }
    } cleanup{work, record};
    if (!QDir().mkdir(work))
        throw StatementError(platform::SaveFailedText(archive, platform::FileErrorReason(errno)), work);

    QString copy;
    if (!database.isEmpty()) {
        copy = work + QStringLiteral("/database");
        try {
            appserver::CopyEmbeddedDatabase(appserver::AppServer::database(), copy);
        } catch (const appserver::ServerError &e) {
            throw StatementError(platform::SaveFailedText(archive, e.message()));
        }
        if (!StepAllowed(WorkStep::BackupCopied, 0))
            throw StatementError(failed, QStringLiteral("stopped after the database copy"));
    }

    const QString written = work + QStringLiteral("/archive");
    int code = 0;
    ZipHandle zip(zip_open(QFile::encodeName(written).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!zip)
        throw StatementError(platform::SaveFailedText(archive, ZipErrorText(code)));
    zip_register_cancel_callback_with_state(
        zip.get(), [](zip_t *, void *) { return StepAllowed(WorkStep::BackupWriting, 0) ? 0 : 1; }, nullptr, nullptr);

    const QByteArray secret = password.toUtf8();
    for (const QString &relative : files)
        AddEntry(zip.get(), root + u'/' + relative, relative, secret, failed);
    if (!copy.isEmpty())
        AddEntry(zip.get(), copy, DatabaseEntry, secret, failed);
    if (zip_close(zip.get()) != 0)
        throw StatementError(platform::SaveFailedText(archive, ArchiveErrorText(zip.get())));
    zip.release(); // closed: nothing left to discard
    // It holds the whole folder and database, wherever it is kept.
    if (::chmod(QFile::encodeName(written).constData(), S_IRUSR | S_IWUSR) != 0)
        throw StatementError(platform::SaveFailedText(archive, platform::FileErrorReason(errno)));
    if (!Rename(written, archive))
        throw StatementError(platform::SaveFailedText(archive, platform::FileErrorReason(errno)));
    SyncFolder(QFileInfo(archive).absolutePath());
    return BackupResult{int(files.size()) + (copy.isEmpty() ? 0 : 1), !copy.isEmpty()};
}

namespace {

// Where a restore works: the work folder in the data folder holds the journal, the extracted
// files ("new") and the files put aside ("old"); the one beside the database (where it is
// renamed into place) the database.
struct TRestoreWork {
    QString root;
    QString database;       // the embedded database file; empty with a database server
    QSet<QString> kept;     // files that stay whatever the archive holds: the archive, the database
    QList<FileId> keptFiles; // the database's files under any name (hard links)
    QString incoming, aside;
};

// What came out of the archive.
struct TExtractedFiles {
    QStringList files;    // relative to the data folder, under the work folder's "new"
    QString databaseCopy; // the database taken out, when the embedded one is restored
};

void MakeWorkFolders(RestoreJournal &Journal, const TRestoreWork &Work)
{
    Journal.state = QStringLiteral("prepare");
    Journal.folder = Work.root + u'/' + kWorkPrefix + NewWorkId();
    if (!Work.database.isEmpty()) {
        Journal.database = Work.database;
        Journal.databaseWork = QFileInfo(Work.database).absolutePath() + u'/' + QFileInfo(Journal.folder).fileName()
                               + QStringLiteral("-database");
    }
    if (!QDir().mkdir(Journal.folder))
        throw StatementError(Because(backup_text::RestoreFailed, QStringLiteral("无法建立工作文件夹：") + platform::FileErrorReason(errno)), Work.root);
}

// Every entry taken out into the work folders; Result counts them and keeps the first reason one
// did not come out whole.
TExtractedFiles ExtractForRestore(zip_t *Zip, const QByteArray &Secret, const RestoreJournal &Journal,
                                  const TRestoreWork &Work, RestoreResult &Result)
{
    TExtractedFiles out;
    const zip_int64_t count = zip_get_num_entries(Zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(Zip, zip_uint64_t(i), 0);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (name.endsWith(u'/'))
            continue; // a folder entry holds no file
        ++Result.entries;
        if (!StepAllowed(WorkStep::Extract, Result.entries - 1))
            continue;
        if (name == DatabaseEntry) {
            // A database server keeps its data: the copy is only checked to come out whole.
            const QString target = Work.database.isEmpty() ? Journal.folder + QStringLiteral("/unused-database")
                                                           : Journal.databaseWork + QStringLiteral("/database");
            QString why;
            const Extracted how = ExtractEntry(Zip, zip_uint64_t(i), Secret, target, why);
            if (how == Extracted::Whole) {
                ++Result.extracted;
                if (!Work.database.isEmpty())
                    out.databaseCopy = target;
            } else if (Result.reason.isEmpty()) {
                Result.reason = ExtractedReason(how, why);
            }
            continue;
        }
        const QString relative = RestoredPath(name);
        if (relative.isEmpty() || IsWorkName(relative.section(u'/', 0, 0)) || Matches(Work.kept, Work.root + u'/' + relative)
            || IsOneOf(Work.keptFiles, Work.root + u'/' + relative)
            || out.files.contains(relative)) {
            if (Result.reason.isEmpty())
                Result.reason = QStringLiteral("备份文件中有不能还原的文件：") + name;
            continue;
        }
        QString why;
        const Extracted how = ExtractEntry(Zip, zip_uint64_t(i), Secret, Work.incoming + u'/' + relative, why);
        if (how == Extracted::Whole) {
            ++Result.extracted;
            out.files << relative;
        } else if (Result.reason.isEmpty()) {
            Result.reason = ExtractedReason(how, why);
        }
    }
    return out;
}

// False, with the reason in Result, when an entry did not come out whole or the database taken
// out cannot be used.
bool ExtractedWhole(const TExtractedFiles &Extracted, RestoreResult &Result)
{
    if (Result.extracted != Result.entries) {
        Result.problem = QStringLiteral("%1 of %2 entries extracted").arg(Result.extracted).arg(Result.entries);
        if (Result.reason.isEmpty())
            Result.reason = QStringLiteral("备份文件中的文件没有全部取出。");
        return false;
    }
    if (Extracted.databaseCopy.isEmpty())
        return true;
    try {
        appserver::CheckEmbeddedDatabase(Extracted.databaseCopy);
    } catch (const appserver::ServerError &e) {
        Result.problem = e.message();
        Result.reason = QStringLiteral("备份中的数据库不能使用：") + e.message();
        return false;
    }
    return true;
}

// The moves of the swap, in the journal: the folder's files aside, the extracted ones in.
void PlanFileMoves(RestoreJournal &Journal, const TRestoreWork &Work, const TExtractedFiles &Extracted)
{
    QStringList current = QDir(Work.root).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    current.removeIf([&](const QString &name) {
        const QString path = Work.root + u'/' + name;
        return IsWorkName(name) || Matches(Work.kept, path) || IsOneOf(Work.keptFiles, path);
    });
    for (const QString &relative : Extracted.files) {
        const QFileInfo there(Work.root + u'/' + relative);
        if (relative.contains(u'/') && (there.isFile() || there.isSymLink()))
            current << relative;
    }
    using Move = RestoreJournal::Move;
    for (const QString &relative : std::as_const(current))
        Journal.moves << Move{Work.root + u'/' + relative, Work.aside + u'/' + relative, WorkStep::FileAside};
    for (const QString &relative : Extracted.files)
        Journal.moves << Move{Work.incoming + u'/' + relative, Work.root + u'/' + relative, WorkStep::FileIn};
}

// The database's moves after the files': the server is closed first, as closing removes the
// journal files the move would take. Returns the settings to start it again with.
appserver::ConnectionSettings PlanDatabaseMoves(RestoreJournal &Journal, const TExtractedFiles &Extracted)
{
    const appserver::ConnectionSettings stopped = appserver::AppServer::database().settings();
    appserver::AppServer::shutdown();
    // Another program's connection would go on writing into the files moved aside.
    QString refused;
    try {
        if (appserver::EmbeddedDatabaseInUse(Journal.database))
            refused = backup_text::DatabaseInUse;
    } catch (const appserver::ServerError &e) {
        refused = Because(backup_text::RestoreFailed, e.message());
    }
    if (!refused.isEmpty()) {
        appserver::AppServer::start(stopped, ExistingDatabaseOnly());
        throw StatementError(refused, Journal.database);
    }
    using Move = RestoreJournal::Move;
    for (const QString &path : DatabaseFiles(Journal.database))
        if (Present(path))
            Journal.moves << Move{path, Journal.databaseWork + QStringLiteral("/old/") + QFileInfo(path).fileName(),
                                  WorkStep::DatabaseAside};
    Journal.moves << Move{Extracted.databaseCopy, Journal.database, WorkStep::DatabaseIn};
    return stopped;
}

// Everything back as it was, the server open again on the old database; when the files cannot
// all go back, the work folder is kept and named.
void UndoSwap(RestoreJournal &Journal, const std::optional<appserver::ConnectionSettings> &Stopped, bool &KeepWork)
{
    if (Stopped && appserver::AppServer::isRunning())
        appserver::AppServer::shutdown();
    const bool back = Journal.undo();
    if (Stopped)
        appserver::AppServer::start(*Stopped, ExistingDatabaseOnly());
    if (!back) {
        KeepWork = true;
        throw StatementError(backup_text::RestoreFailed + QStringLiteral("：原有文件保存在") + Journal.folder);
    }
}

// The moves made one by one, each in the journal first; false (Result says why) when one fails
// and everything went back.
bool MakeMoves(RestoreJournal &Journal, const QString &Root, const std::optional<appserver::ConnectionSettings> &Stopped,
               bool &KeepWork, RestoreResult &Result)
{
    QMap<WorkStep, int> madeOfStep;
    for (qsizetype i = 0; i < Journal.moves.size(); ++i) {
        const RestoreJournal::Move &m = Journal.moves.at(i);
        const bool databaseMove = m.step == WorkStep::DatabaseAside || m.step == WorkStep::DatabaseIn;
        QString why;
        if (JournaledMoves(Journal).make(i, madeOfStep[m.step]++, why))
            continue;
        UndoSwap(Journal, Stopped, KeepWork);
        // Which file, and the system's reason: the name alone leaves the user guessing.
        if (m.step == WorkStep::FileAside)
            throw StatementError(Because(backup_text::DeleteFailed + QStringLiteral("：") + QDir(Root).relativeFilePath(m.from), why),
                                 QDir(Root).relativeFilePath(m.from));
        const QString file = databaseMove ? (m.step == WorkStep::DatabaseIn ? m.to : m.from) : QDir(Root).relativeFilePath(m.to);
        Result.problem = (databaseMove ? QStringLiteral("cannot put the database in place: ")
                                       : QStringLiteral("cannot put in place: ")) + file;
        Result.reason = Because((databaseMove ? QStringLiteral("无法替换数据库文件：") : QStringLiteral("无法替换文件：")) + file, why)
                        + u'。';
        return false;
    }
    return true;
}

// The journal says everything is placed, and the server starts on the restored database; false
// (Result says why) when either fails and everything went back.
bool StartOnRestored(RestoreJournal &Journal, const std::optional<appserver::ConnectionSettings> &Stopped,
                     bool &KeepWork, RestoreResult &Result)
{
    Journal.state = QStringLiteral("placed");
    QString startProblem;
    QString why;
    if (!Journal.save(&why) || !StepAllowed(WorkStep::Placed, 0)) {
        startProblem = QStringLiteral("stopped before the restart");
        Result.reason = ExtractedReason(Extracted::NotWritten, why);
    } else if (Stopped) {
        try {
            appserver::AppServer::start(*Stopped, ExistingDatabaseOnly());
        } catch (const appserver::ServerError &e) {
            startProblem = e.message();
            Result.reason = QStringLiteral("还原的数据库无法打开：") + e.message();
        }
    }
    if (startProblem.isEmpty())
        return true;
    UndoSwap(Journal, Stopped, KeepWork);
    Result.problem = startProblem;
    return false;
}

} // namespace

RestoreResult RestoreDataFolder(const QString &folder, const QString &archive, const QString &password)
{
    TRestoreWork work;
    work.root = QDir(folder).absolutePath();
    const QString unreadable = QStringLiteral("无法读取文件：") + archive;
    int code = 0;
    ZipHandle zip(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code));
    if (!zip)
        throw StatementError(Because(unreadable, ZipErrorText(code)));
    if (zip_get_num_entries(zip.get(), 0) < 0)
        throw StatementError(Because(unreadable, ArchiveErrorText(zip.get())));
    const std::unique_ptr<DataFolderLock> lock = TakeWorkLock(work.root, kWorkLockWait);
    if (!lock->held())
        throw StatementError(Because(backup_text::RestoreFailed, lock->failure().isEmpty() ? QStringLiteral("正在进行另一个备份或还原") : lock->failure()),
                             work.root);
    // DevUz would go on writing into the database and files the swap moves aside.
    if (DataFolderLock::isHeld(work.root, DataFolderLock::Kind::Use))
        throw StatementError(backup_text::CloseDevUz, work.root);

    // The database is replaced where its file is: a link to it stays a link, and the journal files
    // SQLite keeps beside the file it leads to go aside with it.
    const QString opened = EmbeddedDatabaseFile();
    const QString canonical = QFileInfo(opened).canonicalFilePath();
    work.database = canonical.isEmpty() ? opened : canonical;
    work.kept = PathForms(archive);
    work.kept.unite(DatabaseFileForms(opened));
    work.keptFiles = DatabaseFileIds(opened);
    RestoreJournal journal;
    MakeWorkFolders(journal, work);
    work.incoming = journal.folder + QStringLiteral("/new");
    work.aside = journal.folder + QStringLiteral("/old");
    struct Cleanup {
        const RestoreJournal &journal;
        bool keep = false;
        ~Cleanup()
        {
            if (!keep)
                journal.removeFolders();
        }
    } cleanup{journal};
    if (!journal.save() || !QDir().mkdir(work.incoming) || !QDir().mkdir(work.aside)
        || (!journal.databaseWork.isEmpty() && !QDir().mkdir(journal.databaseWork)))
        throw StatementError(Because(backup_text::RestoreFailed, QStringLiteral("无法建立工作文件夹：") + platform::FileErrorReason(errno)), work.root);

    RestoreResult result;
    const TExtractedFiles extracted = ExtractForRestore(zip.get(), password.toUtf8(), journal, work, result);
    zip.reset();
    if (!ExtractedWhole(extracted, result))
        return result;

    // The swap: each move in the journal before it is made; any failure puts everything back.
    PlanFileMoves(journal, work, extracted);
    std::optional<appserver::ConnectionSettings> stopped;
    if (!extracted.databaseCopy.isEmpty())
        stopped = PlanDatabaseMoves(journal, extracted);
    QString why;
    if (!journal.saveMoves(&why)) {
        if (stopped)
            appserver::AppServer::start(*stopped, ExistingDatabaseOnly());
        result.problem = QStringLiteral("cannot write the journal");
        result.reason = ExtractedReason(Extracted::NotWritten, why);
        return result;
    }
    journal.state = QStringLiteral("swap");
    if (!MakeMoves(journal, work.root, stopped, cleanup.keep, result)
        || !StartOnRestored(journal, stopped, cleanup.keep, result))
        return result;
    journal.state = QStringLiteral("done");
    journal.save();
    StepAllowed(WorkStep::Restarted, 0);
    result.databaseRestored = !extracted.databaseCopy.isEmpty();
    result.restored = true;
    return result;
}

DataFolderLock::DataFolderLock(const QString &folder, Kind kind)
    : m_lock(std::make_unique<platform::InstanceLock>(DataFolderLockName(folder, kind)))
{
    m_lock->tryAcquire();
}

DataFolderLock::~DataFolderLock() = default;

bool DataFolderLock::held() const
{
    return m_lock->isAcquired();
}

QString DataFolderLock::failure() const
{
    return m_lock->failureText();
}

bool DataFolderLock::isHeld(const QString &folder, Kind kind)
{
    return platform::InstanceLock::isHeld(DataFolderLockName(folder, kind));
}

std::unique_ptr<DataFolderLock> TakeDataFolderUse(const QString &folder, std::chrono::milliseconds wait,
                                                  QString *failure)
{
    if (failure)
        failure->clear();
    // Under the work lock, so that no restore starts between its check and this use.
    const std::unique_ptr<DataFolderLock> work = TakeWorkLock(folder, wait);
    if (!work->held()) {
        if (failure)
            *failure = work->failure();
        return nullptr;
    }
    auto use = std::make_unique<DataFolderLock>(folder, DataFolderLock::Kind::Use);
    if (use->held())
        return use;
    if (failure)
        *failure = use->failure();
    return nullptr;
}

InterruptedWork RecoverInterruptedWork(const QString &folder)
{
    using R = InterruptedWork::Restore;
    InterruptedWork out;
    const QString root = QDir(folder).absolutePath();
    if (folder.isEmpty() || !QFileInfo(root).isDir())
        return out;
    // Temporaries of files a killed program was writing (documents, settings); those of a program
    // at work are held and stay.
    out.temporariesRemoved = platform::RemoveUnfinishedFiles(root);
    // A backup or restore at work in the other program is not interrupted.
    const DataFolderLock lock(root);
    if (!lock.held())
        return out;
    out.backupsCleared = ClearAbandonedBackups(root);

    QString stuckFolder;
    const QStringList folders =
        QDir(root).entryList({kWorkPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : folders) {
        const QString path = root + u'/' + name;
        if (name.endsWith(QStringLiteral("-database")))
            continue; // a database work folder, reached through its journal
        R found;
        if (name.endsWith(QStringLiteral(".gone"))) {
            // Killed while its folders were removed: the restore had ended.
            const std::optional<RestoreJournal> journal = RestoreJournal::load(path);
            if (journal)
                journal->removeFolders();
            else
                QDir(path).removeRecursively();
            found = !journal ? R::None : journal->state == u"done" ? R::Completed : R::Undone;
        } else {
            found = RecoverRestore(path);
        }
        if (found == R::Stuck)
            stuckFolder = path;
        if (out.restore != R::Stuck && found != R::None)
            out.restore = found;
    }
    switch (out.restore) {
    case R::None:
        break;
    case R::Deferred:
        out.message = backup_text::RestoreDeferred;
        break;
    case R::Completed:
        out.message = backup_text::RestoreCompleted;
        break;
    case R::Undone:
        out.message = backup_text::RestoreUndone;
        break;
    case R::Stuck:
        out.message = backup_text::RestoreStuck.arg(stuckFolder);
        break;
    }
    return out;
}

} // namespace statements
