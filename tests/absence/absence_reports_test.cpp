// The kinds of absence of the window table through every report kind: each report is written for
// the control and for the company with the gap, and the pages are compared.
#include "absence_fixture.h"

#include "statements/statement_gaps.h"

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

#include <cmath>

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
    const char *Says; // every line saying what is missing matches it
    // A sentence left out that matches it decides on a figure built on the missing one (a sum, a
    // ratio, a comparison with the period that lacks it) where no change of the missing figures
    // turns the verdict; empty: none.
    const char *Decides = "";
    const char *Refused = ""; // the reports that refuse the period, saying what is missing
    QList<TReportFault> Faults = {};
};

#define CASH_VS_PROFIT "变化与营业利润的变化不同步|^主要是因为应付项目"

const QList<TReportRow> &ReportTable()
{
    static const QList<TReportRow> rows{
        // The verdict whether operating cash flow and operating profit change alike, and its reasons,
        // compare with 2011 wherever its profit, cash flows or reconciliation are missing.
        {"2011年没有利润表", "2011年利润表(没有数据|数据为空)|上年同期.*没有数据|补充数据中没有2011年非经常性损益项目合计",
         CASH_VS_PROFIT},
        {"2011年现金流量表只有期初期末现金", "2011年现金流量表(没有数据|数据为空)", "^与上期相比|" CASH_VS_PROFIT},
        {"2012年05月没有利润表", "2012年05月利润表(没有数据|数据为空)"},
        // The reconciliation the months never filed is said of the other months alone.
        {"2012年05月现金流量表只有期初期末现金",
         "2012年05月现金流量表(没有数据|数据为空)|^2012年06月、2012年04月现金流量表的少数股东损益", "^与上期相比"},
        // The verdicts over 成本费用 and the break-even point, both made with 管理费用.
        {"2012年管理费用没有数值", "管理费用没有(数值|数据)|成本费用总额没有数据", "成本费用|营业安全水平"},
        {"2011年货币资金没有数值", "2011年资产负债表的货币资金没有数值|年初没有数据"},
        {"2010年应收账款没有数值", "2010年资产负债表的应收账款净额没有数据"},
        // 应收账款净额 is worked out of its parts: no figure of 2011, nor a change or a rest over it; the
        // verdicts over the asset structure, the working capital and the current assets' turnover.
        {"2011年应收账款没有数值，应收账款净额没有行", "2011年资产负债表的应收账款净额没有数据（应收账款没有数值）|年初没有数据",
         "资产结构(基本)?合理|营运能力变化不明显|^公司短期偿债能力"},
        // 营业利润 is not made up with 营业收入 read as 0: the other items without a row it sums (资产减值损失,
        // 公允价值变动收益, the old format's) have no figure either, so the texts over them go too, though the
        // rows taken away are 营业收入's alone.
        {"2012年没有营业收入的行", "2012年利润表的主营业务收入净额没有数据|2012年华信机械有限公司(毛利|销售收入)没有数据",
         "资产结构(基本)?合理|实现利润主要来自于营业利润|投入使用时间|^从资本结构和资金成本来看|负债经营|经营资产的收益率"},
        // The verdicts over the working capital and its need, both made with 流动负债合计.
        {"2012年流动负债合计从未存入", "流动负债(合计)?没有数据", "营运资本|资金保证"},
        // A part of the total ("其中…") goes with the total's sentence.
        {"2011年没有资产总计", "2011年资产负债表的资产总计没有数据|年初没有数据", "^其中", "(?!主表预算).*"},
        {"2012年没有资产总计", "2012年资产负债表的资产总计没有数据|2012年资产数据为空", "", ".*"},
        {"2012年资产损失未录入", "资产损失"},
        {"2012年股票总数和国有资本未录入", "股票总数|国有资本"},
        {"不用的应收票据和应付票据存为没有数值", "应收票据没有数值|应付票据没有数值"},
        {"2011年现金流量附表未填", "2011年现金流量表的少数股东损益、[^、]+、[^、]+等没有数据", CASH_VS_PROFIT},
        // Nothing is missing: no line may say so.
        {"2012年现金流量附表的零行留空", "(?!)"},
        // The verdicts over the receivable days, the ranking of the current assets' groups and the
        // earnings net of new receivables.
        {"2012年应收账款净额没有数值", "2012年资产负债表的应收账款净额没有数据|2012年华信机械有限公司应收账款没有数据",
         "资产结构(基本)?合理|营业环节占用的资金|^公司短期偿债能力"},
        {"2011年营业利润没有数值", "2011年利润表的营业利润没有数(值|据)|上年同期没有数据", CASH_VS_PROFIT},
        // The net line's member 存货跌价准备 has no figure either: the new funds of 自我发展能力 are made of
        // the allowances' rise, and the verdict over the working capital's turnover.
        {"2011年存货净额没有数据", "2011年资产负债表的(减：存货跌价准备|存货净额)没有数据|年初没有数据",
         "营运能力变化不明显|^说明在没有外部资金来源的情况下"},
        // The rankings of the current assets name 存货净额 with N/A; the explanation of the funds for
        // investment goes with the figure before it, which the working capital over 存货 makes.
        {"2012年没有存货的行", "2012年资产负债表的(减：存货跌价准备|存货净额)没有数据|2012年华信机械有限公司存货没有数据",
         "^说明在没有外部资金来源的情况下"},
        // The verdict on the returns against the loan rate, which 短期借款 makes.
        {"2012年没有短期借款的行，2011年没有应付账款的行",
         "2012年资产负债表的短期借款没有数据|2011年资产负债表的应付账款没有数据|年初没有数据",
         "^从企业内外部资产的盈利情况来看|^但相对来看，对外投资的盈利水平偏低"},
    };
    return rows;
}

