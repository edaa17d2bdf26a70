#include "report/report_pipeline.h"

#include "output/html_writer.h"
#include "output/report_output.h"
#include "output/report_viewer.h"
#include "output/word_writer.h"
#include "budget/budget_values.h"
#include "budget/detail_budget_report.h"
#include "report/chapter_frame.h"
#include "report/items_cash_flow.h"
#include "report/items_profit.h"
#include "report/missing_figures.h"
#include "report/report_run.h"
#include "report/report_saving.h"
#include "output/report_writer.h"
#include "statements/statement_gaps.h"
#include "statements/statement_preprocessing.h"
#include "statements/statement_write.h"
#include "appserver/app_server.h"
#include "report/summary_paragraph.h"
#include "analysis/analysis_context.h"
#include "shell/current_company.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "analysis/item_values.h"
#include "analysis/statement_snapshot.h"
#include "platform/system_errors.h"

#include <exception>
#include <stdexcept>

namespace {

// Hides the progress window however the run ends, once it was shown.
class ProgressScope {
public:
    explicit ProgressScope(ReportProgress &Progress) : m_progress(Progress) {}
    ~ProgressScope()
    {
        if (m_shown)
            m_progress.HideProgress();
    }
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

    // A step without measurable parts: the bar runs from 0 to 1000 at once.
    void Sweep(const QString &Hint)
    {
        m_shown = true;
        m_progress.ShowProgress(Hint, 0, 1000, 0);
        for (int position = 0; position <= 1000; position += 100)
            m_progress.SetProgressPosition(position);
    }

private:
    ReportProgress &m_progress;
    bool m_shown = false;
};

// An on-screen run without a browser still writes its page.
class NoViewer final : public ReportViewer {
public:
    void showFile(const QString &) override {}
};

ReportOutcome Stopped(const QString &Text = QString(), const QString &Caption = QString(),
                      platform::MsgIcon Icon = platform::MsgIcon::None)
{
    ReportOutcome outcome;
    outcome.Status = ReportStatus::Stopped;
    if (!Text.isEmpty())
        outcome.Message = ReportMessage{Text, Caption, Icon};
    return outcome;
}

bool IsWholeReport(TReportKind Kind)
{
    return Kind == TReportKind::FourAbilities || Kind == TReportKind::Conclusion || Kind == TReportKind::Diagnosis
        || Kind == TReportKind::MainBudget;
}

QString ReadAnalysisLevel(const QString &CorpCode)
{
    // A company whose settings 报告内容 never copied from the template analyses to the template's
    // depth, as it would after opening them.
    for (const QString &company : {CorpCode, QStringLiteral("System")}) {
        const dataset::DataSet rows = Tdm::OpenSQL(
            QStringLiteral("select Fd_SheZhi from db_BaoGaoSheZhi where Fd_Name = ? and fd_comcode = ?"),
            {QStringLiteral("分析层次"), company});
        if (rows.rowCount() > 0)
            return rows.asString(0, 0);
    }
    return QString();
}

void ApplyModuleTemplate(TReportRunState &State)
{
    if (State.ReportTopicCode.isEmpty())
        return;
    bool ok = false;
    const int module = State.ReportTopicCode.toInt(&ok);
    if (!ok)
        throw std::invalid_argument("not a module number: " + State.ReportTopicCode.toStdString());
    State.ChapterOrder = LoadModuleTemplate(module);
    State.ReportTopicCode.clear();
}

void ReadChapterOrder(const ReportRequest &Request, TReportRunState &State)
{
    const int user = CurUser().Id;
    bool fallBack = false;
    try {
        State.ChapterOrder = GetReportChapters(State.ReportTemplateName, user, Request.TickedModelItems);
        fallBack = State.ChapterOrder.Count() == 0;
    } catch (const std::exception &) {
        fallBack = true;
    }
    if (fallBack) {
        State.ReportTemplateName = QStringLiteral("System");
        State.ChapterOrder = GetReportChapters(State.ReportTemplateName, user, Request.TickedModelItems);
    }
    ApplyModuleTemplate(State);
}

void RunWholeReport(TReportRun &Run)
{
    const auto writer = reportParts().WholeReports.find(Run.Kind);
    if (writer == reportParts().WholeReports.end() || !writer->second)
        throw std::runtime_error(QString(QStringLiteral("此报告类型尚不能生成：") + Run.Title).toStdString());
    writer->second(Run);
}

void RunBudgetDetail(TReportRun &Run)
{
    if (!reportParts().BudgetDetail)
        throw std::runtime_error(QStringLiteral("明细表预算报告尚不能生成。").toStdString());
    reportParts().BudgetDetail(Run, Run.State.BudgetReportKind);
}

} // namespace

