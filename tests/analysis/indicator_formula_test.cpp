/*
 * Runs the indicator formula language against known results, from single string steps up to whole
 * formulas read from a database. The split, item token and selector tests work on text alone. The
 * FormulaTest cases insert statement rows into a fresh database for each test and evaluate
 * formulas over them, once for each engine in the test list. Item tokens read the tables
 * themselves, while P tokens and the reduced language read a snapshot that must be cached after
 * the rows are inserted. A TFormulaItemsReadAhead changes how GetTokenValue gets its figures
 * simply by being in scope, so those tests compare both the values and the number of statements
 * sent.
 */
#include "analysis/delphi_format.h"
#include "appserver/app_server.h"
#include "appserver/database.h"
#include "analysis/indicator_formula.h"
#include "analysis/statement_snapshot.h"
#include "statement_rows.h"
#include "test_database.h"

#include <gtest/gtest.h>

using appserver::Engine;

namespace {

// Formulas, period words and item names go through here because the Chinese literals must be
// decoded as UTF-8.
QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

// The flag decides whether "^" separates tokens: with true "a^2" gives three tokens, with false it
// stays one.
TEST(SplitFormulaTest, OperatorsAreTokensOfTheirOwn)
{
    // "@", "<" and ">" do not separate, so an item token with its table and selector comes out
    // whole.
    EXPECT_EQ(SplitFormula(u8("(100100@db_zich<basep>+0100)/N"), true),
              (QStringList{"(", "100100@db_zich<basep>", "+", "0100", ")", "/", "N"}));
    EXPECT_EQ(SplitFormula(u8("a^2"), true), (QStringList{"a", "^", "2"}));
    EXPECT_EQ(SplitFormula(u8("a^2"), false), (QStringList{"a^2"}));
    // Operators that touch leave no empty token between them, and a minus after "*" is not joined
    // to its number: "*-1" gives "*", "-" and "1".
    EXPECT_EQ(SplitFormula(u8("abs(401003)*-1"), false), (QStringList{"abs", "(", "401003", ")", "*", "-", "1"}));
    EXPECT_TRUE(SplitFormula(QString(), true).isEmpty());
}

// The selector is handed on unsplit, comma included; taking it apart into a year and a column is
// the work of SelectorPeriod.
TEST(ItemTokenTest, CodeTableAndSelector)
{
    const TItemToken t = ParseItemToken(u8("401003@db_lir<2009,fd_month3>"));
    EXPECT_EQ(t.Code, u8("401003"));
    EXPECT_EQ(t.Table, u8("db_lir"));
    EXPECT_EQ(t.Selector, u8("2009,fd_month3"));
    // Without an "@" the text before "<" becomes the table and the code stays empty, even when
    // that text looks like an item code.
    const TItemToken bare = ParseItemToken(u8("401003<basep>"));
    EXPECT_TRUE(bare.Code.isEmpty());
    EXPECT_EQ(bare.Table, u8("401003"));
    EXPECT_EQ(bare.Selector, u8("basep"));
}

// The first three fields are the input, namely the selector and the year and column being
// evaluated; the last two are the period that must be read.
struct SelectorCase {
    const char *selector;
    const char *year;
    const char *column;
    const char *readYear;
    const char *readColumn;
};

class SelectorPeriodTest : public ::testing::TestWithParam<SelectorCase> {};

TEST_P(SelectorPeriodTest, ReadsThePeriodTheSelectorNames)
{
    const SelectorCase &c = GetParam();
    const Str_DateAndField p = SelectorPeriod(u8(c.selector), u8(c.year), u8(c.column));
    EXPECT_EQ(p.Date, u8(c.readYear));
    EXPECT_EQ(p.Field, u8(c.readColumn));
}

// A number steps back that many periods of the column's own length, borrowing from the year where
// needed. "13" from month 2 of 2010 is thirteen months back: one month reaches month 1 of 2010,
// twelve more reach month 1 of 2009. "priorp" goes back a year and keeps the column, whatever its
// length. A selector with a comma names year and column outright and ignores the period passed in.
INSTANTIATE_TEST_SUITE_P(Selectors, SelectorPeriodTest,
                         ::testing::Values(SelectorCase{"basep", "2010", "fd_month4", "2010", "fd_month4"},
                                           SelectorCase{"priorp", "2010", "fd_month4", "2009", "fd_month4"},
                                           SelectorCase{"1", "2010", "fd_quarter1", "2009", "fd_quarter4"},
                                           SelectorCase{"2", "2010", "fd_quarter4", "2010", "fd_quarter2"},
                                           SelectorCase{"13", "2010", "fd_month2", "2009", "fd_month1"},
                                           SelectorCase{"12", "2010", "fd_month2", "2009", "fd_month2"},
                                           SelectorCase{"3", "2010", "fd_month3", "2009", "fd_month12"},
                                           SelectorCase{"1", "2010", "fd_demi1", "2009", "fd_demi2"},
                                           SelectorCase{"1", "2010", "fd_demi2", "2010", "fd_demi1"},
                                           SelectorCase{"3", "2010", "fd_year", "2007", "fd_year"},
                                           SelectorCase{"2008,fd_quarter3", "2010", "fd_year", "2008", "fd_quarter3"},
                                           // Any int a formula holds steps back without overflow.
                                           SelectorCase{"-2147483648", "2009", "fd_year", "2147485657", "fd_year"}));

TEST(SelectorPeriodErrors, NoNumberIsAConversionError)
{
    // "prior" is not the keyword "priorp", so it is taken as a step count and fails to convert.
    EXPECT_THROW(SelectorPeriod(u8("prior"), u8("2010"), u8("fd_year")), EConvertError);
    // The keyword is right here, but the year must be a number before one can be taken from it.
    EXPECT_THROW(SelectorPeriod(u8("priorp"), u8("year"), u8("fd_year")), EConvertError);
}

// Fixture for the tests that need rows. Each test gets its own database and context, so rows
// inserted by one test cannot change the sums or counts of another.
class FormulaTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        // The snapshot cache is reached through a free function and is not owned by the fixture,
        // so figures cached by an earlier test would otherwise still be there for the same company
        // and year.
        snapshotCache().Invalidate();
        m_context.PeriodKindWord = u8("年");
    }
    void TearDown() override
    {
        // Dropped before the database goes, so that no snapshot outlives the rows it was taken
        // from.
        snapshotCache().Invalidate();
        m_db.reset();
    }
    // Evaluates for company 001 and year 2010. A formula without a value comes back as 0, so a
    // test that must tell "no value" from a true zero uses tryEval instead.
    long double eval(const char *formula, const char *column = "fd_year", const char *kind = "年")
    {
        return EvaluateIndicatorFormula(u8(formula), u8("001"), u8("2010"), u8("db_lir"), u8(column), u8(kind),
                                        m_context);
    }
    // An empty optional means the formula has no value. Unlike eval, it passes no default table,
    // and the period is fixed to the full year.
    std::optional<long double> tryEval(const char *formula)
    {
        return TryEvaluateIndicatorFormula(u8(formula), u8("001"), u8("2010"), QString(), u8("fd_year"), u8("年"),
                                           m_context);
    }

    // Held by pointer so that TearDown can end the database at a chosen moment, after the cache
    // has been cleared.
    std::unique_ptr<TestDatabase> m_db;
    TAnalysisContext m_context;
};

