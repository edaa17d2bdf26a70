// What a person waits for in the window: the main window opening and closing on a database of
// many companies (ten to an organisation), and the conclusion report of the sample company from
// the 分析预览 button to the written page, beside the report's own work without the window; the
// same company as the head of a group of many members.
#include "app/program_forms.h"
#include "analysis/analysis_context.h"
#include "analysis/statement_snapshot.h"
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/seed_data.h"
#include "platform/home_folder.h"
#include "output/forms/report_model_form.h"
#include "output/report_models.h"
#include "platform/message_box.h"
#include "report/forms/page_parts.h"
#include "report/forms/report_run_form.h"
#include "report/report_pipeline.h"
#include "shell/current_company.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "shell/forms/app_globals.h"
#include "shell/forms/company_tree_view.h"
#include "shell/forms/hand_overs.h"
#include "shell/forms/login_form.h"
#include "shell/forms/login_logic.h"
#include "shell/forms/main_window.h"
#include "shell/forms/office_settings.h"
#include "sample_copies.h"
#include "test_database.h"
#include "test_home.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTextBrowser>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

using namespace appserver;

namespace {

// A database of its own in a fresh home folder (on PostgreSQL a new database on the server
// scripts/bench starts), the administrator logged in.
struct Desk {
    ScopedTestHome home;
    std::unique_ptr<TestDatabase> server;

    explicit Desk(Engine engine = Engine::SQLite)
    {
        server = StartBenchServer(engine, home.filePath(QStringLiteral("MorvexKVRN.sqlite")));
        InitProgramGlobals();
        WriteOfficeSection(SetupFilePath, MicrosoftOfficeSuite());
        Office = TOffice{};
        CurUser() = FuserInf{};
        CurUser().Bianma = QStringLiteral("admin");
        CurUser().Name = QStringLiteral("总掌柜");
        CurUser().Jibie = QStringLiteral("1");
        CurUser().ManageStatus = 1;
        CurUser().RoleStatus = 1;
        ReadContentRights(CurUser().Bianma, CurUser().Rights);
    }
    ~Desk()
    {
        ClearHandOvers();
        CurGroupCom().reset();
        AppServer::shutdown();
    }
};

// Companies in organisations of ten, every organisation below the top one.
void AddCompanies(int Companies)
{
    Database &db = AppServer::database();
    dataset::DataSet orgs = db.query(QStringLiteral("select OrgID, OrgName, POrgID from t_org where 1 = 0"));
    dataset::DataSet corps =
        db.query(QStringLiteral("select CorpCode, CorpName, OrgID, userid, VocationID from corp where 1 = 0"));
    for (int o = 1; o <= Companies / 10; ++o)
        orgs.appendRow({o, QStringLiteral("机构%1").arg(o), 0});
    for (int c = 0; c < Companies; ++c)
        corps.appendRow({QStringLiteral("C%1").arg(c + 1, 6, 10, QLatin1Char('0')), QStringLiteral("公司%1").arg(c + 1),
                         c / 10 + 1, -1, 1});
    db.insertRows(QStringLiteral("t_org"), orgs);
    db.insertRows(QStringLiteral("corp"), corps);
}

void BM_MainWindowOpenAndClose(benchmark::State &state)
{
    Desk desk;
    AddCompanies(int(state.range(0)));
    qint64 opening = 0, closing = 0;
    int nodes = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto w = std::make_unique<MainWindow>();
        // A large tree is read on a thread of its own and added part by part: open means complete.
        auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        while (CompanyTreeFilling(tree))
            QApplication::processEvents();
        opening += t.nsecsElapsed();
        state.PauseTiming();
        nodes = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            ++nodes;
        state.ResumeTiming();
        t.restart();
        w.reset();
        closing += t.nsecsElapsed();
    }
    if (nodes < state.range(0))
        state.SkipWithError("companies missing from the tree");
    state.counters["nodes"] = nodes;
    state.counters["open_ms"] = double(opening) / 1e6 / double(state.iterations());
    state.counters["close_ms"] = double(closing) / 1e6 / double(state.iterations());
}
BENCHMARK(BM_MainWindowOpenAndClose)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a person waits for after typing the password on a database of N companies: from the click
// on 进入 (the password's check among it) to the main window on the screen (shown_ms), and to its
// company tree complete (filled_ms), as the program runs it; the longest turn of the event loop
// while the tree fills (longest_turn_ms).
void BM_LoginToMainWindow(benchmark::State &state)
{
    Desk desk;
    AddCompanies(int(state.range(0)));
    double shown = 0, filled = 0, longest = 0;
    int nodes = 0;
    for (auto _ : state) {
        LoginDialog login;
        login.show();
        login.findChild<QLineEdit *>(QStringLiteral("edt_bm"))->setText(QStringLiteral("admin"));
        login.findChild<QLineEdit *>(QStringLiteral("edt2"))->setText(QStringLiteral("总掌柜"));
        login.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("bench"));
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        login.findChild<QPushButton *>(QStringLiteral("Button2"))->click();
        if (login.result() != QDialog::Accepted) {
            state.SkipWithError("the login was refused");
            return;
        }
        login.hide();
        std::optional<LoggedInProgram> program;
        program.emplace();
        program->Show();
        QApplication::processEvents(); // laid out and painted
        const double toShown = double(clock.nsecsElapsed()) / 1e6;
        auto *tree = program->window().findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        while (CompanyTreeFilling(tree)) {
            QElapsedTimer turn;
            turn.start();
            QApplication::processEvents();
            longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
        }
        const double toFilled = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(toShown / 1e3);
        shown += toShown;
        filled += toFilled;
        state.PauseTiming();
        nodes = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            ++nodes;
        program.reset();
        state.ResumeTiming();
    }
    if (nodes < state.range(0))
        state.SkipWithError("companies missing from the tree");
    state.counters["nodes"] = nodes;
    state.counters["shown_ms"] = shown / double(state.iterations());
    state.counters["filled_ms"] = filled / double(state.iterations());
    state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(BM_LoginToMainWindow)->Arg(15000)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The window shown with its tree open and a company selected, as a user has it: the tree brought
