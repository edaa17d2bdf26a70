// The report run end to end on the fixture company: page, .docx and .pptx, the checks and their
// messages, saving, and the figures a run leaves stored.
#include "report_fixture.h"

#include "statements/statement_preprocessing.h"
#include "report/items_profit.h"

#include "ooxml_probe.h"
#include "exhibits/charts/chart_host.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "output/word_writer.h"
#include "platform/home_folder.h"
#include "report/advisory_chapters.h"
#include "report/budget_detail_chapters.h"
#include "report/chapter_frame.h"
#include "report/conclusion_report.h"
#include "report/four_abilities_report.h"
#include "report/item_frame.h"
#include "factor/object_formula.h"
#include "report/report_run.h"
#include "output/report_writer.h"
#include "analysis/analysis_context.h"
#include "shell/company_admin.h"
#include "shell/current_company.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "analysis/item_values.h"
#include "analysis/statement_snapshot.h"
#include "appserver/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>

namespace {

const QString Summary2012 = QStringLiteral(
    "华信机械有限公司2012年营业收入为23,000.00万元，营业利润为3,470.00万元，投资收益为150.00万元，"
    "营业外收支净额为40.00万元，实现利润为3,660.00万元。"
    "华信机械有限公司2012年的成本费用总额为19,530.00万元，占营业收入的84.91%，营业成本为16,300.00万元，"
    "营业毛利率为27.48%，营业利润率为15.09%。"
    "华信机械有限公司2012年资产总额为16,200.00万元，负债总额为8,350.00万元，所有者权益为7,850.00万元,"
    "资产负债率为51.54%，资产净利率为17.64%，净资产收益率为36.96%。");

const QString LogInfo = QStringLiteral("生成报告:华信机械有限公司");
const QString SavedName2012 = QStringLiteral("华信机械有限公司2012年财务分析报告(管理水平分析)2013年01月02日03时04分.docx");

// The page's headings in order, chapters and sections.
QStringList PageHeadings()
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QStringList out;
    for (QString line : reportOutput().HtmlWriter->BodyLines())
        if (line.contains(QStringLiteral("<a name="))) {
            line.remove(tag);
            line.remove(QStringLiteral("(返回)"));
            out << line.trimmed();
        }
    return out;
}

// The headings 管理水平 writes for its built-in template: chapters numbered in order, sections by
// their place in the chapter.
const QStringList ManagementHeadings{
    "一、成本分析", "(一)成本构成情况", "(二)总成本变化情况", "(三)经营业务成本控制情况",
    "(四)营业费用的合理性评价", "(五)管理费用的合理性评价", "(六)财务费用的变化情况", "二、资产结构分析",
    "(一)资产构成基本情况", "(二)资产结构的合理性评价", "(三)资产结构的变动情况", "三、营运能力分析",
    "(一)存货周转天数", "(二)存货周转变化原因", "(三)应收账款周转天数", "(四)应收账款周转变化原因",
    "(五)应付账款周转天数", "(六)应付账款周转天数变化原因", "(七)现金周期", "(八)营业周期", "(九)营业周期结论",
    "(十)流动资产周转天数", "(十一)流动资产周转天数变化原因", "(十二)总资产周转天数",
    "(十三)总资产周转天数变化原因", "(十四)固定资产周转天数", "(十五)固定资产周转天数变化原因"};

// The tables of 管理水平 the sample company has switched on, in order.
const QStringList ManagementTables{"成本构成表(占成本费用总额的比例)", "成本构成变化情况表(占营业收入的比例)",
                                   "资产构成各项增量表 单位(万元)", "资产构成表", "主要资产项目变化情况表",
                                   "营运能力指标表 单位(天)", "资产周转速度表 单位(天)"};

QStringList DocxTexts(const QString &Path)
{
    QStringList out;
    for (const ProbeParagraph &p : ReadDocxFile(Path).paragraphs())
        if (!p.text().trimmed().isEmpty())
            out << p.text().trimmed();
    return out;
}

QString Home(const QString &Relative)
{
    return platform::homePath(Relative);
}

} // namespace

class ReportPipelineTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        ConnectTableCharts();
        RegisterAdvisoryChapters();
    }

    // A request of the kind on the page for one analysis period against one comparison period.
    ReportRequest PeriodRequest(TReportKind Kind, const char *PeriodKind, const char *Analysis, const char *Compare) const
    {
        ReportRequest request = YearEndRequest();
        request.Kind = Kind;
        request.PeriodKind = QString::fromUtf8(PeriodKind);
        request.AnalysisEntry = QString::fromUtf8(Analysis);
        request.CompareEntries = {QString::fromUtf8(Compare)};
        return request;
    }
};

TEST_P(ReportPipelineTest, ManagementReportOnThePage)
{
    RecordingProgress progress;
    RecordingViewer viewer;
    otherProfitText() = QStringLiteral("上次的文字");
    const ReportOutcome outcome = RunReport(YearEndRequest(), progress, &viewer);

    ASSERT_EQ(outcome.Status, ReportStatus::Finished);
    // The profit-quality paragraph is built again for every run.
    const QString profitQuality = otherProfitText();
    EXPECT_NE(profitQuality, QStringLiteral("上次的文字"));
    PrepareProfitQualityText();
    EXPECT_EQ(profitQuality, otherProfitText());
    EXPECT_FALSE(outcome.Message);
    EXPECT_EQ(outcome.PagePath, Home("html/report.html"));
    EXPECT_EQ(viewer.Shown, QStringList{Home("html/report.html")});
    EXPECT_TRUE(QFileInfo::exists(outcome.PagePath));

    // The preface, then every entry of the built-in template with its paragraph, tables and pictures.
    const QStringList texts = ReportPageTexts();
    EXPECT_EQ(texts.mid(0, 2), QStringList({"前言", Summary2012}));
    EXPECT_EQ(PageHeadings(), QStringList({"前言"}) + ManagementHeadings);
    for (const QString &heading : ManagementHeadings.filter(QRegularExpression("^\\(")))
        EXPECT_GT(texts.value(texts.indexOf(heading) + 1).size(), 10) << "a paragraph after " << heading.toStdString();
    QList<qsizetype> tables;
    for (const QString &title : ManagementTables)
        tables << texts.indexOf(title);
    EXPECT_TRUE(std::is_sorted(tables.begin(), tables.end()) && tables.first() > 0) << texts.join('\n').toStdString();
    // Eighteen chart calls, each with its number; t012 has a zero part and t019 has no other
    // receivables to show.
    EXPECT_EQ(reportOutput().ChartFileNo, 18);
    for (int n = 1; n <= 18; ++n)
        EXPECT_EQ(QFileInfo::exists(reportOutput().HtmlWriter->PictureFolder() + QStringLiteral("/tu%1.bmp").arg(n)),
                  n != 8 && n != 13)
            << n;
    EXPECT_TRUE(reportOutput().HtmlWriter->TocLines().join(' ').contains("华信机械有限公司2012年管理水平分析"));
    EXPECT_EQ(reportRunState().ChapterNo, 4);
    EXPECT_TRUE(reportRunState().ReportTemplateName.isEmpty());
    EXPECT_EQ(LogRows(LogInfo), 1);

    EXPECT_FALSE(progress.Visible);
    EXPECT_EQ(progress.Hides, 1);
    for (const char *hint : {"正在进行数据预处理，请稍候...", "正在读取模板，请稍候...", "正在生成报告，请等待...",
                             "正在生成成本费用分析...", "正在生成资产结构分析...", "正在生成营运能力分析..."})
        EXPECT_TRUE(progress.Hints.contains(QString::fromUtf8(hint))) << hint;
    EXPECT_EQ(progress.LastMax, 27);
    // The page is shown under a step of its own, not with the bar left full.
    EXPECT_EQ(progress.Hints.last(), QStringLiteral("正在显示报告，请稍候..."));
    EXPECT_EQ(progress.Positions.last(), 0);

    // The context the run leaves: periods, unit, number patterns and the company's exhibits.
    const TAnalysisContext &ctx = analysisContext();
    EXPECT_EQ(ctx.ComparePeriodCount, 2);
    EXPECT_EQ(ctx.PeriodColumns[1], "fd_year");
    EXPECT_EQ(ctx.PeriodLabels[2], "2010年");
    EXPECT_EQ(ctx.FloatPattern, "##,#0.00");
    EXPECT_EQ(ctx.ChartEnabled[1], "A");
    EXPECT_EQ(ctx.ChartEnabled[3], "A");
    EXPECT_EQ(ctx.TableEnabled[1], "A");
    EXPECT_EQ(ctx.TableEnabled[66], "A");
    EXPECT_EQ(activeReportWriter(), nullptr);
}

