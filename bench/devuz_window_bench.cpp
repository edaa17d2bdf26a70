// DevUz's window: the 导入 button on grids of 2,500 to 80,000 rows, from the click to the stored
// rows (a first import, and a repeat that replaces every figure after its question is answered
// Yes), against the import's own work (RunImport on the same rows), and 打开 copying sheets of
// 2,500 to 20,000 rows into the grid. SQLite, a database of its own in a fresh home folder; offscreen.
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "dataset/dataset.h"
#include "devuz/forms/data_input_form.h"
#include "devuz/forms/input_more_form.h"
#include "devuz/statement_import.h"
#include "office/xlsx_workbook.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "test_database.h"
#include "test_home.h"
#include "widget_driver.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using appserver::AppServer;

constexpr int kCorpId = 9;

// A home folder with a database of its own and the company handed over as Morvex hands it.
struct DevUzDesk {
    ScopedTestHome home;

    DevUzDesk()
    {
        appserver::ConnectionSettings s;
        s.engine = appserver::Engine::SQLite;
        s.database = home.filePath(QStringLiteral("MorvexKVRN.sqlite"));
        appserver::OpenOptions options;
        options.adminPasswordPrompt = [] { return std::optional<QString>(QStringLiteral("bench")); };
        AppServer::start(s, options);
        InsertCompanyRecord(kCorpId, QStringLiteral("100001"), QStringLiteral("华信机械有限公司"));
        dataset::DataSet corps;
        corps.addField(QStringLiteral("id"), dataset::FieldType::Integer);
        corps.addField(QStringLiteral("corpcode"), dataset::FieldType::String);
        corps.addField(QStringLiteral("corpname"), dataset::FieldType::String);
        corps.appendRow({kCorpId, QStringLiteral("100001"), QStringLiteral("华信机械有限公司")});
        corps.saveToFile(platform::homePath(QStringLiteral("Corps.cds")));
        platform::IniFile(platform::setupFilePath()).writeString(QStringLiteral("devuz"), QStringLiteral("devuz"),
                                                                 QString::number(kCorpId));
    }
    ~DevUzDesk() { AppServer::shutdown(); }
};

// An income statement of Rows rows: detail rows first, the template's items at the end, so that
// the matching pass walks nearly the whole sheet for every item.
QString incomeWorkbook(const QString &Path, int Rows)
{
    const dataset::DataSet items = AppServer::database().query(QStringLiteral("select itemname from db_lir_list1 order by id"));
    office::XlsxWorkbook book;
    office::XlsxSheet &sheet = book.addSheet(QStringLiteral("利润表"));
    const int details = Rows - items.rowCount();
    for (int r = 1; r <= Rows; ++r) {
        sheet.setText(r, 1, r <= details ? QStringLiteral("明细行%1").arg(r) : items.asString(r - details - 1, 0));
        sheet.setNumber(r, 2, r * 1000.25);
        sheet.setNumber(r, 3, r * 2000.5);
    }
    book.save(Path);
    return Path;
}

void clearYear()
{
    AppServer::database().execute(QStringLiteral("delete from db_lir where fd_date = '2012'"));
}

// The sheet copied into the grid (打开) and the import set up: 利润表, 2012, 元, 年终.
void prepareImport(TDataInputForm &Form)
{
    Form.findChild<QPushButton *>(QStringLiteral("BitBtn5"))->click();
    Form.findChild<QComboBox *>(QStringLiteral("ComboBox3"))->setCurrentIndex(1);
    Form.findChild<QComboBox *>(QStringLiteral("ComboBox5"))->setCurrentIndex(0);
    Form.findChild<QSpinBox *>(QStringLiteral("SpinEdit1"))->setValue(2012);
}

// The window with the workbook chosen and the import prepared.
std::unique_ptr<TDataInputForm> importWindow(const QString &Workbook)
{
    auto form = std::make_unique<TDataInputForm>();
    form->setFileChooser([Workbook](QWidget *) { return Workbook; });
    form->show();
    form->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    prepareImport(*form);
    return form;
}

void BM_DevUzImportButton(benchmark::State &state)
{
    DevUzDesk desk;
    const auto form = importWindow(incomeWorkbook(desk.home.filePath(QStringLiteral("income.xlsx")), int(state.range(0))));
    platform::MessageRecorder messages;
    for (auto _ : state) {
        state.PauseTiming();
        clearYear();
        // After the matching window the grid is emptied: the sheet again.
        if (form->gridRows().isEmpty())
            prepareImport(*form);
        // Items no row took open the matching window: its 导入 with no pairs.
        ModalDriver<TInputMoreForm> matching(
            [](TInputMoreForm &Window) { Window.findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click(); });
        state.ResumeTiming();
        form->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
    }
    state.counters["rows"] = double(form->gridRows().size());
}

