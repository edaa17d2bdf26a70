// The indicator report of the fixture company, every table switched on: the module tables in
// order and by the user's content rights, the state-capital and listed-company variants on the
// page, in the document and on slides, the month that the listed-company tables do not know, and
// a report without any table.
#include "report_fixture.h"

#include "chapter_probes.h"
#include "ooxml_probe.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "exhibits/tables_cash.h"
#include "report/indicator_report.h"
#include "report/missing_figures.h"
#include "shell/current_user.h"
#include "shell/data_module.h"

#include <QFileInfo>

namespace {

QStringList KindsAndTexts(const QList<WriterCall> &Calls)
{
    QStringList out;
    for (const WriterCall &call : Calls)
        out << call.Kind + u':' + call.Text;
    return out;
}

QString TableText(const ProbeTable &Table)
{
    QStringList cells;
    for (const QList<ProbeCell> &row : Table.rows)
        for (const ProbeCell &cell : row)
            cells << cell.text();
    return cells.join(' ');
}

// The text of every slide table of the presentation.
QString SlideTablesText(const QString &Path)
{
    QStringList cells;
    for (const ProbeSlide &slide : ReadPptxFile(Path).slides)
        for (const QList<ProbeSlideCell> &row : slide.table)
            for (const ProbeSlideCell &cell : row)
                cells << cell.text;
    return cells.join(' ');
}

} // namespace

class IndicatorReportTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        ConnectTableCharts();
        RegisterIndicatorReport();
        Tdm::ExecSQL("update db_shitu set fd_zhibiao = 'A'");
        Tdm::ExecSQL("update db_zhibiao set fd_zhibiao = 'A'");
        for (int r = 1; r <= 12; ++r)
            CurUser().Rights[size_t(r)] = true;
    }

    // 指标输出 in the variant Mode: no report kind, no module, the indicator state on.
    ReportOutcome Run(int Mode, ReportRequest Request)
    {
        Request.Kind = TReportKind::None;
        Request.IndicatorReportState = true;
        reportRunState().IndicatorReportMode = Mode;
        RecordingProgress progress;
        return RunReport(Request, progress, nullptr);
    }
    ReportOutcome Run(int Mode, TReportTarget Target = TReportTarget::Html) { return Run(Mode, YearEndRequest(Target)); }

    // The run through the recording writer.
    ReportOutcome Record(int Mode)
    {
        m_writer.Calls.clear();
        reportParts().IndicatorReport = [this](TReportRun &Run) {
            TReportRun recorded = RecordedRun(Run, m_writer);
            TActiveWriterScope active(m_writer);
            WriteIndicatorReport(recorded);
            Run.Notice = recorded.Notice;
        };
        return Run(Mode);
    }

    CallRecordingWriter m_writer;
};

const QStringList ModuleTables{
    "Table:实现利润增减变化表",
    "Table:成本构成表(占成本费用总额的比例)",
    "Table:成本构成变化情况表(占营业收入的比例)",
    "Table:资产构成表",
    "Table:资产构成各项增量表 单位(万元)",
    "Table:流动资产构成表",
    "Table:流动资产构成各项增量表 单位(万元)",
    "Table:主要资产项目变化情况表",
    "Table:负债及权益构成表",
    "Table:负债变化情况表",
    "Table:流动负债各项增量表 (万元)",
    "Table:所有者权益变化表",
    "Table:偿债能力指标表",
    "Table:盈利能力指标表(%)",
    "Table:营运能力指标表 单位(天)",
    "Table:资产周转速度表 单位(天)",
    "Table:营运资本增减变化表",
    "Table:经营性资产增减变化表",
    "Table:经营性负债增减变化表",
    "Table:经营风险指标表",
    "Table:现金流入结构表",
    "Table:现金流出结构表",
    "P:", // the largest cash items keep silent in this report
    "Table:现金流入流出对比表",
    "Table:现金流量净额变化表",
    "Table:现金偿债能力指标",
    // 折旧影响系数 reads the reconciliation the sample never filed, in every year, and so does
    // 净收益营运指数 of 现金管理效率指标: it is said once, of every year.
    "P:" + ReconciliationNeverFiledLine("2012年、2011年、2010年"),
    "Table:现金盈利能力指标",
    "Table:现金管理效率指标",
};

