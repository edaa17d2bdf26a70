/*
 * Checks, without opening a database, that SQL scripts split into statements with their own bound
 * values, that connection strings become settings, and that malformed input to either ends in
 * ServerError.
 */
#include "appserver/connection_string.h"
#include "appserver/errors.h"
#include "appserver/sql_script.h"

#include <gtest/gtest.h>

using namespace appserver;

TEST(SqlScript, SplitsOnlyAtTopLevelSeparators)
{
    struct Case {
        QString sql;
        QStringList statements;
    };
    // Expected texts are trimmed and lack the separator. Semicolons in quotes or comments do not
    // split, and a script of separators alone gives an empty list, not empty statements.
    const QList<Case> cases{
        {"select 1", {"select 1"}},
        {"select 1; select 2;", {"select 1", "select 2"}},
        {"insert into t values('a;b'); select 2", {"insert into t values('a;b')", "select 2"}},
        {"select 'it''s; fine'", {"select 'it''s; fine'"}},
        {"select \"a;b\" from t", {"select \"a;b\" from t"}},
        {"select 1 -- not; split\n; select 2", {"select 1 -- not; split", "select 2"}},
        {"select /* ; */ 1", {"select /* ; */ 1"}},
        {" ; ; ", {}},
    };
    for (const Case &c : cases) {
        QStringList got;
        for (const SqlStatement &s : splitSqlScript(c.sql, {}))
            got << s.text;
        EXPECT_EQ(got, c.statements) << c.sql.toStdString();
    }
}

TEST(SqlScript, HandsEachStatementItsOwnValues)
{
    // The quoted '?' is text, not a placeholder, so the first statement takes one value and the
    // second the remaining two.
    const auto st = splitSqlScript("update t set a=? where b='?'; insert into u values(?, ?)", {1, "x", "y"});
    ASSERT_EQ(st.size(), 2);
    EXPECT_EQ(st[0].params, QVariantList{QVariant(1)});
    EXPECT_EQ(st[1].params, (QVariantList{QStringLiteral("x"), QStringLiteral("y")}));
    // Too few and too many values are both refused.
    EXPECT_THROW(splitSqlScript("select ?", {}), ServerError);
    EXPECT_THROW(splitSqlScript("select 1", {1}), ServerError);
}

TEST(ConnectionString, ParsesBothEnginesAndRefusesPasswords)
{
    const auto lite = ConnectionSettings::parse("Driver=QSQLITE;Database=/tmp/x.sqlite");
    EXPECT_EQ(lite.engine, Engine::SQLite);
    EXPECT_EQ(lite.database, "/tmp/x.sqlite");

    const auto pg = ConnectionSettings::parse("driver=qpsql; host=db.local; port=5433; dbname=morvex; user=adv");
    EXPECT_EQ(pg.engine, Engine::PostgreSQL);
    EXPECT_EQ(pg.host, "db.local");
    EXPECT_EQ(pg.port, 5433);
    EXPECT_EQ(pg.database, "morvex");
    EXPECT_EQ(pg.user, "adv");
    EXPECT_EQ(ConnectionSettings::parse(pg.toString()).toString(), pg.toString());

    // One fault apiece: a password, no driver, an unsupported driver, no database, a port that is
    // no number, an unknown key.
    for (const char *bad : {"Driver=QPSQL;Database=m;Password=secret", "Database=m", "Driver=QODBC;Database=m",
                            "Driver=QSQLITE", "Driver=QPSQL;Database=m;Port=abc", "Driver=QSQLITE;Database=m;Colour=red"})
        EXPECT_THROW(ConnectionSettings::parse(bad), ServerError) << bad;
}