// The report's derived rows stay in the tables, so the factor analysis, which reads the tables,
// values 营业收入 of 2011 (kept only as 主营业务收入) as the report does.
// The profit-quality paragraph, prepared ahead of the chapters, states its figures with the decimals
// of its own run, not those of the run before.
TEST_P(ReportPipelineTest, TheProfitQualityParagraphTakesTheDecimalsOfItsRun)
{
    static const QRegularExpression figure(QStringLiteral("\\d[\\d,]*(?:\\.(\\d+))?(?=%|万元)"));
    for (const int decimals : {2, 1, 3}) {
        SCOPED_TRACE(decimals);
        ReportRequest request = YearEndRequest();
        request.DecimalsText = QString::number(decimals);
        RecordingProgress progress;
        ASSERT_EQ(RunReport(request, progress, nullptr).Status, ReportStatus::Finished);
        const QString text = otherProfitText();
        int figures = 0;
        for (auto it = figure.globalMatch(text); it.hasNext(); ++figures)
            EXPECT_EQ(it.next().captured(1).size(), decimals) << text.toStdString();
        EXPECT_GT(figures, 0) << text.toStdString();
    }
}

TEST_P(ReportPipelineTest, AfterAReportTheFactorAnalysisReadsTheReportsRevenue)
{
    const auto factorRevenue = [] {
        QString valued;
        return double(EvaluateObjectFormula(QStringLiteral("401003@db_lir<basep>"), FixtureCode, QStringLiteral("2011"),
                                            QStringLiteral("fd_year"), valued));
    };
    RecordingProgress progress;
    ASSERT_EQ(RunReport(YearEndRequest(), progress, nullptr).Status, ReportStatus::Finished);
    const double reported = GetItemValue("db_lir", "2011", FixtureCode, "401003", "fd_year");
    EXPECT_EQ(reported, 20000.0);
    EXPECT_EQ(factorRevenue(), reported);
}

TEST_P(ReportPipelineTest, ASecondRunChangesNoStoredFigure)
{
    // Cumulative months: a rerun must not add the stored selling-expense line onto itself again.
    // May's selling expenses kept in both lines, as an older import leaves them.
    Tdm::ExecSQL(QStringLiteral("update db_lirc set fd_month5 = 236.36 where fd_comcode = ? and fd_date = '2012' "
                                "and fd_code = '414506'"),
                 {FixtureCode});
    Tdm::ExecSQL(QStringLiteral("insert into db_lirc (fd_comcode, fd_date, fd_code, fd_name, fd_flag, fd_month5) "
                                "values (?, '2012', '401607', '营业费用', '1', 147.73)"),
                 {FixtureCode});
    ReportRequest request = YearEndRequest();
    request.PeriodKind = QStringLiteral("月份累计");
    request.AnalysisEntry = QStringLiteral("2012年05月");
    request.CompareEntries = {QStringLiteral("2012年03月")};
    const QStringList before = StoredStatementRows();

    RecordingProgress progress;
    ASSERT_EQ(RunReport(request, progress, nullptr).Status, ReportStatus::Finished);
    const QStringList firstPage = ReportPageTexts();
    const dataset::DataSet firstSnapshot = dataset::DataSet::loadFromFile(SnapshotFilePath(TSnapshotKind::Actual));
    // The first run stores its derived rows; the second changes nothing.
    const QStringList stored = StoredStatementRows();
    EXPECT_NE(stored, before);
    ASSERT_EQ(RunReport(request, progress, nullptr).Status, ReportStatus::Finished);

    EXPECT_EQ(StoredStatementRows(), stored);
    EXPECT_EQ(ReportPageTexts(), firstPage);
    EXPECT_TRUE(dataset::DataSet::loadFromFile(SnapshotFilePath(TSnapshotKind::Actual)) == firstSnapshot);
    ASSERT_GE(firstPage.size(), 2);
    EXPECT_TRUE(firstPage[1].startsWith("华信机械有限公司2012年1-5月营业收入为")) << firstPage[1].toStdString();

    // The run's figures, as the tables now hold them: selling expenses with the old line (taken in
    // once), net receivables derived, an auxiliary row.
    const auto storedValue = [](const char *table, const char *code) {
        return Tdm::OpenSQL(QStringLiteral("select fd_month5 from %1 where fd_code = ? and fd_date = '2012'")
                                .arg(QLatin1String(table)),
                            {QString::fromLatin1(code)})
            .asFloat(0, 0);
    };
    EXPECT_NEAR(GetItemValue("db_lirc", "2012", FixtureCode, "414506", "fd_month5"), storedValue("db_lirc", "414506"),
                1e-9);
    EXPECT_NEAR(storedValue("db_lirc", "414506"), 147.73 + 236.36, 1e-6); // 401607 + 414506, 1-5月
    EXPECT_NEAR(GetItemValue("db_zich", "2012", FixtureCode, "113001", "fd_month5"),
                storedValue("db_zich", "113904") - storedValue("db_zich", "113503"), 1e-9);
    EXPECT_EQ(Tdm::OpenSQL("select fd_flag from db_zich where fd_code = '113001' and fd_date = '2012'").asString(0, 0),
              "A");
    EXPECT_EQ(LogRows(LogInfo), 2);
}