TEST_P(FormulaTest, ConstantsAndLetters)
{
    // A number with a leading 0 is a constant: "0100" is 100 and "00.5" is 0.5. N is 360, and M is
    // how many periods of the given kind a year holds: 4 for 季, 2 for 年中, 12 for 月. So "00.5+M" by
    // quarter is 0.5 + 4 = 4.5, and "N/M" by month is 360 / 12 = 30.
    const std::tuple<const char *, const char *, long double> cases[] = {
        {"0100*N", "年", 36000},  {"00.5+M", "季", 4.5}, {"N/M", "月", 30}, {"M", "年中", 2},
        {"(02+03)^02", "年", 25}, {"7", "年", 7},        {"M", "周", 0}, // an unknown kind is pasted as it is and fails
    };
    for (const auto &[formula, kind, expected] : cases)
        EXPECT_EQ(eval(formula, "fd_year", kind), expected) << formula << " " << kind;
}

TEST_P(FormulaTest, ItemTokensReadTheStatementTablesDirectly)
{
    insertStatementRow({"db_lir", "001", "2010", "401003", "营业收入", {{"fd_year", 200}, {"fd_quarter1", 30}}});
    insertStatementRow({"db_lir", "001", "2009", "401003", "营业收入", {{"fd_year", 160}, {"fd_quarter4", 40}}});
    insertStatementRow({"db_zich", "001", "2010", "100100", "资产总计", {{"fd_year", 1000}}, "A"});
    // Company codes are compared as text. If "1" and "001" were matched as numbers, this row's 5
    // could turn up in the results for 001.
    insertStatementRow({"db_lir", "1", "2010", "401003", "别的公司", {{"fd_year", 5}}});

    EXPECT_EQ(eval("401003@db_lir<basep>"), 200);
    // (200 - 160) / 160 * 100 = 25, with 2010 read through "basep" and 2009 through "priorp".
    EXPECT_EQ(eval("(401003@db_lir<basep>-401003@db_lir<priorp>)/401003@db_lir<priorp>*0100"), 25);
    // One quarter back from the first quarter of 2010 is the fourth of 2009, hence 40 and not the
    // 30 of the current quarter.
    EXPECT_EQ(eval("401003@db_lir<1>", "fd_quarter1"), 40);
    EXPECT_EQ(eval("401003@db_lir<2010,fd_quarter1>"), 30);
    EXPECT_EQ(eval("100100@DB_ZICH<basep>/401003@db_lir<basep>"), 5); // auxiliary rows count too
    EXPECT_EQ(eval("401003@db_lir<3>"), 0);                           // no row
    // A bare number is an item token: it reads nothing.
    EXPECT_EQ(eval("50+0100"), 100);
}