TEST_P(IndicatorReportTest, ModuleTablesInOrderByContentRight)
{
    ASSERT_EQ(Record(100).Status, ReportStatus::Finished);
    EXPECT_EQ(KindsAndTexts(m_writer.Calls), ModuleTables);

    // Without the right of 资产结构 (3) its five tables are absent, the rest stays.
    CurUser().Rights[3] = false;
    ASSERT_EQ(Record(100).Status, ReportStatus::Finished);
    QStringList expected = ModuleTables;
    expected.remove(3, 5);
    EXPECT_EQ(KindsAndTexts(m_writer.Calls), expected);

    // Without any right nothing is written, and the window says so.
    CurUser().Rights = {};
    const ReportOutcome none = Record(100);
    ASSERT_EQ(none.Status, ReportStatus::Finished);
    EXPECT_TRUE(KindsAndTexts(m_writer.Calls).filter("Table:").isEmpty());
    ASSERT_TRUE(none.Message);
    EXPECT_EQ(none.Message->Text, "没有可输出的指标表。");
}

TEST_P(IndicatorReportTest, StateCapitalThenModuleTablesOnEveryWriter)
{
    // 国资委分析: the assessment table alone, on the page, in the document and on a slide.
    ASSERT_EQ(Run(1).Status, ReportStatus::Finished);
    const QString page = reportOutput().HtmlWriter->BodyLines().join('\n');
    EXPECT_TRUE(page.contains("国有资本保值增值率"));
    EXPECT_FALSE(page.contains("实现利润增减变化表"));
    EXPECT_TRUE(reportOutput().HtmlWriter->TocLines().join(' ').contains(FixtureName + "2012年财务分析报告"));

    const ReportOutcome word = Run(1, TReportTarget::Word);
    ASSERT_EQ(word.SavedFiles.size(), 1);
    const DocxProbe doc = ReadDocxFile(word.SavedFiles[0]);
    EXPECT_TRUE(MalformedParts(doc.parts).isEmpty());
    ASSERT_EQ(doc.tables().size(), 1);
    EXPECT_EQ(doc.tables()[0].textAt(1, 1), "考核指标");
    EXPECT_NE(doc.find("------指标报告"), nullptr) << "the kind text under the title";
    EXPECT_EQ(doc.find("前言"), nullptr);

    const ReportOutcome slides = Run(1, TReportTarget::Ppt);
    ASSERT_EQ(slides.SavedFiles.size(), 1);
    EXPECT_TRUE(MalformedParts(ReadPptxFile(slides.SavedFiles[0]).parts).isEmpty());
    EXPECT_TRUE(SlideTablesText(slides.SavedFiles[0]).contains("国有资本保值增值率"));

    // 指标表 afterwards: the module tables again, not the assessment.
    ASSERT_EQ(Run(100).Status, ReportStatus::Finished);
    const QString modules = reportOutput().HtmlWriter->BodyLines().join('\n');
    EXPECT_FALSE(modules.contains("国有资本保值增值率"));
    for (const QString &table : ModuleTables.filter("Table:"))
        EXPECT_TRUE(modules.contains(table.mid(6).toHtmlEscaped())) << table.toStdString();

    // Left for a person: the module tables on the page, in the document and on slides.
    if (GetParam() != appserver::Engine::SQLite)
        return;
    const ReportOutcome document = Run(100, TReportTarget::Word);
    const ReportOutcome presentation = Run(100, TReportTarget::Ppt);
    ASSERT_EQ(document.SavedFiles.size(), 1);
    ASSERT_EQ(presentation.SavedFiles.size(), 1);
    EXPECT_GE(ReadDocxFile(document.SavedFiles[0]).tables().size(), 25);
    Run(100);
    LeaveReportSamples(QStringLiteral("指标报告"), {document.SavedFiles[0], presentation.SavedFiles[0]});
}