// up to date after a company is added, renamed and deleted (what 新建公司, 修改公司 and 删除公司 do
// once their dialog has written the change), rebuilt whole (what the organisation manager's
// changes do), then the window closed. Wall time of the four and the close together; each also as
// a counter.
void BM_CompanyTreeChangesAndClose(benchmark::State &state)
{
    Desk desk;
    AddCompanies(int(state.range(0)));
    double added = 0, renamed = 0, deleted = 0, rebuilt = 0, closed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<MainWindow>();
        w->show();
        auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        tree->setCurrentItem(tree->topLevelItem(0)->child(0)->child(5));
        QApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer t;
        const auto lap = [&t] {
            QApplication::processEvents(); // the view lays out what changed
            const double ms = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            return ms;
        };
        t.start();
        Tdm::ExecSQL(QStringLiteral("insert into corp (CorpCode, CorpName, OrgID, userid, VocationID) "
                                    "values ('N00001', '新公司', 3, -1, 1)"));
        const int id = int(Tdm::OpenSQL(QStringLiteral("select id from corp where CorpCode = 'N00001'")).asInteger(0, 0));
        UpdateCompanyNode(tree, id);
        added += lap();
        Tdm::ExecSQL(QStringLiteral("update corp set CorpName = '改名公司' where id = ?"), {id});
        UpdateCompanyNode(tree, id);
        renamed += lap();
        Tdm::ExecSQL(QStringLiteral("delete from corp where id = ?"), {id});
        UpdateCompanyNode(tree, id);
        deleted += lap();
        BuildOrgTree(tree);
        rebuilt += lap();
        w.reset();
        closed += lap();
    }
    const double n = double(state.iterations());
    state.counters["add_ms"] = added / n;
    state.counters["rename_ms"] = renamed / n;
    state.counters["delete_ms"] = deleted / n;
    state.counters["rebuild_ms"] = rebuilt / n;
    state.counters["close_ms"] = closed / n;
}
BENCHMARK(BM_CompanyTreeChangesAndClose)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Nothing shown, nothing waited for: the report's own work.
class SilentProgress final : public ReportProgress {
public:
    void ShowProgress(const QString &, int, int, int) override {}
    void SetProgressPosition(int) override {}
    void SetProgressHint(const QString &) override {}
    void HideProgress() override {}
};

