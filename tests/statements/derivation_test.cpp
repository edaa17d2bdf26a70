#include "statements/cumulative_derivation.h"
#include "statements/periods.h"

#include "statements_fixture.h"

#include <gtest/gtest.h>

using namespace statements;

namespace {


QStringList Months()
{
    return periodColumns().mid(0, 12);
}

QVariantList Cumulative(std::initializer_list<double> values)
{
    QVariantList out;
    for (double v : values)
        out << v;
    while (out.size() < 12)
        out << out.last();
    return out;
}

std::optional<Amount> Wan(const char *text)
{
    return parseAmount(QString::fromLatin1(text), MoneyUnit::WanYuan).value;
}

} // namespace

TEST(Derivation, PeriodValuesFromYearToDateMonths)
{
    std::array<std::optional<Amount>, 12> s;
    const char *cumulative[] = {"10", "25", "25", "30.3", "31", "36", "40", "41", "45", "50", "52.01", "60"};
    for (int m = 0; m < 12; ++m)
        s[m] = Wan(cumulative[m]);
    const PeriodValues v = derivePeriodValues(s);
    const char *months[] = {"10", "15", "0", "5.3", "0.7", "5", "4", "1", "4", "5", "2.01", "7.99"};
    Amount total;
    for (int m = 0; m < 12; ++m) {
        EXPECT_EQ(v[m], Wan(months[m])) << m;
        total += *v[m];
    }
    EXPECT_EQ(total, *s[11]); // the months add up to the year
    EXPECT_EQ(v[12], Wan("25"));   // quarter 1
    EXPECT_EQ(v[13], Wan("11"));   // 36 − 25
    EXPECT_EQ(v[14], Wan("9"));    // 45 − 36
    EXPECT_EQ(v[15], Wan("15"));   // 60 − 45
    EXPECT_EQ(v[16], Wan("36"));   // first half
    EXPECT_EQ(v[17], Wan("24"));   // 60 − 36
    EXPECT_EQ(v[18], Wan("60"));   // year

    // A NULL month spoils every figure that uses it, and only those.
    s[5].reset();
    const PeriodValues n = derivePeriodValues(s);
    EXPECT_FALSE(n[5].has_value());
    EXPECT_FALSE(n[6].has_value());
    EXPECT_FALSE(n[13].has_value());
    EXPECT_FALSE(n[14].has_value());
    EXPECT_FALSE(n[16].has_value());
    EXPECT_FALSE(n[17].has_value());
    EXPECT_EQ(n[4], Wan("0.7"));
    EXPECT_EQ(n[15], Wan("15"));
    EXPECT_EQ(n[18], Wan("60"));
}

class DerivationTest : public StatementsDbTest {
protected:
    void Cum(const char *Table, const char *Year, const char *Code, const QVariantList &Months, const char *Flag = "1")
    {
        InsertRow(QString::fromLatin1(Table), kCompany, QString::fromLatin1(Year), QString::fromLatin1(Code),
                  QStringLiteral("项目") + QLatin1String(Code), QString::fromLatin1(Flag), ::Months(), Months);
    }
};

