// The reports of a fixed outline on the fixture company, every chart and table switched on: the
// four-abilities report, the single-period report and the detailed text report.
#include "report_fixture.h"

#include "chapter_probes.h"
#include "ooxml_probe.h"
#include "report/detailed_text_report.h"
#include "report/four_abilities_report.h"
#include "report/single_period_report.h"
#include "shell/current_user.h"
#include "shell/data_module.h"

#include <QRegularExpression>

namespace {

// Runs the reports of a fixed outline against a writer that records its calls, and compares the
// order of headings, tables and charts with the expected outline. KindsAndTexts keeps the calls of
// the wanted kinds, in call order, as "Kind:Text". The four-abilities report runs under its own
// kind, while RunInside puts the other two in the conclusion report's place and notes the chapter
// number just before they write. The recorder keeps adding up over several runs, so a test clears
// it before a second run it wants to read alone. The last test ends with a real Word document
// instead of the recorder.
QStringList KindsAndTexts(const QList<WriterCall> &Calls, std::initializer_list<const char *> Kinds)
{
    QStringList out;
    for (const WriterCall &call : Calls)
        for (const char *kind : Kinds)
            if (call.Kind == QLatin1String(kind))
                out << call.Kind + u':' + call.Text;
    return out;
}

} // namespace

class FixedReportTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        ConnectTableCharts();
        // Messages are put in a list, so that no box waits for an answer in the middle of a run.
        reportParts().MessageBox = [this](const QString &Text, const QString &, platform::MsgIcon) { m_boxes << Text; };
        // Neither update has a where clause, so every row gets the same setting, whichever report
        // it belongs to.
        Tdm::ExecSQL("update db_shitu set fd_zhibiao = 'A'");
        Tdm::ExecSQL("update db_zhibiao set fd_zhibiao = 'A'");
    }

    // Runs Write inside a report run of the fixture company (in the conclusion report's place),
    // through the recording writer.
    ReportOutcome RunInside(const std::function<void(TReportRun &Run)> &Write, ReportRequest Request)
    {
        // Overwrites whatever kind the caller gave, so that RunReport() picks the entry replaced
        // below. Request is a copy; the caller's own stays as it was.
        Request.Kind = TReportKind::Conclusion;
        // The entry is not put back here: it stays until the next RunInside() or another
        // assignment replaces it.
        reportParts().WholeReports[TReportKind::Conclusion] = [this, Write](TReportRun &Run) {
            TReportRun recorded = RecordedRun(Run, m_writer);
            // Has to live as long as Write runs; the scope ends with this lambda.
            TActiveWriterScope active(m_writer);
            // Taken inside the run, right before Write, so that the tests measure only the
            // chapters Write itself adds.
            m_chapterNoBefore = Run.State.ChapterNo;
            Write(recorded);
        };
        RecordingProgress progress;
        return RunReport(Request, progress, nullptr);
    }

    void GrantRights(std::initializer_list<int> Rights)
    {
        // Cleared first, so rights from an earlier call do not linger: {1} after {1, ..., 11}
        // leaves only right 1. The numbers index Rights directly and must lie within it.
        CurUser().Rights = {};
        for (int r : Rights)
            CurUser().Rights[size_t(r)] = true;
    }

    CallRecordingWriter m_writer;
    TitledChartHost m_host;
    QStringList m_boxes;
    int m_chapterNoBefore = 0;
};