class NoViewer final : public ReportViewer {
public:
    void showFile(const QString &) override {}
};

// The sample company selected in the window and 结论报告 pressed, as a person does it.
struct ReportDesk : Desk {
    std::unique_ptr<MainWindow> window;

    explicit ReportDesk(Engine engine = Engine::SQLite) : Desk(engine)
    {
        insertSeedRows(AppServer::database(), readSeedFolder(TestFixturesDir() + QStringLiteral("/report_company")));
        analysisContext() = TAnalysisContext{};
        RegisterReportForms();
        window = std::make_unique<MainWindow>();
        window->show();
        auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == QStringLiteral("华信机械有限公司"))
                tree->setCurrentItem(*it);
        // The window presses 结论报告 down at its first showing; a click would release it.
        if (auto *conclusion = window->findChild<QToolButton *>(QStringLiteral("SpeedButton1")); !conclusion->isChecked())
            conclusion->click();
    }
};

// Whether the report finished; else the benchmark stops with the report's word.
bool Finished(benchmark::State &state, const ReportOutcome &outcome)
{
    if (outcome.Status == ReportStatus::Finished)
        return true;
    // Kept: the harness holds on to the text it is given.
    static std::string why;
    why = "the report stopped: " + (outcome.Message ? outcome.Message->Text : QString()).toStdString();
    state.SkipWithError(why.c_str());
    return false;
}

void BM_ConclusionReportOwnWork(benchmark::State &state, Engine engine)
{
    ReportDesk desk(engine);
    const ReportRequest request = ReportRequestFromWindow(*desk.window, QStringLiteral("BitBtn8"));
    SilentProgress progress;
    NoViewer viewer;
    const quint64 before = AppServer::database().statementsSent();
    for (auto _ : state)
        if (!Finished(state, RunReport(request, progress, &viewer)))
            return;
    state.counters["statements"] = double(AppServer::database().statementsSent() - before) / double(state.iterations());
}
BENCHMARK_CAPTURE(BM_ConclusionReportOwnWork, sqlite, Engine::SQLite)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_ConclusionReportOwnWork, pg, Engine::PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(50);

// Timed to the written page (its modification time), as the issue of waiting is the file; the
// page shown in the window afterwards is counted apart (shown_ms).
void BM_ConclusionReportFromTheButton(benchmark::State &state)
{
    ReportDesk desk;
    auto *preview = desk.window->findChild<QPushButton *>(QStringLiteral("BitBtn8"));
    if (!preview || !preview->isEnabled()) {
        state.SkipWithError("分析预览 is not enabled");
        return;
    }
    const QString page = platform::homePath(QStringLiteral("html/report.html"));
    double shown = 0;
    for (auto _ : state) {
        const QDateTime start = QDateTime::currentDateTimeUtc();
        QElapsedTimer clock;
        clock.start();
        preview->click();
        shown += double(clock.nsecsElapsed()) / 1e6;
        const QDateTime written = QFileInfo(page).fileTime(QFileDevice::FileModificationTime).toUTC();
        state.SetIterationTime(double(start.msecsTo(written)) / 1e3);
    }
    state.counters["shown_ms"] = shown / double(state.iterations());
}
BENCHMARK(BM_ConclusionReportFromTheButton)->Unit(benchmark::kMillisecond)->Iterations(50)->UseManualTime();

