/*
 * Builds a sample report page through the HTML writer and runs outside programs on such a page.
 * The writer and the chart naming share one output state, so the order of the calls decides which
 * picture gets which name. Showing the finished page passes its path to a recording viewer, and
 * that path is what the caller gets back. The browser helper adds its fixed switches and goes
 * through the general process runner, which turns failure to start, a crash and a timeout into the
 * same result.
 */
#include "word_test_support.h"
#include "sample_report.h"

#include "output/html_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QUrl>

#include <algorithm>

namespace {

// Draws one bar per value, scaled so that the largest is 180 pixels high. Values must not be empty
// and its largest number must be above zero, because that number is read through an iterator and
// then divided by.
QImage BarChart(const QList<double> &Values, QColor Color)
{
    QImage image(420, 240, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the background has to be painted before anything
    // else.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawLine(30, 210, 400, 210);
    p.drawLine(30, 20, 30, 210);
    const double top = *std::max_element(Values.begin(), Values.end());
    for (int i = 0; i < Values.size(); ++i) {
        // For 9800 with a top of 12345 this is 180 * 9800 / 12345 = 142.9, cut to 142.
        const int h = int(180 * Values.at(i) / top);
        // Bars stand on the axis at y = 210. The first covers x 50 to 89, and the render test
        // reads its colour at (70, 200), so moving the bars means moving that point too. Five bars
        // fit before the axis ends at x = 400.
        p.fillRect(50 + i * 70, 210 - h, 40, h, Color);
    }
    return image;
}

// Keeps the path it is given instead of opening it; shown stays empty if the writer never calls
// it.
class SampleViewer : public ReportViewer {
public:
    void showFile(const QString &path) override { shown = path; }
    QString shown;
};

} // namespace

QString WriteSampleReport()
{
    TReportOutput state;
    TOut2Html w(state);
    w.BeginDocument(QStringLiteral("华兴机械有限公司2024年财务分析报告"));

    w.AddHeading1(QStringLiteral("一、财务状况分析"));
    w.AddHeading2(QStringLiteral("1.资产规模分析"));
    w.AddParagraph(QStringLiteral("华兴机械有限公司2024年年终资产总额为12,345.67万元，比2023年年终增长8.20%，资产规模稳步扩大。"));
    // Each call takes the next name from the state. The render test pairs tu1 and tu2 with the
    // first two chart colours, so the pictures must stay in this order.
    w.AddPicture(BarChart({9800, 11410, 12345}, SampleChartColors[0]), state.NextChartFileName());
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
    // The last two fields of each row are keys without a header; the render test checks that
    // 620101 is not printed.
    w.AddGroupedKeyTable(QStringLiteral("现金流出构成表(万元)"), {QStringLiteral("项目"), QStringLiteral("2023年"), QStringLiteral("2024年")},
                         {QStringLiteral("金额"), QStringLiteral("比重")},
                         Packet(7, {{"购买商品、接受劳务支付的现金", "5,100.00", "72.00%", "5,480.00", "73.10%", "620101", "A"},
                                    {"支付给职工的现金", "980.00", "13.80%", "1,010.00", "13.50%", "620102", "A"}}),
                         QStringLiteral("1"));

    w.AddHeading1(QStringLiteral("二、预算执行分析"));
    w.AddParagraph(QStringLiteral("2024年营业收入完成年度预算的95.00%，基本完成预算。"));
    w.AddPicture(BarChart({9500, 10000}, SampleChartColors[1]), state.NextChartFileName());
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
    w.AddPicture(BarChart({1.05, 0.92}, SampleChartColors[2]), state.NextChartFileName());
    // Comes after the section's table and chart, since those are what it places behind the button.
    w.AddProblemExhibits();

    SampleViewer viewer;
    w.ShowInBrowser(viewer);
    return viewer.shown;
}

int RunTool(const QString &Program, const QStringList &Arguments, int TimeoutMs, QByteArray *Output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A program that reads its input meets the end at once instead of waiting for a terminal.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(Program, Arguments);
    if (!process.waitForStarted(TimeoutMs))
        return -1;
    // The limit applies afresh to this wait, so a call can last up to twice TimeoutMs, plus five
    // seconds after a kill.
    const bool finished = process.waitForFinished(TimeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    // Read before the failure return, so a caller still gets the log of a program that crashed or
    // timed out. When the program could not start, Output is left as it was.
    if (Output)
        *Output = process.readAll();
    // The exit code has a meaning only after a normal exit, hence the check before it is returned.
    if (!finished || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

int RunChromium(const QString &Chromium, const QString &ProfileDir, const QString &Page, const QStringList &Extra,
                QByteArray *Output)
{
    QStringList args{QStringLiteral("--headless"),
                     QStringLiteral("--no-sandbox"),
                     QStringLiteral("--disable-gpu"),
                     QStringLiteral("--disable-quic"),
                     QStringLiteral("--no-first-run"),
                     QStringLiteral("--disable-background-networking"),
                     QStringLiteral("--disable-component-update"),
                     QStringLiteral("--disable-sync"),
                     QStringLiteral("--user-data-dir=") + ProfileDir};
    args << Extra << QUrl::fromLocalFile(Page).toString();
    return RunTool(Chromium, args, 60000, Output);
}

QString PagePictureFolder(const QString &Page)
{
    const QDir folder = QFileInfo(Page).absoluteDir();
    const QStringList runs = folder.entryList({QStringLiteral("report-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    // Two or more run folders also give an empty result, since nothing here tells which one
    // belongs to the page. A caller therefore needs a home folder that holds a single run.
    return runs.size() == 1 ? folder.filePath(runs.first()) : QString();
}
