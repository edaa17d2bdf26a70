// The conversions the tests run in LibreOffice, with a stand-in soffice that notes when it runs:
// one run for the files of a conversion, one run at a time across the test programs, a limit that
// grows with the files, and a time-out said as such; and the real one, which starts without
// testing its drawing first.
#include "libreoffice.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Notes "start" and "end" lines with the time in its log, sleeps between them, and leaves the
// converted files as soffice does (the output folder follows --outdir, the files come last; each
// output is named as its file, with the new extension).
QString StandInSoffice(const QTemporaryDir &Dir)
{
    const QString path = Dir.filePath(QStringLiteral("soffice"));
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\n"
                 "while [ \"$1\" != --outdir ]; do shift; done\n"
                 "out=$2; shift 2\n"
                 "echo \"start $(date +%s%N)\" >> \"$STAND_IN_LOG\"\n"
                 "sleep \"$STAND_IN_DELAY\"\n"
                 "echo \"end $(date +%s%N)\" >> \"$STAND_IN_LOG\"\n"
                 "for file; do name=$(basename \"$file\"); touch \"$out/${name%.*}.pdf\"; done\n");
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

    // Two tests converting at once: each converts its files in one run, no run overlaps another,
    // and every file is converted.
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
    for (const char *pdf : {"a/a1.pdf", "a/a2.pdf", "b/b1.pdf", "b/b2.pdf"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QLatin1String(pdf)))) << pdf;
    QFile runs(log);
    ASSERT_TRUE(runs.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(runs.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(i % 2 == 0 ? QStringLiteral("start") : QStringLiteral("end"))) << lines.join(u'\n').toStdString();

    // A run that takes longer than its limit, a limit for each of its files: it stops there and
    // says which files did not come.
    QDir().mkpath(dir.filePath(QStringLiteral("c")));
    const OfficeConversion slow =
        ConvertInLibreOffice(soffice, {QStringLiteral("c1.docx"), QStringLiteral("c2.docx")}, QStringLiteral("pdf"),
                             dir.filePath(QStringLiteral("c")), StandInEnvironment(log, "5"), {300, 60000});
    EXPECT_FALSE(slow.Finished);
    EXPECT_TRUE(slow.Log.contains(
        QStringLiteral("timed out: soffice did not convert c1.docx, c2.docx within its limit of 0.6 s (0.3 s a file;")))
        << slow.Log.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("c/c2.pdf"))));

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

// LibreOffice tests its drawing at a start until its profile records the version that last ran;
// a conversion's profile says so from the first start, so no start spends its time there.
TEST(LibreOfficeConversion, StartsWithoutTestingItsDrawing)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "needs soffice (libreoffice-writer-nogui)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile text(dir.filePath(QStringLiteral("note.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("\xe8\xb5\x84\xe4\xba\xa7\xe8\xb4\x9f\xe5\x80\xba\xe8\xa1\xa8\n");
    text.close();
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    const OfficeConversion office = ConvertInLibreOffice(soffice, {text.fileName()}, QStringLiteral("pdf"), out);
    ASSERT_TRUE(office.Finished) << office.Log.toStdString();
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/note.pdf"))) << office.Log.toStdString();
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("/profile/user/GraphicsRenderTests.log")));
}
