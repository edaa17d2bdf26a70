// The one message of every export: where the file lies, the offer to open it, and what is said
// when nothing opens it.
#include "export_message.h"

#include <gtest/gtest.h>

using platform::MsgButton;
using platform::MsgIcon;

TEST(ExportedFile, SaysWhereAndOpensOnlyOnYesAndSaysWhenNothingOpens)
{
    const QString doc = QStringLiteral("/tmp/报告/华信2012年财务分析报告.docx");
    const QString copy = QStringLiteral("/tmp/我的/华信2012年财务分析报告(宋体).docx");
    const struct {
        const char *name;
        MsgButton answer;
        int opener; // -1 the program's own (no screen here), 0 one that fails, 1 one that opens
        QStringList opened;
        const char *then; // the second message, when there is one
    } cases[] = {
        {"no", MsgButton::No, 1, {}, nullptr},
        {"yes", MsgButton::Yes, 1, {doc}, nullptr},
        {"yes, nothing opens it", MsgButton::Yes, 0, {doc}, "没有找到可以打开此文件的程序。文件已保存在：\n"},
        {"yes, no screen", MsgButton::Yes, -1, {}, "没有找到可以打开此文件的程序。文件已保存在：\n"},
    };
    for (const auto &c : cases) {
        platform::MessageRecorder messages;
        QStringList opened;
        SetExportedFileOpener(c.opener < 0 ? TExportedFileOpener()
                                           : [&opened, &c](const QString &Path) {
                                                 opened << Path;
                                                 return c.opener == 1;
                                             });
        messages.queueAnswer(c.answer);
        ShowExportedFiles({doc, copy}, nullptr, QStringLiteral("报告已保存："));
        SetExportedFileOpener({});

        ASSERT_EQ(messages.count(), c.then ? 2 : 1) << c.name;
        const auto asked = messages.records().first();
        EXPECT_EQ(asked.text, "报告已保存：\n" + doc + u'\n' + copy + "\n\n是否打开？") << c.name;
        EXPECT_EQ(asked.icon, MsgIcon::Question) << c.name;
        EXPECT_EQ(asked.defaultButton, MsgButton::Yes) << c.name;
        EXPECT_EQ(opened, c.opened) << c.name;
        if (c.then) {
            EXPECT_EQ(messages.last().text, QString::fromUtf8(c.then) + doc) << c.name;
        }
    }

    // An export that saved nothing says nothing.
    platform::MessageRecorder messages;
    ShowExportedFile(QString(), nullptr);
    EXPECT_TRUE(messages.isEmpty());
}
