// The program's own Qt texts in Chinese: the buttons and labels Qt draws (file dialogs, dialog
// button boxes) and the status bar clock, whatever the desktop's language.
#include "platform/chinese_language.h"
#include "platform/file_dialog.h"
#include "shell/forms/main_window_rules.h"

#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

TEST(ChineseLanguage, QtsOwnTextsAndTheClock)
{
    // Stops the test at once when no Chinese translation can be loaded, since the text checks
    // below would then fail for that one reason.
    ASSERT_TRUE(platform::UseChineseLanguage()) << "Qt's Chinese translations (qt6-translations-l10n)";

    QFileDialog files(nullptr, QStringLiteral("保存"));
    // A native dialog is drawn by the desktop and has no Qt child widgets, so findChild could not
    // reach its buttons and labels.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    auto *buttons = files.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    // Only the start is compared, because Qt's translation may append a mnemonic such as (&S).
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Save)->text().startsWith(QStringLiteral("保存")))
        << buttons->button(QDialogButtonBox::Save)->text().toStdString();
    QStringList labels;
    for (const QLabel *l : files.findChildren<QLabel *>())
        labels << l->text();
    // The labels are joined with a separator, so one check covers them all and two neighbours
    // cannot run together into the phrase.
    EXPECT_FALSE(labels.join(u'|').contains(QStringLiteral("Look in"))) << labels.join(u'|').toStdString();

    QDialogButtonBox okCancel(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(okCancel.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));

    EXPECT_EQ(ClockText(QDateTime(QDate(2026, 12, 13), QTime(20, 49, 16))), QStringLiteral("2026/12/13 20:49:16"));
}

// The program's file dialog words its columns in Chinese too: no "Folder", no English dates.
TEST(ChineseLanguage, FileDialogColumns)
{
    ASSERT_TRUE(platform::UseChineseLanguage());
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("报告")));
    QFile book(folder.filePath(QStringLiteral("指标.xlsx")));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.write("x");
    book.close();

    const auto dialog = platform::MakeFileDialog(nullptr, QStringLiteral("保存"), folder.path(), QString());
    dialog->show();
    // QFileSystemModel reads a folder in the background and delivers the rows through events, so
    // they may be missing right after show().
    auto *files = dialog->findChild<QFileSystemModel *>();
    ASSERT_NE(files, nullptr);
    const QAbstractProxyModel *shown = dialog->proxyModel();
    ASSERT_NE(shown, nullptr);
    const QModelIndex root = files->index(folder.path());
    QElapsedTimer waited;
    waited.start();
    // Each pass handles events for up to 50 ms; after ten seconds the loop gives up and the
    // assertion below reports the missing rows.
    while (files->rowCount(root) < 2 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(files->rowCount(root), 2);

    // The index is found by path in the file system model, moved to the wanted column and mapped
    // to the proxy, so the text read is the one the dialog shows.
    const auto cell = [&](const QString &Name, int Column) {
        return shown->mapFromSource(files->index(folder.filePath(Name)).siblingAtColumn(Column)).data().toString();
    };
    EXPECT_EQ(cell(QStringLiteral("报告"), 2), QStringLiteral("文件夹"));
    EXPECT_EQ(cell(QStringLiteral("指标.xlsx"), 2), QStringLiteral("XLSX 文件"));
    // The times are those of the test run, so only the shape is checked; the anchors reject
    // seconds or any other added text.
    static const QRegularExpression date(QStringLiteral(R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}$)"));
    for (const QString &name : {QStringLiteral("报告"), QStringLiteral("指标.xlsx")})
        EXPECT_TRUE(date.match(cell(name, 3)).hasMatch()) << cell(name, 3).toStdString();
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers << shown->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型"),
                                    QStringLiteral("修改日期")}));
}