void FillMemberUnits(TAnalysisContext &Context)
{
    Context.MemberUnits.clear();
    Context.MemberUnitsAlt.clear();
    const std::unique_ptr<TGroupCom> &group = CurGroupCom();
    if (!group || group->Code != Context.CurCorpCode || group->Count() == 0)
        return;
    TItem codes, names;
    for (const std::unique_ptr<TGroupCom> &member : group->Children()) {
        codes << member->Code;
        names << member->Name;
    }
    Context.MemberUnits = {codes, names};
    Context.MemberUnitsAlt = Context.MemberUnits;
}

namespace {

// The period's refusal where its total assets read exactly 0: "…资产数据为空，请先输入数据！" only
// where the balance sheet holds no figure; one with figures but no 资产总计 names the totals it lacks.
std::optional<ReportMessage> WithoutTotalAssets(const QString &Entry, const QString &Year, const QString &Column)
{
    TAnalysisContext &ctx = analysisContext();
    if (GetItemValue(QStringLiteral("db_zich"), Year, ctx.CurCorpCode, QStringLiteral("100100"), Column, ctx) != 0.0)
        return std::nullopt;
    if (!ItemHasFigure(QStringLiteral("db_zich"), Year, ctx.CurCorpCode, QStringLiteral("100100"), Column)
        && PeriodHasFigures(QStringLiteral("db_zich"), Year, ctx.CurCorpCode, Column)) {
        std::optional<TStatementGap> gap = statements::FindStatementGap(QStringLiteral("db_zich"), ctx.CurCorpCode, Year, Column);
        if (!gap || gap->Empty() || !gap->TotalCodes.contains(QStringLiteral("100100")))
            gap = TStatementGap{QStringLiteral("db_zich"), ctx.CurCorpCode, Year, Column,
                                {QStringLiteral("资产总计")}, {QStringLiteral("100100")}, {}};
        return ReportMessage{statements::StatementGapMessage({Entry}, *gap), QStringLiteral("提示窗"),
                             platform::MsgIcon::Question};
    }
    return ReportMessage{Entry + QStringLiteral("资产数据为空，请先输入数据！"), QStringLiteral("提示窗"),
                         platform::MsgIcon::Question};
}

} // namespace

std::optional<ReportMessage> YuFenXi(const QString &AnalysisEntry, const QStringList &CompareEntries,
                                     bool CostModulePressed)
{
    TAnalysisContext &ctx = analysisContext();
    ctx.CurTableName = QStringLiteral("db_zich");
    const char *const balance[11] = {"100100", "210100", "320100", "115001", "200100", "110100",
                                     "113001", "131903", "131903", "220100", "211001"};
    for (int i = 0; i < 11; ++i)
        ctx.BalanceCodes[size_t(i)] = QString::fromLatin1(balance[i]);
    const char *const income[8] = {"414593", "401003", "420100", "410100", "401504", "430100", "414506", "401003"};
    for (int i = 0; i < 8; ++i)
        ctx.IncomeCodes[size_t(i)] = QString::fromLatin1(income[i]);
    if (CostModulePressed)
        return std::nullopt;
    for (int k = 0; k <= ctx.ComparePeriodCount; ++k)
        if (std::optional<ReportMessage> stop =
                WithoutTotalAssets(k == 0 ? AnalysisEntry : CompareEntries.value(k - 1), ctx.PeriodYears[size_t(k)],
                                   ctx.PeriodColumns[size_t(k)]))
            return stop;
    return std::nullopt;
}

namespace {

ReportMessage EmptyPeriodsMessage(const QStringList &Entries, const QString &Statement)
{
    return ReportMessage{Entries.join(u'、') + Statement + QStringLiteral("数据为空，请先输入数据！"), QStringLiteral("提示窗"),
                         platform::MsgIcon::Question};
}

} // namespace

std::optional<ReportMessage> CheckIncomePeriods(const QString &AnalysisEntry, const QStringList &CompareEntries)
{
    TAnalysisContext &ctx = analysisContext();
    QStringList empty;
    for (int k = 0; k <= ctx.ComparePeriodCount; ++k)
        if (!PeriodHasFigures(IncomeTable(ctx), ctx.PeriodYears[size_t(k)], ctx.CurCorpCode, ctx.PeriodColumns[size_t(k)]))
            empty << (k == 0 ? AnalysisEntry : CompareEntries.value(k - 1));
    if (empty.isEmpty())
        return std::nullopt;
    return EmptyPeriodsMessage(empty, QStringLiteral("利润表"));
}

std::optional<ReportMessage> CheckBudgetPeriod(const QString &AnalysisEntry)
{
    TAnalysisContext &ctx = analysisContext();
    const QString &year = ctx.PeriodYears[0];
    const QString &column = ctx.PeriodColumns[0];
    if (std::optional<ReportMessage> stop = WithoutTotalAssets(AnalysisEntry, year, column))
        return stop;
    if (!PeriodHasFigures(IncomeTable(ctx), year, ctx.CurCorpCode, column))
        return EmptyPeriodsMessage({AnalysisEntry}, QStringLiteral("利润表"));
    return std::nullopt;
}