TEST_P(DerivationTest, RebuildsIncomeAndCashFlowForEveryPeriodKind)
{
    Cum("db_lirc", "2009", "401003", Cumulative({0.1, 0.3, 0.6, 1.0, 1.5, 2.1, 2.8, 3.6, 4.5, 5.5, 6.6, 7.8}));
    Cum("db_lirc", "2009", "401504", Cumulative({10, 25, 25}), "A");
    Cum("db_lirc", "2010", "401003", Cumulative({1}));
    Cum("db_lirc", "2008", "401003", Cumulative({99}));
    Cum("db_xianjc", "2009", "611001", Cumulative({5, 5, 12}));
    // What the derivation replaces, and what it must leave alone.
    InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2009"), QStringLiteral("999999"), QStringLiteral("旧行"),
              QStringLiteral("1"));
    InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2008"), QStringLiteral("401003"), QStringLiteral("旧行"),
              QStringLiteral("1"), {QStringLiteral("fd_year")}, {8.0});
    InsertRow(QStringLiteral("db_xianj"), kCompany, QStringLiteral("2010"), QStringLiteral("611001"), QStringLiteral("旧行"),
              QStringLiteral("1"));

    EXPECT_EQ(LoadDerivationYears(kCompany), (QStringList{QStringLiteral("2010"), QStringLiteral("2009"), QStringLiteral("2008")}));
    DeriveFromCumulative(kCompany, {QStringLiteral("2009"), QStringLiteral("2010")});

    // Months, quarters, halves and the year of 2009, exact to the fen.
    const QStringList cols = periodColumns();
    const double expected[19] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2,
                                 0.6, 1.5, 2.4, 3.3, 2.1, 5.7, 7.8};
    for (int c = 0; c < 19; ++c)
        EXPECT_EQ(Value("db_lir", kCompany, "2009", "401003", cols[c]), expected[c]) << cols[c].toStdString();
    EXPECT_EQ(Values("db_lir", kCompany, "2009", "401003", "fd_flag"), QVariantList{QStringLiteral("1")});
    EXPECT_EQ(Values("db_lir", kCompany, "2009", "401003", "fd_name"), QVariantList{QStringLiteral("项目401003")});
    EXPECT_EQ(Value("db_lir", kCompany, "2009", "401504", "fd_month2"), 15.0);
    EXPECT_EQ(Value("db_lir", kCompany, "2009", "401504", "fd_month3"), 0.0);
    EXPECT_EQ(Value("db_lir", kCompany, "2009", "401504", "fd_quarter1"), 25.0);
    EXPECT_EQ(Values("db_lir", kCompany, "2009", "401504", "fd_flag"), QVariantList{QStringLiteral("A")});
    EXPECT_EQ(Value("db_lir", kCompany, "2010", "401003", "fd_month1"), 1.0);
    EXPECT_EQ(Value("db_lir", kCompany, "2008", "401003", "fd_year"), 8.0); // a year not chosen
    EXPECT_EQ(Value("db_xianj", kCompany, "2009", "611001", "fd_month3"), 7.0);
    // Newest year first.
    const dataset::DataSet order = Tdm::OpenSQL(
        QStringLiteral("select fd_date from db_lir where fd_comcode=? and fd_code<>'999999' order by id"), {kCompany});
    EXPECT_EQ(order.asString(1, 0), QStringLiteral("2010"));

    // A second run derives the same rows again.
    const int rows = Count(QStringLiteral("select count(*) from db_lir"));
    DeriveFromCumulative(kCompany, {QStringLiteral("2009"), QStringLiteral("2010")});
    EXPECT_EQ(Count(QStringLiteral("select count(*) from db_lir")), rows);
    EXPECT_EQ(Value("db_lir", kCompany, "2009", "401003", "fd_demi2"), 5.7);
}