TEST_P(ReportPipelineTest, ManagementReportAsWordDocument)
{
    RecordingProgress progress;
    const ReportOutcome outcome = RunReport(YearEndRequest(TReportTarget::Word), progress, nullptr);
    ASSERT_EQ(outcome.Status, ReportStatus::Finished);
    // Without a save folder of his own the user's report goes to Files, once.
    ASSERT_EQ(outcome.SavedFiles, QStringList{Home("Files/") + SavedName2012});
    EXPECT_EQ(reportOutput().ReportSavePath, "morvex");

    // The contents page in front, then the title, the preface, the chapters and the closing lines.
    const DocxProbe doc = ReadDocxFile(outcome.SavedFiles[0]);
    const QStringList texts = DocxTexts(outcome.SavedFiles[0]);
    const qsizetype title = texts.indexOf("华信机械有限公司2012年管理水平分析");
    ASSERT_GT(title, 0);
    EXPECT_EQ(texts.mid(0, 2), QStringList({"目录", "前言"}));
    EXPECT_EQ(texts.mid(title + 1, 2), QStringList({"前言", Summary2012}));
    EXPECT_EQ(texts.mid(texts.size() - 2), QStringList({TOutputWord::ClosingLine, "完成时间：2013年1月2日03时04分"}));
    QStringList headings;
    for (const QString &t : texts.mid(title + 1))
        if (ManagementHeadings.contains(t))
            headings << t;
    EXPECT_EQ(headings, ManagementHeadings);
    // Sixteen pictures (the charts that leave none on the page leave none here) and the tables.
    EXPECT_EQ(doc.parts.keys().filter(QStringLiteral("word/media/")).size(), 16);
    QStringList tableTitles;
    for (int i = 0; i + 1 < doc.body.size(); ++i)
        if (!doc.body[i].isTable && doc.body[i + 1].isTable)
            tableTitles << doc.body[i].paragraph.text().trimmed();
    EXPECT_EQ(tableTitles, ManagementTables);
    EXPECT_TRUE(MalformedParts(doc.parts).isEmpty());
    EXPECT_EQ(LogRows(LogInfo), 1);
    EXPECT_FALSE(progress.Visible);
}

TEST_P(ReportPipelineTest, PowerPointRunSavesAPresentation)
{
    RecordingProgress progress;
    const ReportOutcome outcome = RunReport(YearEndRequest(TReportTarget::Ppt), progress, nullptr);
    ASSERT_EQ(outcome.Status, ReportStatus::Finished);
    ASSERT_EQ(outcome.SavedFiles.size(), 1);
    EXPECT_TRUE(outcome.SavedFiles[0].endsWith("(管理水平分析)2013年01月02日03时04分.pptx"));
    const PptxProbe deck = ReadPptxFile(outcome.SavedFiles[0]);
    QStringList titles;
    for (const ProbeSlide &s : deck.slides)
        titles << s.title.join(' ');
    EXPECT_TRUE(titles.join('|').contains("一、成本分析")) << titles.join('|').toStdString();
    EXPECT_TRUE(titles.join('|').contains("三、营运能力分析"));
    int pictures = 0;
    int tables = 0;
    for (const ProbeSlide &s : deck.slides) {
        pictures += s.pictures;
        tables += s.table.isEmpty() ? 0 : 1;
    }
    EXPECT_EQ(pictures, 16);
    EXPECT_GT(tables, 0);
    EXPECT_TRUE(MalformedParts(deck.parts).isEmpty());
}

TEST_P(ReportPipelineTest, OwnSaveFolderGetsTheCopyWithTheFileTagAndNothingOutsideIsDeleted)
{
    const QString folder = Home("mine");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(Home("Files")));
    Tdm::ExecSQL("insert into savepath (userid, path) values ('7', ?)", {folder});
    // Older documents of the run's names, inside and outside the save folder.
    const QString staleInside = folder + "/华信机械有限公司2012年财务分析报告(管理水平分析).docx";
    const QString staleTag = folder + "/华信机械有限公司2012年财务分析报告(宋体).docx";
    const QString outside = Home("Files/华信机械有限公司2012年财务分析报告(管理水平分析).docx");
    for (const QString &f : {staleInside, staleTag, outside}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    RecordingProgress progress;
    const ReportOutcome outcome = RunReport(YearEndRequest(TReportTarget::Word), progress, nullptr);
    EXPECT_EQ(outcome.SavedFiles,
              QStringList({folder + "/" + SavedName2012,
                           folder + "/华信机械有限公司2012年财务分析报告(宋体)2013年01月02日03时04分.docx"}));
    EXPECT_FALSE(QFile::exists(staleInside));
    EXPECT_FALSE(QFile::exists(staleTag));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(m_questions.isEmpty());
}

TEST_P(ReportPipelineTest, MissingSaveFolderIsMadeOnlyWhenTheUserSaysYes)
{
    const QString folder = Home("gone/deeper");
    Tdm::ExecSQL("insert into savepath (userid, path) values ('7', ?)", {folder});
    RecordingProgress progress;

    m_answerYes = false;
    ReportOutcome outcome = RunReport(YearEndRequest(TReportTarget::Word), progress, nullptr);
    EXPECT_EQ(m_questions, QStringList{"没有指定的文件夹|指示窗"});
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_EQ(outcome.SavedFiles, QStringList{Home("Files/") + SavedName2012});

    m_answerYes = true;
    outcome = RunReport(YearEndRequest(TReportTarget::Word), progress, nullptr);
    EXPECT_EQ(m_questions.size(), 2);
    ASSERT_EQ(outcome.SavedFiles.size(), 2);
    EXPECT_EQ(outcome.SavedFiles[0], folder + "/" + SavedName2012);
    EXPECT_TRUE(QFile::exists(outcome.SavedFiles[1]));
}

TEST_P(ReportPipelineTest, CompanyNamesCannotLeaveTheSaveFolder)
{
    analysisContext().CurCorpName = QStringLiteral("../../逃逸/公司");
    RecordingProgress progress;
    const ReportOutcome outcome = RunReport(YearEndRequest(TReportTarget::Word), progress, nullptr);
    ASSERT_EQ(outcome.SavedFiles.size(), 1);
    const QFileInfo saved(outcome.SavedFiles[0]);
    EXPECT_EQ(saved.absolutePath(), QFileInfo(Home("Files")).absoluteFilePath());
    EXPECT_TRUE(saved.fileName().startsWith("逃逸公司2012年财务分析报告(")) << saved.fileName().toStdString();
    EXPECT_TRUE(saved.exists());
}

