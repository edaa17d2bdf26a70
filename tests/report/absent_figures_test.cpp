// A report states no 0 for a figure the database does not hold: a part of it (a section, a module,
// a step) that reads a period whose statement holds nothing, or a total an import left without a
// figure, is left out with a line saying what is missing, and the rest is written; a report whose
// parts are all left out is refused, with the period, the statement and what to give.
#include "report_fixture.h"

#include "exhibits/charts/chart_host.h"
#include "exhibits/charts/chart_host_form.h"
#include "exhibits/charts/chart_renderer.h"
#include "output/report_output.h"
#include "platform/home_folder.h"
#include "report/advisory_chapters.h"
#include "report/budget_report.h"
#include "report/conclusion_report.h"
#include "report/detail_chapters.h"
#include "report/diagnosis_report.h"
#include "report/four_abilities_report.h"
#include "report/missing_figures.h"
#include "report/report_run.h"
#include "shell/data_module.h"
#include "analysis/item_values.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <span>
#include <utility>

namespace {

struct Kind {
    const char *Name;
    TReportKind Report;
    int Module; // a module run when not 0
};

// Kinds of every writer: whole reports, a template walk, modules.
const Kind Kinds[] = {
    {"结论报告", TReportKind::Conclusion, 0}, {"问题诊断", TReportKind::Diagnosis, 0},
    {"四大能力", TReportKind::FourAbilities, 0}, {"管理水平", TReportKind::Management, 0},
    {"实现利润", TReportKind::None, 1},        {"营运能力", TReportKind::None, 9},
    {"杜邦分析", TReportKind::None, 14},
};

class AbsentFiguresTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        ConnectTableCharts();
        RegisterAdvisoryChapters();
        RegisterDetailChapters();
        RegisterConclusionReport();
        RegisterDiagnosisReport();
        RegisterFourAbilitiesReport();
        RegisterBudgetReport();
        GrantEveryRight();
    }

public:
    ReportOutcome RunKind(const Kind &K, const char *PeriodKind, const char *Analysis, const QStringList &Compare)
    {
        return Run(K, PeriodKind, Analysis, Compare);
    }

protected:
    ReportOutcome Run(const Kind &K, const char *PeriodKind, const char *Analysis, const QStringList &Compare,
                      TReportTarget Target = TReportTarget::Html)
    {
        RecordingProgress progress;
        const ReportOutcome outcome = RunReport(
            PeriodsRequest(K.Report, K.Module, QString::fromUtf8(PeriodKind), QString::fromUtf8(Analysis), Compare, Target),
            progress, nullptr);
        reportRunState().ActiveModule = 0;
        reportRunState().ReportTopicCode.clear();
        return outcome;
    }

    // Every kind but 杜邦分析 is written, on the page and in Word; the page says Line in place of
    // what it leaves out (on its own, or after the texts of a paragraph that are stated).
    void ExpectLeftOutByEveryKind(const char *PeriodKind, const char *Analysis, const QStringList &Compare,
                                  const QString &Line)
    {
        for (const Kind &k : std::span(Kinds).first(6))
            for (const TReportTarget target : {TReportTarget::Html, TReportTarget::Word}) {
                SCOPED_TRACE(std::string(k.Name) + (target == TReportTarget::Html ? " page" : " Word"));
                const ReportOutcome outcome = Run(k, PeriodKind, Analysis, Compare, target);
                ASSERT_EQ(outcome.Status, ReportStatus::Finished)
                    << (outcome.Message ? outcome.Message->Text.toStdString() : "");
                if (target == TReportTarget::Word)
                    EXPECT_FALSE(outcome.SavedFiles.isEmpty());
                else
                    EXPECT_TRUE(ReportPageTexts().join(u'|').contains(Line));
            }
    }

    // 杜邦分析 of 2012 against 2011 with its diagram and its three texts, nothing said missing.
    void ExpectDuPontWrittenWhole()
    {
        const ReportOutcome dupont = Run(Kinds[6], "年终", "2012年", {"2011年", "2010年"});
        ASSERT_EQ(dupont.Status, ReportStatus::Finished) << (dupont.Message ? dupont.Message->Text.toStdString() : "");
        const QStringList page = ReportPageTexts();
        const QString joined = page.join(u'|');
        EXPECT_TRUE(joined.contains(QStringLiteral("(二)总资产报酬率分解|同上期相比，资产净利率呈上升趋势"))) << joined.toStdString();
        EXPECT_TRUE(joined.contains(QStringLiteral("(四)净资产收益率分解|同上期相比，"))) << joined.toStdString();
        EXPECT_FALSE(joined.contains(QStringLiteral("没有数据"))) << joined.toStdString();
    }

public:
    static void SetNull(const char *Table, const char *Year, const char *Column, const char *Code = nullptr)
    {
        Tdm::ExecSQL(QStringLiteral("update %1 set %2 = null where fd_comcode = ? and fd_date = ?")
                             .arg(QLatin1String(Table), QLatin1String(Column))
                         + (Code ? QStringLiteral(" and fd_code = ?") : QString()),
                     Code ? QVariantList{FixtureCode, QString::fromLatin1(Year), QString::fromLatin1(Code)}
                          : QVariantList{FixtureCode, QString::fromLatin1(Year)});
    }
};

// 2012's 应收账款 came without a number (a #DIV/0! of the workbook), so the import left 流动资产合计
// without a figure, and pre-processing makes no 应收账款净额 of it either: no 流动资产 0.00, 流动比率
// 0.00 or 速动资产 made of nothing in any kind; what states them says so, the rest is written.
TEST_P(AbsentFiguresTest, ATotalAnImportLeftWithoutAFigureLeavesOutWhatStatesIt)
{
    SetNull("db_zich", "2012", "fd_year", "113904");
    SetNull("db_zich", "2012", "fd_year", "110100");
    ExpectLeftOutByEveryKind("年终", "2012年", {"2011年", "2010年"},
                             QStringLiteral("2012年资产负债表的应收账款净额、流动资产合计没有数据（应收账款没有数值）。"));
    // 主表预算 the same, section by section.
    const ReportOutcome budget = Run({"主表预算", TReportKind::MainBudget, 0}, "年终", "2012年", {"2011年", "2010年"});
    ASSERT_EQ(budget.Status, ReportStatus::Finished) << (budget.Message ? budget.Message->Text.toStdString() : "");
    EXPECT_TRUE(ReportPageTexts().contains(
        QStringLiteral("2012年资产负债表的应收账款净额、流动资产合计没有数据（应收账款没有数值）。")));
    // 杜邦分析 is written whole: no box of its diagram nor a ratio its texts compare needs them.
    ExpectDuPontWrittenWhole();
    // 营运能力 keeps the sections that need no current assets, as the complete company has them.
    const Kind turnover = Kinds[5];
    ASSERT_EQ(Run(turnover, "年终", "2012年", {"2011年", "2010年"}).Status, ReportStatus::Finished);
    const QStringList gapped = ReportPageTexts();
    EXPECT_FALSE(gapped.join(u'|').contains(QStringLiteral("流动资产周转天数为")));

    // In a comparison period the same, naming it.
    Tdm::ExecSQL("update db_zich set fd_year = 3100 where fd_code = '113904' and fd_date = '2012'");
    Tdm::ExecSQL("update db_zich set fd_year = 8280 where fd_code = '110100' and fd_date = '2012'");
    ASSERT_EQ(Run(turnover, "年终", "2012年", {"2011年", "2010年"}).Status, ReportStatus::Finished);
    // The sections left out gapped close up the numbers of those after them.
    static const QRegularExpression number(QStringLiteral("^\\([一二三四五六七八九十]+\\)"));
    QStringList whole = ReportPageTexts();
    whole.replaceInStrings(number, QString());
    // A table keeps its rows: a cell over the missing figure reads N/A where the whole one has a
    // figure, every other cell as there.
    const auto figureOrNA = [](const QString &Text) {
        QStringList pieces = Text.split(QStringLiteral("N/A"));
        for (QString &piece : pieces)
            piece = QRegularExpression::escape(piece);
        return QRegularExpression(u'^' + pieces.join(QStringLiteral("-?[\\d,]+\\.\\d+%?")) + u'$');
    };
    for (QString text : gapped) {
        if (!text.contains(QStringLiteral("没有数据"))) {
            text.remove(number);
            const QRegularExpression cells = figureOrNA(text);
            EXPECT_TRUE(std::any_of(whole.cbegin(), whole.cend(), [&](const QString &w) { return cells.match(w).hasMatch(); }))
                << text.toStdString();
        }
    }
    SetNull("db_zich", "2011", "fd_year", "110100");
    const ReportOutcome management = Run(Kinds[3], "年终", "2012年", {"2011年", "2010年"});
    ASSERT_EQ(management.Status, ReportStatus::Finished);
    EXPECT_TRUE(ReportPageTexts().contains(QStringLiteral("2011年资产负债表的流动资产合计没有数据。")));
}

