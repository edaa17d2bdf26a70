/*
 * Pins down how an analysis context turns a period kind and its labels into years, column names
 * and printed labels, and how it keeps its units, decimals and exhibit switches. Label reading is
 * checked on its own by a parameterised table, then through FillPeriods, which puts the current
 * period at index 0 and the comparison periods after it. Most cases build a fresh context and call
 * it several times, so later expectations depend on what earlier calls left behind. The last suite
 * alone needs a database, and runs once for each test engine.
 */
#include "analysis/analysis_context.h"
#include "appserver/interfaces.h"
#include "analysis/number_format.h"
#include "test_database.h"

#include <gtest/gtest.h>

using appserver::Engine;

namespace {

// One label with the result expected of it. The strings are UTF-8 literals, and year must point to
// a string even for a rejected label, because the test reads its first character. The month is 0
// for the kinds that have none.
struct LabelCase {
    const char *kind;
    const char *label;
    const char *year; // empty: the label does not read
    const char *column;
    const char *printed;
    int month;
};

class PeriodLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(PeriodLabelTest, LabelGivesYearColumnAndPrintedLabel)
{
    const LabelCase &c = GetParam();
    const auto p = TAnalysisContext::PeriodFromLabel(QString::fromUtf8(c.kind), QString::fromUtf8(c.label));
    // A rejected label ends the test here: the optional has no value, so the field checks below
    // would have nothing to read.
    if (!*c.year) {
        EXPECT_FALSE(p.has_value());
        return;
    }
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->Year, QString::fromUtf8(c.year));
    EXPECT_EQ(p->Column, QString::fromUtf8(c.column));
    EXPECT_EQ(p->Label, QString::fromUtf8(c.printed));
    EXPECT_EQ(p->Month, c.month);
}

// The accepted rows cover both ends of a range, such as quarters 01 and 04 or months 03 and 12. A
// cumulative label reads to the column of its closing month but prints the span: 2011年03月 gives
// fd_month3 and 2011年1-3月.
INSTANTIATE_TEST_SUITE_P(
    Labels, PeriodLabelTest,
    ::testing::Values(LabelCase{"年终", "2010年", "2010", "fd_year", "2010年", 0},
                      LabelCase{"中期", "2010年上半年", "2010", "fd_demi1", "2010年上半年", 0},
                      LabelCase{"中期", "2010年下半年", "2010", "fd_demi2", "2010年下半年", 0},
                      LabelCase{"季度", "2009年01季度", "2009", "fd_quarter1", "2009年01季度", 0},
                      LabelCase{"季度", "2009年04季度", "2009", "fd_quarter4", "2009年04季度", 0},
                      LabelCase{"月份", "2011年03月", "2011", "fd_month3", "2011年03月", 3},
                      LabelCase{"月份", "2011年12月", "2011", "fd_month12", "2011年12月", 12},
                      LabelCase{"月份累计", "2011年03月", "2011", "fd_month3", "2011年1-3月", 3},
                      LabelCase{"月份累计", "2011年11月", "2011", "fd_month11", "2011年1-11月", 11},
                      // labels that do not fit their kind
                      LabelCase{"季度", "2009年05季度", "", "", "", 0},
                      LabelCase{"月份", "2011年13月", "", "", "", 0},
                      LabelCase{"年终", "年2010", "", "", "", 0},
                      LabelCase{"周", "2010年", "", "", "", 0}));

TEST(AnalysisContextTest, FreshContextHoldsTheStartValues)
{
    const TAnalysisContext c;
    EXPECT_EQ(c.MoneyUnitLabel(), QStringLiteral("万元"));
    EXPECT_EQ(c.MoneyUnitFactor(), 1.0);
    EXPECT_EQ(c.PeriodsPerYear, 1.0);
    EXPECT_EQ(c.ComparePeriodCount, 0);
    EXPECT_TRUE(c.FloatPattern.isEmpty());
    EXPECT_FALSE(c.CumulativeMode);
}

TEST(AnalysisContextTest, CumulativeMonthFillsTheMonthFields)
{
    TAnalysisContext c;
    c.CurCorpCode = QStringLiteral("001");
    c.FillPeriods(QStringLiteral("月份累计"), QStringLiteral("2010年03月"), {QStringLiteral("2009年03月")});
    EXPECT_TRUE(c.CumulativeMode);
    EXPECT_EQ(c.PeriodKindWord, QStringLiteral("月"));
    // The third month closes a span of three months, January to March.
    EXPECT_EQ(c.PeriodMonths, 3);
    EXPECT_EQ(c.PeriodLabels[0], QStringLiteral("2010年1-3月"));
    EXPECT_EQ(c.PeriodLabels[1], QStringLiteral("2009年1-3月"));
    EXPECT_EQ(c.PeriodYears[1], QStringLiteral("2009"));
    EXPECT_EQ(c.PeriodColumns[1], QStringLiteral("fd_month3"));
    EXPECT_EQ(c.ComparePeriodCount, 1);
    // No comparison company was set, so filling the periods takes the current company's code for
    // it.
    EXPECT_EQ(c.CompareCorpCode, QStringLiteral("001"));
}

