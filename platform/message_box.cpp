#include "platform/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QThread>

#include <climits>
#include <optional>

namespace platform {
namespace {

MessageRecorder *currentRecorder = nullptr;
quint64 boxesShown = 0;
int boxesOpen = 0;
QList<MessageRecorder::Record> waitingNotices;

struct ButtonInfo {
    MsgButton button;
    QMessageBox::StandardButton standard;
    const char *text;   // as the Chinese system labels them
};

// In the order that decides the default button when the caller's is not in the set.
const ButtonInfo buttonTable[] = {
    {MsgButton::Ok, QMessageBox::Ok, "确定"},
    {MsgButton::Yes, QMessageBox::Yes, "是(&Y)"},
    {MsgButton::Abort, QMessageBox::Abort, "中止(&A)"},
    {MsgButton::Retry, QMessageBox::Retry, "重试(&R)"},
    {MsgButton::Ignore, QMessageBox::Ignore, "忽略(&I)"},
    {MsgButton::No, QMessageBox::No, "否(&N)"},
    {MsgButton::Cancel, QMessageBox::Cancel, "取消"},
};

MsgButtons validButtons(MsgButtons buttons)
{
    MsgButtons valid;
    for (const ButtonInfo &info : buttonTable) {
        if (buttons.testFlag(info.button))
            valid |= info.button;
    }
    return valid ? valid : MsgButtons(MsgButton::Ok);
}

MsgButton effectiveDefault(MsgButtons buttons, MsgButton wanted)
{
    if (buttons.testFlag(wanted))
        return wanted;
    for (const ButtonInfo &info : buttonTable) {
        if (buttons.testFlag(info.button))
            return info.button;
    }
    return MsgButton::Ok;
}

// What closing the box (Esc, the title bar) answers.
MsgButton escapeAnswer(MsgButtons buttons, MsgButton defaultButton)
{
    if (buttons.testFlag(MsgButton::Cancel))
        return MsgButton::Cancel;
    if (buttons.testFlag(MsgButton::No))
        return MsgButton::No;
    return defaultButton;
}

QString windowTitle(const QString &caption)
{
    return caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
}

QMessageBox::Icon boxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The window a box without an owner (a notice) belongs to: the modal one that waits (a progress
// window), else the active one, else the program's window on screen. Without one it could open
// behind the program's windows while a progress window seems to hang.
QWidget *ownerOfBox()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
            return window;
    return nullptr;
}

// In front and with the focus once shown, also while another program is active.
void bringToFront(QWidget &box)
{
    QMetaObject::invokeMethod(
        &box,
        [&box] {
            box.raise();
            box.activateWindow();
        },
        Qt::QueuedConnection);
}

// The room a box has: the screen of its owner, else the primary one.
QRect screenRoom(const QWidget *parent)
{
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// Whether the text, wrapped as a box wraps it, would take more than half the screen's height: the
// box would grow past the screen (eight workbooks' notes made one 32,767 pixels tall).
bool tooTallForBox(const QString &text, const QRect &room)
{
    const QFontMetrics metrics(QApplication::font("QMessageBox"));
    const QRect needed = metrics.boundingRect(QRect(0, 0, room.width() / 2, INT_MAX / 4), Qt::TextWordWrap, text);
    return needed.height() > room.height() / 2;
}

std::optional<QStyle::StandardPixmap> listBoxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QStyle::SP_MessageBoxInformation;
    case MsgIcon::Warning: return QStyle::SP_MessageBoxWarning;
    case MsgIcon::Error: return QStyle::SP_MessageBoxCritical;
    case MsgIcon::Question: return QStyle::SP_MessageBoxQuestion;
    case MsgIcon::None: break;
    }
    return std::nullopt;
}

// A box for a text too tall for one: its first paragraph (its first line, when it has no blank
// line) stands above a list of the rest that scrolls, the box within the screen.
MsgButton execListBox(const MessageRecorder::Record &r, QWidget *parent, const QRect &room, MsgButton onEscape)
{
    const qsizetype paragraph = r.text.indexOf(QStringLiteral("\n\n"));
    const qsizetype line = r.text.indexOf(u'\n');
    const qsizetype split = paragraph >= 0 ? paragraph : line;
    const QString head = split >= 0 ? r.text.left(split) : QString();
    const QString rest = split >= 0 ? r.text.mid(split).trimmed() : r.text;

    QDialog box(parent);
    box.setObjectName(QStringLiteral("MessageListBox"));
    box.setWindowTitle(r.title);
    auto *layout = new QGridLayout(&box);
    if (const std::optional<QStyle::StandardPixmap> icon = listBoxIcon(r.icon)) {
        auto *picture = new QLabel(&box);
        const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        picture->setPixmap(box.style()->standardIcon(*icon, nullptr, &box).pixmap(size, size));
        layout->addWidget(picture, 0, 0, Qt::AlignTop);
    }
    auto *label = new QLabel(head, &box);
    label->setObjectName(QStringLiteral("MessageText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label, 0, 1);
    auto *list = new QPlainTextEdit(rest, &box);
    list->setObjectName(QStringLiteral("MessageList"));
    list->setReadOnly(true);
    layout->addWidget(list, 1, 1);
    auto *buttons = new QDialogButtonBox(&box);
    MsgButton answer = onEscape;
    for (const ButtonInfo &info : buttonTable) {
        if (!r.buttons.testFlag(info.button))
            continue;
        // The two kinds of standard buttons are numbered alike.
        QPushButton *button = buttons->addButton(QDialogButtonBox::StandardButton(int(info.standard)));
        button->setText(QString::fromUtf8(info.text));
        if (info.button == r.defaultButton) {
            button->setDefault(true);
            button->setFocus();
        }
        QObject::connect(button, &QPushButton::clicked, &box, [&box, &answer, pressed = info.button] {
            answer = pressed;
            box.done(QDialog::Accepted);
        });
    }
    layout->addWidget(buttons, 2, 0, 1, 2);
    // Within the screen, whatever the text: the list scrolls.
    box.resize(std::min(room.width() * 2 / 3, std::max(480, box.sizeHint().width())), room.height() * 2 / 3);
    box.setMaximumSize(room.size());
    bringToFront(box);
    box.exec();
    return answer;
}

MsgButton execBox(const MessageRecorder::Record &r, QWidget *parent)
{
    if (!parent)
        parent = ownerOfBox();
    if (const QRect room = screenRoom(parent); tooTallForBox(r.text, room))
        return execListBox(r, parent, room, escapeAnswer(r.buttons, r.defaultButton));
    QMessageBox box(parent);
    bringToFront(box);
    box.setWindowTitle(r.title);
    box.setTextFormat(Qt::PlainText);   // a message is never markup, whatever it contains
    box.setText(r.text);
    box.setIcon(boxIcon(r.icon));
    QList<QPair<QAbstractButton *, MsgButton>> pushButtons;
    for (const ButtonInfo &info : buttonTable) {
        if (!r.buttons.testFlag(info.button))
            continue;
        QPushButton *button = box.addButton(info.standard);
        button->setText(QString::fromUtf8(info.text));
        pushButtons.append({button, info.button});
        if (info.button == r.defaultButton)
            box.setDefaultButton(button);
    }
    const MsgButton onEscape = escapeAnswer(r.buttons, r.defaultButton);
    for (const auto &[button, msgButton] : pushButtons) {
        if (msgButton == onEscape)
            box.setEscapeButton(button);
    }
    box.exec();
    for (const auto &[button, msgButton] : pushButtons) {
        if (box.clickedButton() == button)
            return msgButton;
    }
    return onEscape;
}

bool showingNotices = false;

// The notices waiting, each in its turn, when no box is open.
void showWaitingNotices()
{
    if (showingNotices)
        return;
    showingNotices = true;
    while (boxesOpen == 0 && !waitingNotices.isEmpty()) {
        const MessageRecorder::Record notice = waitingNotices.takeFirst();
        showMessage(notice.text, notice.caption, notice.icon, notice.buttons, notice.defaultButton, nullptr);
    }
    showingNotices = false;
}

} // namespace

MsgButton showMessage(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons,
                      MsgButton defaultButton, QWidget *parent)
{
    // What came first is said first, never on top of this box.
    showWaitingNotices();
    MessageRecorder::Record r;
    r.text = text;
    r.caption = caption;
    r.icon = icon;
    r.buttons = validButtons(buttons);
    r.defaultButton = effectiveDefault(r.buttons, defaultButton);
    r.title = windowTitle(caption);
    ++boxesShown;
    ++boxesOpen;
    const MsgButton answer = currentRecorder ? currentRecorder->record(std::move(r)) : execBox(r, parent);
    // A notice that came while the box stood open gets its turn now.
    if (--boxesOpen == 0 && !waitingNotices.isEmpty())
        QMetaObject::invokeMethod(qApp, [] { showWaitingNotices(); }, Qt::QueuedConnection);
    return answer;
}

void PostNotice(const QString &text, MsgIcon icon)
{
    // Raised on another thread (a reader whose connection was opened anew): it waits on the GUI
    // thread, whose alone the waiting list and the boxes are.
    if (QCoreApplication *app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(app, [text, icon] { PostNotice(text, icon); }, Qt::QueuedConnection);
        return;
    }
    MessageRecorder::Record notice;
    notice.text = text;
    notice.icon = icon;
    notice.buttons = MsgButton::Ok;
    waitingNotices << notice;
    QMetaObject::invokeMethod(qApp, [] { showWaitingNotices(); }, Qt::QueuedConnection);
}

void DropWaitingNotices()
{
    waitingNotices.clear();
}

quint64 BoxesShown()
{
    return boxesShown;
}

void information(const QString &text, const QString &caption, QWidget *parent)
{
    showMessage(text, caption, MsgIcon::Information, MsgButton::Ok, MsgButton::Ok, parent);
}

void warning(const QString &text, const QString &caption, QWidget *parent)
{
    showMessage(text, caption, MsgIcon::Warning, MsgButton::Ok, MsgButton::Ok, parent);
}

void error(const QString &text, const QString &caption, QWidget *parent)
{
    showMessage(text, caption, MsgIcon::Error, MsgButton::Ok, MsgButton::Ok, parent);
}

bool askYesNo(const QString &text, const QString &caption, QWidget *parent)
{
    return showMessage(text, caption, MsgIcon::Question, MsgButton::Yes | MsgButton::No,
                       MsgButton::Yes, parent)
        == MsgButton::Yes;
}

MessageRecorder::MessageRecorder()
    : m_previous(currentRecorder)
{
    currentRecorder = this;
}

MessageRecorder::~MessageRecorder()
{
    if (currentRecorder == this) {
        currentRecorder = m_previous;
        return;
    }
    // Destroyed out of order: unlink from the chain.
    for (MessageRecorder *r = currentRecorder; r; r = r->m_previous) {
        if (r->m_previous == this) {
            r->m_previous = m_previous;
            break;
        }
    }
}

MessageRecorder::Record MessageRecorder::last() const
{
    return m_records.isEmpty() ? Record() : m_records.last();
}

void MessageRecorder::clear()
{
    m_records.clear();
    m_answers.clear();
    m_meanwhile.clear();
}

void MessageRecorder::queueAnswer(MsgButton answer)
{
    queueAnswer(answer, {});
}

void MessageRecorder::queueAnswer(MsgButton answer, std::function<void()> meanwhile)
{
    m_answers.append(answer);
    m_meanwhile.append(std::move(meanwhile));
}

MsgButton MessageRecorder::record(Record r)
{
    r.answer = r.defaultButton;
    if (!m_answers.isEmpty()) {
        if (const std::function<void()> meanwhile = m_meanwhile.takeFirst())
            meanwhile();
        const MsgButton scripted = m_answers.takeFirst();
        if (r.buttons.testFlag(scripted))
            r.answer = scripted;
        else
            qWarning("Scripted answer 0x%x is not a button of the box \"%s\"; the default is taken",
                     unsigned(scripted), qUtf8Printable(r.text));
    }
    m_records.append(r);
    return r.answer;
}

} // namespace platform
