/*
 * Checks period arithmetic and item name cleaning on plain values, then runs the statement readers
 * against a real database. The first group works on its arguments and a TAnalysisContext alone.
 * The second is repeated for each engine in testEngines(): a fresh database is started, the test
 * inserts its own rows, and the reader is called without a connection argument. The snapshot cache
 * outlives a single test, so the fixture empties it on both sides of each run. Several readers
 * also take their mode, number format and period word from the context, and the balance reader
 * writes a table name back into it.
 */
#include "shell/delphi_format.h"
#include "shell/item_values.h"
#include "shell/statement_snapshot.h"
#include "statement_rows.h"
#include "test_database.h"

#include <gtest/gtest.h>

using appserver::Engine;

namespace {

// The literals hold Chinese text, so they are decoded as UTF-8. With the parentheses this is a
// function call; u8"..." without them would be the language's own literal prefix.
QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

// ---- periods ------------------------------------------------------------------------------

struct PriorCase {
    const char *kind;
    bool cumulative;
    const char *year;
    // The column carries the period's number within its year: fd_quarter3 is the third quarter of
    // the year beside it.
    const char *column;
    const char *priorYear; // both empty: no previous period
    const char *priorColumn;
};

class PriorPeriodTest : public ::testing::TestWithParam<PriorCase> {};

// Each row gets a new context in which only the cumulative flag is set, so the result rests on the
// kind, year, column and that flag.
TEST_P(PriorPeriodTest, GivesThePreviousPeriod)
{
    const PriorCase &c = GetParam();
    TAnalysisContext context;
    context.CumulativeMode = c.cumulative;
    const Str_DateAndField p = PriorPeriod(u8(c.kind), u8(c.year), u8(c.column), context);
    EXPECT_EQ(p.Date, u8(c.priorYear));
    EXPECT_EQ(p.Field, u8(c.priorColumn));
}

// Within a year the number drops by one; from the first period it wraps to the last one of the
// year before, so fd_month1 of 2010 gives fd_month12 of 2009. The step from fd_month10 to
// fd_month9 shows that the suffix is taken as a number. In cumulative mode fd_month5 goes straight
// to the previous December, not to fd_month4. A column that does not fit the kind (年中 with
// fd_year) or an unknown kind (周) gives two empty strings.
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

// A bad kind or column yields an empty period, but a bad year throws. That holds for an empty year
// as well, which is not taken as "no period".
TEST(PriorPeriodErrors, AYearThatIsNoNumberIsAConversionError)
{
    TAnalysisContext context;
    EXPECT_THROW(PriorPeriod(u8("年"), u8("20x0"), u8("fd_year"), context), EConvertError);
    EXPECT_THROW(PriorPeriod(u8("季"), u8(""), u8("fd_quarter1"), context), EConvertError);
}

// Entry 0 of the context is the later period and entry 1 the earlier. The distance is years apart
// times periods per year, plus the difference of the positions: from 2009 fd_month12 to 2011
// fd_month2 it is 2 * 12 + 2 - 12 = 14.
TEST(PeriodsBetweenTest, CountsSubPeriodsAcrossYears)
{
    const std::tuple<const char *, const char *, const char *, const char *, int> cases[] = {
        {"2010", "fd_year", "2008", "fd_year", 2},     {"2010", "fd_quarter1", "2009", "fd_quarter3", 2},
        {"2010", "fd_month3", "2010", "fd_month1", 2}, {"2011", "fd_month2", "2009", "fd_month12", 14},
        {"2010", "fd_demi1", "2009", "fd_demi2", 1},
    };
    for (const auto &[y0, c0, y1, c1, expected] : cases) {
        // A new context per case keeps the years and columns of the previous case from leaking in.
        TAnalysisContext context;
        context.PeriodYears[0] = u8(y0);
        context.PeriodColumns[0] = u8(c0);
        context.PeriodYears[1] = u8(y1);
        context.PeriodColumns[1] = u8(c1);
        EXPECT_EQ(PeriodsBetween(context), expected) << y0 << c0 << " " << y1 << c1;
    }
}

// On success the position holds how many such periods a year has and which one this is, counted
// from 1. The whole name must match: a number beyond the year, a leading zero or an extra letter
// is refused.
TEST(PeriodColumnPositionTest, KnownColumnsOnly)
{
    TPeriodPosition pos{7, 7};
    EXPECT_TRUE(PeriodColumnPosition(pos, u8("fd_month12")));
    EXPECT_EQ(pos.PerYear, 12);
    EXPECT_EQ(pos.Index, 12);
    EXPECT_TRUE(PeriodColumnPosition(pos, u8("fd_demi2")));
    EXPECT_EQ(pos.PerYear, 2);
    EXPECT_EQ(pos.Index, 2);
    for (const char *bad : {"fd_month13", "fd_month01", "fd_quarter5", "fd_years", ""}) {
        // 7 fits no kind of period, so finding it again shows that a refused name left PerYear as
        // it was.
        pos = {7, 7};
        EXPECT_FALSE(PeriodColumnPosition(pos, u8(bad))) << bad;
        EXPECT_EQ(pos.PerYear, 7);
    }
}

// Blanks at the ends go first, then the text up to a separator is dropped, and this repeats:
// 其中：一、利息 becomes 一、利息 and then 利息. The wide colon, the plain colon and 、 all separate. A
// separator in first place stays, because there is no prefix before it to remove.
TEST(CleanListItemNameTest, TakesTheTextAfterEachSeparatorNotStandingFirst)
{
    EXPECT_EQ(CleanListItemName(u8("  其中：财务费用 ")), u8("财务费用"));
    EXPECT_EQ(CleanListItemName(u8("一、营业收入")), u8("营业收入"));
    EXPECT_EQ(CleanListItemName(u8("加:投资收益")), u8("投资收益"));
    EXPECT_EQ(CleanListItemName(u8("：营业外收入")), u8("：营业外收入"));
    EXPECT_EQ(CleanListItemName(u8("其中：一、利息")), u8("利息"));
}

// ---- database readers ---------------------------------------------------------------------

class ItemValuesTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        // Statements cached by an earlier test came from another database and must not answer for
        // this one.
        snapshotCache().Invalidate();
    }
    void TearDown() override
    {
        // Emptied before the database goes, so nothing read from it is left for the next test.
        snapshotCache().Invalidate();
        m_db.reset();
    }
    void addCorp(const char *code)
    {
        Tdm::ExecSQL(u8("insert into corp (CorpCode, CorpName) values (?, ?)"),
                     {u8(code), QString(u8("公司") + u8(code))});
    }
    // Parameters are stored under the row id, not the company code, so tests look the id up after
    // addCorp.
    QString corpId(const char *code)
    {
        return Tdm::OpenSQL(u8("select id from corp where corpcode = ?"), {u8(code)}).asString(0, 0);
    }
    // The statement has six placeholders, two of which are the company and the parameter code, so
    // exactly four values must be given. They are passed as variants to allow text that is no
    // number and null.
    void addParams(const QString &corpId, const char *paramCode, std::initializer_list<QVariant> values)
    {
        QVariantList params{corpId, u8(paramCode)};
        params << QVariantList(values);
        Tdm::ExecSQL(u8("insert into corpParameters (CorpID, ParamCode, ValueOne, ValueTwo, ValueThree, ValueFour) "
                        "values (?, ?, ?, ?, ?, ?)"),
                     params);
    }

    std::unique_ptr<TestDatabase> m_db;
    // The test framework builds a new fixture for each test, so changes to the context last only
    // until the test ends.
    TAnalysisContext m_context;
};

