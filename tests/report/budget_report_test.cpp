// The budget report of the main statements (主表预算) on the sample company's 2012 budgets: the
// order and levels of its headings in the page and document twins, its 22 pictures, and the run
// from the report panel's choices to the page, .docx (opened by LibreOffice) and .pptx.
#include "libreoffice.h"
#include "report_fixture.h"
#include "test_home.h"

#include "ooxml_probe.h"
#include "exhibits/chart_request.h"
#include "exhibits/charts/chart_host.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "platform/home_folder.h"
#include "report/budget_report.h"
#include "analysis/statement_snapshot.h"
#include "budget/budget_values.h"
#include "shell/data_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Headings and paragraphs as "H1:", "H2:", "H3:", "P:" lines; charts as "C".
class LevelWriter final : public TReportWriter {
public:
    explicit LevelWriter(bool Page) : m_page(Page) {}
    bool IsHtml() const override { return m_page; }
    void BeginDocument(const QString &, const QString &) override {}
    void AddHeading1(const QString &Text) override { Calls << "H1:" + Text; }
    void AddHeading2(const QString &Text) override { Calls << "H2:" + Text; }
    void AddHeading3(const QString &Text) override { Calls << "H3:" + Text; }
    void AddLeadText(const QString &) override {}
    void AddParagraph(const QString &Text) override { Calls << "P:" + Text; }
    void AddChart(const QImage &) override { Calls << "C"; }
    void AddTable(const QString &, const QStringList &, const dataset::DataSet &, const QString &) override {}
    void AddGroupedTable(const QString &, const QStringList &, const QStringList &, const dataset::DataSet &,
                         const QString &) override
    {
    }
    void AddGroupedKeyTable(const QString &, const QStringList &, const QStringList &, const dataset::DataSet &,
                            const QString &) override
    {
    }
    void AddChangeTable(const QString &T, const QStringList &, const QStringList &, const dataset::DataSet &D,
                        int Rows) override
    {
        Calls << "T:" + T;
        for (int r = 0; r < Rows && r < D.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < D.fieldCount(); ++c)
                cells << D.asString(r, c);
            TableRows[T] << cells.join(u'|');
        }
    }
    void AddBudgetTable(const QString &T, const QStringList &Groups, const QStringList &Sub, const dataset::DataSet &D,
                        int Rows) override
    {
        AddChangeTable(T, Groups, Sub, D, Rows);
    }
    void AddWideGroupedTable(const QString &, const QStringList &, const QStringList &, int,
                             const dataset::DataSet &) override
    {
    }
    void AddTextTable(const QString &, const QStringList &, const QList<QStringList> &) override {}
    QStringList Calls;
    QHash<QString, QStringList> TableRows; // the change tables' rows, cells joined by "|"

private:
    bool m_page;
};

class NoProgress final : public ReportProgress {
public:
    void ShowProgress(const QString &, int, int, int) override {}
    void SetProgressPosition(int) override {}
    void SetProgressHint(const QString &) override {}
    void HideProgress() override {}
};

QStringList Headings(const QStringList &Calls)
{
    QStringList out;
    for (const QString &c : Calls)
        if (c.startsWith(u'H'))
            out << c;
    return out;
}

} // namespace

class BudgetReportTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        RegisterBudgetReport();
        // The charts drawn as the program draws them.
        ConnectTableCharts();
    }
    void TearDown() override
    {
        SetChartDrawer({});
        ReportDbTest::TearDown();
    }
    ReportRequest BudgetRequest(TReportTarget Target, const QString &Kind, const QString &Analysis,
                                const QString &Compare) const
    {
        ReportRequest r = YearEndRequest(Target);
        r.Kind = TReportKind::MainBudget;
        r.PeriodKind = Kind;
        r.YearListText = Analysis;
        r.AnalysisEntry = Analysis;
        r.CompareEntries = {Compare};
        return r;
    }
    ReportOutcome Run(const ReportRequest &Request)
    {
        RecordingProgress progress;
        return RunReport(Request, progress, nullptr);
    }
    // The report written straight into a recording writer of the page or the document.
    QStringList Written(bool Page)
    {
        LevelWriter writer(Page);
        WriteInto(writer);
        return writer.Calls;
    }
    // The year report 2012 against 2011 of the context's company.
    void WriteInto(LevelWriter &Writer, const QString &Kind = QStringLiteral("年终"),
                   const QString &Analysis = QStringLiteral("2012年"), const QString &Compare = QStringLiteral("2011年"))
    {
        TAnalysisContext &ctx = analysisContext();
        ctx.FillPeriods(Kind, Analysis, {Compare});
        CacheGroupStatements({ctx.CurCorpCode}, false);
        CacheBudgetSnapshots({ctx.CurCorpCode}, false);
        NoProgress progress;
        reportRunState().ChapterNo = 1;
        TReportRun run{Writer, ctx, reportRunState(), reportOutput(), progress};
        WriteBudgetReport(run);
    }
};

