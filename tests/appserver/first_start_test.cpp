#include "appserver/database.h"
#include "appserver/errors.h"
#include "appserver/schema_def.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

using namespace appserver;

class FirstStartTest : public ::testing::TestWithParam<Engine> {};

// Two programs starting at the same moment on a new database: one creates the schema and asks for
// the administrator's password, the other waits, finds the schema made and starts without asking.
// A few rounds, so that the two meet inside the creation.
TEST_P(FirstStartTest, TwoProgramsCreatingTheSchemaAtOnceBothStart)
{
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        TestDatabase database(GetParam());
        const ConnectionSettings settings = database.settings();
        std::atomic<int> asked{0};
        OpenOptions options;
        options.adminPasswordPrompt = [&asked] {
            ++asked;
            return std::optional<QString>(TestDatabase::adminPassword());
        };
        std::latch together(2);
        QString failure[2];
        const auto start = [&](int program) {
            together.arrive_and_wait();
            try {
                Database::open(settings, options);
            } catch (const std::exception &e) {
                failure[program] = QString::fromUtf8(e.what());
            }
        };
        std::thread first(start, 0);
        std::thread second(start, 1);
        first.join();
        second.join();
        EXPECT_EQ(failure[0], QString()) << failure[0].toStdString();
        EXPECT_EQ(failure[1], QString()) << failure[1].toStdString();
        EXPECT_EQ(asked.load(), 1);

        OpenOptions existing;
        existing.createIfMissing = false;
        const std::unique_ptr<Database> db = Database::open(settings, existing);
        EXPECT_EQ(db->schemaVersion(), currentSchemaVersion());
        EXPECT_EQ(db->query(QStringLiteral("select count(*) from morvex_schema")).asInteger(0, 0), 1);
        EXPECT_EQ(db->query(QStringLiteral("select count(*) from \"user\" where bianma = 'admin'")).asInteger(0, 0), 1);
    }
}

// A program that only opens a database (DevUz, the connection check) meets a new one while another
// program creates the schema: it waits for it rather than finding no tables.
TEST_P(FirstStartTest, AProgramThatCreatesNothingWaitsForTheCreation)
{
    TestDatabase database(GetParam());
    const ConnectionSettings settings = database.settings();
    std::latch asking(1);
    std::latch answer(1);
    OpenOptions creating;
    creating.adminPasswordPrompt = [&] {
        asking.count_down();
        answer.wait();
        return std::optional<QString>(TestDatabase::adminPassword());
    };
    QString creatorFailure;
    std::thread creator([&] {
        try {
            Database::open(settings, creating);
        } catch (const std::exception &e) {
            creatorFailure = QString::fromUtf8(e.what());
            asking.count_down();
        }
    });
    asking.wait();
    std::atomic<bool> opened{false};
    QString openerFailure;
    std::thread opener([&] {
        try {
            OpenOptions existing;
            existing.createIfMissing = false;
            opened = Database::open(settings, existing)->schemaVersion() == currentSchemaVersion();
        } catch (const std::exception &e) {
            openerFailure = QString::fromUtf8(e.what());
        }
    });
    // The password question is still open: the opener has nothing to find yet and waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(opened.load());
    EXPECT_EQ(openerFailure, QString());
    answer.count_down();
    creator.join();
    opener.join();
    EXPECT_EQ(creatorFailure, QString()) << creatorFailure.toStdString();
    EXPECT_EQ(openerFailure, QString()) << openerFailure.toStdString();
    EXPECT_TRUE(opened.load());
}

INSTANTIATE_TEST_SUITE_P(Engines, FirstStartTest, ::testing::ValuesIn(testEngines()), EngineParamName());
