#include "test_database.h"

#include "appserver/interfaces.h"
#include "shell/data_module.h"
#include "shell/menu_rights.h"

#include <gtest/gtest.h>

using appserver::Engine;

class MenuRightsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
    }
    void TearDown() override { m_db.reset(); }

    static int rightId(const QString &component)
    {
        return int(Tdm::OpenSQL(QStringLiteral("select id from \"right\" where ComponentName = ?"), {component}).asInteger(0, 0));
    }
    static void grant(const QString &user, int right)
    {
        Tdm::ExecSQL(QStringLiteral("insert into UserRight (userid, rightid) values (?, ?)"), {user, right});
    }

    std::unique_ptr<TestDatabase> m_db;
};

TEST_P(MenuRightsTest, RowsOfTheUserNameTheirMenuItems)
{
    const QString user = QStringLiteral("u'1");
    grant(user, rightId(QStringLiteral("N95")));
    grant(user, rightId(QStringLiteral("mnuData")));
    grant(user, rightId(QStringLiteral("mnuData")));   // twice is harmless
    grant(user, 9999);                                  // a right the list does not know
    grant(QStringLiteral("u2"), rightId(QStringLiteral("N14")));

    EXPECT_EQ(GrantedMenuItems(user), (QSet<QString>{QStringLiteral("N95"), QStringLiteral("mnuData")}));
    EXPECT_TRUE(GrantedMenuItems(QStringLiteral("nobody")).isEmpty());
    // The code is compared whole: a pattern or a quote gets nothing of anybody else.
    EXPECT_TRUE(GrantedMenuItems(QStringLiteral("u%")).isEmpty());
}

TEST_P(MenuRightsTest, AdministratorHoldsEveryRightOfTheList)
{
    const dataset::DataSet rights = appserver::CoUserManage::Create()->GetRightList();
    QSet<QString> all;
    for (int row = 0; row < rights.rowCount(); ++row)
        all.insert(rights.asString(row, QStringLiteral("componentname")));
    EXPECT_EQ(GrantedMenuItems(QStringLiteral("admin")), all);
    EXPECT_TRUE(all.contains(QStringLiteral("N66")));
    EXPECT_TRUE(all.contains(QStringLiteral("N64")));
}

INSTANTIATE_TEST_SUITE_P(Engines, MenuRightsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
