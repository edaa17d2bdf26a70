// The chapters written by the detail and DuPont analyses (2 收入分析, 4 毛利分析, 14 杜邦分析) and the
// view report, run end to end on the fixture company to the page, .docx and .pptx.
#include "report_fixture.h"

#include "ooxml_probe.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "platform/home_folder.h"
#include "exhibits/chart_request.h"
#include "exhibits/charts/chart_host.h"
#include "report/detail_chapters.h"
#include "report/forms/view_report.h"
#include "shell/current_user.h"
#include "shell/data_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The non-empty paragraphs of the report's body, after the contents and the title.
QStringList DocxLines(const QString &Path)
{
    QStringList out;
    for (const ProbeParagraph &p : ReadDocxFile(Path).paragraphs())
        if (!p.text().trimmed().isEmpty())
            out << p.text().trimmed();
    // The result begins with the last line equal to the title, that line included, so the same
    // title further up in the contents is skipped. If no line equals it, lastIndexOf gives -1 and
    // mid returns the whole list.
    return out.mid(out.lastIndexOf(QStringLiteral("华信机械有限公司2012年财务分析报告")));
}

// The body block of the last paragraph with Text (the contents list it first), -1 without.
int LastBlockOf(const DocxProbe &Doc, const QString &Text)
{
    // Searches from the end, so the heading in the body is met before its entry in the contents.
    // The index counts tables as well as paragraphs, which lets a caller look at index + 1 for the
    // block directly below a heading.
    for (int i = int(Doc.body.size()) - 1; i >= 0; --i)
        if (!Doc.body[i].isTable && Doc.body[i].paragraph.text().trimmed() == Text)
            return i;
    return -1;
}

// Looks in the picture folder of the page writer left by the latest run for tu<Number>.bmp, Number
// being the chart's number in that run. False when there is no page writer, so call it before
// another run replaces the output.
bool PictureSaved(int Number)
{
    const TOut2Html *page = reportOutput().HtmlWriter.get();
    return page && QFile::exists(page->PictureFolder() + QStringLiteral("/tu%1.bmp").arg(Number));
}

// Turns one chart of the fixture company on by storing A in its db_shitu row, or off by storing a
// null typed as a string. It is an update, so it changes nothing for a code that has no row.
void SwitchChart(const char *Code, bool On)
{
    Tdm::ExecSQL("update db_shitu set fd_zhibiao = ? where fd_comcode = '100001' and fd_code = ?",
                 {On ? QVariant(QStringLiteral("A")) : QVariant(QMetaType(QMetaType::QString)), QString::fromLatin1(Code)});
}

const QString Corp = QStringLiteral("华信机械有限公司");

} // namespace

// Runs whole reports against the fixture database with the detail chapters and the view report
// registered. A test puts its chapters in m_ticked and changes its rows first, then calls Run and
// reads the page, chart numbers and saved files that this run left. A second Run in the same test
// repeats the report over the changed data.
class DetailChaptersTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        RegisterDetailChapters();
        RegisterViewReport();
    }
    ReportRequest FreeRequest(TReportTarget Target = TReportTarget::Html) const
    {
        ReportRequest r = YearEndRequest(Target);
        r.Kind = TReportKind::Free;
        return r;
    }
    // Gives every run a new progress recorder. Only the outcome is returned; the page text and the
    // chart count are read from the shared report output, so they must be checked before the next
    // call.
    ReportOutcome Run(const ReportRequest &Request)
    {
        RecordingProgress progress;
        return RunReport(Request, progress, nullptr);
    }
};