// The last argument says how many of the patterns count. With 2, the codes 401504, 411502 and
// 411599 match and give 1 + 10 + 100 = 111; with 1, only 40_5__ applies and gives 1. An underscore
// stands for exactly one character, so the seven-digit 4115021 stays out. Company codes are
// compared as text: "001" and "1" are two companies.
TEST_P(ItemValuesTest, SumsMatchTheFamilyPatterns)
{
    insertStatementRow({"db_lir", "001", "2010", "401504", "a", {{"fd_year", 1}}});
    insertStatementRow({"db_lir", "001", "2010", "411502", "b", {{"fd_year", 10}}});
    insertStatementRow({"db_lir", "001", "2010", "411599", "c", {{"fd_year", 100}}, "A"});
    insertStatementRow({"db_lir", "001", "2010", "4115021", "too long", {{"fd_year", 1000}}});
    insertStatementRow({"db_lir", "001", "2009", "401504", "other year", {{"fd_year", 5000}}});
    insertStatementRow({"db_lir", "1", "2010", "401504", "other company", {{"fd_year", 7000}}});
    const QStringList both{u8("40_5__"), u8("41_5__")};
    EXPECT_EQ(SumItemValues(u8("db_lir"), u8("2010"), u8("001"), u8("fd_year"), both, 2), 111);
    EXPECT_EQ(SumItemValues(u8("db_lir"), u8("2010"), u8("001"), u8("fd_year"), both, 1), 1);
    // A count of 0 still uses the first pattern and gives the same sum as 1.
    EXPECT_EQ(SumItemValues(u8("db_lir"), u8("2010"), u8("001"), u8("fd_year"), both, 0), 1);
    // A period column without a value and a year without rows both sum to 0, not to an error.
    EXPECT_EQ(SumItemValues(u8("db_lir"), u8("2010"), u8("001"), u8("fd_month1"), both, 2), 0);
    EXPECT_EQ(SumItemValues(u8("db_lir"), u8("2011"), u8("001"), u8("fd_year"), both, 2), 0);
    EXPECT_EQ(SumItemValues(u8("db_lir"), u8("2010"), u8("1"), u8("fd_year"), both, 2), 7000);

    // Table and column names cannot be bound as parameters, so they are checked against known
    // names, and anything else throws.
    EXPECT_THROW(SumItemValues(u8("db_lir where 1=1 --"), u8("2010"), u8("001"), u8("fd_year"), both, 2), EUnknownName);
    EXPECT_THROW(SumItemValues(u8("db_lir"), u8("2010"), u8("001"), u8("fd_year) from corp --"), both, 2),
                 EUnknownName);
}

