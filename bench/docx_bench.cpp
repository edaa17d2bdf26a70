// A report of about 100 pages (200 paragraphs, 60 tables, 40 chart pictures) written to .docx by
// the Word writer, against LibreOffice converting the same report, written as HTML by the HTML
// writer, to .docx. The second runs only where soffice is installed; its profile is made by an
// untimed first conversion, so the figure is the conversion with LibreOffice's start, not its
// first-run set-up.

#include "output/html_writer.h"
#include "output/word_writer.h"
#include "test_home.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The totals at the line ends are twenty chapters' worth, and they hold only while
// ParagraphsPerChapter is at least 7: WriteReport hangs tables on paragraphs 0 to 2 and pictures
// on paragraphs 5 and 6 of each chapter.
constexpr int Chapters = 20;
constexpr int ParagraphsPerChapter = 10; // 200
constexpr int TablesPerChapter = 3;      // 60
constexpr int PicturesPerChapter = 2;    // 40
constexpr int TableRows = 25;

QImage Chart(int Seed)
{
    QImage image(480, 260, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the fill has to come before any drawing.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawLine(30, 230, 460, 230);
    p.drawLine(30, 20, 30, 230);
    for (int i = 0; i < 5; ++i) {
        // The remainder keeps a bar between 40 and 209 high, so that above the base line at 230
        // its top reaches 21 at most, just under the top of the axis at 20. Seed 1 gives 77, 130,
        // 183, 66 and 119.
        const int h = 40 + (Seed * 37 + i * 53) % 170;
        p.fillRect(60 + i * 80, 230 - h, 45, h, QColor(60 + i * 30, 110, 180 - i * 20));
    }
    return image;
}

// Every field is text, the figures included, and the same Fields and Seed give the same rows, so
// both writers get equal tables.
dataset::DataSet Rows(int Fields, int Seed)
{
    dataset::DataSet ds;
    for (int f = 0; f < Fields; ++f)
        ds.addField(QStringLiteral("f%1").arg(f), dataset::FieldType::String, 50);
    for (int r = 0; r < TableRows; ++r) {
        QVariantList values{QStringLiteral("项目%1-%2").arg(Seed).arg(r + 1)};
        // Whole part and decimals are joined as text, the decimals padded to two digits: Seed 0,
        // first row, field 1 gives 1001.07, field 4 gives 1004.28.
        for (int f = 1; f < Fields; ++f)
            values << QStringLiteral("%1.%2").arg((Seed + 1) * 1000 + r * 37 + f).arg(f * 7 % 100, 2, 10, QLatin1Char('0'));
        ds.appendRow(values);
    }
    return ds;
}

QString Sentence(int Chapter, int Index)
{
    // The literal percent signs are each followed by a comma, not a digit, so arg() replaces only
    // %1 and %2.
    return QStringLiteral("第%1章第%2段：本期营业收入为12,345.67万元，比上年同期增长8.20%，毛利率为23.45%，较上年提高1.20个百分点；"
                          "期间费用率为11.30%，应收账款周转天数为56天，存货周转天数为73天，经营活动现金净流量为正，"
                          "企业盈利能力和营运能力保持稳定，偿债压力处于可控范围，建议继续关注应收账款的回收和存货的周转效率，"
                          "并结合行业平均水平分析各项指标的变动原因。")
        .arg(Chapter + 1)
        .arg(Index + 1);
}

// The same calls go to either writer.
template <class Writer>
void WriteReport(Writer &W)
{
    // Counts on across the chapters, so the names run from tu1.bmp to tu40.bmp without repeating
    // and each picture has its own seed.
    int picture = 0;
    for (int c = 0; c < Chapters; ++c) {
        W.AddHeading1(QStringLiteral("第%1章 财务分析").arg(c + 1));
        for (int p = 0; p < ParagraphsPerChapter; ++p) {
            // Paragraphs 0, 3, 6 and 9 open a section, numbered 1.1 to 1.4 in the first chapter.
            if (p % 3 == 0)
                W.AddHeading2(QStringLiteral("%1.%2 分析项目").arg(c + 1).arg(p / 3 + 1));
            W.AddParagraph(Sentence(c, p));
            if (p < TablesPerChapter) {
                // The second table of a chapter has grouped headings: one label column and two
                // years of two columns each, which makes the five fields asked of Rows. The 3 in
                // the table numbers is TablesPerChapter and has to change with it.
                if (p == 1)
                    W.AddGroupedTable(QStringLiteral("增长表%1(万元)").arg(c * 3 + p + 1),
                                      {QStringLiteral("项目"), QStringLiteral("2023年"), QStringLiteral("2024年")},
                                      {QStringLiteral("数值"), QStringLiteral("增长率")}, Rows(5, c * 3 + p), QStringLiteral("1"));
                else
                    W.AddTable(QStringLiteral("数据表%1(万元)").arg(c * 3 + p + 1),
                               {QStringLiteral("项目"), QStringLiteral("2022年"), QStringLiteral("2023年"), QStringLiteral("2024年"),
                                QStringLiteral("增长率")},
                               Rows(5, c * 3 + p), QStringLiteral("1"));
            }
            if (p >= 5 && p < 5 + PicturesPerChapter) {
                ++picture;
                W.AddPicture(Chart(picture), QStringLiteral("tu%1.bmp").arg(picture));
            }
        }
    }
}

void BM_WordWriterDocx(benchmark::State &State)
{
    ScopedTestHome home;
    TTextStyles styles;
    styles.FontNames = {QStringLiteral("黑体"), QStringLiteral("黑体"), QStringLiteral("宋体"), QStringLiteral("宋体"),
                        QStringLiteral("宋体"), QStringLiteral("宋体")};
    styles.FontSizes = {QStringLiteral("16"), QStringLiteral("14"), QStringLiteral("12"), QStringLiteral("10.5"),
                        QStringLiteral("10.5"), QStringLiteral("9")};
    styles.BodyLineSpacing = QStringLiteral("1");
    TWordWriterSettings settings;
    settings.Soft = QStringLiteral("word");
    settings.Word = QStringLiteral("word.application");
    const QString path = home.filePath(QStringLiteral("report.docx"));
    for (auto _ : State) {
        // Output and writer are new in each pass, so no report grows on the one before. Building
        // the tables and drawing the charts inside WriteReport is timed along with the save.
        TReportOutput output;
        TOutputWord w(settings, styles, output);
        w.BeginDocument(QStringLiteral("华兴机械有限公司2024年财务分析报告"), QStringLiteral("综合分析"));
        WriteReport(w);
        w.FinishReport();
        w.GetDocument()->save(path);
    }
    State.counters["bytes"] = double(QFile(path).size());
}

void BM_LibreOfficeHtmlToDocx(benchmark::State &State)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        State.SkipWithError("soffice is not installed");
        return;
    }
    ScopedTestHome home;
    TReportOutput output;
    TOut2Html html(output);
    html.BeginDocument(QStringLiteral("华兴机械有限公司2024年财务分析报告"));
    // Written once, outside the timed loop: the HTML writer's work is not part of the conversion's
    // figure.
    WriteReport(html);
    // Does nothing with the file it is handed, so no browser opens during the run.
    struct : ReportViewer {
        void showFile(const QString &) override {}
    } viewer;
    html.ShowInBrowser(viewer);

    const QString out = home.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    // UserInstallation takes a URL, not a plain path. A profile inside the test home leaves the
    // user's own alone and keeps an already running LibreOffice from taking over the request.
    const QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(home.filePath(QStringLiteral("profile"))).toString(),
                           QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                           QStringLiteral("docx:MS Word 2007 XML"), QStringLiteral("--outdir"), out, html.FileName()};
    // Starts a new soffice process on each call and waits up to five minutes; a failed start or a
    // timeout gives false before the exit code is looked at.
    const auto convert = [&] {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(soffice, args);
        return process.waitForFinished(300000) && process.exitCode() == 0;
    };
    if (!convert()) { // makes the profile
        State.SkipWithError("soffice failed");
        return;
    }
    for (auto _ : State)
        if (!convert()) {
            State.SkipWithError("soffice failed");
            return;
        }
    // soffice names its result after the input's base name, so this path relies on html.FileName()
    // being a file called report. QFile gives size 0 for a file that does not exist.
    State.counters["bytes"] = double(QFile(out + QStringLiteral("/report.docx")).size());
}

} // namespace

BENCHMARK(BM_WordWriterDocx)->Unit(benchmark::kMillisecond)->Iterations(5);
// The conversion runs in a child process, whose work the benchmark's own CPU time does not
// include, so wall time is used.
BENCHMARK(BM_LibreOfficeHtmlToDocx)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