TEST_P(IndicatorReportTest, ListedCompanyTablesByPeriodKind)
{
    FillSubPeriodsOf2012();
    struct Case {
        const char *Kind, *Analysis, *Compare;
        const char *Row; // a row name only that table has
    };
    for (const Case &c : {Case{"年终", "2012年", "2011年", "主要会计数据"},
                          Case{"中期", "2012年下半年", "2012年上半年", "流动资产（元）"},
                          Case{"季度", "2012年04季度", "2012年03季度", "每股净资产（元）"}}) {
        SCOPED_TRACE(c.Kind);
        ReportRequest request = YearEndRequest();
        request.PeriodKind = QString::fromUtf8(c.Kind);
        request.AnalysisEntry = QString::fromUtf8(c.Analysis);
        request.CompareEntries = {QString::fromUtf8(c.Compare)};
        ASSERT_EQ(Run(0, request).Status, ReportStatus::Finished);
        EXPECT_TRUE(reportOutput().HtmlWriter->BodyLines().join('\n').contains(QString::fromUtf8(c.Row)));

        request.Target = TReportTarget::Word;
        const ReportOutcome word = Run(0, request);
        ASSERT_EQ(word.SavedFiles.size(), 1);
        const DocxProbe doc = ReadDocxFile(word.SavedFiles[0]);
        ASSERT_EQ(doc.tables().size(), 1);
        EXPECT_TRUE(TableText(doc.tables()[0]).contains(QString::fromUtf8(c.Row)));

        request.Target = TReportTarget::Ppt;
        const ReportOutcome slides = Run(0, request);
        ASSERT_EQ(slides.SavedFiles.size(), 1);
        const QString slideTables = SlideTablesText(slides.SavedFiles[0]);
        EXPECT_TRUE(slideTables.contains(QString::fromUtf8(c.Row))) << slideTables.toStdString();
    }

    // A month: said before anything is written; nothing saved.
    ReportRequest month = YearEndRequest(TReportTarget::Word);
    month.PeriodKind = QStringLiteral("月份");
    month.AnalysisEntry = QStringLiteral("2012年05月");
    month.CompareEntries = {QStringLiteral("2012年04月")};
    const int logged = LogRows(QStringLiteral("生成报告:") + FixtureName);
    const ReportOutcome outcome = Run(0, month);
    EXPECT_EQ(outcome.Status, ReportStatus::Stopped);
    ASSERT_TRUE(outcome.Message);
    EXPECT_EQ(outcome.Message->Text, "上市企业分析不支持月报。");
    EXPECT_TRUE(outcome.SavedFiles.isEmpty());
    EXPECT_EQ(LogRows(QStringLiteral("生成报告:") + FixtureName), logged);
}

// 国资委分析 and 上市企业分析 of the fixture company, which has no supplementary figure entered: none
// of them, nor a rate or sum over them, reads 0.00 on the page, in the document or on a slide, and
// a line says what to enter; a figure entered as 0 reads 0.00.
TEST_P(IndicatorReportTest, SupplementaryFiguresNeverEnteredReadNAOnEveryWriter)
{
    const auto pageHas = [](const QString &Text) {
        const QString page = ReportPageTexts().join(u'|');
        EXPECT_TRUE(page.contains(Text)) << page.toStdString();
    };
    ASSERT_EQ(Run(1).Status, ReportStatus::Finished);
    pageHas(QStringLiteral("扣除客观因素后的期末国有资本N/AN/AN/A"));
    pageHas(QStringLiteral("不良资产比率N/AN/AN/A不良资产N/AN/AN/A"));
    pageHas(QStringLiteral("有问题资产预计损失额N/AN/AN/A"));
    pageHas(QStringLiteral("|补充数据中没有2012年扣除客观因素后的国有资本、2012年有问题资产预计损失额、"));
    ASSERT_EQ(Run(0).Status, ReportStatus::Finished);
    pageHas(QStringLiteral("调整后的每股净资产（元）N/AN/AN/AN/A"));
    pageHas(QStringLiteral("|补充数据中没有2012年当期股票总数、"));

    const ReportOutcome word = Run(1, TReportTarget::Word);
    ASSERT_EQ(word.SavedFiles.size(), 1);
    const DocxProbe doc = ReadDocxFile(word.SavedFiles[0]);
    ASSERT_EQ(doc.tables().size(), 1);
    EXPECT_EQ(doc.tables()[0].textAt(3, 1), "扣除客观因素后的期末国有资本");
    EXPECT_EQ(doc.tables()[0].textAt(3, 2), "N/A");
    EXPECT_NE(doc.find("补充数据中没有2012年扣除客观因素后的国有资本"), nullptr);
    const ReportOutcome slides = Run(1, TReportTarget::Ppt);
    ASSERT_EQ(slides.SavedFiles.size(), 1);
    EXPECT_TRUE(SlideTablesText(slides.SavedFiles[0]).contains("扣除客观因素后的期末国有资本 N/A N/A N/A"));

    // Entered through 数据输入 as 0 for 2012: a figure.
    for (const char *code : {"390007", "390008", "390005", "390006"})
        Tdm::ExecSQL(QStringLiteral("insert into db_zich (fd_code, fd_name, fd_date, fd_comcode, fd_flag, fd_year) "
                                    "values (?, ?, '2012', ?, 'A', 0)"),
                     {QString::fromLatin1(code), QString::fromLatin1(code), FixtureCode});
    ASSERT_EQ(Run(1).Status, ReportStatus::Finished);
    pageHas(QStringLiteral("扣除客观因素后的期末国有资本0.00N/AN/A"));
    pageHas(QStringLiteral("有问题资产预计损失额0.00N/AN/A"));
    pageHas(QStringLiteral("|补充数据中没有2011年扣除客观因素后的国有资本、"));
}

