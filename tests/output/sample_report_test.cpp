// Writes a sample report with every operation of the HTML writer into the build folder
// (report-home/html/report.html and the folder of its pictures under the case's samples folder), for a
// person to look at.

#include "sample_report.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

TEST(SampleReport, EveryOperationInOnePage)
{
    const QString samples = TestSamplesDir();
    const QString home = samples + QStringLiteral("/report-home");
    QDir(home).removeRecursively();
    const QByteArray previous = qgetenv("MORVEX_HOME");
    qputenv("MORVEX_HOME", home.toUtf8());
    const QString shown = WriteSampleReport();
    if (previous.isEmpty())
        qunsetenv("MORVEX_HOME");
    else
        qputenv("MORVEX_HOME", previous);

    const QString page = home + QStringLiteral("/html/report.html");
    EXPECT_EQ(shown, page);
    const QString pictures = PagePictureFolder(page);
    ASSERT_FALSE(pictures.isEmpty());
    for (const char *name : {"tu1.bmp", "tu2.bmp", "tu3.bmp"})
        EXPECT_TRUE(QFile::exists(pictures + u'/' + QLatin1String(name))) << name;
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = platform::fromCp936(file.readAll());
    EXPECT_EQ(text.count(QStringLiteral("<table  border = 1")), 6);
    EXPECT_EQ(text.count(QStringLiteral("<img src=")), 3);
    EXPECT_EQ(text.count(QStringLiteral(R"(<span id = 'Wenti0' style="display:none">)")), 1);

    // Where a headless Chromium is installed, also leave a picture of the rendered page.
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    QTemporaryDir profile;
    if (!chromium.isEmpty() && profile.isValid())
        RunChromium(chromium, profile.path(), page,
                    {QStringLiteral("--window-size=1000,3000"), QStringLiteral("--screenshot=") + samples + QStringLiteral("/report.png")});
}
