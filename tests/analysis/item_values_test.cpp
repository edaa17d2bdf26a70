/*
 * Exercises the functions that turn a company's statement rows into figures for reports: period
 * arithmetic, item name cleaning, family sums and rankings, parameters, average balances, and the
 * guard that notices statements with gaps. The period and name tests are pure calls. The database
 * tests run once per engine through a fixture that starts a database for the test, and the tests
 * then insert rows and read them back through the analysis functions. Average balances read
 * statements through a shared snapshot cache, so those tests insert first, call
 * CacheGroupStatements second and read last. The guard tests replace the real gap finder with a
 * small table of prepared gaps.
 */
#include "analysis/delphi_format.h"
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "analysis/indicator_formula.h"
#include "analysis/item_values.h"
#include "analysis/statement_snapshot.h"
#include "statement_rows.h"
#include "test_database.h"

#include <gtest/gtest.h>

using appserver::Engine;

namespace {

// Item names and period kinds here are Chinese literals, so they are decoded explicitly as UTF-8
// and do not depend on the platform's default 8-bit encoding.
QString utf8(const char *s)
{
    return QString::fromUtf8(s);
}

// ---- periods ------------------------------------------------------------------------------

struct PriorCase {
    const char *kind;
    // Goes into the context's CumulativeMode. In that mode a month's previous period is the end of
    // the year before, not the month before.
    bool cumulative;
    const char *year;
    const char *column;
    const char *priorYear; // both empty: no previous period
    const char *priorColumn;
};

class PriorPeriodTest : public ::testing::TestWithParam<PriorCase> {};

TEST_P(PriorPeriodTest, GivesThePreviousPeriod)
{
    // The context is default-built apart from CumulativeMode, so the previous period must follow
    // from kind, year, column and that flag alone.
    const PriorCase &c = GetParam();
    TAnalysisContext context;
    context.CumulativeMode = c.cumulative;
    const Str_DateAndField p = PriorPeriod(utf8(c.kind), utf8(c.year), utf8(c.column), context);
    EXPECT_EQ(p.Date, utf8(c.priorYear));
    EXPECT_EQ(p.Field, utf8(c.priorColumn));
}

// The first sub-period of a year wraps to the last one of the year before: fd_month1 of 2010 gives
// fd_month12 of 2009. Month 10 going to month 9 shows that the number is taken whole and written
// without a leading zero. The cumulative case takes fd_month5 of 2010 straight to fd_month12 of
// 2009. A column that does not fit the kind, or an unknown kind, gives two empty strings and no
// exception.
INSTANTIATE_TEST_SUITE_P(Kinds, PriorPeriodTest,
                         ::testing::Values(PriorCase{"年", false, "2010", "fd_year", "2009", "fd_year"},
                                           PriorCase{"年中", false, "2010", "fd_demi1", "2009", "fd_demi2"},
                                           PriorCase{"年中", false, "2010", "fd_demi2", "2010", "fd_demi1"},
                                           PriorCase{"季", false, "2010", "fd_quarter1", "2009", "fd_quarter4"},
                                           PriorCase{"季", false, "2010", "fd_quarter3", "2010", "fd_quarter2"},
                                           PriorCase{"月", false, "2010", "fd_month1", "2009", "fd_month12"},
                                           PriorCase{"月", false, "2010", "fd_month2", "2010", "fd_month1"},
                                           PriorCase{"月", false, "2010", "fd_month10", "2010", "fd_month9"},
                                           PriorCase{"月", false, "2010", "fd_month12", "2010", "fd_month11"},
                                           PriorCase{"月", true, "2010", "fd_month5", "2009", "fd_month12"},
                                           PriorCase{"年中", false, "2010", "fd_year", "", ""},
                                           PriorCase{"周", false, "2010", "fd_year", "", ""}));

TEST(PriorPeriodErrors, AYearThatIsNoNumberIsAConversionError)
{
    TAnalysisContext context;
    // Both inputs need the year as a number, since the previous period lies in the year before. A
    // malformed or empty year raises an error, unlike an unfitting kind, which yields an empty
    // period.
    EXPECT_THROW(PriorPeriod(utf8("年"), utf8("20x0"), utf8("fd_year"), context), EConvertError);
    EXPECT_THROW(PriorPeriod(utf8("季"), utf8(""), utf8("fd_quarter1"), context), EConvertError);
}

TEST(PeriodsBetweenTest, CountsSubPeriodsAcrossYears)
{
    // The distance is the year difference times the periods per year, plus the difference of the
    // positions. For fd_month2 of 2011 against fd_month12 of 2009 that is 2 * 12 + 2 - 12 = 14.
    const std::tuple<const char *, const char *, const char *, const char *, int> cases[] = {
        {"2010", "fd_year", "2008", "fd_year", 2},     {"2010", "fd_quarter1", "2009", "fd_quarter3", 2},
        {"2010", "fd_month3", "2010", "fd_month1", 2}, {"2011", "fd_month2", "2009", "fd_month12", 14},
        {"2010", "fd_demi1", "2009", "fd_demi2", 1},
    };
    for (const auto &[y0, c0, y1, c1, expected] : cases) {
        TAnalysisContext context;
        // Slot 0 holds the later period and slot 1 the earlier one, which is what makes the
        // expected counts positive.
        context.PeriodYears[0] = utf8(y0);
        context.PeriodColumns[0] = utf8(c0);
        context.PeriodYears[1] = utf8(y1);
        context.PeriodColumns[1] = utf8(c1);
        EXPECT_EQ(PeriodsBetween(context), expected) << y0 << c0 << " " << y1 << c1;
    }
}

TEST(PeriodColumnPositionTest, KnownColumnsOnly)
{
    // Starting from 7, a number no column yields, shows whether the call wrote to the position.
    TPeriodPosition pos{7, 7};
    EXPECT_TRUE(PeriodColumnPosition(pos, utf8("fd_month12")));
    EXPECT_EQ(pos.PerYear, 12);
    EXPECT_EQ(pos.Index, 12);
    EXPECT_TRUE(PeriodColumnPosition(pos, utf8("fd_demi2")));
    EXPECT_EQ(pos.PerYear, 2);
    EXPECT_EQ(pos.Index, 2);
    // Matching is exact: a number beyond the year's range, a zero-padded month, a longer word and
    // an empty column are refused. The position is reset before each try because a successful call
    // overwrites it, and PerYear must still be 7 after a refusal.
    for (const char *bad : {"fd_month13", "fd_month01", "fd_quarter5", "fd_years", ""}) {
        pos = {7, 7};
        EXPECT_FALSE(PeriodColumnPosition(pos, utf8(bad))) << bad;
        EXPECT_EQ(pos.PerYear, 7);
    }
}

// The ideographic comma and both the full-width and ASCII colon count as separators, and
// surrounding blanks go too. With several separators the cut repeats, so "其中：一、利息" loses "其中：" and
// then "一、", leaving "利息". A separator at the very start is kept, as the name beginning with a
// colon shows.
TEST(CleanListItemNameTest, TakesTheTextAfterEachSeparatorNotStandingFirst)
{
    EXPECT_EQ(CleanListItemName(utf8("  其中：财务费用 ")), utf8("财务费用"));
    EXPECT_EQ(CleanListItemName(utf8("一、营业收入")), utf8("营业收入"));
    EXPECT_EQ(CleanListItemName(utf8("加:投资收益")), utf8("投资收益"));
    EXPECT_EQ(CleanListItemName(utf8("：营业外收入")), utf8("：营业外收入"));
    EXPECT_EQ(CleanListItemName(utf8("其中：一、利息")), utf8("利息"));
}

// ---- database readers ---------------------------------------------------------------------

class ItemValuesTest : public ::testing::TestWithParam<Engine> {
protected:
    // Runs before each test, for each engine. The snapshot cache is reached through a free
    // function and is not a member of the fixture, so it is emptied here as well as in TearDown;
    // otherwise statements cached from another test's database could answer this one's reads.
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        snapshotCache().Invalidate();
    }
    void TearDown() override
    {
        // The cache is emptied while the database still exists, and only then is the database
        // dropped.
        snapshotCache().Invalidate();
        m_db.reset();
    }
    void addCorp(const char *code)
    {
        appserver::CoAnalyseData::Create()->ExecSQL(utf8("insert into corp (CorpCode, CorpName) values (?, ?)"),
                     {utf8(code), QString(utf8("公司") + utf8(code))});
    }
    // Returns the generated id of the company with this code, as text. The parameter table refers
    // to companies by this id and not by code, so addCorp has to come first.
    QString corpId(const char *code)
    {
        return appserver::CoAnalyseData::Create()->OpenSQL(utf8("select id from corp where corpcode = ?"), {utf8(code)}).asString(0, 0);
    }
    // The statement has six placeholders and two are filled by the company id and the parameter
    // code, so values must hold exactly four entries. A null QVariant stores an empty column.
    void addParams(const QString &corpId, const char *paramCode, std::initializer_list<QVariant> values)
    {
        QVariantList params{corpId, utf8(paramCode)};
        params << QVariantList(values);
        appserver::CoAnalyseData::Create()->ExecSQL(utf8("insert into corpParameters (CorpID, ParamCode, ValueOne, ValueTwo, ValueThree, ValueFour) "
                        "values (?, ?, ?, ?, ?, ?)"),
                     params);
    }