TEST_P(DetailChaptersTest, DuPontChapterWithoutItsDiagramNumbersByTemplatePlace)
{
    // With t088 off the diagram is still ticked below, so it is the switch and not the tick that
    // drops its section.
    SwitchChart("t088", false);
    m_ticked = {{"14000", "杜邦分析"}, {"14001", "杜邦分析图"}, {"14002", "总资产报酬率分解"}, {"14003", "权益乘数"},
                {"14004", "净资产收益率分解"}};
    ASSERT_EQ(Run(FreeRequest()).Status, ReportStatus::Finished);
    const QStringList chapter = Between(ReportPageTexts(), "一、杜邦分析");
    // Seven lines are the chapter heading plus a title and a paragraph for each of the three
    // remaining sections. The first of them is numbered (二), since (一) stays reserved for the
    // diagram. Stopping here on another size protects the fixed indexes that follow.
    ASSERT_EQ(chapter.size(), 7) << chapter.join('\n').toStdString();
    EXPECT_EQ(chapter[1], "(二)总资产报酬率分解");
    // 2012 against 2011: margin, turnover and return on assets all rose.
    EXPECT_EQ(chapter[2], "同上期相比，资产净利率呈上升趋势，由13.85%提高到17.64%，"
                          "这主要是由于本期企业采取了加强成本控制、提高资产周转速度等系列措施而产生的结果。");
    EXPECT_EQ(chapter[3], "(三)权益乘数");
    EXPECT_TRUE(chapter[4].startsWith("同上期相比，")) << chapter[4].toStdString();
    EXPECT_EQ(chapter[5], "(四)净资产收益率分解");
    EXPECT_TRUE(chapter[6].startsWith("同上期相比，")) << chapter[6].toStdString();
    // No chart took a number in this run, so the diagram of the next run becomes picture 1.
    EXPECT_EQ(reportOutput().ChartFileNo, 0);

    // With the diagram: its section and picture, in the document and on the slides too.
    SwitchChart("t088", true);
    ASSERT_EQ(Run(FreeRequest()).Status, ReportStatus::Finished);
    EXPECT_EQ(Between(ReportPageTexts(), "一、杜邦分析").value(1), "(一)杜邦分析图");
    EXPECT_TRUE(PictureSaved(1));
    const ReportOutcome word = Run(FreeRequest(TReportTarget::Word));
    ASSERT_EQ(word.SavedFiles.size(), 1);
    const DocxProbe doc = ReadDocxFile(word.SavedFiles[0]);
    const int diagram = LastBlockOf(doc, "(一)杜邦分析图");
    ASSERT_GE(diagram, 0);
    // The picture has to be in the block right under its heading. value() yields an empty block
    // past the end, so a missing picture fails the check instead of reading out of range.
    EXPECT_TRUE(doc.body.value(diagram + 1).paragraph.hasDrawing());
    EXPECT_GT(LastBlockOf(doc, "(四)净资产收益率分解"), diagram);
    const ReportOutcome slides = Run(FreeRequest(TReportTarget::Ppt));
    ASSERT_EQ(slides.SavedFiles.size(), 1);
    const PptxProbe deck = ReadPptxFile(slides.SavedFiles[0]);
    QStringList titles;
    // Pictures are summed over the whole deck, so the check does not depend on which slide holds
    // the diagram.
    int pictures = 0;
    for (const ProbeSlide &s : deck.slides) {
        titles << s.title.join(' ');
        pictures += s.pictures;
    }
    EXPECT_TRUE(titles.join('|').contains("一、杜邦分析")) << titles.join('|').toStdString();
    EXPECT_GE(pictures, 1);
}

