// The period-expense chapter (15) with its member-unit parts and the custom-expense chapter (16),
// run end to end on the sample group to the page, .docx and .pptx.
#include "report_fixture.h"

#include "analysis/statement_snapshot.h"
#include "exhibits/chart_request.h"
#include "exhibits/charts/chart_host.h"
#include "ooxml_probe.h"
#include "output/report_output.h"
#include "report/conclusion_report.h"
#include "report/detail_chapters.h"
#include "report/expense_chapters.h"
#include "report/forms/report_run_form.h"
#include "output/report_models.h"
#include "shell/current_company.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "test_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>


namespace {

const QString M1 = QStringLiteral("华信数控机床有限公司");

bool AnyStartsWith(const QStringList &Lines, const QString &Start)
{
    for (const QString &line : Lines)
        if (line.startsWith(Start))
            return true;
    return false;
}

void SwitchTable(const char *Code, bool On)
{
    Tdm::ExecSQL("update db_zhibiao set fd_zhibiao = ? where fd_comcode = '100001' and fd_code = ?",
                 {On ? QVariant(QStringLiteral("A")) : QVariant(QMetaType(QMetaType::QString)), QString::fromLatin1(Code)});
}

// The sample company selected with its member companies, as the company tree leaves it.
void SelectSampleGroup()
{
    const dataset::DataSet own = Tdm::OpenSQL("select id from corp where CorpCode = '100001'");
    CurGroupCom() = std::make_unique<TGroupCom>(own.asString(0, 0), FixtureName, QStringLiteral("100001"));
    LoadGroupChildren(*CurGroupCom());
}

class ExpenseChaptersTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        RegisterDetailChapters();
        RegisterExpenseChapters(HostExpenseCharts());
        SetChartDrawer([this](const TChartRequest &Request) {
            Charts << Request.Title;
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::white);
            return picture;
        });
        SelectSampleGroup();
    }
    void TearDown() override
    {
        SetChartDrawer({});
        CurGroupCom().reset();
        ReportDbTest::TearDown();
    }
    ReportOutcome Run(TReportTarget Target)
    {
        ReportRequest r = YearEndRequest(Target);
        r.Kind = TReportKind::Free;
        m_ticked = {{"15000", "期间费用分析"}, {"15001", "销售费用"}, {"15002", "管理费用"}, {"15003", "财务费用"},
                    {"16000", "自定义费用"},   {"16001", "其他费用"}};
        RecordingProgress progress;
        return RunReport(r, progress, nullptr);
    }
    QStringList Charts;
};

