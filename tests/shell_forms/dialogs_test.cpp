// The office-suite dialog and the about box.
#include "appserver/errors.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "shell/forms/about_box.h"
#include "shell/forms/app_globals.h"
#include "shell/forms/error_handler.h"
#include "shell/forms/office_form.h"
#include "shell/forms/office_settings.h"
#include "forms_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using platform::MessageRecorder;

// Runs the office dialog in a test home of its own. Office is a program-wide value, so it is reset
// before and after each test; otherwise a suite chosen in one test would be preselected in the
// next.
class OfficeFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The member m_home exists before SetUp runs, so the test home is in place when the
        // globals are set and the ini file is written.
        InitProgramGlobals();
        Office = TOffice{};
        // The import program's key must survive every write.
        platform::IniFile(SetupFilePath).writeString(QStringLiteral("office"), QStringLiteral("type"), QStringLiteral("新表格式"));
    }
    void TearDown() override { Office = TOffice{}; }

    // Replaces the check for an installed suite by a fixed answer and notes each suite asked
    // about, so the result does not depend on the machine. The check holds a pointer to the
    // fixture, so the dialog must not outlive it.
    std::unique_ptr<OfficeSuiteDialog> open(bool installed = true)
    {
        auto form = std::make_unique<OfficeSuiteDialog>(nullptr, [this, installed](const QString &soft) {
            m_checked << soft;
            return installed;
        });
        form->show();
        return form;
    }
    static QRadioButton *radio(OfficeSuiteDialog &f, const char *name) { return f.findChild<QRadioButton *>(QLatin1String(name)); }
    static void press(OfficeSuiteDialog &f, const char *name) { f.findChild<QPushButton *>(QLatin1String(name))->click(); }

    ScopedTestHome m_home;
    QStringList m_checked;
};

TEST_F(OfficeFormTest, ShowsTheConfiguredSuite)
{
    // An empty or unknown suite leaves both buttons off instead of falling back to one of them.
    const struct {
        const char *soft;
        bool microsoft, wps;
    } cases[] = {{"word", true, false}, {"wps", false, true}, {"", false, false}, {"libre", false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.soft);
        Office.Soft = QString::fromLatin1(c.soft);
        auto form = open();
        EXPECT_EQ(radio(*form, "RadioButton1")->isChecked(), c.microsoft);
        EXPECT_EQ(radio(*form, "RadioButton2")->isChecked(), c.wps);
    }
}

TEST_F(OfficeFormTest, ConfirmStoresTheFourValuesOfTheChosenSuite)
{
    // Starts from the other suite, so that a value left unchanged would show in the comparison
    // with WpsOfficeSuite().
    Office = MicrosoftOfficeSuite();
    MessageRecorder recorder;
    auto form = open();
    radio(*form, "RadioButton2")->click();
    press(*form, "btn1");

    // The check is asked once, about the chosen suite and not about the one configured before.
    EXPECT_EQ(m_checked, QStringList{QStringLiteral("wps")});
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.last().text, QStringLiteral("设置办公软件成功"));
    EXPECT_EQ(recorder.last().caption, QStringLiteral("指示窗"));
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(Office, WpsOfficeSuite());

    const platform::IniFile ini(SetupFilePath);
    // SetUp wrote type first; the four stored values follow it in this order.
    EXPECT_EQ(ini.keys(QStringLiteral("office")),
              (QStringList{"type", "soft", "word", "excel", "powerpoint"}));
    EXPECT_EQ(ini.readString("office", "soft"), QStringLiteral("wps"));
    EXPECT_EQ(ini.readString("office", "word"), QStringLiteral("wps.application"));
    EXPECT_EQ(ini.readString("office", "excel"), QStringLiteral("et.application"));
    EXPECT_EQ(ini.readString("office", "powerpoint"), QStringLiteral("wpp.application"));
    EXPECT_EQ(ini.readString("office", "type"), QStringLiteral("新表格式"));
    EXPECT_EQ(ReadOfficeSection(SetupFilePath), WpsOfficeSuite());
}

