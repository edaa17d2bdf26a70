#pragma once

// Every subsystem's forms, registered before the main window is built: its menus enable only
// what is registered. Exports that write workbooks come from here, as the shell's forms come before
// the workbook writer in the build order.
void RegisterProgramForms();

#include "shell/data_module.h"

#include <memory>

class MainWindow;

// The program once the user has logged in: the data module, the model settings read once (they
// read the user's content rights), every form registered and the main window built, with the
// chart view of the indicator forms beside it for the rest of the program.
class LoggedInProgram {
public:
    LoggedInProgram();
    ~LoggedInProgram();
    LoggedInProgram(const LoggedInProgram &) = delete;
    LoggedInProgram &operator=(const LoggedInProgram &) = delete;

    MainWindow &window() { return *m_window; }
    // Shows the window maximised (filling the screen where no window manager maximises it);
    // false when it is not to be shown: the office suite was not chosen.
    bool Show();
    // The work still going on beside the window (a large tree's load) ended, before the database
    // closes.
    void StopBackgroundWork();
    // The window closed for a start on another database (配置数据库).
    bool RestartRequested() const;

private:
    Tdm m_dataModule;
    std::unique_ptr<MainWindow> m_window;
};
