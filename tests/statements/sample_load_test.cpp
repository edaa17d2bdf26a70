// scripts/load-sample: the sample is loaded with the summary rows pre-processing derives, for every
// period its statements hold, so every module reads the report's figures from the start.
#include "statements_fixture.h"

#include "sample_company.h"
#include "test_home.h"

#include "appserver/seed_data.h"
#include "statements/sample_load.h"
#include "statements/statement_preprocessing.h"

namespace {

class SampleLoadTest : public StatementsDbTest {
protected:
    static double Stored(const char *Table, const char *Company, const char *Year, const char *Code,
                         const char *Column = "fd_year")
    {
        return Tdm::OpenSQL(QStringLiteral("select %1 from %2 where fd_comcode = ? and fd_date = ? and fd_code = ?")
                                .arg(QLatin1String(Column), QLatin1String(Table)),
                            {QString::fromLatin1(Company), QString::fromLatin1(Year), QString::fromLatin1(Code)})
            .asFloat(0, 0);
    }
};

TEST_P(SampleLoadTest, TheLoadedSampleCarriesTheDerivedRowsOfEveryPeriod)
{
    const QList<appserver::SeedTable> sample = appserver::readSeedFolder(ReportFixtureFolder());
    const TSampleLoad load = LoadSampleCompanies(sample);
    EXPECT_EQ(load.Load.companies, QStringList({FixtureCode, "100011", "100012", "100013"}));
    EXPECT_GT(load.DerivedRows, 0);

    // By hand from the files: net receivables 113904 − 113503, revenue 2011 from 401901, net profit
    // 2011 430100 − 431501; selling expenses as stored, the sample keeping them in one line.
    const struct {
        const char *table, *year, *code, *column;
        double expected;
    } cases[] = {
        {"db_zich", "2010", "113001", "fd_year", 2500 - 100},
        {"db_zich", "2011", "113001", "fd_year", 2800 - 120},
        {"db_zich", "2012", "113001", "fd_year", 3100 - 130},
        {"db_zich", "2012", "113001", "fd_month5", 2925 - 124.18},
        {"db_zich", "2012", "111002", "fd_year", 360 - 30},
        {"db_lir", "2011", "401003", "fd_year", 20000},
        {"db_lir", "2011", "440100", "fd_year", 2645 - 661.25},
        {"db_lir", "2012", "414506", "fd_year", 1170},
        {"db_lir", "2012", "414506", "fd_month12", 130},
        {"db_lirc", "2012", "414506", "fd_month5", 384.09},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(Stored(c.table, "100001", c.year, c.code, c.column), c.expected, 1e-6)
            << c.table << " " << c.year << " " << c.code << " " << c.column;
    EXPECT_EQ(Tdm::OpenSQL("select count(*) from db_zich where fd_code = '113001' and fd_flag <> 'A'").asInteger(0, 0), 0);

    // Nothing left to derive; a second load is refused and derives nothing either.
    EXPECT_EQ(DeriveAllStatementRows(FixtureCode), 0);
    const TSampleLoad again = LoadSampleCompanies(sample);
    EXPECT_FALSE(again.Load.loadedAlready.isEmpty());
    EXPECT_EQ(again.DerivedRows, 0);
    EXPECT_NEAR(Stored("db_lir", "100001", "2012", "414506"), 1170, 1e-6);
}

// A company a sample brings without thresholds or chart choices starts with those a company added in
// the program gets; what a company brings of its own stays.
TEST_P(SampleLoadTest, ACompanyLoadedWithoutThresholdsGetsThoseOfItsIndustry)
{
    const auto count = [](const QString &Sql, const QVariantList &Params) {
        return Tdm::OpenSQL(Sql, Params).asInteger(0, 0);
    };
    const auto corpId = [](const QString &Code) {
        return Tdm::OpenSQL("select id from corp where corpcode = ?", {Code}).asString(0, 0);
    };
    const auto thresholds = [&](const QString &Code) {
        return count("select count(*) from corpparameters where corpid = ?", {corpId(Code)});
    };
    const QList<appserver::SeedTable> sample = appserver::readSeedFolder(ReportFixtureFolder());
    qint64 ownRows = 0;
    for (const appserver::SeedTable &table : sample)
        if (table.table.compare(QStringLiteral("corpParameters"), Qt::CaseInsensitive) == 0)
            ownRows = table.rows.size();
    ASSERT_GT(ownRows, 0);
    LoadSampleCompanies(sample);
    LoadSampleCompanies(appserver::readSeedFolder(TestFixturesDir() + QStringLiteral("/peer_companies")));
    LoadSampleCompanies(appserver::readSeedFolder(TestFixturesDir() + QStringLiteral("/new_format_company")));

    const qint64 industry = count("select count(*) from parameters where vocationid = 3", {});
    ASSERT_GT(industry, 0);
    ASSERT_GT(count("select count(*) from db_shitu_list", {}), 0);
    ASSERT_GT(count("select count(*) from db_zhibiao_list", {}), 0);
    for (const QString code : {"100002", "100003", "200001"}) {
        EXPECT_EQ(thresholds(code), industry) << code.toStdString();
        EXPECT_EQ(Tdm::OpenSQL("select valueone, valuetwo from corpparameters where corpid = ? and paramcode = '2056'",
                               {corpId(code)})
                      .asFloat(0, 1),
                  Tdm::OpenSQL("select valueone, valuetwo from parameters where vocationid = 3 and paramcode = '2056'")
                      .asFloat(0, 1))
            << code.toStdString();
        for (const char *table : {"db_shitu", "db_zhibiao"})
            EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where fd_comcode = ?").arg(QLatin1String(table)),
                            {code}),
                      count(QStringLiteral("select count(*) from %1_list").arg(QLatin1String(table)), {}))
                << code.toStdString() << " " << table;
    }
    // The sample's own thresholds, and the two of each member, are all they have.
    EXPECT_EQ(thresholds(FixtureCode) + thresholds("100011") + thresholds("100012") + thresholds("100013"), ownRows);
    EXPECT_EQ(thresholds("100011"), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, SampleLoadTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
