// The table of saved user-defined budget analyses, on a new database and after an upgrade.
#include "test_database.h"

#include "shell/data_module.h"

namespace {

class BudgetSchemaTest : public ::testing::TestWithParam<appserver::Engine> {};

// Takes a database back, restarts it and then writes to the table, which fails unless the restart
// has created it.
TEST_P(BudgetSchemaTest, SavedAnalysesTableComesWithTheUpgrade)
{
    TestDatabase db(GetParam());
    db.start();
    db.rewindAndRestart(7);
    // The insert names no id, so the table has to accept a row without one.
    Tdm::ExecSQL(QStringLiteral("insert into db_yszdydefine (fd_name, Fd_tablecode, contentcode, units, istable, ischart, "
                                "iscontent) values (?, ?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("实际数表"), QStringLiteral("db_lirf_list&db_lirf$c00001"), QStringLiteral("c00001"),
                  QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")});
    const dataset::DataSet row = Tdm::OpenSQL(QStringLiteral("select Fd_tablecode, units from db_yszdydefine"));
    ASSERT_EQ(row.rowCount(), 1);
    // The separators & and $ must come back unchanged, as the code is later split at them.
    EXPECT_EQ(row.asString(0, 0), "db_lirf_list&db_lirf$c00001");
}

INSTANTIATE_TEST_SUITE_P(Engines, BudgetSchemaTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