// The derivation replaces what it has a figure for and nothing else: an item without a cumulative
// row, a year without cumulative rows and a period the running totals give nothing for keep what
// they held. A running total's year end is the year's flow, so a cumulative row holding only its
// year (no December) still gives the year.
TEST_P(DerivationTest, KeepsEveryStoredFigureItHasNothingFor)
{
    const QStringList periods = periodColumns();
    // What the period statements held before: 2009's income and a whole year of cash flow.
    const auto held = [&](const char *Table, const char *Year, const char *Code, const char *Name) {
        QVariantList v;
        for (int c = 0; c < 19; ++c)
            v << 1000.0 + c;
        InsertRow(QString::fromLatin1(Table), kCompany, QString::fromLatin1(Year), QString::fromLatin1(Code),
                  QString::fromUtf8(Name), QStringLiteral("1"), periods, v);
    };
    held("db_lir", "2009", "401003", "营业收入");
    held("db_lir", "2009", "401504", "营业成本");
    held("db_lir", "2009", "431501", "所得税");
    held("db_xianj", "2009", "611001", "销售商品收到的现金");
    // The running income of 2009: revenue for the first half only, cost for the year end only, no
    // row for the income tax; no running cash flow at all.
    QVariantList firstHalf = Cumulative({10, 20, 30, 40, 50, 60});
    for (int m = 6; m < 12; ++m)
        firstHalf[m] = QVariant();
    Cum("db_lirc", "2009", "401003", firstHalf);
    InsertRow(QStringLiteral("db_lirc"), kCompany, QStringLiteral("2009"), QStringLiteral("401504"),
              QStringLiteral("营业成本"), QStringLiteral("1"), {QStringLiteral("fd_year")}, {720.0});
    Cum("db_lirc", "2010", "401003", Cumulative({1}));
    DeriveFromCumulative(kCompany, {QStringLiteral("2009"), QStringLiteral("2010")});

    // Per period column: the figure derived, or the one held (1000 + column).
    const auto heldIn = [](int c) { return 1000.0 + c; };
    for (int c = 0; c < 19; ++c) {
        const QString &column = periods[c];
        const double revenue = c < 6 ? 10.0 : c == 12 ? 30.0 : c == 13 ? 30.0 : c == 16 ? 60.0 : heldIn(c);
        EXPECT_EQ(Values("db_lir", kCompany, "2009", "401003", column), QVariantList{revenue}) << column.toStdString();
        const double cost = c == 18 ? 720.0 : heldIn(c);
        EXPECT_EQ(Values("db_lir", kCompany, "2009", "401504", column), QVariantList{cost}) << column.toStdString();
        EXPECT_EQ(Values("db_lir", kCompany, "2009", "431501", column), QVariantList{heldIn(c)}) << column.toStdString();
        EXPECT_EQ(Values("db_xianj", kCompany, "2009", "611001", column), QVariantList{heldIn(c)}) << column.toStdString();
    }
    EXPECT_EQ(Values("db_lir", kCompany, "2009", "431501", "fd_name"), QVariantList{QStringLiteral("所得税")});
    EXPECT_EQ(Value("db_lir", kCompany, "2010", "401003", "fd_year"), 1.0);

    // A year typed in as a whole, like the sample's 2011: its year end stays the running total's.
    Tdm::ExecSQL(QStringLiteral("delete from db_lir"));
    DeriveFromCumulative(kCompany, {QStringLiteral("2009")});
    EXPECT_EQ(Values("db_lir", kCompany, "2009", "401504", "fd_year"), QVariantList{720.0});
    EXPECT_EQ(Values("db_lir", kCompany, "2009", "401504", "fd_demi2"), QVariantList{QVariant()});
}

TEST_P(DerivationTest, NullMonthsStayNull)
{
    QVariantList months = Cumulative({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    months[4] = QVariant();
    Cum("db_lirc", "2009", "401003", months);
    DeriveFromCumulative(kCompany, {QStringLiteral("2009")});
    EXPECT_EQ(Values("db_lir", kCompany, "2009", "401003", "fd_month5"), QVariantList{QVariant()});
    EXPECT_EQ(Values("db_lir", kCompany, "2009", "401003", "fd_month6"), QVariantList{QVariant()});
    EXPECT_EQ(Value("db_lir", kCompany, "2009", "401003", "fd_month4"), 1.0);
    EXPECT_EQ(Value("db_lir", kCompany, "2009", "401003", "fd_quarter2"), 3.0);
}

// A balance is no flow: each period of the balance sheet holds the balance at the end of its last
// month; a month without a figure leaves its periods as they were.
TEST_P(DerivationTest, BalanceSheetPeriodsHoldTheBalanceAtTheEndOfTheirLastMonth)
{
    const QStringList periods{QStringLiteral("fd_quarter1"), QStringLiteral("fd_quarter2"), QStringLiteral("fd_quarter3"),
                              QStringLiteral("fd_quarter4"), QStringLiteral("fd_demi1"),    QStringLiteral("fd_demi2"),
                              QStringLiteral("fd_year")};
    // What an earlier derivation (or an entry) left in every period.
    const QVariantList stale{1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 43.0};
    const QVariantList balances =
        Cumulative({100.1, 100.1, 100.1, 100.2, 100.2, 155.57, 100.3, 100.3, 90.6, 100.6, 100.6, 120.3});
    InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2009"), QStringLiteral("111001"), QStringLiteral("货币资金"),
              QStringLiteral("1"), Months() + periods, balances + stale);
    QVariantList holes = balances;
    holes[5] = QVariant();  // June
    holes[11] = QVariant(); // December
    InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2009"), QStringLiteral("115001"), QStringLiteral("存货"),
              QStringLiteral("1"), Months() + periods, holes + stale);
    InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2008"), QStringLiteral("111001"), QStringLiteral("货币资金"),
              QStringLiteral("1"), Months(), Cumulative({5}));
    DeriveFromCumulative(kCompany, {QStringLiteral("2009")});

    const struct {
        const char *column;
        QVariant whole, withHoles;
    } cases[] = {
        {"fd_quarter1", 100.1, 100.1},        {"fd_quarter2", 155.57, 2.5}, {"fd_quarter3", 90.6, 90.6},
        {"fd_quarter4", 120.3, 4.5},          {"fd_demi1", 155.57, 5.5},    {"fd_demi2", 120.3, 6.5},
        {"fd_year", 43.0, 43.0}, // left as it was
    };
    // The stored cell as text: "" for NULL, else the figure.
    const auto cell = [](const char *Code, const char *Column) {
        const QVariantList v = Values("db_zich", kCompany, "2009", Code, Column);
        return v.size() != 1 ? QStringLiteral("rows: %1").arg(v.size())
               : v[0].isNull() ? QString()
                               : QString::number(v[0].toDouble());
    };
    const auto expected = [](const QVariant &V) { return V.isNull() ? QString() : QString::number(V.toDouble()); };
    for (const auto &c : cases) {
        EXPECT_EQ(cell("111001", c.column), expected(c.whole)) << c.column;
        EXPECT_EQ(cell("115001", c.column), expected(c.withHoles)) << c.column;
    }
    EXPECT_EQ(Values("db_zich", kCompany, "2008", "111001", "fd_quarter1"), QVariantList{QVariant()}); // not chosen
}

