// The diagnosis report on the fixture company: areas and evaluations numbered as written, the page's
// hidden blocks of figures, the document and presentation without them, the company with nothing to
// report, and the "原因解释" buttons in a browser.
#include "report_fixture.h"

#include "../output/sample_report.h"
#include "chapter_probes.h"
#include "ooxml_probe.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "platform/codepage.h"
#include "platform/home_folder.h"
#include "platform/message_box.h"
#include "report/diagnosis_report.h"
#include "shell/data_module.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QStringList Headings(const QList<WriterCall> &Calls)
{
    QStringList out;
    for (const WriterCall &call : Calls)
        if (call.Kind == u"H1" || call.Kind == u"H2")
            out << call.Text;
    return out;
}

// The hidden blocks of the page, in order.
QStringList ProblemBlocks()
{
    static const QRegularExpression block(QStringLiteral(R"(<span id = 'Wenti\d+' style="display:none">(.*)</span>)"));
    QStringList out;
    for (const QString &line : reportOutput().HtmlWriter->BodyLines()) {
        const QRegularExpressionMatch m = block.match(line);
        if (m.hasMatch())
            out << m.captured(1);
    }
    return out;
}

} // namespace

class DiagnosisReportTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        ConnectTableCharts();
        RegisterDiagnosisReport();
        Tdm::ExecSQL("update db_shitu set fd_zhibiao = 'A'");
        Tdm::ExecSQL("update db_zhibiao set fd_zhibiao = 'A'");
    }

    ReportOutcome Run(TReportTarget Target = TReportTarget::Html)
    {
        ReportRequest request = YearEndRequest(Target);
        request.Kind = TReportKind::Diagnosis;
        RecordingProgress progress;
        return RunReport(request, progress, nullptr);
    }

    // The run through the recording writer.
    ReportOutcome Record()
    {
        reportParts().WholeReports[TReportKind::Diagnosis] = [this](TReportRun &Run) {
            TReportRun recorded = RecordedRun(Run, m_writer);
            TActiveWriterScope active(m_writer);
            WriteDiagnosisReport(recorded);
            Run.Notice = recorded.Notice;
        };
        return Run();
    }

    static void Set(const char *Table, const char *Code, const char *Year, double Value)
    {
        Tdm::ExecSQL(QStringLiteral("update %1 set fd_year = ? where fd_code = ? and fd_date = ?").arg(QLatin1String(Table)),
                     {Value, QString::fromLatin1(Code), QString::fromLatin1(Year)});
    }

    CallRecordingWriter m_writer;
};

TEST_P(DiagnosisReportTest, AreasAndEvaluationsNumberedAsWritten)
{
    // The fixture's asset structure is sound: the solvency area becomes chapter one.
    ASSERT_EQ(Record().Status, ReportStatus::Finished);
    EXPECT_EQ(Headings(m_writer.Calls),
              QStringList({"一、偿债能力", "(一)偿债能力分析", "二、营运能力", "(一)存货", "(二)应收账款", "(三)资产周转",
                           "三、经营协调性", "(一)整体协调性"}));

    // Selling and administrative expenses that outgrow revenue while operating profit falls: only
    // those two evaluations of the profitability area.
    Set("db_lir", "414506", "2012", 3000);
    Set("db_lir", "414502", "2012", 3000);
    Set("db_lir", "420100", "2012", 1500);
    m_writer.Calls.clear();
    ASSERT_EQ(Record().Status, ReportStatus::Finished);
    const QStringList headings = Headings(m_writer.Calls);
    const qsizetype profitability = headings.indexOf("二、盈利能力");
    ASSERT_GT(profitability, 0) << headings.join(' ').toStdString();
    EXPECT_EQ(headings.mid(profitability + 1, 3),
              QStringList({"(一)销售费用合理性评价", "(二)管理费用合理性评价", "三、营运能力"}));
    EXPECT_FALSE(headings.contains("(一)盈利能力分析"));
}

