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