// A repeat of the year: every stored figure differs from the sheet's, so the import asks (Yes)
// and replaces each row's 年终.
void BM_DevUzImportAgain(benchmark::State &state)
{
    DevUzDesk desk;
    const auto form = importWindow(incomeWorkbook(desk.home.filePath(QStringLiteral("income.xlsx")), int(state.range(0))));
    platform::MessageRecorder messages;
    {
        ModalDriver<TInputMoreForm> matching(
            [](TInputMoreForm &Window) { Window.findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click(); });
        form->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
    }
    if (form->gridRows().isEmpty())
        prepareImport(*form);
    for (auto _ : state) {
        state.PauseTiming();
        AppServer::database().execute(QStringLiteral("update db_lir set fd_year = fd_year + 1 where fd_date = '2012'"));
        messages.queueAnswer(platform::MsgButton::Yes);
        state.ResumeTiming();
        form->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
    }
    state.counters["rows"] = double(form->gridRows().size());
}

void BM_DevUzImportOwnWork(benchmark::State &state)
{
    DevUzDesk desk;
    const auto form = importWindow(incomeWorkbook(desk.home.filePath(QStringLiteral("income.xlsx")), int(state.range(0))));
    devuz::TImportJob job;
    job.CorpId = QString::number(kCorpId);
    job.CorpCode = QStringLiteral("100001");
    job.CorpName = form->companyName();
    job.Year = QStringLiteral("2012");
    job.Type = 1;
    job.Format = 0;
    job.Periods[18] = true;
    job.Grid = form->gridRows();
    for (auto _ : state) {
        state.PauseTiming();
        clearYear();
        state.ResumeTiming();
        const devuz::TImportResult result = devuz::RunImport(job, {});
        if (result.kind == devuz::TImportResult::Kind::Matching) {
            QList<QPair<QString, QString>> pairs;
            for (const QString &item : result.UnmatchedItems)
                pairs.append({item, QString()});
            devuz::ApplyManualMatches(result.target, pairs);
        }
    }
    state.counters["rows"] = double(job.Grid.size());
}

// The import's own work on either engine (0 SQLite, 1 PostgreSQL): a first import of an income
// statement of Rows rows (its template items last, every one matched) against a repeat of the same
// sheet (third argument 0), one over a year whose every 年终 differs, so that each row is rewritten
// (1), and one over a year whose 年终 of one row differs (2); the repeat without the question before
// it (fourth argument 0) or with it asked and answered Yes (1).
struct ImportBenchDesk {
    TestDatabase db;
    devuz::TImportJob job;

    ImportBenchDesk(appserver::Engine Engine, int Rows) : db(Engine)
    {
        db.start();
        InsertCompanyRecord(kCorpId, QStringLiteral("100001"), QStringLiteral("华信机械有限公司"));
        const dataset::DataSet items =
            AppServer::database().query(QStringLiteral("select itemname from db_lir_list1 order by id"));
        const int details = Rows - items.rowCount();
        for (int r = 1; r <= Rows; ++r)
            job.Grid << QStringList{r <= details ? QStringLiteral("明细行%1").arg(r) : items.asString(r - details - 1, 0),
                                    QString::number(r * 1000.25, 'f', 2), QString::number(r * 2000.5, 'f', 2)};
        job.CorpId = QString::number(kCorpId);
        job.CorpCode = QStringLiteral("100001");
        job.CorpName = QStringLiteral("华信机械有限公司");
        job.Year = QStringLiteral("2012");
        job.Type = 1;
        job.Format = 0;
        job.Periods[18] = true;
    }
    void clear() const
    {
        clearYear();
        AppServer::database().execute(QStringLiteral("delete from Match"));
        AppServer::database().execute(QStringLiteral("delete from CorpTable"));
    }
    // Asked: a repeat that changes stored figures asks first, and is answered Yes.
    devuz::TImportResult import(bool Asked = true) const
    {
        return devuz::RunImport(job, {}, {}, Asked ? devuz::TReplaceQuestion([](const QString &) { return true; })
                                                   : devuz::TReplaceQuestion());
    }
};