// Cumulative months are named as the report reads ("2012年1-5月"), also by the kinds whose
// balance-sheet chapters relabel the periods; a second report of the same minute keeps the first.
TEST_P(ReportPipelineTest, NamesSayTheReportsPeriodAndNeverReplaceAnotherDocument)
{
    RecordingProgress progress;
    for (const TReportKind kind : {TReportKind::FinancialCondition, TReportKind::OperatingRisk}) {
        ReportRequest request = YearEndRequest(TReportTarget::Word);
        request.Kind = kind;
        request.PeriodKind = QStringLiteral("月份累计");
        request.AnalysisEntry = QStringLiteral("2012年05月");
        request.CompareEntries = {QStringLiteral("2012年04月")};
        const ReportOutcome outcome = RunReport(request, progress, nullptr);
        ASSERT_EQ(outcome.SavedFiles.size(), 1) << ReportKindTitle(kind).toStdString();
        EXPECT_TRUE(QFileInfo(outcome.SavedFiles[0]).fileName().startsWith(FixtureName + "2012年1-5月财务分析报告("))
            << outcome.SavedFiles[0].toStdString();
    }

    QStringList saved;
    for (int run = 0; run < 3; ++run)
        saved << RunReport(YearEndRequest(TReportTarget::Word), progress, nullptr).SavedFiles;
    const QString first = Home("Files/") + SavedName2012;
    EXPECT_EQ(saved, QStringList({first, first.chopped(5) + "(2).docx", first.chopped(5) + "(3).docx"}));
    for (const QString &f : saved)
        EXPECT_GT(QFileInfo(f).size(), 0) << f.toStdString();
}

TEST_P(ReportPipelineTest, ChecksEndTheRunWithTheirMessages)
{
    using platform::MsgIcon;
    const struct {
        const char *name;
        std::function<void(ReportRequest &)> change;
        const char *text;
        const char *caption;
        MsgIcon icon;
        bool progressShown;
        bool periodSettings;
    } cases[] = {
        {"no kind", [](ReportRequest &r) { r.Kind = TReportKind::None; }, "请选择要输出的报告类型！", "", MsgIcon::None,
         false, false},
        {"no year", [](ReportRequest &r) { r.YearListText.clear(); }, "该公司还没有报表数据，请先写入或导入数据！",
         "提示窗", MsgIcon::Information, false, false},
        {"no comparison", [](ReportRequest &r) { r.CompareEntries.clear(); }, "请选择比较时间！", "提示窗",
         MsgIcon::Information, false, true},
        {"budget cumulative",
         [](ReportRequest &r) {
             r.Kind = TReportKind::MainBudget;
             r.PeriodKind = "月份累计";
             r.AnalysisEntry = "2012年05月";
             r.CompareEntries = {"2011年05月"};
         },
         "请选择其它时间区间！", "提示窗", MsgIcon::None, false, false},
        {"no company", [](ReportRequest &r) { r.CompanySelected = false; }, "请选择公司。", "Zelmont软件",
         MsgIcon::Error, true, false},
        {"no assets", [](ReportRequest &r) { r.CompareEntries = {"2011年", "2009年"}; },
         "2009年资产数据为空，请先输入数据！", "提示窗", MsgIcon::Question, true, false},
        {"no assets now", [](ReportRequest &r) { r.AnalysisEntry = "2013年"; }, "2013年资产数据为空，请先输入数据！",
         "提示窗", MsgIcon::Question, true, false},
    };
    // With the sample's derived rows stored (as loaded for a user), no stopped run changes a figure.
    DeriveAllStatementRows(FixtureCode);
    const QStringList stored = StoredStatementRows();
    for (const auto &c : cases) {
        ReportRequest request = YearEndRequest();
        c.change(request);
        RecordingProgress progress;
        const ReportOutcome outcome = RunReport(request, progress, nullptr);
        EXPECT_EQ(outcome.Status, ReportStatus::Stopped) << c.name;
        EXPECT_EQ(outcome.Message ? outcome.Message->Text : QString(), QString::fromUtf8(c.text)) << c.name;
        if (outcome.Message) {
            EXPECT_EQ(outcome.Message->Caption, QString::fromUtf8(c.caption)) << c.name;
            EXPECT_EQ(outcome.Message->Icon, c.icon) << c.name;
        }
        EXPECT_EQ(outcome.ShowPeriodSettings, c.periodSettings) << c.name;
        EXPECT_EQ(!progress.Hints.isEmpty(), c.progressShown) << c.name;
        EXPECT_FALSE(progress.Visible) << c.name;
        EXPECT_FALSE(QFile::exists(Home("html/report.html"))) << c.name;
    }
    EXPECT_EQ(StoredStatementRows(), stored);
    EXPECT_EQ(LogRows(LogInfo), 0);
}

// A report on a company another desktop deleted after it was chosen says that the company was
// deleted, not that its periods hold no data: whether the window knows the chosen record or only
// the code, in a budget report as in the others, and once the window's year list, read again, is
// empty.
TEST_P(ReportPipelineTest, AReportOnACompanyDeletedOnAnotherDesktopSaysSo)
{
    const QString id =
        Tdm::OpenSQL(QStringLiteral("select id from corp where CorpCode=? order by id"), {FixtureCode}).asString(0, 0);
    {
        appserver::OpenOptions existing;
        existing.createIfMissing = false;
        const std::unique_ptr<appserver::Database> desktop = appserver::Database::open(m_db->settings(), existing);
        DeleteCompany({FixtureName, FixtureCode, id}, *desktop);
    }
    const auto chosen = qScopeGuard([] { CurGroupCom().reset(); });
    const struct {
        const char *name;
        std::function<void(ReportRequest &)> change;
    } requests[] = {
        {"管理水平", [](ReportRequest &r) { r.Kind = TReportKind::Management; }},
        {"主表预算", [](ReportRequest &r) { r.Kind = TReportKind::MainBudget; }},
        {"no year listed",
         [](ReportRequest &r) {
             r.Kind = TReportKind::Management;
             r.YearListText.clear();
         }},
    };
    for (const bool knownRecord : {true, false})
        for (const auto &r : requests) {
            SCOPED_TRACE(std::string(knownRecord ? "by id " : "by code ") + r.name);
            if (knownRecord)
                CurGroupCom() = std::make_unique<TGroupCom>(id, FixtureName, FixtureCode);
            else
                CurGroupCom().reset();
            ReportRequest request = YearEndRequest();
            r.change(request);
            RecordingProgress progress;
            const ReportOutcome outcome = RunReport(request, progress, nullptr);
            EXPECT_EQ(outcome.Status, ReportStatus::Stopped);
            ASSERT_TRUE(outcome.Message.has_value());
            EXPECT_EQ(outcome.Message->Text, QStringLiteral("“华信机械有限公司”已被删除，无法生成报告。"));
            EXPECT_EQ(outcome.Message->Caption, QStringLiteral("提示窗"));
            EXPECT_EQ(outcome.Message->Icon, platform::MsgIcon::Warning);
            EXPECT_FALSE(QFile::exists(Home("html/report.html")));
        }
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from db_zich where fd_comcode=?"), {FixtureCode}).asInteger(0, 0), 0)
        << "nothing written";
}