TEST_P(BudgetReportTest, PageAndDocumentTwinsDifferOnlyInHeadingLevels)
{
    const QStringList page = Written(true);
    const QStringList document = Written(false);
    EXPECT_EQ(page.count("C"), 22);
    EXPECT_EQ(Headings(page),
              QStringList({"H1:一、实现利润", "H2:    1.实现利润预算完成情况分析", "H2:    2.营业利润预算完成情况分析",
                           "H2:    3.毛利及毛利率预算完成分析", "H2:    4.净利润预算完成情况分析",
                           "H2:    5.其他业务利润预算情况分析", "H1:二、收入分析", "H1:三、成本费用预算执行情况分析",
                           "H2:    1.成本费用总额", "H2:    2.营业成本", "H2:    3.营业税金及附加预算执行情况",
                           "H2:    4.销售费用", "H2:    5.管理费用", "H2:    6.财务费用", "H1:四、资产分析",
                           "H2:    1.总资产构成情况", "H2:     2.流动资产变化情况", "H2:     3.货币资金分析",
                           "H2:     4.应收账款分析", "H2:     5.其他应收款分析", "H2:     6.存货分析",
                           "H2:     7.固定资产分析", "H1:五、负债分析", "H2:    1.负债变化情况",
                           "H1:    2.流动负债结构分析", "H2:    3.应付账款分析", "H1:六、所有者权益分析"}));
    QStringList lower = Headings(page);
    for (QString &h : lower)
        h[1] = QChar(h[1].unicode() + 1);
    EXPECT_EQ(Headings(document), lower);
    // Apart from the headings the twins write the same.
    QStringList pageRest = page, documentRest = document;
    pageRest.removeIf([](const QString &c) { return c.startsWith(u'H'); });
    documentRest.removeIf([](const QString &c) { return c.startsWith(u'H'); });
    EXPECT_EQ(pageRest, documentRest);

    // The first section: sentence, chart, then the two profit tables; the liabilities chapter ends
    // with the payables sentence and no chart.
    const qsizetype first = page.indexOf("H2:    1.实现利润预算完成情况分析");
    EXPECT_TRUE(page.value(first + 1).startsWith("P:2012年华信机械有限公司实现利润为3,660.00万元"));
    EXPECT_EQ(page.mid(first + 2, 3),
              QStringList({"C", "T:实现利润预算执行情况表（一）", "T:实现利润同比变化情况表（二）"}));
    const qsizetype payables = page.indexOf("H2:    3.应付账款分析");
    EXPECT_TRUE(page.value(payables + 1).startsWith("P:2012年华信机械有限公司应付账款为2,100.00万元"));
    EXPECT_EQ(page.value(payables + 2), "H1:六、所有者权益分析");
    EXPECT_FALSE(page.join('|').contains("至本期累计完成")); // a year report has no running totals
}