// A quarter with a balance sheet and no flows has no profit of 0 or revenue fallen by 100 %: a kind
// all of whose parts read the income statement is refused for it; one that states the balance
// sheet too is written without the rest.
TEST_P(AbsentFiguresTest, APeriodWithoutFlowsLeavesNothingOfWhatReadsThem)
{
    FillSubPeriodsOf2012();
    for (const char *table : {"db_lir", "db_xianj"}) {
        SetNull(table, "2012", "fd_quarter4");
        SetNull(table, "2012", "fd_month5");
    }
    struct Case {
        const char *PeriodKind, *Analysis;
        QStringList Compare;
        Kind K;
        const char *Refusal; // null: written, saying Line
        const char *Line;
    };
    const Case cases[] = {
        {"季度", "2012年04季度", {"2012年03季度"}, Kinds[0], nullptr, "2012年04季度利润表没有数据。"},
        {"季度", "2012年04季度", {"2012年03季度"}, Kinds[1], nullptr, "2012年04季度利润表没有数据。"},
        {"季度", "2012年04季度", {"2012年03季度"}, Kinds[6], nullptr, "2012年04季度利润表没有数据。"},
        {"季度", "2012年04季度", {"2012年03季度"}, Kinds[2], nullptr, "2012年04季度利润表没有数据。"},
        {"月份", "2012年06月", {"2012年05月", "2012年04月"}, Kinds[3], nullptr, "2012年05月利润表没有数据。"},
        {"月份", "2012年06月", {"2012年05月", "2012年04月"}, Kinds[0], nullptr, "2012年05月利润表没有数据。"},
    };
    for (const Case &c : cases)
        for (const TReportTarget target : {TReportTarget::Html, TReportTarget::Word}) {
            SCOPED_TRACE(std::string(c.K.Name) + " " + c.Analysis + (target == TReportTarget::Html ? " page" : " Word"));
            QFile::remove(platform::homePath("html/report.html"));
            const ReportOutcome outcome = Run(c.K, c.PeriodKind, c.Analysis, c.Compare, target);
            if (c.Refusal) {
                EXPECT_EQ(outcome.Status, ReportStatus::Stopped);
                ASSERT_TRUE(outcome.Message);
                EXPECT_EQ(outcome.Message->Text, QString::fromUtf8(c.Refusal));
                EXPECT_TRUE(outcome.SavedFiles.isEmpty());
                EXPECT_FALSE(QFile::exists(platform::homePath("html/report.html")));
                continue;
            }
            ASSERT_EQ(outcome.Status, ReportStatus::Finished) << (outcome.Message ? outcome.Message->Text.toStdString() : "");
            if (target == TReportTarget::Html) {
                EXPECT_TRUE(ReportPageTexts().join(u'|').contains(QString::fromUtf8(c.Line)));
            }
        }
}

// A comparison year without a cash-flow statement: the cash-flow report is written, each paragraph
// or table that compares with it saying so, what states the analysis year alone standing; the
// outflow table reads N/A for the year beside the analysis year's figures.
TEST_P(AbsentFiguresTest, AYearWithoutACashFlowStatementLeavesOutWhatComparesWithIt)
{
    Tdm::ExecSQL("delete from db_xianj where fd_date = '2011'");
    const QStringList compare{"2011年", "2010年"};
    const ReportOutcome cash = Run({"现金流量", TReportKind::CashFlow, 0}, "年终", "2012年", compare);
    ASSERT_EQ(cash.Status, ReportStatus::Finished) << (cash.Message ? cash.Message->Text.toStdString() : "");
    const QStringList page = ReportPageTexts();
    EXPECT_TRUE(page.contains(QStringLiteral("一、现金流量分析")));
    const QString joined = page.join(u'|');
    EXPECT_TRUE(joined.contains(QStringLiteral("(四)现金流动的协调性|2012年华信机械有限公司投资活动需要资金")));
    EXPECT_TRUE(joined.contains(QStringLiteral("|现金流入流出对比表|")));
    // The outflow table shows the analysis year beside an N/A one.
    const qsizetype outflows = page.indexOf(QStringLiteral("现金流出结构表"));
    ASSERT_GE(outflows, 0);
    const QString table = page.value(outflows + 1);
    EXPECT_TRUE(table.contains(QStringLiteral("N/A"))) << table.toStdString();
    EXPECT_TRUE(table.contains(QStringLiteral("17,"))) << table.toStdString();
    // So do the other tables that set 2012 beside 2011: its cells, and the shares, rates and growth
    // over them, read N/A; 2010's are stated; what 2011 lacks is said beside them.
    for (const char *shown :
         {"|现金流入结构表|项目名称2012年2011年2010年 数值(万元)百分比(%) 数值(万元)百分比(%) 数值(万元)百分比(%)"
          "现金流入总额29,400.00100.00%N/AN/A21,650.00100.00%营业收入25,000.0085.03%N/AN/A19,000.0087.76%",
          "|现金流量净额变化表|项目名称2012年2011年2010年数值(万元)增长率(%)数值(万元)增长率(%)数值(万元)增长率(%)"
          "现金净流量150.00N/AN/AN/A350.00-",
          "|现金盈利能力指标|项目名称2012年2011年2010年销售现金收益率18.70%N/A13.89%",
          "|现金管理效率指标|项目名称2012年2011年2010年销售收现率108.70%N/A105.56%"})
        EXPECT_TRUE(joined.contains(QString::fromUtf8(shown))) << shown << "\n" << joined.toStdString();
    // The chapter says so once, after the first paragraph that leaves out a text comparing with it
    // (the inflow's change), whose sentences on 2012's inflows alone stand; a section with nothing
    // else to say (现金流量的变化情况) keeps its heading and number.
    EXPECT_EQ(joined.count(QStringLiteral("2011年现金流量表没有数据。")), 1) << joined.toStdString();
    EXPECT_TRUE(joined.contains(QStringLiteral(
        "(一)现金流入结构分析|公司通过销售商品、提供劳务所收到的现金为25,000.00万元，它是公司当期现金流入的最主要来源，"
        "约占公司当期现金流入总额的85.03%。公司销售商品、提供劳务所产生的现金能够满足经营活动的现金支出需求，"
        "销售商品、提供劳务使企业的现金净增加4,300.00万元。2011年现金流量表没有数据。|现金流入结构表|")))
        << joined.toStdString();
    EXPECT_TRUE(joined.contains(QStringLiteral("|(五)现金流量的变化情况|(六)现金流量的充足性评价|"))) << joined.toStdString();

    EXPECT_EQ(Run({"实现利润", TReportKind::None, 1}, "年终", "2012年", compare).Status, ReportStatus::Finished);
}

