#include "platform/instance_lock.h"
#include "shell/data_module.h"
#include "shell/forms/app_globals.h"
#include "shell/forms/login_form.h"
#include "shell/forms/main_window.h"
#include "shell/forms/server_connection.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>

int main(int argc, char *argv[])
{
    // A second start on the same desktop ends at once, silently.
    platform::InstanceLock instance(QStringLiteral("MorvexKVRN"));
    if (!instance.tryAcquire())
        return 0;

    QApplication app(argc, argv);
    InitProgramGlobals();
    QApplication::setApplicationName(QStringLiteral("Morvex"));
    QApplication::setApplicationDisplayName(ProductTitle());
    // Boxes shown before the main window must not end the program when they close.
    QApplication::setQuitOnLastWindowClosed(false);

    {
        // The login starts the application server (opens the database).
        TForm_login login;
        if (login.exec() != QDialog::Accepted) {
            StopServer();
            return 0;
        }
    }

    Tdm dataModule;
    dm = &dataModule;
    int result = 0;
    {
        TForm1 mainWindow;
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