void WriteReportNotes(TReportWriter &Writer)
{
    const dataset::DataSet notes =
        Tdm::OpenSQL(QStringLiteral("select ZbName, ZbGong from DB_beizhu where ZbXuanZ = ?"), {QStringLiteral("A")});
    if (notes.rowCount() == 0)
        return;
    Writer.AddHeading2(QStringLiteral("附注:"));
    for (int r = 0; r < notes.rowCount(); ++r)
        Writer.AddParagraph(notes.asString(r, 0) + u'=' + notes.asString(r, 1));
}

namespace {

// What the run writes, as the request and the panel chose it.
struct TReportPlan {
    TReportKind Kind = TReportKind::None;
    // 指标输出 > 指标图 chooses the view report alone, 指标表, 上市企业分析 and 国资委分析 the
    // indicator report alone: no report kind, no template, no preface.
    bool ViewReportAlone = false;
    bool IndicatorReportAlone = false;
    bool BudgetDetail = false;
    QString Title, KindText, Separator;
    QString PeriodLabel, CompanyName;
    QStringList SnapshotCompanies, MemberCompanies;
};

// Whether the company of the report was deleted (on another desktop) since it was chosen: the
// chosen record by its id, else any record of its code.
bool CompanyDeletedMeanwhile(const TAnalysisContext &ctx)
{
    const std::unique_ptr<TGroupCom> &chosen = CurGroupCom();
    if (chosen && chosen->Code == ctx.CurCorpCode && !chosen->Id.trimmed().isEmpty())
        return !statements::CompanyRecordExists(appserver::AppServer::database(),
                                                {chosen->Id, ctx.CurCorpCode, ctx.CurCorpName});
    return Tdm::OpenSQL(QStringLiteral("select count(*) from corp where CorpCode=?"), {ctx.CurCorpCode}).asInteger(0, 0)
           == 0;
}

// A stop for want of figures. A company deleted meanwhile took its figures with it: that is what
// the user is told, as every writer of figures tells it.
ReportOutcome NoFiguresStop(const TAnalysisContext &ctx, ReportOutcome Outcome)
{
    if (CompanyDeletedMeanwhile(ctx))
        return Stopped(statements::CompanyDeletedText(ctx.CurCorpName, QStringLiteral("无法生成报告。")),
                       QStringLiteral("提示窗"), platform::MsgIcon::Warning);
    return Outcome;
}

// The checks before anything is read or written; a stop says why. The output's modes and the
// analysis level are set on the way, as the checks after them read them.
std::optional<ReportOutcome> RequestStop(const ReportRequest &Request, const TReportPlan &Plan, TAnalysisContext &ctx,
                                         TReportRunState &state, TReportOutput &output)
{
    const TReportKind kind = Plan.Kind;
    if (TAnalysisContext::MoneyUnitFactorOf(Request.MoneyUnit))
        ctx.SetMoneyUnit(Request.MoneyUnit);
    // A budget-detail report chosen from the menu is a kind of its own, with no button down.
    if (kind == TReportKind::None && !Request.ModuleButtonDown && !Plan.ViewReportAlone && !Plan.IndicatorReportAlone
        && state.BudgetReportKind.isEmpty())
        return Stopped(QStringLiteral("请选择要输出的报告类型！"));
    // A company without statements has no year to choose: said, so that nothing happens in silence.
    // The window lists none either for a company another desktop deleted since it was chosen.
    if (Request.YearListText.isEmpty()) {
        ReportOutcome noYear = Stopped(QStringLiteral("该公司还没有报表数据，请先写入或导入数据！"),
                                       QStringLiteral("提示窗"), platform::MsgIcon::Information);
        return Request.CompanySelected ? NoFiguresStop(ctx, std::move(noYear)) : noYear;
    }
    output.ChartFileNo = 0;
    output.ReportToHtml = Request.Target == TReportTarget::Html;
    output.ReportToPpt = Request.Target == TReportTarget::Ppt;
    output.ProblemDiagnosisMode = kind == TReportKind::Diagnosis;
    output.FourAbilitiesMode = kind == TReportKind::FourAbilities;
    state.AnalysisLevel = ReadAnalysisLevel(ctx.CurCorpCode);
    if (Request.CompareEntries.isEmpty()) {
        // Said, so that the press is not lost in silence; the window opens its period settings.
        ReportOutcome outcome =
            Stopped(QStringLiteral("请选择比较时间！"), QStringLiteral("提示窗"), platform::MsgIcon::Information);
        outcome.ShowPeriodSettings = true;
        return outcome;
    }
    if (kind == TReportKind::MainBudget && Request.PeriodKind == u"月份累计")
        return Stopped(QStringLiteral("请选择其它时间区间！"), QStringLiteral("提示窗"));
    // The listed-company key data exist for years, half years and quarters only.
    if (Request.IndicatorReportState && state.IndicatorReportMode == 0
        && (Request.PeriodKind == u"月份" || Request.PeriodKind == u"月份累计"))
        return Stopped(QStringLiteral("上市企业分析不支持月报。"), QStringLiteral("提示窗"), platform::MsgIcon::Information);
    // A module whose chapter has no writer yet would give a report of its title alone.
    if (Request.ModuleButtonDown && !state.ReportTopicCode.isEmpty()) {
        const int module = state.ReportTopicCode.toInt();
        if (ChapterInfo(module) && !ChapterHasWriter(module))
            return Stopped(QStringLiteral("此报告类型尚不能生成：") + ModuleReportTitle(state.ReportTopicCode),
                           QStringLiteral("提示窗"), platform::MsgIcon::Information);
    }
    if (kind == TReportKind::Free) {
        state.ReportTemplateName = QStringLiteral("System");
        if (!Request.ModuleButtonDown && !UserHasOwnTemplate(CurUser().Id)) {
            if (Request.ShowModelSettings)
                Request.ShowModelSettings();
            if (!Request.TickedModelItems || Request.TickedModelItems().isEmpty())
                return Stopped();
        }
    }
    return std::nullopt;
}

// The report's title and kind as its first page names them; a module names its own.
void NameReport(TReportPlan &Plan, const TReportRunState &state)
{
    Plan.Title = ReportKindTitle(Plan.Kind);
    Plan.KindText = Plan.ViewReportAlone        ? QStringLiteral("视图报告")
                    : Plan.IndicatorReportAlone ? QStringLiteral("指标报告")
                                                : ReportKindText(Plan.Kind);
    const QString moduleTitle = ModuleReportTitle(state.ReportTopicCode);
    if (!moduleTitle.isEmpty()) {
        Plan.Title = ReportKindTitle(TReportKind::None);
        Plan.KindText = moduleTitle;
    }
}

// The periods of the run and each one's period before (the average balances read it; at a year's
// end, in whichever of the year-end columns holds the balances).
QList<std::pair<QString, QString>> ReportPeriods(const TAnalysisContext &ctx)
{
    QList<std::pair<QString, QString>> periods;
    for (int k = 0; k <= ctx.ComparePeriodCount; ++k)
        periods << std::pair{ctx.PeriodYears[size_t(k)], ctx.PeriodColumns[size_t(k)]};
    // Its figures are derived the same way, or an average would take a derived figure at one end
    // and none at the other.
    const auto add = [&periods](const QString &Year, const QString &Column) {
        const std::pair<QString, QString> period{Year, Column};
        if (!Year.isEmpty() && !Column.isEmpty() && !periods.contains(period))
            periods << period;
    };
    for (int k = 0; k <= ctx.ComparePeriodCount; ++k) {
        const Str_DateAndField prior =
            PriorPeriod(ctx.PeriodKindWord, ctx.PeriodYears[size_t(k)], ctx.PeriodColumns[size_t(k)], ctx);
        add(prior.Date, prior.Field);
        if (YearEndBalanceColumns().contains(prior.Field))
            for (const QString &column : YearEndBalanceColumns())
                add(prior.Date, column);
    }
    return periods;
}

// The periods a report states, each with its entry in the panel: the analysis period and the
// comparison periods (主表预算 states the analysis period alone; the year before and its budget it
// tells as absent where they are).
struct TStatedPeriod {
    TStatementGapGuard::Period Period;
    QString Entry;
};
QList<TStatedPeriod> StatedPeriods(const ReportRequest &Request, const TReportPlan &Plan, const TAnalysisContext &ctx)
{
    QList<TStatedPeriod> out;
    const int last = Plan.Kind == TReportKind::MainBudget ? 0 : ctx.ComparePeriodCount;
    for (int k = 0; k <= last; ++k) {
        const QString entry = k == 0 ? Request.AnalysisEntry : Request.CompareEntries.value(k - 1);
        const QString &year = ctx.PeriodYears[size_t(k)];
        const QString &column = ctx.PeriodColumns[size_t(k)];
        out << TStatedPeriod{{ctx.CurCorpCode, year, column}, entry};
        if (k > 0 && !ctx.CompareCorpCode.isEmpty() && ctx.CompareCorpCode != ctx.CurCorpCode)
            out << TStatedPeriod{{ctx.CompareCorpCode, year, column}, entry};
    }
    return out;
}

// The refusal of a report that met a gap: the entries of every stated period with a gap of that
// kind in that statement (for totals, the period met).
ReportMessage StatementGapStop(const TStatementGap &Gap, const QList<TStatedPeriod> &Stated)
{
    const auto met = [&Gap](const TStatementGapGuard::Period &P) {
        return P.Company == Gap.Company && P.Year == Gap.Year && P.Column.compare(Gap.Column, Qt::CaseInsensitive) == 0;
    };
    QStringList entries;
    for (const TStatedPeriod &p : Stated) {
        if (entries.contains(p.Entry))
            continue;
        if (!Gap.Empty()) {
            if (met(p.Period)) {
                entries << p.Entry;
                break;
            }
            continue;
        }
        const std::optional<TStatementGap> other =
            met(p.Period) ? Gap : statements::FindStatementGap(Gap.Table, p.Period.Company, p.Period.Year, p.Period.Column);
        if (other && other->Empty())
            entries << p.Entry;
    }
    if (entries.isEmpty())
        entries << PeriodEntryOf(Gap.Year, Gap.Column);
    return ReportMessage{statements::StatementGapMessage(entries, Gap), QStringLiteral("提示窗"), platform::MsgIcon::Question};
}

// The figures the chapters read: the periods filled, the derived rows written, the snapshots
// taken; stops when the company has nothing to report on.
std::optional<ReportOutcome> PrepareFigures(const ReportRequest &Request, TReportPlan &Plan, TAnalysisContext &ctx,
                                            TReportRunState &state)
{
    ctx.ClearEnabledLists();
    ctx.FillPeriods(Request.PeriodKind, Request.AnalysisEntry, Request.CompareEntries);
    ctx.LoadEnabledExhibits();
    // The chapters relabel the periods as their statements read (a balance of cumulative months
    // is the month's): the file is named as the report's title reads.
    Plan.PeriodLabel = ctx.PeriodLabels[0];
    state.ChapterNo = 1;
    Plan.CompanyName = ctx.CurCorpName;
    state.ReportCorpCode = ctx.CurCorpCode;

    const QList<std::pair<QString, QString>> periods = ReportPeriods(ctx);
    if (!Request.CompanySelected)
        return Stopped(QStringLiteral("请选择公司。"), QStringLiteral("Zelmont软件"), platform::MsgIcon::Error);
    // The derived rows stay in the tables: every later reader sees the figures this report uses.
    DeriveStatementRows(ctx.CurCorpCode, periods, ctx.CumulativeMode);
    ForgetReadsOfThisRun();
    // A budget report of a company without budgets would compare every figure with nothing.
    if (Plan.Kind == TReportKind::MainBudget && !HasMainStatementBudget(ctx.CurCorpCode, ctx.PeriodYears[0]))
        return NoFiguresStop(ctx, Stopped(u'“' + ctx.CurCorpName + u'”' + ctx.PeriodYears[0] + QStringLiteral("年没有预算数据，无法生成预算分析报告。请先写入预算报表。"),
                                          QStringLiteral("提示窗"), platform::MsgIcon::Warning));
    // Nor a budget-detail report of a company without detail tables: its chapters would be headings
    // over nothing.
    if (!state.BudgetReportKind.isEmpty() && !HasBudgetDetailData(ctx.CurCorpCode, ctx.PeriodYears[0], state.BudgetReportKind)) {
        const QString topic = BudgetDetailKindName(state.BudgetReportKind);
        return NoFiguresStop(ctx, Stopped(u'“' + ctx.CurCorpName + u'”' + ctx.PeriodYears[0] + QStringLiteral("年没有") + topic
                                              + QStringLiteral("明细表数据（实际数和预算数均无），无法生成") + topic
                                              + QStringLiteral("预算分析报告。请先写入明细表数据。"),
                                          QStringLiteral("提示窗"), platform::MsgIcon::Warning));
    }
    FillMemberUnits(ctx);
    Plan.SnapshotCompanies = Request.SnapshotCompanies.isEmpty() ? QStringList{ctx.CurCorpCode} : Request.SnapshotCompanies;
    // The member-unit sections read the members' figures from the same snapshots; the members' rows
    // join them at the first such figure read, so a report that tells nothing by member (结论报告,
    // whatever the group) does not read every member's statements.
    Plan.MemberCompanies = ctx.MemberUnits.value(0);
    CacheSnapshot(TSnapshotKind::Actual, SnapshotTables(TSnapshotKind::Actual, ctx.CumulativeMode), Plan.SnapshotCompanies,
                  Plan.MemberCompanies);
    CacheTableStatements(Plan.SnapshotCompanies, ctx.CumulativeMode, {}, Plan.MemberCompanies);

    {
        // A period without data gives no report: said, and nothing is written or saved.
        const bool costModule = Request.ModuleButtonDown && state.ActiveModule == 3;
        std::optional<ReportMessage> stop;
        if (Plan.Kind == TReportKind::MainBudget)
            stop = CheckBudgetPeriod(Request.AnalysisEntry);
        else if (!(stop = YuFenXi(Request.AnalysisEntry, Request.CompareEntries, costModule)) && costModule)
            stop = CheckIncomePeriods(Request.AnalysisEntry, Request.CompareEntries);
        // A budget-detail report states the period's actual figures of its detail tables.
        if (!stop && !state.BudgetReportKind.isEmpty()) {
            const QStringList empty = BudgetDetailTablesWithoutPeriod(ctx.CurCorpCode, ctx.PeriodYears[0],
                                                                      ctx.PeriodColumns[0], state.BudgetReportKind);
            if (!empty.isEmpty())
                stop = ReportMessage{Request.AnalysisEntry + empty.join(u'、') + QStringLiteral("数据为空，请先输入数据！"),
                                     QStringLiteral("提示窗"), platform::MsgIcon::Question};
        }
        if (stop) {
            ReportOutcome outcome = Stopped();
            outcome.Message = *stop;
            return NoFiguresStop(ctx, outcome);
        }
    }
    return std::nullopt;
}

// The writer of this run's output; none of an earlier run is written to again. Null when no
// office suite is there to write with (the writer has said so).
std::unique_ptr<TReportWriter> MakeRunWriter(const ReportRequest &Request, TReportOutput &output)
{
    output.HtmlWriter.reset();
    output.WordWriter.reset();
    if (output.ReportToHtml) {
        output.HtmlWriter = std::make_unique<TOut2Html>(output);
        return MakeHtmlReportWriter(*output.HtmlWriter, output);
    }
    TWordWriterSettings settings;
    settings.Soft = Request.OfficeSoft;
    settings.Word = Request.OfficeWord;
    settings.ShowContents = Request.ShowContents;
    settings.ShowCover = Request.ShowCover;
    settings.ShowMessage = Request.ShowMessage;
    output.WordWriter = std::make_unique<TOutputWord>(settings, output);
    if (Request.Clock)
        output.WordWriter->SetClock(Request.Clock);
    if (output.ReportToPpt)
        output.WordWriter->SetPptMode(true);
    if (!output.WordWriter->HasApplication())
        return nullptr;
    return MakeWordReportWriter(*output.WordWriter);
}

// The body: a whole report, the chapters of the template, the view or indicator report, or a
// budget detail; then the notes. Returns the chapters left out for want of a writer.
QStringList WriteReportBody(const ReportRequest &Request, const TReportPlan &Plan, TReportRun &Run)
{
    TReportWriter &writer = Run.Writer;
    TReportRunState &state = Run.State;
    TAnalysisContext &ctx = Run.Context;
    bool walked = false;
    QStringList leftOutChapters;
    Run.DocumentTitle = Plan.CompanyName + Plan.Separator + Plan.PeriodLabel + Plan.Title;
    if (!Plan.BudgetDetail) {
        const QString builtIn = ReportKindTemplate(Plan.Kind);
        if (!builtIn.isEmpty() && builtIn != u"System")
            state.ReportTemplateName = builtIn;
        if (Plan.ViewReportAlone || Plan.IndicatorReportAlone) {
            if (Plan.ViewReportAlone ? !reportParts().ViewReport : !reportParts().IndicatorReport)
                throw std::runtime_error(QString(QStringLiteral("此报告类型尚不能生成：") + Plan.KindText).toStdString());
            writer.BeginDocument(Run.DocumentTitle, Plan.KindText);
            walked = true;
        } else if (IsWholeReport(Plan.Kind)) {
            if (Plan.Kind == TReportKind::MainBudget)
                CacheBudgetSnapshots(Plan.SnapshotCompanies, ctx.CumulativeMode, Plan.MemberCompanies);
            writer.BeginDocument(Run.DocumentTitle, Plan.KindText);
            RunWholeReport(Run);
        } else {
            writer.BeginDocument(Run.DocumentTitle, Plan.KindText);
            if (state.ActiveModule == 0 && state.ReportTopicCode.isEmpty() && ReportKindHasPreface(Plan.Kind)) {
                WriteLeavingOutGaps(Run, [&ctx](TReportRun &R) {
                    R.Writer.AddHeading1(QStringLiteral("前言"));
                    QString summary;
                    SummaryParagraph(summary, ctx);
                    R.Writer.AddParagraph(summary);
                });
            }
            state.ActiveModule = 0;
            ReadChapterOrder(Request, state);
            leftOutChapters = WalkChapterOrder(Run);
            walked = true;
        }
    }
    if (!walked && !Plan.BudgetDetail)
        return leftOutChapters;
    state.ReportTemplateName.clear();
    if (!Plan.BudgetDetail) {
        if (Request.ViewReportState && reportParts().ViewReport)
            WriteLeavingOutGaps(Run, reportParts().ViewReport);
        if (Request.IndicatorReportState && reportParts().IndicatorReport)
            WriteLeavingOutGaps(Run, reportParts().IndicatorReport);
    } else {
        writer.BeginDocument(Run.DocumentTitle, Plan.KindText);
        RunBudgetDetail(Run);
    }
    if (Request.ShowNotes)
        WriteReportNotes(writer);
    return leftOutChapters;
}

// The page shown, or the documents finished and saved; what was left out is said.
ReportOutcome FinishRun(const ReportRequest &Request, const TReportPlan &Plan, const TReportRun &Run,
                        const QStringList &LeftOutChapters, TReportOutput &output, ReportProgress &Progress,
                        ReportViewer *Viewer)
{
    ReportOutcome outcome;
    outcome.Status = ReportStatus::Finished;
    if (!LeftOutChapters.isEmpty())
        outcome.Message = ReportMessage{QStringLiteral("以下章节尚不能生成，未写入报告：") + LeftOutChapters.join(u'、'),
                                        QStringLiteral("提示窗"), platform::MsgIcon::Information};
    else if (!Run.Notice.isEmpty())
        outcome.Message = ReportMessage{Run.Notice, QStringLiteral("提示窗"), platform::MsgIcon::Information};
    if (output.ReportToHtml) {
        // The viewer's work on a large page is a step of its own, not the finished run.
        Progress.SetProgressPosition(0);
        Progress.SetProgressHint(QStringLiteral("正在显示报告，请稍候..."));
        NoViewer noViewer;
        output.HtmlWriter->ShowInBrowser(Viewer ? *Viewer : static_cast<ReportViewer &>(noViewer));
        outcome.PagePath = output.HtmlWriter->FileName();
        return outcome;
    }
    TOutputWord &word = *output.WordWriter;
    if (Request.IndicatorReportState || Plan.ViewReportAlone)
        word.FinishDocument();
    else
        word.FinishReport();
    const QDateTime now = Request.Clock ? Request.Clock() : QDateTime::currentDateTime();
    const TReportSaveNames names =
        ReportSaveNames(Plan.CompanyName, Plan.PeriodLabel, Plan.Title, Plan.KindText, output.ReportFileTag, now);
    outcome.SavedFiles = SaveReportDocuments(word, names, output, CurUser().Id, Request.AskYesNo);
    return outcome;
}

// The run after its checks, under the guard of its stated periods: the writer, the body, the page
// or the documents, the log row.
ReportOutcome WriteGuardedRun(const ReportRequest &Request, TReportPlan &plan, TAnalysisContext &ctx,
                              TReportRunState &state, TReportOutput &output, ReportProgress &Progress,
                              ProgressScope &progress, ReportViewer *Viewer, const TStatementGapGuard &guard,
                              const QList<TStatementGapGuard::Period> &guarded, const QStringList &tables,
                              const TStatementGapGuard::Finder &finder)
{
    // The run's decimals first: the paragraph written ahead states figures too.
    ctx.ApplyDecimalPlaces(TAnalysisContext::DecimalPlacesFromText(Request.DecimalsText));
    {
        // Written ahead for the sections that state it: a gap it meets stops the run only where
        // the text is stated.
        TStatementGapGuard ahead(finder, TStatementGapGuard::Mode::Record, guarded, tables);
        PrepareProfitQualityText(ctx);
        profitQualityGap() = ahead.FirstGap();
    }
    if (state.ReportTopicCode == u"19")
        state.ReportTopicCode.clear();
    progress.Sweep(QStringLiteral("正在读取模板，请稍候..."));

    plan.BudgetDetail = !state.BudgetReportKind.isEmpty();
    if (plan.BudgetDetail) {
        plan.Separator = QStringLiteral("\r");
        plan.Title = ReportKindTitle(TReportKind::None);
        plan.KindText.clear();
    }

    // A run that fails takes the pictures it saved with it now, not at the next run (on a full
    // disk they are what fills it). Goes after the run's writer, which uses the page writer.
    struct DropFailedPage {
        TReportOutput &Output;
        const int Unwinding = std::uncaught_exceptions();
        ~DropFailedPage()
        {
            if (std::uncaught_exceptions() > Unwinding)
                Output.HtmlWriter.reset();
        }
    } dropFailedPage{output};
    const std::unique_ptr<TReportWriter> writer = MakeRunWriter(Request, output);
    if (!writer)
        return Stopped();
    TActiveWriterScope activeWriter(*writer);
    TReportRun run{*writer, ctx, state, output, Progress};
    run.Kind = plan.Kind;
    run.Target = Request.Target;
    run.AnalysisEntry = Request.AnalysisEntry;
    run.CompareEntries = Request.CompareEntries;
    run.ViewReportState = Request.ViewReportState;
    run.IndicatorReportState = Request.IndicatorReportState;
    run.CompanyName = plan.CompanyName;
    run.Title = plan.Title;
    run.KindText = plan.KindText;
    TActiveRunScope activeRun(run);

    const int takenBefore = GapsTakenByParts();
    const int statedBefore = PartsStated();
    const QStringList leftOutChapters = WriteReportBody(Request, plan, run);
    // A gap met outside every part that can be left out for it, where a reader's own handler took
    // it (a picture left out, a formula's N/A), stops the run all the same; so does a report whose
    // parts were all left out, as it has nothing to give.
    if (guard.GapsMet() > GapsTakenByParts() - takenBefore)
        throw *guard.LastGap();
    if (PartsStated() == statedBefore && guard.FirstGap())
        throw *guard.FirstGap();
    ReportOutcome outcome = FinishRun(Request, plan, run, leftOutChapters, output, Progress, Viewer);
    // The report is whole once written; a log row that does not go in is said on its own.
    try {
        Tdm::WriteLog(QStringLiteral("生成报告:") + Request.GroupCompanyName, QStringLiteral("5"));
    } catch (const std::exception &e) {
        outcome.LogFailure = platform::Because(QStringLiteral("操作日志没有写入"), QString::fromUtf8(e.what()));
    }
    return outcome;
}

} // namespace

