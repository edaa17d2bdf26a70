#include "libreoffice.h"

#include <QDir>
#include <QProcess>
#include <QUrl>

namespace {
// LibreOffice starts slowly on a loaded machine; below the tests' own limit of 300 s.
constexpr int ConversionLimitMs = 240000;
}

OfficeConversion ConvertInLibreOffice(const QString &Soffice, const QStringList &Files, const QString &Format,
                                      const QString &OutDir, const QProcessEnvironment &Extra)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(Extra);
    process.setProcessEnvironment(env);
    const QString profile = QUrl::fromLocalFile(QDir(OutDir).filePath(QStringLiteral("profile"))).toString();
    process.start(Soffice, QStringList{QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                                       QStringLiteral("--norestore"), QStringLiteral("--convert-to"), Format,
                                       QStringLiteral("--outdir"), OutDir}
                               + Files);
    OfficeConversion result;
    result.Finished = process.waitForFinished(ConversionLimitMs);
    if (!result.Finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.Log = QString::fromUtf8(process.readAll());
    if (!result.Finished)
        result.Log.prepend(QStringLiteral("soffice did not finish in %1 s\n").arg(ConversionLimitMs / 1000));
    return result;
}