// Read ahead for several companies, an item's values are those each company's own statement reads:
// its first row by id (an auxiliary row may repeat the key), none for a null or a missing row; a
// company outside the read-ahead reads alone. One statement reads the lot.
TEST_P(FormulaTest, ItemsReadAheadForSeveralCompaniesAreThoseReadAlone)
{
    insertStatementRow({"db_lir", "001", "2010", "401003", "营业收入", {{"fd_year", 200}}});
    insertStatementRow({"db_lir", "002", "2010", "401003", "营业收入", {{"fd_year", 7}}, "A"});
    insertStatementRow({"db_lir", "002", "2010", "401003", "营业收入", {{"fd_year", 9}}});
    insertStatementRow({"db_lir", "003", "2010", "401003", "营业收入", {}});
    insertStatementRow({"db_lir", "005", "2010", "401003", "营业收入", {{"fd_year", 50}}});
    const QStringList companies{"001", "002", "003", "004", "005"};
    // 002 gives 7 because its auxiliary row was inserted first, 003 has a row without a figure,
    // and 004 has no row; both of those count as 0.
    const QList<long double> expected{200, 7, 0, 0, 50};
    const QString token = u8("401003@db_lir<basep>");
    for (int i = 0; i < companies.size(); ++i)
        EXPECT_EQ(GetTokenValue({}, u8("2010"), companies[i], token, u8("fd_year")), expected[i]) << i;

    appserver::Database &db = appserver::AppServer::database();
    // Covers the first four companies only and is never passed to GetTokenValue, which finds it
    // while it is in scope. Company 005 is left out on purpose.
    TFormulaItemsReadAhead ahead(companies.mid(0, 4));
    const quint64 before = db.statementsSent();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GetTokenValue({}, u8("2010"), companies[i], token, u8("fd_year")), expected[i]) << i;
    // The first call read the item for all four companies, and the other three calls were answered
    // from that result, the missing row of 004 included.
    EXPECT_EQ(db.statementsSent() - before, 1u);
    EXPECT_EQ(GetTokenValue({}, u8("2010"), companies[4], token, u8("fd_year")), 50);
    EXPECT_EQ(GetTokenValue({}, u8("2009"), companies[0], token, u8("fd_year")), 0);
    // One more statement for the company outside the read-ahead and one for a year not yet read: 1
    // + 1 + 1 = 3.
    EXPECT_EQ(db.statementsSent() - before, 3u);
}

