#pragma once

// Watches the program's progress window while it stands: how often it was shown, and whether the
// wait cursor stood when it was.

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QObject>

struct ProgressSpy : QObject {
    int Shown = 0;
    bool WaitCursor = false;

    ProgressSpy() { qApp->installEventFilter(this); }
    ~ProgressSpy() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show && Watched->objectName() == u"FrmBProcess") {
            ++Shown;
            WaitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        }
        return false;
    }
};