// The sample company's report of one kind (its tool button pressed) to one target (the report
// panel's entry), the report's own work as the window asks for it, on either engine: 图文报告
// with the built-in model's chapters to .docx, 结论报告 to .docx, 主表预算 to the page.
void BM_SampleReport(benchmark::State &state, Engine engine, const char *KindButton, const char *Entry)
{
    ReportDesk desk(engine);
    platform::MessageRecorder messages;
    SetDefaultModel(QStringLiteral("默认"), CurUser().Id); // the user's model: the built-in one
    Form10();                                              // the model settings, made after the login
    // 结论报告 is down already: a click would release it.
    if (auto *kind = desk.window->findChild<QToolButton *>(QString::fromLatin1(KindButton)); !kind->isChecked())
        kind->click();
    const ReportRequest request = ReportRequestFromWindow(*desk.window, QString::fromLatin1(Entry));
    SilentProgress progress;
    NoViewer viewer;
    const quint64 before = AppServer::database().statementsSent();
    for (auto _ : state)
        if (!Finished(state, RunReport(request, progress, &viewer)))
            return;
    state.counters["statements"] = double(AppServer::database().statementsSent() - before) / double(state.iterations());
    if (!messages.isEmpty())
        state.SkipWithError(messages.last().text.toStdString().c_str());
}
BENCHMARK_CAPTURE(BM_SampleReport, free_docx_sqlite, Engine::SQLite, "btnZiDingY", "BitBtn2")
    ->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK_CAPTURE(BM_SampleReport, free_docx_pg, Engine::PostgreSQL, "btnZiDingY", "BitBtn2")
    ->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK_CAPTURE(BM_SampleReport, conclusion_docx_sqlite, Engine::SQLite, "SpeedButton1", "BitBtn2")
    ->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK_CAPTURE(BM_SampleReport, conclusion_docx_pg, Engine::PostgreSQL, "SpeedButton1", "BitBtn2")
    ->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK_CAPTURE(BM_SampleReport, budget_page_sqlite, Engine::SQLite, "SpeedButton14", "BitBtn6")
    ->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK_CAPTURE(BM_SampleReport, budget_page_pg, Engine::PostgreSQL, "SpeedButton14", "BitBtn6")
    ->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// The sample company selected as the head of a group of N members: its own three and copies of it
// (every statement and detail table copied). 结论报告 tells nothing by member; the period-expense
// chapters (15) tell each member's selling, administrative and financial expenses.
struct GroupReportDesk : ReportDesk {
    ReportRequest conclusion;
    ReportRequest expenses;

    explicit GroupReportDesk(int Members)
    {
        AddSampleCopies(SampleCopyCodes(Members - 3),
                        {QStringLiteral("db_zich"), QStringLiteral("db_lir"), QStringLiteral("db_xianj"),
                         QStringLiteral("db_lirf"), QStringLiteral("Db_YingYeFY"), QStringLiteral("Db_GuanLiFY"),
                         QStringLiteral("Db_CaiWuFY"), QStringLiteral("Db_common")});
        const QString head = Tdm::OpenSQL(QStringLiteral("select id from corp where CorpCode = '100001'")).asString(0, 0);
        Tdm::ExecSQL(QStringLiteral("update corp set ParentCorpID = ? where CorpCode like 'S%'"), {head.toLongLong()});
        // As the tree leaves the selected group company.
        CurGroupCom() = std::make_unique<TGroupCom>(head, QStringLiteral("华信机械有限公司"), QStringLiteral("100001"));
        LoadGroupChildren(*CurGroupCom());
        conclusion = ReportRequestFromWindow(*window, QStringLiteral("BitBtn8"));
        expenses = conclusion;
        expenses.Kind = TReportKind::Free;
        expenses.TickedModelItems = [] {
            return QList<TTemplateItem>{{QStringLiteral("15000"), QStringLiteral("期间费用分析")},
                                        {QStringLiteral("15001"), QStringLiteral("销售费用")},
                                        {QStringLiteral("15002"), QStringLiteral("管理费用")},
                                        {QStringLiteral("15003"), QStringLiteral("财务费用")}};
        };
    }
};

