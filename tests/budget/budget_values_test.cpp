// The budget figures of an item, the value-kind rule, the ranking of a group and the pick of the
// largest values, on the sample company's 2012 budgets.
#include "budget_fixture.h"

#include "analysis/delphi_format.h"

#include <cmath>

namespace {

using K = BudgetValueKind;

// The sample company has no month of 2011, so the last-year kinds would have nothing to read; each
// test here starts with one such month added after the base set-up.
class BudgetValuesTest : public BudgetDbTest {
protected:
    void SetUp() override
    {
        BudgetDbTest::SetUp();
        // Last year's May, as amounts and as running totals.
        SetStatementCells("db_lir", SampleCode, "2011", {{"401504", 1100}}, "fd_month5");
        // The running total differs from the month's 1100, so a reader that took the wrong one of
        // the two tables would show up as a wrong number.
        SetStatementCells("db_lirc", SampleCode, "2011", {{"401504", 4000}}, "fd_month5");
    }
};

TEST_P(BudgetValuesTest, EveryKindOfBothReadersReadsItsTableYearAndColumn)
{
    Periods("月份", "2012年05月", {"2012年04月"});
    struct Case {
        K Kind;
        double Ys, YsMX;
    };
    // 营业成本 of May 2012: amount, running total, last year's two, budget, running budget, the
    // year's budget, last year's year-end (TYsMX has no reader of the last).
    const Case cases[] = {{K::Actual, 1234.85, 1234.85},           {K::Cumulative, 5351.01, 5351.01},
                          {K::LastYear, 1100, 1100},               {K::LastYearCumulative, 4000, 4000},
                          {K::Budget, 1250.00, 1250.00},           {K::CumulativeBudget, 5416.67, 5416.67},
                          {K::AnnualBudget, 16500, 16500},         {K::LastYearAnnual, 14400, 0}};
    for (const Case &c : cases) {
        // TYs is given no table and works it out from the item code, while TYsMX below is told its
        // table. The upper-case DB_LIR there shows that the reader accepts the name in another
        // case than the db_lir used further down.
        TYs ys(QStringLiteral("2012"), SampleCode, QStringLiteral("401504"), QStringLiteral("fd_month5"), false);
        TYsMX mx(QStringLiteral("2012"), SampleCode, QStringLiteral("401504"), QStringLiteral("fd_month5"),
                 QStringLiteral("DB_LIR"), false);
        EXPECT_NEAR(double(ys.Value(c.Kind)), c.Ys, 1e-6) << int(c.Kind);
        EXPECT_NEAR(double(mx.Value(c.Kind)), c.YsMX, 1e-6) << int(c.Kind);
    }
    // The flag turns the actual and budget reads to the running tables, of this year and the last.
    TYs ys(QStringLiteral("2012"), SampleCode, QStringLiteral("401504"), QStringLiteral("fd_month5"), true);
    EXPECT_NEAR(double(ys.GetActual()), 5351.01, 1e-6);
    EXPECT_NEAR(double(ys.GetBudget()), 5416.67, 1e-6);
    // With the flag set, last year's actual is the running 4000 and no longer the month's 1100, so
    // it equals the explicit cumulative read on the next line.
    EXPECT_NEAR(double(ys.GetLastYearActual()), 4000, 1e-6);
    EXPECT_NEAR(double(ys.GetLastYearCumulative()), 4000, 1e-6);
    TYsMX mx(QStringLiteral("2012"), SampleCode, QStringLiteral("401504"), QStringLiteral("fd_month5"),
             QStringLiteral("db_lir"), true);
    EXPECT_NEAR(double(mx.GetActual()), 5351.01, 1e-6);
    EXPECT_NEAR(double(mx.GetBudget()), 5416.67, 1e-6);
    EXPECT_NEAR(double(mx.GetLastYearActual()), 4000, 1e-6);
}

TEST_P(BudgetValuesTest, FormulasBalanceSheetItemsAndTablesOutsideTheFamilies)
{
    Periods("年终", "2012年", {"2011年"});
    TYs ys(QStringLiteral("2012"), SampleCode, QStringLiteral("401003-401504"), QStringLiteral("fd_year"), false);
    // A code with a minus sign is a formula: each item is read on its own and the results are
    // subtracted, 6700 for the actual and 5500 for the budget.
    EXPECT_NEAR(double(ys.GetActual()), 23000 - 16300, 1e-6);
    EXPECT_NEAR(double(ys.GetBudget()), 22000 - 16500, 1e-6);
    EXPECT_EQ(ys.GetCumulative(), 0); // no row carries the formula as its code

    TYs assets(QStringLiteral("2012"), SampleCode, QStringLiteral("100100"), QStringLiteral("fd_year"), false);
    EXPECT_EQ(assets.StatementKind(), 1);
    EXPECT_NEAR(double(assets.GetActual()), 16200, 1e-6);
    EXPECT_NEAR(double(assets.GetPriorYearValue()), 14915, 1e-6);
    EXPECT_NEAR(double(assets.GetBudgetValue()), 16000, 1e-6);
    // A balance sheet item has a budget for the period, yet its annual budget and running total
    // read 0 through TYs, even though the item has a stored actual.
    EXPECT_EQ(assets.GetAnnualBudget(), 0);
    EXPECT_EQ(assets.GetCumulative(), 0);

    // Codes of no statement read nothing; a code that is no number fails.
    EXPECT_EQ(TYs(QStringLiteral("2012"), SampleCode, QStringLiteral("500100"), QStringLiteral("fd_year"), false).GetActual(), 0);
    // Constructing the reader is enough to throw, so a malformed code fails before any figure is
    // asked for.
    EXPECT_THROW(TYs(QStringLiteral("2012"), SampleCode, QStringLiteral("x1"), QStringLiteral("fd_year"), false),
                 EConvertError);

    // The running flag is on, but a balance sheet has no running tables: the plain actual and
    // budget are still what is read.
    TYsMX balance(QStringLiteral("2012"), SampleCode, QStringLiteral("100100"), QStringLiteral("fd_year"),
                  QStringLiteral("db_zich"), true);
    EXPECT_NEAR(double(balance.GetActual()), 16200, 1e-6);
    EXPECT_NEAR(double(balance.GetBudget()), 16000, 1e-6);
    TYsMX cash(QStringLiteral("2012"), SampleCode, QStringLiteral("611000"), QStringLiteral("fd_year"),
               QStringLiteral("db_xianj"), true);
    // For this table the running budget has no table name, so with the flag on the budget reads 0
    // instead of failing.
    EXPECT_TRUE(cash.CumulativeBudgetTable.isEmpty());
    EXPECT_EQ(cash.GetBudget(), 0);
    TYsMX other(QStringLiteral("2012"), SampleCode, QStringLiteral("100100"), QStringLiteral("fd_year"),
                QStringLiteral("db_BaoGaoSheZhi"), false);
    // A table outside the known families leaves the names empty, and an empty name yields 0
    // without an error.
    EXPECT_TRUE(other.ActualTable.isEmpty() && other.BudgetTable.isEmpty());
    EXPECT_EQ(other.GetActual(), 0);
}

TEST(BudgetValueKindRule, TablesByKind)
{
    struct Case {
        const char *Table;
        K Kind;
        const char *Expected;
    };
    // The suffixes c, y and yc mark running totals, budgets and running budgets, and are appended
    // to the name with its spelling kept. The balance sheet takes no c, so its running budget
    // falls back to y. For the db_xianj name the spelling decides: lower case comes back
    // unchanged, Db_XianJ gets yc.
    const Case cases[] = {{"Db_lir", K::Cumulative, "Db_lirc"},     {"Db_lir", K::AnnualBudget, "Db_liry"},
                          {"Db_lir", K::CumulativeBudget, "Db_liryc"}, {"Db_lir", K::LastYear, "Db_lir"},
                          {"db_zich", K::Cumulative, "db_zich"},    {"DB_ZICH", K::LastYearCumulative, "DB_ZICH"},
                          {"db_zich", K::CumulativeBudget, "db_zichy"}, {"Db_Zich", K::CumulativeBudget, "Db_Zichy"},
                          {"db_xianj", K::CumulativeBudget, "db_xianj"}, {"Db_XianJ", K::CumulativeBudget, "Db_XianJyc"},
                          {"db_guanlify", K::Budget, "db_guanlifyy"}, {"Db_shouru", K::LastYearAnnual, "Db_shouru"}};
    for (const Case &c : cases)
        EXPECT_EQ(TableForValueKind(QString::fromLatin1(c.Table), c.Kind), QLatin1String(c.Expected)) << c.Table;
    for (int k = 0; k <= 7; ++k)
        EXPECT_EQ(TableForValueKind(QStringLiteral("db_BaoGaoSheZhi"), K(k)), QStringLiteral("db_BaoGaoSheZhi"));
}

// Codes 111000 to 111030 hold i for 2012 and 100 + i for 2011. The difference is -100 for all of
// them, so the expected order can come only from the values themselves.
TEST_P(BudgetValuesTest, RankingFillsThirtyOneSlotsAndCountsThirty)
{
    const QString company = QStringLiteral("T31");
    for (int i = 0; i <= 30; ++i) {
        // The number is padded to two digits to keep the code six characters long. The byte array
        // is a named variable because the calls below take a bare pointer into it.
        const QByteArray code = QStringLiteral("1110%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        SetStatementCells("db_zich", company, "2012", {{code.constData(), double(i)}});
        SetStatementCells("db_zich", company, "2011", {{code.constData(), 100.0 + i}});
    }
    // These three names cover the trimming of a label: an ordinal before the mark 、 and a group
    // title before the full-width colon are dropped, but a colon with nothing before it stays.
    Name("db_zich", company, "111030", QStringLiteral("一、货币资金"));
    Name("db_zich", company, "111029", QStringLiteral("流动资产：短期投资"));
    Name("db_zich", company, "111028", QStringLiteral("：存货"));
    // The underscores are single-character wildcards, so 11_0__ matches 111000 as well as 111030.
    const TGetChildItem items = GetChangedItems(QStringLiteral("db_zich"), company, {"2012", "2011"},
                                                {"fd_year", "fd_year"}, {QStringLiteral("11_0__")}, true);
    // The count stops at 30 although slot 30 is filled too, as the last check on the codes shows.
    // A loop bounded by the count therefore leaves out the smallest item, 111000.
    EXPECT_EQ(items.Count, 30);
    // Largest opening balance first: 111030 (130) ... 111000 (100) in slot 30.
    EXPECT_EQ(items.Codes[0], "111030");
    EXPECT_EQ(items.Names[0], "货币资金");
    EXPECT_EQ(items.Names[1], "短期投资");
    EXPECT_EQ(items.Names[2], "：存货");
    EXPECT_EQ(items.FirstValues[0], 30);
    EXPECT_EQ(items.SecondValues[0], 130);
    // The difference is the first period minus the second: 30 - 130.
    EXPECT_EQ(items.Differences[0], -100);
    EXPECT_EQ(items.Codes[30], "111000");

    const TGetChildItem none = GetChangedItems(QStringLiteral("db_zich"), company, {"2012", "2011"},
                                               {"fd_year", "fd_year"}, {QStringLiteral("99____")}, true);
    EXPECT_EQ(none.Count, 0);
    // Unused slots hold fixed markers (empty name, code "0", EmptySlot), so code that reads beyond
    // the count can recognise them.
    for (int i = 0; i < TGetChildItem::Slots; ++i) {
        EXPECT_TRUE(none.Names[size_t(i)].isEmpty());
        EXPECT_EQ(none.Codes[size_t(i)], "0");
        EXPECT_EQ(none.FirstValues[size_t(i)], EmptySlot);
    }
    // An empty list of patterns is rejected as a caller's mistake, unlike a pattern that matches
    // nothing, which gives an empty result.
    EXPECT_THROW(GetChangedItems(QStringLiteral("db_zich"), company, {"2012", "2011"}, {"fd_year", "fd_year"}, {}, true),
                 std::invalid_argument);
}

TEST(BudgetPickLargest, LargestFirstLowerIndexOnATie)
{
    EXPECT_EQ(PickLargest({5, 9, 9, 1}, 2, false), (std::vector<int>{1, 2}));
    // The result holds indexes, not values. Asking for ten of four returns the four: both nines in
    // index order, then 5 at index 0 and 1 at index 3.
    EXPECT_EQ(PickLargest({5, 9, 9, 1}, 10, false), (std::vector<int>{1, 2, 0, 3}));
    // The last argument ranks by magnitude: -8 comes before 3 when it is true and after it when
    // false.
    EXPECT_EQ(PickLargest({-8, 3}, 2, true), (std::vector<int>{0, 1}));
    EXPECT_EQ(PickLargest({-8, 3}, 2, false), (std::vector<int>{1, 0}));
    EXPECT_TRUE(PickLargest({}, 3, false).empty());
}

// The parameterised tests run once for each engine; the two plain suites, the table rule and the
// pick of the largest, need no database and run once.
INSTANTIATE_TEST_SUITE_P(Engines, BudgetValuesTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
