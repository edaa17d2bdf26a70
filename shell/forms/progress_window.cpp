#include "progress_window.h"

#include <QApplication>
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

void ProgressWindow::SetPosition(int value)
{
    Pbg_Precent->setValue(value);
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
        progressWindow->show();
        disableOtherForms(progressWindow);
    }
    progressWindow->SetHint(hint);
    progressWindow->SetMin(min);
    progressWindow->SetMax(max);
    progressWindow->SetPosition(position);
    progressWindow->repaint();
    processPending();
}

void SetProgressPosition(int position)
{
    if (!progressWindow)
        return;
    progressWindow->SetPosition(position);
    progressWindow->repaint();
    processPending();
}

void SetProgressHint(const QString &hint)
{
    if (!progressWindow)
        return;
    progressWindow->SetHint(hint);
    progressWindow->repaint();
    processPending();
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