// A blank "减：坏账准备" line under a balance sheet whose totals are all given leaves 应收账款净额
// without a figure: every kind and module is written, what states the net receivables saying so;
// 杜邦分析, whose diagram needs no net receivables, is written whole.
TEST_P(AbsentFiguresTest, ABlankDeductionLineLeavesOutOnlyWhatStatesTheNetItem)
{
    SetNull("db_zich", "2012", "fd_year", "113503");
    const QString line = QStringLiteral("2012年资产负债表的应收账款净额没有数据（减：坏账准备没有数值）。");
    int saying = 0;
    const TReportKind kinds[] = {TReportKind::Conclusion,   TReportKind::Diagnosis,        TReportKind::Management,
                                 TReportKind::FinancialCondition, TReportKind::FourAbilities,
                                 TReportKind::OperatingResults,   TReportKind::OperatingRisk, TReportKind::CashFlow,
                                 TReportKind::MainBudget};
    QList<Kind> runs;
    for (const TReportKind k : kinds)
        runs << Kind{"kind", k, 0};
    for (int module = 1; module <= 13; ++module)
        runs << Kind{"module", TReportKind::None, module};
    for (const Kind &k : runs) {
        SCOPED_TRACE(std::string(k.Name) + " " + std::to_string(int(k.Report)) + "/" + std::to_string(k.Module));
        const ReportOutcome outcome = Run(k, "年终", "2012年", {"2011年", "2010年"});
        if (outcome.Message && outcome.Message->Text.startsWith(QStringLiteral("此报告类型尚不能生成")))
            continue;
        ASSERT_EQ(outcome.Status, ReportStatus::Finished) << (outcome.Message ? outcome.Message->Text.toStdString() : "");
        saying += ReportPageTexts().contains(line) ? 1 : 0;
    }
    EXPECT_GE(saying, 5);
    ExpectDuPontWrittenWhole();
}

// 管理费用 stored as a line without a number under its given totals: no sentence states it, as 0 or
// as a share of revenue; what says it is left out with the line, the sentences beside it stay.
TEST_P(AbsentFiguresTest, ASentenceStatesNoItemWithoutANumber)
{
    SetNull("db_lir", "2012", "fd_year", "414502");
    const ReportOutcome outcome = Run({"结论报告", TReportKind::Conclusion, 0}, "年终", "2012年", {"2011年", "2010年"});
    ASSERT_EQ(outcome.Status, ReportStatus::Finished) << (outcome.Message ? outcome.Message->Text.toStdString() : "");
    const QString page = ReportPageTexts().join(u'|');
    EXPECT_TRUE(page.contains(QStringLiteral("2012年利润表的管理费用没有数值。")));
    EXPECT_FALSE(page.contains(QStringLiteral("管理费用为零")));
    EXPECT_FALSE(page.contains(QStringLiteral("管理费用占销售收入的比例为0.00%")));
    // Nor a sum over it: 成本费用 without 管理费用 would be 18,130.00 and its return 20.19%.
    EXPECT_FALSE(page.contains(QStringLiteral("成本费用利润率为20.19%")));
    EXPECT_TRUE(page.contains(QStringLiteral("2012年实现利润为3,660.00万元")));
}

// A 流动资产合计 never stored over items all given (the batch import leaves it so when a company's
// own line blocks the total) is no figure: no 流动资产 of 0, 流动比率 0.00 or 营运资本 made of nothing.
TEST_P(AbsentFiguresTest, ATotalNeverStoredOverItsItemsIsAbsent)
{
    Tdm::ExecSQL("delete from db_zich where fd_date = '2012' and fd_code = '110100'");
    const QString line = QStringLiteral("2012年资产负债表的流动资产合计没有数据。");
    for (const Kind &k : {Kinds[0], Kinds[2], Kinds[3]}) {
        SCOPED_TRACE(k.Name);
        const ReportOutcome outcome = Run(k, "年终", "2012年", {"2011年", "2010年"});
        ASSERT_EQ(outcome.Status, ReportStatus::Finished) << (outcome.Message ? outcome.Message->Text.toStdString() : "");
        const QStringList page = ReportPageTexts();
        EXPECT_TRUE(page.contains(line));
        const QString joined = page.join(u'|');
        for (const char *stated : {"流动资产为零", "流动比率为0.00", "流动资产占用"})
            EXPECT_FALSE(joined.contains(QString::fromUtf8(stated))) << stated;
    }
}

// A total without a figure in the year before the earliest compared one, read only for that year's
// opening balance, is checked like the years named: no 流动资产周转天数 averaged with a 0.
TEST_P(AbsentFiguresTest, AnOpeningBalanceWithoutItsTotalIsAbsent)
{
    SetNull("db_zich", "2010", "fd_year", "110100");
    const Kind turnover = Kinds[5];
    ASSERT_EQ(Run(turnover, "年终", "2012年", {"2011年"}).Status, ReportStatus::Finished);
    const QStringList page = ReportPageTexts();
    EXPECT_TRUE(page.contains(QStringLiteral("2010年资产负债表的流动资产合计没有数据。")));
    EXPECT_FALSE(page.join(u'|').contains(QStringLiteral("流动资产周转天数为")));
    // 2012's own opening balance, 2011's, is there: what reads no 2010 figure is written.
    EXPECT_TRUE(page.join(u'|').contains(QStringLiteral("总资产周转")));
}

// A year whose balance sheet holds figures but no 资产总计 is refused naming the total, not as an
// empty year, by 主表预算 too; one whose totals are gone names them with the items they lack.
TEST_P(AbsentFiguresTest, ABalanceSheetWithoutItsTotalIsRefusedNamingIt)
{
    struct Case {
        const char *Name;
        const char *Sql;
        const char *Message;
        bool Budget; // 主表预算 of 2012 says it too, not "2012年资产数据为空"
    };
    const Case cases[] = {
        {"total emptied", "update db_zich set fd_year = null where fd_date = '2012' and fd_code = '100100'",
         "2012年资产负债表的资产总计没有数据。请在写数据中填上资产总计。", true},
        {"total never stored", "delete from db_zich where fd_date = '2012' and fd_code = '100100'",
         "2012年资产负债表的资产总计没有数据。请在写数据中填上资产总计。", true},
        {"two totals emptied",
         "update db_zich set fd_year = null where fd_date = '2012' and fd_code in ('100100', '110100')",
         "2012年资产负债表的流动资产合计、资产总计没有数据。请在写数据中填上流动资产合计、资产总计。", true},
        {"every total gone, an item blank",
         "update db_zich set fd_year = null where fd_date = '2011' and (fd_code in ('100100', '110100', '113904'))",
         "2011年资产负债表的应收账款净额、流动资产合计、资产总计没有数据（应收账款没有数值）。"
         "请在写数据中填上应收账款，或直接填上应收账款净额、流动资产合计、资产总计。", false},
    };
    Tdm::ExecSQL("create table zich_kept as select * from db_zich");
    for (const Case &c : cases)
        for (const Kind &kind : {Kinds[3], Kind{"主表预算", TReportKind::MainBudget, 0}}) {
            if (kind.Report == TReportKind::MainBudget && !c.Budget)
                continue;
            SCOPED_TRACE(std::string(c.Name) + " " + kind.Name);
            Tdm::ExecSQL("delete from db_zich");
            Tdm::ExecSQL("insert into db_zich select * from zich_kept");
            Tdm::ExecSQL(QString::fromUtf8(c.Sql));
            const ReportOutcome outcome = Run(kind, "年终", "2012年", {"2011年", "2010年"});
            EXPECT_EQ(outcome.Status, ReportStatus::Stopped);
            ASSERT_TRUE(outcome.Message);
            EXPECT_EQ(outcome.Message->Text, QString::fromUtf8(c.Message));
        }
}