// The cash-flow statement's balances are no flows either: a period opens with the cash at the end of
// the month before it and closes with the cash at the end of its last month, so that in every period
// 期末 = 期初 + 净增加额, as in the running statement.
TEST_P(DerivationTest, CashBalancesOfEachPeriodOpenAndCloseIt)
{
    const double increase[12] = {10, 25, 25, 30, 31, 36, 40, 41, 45, 50, 52, 60}; // year to date
    QVariantList net, opening, closing;
    for (double v : increase) {
        net << v;
        opening << 50.0;
        closing << 50.0 + v;
    }
    Cum("db_xianjc", "2009", "600100", net);
    Cum("db_xianjc", "2009", "600101", opening);
    Cum("db_xianjc", "2009", "600102", closing);
    // A year without its closing cash: only the periods that start the year have an opening.
    Cum("db_xianjc", "2010", "600101", Cumulative({70}));
    Cum("db_xianjc", "2010", "611001", Cumulative({5}));
    DeriveFromCumulative(kCompany, {QStringLiteral("2009"), QStringLiteral("2010")});

    const QStringList cols = periodColumns();
    // The cash at the end of the month before the period, or the year's opening cash.
    const double opens[19] = {50, 60, 75, 75, 80, 81, 86, 90, 91, 95, 100, 102, 50, 75, 86, 95, 50, 86, 50};
    const double closes[19] = {60, 75, 75, 80, 81, 86, 90, 91, 95, 100, 102, 110, 75, 86, 95, 110, 86, 110, 110};
    for (int c = 0; c < 19; ++c) {
        const QString &column = cols[c];
        const auto cash = [&](const char *Code) { return Value("db_xianj", kCompany, "2009", Code, column); };
        EXPECT_EQ(cash("600101"), opens[c]) << column.toStdString();
        EXPECT_EQ(cash("600102"), closes[c]) << column.toStdString();
        EXPECT_DOUBLE_EQ(cash("600101") + cash("600100"), cash("600102")) << column.toStdString();
    }
    EXPECT_EQ(Value("db_xianj", kCompany, "2010", "600101", "fd_quarter1"), 70.0);
    EXPECT_EQ(Values("db_xianj", kCompany, "2010", "600101", "fd_quarter2"), QVariantList{QVariant()});
}

