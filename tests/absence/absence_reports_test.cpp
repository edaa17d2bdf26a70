// The kinds of absence of the window table through every report kind: each report is written for
// the control and for the company with the gap, and the pages are compared.
#include "absence_fixture.h"

#include "../report/golden_pages.h"

#include "analysis/analysis_context.h"
#include "analysis/statement_snapshot.h"
#include "exhibits/charts/chart_host.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "platform/message_box.h"
#include "report/forms/report_run_form.h"
#include "report/report_run.h"
#include "report/report_templates.h"
#include "shell/current_user.h"
#include "shell/data_module.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

struct TReportChoice {
    const char *Name;
    TReportKind Kind;
    int Module = 0;
    int IndicatorMode = -1; // 指标报告 in this variant when not -1
    const char *BudgetDetail = nullptr;
};

// Every kind of the panel. 图文报告 writes every chapter of the model: the modules 实现利润 … 现金流量
// as their buttons write them alone, and the sections 管理水平, 财务状况, 经营成果, 经营风险 and 现金流量
// walk; 杜邦分析 is a module of its own; 指标报告 in its three variants.
const TReportChoice kReports[] = {
    {"结论报告", TReportKind::Conclusion},
    {"问题诊断", TReportKind::Diagnosis},
    {"四大能力", TReportKind::FourAbilities},
    {"图文报告", TReportKind::Free},
    {"主表预算", TReportKind::MainBudget},
    {"杜邦分析", TReportKind::None, 14},
    {"指标报告", TReportKind::None, 0, 100},
    {"上市企业分析", TReportKind::None, 0, 0},
    {"国资委分析", TReportKind::None, 0, 1},
    {"明细表预算", TReportKind::None, 0, -1, "100"},
};

QDateTime FixedTime()
{
    return QDateTime(QDate(2013, 1, 2), QTime(3, 4));
}