// Four slots are filled. With three matching rows the last one is repeated in slot 3, and slot 4
// stays empty. Names come back cleaned, so 二、管理费用 is returned as 管理费用.
TEST_P(ItemValuesTest, TopItemsAreLargestFirstWithTheLastRepeated)
{
    insertStatementRow({"db_lir", "001", "2010", "412001", "其中：销售费用", {{"fd_year", 30}}});
    insertStatementRow({"db_lir", "001", "2010", "412002", "二、管理费用", {{"fd_year", 50}}});
    insertStatementRow({"db_lir", "001", "2010", "412003", "财务费用", {}});
    insertStatementRow({"db_lir", "001", "2010", "422003", "不在族内", {{"fd_year", 90}}});

    const Str_ItemName names = TopItemNames(u8("db_lir"), u8("2010"), u8("001"), u8("fd_year"), {u8("412___")}, 1);
    EXPECT_EQ(names.Names[0], u8("管理费用"));
    EXPECT_EQ(names.Names[1], u8("销售费用"));
    EXPECT_EQ(names.Names[2], u8("财务费用")); // an empty value ranks last
    EXPECT_EQ(names.Names[3], u8("财务费用"));
    EXPECT_TRUE(names.Names[4].isEmpty());

    const Str_ItemNameAndValue top =
        TopItemsWithValues(u8("db_lir"), u8("2010"), u8("001"), u8("fd_year"), {u8("412___")}, 1);
    EXPECT_EQ(top.Names[0], u8("管理费用"));
    EXPECT_EQ(top.Values[0], 50);
    EXPECT_EQ(top.Values[1], 30);
    EXPECT_EQ(top.Values[2], 0);
    // Count stays 0 although rows were found, so a caller cannot take the number of items from it.
    EXPECT_EQ(top.Count, 0);

    const Str_ItemName none = TopItemNames(u8("db_lir"), u8("2010"), u8("002"), u8("fd_year"), {u8("412___")}, 1);
    EXPECT_TRUE(none.Names[0].isEmpty());
    const Str_ItemNameAndValue one =
        TopItemsWithValues(u8("db_lir"), u8("2010"), u8("001"), u8("fd_year"), {u8("422___")}, 1);
    // A single row is repeated as well: slot 2 holds the same item and value as slot 0.
    EXPECT_EQ(one.Names[2], u8("不在族内"));
    EXPECT_EQ(one.Values[2], 90);
}