    std::unique_ptr<TestDatabase> m_db;
    // GoogleTest builds a new fixture object for each test, so changes to modes or the current
    // table name made here do not carry over to the next test.
    TAnalysisContext m_context;
};

// An underscore in a pattern stands for exactly one character, so 41_5__ takes 411502 and 411599
// but not the seven-digit 4115021. The amounts are distinct powers of ten or large odd ones out,
// so a wrong sum shows which row slipped in.
TEST_P(ItemValuesTest, SumsMatchTheFamilyPatterns)
{
    insertStatementRow({"db_lir", "001", "2010", "401504", "a", {{"fd_year", 1}}});
    insertStatementRow({"db_lir", "001", "2010", "411502", "b", {{"fd_year", 10}}});
    // The trailing "A" marks an auxiliary row. It has no ordinary row of the same code beside it,
    // so its 100 is counted.
    insertStatementRow({"db_lir", "001", "2010", "411599", "c", {{"fd_year", 100}}, "A"});
    insertStatementRow({"db_lir", "001", "2010", "4115021", "too long", {{"fd_year", 1000}}});
    insertStatementRow({"db_lir", "001", "2009", "401504", "other year", {{"fd_year", 5000}}});
    // Company codes are compared as text: "1" and "001" are two companies, although they are equal
    // as numbers.
    insertStatementRow({"db_lir", "1", "2010", "401504", "other company", {{"fd_year", 7000}}});
    const QStringList both{utf8("40_5__"), utf8("41_5__")};
    // 1 + 10 + 100 from the three matching rows of 2010; the last argument says how many patterns
    // of the list are used.
    EXPECT_EQ(SumItemValues(utf8("db_lir"), utf8("2010"), utf8("001"), utf8("fd_year"), both, 2), 111);
    EXPECT_EQ(SumItemValues(utf8("db_lir"), utf8("2010"), utf8("001"), utf8("fd_year"), both, 1), 1);
    // A count of 0 still reads the first pattern, giving the same 1 as a count of 1.
    EXPECT_EQ(SumItemValues(utf8("db_lir"), utf8("2010"), utf8("001"), utf8("fd_year"), both, 0), 1);
    // A column without values and a year without rows both sum to 0, so a caller cannot tell the
    // two apart from the result.
    EXPECT_EQ(SumItemValues(utf8("db_lir"), utf8("2010"), utf8("001"), utf8("fd_month1"), both, 2), 0);
    EXPECT_EQ(SumItemValues(utf8("db_lir"), utf8("2011"), utf8("001"), utf8("fd_year"), both, 2), 0);
    EXPECT_EQ(SumItemValues(utf8("db_lir"), utf8("2010"), utf8("1"), utf8("fd_year"), both, 2), 7000);

    // Table and column names cannot be bound as SQL parameters, so a name that is not a known one
    // has to be refused with EUnknownName before a statement is built from it.
    EXPECT_THROW(SumItemValues(utf8("db_lir where 1=1 --"), utf8("2010"), utf8("001"), utf8("fd_year"), both, 2), EUnknownName);
    EXPECT_THROW(SumItemValues(utf8("db_lir"), utf8("2010"), utf8("001"), utf8("fd_year) from corp --"), both, 2),
                 EUnknownName);
}

