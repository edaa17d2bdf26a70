/*
 * Checks which menu items a user may use and how new rights are added to the list, once per
 * engine. A grant is a UserRight row joining a user code to the id of a right, and the result is
 * the set of component names behind those ids. The administrator is not granted anything here and
 * still holds the full list. The last test lets two connections add the same rights at the same
 * time.
 */
#include "test_database.h"

#include "appserver/database.h"
#include "appserver/interfaces.h"
#include "shell/data_module.h"
#include "shell/menu_rights.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

using appserver::Engine;

class MenuRightsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
    }
    void TearDown() override { m_db.reset(); }

    // Ids are looked up by component name, so the tests do not depend on the numbers the database
    // gives out. The table name is quoted because right is a reserved SQL word.
    static int rightId(const QString &component)
    {
        return int(Tdm::OpenSQL(QStringLiteral("select id from \"right\" where ComponentName = ?"), {component}).asInteger(0, 0));
    }
    // Writes the row directly without checking the id, which lets a test grant a right that does
    // not exist.
    static void grant(const QString &user, int right)
    {
        Tdm::ExecSQL(QStringLiteral("insert into UserRight (userid, rightid) values (?, ?)"), {user, right});
    }

    std::unique_ptr<TestDatabase> m_db;
};

// The result is a set, so a double grant counts once, and an id without an entry in the list adds
// no name. The quote in the user code must reach the query as plain data.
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

// The expected set is read from the list itself, so it stays right when rights are added.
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

// Two programs starting at once on a new database add the same rights: the later one waits for
// the earlier one's and finds them, each right once and no error (on the server; the embedded
// engine lets one writer in at a time).
TEST_P(MenuRightsTest, TwoProgramsStartingAtOnceAddEachRightOnce)
{
    const QList<MenuRight> rights{{QStringLiteral("NewItem1"), QStringLiteral("新菜单-甲")},
                                  {QStringLiteral("NewItem2"), QStringLiteral("新菜单-乙")}};
    // Holds the main thread back until the other one has added its rows but not yet committed
    // them.
    std::latch underWay(1);
    QString otherFailure;
    // Starts as true where no lock wait is looked for, so the check below counts only on
    // PostgreSQL.
    bool waited = GetParam() != Engine::PostgreSQL;
    std::thread other([&] {
        try {
            const std::unique_ptr<appserver::Database> db = m_db->openAnother();
            appserver::Transaction open(*db);
            EnsureAdministratorMenuRights(*db, rights);
            underWay.count_down();
            // Keeps the transaction open until the main thread is seen waiting for a lock. An
            // earlier commit would let the two starts run one after the other, and the test would
            // show nothing.
            if (GetParam() == Engine::PostgreSQL)
                waited = LockWaitsReach(*db, 1);
            open.commit();
        } catch (const std::exception &e) {
            // An exception leaving a thread would end the whole program, so its text is kept and
            // checked later.
            otherFailure = QString::fromUtf8(e.what());
            underWay.count_down();
        }
    });
    underWay.wait();
    // A failure here does not leave the test, so the thread is still joined; destroying it
    // unjoined would end the program.
    EXPECT_NO_THROW(EnsureAdministratorMenuRights(rights));
    // otherFailure and waited are written by the other thread, so they are read only after this.
    other.join();
    ASSERT_TRUE(otherFailure.isEmpty()) << otherFailure.toStdString();
    EXPECT_TRUE(waited) << "the two starts did not meet";
    for (const MenuRight &r : rights) {
        SCOPED_TRACE(r.component.toStdString());
        EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from \"right\" where ComponentName = ?"), {r.component})
                      .asInteger(0, 0),
                  1);
    }
    // Counts the ids held by more than one row: two starts must not give different rights the same
    // number either.
    EXPECT_EQ(Tdm::OpenSQL(QStringLiteral("select count(*) from (select id from \"right\" group by id having count(*) > 1) d"))
                  .asInteger(0, 0),
              0);
    EXPECT_TRUE(GrantedMenuItems(QStringLiteral("admin")).contains(QStringLiteral("NewItem2")));
}

INSTANTIATE_TEST_SUITE_P(Engines, MenuRightsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