// The 22 chart places each hold their chart: those of 其他业务利润 (tu5) and 其他应收款 (tu17) too,
// which the sample has no row of in any year under totals made up without them (0, not missing); and
// no sentence says an item has no data.
TEST_P(BudgetReportTest, YearReportOnThePageSavesItsPicturesInTheirPlaces)
{
    reportOutput().ChartFileNo = 40; // whatever came before, the report's pictures start at 1
    const ReportOutcome outcome = Run(BudgetRequest(TReportTarget::Html, "年终", "2012年", "2011年"));
    ASSERT_EQ(outcome.Status, ReportStatus::Finished) << (outcome.Message ? outcome.Message->Text.toStdString() : "");
    const QDir html(reportOutput().HtmlWriter->PictureFolder());
    for (int k = 1; k <= 22; ++k)
        EXPECT_TRUE(html.exists(QStringLiteral("tu%1.bmp").arg(k))) << k;
    EXPECT_FALSE(html.exists("tu23.bmp"));
    const QStringList lines = ReportPageTexts();
    EXPECT_TRUE(lines.contains("一、实现利润"));
    EXPECT_TRUE(lines.contains("六、所有者权益分析"));
    EXPECT_TRUE(lines.contains("成本费用预算执行情况表"));
    // Nothing the sample's statements hold is said to have no data.
    for (const QString &line : lines)
        EXPECT_FALSE(line.endsWith(QStringLiteral("没有数据。"))) << line.toStdString();
    EXPECT_TRUE(lines.contains("2012年华信机械有限公司其他应收款为0.00万元，没有预算数据，和年初数相等。"));
    // With the display unit 元 every amount carries it.
    ReportRequest yuan = BudgetRequest(TReportTarget::Html, "年终", "2012年", "2011年");
    yuan.MoneyUnit = QStringLiteral("元");
    ASSERT_EQ(Run(yuan).Status, ReportStatus::Finished);
    EXPECT_TRUE(ReportPageTexts().contains("2012年华信机械有限公司应付账款为21,000,000.00元，比年初增加1,500,000.00元，增加7.69%。"));
}

TEST_P(BudgetReportTest, MonthReportTellsTheRunningTotalsOnALineOfTheirOwn)
{
    const ReportOutcome outcome = Run(BudgetRequest(TReportTarget::Html, "月份", "2012年05月", "2012年04月"));
    ASSERT_EQ(outcome.Status, ReportStatus::Finished);
    const QStringList lines = ReportPageTexts();
    const QString cost = lines.value(lines.indexOf("2.营业成本") + 1);
    EXPECT_TRUE(cost.startsWith("2012年05月华信机械有限公司营业成本为1,234.85万元,完成年度预算的7.48%")) << cost.toStdString();
    // The running-total sentence of the month: actual 5,351.01 against the running budget 5,416.67.
    EXPECT_TRUE(cost.contains("。    至本期累计完成营业成本5,351.01万元,完成年度预算的32.43%，较当期预算减少65.66万元"))
        << cost.toStdString();
    // On the page the two sentences are two lines of one paragraph.
    bool lineBreak = false;
    for (const QString &row : reportOutput().HtmlWriter->BodyLines())
        lineBreak = lineBreak || (row.contains(QStringLiteral("营业成本为1,234.85万元"))
                                  && row.contains(QStringLiteral("。<br>    至本期累计完成营业成本")));
    EXPECT_TRUE(lineBreak);
    EXPECT_TRUE(QDir(reportOutput().HtmlWriter->PictureFolder()).exists("tu22.bmp"));
}

// Without balance-sheet budgets the balance items say so and draw no chart against a budget of
// nothing; without any budget of the year the report is refused with a warning and writes nothing.
TEST_P(BudgetReportTest, MissingBudgetsAreSaidNotComparedWithNothing)
{
    Tdm::ExecSQL("delete from db_zichy where fd_comcode = ?", {FixtureCode});
    const QStringList page = Written(true);
    const qsizetype cash = page.indexOf("H2:     3.货币资金分析");
    ASSERT_GE(cash, 0);
    const QString text = page.value(cash + 1);
    EXPECT_TRUE(text.startsWith("P:2012年华信机械有限公司货币资金为") && text.contains("，没有预算数据，比年初"))
        << text.toStdString();
    EXPECT_FALSE(page.join('|').contains("比预算增加")) << "no comparison with a budget of nothing";
    for (const char *item : {"H2:     3.货币资金分析", "H2:     4.应收账款分析", "H2:     5.其他应收款分析", "H2:     6.存货分析",
                             "H2:     7.固定资产分析"})
        EXPECT_NE(page.value(page.indexOf(QString::fromUtf8(item)) + 2), "C") << item;
    EXPECT_EQ(page.count("C"), 17);

    Tdm::ExecSQL("delete from db_liry where fd_comcode = ?", {FixtureCode});
    Tdm::ExecSQL("delete from db_xianjy where fd_comcode = ?", {FixtureCode});
    for (const TReportTarget target : {TReportTarget::Html, TReportTarget::Ppt}) {
        const ReportOutcome refused = Run(BudgetRequest(target, "年终", "2012年", "2011年"));
        EXPECT_EQ(refused.Status, ReportStatus::Stopped);
        ASSERT_TRUE(refused.Message.has_value());
        EXPECT_EQ(refused.Message->Text, "“华信机械有限公司”2012年没有预算数据，无法生成预算分析报告。请先写入预算报表。");
        EXPECT_EQ(refused.Message->Icon, platform::MsgIcon::Warning);
        EXPECT_TRUE(refused.SavedFiles.isEmpty());
    }
}