TEST_P(ItemValuesTest, TopItemsAreLargestFirstWithTheLastRepeated)
{
    insertStatementRow({"db_lir", "001", "2010", "412001", "其中：销售费用", {{"fd_year", 30}}});
    insertStatementRow({"db_lir", "001", "2010", "412002", "二、管理费用", {{"fd_year", 50}}});
    insertStatementRow({"db_lir", "001", "2010", "412003", "财务费用", {}});
    // Its value is the largest, but 422003 does not fit 412___, so it must not appear in the first
    // ranking.
    insertStatementRow({"db_lir", "001", "2010", "422003", "不在族内", {{"fd_year", 90}}});

    const Str_ItemName names = TopItemNames(utf8("db_lir"), utf8("2010"), utf8("001"), utf8("fd_year"), {utf8("412___")}, 1);
    EXPECT_EQ(names.Names[0], utf8("管理费用"));
    EXPECT_EQ(names.Names[1], utf8("销售费用"));
    EXPECT_EQ(names.Names[2], utf8("财务费用")); // an empty value ranks last
    // Three items were found, so slot 3 repeats the last of them and slot 4 stays empty.
    EXPECT_EQ(names.Names[3], utf8("财务费用"));
    EXPECT_TRUE(names.Names[4].isEmpty());

    const Str_ItemNameAndValue top =
        TopItemsWithValues(utf8("db_lir"), utf8("2010"), utf8("001"), utf8("fd_year"), {utf8("412___")}, 1);
    EXPECT_EQ(top.Names[0], utf8("管理费用"));
    EXPECT_EQ(top.Values[0], 50);
    EXPECT_EQ(top.Values[1], 30);
    EXPECT_EQ(top.Values[2], 0);
    // Count stays 0 although items were found. Unlike RankItemChanges, this function does not
    // report its number of entries there.
    EXPECT_EQ(top.Count, 0);

    const Str_ItemName none = TopItemNames(utf8("db_lir"), utf8("2010"), utf8("002"), utf8("fd_year"), {utf8("412___")}, 1);
    EXPECT_TRUE(none.Names[0].isEmpty());
    const Str_ItemNameAndValue one =
        TopItemsWithValues(utf8("db_lir"), utf8("2010"), utf8("001"), utf8("fd_year"), {utf8("422___")}, 1);
    // With a single match the repetition carries both name and value, so slot 2 holds the same
    // item as slot 0 would.
    EXPECT_EQ(one.Names[2], utf8("不在族内"));
    EXPECT_EQ(one.Values[2], 90);
}

// An item a year holds twice, its own row and an auxiliary one left by an older program, is listed
// and summed once: by its own row, as a look-up by code reads it.
TEST_P(ItemValuesTest, AnAuxiliaryTwinOfAnItemIsNotCountedAgain)
{
    // The auxiliary row goes in before the ordinary one, so the result cannot rest on the ordinary
    // row having been stored first.
    insertStatementRow({"db_zich", "001", "2012", "113001", "应收账款净额", {{"fd_year", 2970}}, "A"});
    insertStatementRow({"db_zich", "001", "2012", "113001", "应收账款净额", {{"fd_year", 2970}}});
    insertStatementRow({"db_zich", "001", "2012", "115001", "存货净额", {{"fd_year", 3480}}});
    insertStatementRow({"db_zich", "001", "2012", "111001", "货币资金", {{"fd_year", 1500}}});
    // An auxiliary row without an ordinary twin. It ranks fourth with 330 and still counts in the
    // sum and the copy below.
    insertStatementRow({"db_zich", "001", "2012", "111002", "短期投资净额", {{"fd_year", 330}}, "A"});
    const QStringList current{utf8("11_00_")};
    const Str_ItemNameAndValue top =
        TopItemsWithValues(utf8("db_zich"), utf8("2012"), utf8("001"), utf8("fd_year"), current, 1);
    EXPECT_EQ(top.Names[0], utf8("存货净额"));
    EXPECT_EQ(top.Names[1], utf8("应收账款净额"));
    EXPECT_EQ(top.Names[2], utf8("货币资金"));
    // 2970 + 3480 + 1500 + 330 = 8280. Counting the twin again would give 11250.
    EXPECT_EQ(SumItemValues(utf8("db_zich"), utf8("2012"), utf8("001"), utf8("fd_year"), current, 1), 8280);
    // Five rows were inserted, but the twins are copied as one, so four rows arrive.
    EXPECT_EQ(CopyPeriodRows(utf8("db_public"), utf8("db_zich"), utf8("fd_year"), utf8("2012"), utf8("001"), current, 1), 4);
}

