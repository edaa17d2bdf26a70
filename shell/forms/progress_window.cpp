#include "progress_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>

namespace {

ProgressWindow *progressWindow = nullptr;

// The windows the progress window disabled, re-enabled by HideProgress.
QMutex disabledFormsLock;
QList<QPointer<QWidget>> disabledForms;

// Paint and timers run, the user's clicks and keys wait.
void processPending()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A report makes a hundred and more steps in a few milliseconds each: painting and turning the
// event loop at every one cost several times the work (the disabled windows behind repaint too).
// The window's state follows every step; the window is painted at the last step and whenever
// 30 ms have passed since the event loop last ran, and only then does the loop run.
constexpr qint64 PaintInterval = 30;
QElapsedTimer lastTurn;

void paintWhenDue(bool LastStep)
{
    if (!lastTurn.isValid() || lastTurn.elapsed() >= PaintInterval) {
        progressWindow->repaint();
        processPending();
        lastTurn.start();
    } else if (LastStep) {
        progressWindow->repaint();
    }
}

bool isForm(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet;
}

void disableOtherForms(const QWidget *except)
{
    QMutexLocker lock(&disabledFormsLock);
    disabledForms.clear();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == except || !isForm(w) || !w->isEnabled())
            continue;
        disabledForms.append(w);
        w->setEnabled(false);
    }
}

void enableDisabledForms()
{
    QMutexLocker lock(&disabledFormsLock);
    while (!disabledForms.isEmpty()) {
        const QPointer<QWidget> w = disabledForms.takeLast();
        if (w)   // a window closed meanwhile is skipped
            w->setEnabled(true);
    }
}

} // namespace

ProgressWindow::ProgressWindow(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmBProcess"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(309, 71);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0));   // sky blue
    setPalette(pal);

    ImgFlag = new QLabel(this);
    ImgFlag->setObjectName(QStringLiteral("ImgFlag"));
    ImgFlag->setGeometry(10, 19, 32, 32);
    ImgFlag->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));

    Pbg_Precent = new QProgressBar(this);
    Pbg_Precent->setObjectName(QStringLiteral("Pbg_Precent"));
    Pbg_Precent->setGeometry(52, 14, 246, 18);
    Pbg_Precent->setTextVisible(false);

    LabgHint = new QLabel(this);
    LabgHint->setObjectName(QStringLiteral("LabgHint"));
    LabgHint->setGeometry(52, 38, 250, 22);
    QFont bold = LabgHint->font();
    bold.setBold(true);
    LabgHint->setFont(bold);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

ProgressWindow::~ProgressWindow()
{
    if (progressWindow == this)
        progressWindow = nullptr;
}

void ProgressWindow::SetHint(const QString &hint)
{
    LabgHint->setText(hint);
}

void ProgressWindow::SetMin(int value)
{
    Pbg_Precent->setMinimum(value);
}

void ProgressWindow::SetMax(int value)
{
    Pbg_Precent->setMaximum(value);
}

int ProgressWindow::Maximum() const
{
    return Pbg_Precent->maximum();
}

void ProgressWindow::SetPosition(int value)
{
    // The bar repaints itself at once on a visible change; the window paints when it is due.
    Pbg_Precent->setUpdatesEnabled(false);
    Pbg_Precent->setValue(value);
    Pbg_Precent->setUpdatesEnabled(true);
    if (value >= Pbg_Precent->maximum())
        SetHint(QStringLiteral("当前任务正在进行，请稍候..."));
}

ProgressWindow *FrmBProcess()
{
    return progressWindow;
}

void ShowProgress(const QString &hint, int min, int max, int position)
{
    if (progressWindow) {
        progressWindow->raise();
    } else {
        progressWindow = new ProgressWindow;
        progressWindow->SetHint(hint);
        progressWindow->SetMin(min);
        progressWindow->SetMax(max);
        progressWindow->SetPosition(position);
        progressWindow->show();
        // The new window comes up before the others are disabled: their greying waits for the
        // next turn of the event loop, so a short run repaints them only once, when it ends.
        processPending();
        disableOtherForms(progressWindow);
    }
    progressWindow->SetHint(hint);
    progressWindow->SetMin(min);
    progressWindow->SetMax(max);
    progressWindow->SetPosition(position);
    progressWindow->repaint();
    lastTurn.start();
}

void SetProgressPosition(int position)
{
    if (!progressWindow)
        return;
    progressWindow->SetPosition(position);
    paintWhenDue(position >= progressWindow->Maximum());
}

void SetProgressHint(const QString &hint)
{
    if (!progressWindow)
        return;
    progressWindow->SetHint(hint);
    paintWhenDue(false);
}

void HideProgress()
{
    if (!progressWindow)
        return;
    enableDisabledForms();
    progressWindow->hide();
    processPending();
    delete progressWindow;
}