TEST_P(DetailChaptersTest, RevenueChapterTwiceWithItsFiguresAndOtherCompaniesKeepTheirMarks)
{
    // A row of company R009 already marked for analysis, planted before the run to show at the end
    // that marking the fixture company's items leaves it alone.
    Tdm::ExecSQL("insert into db_lirf_list (Fd_selfID, fd_ParaentID, fd_code, fd_name, fd_comcode, Fd_checked) "
                 "values (1, 0, 'x01', '别家的项目', 'R009', 'a')");
    m_ticked = {{"2000", "收入分析"}, {"2001", "收入情况"}};
    ASSERT_EQ(Run(FreeRequest()).Status, ReportStatus::Finished);
    const QStringList lines = ReportPageTexts();
    const QStringList first = Between(lines, "一、收入分析", "二、收入情况");
    const QStringList second = Between(lines, "二、收入情况");
    // Both ticks produce the full chapter under their own headings, and the section numbers start
    // again at (一) in each, so one set of checks serves both.
    for (const QStringList &chapter : {first, second}) {
        ASSERT_GT(chapter.size(), 6) << lines.join('\n').toStdString();
        EXPECT_EQ(chapter[1], "(一)" + Corp + "及下属各单位收入分析");
        EXPECT_EQ(chapter[2], "1.数控机床收入分析");
        EXPECT_TRUE(chapter[3].startsWith("数控机床收入变化分析" + Corp)) << chapter[3].toStdString();
        EXPECT_TRUE(chapter.contains("(二)" + Corp + "收入明细分析"));
        EXPECT_TRUE(chapter.contains("数控机床收入明细构成表---单位(万元)"));
        // The products of the revenue details, ticked as the item editor makes them, with their
        // figures.
        const QStringList products = Between(chapter, "(二)" + Corp + "收入明细分析");
        for (const char *piece : {"1.主营产品分析", "（1）数控车床分析", "（2）加工中心分析", "（3）铸件分析",
                                  "主营产品明细构成表---单位(万元)"})
            EXPECT_TRUE(products.contains(QString::fromUtf8(piece))) << piece << '\n' << products.join('\n').toStdString();
        // The share is taken of 主营产品 and not of all revenue: 8,330.00 at 60.38% puts that total at
        // about 13,796万元.
        EXPECT_TRUE(products.join('\n').contains("数控车床为8,330.00万元，占主营产品的比例为60.38%"))
            << products.join('\n').toStdString();
    }
    // The company's revenue items are marked for analysis; another company's marks stay.
    const dataset::DataSet marks =
        Tdm::OpenSQL("select fd_code, Fd_checked from db_lirf_list where fd_comcode = '100001' order by fd_code");
    // Only codes beginning with p are revenue items that get the mark a; the company's other rows
    // must still read as empty.
    for (int r = 0; r < marks.rowCount(); ++r)
        EXPECT_EQ(marks.asString(r, 1), marks.asString(r, 0).startsWith('p') ? "a" : "") << marks.asString(r, 0).toStdString();
    EXPECT_EQ(Tdm::OpenSQL("select Fd_checked from db_lirf_list where fd_comcode = 'R009'").asString(0, 0), "a");
}

TEST_P(DetailChaptersTest, AFailingAnalysisEndsItsSectionSayingSoAndTheChapterGoesOn)
{
    // A selection rule switched on with a setting that is no number.
    Tdm::ExecSQL("update db_BaoGaoSheZhi set Flag = 1, Fd_SheZhi = '三' where fd_comcode = '100001' and Fd_Code = '2'");
    m_ticked = {{"2000", "收入分析"}};
    // The failure stays inside the sections: the run still counts as finished, and each of the two
    // sections keeps its title with the one sentence as its whole body.
    ASSERT_EQ(Run(FreeRequest()).Status, ReportStatus::Finished);
    EXPECT_EQ(Between(ReportPageTexts(), "一、收入分析"),
              QStringList({"一、收入分析", "(一)" + Corp + "及下属各单位收入分析", "明细项目分析未能完成。",
                           "(二)" + Corp + "收入明细分析", "明细项目分析未能完成。"}));
}

TEST_P(DetailChaptersTest, GrossMarginChapterSecondInItsRunNumbersItsSectionsOn)
{
    m_ticked = {{"4000", "毛利分析"}, {"4001", "产品毛利"}};
    const ReportOutcome outcome = Run(FreeRequest(TReportTarget::Word));
    ASSERT_EQ(outcome.SavedFiles.size(), 1);
    const QStringList lines = DocxLines(outcome.SavedFiles[0]);
    const QStringList first = Between(lines, "一、毛利分析", "二、产品毛利");
    // No chapter heading follows the last chapter, so a row of dashes is passed as its end.
    const QStringList second = Between(lines, "二、产品毛利", "-----");
    EXPECT_EQ(first.value(1), "(一)" + Corp + "及下属各单位毛利分析");
    // Unlike the revenue chapter, this one does not start its numbers again: the first chapter
    // opens with (一), the second with (二), and its details follow as (三).
    EXPECT_EQ(second.value(1), "(二)" + Corp + "及下属各单位毛利分析");
    EXPECT_TRUE(second.contains("(三)" + Corp + "明细毛利分析")) << second.join('\n').toStdString();
    EXPECT_EQ(second.value(2), "1.数控机床毛利分析");
    EXPECT_TRUE(second.contains("2.通用机械毛利分析"));
    EXPECT_TRUE(second.value(3).startsWith(Corp)) << second.value(3).toStdString();
    // The products' margins from their revenue and cost details: 数控车床 8,330 − 5,850 = 2,480.
    const QStringList products = Between(second, "(三)" + Corp + "明细毛利分析", "-----");
    ASSERT_GT(products.size(), 4) << second.join('\n').toStdString();
    EXPECT_EQ(products.value(1), "1.主营产品毛利分析");
    const qsizetype lathe = products.indexOf("（1）数控车床毛利分析");
    // Position 0 is the section title, so a real product heading lies above it; the figure is then
    // looked for in the line directly after that heading.
    ASSERT_GT(lathe, 0) << products.join('\n').toStdString();
    EXPECT_TRUE(products.value(lathe + 1).contains("2,480.00万元")) << products.value(lathe + 1).toStdString();
    EXPECT_FALSE(products.join('\n').contains("毛利均为零"));
}

