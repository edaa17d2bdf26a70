#include "statements/forms/data_backup_form.h"

#include "statements/data_backup.h"

#include "platform/message_box.h"
#include "shell/forms/hand_overs.h"
#include "test_home.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using platform::MsgIcon;

namespace {

const QString kPassword = QStringLiteral("Form-备份-9");

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class BackupFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_services.dataFolder = [this] { return m_folder; };
        m_services.password = [this] { return m_password; };
        m_services.keptFiles = [] { return QStringList(); };
        m_services.chooseArchive = [this](QWidget *, bool save) {
            m_asked << save;
            return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        };
        WriteFile(m_folder + QStringLiteral("/Morvex.ini"), "[LUser]\n");
        WriteFile(m_folder + QStringLiteral("/Corps.cds"), "corps");
        WriteFile(m_folder + QStringLiteral("/html/tu1.bmp"), "picture");
    }

    template <class T>
    T *control(const char *name)
    {
        T *w = m_form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    void open()
    {
        m_form = std::make_unique<BackupRestoreDialog>(m_services);
        m_form->show();
    }

    // "......" then "确定", the archive chosen in the dialog.
    void run(bool restore, const QString &archive)
    {
        (restore ? control<QRadioButton>("rdb_huanY") : control<QRadioButton>("rdb_beiF"))->click();
        m_answers << archive;
        control<QPushButton>("backup")->click();
        control<QPushButton>("BitBtn1")->click();
    }

    void expectMessage(const QString &text, MsgIcon icon)
    {
        ASSERT_FALSE(m_messages.isEmpty()) << "no message, expected " << text.toStdString();
        EXPECT_EQ(m_messages.last().text, text);
        EXPECT_EQ(m_messages.last().caption, QStringLiteral("提示窗"));
        EXPECT_EQ(m_messages.last().icon, icon);
    }

    ScopedTestHome m_home;
    QTemporaryDir m_out;
    QString m_folder = m_home.path();
    QString m_password = kPassword;
    TBackupFormServices m_services;
    QStringList m_answers;
    QList<bool> m_asked;
    platform::MessageRecorder m_messages;
    std::unique_ptr<BackupRestoreDialog> m_form;
};

TEST_F(BackupFormTest, OpensInBackupModeWithConfirmDisabled)
{
    open();
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("数据备份与还原"));
    EXPECT_TRUE(control<QRadioButton>("rdb_beiF")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("rdb_huanY")->isChecked());
    EXPECT_TRUE(control<QLineEdit>("Edit1")->isReadOnly());
    EXPECT_FALSE(control<QPushButton>("BitBtn1")->isEnabled());
    control<QPushButton>("BitBtn2")->click();
    EXPECT_FALSE(m_form->isVisible());
}

TEST_F(BackupFormTest, ChoosingTheArchiveName)
{
    const QString taken = m_out.filePath(QStringLiteral("taken.qvk"));
    WriteFile(taken, "old backup");
    struct Case {
        const char *what;
        bool restore;
        QString chosen;
        QString edit;      // Edit1 afterwards
        bool enabled;      // BitBtn1 afterwards
        bool refused;      // "此文件已存在！"
    };
    const QString keep = QStringLiteral("/before/a.qvk");
    const QList<Case> cases{
        {"extension added", false, m_out.filePath(QStringLiteral("周一")), m_out.filePath(QStringLiteral("周一.qvk")),
         true, false},
        {"extension kept", false, m_out.filePath(QStringLiteral("b.QVK")), m_out.filePath(QStringLiteral("b.QVK")),
         true, false},
        {"cancelled", false, QString(), keep, true, false},
        {"existing file", false, m_out.filePath(QStringLiteral("taken")), keep, false, true},
        {"restore takes the name as chosen", true, m_out.filePath(QStringLiteral("x.zip")),
         m_out.filePath(QStringLiteral("x.zip")), true, false},
        {"restore cancelled", true, QString(), keep, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open();
        m_messages.clear();
        m_asked.clear();
        control<QLineEdit>("Edit1")->setText(keep);
        (c.restore ? control<QRadioButton>("rdb_huanY") : control<QRadioButton>("rdb_beiF"))->click();
        m_answers = {c.chosen};
        control<QPushButton>("backup")->click();
        EXPECT_EQ(m_asked, QList<bool>{!c.restore});
        EXPECT_EQ(control<QLineEdit>("Edit1")->text(), c.edit);
        EXPECT_EQ(control<QPushButton>("BitBtn1")->isEnabled(), c.enabled);
        if (c.refused)
            expectMessage(QStringLiteral("此文件已存在！"), MsgIcon::Error);
        else
            EXPECT_TRUE(m_messages.isEmpty());
    }
    EXPECT_EQ(ReadFile(taken), QByteArray("old backup"));
}

TEST_F(BackupFormTest, BackupThenRestoreBringsTheFilesBack)
{
    open();
    run(false, m_out.filePath(QStringLiteral("全部")));
    expectMessage(QStringLiteral("数据备份成功"), MsgIcon::Information);
    const QString archive = m_out.filePath(QStringLiteral("全部.qvk"));
    ASSERT_TRUE(QFileInfo::exists(archive));

    WriteFile(m_folder + QStringLiteral("/Morvex.ini"), "changed");
    QFile::remove(m_folder + QStringLiteral("/Corps.cds"));
    WriteFile(m_folder + QStringLiteral("/extra.txt"), "new");
    m_messages.clear();
    run(true, archive);
    expectMessage(QStringLiteral("还原成功"), MsgIcon::Information);
    EXPECT_EQ(ReadFile(m_folder + QStringLiteral("/Morvex.ini")), QByteArray("[LUser]\n"));
    EXPECT_EQ(ReadFile(m_folder + QStringLiteral("/Corps.cds")), QByteArray("corps"));
    EXPECT_EQ(ReadFile(m_folder + QStringLiteral("/tu1.bmp")), QByteArray("picture"));
    EXPECT_EQ(ReadFile(m_folder + QStringLiteral("/html/tu1.bmp")), QByteArray("picture"));
    EXPECT_FALSE(QFileInfo::exists(m_folder + QStringLiteral("/extra.txt")));
}

TEST_F(BackupFormTest, OneFileIsBackedUpWithoutMessage)
{
    QDir(m_folder).removeRecursively();
    WriteFile(m_folder + QStringLiteral("/Morvex.ini"), "only one");
    open();
    run(false, m_out.filePath(QStringLiteral("one")));
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(m_out.filePath(QStringLiteral("one.qvk"))));
}