// The oldest compared year without an income statement: a section's paragraph, which compares the
// two latest years, stands; the three-year table or chart after it says what it lacks.
TEST_P(AbsentFiguresTest, AnExhibitOfAYearWithoutFlowsIsLeftOutAlone)
{
    Tdm::ExecSQL("delete from db_lir where fd_date = '2010'");
    const ReportOutcome outcome = Run({"实现利润", TReportKind::None, 1}, "年终", "2012年", {"2011年", "2010年"});
    ASSERT_EQ(outcome.Status, ReportStatus::Finished) << (outcome.Message ? outcome.Message->Text.toStdString() : "");
    const QString page = ReportPageTexts().join(u'|');
    EXPECT_TRUE(page.contains(QStringLiteral("|(二)营业利润|2012年营业利润为3,470.00万元"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("|2010年利润表没有数据。|(三)投资收益|")));
}

// A section whose paragraph compares with a month without an income statement is left out but for
// its table of fixed items, which sets June's figures beside May's N/A under the line; the module is
// written, not refused, as that table states June.
TEST_P(AbsentFiguresTest, AParagraphLeftOutKeepsItsFixedTable)
{
    FillSubPeriodsOf2012();
    SetNull("db_lir", "2012", "fd_month5");
    Tdm::ExecSQL("update db_zhibiao set fd_zhibiao = 'A'"); // every table on
    const ReportOutcome outcome = Run(Kinds[4], "月份", "2012年06月", {"2012年05月"});
    ASSERT_EQ(outcome.Status, ReportStatus::Finished) << (outcome.Message ? outcome.Message->Text.toStdString() : "");
    const QString page = ReportPageTexts().join(u'|');
    // Every section keeps its heading: the chapter says what is missing under the first, and again
    // only beside the table whose cells lack it.
    EXPECT_TRUE(page.contains(QStringLiteral("一、实现利润分析|(一)利润总额|2012年05月利润表没有数据。|(二)营业利润|(三)投资收益|"
                                             "(四)营业外利润|(五)经营业务的盈利能力|2012年05月利润表没有数据。|"
                                             "实现利润增减变化表|项目名称2012年06月2012年05月数值(万元)增长率(%)"
                                             "数值(万元)增长率(%)销售收入1,858.59N/AN/A-")))
        << page.toStdString();
    EXPECT_EQ(page.count(QStringLiteral("2012年05月利润表没有数据。")), 2) << page.toStdString();
}

// 杜邦分析 over a total the database does not hold: the diagram is drawn (its boxes over the total
// read N/A) and says below what is missing; of the texts only the one that compares a ratio built
// on it is left out, with the same line.
TEST_P(AbsentFiguresTest, DuPontDrawsWhatTheFiguresGiveAndNamesTheAbsentTotal)
{
    SetNull("db_zich", "2011", "fd_year", "200100");
    const ReportOutcome outcome = Run(Kinds[6], "年终", "2012年", {"2011年", "2010年"});
    ASSERT_EQ(outcome.Status, ReportStatus::Finished) << (outcome.Message ? outcome.Message->Text.toStdString() : "");
    const QString page = ReportPageTexts().join(u'|');
    const QString line = QStringLiteral("2011年资产负债表的负债合计没有数据。");
    // 2012's average liabilities open with 2011's.
    EXPECT_TRUE(page.contains(QStringLiteral("(一)杜邦分析图|") + line + QStringLiteral("|(二)总资产报酬率分解|同上期相比，")))
        << page.toStdString();
    // 权益乘数, which the line already accounts for, keeps its heading and says it no more.
    EXPECT_TRUE(page.contains(QStringLiteral("|(三)权益乘数|(四)净资产收益率分解|同上期相比，"))) << page.toStdString();
    EXPECT_EQ(page.count(line), 1) << page.toStdString();
    EXPECT_EQ(reportOutput().ChartFileNo, 1);
}

// Draws with the program's host and keeps what each bar chart showed, by its title.
class KeepingBarsHost final : public TChartHost {
public:
    KeepingBarsHost() { SetChartHost(this); }
    ~KeepingBarsHost() override { SetChartHost(nullptr); }

    QMap<QString, TChartDescription> Bars;

    bool PlotItemTrend(const QStringList &Titles, const QStringList &Labels, const QStringList &Years,
                       const QStringList &CompanyCodes, const QStringList &ItemCodes, const QStringList &Columns,
                       const QString &Table, int PeriodHigh, int SeriesIndex) override
    {
        return Form8().PlotItemTrend(Titles, Labels, Years, CompanyCodes, ItemCodes, Columns, Table, PeriodHigh,
                                     SeriesIndex);
    }
    bool PlotValueTrend(const QStringList &Names, const QStringList &Labels, const QList<double> &Values,
                        int PeriodHigh, int SeriesIndex) override
    {
        return Form8().PlotValueTrend(Names, Labels, Values, PeriodHigh, SeriesIndex);
    }
    bool PlotCompositionPie(const QStringList &Names, const QStringList &Labels, const QList<double> &Values,
                            int Count) override
    {
        return Form8().PlotCompositionPie(Names, Labels, Values, Count);
    }
    bool PlotOperatingCoordination(const QStringList &Labels, const QList<double> &Need, const QList<double> &Capital,
                                   const QList<double> &CashPay, int PeriodHigh) override
    {
        return Form8().PlotOperatingCoordination(Labels, Need, Capital, CashPay, PeriodHigh);
    }
    bool PlotBarGroups(const QStringList &Names, const QStringList &Labels, const TBarValues &Values, int PeriodHigh,
                       int SeriesCount) override
    {
        ClearChartPicture();
        const bool done = Form8().PlotBarGroups(Names, Labels, Values, PeriodHigh, SeriesCount);
        if (HasChartPicture())
            Bars.insert(Names.value(0), Form8().LastChart());
        return done;
    }
    bool PlotItemBars(const QStringList &Names, const QStringList &Labels, const TBarValues &Values, int PeriodHigh,
                      int ItemCount) override
    {
        return Form8().PlotItemBars(Names, Labels, Values, PeriodHigh, ItemCount);
    }
    bool PlotFundsStructure(const QStringList &Names, const QList<double> &Values, int Mode) override
    {
        return Form8().PlotFundsStructure(Names, Values, Mode);
    }
};

// 2011's 货币资金 stored as a line without a number under given totals: the current-asset charts
// draw no bar for it, nor for the 其他 made over it (no fall to 0 and back, no rest that takes its
// amount), as the table beside them has no figure for them; the other items keep their bars.
TEST_P(AbsentFiguresTest, ItemChartsDrawNoBarForALineWithoutANumber)
{
    SetNull("db_zich", "2011", "fd_year", "111001");
    KeepingBarsHost host;
    const ReportOutcome outcome = Run({"资产结构", TReportKind::None, 5}, "年终", "2012年", {"2011年", "2010年"});
    ASSERT_EQ(outcome.Status, ReportStatus::Finished) << (outcome.Message ? outcome.Message->Text.toStdString() : "");
    EXPECT_TRUE(ReportPageTexts().contains(QStringLiteral("流动资产构成各项增量表 单位(万元)")));

    const auto labels = [](const TChartDescription &Chart, const QString &Series) {
        for (const TChartSeries &s : Chart.Series)
            if (s.Title == Series)
                return s.Labels();
        return QStringList{QStringLiteral("no series")};
    };
    const QString comparison = QStringLiteral("流动资产构成各项对比图");
    const QString increment = QStringLiteral("流动资产构成各项增量对比图");
    ASSERT_TRUE(host.Bars.contains(comparison));
    ASSERT_TRUE(host.Bars.contains(increment));
    const QStringList all{QStringLiteral("2010年"), QStringLiteral("2011年"), QStringLiteral("2012年")};
    const QStringList without2011{QStringLiteral("2010年"), QStringLiteral("2012年")};
    struct Case {
        const QString &Title;
        const char *Item;
        QStringList Periods; // the bars drawn for the item
    } cases[] = {
        {comparison, "货币资金", without2011},
        {comparison, "其他", without2011},
        {comparison, "存货", all},
        {increment, "存货", all.mid(1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Title.toStdString() + " " + c.Item);
        EXPECT_EQ(labels(host.Bars[c.Title], QString::fromUtf8(c.Item)), c.Periods);
    }
    EXPECT_EQ(host.Bars[comparison].Categories(), all);
    EXPECT_EQ(host.Bars[increment].Categories(), all.mid(1));
    // Both increments of 货币资金 and of the rest span 2011: not in the chart nor its legend.
    QStringList legend;
    for (const TChartLegendEntry &entry : host.Bars[increment].Legend())
        legend << entry.Text;
    EXPECT_FALSE(legend.contains(QStringLiteral("货币资金"))) << legend.join(u',').toStdString();
    EXPECT_FALSE(legend.contains(QStringLiteral("其他")));
    EXPECT_TRUE(legend.contains(QStringLiteral("应收账款")));
}

// The structure tables beside those charts say N/A where the item is a line without a number, and
// so do its share and the 其他 row made over it, never 0.00.
TEST_P(AbsentFiguresTest, StructureTablesSayNAForALineWithoutANumber)
{
    SetNull("db_zich", "2011", "fd_year", "111001");
    const ReportOutcome outcome = Run({"资产结构", TReportKind::None, 5}, "年终", "2012年", {"2011年", "2010年"});
    ASSERT_EQ(outcome.Status, ReportStatus::Finished) << (outcome.Message ? outcome.Message->Text.toStdString() : "");
    const QStringList page = ReportPageTexts();
    const qsizetype title = page.indexOf(QStringLiteral("流动资产构成表"));
    ASSERT_GE(title, 0);
    ASSERT_LT(title + 1, page.size());
    // The page gives a table's cells as one text.
    const QString table = page[title + 1];
    EXPECT_TRUE(table.contains(QStringLiteral("货币资金1,500.0018.12%N/AN/A1,200.0017.83%"))) << table.toStdString();
    EXPECT_TRUE(table.contains(QStringLiteral("流动资产8,280.00100.00%7,465.00100.00%6,730.00100.00%")));
    const qsizetype rest = table.indexOf(QStringLiteral("其他"));
    if (rest >= 0) {
        EXPECT_TRUE(table.mid(rest).startsWith(QStringLiteral("其他0.000.00%N/AN/A"))) << table.mid(rest).toStdString();
    }
}

// The page of a run, its texts joined by "|" (a table's cells run together).
QString PageOf(const ReportOutcome &Outcome)
{
    EXPECT_EQ(Outcome.Status, ReportStatus::Finished) << (Outcome.Message ? Outcome.Message->Text.toStdString() : "");
    return ReportPageTexts().join(u'|');
}

// What one run of a kind must and must not say, without the gap (the control) and with it.
struct PageCase {
    const char *Name;
    TReportKind Report;
    int Module;
    const char *Control; // said without the gap (null: nothing asked)
    const char *Gapped;  // said with it
    const char *Never;   // never said with it (null: nothing asked)
};

// Runs each case on the complete company, then after Gap, for the year 2012 against 2011 and 2010
// unless the case's period kind says otherwise.
void ExpectPages(AbsentFiguresTest &Test, std::span<const PageCase> Cases, const std::function<void()> &Gap,
                 const char *PeriodKind = "年终", const char *Analysis = "2012年",
                 const QStringList &Compare = {"2011年", "2010年"});

// 2011's 货币资金 stored as a line without a number under given totals: no change of 1,500.00 (from
// 0) in the texts, no 0.00 ratios, no rest that takes its amount in a table; what does not read it
// is written.
TEST_P(AbsentFiguresTest, AnItemWithoutANumberInAComparedYearIsNoFigureOfAnyPart)
{
    const PageCase cases[] = {
        {"cash ratios", TReportKind::CashFlow, 0, "现金流动负债比0.290.280.27", "现金流动负债比0.29N/A0.27",
         "现金流动负债比0.290.00"},
        // 2010's index, whose year before has no balance sheet, reads the reconciliation never entered.
        {"cash operating index", TReportKind::CashFlow, 0, "现金营运指数1.111.14N/A", "现金营运指数N/AN/AN/A",
         "现金营运指数0.83"},
        {"asset changes", TReportKind::None, 5, "货币资金增加150.00万元", "2011年资产负债表的货币资金没有数值。",
         "货币资金增加1,500.00万元"},
        {"rest of the current assets", TReportKind::None, 5, nullptr, "2011年资产负债表的货币资金没有数值。",
         "流动资产其他项目减少"},
        {"liability changes", TReportKind::None, 6, "具体来说，以下项目的变动使负债总额增加",
         "具体来说，以下项目的变动使负债总额增加", nullptr},
        {"operating assets", TReportKind::None, 11, "合计6,450.0010.825,820.0010.865,250.00",
         "合计6,450.00N/AN/AN/A5,250.00", "1,350.00-0.00"},
        {"working capital", TReportKind::None, 11, "2012年营运资本为3,130.00万元", "2012年营运资本为3,130.00万元",
         nullptr},
    };
    ExpectPages(*this, cases, [] { SetNull("db_zich", "2011", "fd_year", "111001"); });
}

// A cash-flow reconciliation is filed or not as one. 2012's, filed with its lines of 0 left blank or
// without a row, states what is built on it (净收益营运指数, the free cash flow) with those lines as 0,
// and says nothing is missing of it; the years that never filed one (2011, 2010, and then 2012 too)
// state none of it: N/A, one line of the page naming three lines of it and every such year, and (八)
// under its heading in its own words.
TEST_P(AbsentFiguresTest, AReconciliationFiledWithBlankLinesBesideOneNeverFiled)
{
    const auto line = [](const char *Code, const char *Name, std::optional<double> Value) {
        Tdm::ExecSQL(QStringLiteral("insert into db_xianj (fd_comcode, fd_date, fd_code, fd_name, fd_flag, fd_year) "
                                    "values (?, '2012', ?, ?, '1', ?)"),
                     {FixtureCode, QString::fromLatin1(Code), QString::fromUtf8(Name),
                      Value ? QVariant(*Value) : QVariant(QMetaType::fromType<double>())});
    };
    line("720101", "少数股东损益", std::nullopt);
    line("720103", "固定资产折旧", 300);
    line("720109", "财务费用", 280);
    line("720110", "投资损失（减：收益）", -150);
    line("720112", "存货的减少（减：增加）", std::nullopt);
    const Kind cash{"现金流量", TReportKind::CashFlow, 0};
    for (const bool filed : {true, false}) {
        SCOPED_TRACE(filed ? "2012 filed" : "none filed");
        if (!filed)
            Tdm::ExecSQL("delete from db_xianj where fd_code like '7201%' and fd_code <> '720100'");
        const QString page = PageOf(Run(cash, "年终", "2012年", {"2011年", "2010年"}));
        const QString free = Between(ReportPageTexts(), QStringLiteral("(八)自由现金流量分析")).mid(1).join(u'|');
        if (filed) {
            EXPECT_TRUE(free.contains(QStringLiteral("2012年创造的自由现金流量为"))) << free.toStdString();
            // (280 - 150 + 2,745) / 2,745, and 300 / 4,300: the blank lines hold 0.
            EXPECT_TRUE(page.contains(QStringLiteral("净收益营运指数1.05N/AN/A现金营运指数"))) << page.toStdString();
            EXPECT_TRUE(page.contains(QStringLiteral("折旧影响系数0.07N/AN/A债务偿还率"))) << page.toStdString();
            EXPECT_FALSE(page.contains(QStringLiteral("没有数值"))) << page.toStdString();
        } else {
            EXPECT_EQ(free, QStringLiteral("*******没有现金流量附表*******"));
            EXPECT_TRUE(page.contains(QStringLiteral("净收益营运指数N/AN/AN/A现金营运指数"))) << page.toStdString();
            EXPECT_TRUE(page.contains(QStringLiteral("折旧影响系数N/AN/AN/A债务偿还率"))) << page.toStdString();
        }
        const QString line = ReconciliationNeverFiledLine(filed ? QStringLiteral("2011年、2010年")
                                                                : QStringLiteral("2012年、2011年、2010年"));
        EXPECT_EQ(page.count(line), 1) << page.toStdString();
        EXPECT_EQ(page.count(QStringLiteral("现金流量表的少数股东损益")), 1) << page.toStdString();
    }
}

// 2011's 存货净额 without a row over a 存货跌价准备 without one (存货 given): 财务状况 tells the other
// assets' changes without 共计, the line once after them, and writes the reasons of the liabilities
// and the equity, which state no asset, whole; 资本结构 has nothing to say missing.
TEST_P(AbsentFiguresTest, AnAssetWithoutAFigureTakesNoLiabilityOrEquityReasonWithIt)
{
    Tdm::ExecSQL("delete from db_zich where fd_date = '2011' and fd_code in ('115001', '115502')");
    const QString line = QStringLiteral("2011年资产负债表的存货净额没有数据。");
    const QString liabilities = QStringLiteral("(四)负债增减变化原因|具体来说，以下项目的变动使负债总额增加：长期借款增加100.00万元，"
                                               "短期借款增加150.00万元，应付账款增加150.00万元，其他应付款增加40.00万元，共计增加440.00万元。|");
    const QString equity = QStringLiteral("(六)权益变化原因|具体来说，以下项目的变动使所有者权益增加：未分配利润增加755.00万元，"
                                          "盈余公积增加90.00万元，共计增加845.00万元。");
    const QString condition = PageOf(Run({"财务状况", TReportKind::FinancialCondition, 0}, "年终", "2012年", {"2011年", "2010年"}));
    EXPECT_TRUE(condition.contains(QStringLiteral("(四)总资产增减变化原因|具体来说，以下项目的变动使资产总额增加：固定资产净额增加400.00万元，"
                                                  "应收账款净额增加290.00万元，货币资金增加150.00万元，长期投资净额增加70.00万元，"
                                                  "短期投资净额增加35.00万元。|")))
        << condition.toStdString();
    EXPECT_TRUE(condition.contains(liabilities)) << condition.toStdString();
    EXPECT_TRUE(condition.contains(equity)) << condition.toStdString();
    const QString assets = Between(ReportPageTexts(), QStringLiteral("一、"), QStringLiteral("二、")).join(u'|');
    EXPECT_EQ(assets.count(line), 1) << assets.toStdString();
    const QString capital = PageOf(Run({"资本结构", TReportKind::None, 6}, "年终", "2012年", {"2011年", "2010年"}));
    EXPECT_TRUE(capital.contains(liabilities)) << capital.toStdString();
    EXPECT_TRUE(capital.contains(equity)) << capital.toStdString();
    EXPECT_FALSE(capital.contains(QStringLiteral("没有数据"))) << capital.toStdString();
}

// A company that files no reconciliation at all, not even its 净利润: 现金管理效率指标 keeps its rows,
// 销售收现率 stated in every year, the indexes over the reconciliation N/A beside the line of the years.
TEST_P(AbsentFiguresTest, AReconciliationNeverFiledLeavesTheCashCollectionRate)
{
    for (const char *table : {"db_xianj", "db_xianjc"})
        Tdm::ExecSQL(QStringLiteral("delete from %1 where fd_code like '72%'").arg(QLatin1String(table)));
    const QString page = PageOf(Run({"现金流量", TReportKind::CashFlow, 0}, "年终", "2012年", {"2011年", "2010年"}));
    EXPECT_TRUE(page.contains(QStringLiteral("|现金管理效率指标|项目名称2012年2011年2010年销售收现率108.70%105.00%105.56%"
                                             "净收益营运指数N/AN/AN/A现金营运指数1.111.14N/A|")))
        << page.toStdString();
    // The line is said once, naming every year that never filed one.
    EXPECT_EQ(page.count(ReconciliationNeverFiledLine(QStringLiteral("2012年、2011年、2010年"))), 1) << page.toStdString();
}

// A company of the old format that gives 固定资产净值 without its 原价: 自我发展能力, whose funds are
// made of the depreciation on the assets that remain, keeps its heading with the line under it, and
// the sections after it keep their numbers.
TEST_P(AbsentFiguresTest, ASectionWhoseTextIsLeftOutKeepsItsHeading)
{
    Tdm::ExecSQL("delete from db_zich where fd_date = '2012' and fd_code = '131904'");
    const QString page = PageOf(Run({"发展能力", TReportKind::None, 10}, "年终", "2012年", {"2011年", "2010年"}));
    EXPECT_TRUE(page.contains(QStringLiteral("|(四)自我发展能力|2012年资产负债表的固定资产原价没有数据。|(五)加速流动资产周转的潜力|"
                                             "在加速企业流动资产周转速度方面")))
        << page.toStdString();
    EXPECT_EQ(page.count(QStringLiteral("没有数据")), 1) << page.toStdString();
}

// 应收票据 and 应付票据 stored without a number (lines the company does not use) under 2012 totals all
// given: a text of the two totals is written, and 问题诊断 opens no chapter for the line alone.
TEST_P(AbsentFiguresTest, LinesACompanyDoesNotUseLeaveOutOnlyWhatReadsThem)
{
    const PageCase cases[] = {
        {"long-term funding", TReportKind::None, 11, "公司长期投融资活动能为企业提供3,130.00万元的营运资本",
         "公司长期投融资活动能为企业提供3,130.00万元的营运资本", nullptr},
        {"working capital", TReportKind::None, 11, "2012年营运资本为3,130.00万元", "2012年营运资本为3,130.00万元",
         nullptr},
        {"no chapter of its own", TReportKind::Diagnosis, 0, "一、偿债能力|(一)偿债能力分析", "一、偿债能力|(一)偿债能力分析",
         "资产结构"},
        // Their totals are given and made up exactly by the other items: the lines hold 0 by the
        // statement's own figures, and what sums them is stated.
        {"payment ability", TReportKind::Diagnosis, 0, "现金支付能力为负420.00万元", "现金支付能力为负420.00万元",
         "没有数值"},
    };
    ExpectPages(*this, cases, [] {
        for (const auto &[code, name] : {std::pair{"111005", "应收票据"}, std::pair{"211002", "应付票据"}})
            Tdm::ExecSQL("insert into db_zich (fd_comcode, fd_date, fd_code, fd_name, fd_flag) values (?, ?, ?, ?, '1')",
                         {FixtureCode, QStringLiteral("2012"), QString::fromLatin1(code), QString::fromUtf8(name)});
    });
}

// The same lines in 经营风险: the sections of 经营协调分析 whose texts all read 应收票据 keep their
// headings, and the chapter says so once, not once per section, but under the heading of a section
// that keeps its tables and states no text of its own; in 资本结构 the table of fixed items of
// 流动负债构成情况 (no 应付票据 row among them) stands beside the blank 应付票据 under the line, while
// the paragraph that reads it is left out.
TEST_P(AbsentFiguresTest, AChapterSaysALineOnce)
{
    Tdm::ExecSQL("update db_zhibiao set fd_zhibiao = 'A'"); // every table on
    for (const auto &[code, name] : {std::pair{"111005", "应收票据"}, std::pair{"211002", "应付票据"}})
        Tdm::ExecSQL("insert into db_zich (fd_comcode, fd_date, fd_code, fd_name, fd_flag) values (?, ?, ?, ?, '1')",
                     {FixtureCode, QStringLiteral("2012"), QString::fromLatin1(code), QString::fromUtf8(name)});
    // Under totals that hold 100 more than their other items: what the lines hold is not known.
    Tdm::ExecSQL("update db_zich set fd_year = fd_year + 100 where fd_comcode = ? and fd_date = '2012' "
                 "and fd_code in ('110100', '210100')",
                 {FixtureCode});
    const Kind risk{"经营风险", TReportKind::OperatingRisk, 0};
    ASSERT_EQ(Run(risk, "年终", "2012年", {"2011年", "2010年"}).Status, ReportStatus::Finished);
    const QString coordination = Between(ReportPageTexts(), QStringLiteral("二、经营协调分析")).join(u'|');
    EXPECT_EQ(coordination.count(QStringLiteral("2012年资产负债表的应收票据没有数值。")), 2) << coordination.toStdString();
    EXPECT_TRUE(coordination.contains(QStringLiteral("|(二)营运资本变化情况|2012年营运资本为3,130.00万元")))
        << coordination.toStdString();
    EXPECT_TRUE(coordination.contains(
        QStringLiteral("|(三)经营协调性及现金支付能力|2012年资产负债表的应收票据没有数值。|经营性资产增减变化表|")))
        << coordination.toStdString();
    EXPECT_TRUE(coordination.endsWith(QStringLiteral("|(四)营运资金需求的变化|(五)现金支付情况|(六)整体协调情况")))
        << coordination.toStdString();

    ASSERT_EQ(Run({"资本结构", TReportKind::None, 6}, "年终", "2012年", {"2011年", "2010年"}).Status,
              ReportStatus::Finished);
    const QString page = ReportPageTexts().join(u'|');
    EXPECT_TRUE(page.contains(QStringLiteral("|(二)流动负债构成情况|2012年资产负债表的应付票据没有数值。|流动负债各项增量表 (万元)|"
                                             "项目名称2012年2011年短期借款150.00100.00")))
        << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("短期借款及应付票据"))) << page.toStdString();
}