// Months hold no revenue detail figures in the sample: the chosen products are said to have none
// in the two periods, where nothing chosen is said otherwise.
TEST_P(DetailChaptersTest, RevenueDetailsWithoutFiguresForThePeriodsSaySo)
{
    m_ticked = {{"2000", "收入分析"}};
    ReportRequest request = FreeRequest();
    // The entries below must be written in the form of this period kind, year and month, in place
    // of the year-end ones.
    request.PeriodKind = QStringLiteral("月份");
    request.AnalysisEntry = QStringLiteral("2012年06月");
    request.CompareEntries = {QStringLiteral("2012年03月")};
    ASSERT_EQ(Run(request).Status, ReportStatus::Finished);
    EXPECT_EQ(Between(ReportPageTexts(), "(二)" + Corp + "收入明细分析"),
              QStringList({"(二)" + Corp + "收入明细分析", "选定要分析的明细项目在2012年06月和2012年03月都没有数据。"}));

    // Clears the choice while the months still have no figures. Both reasons for an empty section
    // now hold, and the missing choice is the one reported.
    Tdm::ExecSQL("update db_shouru_list set Fd_checked = '' where fd_comcode = '100001'");
    ASSERT_EQ(Run(request).Status, ReportStatus::Finished);
    EXPECT_EQ(Between(ReportPageTexts(), "(二)" + Corp + "收入明细分析"),
              QStringList({"(二)" + Corp + "收入明细分析", "没有选定要分析的明细项目。"}));
}

TEST_P(DetailChaptersTest, ViewReportLeavesOutTheModuleWithoutItsRightAndEndsWithTheDiagram)
{
    // Every module from 1 to 12 is allowed except 3, 资产结构分析. Eleven headings remain and are
    // numbered without a gap, so 资本结构分析 moves up to 三 and the diagram's chapter becomes 十一.
    for (int k = 1; k <= 12; ++k)
        CurUser().Rights[size_t(k)] = k != 3;
    ReportRequest request = YearEndRequest();
    request.Kind = TReportKind::None;
    // This flag together with the kind None asks for the view report; no chapters are ticked for
    // it.
    request.ViewReportState = true;
    ASSERT_EQ(Run(request).Status, ReportStatus::Finished);
    const QStringList lines = ReportPageTexts();
    QStringList headings;
    static const QRegularExpression numbered(QStringLiteral("^[一二三四五六七八九十]+、"));
    // The pattern accepts numerals of several characters, such as 十一, and needs them at the start
    // of the line, so section titles like (一) are not collected.
    for (const QString &line : lines)
        if (numbered.match(line).hasMatch())
            headings << line;
    EXPECT_EQ(headings, QStringList({"一、实现利润分析", "二、成本分析", "三、资本结构分析", "四、偿债能力分析", "五、盈利能力分析",
                                     "六、营运能力", "七、发展能力分析", "八、经营协调性分析", "九、经营风险分析",
                                     "十、现金流量分析", "十一、杜邦分析"}));
    // No preface and no template; every chart attempted takes its number, the switched-on ones
    // (t003, the third of the first module, and the diagram, the last) leave their pictures.
    EXPECT_FALSE(lines.contains("前言"));
    const int charts = reportOutput().ChartFileNo;
    // The sum is 48, so the diagram, being the last chart, must be saved as tu48.bmp.
    EXPECT_EQ(charts, 5 + 7 + 10 + 4 + 4 + 5 + 2 + 5 + 1 + 3 + 1 + 1);   // one more with the sample's expense charts on
    EXPECT_TRUE(PictureSaved(3));
    EXPECT_TRUE(PictureSaved(charts));
    // Chart 1 is switched off: it used up its number but left no file, which is why the third
    // chart is still tu3.bmp.
    EXPECT_FALSE(PictureSaved(1));

    // Changes the target on a copy, so the document is made from the same request as the page.
    const ReportOutcome word = Run([&] {
        ReportRequest r = request;
        r.Target = TReportTarget::Word;
        return r;
    }());
    ASSERT_EQ(word.SavedFiles.size(), 1);
    const QStringList doc = DocxLines(word.SavedFiles[0]);
    EXPECT_TRUE(doc.contains("十一、杜邦分析"));
    EXPECT_TRUE(doc.contains("------视图报告"));
    EXPECT_FALSE(doc.contains("三、资产结构分析"));
}

