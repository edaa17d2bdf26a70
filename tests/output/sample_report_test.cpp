// Writes a sample report with every operation of the HTML writer into the build folder
// (samples/report-home/html/report.html and its pictures), for a person to look at.

#include "output/html_writer.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

dataset::DataSet Packet(int Fields, const QList<QStringList> &Rows)
{
    dataset::DataSet ds;
    for (int i = 0; i < Fields; ++i)
        ds.addField(QStringLiteral("f%1").arg(i), dataset::FieldType::String, 50);
    for (const QStringList &r : Rows) {
        QVariantList values;
        for (const QString &v : r)
            values << v;
        ds.appendRow(values);
    }
    return ds;
}

QImage BarChart(const QList<double> &Values, QColor Color)
{
    QImage image(420, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawLine(30, 210, 400, 210);
    p.drawLine(30, 20, 30, 210);
    const double top = *std::max_element(Values.begin(), Values.end());
    for (int i = 0; i < Values.size(); ++i) {
        const int h = int(180 * Values.at(i) / top);
        p.fillRect(50 + i * 70, 210 - h, 40, h, Color);
    }
    return image;
}

class SampleViewer : public ReportViewer {
public:
    void showFile(const QString &path) override { shown = path; }
    QString shown;
};

} // namespace

TEST(SampleReport, EveryOperationInOnePage)
{
    const QString samples = QStringLiteral(MORVEX_SAMPLES_DIR);
    const QString home = samples + QStringLiteral("/report-home");
    QDir(home).removeRecursively();
    const QByteArray previous = qgetenv("MORVEX_HOME");
    qputenv("MORVEX_HOME", home.toUtf8());

    TReportOutput state;
    TOut2Html w(state);
    w.BeginDocument(QStringLiteral("华兴机械有限公司2024年财务分析报告"));

    w.AddHeading1(QStringLiteral("一、财务状况分析"));
    w.AddHeading2(QStringLiteral("1.资产规模分析"));
    w.AddParagraph(QStringLiteral("华兴机械有限公司2024年年终资产总额为12,345.67万元，比2023年年终增长8.20%，资产规模稳步扩大。"));
    w.AddPicture(BarChart({9800, 11410, 12345}, QColor(70, 110, 180)), state.NextChartFileName());
    w.AddTable(QStringLiteral("资产构成表(万元)"), {QStringLiteral("项目"), QStringLiteral("2023年"), QStringLiteral("2024年")},
               Packet(3, {{"流动资产", "6,120.00", "6,880.50"}, {"固定资产", "4,210.00", "4,300.17"},
                          {"无形资产", "0.00", "0"}, {"资产总计", "11,410.00", "12,345.67"}}),
               QStringLiteral("1"));
    w.AddHeading2(QStringLiteral("2.资产变化分析"));
    w.AddChangeTable(QStringLiteral("资产变化表(万元)"), {QStringLiteral("项目"), QStringLiteral("2023年"), QStringLiteral("2024年比2023年")},
                     {QStringLiteral("增减额"), QStringLiteral("增减率"), QStringLiteral("说明")},
                     Packet(5, {{"货币资金", "1,200.00", "180.00", "15.00%", "增长"}, {"应收账款", "2,300.00", "-120.00", "-5.22%", "下降"}}), 2);
    w.AddHeading2(QStringLiteral("3.增长分析"));
    w.AddGroupedTable(QStringLiteral("主要项目增长表(万元)"), {QStringLiteral("项目"), QStringLiteral("2023年"), QStringLiteral("2024年")},
                      {QStringLiteral("数值"), QStringLiteral("增长率")},
                      Packet(5, {{"营业收入", "8,200.00", "6.10%", "9,020.00", "10.00%"}, {"营业成本", "6,100.00", "5.00%", "6,588.00", "8.00%"}}),
                      QStringLiteral("1"));
    w.AddGroupedKeyTable(QStringLiteral("现金流出构成表(万元)"), {QStringLiteral("项目"), QStringLiteral("2023年"), QStringLiteral("2024年")},
                         {QStringLiteral("金额"), QStringLiteral("比重")},
                         Packet(7, {{"购买商品、接受劳务支付的现金", "5,100.00", "72.00%", "5,480.00", "73.10%", "620101", "A"},
                                    {"支付给职工的现金", "980.00", "13.80%", "1,010.00", "13.50%", "620102", "A"}}),
                         QStringLiteral("1"));

    w.AddHeading1(QStringLiteral("二、预算执行分析"));
    w.AddParagraph(QStringLiteral("2024年营业收入完成年度预算的95.00%，基本完成预算。"));
    w.AddPicture(BarChart({9500, 10000}, QColor(200, 120, 60)), state.NextChartFileName());
    w.AddBudgetTable(QStringLiteral("预算执行表(万元)"),
                     {QStringLiteral("项目"), QStringLiteral("年度预算"), QStringLiteral("实际完成"), QStringLiteral("执行情况")},
                     {QStringLiteral("差额"), QStringLiteral("完成率"), QStringLiteral("评价")},
                     Packet(6, {{"营业收入", "9,500.00", "9,020.00", "-480.00", "94.95%", "基本完成"}}), 1);

    // A problem-diagnosis section: the button shows the table and chart held back after it.
    state.ProblemDiagnosisMode = true;
    w.AddHeading1(QStringLiteral("三、问题诊断"));
    w.AddHeading2(QStringLiteral("1.偿债能力"));
    w.AddParagraph(QStringLiteral("流动比率为0.92，低于警戒值1.00，短期偿债压力较大。"));
    w.AddTable(QStringLiteral("偿债能力指标"), {QStringLiteral("指标"), QStringLiteral("2023年"), QStringLiteral("2024年")},
               Packet(3, {{"流动比率", "1.05", "0.92"}, {"速动比率", "0.70", "0.61"}}), QStringLiteral("1"));
    w.AddPicture(BarChart({1.05, 0.92}, QColor(190, 60, 60)), state.NextChartFileName());
    w.AddProblemExhibits();

    SampleViewer viewer;
    w.ShowInBrowser(viewer);
    if (previous.isEmpty())
        qunsetenv("MORVEX_HOME");
    else
        qputenv("MORVEX_HOME", previous);

    const QString page = home + QStringLiteral("/html/report.html");
    EXPECT_EQ(viewer.shown, page);
    for (const char *name : {"tu1.bmp", "tu2.bmp", "tu3.bmp"})
        EXPECT_TRUE(QFile::exists(home + QStringLiteral("/html/") + QLatin1String(name))) << name;
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = platform::fromCp936(file.readAll());
    EXPECT_EQ(text.count(QStringLiteral("<table  border = 1")), 6);
    EXPECT_EQ(text.count(QStringLiteral("<img src=")), 3);
    EXPECT_EQ(text.count(QStringLiteral(R"(<span id = 'Wenti0' style="display:none">)")), 1);

    // Where a headless Chromium is installed, also leave a picture of the rendered page.
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (!chromium.isEmpty()) {
        QProcess::execute(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                                     QStringLiteral("--window-size=1000,3000"),
                                     QStringLiteral("--screenshot=") + samples + QStringLiteral("/report.png"),
                                     QUrl::fromLocalFile(page).toString()});
    }
}
