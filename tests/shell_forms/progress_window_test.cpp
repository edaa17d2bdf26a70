/*
 * Checks the free functions that show, update and hide one shared progress window, reached through
 * FrmBProcess(), which is null while no window is up. ShowProgress puts the window up or updates
 * the one already there, the setters change its hint and bar, and HideProgress takes it away and
 * gives the other windows back their enabled state. A test that shows the window ends with
 * HideProgress, so that the next one starts without it.
 */
#include "shell/forms/progress_window.h"

#include <QLabel>
#include <QElapsedTimer>
#include <QEvent>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {
QString hint()
{
    // The label is found by object name and read without a null check, so this may be called only
    // while the window is up.
    return FrmBProcess()->findChild<QLabel *>(QStringLiteral("LabgHint"))->text();
}
QProgressBar *bar()
{
    return FrmBProcess()->findChild<QProgressBar *>(QStringLiteral("Pbg_Precent"));
}
} // namespace

TEST(ProgressWindow, CallsWithoutAWindowDoNothing)
{
    HideProgress();
    SetProgressPosition(5);
    SetProgressHint(QStringLiteral("x"));
    EXPECT_EQ(FrmBProcess(), nullptr);
}

TEST(ProgressWindow, ShowsHintAndPositionOnTop)
{
    ShowProgress(QStringLiteral("正在进行数据预处理，请稍候..."), 0, 1000, 1);
    ASSERT_NE(FrmBProcess(), nullptr);
    EXPECT_TRUE(FrmBProcess()->isVisible());
    EXPECT_TRUE(FrmBProcess()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(FrmBProcess()->size(), QSize(309, 71));
    EXPECT_EQ(hint(), QStringLiteral("正在进行数据预处理，请稍候..."));
    EXPECT_EQ(bar()->minimum(), 0);
    EXPECT_EQ(bar()->maximum(), 1000);
    EXPECT_EQ(bar()->value(), 1);

    SetProgressHint(QStringLiteral("第二章 资产结构"));
    SetProgressPosition(400);
    EXPECT_EQ(hint(), QStringLiteral("第二章 资产结构"));
    EXPECT_EQ(bar()->value(), 400);
    SetProgressPosition(1000);   // the end replaces the hint
    EXPECT_EQ(hint(), QStringLiteral("当前任务正在进行，请稍候..."));

    // A position at the maximum already in ShowProgress replaces the given hint too.
    ShowProgress(QStringLiteral("另一个提示"), 0, 10, 10);
    EXPECT_EQ(hint(), QStringLiteral("当前任务正在进行，请稍候..."));
    HideProgress();
    EXPECT_EQ(FrmBProcess(), nullptr);
}

TEST(ProgressWindow, DisablesOtherWindowsOnceAndRestoresThem)
{
    QWidget main;
    main.show();
    QWidget alreadyDisabled;
    alreadyDisabled.setEnabled(false);
    alreadyDisabled.show();
    auto *closedMeanwhile = new QWidget;
    closedMeanwhile->show();

    ShowProgress(QStringLiteral("a"), 0, 10, 0);
    EXPECT_FALSE(main.isEnabled());
    EXPECT_FALSE(closedMeanwhile->isEnabled());
    EXPECT_TRUE(FrmBProcess()->isEnabled());

    QWidget openedLater;
    openedLater.show();
    ShowProgress(QStringLiteral("b"), 0, 10, 5);   // only updates
    EXPECT_TRUE(openedLater.isEnabled());
    // This window is among those ShowProgress disabled, so HideProgress has to cope with one that
    // no longer exists.
    delete closedMeanwhile;

    HideProgress();
    EXPECT_TRUE(main.isEnabled());
    // It was disabled before ShowProgress, so restoring must not enable it.
    EXPECT_FALSE(alreadyDisabled.isEnabled());
    EXPECT_TRUE(openedLater.isEnabled());
    EXPECT_EQ(FrmBProcess(), nullptr);
}

namespace {

class PaintCounter : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++Paints;
        // False passes the event on, so counting does not stop the window from painting.
        return false;
    }
};

} // namespace

// A long run of quick steps: every step shows in the window's state, but the window is painted
// only every so often and at the last step, so a short report does not wait on painting.
TEST(ProgressWindow, QuickStepsPaintSeldomButTheLastStepAlways)
{
    ShowProgress(QStringLiteral("正在生成报告，请稍候..."), 0, 200, 0);
    PaintCounter counter;
    FrmBProcess()->installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    for (int step = 1; step < 200; ++step) {
        SetProgressPosition(step);
        EXPECT_EQ(bar()->value(), step);
    }
    const qint64 elapsed = clock.elapsed();
    // The limit grows with the time taken, so a slow machine does not fail the test: 90 ms allow 2
    // + 90 / 30 = 5 paints.
    EXPECT_LE(counter.Paints, 2 + elapsed / 30);
    const int before = counter.Paints;
    SetProgressPosition(200);
    EXPECT_GT(counter.Paints, before);
    FrmBProcess()->removeEventFilter(&counter);
    HideProgress();
}
