/*
 * Tests message boxes in two ways. While a MessageRecorder exists, calls are answered without a
 * user, from queued answers or the default button, and each call is kept as a record to compare.
 * The real-box tests have no recorder: there showMessage blocks in its own event loop until the
 * box closes, so the timers must be started before the call. The timer's callback copies what the
 * box shows into locals of the test, then presses something, and the checks follow once
 * showMessage has returned.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

using namespace platform;

TEST(MessageRecorder, RecordsWhatEachHelperShows)
{
    // Must exist before the first helper is called; without a recorder the call would open a real
    // box and wait for someone to press a button.
    MessageRecorder recorder;
    information(QStringLiteral("测试成功"), QStringLiteral("系统提示"));
    warning(QStringLiteral("w"), QStringLiteral("c2"));
    error(QStringLiteral("密码错误，请重新输入！"), QStringLiteral("登录"));
    EXPECT_TRUE(askYesNo(QStringLiteral("q?"), QStringLiteral("c4")));   // Yes is the default
    showMessage(QStringLiteral("plain"), QStringLiteral("c5"));

    struct Expected {
        QString text, caption;
        MsgIcon icon;
        MsgButtons buttons;
    };
    // In the order of the calls above, since records are matched to it by index.
    const QList<Expected> expected = {
        {QStringLiteral("测试成功"), QStringLiteral("系统提示"), MsgIcon::Information, MsgButton::Ok},
        {QStringLiteral("w"), QStringLiteral("c2"), MsgIcon::Warning, MsgButton::Ok},
        {QStringLiteral("密码错误，请重新输入！"), QStringLiteral("登录"), MsgIcon::Error, MsgButton::Ok},
        {QStringLiteral("q?"), QStringLiteral("c4"), MsgIcon::Question, MsgButton::Yes | MsgButton::No},
        {QStringLiteral("plain"), QStringLiteral("c5"), MsgIcon::None, MsgButton::Ok},
    };
    const QList<MessageRecorder::Record> records = recorder.records();
    // Has to be an ASSERT: the loop runs to the number of records and indexes expected with the
    // same i, so one record too many would read past its end.
    ASSERT_EQ(records.size(), expected.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].text, expected[i].text);
        EXPECT_EQ(records[i].caption, expected[i].caption);
        // The title equals the caption because none of these captions is empty; the empty one has
        // its own test below.
        EXPECT_EQ(records[i].title, expected[i].caption);
        EXPECT_EQ(records[i].icon, expected[i].icon);
        EXPECT_EQ(records[i].buttons, expected[i].buttons);
    }
    EXPECT_EQ(recorder.last().text, QStringLiteral("plain"));
    recorder.clear();
    EXPECT_TRUE(recorder.records().isEmpty());
}

TEST(MessageRecorder, ScriptedAnswersThenDefaults)
{
    MessageRecorder recorder;
    const MsgButtons yesNoCancel = MsgButton::Yes | MsgButton::No | MsgButton::Cancel;
    // Answers are used up in the order queued: No goes to box "1", Cancel to box "2", Retry to box
    // "3".
    recorder.queueAnswer(MsgButton::No);
    recorder.queueAnswer(MsgButton::Cancel);
    recorder.queueAnswer(MsgButton::Retry);   // not a button of the third box
    EXPECT_EQ(showMessage(QStringLiteral("1"), QString(), MsgIcon::Question, yesNoCancel, MsgButton::Yes), MsgButton::No);
    EXPECT_EQ(showMessage(QStringLiteral("2"), QString(), MsgIcon::Question, yesNoCancel, MsgButton::Yes), MsgButton::Cancel);
    // Retry is not offered, so the default answers. The default is No here, not Yes as in the two
    // calls before, so that it can't be mistaken for the first button. The unusable Retry is still
    // taken off the queue, which is why none is pending afterwards.
    EXPECT_EQ(showMessage(QStringLiteral("3"), QString(), MsgIcon::Question, yesNoCancel, MsgButton::No), MsgButton::No);
    EXPECT_EQ(recorder.pendingAnswers(), 0);

    // Queue empty: the default button answers; one that is not offered gives way to the first one.
    struct Case {
        MsgButtons buttons;
        MsgButton wanted, answer;
    };
    // The first row's default is offered and stands, though it is not the first button; the others
    // ask for one that is not, as Ok among Yes and No, which gives Yes.
    const Case cases[] = {
        {MsgButton::Ok | MsgButton::Cancel, MsgButton::Cancel, MsgButton::Cancel},
        {MsgButton::Yes | MsgButton::No, MsgButton::Ok, MsgButton::Yes},
        {MsgButton::Retry | MsgButton::Cancel, MsgButton::Ok, MsgButton::Retry},
        {MsgButton::Abort | MsgButton::Retry | MsgButton::Ignore, MsgButton::Yes, MsgButton::Abort},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(showMessage(QStringLiteral("d"), QString(), MsgIcon::None, c.buttons, c.wanted), c.answer);
        EXPECT_EQ(recorder.last().answer, c.answer);
    }

    // The queue is empty by now, so this No is what the next call takes; it overrides askYesNo's
    // default of Yes.
    recorder.queueAnswer(MsgButton::No);
    EXPECT_FALSE(askYesNo(QStringLiteral("y/n"), QStringLiteral("c")));
}

TEST(MessageRecorder, EmptyCaptionShowsTheApplicationTitle)
{
    // The display name belongs to the whole process, so it is put back before the checks, where a
    // failure can't leave it changed for later tests. The title checked below must therefore have
    // been fixed when error() ran.
    const QString before = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("财务分析"));
    MessageRecorder recorder;
    error(QStringLiteral("应用程序服务器出错"), QString());
    QGuiApplication::setApplicationDisplayName(before);

    // The record keeps the caption as the caller gave it, empty, apart from the title that stands
    // in for it.
    EXPECT_EQ(recorder.last().caption, QString());
    EXPECT_EQ(recorder.last().title, QStringLiteral("财务分析"));
}

TEST(MessageRecorder, NewestRecorderRecords)
{
    // The inner recorder ends with its block, and the outer one takes over again. Its count of 1,
    // not 2, shows that the inner message was not passed on to it as well.
    MessageRecorder outer;
    {
        MessageRecorder inner;
        information(QStringLiteral("inner"), QStringLiteral("c"));
        EXPECT_EQ(inner.count(), 1);
    }
    information(QStringLiteral("outer"), QStringLiteral("c"));
    ASSERT_EQ(outer.count(), 1);
    EXPECT_EQ(outer.last().text, QStringLiteral("outer"));
}

// Notices raised on another thread (a reader whose connection was opened anew) while the GUI thread
// shows its boxes: each is shown once, in the order raised, by the GUI thread. Under ThreadSanitizer
// the list of notices waiting shows no race.
TEST(MessageBox, NoticesRaisedOnAnotherThreadWaitOnTheGuiThread)
{
    MessageRecorder recorder;
    constexpr int kNotices = 200;
    std::atomic<bool> raised = false;
    std::thread reader([&raised] {
        for (int i = 0; i < kNotices; ++i)
            PostNotice(QString::number(i));
        raised = true;
    });
    // Keeps the GUI thread busy with boxes for as long as notices are being raised. How many "box"
    // records this makes depends on timing, so they are filtered out by text below.
    while (!raised.load())
        information(QStringLiteral("box"), QStringLiteral("c"));
    reader.join();
    QStringList expected;
    for (int i = 0; i < kNotices; ++i)
        expected << QString::number(i);
    QStringList shown;
    // Notices may still be waiting when the reader ends, so events are processed until all 200
    // have come. The list is rebuilt from all records on each pass, hence the clear(). After ten
    // seconds the loop gives up and the comparison fails on what is missing.
    const QDeadlineTimer deadline(std::chrono::seconds(10));
    while (shown.size() < kNotices && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        shown.clear();
        for (const MessageRecorder::Record &r : recorder.records())
            if (r.text != u"box")
                shown << r.text;
    }
    EXPECT_EQ(shown, expected);
}

// The real box, driven by a timer from inside its own event loop; a watchdog closes any box left
// open so that the test can fail but never hang.
TEST(MessageBox, RealBoxShowsPlainTextAndMapsTheButtonPressed)
{
    struct Case {
        const char *name;
        MsgButtons buttons;
        std::function<void(QMessageBox *)> act;
        MsgButton expected;
    };
    // Finds the button by its exact text, mnemonic mark included, so a wrong label fails the case
    // too: nothing is pressed and the box stays open until the watchdog closes it.
    const auto click = [](const QString &label) {
        return [label](QMessageBox *box) {
            for (QAbstractButton *b : box->buttons()) {
                if (b->text() == label)
                    b->click();
            }
        };
    };
    const auto escape = [](QMessageBox *box) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
    };
    // Escape answers Cancel where that is offered and No for a plain Yes/No box.
    const Case cases[] = {
        {"click No", MsgButton::Yes | MsgButton::No, click(QStringLiteral("否(&N)")), MsgButton::No},
        {"click OK", MsgButton::Ok | MsgButton::Cancel, click(QStringLiteral("确定")), MsgButton::Ok},
        {"escape with Cancel", MsgButton::Retry | MsgButton::Cancel, escape, MsgButton::Cancel},
        {"escape with Yes/No", MsgButton::Yes | MsgButton::No, escape, MsgButton::No},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString title, text;
        Qt::TextFormat format = Qt::AutoText;
        QStringList labels;
        bool acted = false;
        QTimer driver;
        // showMessage does not hand out its box, so it is looked up as the active modal widget.
        // The timer fires every 10 ms, before the box is up as well as after; acted limits the
        // work to the first tick that finds it.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || acted)
                return;
            acted = true;
            title = box->windowTitle();
            text = box->text();
            format = box->textFormat();
            for (QAbstractButton *b : box->buttons())
                labels.append(b->text());
            // Comes last, as it closes the box whose texts were just copied.
            c.act(box);
        });
        driver.start(10);
        // Local to the case, so it is destroyed with it and can't close the box of the next one.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->done(0);
        });
        watchdog.start(5000);

        // The text carries markup on purpose: with PlainText the tags appear as typed, and the
        // check on the format below would fail for a box left on AutoText.
        const MsgButton answer = showMessage(QStringLiteral("<b>没有该用户名！</b>"), QStringLiteral("登录"),
                                             MsgIcon::Error, c.buttons, MsgButton::Ok);
        driver.stop();
        ASSERT_TRUE(acted);
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(title, QStringLiteral("登录"));
        EXPECT_EQ(text, QStringLiteral("<b>没有该用户名！</b>"));
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(labels.size(), 2);
    }
}

// A text that would make a box taller than the screen (a batch import's notes of many workbooks):
// its first paragraph stands above a list of the rest that scrolls, and the box, its buttons with
// it, stays within the screen. Pressing a button or Escape answers as a box does.
TEST(MessageBox, ATextTooTallForTheScreenGoesIntoAListThatScrolls)
{
    // Each of the 8 lines repeats its sentence 6 times, making 48 in all; arg() puts the same
    // number in both places of %1.
    QStringList lines;
    for (int i = 1; i <= 8; ++i)
        lines << QStringLiteral("工作簿%1.xls：流动资产合计（表中“自编项目%1”没有对应的项目）、资产总计（流动资产合计没有计算）").arg(i)
                     .repeated(6);
    // The blank line after the first sentence is where the text is split: what precedes it is
    // expected in the label, what follows it in the list.
    const QString text = QStringLiteral("部分报表导入有误，请检查报表格式！\n\n以下合计数没有计算：\n") + lines.join(u'\n');
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "确定");
        QRect shown;
        QRect room;
        QString head;
        QString listed;
        bool okBelowList = false;
        bool acted = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget *box = QApplication::activeModalWidget();
            // Geometry is only worth reading once the box is on the screen, so ticks before that
            // are passed over.
            if (!box || acted || !box->isVisible())
                return;
            acted = true;
            shown = box->frameGeometry();
            room = box->screen()->availableGeometry();
            // The label and the list are found by object name, so renaming either in the box
            // breaks this test; a child not found leaves its text empty and fails the comparison.
            if (auto *label = box->findChild<QLabel *>(QStringLiteral("MessageText")))
                head = label->text();
            auto *list = box->findChild<QPlainTextEdit *>(QStringLiteral("MessageList"));
            if (list)
                listed = list->toPlainText();
            for (QPushButton *b : box->findChildren<QPushButton *>())
                if (b->text() == u"确定") {
                    // The button and the list may sit in different parents, so both are mapped to
                    // the box's coordinates before comparing. A larger y is lower down, and the
                    // button's whole rectangle must lie inside the box. Without a list the result
                    // stays false.
                    okBelowList = list && b->isVisible() && b->mapTo(box, QPoint(0, 0)).y() > list->mapTo(box, QPoint(0, 0)).y()
                                  && box->rect().contains(b->geometry().translated(b->parentWidget()->mapTo(box, QPoint(0, 0))));
                    if (!escape)
                        b->click();
                }
            if (escape) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &press);
            }
        });
        driver.start(10);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            // Cast to QDialog, not QMessageBox as in the test above, so that it closes whichever
            // kind of dialog is shown for a long text.
            if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                box->done(0);
        });
        watchdog.start(5000);
        const MsgButton answer = showMessage(text, QStringLiteral("提示"), MsgIcon::Information, MsgButton::Ok | MsgButton::Cancel);
        driver.stop();
        ASSERT_TRUE(acted);
        EXPECT_EQ(answer, escape ? MsgButton::Cancel : MsgButton::Ok);
        EXPECT_TRUE(room.contains(shown)) << shown.height() << " in " << room.height();
        EXPECT_EQ(head, QStringLiteral("部分报表导入有误，请检查报表格式！"));
        EXPECT_EQ(listed, QStringLiteral("以下合计数没有计算：\n") + lines.join(u'\n'));
        EXPECT_TRUE(okBelowList);
    }
}