// The kinds of absence of the windows' table, and besides them an item the texts rank and weigh
// without a number in the analysis year, and items without a row (in either year) that the rankings
// and the tables of their families must keep.
const QList<TAbsenceKind> &ReportKinds()
{
    static const QList<TAbsenceKind> kinds = [] {
        QList<TAbsenceKind> k = AbsenceKinds();
        const auto blank = [](const char *Table, const char *Year, const char *Codes) {
            QStringList columns{QStringLiteral("fd_year")};
            for (int m = 1; m <= 12; ++m)
                columns << QStringLiteral("fd_month%1").arg(m);
            for (QString &c : columns)
                c += QStringLiteral(" = null");
            Tdm::ExecSQL(QStringLiteral("update %1 set %2 where fd_comcode = ? and fd_date = ? and fd_code in (%3)")
                             .arg(QLatin1String(Table), columns.join(QStringLiteral(", ")), QLatin1String(Codes)),
                         {FixtureCode, QString::fromLatin1(Year)});
        };
        k << TAbsenceKind{"AReceivableWithoutANumberInTheAnalysisYear", "2012年应收账款净额没有数值", false,
                          [=] { blank("db_zich", "2012", "'113001', '113904'"); }};
        // 存货净额 and 存货跌价准备 without a row in 2011, 存货 given: the net line has no figure there.
        k << TAbsenceKind{"AComparedYearWithoutItsInventoryNetLine", "2011年存货净额没有数据", false, [] {
                              Tdm::ExecSQL("delete from db_zich where fd_comcode = ? and fd_date = '2011' "
                                           "and fd_code in ('115001', '115502')",
                                           {FixtureCode});
                          }};
        k << TAbsenceKind{"AnOperatingProfitWithoutANumberInTheComparedYear", "2011年营业利润没有数值", false, [=] {
                              blank("db_lir", "2011", "'420100'");
                              blank("db_lirc", "2011", "'420100'");
                          }};
        // Items without a row under stored totals, which other years report: the rankings and tables
        // over their families keep them with N/A.
        const auto drop = [](const char *Table, const char *Year, const char *Codes) {
            Tdm::ExecSQL(QStringLiteral("delete from %1 where fd_comcode = ? and fd_date = ? and fd_code in (%2)")
                             .arg(QLatin1String(Table), QLatin1String(Codes)),
                         {FixtureCode, QString::fromLatin1(Year)});
        };
        k << TAbsenceKind{"NoRowOfInventoryInTheAnalysisYear", "2012年没有存货的行", false,
                          [=] { drop("db_zich", "2012", "'115903', '115502', '115001'"); }};
        k << TAbsenceKind{"ALiabilityWithoutARowInEachYear", "2012年没有短期借款的行，2011年没有应付账款的行", false, [=] {
                              drop("db_zich", "2012", "'211001'");
                              drop("db_zich", "2011", "'212001'");
                          }};
        return k;
    }();
    return kinds;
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

bool TableRow(const QString &Line)
{
    return Line.contains(QStringLiteral(" | "));
}

// A table's title: a line of no sentence right before the table's rows.
bool TableTitle(const QStringList &Page, qsizetype At)
{
    const QString &line = Page[At];
    return At + 1 < Page.size() && TableRow(Page[At + 1]) && !TableRow(line) && !line.contains(u'。')
           && !line.contains(u'，');
}

// The texts of Page's paragraphs a reader takes each as one, in order, with whether the other page
// Against (compared line by line, each line as often as it stands there) lacks their line: each
// sentence, but the reasons given for a change ("…的主要原因是：…。…。…致使…"), which are one text
// with it. Headings, charts and tables are none (a table keeps its rows, each period's cells beside
// the others).
struct TPageText {
    QString Text;
    bool LineLacking;
};

QList<TPageText> PageTexts(const QStringList &Page, const QStringList &Against)
{
    QHash<QString, int> count;
    for (const QString &line : Against)
        ++count[line];
    QList<TPageText> texts;
    for (qsizetype i = 1; i < Page.size(); ++i) {
        const QString &line = Page[i];
        const bool lacking = count[line]-- <= 0;
        if (TableRow(line) || TableTitle(Page, i) || line == u"[图]" || !HeadingTitle(line).isEmpty())
            continue;
        bool reasons = false;
        for (const QString &sentence : Sentences(line)) {
            if (reasons)
                texts.last().Text += u'。' + sentence;
            else
                texts << TPageText{sentence, lacking};
            reasons = (reasons || sentence.contains(QStringLiteral("主要原因是"))) && !sentence.contains(QStringLiteral("致使"));
        }
    }
    return texts;
}

// What a page of the gapped company does that the table does not expect, each as a line naming the
// report and what it does. Changed holds the same report of the control with the figures the gap
// takes away changed instead (each in its own way): a text it does not write as the control does
// states or decides on such a figure.
QStringList PageProblems(const TReportRow &Row, const QString &Report, const QStringList &Control, const QStringList &Gapped,
                         const QList<QStringList> &Changed)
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
    QSet<QString> controlTitles, gappedTitles;
    for (const QString &line : Control)
        controlTitles << HeadingTitle(line);
    for (const QString &line : Gapped)
        gappedTitles << HeadingTitle(line);
    // Every part keeps its heading, whatever it leaves out; 问题诊断's chapters are the problems it finds.
    for (const QString &title : std::as_const(controlTitles))
        if (!title.isEmpty() && !gappedTitles.contains(title) && Report != u"问题诊断")
            problem(QStringLiteral("part gone: ") + title);
    QHash<QString, int> count;
    for (const QString &line : Control)
        ++count[line];
    QList<bool> added;
    for (const QString &line : Gapped)
        added << (count[line]-- <= 0);
    const auto saysMissing = [&](const QString &Line) {
        const QStringList sentences = Sentences(Line);
        return std::any_of(sentences.cbegin(), sentences.cend(), [&](const QString &s) { return SaysMissing(s); });
    };
    bool said = false;
    qsizetype chapter = 0; // the line of the chapter's heading
    for (qsizetype i = 0; i < Gapped.size(); ++i) {
        const QString &line = Gapped[i];
        if (line.contains(QStringLiteral("、")) && !HeadingTitle(line).isEmpty() && !line.startsWith(u'('))
            chapter = i;
        if (!added[i])
            continue;
        // No figure built on the absent one: a new line states only figures the control states.
        QString stated;
        bool changed = false;
        for (const QString &sentence : Sentences(line)) {
            if (SaysMissing(sentence) && !controlText.contains(sentence)) {
                said = true;
                if (!says.match(sentence).hasMatch())
                    problem(QStringLiteral("says: ") + sentence);
                continue;
            }
            stated += sentence;
            changed = changed || !controlText.contains(sentence);
        }
        for (const QString &figure : Figures(stated))
            if (!controlFigures.contains(figure)) {
                problem(QStringLiteral("new figure %1: %2").arg(figure, line));
                break;
            }
        // No part opened for a missing figure alone.
        if (const QString title = HeadingTitle(line); !title.isEmpty() && !controlTitles.contains(title))
            problem(QStringLiteral("new part: ") + line);
        // A text the gap changed (a ranking without an item, a list without its sums) says what is
        // missing with it, or after it, unless its chapter said it before.
        if (changed && !TableRow(line) && HeadingTitle(line).isEmpty()) {
            bool told = saysMissing(line) || (i + 1 < Gapped.size() && saysMissing(Gapped[i + 1]));
            for (qsizetype k = chapter; k < i && !told; ++k)
                told = saysMissing(Gapped[k]);
            if (!told)
                problem(QStringLiteral("changed in silence: ") + line);
        }
    }
    // Every text whose figures are all there is still written: a text left out is one that the
    // control writes otherwise once the missing figures are other figures.
    QStringList changedTexts;
    for (const QStringList &page : Changed)
        changedTexts << page.join(u'\n');
    const QRegularExpression decides = Pattern(Row.Decides);
    bool removed = false;
    for (const TPageText &text : PageTexts(Control, Gapped)) {
        // A line of the control saying what it lacks is no text: the gap may say more in its place.
        if (!text.LineLacking || SaysMissing(text.Text))
            continue;
        removed = true;
        if (gappedText.contains(text.Text) || (Row.Decides[0] != 0 && decides.match(text.Text).hasMatch()))
            continue;
        if (std::all_of(changedTexts.cbegin(), changedTexts.cend(), [&](const QString &c) { return c.contains(text.Text); }))
            problem(QStringLiteral("left out: ") + text.Text);
    }
    if ((added.contains(true) || removed) && !said)
        problem(QStringLiteral("no line says what is missing"));
    return problems;
}

