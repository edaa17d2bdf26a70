#pragma once

// Helpers of the form tests: finding a control by its object name, and driving a modal dialog
// from inside its own event loop.

#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// The child of Parent named Name, a test failure when there is none.
template <class T>
T *control(QObject &Parent, const char *Name)
{
    T *w = Parent.findChild<T *>(QString::fromLatin1(Name));
    EXPECT_NE(w, nullptr) << Name;
    return w;
}

// A key pressed and released on W, as a person types it, through the event system.
inline void typeKey(QWidget *W, int Key, const QString &Text = {})
{
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(W, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(W, &release);
}

// The pairs of visible child widgets of Parent (direct children only) whose rectangles overlap:
// a control one of them hides. "a / b" by object name (class name when unnamed).
inline QStringList OverlappingChildren(const QWidget &Parent)
{
    QList<QWidget *> shown;
    for (QWidget *w : Parent.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(&Parent) && !w->isWindow())
            shown << w;
    const auto name = [](const QWidget *w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    };
    QStringList out;
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                out << name(shown[i]) + QStringLiteral(" / ") + name(shown[j]);
    return out;
}

// Drives the next modal dialog of type D that opens while it lives: the drive runs inside the
// dialog's event loop, and the dialog is closed afterwards when the drive left it open.
template <class D>
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(D &)> drive) : m_drive(std::move(drive))
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    ~ModalDriver() { m_timer.stop(); }
    bool ran() const { return m_ran; }

private:
    void poll()
    {
        QPointer<D> dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++m_polls < 100)
                m_timer.start();
            return;
        }
        m_ran = true;
        m_drive(*dialog);
        if (dialog && dialog->isVisible())
            dialog->reject();
    }

    std::function<void(D &)> m_drive;
    QTimer m_timer;
    int m_polls = 0;
    bool m_ran = false;
};
