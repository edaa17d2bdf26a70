// The sample report as a real browser shows it: headless Chromium prints the page to PDF, and
// poppler reads the text and the pictures back out. Skipped where those programs are missing
// (scripts/setup installs them).

#include "sample_report.h"

#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

namespace {

// Pixels of Rendered that differ from Source in some channel by more than a little (colour
// management may nudge values; a missing or different picture differs everywhere).
int DifferingPixels(const QImage &Rendered, const QImage &Source)
{
    const QImage a = Rendered.convertToFormat(QImage::Format_RGB32);
    const QImage b = Source.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 || std::abs(qBlue(p) - qBlue(q)) > 8)
                ++count;
        }
    return count;
}

} // namespace

TEST(SampleReportInChromium, PrintedPageHoldsTheChineseTextAndTheCharts)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    if (chromium.isEmpty() || pdftotext.isEmpty() || pdfimages.isEmpty())
        GTEST_SKIP() << "needs chromium, pdftotext and pdfimages (packages chromium, poppler-utils)";

    ScopedTestHome home;
    const QString page = WriteSampleReport();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString pdf = work.filePath(QStringLiteral("report.pdf"));

    QByteArray log;
    ASSERT_EQ(RunChromium(chromium, work.filePath(QStringLiteral("profile")), page, {QStringLiteral("--print-to-pdf=") + pdf}, &log), 0)
        << log.toStdString();
    ASSERT_TRUE(QFile::exists(pdf)) << log.toStdString();

    // The page is code page 936 with a gb2312 head: read any other way the Chinese comes out garbled.
    QByteArray textOut;
    ASSERT_EQ(RunTool(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout"), pdf, QStringLiteral("-")},
                      60000, &textOut),
              0);
    const QString text = QString::fromUtf8(textOut);
    QStringList missing;
    for (const char *shown : {"华兴机械有限公司2024年财务分析报告", "一、财务状况分析", "1.资产规模分析", "2.资产变化分析",
                              "3.增长分析", "二、预算执行分析", "三、问题诊断", "1.偿债能力", "资产构成表(万元)",
                              "资产变化表(万元)", "主要项目增长表(万元)", "现金流出构成表(万元)", "预算执行表(万元)",
                              "基本完成预算", "原因解释"})
        if (!text.contains(QString::fromUtf8(shown)))
            missing << QString::fromUtf8(shown);
    // Each row's cells stand on one line, in order.
    const QList<QStringList> rows = {
        {"流动资产", "6,120.00", "6,880.50"},
        {"应收账款", "2,300.00", "-120.00", "-5.22%", "下降"},
        {"营业成本", "6,100.00", "5.00%", "6,588.00", "8.00%"},
        {"购买商品、接受劳务支付的现金", "5,100.00", "72.00%", "5,480.00", "73.10%"},
        {"营业收入", "9,500.00", "9,020.00", "-480.00", "94.95%", "基本完成"},
    };
    for (const QStringList &row : rows) {
        QStringList escaped;
        for (const QString &cell : row)
            escaped << QRegularExpression::escape(cell);
        if (!text.contains(QRegularExpression(escaped.join(QStringLiteral("[ \\t]+")))))
            missing << row.join(QLatin1Char(' '));
    }
    EXPECT_TRUE(missing.isEmpty()) << "missing: " << missing.join(QStringLiteral(" | ")).toStdString() << "\nin:\n"
                                   << text.toStdString();
    // Not on the printed page: the diagnosis block until its button is pressed, the key fields,
    // the all-zero row, and any character the browser could not decode.
    for (const QString &hidden : {QStringLiteral("偿债能力指标"), QStringLiteral("速动比率"), QStringLiteral("620101"),
                                  QStringLiteral("无形资产"), QString(QChar(0xFFFD))})
        EXPECT_FALSE(text.contains(hidden)) << hidden.toStdString();

    // The two visible charts were loaded from their bitmaps: the PDF carries them pixel for pixel.
    const QString imageDir = work.filePath(QStringLiteral("images"));
    ASSERT_TRUE(QDir().mkpath(imageDir));
    ASSERT_EQ(RunTool(pdfimages, {QStringLiteral("-png"), pdf, imageDir + QStringLiteral("/img")}, 60000), 0);
    QStringList images = QDir(imageDir).entryList({QStringLiteral("img-*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(images.size(), 2) << images.join(' ').toStdString();
    const QString htmlDir = PagePictureFolder(page);
    for (int i = 0; i < 2; ++i) {
        const QImage rendered(imageDir + QLatin1Char('/') + images.at(i));
        const QImage source(htmlDir + QStringLiteral("/tu%1.bmp").arg(i + 1));
        ASSERT_FALSE(source.isNull());
        ASSERT_EQ(rendered.size(), source.size()) << images.at(i).toStdString();
        EXPECT_EQ(DifferingPixels(rendered, source), 0) << images.at(i).toStdString();
        EXPECT_EQ(rendered.pixelColor(70, 200).rgb(), SampleChartColors[i].rgb()) << images.at(i).toStdString();
    }
}