// The statement tables a kind of absence changes, and their period columns.
const QStringList &StatementTables()
{
    static const QStringList tables{QStringLiteral("db_zich"),  QStringLiteral("db_lir"),   QStringLiteral("db_lirc"),
                                    QStringLiteral("db_xianj"), QStringLiteral("db_xianjc"), QStringLiteral("db_xiaojivalue")};
    return tables;
}

const QStringList &PeriodColumns()
{
    static const QStringList columns = [] {
        QStringList c{QStringLiteral("fd_year"), QStringLiteral("fd_demi1"), QStringLiteral("fd_demi2")};
        for (int q = 1; q <= 4; ++q)
            c << QStringLiteral("fd_quarter%1").arg(q);
        for (int m = 1; m <= 12; ++m)
            c << QStringLiteral("fd_month%1").arg(m);
        return c;
    }();
    return columns;
}

// A figure of the sample's statements: table, year, item code and period column.
struct TCell {
    QString Table, Year, Code, Column;
    friend bool operator==(const TCell &, const TCell &) = default;
    friend size_t qHash(const TCell &C, size_t Seed = 0) { return qHashMulti(Seed, C.Table, C.Year, C.Code, C.Column); }
};

QHash<TCell, double> StatementFigures()
{
    QHash<TCell, double> out;
    for (const QString &table : StatementTables()) {
        const dataset::DataSet rows = Tdm::OpenSQL(
            QStringLiteral("select fd_date, fd_code, %1 from %2 where fd_comcode = ?").arg(PeriodColumns().join(u','), table),
            {FixtureCode});
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int c = 0; c < PeriodColumns().size(); ++c)
                if (!rows.isNull(r, 2 + c))
                    out.insert(TCell{table, rows.asString(r, 0), rows.asString(r, 1), PeriodColumns()[c]}, rows.asFloat(r, 2 + c));
    }
    return out;
}