TEST_P(ItemValuesTest, CopyPeriodRowsReplacesTheScratchRowsOnlyWhenThereAreSome)
{
    // A leftover row that shows whether the copy cleared the scratch table.
    appserver::CoAnalyseData::Create()->ExecSQL(utf8("insert into db_public (fd_code, fd_name, fd_year) values (?, ?, ?)"),
                 {utf8("999999"), utf8("old"), 1});
    // With nothing to copy the function returns 0 and leaves the earlier scratch rows in place, so
    // a caller must check the returned count before reading the table as the new period's.
    EXPECT_EQ(CopyPeriodRows(utf8("db_public"), utf8("db_lir"), utf8("fd_year"), utf8("2010"), utf8("001"), {utf8("41____")}, 1),
              0);
    EXPECT_EQ(appserver::CoAnalyseData::Create()->OpenSQL(utf8("select fd_code from db_public")).asString(0, 0), utf8("999999"));

    // The apostrophes have to survive the copy, which they would not if the name were pasted
    // unescaped into an SQL literal.
    insertStatementRow({"db_lir", "001", "2010", "410100", "O'Brien's 成本", {{"fd_year", 12.5}, {"fd_month3", 3}}});
    insertStatementRow({"db_lir", "001", "2010", "420100", "不复制", {{"fd_year", 1}}});
    // The target name is accepted regardless of letter case.
    EXPECT_EQ(CopyPeriodRows(utf8("DB_PUBLIC"), utf8("db_lir"), utf8("fd_year"), utf8("2010"), utf8("001"), {utf8("41____")}, 1),
              1);
    const dataset::DataSet rows = appserver::CoAnalyseData::Create()->OpenSQL(utf8("select * from db_public"));
    // One row means that the old 999999 row was cleared and that 420100, outside the pattern, was
    // not taken.
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.asString(0, utf8("fd_code")), utf8("410100"));
    EXPECT_EQ(rows.asString(0, utf8("fd_name")), utf8("O'Brien's 成本"));
    EXPECT_EQ(rows.asFloat(0, utf8("fd_year")), 12.5);
    // The month's figure arrives although fd_year was the column asked for, so the copy carries
    // the other period columns along.
    EXPECT_EQ(rows.asFloat(0, utf8("fd_month3")), 3);
    EXPECT_FALSE(rows.isNull(0, utf8("fd_month4"))); // an empty period value is stored as 0
    EXPECT_EQ(rows.asFloat(0, utf8("fd_month4")), 0);

    // The table corp exists, but it is not an accepted target. The name check keeps a copy, which
    // clears its target, away from ordinary tables.
    EXPECT_THROW(CopyPeriodRows(utf8("corp"), utf8("db_lir"), utf8("fd_year"), utf8("2010"), utf8("001"), {utf8("41____")}, 1),
                 EUnknownName);
}

TEST_P(ItemValuesTest, RankItemChangesJoinsTheTwoPeriodsAndStopsAtThirty)
{
    // The change of item i is (100 + i) - 2i = 100 - i, so it falls from 100 for the first item to
    // 56 for the last. Forty-five items exceed the limit of thirty.
    for (int i = 0; i < 45; ++i) {
        const QString code = QString::number(410100 + i);
        appserver::CoAnalyseData::Create()->ExecSQL(utf8("insert into db_public (fd_code, fd_name, fd_year) values (?, ?, ?)"),
                     {code, QString(utf8("一、项目") + QString::number(i)), 100 + i});
        appserver::CoAnalyseData::Create()->ExecSQL(utf8("insert into db_public_two (fd_code, fd_name, fd_demi1) values (?, ?, ?)"),
                     {code, QString(utf8("项目") + QString::number(i)), i * 2});
    }
    // Has no partner in db_public_two. If it were kept with 0 for the other period, its change of
    // 1 would come first in the ranking below.
    appserver::CoAnalyseData::Create()->ExecSQL(utf8("insert into db_public (fd_code, fd_name, fd_year) values (?, ?, ?)"),
                 {utf8("999999"), utf8("unmatched"), 1});

    // The first column is read from db_public and the second from db_public_two, joined by item
    // code. With true the smallest signed change comes first, here 144 - 88 = 56.
    const Str_ItemNameAndValue desc = RankItemChanges({utf8("fd_year"), utf8("fd_demi1")}, true);
    EXPECT_EQ(desc.Count, 30);
    EXPECT_EQ(desc.Codes[0], utf8("410144"));
    // The name comes back without the "一、" that db_public stores in front of it.
    EXPECT_EQ(desc.Names[0], utf8("项目44"));
    EXPECT_EQ(desc.Values[0], 144 - 88);
    // The thirtieth entry is item 44 - 29 = 15, so the list was cut after ranking and not before.
    EXPECT_EQ(desc.Codes[29], utf8("410115"));

    const Str_ItemNameAndValue asc = RankItemChanges({utf8("fd_year"), utf8("fd_demi1")}, false);
    EXPECT_EQ(asc.Codes[0], utf8("410100"));
    EXPECT_EQ(asc.Values[0], 100);
}

TEST_P(ItemValuesTest, CashFlowItemsComeFromTheTableOfTheMode)
{
    insertStatementRow({"db_xianj", "001", "2010", "611001", "销售收到的现金", {{"fd_year", 1234.5}}});
    insertStatementRow({"db_xianj", "001", "2010", "621002", "投资收到的现金", {{"fd_year", 9999}}});
    insertStatementRow({"db_xianj", "001", "2010", "612501", "购买支付的现金", {{"fd_year", 10}}});
    // The same code in the table of the cumulative mode, with another name, so the result shows
    // which table was read.
    insertStatementRow({"db_xianjc", "001", "2010", "611001", "累计收到", {{"fd_year", 1}}});
    m_context.NumberFormat = utf8("%18.2f");

    const XianJinNameOrder order = CashFlowItemsByValue(utf8("001"), {utf8("fd_year")}, {utf8("2010")}, m_context);
    ASSERT_EQ(order.Inflows.size(), 2);
    // An entry holds the cleaned name, then the formatted amount. The format pads to 18
    // characters, but the padding is gone from the result.
    EXPECT_EQ(order.Inflows[0], (QStringList{utf8("投资收到的现金"), utf8("9999.00")}));
    EXPECT_EQ(order.Inflows[1], (QStringList{utf8("销售收到的现金"), utf8("1234.50")}));
    ASSERT_EQ(order.Outflows.size(), 1);
    EXPECT_EQ(order.Outflows[0][0], utf8("购买支付的现金"));

    m_context.CumulativeMode = true;
    const XianJinNameOrder cumulative = CashFlowItemsByValue(utf8("001"), {utf8("fd_year")}, {utf8("2010")}, m_context);
    ASSERT_EQ(cumulative.Inflows.size(), 1);
    EXPECT_EQ(cumulative.Inflows[0][0], utf8("累计收到"));
    // Only an inflow was stored in db_xianjc, so an outflow here would have come from the other
    // table.
    EXPECT_TRUE(cumulative.Outflows.isEmpty());
}

