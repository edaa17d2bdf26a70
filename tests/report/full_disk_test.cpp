// A full disk as a person meets it in the main window: the report page's pictures and the Word and
// PowerPoint documents say what could not be saved and why, and leave nothing behind; a document
// written whole is reported saved even when the log row after it cannot be written.
#include "report_window_fixture.h"

#include "exhibits/charts/chart_host.h"
#include "platform/home_folder.h"
#include "platform/message_box.h"
#include "platform/system_errors.h"
#include "shell/data_module.h"
#include "small_disk.h"

#include <QDir>
#include <QPushButton>
#include <QToolButton>

#include <cerrno>

namespace {

QStringList Entries(const QString &Folder)
{
    return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString FullDiskReason()
{
    return QStringLiteral("（") + platform::FileErrorReason(ENOSPC) + QStringLiteral("）");
}

} // namespace

class FullDiskTest : public ReportWindowFixture {
protected:
    void SetUp() override
    {
        ReportWindowFixture::SetUp();
        ConnectTableCharts();
    }
    void TearDown() override
    {
        m_disk.reset();
        ReportWindowFixture::TearDown();
    }

    // A full small disk on Folder; false where none can be had (the test is then skipped).
    bool fullDiskAt(const QString &Folder)
    {
        m_disk = std::make_unique<SmallDisk>(256 * 1024, Folder);
        if (m_disk->mounted())
            m_disk->fill();
        return m_disk->mounted();
    }

    // The fixture company chosen in the window and 管理水平 down, which draws charts.
    static void chooseManagementReport(MainWindow &w)
    {
        w.show();
        selectCompany(w, FixtureName);
        control<QToolButton>(w, "btnGuanLi")->click();
    }

    std::unique_ptr<SmallDisk> m_disk;
};

TEST_P(FullDiskTest, ThePagesPicturesSayWhyAndLeaveNothing)
{
    const QString html = platform::homePath(QStringLiteral("html"));
    if (!fullDiskAt(html))
        GTEST_SKIP() << m_disk->problem().toStdString();
    platform::MessageRecorder messages;
    MainWindow w;
    chooseManagementReport(w);

    control<QPushButton>(w, "BitBtn8")->click();
    ASSERT_EQ(messages.count(), 1);
    const QString said = messages.last().text;
    EXPECT_TRUE(said.startsWith(QStringLiteral("无法保存图片：") + html + QStringLiteral("/report-"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("/tu"))) << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral(".bmp") + FullDiskReason())) << said.toStdString();
    EXPECT_EQ(Entries(html), QStringList{QStringLiteral(".filler")}) << "the run's pictures went with it";
}

TEST_P(FullDiskTest, WordAndPowerPointDocumentsSayWhyAndLeaveNothing)
{
    const QString files = platform::homePath(QStringLiteral("Files"));
    if (!fullDiskAt(files))
        GTEST_SKIP() << m_disk->problem().toStdString();
    platform::MessageRecorder messages;
    MainWindow w;
    chooseManagementReport(w);

    for (const auto &[button, extension] : {std::pair{"BitBtn9", ".docx"}, std::pair{"BitBtn10", ".pptx"}}) {
        SCOPED_TRACE(extension);
        messages.clear();
        control<QPushButton>(w, button)->click();
        ASSERT_EQ(messages.count(), 1);
        const QString said = messages.last().text;
        EXPECT_TRUE(said.startsWith(QStringLiteral("无法保存文件：") + files + u'/' + FixtureName)) << said.toStdString();
        EXPECT_TRUE(said.endsWith(QLatin1String(extension) + FullDiskReason())) << said.toStdString();
        EXPECT_EQ(messages.last().icon, platform::MsgIcon::Error);
        EXPECT_EQ(Entries(files), QStringList{QStringLiteral(".filler")});
    }
    EXPECT_TRUE(m_opened.isEmpty());
}

// The tester's run: the whole presentation was saved, then the log row did not go in.
TEST_P(FullDiskTest, ADocumentSavedWholeIsSavedWhenTheLogRowFails)
{
    platform::MessageRecorder messages;
    MainWindow w;
    chooseManagementReport(w);
    Tdm::ExecSQL(QStringLiteral("drop table t_log"));

    control<QPushButton>(w, "BitBtn10")->click();
    ASSERT_EQ(messages.count(), 2);
    EXPECT_TRUE(messages.records()[0].text.startsWith(QStringLiteral("报告已保存：\n"))) << messages.records()[0].text.toStdString();
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_opened[0].endsWith(QStringLiteral(".pptx")));
    EXPECT_TRUE(QFileInfo(m_opened[0]).size() > 0);
    const platform::MessageRecorder::Record log = messages.records()[1];
    EXPECT_TRUE(log.text.startsWith(QStringLiteral("操作日志没有写入（"))) << log.text.toStdString();
    EXPECT_TRUE(log.text.contains(QStringLiteral("t_log"))) << log.text.toStdString();
    EXPECT_EQ(log.icon, platform::MsgIcon::Warning);
}

// The disk is the files' and the log's alike on either engine; once is enough.
INSTANTIATE_TEST_SUITE_P(Engines, FullDiskTest, ::testing::Values(appserver::Engine::SQLite), EngineParamName());
