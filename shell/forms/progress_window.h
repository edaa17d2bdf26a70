#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The small stay-on-top window of long work that runs on the GUI thread: a hint and a bar.
// While it is shown every other window is disabled.
class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget *parent = nullptr);
    ~ProgressWindow() override;

    void SetHint(const QString &hint);
    void SetMin(int value);
    void SetMax(int value);
    // At or past the maximum the hint becomes "当前任务正在进行，请稍候...".
    void SetPosition(int value);
    int Maximum() const;

private:
    QLabel *ImgFlag = nullptr;
    QProgressBar *Pbg_Precent = nullptr;
    QLabel *LabgHint = nullptr;
};

// The shown progress window, or nullptr.
ProgressWindow *FrmBProcess();

void ShowProgress(const QString &hint, int min, int max, int position);
void SetProgressPosition(int position);
void SetProgressHint(const QString &hint);
void HideProgress();
