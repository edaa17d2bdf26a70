#include "appserver/app_server.h"
#include "appserver/database.h"
#include "app/program_forms.h"
#include "app/start_lock.h"
#include "appserver/seed_data.h"
#include "comparison/benchmark_sample.h"
#include "exhibits/charts/chart_host.h"
#include "output/html_writer.h"
#include "platform/chinese_language.h"
#include "platform/instance_channel.h"
#include "platform/home_folder.h"
#include "platform/instance_lock.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "shell/forms/app_globals.h"
#include "shell/forms/error_handler.h"
#include "shell/forms/login_form.h"
#include "shell/forms/server_connection.h"
#include "statements/forms/data_backup_form.h"
#include "statements/sample_load.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMainWindow>
#include <QProcess>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

namespace {

// The companies a sample folder brings: the rows of its corp table.
qsizetype companiesIn(const QList<appserver::SeedTable> &Tables)
{
    qsizetype n = 0;
    for (const appserver::SeedTable &t : Tables)
        if (t.table.compare(QStringLiteral("corp"), Qt::CaseInsensitive) == 0)
            n += t.rows.size();
    return n;
}

// --load-sample DIR: the seed-form *.tsv files of DIR (one per table, named after it, loaded in
// file-name order) go into the database of the home folder, which is created when missing. A
// folder whose companies are there already is not loaded again, so a second load adds no
// duplicates and ends as the first did.
int LoadSample(const QString &Folder)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        if (IsBenchmarkSampleFolder(Folder)) {
            StartServer();
            const QString installed = InstallBenchmarkSample(Folder);
            StopServer();
            out << "已从 " << Folder << " 安装行业比较数据：" << installed << Qt::endl;
            return 0;
        }
        const QList<appserver::SeedTable> tables = appserver::readSeedFolder(Folder);
        if (tables.isEmpty()) {
            err << Folder << " 中没有 *.tsv 文件" << Qt::endl;
            return 2;
        }
        StartServer();
        const TSampleLoad sample = LoadSampleCompanies(tables);
        StopServer();
        const appserver::SampleLoad &load = sample.Load;
        if (!load.loadedAlready.isEmpty()) {
            const QString there = QStringLiteral("公司 ") + load.loadedAlready.join(QStringLiteral("、"))
                                  + QStringLiteral(" 已经载入过");
            // A folder loaded before is done; one only some of whose companies are there is not.
            if (load.loadedAlready.size() < companiesIn(tables)) {
                err << there << "，" << Folder << " 没有载入" << Qt::endl;
                return 1;
            }
            out << there << "，" << Folder << " 不再重复载入" << Qt::endl;
            return 0;
        }
        out << "已从 " << Folder << " 的 " << tables.size() << " 个文件载入 " << load.rows << " 行数据，派生汇总行 "
            << sample.DerivedRows << " 行" << Qt::endl;
        return 0;
    } catch (const std::exception &e) {
        StopServer();
        err << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}

// What a second start asks for: the program's window in front, the dialog it is showing (the
// login, a modal form) before the main window.
void RaiseProgramWindow()
{
    QWidget *window = QApplication::activeModalWidget();
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (!window && w->isVisible() && qobject_cast<QMainWindow *>(w))
            window = w;
    for (QWidget *w : windows)
        if (!window && w->isVisible())
            window = w;
    if (!window)
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

const QString kInstanceName = QStringLiteral("MorvexKVRN");

// A new process of the program, as it was started; the caller has let go of the instance lock,
// which the new one takes.
void StartAgain()
{
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1)))
        QTextStream(stderr) << "Morvex 无法重新启动，请手动启动。" << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    platform::PrepareHeap();
    QApplication app(argc, argv);
    platform::UseChineseLanguage();
    const QStringList args = QApplication::arguments();
    const qsizetype loadSampleAt = args.indexOf(QStringLiteral("--load-sample"));

    // One instance per desktop: a second start brings the running one to the front and ends. A lock
    // file that cannot be written is said, with its reason.
    platform::InstanceLock instance(kInstanceName);
    if (QString refusal; !TakeProgramLock(instance, refusal)) {
        if (!refusal.isEmpty()) {
            if (loadSampleAt >= 0)
                QTextStream(stderr) << refusal << Qt::endl;
            else
                platform::showMessage(refusal, QString(), platform::MsgIcon::Warning);
            return 1;
        }
        if (loadSampleAt >= 0) {
            QTextStream(stderr) << "Morvex 正在运行，请先退出再载入示例数据" << Qt::endl;
            return 1;
        }
        platform::InstanceChannel::askToRaise(kInstanceName);
        return 0;
    }
    std::optional<platform::InstanceChannel> channel(std::in_place, kInstanceName);
    channel->listen(RaiseProgramWindow);

    platform::KeepHomeFolderPrivate();
    // A restore or backup killed last time is finished or undone before anything of the home
    // folder is read or the database opened.
    RecoverInterruptedWorkAtStart(loadSampleAt < 0);
    // The pictures of a page run that was killed.
    TOut2Html::RemoveUnshownPictureFolders();

    InitProgramGlobals();
    ConnectTableCharts();
    QApplication::setApplicationName(QStringLiteral("Morvex"));
    QApplication::setApplicationDisplayName(ProductTitle());

    if (loadSampleAt >= 0)
        return LoadSample(args.value(loadSampleAt + 1));
    // Boxes shown before the main window must not end the program when they close.
    QApplication::setQuitOnLastWindowClosed(false);
    ShowConnectionNotices();

    {
        // The login starts the application server (opens the database).
        LoginDialog login;
        if (login.exec() != QDialog::Accepted) {
            StopServer();
            return 0;
        }
    }

    int result = 0;
    {
        LoggedInProgram program;
        QApplication::setQuitOnLastWindowClosed(true);
        if (program.Show())
            result = QApplication::exec();
        const bool restart = program.RestartRequested();
        program.StopBackgroundWork();
        StopServer();
        if (restart) {
            channel.reset();
            instance.release();
            StartAgain();
        }
        // The database is closed and every file written: what is left is freeing what the program
        // built and unloading its libraries, which the system does at once when the process ends.
        // Not while the program holds what the user copied or selected: the desktop takes that
        // over while the program ends the usual way.
        const QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard->ownsClipboard() && !clipboard->ownsSelection()) {
            channel.reset();
            instance.release();
            std::fflush(nullptr);
            std::_Exit(result);
        }
    }
    return result;
}
