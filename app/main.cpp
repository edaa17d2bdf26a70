#include "appserver/app_server.h"
#include "appserver/database.h"
#include "app/program_forms.h"
#include "appserver/seed_data.h"
#include "comparison/benchmark_sample.h"
#include "exhibits/charts/chart_host.h"
#include "indicators/forms/chart_view.h"
#include "output/forms/report_model_form.h"
#include "output/html_writer.h"
#include "platform/chinese_language.h"
#include "platform/instance_channel.h"
#include "platform/home_folder.h"
#include "platform/instance_lock.h"
#include "shell/data_module.h"
#include "shell/forms/app_globals.h"
#include "shell/forms/login_form.h"
#include "shell/forms/main_window.h"
#include "shell/forms/server_connection.h"
#include "statements/forms/data_backup_form.h"
#include "statements/sample_load.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QScreen>
#include <QTextStream>

#include <exception>

namespace {

// --load-sample DIR: the seed-form *.tsv files of DIR (one per table, named after it, loaded in
// file-name order) go into the database of the home folder, which is created when missing. A
// folder whose companies are there already is refused, so a second load adds no duplicates.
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
            err << "公司 " << load.loadedAlready.join(QStringLiteral("、")) << " 已经载入过" << Qt::endl;
            return 1;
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::UseChineseLanguage();
    const QStringList args = QApplication::arguments();
    const qsizetype loadSampleAt = args.indexOf(QStringLiteral("--load-sample"));

    // One instance per desktop: a second start brings the running one to the front and ends.
    platform::InstanceLock instance(kInstanceName);
    if (!instance.tryAcquire()) {
        if (loadSampleAt >= 0) {
            QTextStream(stderr) << "Morvex 正在运行，请先退出再载入示例数据" << Qt::endl;
            return 1;
        }
        platform::InstanceChannel::askToRaise(kInstanceName);
        return 0;
    }
    platform::InstanceChannel channel(kInstanceName);
    channel.listen(RaiseProgramWindow);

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

    {
        // The login starts the application server (opens the database).
        LoginDialog login;
        if (login.exec() != QDialog::Accepted) {
            StopServer();
            return 0;
        }
    }

    Tdm dataModule;
    dm = &dataModule;
    Form10(); // the model settings read the user's content rights once, at the start
    RegisterProgramForms();
    int result = 0;
    {
        MainWindow mainWindow;
        // The chart view of the indicator forms lives as long as the program.
        Form120();
        if (!mainWindow.terminateRequested()) {
            QApplication::setQuitOnLastWindowClosed(true);
            // Also fills the screen where no window manager maximises it.
            mainWindow.setGeometry(mainWindow.screen()->availableGeometry());
            mainWindow.showMaximized();
            result = QApplication::exec();
        }
    }
    dm = nullptr;
    StopServer();
    return result;
}