TEST_P(ExpenseChaptersTest, PeriodExpensesWithTheirMemberAndDetailPartsAndTwoCustomChapters)
{
    SwitchTable("b032", false);
    ASSERT_EQ(Run(TReportTarget::Html).Status, ReportStatus::Finished);
    const TAnalysisContext &ctx = analysisContext();
    ASSERT_EQ(ctx.MemberUnits.value(0), QStringList({"100011", "100012", "100013"}));
    ASSERT_EQ(ctx.MemberUnits.value(1).value(0), M1);
    const QStringList lines = ReportPageTexts();

    // Selling expenses without table b032: the members' texts and pie, no unit or ratio table.
    const QStringList selling = Between(lines, "(一)销售费用", "(二)管理费用");
    ASSERT_GE(selling.size(), 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(AnyStartsWith(selling, "分单位销售费用增减变化情况从各单位来看:" + M1)) << selling.join('\n').toStdString();
    EXPECT_FALSE(selling.join('\n').contains("下属单位销售费用增减变化表"));
    EXPECT_FALSE(selling.join('\n').contains("占销售收入比例增减变化情况表"));
    // The detail items, ticked as the item editor makes them (no mark set here): the total's make-up,
    // then each item.
    for (const char *piece : {"1.销售费用构成分析", "（1）运输费分析", "（2）广告费分析", "（3）销售人员工资分析"})
        EXPECT_TRUE(selling.contains(QString::fromUtf8(piece))) << piece << '\n' << selling.join('\n').toStdString();
    EXPECT_TRUE(Charts.contains("分单位销售费用构成图(万元)"));

    // Administrative expenses: change paragraph, pie, both tables, then the detail items.
    const QStringList admin = Between(lines, "(二)管理费用", "(三)财务费用");
    const QString adminText = admin.join('\n');
    EXPECT_TRUE(AnyStartsWith(admin, "分单位管理费用增减变化情况从各单位来看：")) << adminText.toStdString();
    EXPECT_TRUE(adminText.contains("下属单位管理费用变化表---单位(万元)")) << adminText.toStdString();
    EXPECT_TRUE(adminText.contains("下属单位管理费用占销售收入比例增减变化情况表---单位(万元)"));
    EXPECT_TRUE(adminText.contains("1.管理费用构成分析")) << adminText.toStdString();
    EXPECT_TRUE(adminText.contains("管理费用明细项目分析"));
    EXPECT_TRUE(Charts.contains("分单位管理费用构成图"));
    EXPECT_TRUE(Charts.contains("管理费用下属项目中增长最快的三个项目变化趋势图")) << Charts.join('|').toStdString();

    // Financial expenses with table b046.
    const QStringList financial = Between(lines, "(三)财务费用", "二、自定义费用");
    EXPECT_TRUE(AnyStartsWith(financial, "分单位财务费用增减变化情况从各单位来看:")) << financial.join('\n').toStdString();
    EXPECT_TRUE(financial.contains("下属单位财务费用增减变化表(万元)")) << financial.join('\n').toStdString();
    for (const char *piece : {"1.财务费用合计构成分析", "（1）利息支出合计分析", "（3）金融机构手续费分析"})
        EXPECT_TRUE(financial.contains(QString::fromUtf8(piece))) << piece << '\n' << financial.join('\n').toStdString();

    // Chapter 16 twice, each with its own heading and the whole analysis of the user-defined items.
    for (const QStringList &custom : {Between(lines, "二、自定义费用", "三、其他费用"), Between(lines, "三、其他费用")}) {
        ASSERT_FALSE(custom.isEmpty());
        EXPECT_EQ(custom.value(1), "1.自定义费用合计分析") << custom.join('\n').toStdString();
        for (const char *item : {"（1）研发支出分析", "（2）安全生产费分析", "（3）环保支出分析"})
            EXPECT_TRUE(custom.contains(QString::fromUtf8(item))) << item;
    }
    EXPECT_FALSE(lines.contains("没有选定要分析的明细项目。"));

    // The document and the slides get the same parts; the unit table comes back with b032.
    SwitchTable("b032", true);
    const ReportOutcome word = Run(TReportTarget::Word);
    ASSERT_EQ(word.SavedFiles.size(), 1);
    const DocxProbe doc = ReadDocxFile(word.SavedFiles[0]);
    QStringList paragraphs;
    for (const ProbeParagraph &p : doc.paragraphs())
        paragraphs << p.text().trimmed();
    const QString text = paragraphs.join('\n');
    for (const char *piece : {"(一)销售费用", "分单位销售费用增减变化情况", "下属单位销售费用增减变化表(万元)",
                              "下属单位销售费用占销售收入比例增减变化情况表---单位(万元)", "分单位管理费用增减变化情况",
                              "下属单位管理费用变化表---单位(万元)", "下属单位财务费用增减变化表(万元)", "二、自定义费用",
                              "三、其他费用"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece;
    int drawings = 0;
    for (const ProbeParagraph &p : doc.paragraphs())
        drawings += p.hasDrawing() ? 1 : 0;
    EXPECT_GE(drawings, 4);
    // Every member has its row in the expense-to-revenue table, 华信精密铸造有限公司 without selling
    // expenses too.
    const int ratioTitle = doc.indexOf(QStringLiteral("下属单位销售费用占销售收入比例增减变化情况表"));
    ASSERT_GE(ratioTitle, 0);
    qsizetype ratioTable = ratioTitle + 1;
    while (ratioTable < doc.body.size() && !doc.body[ratioTable].isTable)
        ++ratioTable;
    ASSERT_LT(ratioTable, doc.body.size());
    QStringList members;
    for (const QList<ProbeCell> &row : doc.body[ratioTable].table.rows.mid(2))
        members << row.value(0).text().trimmed();
    EXPECT_EQ(QSet<QString>(members.cbegin(), members.cend()),
              (QSet<QString>{M1, QStringLiteral("华信通用机械有限公司"), QStringLiteral("华信精密铸造有限公司")}))
        << members.join('|').toStdString();

    const ReportOutcome slides = Run(TReportTarget::Ppt);
    ASSERT_EQ(slides.SavedFiles.size(), 1);
    QStringList titles;
    for (const ProbeSlide &s : ReadPptxFile(slides.SavedFiles[0]).slides)
        titles << s.title.join(' ');
    EXPECT_TRUE(titles.join('|').contains("一、期间费用分析")) << titles.join('|').toStdString();
    EXPECT_TRUE(titles.join('|').contains("三、其他费用"));
}

// The ticks of the items leave the choice to the company's item-choice rules (报告内容): with the rule
// "绝对值高临界" at 200 only the items above 200万元 are analysed; a company whose rules choose no
// item is told so.
TEST_P(ExpenseChaptersTest, TheItemChoiceRulesNarrowTheTickedItems)
{
    std::array<TRuleSetting, kSelectionRuleCount> rules;
    rules[6] = {QStringLiteral("200"), true};
    SaveSelection(QStringLiteral("100001"), rules, QStringLiteral("3"), true);
    ASSERT_EQ(Run(TReportTarget::Html).Status, ReportStatus::Finished);
    QStringList lines = ReportPageTexts();
    const QString admin = Between(lines, "(二)管理费用", "(三)财务费用").join('\n');
    // 2012: 管理人员工资 820, 折旧费 330, 办公费 150, 差旅费 100.
    EXPECT_TRUE(admin.contains("（1）管理人员工资分析")) << admin.toStdString();
    EXPECT_TRUE(admin.contains("（2）折旧费分析"));
    EXPECT_FALSE(admin.contains("办公费分析"));
    EXPECT_FALSE(admin.contains("差旅费分析"));
    const QString selling = Between(lines, "(一)销售费用", "(二)管理费用").join('\n');
    EXPECT_TRUE(selling.contains("（1）运输费分析")) << selling.toStdString(); // 300
    EXPECT_TRUE(selling.contains("（2）广告费分析"));                          // 250
    EXPECT_FALSE(selling.contains("销售人员工资分析"));                       // 170
    // 财务费用合计 280 is chosen, none of its items (215 is the largest).
    const QString financial = Between(lines, "(三)财务费用", "二、自定义费用").join('\n');
    EXPECT_TRUE(financial.contains("（1）利息支出合计分析")) << financial.toStdString();
    EXPECT_FALSE(financial.contains("汇兑损失分析"));

    rules[6] = {QStringLiteral("100000"), true};
    SaveSelection(QStringLiteral("100001"), rules, QStringLiteral("3"), true);
    ASSERT_EQ(Run(TReportTarget::Html).Status, ReportStatus::Finished);
    lines = ReportPageTexts();
    EXPECT_EQ(Between(lines, "二、自定义费用", "三、其他费用"), QStringList({"二、自定义费用", "没有选定要分析的明细项目。"}));
}

// Ticked items without a figure in either period are said to have none, not to be unchosen; a
// company whose item-choice settings 报告内容 never copied analyses to the template's depth.
TEST_P(ExpenseChaptersTest, TickedItemsWithoutFiguresAreSaidToHaveNone)
{
    Tdm::ExecSQL("delete from Db_GuanLiFY where fd_comcode = '100001'");
    Tdm::ExecSQL("delete from db_BaoGaoSheZhi where fd_comcode = '100001'");
    ASSERT_EQ(Run(TReportTarget::Html).Status, ReportStatus::Finished);
    const QStringList lines = ReportPageTexts();
    const QStringList admin = Between(lines, "(二)管理费用", "(三)财务费用");
    EXPECT_EQ(admin.last(), "选定要分析的明细项目在2012年和2011年都没有数据。") << admin.join('\n').toStdString();
    EXPECT_FALSE(admin.join('\n').contains("管理人员工资分析"));
    EXPECT_TRUE(Between(lines, "(一)销售费用", "(二)管理费用").contains("（1）运输费分析")) << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.contains("没有选定要分析的明细项目。"));
}

TEST_P(ExpenseChaptersTest, ACompanyWithoutMembersOrWhoseMembersHaveNoneOfTheItemHasNoMemberPart)
{
    // The members' administrative expenses cancel out; the others keep their parts.
    Tdm::ExecSQL("update db_lirf set fd_year = 0 where fd_comcode in ('100011', '100012', '100013') and fd_code = '414502'");
    ASSERT_EQ(Run(TReportTarget::Html).Status, ReportStatus::Finished);
    QStringList lines = ReportPageTexts();
    EXPECT_FALSE(AnyStartsWith(Between(lines, "(二)管理费用", "(三)财务费用"), "分单位"));
    EXPECT_TRUE(AnyStartsWith(Between(lines, "(三)财务费用", "二、"), "分单位财务费用增减变化情况"));

    CurGroupCom().reset();
    ASSERT_EQ(Run(TReportTarget::Html).Status, ReportStatus::Finished);
    EXPECT_TRUE(analysisContext().MemberUnits.isEmpty());
    lines = ReportPageTexts();
    EXPECT_TRUE(lines.contains("(一)销售费用")) << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.join('\n').contains("分单位"));
}

QSet<QString> SnapshotCompanies(TSnapshotKind Kind)
{
    QSet<QString> codes;
    const dataset::DataSet &rows = snapshotCache().Data(Kind);
    for (int r = 0; r < rows.rowCount(); ++r)
        codes << rows.asString(r, QStringLiteral("fd_comcode"));
    return codes;
}

// A report that tells nothing by member reads the group company's statements alone and says what
// it says for the company alone; the member parts bring in the members' rows they read.
TEST_P(ExpenseChaptersTest, OnlyTheMemberPartsReadTheMembersStatements)
{
    RegisterConclusionReport();
    ReportRequest conclusion = YearEndRequest();
    conclusion.Kind = TReportKind::Conclusion;
    RecordingProgress progress;
    ASSERT_EQ(RunReport(conclusion, progress, nullptr).Status, ReportStatus::Finished);
    ASSERT_EQ(analysisContext().MemberUnits.value(0).size(), 3);
    const QStringList groupPage = ReportPageTexts();
    const QSet<QString> own{QStringLiteral("100001")};
    EXPECT_EQ(SnapshotCompanies(TSnapshotKind::Actual), own);
    EXPECT_EQ(SnapshotCompanies(TSnapshotKind::ByTable), own);

    CurGroupCom().reset();
    ASSERT_EQ(RunReport(conclusion, progress, nullptr).Status, ReportStatus::Finished);
    EXPECT_EQ(ReportPageTexts(), groupPage);

    SelectSampleGroup();
    ASSERT_EQ(Run(TReportTarget::Html).Status, ReportStatus::Finished);
    EXPECT_TRUE(ReportPageTexts().join('\n').contains("从各单位来看:" + M1));
    EXPECT_EQ(SnapshotCompanies(TSnapshotKind::ByTable),
              (QSet<QString>{"100001", "100011", "100012", "100013"}));
}

TEST_P(ExpenseChaptersTest, SampleOfTheExpenseChaptersIsLeftForAPerson)
{
    if (GetParam() != appserver::Engine::SQLite)
        GTEST_SKIP() << "one engine leaves the sample";
    const QString samples = TestSamplesDir() + QStringLiteral("/expense");
    QDir(samples).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(samples));
    // The charts drawn as the program draws them.
    ConnectTableCharts();
    for (TReportTarget target : {TReportTarget::Word, TReportTarget::Ppt}) {
        const ReportOutcome document = Run(target);
        ASSERT_EQ(document.SavedFiles.size(), 1);
        EXPECT_TRUE(QFile::copy(document.SavedFiles[0], samples + u'/' + QFileInfo(document.SavedFiles[0]).fileName()));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ExpenseChaptersTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
