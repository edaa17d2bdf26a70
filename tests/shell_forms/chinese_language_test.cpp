// The program's own Qt texts in Chinese: the buttons and labels Qt draws (file dialogs, dialog
// button boxes) and the status bar clock, whatever the desktop's language.
#include "platform/chinese_language.h"
#include "shell/forms/main_window_rules.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

TEST(ChineseLanguage, QtsOwnTextsAndTheClock)
{
    ASSERT_TRUE(platform::UseChineseLanguage()) << "Qt's Chinese translations (qt6-translations-l10n)";

    QFileDialog files(nullptr, QStringLiteral("保存"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    auto *buttons = files.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Save)->text().startsWith(QStringLiteral("保存")))
        << buttons->button(QDialogButtonBox::Save)->text().toStdString();
    QStringList labels;
    for (const QLabel *l : files.findChildren<QLabel *>())
        labels << l->text();
    EXPECT_FALSE(labels.join(u'|').contains(QStringLiteral("Look in"))) << labels.join(u'|').toStdString();

    QDialogButtonBox okCancel(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(okCancel.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));

    EXPECT_EQ(ClockText(QDateTime(QDate(2026, 12, 13), QTime(20, 49, 16))), QStringLiteral("2026/12/13 20:49:16"));
}
