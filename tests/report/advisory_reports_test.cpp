// Every advisory report kind and every module with a writer, for the fixture company with every
// chart and table switched on, on the page, as .docx and as .pptx: headings in template order (the
// fixed ones of 四大能力), the page's pictures and tables again in the document and the
// presentation. The SQLite runs of the report kinds are left under samples/<kind>/ for a person
// to read, and LibreOffice must open all three files of each.
#include "libreoffice.h"
#include "report_fixture.h"

#include "../output/sample_report.h"
#include "exhibits/charts/chart_host.h"
#include "ooxml_probe.h"
#include "output/html_escape.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "platform/home_folder.h"
#include "report/advisory_chapters.h"
#include "report/budget_report.h"
#include "report/chapter_frame.h"
#include "report/conclusion_report.h"
#include "report/diagnosis_report.h"
#include "report/four_abilities_report.h"
#include "report/report_templates.h"
#include "shell/data_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// One run of the report, either a kind (Module 0) or a single module. Names need not be unique:
// 经营风险 and 现金流量 each occur as a kind and as a module. The samples folders do not clash, because
// Check returns before leaving samples when Module is set.
struct AdvisoryReport {
    const char *Name; // also the samples folder
    TReportKind Kind;
    int Module;       // a module run when not 0
};


// The headings a template gives: chapters numbered in order, sections by their place.
QStringList TemplateHeadings(const TNewCiXu &Order)
{
    QStringList out;
    // The two counters make the numerals, not the numbers stored in the template. A chapter whose
    // rows have Sections 0, 2, 5 is headed 一、, (一), (二), so a gap in the stored section numbers
    // does not show.
    int chapter = 1;
    int section = 0;
    for (int i = 0; i < Order.Count(); ++i) {
        // A row with the same code as the row before it is one section further on; a new code
        // starts again at 0. This needs the rows of a chapter side by side with the chapter's own
        // row, Sections 0, first.
        section = i > 0 && Order.Codes[i] == Order.Codes[i - 1] ? section + 1 : 0;
        if (Order.Sections[i] == 0)
            out << NumberToChineseNumeral(chapter++) + QStringLiteral("、") + Order.Titles[i];
        else
            out << u'(' + NumberToChineseNumeral(section) + u')' + Order.Titles[i];
    }
    return out;
}

// Takes its argument by value and strips it in place. What is left must equal the template's
// heading letter for letter, so the page's non-breaking spaces and its "(返回)" text go as well as
// the tags. Other HTML entities stay as written.
QString PlainText(QString Html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    Html.remove(tag);
    Html.remove(QStringLiteral("&nbsp;"));
    Html.remove(QStringLiteral("(返回)"));
    return Html.trimmed();
}

// What the page shows: headings, table titles and the number of pictures.
struct PageContent {
    QStringList Headings, Tables;
    int Pictures = 0;
};

// Reads the lines held by the HTML writer, not a saved file, so it has to be called right after
// the page run and before another run starts.
PageContent ReadPage()
{
    PageContent page;
    const QStringList lines = reportOutput().HtmlWriter->BodyLines();
    for (int i = 0; i < lines.size(); ++i) {
        // A heading is known by the named anchor in its line. 前言 has an anchor too but is not in
        // the expected headings.
        if (lines[i].contains(QStringLiteral("<a name=")) && PlainText(lines[i]) != u"前言")
            page.Headings << PlainText(lines[i]);
        // A table has no caption of its own in the markup; the line just before it serves as its
        // title. The index test keeps a table on the very first line from reading line -1.
        if (lines[i].contains(QStringLiteral("<table")) && i > 0)
            page.Tables << PlainText(lines[i - 1]);
        // Counts tags, not lines, since one line may hold several pictures.
        page.Pictures += int(lines[i].count(QStringLiteral("<img ")));
    }
    return page;
}