// A period whose flows are all absent, derived or held, has no cash-flow statement: the running
// balances give it no opening or closing cash, which alone would read as a statement of no flows.
TEST_P(DerivationTest, APeriodWithoutFlowsGetsNoCashBalances)
{
    Cum("db_xianjc", "2011", "600101", Cumulative({50}));
    Cum("db_xianjc", "2011", "600102", Cumulative({60, 70, 80}));
    QVariantList sales{10.0, 20.0, 30.0};
    while (sales.size() < 12)
        sales << QVariant(QMetaType::fromType<double>());
    Cum("db_xianjc", "2011", "611001", sales);
    // A flow of May held, which the running statement has none for (a stored 0 is a figure).
    InsertRow(QStringLiteral("db_xianj"), kCompany, QStringLiteral("2011"), QStringLiteral("611001"), QStringLiteral("销售收到的现金"),
              QStringLiteral("1"), {QStringLiteral("fd_month5")}, {0.0});
    DeriveFromCumulative(kCompany, {QStringLiteral("2011")});

    // January to March, May and the first quarter have flows.
    const QSet<int> withFlows{0, 1, 2, 4, 12};
    for (int c = 0; c < 19; ++c) {
        const QString &column = periodColumns().at(c);
        for (const char *code : {"600101", "600102"}) {
            const QVariantList v = Values("db_xianj", kCompany, "2011", code, column);
            ASSERT_EQ(v.size(), 1) << code;
            EXPECT_EQ(!v.first().isNull(), withFlows.contains(c)) << code << ' ' << column.toStdString();
        }
    }
    EXPECT_EQ(Value("db_xianj", kCompany, "2011", "600101", "fd_month5"), 80.0);
    EXPECT_EQ(Value("db_xianj", kCompany, "2011", "600102", "fd_quarter1"), 80.0);
}

TEST_P(DerivationTest, FailuresLeaveEverythingAsItWasAndSayWhy)
{
    try {
        DeriveFromCumulative(kCompany, {});
        ADD_FAILURE();
    } catch (const StatementError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("数据异常！"));
    }
    Cum("db_lirc", "2009", "401003", Cumulative({1}));
    Cum("db_xianjc", "2009", "611001", Cumulative({1}));
    InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2009"), QStringLiteral("401003"), QStringLiteral("原行"),
              QStringLiteral("1"), {QStringLiteral("fd_year")}, {5.0});
    FailOn(QStringLiteral("db_xianj"), QStringLiteral("insert"));
    // The database's failure reaches the caller in its own words, as every writer's does.
    try {
        DeriveFromCumulative(kCompany, {QStringLiteral("2009")});
        ADD_FAILURE();
    } catch (const appserver::ServerError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("refused by test"))) << e.message().toStdString();
    }
    // The income rows deleted and re-derived before the failure are back as they were.
    EXPECT_EQ(Values("db_lir", kCompany, "2009", "401003", "fd_name"), QVariantList{QStringLiteral("原行")});
    EXPECT_EQ(Value("db_lir", kCompany, "2009", "401003", "fd_year"), 5.0);
}

// A stored figure that differs from the one derived (a half year typed in, a month imported) is
// counted and named before anything is written; Keep leaves it and derives only the empty cells,
// Replace takes the derived figure. A figure equal to the derived one is no change.
TEST_P(DerivationTest, AStoredFigureThatDiffersIsReplacedOnlyWhenTheUserSaysSo)
{
    const auto setUp = [this] {
        for (const char *table : {"db_lirc", "db_lir", "db_zich"})
            Tdm::ExecSQL(QStringLiteral("delete from ") + QLatin1String(table));
        // 管理费用 runs to 1,400 by June and stays there; 1,450 was typed for the first half.
        InsertRow(QStringLiteral("db_lirc"), kCompany, QStringLiteral("2009"), QStringLiteral("550201"),
                  QStringLiteral("管理费用"), QStringLiteral("1"), Months(), Cumulative({100, 200, 300, 400, 500, 1400}));
        InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2009"), QStringLiteral("550201"),
                  QStringLiteral("管理费用"), QStringLiteral("1"), {QStringLiteral("fd_demi1"), QStringLiteral("fd_year")},
                  {1450.0, 1400.0});
        // A first quarter imported as 6 where March ends at 5.
        InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2009"), QStringLiteral("111001"),
                  QStringLiteral("货币资金"), QStringLiteral("1"),
                  {QStringLiteral("fd_month3"), QStringLiteral("fd_month6"), QStringLiteral("fd_quarter1")}, {5.0, 7.0, 6.0});
    };
    setUp();
    const DerivationPlan plan = PlanDerivation(kCompany, {QStringLiteral("2009")});
    EXPECT_EQ(plan.replacedFigures(), 2);
    EXPECT_EQ(plan.replacedItems(), (QStringList{QStringLiteral("管理费用"), QStringLiteral("货币资金")}));
    EXPECT_EQ(derivationReplaceQuestion(plan),
              QStringLiteral("2009年的利润表、资产负债表已有数据，本次计算将改变其中的2个数据（管理费用、货币资金）。是否替换？\n"
                             "选“否”则保留这些数据，只计算空缺的数据。"));
    EXPECT_EQ(Values("db_lir", kCompany, "2009", "550201", "fd_month1"), QVariantList{QVariant()}) << "a plan writes nothing";

    const struct {
        HeldFigures held;
        double firstHalf, firstQuarterCash;
    } cases[] = {{HeldFigures::Keep, 1450, 6}, {HeldFigures::Replace, 1400, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.held == HeldFigures::Keep ? "kept" : "replaced");
        setUp();
        DeriveAsPlanned(PlanDerivation(kCompany, {QStringLiteral("2009")}), c.held, {}, QStringLiteral("华兴公司"));
        EXPECT_EQ(Value("db_lir", kCompany, "2009", "550201", "fd_demi1"), c.firstHalf);
        EXPECT_EQ(Value("db_zich", kCompany, "2009", "111001", "fd_quarter1"), c.firstQuarterCash);
        // The empty cells are derived either way.
        EXPECT_EQ(Value("db_lir", kCompany, "2009", "550201", "fd_month6"), 900.0);
        EXPECT_EQ(Value("db_lir", kCompany, "2009", "550201", "fd_quarter2"), 1100.0);
        EXPECT_EQ(Value("db_lir", kCompany, "2009", "550201", "fd_year"), 1400.0);
        EXPECT_EQ(Value("db_zich", kCompany, "2009", "111001", "fd_quarter2"), 7.0);
        EXPECT_EQ(Values("db_lir", kCompany, "2009", "550201", "fd_name").size(), 1);
        EXPECT_EQ(PlanDerivation(kCompany, {QStringLiteral("2009")}).replacedFigures(), c.held == HeldFigures::Keep ? 2 : 0);
    }
}