// A company without any cash-flow statement: a table none of whose cells holds a figure is left out,
// the line saying what is missing said once for each year; one with a figure among its cells (现金流动
// 负债比, of the balance sheet) keeps its rows, N/A beside it.
TEST_P(IndicatorReportTest, ATableWithoutAnyFigureIsLeftOutWithItsLine)
{
    Tdm::ExecSQL("delete from db_xianj where fd_comcode = ?", {FixtureCode});
    Tdm::ExecSQL("delete from db_xianjc where fd_comcode = ?", {FixtureCode});
    ASSERT_EQ(Record(100).Status, ReportStatus::Finished);
    const QStringList calls = KindsAndTexts(m_writer.Calls);
    for (const char *gone : {"Table:现金流入结构表", "Table:现金流量净额变化表", "Table:现金盈利能力指标", "Table:现金管理效率指标"})
        EXPECT_FALSE(calls.contains(QString::fromUtf8(gone))) << gone << '\n' << calls.join('\n').toStdString();
    ASSERT_TRUE(calls.contains("Table:现金偿债能力指标")) << calls.join('\n').toStdString();
    for (const char *year : {"2012", "2011", "2010"})
        EXPECT_EQ(calls.count(QStringLiteral("P:%1年现金流量表没有数据。").arg(QLatin1String(year))), 1)
            << year << '\n' << calls.join('\n').toStdString();

    // A part whose table is left out so says what it lacks itself; one whose table is written says it
    // after the table.
    reportParts().IndicatorReport = [this](TReportRun &Run) {
        TReportRun recorded = RecordedRun(Run, m_writer);
        TActiveWriterScope active(m_writer);
        WriteLeavingOutGaps(recorded, [](TReportRun &) { BuildCashInflowStructureTable(); });
        WriteLeavingOutGaps(recorded, [](TReportRun &) { BuildCashSolvencyTable(); });
    };
    m_writer.Calls.clear();
    ASSERT_EQ(Run(100).Status, ReportStatus::Finished);
    const QStringList parts = KindsAndTexts(m_writer.Calls);
    ASSERT_EQ(parts.mid(0, 2), QStringList({"P:2012年现金流量表没有数据。", "Table:现金偿债能力指标"}))
        << parts.join('\n').toStdString();
    for (const char *year : {"2012", "2011", "2010"})
        EXPECT_TRUE(parts.mid(2).contains(QStringLiteral("P:%1年现金流量表没有数据。").arg(QLatin1String(year))))
            << year << '\n' << parts.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, IndicatorReportTest, ::testing::ValuesIn(testEngines()), EngineParamName());