// Builds the same structure from the Word file, so that Check can compare it with the page list by
// list. A malformed part fails the test but the reading goes on.
PageContent ReadDocument(const QString &Path)
{
    PageContent doc;
    const DocxProbe probe = ReadDocxFile(Path);
    EXPECT_TRUE(MalformedParts(probe.parts).isEmpty());
    // After the contents page: from the title on.
    bool body = false;
    // Once the first paragraph beginning with the company's name is met, the flag stays set.
    // Headings, tables and pictures ahead of it are not counted; that paragraph itself already
    // belongs to the body.
    for (int i = 0; i < probe.body.size(); ++i) {
        const ProbeBlock &block = probe.body[i];
        if (block.isTable) {
            if (body && i > 0)
                doc.Tables << probe.body[i - 1].paragraph.text().trimmed();
            continue;
        }
        const QString text = block.paragraph.text().trimmed();
        if (text.startsWith(FixtureName))
            body = true;
        if (body && (block.paragraph.style == u"Heading1" || block.paragraph.style == u"Heading2") && text != u"前言")
            doc.Headings << text;
        // Counts paragraphs with a drawing, not drawings: the total agrees with the page's only
        // while each picture has a paragraph to itself.
        doc.Pictures += body && block.paragraph.hasDrawing() ? 1 : 0;
    }
    return doc;
}

// Collects the slide titles in deck order, each text once. The test for a repeat looks at the
// whole list, not just at the slide before, so two headings with the same text would come out as
// one.
PageContent ReadPresentation(const QString &Path)
{
    PageContent deck;
    const PptxProbe probe = ReadPptxFile(Path);
    EXPECT_TRUE(MalformedParts(probe.parts).isEmpty());
    for (const ProbeSlide &slide : probe.slides) {
        // A slide continued from the one before repeats its title.
        for (const QString &line : slide.title)
            if (!line.trimmed().isEmpty() && !deck.Headings.contains(line.trimmed()))
                deck.Headings << line.trimmed();
        deck.Pictures += slide.pictures;
    }
    deck.Tables = SlideTableTitles(probe);
    return deck;
}

// Converts the files to PDF with LibreOffice and returns each PDF's text ("" when none came).
QStringList OpenInLibreOffice(const QStringList &Files, OfficeConversion *Conversion)
{
    // Empty when the tool is not installed. Check looks for both tools first and skips, so this is
    // reached only with both present.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The folder and all copies and PDFs in it are deleted on return, which is why the texts are
    // read here and not handed back as paths.
    QTemporaryDir work;
    QStringList texts;
    QStringList copies;
    // The three files of Check become f0.html, f1.docx and f2.pptx, and so f0.pdf, f1.pdf and
    // f2.pdf. With their own names, a document and a presentation sharing a base name would write
    // the same PDF.
    for (int i = 0; i < Files.size(); ++i) {
        // Plain names, so the PDFs do not collide.
        const QString copy = work.filePath(QStringLiteral("f%1.%2").arg(i).arg(QFileInfo(Files[i]).suffix()));
        QFile::copy(Files[i], copy);
        copies << copy;
    }
    // The page's pictures sit in its run's folder beside it.
    for (const QString &f : Files)
        if (f.endsWith(QStringLiteral(".html"))) {
            // The page is renamed but its picture folder keeps its name, because the page's markup
            // refers to the pictures through that folder.
            const QString pictures = PagePictureFolder(f);
            const QString copy = work.filePath(QFileInfo(pictures).fileName());
            // QFile::copy does not create folders, so this one must exist before the bitmaps are
            // copied.
            QDir().mkpath(copy);
            for (const QString &bmp : QDir(pictures).entryList({QStringLiteral("*.bmp")}))
                QFile::copy(pictures + u'/' + bmp, copy + u'/' + bmp);
        }
    *Conversion = ConvertInLibreOffice(soffice, copies, QStringLiteral("pdf"), work.path());
    for (const QString &copy : copies) {
        QByteArray text;
        const QString pdf = QFileInfo(copy).path() + u'/' + QFileInfo(copy).completeBaseName() + QStringLiteral(".pdf");
        // A missing PDF leaves the text empty instead of dropping the entry, so the result stays
        // in step with Files and the caller can index it. The final "-" makes pdftotext write to
        // standard output, in the encoding decoded below.
        if (QFile::exists(pdf))
            RunTool(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")}, 60000, &text);
        texts << QString::fromUtf8(text);
    }
    return texts;
}

} // namespace

class AdvisoryReportTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        // The base class goes first: the updates below need its database with the fixture's rows
        // in place.
        ReportDbTest::SetUp();
        ConnectTableCharts();
        RegisterAdvisoryChapters();
        // Neither update has a where clause, so every row of both tables is switched on. Without
        // charts and tables the comparisons in Check would have little to compare.
        Tdm::ExecSQL("update db_shitu set fd_zhibiao = 'A'");
        Tdm::ExecSQL("update db_zhibiao set fd_zhibiao = 'A'");
    }

    ReportOutcome Run(const AdvisoryReport &Report, TReportTarget Target)
    {
        ReportRequest request = YearEndRequest(Target);
        request.Kind = Report.Kind;
        // A module is chosen in two places, the shared run state and the button flag of the
        // request, and both must be set before RunReport is called.
        if (Report.Module) {
            reportRunState().ActiveModule = Report.Module;
            reportRunState().ReportTopicCode = QString::number(Report.Module);
            request.ModuleButtonDown = true;
        }
        RecordingProgress progress;
        return RunReport(request, progress, nullptr);
    }

    // The page, the document and the presentation of the report with the headings of its
    // template, and for the report kinds on SQLite the samples and LibreOffice.
    void Check(const AdvisoryReport &Report) { Check(Report, TemplateHeadings(Template(Report))); }
    // Takes the headings ready made, for a report such as 四大能力 whose headings are written out in
    // the test. The overload above works them out of the template and ends up here.
    void Check(const AdvisoryReport &Report, const QStringList &Headings);

    // Not a mere lookup: for the free combination it also fills m_ticked. Check evaluates it as an
    // argument, hence before the first run, and the ticks are there when the report is written.
    TNewCiXu Template(const AdvisoryReport &Report)
    {
        if (Report.Module)
            return LoadModuleTemplate(Report.Module);
        if (Report.Kind == TReportKind::Free) {
            TNewCiXu all;
            // The same eleven codes as the module tests further down, in the same order.
            for (int code : {1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
                const TNewCiXu chapter = LoadModuleTemplate(code);
                for (int i = 0; i < chapter.Count(); ++i) {
                    all.Append(chapter.Codes[i], chapter.Sections[i], chapter.Titles[i]);
                    // The key joins chapter and section in one number: section 2 of chapter 7 is
                    // 7002, and the chapter's own row is 7000.
                    m_ticked << TTemplateItem{QString::number(chapter.Codes[i] * 1000 + chapter.Sections[i]),
                                              chapter.Titles[i]};
                }
            }
            return all;
        }
        return BuiltInTemplate(ReportKindTemplate(Report.Kind));
    }
};