// 营业利润 runs as 营业收入 less 管理费用 (90 a month). A total the derivation would leave beside items that
// no longer make it up follows them instead: beside a 管理费用 of 15 kept (否), or a 销售费用 of 5 the
// running statement does not have, 营业利润 is what the items make up, and where one of its items
// holds no figure it has none. Beside a line no item took (自编项目 5) it moves by the change of its
// items from the figure it held, never made up of the coded items alone; held none in a year that
// prints no total for the line to stand in, it gets none. A
// total whose items all come from the running statement keeps its figure, and the question counts
// only the figures that end up changed.
TEST_P(DerivationTest, ATotalNeverContradictsTheItemsItIsLeftWith)
{
    const struct {
        const char *what;
        QList<std::tuple<const char *, const char *, QStringList, QVariantList>> held; // code, name, columns, figures
        HeldFigures answer;
        int asked;               // figures the question counts
        QVariant profit1, profit2; // 营业利润 in January and February
    } cases[] = {
        {"a figure kept", {{"414502", "管理费用", {QStringLiteral("fd_month1")}, {15.0}}}, HeldFigures::Keep, 1, 85.0, 90.0},
        {"an item without running totals",
         {{"414506", "销售费用", {QStringLiteral("fd_month1")}, {5.0}}, {"420100", "营业利润", {QStringLiteral("fd_month1")}, {85.0}}},
         HeldFigures::Replace, 0, 85.0, 90.0},
        {"an item without a figure",
         {{"414502", "管理费用", {QStringLiteral("fd_month1")}, {15.0}}, {"414506", "销售费用", {QStringLiteral("fd_month2")}, {0.0}}},
         HeldFigures::Keep, 1, QVariant(), 90.0},
        {"beside a line no item took, a total held",
         {{"401003", "营业收入", {QStringLiteral("fd_month1")}, {100.0}},
          {"414502", "管理费用", {QStringLiteral("fd_month1")}, {15.0}},
          {"", "自编项目", {QStringLiteral("fd_month1")}, {5.0}},
          {"420100", "营业利润", {QStringLiteral("fd_month1")}, {90.0}}},
         HeldFigures::Keep, 1, 90.0, 90.0},
        {"beside a line no item took, no total held",
         {{"414502", "管理费用", {QStringLiteral("fd_month1")}, {15.0}}, {"", "自编项目", {QStringLiteral("fd_month1")}, {5.0}}},
         HeldFigures::Keep, 1, QVariant(), 90.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *table : {"db_lirc", "db_lir"})
            Tdm::ExecSQL(QStringLiteral("delete from ") + QLatin1String(table));
        Cum("db_lirc", "2009", "401003", Cumulative({100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200}));
        Cum("db_lirc", "2009", "414502", Cumulative({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}));
        Cum("db_lirc", "2009", "420100", Cumulative({90, 180, 270, 360, 450, 540, 630, 720, 810, 900, 990, 1080}));
        for (const auto &[code, name, columns, figures] : c.held)
            InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2009"), QLatin1String(code), QString::fromUtf8(name),
                      QStringLiteral("1"), columns, figures);
        const DerivationPlan plan = PlanDerivation(kCompany, {QStringLiteral("2009")});
        EXPECT_EQ(plan.replacedFigures(), c.asked);
        DeriveAsPlanned(plan, c.answer);
        EXPECT_EQ(Values("db_lir", kCompany, "2009", "420100", "fd_month1"), QVariantList{c.profit1});
        EXPECT_EQ(Values("db_lir", kCompany, "2009", "420100", "fd_month2"), QVariantList{c.profit2});
        EXPECT_EQ(Value("db_lir", kCompany, "2009", "401003", "fd_month1"), 100.0);
    }
}

