// A backup or restore run in a process of its own and killed (SIGKILL) before a chosen step, so
// the tests see what a real kill leaves for the next start.
//
// work_step_child backup|restore FOLDER ARCHIVE PASSWORD DATABASE KILL-STEP KILL-INDEX [FAIL-STEP]
// The server runs on the SQLite file DATABASE. FAIL-STEP, when given, makes that step fail first
// (a restore then undoes its moves). Exit code 3: the kill step never came.

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "statements/data_backup.h"
#include "statements/statement_tables.h"

#include <QCoreApplication>
#include <QTextStream>

#include <csignal>
#include <exception>

using statements::WorkStep;

namespace {

const QStringList kStepNames{"Extract", "FileAside", "FileIn", "DatabaseAside", "DatabaseIn",
                             "Placed", "Restarted", "Undo", "BackupCopied", "BackupWriting"};

int StepOf(const QString &name)
{
    return int(kStepNames.indexOf(name));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (args.size() < 8 || StepOf(args.at(6)) < 0 || (args.size() > 8 && StepOf(args.at(8)) < 0)) {
        err << "usage: work_step_child backup|restore FOLDER ARCHIVE PASSWORD DATABASE KILL-STEP KILL-INDEX [FAIL-STEP]"
            << Qt::endl;
        return 2;
    }
    const int killStep = StepOf(args.at(6));
    const int killIndex = args.at(7).toInt();
    const int failStep = args.size() > 8 ? StepOf(args.at(8)) : -1;
    statements::SetWorkStepHook([=](WorkStep step, int index) {
        if (int(step) == killStep && index == killIndex)
            std::raise(SIGKILL);
        return int(step) != failStep;
    });

    try {
        appserver::ConnectionSettings settings;
        settings.engine = appserver::Engine::SQLite;
        settings.database = args.at(5);
        appserver::OpenOptions options;
        options.createIfMissing = false;
        appserver::AppServer::start(settings, options);
        if (args.at(1) == u"backup")
            statements::BackupDataFolder(args.at(2), args.at(3), args.at(4));
        else
            statements::RestoreDataFolder(args.at(2), args.at(3), args.at(4));
    } catch (const statements::StatementError &e) {
        err << e.message() << ' ' << e.detail() << Qt::endl;
    } catch (const std::exception &e) {
        err << e.what() << Qt::endl;
    }
    if (appserver::AppServer::isRunning())
        appserver::AppServer::shutdown();
    err << "the step " << args.at(6) << ' ' << killIndex << " never came" << Qt::endl;
    return 3;
}