TEST_P(FixedReportTest, FourAbilitiesChaptersTablesAndCharts)
{
    reportParts().WholeReports[TReportKind::FourAbilities] = [this](TReportRun &Run) {
        TReportRun recorded = RecordedRun(Run, m_writer);
        TActiveWriterScope active(m_writer);
        WriteFourAbilitiesReport(recorded);
    };
    ReportRequest request = YearEndRequest();
    request.Kind = TReportKind::FourAbilities;
    RecordingProgress progress;
    ASSERT_EQ(RunReport(request, progress, nullptr).Status, ReportStatus::Finished);
    // The list is in call order, so it also fixes where each table and chart stands between the
    // headings. Paragraphs are left out and only counted below.
    EXPECT_EQ(KindsAndTexts(m_writer.Calls, {"H1", "H2", "Chart", "Table"}),
              QStringList({"H1:一、实现利润指标", "Table:实现利润增减变化表", "Table:成本构成变化情况表(占营业收入的比例)",
                           "H1:二、盈利能力指标", "Table:盈利能力指标表(%)", "Chart:营业利润变化图", "H1:三、偿债能力指标",
                           "Table:偿债能力指标表", "H2:(一)流动比率", "H2:(二)付息能力", "H1:四、营运能力指标",
                           "Table:资产周转速度表 单位(天)", "H2:(一)总资产周转天数", "Table:营运能力指标表 单位(天)",
                           "H2:(二)营业周期", "H1:五、发展能力指标", "Table:发展能力指标", "H2:(一)销售收入增长率",
                           "H2:(二)净利润增长率", "Chart:税后利润变化图", "H2:(三)资本增长性"}));
    // Two paragraphs in chapters 1..4 but the first, one per sub-heading in chapter 5.
    EXPECT_EQ(KindsAndTexts(m_writer.Calls, {"P"}).size(), 1 + 2 + 2 + 2 + 3);
    // The literals are UTF-8, so they need fromUtf8(); read as Latin-1 they would match no hint.
    for (const char *hint : {"正在生成实现利润指标...", "正在生成发展能力指标..."})
        EXPECT_TRUE(progress.Hints.contains(QString::fromUtf8(hint)));

    // One comparison period: the growth paragraphs say they need three.
    m_writer.Calls.clear();
    // The analysed period and one comparison make two periods, one short of the three needed. The
    // handler registered above is still in place.
    request.CompareEntries = {"2011年"};
    ASSERT_EQ(RunReport(request, progress, nullptr).Status, ReportStatus::Finished);
    const QStringList paragraphs = KindsAndTexts(m_writer.Calls, {"P"});
    // Picks the last three paragraphs, one for each sub-heading of chapter five; of ten
    // paragraphs, mid(7) gives the eighth to the tenth.
    EXPECT_EQ(paragraphs.mid(paragraphs.size() - 3),
              QStringList({"P:本分析需要三期数据。", "P:本分析需要三期数据。", "P:本分析需要三期数据。"}));
}

TEST_P(FixedReportTest, SinglePeriodChapters)
{
    // "3" selects a single chapter. Its heading is numbered 一 here, but the same chapter is 三 in
    // the full run below: numbers follow what is written, not the selection.
    ASSERT_EQ(RunInside([](TReportRun &Run) { WriteSinglePeriodReport(Run, "3"); }, YearEndRequest()).Status,
              ReportStatus::Finished);
    EXPECT_EQ(KindsAndTexts(m_writer.Calls, {"H1", "H2"}), QStringList{"H2:一、资产负债"});
    const QStringList paragraphs = KindsAndTexts(m_writer.Calls, {"P"});
    ASSERT_EQ(paragraphs.size(), 4);
    // The length includes the "P:" prefix, so more than 8 means at least 7 characters of text; an
    // empty paragraph would have length 2.
    for (const QString &p : paragraphs)
        EXPECT_GT(p.size(), 8) << p.toStdString();
    EXPECT_EQ(reportRunState().ChapterNo, m_chapterNoBefore);

    m_writer.Calls.clear();
    ASSERT_EQ(RunInside([](TReportRun &Run) { WriteSinglePeriodReport(Run, "100"); }, YearEndRequest()).Status,
              ReportStatus::Finished);
    EXPECT_EQ(KindsAndTexts(m_writer.Calls, {"H1", "H2"}),
              QStringList({"H2:一、经营状况", "H2:二、成本构成", "H2:三、资产负债", "H2:四、偿债能力", "H2:五、盈利能力",
                           "H2:六、营运能力", "H2:七、经营协调性", "H2:八、发展潜力"}));
    // The second RunInside() noted the number afresh, so the 8 are this run's chapters alone. The
    // single chapter above left the number unchanged.
    EXPECT_EQ(reportRunState().ChapterNo, m_chapterNoBefore + 8);
    EXPECT_TRUE(KindsAndTexts(m_writer.Calls, {"Chart", "Table"}).isEmpty());
}

