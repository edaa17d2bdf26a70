#pragma once

#include "report/forms/page_parts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextBrowser>

// A page shown in parts, let come whole (for at most a minute) before a test reads it.
inline void WaitForWholePage(const QTextBrowser &Browser)
{
    QElapsedTimer clock;
    clock.start();
    while (PagePartsPending(&Browser) && clock.elapsed() < 60000)
        QApplication::processEvents();
}