// A budget that is not there is no budget of 0: its cell, the difference and the rate read N/A, as
// in every other table, where the actual figure would read as an overrun. The sample budgets months and years but
// no quarter or half, and no financial expenses (414593) at all, so neither has 成本费用总额, their
// sum.
TEST_P(BudgetReportTest, AnAbsentBudgetIsNoZeroInTheTables)
{
    FillSubPeriodsOf2012();
    const struct {
        const char *kind, *analysis, *compare;
        bool budgeted;
    } periods[] = {
        {"季度", "2012年02季度", "2012年01季度", false},
        {"中期", "2012年下半年", "2012年上半年", false},
        {"月份", "2012年05月", "2012年04月", true},
    };
    const auto number = [](QString Text) { return Text.remove(u',').toDouble(); };
    for (const auto &p : periods) {
        SCOPED_TRACE(p.analysis);
        LevelWriter writer(true);
        WriteInto(writer, QString::fromUtf8(p.kind), QString::fromUtf8(p.analysis), QString::fromUtf8(p.compare));
        // Name | actual | budget | difference | rate, the cost rows with their unit after the name.
        QList<QStringList> rows;
        for (const QString &row : writer.TableRows.value("实现利润预算执行情况表（一）"))
            rows << row.split(u'|');
        for (const QString &row : writer.TableRows.value("成本费用预算执行情况表"))
            rows << row.split(u'|').mid(0, 1) + row.split(u'|').mid(2);
        ASSERT_EQ(rows.size(), 10);
        for (const QStringList &cells : rows) {
            const bool budgeted =
                p.budgeted && cells[0] != u"财务费用" && cells[0] != u"其他业务利润" && cells[0] != u"成本费用总额";
            if (budgeted) {
                EXPECT_NE(cells[2], "N/A") << cells[0].toStdString();
                EXPECT_NEAR(number(cells[3]), number(cells[1]) - number(cells[2]), 0.011) << cells[0].toStdString();
            } else {
                EXPECT_EQ(cells.mid(2, 3), (QStringList{"N/A", "N/A", "N/A"})) << cells.join(u'|').toStdString();
            }
        }
    }
}

