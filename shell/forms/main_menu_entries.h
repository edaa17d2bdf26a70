#pragma once

// The main window's menu entries as data (internal to the main window's parts).

#include "main_window.h"

class QAction;

enum MenuEntryFlag {
    NeedsSnapshot = 1,      // the statement snapshot of the current company is written first
    RebuildsTree = 2,       // a form that reports a change rebuilds the company tree
    DisabledAtDesign = 4,
};

struct MainWindow::MenuEntry {
    using Command = void (*)(MainWindow *, QAction *);

    int level = 0;                    // 0 = top level of the menu
    const char *name = nullptr;       // object name; the rights name it (ComponentName)
    const char *caption = nullptr;
    bool visible = true;
    Command command = nullptr;        // none: the entry does nothing (or opens its sub-menu)
    const char *handOver = nullptr;   // the form it opens; disabled while not registered
    int flags = 0;
    const char *variant = nullptr;    // layout, page, report button or kind it asks for
    const char *formCaption = nullptr;
    int mode = 0;
};

// Properties a menu action carries for its command.
inline constexpr char HandOverProperty[] = "handOver";
// Set on an entry an edition hides and setup.scf [edition] all = 1 shows.
inline constexpr char EditionShownProperty[] = "editionShown";
inline constexpr char VariantProperty[] = "variant";
inline constexpr char FormCaptionProperty[] = "formCaption";
inline constexpr char ModeProperty[] = "mode";
inline constexpr char FlagsProperty[] = "entryFlags";
// On a path that is not a main-menu entry: the component name of the command it runs.
inline constexpr char CommandProperty[] = "command";
// On a main-menu entry of the first two levels: whether the user's rights hold it (absent
// until the rights are applied, which counts as held).
inline constexpr char RightHeldProperty[] = "rightHeld";

#include "guarded_call.h"

template <class Handler>
void MainWindow::runCommand(const QObject *path, Handler &&handler)
{
    RunGuarded(this, [&] {
        const QString command = commandOf(path);
        if (command.isEmpty() || commandAllowed(command))
            std::forward<Handler>(handler)();
    });
}