TEST_P(DiagnosisReportTest, PageHidesTheFiguresBehindEachEvaluation)
{
    ASSERT_EQ(Run().Status, ReportStatus::Finished);
    const QStringList blocks = ProblemBlocks();
    ASSERT_EQ(blocks.size(), 5); // one per evaluation written
    for (const QString &block : blocks)
        EXPECT_TRUE(block.contains("<table")) << block.left(200).toStdString();
    // The coordination area shows the amounts of the cash-payment analysis in the money unit.
    EXPECT_TRUE(blocks.last().contains("3,550.00")) << blocks.last().toStdString();
    EXPECT_TRUE(blocks.last().contains("营运资金需求"));
    const int buttons = int(reportOutput().HtmlWriter->BodyLines().join('\n').count("value=\"原因解释\""));
    EXPECT_EQ(buttons, 5);

    // The document and the presentation carry the headings and paragraphs only.
    const ReportOutcome word = Run(TReportTarget::Word);
    ASSERT_EQ(word.SavedFiles.size(), 1);
    const DocxProbe doc = ReadDocxFile(word.SavedFiles[0]);
    EXPECT_TRUE(doc.tables().isEmpty());
    EXPECT_TRUE(doc.parts.keys().filter("word/media/").isEmpty());
    EXPECT_NE(doc.find("(一)整体协调性"), nullptr);
    const ReportOutcome slides = Run(TReportTarget::Ppt);
    ASSERT_EQ(slides.SavedFiles.size(), 1);
    const PptxProbe deck = ReadPptxFile(slides.SavedFiles[0]);
    for (const ProbeSlide &slide : deck.slides) {
        EXPECT_EQ(slide.pictures, 0);
        EXPECT_TRUE(slide.table.isEmpty());
    }

    // Left for a person, and tried in Chromium: a click on 原因解释 shows the block.
    if (GetParam() != appserver::Engine::SQLite)
        return;
    Run();
    LeaveReportSamples(QStringLiteral("问题诊断"), {word.SavedFiles[0], slides.SavedFiles[0]});

    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "needs chromium";
    QTemporaryDir work;
    QFile page(platform::homePath("html/report.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    QString text = platform::fromCp936(page.readAll());
    // The page as a reader clicks its first button (the page has no closing body tag).
    text += "<script>document.querySelector('input[value=\"原因解释\"]').click();</script>";
    QFile clicked(work.filePath("clicked.html"));
    ASSERT_TRUE(clicked.open(QIODevice::WriteOnly));
    clicked.write(text.toUtf8().replace("charset=gb2312", "charset=utf-8"));
    clicked.close();
    QByteArray dom;
    ASSERT_EQ(RunChromium(chromium, work.filePath("profile"), clicked.fileName(), {"--dump-dom"}, &dom), 0);
    const QString shown = QString::fromUtf8(dom);
    EXPECT_TRUE(shown.contains(QRegularExpression(R"(id="Wenti0" style="">)"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QRegularExpression(R"(id="Wenti1" style="display:\s*none;?">)")));
}

TEST_P(DiagnosisReportTest, NothingToReport)
{
    // A company without revenue, with some profit, a little well-covered debt and the cash its
    // operations bring in: no item finds a problem. Its totals are stored, as a total never stored
    // is no figure, and made up by its items, as an item without a row under a total they do not
    // make up is none either (its profit is 其他业务利润).
    Tdm::ExecSQL("delete from db_zich where fd_code <> '100100'");
    for (const char *table : {"db_lir", "db_lirc", "db_xianj", "db_xianjc"})
        Tdm::ExecSQL(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    Tdm::ExecSQL("update db_zich set fd_year = 1000 where fd_code = '100100'");
    for (const char *year : {"2010", "2011", "2012"})
        for (const auto &[code, table, value] : std::initializer_list<std::tuple<const char *, const char *, double>>{
                 {"412001", "db_lir", 100}, {"420100", "db_lir", 100}, {"430100", "db_lir", 100}, {"450000", "db_lir", 0.5},
                 {"111001", "db_zich", 50}, {"110100", "db_zich", 50}, {"156001", "db_zich", 950}, {"211001", "db_zich", 10},
                 {"210100", "db_zich", 10}, {"321001", "db_zich", 100}, {"320100", "db_zich", 100},
                 {"611001", "db_xianj", 100}, {"611100", "db_xianj", 100}, {"610100", "db_xianj", 100}, {"600100", "db_xianj", 100}})
            Tdm::ExecSQL(QStringLiteral("insert into %1 (fd_comcode, fd_date, fd_code, fd_name, fd_flag, fd_year) "
                                        "values ('100001', ?, ?, ?, '1', ?)")
                             .arg(QLatin1String(table)),
                         {QString::fromLatin1(year), QString::fromLatin1(code), QString::fromLatin1(code), value});
    const ReportOutcome outcome = Run();
    ASSERT_EQ(outcome.Status, ReportStatus::Finished);
    ASSERT_TRUE(outcome.Message);
    EXPECT_EQ(outcome.Message->Text, "未发现问题。");
    for (const QString &line : reportOutput().HtmlWriter->BodyLines())
        EXPECT_FALSE(line.contains("<a name=")) << line.toStdString();
    EXPECT_TRUE(reportOutput().HtmlWriter->TocLines().join(' ').contains("华信机械有限公司2012年问题诊断报告"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DiagnosisReportTest, ::testing::ValuesIn(testEngines()), EngineParamName());
