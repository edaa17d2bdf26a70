#pragma once

// The message every export gives: where its file lies and the offer to open it; and the files
// opened on the user's yes, recorded instead of opened.

#include "platform/message_box.h"
#include "shell/forms/exported_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QStringList>

// Messages holds exactly that message for Path (after Lead), as a Yes/No question; it is then
// forgotten, so that the test goes on with an empty recorder.
inline void ExpectExportMessage(platform::MessageRecorder &Messages, const QString &Path,
                                const QString &Lead = QStringLiteral("文件已保存："))
{
    ASSERT_EQ(Messages.count(), 1) << (Messages.isEmpty() ? std::string() : Messages.last().text.toStdString());
    const platform::MessageRecorder::Record shown = Messages.last();
    EXPECT_EQ(shown.text, Lead + u'\n' + QDir::toNativeSeparators(Path) + QStringLiteral("\n\n是否打开？"));
    EXPECT_EQ(shown.icon, platform::MsgIcon::Question);
    EXPECT_EQ(shown.buttons, platform::MsgButton::Yes | platform::MsgButton::No);
    Messages.clear();
}

// While it lives, the files an export opens on the user's yes are recorded in Opened instead of
// being opened, each checked to have been offered by the export's message just before.
class ExportOpenings {
public:
    ExportOpenings(platform::MessageRecorder &Messages, QStringList &Opened)
    {
        SetExportedFileOpener([&Messages, &Opened](const QString &Path) {
            const platform::MessageRecorder::Record asked = Messages.last();
            EXPECT_EQ(asked.icon, platform::MsgIcon::Question) << asked.text.toStdString();
            EXPECT_TRUE(asked.text.contains(u'\n' + QDir::toNativeSeparators(Path) + u'\n')
                        && asked.text.endsWith(QStringLiteral("\n\n是否打开？")))
                << asked.text.toStdString();
            Opened << Path;
            return true;
        });
    }
    ~ExportOpenings() { SetExportedFileOpener({}); }
    ExportOpenings(const ExportOpenings &) = delete;
    ExportOpenings &operator=(const ExportOpenings &) = delete;
};