// The view report's DuPont diagram over a total the database does not hold (2011's 负债合计, which
// 2012's average liabilities open with) is drawn, its boxes over the total N/A, and says what is
// missing below it.
TEST_P(DetailChaptersTest, ViewReportsDiagramSaysWhatItsNABoxesLack)
{
    // Only module 12 is allowed, which makes the DuPont chapter the first and only one, numbered
    // 一.
    for (int k = 1; k <= 12; ++k)
        CurUser().Rights[size_t(k)] = k == 12;
    Tdm::ExecSQL("update db_zich set fd_year = null where fd_comcode = '100001' and fd_date = '2011' "
                 "and fd_code = '200100'");
    ReportRequest request = YearEndRequest();
    request.Kind = TReportKind::None;
    request.ViewReportState = true;
    const ReportOutcome outcome = Run(request);
    ASSERT_EQ(outcome.Status, ReportStatus::Finished) << (outcome.Message ? outcome.Message->Text.toStdString() : "");
    const QStringList lines = ReportPageTexts();
    const qsizetype heading = lines.indexOf("一、杜邦分析");
    ASSERT_GE(heading, 0) << lines.join('\n').toStdString();
    // Compares everything after the heading, so the sentence must appear once and nothing else may
    // follow it.
    EXPECT_EQ(lines.mid(heading + 1), QStringList({"2011年资产负债表的负债合计没有数据。"})) << lines.join('\n').toStdString();
    EXPECT_TRUE(PictureSaved(reportOutput().ChartFileNo));
}

TEST_P(DetailChaptersTest, SampleReportOfTheThreeChaptersIsLeftForAPerson)
{
    if (GetParam() != appserver::Engine::SQLite)
        GTEST_SKIP() << "one engine leaves the sample";
    m_ticked = {{"2000", "收入分析"},       {"4000", "毛利分析"},         {"14000", "杜邦分析"},
                {"14001", "杜邦分析图"},     {"14002", "总资产报酬率分解"}, {"14003", "权益乘数"},
                {"14004", "净资产收益率分解"}};
    // The charts drawn as the program draws them.
    ConnectTableCharts();
    const ReportOutcome page = Run(FreeRequest());
    ASSERT_EQ(page.Status, ReportStatus::Finished);
    // Chapters 2, 4 and 14 of the template are numbered 一, 二 and 三 by their order in this report.
    const QStringList lines = ReportPageTexts();
    EXPECT_TRUE(lines.contains("一、收入分析"));
    EXPECT_TRUE(lines.contains("二、毛利分析"));
    EXPECT_TRUE(lines.contains("三、杜邦分析"));
    // Counted before the document runs below, while the output still belongs to the page.
    EXPECT_GE(QDir(reportOutput().HtmlWriter->PictureFolder()).entryList({"tu*.bmp"}).size(), 8);
    QStringList documents;
    for (TReportTarget target : {TReportTarget::Word, TReportTarget::Ppt}) {
        const ReportOutcome document = Run(FreeRequest(target));
        ASSERT_EQ(document.SavedFiles.size(), 1);
        documents << document.SavedFiles[0];
    }
    LeaveReportSamples(QStringLiteral("detail"), documents);
    // Clears the chart drawer connected above, which is shared state and would otherwise stay in
    // place for the tests that follow.
    SetChartDrawer({});
}

INSTANTIATE_TEST_SUITE_P(Engines, DetailChaptersTest, ::testing::ValuesIn(testEngines()), EngineParamName());