TEST_P(ItemValuesTest, ThresholdsReadZeroWhereMissingOrNoNumber)
{
    addCorp("001");
    addCorp("1");
    // Covers a plain number, text that is no number, a null and a number with a leading blank.
    // They read as 5, 0, 0 and -2.5.
    addParams(corpId("001"), "2001", {utf8("5"), utf8("abc"), QVariant(), utf8(" -2.5")});
    addParams(corpId("1"), "2001", {utf8("50"), utf8("60"), utf8("70"), utf8("80")});

    const TParamValues t = GetCorpThresholds(utf8("2001"), utf8("001"));
    // The table gives four values; the fifth slot of TParamValues stays 0.
    EXPECT_EQ(t, (TParamValues{5, 0, 0, -2.5, 0}));
    EXPECT_EQ(GetCorpParam(utf8("2001"), utf8("001")), 5);
    EXPECT_EQ(GetCorpThresholds(utf8("2001"), utf8("1")), (TParamValues{50, 60, 70, 80, 0}));
    EXPECT_EQ(GetCorpThresholds(utf8("2003"), utf8("001")), TParamValues{});
    // "0001" matches neither "001" nor "1", so the company is unknown and its thresholds are
    // zeros, not an error.
    EXPECT_EQ(GetCorpThresholds(utf8("2001"), utf8("0001")), TParamValues{});
    EXPECT_EQ(GetCorpParam(utf8("2001"), utf8("0001")), 0);

    // A parameter row with an empty company id belongs to no company.
    addParams(QString(), "2005", {utf8("9"), utf8("9"), utf8("9"), utf8("9")});
    // An unknown company has no id. That missing id must not be matched with the row whose company
    // id is empty, or the 9s would come back.
    EXPECT_EQ(GetCorpThresholds(utf8("2005"), utf8("no such corp")), TParamValues{});
}

// A report run reads a company's thresholds, a sum and a detail amount once however often it asks;
// the run's end ends that, so what changed since is read.
TEST_P(ItemValuesTest, AReportRunReadsEachValueOnceAndNotBeyondIt)
{
    addCorp("001");
    addParams(corpId("001"), "2001", {utf8("5"), utf8("6"), utf8("7"), utf8("8")});
    insertStatementRow({"db_lir", "001", "2010", "401504", "a", {{"fd_year", 1}}});
    insertStatementRow({"db_shouru", "001", "2010", "S01", "产品", {{"fd_year", 3}}});
    const QStringList pattern{utf8("40_5__")};
    appserver::Database &db = appserver::AppServer::database();
    // Makes one read of each remembered kind. PeriodHasFigures is asked about 2011, where nothing
    // is stored yet, so a negative answer is among those to be remembered.
    const auto readAll = [&] {
        return std::tuple{GetCorpThresholds(utf8("2001"), utf8("001")),
                          SumItemValues(utf8("db_lir"), utf8("2010"), utf8("001"), utf8("fd_year"), pattern, 1),
                          DetailAmountValue(utf8("db_shouru"), utf8("2010"), utf8("001"), utf8("S01"), utf8("fd_year")),
                          PeriodHasFigures(utf8("db_lir"), utf8("2011"), utf8("001"), utf8("fd_year"))};
    };
    const auto expected = std::tuple{TParamValues{5, 6, 7, 8, 0}, 1.0, 3.0, false};
    {
        // The memo works for as long as this object lives, so the inner block marks the run. Reads
        // after the closing brace go to the database again.
        const TReportReadMemo run;
        const quint64 before = db.statementsSent();
        EXPECT_EQ(readAll(), expected);
        const quint64 first = db.statementsSent() - before;
        EXPECT_EQ(first, 5u) << "the company's id, its thresholds, the sum, the amount and the count";
        EXPECT_EQ(readAll(), expected);
        // The second round sent no statement at all, so the false from PeriodHasFigures was
        // remembered as well as the amounts.
        EXPECT_EQ(db.statementsSent() - before, first);
    }
    appserver::CoAnalyseData::Create()->ExecSQL(utf8("update corpParameters set ValueOne = '9'"));
    appserver::CoAnalyseData::Create()->ExecSQL(utf8("update db_lir set fd_year = 2"));
    appserver::CoAnalyseData::Create()->ExecSQL(utf8("update db_shouru set fd_year = 4"));
    // Moves the income rows to 2011. Afterwards the sum for 2010 is 0, not the 2 just written, and
    // 2011 has figures. The detail amount lives in db_shouru, keeps its year and reads 4.
    appserver::CoAnalyseData::Create()->ExecSQL(utf8("update db_lir set fd_date = '2011'"));
    EXPECT_EQ(readAll(), (std::tuple{TParamValues{9, 6, 7, 8, 0}, 0.0, 4.0, true}));
}