TEST_P(ReportPipelineTest, WithoutAnOfficeSuiteNothingIsExported)
{
    QStringList shown;
    ReportRequest request = YearEndRequest(TReportTarget::Word);
    request.OfficeWord.clear();
    request.ShowMessage = [&](const QString &Text, const QString &Caption) { shown << Text + u'|' + Caption; };
    RecordingProgress progress;
    const ReportOutcome outcome = RunReport(request, progress, nullptr);
    EXPECT_EQ(outcome.Status, ReportStatus::Stopped);
    EXPECT_FALSE(outcome.Message); // the writer has told the user
    EXPECT_EQ(shown, QStringList{"请先设置办公软件!|提示窗"});
    EXPECT_TRUE(outcome.SavedFiles.isEmpty());
    EXPECT_FALSE(progress.Visible);

    request.Target = TReportTarget::Ppt;
    try {
        RunReport(request, progress, nullptr);
        ADD_FAILURE() << "a presentation without an office suite";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromStdString(e.what()), "系统没有安装办公软件，无法导出数据。");
    }
    EXPECT_FALSE(progress.Visible);
    EXPECT_EQ(LogRows(LogInfo), 0);
}

TEST_P(ReportPipelineTest, CostModuleRunSkipsTheAssetCheckAndWritesItsChapter)
{
    TReportRunState &state = reportRunState();
    state.ActiveModule = 3;
    state.ReportTopicCode = "3";
    ReportRequest request = YearEndRequest(TReportTarget::Word);
    request.Kind = TReportKind::None;
    request.ModuleButtonDown = true;
    // The costs are in the income statement: a year without a balance sheet is no hindrance.
    Tdm::ExecSQL("delete from db_zich where fd_comcode = ? and fd_date = '2011'", {FixtureCode});
    RecordingProgress progress;
    const ReportOutcome outcome = RunReport(request, progress, nullptr);
    ASSERT_EQ(outcome.Status, ReportStatus::Finished);
    // The module stays chosen for the next output.
    EXPECT_EQ(state.ReportTopicCode, "3");
    EXPECT_EQ(state.ActiveModule, 3);
    ASSERT_EQ(outcome.SavedFiles.size(), 1);
    // The module's title goes to the title page and names the file.
    EXPECT_EQ(QFileInfo(outcome.SavedFiles[0]).fileName(),
              "华信机械有限公司2012年财务分析报告(成本分析)2013年01月02日03时04分.docx");
    const QStringList texts = DocxTexts(outcome.SavedFiles[0]);
    EXPECT_TRUE(texts.contains("华信机械有限公司2012年财务分析报告"));
    EXPECT_TRUE(texts.contains("------成本分析"));
    EXPECT_TRUE(texts.contains("一、成本分析"));
    EXPECT_FALSE(texts.contains("前言"));
    EXPECT_FALSE(texts.contains("二、资产结构分析"));
}