// The items of a grid's formulas read before its cells, in one statement, are those each token reads
// alone: one code in two years and in two tables, a row without a figure in one company only, an
// auxiliary row first by id, a company without rows, the item an empty 450000 falls back to. A token
// of no statement table is left for its cell to refuse. With a grid's few companies and with many
// (whose codes go to the server as one list).
TEST_P(FormulaTest, ItemsOfAGridsFormulasReadAtOnceAreThoseReadAlone)
{
    insertStatementRow({"db_lir", "001", "2010", "401003", "营业收入", {{"fd_year", 200}, {"fd_quarter1", 30}}});
    insertStatementRow({"db_lir", "001", "2009", "401003", "营业收入", {{"fd_year", 160}, {"fd_quarter4", 40}}});
    insertStatementRow({"db_lir", "002", "2010", "401003", "营业收入", {{"fd_year", 7}}, "A"});
    insertStatementRow({"db_lir", "002", "2010", "401003", "营业收入", {{"fd_year", 9}}});
    insertStatementRow({"db_lir", "003", "2010", "401003", "营业收入", {}});
    insertStatementRow({"db_lir", "003", "2009", "401003", "营业收入", {{"fd_year", 80}, {"fd_quarter4", 20}}});
    insertStatementRow({"db_zich", "001", "2010", "401003", "同码", {{"fd_year", 1}, {"fd_quarter1", 2}}});
    insertStatementRow({"db_zich", "002", "2010", "100100", "资产总计", {{"fd_year", 1000}, {"fd_quarter1", 900}}});
    insertStatementRow({"db_zich", "003", "2009", "100100", "资产总计", {{"fd_year", 500}}});
    insertStatementRow({"db_lir", "002", "2010", "414593", "财务费用", {{"fd_year", 3}}});
    const QStringList formulas{u8("(401003@db_lir<basep>-401003@db_lir<priorp>)/100100@db_zich<basep>"),
                               u8("401003@db_zich<basep>+401003@db_lir<1>"), u8("450000@db_lir<basep>*02"),
                               u8("401003@db_nosuch<basep>+100100@db_zich<basep>P")};
    // 414593 is listed although no formula names it: reading 450000 ahead must bring its fallback
    // along, or looking it up would cost another statement.
    const QStringList tokens{u8("401003@db_lir<basep>"),  u8("401003@db_lir<priorp>"), u8("100100@db_zich<basep>"),
                             u8("401003@db_zich<basep>"), u8("401003@db_lir<1>"),      u8("450000@db_lir<basep>"),
                             u8("414593@db_lir<basep>")};
    // The second period makes the selectors part ways: from the first quarter of 2010, "priorp"
    // reads 2009 fd_quarter1 while "<1>" reads 2009 fd_quarter4.
    const QList<std::pair<QString, QString>> periods{{u8("2010"), u8("fd_year")}, {u8("2010"), u8("fd_quarter1")}};
    QStringList few{"001", "002", "003", "004"};
    QStringList many = few;
    for (int i = 0; i < 60; ++i)
        many << QStringLiteral("Z%1").arg(i);
    // The order is company, then period, then token, so each company takes 2 * 7 = 14 values. The
    // slices below rely on it: 14 is where 002 starts, 28 where 003 starts, and 35 is 003's second
    // period.
    const auto values = [&](const QStringList &Companies) {
        QList<double> out; // a QList of long double compares the padding of its values too
        for (const QString &company : Companies)
            for (const auto &[year, column] : periods)
                for (const QString &token : tokens)
                    out << double(GetTokenValue({}, year, company, token, column));
        return out;
    };
    // Must be taken before any read-ahead exists, as it is the reference made of single reads. It
    // covers the long list; the short list is its beginning, so a prefix of these values serves
    // for both.
    const QList<double> alone = values(many);
    // 002's first row by id, 003's row without a figure, 001's 2009 and its other table.
    EXPECT_EQ(alone.mid(0, 7), (QList<double>{200, 160, 0, 1, 160, 0, 0}));
    // 450000 reads 0 here although 414593 holds 3: GetTokenValue returns the bare item, and the
    // fallback is applied only when a formula is evaluated.
    EXPECT_EQ(alone.mid(14, 7), (QList<double>{7, 0, 1000, 0, 0, 0, 3}));
    EXPECT_EQ(alone.mid(28, 7), (QList<double>{0, 80, 0, 0, 80, 0, 0}));
    // "priorp" lands on 2009 fd_quarter1, which has no figure, while "<1>" lands on 2009
    // fd_quarter4 and finds 20.
    EXPECT_EQ(alone.mid(35, 7), (QList<double>{0, 0, 0, 0, 20, 0, 0}));

    appserver::Database &db = appserver::AppServer::database();
    for (const QStringList &companies : {few, many}) {
        TFormulaItemsReadAhead ahead(companies);
        const quint64 before = db.statementsSent();
        ahead.ReadItemsOf(formulas, periods);
        EXPECT_EQ(db.statementsSent() - before, 1u) << companies.size();
        EXPECT_EQ(values(companies), alone.mid(0, companies.size() * periods.size() * tokens.size()))
            << companies.size();
        // The count has not moved since ReadItemsOf, so absent rows and null figures are
        // remembered too and not asked for again.
        EXPECT_EQ(db.statementsSent() - before, 1u) << companies.size();
        // The unknown table did not make ReadItemsOf fail for the whole grid; the error surfaces
        // only when that very token is read.
        EXPECT_THROW(GetTokenValue({}, u8("2010"), u8("001"), u8("401003@db_nosuch<basep>"), u8("fd_year")),
                     EUnknownName);
    }
}