TEST_P(FixedReportTest, DetailedTextChaptersByRight)
{
    // Right 5 is the one left out, and chapter "5" is the one asked for: nothing at all may be
    // written.
    GrantRights({1, 2, 3, 4, 6});
    ASSERT_EQ(RunInside([](TReportRun &Run) { WriteDetailedTextReport(Run, "5"); }, YearEndRequest()).Status,
              ReportStatus::Finished);
    EXPECT_TRUE(m_writer.Calls.isEmpty());
    EXPECT_EQ(reportRunState().ChapterNo, m_chapterNoBefore);

    GrantRights({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    ASSERT_EQ(RunInside([](TReportRun &Run) { WriteDetailedTextReport(Run, "100"); }, YearEndRequest()).Status,
              ReportStatus::Finished);
    EXPECT_EQ(KindsAndTexts(m_writer.Calls, {"H2"}),
              QStringList({"H2:一、实现利润分析", "H2:二、成本费用分析", "H2:三、资产结构分析", "H2:四、资本结构分析",
                           "H2:五、偿债能力分析", "H2:六、盈利能力分析", "H2:七、营运能力", "H2:八、发展能力分析",
                           "H2:九、经营协调性分析", "H2:十、经营风险分析", "H2:十一、现金流量分析"}));
    // Eleven headings raise the number by ten, unlike the single-period report, where eight
    // headings raise it by eight.
    EXPECT_EQ(reportRunState().ChapterNo, m_chapterNoBefore + 10);
    const QStringList subHeadings = KindsAndTexts(m_writer.Calls, {"H3"});
    // The leading spaces belong to the heading's text: two before the first sub-heading, four
    // before the others.
    EXPECT_EQ(subHeadings.mid(0, 5), QStringList({"H3:  1.利润总额", "H3:    2.营业利润", "H3:    3.投资收益及营业外利润",
                                                  "H3:    4.经营业务的盈利能力", "H3:    5.利润真实性判断"}));
    EXPECT_TRUE(subHeadings.contains("H3:    7.现金流动的有效性评价"));
    // The sample's free cash flow is made of a reconciliation it never entered: no heading for it.
    EXPECT_FALSE(subHeadings.contains("H3:    8.自由现金流量分析"));
    // The exhibits only this report shows: the profit items' growth with its table, the
    // liability items, the inventory and receivables themselves.
    const QStringList exhibits = KindsAndTexts(m_writer.Calls, {"Chart", "Table"});
    // Only presence is checked, not order or number; the streamed name tells which exhibit is
    // absent.
    for (const char *shown : {"Table:利润各项增减率表", "Chart:利润各项增减率对比图(%)", "Chart:负债各项对比图",
                              "Table:负债各项增量表", "Chart:负债各项增量对比图", "Chart:存货变化图", "Chart:应收账款变化图",
                              "Table:发展趋势表"})
        EXPECT_TRUE(exhibits.contains(QString::fromUtf8(shown))) << shown;
}

TEST_P(FixedReportTest, DetailedTextHalfYearAndWordDocument)
{
    GrantRights({1});
    // Must come before the run, whose request names the two halves of 2012.
    FillSubPeriodsOf2012();
    ReportRequest request = YearEndRequest();
    request.PeriodKind = "中期";
    request.AnalysisEntry = "2012年下半年";
    request.CompareEntries = {"2012年上半年"};
    ASSERT_EQ(RunInside([](TReportRun &Run) { WriteDetailedTextReport(Run, "1"); }, request).Status,
              ReportStatus::Finished);
    const QStringList subHeadings = KindsAndTexts(m_writer.Calls, {"H3"});
    // The year-end run has a fifth sub-heading in this chapter, the judgement of the profit's
    // truthfulness; a half-year stops at four.
    EXPECT_EQ(subHeadings.size(), 4);
    EXPECT_FALSE(subHeadings.contains("H3:    5.利润真实性判断"));

    // In a document: the headings, the tables and the pictures.
    GrantRights({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    SetChartHost(nullptr); // the program's host draws
    // Replaces the entry RunInside() left behind, so the report writes to the run's own writer and
    // the recorder sees nothing of it.
    reportParts().WholeReports[TReportKind::Conclusion] = [](TReportRun &Run) { WriteDetailedTextReport(Run, "100"); };
    ReportRequest word = YearEndRequest(TReportTarget::Word);
    word.Kind = TReportKind::Conclusion;
    RecordingProgress progress;
    const ReportOutcome outcome = RunReport(word, progress, nullptr);
    // Stops the test before SavedFiles[0] is read from an empty list.
    ASSERT_EQ(outcome.SavedFiles.size(), 1);
    const DocxProbe doc = ReadDocxFile(outcome.SavedFiles[0]);
    EXPECT_TRUE(MalformedParts(doc.parts).isEmpty());
    QStringList headings;
    // Third-level headings are found by their paragraph style; their text has no "H3:" prefix but
    // keeps the leading spaces.
    for (const ProbeParagraph &p : doc.paragraphs())
        if (p.style == u"Heading3")
            headings << p.text();
    // value(0) gives an empty string for an empty list, so a document without headings fails here
    // instead of reading out of range.
    EXPECT_EQ(headings.value(0), "  1.利润总额");
    EXPECT_TRUE(headings.contains("    7.现金流动的有效性评价"));
    EXPECT_GE(doc.tables().size(), 25);
    EXPECT_GE(doc.parts.keys().filter("word/media/").size(), 40);
}

INSTANTIATE_TEST_SUITE_P(Engines, FixedReportTest, ::testing::ValuesIn(testEngines()), EngineParamName());