TEST(AnalysisContextTest, ComparisonPeriodsAreCappedAtFive)
{
    TAnalysisContext c;
    QStringList eight;
    // Runs from 2009 down to 2002, eight labels, three more than are kept.
    for (int y = 2009; y > 2001; --y)
        eight << QStringLiteral("%1年").arg(y);
    c.FillPeriods(QStringLiteral("年终"), QStringLiteral("2010年"), eight);
    EXPECT_EQ(c.ComparePeriodCount, 5);
    // Index 0 holds 2010, so the five comparisons 2009 to 2005 fill indexes 1 to 5, and index 6
    // stays empty.
    EXPECT_EQ(c.PeriodYears[5], QStringLiteral("2005"));
    EXPECT_TRUE(c.PeriodYears[6].isEmpty());
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(c.PeriodColumns[i], QStringLiteral("fd_year"));

    // Refilling the same context shows that the count comes from the new list and doesn't carry
    // over the earlier five.
    c.FillPeriods(QStringLiteral("年终"), QStringLiteral("2010年"), {});
    EXPECT_EQ(c.ComparePeriodCount, 0);
    EXPECT_FALSE(c.CumulativeMode);
}

TEST(AnalysisContextTest, ABadLabelChangesNothing)
{
    TAnalysisContext c;
    c.FillPeriods(QStringLiteral("季度"), QStringLiteral("2010年02季度"), {});
    // The current label fits its kind and only the comparison label lacks a month. The quarter's
    // fields must survive all the same, so every label has to be read before any field is written.
    EXPECT_THROW(c.FillPeriods(QStringLiteral("月份累计"), QStringLiteral("2010年03月"), {QStringLiteral("2009年")}),
                 std::invalid_argument);
    EXPECT_EQ(c.PeriodColumns[0], QStringLiteral("fd_quarter2"));
    EXPECT_EQ(c.PeriodKindWord, QStringLiteral("季"));
    EXPECT_FALSE(c.CumulativeMode);
}

TEST(AnalysisContextTest, MoneyUnitPairNeverHalfChanges)
{
    TAnalysisContext c;
    // The factor converts from 万元, the unit with factor 1: an amount of 1 is 10000 in 元 and 0.0001
    // in 亿元.
    const std::pair<const char *, double> units[] = {{"元", 10000}, {"千元", 10}, {"万元", 1}, {"亿元", 0.0001}};
    for (const auto &[label, factor] : units) {
        c.SetMoneyUnit(QString::fromUtf8(label));
        EXPECT_EQ(c.MoneyUnitLabel(), QString::fromUtf8(label));
        EXPECT_EQ(c.MoneyUnitFactor(), factor);
    }
    c.SetMoneyUnit(QStringLiteral("千元"));
    EXPECT_THROW(c.SetMoneyUnit(QStringLiteral("美元")), std::invalid_argument);
    EXPECT_EQ(c.MoneyUnitLabel(), QStringLiteral("千元"));
    EXPECT_EQ(c.MoneyUnitFactor(), 10.0);
}

TEST(AnalysisContextTest, PeriodKindSetsWordAndPeriodsPerYear)
{
    TAnalysisContext c;
    const std::tuple<const char *, const char *, double> kinds[] = {
        {"年终", "年", 1}, {"中期", "年中", 2}, {"季度", "季", 4}, {"月份", "月", 12}, {"月份累计", "月", 12}};
    for (const auto &[kind, word, perYear] : kinds) {
        EXPECT_TRUE(c.SetPeriodKind(QString::fromUtf8(kind)));
        EXPECT_EQ(c.PeriodKindWord, QString::fromUtf8(word));
        EXPECT_EQ(c.PeriodsPerYear, perYear);
    }
    // An unknown kind is reported by the return value, not by an exception, and leaves the word of
    // the last kind in the loop, 月.
    EXPECT_FALSE(c.SetPeriodKind(QStringLiteral("周")));
    EXPECT_EQ(c.PeriodKindWord, QStringLiteral("月"));
}

