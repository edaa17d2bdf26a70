/*
 * Checks the rules for report periods, which travel as texts such as 2012年05月: the sub-periods of
 * each kind, the period picked from ticked years and sub-periods, the comparison list, the sort
 * keys and the years found in the database. The text rules run as plain tests over tables of
 * cases. The query for years runs once per database engine, on a fixture that starts a database
 * before the test and releases it afterwards.
 */
#include "statement_rows.h"
#include "test_database.h"

#include "analysis/report_periods.h"

#include <gtest/gtest.h>

using appserver::Engine;

TEST(ReportPeriods, SubPeriodsOfEveryKind)
{
    struct Case {
        const char *kind;
        QStringList entries;
        const char *caption;
    };
    // Cumulative months share entries and caption with plain months; a year-end report has
    // neither.
    const Case cases[] = {
        {"年终", {}, ""},
        {"中期", {"上半年", "下半年"}, "中期"},
        {"季度", {"01季度", "02季度", "03季度", "04季度"}, "季度"},
        {"月份", {"01月", "02月", "03月", "04月", "05月", "06月", "07月", "08月", "09月", "10月", "11月", "12月"}, "月份"},
        {"月份累计", {"01月", "02月", "03月", "04月", "05月", "06月", "07月", "08月", "09月", "10月", "11月", "12月"}, "月份"},
    };
    for (const Case &c : cases) {
        const QString kind = QString::fromUtf8(c.kind);
        EXPECT_EQ(SubPeriodEntries(kind), c.entries) << c.kind;
        EXPECT_EQ(SubPeriodGroupCaption(kind), QString::fromUtf8(c.caption)) << c.kind;
    }
    // List equality includes the order of the kinds.
    EXPECT_EQ(ReportPeriodKinds(), (QStringList{"年终", "中期", "季度", "月份", "月份累计"}));
}

TEST(ReportPeriods, AnalysisPeriodIsTheLastTickedCombination)
{
    struct Case {
        const char *kind;
        QStringList years, subs;
        bool budget;
        // No analysis value means no period may be picked; no compare value means the comparison
        // text must be empty.
        std::optional<QString> analysis, compare;
    };
    // The last year joins the last sub-period: 2011 and 2012 with 03 and 05 give 2012年05月. With
    // the budget flag set, the comparison is the same sub-period one year earlier.
    const Case cases[] = {
        {"月份", {"2011年", "2012年"}, {"03月", "05月"}, false, "2012年05月", std::nullopt},
        {"月份", {"2012年"}, {"06月"}, true, "2012年06月", "2011年06月"},
        {"中期", {"2010年", "2011年"}, {"下半年"}, false, "2011年下半年", std::nullopt},
        {"季度", {"2012年"}, {"01季度", "04季度"}, true, "2012年04季度", "2011年04季度"},
        {"年终", {"2010年", "2011年", "2012年"}, {"03月"}, false, "2012年", std::nullopt},   // sub-periods ignored
        {"年终", {"2012年"}, {}, true, "2012年", "2011年"},
        {"月份", {"2012年"}, {}, false, std::nullopt, std::nullopt},   // nothing combines
        {"年终", {}, {}, false, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.years.join(',').toStdString() + " " + c.subs.join(',').toStdString());
        const auto pick = AnalysisPeriodFromTicks(QString::fromUtf8(c.kind), c.years, c.subs, c.budget);
        // Stops the test on a mismatch, as the lines below read both optionals.
        ASSERT_EQ(pick.has_value(), c.analysis.has_value());
        if (!pick)
            continue;
        EXPECT_EQ(pick->Analysis, *c.analysis);
        EXPECT_EQ(pick->BudgetCompare, c.compare.value_or(QString()));
    }
}

