// The advisory report 任意组合 of the sample company (tests/fixtures/report_company) with chapters
// 1, 3 and 5 to 13, every chart and table switched on, run in process as the report panel's
// 分析预览 and 导出Word run it: the page with its pictures, and the .docx.
#include "report/advisory_chapters.h"
#include "report/report_pipeline.h"
#include "report/report_templates.h"
#include "analysis/analysis_context.h"
#include "output/report_output.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "test_database.h"
#include "test_home.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// RunReport takes a progress object by reference; this one drops every call, so no progress
// display enters the measured time.
class AdvisoryProgress final : public ReportProgress {
public:
    void ShowProgress(const QString &, int, int, int) override {}
    void SetProgressPosition(int) override {}
    void SetProgressHint(const QString &) override {}
    void HideProgress() override {}
};

// The sample company in a fresh SQLite database, every exhibit on, the chapters registered.
struct AdvisorySample {
    TestDatabase db{appserver::Engine::SQLite};
    QList<TTemplateItem> ticked;

    AdvisorySample()
    {
        // The database has to be running before the fixture is loaded and the updates are sent.
        db.start();
        LoadFixtureFolder(TestFixturesDir() + QStringLiteral("/report_company"));
        // Neither update has a where clause, so every row is switched on whatever the fixture
        // held.
        Tdm::ExecSQL(QStringLiteral("update db_shitu set fd_zhibiao = 'A'"));
        Tdm::ExecSQL(QStringLiteral("update db_zhibiao set fd_zhibiao = 'A'"));
        // The current user is shared by the whole process, so it is reset before the id is set and
        // nothing from an earlier benchmark carries over.
        CurUser() = FuserInf{};
        CurUser().Id = 7;
        TAnalysisContext &ctx = analysisContext();
        ctx.CurCorpCode = QStringLiteral("100001");
        ctx.CurCorpName = QStringLiteral("华信机械有限公司");
        ctx.ApplyShownDefaults();
        RegisterAdvisoryChapters();
        for (int code : {1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
            const TNewCiXu chapter = LoadModuleTemplate(code);
            // The chapter code and the section number are packed into one id: code 5 with section
            // 3 gives "5003". Ids stay distinct as long as section numbers are below 1000.
            for (int i = 0; i < chapter.Count(); ++i)
                ticked << TTemplateItem{QString::number(chapter.Codes[i] * 1000 + chapter.Sections[i]), chapter.Titles[i]};
        }
    }

    // Only the target differs between the two benchmarks; period, companies and ticked items are
    // the same, so their times compare like with like.
    ReportRequest Request(TReportTarget Target) const
    {
        ReportRequest r;
        r.Target = Target;
        r.Kind = TReportKind::Free;
        r.MoneyUnit = QStringLiteral("万元");
        r.PeriodKind = QStringLiteral("年终");
        r.YearListText = QStringLiteral("2012年");
        r.AnalysisEntry = QStringLiteral("2012年");
        r.CompareEntries = {QStringLiteral("2011年"), QStringLiteral("2010年")};
        r.CompanySelected = true;
        r.SnapshotCompanies = {QStringLiteral("100001")};
        r.OfficeSoft = QStringLiteral("word");
        r.OfficeWord = QStringLiteral("Word.Application");
        // The lambda captures this local copy and not the sample itself, so the request does not
        // depend on the sample's lifetime.
        const QList<TTemplateItem> items = ticked;
        r.TickedModelItems = [items] { return items; };
        return r;
    }
};

// The sample and the request are made once, before the loop, so the iterations time RunReport
// alone.
void RunFreeReport(benchmark::State &State, TReportTarget Target)
{
    AdvisorySample company;
    AdvisoryProgress progress;
    const ReportRequest request = company.Request(Target);
    for (auto _ : State) {
        const ReportOutcome outcome = RunReport(request, progress, nullptr);
        // SkipWithError does not leave a range-based benchmark loop by itself, hence the return.
        // An unfinished report would otherwise count as a fast one.
        if (outcome.Status != ReportStatus::Finished) {
            State.SkipWithError("the report did not finish");
            return;
        }
    }
    // Read once after the last run and not divided by the iterations.
    if (Target == TReportTarget::Html)
        State.counters["chart_calls"] = reportOutput().ChartFileNo;
}

void BM_FreeReportPage(benchmark::State &State)
{
    RunFreeReport(State, TReportTarget::Html);
}

void BM_FreeReportDocx(benchmark::State &State)
{
    RunFreeReport(State, TReportTarget::Word);
}

} // namespace

// Wall time is reported, so work done outside the main thread and time spent waiting count too.
BENCHMARK(BM_FreeReportPage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FreeReportDocx)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