// Read ahead in the columns a grid's periods read, an item asked for later in another column is
// read in it then, never taken as 0; and the values read before stay as they were.
TEST_P(FormulaTest, AColumnNotReadAheadIsReadWhenAsked)
{
    insertStatementRow({"db_lir", "001", "2010", "401003", "营业收入", {{"fd_year", 200}, {"fd_quarter1", 30}}});
    insertStatementRow({"db_lir", "002", "2010", "401003", "营业收入", {{"fd_year", 9}, {"fd_month3", 4}}});
    const QString token = u8("401003@db_lir<basep>");
    appserver::Database &db = appserver::AppServer::database();
    // Both a short and a long company list are run, since the two send their companies to the
    // server in different ways.
    for (const int count : {2, 60}) {
        QStringList companies{"001", "002"};
        for (int i = 2; i < count; ++i)
            companies << QStringLiteral("Z%1").arg(i);
        TFormulaItemsReadAhead ahead(companies);
        const quint64 before = db.statementsSent();
        ahead.ReadItemsOf({token}, {{u8("2010"), u8("fd_year")}});
        // This column was not read ahead, so it costs a second statement, which fetches it for
        // both companies: the 0 for 002 on the next line needs none of its own.
        EXPECT_EQ(GetTokenValue({}, u8("2010"), u8("001"), token, u8("fd_quarter1")), 30) << count;
        EXPECT_EQ(GetTokenValue({}, u8("2010"), u8("002"), token, u8("fd_quarter1")), 0) << count;
        EXPECT_EQ(GetTokenValue({}, u8("2010"), u8("002"), token, u8("fd_month3")), 4) << count;
        EXPECT_EQ(GetTokenValue({}, u8("2010"), u8("001"), token, u8("fd_year")), 200) << count;
        EXPECT_EQ(GetTokenValue({}, u8("2010"), u8("002"), token, u8("fd_year")), 9) << count;
        // One statement each for fd_year, fd_quarter1 and fd_month3; going back to fd_year at the
        // end adds nothing.
        EXPECT_EQ(db.statementsSent() - before, 3u) << count;
    }
}

// What read-aheads keep for the next of the same companies is not read again; one for other
// companies reads anew, for those that joined as for those that stayed.
TEST_P(FormulaTest, ItemsKeptAcrossReadAheadsServeTheSameCompaniesOnly)
{
    insertStatementRow({"db_lir", "001", "2010", "401003", "营业收入", {{"fd_year", 200}}});
    insertStatementRow({"db_lir", "001", "2011", "401003", "营业收入", {{"fd_year", 210}}});
    insertStatementRow({"db_lir", "002", "2010", "401003", "营业收入", {{"fd_year", 9}}});
    insertStatementRow({"db_lir", "003", "2010", "401003", "营业收入", {{"fd_year", 70}}});
    const QString token = u8("401003@db_lir<basep>");
    const auto value = [&](const char *Year, const char *Company) {
        return double(GetTokenValue({}, u8(Year), u8(Company), token, u8("fd_year")));
    };
    appserver::Database &db = appserver::AppServer::database();
    // Shared ownership lets the values outlive the read-ahead that filled them; each block below
    // ends one read-ahead before the next begins.
    const auto kept = std::make_shared<TFormulaItemsRead>();
    {
        TFormulaItemsReadAhead ahead({"001", "002"}, kept);
        ahead.ReadItemsOf({token}, {{u8("2010"), u8("fd_year")}});
    }
    {
        TFormulaItemsReadAhead ahead({"001", "002"}, kept);
        const quint64 before = db.statementsSent();
        ahead.ReadItemsOf({token}, {{u8("2010"), u8("fd_year")}});
        EXPECT_EQ(value("2010", "001"), 200);
        EXPECT_EQ(value("2010", "002"), 9);
        EXPECT_EQ(db.statementsSent() - before, 0u);
        // A year not yet kept is read once for both companies, so 002 gets its 0 for 2011 from the
        // same statement.
        EXPECT_EQ(value("2011", "001"), 210);
        EXPECT_EQ(value("2011", "002"), 0);
        EXPECT_EQ(db.statementsSent() - before, 1u);
    }
    // First a longer list, then a shorter one. Even the single company 002, whose value is already
    // held, is read again, because kept values count only for exactly the same companies.
    for (const QStringList &companies : {QStringList{"001", "002", "003"}, QStringList{"002"}}) {
        TFormulaItemsReadAhead ahead(companies, kept);
        const quint64 before = db.statementsSent();
        ahead.ReadItemsOf({token}, {{u8("2010"), u8("fd_year")}});
        EXPECT_EQ(db.statementsSent() - before, 1u) << companies.size();
        EXPECT_EQ(value("2010", "002"), 9);
        if (companies.size() == 3) {
            EXPECT_EQ(value("2010", "003"), 70);
        }
    }
}