// The figures Gap takes away: those the statements hold before it runs and not after.
QHash<TCell, double> FiguresTakenBy(const std::function<void()> &Gap)
{
    QHash<TCell, double> taken = StatementFigures();
    Gap();
    const QHash<TCell, double> left = StatementFigures();
    for (auto it = taken.begin(); it != taken.end();)
        it = left.contains(it.key()) ? taken.erase(it) : std::next(it);
    return taken;
}

// Sets each of the figures to Change of it; items change in four ways (by their code), so that a
// ratio of two of them changes too.
void ChangeFigures(const QHash<TCell, double> &Figures, const std::function<double(double, int)> &Change)
{
    for (auto it = Figures.cbegin(); it != Figures.cend(); ++it)
        Tdm::ExecSQL(QStringLiteral("update %1 set %2 = ? where fd_comcode = ? and fd_date = ? and fd_code = ?")
                         .arg(it.key().Table, it.key().Column),
                     {Change(it.value(), it.key().Code.right(2).toInt() % 4), FixtureCode, it.key().Year, it.key().Code});
}

} // namespace

class AbsenceReportsTest : public ::testing::TestWithParam<appserver::Engine> {};

// Every report kind is written for the control and for each kind of absence: a page of the gapped
// company states no figure the control does not (none built on the absent one), opens no part for a
// missing figure alone, changes no text in silence, says what is missing, and is refused only where
// the table says. A sentence it leaves out states or decides on a figure the gap takes away: the
// control, written again with those figures changed (grown, then shrunk), writes it otherwise, or it
// is a verdict the table names. The faults the table names are reported by a skip.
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
    for (const TAbsenceKind &kind : ReportKinds()) {
        const TReportRow &row = ReportRowOf(QString::fromUtf8(kind.Name));
        const TAbsencePeriods periods = kind.Periods();
        QHash<TCell, double> taken;
        QMap<QString, QStringList> gapped;
        {
            TAbsenceDatabase db(GetParam(), [&] { taken = FiguresTakenBy(kind.Gap); }, false);
            gapped = WritePages(periods, PrepareReports());
        }
        // The control with the figures the gap takes away grown and shrunk, far enough to turn a
        // change the other way.
        QMap<QString, QList<QStringList>> changed;
        for (const auto &change : {std::function<double(double, int)>([](double v, int k) { return v * (1.5 + 0.25 * k) + 0.37; }),
                                   std::function<double(double, int)>([](double v, int k) { return v * (0.5 - 0.1 * k) - 0.37; })}) {
            TAbsenceDatabase db(GetParam(), [&] { ChangeFigures(taken, change); }, false);
            const QMap<QString, QStringList> pages = WritePages(periods, PrepareReports());
            for (auto it = pages.cbegin(); it != pages.cend(); ++it)
                changed[it.key()] << it.value();
        }
        for (auto it = gapped.cbegin(); it != gapped.cend(); ++it)
            for (const QString &p : PageProblems(row, it.key(), control.value(periods.Kind).value(it.key()), it.value(),
                                                 changed.value(it.key()))) {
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

// The company's own lines, stored without a code inside totals that hold them (an asset line in
// 流动资产合计, a liability line in 流动负债合计, an income line in 营业利润, the totals moved by them), are
// its figures: no period lacks anything, no page says something is missing or shows N/A where the
// control does not, and the reasons of 营业利润's change tell the own line's part, adding up to it.
TEST_P(AbsenceReportsTest, OwnLinesInsideTheTotalsMakeNothingMissing)
{
    const TAbsencePeriods periods = TAbsenceKind{"", "", false, {}}.Periods();
    const auto missingLines = [](const QMap<QString, QStringList> &Pages) {
        QMap<QString, QStringList> out;
        for (auto it = Pages.cbegin(); it != Pages.cend(); ++it)
            for (const QString &line : it.value())
                if (SaysMissing(line) || line.contains(QStringLiteral("N/A")))
                    out[it.key()] << line;
        return out;
    };
    QMap<QString, QStringList> control;
    {
        TAbsenceDatabase db(GetParam(), {}, false);
        control = missingLines(WritePages(periods, PrepareReports()));
    }
    TAbsenceDatabase db(GetParam(), [] {
        const auto own = [](const char *Table, const char *Name, double Value, const QStringList &Totals) {
            Tdm::ExecSQL(QStringLiteral("insert into %1 (fd_comcode, fd_date, fd_code, fd_name, fd_flag, fd_year) "
                                        "values (?, '2012', null, ?, '1', ?)")
                             .arg(QString::fromLatin1(Table)),
                         {FixtureCode, QString::fromUtf8(Name), Value});
            for (const QString &total : Totals)
                Tdm::ExecSQL(QStringLiteral("update %1 set fd_year = fd_year + ? where fd_comcode = ? and fd_date = '2012' "
                                            "and fd_code = ?")
                                 .arg(QString::fromLatin1(Table)),
                             {Value, FixtureCode, total});
        };
        // Stored after the totals, as an earlier version appended them: each makes up its total's rest
        // alone. The sheet stays balanced: 资产总计 and 负债和所有者权益总计 200 more each.
        own("db_zich", "自编流动项目", 200, {"110100", "100100"});
        own("db_zich", "自编流动负债", 200, {"210100", "200100", "330100"});
        own("db_lir", "自编营业项目", 50, {"420100", "430100", "440100"});
    }, false);
    for (const char *table : {"db_zich", "db_lir"})
        for (const QString &year : periods.Years()) {
            const std::optional<TStatementGap> gap =
                statements::FindStatementGap(QString::fromLatin1(table), FixtureCode, year, QStringLiteral("fd_year"), true);
            EXPECT_TRUE(!gap || (gap->TotalCodes + gap->AbsentCodes + gap->SentenceBlankCodes).isEmpty())
                << table << " " << year.toStdString() << ": "
                << (gap ? (gap->TotalCodes + gap->AbsentCodes + gap->SentenceBlankCodes).join(u',').toStdString() : "");
        }
    const QMap<QString, QStringList> pages = WritePages(periods, PrepareReports());
    const QMap<QString, QStringList> own = missingLines(pages);
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        EXPECT_EQ(it.value(), control.value(it.key())) << it.key().toStdString();
    // The rises and falls a total's change is told of add up to that change, the own line's told
    // among them: "营业利润为3,520.00万元，与2011年的2,640.00万元…增加项与减少项相抵，使营业利润增长880.00万元".
    static const QRegularExpression balance(QStringLiteral("增加项与减少项相抵，使(\\S+?)(增长|下降)([\\d,]+\\.\\d+)万元"));
    const auto amount = [](QString Text) { return Text.remove(u',').toDouble(); };
    int told = 0;
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        for (const QString &line : it.value()) {
            const QRegularExpressionMatch m = balance.match(line);
            if (!m.hasMatch())
                continue;
            const QRegularExpression change(QRegularExpression::escape(m.captured(1))
                                            + QStringLiteral("为([\\d,]+\\.\\d+)万元，与[^，]*?的([\\d,]+\\.\\d+)万元"));
            const QRegularExpressionMatch c = change.match(line);
            if (!c.hasMatch())
                continue;
            ++told;
            EXPECT_NEAR(std::fabs(amount(c.captured(1)) - amount(c.captured(2))), amount(m.captured(3)), 0.005)
                << it.key().toStdString() << ": " << line.toStdString();
        }
    EXPECT_GT(told, 0);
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

// What a gapped page's tables do that a table of the control's does not: a table or a row gone (but a
// budget table against a period without data, said in its place), a cell that reads other than the
// control's figure or N/A, a row the control has not (left out as empty there) without a cell that
// says a figure is missing.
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
            // 主表预算 writes no table against a period without data, and says so in its place.
            if (std::none_of(Gapped.cbegin(), Gapped.cend(), [&t](const QString &Line) {
                    return Line.endsWith(QStringLiteral("没有数据，不编制") + t.Title + u'。');
                }))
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
// 问题诊断's exhibits go with their evaluation; 明细表预算 keeps its rows by rules of its own.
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
    // Besides the kinds of the reports: a compared year whose 流动资产合计 was never stored opens the
    // analysis year's average current assets.
    QList<TAbsenceKind> kinds = ReportKinds();
    kinds.append({"ACurrentAssetsTotalNeverStoredInTheComparedYear", "2011年流动资产合计从未存入", false, [] {
                      Tdm::ExecSQL("delete from db_zich where fd_comcode = ? and fd_date = '2011' and fd_code = '110100'",
                                   {FixtureCode});
                  }});
    // And an item of 成本费用总额 without a row: its cost tables keep every row.
    kinds.append({"NoRowOfAdministrativeExpensesInTheAnalysisYear", "2012年没有管理费用的行", false, [] {
                      for (const char *table : {"db_lir", "db_lirc"})
                          Tdm::ExecSQL(QStringLiteral("delete from %1 where fd_comcode = ? and fd_date = '2012' "
                                                      "and fd_code = '414502'")
                                           .arg(QLatin1String(table)),
                                       {FixtureCode});
                  }});
    int compared = 0;
    for (const TAbsenceKind &kind : std::as_const(kinds)) {
        const TAbsencePeriods periods = kind.Periods();
        TAbsenceDatabase db(GetParam(), kind.Gap, false);
        const QMap<QString, QStringList> gapped = WritePages(periods, PrepareReports());
        for (auto it = gapped.cbegin(); it != gapped.cend(); ++it) {
            const QStringList &before = control.value(periods.Kind).value(it.key());
            if (QStringList{"问题诊断", "明细表预算"}.contains(it.key()) || before.value(0) != u"finished"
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