// A period without data gives no report: the message names it and nothing is written or saved. A
// comparison with a period without data (the sample has no quarter of 2011) says so instead of
// telling the whole figure as a change.
TEST_P(BudgetReportTest, APeriodWithoutDataIsSaidAndNothingIsWritten)
{
    const QString files = platform::homePath(QStringLiteral("Files"));
    for (const TReportTarget target : {TReportTarget::Html, TReportTarget::Word, TReportTarget::Ppt}) {
        const ReportOutcome refused = Run(BudgetRequest(target, "季度", "2012年01季度", "2011年01季度"));
        EXPECT_EQ(refused.Status, ReportStatus::Stopped);
        ASSERT_TRUE(refused.Message.has_value());
        EXPECT_EQ(refused.Message->Text, "2012年01季度资产数据为空，请先输入数据！");
        EXPECT_EQ(refused.Message->Caption, "提示窗");
        EXPECT_TRUE(refused.SavedFiles.isEmpty());
        EXPECT_TRUE(refused.PagePath.isEmpty());
    }
    EXPECT_TRUE(QDir(files).entryList({"*.docx", "*.pptx"}, QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(platform::homePath(QStringLiteral("html/report.html"))));

    // A quarter with its balance sheet but no income statement is not enough either.
    FillSubPeriodsOf2012();
    Tdm::ExecSQL("update db_lir set fd_quarter1 = null where fd_date = '2012'");
    const ReportOutcome noIncome = Run(BudgetRequest(TReportTarget::Word, "季度", "2012年01季度", "2011年01季度"));
    EXPECT_EQ(noIncome.Status, ReportStatus::Stopped);
    EXPECT_EQ(noIncome.Message ? noIncome.Message->Text : QString(), "2012年01季度利润表数据为空，请先输入数据！");
    EXPECT_TRUE(noIncome.SavedFiles.isEmpty());

    FillSubPeriodsOf2012();
    const ReportOutcome written = Run(BudgetRequest(TReportTarget::Html, "季度", "2012年01季度", "2011年01季度"));
    ASSERT_EQ(written.Status, ReportStatus::Finished) << (written.Message ? written.Message->Text.toStdString() : "");
    const QStringList lines = ReportPageTexts();
    const QString profit = lines.value(lines.indexOf("1.实现利润预算完成情况分析") + 1);
    EXPECT_TRUE(profit.startsWith("2012年01季度华信机械有限公司实现利润为")) << profit.toStdString();
    EXPECT_TRUE(profit.endsWith("，上年同期没有数据。")) << profit.toStdString();
    for (const char *change : {"同比增加", "同比减少", "同比下降", "和上年同期相等"})
        EXPECT_FALSE(lines.join('\n').contains(QString::fromUtf8(change))) << change;
    EXPECT_TRUE(lines.contains("上年同期（2011年01季度）没有数据，不编制实现利润同比变化情况表（二）。"));
    EXPECT_TRUE(lines.contains("上年同期（2011年01季度）没有数据，不编制成本费用与上年同期对比表。"));
    EXPECT_FALSE(lines.contains("实现利润同比变化情况表（二）"));
    // The opening balance (2011 year end) is there: the balance items are compared with it.
    EXPECT_TRUE(lines.join('\n').contains("比年初"));
}

// A company in the new statement format (no fixed-asset total 130100, no gross value or
// depreciation, no 其他业务利润 412001): 其它 is every asset but the current ones and the fixed
// assets, the rows add up to the total, and the report tells only what the format has: no
// sentence, section, chart or table row of an item it lacks. The old format keeps its items.
TEST_P(BudgetReportTest, TheNewStatementFormatIsReadWithItsOwnItems)
{
    LoadFixtureFolder(TestFixturesDir() + QStringLiteral("/new_format_company"));
    for (const char *code : {"100100", "110100", "131903"})
        Tdm::ExecSQL("insert into db_zichy (fd_comcode, fd_date, fd_code, fd_name, fd_flag, fd_year) "
                     "values ('200001', '2012', ?, '', '1', 1000)",
                     {QString::fromLatin1(code)});
    Tdm::ExecSQL("insert into db_liry (fd_comcode, fd_date, fd_code, fd_name, fd_flag, fd_year) "
                 "values ('200001', '2012', '401003', '营业收入', '1', 10000)");
    TAnalysisContext &ctx = analysisContext();
    ctx.CurCorpCode = QStringLiteral("200001");
    ctx.CurCorpName = QStringLiteral("新格式示例有限公司");
    LevelWriter writer(true);
    WriteInto(writer);
    // 2012 against 2011: current 4,020 / 3,600, fixed 2,700 / 2,500, total 7,570 / 7,000.
    EXPECT_EQ(writer.TableRows.value("资产增减变化情况表"),
              (QStringList{"流动资产|4,020.00|3,600.00|420.00|11.67%", "固定资产|2,700.00|2,500.00|200.00|8.00%",
                           "其它|850.00|900.00|-50.00|-5.56%", "总资产|7,570.00|7,000.00|570.00|8.14%"}));
    const QStringList &calls = writer.Calls;
    EXPECT_EQ(calls.value(calls.indexOf("H2:     7.固定资产分析") + 1),
              "P:2012年新格式示例有限公司固定资产净值为2,700.00万元，比年初增加200.00万元，增加8.00%。");
    EXPECT_FALSE(calls.join(u'\n').contains("其他业务利润")) << calls.join(u'\n').toStdString();
    // Every other section keeps its chart.
    EXPECT_EQ(calls.count("C"), 21);
    for (const QString &row : writer.TableRows.value("实现利润预算执行情况表（一）"))
        EXPECT_FALSE(row.startsWith("其他业务利润")) << row.toStdString();
    EXPECT_EQ(writer.TableRows.value("实现利润预算执行情况表（一）").size(), 3);

    ctx.CurCorpCode = FixtureCode;
    ctx.CurCorpName = FixtureName;
    LevelWriter sample(true);
    WriteInto(sample);
    const QString fixed = sample.Calls.value(sample.Calls.indexOf("H2:     7.固定资产分析") + 1);
    EXPECT_TRUE(fixed.startsWith("P:2012年华信机械有限公司固定资产原值")) << fixed.toStdString();
    EXPECT_TRUE(fixed.contains("。累计折旧")) << fixed.toStdString();
    EXPECT_TRUE(sample.Calls.contains("H2:    5.其他业务利润预算情况分析"));
    EXPECT_EQ(sample.TableRows.value("实现利润预算执行情况表（一）").size(), 4);
}

TEST_P(BudgetReportTest, DocumentAndSlidesWriteHeadingsOneLevelLower)
{
    const ReportOutcome word = Run(BudgetRequest(TReportTarget::Word, "月份", "2012年05月", "2012年04月"));
    ASSERT_EQ(word.SavedFiles.size(), 1);
    const DocxProbe doc = ReadDocxFile(word.SavedFiles[0]);
    QHash<QString, QString> styles;
    int pictures = 0;
    int tables = 0;
    QString costParagraph;
    QStringList paragraphs;
    for (const ProbeBlock &b : doc.body) {
        if (b.isTable) {
            ++tables;
            continue;
        }
        paragraphs << b.paragraph.text().trimmed();
        styles.insert(b.paragraph.text().trimmed(), b.paragraph.style);
        pictures += b.paragraph.hasDrawing() ? 1 : 0;
        if (b.paragraph.text().contains("营业成本为1,234.85万元"))
            costParagraph = b.paragraph.text();
    }
    EXPECT_EQ(styles.value("一、实现利润"), "Heading2");
    EXPECT_EQ(styles.value("1.实现利润预算完成情况分析"), "Heading3");
    EXPECT_EQ(styles.value("2.流动负债结构分析"), "Heading2");
    EXPECT_EQ(styles.value("六、所有者权益分析"), "Heading2");
    EXPECT_EQ(pictures, 22); // 其他业务利润 and 其他应收款 too, 0 by the statements' own figures
    // No month of 2011: the two tables against the same period of last year are said, not written.
    EXPECT_EQ(tables, 6);
    EXPECT_TRUE(paragraphs.contains("上年同期（2011年05月）没有数据，不编制实现利润同比变化情况表（二）。"));
    EXPECT_TRUE(paragraphs.contains("上年同期（2011年05月）没有数据，不编制成本费用与上年同期对比表。"));
    // The running-total sentence on a line of its own within the paragraph.
    EXPECT_TRUE(costParagraph.contains("。\n    至本期累计完成营业成本")) << costParagraph.toStdString();

    const ReportOutcome slides = Run(BudgetRequest(TReportTarget::Ppt, "年终", "2012年", "2011年"));
    ASSERT_EQ(slides.SavedFiles.size(), 1);
    const PptxProbe deck = ReadPptxFile(slides.SavedFiles[0]);
    QStringList titles;
    int slidePictures = 0;
    for (const ProbeSlide &s : deck.slides) {
        titles << s.title.join(' ');
        slidePictures += s.pictures;
    }
    const QString all = titles.join('|');
    EXPECT_TRUE(all.contains("一、实现利润")) << all.toStdString();
    EXPECT_TRUE(all.contains("2.流动负债结构分析"));
    EXPECT_EQ(slidePictures, 22);
}

TEST_P(BudgetReportTest, WordReportOfTheSampleOpensInLibreOffice)
{
    if (GetParam() != appserver::Engine::SQLite)
        GTEST_SKIP() << "one engine converts the sample";
    const ReportOutcome word = Run(BudgetRequest(TReportTarget::Word, "年终", "2012年", "2011年"));
    ASSERT_EQ(word.SavedFiles.size(), 1);
    // Left for a person to read.
    const QString samples = TestSamplesDir() + QStringLiteral("/budget");
    QDir(samples).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(samples));
    const QString docx = samples + QStringLiteral("/budget-report.docx");
    ASSERT_TRUE(QFile::copy(word.SavedFiles[0], docx));

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (soffice.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "needs soffice and pdftotext";
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const OfficeConversion office = ConvertInLibreOffice(soffice, {docx}, QStringLiteral("pdf"), work.path());
    ASSERT_TRUE(office.Finished) << office.Log.toStdString();
    const QString pdf = work.filePath("budget-report.pdf");
    ASSERT_TRUE(QFile::exists(pdf)) << office.Log.toStdString();
    QProcess text;
    text.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    QString read = QString::fromUtf8(text.readAllStandardOutput());
    read.remove(u'\n');
    read.remove(u' ');
    for (const char *expected : {"一、实现利润", "成本费用预算执行情况表", "流动负债结构分析", "六、所有者权益分析"})
        EXPECT_TRUE(read.contains(QString::fromUtf8(expected))) << expected;
}

namespace {

// The body rows of the page's tables (the two header rows of each left out), cells joined by "|".
QStringList PageTableRows()
{
    static const QRegularExpression row(QStringLiteral("<tr[^>]*>(.*?)</tr>"));
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"));
    QStringList out;
    for (const QString &line : reportOutput().HtmlWriter->BodyLines()) {
        if (!line.contains(QStringLiteral("<table  border")))
            continue;
        int r = 0;
        for (auto rows = row.globalMatch(line); rows.hasNext(); ++r) {
            const QString cells = rows.next().captured(1);
            QStringList texts;
            for (auto c = cell.globalMatch(cells); c.hasNext();)
                texts << c.next().captured(1);
            if (r >= 2)
                out << texts.join(u'|');
        }
    }
    return out;
}

QStringList DocumentTableRows(const QString &Path)
{
    QStringList out;
    for (const ProbeTable &t : ReadDocxFile(Path).tables())
        for (qsizetype r = 2; r < t.rows.size(); ++r) {
            QStringList texts;
            for (const ProbeCell &c : t.rows[r])
                texts << c.text();
            out << texts.join(u'|');
        }
    return out;
}

QStringList SlideTableRows(const QString &Path)
{
    QStringList out;
    for (const ProbeSlide &s : ReadPptxFile(Path).slides)
        for (qsizetype r = 2; r < s.table.size(); ++r) {
            QStringList texts;
            for (const ProbeSlideCell &c : s.table[r])
                texts << c.text;
            out << texts.join(u'|');
        }
    return out;
}

} // namespace

// The page leaves out a row without any figure (其他业务利润, 0 by the sample's own figures, reads
// "0.00" and N/A against its budget and last year): the document and the slides hold the page's
// rows, no more.
TEST_P(BudgetReportTest, TheDocumentAndSlidesHoldThePagesTableRows)
{
    for (const auto &[kind, analysis, compare] :
         {std::tuple{"年终", "2012年", "2011年"}, std::tuple{"月份", "2012年05月", "2012年04月"}}) {
        SCOPED_TRACE(analysis);
        ASSERT_EQ(Run(BudgetRequest(TReportTarget::Html, kind, analysis, compare)).Status, ReportStatus::Finished);
        const QStringList page = PageTableRows();
        const ReportOutcome word = Run(BudgetRequest(TReportTarget::Word, kind, analysis, compare));
        const ReportOutcome slides = Run(BudgetRequest(TReportTarget::Ppt, kind, analysis, compare));
        ASSERT_EQ(word.SavedFiles.size(), 1);
        ASSERT_EQ(slides.SavedFiles.size(), 1);
        EXPECT_TRUE(page.join('\n').contains("\n成本费用总额|万元|")) << page.join('\n').toStdString();
        EXPECT_FALSE(page.join('\n').contains("其他业务利润"));
        EXPECT_EQ(DocumentTableRows(word.SavedFiles[0]), page);
        EXPECT_EQ(SlideTableRows(slides.SavedFiles[0]), page);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, BudgetReportTest, ::testing::ValuesIn(testEngines()), EngineParamName());