TEST_F(BackupFormTest, RestoreWithAnotherPasswordFailsAndKeepsTheFolder)
{
    open();
    run(false, m_out.filePath(QStringLiteral("a")));
    WriteFile(m_folder + QStringLiteral("/Morvex.ini"), "current");
    m_password = QStringLiteral("changed since");
    m_messages.clear();
    run(true, m_out.filePath(QStringLiteral("a.qvk")));
    expectMessage(QStringLiteral("还原不成功"), MsgIcon::Error);
    EXPECT_EQ(ReadFile(m_folder + QStringLiteral("/Morvex.ini")), QByteArray("current"));
    EXPECT_EQ(ReadFile(m_folder + QStringLiteral("/Corps.cds")), QByteArray("corps"));
}

TEST_F(BackupFormTest, ConfirmRefusals)
{
    struct Case {
        const char *what;
        QString archive;   // chosen; empty: cancelled
        QString folder;
        QString password;
        QString message;
    };
    const QString archive = m_out.filePath(QStringLiteral("r"));
    const QList<Case> cases{
        {"no file name", QString(), m_folder, kPassword, QStringLiteral("先输入要备份成或还原的文件名")},
        {"no data folder", archive, QString(), kPassword, QStringLiteral("请先安装--Ardentis")},
        {"no password set", archive, m_folder, QString(), statements::backup_text::NoPassword},
    };
    for (const bool restore : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (restore ? " (restore)" : " (backup)"));
            m_folder = c.folder;
            m_password = c.password;
            open();
            m_messages.clear();
            run(restore, c.archive);
            ASSERT_EQ(m_messages.count(), 1);
            expectMessage(c.message, MsgIcon::Error);
            EXPECT_FALSE(QFileInfo::exists(archive + QStringLiteral(".qvk")));
            EXPECT_EQ(ReadFile(m_home.filePath(QStringLiteral("Morvex.ini"))), QByteArray("[LUser]\n"));
        }
    }
}

TEST_F(BackupFormTest, UnreadableArchiveIsSaid)
{
    const QString archive = m_out.filePath(QStringLiteral("broken.qvk"));
    WriteFile(archive, "not a zip file");
    open();
    run(true, archive);
    ASSERT_EQ(m_messages.count(), 1);
    EXPECT_EQ(m_messages.last().text, QStringLiteral("无法读取文件：") + archive);
    EXPECT_EQ(m_messages.last().icon, MsgIcon::Error);
    EXPECT_EQ(ReadFile(m_folder + QStringLiteral("/Morvex.ini")), QByteArray("[LUser]\n"));
}

TEST(BackupFormRegistry, MenuNameOpensTheDialogModally)
{
    RegisterBackupForms();
    ASSERT_TRUE(HasHandOver(QStringLiteral("Tfrm_beif")));
    QString shown;
    QTimer::singleShot(0, [&shown] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        shown = dialog->windowTitle();
        dialog->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
    });
    THandOverCall call;
    EXPECT_TRUE(RunHandOver(QStringLiteral("Tfrm_beif"), call));
    EXPECT_EQ(shown, QStringLiteral("数据备份与还原"));
    RegisterHandOver(QStringLiteral("Tfrm_beif"), {});
}