// What states two periods reads no third, nor a statement it does not state: 2012's turnover saving
// stands beside a 2010 without 流动资产合计, the asset-to-sales text beside a 2011 without cash flows;
// 问题诊断's 现金周转天数 is no sum over a blank 应收账款净额.
TEST_P(AbsentFiguresTest, ATextReadsOnlyThePeriodsAndItemsItStates)
{
    const PageCase savings[] = {{"turnover saving", TReportKind::Conclusion, 0, "流动资产占用", "流动资产占用", nullptr}};
    ExpectPages(*this, savings, [] { SetNull("db_zich", "2010", "fd_year", "110100"); });
    const PageCase sales[] = {{"asset to sales", TReportKind::None, 5, "从资产各项目与营业收入的比例关系来看",
                               "从资产各项目与营业收入的比例关系来看", nullptr}};
    ExpectPages(*this, sales, [] { Tdm::ExecSQL("delete from db_xianj where fd_date = '2011'"); });
    const PageCase days[] = {{"cash cycle", TReportKind::Diagnosis, 0, "现金周转天数72.6073.7277.08",
                              "现金周转天数N/A73.7277.08", "现金周转天数49.35"}};
    ExpectPages(*this, days, [] {
        Tdm::ExecSQL("delete from db_zich where fd_date = '2012' and fd_code in ('113904', '113503')");
        Tdm::ExecSQL("insert into db_zich (fd_comcode, fd_date, fd_code, fd_name, fd_flag) values (?, '2012', '113001', ?, '1')",
                     {FixtureCode, QStringLiteral("应收账款")});
    });
}

