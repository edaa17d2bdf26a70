#pragma once

#include <QFlags>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace platform {

// Every message box of the program goes through showMessage(), so that a test can record what
// would have been shown and script the answer (MessageRecorder) instead of blocking on a modal box.

enum class MsgIcon { None, Information, Warning, Error, Question };

enum class MsgButton {
    Ok = 0x01,
    Cancel = 0x02,
    Yes = 0x04,
    No = 0x08,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
};
Q_DECLARE_FLAGS(MsgButtons, MsgButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgButtons)

// Shows a modal box and returns the button pressed. An empty caption shows the application's
// title. When defaultButton is not among the buttons, the first of them is the default, in the
// order OK, Yes, Abort, Retry, Ignore, No, Cancel (as in the Windows button sets). Closing the box
// without a button answers Cancel, or No, or the only button there is.
MsgButton showMessage(const QString &text, const QString &caption, MsgIcon icon = MsgIcon::None,
                      MsgButtons buttons = MsgButton::Ok, MsgButton defaultButton = MsgButton::Ok,
                      QWidget *parent = nullptr);

// How many boxes showMessage() has shown (or a recorder recorded) so far: a box is known by its
// number, and the last one shown by the count.
quint64 BoxesShown();

// A notice that waits its turn (the application's own word, such as a connection opened anew): it
// is shown before the next box, else once the events are processed, and never while another box is
// open, so that two boxes never stand at once. DropWaitingNotices() forgets those still waiting,
// when the box about to be shown tells what they would. A notice may be posted on any thread: it
// waits on the GUI thread.
void PostNotice(const QString &text, MsgIcon icon = MsgIcon::Information);
void DropWaitingNotices();

void information(const QString &text, const QString &caption, QWidget *parent = nullptr);
void warning(const QString &text, const QString &caption, QWidget *parent = nullptr);
void error(const QString &text, const QString &caption, QWidget *parent = nullptr);
// Question icon, Yes and No, Yes the default; true when Yes is pressed.
bool askYesNo(const QString &text, const QString &caption, QWidget *parent = nullptr);

// While one exists, no box is shown: each call is recorded and answered from the queue, or with
// the default button when the queue is empty. Recorders nest; the newest one records.
// For the GUI thread only, like the boxes themselves.
class MessageRecorder {
public:
    struct Record {
        QString text;
        QString caption;   // as the caller gave it (may be empty)
        MsgIcon icon = MsgIcon::None;
        MsgButtons buttons;
        MsgButton defaultButton = MsgButton::Ok;   // the effective default
        QString title;     // the window title the box would have had
        MsgButton answer = MsgButton::Ok;
    };

    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    QList<Record> records() const { return m_records; }
    Record last() const;   // a default Record when nothing was recorded
    bool isEmpty() const { return m_records.isEmpty(); }
    qsizetype count() const { return m_records.size(); }
    void clear();          // forgets the records and the queued answers

    // Answers for the coming boxes, in order. An answer that is not one of the box's buttons is
    // refused (warning) and the default button is taken.
    void queueAnswer(MsgButton answer);
    // The same, with what happens elsewhere (another desktop's change) while that box is open.
    void queueAnswer(MsgButton answer, std::function<void()> meanwhile);
    qsizetype pendingAnswers() const { return m_answers.size(); }

private:
    friend MsgButton showMessage(const QString &, const QString &, MsgIcon, MsgButtons, MsgButton, QWidget *);
    MsgButton record(Record record);

    QList<Record> m_records;
    QList<MsgButton> m_answers;
    QList<std::function<void()>> m_meanwhile;   // one per queued answer, mostly empty
    MessageRecorder *m_previous = nullptr;
};

} // namespace platform