// The result is the number of rows copied. At 0 the target keeps its old content, here the row
// 999999; otherwise the old rows are removed first.
TEST_P(ItemValuesTest, CopyPeriodRowsReplacesTheScratchRowsOnlyWhenThereAreSome)
{
    Tdm::ExecSQL(u8("insert into db_public (fd_code, fd_name, fd_year) values (?, ?, ?)"),
                 {u8("999999"), u8("old"), 1});
    EXPECT_EQ(CopyPeriodRows(u8("db_public"), u8("db_lir"), u8("fd_year"), u8("2010"), u8("001"), {u8("41____")}, 1),
              0);
    EXPECT_EQ(Tdm::OpenSQL(u8("select fd_code from db_public")).asString(0, 0), u8("999999"));

    // The apostrophe in the name must arrive unchanged, and fd_month3 must be copied although the
    // call names fd_year.
    insertStatementRow({"db_lir", "001", "2010", "410100", "O'Brien's 成本", {{"fd_year", 12.5}, {"fd_month3", 3}}});
    insertStatementRow({"db_lir", "001", "2010", "420100", "不复制", {{"fd_year", 1}}});
    // The target table is accepted in any letter case.
    EXPECT_EQ(CopyPeriodRows(u8("DB_PUBLIC"), u8("db_lir"), u8("fd_year"), u8("2010"), u8("001"), {u8("41____")}, 1),
              1);
    const dataset::DataSet rows = Tdm::OpenSQL(u8("select * from db_public"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.asString(0, u8("fd_code")), u8("410100"));
    EXPECT_EQ(rows.asString(0, u8("fd_name")), u8("O'Brien's 成本"));
    EXPECT_EQ(rows.asFloat(0, u8("fd_year")), 12.5);
    EXPECT_EQ(rows.asFloat(0, u8("fd_month3")), 3);
    EXPECT_FALSE(rows.isNull(0, u8("fd_month4"))); // an empty period value is stored as 0
    EXPECT_EQ(rows.asFloat(0, u8("fd_month4")), 0);

    // corp is a real table but not a permitted target, so the call throws before company rows
    // could be replaced.
    EXPECT_THROW(CopyPeriodRows(u8("corp"), u8("db_lir"), u8("fd_year"), u8("2010"), u8("001"), {u8("41____")}, 1),
                 EUnknownName);
}

// The change is db_public.fd_year minus db_public_two.fd_demi1 for the same code, here 100 + i - 2
// * i = 100 - i. With 45 pairs there are more than the 30 that are returned.
TEST_P(ItemValuesTest, RankItemChangesJoinsTheTwoPeriodsAndStopsAtThirty)
{
    for (int i = 0; i < 45; ++i) {
        const QString code = QString::number(410100 + i);
        Tdm::ExecSQL(u8("insert into db_public (fd_code, fd_name, fd_year) values (?, ?, ?)"),
                     {code, QString(u8("一、项目") + QString::number(i)), 100 + i});
        Tdm::ExecSQL(u8("insert into db_public_two (fd_code, fd_name, fd_demi1) values (?, ?, ?)"),
                     {code, QString(u8("项目") + QString::number(i)), i * 2});
    }
    // This code has no partner in db_public_two, so it must not appear in either list.
    Tdm::ExecSQL(u8("insert into db_public (fd_code, fd_name, fd_year) values (?, ?, ?)"),
                 {u8("999999"), u8("unmatched"), 1});

    // With true the list starts at i = 44, whose change is 144 - 88 = 56, and its thirtieth entry
    // is i = 15, code 410115.
    const Str_ItemNameAndValue desc = RankItemChanges({u8("fd_year"), u8("fd_demi1")}, true);
    EXPECT_EQ(desc.Count, 30);
    EXPECT_EQ(desc.Codes[0], u8("410144"));
    EXPECT_EQ(desc.Names[0], u8("项目44"));
    EXPECT_EQ(desc.Values[0], 144 - 88);
    EXPECT_EQ(desc.Codes[29], u8("410115"));

    // With false it starts at the other end, at i = 0 with the change 100 - 0.
    const Str_ItemNameAndValue asc = RankItemChanges({u8("fd_year"), u8("fd_demi1")}, false);
    EXPECT_EQ(asc.Codes[0], u8("410100"));
    EXPECT_EQ(asc.Values[0], 100);
}

// Rows are split by code into inflows (611001, 621002) and outflows (612501), and the inflows come
// largest value first.
TEST_P(ItemValuesTest, CashFlowItemsComeFromTheTableOfTheMode)
{
    insertStatementRow({"db_xianj", "001", "2010", "611001", "销售收到的现金", {{"fd_year", 1234.5}}});
    insertStatementRow({"db_xianj", "001", "2010", "621002", "投资收到的现金", {{"fd_year", 9999}}});
    insertStatementRow({"db_xianj", "001", "2010", "612501", "购买支付的现金", {{"fd_year", 10}}});
    insertStatementRow({"db_xianjc", "001", "2010", "611001", "累计收到", {{"fd_year", 1}}});
    m_context.NumberFormat = u8("%18.2f");

    const XianJinNameOrder order = CashFlowItemsByValue(u8("001"), {u8("fd_year")}, {u8("2010")}, m_context);
    ASSERT_EQ(order.Inflows.size(), 2);
    // The format pads to 18 characters, yet the expected text has no blanks, so the padding is
    // trimmed off.
    EXPECT_EQ(order.Inflows[0], (QStringList{u8("投资收到的现金"), u8("9999.00")}));
    EXPECT_EQ(order.Inflows[1], (QStringList{u8("销售收到的现金"), u8("1234.50")}));
    ASSERT_EQ(order.Outflows.size(), 1);
    EXPECT_EQ(order.Outflows[0][0], u8("购买支付的现金"));

    // Cumulative mode reads db_xianjc instead of db_xianj. The two are not merged: the single row
    // there is the whole result.
    m_context.CumulativeMode = true;
    const XianJinNameOrder cumulative = CashFlowItemsByValue(u8("001"), {u8("fd_year")}, {u8("2010")}, m_context);
    ASSERT_EQ(cumulative.Inflows.size(), 1);
    EXPECT_EQ(cumulative.Inflows[0][0], u8("累计收到"));
    EXPECT_TRUE(cumulative.Outflows.isEmpty());
}

// Text that is no number and null both read as 0, while blanks around a number are ignored, so "
// -2.5" gives -2.5. The fifth value stays 0 because the table has four value columns. A missing
// parameter or company gives all zeros, and "0001" does not find "001".
TEST_P(ItemValuesTest, ThresholdsReadZeroWhereMissingOrNoNumber)
{
    addCorp("001");
    addCorp("1");
    addParams(corpId("001"), "2001", {u8("5"), u8("abc"), QVariant(), u8(" -2.5")});
    addParams(corpId("1"), "2001", {u8("50"), u8("60"), u8("70"), u8("80")});

    const TParamValues t = GetCorpThresholds(u8("2001"), u8("001"));
    EXPECT_EQ(t, (TParamValues{5, 0, 0, -2.5, 0}));
    EXPECT_EQ(GetCorpParam(u8("2001"), u8("001")), 5);
    EXPECT_EQ(GetCorpThresholds(u8("2001"), u8("1")), (TParamValues{50, 60, 70, 80, 0}));
    EXPECT_EQ(GetCorpThresholds(u8("2003"), u8("001")), TParamValues{});
    EXPECT_EQ(GetCorpThresholds(u8("2001"), u8("0001")), TParamValues{});
    EXPECT_EQ(GetCorpParam(u8("2001"), u8("0001")), 0);

    // A parameter row with an empty company id belongs to no company.
    addParams(QString(), "2005", {u8("9"), u8("9"), u8("9"), u8("9")});
    EXPECT_EQ(GetCorpThresholds(u8("2005"), u8("no such corp")), TParamValues{});
}

// The first stored value ends up in the last place: columns 1 to 5 are read as {5, 4, 3, 2, 1}. An
// industry without a row gives zeros.
TEST_P(ItemValuesTest, SubtotalParamsComeInReverseOrder)
{
    Tdm::ExecSQL(u8("insert into db_XiaoJiPara (fd_code, fd_date, fd_Hangye, fd_ValueOne, fd_ValueTwo, fd_ValueThree, "
                    "fd_ValueFour, fd_ValueFive) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {u8("01"), u8("2010"), u8("工业"), 1, 2, 3, 4, 5});
    EXPECT_EQ(GetSubtotalParams(u8("01"), u8("2010"), u8("工业")), (TParamValues{5, 4, 3, 2, 1}));
    EXPECT_EQ(GetSubtotalParams(u8("01"), u8("2010"), u8("商业")), TParamValues{});
}

TEST_P(ItemValuesTest, AverageBalanceUsesThePeriodsWithABalanceSheet)
{
    // 2010 and 2009 year end exist; 2008 has no balance sheet (total assets 0); 2011 has none at all.
    insertStatementRow({"db_zich", "001", "2010", "100100", "资产总计", {{"fd_year", 1000}}});
    insertStatementRow({"db_zich", "001", "2010", "101001", "存货", {{"fd_year", 40}}});
    insertStatementRow({"db_zich", "001", "2009", "100100", "资产总计", {{"fd_year", 900}}});
    insertStatementRow({"db_zich", "001", "2009", "101001", "存货", {{"fd_year", 20}}});
    insertStatementRow({"db_zich", "001", "2008", "101001", "存货", {{"fd_year", 99}}});
    // Called after the inserts, so that the cached statements can contain the rows above.
    CacheGroupStatements({u8("001")}, false);
    m_context.PeriodKindWord = u8("年");

    // The mean of this period and the one before: (40 + 20) / 2 = 30. A period without total
    // assets is left out of the divisor too, so 2009 gives 20 and not (20 + 99) / 2.
    EXPECT_EQ(AverageBalance(u8("001"), u8("2010"), u8("fd_year"), u8("101001"), m_context), 30);
    EXPECT_EQ(m_context.CurTableName, u8("db_zich"));
    EXPECT_EQ(AverageBalance(u8("001"), u8("2009"), u8("fd_year"), u8("101001"), m_context), 20);
    // 2011 has no balance sheet, so the 40 of 2010 stands alone.
    EXPECT_EQ(AverageBalance(u8("001"), u8("2011"), u8("fd_year"), u8("101001"), m_context), 40);

    // Set to another table first, to show that the call below also leaves db_zich in the context.
    m_context.CurTableName = u8("db_lir");
    const auto perPeriod =
        AverageBalancePerPeriod({u8("001"), u8("002")}, {u8("2010"), u8("2009"), u8("2011")},
                                {u8("fd_year"), u8("fd_year"), u8("fd_year")}, u8("101001"), 1, m_context);
    EXPECT_EQ(perPeriod[0], 30);
    EXPECT_EQ(perPeriod[1], 20);
    // Here 2011 gives 0, unlike the 40 that AverageBalance returns for the same period.
    EXPECT_EQ(perPeriod[2], 0);
    EXPECT_EQ(m_context.CurTableName, u8("db_zich"));
}

// Runs every database test above once per engine, with the engine in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ItemValuesTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
