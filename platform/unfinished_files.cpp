#include "platform/unfinished_files.h"

#include "platform/home_folder.h"
#include "platform/whole_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QString RecordSuffix = QStringLiteral(".rec");
// A record being written: not yet a record, so a start never reads it half written.
const QString NewRecordSuffix = QStringLiteral(".new");

QString RecordFolder(const QString &Home)
{
    return (Home.isEmpty() ? homeFolder() : QDir(Home).absolutePath()) + u'/' + UnfinishedFolderName;
}

QString RandomHex()
{
    return QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// The temporary a record names, if the record's maker is gone: read under the record's lock.
void RemoveAbandoned(const QString &Record, int &Removed)
{
    const QByteArray name = QFile::encodeName(Record);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    struct stat st {};
    // Held: its program is at work. Unlinked meanwhile: its program finished.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
        ::close(fd);
        return;
    }
    QByteArray path;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0 && path.size() < 65536;)
        path.append(buffer, n);
    const QString temporary = QFile::decodeName(path);
    struct stat file {};
    const QByteArray local = QFile::encodeName(temporary);
    if (QFileInfo(temporary).isAbsolute() && IsTemporaryName(temporary) && ::lstat(local.constData(), &file) == 0
        && S_ISREG(file.st_mode) && ::unlink(local.constData()) == 0)
        ++Removed;
    ::unlink(name.constData());
    ::close(fd);
}

} // namespace

QString TemporaryNameFor(const QString &Target)
{
    const QFileInfo info(Target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' + RandomHex() + QStringLiteral(".part");
}

bool IsTemporaryName(const QString &Path)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.part$"));
    return pattern.match(QFileInfo(Path).fileName()).hasMatch();
}

UnfinishedFile::UnfinishedFile(const QString &Path, const QString &Home)
{
    m_folder = RecordFolder(Home);
    const QString stem = m_folder + u'/' + RandomHex() + RandomHex();
    const QByteArray fresh = QFile::encodeName(stem + NewRecordSuffix);
    int fd = -1;
    // The folder goes with its last record; another program may take it away just now.
    for (int attempt = 0; fd < 0 && attempt < 3; ++attempt) {
        if (::mkdir(QFile::encodeName(m_folder).constData(), S_IRWXU) != 0 && errno != EEXIST)
            return;
        fd = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0 && errno != ENOENT)
            return;
    }
    if (fd < 0)
        return;
    // Locked before it is a record: a start sees only records whose maker holds them or is gone.
    m_record = stem + RecordSuffix;
    const QByteArray path = QFile::encodeName(Path);
    if (::flock(fd, LOCK_EX) != 0 || WriteAll(fd, path.constData(), path.size()) != 0
        || ::rename(fresh.constData(), QFile::encodeName(m_record).constData()) != 0) {
        ::unlink(fresh.constData());
        ::close(fd);
        ::rmdir(QFile::encodeName(m_folder).constData());
        m_record.clear();
        return;
    }
    m_fd = fd;
}

UnfinishedFile::~UnfinishedFile()
{
    if (m_fd < 0)
        return;
    ::unlink(QFile::encodeName(m_record).constData());
    ::close(m_fd);
    // Only when empty: the home folder keeps no trace of saves that ended.
    ::rmdir(QFile::encodeName(m_folder).constData());
}

int RemoveUnfinishedFiles(const QString &Home)
{
    const QDir folder(RecordFolder(Home));
    int removed = 0;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    const QDateTime old = QDateTime::currentDateTime().addSecs(-60);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        if (name.endsWith(RecordSuffix))
            RemoveAbandoned(path, removed);
        else if (name.endsWith(NewRecordSuffix) && QFileInfo(path).lastModified() < old) {
            // Never finished: its maker died before it made the temporary.
            const QByteArray local = QFile::encodeName(path);
            const int fd = ::open(local.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
                ::unlink(local.constData());
            if (fd >= 0)
                ::close(fd);
        }
    }
    ::rmdir(QFile::encodeName(folder.path()).constData());
    return removed;
}

} // namespace platform