// 成本分析 reads the income statement: periods whose income statement holds no figure give no
// report; the message names each of them and nothing is written or saved.
TEST_P(ReportPipelineTest, CostModuleRefusesPeriodsWithoutIncomeFigures)
{
    TReportRunState &state = reportRunState();
    state.ActiveModule = 3;
    state.ReportTopicCode = "3";
    const struct {
        const char *name;
        const char *kind;
        const char *analysis;
        QStringList compare;
        const char *text;
    } cases[] = {
        {"a quarter of no data", "季度", "2012年01季度", {"2011年01季度"}, "2012年01季度、2011年01季度利润表数据为空，请先输入数据！"},
        {"one comparison year of none", "年终", "2012年", {"2011年", "2009年"}, "2009年利润表数据为空，请先输入数据！"},
    };
    for (const auto &c : cases)
        for (const TReportTarget target : {TReportTarget::Html, TReportTarget::Word, TReportTarget::Ppt}) {
            ReportRequest request = YearEndRequest(target);
            request.Kind = TReportKind::None;
            request.ModuleButtonDown = true;
            request.PeriodKind = QString::fromUtf8(c.kind);
            request.AnalysisEntry = QString::fromUtf8(c.analysis);
            request.CompareEntries = c.compare;
            RecordingProgress progress;
            const ReportOutcome outcome = RunReport(request, progress, nullptr);
            EXPECT_EQ(outcome.Status, ReportStatus::Stopped) << c.name;
            EXPECT_EQ(outcome.Message ? outcome.Message->Text : QString(), QString::fromUtf8(c.text)) << c.name;
            EXPECT_TRUE(outcome.SavedFiles.isEmpty()) << c.name;
            EXPECT_FALSE(progress.Visible) << c.name;
        }
    EXPECT_TRUE(QDir(Home("Files")).entryList({"*.docx", "*.pptx"}, QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(Home("html/report.html")));
    EXPECT_EQ(LogRows(LogInfo), 0);
}

TEST_P(ReportPipelineTest, FreeReportAsksForTheModelSettingsWithoutAnOwnModel)
{
    ReportRequest request = YearEndRequest();
    request.Kind = TReportKind::Free;
    RecordingProgress progress;
    // Nothing ticked afterwards: the run ends without a word.
    ReportOutcome outcome = RunReport(request, progress, nullptr);
    EXPECT_EQ(m_modelSettingsShown, 1);
    EXPECT_EQ(outcome.Status, ReportStatus::Stopped);
    EXPECT_FALSE(outcome.Message);
    EXPECT_TRUE(progress.Hints.isEmpty());

    m_ticked = {{"5000", "资产构成"}, {"7000", "偿债能力"}};
    outcome = RunReport(request, progress, nullptr);
    EXPECT_EQ(m_modelSettingsShown, 2);
    ASSERT_EQ(outcome.Status, ReportStatus::Finished);
    EXPECT_EQ(ReportPageTexts(), QStringList({"前言", Summary2012, "一、资产构成", "二、偿债能力"}));
}

TEST_P(ReportPipelineTest, SectionsAreNumberedByTheirPlaceAndPicturesKeepTheirs)
{
    // Section writers of the frame: heading, paragraph, a chart that is off and one that is on.
    QList<int> sectionNumbers;
    const TSectionWriter section = [&](TReportRun &run, int entry, int number) {
        sectionNumbers << number;
        WriteSectionHeading(run, number, run.State.ChapterOrder.Titles[entry]);
        WriteSectionParagraph(run, {"段落", QString::number(entry)});
        AddSectionChart(run, QImage());
        QImage chart(8, 8, QImage::Format_RGB32);
        chart.fill(Qt::red);
        AddSectionChart(run, chart);
    };
    for (int s : {1, 5, 6})
        reportParts().Sections[5][s] = section;
    reportParts().Sections[6][5] = section;
    m_ticked = {{"5001", "无标题的节"}, {"5000", "资产"}, {"5001", "构成"}, {"5005", "合理性"}, {"5006", "变动"},
                {"6000", "负债"}, {"6005", "权益"}, {"6009", "未知的节"}};
    ReportRequest request = YearEndRequest();
    request.Kind = TReportKind::Free;

    for (int run = 0; run < 2; ++run) {
        sectionNumbers.clear();
        RecordingProgress progress;
        ASSERT_EQ(RunReport(request, progress, nullptr).Status, ReportStatus::Finished);
        EXPECT_EQ(sectionNumbers, QList<int>({0, 2, 3, 4, 1}));
        EXPECT_EQ(ReportPageTexts().mid(2), QStringList({"()无标题的节", "段落0", "一、资产", "(二)构成", "段落2", "(三)合理性",
                                                    "段落3", "(四)变动", "段落4", "二、负债", "(一)权益", "段落6"}));
        // Every chart call takes a number: the switched-off ones leave gaps.
        EXPECT_EQ(reportOutput().ChartFileNo, 10);
        for (int n = 1; n <= 10; ++n)
            EXPECT_EQ(QFile::exists(reportOutput().HtmlWriter->PictureFolder() + QStringLiteral("/tu%1.bmp").arg(n)),
                      n % 2 == 0)
                << n;
    }
}

TEST_P(ReportPipelineTest, NotesAppendixGoesToTheRunsOwnWriter)
{
    // A Word writer some export left behind must not get this page's appendix.
    TWordWriterSettings settings;
    settings.Word = "Word.Application";
    reportOutput().WordWriter = std::make_unique<TOutputWord>(settings);
    ReportRequest request = YearEndRequest();
    request.ShowNotes = true;
    RecordingProgress progress;
    ASSERT_EQ(RunReport(request, progress, nullptr).Status, ReportStatus::Finished);
    EXPECT_EQ(reportOutput().WordWriter, nullptr);
    const QStringList texts = ReportPageTexts();
    const qsizetype notes = texts.indexOf("附注:");
    ASSERT_GT(notes, 0);
    EXPECT_EQ(notes, texts.indexOf(ManagementHeadings.last()) + 2);
    EXPECT_EQ(texts.value(notes + 1), "流动比率=流动资产合计/流动负债合计");
    EXPECT_EQ(texts.size() - notes - 1,
              Tdm::OpenSQL("select count(*) from DB_beizhu where ZbXuanZ = 'A'").asInteger(0, 0));
}

TEST_P(ReportPipelineTest, WholeReportKindsGoToTheirWriter)
{
    ReportRequest request = YearEndRequest(TReportTarget::Word);
    request.Kind = TReportKind::Conclusion;
    request.ShowNotes = true;
    RecordingProgress progress;
    EXPECT_THROW(RunReport(request, progress, nullptr), std::runtime_error);
    EXPECT_FALSE(progress.Visible);
    EXPECT_EQ(LogRows(LogInfo), 0);

    bool conclusionSeen = false;
    reportParts().WholeReports[TReportKind::Conclusion] = [&](TReportRun &run) {
        conclusionSeen = ConclusionReportChosen();
        run.Writer.AddHeading2(NumberToChineseNumeral(run.State.ChapterNo) + "、实现利润分析");
    };
    const ReportOutcome outcome = RunReport(request, progress, nullptr);
    ASSERT_EQ(outcome.SavedFiles.size(), 1);
    // The kind text goes to the title page and names the file.
    EXPECT_EQ(QFileInfo(outcome.SavedFiles[0]).fileName(),
              "华信机械有限公司2012年财务分析报告(结论性报告)2013年01月02日03时04分.docx");
    const QStringList texts = DocxTexts(outcome.SavedFiles[0]);
    EXPECT_TRUE(texts.contains("华信机械有限公司2012年财务分析报告"));
    EXPECT_TRUE(texts.contains("------结论性报告"));
    EXPECT_TRUE(texts.contains("一、实现利润分析"));
    EXPECT_FALSE(texts.contains("附注:")); // whole reports end without the appendix
    EXPECT_TRUE(conclusionSeen);
    EXPECT_FALSE(ConclusionReportChosen());
}

TEST_P(ReportPipelineTest, BudgetDetailRunWritesTheDetailChaptersOnItsWriter)
{
    reportRunState().BudgetReportKind = "3";
    reportParts().BudgetDetail = [](TReportRun &run, const QString &kind) {
        run.Writer.AddHeading1("明细预算" + kind);
    };
    ReportRequest request = YearEndRequest(TReportTarget::Word);
    request.ShowNotes = true;
    RecordingProgress progress;
    const ReportOutcome outcome = RunReport(request, progress, nullptr);
    ASSERT_EQ(outcome.SavedFiles.size(), 1);
    EXPECT_EQ(QFileInfo(outcome.SavedFiles[0]).fileName(),
              "华信机械有限公司2012年财务分析报告2013年01月02日03时04分.docx");
    const QStringList texts = DocxTexts(outcome.SavedFiles[0]);
    EXPECT_TRUE(texts.contains("明细预算3"));
    EXPECT_TRUE(texts.contains("附注:"));
    EXPECT_FALSE(texts.contains("前言"));

    // On the page the detail chapters and the appendix go to the page.
    RunReport(YearEndRequest(), progress, nullptr);
    EXPECT_TRUE(ReportPageTexts().contains("明细预算3"));
    EXPECT_TRUE(reportOutput().HtmlWriter->TocLines().join(' ').contains("华信机械有限公司\r2012年财务分析报告"));
}

// A budget-detail report of a company without the detail tables it reads is refused with the
// reason, on the page as in Word, rather than written as headings over nothing.
TEST_P(ReportPipelineTest, ABudgetDetailReportWithoutItsDetailTablesIsRefused)
{
    RegisterBudgetDetailChapters();
    const auto cleared = qScopeGuard([] { reportRunState().BudgetReportKind.clear(); });
    // The sample holds every detail table; these two are taken away from it.
    for (const char *table : {"db_caiwufy", "db_common"})
        Tdm::ExecSQL(QStringLiteral("delete from %1 where fd_date = '2012'").arg(QString::fromUtf8(table)), {});
    const struct {
        const char *kind;
        const char *topic;
    } refused[] = {{"5", "财务费用"}, {"6", "自定义费用"}};
    for (const auto &c : refused) {
        reportRunState().BudgetReportKind = QString::fromUtf8(c.kind);
        for (const TReportTarget target : {TReportTarget::Html, TReportTarget::Word}) {
            RecordingProgress progress;
            const ReportOutcome outcome = RunReport(YearEndRequest(target), progress, nullptr);
            EXPECT_EQ(outcome.Status, ReportStatus::Stopped) << c.kind;
            ASSERT_TRUE(outcome.Message.has_value()) << c.kind;
            const QString topic = QString::fromUtf8(c.topic);
            EXPECT_EQ(outcome.Message->Text, QStringLiteral("“华信机械有限公司”2012年没有") + topic
                                                 + QStringLiteral("明细表数据（实际数和预算数均无），无法生成") + topic
                                                 + QStringLiteral("预算分析报告。请先写入明细表数据。"));
            EXPECT_EQ(outcome.Message->Icon, platform::MsgIcon::Warning);
            EXPECT_TRUE(outcome.SavedFiles.isEmpty());
            EXPECT_FALSE(QFile::exists(Home("html/report.html"))) << c.kind;
        }
    }
    // The company's selling expenses are there: that chapter is written.
    reportRunState().BudgetReportKind = QStringLiteral("3");
    RecordingProgress progress;
    EXPECT_EQ(RunReport(YearEndRequest(), progress, nullptr).Status, ReportStatus::Finished);
    EXPECT_TRUE(ReportPageTexts().join(u' ').contains(QStringLiteral("销售费用预算明细执行情况分析")));
}

TEST_P(ReportPipelineTest, AWriterErrorEndsTheRunWithoutALogRow)
{
    // The page cannot be written where its folder should be.
    QDir().mkpath(platform::homeFolder());
    QFile blocker(Home("html"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RecordingProgress progress;
    EXPECT_THROW(RunReport(YearEndRequest(), progress, nullptr), HtmlWriteError);
    EXPECT_FALSE(progress.Visible);
    EXPECT_EQ(progress.Hides, 1);
    EXPECT_EQ(LogRows(LogInfo), 0);
    EXPECT_EQ(activeReportWriter(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportPipelineTest, ::testing::ValuesIn(testEngines()), EngineParamName());

// Returns on balances in a half-year, quarter and month report (四大能力, and 图文报告 with the
// profitability chapter): every figure the texts give of them, for the analysis period and the
// comparison period, is the one 盈利能力指标表 on the same page gives, the period's own. A figure
// named yearly (（年化）) would have to be the table's times the periods in a year.
TEST_P(ReportPipelineTest, ReturnsOnBalancesOfAShortPeriodAreTheTablesFigures)
{
    FillSubPeriodsOf2012();
    RegisterFourAbilitiesReport();
    m_ticked = {{"8000", "盈利能力"},   {"8001", "经营业务的盈利能力"}, {"8005", "净资产收益率"},
                {"8006", "净资产收益率变化原因"}, {"8007", "资产报酬率"}, {"8008", "资产报酬率变化原因"}};
    const struct {
        const char *kind, *analysis, *compare;
        int periodsInAYear;
    } cases[] = {
        {"中期", "2012年下半年", "2012年上半年", 2},
        {"季度", "2012年02季度", "2012年01季度", 4},
        {"月份", "2012年06月", "2012年05月", 12},
    };
    const auto number = [](QString Text) { return Text.remove(u',').toDouble(); };
    for (const TReportKind kind : {TReportKind::FourAbilities, TReportKind::Free})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.analysis) + (kind == TReportKind::Free ? " 图文报告" : " 四大能力"));
            RecordingProgress progress;
            RecordingViewer viewer;
            ASSERT_EQ(RunReport(PeriodRequest(kind, c.kind, c.analysis, c.compare), progress, &viewer).Status,
                      ReportStatus::Finished);
            const QStringList texts = ReportPageTexts();
            const qsizetype title = texts.indexOf(QStringLiteral("盈利能力指标表(%)"));
            ASSERT_GE(title, 0);
            const QString table = texts.value(title + 1);
            QStringList sentences = texts;
            sentences.remove(title + 1);
            const QString page = sentences.join(u'\n');
            for (const char *ratio : {"总资产报酬率", "净资产收益率"}) {
                const QString name = QString::fromUtf8(ratio);
                // The row gives the analysis period, then the comparison period.
                const QRegularExpressionMatch row =
                    QRegularExpression(name + QStringLiteral("(-?[0-9,]+\\.[0-9]{2})(-?[0-9,]+\\.[0-9]{2})")).match(table);
                ASSERT_TRUE(row.hasMatch()) << table.toStdString();
                const double periods[] = {number(row.captured(1)), number(row.captured(2))};
                int plain = 0, compared = 0;
                auto said = QRegularExpression(name + QStringLiteral("(（年化）)?为(-?[0-9,.]+)%(，与") + QString::fromUtf8(c.compare)
                                               + QStringLiteral("的(-?[0-9,.]+)%)?"))
                                .globalMatch(page);
                while (said.hasNext()) {
                    const QRegularExpressionMatch m = said.next();
                    const int factor = m.captured(1).isEmpty() ? 1 : c.periodsInAYear;
                    // The period's figure is the table's to the cent; a yearly one is rounded once more.
                    const double slack = factor == 1 ? 0.005 : 0.005 * (factor + 1);
                    plain += factor == 1 ? 1 : 0;
                    EXPECT_NEAR(number(m.captured(2)), factor * periods[0], slack) << m.captured(0).toStdString();
                    if (!m.captured(4).isEmpty()) {
                        ++compared;
                        EXPECT_NEAR(number(m.captured(4)), factor * periods[1], slack) << m.captured(0).toStdString();
                    }
                }
                EXPECT_GE(plain, 1) << name.toStdString() << "\n" << page.toStdString();
                // The chapter's change sentences name the comparison period's figure too.
                EXPECT_GE(compared, kind == TReportKind::Free ? 1 : 0) << name.toStdString();
            }
        }
}

// The indicator tables of the sample give a rate where the sentence beside them does, with the same
// figure, in every period kind: a half-year, quarter or month report states the period's own rate,
// and a time in years as the table counts it.
TEST_P(ReportPipelineTest, IndicatorTablesGiveRatesAsTheirSentences)
{
    FillSubPeriodsOf2012();
    const struct {
        TReportKind Kind;
        const char *Table;
        const char *Row;
        const char *Sentence; // a pattern whose group is the sentence's figure
    } cases[] = {
        {TReportKind::FinancialCondition, "偿债能力指标表", "资产负债率", "资产负债率为([-0-9.,]+%)"},
        {TReportKind::OperatingRisk, "经营风险指标表", "营业安全率", "营业安全水平为([-0-9.,]+%)"},
        {TReportKind::CashFlow, "现金偿债能力指标", "债务偿还率", "债务偿还率为([-0-9.,]+%)"},
        {TReportKind::CashFlow, "现金偿债能力指标", "经营还债期", "按照本期债务偿还速度，还债期为([-0-9.,]+)年"},
        {TReportKind::CashFlow, "现金盈利能力指标", "销售现金收益率", "销售现金收益率为([-0-9.,]+%)"},
        {TReportKind::CashFlow, "现金盈利能力指标", "资产现金报酬率", "资产现金报酬率为([-0-9.,]+%)"},
        {TReportKind::CashFlow, "现金管理效率指标", "销售收现率", "销售收现率为([-0-9.,]+%)"},
    };
    const struct {
        const char *kind, *analysis, *compare;
    } periods[] = {
        {"年终", "2012年", "2011年"},
        {"中期", "2012年下半年", "2012年上半年"},
        {"季度", "2012年02季度", "2012年01季度"},
        {"月份", "2012年06月", "2012年05月"},
    };
    for (const auto &period : periods) {
        SCOPED_TRACE(period.analysis);
        QMap<TReportKind, QStringList> pages;
        for (const auto &c : cases) {
            if (!pages.contains(c.Kind)) {
                RecordingProgress progress;
                RecordingViewer viewer;
                ASSERT_EQ(RunReport(PeriodRequest(c.Kind, period.kind, period.analysis, period.compare), progress,
                                    &viewer)
                              .Status,
                          ReportStatus::Finished);
                pages[c.Kind] = ReportPageTexts();
            }
            const QStringList &texts = pages[c.Kind];
            const qsizetype title = texts.indexOf(QString::fromUtf8(c.Table));
            ASSERT_GE(title, 0) << c.Table;
            const QRegularExpressionMatch said = QRegularExpression(QString::fromUtf8(c.Sentence)).match(texts.join('\n'));
            ASSERT_TRUE(said.hasMatch()) << c.Sentence;
            // The table's body follows its title; the row's first figure is the analysis period's.
            EXPECT_TRUE(texts.value(title + 1).contains(QString::fromUtf8(c.Row) + said.captured(1)))
                << c.Row << " " << said.captured(1).toStdString() << " in " << texts.value(title + 1).toStdString();
        }
    }
}

// The return on outside investments has one base, every invested asset (111002 + 121100 + 117001),
// wherever a page states it: 图文报告's 盈利能力 (its summary and the sentence on the outside
// investments' earning power) and 结论报告, in every period kind. The operating assets beside it
// hold none of those assets: the two bases never add up to more than the total assets.
TEST_P(ReportPipelineTest, TheReturnOnOutsideInvestmentsHasOneFigure)
{
    FillSubPeriodsOf2012();
    // An investment due within a year, which the sample has not, in every period reported, in its
    // totals too (under totals its items do not make up, an item without a row would be no figure).
    Tdm::ExecSQL("insert into db_zich (fd_comcode, fd_date, fd_code, fd_name, fd_flag, fd_year, fd_demi1, fd_demi2, "
                 "fd_quarter1, fd_quarter2, fd_month5, fd_month6) "
                 "values (?, '2012', '117001', '一年内到期的非流动资产', '1', 50, 50, 50, 50, 50, 50, 50)",
                 {FixtureCode});
    Tdm::ExecSQL("update db_zich set fd_year = fd_year + 50, fd_demi1 = fd_demi1 + 50, fd_demi2 = fd_demi2 + 50, "
                 "fd_quarter1 = fd_quarter1 + 50, fd_quarter2 = fd_quarter2 + 50, fd_month5 = fd_month5 + 50, "
                 "fd_month6 = fd_month6 + 50 where fd_comcode = ? and fd_date = '2012' and fd_code in ('110100', '100100')",
                 {FixtureCode});
    RegisterConclusionReport();
    CurUser().Rights[5] = true; // 结论报告's 盈利能力
    m_ticked = {{"8000", "盈利能力"}, {"8001", "经营业务的盈利能力"}, {"8002", "内部经营资产和对外投资的盈利能力"},
                {"8003", "对外投资收益率变化情况"}};
    const struct {
        const char *kind, *analysis, *compare, *column;
    } periods[] = {
        {"年终", "2012年", "2011年", "fd_year"},
        {"中期", "2012年下半年", "2012年上半年", "fd_demi2"},
        {"季度", "2012年02季度", "2012年01季度", "fd_quarter2"},
        {"月份", "2012年06月", "2012年05月", "fd_month6"},
    };
    const QRegularExpression stated(QStringLiteral("(对外投资的收益率|对外投资业务的盈利能力)为([-0-9.,]+)%"));
    for (const auto &period : periods)
        for (const TReportKind kind : {TReportKind::Free, TReportKind::Conclusion}) {
            SCOPED_TRACE(std::string(period.analysis) + (kind == TReportKind::Free ? " 图文报告" : " 结论报告"));
            RecordingProgress progress;
            RecordingViewer viewer;
            ASSERT_EQ(RunReport(PeriodRequest(kind, period.kind, period.analysis, period.compare), progress, &viewer)
                          .Status,
                      ReportStatus::Finished);
            // The figures as stored once the run has written its derived rows.
            const auto sum = [&](const char *Table, const QStringList &Codes) {
                return Tdm::OpenSQL(QStringLiteral("select sum(%1) from %2 where fd_comcode=? and fd_date='2012' and fd_code in ('%3')")
                                        .arg(QString::fromUtf8(period.column), QString::fromUtf8(Table), Codes.join("','")),
                                    {FixtureCode})
                    .asFloat(0, 0);
            };
            const double income = sum("db_lir", {"425001"});
            const double invested = sum("db_zich", {"111002", "121100", "117001"});
            ASSERT_GT(income, 0);
            ASSERT_GT(invested, 0);
            const double operating =
                sum("db_zich", {"100100"}) - sum("db_zich", {"133001", "116001", "146003", "132001"}) - invested;
            const QString page = ReportPageTexts().join(u'\n');
            if (kind == TReportKind::Free) {
                static const QRegularExpression base(QStringLiteral("经营业务的资产为([-0-9.,]+)万元"));
                static const QRegularExpression operatingReturn(QStringLiteral("内部经营资产的盈利能力为([-0-9.,]+)%"));
                const QRegularExpressionMatch b = base.match(page), r = operatingReturn.match(page);
                ASSERT_TRUE(b.hasMatch() && r.hasMatch()) << page.toStdString();
                EXPECT_NEAR(b.captured(1).remove(u',').toDouble(), operating, 0.005);
                EXPECT_NEAR(r.captured(1).remove(u',').toDouble(), 100 * sum("db_lir", {"420100"}) / operating, 0.005);
            }
            int figures = 0;
            auto found = stated.globalMatch(page);
            while (found.hasNext()) {
                const QRegularExpressionMatch m = found.next();
                ++figures;
                EXPECT_NEAR(m.captured(2).remove(u',').toDouble(), 100 * income / invested, 0.005)
                    << m.captured(0).toStdString();
            }
            EXPECT_GE(figures, kind == TReportKind::Free ? 2 : 1) << page.toStdString();
        }
}