// 问题诊断 over a 2012 投资收益 without a number: the evaluation of 盈利能力, all of whose texts read
// it, opens no chapter, and its line stands where the chapter would be, between 偿债能力 and 营运能力,
// not after the chapters.
TEST_P(AbsentFiguresTest, ADiagnosisChapterLeftOutSaysItsLineInItsPlace)
{
    const PageCase cases[] = {{"in its place", TReportKind::Diagnosis, 0, "|二、营运能力|",
                               "|2012年利润表的投资收益没有数值。|二、营运能力|", "盈利能力"}};
    ExpectPages(*this, cases, [] { SetNull("db_lir", "2012", "fd_year", "425001"); });
}

// A month without an income statement keeps what the balance sheet alone gives: 偿债能力's payment
// ability in 结论报告.
TEST_P(AbsentFiguresTest, AMonthWithoutFlowsKeepsTheBalanceSheetsText)
{
    FillSubPeriodsOf2012();
    const PageCase cases[] = {
        {"payment ability", TReportKind::Conclusion, 0, "四、偿债能力|从支付能力来看，",
         "四、偿债能力|从支付能力来看，华信机械有限公司2012年06月的日常现金支付资金比较紧张，主要依靠短期借款。"
         "2012年06月利润表没有数据。",
         nullptr},
    };
    ExpectPages(*this, cases, [] { SetNull("db_lir", "2012", "fd_month6"); }, "月份", "2012年06月", {"2012年05月"});
}

