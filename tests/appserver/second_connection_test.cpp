// The program's connections and readers beside its own on the embedded database, each closed again
// at once: the connection check of 数据库连接 and the company tree's reader (a Database of their
// own), readers side by side, the backup's copy, the restore's checks of the file. A close must not
// take the program's locks with it, or another program closing its connection takes itself for the
// last one and removes the journal files the program goes on writing into.

#include "appserver/app_server.h"
#include "appserver/database.h"
#include "appserver/embedded_copy.h"
#include "other_program.h"
#include "test_database.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace appserver;

struct SecondConnection {
    const char *what;
    std::function<void(const QString &File, const QString &Spare)> use;
};

void PrintTo(const SecondConnection &c, std::ostream *os)
{
    *os << c.what;
}

namespace {

const SecondConnection kSecond[] = {
    {"DatabaseOfItsOwn",
     [](const QString &, const QString &) {
         OpenOptions options;
         options.createIfMissing = false;
         const auto db = Database::open(AppServer::database().settings(), options);
         db->query(QStringLiteral("select count(*) from corp"));
     }},
    {"ReadersSideBySide",
     [](const QString &, const QString &) {
         const QString select = QStringLiteral("select id from corp");
         AppServer::database().queryUnionAll({{select, {}, 50000}, {select, {}, 50000}, {select, {}, 50000}});
     }},
    {"BackupCopy",
     [](const QString &, const QString &Spare) {
         CopyEmbeddedDatabase(AppServer::database(), Spare + QStringLiteral("/copy.sqlite"));
     }},
    {"CheckOfTheFile", [](const QString &File, const QString &) { CheckEmbeddedDatabase(File); }},
    {"QuestionWhetherInUse",
     [](const QString &File, const QString &) { EXPECT_TRUE(EmbeddedDatabaseInUse(File)) << "the program's own connection"; }},
};

} // namespace

class SecondConnectionTest : public ::testing::TestWithParam<SecondConnection> {};

TEST_P(SecondConnectionTest, TheProgramKeepsItsHoldOnTheDatabase)
{
    TestDatabase database(Engine::SQLite);
    database.start();
    const QString file = QFileInfo(database.settings().database).absoluteFilePath();
    AppServer::database().query(QStringLiteral("select count(*) from corp"));
    QTemporaryDir spare;
    GetParam().use(file, spare.path());
    ExpectDatabaseStillShared(file);
}

INSTANTIATE_TEST_SUITE_P(Paths, SecondConnectionTest, ::testing::ValuesIn(kSecond),
                         [](const ::testing::TestParamInfo<SecondConnection> &info) { return std::string(info.param.what); });

// Free once every connection has closed; in use while another program has the file open.
TEST(EmbeddedDatabaseInUse, TellsWhetherAnyOtherConnectionHasTheFileOpen)
{
    TestDatabase database(Engine::SQLite);
    database.start();
    const QString file = QFileInfo(database.settings().database).absoluteFilePath();
    AppServer::shutdown();
    EXPECT_FALSE(EmbeddedDatabaseInUse(file));
    {
        OtherProgramHolding other(file);
        ASSERT_TRUE(other.holding());
        EXPECT_TRUE(EmbeddedDatabaseInUse(file));
    }
    EXPECT_FALSE(EmbeddedDatabaseInUse(file));
    EXPECT_FALSE(EmbeddedDatabaseInUse(file + QStringLiteral(".none")));
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".none")));
}
