#include "platform/home_folder.h"

#include <QDir>
#include <QtGlobal>

namespace platform {

QString homeFolder()
{
    QString folder = qEnvironmentVariable("MORVEX_HOME");
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share/morvex");
    // absolutePath() also cleans the path, which drops a trailing '/'.
    folder = QDir(folder).absolutePath();
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        qWarning("Cannot create the home folder %s", qUtf8Printable(folder));
    return folder;
}

QString homePath(const QString &relative)
{
    QString rel = relative;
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
