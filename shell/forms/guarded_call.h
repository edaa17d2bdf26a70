#pragma once

#include "error_handler.h"

#include <exception>
#include <utility>

// Runs an event handler the way the application runs it: an error that escapes is shown by the
// application's error handler and the handler's remaining steps are skipped.
template <class Handler>
void RunGuarded(QWidget *parent, Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &e) {
        ShowApplicationError(e, parent);
    }
}

// The work a window does each time it becomes active. A box that shows its failure activates the
// window again as it closes, and the work would fail and show a box again without end: a failure
// is shown once, and the activations after it stay quiet until the work succeeds again. A failure
// that the last box told already (the server gone under a command) is not shown either: the user
// was just told.
class TActivationWork {
public:
    template <class Handler>
    void run(QWidget *parent, Handler &&handler)
    {
        try {
            std::forward<Handler>(handler)();
            m_failed = false;
        } catch (const std::exception &e) {
            if (!std::exchange(m_failed, true) && !WasJustTold(e))
                ShowApplicationError(e, parent);
        }
    }

private:
    bool m_failed = false;
};