// Of many companies, more items than one statement takes are read in as few as take them, each
// item's rows its own, in its own statement table.
TEST_P(FormulaTest, ManyItemsOfManyCompaniesAreReadInAFewStatements)
{
    QStringList companies;
    for (int i = 0; i < 60; ++i)
        companies << QStringLiteral("Z%1").arg(i);
    const QStringList tables{u8("db_lir"), u8("db_zich"), u8("db_xianj")};
    const auto token = [&](int Code) { return QStringLiteral("%1@%2<basep>").arg(Code).arg(tables[Code % 3]); };
    QStringList formulas;
    for (int f = 0; f < 3; ++f) {
        QStringList tokens;
        // The code number settles everything: the remainder by 3 picks the table and the remainder
        // by 60 the company. Code 500000 goes to db_xianj and Z20, as does 500060, so the 120
        // codes give each company two items.
        for (int code = 500000 + f * 40; code < 500040 + f * 40; ++code) {
            // The figure is the code itself, so a row credited to the wrong item shows up as a
            // wrong number.
            insertStatementRow({tables[code % 3], companies[code % 60], "2010", QString::number(code), "项",
                                {{"fd_year", double(code)}}});
            tokens << token(code);
        }
        formulas << tokens.join(u'+');
    }
    appserver::Database &db = appserver::AppServer::database();
    TFormulaItemsReadAhead ahead(companies);
    const quint64 before = db.statementsSent();
    ahead.ReadItemsOf(formulas, {{u8("2010"), u8("fd_year")}});
    // The 120 items are more than one statement takes and fit in two, although they are spread
    // over three tables and three formulas.
    EXPECT_EQ(db.statementsSent() - before, 2u);
    for (int code = 500000; code < 500120; ++code) {
        EXPECT_EQ(GetTokenValue({}, u8("2010"), companies[code % 60], token(code), u8("fd_year")), code);
        // The neighbouring company has no row for this code and must read 0, which proves that
        // rows are not handed to the wrong company.
        EXPECT_EQ(GetTokenValue({}, u8("2010"), companies[(code + 1) % 60], token(code), u8("fd_year")), 0);
    }
    EXPECT_EQ(db.statementsSent() - before, 2u);
}

// Values under one (amounts are kept in 万元) or beyond 1E15 reach the evaluator in plain decimal
// notation, in every position an operand can take.
TEST_P(FormulaTest, SmallAndLargeOperandsKeepTheirValue)
{
    // The figures are chosen so that general notation would write an exponent, such as 9E-5 for
    // 0.00009. They stand first, last, in brackets, under a power and as negative values after a
    // minus: 1 - (-0.00005) = 1.00005.
    const struct {
        double x, y; // 111001 and 111002
        const char *formula;
        long double expected;
    } cases[] = {
        {0.00009, 1, "X/Y+1", 1.00009L},
        {0.00003, 3, "X/Y+1", 1.00001L},
        {2, 0.00004, "X/Y+1", 50001},
        {1, 0.00004, "X+Y", 1.00004L},
        {0.000001, 0.000003, "Y-X", 0.000002L},
        {-0.00005, 1, "Y-X", 1.00005L},
        {-0.00005, 2, "X*Y", -0.0001L},
        {0.01, 0, "X^02", 0.0001L},
        {0.000002, 0.5, "(Y+X)^02", 0.250002000004L},
        {0.000004, 4, "01-X*Y", 0.999984L},
    };
    // Each case gets a company of its own, so the same two item codes can be inserted again
    // without meeting earlier rows.
    int n = 0;
    for (const auto &c : cases) {
        const QString company = QStringLiteral("E%1").arg(++n);
        insertStatementRow({"db_zich", company, "2010", "111001", "货币资金", {{"fd_year", c.x}}});
        insertStatementRow({"db_zich", company, "2010", "111002", "短期投资净额", {{"fd_year", c.y}}});
        QString formula = u8(c.formula);
        // The replacement for X contains neither letter, so replacing Y afterwards cannot damage
        // it.
        formula.replace(u'X', u8("111001@db_zich<basep>")).replace(u'Y', u8("111002@db_zich<basep>"));
        const std::optional<long double> v =
            TryEvaluateIndicatorFormula(formula, company, u8("2010"), {}, u8("fd_year"), u8("年"), m_context);
        ASSERT_TRUE(v.has_value()) << c.formula << " " << c.x << " " << c.y;
        // The tolerance is relative, because the evaluator cuts intermediate results to 15
        // significant digits and the expected values run from 0.000002 to 50001.
        EXPECT_NEAR(double(*v), double(c.expected), std::fabs(double(c.expected)) * 1e-14)
            << c.formula << " " << c.x << " " << c.y;
    }
    // Beyond 1E15 (a sum of many large items): general notation would write "1.8E15".
    for (int i = 0; i < 20; ++i)
        insertStatementRow({"db_lir", "E0", "2010", QStringLiteral("4015%1").arg(i, 2, 10, QLatin1Char('0')), "成本",
                            {{"fd_year", 9e13}}});
    // A adds up the twenty rows 401500 to 401519: 20 * 9e13 = 1.8e15, and half of that is 9e14.
    for (const auto &[formula, expected] : {std::pair{"A+1", 1.8e15}, std::pair{"1+A/02", 9e14 + 1},
                                            std::pair{"00.5*A", 9e14}}) {
        const std::optional<long double> v =
            TryEvaluateIndicatorFormula(u8(formula), u8("E0"), u8("2010"), {}, u8("fd_year"), u8("年"), m_context);
        ASSERT_TRUE(v.has_value()) << formula;
        EXPECT_NEAR(double(*v), expected, expected * 1e-14) << formula;
    }
}

