/*
 * Tests how the home folder is chosen from the environment and how paths inside it are built.
 * ScopedEnv changes a variable for one scope and restores its earlier state on leaving. The tests
 * call homeFolder() before looking at the disk, since that call creates the folder.
 */
#include "platform/home_folder.h"

#include "test_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

using namespace platform;

namespace {

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char *name, std::optional<QByteArray> value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept for the destructor, so the name must outlive the object; a string
    // literal does.
    const char *m_name;
    // qgetenv returns an empty array for an unset variable as for an empty one, so this flag
    // decides between restoring and unsetting.
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(HomeFolder, FromMorvexHomeCreatedWithoutTrailingSlash)
{
    ScopedTestHome test;
    const QString wanted = test.path() + QStringLiteral("/not/yet");
    ScopedEnv env("MORVEX_HOME", (wanted + QStringLiteral("/")).toUtf8());

    EXPECT_EQ(homeFolder(), wanted);
    EXPECT_TRUE(QFileInfo(wanted).isDir());
    EXPECT_EQ(setupFilePath(), wanted + QStringLiteral("/setup.scf"));
    EXPECT_EQ(morvexIniPath(), wanted + QStringLiteral("/Morvex.ini"));
    EXPECT_EQ(homePath(QStringLiteral("Files/报告.docx")), wanted + QStringLiteral("/Files/报告.docx"));
    // Building a path does not create the folders it names.
    EXPECT_FALSE(QFileInfo::exists(wanted + QStringLiteral("/Files")));
}

TEST(HomeFolder, DefaultUnderUserHomeWhenUnsetOrEmpty)
{
    for (const std::optional<QByteArray> &value : {std::optional<QByteArray>(), std::optional<QByteArray>("")}) {
        SCOPED_TRACE(value ? "empty" : "unset");
        QTemporaryDir userHome;
        ScopedEnv home("HOME", userHome.path().toUtf8());
        ScopedEnv morvex("MORVEX_HOME", value);

        const QString expected = userHome.path() + QStringLiteral("/.local/share/morvex");
        EXPECT_EQ(homeFolder(), expected);
        EXPECT_TRUE(QFileInfo(expected).isDir());
        EXPECT_EQ(morvexIniPath(), expected + QStringLiteral("/Morvex.ini"));
    }
}