namespace {

} // namespace

ReportOutcome RunReport(const ReportRequest &Request, ReportProgress &Progress, ReportViewer *Viewer)
{
    TAnalysisContext &ctx = analysisContext();
    TReportRunState &state = reportRunState();
    TReportOutput &output = reportOutput();
    // Texts the cash-flow items leave for their chapter belong to one run only.
    ResetCashFlowState();
    // The run reads the chosen module and clears it as it goes; the module stays chosen for the
    // next output, as the panel still shows it pressed.
    struct ModuleChoice {
        TReportRunState &State;
        const bool Kept;
        const int Module = State.ActiveModule;
        const QString Topic = State.ReportTopicCode;
        ~ModuleChoice()
        {
            if (Kept) {
                State.ActiveModule = Module;
                State.ReportTopicCode = Topic;
            }
        }
    } moduleChoice{state, Request.ModuleButtonDown};

    TReportPlan plan;
    plan.Kind = Request.Kind;
    plan.ViewReportAlone = plan.Kind == TReportKind::None && !Request.ModuleButtonDown && Request.ViewReportState;
    plan.IndicatorReportAlone = plan.Kind == TReportKind::None && !Request.ModuleButtonDown && Request.IndicatorReportState;
    if (std::optional<ReportOutcome> stop = RequestStop(Request, plan, ctx, state, output))
        return *stop;
    // From here on the run writes no threshold and no figure but its derived rows, after which it
    // reads again.
    const TReportReadMemo reads;

    ProgressScope progress(Progress);
    progress.Sweep(QStringLiteral("正在进行数据预处理，请稍候..."));
    NameReport(plan, state);
    if (std::optional<ReportOutcome> stop = PrepareFigures(Request, plan, ctx, state))
        return *stop;
    // From here every read of a stated period's statement is guarded: a statement that holds
    // nothing in it, or a total it lacks, stops the run rather than be stated as 0.
    const QList<TStatedPeriod> stated = StatedPeriods(Request, plan, ctx);
    QList<TStatementGapGuard::Period> guarded;
    for (const TStatedPeriod &p : stated)
        guarded << p.Period;
    // And the periods before them, whose balances open theirs: a total without a figure there is
    // none in an average either. (A period before without a balance sheet has the average's own
    // rule, and one without flows is the comparisons' business, not an opening balance's.)
    QList<TStatementGapGuard::Period> opening;
    for (const auto &[year, column] : ReportPeriods(ctx)) {
        const TStatementGapGuard::Period period{ctx.CurCorpCode, year, column.toLower()};
        if (!guarded.contains(period) && !opening.contains(period))
            opening << period;
    }
    guarded << opening;
    const TStatementGapGuard::Finder finder = [opening, stated = statements::StatementGapFinder(true)](
                                                  const QString &Table, const QString &Company, const QString &Year,
                                                  const QString &Column) -> std::optional<TStatementGap> {
        const bool openingOnly = opening.contains(TStatementGapGuard::Period{Company, Year, Column.toLower()});
        if (openingOnly && Table.compare(QStringLiteral("db_zich"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        std::optional<TStatementGap> gap = stated(Table, Company, Year, Column);
        if (openingOnly && gap && gap->Empty())
            return std::nullopt;
        return gap;
    };
    // The statements of the run's mode (the running ones in cumulative mode); 成本分析 needs no
    // balance sheet.
    const bool costModule = Request.ModuleButtonDown && state.ActiveModule == 3;
    QStringList tables{IncomeTable(ctx), CashFlowTable(ctx)};
    if (!costModule)
        tables << QStringLiteral("db_zich");
    // Pre-processing has derived what it can: a total still never stored over its items is absent.
    TStatementGapGuard guard(finder, TStatementGapGuard::Mode::Throw, guarded, tables);
    try {
        return WriteGuardedRun(Request, plan, ctx, state, output, Progress, progress, Viewer, guard, guarded, tables,
                               finder);
    } catch (const TStatementGap &gap) {
        ReportOutcome outcome = Stopped();
        outcome.Message = StatementGapStop(gap, stated);
        return NoFiguresStop(ctx, outcome);
    }
}
