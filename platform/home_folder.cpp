/*
 * Works out where the program's own files live and keeps that place closed to other users.
 * homeFolder() derives the path anew on each call and creates the folder on demand; homePath() and
 * the two file helpers build on it. KeepHomeFolderPrivate() changes the umask of the whole
 * process, so it has to run before anything else creates files.
 */
#include "platform/home_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtGlobal>

#include <sys/stat.h>

namespace platform {

QString homeFolder()
{
    QString folder = qEnvironmentVariable("MORVEX_HOME");
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share/morvex");
    // absolutePath() also cleans the path, which drops a trailing '/'.
    folder = QDir(folder).absolutePath();
    if (!QDir(folder).exists()) {
        // Every figure and every user's password hash live here: for the owner only.
        if (QDir().mkpath(folder))
            ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
        else
            qWarning("Cannot create the home folder %s", qUtf8Printable(folder));
    }
    return folder;
}

void KeepHomeFolderPrivate()
{
    ::umask(S_IRWXG | S_IRWXO);
    const QString home = homeFolder();
    // Keeps just the owner's bits, so 0755 becomes 0700 and 0644 becomes 0600; lstat sees a link
    // itself, which is how links are skipped.
    const auto tighten = [](const QString &path) {
        struct stat st {};
        const QByteArray name = QFile::encodeName(path);
        if (::lstat(name.constData(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            ::chmod(name.constData(), st.st_mode & S_IRWXU);
    };
    // The iterator below yields only what lies inside the folder, not the folder itself.
    tighten(home);
    QDirIterator it(home, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        tighten(it.next());
}

QString homePath(const QString &relative)
{
    QString rel = relative;
    // Leading slashes go, so that "//a/b" still joins with a single '/'.
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    const QString home = homeFolder();
    return rel.isEmpty() ? home : home + QLatin1Char('/') + rel;
}

QString setupFilePath()
{
    return homePath(QStringLiteral("setup.scf"));
}

QString morvexIniPath()
{
    return homePath(QStringLiteral("Morvex.ini"));
}

} // namespace platform