// The report's own work for the group; snapshot_rows is what the run's two snapshots hold at its end.
void RunGroupReport(benchmark::State &state, bool Expenses)
{
    GroupReportDesk desk(int(state.range(0)));
    const ReportRequest &request = Expenses ? desk.expenses : desk.conclusion;
    SilentProgress progress;
    NoViewer viewer;
    for (auto _ : state) {
        const ReportOutcome outcome = RunReport(request, progress, &viewer);
        if (outcome.Status != ReportStatus::Finished) {
            state.SkipWithError("the report stopped");
            return;
        }
    }
    state.counters["members"] = double(analysisContext().MemberUnits.value(0).size());
    state.counters["snapshot_rows"] = double(snapshotCache().Data(TSnapshotKind::Actual).rowCount() +
                                             snapshotCache().Data(TSnapshotKind::ByTable).rowCount());
}

void BM_GroupConclusionReport(benchmark::State &state)
{
    RunGroupReport(state, false);
}
BENCHMARK(BM_GroupConclusionReport)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_GroupExpenseChapters(benchmark::State &state)
{
    RunGroupReport(state, true);
}
BENCHMARK(BM_GroupExpenseChapters)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// 图文报告 of a group of N members to the page, as a person runs it: the group's head selected, 图文报告
// down, the model's chapters as the model settings tick them, 分析预览 clicked. Timed from the
// click to the written page (the iteration's time, the report's own work), and from the written
// page to its first part on the screen (shown_ms) and to its last part (all_ms); the longest
// turn of the event loop while the parts come (longest_turn_ms).
void BM_GroupPageFromTheButton(benchmark::State &state)
{
    GroupReportDesk desk(int(state.range(0)));
    platform::MessageRecorder messages;
    SetDefaultModel(QStringLiteral("默认"), CurUser().Id); // the user's model: the built-in one
    Form10();                                              // the model settings, made after the login
    desk.window->findChild<QToolButton *>(QStringLiteral("btnZiDingY"))->click();
    auto *preview = desk.window->findChild<QPushButton *>(QStringLiteral("BitBtn8"));
    auto *browser = desk.window->findChild<QTextBrowser *>(QStringLiteral("mainBrower"));
    const QString page = platform::homePath(QStringLiteral("html/report.html"));
    double shown = 0, all = 0, longest = 0;
    for (auto _ : state) {
        const QDateTime start = QDateTime::currentDateTimeUtc();
        preview->click();
        QApplication::processEvents(); // the first part painted
        const QDateTime firstShown = QDateTime::currentDateTimeUtc();
        while (PagePartsPending(browser)) {
            QElapsedTimer turn;
            turn.start();
            QApplication::processEvents();
            longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
        }
        const QDateTime allShown = QDateTime::currentDateTimeUtc();
        const QDateTime written = QFileInfo(page).fileTime(QFileDevice::FileModificationTime).toUTC();
        if (written < start) {
            state.SkipWithError("no page was written");
            return;
        }
        state.SetIterationTime(double(start.msecsTo(written)) / 1e3);
        shown += double(written.msecsTo(firstShown));
        all += double(written.msecsTo(allShown));
    }
    if (!messages.isEmpty())
        state.SkipWithError(messages.last().text.toStdString().c_str());
    const double n = double(state.iterations());
    state.counters["shown_ms"] = shown / n;
    state.counters["all_ms"] = all / n;
    state.counters["longest_turn_ms"] = longest;
    state.counters["page_MB"] = double(QFileInfo(page).size()) / 1e6;
    state.counters["members"] = double(analysisContext().MemberUnits.value(0).size());
}
BENCHMARK(BM_GroupPageFromTheButton)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

} // namespace
