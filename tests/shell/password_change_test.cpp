/*
 * Tests how a user changes their own password, once per engine. Each test begins with two users of
 * the same name, so a change that went by name instead of id would show on the second. Passwords
 * are turned into a digest text before they are set or verified, and the database keeps a salted
 * hash of that. The tests therefore judge a result in two ways: by asking whether a password is
 * accepted, and by comparing the stored text before and after.
 */
#include "appserver/app_server.h"
#include "appserver/interfaces.h"
#include "appserver/password_store.h"
#include "shell/data_module.h"
#include "shell/password_change.h"
#include "test_database.h"

#include <gtest/gtest.h>

using appserver::Engine;

class PasswordChangeTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        m_zhang = addUser(QStringLiteral("z1"), QStringLiteral("张三"));
        m_li = addUser(QStringLiteral("l1"), QStringLiteral("张三")); // the same name, another user
        setPassword(m_zhang, QStringLiteral("旧密码 1"));
        setPassword(m_li, QStringLiteral("李的密码"));
    }

    // The insert leaves the password empty and names no id. The id is then read back by code, so
    // each code may be used once per database.
    static int addUser(const QString &code, const QString &name)
    {
        Tdm::ExecSQL(QStringLiteral("insert into \"user\" (bianma, name, password, jibie, orgid, managestatus, "
                                    "rolestatus, corpid, logid) values (?, ?, '', '2', 0, 0, 0, 0, 0)"),
                     {code, name});
        return int(Tdm::OpenSQL(QStringLiteral("select id from \"user\" where bianma = ?"), {code}).asInteger(0, 0));
    }
    // Goes through the server object, so the stored value is made in the same way as in normal
    // use.
    static void setPassword(int id, const QString &password)
    {
        appserver::CoUserManage::Create()->SetPassword(id, appserver::passwordDigestText(password));
    }
    // Reads the column itself, which shows whether anything was written, not just whether a
    // password works.
    static QString stored(int id)
    {
        return Tdm::OpenSQL(QStringLiteral("select password from \"user\" where id = ?"), {id}).asString(0, 0);
    }
    static bool accepts(int id, const QString &password)
    {
        return appserver::CoUserManage::Create()->VerifyPassword(id, appserver::passwordDigestText(password));
    }

    std::unique_ptr<TestDatabase> m_db;
    int m_zhang = 0;
    int m_li = 0;
};

// Three results are told apart: Refused for a wrong old password, Mismatch when the two new texts
// differ, and Changed. Texts are compared exactly, so a blank at either end counts, and an empty
// new password is allowed.
TEST_P(PasswordChangeTest, ChangesOnlyWithTheOldPasswordAndMatchingTexts)
{
    const QString old = QStringLiteral("旧密码 1");
    struct Case {
        const char *label;
        QString oldText, newText, confirmation;
        TPasswordChange result;
        QString acceptedAfter; // the password the user has afterwards
    };
    const Case cases[] = {
        {"changed", old, QStringLiteral("新密码"), QStringLiteral("新密码"), TPasswordChange::Changed,
         QStringLiteral("新密码")},
        {"wrong old password", QStringLiteral("旧密码 2"), QStringLiteral("x"), QStringLiteral("x"),
         TPasswordChange::Refused, old},
        {"blanks around the old password belong to it", QStringLiteral(" ") + old, QStringLiteral("x"),
         QStringLiteral("x"), TPasswordChange::Refused, old},
        {"confirmation differs", old, QStringLiteral("abc"), QStringLiteral("abd"), TPasswordChange::Mismatch, old},
        {"confirmation differs by a blank", old, QStringLiteral("abc"), QStringLiteral("abc "),
         TPasswordChange::Mismatch, old},
        {"blanks kept in the new password", old, QStringLiteral(" pw "), QStringLiteral(" pw "),
         TPasswordChange::Changed, QStringLiteral(" pw ")},
        {"empty new password", old, QString(), QString(), TPasswordChange::Changed, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Earlier cases may have changed the password, so each one starts from the old one again.
        // This must come before the stored text is noted, because setting it writes a new hash.
        setPassword(m_zhang, old);
        const QString before = stored(m_zhang);
        const QString otherBefore = stored(m_li);

        EXPECT_EQ(ChangeOwnPassword(m_zhang, c.oldText, c.newText, c.confirmation), c.result);

        EXPECT_TRUE(accepts(m_zhang, c.acceptedAfter));
        if (c.result == TPasswordChange::Changed) {
            EXPECT_FALSE(accepts(m_zhang, old));
        } else {
            // Salted hashes differ on every store: an unchanged text shows nothing was written.
            EXPECT_EQ(stored(m_zhang), before);
        }
        // Only for a password with blanks at its ends: " pw " must work and "pw" must not, which
        // shows that the blanks were stored and not cut off.
        if (c.acceptedAfter != c.acceptedAfter.trimmed()) {
            EXPECT_FALSE(accepts(m_zhang, c.acceptedAfter.trimmed()));
        }
        // The user with the same name must keep exactly the same stored text, whatever the result
        // was.
        EXPECT_EQ(stored(m_li), otherBefore);
    }
}

// Neither the password nor its digest may appear in the stored text. The digest matters as much,
// because it is what VerifyPassword is given.
TEST_P(PasswordChangeTest, StoresTheNewPasswordAsAnArgon2idHash)
{
    const QString digest = appserver::passwordDigestText(QStringLiteral("新密码"));
    ASSERT_EQ(ChangeOwnPassword(m_zhang, QStringLiteral("旧密码 1"), QStringLiteral("新密码"), QStringLiteral("新密码")),
              TPasswordChange::Changed);
    const QString hash = stored(m_zhang);
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$"))) << hash.toStdString();
    EXPECT_FALSE(hash.contains(digest));
    EXPECT_FALSE(hash.contains(QStringLiteral("新密码")));
}

// The digest is written by SQL, past SetPassword, to get a row without a hash. The old password
// must still be accepted, and the change then replaces the digest with a hash.
TEST_P(PasswordChangeTest, AcceptsTheBareDigestOfAnOlderDatabase)
{
    Tdm::ExecSQL(QStringLiteral("update \"user\" set password = ? where id = ?"),
                 {appserver::passwordDigestText(QStringLiteral("abc")), m_zhang});
    EXPECT_EQ(ChangeOwnPassword(m_zhang, QStringLiteral("abc"), QStringLiteral("neu"), QStringLiteral("neu")),
              TPasswordChange::Changed);
    EXPECT_TRUE(appserver::isPasswordHash(stored(m_zhang)));
    EXPECT_TRUE(accepts(m_zhang, QStringLiteral("neu")));
}

// An id without a user gives Refused, the same answer as a wrong password, while a server that is
// not running is an exception and not a result.
TEST_P(PasswordChangeTest, UnknownUserIsRefusedAndAStoppedServerThrows)
{
    EXPECT_EQ(ChangeOwnPassword(m_li + 100, QString(), QStringLiteral("x"), QStringLiteral("x")),
              TPasswordChange::Refused);
    // Comes last, because the call after it can no longer succeed.
    appserver::AppServer::shutdown();
    EXPECT_ANY_THROW(ChangeOwnPassword(m_zhang, QStringLiteral("旧密码 1"), QStringLiteral("x"), QStringLiteral("x")));
}

INSTANTIATE_TEST_SUITE_P(Engines, PasswordChangeTest, ::testing::ValuesIn(testEngines()), EngineParamName());