TEST_P(FormulaTest, Item450000FallsBackTo414593WhenZero)
{
    insertStatementRow({"db_lir", "001", "2010", "414593", "营业利润", {{"fd_year", 77}}});
    // No row for 450000 exists yet, and a missing row counts as zero just as a stored zero would.
    EXPECT_EQ(eval("450000@db_lir<basep>"), 77);
    EXPECT_EQ(eval("450000@db_lir<basep>*02"), 154);

    // Once the item has a figure of its own, the fallback is no longer used. The new row is seen
    // at once, because without a read-ahead in scope the table is read anew.
    insertStatementRow({"db_lir", "001", "2010", "450000", "利润总额", {{"fd_year", 10}}});
    EXPECT_EQ(eval("450000@db_lir<basep>"), 10);
}

TEST_P(FormulaTest, SumsAandB)
{
    insertStatementRow({"db_lir", "001", "2010", "401504", "a", {{"fd_year", 1}}});
    insertStatementRow({"db_lir", "001", "2010", "411502", "b", {{"fd_year", 10}}});
    insertStatementRow({"db_lir", "001", "2010", "", "empty code", {{"fd_year", 1000}}});
    // A takes in both codes, 1 + 10 = 11. In "A+B" the B adds 411502 again, giving 21, so what B
    // sums depends on whether an A came before it.
    EXPECT_EQ(eval("A"), 11);
    EXPECT_EQ(eval("A+B"), 21);
    // Without an A before it, B's second pattern is empty and matches the empty code.
    EXPECT_EQ(eval("B"), 1010);
}

TEST_P(FormulaTest, ZeroDivisorsHaveNoValue)
{
    insertStatementRow({"db_lir", "001", "2010", "401003", "营业收入", {{"fd_year", 200}}});
    // 402000 has no row, so the divisor reads as 0.
    EXPECT_FALSE(tryEval("401003@db_lir<basep>/402000@db_lir<basep>").has_value());
    EXPECT_EQ(eval("401003@db_lir<basep>/402000@db_lir<basep>"), 0);
    EXPECT_FALSE(tryEval("0100/(401003@db_lir<basep>-0200)").has_value()); // zero only the evaluator sees
    // Constants start with 0 as well, and such a divisor must not be mistaken for zero: 200 / 0.5
    // = 400 and 200 / 10 = 20.
    EXPECT_EQ(*tryEval("401003@db_lir<basep>/00.5"), 400);
    EXPECT_EQ(*tryEval("401003@db_lir<basep>/010"), 20);
}

TEST_P(FormulaTest, MalformedFormulasGiveZero)
{
    EXPECT_FALSE(tryEval("0100+").has_value());
    // abs belongs to the reduced language of FormulaValue; in this one it makes the formula fail.
    EXPECT_FALSE(tryEval("abs(01)").has_value());
    EXPECT_FALSE(tryEval("").has_value());
    // 51 constants and 50 plus signs make 101 tokens. Each part is well formed, yet a formula of
    // this length is refused and has no value.
    QString many = u8("01");
    for (int i = 0; i < 50; ++i)
        many += u8("+01");
    EXPECT_FALSE(TryEvaluateIndicatorFormula(many, u8("001"), u8("2010"), {}, u8("fd_year"), u8("年"), m_context));
}

TEST_P(FormulaTest, TableNamesComeOnlyFromTheSchema)
{
    // Unlike a malformed formula, which gives 0, an unknown name raises an error that leaves eval.
    // The whole text between "@" and "<" must be a known table, so one followed by more words is
    // refused, and the column in a selector is held to the same rule.
    EXPECT_THROW(eval("401003@corp<basep>"), EUnknownName);
    EXPECT_THROW(eval("401003@db_lir where 1=1<basep>"), EUnknownName);
    EXPECT_THROW(eval("401003@db_lir<2009,fd_year from corp>"), EUnknownName);
    // "x" is neither a keyword nor a number of periods, so this is a conversion error and not an
    // unknown name.
    EXPECT_THROW(eval("401003@db_lir<x>"), EConvertError);
    // An empty table reads nothing.
    EXPECT_EQ(eval("401003@<basep>+01"), 1);
}