TEST(ReportPeriods, ComparisonPeriodsAreAddedOnceAndSortedNewestFirst)
{
    struct Case {
        const char *what;
        const char *kind;
        // The first list is what is already shown; the other two are the ticks to be combined.
        QStringList current, years, subs;
        QString analysis;
        QStringList expected;
    };
    // In the first case four combinations arise, and dropping the analysis period 2012年05月 leaves
    // three. A period later than the analysis one is not dropped: in the last case 2012年12月 stays
    // although the analysis is 2012年11月.
    const Case cases[] = {
        {"months of two years", "月份", {}, {"2011年", "2012年"}, {"03月", "05月"}, "2012年05月",
         {"2012年03月", "2011年05月", "2011年03月"}},
        {"the analysis period and listed ones are not added again", "月份", {"2011年05月"}, {"2011年", "2012年"},
         {"05月"}, "2012年05月", {"2011年05月"}},
        {"years", "年终", {}, {"2010年", "2011年", "2012年"}, {}, "2012年", {"2011年", "2010年"}},
        {"halves: the first half before the second of one year", "中期", {"2010年下半年"}, {"2010年", "2011年"},
         {"上半年"}, "2011年下半年", {"2011年上半年", "2010年下半年", "2010年上半年"}},
        {"quarters merge into the list", "季度", {"2012年01季度", "2010年04季度"}, {"2011年"}, {"02季度", "03季度"},
         "2012年02季度", {"2012年01季度", "2011年03季度", "2011年02季度", "2010年04季度"}},
        {"only the five newest are kept", "年终", {}, {"2005年", "2006年", "2007年", "2008年", "2009年", "2010年", "2011年", "2012年"},
         {}, "2012年", {"2011年", "2010年", "2009年", "2008年", "2007年"}},
        {"cumulative months", "月份累计", {}, {"2012年"}, {"01月", "12月", "10月"}, "2012年11月",
         {"2012年12月", "2012年10月", "2012年01月"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString kind = QString::fromUtf8(c.kind);
        // Combines years and sub-periods without knowing the analysis period; leaving that out,
        // along with duplicates, sorting and the limit of five, falls to the next call.
        const QStringList candidates = ComparisonCandidates(kind, c.years, c.subs);
        EXPECT_EQ(AddComparisonPeriods(kind, c.current, c.analysis, candidates), c.expected);
    }
}

TEST(ReportPeriods, SortKeysAndPreviousYear)
{
    // The key is the year, followed by one digit for a half or two for a quarter or month: 2012
    // times 10 plus 2 is 20122, 2012 times 100 plus 11 is 201211. Keys therefore compare only
    // within one kind.
    EXPECT_EQ(PeriodSortKey(QStringLiteral("年终"), QStringLiteral("2012年")), 2012);
    EXPECT_EQ(PeriodSortKey(QStringLiteral("中期"), QStringLiteral("2012年上半年")), 20121);
    EXPECT_EQ(PeriodSortKey(QStringLiteral("中期"), QStringLiteral("2012年下半年")), 20122);
    EXPECT_EQ(PeriodSortKey(QStringLiteral("季度"), QStringLiteral("2012年03季度")), 201203);
    EXPECT_EQ(PeriodSortKey(QStringLiteral("月份"), QStringLiteral("2012年11月")), 201211);
    EXPECT_EQ(PreviousYearEntry(QStringLiteral("2000年")), QStringLiteral("1999年"));
    // The month is dropped: the result is the year entry alone.
    EXPECT_EQ(PreviousYearEntry(QStringLiteral("2012年06月")), QStringLiteral("2011年"));
}

class ReportYearsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // A database of its own for each test and engine, started before any row goes in.
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
    }
    void TearDown() override { m_db.reset(); }
    std::unique_ptr<TestDatabase> m_db;
};

TEST_P(ReportYearsTest, YearsOfTheCompanysSystemRowsOfTheChosenStatement)
{
    // The apostrophe would end a string literal if the code were pasted into the SQL unescaped.
    const QString company = QStringLiteral("C'1");
    // Inserted out of order, so the ascending result below cannot come from insertion order.
    for (const char *year : {"2012", "2010", "2011"})
        insertStatementRow({"db_lir", company, year, "400100", "收入", {{"fd_year", 1}}});
    // A second item of 2012 must not list that year twice.
    insertStatementRow({"db_lir", company, "2012", "400200", "成本", {{"fd_year", 1}}});
    // This row and those after it each have a year of their own, so a missing filter on flag,
    // company or table shows up as an extra year.
    insertStatementRow({"db_lir", company, "2009", "400100", "收入", {{"fd_year", 1}}, "A"});   // auxiliary row
    insertStatementRow({"db_lir", "other", "2008", "400100", "收入", {{"fd_year", 1}}});
    insertStatementRow({"db_zich", company, "2007", "100100", "资产", {{"fd_year", 1}}});
    insertStatementRow({"db_xianjc", company, "2006", "610100", "现金", {{"fd_year", 1}}});

    EXPECT_EQ(QueryReportYears(company, QStringLiteral("利润表")), (QStringList{"2010年", "2011年", "2012年"}));
    EXPECT_EQ(QueryReportYears(company, QStringLiteral("资产负债表")), QStringList{"2007年"});
    EXPECT_EQ(QueryReportYears(company, QStringLiteral("利润预算表")), QStringList{"2007年"});   // any other: db_zich
    EXPECT_EQ(QueryReportYears(company, QStringLiteral("现金累计表")), QStringList{"2006年"});
    // An empty company gives an empty list.
    EXPECT_TRUE(QueryReportYears(QString(), QStringLiteral("利润表")).isEmpty());
    // Names are compared exactly, including the capital in Db_lirc.
    EXPECT_EQ(ReportYearsTable(QStringLiteral("现金流量表")), QStringLiteral("db_xianj"));
    EXPECT_EQ(ReportYearsTable(QStringLiteral("利润累计表")), QStringLiteral("Db_lirc"));
}

// Repeats the test for each engine testEngines returns.
INSTANTIATE_TEST_SUITE_P(Engines, ReportYearsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