// 主表预算 over a 2012 货币资金 without a number: no fall to 0 against the year start, in the text
// or the table.
TEST_P(AbsentFiguresTest, TheMainBudgetRanksNoItemWithoutANumber)
{
    const PageCase cases[] = {
        {"current assets", TReportKind::MainBudget, 0, "货币资金1,500.001,350.00150.0011.11%",
         "货币资金N/A1,350.00N/AN/A", "货币资金，比年初减少"},
        {"no 0.00 row", TReportKind::MainBudget, 0, nullptr, "2012年华信机械有限公司货币资金没有数据。",
         "货币资金0.00"},
    };
    ExpectPages(*this, cases, [] { SetNull("db_zich", "2012", "fd_year", "111001"); });
}

// 2012's 存货 lines without a row under the stored 流动资产合计, which 2011 reports: a ranking of the
// current assets cannot place 存货净额, so it ranks the items there and names it with N/A, the line
// after it; 主表预算's table keeps its row.
TEST_P(AbsentFiguresTest, ARankingNamesAnItemWithoutARowWithNA)
{
    const PageCase cases[] = {
        {"asset composition", TReportKind::None, 5, "主要分布在存货净额、应收账款净额、货币资金等环节",
         "主要分布在应收账款净额、货币资金、短期投资净额等环节，分别占公司流动资产合计的35.87%、18.12%和3.99%，"
         "存货净额占公司流动资产合计的比例为N/A。非流动资产为7,920.00万元，主要分布在固定资产净值和长期股权投资，"
         "分别占公司非流动资产的85.86%、11.36%。2012年资产负债表的存货净额没有数据。",
         nullptr},
        {"main budget's ranking", TReportKind::MainBudget, 0, "其中主要增加项有：存货净额，比年初增加340.00万元",
         "其中主要增加项有：应收账款净额，比年初增加290.00万元，占流动资产35.87%；货币资金，比年初增加150.00万元，"
         "占流动资产18.12%；短期投资净额，比年初增加35.00万元，占流动资产3.99%。存货净额比年初的增减额为N/A。"
         "2012年资产负债表的存货净额没有数据。",
         nullptr},
        {"main budget's table", TReportKind::MainBudget, 0, "存货净额3,480.003,140.00340.0010.83%",
         "增减%存货净额N/A3,140.00N/AN/A应收账款净额2,970.00", nullptr},
    };
    ExpectPages(*this, cases, [] {
        Tdm::ExecSQL("delete from db_zich where fd_comcode = ? and fd_date = '2012' and fd_code in ('115903', '115502', "
                     "'115001')",
                     {FixtureCode});
    });
}