TEST_P(ItemValuesTest, SubtotalParamsComeInReverseOrder)
{
    appserver::CoAnalyseData::Create()->ExecSQL(utf8("insert into db_XiaoJiPara (fd_code, fd_date, fd_Hangye, fd_ValueOne, fd_ValueTwo, fd_ValueThree, "
                    "fd_ValueFour, fd_ValueFive) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {utf8("01"), utf8("2010"), utf8("工业"), 1, 2, 3, 4, 5});
    // fd_ValueFive lands in slot 0 and fd_ValueOne in slot 4, so code that indexes the result must
    // count backwards. A trade without a row gives zeros.
    EXPECT_EQ(GetSubtotalParams(utf8("01"), utf8("2010"), utf8("工业")), (TParamValues{5, 4, 3, 2, 1}));
    EXPECT_EQ(GetSubtotalParams(utf8("01"), utf8("2010"), utf8("商业")), TParamValues{});
}

TEST_P(ItemValuesTest, AverageBalanceUsesThePeriodsWithABalanceSheet)
{
    // 2010 and 2009 year end exist; 2008 has a balance sheet without its total assets, which is one
    // still; 2007 has no figure but a 0; 2011 has none at all.
    insertStatementRow({"db_zich", "001", "2010", "100100", "资产总计", {{"fd_year", 1000}}});
    insertStatementRow({"db_zich", "001", "2010", "101001", "存货", {{"fd_year", 40}}});
    insertStatementRow({"db_zich", "001", "2009", "100100", "资产总计", {{"fd_year", 900}}});
    insertStatementRow({"db_zich", "001", "2009", "101001", "存货", {{"fd_year", 20}}});
    insertStatementRow({"db_zich", "001", "2008", "101001", "存货", {{"fd_year", 99}}});
    insertStatementRow({"db_zich", "001", "2007", "101001", "存货", {{"fd_year", 0}}});
    // Comes after the inserts, because the snapshots are taken from the rows present at this call.
    CacheGroupStatements({utf8("001")}, false);
    m_context.PeriodKindWord = utf8("年");

    // (40 + 20) / 2, the year's own balance and that of the year before.
    EXPECT_EQ(AverageBalance(utf8("001"), utf8("2010"), utf8("fd_year"), utf8("101001"), m_context), 30);
    // The call leaves the table it found the item in as the context's current table, which later
    // reads with the same context will see.
    EXPECT_EQ(m_context.CurTableName, utf8("db_zich"));
    // (20 + 99) / 2: 2008 counts although its total assets are missing, because another item has a
    // figure.
    EXPECT_EQ(AverageBalance(utf8("001"), utf8("2009"), utf8("fd_year"), utf8("101001"), m_context), 59.5);
    // 2007 holds only a 0 and so is no balance sheet. 2008 stands alone, giving 99 and not 49.5.
    EXPECT_EQ(AverageBalance(utf8("001"), utf8("2008"), utf8("fd_year"), utf8("101001"), m_context), 99);
    // 2011 has no statement, so the 2010 balance stands alone.
    EXPECT_EQ(AverageBalance(utf8("001"), utf8("2011"), utf8("fd_year"), utf8("101001"), m_context), 40);

    // Set to another table first, so that the check at the end proves AverageBalancePerPeriod
    // changes it too.
    m_context.CurTableName = utf8("db_lir");
    const auto perPeriod =
        AverageBalancePerPeriod({utf8("001"), utf8("002")}, {utf8("2010"), utf8("2009"), utf8("2011")},
                                {utf8("fd_year"), utf8("fd_year"), utf8("fd_year")}, utf8("101001"), 1, m_context);
    // Company 002 has no rows, and the figures equal those of 001 alone: it does not dilute the
    // average.
    EXPECT_EQ(perPeriod[0], 30);
    EXPECT_EQ(perPeriod[1], 59.5);
    // Differs from AverageBalance, which gave 40 for the same company and year: here a period
    // without a balance sheet yields 0.
    EXPECT_EQ(perPeriod[2], 0);
    EXPECT_EQ(m_context.CurTableName, utf8("db_zich"));
}

// A period that starts a year opens with the balances at the end of the year before, the same
// balances whichever of the year's closing columns (year end, December, fourth quarter, second
// half) the balance sheet keeps them in; a period without a balance sheet of its own does not.
TEST_P(ItemValuesTest, AYearsFirstPeriodOpensWithTheBalancesAtTheEndOfTheYearBefore)
{
    // 2011: the year end alone. 2012: some months, a quarter, a half and December, no year end.
    insertStatementRow({"db_zich", "001", "2011", "100100", "资产总计", {{"fd_year", 1000}}});
    insertStatementRow({"db_zich", "001", "2011", "101001", "存货", {{"fd_year", 40}}});
    // fd_year is left out on purpose: 2013 has to find its opening balance in December's column,
    // giving (120 + 140) / 2 = 130.
    insertStatementRow({"db_zich", "001", "2012", "100100", "资产总计",
                        {{"fd_month1", 1100}, {"fd_month3", 1200}, {"fd_quarter1", 1200}, {"fd_demi1", 1300},
                         {"fd_month12", 1500}}});
    insertStatementRow({"db_zich", "001", "2012", "101001", "存货",
                        {{"fd_month1", 60}, {"fd_month3", 80}, {"fd_quarter1", 80}, {"fd_demi1", 100},
                         {"fd_month12", 120}}});
    insertStatementRow({"db_zich", "001", "2013", "100100", "资产总计", {{"fd_year", 1600}}});
    insertStatementRow({"db_zich", "001", "2013", "101001", "存货", {{"fd_year", 140}}});
    CacheGroupStatements({utf8("001")}, false);

    // The month 3 cases differ only in the cumulative flag. Cumulative, the period runs from
    // January and opens with 40 from the end of 2011, giving 60. Otherwise it would open with
    // February, which is missing, so 80 stands alone.
    const struct {
        const char *kind, *year, *column;
        bool cumulative;
        double average;
    } cases[] = {
        {"月", "2012", "fd_month1", false, (40 + 60) / 2.0},
        {"季", "2012", "fd_quarter1", false, (40 + 80) / 2.0},
        {"年中", "2012", "fd_demi1", false, (40 + 100) / 2.0},
        {"月", "2012", "fd_month3", true, (40 + 80) / 2.0}, // January to March
        {"年", "2013", "fd_year", false, (120 + 140) / 2.0}, // 2012's balances are December's
        {"月", "2012", "fd_month3", false, 80},              // February has no balance sheet
        // 2014 has no statements: its first periods have no balance, not the year end before.
        {"月", "2014", "fd_month1", false, 0},
        {"季", "2014", "fd_quarter1", false, 0},
        {"年中", "2014", "fd_demi1", false, 0},
        {"月", "2014", "fd_month2", true, 0},
    };
    for (const auto &c : cases) {
        // Names the failing case in the output, since the cases share a single expectation.
        SCOPED_TRACE(std::string(c.kind) + c.year + c.column);
        m_context.PeriodKindWord = utf8(c.kind);
        m_context.CumulativeMode = c.cumulative;
        EXPECT_EQ(AverageBalance(utf8("001"), utf8(c.year), utf8(c.column), utf8("101001"), m_context), c.average);
    }
    m_context.CumulativeMode = false;
}

// A stand-in for the statements' finder: the gaps it is given, and the periods it was asked for.
struct GapFinder {
    QHash<QString, TStatementGap> Gaps; // by table|year|column
    QStringList Asked;
    // The returned callable captures this, so the GapFinder must outlive the guard that holds it.
    // The tests declare the finder before the guard, which makes it be destroyed later.
    TStatementGapGuard::Finder operator()()
    {
        // The company is ignored: gaps are keyed by table, year and column, and these tests store
        // rows for one company only.
        return [this](const QString &Table, const QString &, const QString &Year, const QString &Column)
                   -> std::optional<TStatementGap> {
            const QString key = Table + u'|' + Year + u'|' + Column;
            // Noted before the look-up, so questions answered with "no gap" are listed too.
            Asked << key;
            if (!Gaps.contains(key))
                return std::nullopt;
            return Gaps.value(key);
        };
    }
};

TStatementGap emptyStatement(const char *Table, const char *Year, const char *Column)
{
    // The three empty lists, with no lacking total named, are what make the gap count as an empty
    // statement.
    return {utf8(Table), utf8("001"), utf8(Year), utf8(Column), {}, {}, {}};
}

TStatementGap lackingTotal(const char *Table, const char *Year, const char *Column)
{
    // The lists hold the lacking total's name, its code and the item without a figure that caused
    // the lack. A read of code 110100 is what meets this gap.
    return {utf8(Table), utf8("001"), utf8(Year), utf8(Column), {utf8("流动资产合计")}, {utf8("110100")}, {utf8("应收账款")}};
}

// A report stops at the first read of a period it states whose statement has a gap, however it
// reads it, and again at any later read; periods it does not state, and average balances, which
// have their own rule for a period without a balance sheet, are not asked about.
TEST_P(ItemValuesTest, AThrowingGuardStopsAtEveryReadOfAStatedPeriodWithAGap)
{
    insertStatementRow({"db_zich", "001", "2012", "100100", "资产总计", {{"fd_year", 1000}, {"fd_month1", 900}, {"fd_month2", 950}}});
    insertStatementRow({"db_zich", "001", "2012", "111001", "货币资金", {{"fd_year", 100}, {"fd_month1", 90}, {"fd_month2", 95}}});
    insertStatementRow({"db_lir", "001", "2012", "401003", "营业收入", {{"fd_year", 500}, {"fd_month2", 40}}});
    CacheGroupStatements({utf8("001")}, false);
    m_context.PeriodKindWord = utf8("月");
    GapFinder finder;
    finder.Gaps.insert(utf8("db_lir|2012|fd_month1"), emptyStatement("db_lir", "2012", "fd_month1"));
    // In Throw mode the guard is given the periods the report states: January and the year end of
    // 2012. February is left out so that reads of it pass unasked.
    TStatementGapGuard guard(finder(), TStatementGapGuard::Mode::Throw,
                             {{utf8("001"), utf8("2012"), utf8("fd_month1")}, {utf8("001"), utf8("2012"), utf8("fd_year")}});
    const auto read = [&](const char *Table, const char *Code, const char *Column) {
        return GetItemValue(utf8(Table), utf8("2012"), utf8("001"), utf8(Code), utf8(Column), m_context);
    };

    // A stated period, but its balance sheet has no gap, so the value is returned as usual.
    EXPECT_EQ(read("db_zich", "111001", "fd_month1"), 90);
    EXPECT_EQ(read("db_lir", "401003", "fd_month2"), 40); // not a stated period
    // Caught by hand rather than with EXPECT_THROW, so that the gap carried by the exception can
    // be examined.
    try {
        read("db_lir", "401003", "fd_month1");
        ADD_FAILURE() << "no stop at the income statement of a month that holds nothing";
    } catch (const TStatementGap &gap) {
        EXPECT_TRUE(gap.Empty());
        EXPECT_EQ(gap.Column, utf8("fd_month1"));
    }
    // A family read, and an item the table names otherwise (a name that is no statement table).
    EXPECT_THROW(SumItemValues(utf8("db_lir"), utf8("2012"), utf8("001"), utf8("fd_month1"), {utf8("4015__")}, 1),
                 TStatementGap);
    EXPECT_THROW(read("", "401504", "fd_month1"), TStatementGap);
    // The opening balance of February is January's: read without asking.
    EXPECT_EQ(AverageBalance(utf8("001"), utf8("2012"), utf8("fd_month2"), utf8("111001"), m_context), (90 + 95) / 2.0);
    // The gap stays available from the guard after the exception has been handled.
    ASSERT_TRUE(guard.FirstGap());
    EXPECT_EQ(guard.FirstGap()->Table, utf8("db_lir"));
    // Each statement period was asked about once.
    QStringList asked = finder.Asked;
    asked.sort();
    EXPECT_EQ(asked, (QStringList{utf8("db_lir|2012|fd_month1"), utf8("db_zich|2012|fd_month1")}));
}

// A table's cell has no value where its own item is read through a gap: the statement holds
// nothing in the period, or the item is a total the statement lacks. Other items of that statement
// read as they are.
TEST_P(ItemValuesTest, ARecordingGuardKeepsTheGapsOfTheItemsRead)
{
    insertStatementRow({"db_zich", "001", "2012", "100100", "资产总计", {{"fd_year", 1000}}});
    insertStatementRow({"db_zich", "001", "2012", "111001", "货币资金", {{"fd_year", 100}}});
    insertStatementRow({"db_lir", "001", "2011", "401003", "营业收入", {{"fd_year", 400}}});
    CacheGroupStatements({utf8("001")}, false);
    GapFinder finder;
    finder.Gaps.insert(utf8("db_zich|2012|fd_year"), lackingTotal("db_zich", "2012", "fd_year"));
    finder.Gaps.insert(utf8("db_lir|2012|fd_year"), emptyStatement("db_lir", "2012", "fd_year"));
    // Record mode lets reads go on and collects what they meet; no list of stated periods is
    // given.
    TStatementGapGuard guard(finder(), TStatementGapGuard::Mode::Record);
    const auto gapOf = [&](const char *Table, const char *Year, const char *Code) {
        // ReadGuarded runs the read and returns the gap it met, or nothing. It gets its own
        // callable over the same finder, while the recording guard outside stays in force.
        return ReadGuarded([&] { GetItemValue(utf8(Table), utf8(Year), utf8("001"), utf8(Code), utf8("fd_year"), m_context); },
                           finder());
    };
    // This balance sheet lacks a total, but cash is a different item, so its read meets no gap.
    EXPECT_FALSE(gapOf("db_zich", "2012", "111001"));
    const std::optional<TStatementGap> total = gapOf("db_zich", "2012", "110100");
    ASSERT_TRUE(total);
    // The reason names the lacking total and, in brackets, the item whose missing figure caused
    // it.
    EXPECT_EQ(StatementGapReason(*total, utf8("2012"), utf8("fd_year")), utf8("流动资产合计没有数据（应收账款没有数值）"));
    const std::optional<TStatementGap> flows = gapOf("db_lir", "2012", "401003");
    ASSERT_TRUE(flows);
    EXPECT_EQ(StatementGapReason(*flows, utf8("2012"), utf8("fd_year")), utf8("本期没有报表数据"));
    // The wording depends on the period being reported. The gap in 2012 reads as "this period" in
    // a 2012 report but is named by its year in a 2013 one.
    EXPECT_EQ(StatementGapReason(*flows, utf8("2013"), utf8("fd_year")), utf8("2012年没有报表数据"));
    EXPECT_FALSE(gapOf("db_lir", "2011", "401003"));
    // Four reads met two gaps, and the outer guard counts them although they were made inside
    // ReadGuarded.
    EXPECT_EQ(guard.GapsMet(), 2);

    // A formula built on the income statement of a year that holds nothing has no value, and says why.
    const TFormulaResult margin = EvaluateIndicatorFormulaResult(utf8("401003@db_lir<basep>/100100@db_zich<basep>"),
                                                                 utf8("001"), utf8("2012"), utf8("fd_year"), utf8("年"),
                                                                 m_context);
    EXPECT_EQ(margin.Outcome, TFormulaOutcome::Refused);
    EXPECT_EQ(margin.Reason, utf8("本期没有报表数据"));
    // For 2013 the priorp operand reads 2012, whose income statement is empty. The refusal
    // therefore names that year and not the current period.
    const TFormulaResult growth = EvaluateIndicatorFormulaResult(utf8("111001@db_zich<basep>/401003@db_lir<priorp>"),
                                                                 utf8("001"), utf8("2013"), utf8("fd_year"), utf8("年"),
                                                                 m_context);
    EXPECT_EQ(growth.Outcome, TFormulaOutcome::Refused);
    EXPECT_EQ(growth.Reason, utf8("2012年没有报表数据"));
    const TFormulaResult share = EvaluateIndicatorFormulaResult(utf8("111001@db_zich<basep>/100100@db_zich<basep>"),
                                                                utf8("001"), utf8("2012"), utf8("fd_year"), utf8("年"),
                                                                m_context);
    // 100 / 1000. The balance sheet lacks a total, but the formula uses neither that total nor the
    // empty income statement, so it keeps its value.
    EXPECT_EQ(share.Outcome, TFormulaOutcome::Value);
    EXPECT_NEAR(double(share.Value), 0.1, 1e-12);
}

TEST(PeriodEntryOfTest, NamesThePeriodAsThePanelDoes)
{
    // Quarters and months are padded to two digits in the entry, though the column names are not:
    // fd_month3 becomes 03月.
    const std::pair<const char *, const char *> cases[] = {
        {"fd_year", "2012年"}, {"fd_demi2", "2012年下半年"}, {"fd_quarter4", "2012年04季度"}, {"fd_month3", "2012年03月"},
        {"fd_month12", "2012年12月"}};
    for (const auto &[column, entry] : cases)
        EXPECT_EQ(PeriodEntryOf(utf8("2012"), utf8(column)), utf8(entry)) << column;
}

// Repeats the database tests for each engine testEngines() returns, so an expectation added above
// has to hold on each of them.
INSTANTIATE_TEST_SUITE_P(Engines, ItemValuesTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