TEST_P(FormulaTest, PTokensAreAverageBalancesFromTheSnapshot)
{
    insertStatementRow({"db_zich", "001", "2010", "100100", "资产总计", {{"fd_year", 1000}}});
    insertStatementRow({"db_zich", "001", "2010", "101001", "存货", {{"fd_year", 40}}});
    insertStatementRow({"db_zich", "001", "2009", "100100", "资产总计", {{"fd_year", 900}}});
    insertStatementRow({"db_zich", "001", "2009", "101001", "存货", {{"fd_year", 20}}});
    // Must come after the inserts and before the evaluation: P tokens see only what the snapshot
    // holds.
    CacheGroupStatements({u8("001")}, false);
    // The average of this year's and last year's balance is (40 + 20) / 2 = 30, and 360 / 30 = 12.
    EXPECT_EQ(eval("N/101001P"), 12);
}

TEST_P(FormulaTest, GetItemValueHandsFormulaCodesOver)
{
    insertStatementRow({"db_lir", "001", "2010", "4010&3", "营业收入", {{"fd_month6", 60}}});
    // The snapshot is taken while the figure is still 60; the update below changes only the table,
    // so the two sources can be told apart.
    CacheGroupStatements({u8("001")}, false);
    m_context.PeriodKindWord = u8("月");
    // The formula reads the table, not the snapshot, and M follows the context's period kind.
    appserver::CoAnalyseData::Create()->ExecSQL(u8("update db_lir set fd_month6 = ?"), {120});
    // 120 / 12 = 10; had the snapshot been used, the result would be 60 / 12 = 5. The 12 comes
    // from setting the context to 月, since no period word is passed here.
    EXPECT_EQ(
        GetItemValue(u8("db_lir&x"), u8("2010"), u8("001"), u8("4010&3@db_lir<basep>/M"), u8("fd_month6"), m_context),
        10);
}

// Codes carry no table in this language: the first item code reads from the first table in the
// list, the second from the second, and so on.
TEST_P(FormulaTest, ReducedLanguageReadsTheSnapshotPerTableList)
{
    insertStatementRow({"db_lir", "001", "2010", "401003", "营业收入", {{"fd_year", -200}}});
    insertStatementRow({"db_zich", "001", "2010", "100100", "资产总计", {{"fd_year", 3}}});
    insertStatementRow({"db_liry", "001", "2010", "401003", "营业收入预算", {{"fd_year", 250}}});
    CacheGroupStatements({u8("001")}, false);
    // Budget figures such as those in db_liry are cached by a call of their own.
    CacheGroupBudgets({u8("001")}, false);
    const auto fv = [&](const char *formula, const QStringList &tables) {
        return FormulaValue(u8(formula), u8("001"), u8("2010"), u8("fd_year"), tables, m_context);
    };
    // The result is rounded to six decimals: 200 / 3 becomes 66.666667.
    EXPECT_EQ(fv("abs(401003)/100100", {u8("db_lir"), u8("db_zich")}), 66.666667L);
    // The same code twice, but from two tables: 250 - (-200) = 450. Swapping the list would turn
    // the sign.
    EXPECT_EQ(fv("401003-401003", {u8("db_liry"), u8("db_lir")}), 450);
    EXPECT_EQ(fv("401003/100100", {u8("db_lir"), u8("db_zich")}), -66.666667L);
    EXPECT_EQ(fv("abs(401003)*02", {u8("db_lir")}), 400);
    // Constants and N use up no table, so an empty list is enough.
    EXPECT_EQ(fv("N/0360", {}), 1);
    EXPECT_EQ(fv("401003*M", {u8("db_lir")}), 0);                    // no M in this language
    EXPECT_EQ(fv("401003/999999", {u8("db_lir"), u8("db_lir")}), 0); // division by zero: N/A
    EXPECT_FALSE(TryFormulaValue(u8("401003/999999"), u8("001"), u8("2010"), u8("fd_year"),
                                 {u8("db_lir"), u8("db_lir")}, m_context)
                     .has_value());
    // Two item codes with a single table: a list that is too short is an error of the caller and
    // raises, where a bad formula gives 0.
    EXPECT_THROW(fv("401003+100100", {u8("db_lir")}), std::invalid_argument);
}

// Runs each FormulaTest once per engine, with the engine in the test's name, so a failure shows
// which one it belongs to.
INSTANTIATE_TEST_SUITE_P(Engines, FormulaTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
