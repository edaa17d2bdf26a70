#include "libreoffice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QUrl>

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

} // namespace

OfficeConversion ConvertInLibreOffice(const QString &Soffice, const QStringList &Files, const QString &Format,
                                      const QString &OutDir, const QProcessEnvironment &Extra, const OfficeLimits &Limits)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(Extra);
    const QString profile = QUrl::fromLocalFile(QDir(OutDir).filePath(QStringLiteral("profile"))).toString();
    QLockFile lock(lockPath());
    // A conversion may take minutes: only a lock whose program is gone is stale.
    lock.setStaleLockTime(0);

    OfficeConversion result;
    result.Finished = true;
    for (const QString &file : Files) {
        const QString name = QFileInfo(file).fileName();
        QElapsedTimer waited;
        waited.start();
        if (!lock.tryLock(Limits.WaitMs)) {
            result.Finished = false;
            result.Log += QStringLiteral("timed out: LibreOffice stayed busy with another test's conversion for %1 s; %2 "
                                         "not converted\n")
                              .arg(seconds(waited.elapsed()), name);
            return result;
        }
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setProcessEnvironment(env);
        QElapsedTimer took;
        took.start();
        process.start(Soffice, QStringList{QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                                           QStringLiteral("--norestore"), QStringLiteral("--convert-to"), Format,
                                           QStringLiteral("--outdir"), OutDir, file});
        const bool finished = process.waitForFinished(Limits.PerFileMs);
        if (!finished) {
            process.kill();
            process.waitForFinished(5000);
        }
        lock.unlock();
        result.Log += QString::fromUtf8(process.readAll());
        if (!finished) {
            result.Finished = false;
            result.Log += QStringLiteral("timed out: soffice did not convert %1 within its limit of %2 s (it waited %3 s "
                                         "for LibreOffice first)\n")
                              .arg(name, seconds(Limits.PerFileMs), seconds(waited.elapsed() - took.elapsed()));
            return result;
        }
    }
    return result;
}