TEST(AnalysisContextTest, DecimalPlacesRuleFeedsTheFormatters)
{
    TAnalysisContext c;
    c.ApplyShownDefaults();
    EXPECT_EQ(c.FloatPattern, QStringLiteral("##,#0.00"));
    EXPECT_EQ(c.NumberFormat, QStringLiteral("%18.2f"));

    c.ApplyDecimalPlaces(3);
    EXPECT_EQ(c.FloatPattern, QStringLiteral("##,#0.000"));
    EXPECT_EQ(c.NumberFormat, QStringLiteral("%18.3f"));

    // No decimals: the picture loses its zeros, the printf format stays as it was.
    c.ApplyDecimalPlaces(0);
    EXPECT_EQ(c.FloatPattern, QStringLiteral("##,#0."));
    EXPECT_EQ(c.NumberFormat, QStringLiteral("%18.3f"));
    EXPECT_EQ(c.DecimalPlaces, 0);

    // Text that is no number falls back to 2 places, while a negative number is raised to 0.
    EXPECT_EQ(TAnalysisContext::DecimalPlacesFromText(QStringLiteral("abc")), 2);
    EXPECT_EQ(TAnalysisContext::DecimalPlacesFromText(QStringLiteral("-3")), 0);
    EXPECT_EQ(TAnalysisContext::DecimalPlacesFromText(QStringLiteral("4")), 4);

    c.ApplyDecimalPlaces(1);
    c.SetMoneyUnit(QStringLiteral("元"));
    const NumberSettings s = c.Numbers();
    EXPECT_EQ(s.moneyUnitLabel, QStringLiteral("元"));
    EXPECT_EQ(s.decimalPlaces, 1);
    // 1.5 万元 times the factor 10000 is 15000, written with the one decimal set above.
    EXPECT_EQ(FormatAmount(1.5, s), QStringLiteral("15,000.0"));
    EXPECT_EQ(FormatRatioPercent(0.1234, s), QStringLiteral("12.3%"));
}

TEST(AnalysisContextTest, ReportRunClearsOnlyTheListedChartEntries)
{
    TAnalysisContext c;
    // Entries 97 and 98 sit on either side of the limit: clearing empties the first and must leave
    // the second.
    c.ChartEnabled[97] = QStringLiteral("A");
    c.ChartEnabled[98] = QStringLiteral("A");
    c.TableEnabled[66] = QStringLiteral("A");
    c.ClearEnabledLists();
    EXPECT_TRUE(c.ChartEnabled[97].isEmpty());
    EXPECT_EQ(c.ChartEnabled[98], QStringLiteral("A"));
    EXPECT_TRUE(c.TableEnabled[66].isEmpty());
}

class EnabledExhibitsTest : public ::testing::TestWithParam<Engine> {};

TEST_P(EnabledExhibitsTest, ChartsAndTablesLoadInCodeOrderForTheCompanyOnly)
{
    TestDatabase db(GetParam());
    db.start();
    // The rows go in with t002 before t001, so insertion order can't pass for code order. Company
    // "1" has its own t001 with X, which would show up in entry 1 if the codes 1 and 001 were
    // mixed.
    for (const auto &[com, code, on, style] :
         {std::tuple{"001", "t002", "", "0"}, std::tuple{"001", "t001", "A", "1"}, std::tuple{"1", "t001", "X", "1"}})
        appserver::CoAnalyseData::Create()->ExecSQL(
            QStringLiteral("insert into db_shitu (fd_comcode, fd_code, fd_zhibiao, fd_YangShi) values (?, ?, ?, ?)"),
            {QString::fromUtf8(com), QString::fromUtf8(code), QString::fromUtf8(on), QString::fromUtf8(style)});
    appserver::CoAnalyseData::Create()->ExecSQL(QStringLiteral("insert into db_zhibiao (fd_comcode, fd_code, fd_zhibiao) values (?, ?, ?)"),
                 {QStringLiteral("001"), QStringLiteral("b001"), QStringLiteral("A")});

    TAnalysisContext c;
    c.CurCorpCode = QStringLiteral("001");
    c.LoadEnabledExhibits();
    EXPECT_EQ(c.ChartEnabled[1], QStringLiteral("A"));
    // Styles count from 0 and switches from 1, so t001 is ChartEnabled[1] but ChartStyles[0].
    EXPECT_EQ(c.ChartStyles[0], QStringLiteral("1"));
    EXPECT_EQ(c.ChartEnabled[2], QString());
    EXPECT_EQ(c.ChartStyles[1], QStringLiteral("0"));
    EXPECT_TRUE(c.ChartEnabled[3].isEmpty());
    EXPECT_EQ(c.TableEnabled[1], QStringLiteral("A"));
    EXPECT_TRUE(c.TableEnabled[2].isEmpty());
    // Tables 61 to 66 are switched on though no row was stored for them; the load sets them
    // itself.
    for (int k = 61; k <= 66; ++k)
        EXPECT_EQ(c.TableEnabled[k], QStringLiteral("A"));
}

INSTANTIATE_TEST_SUITE_P(Engines, EnabledExhibitsTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