TEST_F(OfficeFormTest, RefusalsStoreNothingAndKeepTheDialogOpen)
{
    // The whole file as bytes, taken before a dialog opens, so that even a rewrite with the same
    // values in another layout would be noticed.
    const QByteArray before = [] {
        QFile f(SetupFilePath);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    MessageRecorder recorder;
    {
        // Office is empty here, so no button is preselected, and the confirm button stops before
        // the installed check.
        auto form = open();
        press(*form, "btn1");   // nothing chosen
        EXPECT_EQ(recorder.last().text, QStringLiteral("请选择办公软件"));
        EXPECT_EQ(recorder.last().caption, QStringLiteral("指示窗"));
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(m_checked.isEmpty());
    }
    {
        auto form = open(false);
        radio(*form, "RadioButton2")->click();
        press(*form, "btn1");
        EXPECT_EQ(recorder.last().text, QStringLiteral("wps没有安装！请选择其他办公软件"));
        EXPECT_TRUE(form->isVisible());
    }
    {
        auto form = open();
        radio(*form, "RadioButton1")->click();
        // Cancelling after a choice shows no message, which is why the count below stays at two
        // for three dialogs.
        press(*form, "btn2");
        EXPECT_EQ(form->result(), QDialog::Rejected);
    }
    EXPECT_EQ(recorder.count(), 2);
    EXPECT_EQ(Office, TOffice{});
    QFile f(SetupFilePath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST(AboutBox, OnlyTheBoxSurfaceClosesIt)
{
    AboutBox about;
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于"));
    EXPECT_EQ(about.size(), QSize(314, 142));
    QString version;
    // The version text is spread over four labels and reads correctly when joined by number.
    for (int i = 1; i <= 4; ++i)
        version += about.findChild<QLabel *>(QStringLiteral("Label%1").arg(i))->text();
    EXPECT_EQ(version, QStringLiteral("版本：V2.0.0（编译：2.0.0.182）"));

    // Qt hands a mouse press that a child ignores on to its parent, so a click on a label could
    // otherwise close the box too.
    for (const char *name : {"Label5", "Image1", "Label2"}) {
        auto *label = about.findChild<QLabel *>(QLatin1String(name));
        clickAt(label, label->rect().center());
        EXPECT_TRUE(about.isVisible()) << name;
    }
    // At 314 by 142 this is the point (309, 137), on the box itself.
    clickAt(&about, QPoint(about.width() - 5, about.height() - 5));
    EXPECT_FALSE(about.isVisible());
}

// A failure is known as told by the box that told it, while that box is the last one shown: an
// error of the same connection end (other words) or of the same words; not after any other box.
TEST(ErrorHandler, AFailureCountsAsToldOnlyByTheLastBoxWhenThatBoxToldIt)
{
    platform::MessageRecorder recorder;
    // The last argument is the number of the connection end. It matches the box shown next,
    // although the words differ.
    const appserver::ConnectionFailed reopenFailed(QStringLiteral("重新连接没有成功"), QStringLiteral("没有运行"), 41);
    ShowApplicationError(appserver::ServerError(QStringLiteral("无法确定这次的更改是否已保存"), 41));
    EXPECT_TRUE(WasJustTold(reopenFailed));
    // Another end, 42 instead of 41, is news to the user.
    EXPECT_FALSE(WasJustTold(appserver::ConnectionFailed(QStringLiteral("重新连接没有成功"), QStringLiteral("没有运行"), 42)));
    // The same words as the box, but without an end number, while the box's error carried 41: here
    // equal words are not enough.
    EXPECT_FALSE(WasJustTold(appserver::ServerError(QStringLiteral("无法确定这次的更改是否已保存"))));

    // Any box in between takes the place of the last one, so the same failure counts as untold
    // again.
    platform::showMessage(QStringLiteral("请先选择比较年份！"), QStringLiteral("提示窗"), platform::MsgIcon::Warning);
    EXPECT_FALSE(WasJustTold(reopenFailed));

    const std::runtime_error missing("数据库中缺少所需的表或列");
    ShowApplicationError(missing);
    // A plain exception has no connection end and is matched by its words, even when it is another
    // object.
    EXPECT_TRUE(WasJustTold(std::runtime_error("数据库中缺少所需的表或列")));
    EXPECT_FALSE(WasJustTold(reopenFailed));
    EXPECT_EQ(recorder.count(), 3);
}

// A notice of a connection opened anew waits its turn: it comes before the next box rather than on
// top of it, alone once the events are processed, and not at all when an error box says that the
// connection ended.
TEST(ErrorHandler, AConnectionNoticeComesBeforeTheNextBoxAndGivesWayToAConnectionError)
{
    platform::MessageRecorder recorder;
    const QString notice = QStringLiteral("与数据库服务器的连接已中断，现已重新连接。");
    platform::PostNotice(notice);
    platform::showMessage(QStringLiteral("已撤消。"), QStringLiteral("提示"), platform::MsgIcon::Information);
    // A notice still waiting would appear now; the count of two shows that it was not repeated
    // after coming first.
    QApplication::processEvents();
    ASSERT_EQ(recorder.count(), 2);
    EXPECT_EQ(recorder.records()[0].text, notice);
    EXPECT_EQ(recorder.records()[0].icon, platform::MsgIcon::Information);

    platform::PostNotice(notice);
    // The error carries a connection end (7), so the waiting notice is dropped: one box is added,
    // not two.
    ShowApplicationError(appserver::ServerError(QStringLiteral("与数据库服务器的连接已中断，这次操作没有完成，它的更改都没有保存。"), 7));
    QApplication::processEvents();
    ASSERT_EQ(recorder.count(), 3);
    EXPECT_EQ(recorder.last().icon, platform::MsgIcon::Error);

    platform::PostNotice(notice);
    QApplication::processEvents();
    ASSERT_EQ(recorder.count(), 4);
    EXPECT_EQ(recorder.last().text, notice);
}
