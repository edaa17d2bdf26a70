// The conversions the tests run in LibreOffice, with a stand-in soffice that notes when it runs:
// one run at a time across the test programs, a limit for each file, and a time-out said as such.
#include "libreoffice.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Notes "start" and "end" lines with the time in its log, sleeps between them, and leaves the
// converted file as soffice does (the output folder follows --outdir, the file comes last).
QString StandInSoffice(const QTemporaryDir &Dir)
{
    const QString path = Dir.filePath(QStringLiteral("soffice"));
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\n"
                 "while [ \"$1\" != --outdir ]; do shift; done\n"
                 "out=$2; file=$3\n"
                 "echo \"start $(date +%s%N)\" >> \"$STAND_IN_LOG\"\n"
                 "sleep \"$STAND_IN_DELAY\"\n"
                 "echo \"end $(date +%s%N)\" >> \"$STAND_IN_LOG\"\n"
                 "touch \"$out/$(basename \"$file\").pdf\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QProcessEnvironment StandInEnvironment(const QString &Log, const char *Delay)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("STAND_IN_LOG"), Log);
    env.insert(QStringLiteral("STAND_IN_DELAY"), QString::fromLatin1(Delay));
    return env;
}

} // namespace

TEST(LibreOfficeConversion, RunsOneAtATimeAndSaysATimeOutAsSuch)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString soffice = StandInSoffice(dir);
    const QString log = dir.filePath(QStringLiteral("runs.log"));
    // A lock of this test's own: the build's real conversions do not hold it up.
    const QByteArray build = qgetenv("MORVEX_TEST_BINARY_DIR");
    qputenv("MORVEX_TEST_BINARY_DIR", dir.path().toUtf8());
    const auto restore = qScopeGuard([&build] { qputenv("MORVEX_TEST_BINARY_DIR", build); });

    // Two tests converting at once: no run overlaps another, and every file is converted.
    OfficeConversion first, second;
    std::thread other([&] {
        QDir().mkpath(dir.filePath(QStringLiteral("b")));
        second = ConvertInLibreOffice(soffice, {QStringLiteral("b1.docx"), QStringLiteral("b2.docx")}, QStringLiteral("pdf"),
                                      dir.filePath(QStringLiteral("b")), StandInEnvironment(log, "0.2"));
    });
    QDir().mkpath(dir.filePath(QStringLiteral("a")));
    first = ConvertInLibreOffice(soffice, {QStringLiteral("a1.docx"), QStringLiteral("a2.docx")}, QStringLiteral("pdf"),
                                 dir.filePath(QStringLiteral("a")), StandInEnvironment(log, "0.2"));
    other.join();
    EXPECT_TRUE(first.Finished) << first.Log.toStdString();
    EXPECT_TRUE(second.Finished) << second.Log.toStdString();
    for (const char *pdf : {"a/a1.docx.pdf", "a/a2.docx.pdf", "b/b1.docx.pdf", "b/b2.docx.pdf"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QLatin1String(pdf)))) << pdf;
    QFile runs(log);
    ASSERT_TRUE(runs.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(runs.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 8);
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(i % 2 == 0 ? QStringLiteral("start") : QStringLiteral("end"))) << lines.join(u'\n').toStdString();

    // A file that takes longer than its limit: the conversion stops there and says so.
    QDir().mkpath(dir.filePath(QStringLiteral("c")));
    const OfficeConversion slow =
        ConvertInLibreOffice(soffice, {QStringLiteral("c1.docx"), QStringLiteral("c2.docx")}, QStringLiteral("pdf"),
                             dir.filePath(QStringLiteral("c")), StandInEnvironment(log, "5"), {300, 60000});
    EXPECT_FALSE(slow.Finished);
    EXPECT_TRUE(slow.Log.contains(QStringLiteral("timed out: soffice did not convert c1.docx within its limit of 0.3 s")))
        << slow.Log.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("c/c2.docx.pdf"))));

    // LibreOffice busy with another program's conversion for longer than the wait allowed.
    QLockFile busy(dir.filePath(QStringLiteral("morvex-soffice.lock")));
    ASSERT_TRUE(busy.tryLock(60000));
    const OfficeConversion waited = ConvertInLibreOffice(soffice, {QStringLiteral("d.docx")}, QStringLiteral("pdf"),
                                                         dir.path(), StandInEnvironment(log, "0"), {60000, 300});
    busy.unlock();
    EXPECT_FALSE(waited.Finished);
    EXPECT_TRUE(waited.Log.startsWith(QStringLiteral("timed out: LibreOffice stayed busy with another test's conversion")))
        << waited.Log.toStdString();
}
