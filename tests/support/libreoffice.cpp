#include "libreoffice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {

// One lock for the build's test programs (all of them when the folder is not known).
QString lockPath()
{
    const QString build = qEnvironmentVariable("MORVEX_TEST_BINARY_DIR");
    return QDir(build.isEmpty() ? QDir::tempPath() : build).filePath(QStringLiteral("morvex-soffice.lock"));
}

QString seconds(qint64 Ms)
{
    return QString::number(Ms / 1000.0, 'f', 1);
}

// LibreOffice tests its drawing on each start until its profile records the version that last
// ran, which only its window does: seconds of every headless start, most of it on a busy machine.
// The new profile says a version above every release has run.
void prepareProfile(const QString &Folder)
{
    QDir().mkpath(Folder + QStringLiteral("/user"));
    QFile settings(Folder + QStringLiteral("/user/registrymodifications.xcu"));
    if (settings.exists() || !settings.open(QIODevice::WriteOnly))
        return;
    settings.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>999.0</value></prop></item>
</oor:items>
)");
}

// The names of Files whose output soffice has not written (all of them when it wrote each: it was
// stopped before it ended).
QStringList notConverted(const QStringList &Files, const QString &Format, const QString &OutDir)
{
    QStringList names, missing;
    for (const QString &file : Files) {
        const QFileInfo info(file);
        names << info.fileName();
        if (!QFile::exists(QDir(OutDir).filePath(info.completeBaseName() + u'.' + Format.section(u':', 0, 0))))
            missing << info.fileName();
    }
    return missing.isEmpty() ? names : missing;
}

} // namespace

OfficeConversion ConvertInLibreOffice(const QString &Soffice, const QStringList &Files, const QString &Format,
                                      const QString &OutDir, const QProcessEnvironment &Extra, const OfficeLimits &Limits)
{
    OfficeConversion result;
    result.Finished = true;
    if (Files.isEmpty())
        return result;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(Extra);
    const QString profile = QDir(OutDir).filePath(QStringLiteral("profile"));
    prepareProfile(profile);
    QStringList names;
    for (const QString &file : Files)
        names << QFileInfo(file).fileName();

    QLockFile lock(lockPath());
    // A conversion may take minutes: only a lock whose program is gone is stale.
    lock.setStaleLockTime(0);
    QElapsedTimer waited;
    waited.start();
    if (!lock.tryLock(Limits.WaitMs)) {
        result.Finished = false;
        result.Log += QStringLiteral("timed out: LibreOffice stayed busy with another test's conversion for %1 s; %2 "
                                     "not converted\n")
                          .arg(seconds(waited.elapsed()), names.join(QStringLiteral(", ")));
        return result;
    }
    const qint64 wait = waited.elapsed();
    const qint64 limit = qint64(Limits.PerFileMs) * Files.size();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessEnvironment(env);
    process.start(Soffice, QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                                       QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                       QStringLiteral("--convert-to"), Format, QStringLiteral("--outdir"), OutDir}
                               + Files);
    const bool finished = process.waitForFinished(int(std::min<qint64>(limit, std::numeric_limits<int>::max())));
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    lock.unlock();
    result.Log += QString::fromUtf8(process.readAll());
    if (!finished) {
        result.Finished = false;
        result.Log += QStringLiteral("timed out: soffice did not convert %1 within its limit of %2 s (%3 s a file; it waited "
                                     "%4 s for LibreOffice first)\n")
                          .arg(notConverted(Files, Format, OutDir).join(QStringLiteral(", ")), seconds(limit),
                               seconds(Limits.PerFileMs), seconds(wait));
    }
    return result;
}
