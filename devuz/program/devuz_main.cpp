// DevUz, the import program: started by Morvex's 导入数据 for the company it hands over through
// setup.scf and Corps.cds, once per desktop user. It opens the database Morvex uses (Morvex.ini in
// the home folder) and has no login of its own.

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "devuz/automation.h"
#include "devuz/forms/data_input_form.h"
#include "devuz/start_locks.h"
#include "platform/chinese_language.h"
#include "platform/home_folder.h"
#include "platform/instance_lock.h"
#include "platform/memory.h"
#include "shell/connection_config.h"
#include "shell/forms/error_handler.h"
#include "platform/message_box.h"
#include "statements/data_backup.h"
#include "statements/forms/data_backup_form.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QTextStream>

#include <exception>

namespace {

// The database Morvex uses; DevUz never creates one.
void StartDevUzServer()
{
    const appserver::ConnectionSettings settings = ConfiguredConnection();
    if (settings.engine == appserver::Engine::SQLite && !QFileInfo(settings.database).isFile())
        throw std::runtime_error(QStringLiteral("数据库文件不存在：%1").arg(settings.database).toStdString());
    appserver::OpenOptions options;
    options.createIfMissing = false;
    appserver::AppServer::start(settings, options);
}

} // namespace

int main(int argc, char *argv[])
{
    platform::PrepareHeap();
    QApplication app(argc, argv);
    platform::UseChineseLanguage();
    QApplication::setApplicationName(QStringLiteral("DevUz"));
    QApplication::setApplicationDisplayName(QStringLiteral("数据导入"));
    const QString program = QApplication::applicationFilePath();

    const devuz::TStartSwitch start = devuz::ParseStartSwitch(QApplication::arguments());
    if (start == devuz::TStartSwitch::RegServer) {
        if (devuz::WriteServiceFile(program))
            return 0;
        QTextStream(stderr) << "无法写入 " << devuz::ServiceFilePath() << Qt::endl;
        return 1;
    }
    if (start == devuz::TStartSwitch::UnregServer)
        return devuz::RemoveServiceFile() ? 0 : 1;

    // One DevUz per desktop user: a second start ends without a word; a lock file that cannot be
    // written is said, with its reason.
    platform::InstanceLock instance(QStringLiteral("devuz"));
    if (QString refusal; !devuz::TakeInstanceLock(instance, refusal)) {
        if (refusal.isEmpty())
            return 0;
        platform::showMessage(refusal, QString(), platform::MsgIcon::Warning);
        return 1;
    }
    devuz::WriteServiceFile(program);

    // Boxes shown before the window must not end the program; closing the window does.
    QApplication::setQuitOnLastWindowClosed(false);
    // A restore or backup of Morvex killed last time is finished or undone before Morvex.ini and
    // Corps.cds are read or the database opened.
    platform::KeepHomeFolderPrivate();
    RecoverInterruptedWorkAtStart();
    // Held while the database is open: no restore swaps it away under the import.
    QString refusal;
    const std::unique_ptr<statements::DataFolderLock> use =
        devuz::TakeDataFolderAtStart(statements::DataFolder(), std::chrono::seconds(3), refusal);
    if (!use) {
        platform::showMessage(refusal, QString(), platform::MsgIcon::Warning);
        return 1;
    }
    ShowConnectionNotices();
    try {
        StartDevUzServer();
    } catch (const std::exception &e) {
        ShowApplicationError(e);
    }

    int result = 0;
    {
        TDataInputForm window;
        QObject::connect(&window, &TDataInputForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);

        // Without a session bus DevUz runs without its automation object.
        devuz::TDevUzAutomation automation;
        if (automation.serveOn(QDBusConnection::sessionBus()) && start == devuz::TStartSwitch::Automation)
            QObject::connect(&automation, &devuz::TDevUzAutomation::lastReleased, &window, &QWidget::close);

        window.resize(1000, 700);
        window.show();
        result = QApplication::exec();
    }
    if (appserver::AppServer::isRunning())
        appserver::AppServer::shutdown();
    return result;
}