// The plan is read without holding anything while the user answers; a write that finds the tables
// no longer giving the plan's changes (another program wrote a figure it derives, or its running
// totals) writes nothing and says so. A figure the derivation does not touch changes nothing.
TEST_P(DerivationTest, FiguresChangedSinceThePlanStopTheWrite)
{
    const struct {
        const char *what, *sql;
        bool stops;
    } cases[] = {
        {"a figure it replaces", "update db_lir set fd_demi1=1500 where fd_code='550201'", true},
        {"an empty cell it derives", "update db_lir set fd_month2=50 where fd_code='550201'", true},
        {"a running total", "update db_lirc set fd_month1=150 where fd_code='550201'", true},
        {"a balance sheet quarter", "update db_zich set fd_quarter2=8 where fd_code='111001'", true},
        {"an item without running totals", "update db_lir set fd_year=9 where fd_code='999999'", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *table : {"db_lirc", "db_lir", "db_zich"})
            Tdm::ExecSQL(QStringLiteral("delete from ") + QLatin1String(table));
        InsertRow(QStringLiteral("db_lirc"), kCompany, QStringLiteral("2009"), QStringLiteral("550201"),
                  QStringLiteral("管理费用"), QStringLiteral("1"), Months(), Cumulative({100, 200, 300, 400, 500, 1400}));
        InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2009"), QStringLiteral("550201"),
                  QStringLiteral("管理费用"), QStringLiteral("1"), {QStringLiteral("fd_demi1")}, {1450.0});
        InsertRow(QStringLiteral("db_lir"), kCompany, QStringLiteral("2009"), QStringLiteral("999999"),
                  QStringLiteral("其他"), QStringLiteral("1"), {QStringLiteral("fd_year")}, {3.0});
        InsertRow(QStringLiteral("db_zich"), kCompany, QStringLiteral("2009"), QStringLiteral("111001"),
                  QStringLiteral("货币资金"), QStringLiteral("1"), {QStringLiteral("fd_month6")}, {7.0});
        const DerivationPlan plan = PlanDerivation(kCompany, {QStringLiteral("2009")});
        // Another program writes while the question is open.
        appserver::OpenOptions existing;
        existing.createIfMissing = false;
        appserver::Database::open(m_db->settings(), existing)->execute(QString::fromLatin1(c.sql));
        if (c.stops) {
            try {
                DeriveAsPlanned(plan, HeldFigures::Replace, {}, QStringLiteral("华兴公司"));
                ADD_FAILURE();
            } catch (const DerivationChangedError &e) {
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("在本次计算期间，另一程序更改了“华兴公司”2009年的")))
                    << e.message().toStdString();
                EXPECT_TRUE(e.message().endsWith(QStringLiteral("，本次计算没有写入任何数据。请查看后重新计算。")));
            }
            EXPECT_EQ(Values("db_lir", kCompany, "2009", "550201", "fd_month3"), QVariantList{QVariant()});
        } else {
            DeriveAsPlanned(plan, HeldFigures::Replace, {}, QStringLiteral("华兴公司"));
            EXPECT_EQ(Value("db_lir", kCompany, "2009", "550201", "fd_month3"), 100.0);
            EXPECT_EQ(Value("db_lir", kCompany, "2009", "999999", "fd_year"), 9.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DerivationTest, ::testing::ValuesIn(testEngines()), EngineParamName());