appserver::Engine benchEngine(const benchmark::State &State)
{
    return State.range(0) == 0 ? appserver::Engine::SQLite : appserver::Engine::PostgreSQL;
}

// False (the benchmark skipped) when the engine asked for has no server.
bool engineThere(benchmark::State &State)
{
    const std::vector<appserver::Engine> engines = testEngines();
    if (std::find(engines.begin(), engines.end(), benchEngine(State)) != engines.end())
        return true;
    State.SkipWithError("no PostgreSQL server (MORVEX_TEST_PG)");
    return false;
}

void BM_DevUzFirstImport(benchmark::State &state)
{
    if (!engineThere(state))
        return;
    ImportBenchDesk desk(benchEngine(state), int(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        desk.clear();
        state.ResumeTiming();
        if (desk.import().kind != devuz::TImportResult::Kind::Complete)
            state.SkipWithError("not every item matched");
    }
    state.counters["rows"] = double(desk.job.Grid.size());
}

// One repeat of the desk's sheet, asked its question where the fourth argument says so; its round
// trips to the server added to Statements.
void repeatCounted(benchmark::State &state, ImportBenchDesk &desk, quint64 &Statements)
{
    const quint64 sentBefore = AppServer::database().statementsSent();
    if (desk.import(state.range(3) != 0).kind != devuz::TImportResult::Kind::Repeated)
        state.SkipWithError("not a repeat");
    Statements += AppServer::database().statementsSent() - sentBefore;
}

void BM_DevUzRepeatImport(benchmark::State &state)
{
    if (!engineThere(state))
        return;
    ImportBenchDesk desk(benchEngine(state), int(state.range(1)));
    desk.clear();
    desk.import();
    quint64 statements = 0;
    for (auto _ : state) {
        if (state.range(2) != 0) {
            state.PauseTiming();
            AppServer::database().execute(QStringLiteral("update db_lir set fd_year = fd_year + 1 where fd_date = '2012'")
                                          + (state.range(2) == 2 ? QStringLiteral(" and fd_name = '明细行1'") : QString()));
            state.ResumeTiming();
        }
        repeatCounted(state, desk, statements);
    }
    state.counters["rows"] = double(desk.job.Grid.size());
    // Round trips to the server of one import, the question's included.
    state.counters["statements"] = benchmark::Counter(double(statements), benchmark::Counter::kAvgIterations);
}

// A repeat whose sheet has one line more, which the year lacks: a company's own line second from
// the top (third argument 0: every row below it takes a new id, in order) or last (1: none does);
// without the question (fourth argument 0) or with it asked and answered Yes (1). The line is
// taken out of the year again between the runs.
void BM_DevUzRepeatNewLine(benchmark::State &state)
{
    if (!engineThere(state))
        return;
    ImportBenchDesk desk(benchEngine(state), int(state.range(1)));
    desk.clear();
    desk.import();
    const QStringList line{QStringLiteral("自编新增项目"), QStringLiteral("12.50"), QStringLiteral("25.00")};
    desk.job.Grid.insert(state.range(2) == 0 ? 1 : desk.job.Grid.size(), line);
    quint64 statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        AppServer::database().execute(QStringLiteral("delete from db_lir where fd_date = '2012' and fd_name = ?"), {line.first()});
        state.ResumeTiming();
        repeatCounted(state, desk, statements);
    }
    state.counters["rows"] = double(desk.job.Grid.size());
    state.counters["statements"] = benchmark::Counter(double(statements), benchmark::Counter::kAvgIterations);
}

// 打开: the chosen sheet into the scratch table and the grid.
void BM_DevUzSheetToGrid(benchmark::State &state)
{
    DevUzDesk desk;
    const QString workbook = incomeWorkbook(desk.home.filePath(QStringLiteral("income.xlsx")), int(state.range(0)));
    TDataInputForm form;
    form.setFileChooser([workbook](QWidget *) { return workbook; });
    form.show();
    form.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    for (auto _ : state)
        form.findChild<QPushButton *>(QStringLiteral("BitBtn5"))->click();
    state.counters["rows"] = double(form.gridRows().size());
}

} // namespace

BENCHMARK(BM_DevUzImportButton)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DevUzImportAgain)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DevUzImportOwnWork)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DevUzFirstImport)->ArgsProduct({{0, 1}, {20000}})->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DevUzRepeatImport)->ArgsProduct({{0, 1}, {20000}, {0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DevUzRepeatNewLine)->ArgsProduct({{0, 1}, {20000}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DevUzSheetToGrid)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);