// The report state of a fresh run, every exhibit and content right on, every chapter ticked.
QList<TTemplateItem> PrepareReports()
{
    CurUser() = FuserInf{};
    CurUser().Id = 7;
    CurUser().Name = QStringLiteral("分析员");
    CurUser().Bianma = QStringLiteral("u07");
    for (size_t r = 1; r < CurUser().Rights.size(); ++r)
        CurUser().Rights[r] = true;
    TAnalysisContext &ctx = analysisContext();
    ctx = TAnalysisContext{};
    ctx.CurCorpCode = FixtureCode;
    ctx.CurCorpName = FixtureName;
    ctx.ApplyShownDefaults();
    reportRunState() = TReportRunState{};
    exhibitBuffer().Clear();
    TReportOutput &out = reportOutput();
    out.HtmlWriter.reset();
    out.WordWriter.reset();
    out.ChartFileNo = 0;
    out.ProblemDiagnosisMode = false;
    out.FourAbilitiesMode = false;
    reportParts() = TReportParts{};
    ConnectTableCharts();
    RegisterReportForms();
    Tdm::ExecSQL("update db_shitu set fd_zhibiao = 'A'");
    Tdm::ExecSQL("update db_zhibiao set fd_zhibiao = 'A'");
    snapshotCache().Invalidate();
    QList<TTemplateItem> ticked;
    for (int code : {1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
        const TNewCiXu chapter = LoadModuleTemplate(code);
        for (int i = 0; i < chapter.Count(); ++i)
            ticked << TTemplateItem{QString::number(chapter.Codes[i] * 1000 + chapter.Sections[i]), chapter.Titles[i]};
    }
    return ticked;
}

// Each report's page as lines (its outcome first), by the report's name.
QMap<QString, QStringList> WritePages(const TAbsencePeriods &Periods, const QList<TTemplateItem> &Ticked)
{
    QMap<QString, QStringList> pages;
    for (const TReportChoice &choice : kReports) {
        ReportRequest r;
        r.Target = TReportTarget::Html;
        r.Kind = choice.Kind;
        r.MoneyUnit = QStringLiteral("万元");
        r.PeriodKind = Periods.Kind;
        r.YearListText = Periods.Labels[0];
        r.AnalysisEntry = Periods.Labels[0];
        r.CompareEntries = Periods.Labels.mid(1);
        r.CompanySelected = true;
        r.SnapshotCompanies = {FixtureCode};
        r.GroupCompanyName = FixtureName;
        r.OfficeSoft = QStringLiteral("word");
        r.OfficeWord = QStringLiteral("Word.Application");
        r.DecimalsText = QStringLiteral("2");
        r.ShowModelSettings = [] {};
        r.TickedModelItems = [Ticked] { return Ticked; };
        r.AskYesNo = [](const QString &, const QString &) { return true; };
        r.Clock = &FixedTime;
        TReportRunState &state = reportRunState();
        state = TReportRunState{};
        state.ActiveModule = choice.Module;
        state.ReportTopicCode = choice.Module ? QString::number(choice.Module) : QString();
        r.ModuleButtonDown = choice.Module != 0;
        if (choice.IndicatorMode >= 0) {
            r.IndicatorReportState = true;
            state.IndicatorReportMode = choice.IndicatorMode;
        }
        if (choice.BudgetDetail)
            state.BudgetReportKind = QString::fromLatin1(choice.BudgetDetail);
        analysisContext().SetPeriodKind(r.PeriodKind);
        reportOutput().HtmlWriter.reset();
        platform::MessageRecorder boxes;
        struct : ReportProgress {
            void ShowProgress(const QString &, int, int, int) override {}
            void SetProgressPosition(int) override {}
            void SetProgressHint(const QString &) override {}
            void HideProgress() override {}
        } progress;
        const ReportOutcome outcome = RunReport(r, progress, nullptr);
        QStringList lines{outcome.Status == ReportStatus::Finished ? QStringLiteral("finished") : QStringLiteral("stopped")};
        if (outcome.Message)
            lines << QStringLiteral("message: ") + outcome.Message->Text;
        for (const platform::MessageRecorder::Record &box : boxes.records())
            lines << QStringLiteral("box: %1").arg(box.text);
        if (outcome.Status == ReportStatus::Finished)
            lines << GoldenPageLines();
        pages.insert(QString::fromUtf8(choice.Name), lines);
        state = TReportRunState{};
    }
    return pages;
}

// What the table expects of the reports for a kind of absence.
struct TReportFault {
    const char *Reports; // the reports it is met in
    const char *Line;    // a regular expression of the line the check names
    const char *What;    // the fault
};

struct TReportRow {
    const char *Kind;
    const char *Says;    // every line saying what is missing matches it
    const char *Topics;  // every sentence left out reads one of these (or what is built on them)
    const char *Refused = ""; // the reports that refuse the period, saying what is missing
    QList<TReportFault> Faults = {};
};

// The texts built on an income statement's figures, and on a cash-flow statement's.
#define INCOME_TEXTS                                                                                               \
    "营业|利润|收入|成本|费用|收益|周转|盈利|盈亏|资产结构|所占比例|投入使用时间|偿债能力|营运|销售|毛利|报酬率|收益率|"             \
    "平均所有者权益|平均总资产|造血|现金回收"
#define CASH_TEXTS "现金|工资性支出|还债期|债务偿还率|造血|净现率|收现"

const QList<TReportRow> &ReportTable()
{
    static const QList<TReportRow> rows{
        {"2011年没有利润表", "2011年利润表(没有数据|数据为空)|上年同期.*没有数据|补充数据中没有2011年非经常性损益项目合计",
         INCOME_TEXTS},
        {"2011年现金流量表只有期初期末现金", "2011年现金流量表(没有数据|数据为空)", CASH_TEXTS},
        {"2012年05月没有利润表", "2012年05月利润表(没有数据|数据为空)", INCOME_TEXTS},
        {"2012年05月现金流量表只有期初期末现金", "2012年05月现金流量表(没有数据|数据为空)", CASH_TEXTS},
        {"2012年管理费用没有数值", "管理费用没有(数值|数据)|成本费用总额没有数据",
         "管理费用|成本费用|期间费用|营业利润|盈亏平衡|营业安全|盈利能力|营业利润率"},
        {"2011年货币资金没有数值", "2011年资产负债表的货币资金没有数值", "货币资金|营运资本|营运资金|现金支付能力|资金协调|资金需要"},
        {"2010年应收账款没有数值", "2010年资产负债表的应收账款净额没有数据", "应收账款|营业周期|现金周转|营运能力|资金占用"},
        // 现金管理效率指标 reads the total: its 现金营运指数 takes the change of 流动负债合计.
        {"2012年流动负债合计从未存入", "流动负债(合计)?没有数据",
         "流动负债|流动比率|速动比率|营运资本|营运资金|偿债|支付能力|负债|资金协调|资金需要|现金管理效率"},
        {"2011年没有资产总计", "2011年资产负债表的资产总计没有数据", "资产总额|资产增减", "(?!主表预算).*"},
        {"2012年没有资产总计", "2012年资产负债表的资产总计没有数据|2012年资产数据为空", "", ".*"},
        {"2012年资产损失未录入", "资产损失", ""},
        {"2012年股票总数和国有资本未录入", "股票总数|国有资本", "国有资本|每股"},
        {"不用的应收票据和应付票据存为没有数值", "应收票据没有数值|应付票据没有数值",
         "应收票据|应付票据|应收款项|被别人占用|营业环节|资产总额增加|负债总额增加|资产结构|支付能力|偿还短期|短期借款|营运资本|营运资金|"
         "资金协调|资金需要|流动负债"},
    };
    return rows;
}

const TReportRow &ReportRowOf(const QString &Kind)
{
    for (const TReportRow &row : ReportTable())
        if (QString::fromUtf8(row.Kind) == Kind)
            return row;
    throw std::invalid_argument("no report row of " + Kind.toStdString());
}

QRegularExpression Pattern(const char *Text, bool Whole = false)
{
    const QString p = QString::fromUtf8(Text);
    return QRegularExpression(Whole ? QStringLiteral("^(?:%1)$").arg(p) : p);
}

// The figures a text states: numbers with decimals ("1,500.00", "11.11%", "0.93").
QSet<QString> Figures(const QString &Text)
{
    static const QRegularExpression number(QStringLiteral("\\d[\\d,]*\\.\\d+%?"));
    QSet<QString> out;
    for (auto it = number.globalMatch(Text); it.hasNext();)
        out.insert(it.next().captured());
    return out;
}

// A chapter's or section's title ("四、经营风险", "(一)营运能力分析" give "经营风险", "营运能力分析").
QString HeadingTitle(const QString &Line)
{
    static const QRegularExpression heading(QStringLiteral("^(?:[一二三四五六七八九十]+、|\\([一二三四五六七八九十]+\\))(.+)$"));
    const QRegularExpressionMatch m = heading.match(Line);
    return m.hasMatch() ? m.captured(1) : QString();
}

bool SaysMissing(const QString &Text)
{
    static const QRegularExpression missing(QStringLiteral("没有数据|没有数值|数据为空|^补充数据中没有"));
    return missing.match(Text).hasMatch();
}

QStringList Sentences(const QString &Line)
{
    QStringList out;
    for (const QString &s : Line.split(u'。', Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    return out;
}

// What a page of the gapped company does that the table does not expect, each as a line naming the
// report and what it does.
QStringList PageProblems(const TReportRow &Row, const QString &Report, const QStringList &Control, const QStringList &Gapped)
{
    QStringList problems;
    const auto problem = [&](const QString &What) { problems << Report + QStringLiteral(": ") + What; };
    const QRegularExpression says = Pattern(Row.Says);
    const bool controlWritten = Control.value(0) == u"finished", gappedWritten = Gapped.value(0) == u"finished";
    if (controlWritten && !gappedWritten) {
        const QString message = Gapped.value(1);
        if (!Pattern(Row.Refused, true).match(Report).hasMatch() || !says.match(message).hasMatch())
            problem(QStringLiteral("refused: ") + message);
        return problems;
    }
    if (!controlWritten || !gappedWritten)
        return problems;
    const QString controlText = Control.join(u'\n'), gappedText = Gapped.join(u'\n');
    const QSet<QString> controlFigures = Figures(controlText);
    QSet<QString> controlTitles;
    for (const QString &line : Control)
        controlTitles << HeadingTitle(line);
    QHash<QString, int> count;
    for (const QString &line : Control)
        ++count[line];
    QStringList added;
    for (const QString &line : Gapped)
        if (count[line]-- <= 0)
            added << line;
    count.clear();
    for (const QString &line : Gapped)
        ++count[line];
    QStringList removed;
    for (const QString &line : Control)
        if (count[line]-- <= 0)
            removed << line;
    bool said = false;
    for (const QString &line : std::as_const(added)) {
        // No figure built on the absent one: a new line states only figures the control states.
        QString stated;
        for (const QString &sentence : Sentences(line)) {
            if (SaysMissing(sentence) && !controlText.contains(sentence)) {
                said = true;
                if (!says.match(sentence).hasMatch())
                    problem(QStringLiteral("says: ") + sentence);
                continue;
            }
            stated += sentence;
        }
        for (const QString &figure : Figures(stated))
            if (!controlFigures.contains(figure)) {
                problem(QStringLiteral("new figure %1: %2").arg(figure, line));
                break;
            }
        // No part opened for a missing figure alone.
        if (const QString title = HeadingTitle(line); !title.isEmpty() && !controlTitles.contains(title))
            problem(QStringLiteral("new part: ") + line);
    }
    // Every text whose figures are all there is still written: a sentence left out reads the absent
    // figure or what is built on it.
    const QRegularExpression topics = Pattern(Row.Topics);
    for (const QString &line : std::as_const(removed)) {
        if (line.contains(QStringLiteral(" | ")) || line == u"[图]" || !HeadingTitle(line).isEmpty()
            || (Row.Topics[0] != 0 && topics.match(line).hasMatch()))
            continue;
        for (const QString &sentence : Sentences(line))
            if (!gappedText.contains(sentence))
                problem(QStringLiteral("left out: ") + sentence);
    }
    if ((!added.isEmpty() || !removed.isEmpty()) && !said)
        problem(QStringLiteral("no line says what is missing"));
    return problems;
}

} // namespace

class AbsenceReportsTest : public ::testing::TestWithParam<appserver::Engine> {};

// Every report kind is written for the control and for each kind of absence: a page of the gapped
// company states no figure the control does not (none built on the absent one), opens no part for a
// missing figure alone, leaves out only sentences that read what is absent, says what is missing,
// and is refused only where the table says. The faults the table names are reported by a skip.
TEST_P(AbsenceReportsTest, EveryReportStatesNoFigureBuiltOnTheAbsentOne)
{
    QMap<QString, QMap<QString, QStringList>> control; // by period kind
    {
        TAbsenceDatabase db(GetParam(), {}, false);
        const QList<TTemplateItem> ticked = PrepareReports();
        for (const bool months : {false, true}) {
            const TAbsencePeriods periods = TAbsenceKind{"", "", months, {}}.Periods();
            control.insert(periods.Kind, WritePages(periods, ticked));
        }
    }
    QStringList seen;
    QSet<const TReportFault *> met;
    for (const TAbsenceKind &kind : AbsenceKinds()) {
        const TReportRow &row = ReportRowOf(QString::fromUtf8(kind.Name));
        const TAbsencePeriods periods = kind.Periods();
        TAbsenceDatabase db(GetParam(), kind.Gap, false);
        const QMap<QString, QStringList> gapped = WritePages(periods, PrepareReports());
        for (auto it = gapped.cbegin(); it != gapped.cend(); ++it)
            for (const QString &p : PageProblems(row, it.key(), control.value(periods.Kind).value(it.key()), it.value())) {
                const TReportFault *fault = nullptr;
                for (const TReportFault &f : row.Faults)
                    if (Pattern(f.Reports, true).match(it.key()).hasMatch() && Pattern(f.Line).match(p).hasMatch())
                        fault = &f;
                if (fault)
                    met.insert(fault);
                else
                    ADD_FAILURE() << kind.Name << " / " << p.toStdString();
            }
        for (const TReportFault &f : row.Faults)
            if (!met.contains(&f))
                ADD_FAILURE() << kind.Name << ": the fault is no longer met, take it out of the table: " << f.What;
            else
                seen << QString::fromUtf8(kind.Name) + QStringLiteral(": ") + QString::fromUtf8(f.What);
    }
    if (!seen.isEmpty())
        GTEST_SKIP() << "faults of the reports the table names:\n" << seen.join(u'\n').toStdString();
}

// Supplementary figures entered for 2011's second half (数据输入 takes them by period) make no balance
// sheet of that half: 2012's first half still opens its averages with the year end, and with 2011's
// 资产总计 never stored the average of total assets has no figure, rather than half of 2012's.
TEST_P(AbsenceReportsTest, SupplementaryFiguresMakeNoBalanceSheetOfTheirPeriod)
{
    const TAbsencePeriods half{QStringLiteral("中期"), {QStringLiteral("2012年下半年"), QStringLiteral("2012年上半年")}};
    const auto pages = [&](bool Entered) {
        TAbsenceDatabase db(GetParam(), [Entered] {
            FillSubPeriodsOf2012();
            Tdm::ExecSQL("delete from db_zich where fd_comcode = ? and fd_date = '2011' and fd_code = '100100'", {FixtureCode});
            if (Entered)
                Tdm::ExecSQL("update db_zich set fd_demi2 = fd_year where fd_comcode = ? and fd_date = '2011' "
                             "and fd_code like '3900%'",
                             {FixtureCode});
        }, false);
        return WritePages(half, PrepareReports());
    };
    const QMap<QString, QStringList> without = pages(false), with = pages(true);
    for (const char *report : {"图文报告", "结论报告", "问题诊断"}) {
        SCOPED_TRACE(report);
        const QString control = without.value(QString::fromUtf8(report)).join(u'\n');
        for (const QString &line : with.value(QString::fromUtf8(report)))
            for (const QString &figure : Figures(line))
                EXPECT_TRUE(control.contains(figure)) << figure.toStdString() << ": " << line.toStdString();
    }
}

namespace {

// A table of a page: its title (the line above it) and its rows, headers too, as cells.
struct TPageTable {
    QString Title;
    QList<QStringList> Rows;
};

QList<TPageTable> PageTables(const QStringList &Lines)
{
    QList<TPageTable> tables;
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        if (!Lines[i].contains(QStringLiteral(" | ")))
            continue;
        TPageTable table{Lines.value(i - 1), {}};
        for (; i < Lines.size() && Lines[i].contains(QStringLiteral(" | ")); ++i)
            table.Rows << Lines[i].split(QStringLiteral(" | "));
        tables << table;
    }
    return tables;
}

// What a gapped page's tables do that a table of the control's does not: a table or a row gone, a
// cell that reads other than the control's figure or N/A, a row the control has not (left out as
// empty there) without a cell that says a figure is missing.
QStringList TableProblems(const QStringList &Control, const QStringList &Gapped)
{
    QStringList problems;
    QHash<QString, QList<TPageTable>> gapped;
    for (const TPageTable &t : PageTables(Gapped))
        gapped[t.Title] << t;
    QHash<QString, int> seen;
    for (const TPageTable &t : PageTables(Control)) {
        const QList<TPageTable> &same = gapped[t.Title];
        const int n = seen[t.Title]++;
        if (n >= same.size()) {
            problems << QStringLiteral("table gone: ") + t.Title;
            continue;
        }
        QHash<QString, QStringList> rows;
        for (const QStringList &row : t.Rows)
            rows.insert(row.value(0), row);
        for (const QStringList &row : same[n].Rows) {
            const QStringList control = rows.take(row.value(0));
            if (control.isEmpty() && !row.contains(QStringLiteral("N/A")))
                problems << QStringLiteral("row added: ") + t.Title + u'/' + row.join(QStringLiteral(" | "));
            for (qsizetype c = 1; !control.isEmpty() && c < row.size(); ++c)
                if (row[c] != control.value(c) && row[c] != u"N/A")
                    problems << QStringLiteral("cell: ") + t.Title + u'/' + row.join(QStringLiteral(" | "));
        }
        for (const QStringList &row : std::as_const(rows))
            problems << QStringLiteral("row gone: ") + t.Title + u'/' + row.join(QStringLiteral(" | "));
    }
    return problems;
}

} // namespace

// A table keeps its rows beside a figure the database does not hold, in the analysis period as in a
// compared one: the cell over it reads N/A, every other cell as for the control, and no row goes.
// 问题诊断's exhibits go with their evaluation; the budget reports say "-" by rules of their own.
TEST_P(AbsenceReportsTest, EveryTableKeepsItsRowsBesideTheAbsentFigure)
{
    QMap<QString, QMap<QString, QStringList>> control;
    {
        TAbsenceDatabase db(GetParam(), {}, false);
        const QList<TTemplateItem> ticked = PrepareReports();
        for (const bool months : {false, true}) {
            const TAbsencePeriods periods = TAbsenceKind{"", "", months, {}}.Periods();
            control.insert(periods.Kind, WritePages(periods, ticked));
        }
    }
    // Besides the kinds of the table: a compared year whose 流动资产合计 was never stored opens the
    // analysis year's average current assets.
    QList<TAbsenceKind> kinds = AbsenceKinds();
    kinds.append({"ACurrentAssetsTotalNeverStoredInTheComparedYear", "2011年流动资产合计从未存入", false, [] {
                      Tdm::ExecSQL("delete from db_zich where fd_comcode = ? and fd_date = '2011' and fd_code = '110100'",
                                   {FixtureCode});
                  }});
    int compared = 0;
    for (const TAbsenceKind &kind : std::as_const(kinds)) {
        const TAbsencePeriods periods = kind.Periods();
        TAbsenceDatabase db(GetParam(), kind.Gap, false);
        const QMap<QString, QStringList> gapped = WritePages(periods, PrepareReports());
        for (auto it = gapped.cbegin(); it != gapped.cend(); ++it) {
            const QStringList &before = control.value(periods.Kind).value(it.key());
            if (QStringList{"问题诊断", "主表预算", "明细表预算"}.contains(it.key()) || before.value(0) != u"finished"
                || it.value().value(0) != u"finished")
                continue;
            ++compared;
            for (const QString &p : TableProblems(before, it.value()))
                ADD_FAILURE() << kind.Name << " / " << it.key().toStdString() << ": " << p.toStdString();
        }
    }
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, AbsenceReportsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