void AdvisoryReportTest::Check(const AdvisoryReport &report, const QStringList &headings)
{

    // The page is the yardstick: its tables and pictures are what the document is compared with
    // below. An ASSERT that fails leaves this function, and nothing after it is tested.
    const ReportOutcome page = Run(report, TReportTarget::Html);
    ASSERT_EQ(page.Status, ReportStatus::Finished);
    EXPECT_FALSE(page.Message);
    const PageContent shown = ReadPage();
    EXPECT_EQ(shown.Headings, headings);
    // Guards the equalities below, which would also hold if no format had a picture. The bitmap
    // count then ties the image tags to the files really written.
    EXPECT_GT(shown.Pictures, 0);
    const QStringList bitmaps = QDir(reportOutput().HtmlWriter->PictureFolder()).entryList({"tu*.bmp"});
    EXPECT_EQ(bitmaps.size(), shown.Pictures);

    const ReportOutcome word = Run(report, TReportTarget::Word);
    // Has to be an ASSERT, because the next line takes the first saved file.
    ASSERT_EQ(word.SavedFiles.size(), 1);
    const PageContent document = ReadDocument(word.SavedFiles[0]);
    EXPECT_EQ(document.Headings, headings);
    EXPECT_EQ(document.Tables, shown.Tables);
    EXPECT_EQ(document.Pictures, shown.Pictures);

    const ReportOutcome slides = Run(report, TReportTarget::Ppt);
    ASSERT_EQ(slides.SavedFiles.size(), 1);
    const PageContent deck = ReadPresentation(slides.SavedFiles[0]);
    QStringList deckHeadings; // slide titles also name the preface and the tables
    // Titles not among the expected headings are dropped, the rest keep their order. The
    // comparison after the loop therefore still fails on a missing heading or a changed order.
    for (const QString &title : deck.Headings)
        if (headings.contains(title))
            deckHeadings << title;
    EXPECT_EQ(deckHeadings, headings);
    // Only a lower bound: the deck may hold more pictures than the page.
    EXPECT_GE(deck.Pictures, shown.Pictures);
    // Every table of the document reaches the slides.
    EXPECT_EQ(deck.Tables, document.Tables);

    // The report kinds are left for a person, and LibreOffice opens each file.
    if (GetParam() != appserver::Engine::SQLite || report.Module)
        return;
    // Reached once for each report kind, on SQLite alone. The files keep their names in the
    // samples folder, and the page is expected beside them as report.html.
    const QString samples =
        LeaveReportSamples(QString::fromUtf8(report.Name), {word.SavedFiles[0], slides.SavedFiles[0]});
    const QString docx = samples + u'/' + QFileInfo(word.SavedFiles[0]).fileName();
    const QString pptx = samples + u'/' + QFileInfo(slides.SavedFiles[0]).fileName();

    // Comes after the comparisons, so a machine without the tools still runs those, and a
    // comparison that failed still fails the test despite the skip.
    if (QStandardPaths::findExecutable("soffice").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "needs soffice and pdftotext (libreoffice-writer-nogui, libreoffice-impress-nogui, poppler-utils)";
    OfficeConversion office;
    const QStringList texts = OpenInLibreOffice({samples + "/report.html", docx, pptx}, &office);
    const std::string log = office.Log.toStdString();
    ASSERT_TRUE(office.Finished) << log;
    ASSERT_EQ(texts.size(), 3);
    // One heading is enough to show that the file opened with its content. Text taken from a PDF
    // is broken wherever the layout breaks it, so whitespace is removed from it before the search;
    // the heading must contain none itself.
    const QString firstChapter = headings.first();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(QString(texts[i]).remove(QRegularExpression("\\s")).contains(firstChapter))
            << i << ' ' << log << texts[i].left(300).toStdString();
}

TEST_P(AdvisoryReportTest, Management) { Check({"管理水平", TReportKind::Management, 0}); }
TEST_P(AdvisoryReportTest, FinancialCondition) { Check({"财务状况", TReportKind::FinancialCondition, 0}); }
TEST_P(AdvisoryReportTest, OperatingResults) { Check({"经营成果", TReportKind::OperatingResults, 0}); }
TEST_P(AdvisoryReportTest, OperatingRisk) { Check({"经营风险", TReportKind::OperatingRisk, 0}); }
TEST_P(AdvisoryReportTest, CashFlow) { Check({"现金流量", TReportKind::CashFlow, 0}); }
TEST_P(AdvisoryReportTest, FreeCombination) { Check({"任意组合", TReportKind::Free, 0}); }
TEST_P(AdvisoryReportTest, FourAbilities)
{
    // SetUp registers only the advisory chapters, so this report has to add itself. The first two
    // chapters have no sections, which is why the list goes straight from 一 to 二 to 三.
    RegisterFourAbilitiesReport();
    Check({"四大能力", TReportKind::FourAbilities, 0},
          {"一、实现利润指标", "二、盈利能力指标", "三、偿债能力指标", "(一)流动比率", "(二)付息能力", "四、营运能力指标",
           "(一)总资产周转天数", "(二)营业周期", "五、发展能力指标", "(一)销售收入增长率", "(二)净利润增长率",
           "(三)资本增长性"});
}
// The module runs pass no kind. They go through the same comparisons of page, document and slides,
// but leave no samples and do not start LibreOffice.
TEST_P(AdvisoryReportTest, ProfitModule) { Check({"实现利润", TReportKind::None, 1}); }
TEST_P(AdvisoryReportTest, CostModule) { Check({"成本分析", TReportKind::None, 3}); }
TEST_P(AdvisoryReportTest, AssetStructureModule) { Check({"资产结构", TReportKind::None, 5}); }
TEST_P(AdvisoryReportTest, CapitalStructureModule) { Check({"资本结构", TReportKind::None, 6}); }
TEST_P(AdvisoryReportTest, SolvencyModule) { Check({"偿债能力", TReportKind::None, 7}); }
TEST_P(AdvisoryReportTest, ProfitabilityModule) { Check({"盈利能力", TReportKind::None, 8}); }
TEST_P(AdvisoryReportTest, TurnoverModule) { Check({"营运能力", TReportKind::None, 9}); }
TEST_P(AdvisoryReportTest, GrowthModule) { Check({"发展能力", TReportKind::None, 10}); }
TEST_P(AdvisoryReportTest, CoordinationModule) { Check({"经营协调", TReportKind::None, 11}); }
TEST_P(AdvisoryReportTest, RiskModule) { Check({"经营风险", TReportKind::None, 12}); }
TEST_P(AdvisoryReportTest, CashFlowModule) { Check({"现金流量", TReportKind::None, 13}); }

// The slides carry every table of the document, for every report kind of the panel: at the year
// end the kinds the checks above leave out, and with cumulative months every kind.
TEST_P(AdvisoryReportTest, SlidesCarryEveryTableOfTheDocument)
{
    RegisterFourAbilitiesReport();
    RegisterConclusionReport();
    RegisterDiagnosisReport();
    RegisterBudgetReport();
    const TReportKind all[] = {TReportKind::Conclusion,     TReportKind::Diagnosis,        TReportKind::Management,
                               TReportKind::FinancialCondition, TReportKind::FourAbilities, TReportKind::OperatingResults,
                               TReportKind::OperatingRisk,  TReportKind::CashFlow,         TReportKind::Free,
                               TReportKind::MainBudget};
    struct Case {
        TReportKind Kind;
        bool Cumulative;
    };
    // Three kinds at the year end and nine with cumulative months make twelve cases, each run
    // twice, as document and as slides.
    QList<Case> cases{{TReportKind::Conclusion, false}, {TReportKind::Diagnosis, false}, {TReportKind::MainBudget, false}};
    for (TReportKind kind : all)
        if (kind != TReportKind::MainBudget) // refuses cumulative months
            cases << Case{kind, true};
    // Called for its side effect of ticking the chapters; the returned template is not used. The
    // test for an empty list avoids ticking them twice.
    if (m_ticked.isEmpty())
        Template({"任意组合", TReportKind::Free, 0}); // the chapters of 图文报告 ticked
    for (const Case &c : cases) {
        // Starts from a fresh year-end request for each target. The cumulative case replaces the
        // period kind, the analysed month and the months compared with, which have to change
        // together.
        const auto run = [&](TReportTarget Target) {
            ReportRequest request = YearEndRequest(Target);
            request.Kind = c.Kind;
            if (c.Cumulative) {
                request.PeriodKind = QStringLiteral("月份累计");
                request.AnalysisEntry = QStringLiteral("2012年05月");
                request.CompareEntries = {QStringLiteral("2012年04月"), QStringLiteral("2012年03月")};
            }
            RecordingProgress progress;
            return RunReport(request, progress, nullptr);
        };
        const QString label = ReportKindTitle(c.Kind) + ReportKindText(c.Kind) + (c.Cumulative ? "/月份累计" : "/年终");
        const ReportOutcome word = run(TReportTarget::Word);
        const ReportOutcome slides = run(TReportTarget::Ppt);
        // A case without its file ends the test, and the cases after it are not run. The label in
        // the message tells which one it was.
        ASSERT_EQ(word.SavedFiles.size(), 1) << label.toStdString();
        ASSERT_EQ(slides.SavedFiles.size(), 1) << label.toStdString();
        const QStringList captions = TableCaptions(ReadDocxFile(word.SavedFiles[0]));
        const QStringList titles = SlideTableTitles(ReadPptxFile(slides.SavedFiles[0]));
        // Compares the number of tables, not their titles as Check does; both lists are printed so
        // that the missing one can be found.
        EXPECT_EQ(titles.size(), captions.size()) << label.toStdString() << "\n document: "
                                                  << captions.join(u'|').toStdString() << "\n slides: "
                                                  << titles.join(u'|').toStdString();
    }
}

// Each test above runs once for every engine testEngines() gives.
INSTANTIATE_TEST_SUITE_P(Engines, AdvisoryReportTest, ::testing::ValuesIn(testEngines()), EngineParamName());