// 主表预算 beside 2012's 短期借款 and 2011's 应付账款 without a row under the stored 流动负债合计, and a 2012
// 管理费用 without one under the stored 营业利润: the change tables keep the rows with N/A, the cost
// tables every cost row (the other four with their figures), the ranking of the current liabilities
// names the two with N/A, and the page says once what is missing.
TEST_P(AbsentFiguresTest, TheMainBudgetKeepsTheRowsOfItemsWithoutARow)
{
    Tdm::ExecSQL("delete from db_zich where fd_comcode = ? and ((fd_date = '2012' and fd_code = '211001') "
                 "or (fd_date = '2011' and fd_code = '212001'))",
                 {FixtureCode});
    for (const char *table : {"db_lir", "db_lirc"})
        Tdm::ExecSQL(QStringLiteral("delete from %1 where fd_comcode = ? and fd_date = '2012' and fd_code = '414502'")
                         .arg(QLatin1String(table)),
                     {FixtureCode});
    const ReportOutcome outcome = Run({"主表预算", TReportKind::MainBudget, 0}, "年终", "2012年", {"2011年"});
    ASSERT_EQ(outcome.Status, ReportStatus::Finished) << (outcome.Message ? outcome.Message->Text.toStdString() : "");
    const QString page = ReportPageTexts().join(u'|');
    const QString liabilities = QStringLiteral("长期借款3,200.003,100.00100.003.23%短期借款N/A2,100.00N/AN/A"
                                               "其他应付款800.00760.0040.005.26%应付账款2,100.00N/AN/AN/A|"
                                               "2012年资产负债表的短期借款没有数据。|2011年资产负债表的应付账款没有数据。|2.流动负债结构分析");
    const QString current = QStringLiteral("其中主要增加项有：其他应付款，比年初增加40.00万元，占流动负债15.53%。"
                                           "短期借款、应付账款比年初的增减额均为N/A。|");
    const QString currentTable = QStringLiteral("增减%短期借款N/A2,100.00N/AN/A其他应付款800.00760.0040.005.26%"
                                                "应付账款2,100.00N/AN/AN/A|3.应付账款分析|"
                                                "2012年华信机械有限公司应付账款为2,100.00万元，年初没有数据。");
    const QString budget = QStringLiteral("成本费用总额万元N/AN/AN/AN/A营业成本万元16,300.0016,500.00-200.00-1.21%"
                                          "营业税金及附加万元380.00360.0020.005.56%销售费用万元1,170.00700.00470.0067.14%"
                                          "管理费用万元N/A1,450.00N/AN/A财务费用万元280.00N/AN/AN/A|");
    const QString lastYear = QStringLiteral("管理费用万元N/A1,300.00N/AN/A财务费用万元280.00260.0020.007.69%|"
                                            "2012年利润表的管理费用没有数据。|四、资产分析");
    for (const QString &part : {liabilities, current, currentTable, budget, lastYear})
        EXPECT_TRUE(page.contains(part)) << part.toStdString() << '\n' << page.toStdString();
    for (const char *line : {"2012年资产负债表的短期借款没有数据。", "2011年资产负债表的应付账款没有数据。", "2012年利润表的管理费用没有数据。"})
        EXPECT_EQ(page.count(QString::fromUtf8(line)), 1) << line;
}

// A month whose flows are all absent but for its cash balances (期初/期末现金) has no cash-flow
// statement: the report says so once, naming no item of it, and states no 0 of it.
TEST_P(AbsentFiguresTest, CashBalancesAloneAreNoCashFlowStatement)
{
    FillSubPeriodsOf2012();
    const PageCase cases[] = {
        {"net flows", TReportKind::CashFlow, 0, "现金净流量12.50", "现金净流量12.50N/AN/A", "没有数值"},
        {"said once after the month's own inflows", TReportKind::CashFlow, 0, nullptr,
         "|公司通过销售商品、提供劳务所收到的现金为2,083.33万元，它是公司当期现金流入的最主要来源，约占公司当期现金流入总额的"
         "85.03%。公司销售商品、提供劳务所产生的现金能够满足经营活动的现金支出需求，销售商品、提供劳务使企业的现金净增加"
         "358.33万元。2012年05月现金流量表没有数据。|现金流入结构表|",
         "资产现金报酬率0.08%0.00%"},
    };
    ExpectPages(
        *this, cases,
        [] {
            SetNull("db_xianj", "2012", "fd_month5");
            for (const auto &[code, value] : {std::pair{"600101", 1400.0}, std::pair{"600102", 1412.5}})
                Tdm::ExecSQL("insert into db_xianj (fd_comcode, fd_date, fd_code, fd_name, fd_flag, fd_month5) "
                             "values (?, '2012', ?, ?, '1', ?)",
                             {FixtureCode, QString::fromLatin1(code), QString::fromLatin1(code), value});
        },
        "月份", "2012年06月", {"2012年05月"});
}

void ExpectPages(AbsentFiguresTest &Test, std::span<const PageCase> Cases, const std::function<void()> &Gap,
                 const char *PeriodKind, const char *Analysis, const QStringList &Compare)
{
    const auto pages = [&] {
        QStringList out;
        for (const PageCase &c : Cases)
            out << PageOf(Test.RunKind({c.Name, c.Report, c.Module}, PeriodKind, Analysis, Compare));
        return out;
    };
    const QStringList control = pages();
    Gap();
    const QStringList gapped = pages();
    for (size_t i = 0; i < Cases.size(); ++i) {
        const PageCase &c = Cases[i];
        SCOPED_TRACE(c.Name);
        if (c.Control) {
            EXPECT_TRUE(control[qsizetype(i)].contains(QString::fromUtf8(c.Control))) << control[qsizetype(i)].toStdString();
        }
        EXPECT_TRUE(gapped[qsizetype(i)].contains(QString::fromUtf8(c.Gapped))) << gapped[qsizetype(i)].toStdString();
        if (c.Never) {
            EXPECT_FALSE(gapped[qsizetype(i)].contains(QString::fromUtf8(c.Never))) << gapped[qsizetype(i)].toStdString();
        }
    }
}

// A figure read where a writer's own handler takes what the reader throws (a chart that costs
// the report its picture only) stops the run all the same.
TEST_P(AbsentFiguresTest, AGapAWriterSwallowedStillStopsTheRun)
{
    SetNull("db_lir", "2010", "fd_year");
    bool read = false;
    reportParts().WholeReports[TReportKind::Conclusion] = [&read](TReportRun &Run) {
        try {
            GetItemValue("db_lir", "2010", FixtureCode, "401003", "fd_year", Run.Context);
        } catch (...) {
            read = true;
        }
        Run.Writer.AddParagraph(QStringLiteral("营业收入为0.00万元"));
    };
    const ReportOutcome outcome = Run(Kinds[0], "年终", "2012年", {"2011年", "2010年"}, TReportTarget::Word);
    EXPECT_TRUE(read);
    EXPECT_EQ(outcome.Status, ReportStatus::Stopped);
    ASSERT_TRUE(outcome.Message);
    EXPECT_EQ(outcome.Message->Text, QStringLiteral("2010年利润表数据为空，请先输入数据！"));
    EXPECT_TRUE(outcome.SavedFiles.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, AbsentFiguresTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
